#pragma once
// The floating address panel: an office list and the tree of its buildings with their rooms
// and owners (residential offices, rooms read when a building opens) or with its units and
// their tenants (commercial offices). A click on a room or unit picks it, and so does Enter.
//
//     auto* p = new AddressPicker(gConn, this);   // hidden
//     p->setOffices(AddressLookups::offices(gConn, currentIdentity()));
//     connect(addressButton, &QPushButton::clicked, this, [=] { p->openUnder(addressButton); });
//     connect(p, &AddressPicker::picked, this, [this](const AddressPick& a) { ... });
#include "widgets/address_lookups.h"
#include "widgets/picker_panel.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TreeView;

struct AddressPick {
    QString ownerKey;   // ZH_ID of a room's owner, 客户编号 of a unit's tenant
    QString roomKey;    // S_ID
    QString requester, address, phone;
};

class AddressPicker : public PickerPanel {
    Q_OBJECT
public:
    AddressPicker(Connection& c, QWidget* parent);

    QLabel* heading = nullptr;      // "报修地址"
    QComboBox* offices = nullptr;   // "code name" of each office
    TreeView* tree = nullptr;
    QPushButton* closeButton = nullptr;   // 关闭

    // Fills the office list and shows the first office's tree.
    void setOffices(const QList<AddressLookups::Office>& list);
    // Chooses an office by code (its tree is read when it changes); false when not listed.
    bool selectOffice(const QString& code);
    // The chosen office, nullopt when none.
    std::optional<AddressLookups::Office> currentOffice() const;
    // The office the desk works for: the first listed, or the one the user last chose in the
    // list; never one that showing a stored order chose (selectOffice()).
    QString deskOffice() const { return m_deskOffice; }

signals:
    void picked(const AddressPick& a);
    // A room's owner is being looked up: the keys of an earlier pick no longer hold.
    void keysDropped();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Hides the panel for a pick and hands it over; the second click of a double click does not
    // reach the window.
    void hidePicked(const AddressPick& a);
    void officeChosen();
    void loadRooms(QTreeWidgetItem* building);
    void nodeClicked(QTreeWidgetItem* node);
    Connection& m_conn;
    QList<AddressLookups::Office> m_offices;
    QList<AddressLookups::Unit> m_units;   // a unit node keeps its index here
    bool m_commercial = false;
    QString m_deskOffice;
    QPointF m_lastRelease;   // where the last click on the tree ended (screen)
};

#pragma once
// Floating pickers of a piece of equipment: the department's equipment tree (categories,
// equipment, parts under the equipment they belong to) and an owner's in-suite facilities.
// Each has 选择 and 取消; 选择 is enabled while a pickable node is current, and Enter or a double
// click on it chooses it as 选择 does.
//
//     auto* p = new EquipmentPicker(gConn, this);   // hidden
//     p->load(deptCode);
//     connect(equipmentButton, &QPushButton::clicked, this, [=] { p->openUnder(equipmentButton); });
//     connect(p, &EquipmentPicker::picked, this, [this](const EquipmentPick& e) { ... });
#include "widgets/equipment_lookups.h"
#include "widgets/picker_panel.h"

class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TreeView;

struct EquipmentPick {
    QString code;         // 设备 编号, or the facility's ID
    QString name;         // with the names of the equipment it is a part of before it
    QString contractor;   // its own, else the nearest whole's
};

// A heading, a tree and 选择 / 取消 under it.
class TreePickerPanel : public PickerPanel {
public:
    TreePickerPanel(const QString& name, const QString& heading, QWidget* parent);
    QLabel* heading = nullptr;
    TreeView* tree = nullptr;
    QPushButton* chooseButton = nullptr;   // 选择
    QPushButton* cancelButton = nullptr;   // 取消
};

class EquipmentPicker : public TreePickerPanel {
    Q_OBJECT
public:
    EquipmentPicker(Connection& c, QWidget* parent, const QString& heading = QStringLiteral("报修设备"));
    void load(const QString& deptCode);
    // A category node is taken too, its code and name as an equipment's (the repair request's
    // equipment may be a whole system); by default only equipment is.
    void takeCategories() { m_categories = true; }
signals:
    void picked(const EquipmentPick& e);
private:
    bool takes(const QTreeWidgetItem* n) const;
    // Takes the current node; false when it is none to take.
    bool choose();
    Connection& m_conn;
    bool m_categories = false;
};

class SuiteFacilityPicker : public TreePickerPanel {
    Q_OBJECT
public:
    SuiteFacilityPicker(Connection& c, QWidget* parent);
    // Reads the owner's facilities unless they are the ones shown; false after a failed read.
    bool load(const QString& ownerId);
    QString ownerId() const { return m_owner; }
signals:
    void picked(const EquipmentPick& e);
private:
    // Takes the current node; false when it is none to take.
    bool choose();
    Connection& m_conn;
    QString m_owner;
};

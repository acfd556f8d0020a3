#pragma once
// The maintenance-order window (frm养护单管理): the department's orders of a month in a list,
// and over it the order sheet on which one order is shown, entered by hand, edited, dispatched,
// closed, voided and printed; "新增养护单" also generates the month's orders from the plans.
#include "maintenance/order_store.h"
#include "platform/forms.h"
#include "platform/printer.h"
#include "widgets/record_editor.h"
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class OrderSheet;

class OrderWindow : public Form {
    Q_OBJECT
public:
    explicit OrderWindow(QWidget* parent = nullptr);
    void Form_Load() override;

    // Idle: no department chosen. Listing: the sheet is closed. Viewing: the sheet shows the
    // order of the record. Adding: a hand-made order is being entered.
    enum class Mode { Idle, Listing, Viewing, Adding };

    QComboBox* departmentBox;
    QDateEdit* monthBox;
    QCheckBox* openOnlyBox;
    QTreeWidget* orderList;
    // The panel laid over the list while an order is viewed or entered: the sheet in its scroll
    // area and, at its foot, the buttons that act on the sheet (保存, 作废, 打印, 派单, 销单).
    QFrame* sheetPanel;
    QScrollArea* sheetArea;
    OrderSheet* sheet;
    QPushButton* viewButton;
    QPushButton* newButton;
    QPushButton* saveButton;
    QPushButton* voidButton;
    QPushButton* printButton;
    QPushButton* dispatchButton;
    QPushButton* closeButton;
    QPushButton* exitButton;

    // The PDF the last print wrote when printing to files.
    QString lastPrintFile() const { return m_lastPrintFile; }
    // What the last print drew, as the printer recorded it.
    const QList<PrintOp>& lastPrintOps() const { return m_lastPrintOps; }

    // The designed inner area, 13380 by 10035 twips.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void updateActions();
    void chooseDepartment(int index);
    void listOrders();
    // The list read again for another month or department, a row marked.
    void relist();
    void fillList(const QList<orderstore::Order>& orders);
    void putRow(const orderstore::Order& o);
    // Numbers the rows 1, 2, 3 ... in 序, widened to show the largest number whole.
    void numberRows();
    void showOrder(qint64 id, bool openSheet);
    void newOrCancel();
    void startNewOrder();
    void generateFromPlans();
    void save();
    void voidShown();
    void dispatchShown();
    void closeShown();
    void toggleView();
    void print();
    void boxClicked(int index);
    void equipmentPicked(const QString& entry);
    void fillBoxes(const orderstore::Order& o, bool openSheet);
    orderstore::Order edited() const;
    // The shown order read again after a change (another workstation's too) and shown.
    void reshow(qint64 id);
    // Runs a guarded change of the shown order: tells the user when the order was no longer in
    // the state it needs, and shows the order as stored (one deleted elsewhere: told, and the list
    // read again without it). 1 done, 0 refused, -1 failed.
    int applyGuarded(qint64 id, const std::function<bool()>& change, const QString& lead);
    // Takes an order out of the list (voided here, or deleted elsewhere) and renumbers the rows;
    // no row is left marked.
    void dropRow(qint64 id);
    // Marks the order's row; false when the list does not hold it.
    bool markRow(qint64 id);
    // An order deleted at another desk: told, and the list read again as stored, its first order
    // marked and shown in its place.
    void relistAfterDeleted();
    // The order of the row the list shows marked: the one the sheet opens on.
    std::optional<qint64> markedId() const;
    QString month() const;

    RecordEditor<Mode, orderstore::Order> m_editor{Mode::Idle};   // the window's whole state
    QString m_dept;
    QList<orderstore::Order> m_rows;    // the list's orders, in its order
    int m_numberWidth = 0;              // 序 as laid out, in pixels
    QString m_lastPrintFile;
    QList<PrintOp> m_lastPrintOps;
    bool m_listFromButton = false;      // the equipment list was opened by the keys on its "…"
};

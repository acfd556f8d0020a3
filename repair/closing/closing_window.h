#pragma once
// The closing desk: the department's dispatched orders waiting to be closed, the order shown
// and the panels that act on it (closing record, labour lines, material lines, purchase
// request). The window is the shell: its work list, the order panel, its state and which panel
// shows; each panel is a file pair of its own and the rules are in repair/closing_rules.h.
#include "platform/forms.h"
#include "repair/closing/closing_store.h"
#include "repair/stored_time_grid.h"
#include "widgets/record_editor.h"

class ClosingRecordPanel;
class QAbstractButton;
class FlexGrid;
class LabourLinesPanel;
class MaterialLinesPanel;
class PurchaseRequestPanel;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QVBoxLayout;

// Stored form name (print formats' 窗体名称, rights): "frm报修销单", its object name.
class ClosingWindow : public Form {
    Q_OBJECT
public:
    ClosingWindow();

    QLabel* heading = nullptr;                   // "未销单的维修服务任务单"
    QPushButton* refreshButton = nullptr;        // 刷新
    FlexGrid* workList = nullptr;                // the orders, 24 columns (17-23 hidden)

    // Order panel: the order shown, read-only.
    QGroupBox* orderPanel = nullptr;
    QLineEdit* numberBox = nullptr;              // 任务单编号: Enter finds the order in the list
    QRadioButton* ownerReportOption = nullptr;   // 业户报修
    QRadioButton* internalReportOption = nullptr;   // 内部报修
    QLineEdit* reportedTimeBox = nullptr;        // 报修时间
    QLineEdit* appointmentBox = nullptr;         // 预约时间
    QLineEdit* requesterBox = nullptr;           // 报修人
    QLineEdit* addressBox = nullptr;             // 地址
    QLineEdit* phoneBox = nullptr;               // 联系电话
    QRadioButton* ownPartOption = nullptr;       // 自用部位
    QRadioButton* commonPartOption = nullptr;    // 公共部位
    QLineEdit* otherPlaceBox = nullptr;          // 报修部位 when it is neither
    QPlainTextEdit* contentBox = nullptr;        // 报修内容
    QLineEdit* receptionistBox = nullptr;        // 接待人
    QLineEdit* dispatcherBox = nullptr;          // 派工人
    QLineEdit* labourFeeBox = nullptr;           // 人工费 of the lines
    QLineEdit* materialFeeBox = nullptr;         // 材料费 of the lines
    QLineEdit* totalFeeBox = nullptr;            // 维修费合计
    QLabel* stateLabel = nullptr;                // 尚未销单; 已销单 or 已作废 for an order closed meanwhile
    QPushButton* materialsButton = nullptr;      // 材料清单
    QPushButton* requestButton = nullptr;        // 材料请购
    QPushButton* labourButton = nullptr;         // 人工费核算
    QPushButton* closeOrderButton = nullptr;     // 销单
    QPushButton* exitButton = nullptr;           // 退出
    QStatusBar* statusBar = nullptr;             // 部门, 岗位

    ClosingRecordPanel* recordPanel = nullptr;   // 维修记录
    LabourLinesPanel* labourPanel = nullptr;     // 人工费清单
    MaterialLinesPanel* materialPanel = nullptr;   // 材料消耗清单
    PurchaseRequestPanel* requestPanel = nullptr;  // 材料请购

    void Form_Load() override;

    // Work-list columns the window reads.
    enum Col {
        ColNo = 0, ColNumber = 1, ColSource = 2, ColRequester = 3, ColAddress = 4, ColPhone = 5, ColTime = 6,
        ColContent = 7, ColPlace = 8, ColAppointment = 9, ColReceptionist = 10, ColDispatched = 11,
        ColRepairman = 12, ColDone = 13, ColClosed = 14, ColVisited = 15, ColOffice = 16, ColDispatcher = 17,
        ColWarranty = 18, ColAccount = 19, ColOwner = 20, ColCustomer = 21, ColPlatform = 22, ColId = 23,
        ColCount = 24
    };

protected:
    // The platform's address is read again each time the window becomes active.
    bool event(QEvent* e) override;

private:
    // What the window shows: an order or none, or an order closed (or voided) as stored, and the
    // order panel's field table.
    enum class Mode { NoOrder, OrderShown, OrderClosed };

    void buildOrderPanel(QVBoxLayout* outer);
    void bindOrderFields();
    void setUpWorkList();
    void updateActions();
    void loadLookups();
    void readPushAddress();
    // The open orders read again into the list (the rows on a thread of their own where the connection allows).
    void readWorkList();
    void fillWorkList();
    void readWorkListReported();
    void showNoOrder();
    // The list highlights the line of the order shown, or none.
    void markShownOrder();
    void showClickedOrder();
    void findNumberedOrder();
    void showOrder(const Closing::OrderRow& o);
    // The order panel shows the order in this mode; the panels are left as they are.
    void showOrderFields(const Closing::OrderRow& o, Mode mode);
    // The panels act on the order shown, or on none; the lines panels only, with `linesOnly`.
    void handOrderToPanels(bool linesOnly = false);
    void showPanel(QFrame* panel, QAbstractButton* exit);
    void hidePanels();
    // The fees of the lines, in the order panel and to the closing record.
    void showFees();
    void costAccountStored(const QString& account);
    // The order shown was closed, here or (`here` false) elsewhere: it leaves the list and the
    // desk shows it as stored.
    void orderClosed(bool here);
    void relistAfterRecordChanged();
    // The repairman as the work list shows him: his item of the repairman box.
    QString repairmanText(const QString& code) const;

    RecordEditor<Mode, Closing::OrderRow> m_order{Mode::NoOrder};   // and the order panel's field table
    StoredTimeGrid<Closing::OrderRow> m_list;   // the orders behind the work list's lines
    QList<Closing::Choice> m_staff;
};

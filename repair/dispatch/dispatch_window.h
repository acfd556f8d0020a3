#pragma once
// The superior dispatcher's window (派工处理): the repair requests that reception desks of every
// department handed up, dispatched here to a repairman or the maintenance contractor, voided,
// and printed as task sheets. The list above, the order shown below (read-only but for the
// appointment time, which is printed and never stored), the staff and time pickers.
#include "platform/control_array.h"
#include "platform/forms.h"
#include "repair/order_choices.h"
#include "repair/order_list.h"
#include "widgets/record_editor.h"
#include <QPixmap>

class DateTimePicker;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QVBoxLayout;
class StaffPicker;

// Stored form name (print formats' 窗体名称, rights): "frm报修派工", its object name. The
// options, ticks, free place and receptionist boxes of the order shown are its OrderChoices.
class DispatchWindow : public Form, public OrderChoices {
    Q_OBJECT
public:
    DispatchWindow();

    OrderFilterBar* filterBar = nullptr;          // 列表条件 and 确定
    FlexGrid* workList = nullptr;                 // the handed-up requests, 28 columns (21-27 hidden)

    // The order shown.
    QGroupBox* orderPanel = nullptr;
    QLabel* heading = nullptr;                    // "维修服务任务单"
    QLineEdit* numberBox = nullptr;               // 任务单编号
    QLineEdit* requestTimeBox = nullptr;          // 报修时间
    QLineEdit* requesterBox = nullptr;            // 报修人
    QLineEdit* phoneBox = nullptr;                // 联系电话
    QLineEdit* addressBox = nullptr;              // 地址
    QLineEdit* appointmentBox = nullptr;          // 预约时间
    QPushButton* appointmentButton = nullptr;     // "…" of 预约时间
    QPlainTextEdit* contentBox = nullptr;         // 报修内容, several lines
    QLineEdit* equipmentBox = nullptr;            // 故障设备
    QLineEdit* contractorBox = nullptr;           // 维保单位
    QLineEdit* repairmanBox = nullptr;            // 维修人员
    QPushButton* repairmanButton = nullptr;       // "…" of 维修人员: the staff picker
    QPushButton* dispatchButton = nullptr;        // 派工确定
    QPushButton* voidButton = nullptr;            // 作废报修单
    QPushButton* printButton = nullptr;           // 打印
    QPushButton* exitButton = nullptr;            // 退出
    QList<QLabel*> legendPictures;                // 0 未派单, 1 已派单, 2 已销单

    StaffPicker* staffPicker = nullptr;           // 维修人员选择
    DateTimePicker* timePicker = nullptr;         // 预约时间
    QStatusBar* statusBar = nullptr;
    ControlArray<QLabel> statusPanels;            // 1..5: 部门, name, 岗位, post, message

    void Form_Load() override;
    // False (after its message) when the filter lacks a value.
    bool fillList();

    // Grid columns the tests and the line's repairman address by index.
    enum Col {
        ColNo = 0, ColState = 1, ColNumber = 2, ColSource = 3, ColRequester = 4, ColAddress = 5,
        ColPhone = 6, ColTime = 7, ColContent = 8, ColPlace = 9, ColAppointment = 10,
        ColReceptionist = 11, ColDispatched = 12, ColDone = 13, ColClosed = 14, ColVisited = 15,
        ColConfirmed = 16, ColDispatcher = 17, ColRepairman = 18, ColEquipment = 19, ColContractor = 20,
        ColWarranty = 21, ColPaid = 22, ColOffice = 23, ColEquipmentId = 24, ColOwner = 25,
        ColHandedUp = 26, ColId = 27, ColCount = 28
    };

    // The state picture a grid row shows: 0 not dispatched, 1 dispatched, 2 closed.
    static QPixmap statePicture(int state);
    int stateOfRow(int row) const;
    bool rowVoided(int row) const;

    // What the window shows: no order yet, or the order clicked (every action acts on it,
    // whatever row the list has moved to).
    enum class Mode { Empty, Showing };
    Mode mode() const { return m_editor.mode(); }
    const OrderRow& shown() const { return m_editor.record(); }

private:
    void buildFilterRow(QVBoxLayout* outer);
    void buildGrid(QVBoxLayout* outer);
    void buildEditor(QVBoxLayout* outer);
    void bindFields();
    OrderBoxes boxes() const;
    void connectEditor();
    void updateActions();
    void loadReceptionists();
    void loadStaff();
    void showClickedOrder();
    void showOrder(const OrderRow& r);
    void sourceChosen();
    void dispatchShown();
    void voidShown();
    void printShown();
    // Puts the shown order's stored values back into its list line and into the state.
    void reloadShownLine();
    void refreshAfterConflict(const QString& message);

    RecordEditor<Mode, OrderRow> m_editor{Mode::Empty};
    OrderGrid m_list;
};

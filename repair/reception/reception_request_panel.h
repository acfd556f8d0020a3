#pragma once
// The reception desk's request editor: the frame below the list with the request's boxes,
// options and ticks and the desk's buttons. It only holds and lays out the controls; what they
// show and when they are enabled is the window's (ReceptionWindow) state.
#include "repair/order_choices.h"
#include "repair/order_list.h"
#include "widgets/field_bindings.h"
#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TextBox;

// The request the editor shows: the stored order, and what the desk keeps beside it.
struct ReceptionRequest : OrderRow {
    // 室ID of an address picked now; empty: the stored one stays (the list carries none).
    QString roomId;
    // A new request: the order shown before it, shown again on 取消 (0: none).
    qint64 shownBefore = 0;
};

// The options, ticks, free place and receptionist boxes are the order's choices (OrderChoices).
class ReceptionRequestPanel : public QGroupBox, public OrderChoices {
    Q_OBJECT
public:
    explicit ReceptionRequestPanel(QWidget* parent);

    QScrollArea* fieldsArea = nullptr;              // the boxes, scrolled in a window too short for them
    TextBox* numberBox = nullptr;                   // 任务单编号, read-only
    TextBox* requesterBox = nullptr;                // 报修人
    TextBox* phoneBox = nullptr;                    // 联系电话
    TextBox* requestTimeBox = nullptr;              // 报修时间
    QPushButton* requestTimeButton = nullptr;       // "…" of 报修时间
    TextBox* addressBox = nullptr;                  // 地址
    QPushButton* addressButton = nullptr;           // "▲" 报修地址: the address picker
    TextBox* appointmentBox = nullptr;              // 预约时间
    QPushButton* appointmentButton = nullptr;       // "…" of 预约时间
    QCheckBox* handUpCheck = nullptr;               // 由上级派工
    TextBox* contentBox = nullptr;                  // 报修内容, several lines
    TextBox* equipmentBox = nullptr;                // 故障设备
    QPushButton* equipmentButton = nullptr;         // "▲" 报修设备: the equipment pickers
    TextBox* contractorBox = nullptr;               // 维保单位
    QPushButton* contractorButton = nullptr;        // "▲" beside 维保单位, never enabled
    TextBox* repairmanBox = nullptr;                // 维修人员, read-only
    QPushButton* repairmanButton = nullptr;         // "…" of 维修人员: the repairman list

    QPushButton* newButton = nullptr;               // 新报修 / 取消
    QPushButton* saveButton = nullptr;              // 确定
    QPushButton* printButton = nullptr;             // 打印
    QPushButton* dispatchButton = nullptr;          // 派工/提交上级
    QPushButton* voidButton = nullptr;              // 作废报修单
    QPushButton* printBlankButton = nullptr;        // 打印空白任务单
    QPushButton* exitButton = nullptr;              // 退出

    // The field table: which box shows which member of the request, stored in which column of
    // PG派工单, and what is required. The two times and the options are the window's to read.
    void bind(FieldBindings<ReceptionRequest>& fields);
    // Both times (报修时间, 预约时间) show `text`, without a stored time's hover text.
    void showTimes(const QString& text);
    // The boxes' texts and the options' and ticks' states, to learn whether something was typed.
    QStringList typedState() const;
    // The text boxes as lines, for what the order's choices do with them.
    OrderBoxes boxes() const;
};

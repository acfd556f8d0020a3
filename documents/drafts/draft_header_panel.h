#pragma once
// The information panel of a draft: title, drafter, drafting and due dates (each with its
// drop-down calendar, opened by its ▼ or by F4 in the box), the drafter's department, post and urgency, the "审批文件" and
// "允许审批（回复）人修改正文" boxes, the chosen kind's name and the attachments.
#include <QDate>
#include <QFrame>

class DatePicker;
class DraftAttachmentPanel;
class DrafterChoice;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class DraftHeaderPanel : public QFrame {
    Q_OBJECT
public:
    explicit DraftHeaderPanel(QWidget* parent = nullptr);

    // A date box's text as a date: empty gives a null date, `ok` false when the text is no date.
    static QDate dateOf(const QString& text, bool* ok);

    QLineEdit* titleBox;            // 文件标题
    QLineEdit* drafterBox;          // 拟 稿 人 (the logged-in user)
    QLineEdit* draftDateBox;        // 拟稿日期
    QPushButton* draftDateButton;   // ▼ the calendar
    QLineEdit* dueDateBox;          // 到期日期
    QPushButton* dueDateButton;     // ▼ the calendar
    DrafterChoice* drafter;         // 所属部门, 所属岗位, 紧急程度
    QCheckBox* approvalBox;         // 审批文件
    QCheckBox* mayEditBox;          // 允许审批（回复）人修改正文
    QLabel* kindNameLabel;          // 请选择文件类型 / the kind chosen
    DatePicker* calendar;
    DraftAttachmentPanel* attachments;
};

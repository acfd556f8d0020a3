#pragma once
#include "maintenance/approval_store.h"
#include "platform/forms.h"
#include "widgets/record_editor.h"

class FlexGrid;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// 设备、设施养护计划审批 (object name frm设备设施养护计划审批): the pending approval steps of the
// user's post and of the posts that delegated their plan approvals to it; the chosen plan's lines
// and the opinions given so far; agreeing hands the plan to the next step of its path (or passes
// it after the last), rejecting ends its approval.
class ApprovalInboxWindow : public Form {
public:
    ApprovalInboxWindow();

    QListWidget* inboxList = nullptr;      // 待您审批的计划: "[department] plan number"
    QLabel* summaryLabel = nullptr;        // the chosen plan, its budget and submission time
    FlexGrid* planGrid = nullptr;          // the plan's lines, yearly or monthly layout
    QGroupBox* decisionFrame = nullptr;    // 审批: enabled while a plan is shown
    QPlainTextEdit* opinionBox = nullptr;  // 审批意见
    FlexGrid* opinionsGrid = nullptr;      // 其他人审批意见
    QPushButton* agreeButton = nullptr;    // 同意
    QPushButton* rejectButton = nullptr;   // 不同意
    QPushButton* exitButton = nullptr;     // 退出

    void Form_Load() override;
    QSize sizeHint() const override { return {1200, 760}; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    enum class Mode { Nothing, Deciding };
    struct Shown {
        maintenance::InboxItem item;
        QString opinion;
    };
    RecordEditor<Mode, Shown> m_editor{Mode::Nothing};
    QList<maintenance::InboxItem> m_items;   // the inbox list's items

    void updateActions();
    // The plan shown is the one whose entry the list shows marked.
    bool shownIsMarked() const;
    void fillInbox();
    // After a message that the step shown was decided elsewhere or is no longer this desk's: the
    // inbox read again, the step `shownStep` shown where still listed, else the first.
    void relistInbox(qint64 shownStep);
    void showItem(int index);
    void clearShown();
    void decide(bool agree);
};

#pragma once
#include "platform/forms.h"
#include "projects/application_store.h"
#include "projects/approval/approval_store.h"
#include <QHash>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace application {
class ProgressPanel;
class ProjectListPanel;
}
namespace approval {
class ApprovalSheet;
}

// 工程立项审批 (object name frm工程立项审批): the approver's inbox of small projects: the steps
// waiting for a post he holds or acts for by delegation today, and the steps decided at those
// posts or by him; the application sheet on which he agrees or disagrees with an opinion and
// adds files, and the other approvers' verdicts.
class ProjectApprovalWindow : public Form {
    Q_OBJECT
public:
    ProjectApprovalWindow();

    QPushButton* exitButton = nullptr;      // 退出
    QPushButton* pendingButton = nullptr;   // 待审批项目
    QPushButton* decidedButton = nullptr;   // 审批完项目
    QLabel* pendingCount = nullptr;
    QLabel* decidedCount = nullptr;
    application::ProjectListPanel* pendingList = nullptr;   // 待审批工程
    application::ProjectListPanel* decidedList = nullptr;   // 已审批工程
    approval::ApprovalSheet* sheet = nullptr;
    application::ProgressPanel* historyPanel = nullptr;     // 项目审批情况

    void Form_Load() override;
    // Reads the user's posts and both lists again.
    void loadInbox();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void showList(bool pending);
    void updateActions();
    void openStep(bool pending, int index);
    void showHistory(const QString& number);
    QString officeName(const QString& code) const;
    void placeFloating();

    // The window's state: the offices' names by code, the inbox read last and the list in front.
    QHash<QString, QString> m_officeNames;
    approval::Inbox m_inbox;
    bool m_pendingInFront = true;
    QStackedWidget* m_listArea = nullptr;
};

#pragma once
#include "projects/application_store.h"
#include "platform/forms.h"
#include <QFrame>
#include <array>

class QLabel;
class QListWidget;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace application {
class ApplicationSheet;
class ProgressPanel;
class ProjectListPanel;
}

// 工程项目立项申请 (object name frm工程项目立项申请): a management office's small engineering
// projects in five lists by state; new applications are written, numbered, given files,
// submitted along their category's approval path or voided on the sheet and in the new list.
class ProjectApplicationWindow : public Form {
    Q_OBJECT
public:
    ProjectApplicationWindow();

    QLineEdit* officeBox = nullptr;          // 管理项目: the chosen office
    QPushButton* officeButton = nullptr;     // drops the office list
    QListWidget* officeList = nullptr;       // the offices the user may see
    QPushButton* newButton = nullptr;        // 新项目 (top bar, with the new list only)
    QPushButton* exitButton = nullptr;       // 退出
    // Navigation: 新项目, 审批中项目, 在建项目, 已完成项目, 未批准项目, each with its count.
    std::array<QPushButton*, application::kStateCount> navButtons{};
    std::array<QLabel*, application::kStateCount> countLabels{};
    std::array<application::ProjectListPanel*, application::kStateCount> lists{};
    application::ApplicationSheet* sheet = nullptr;
    application::ProgressPanel* progressPanel = nullptr;

    void Form_Load() override;
    // Reads the chosen office's projects again into the five lists and their counts.
    void loadProjects();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void chooseOffice(int index);
    void showList(application::State s);
    void drawList(application::State s);
    void updateActions();
    void listCommand(application::State s, const QString& command, int index);
    void openProject(application::State s, int index);
    void submitShown(const QString& number);
    void voidProject(int index);
    void applicationSaved(const application::Project& p, bool inserted);
    QString officeEntry(const QString& code) const;
    QString officeName(const QString& code) const;
    void placeFloating();

    // The window's state: the offices, the chosen one, the listed projects and the list in front.
    QList<application::Office> m_offices;
    int m_office = -1;
    application::ProjectLists m_projects;
    application::State m_front = application::State::New;
    QStackedWidget* m_listArea = nullptr;
};

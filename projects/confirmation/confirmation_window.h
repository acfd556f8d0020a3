#pragma once
#include "projects/application_store.h"
#include "projects/confirmation/confirmation_store.h"
#include "platform/forms.h"
#include <QHash>
#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace application {
class ApplicationSheet;
class ProjectListPanel;
}
namespace confirmation {
class ConfirmationPane;
class ConfirmationSheet;
class PrintPane;
}

// 工程确认 (object name frm工程确认): the approved projects of one category by confirmation state.
// A waiting project's confirmation sheet is drawn up with its funding shares and printed (the
// document stored, the funds frozen); a printed one gets the funder's verdict with photos of the
// signed sheet; a waiting one can be cancelled with a reason.
class ProjectConfirmationWindow : public Form {
    Q_OBJECT
public:
    ProjectConfirmationWindow();

    QLineEdit* categoryBox = nullptr;        // 工程类别: the chosen category
    QPushButton* categoryButton = nullptr;   // drops the category list
    QListWidget* categoryList = nullptr;
    QPushButton* exitButton = nullptr;       // 退出
    // 待确认项目, 确认中项目, 已确认项目, 未确认项目, each with its count.
    std::array<QPushButton*, confirmation::kListCount> navButtons{};
    std::array<QLabel*, confirmation::kListCount> countLabels{};
    std::array<application::ProjectListPanel*, confirmation::kListCount> lists{};
    std::array<QLineEdit*, confirmation::kListCount> searchBoxes{};     // 工程编号
    std::array<QPushButton*, confirmation::kListCount> searchButtons{};  // 查找 / 下一个
    confirmation::ConfirmationSheet* sheet = nullptr;
    confirmation::PrintPane* printPane = nullptr;
    confirmation::ConfirmationPane* confirmPane = nullptr;
    application::ApplicationSheet* applicationSheet = nullptr;
    // 工程撤销处理
    QFrame* cancelPane = nullptr;
    QLabel* cancelNumberLabel = nullptr;     // 工程编号 of the project cancelled
    QLabel* cancelNameLabel = nullptr;       // 工程项目, its name
    QPlainTextEdit* reasonBox = nullptr;     // 请输入工程撤销原因
    QPushButton* cancelOkButton = nullptr;   // 确定
    QPushButton* cancelBackButton = nullptr; // 取消

    void Form_Load() override;
    // Reads the lists of the chosen category again.
    void loadLists(std::initializer_list<confirmation::ListState> which);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    using ListState = confirmation::ListState;
    void updateActions();
    void chooseCategory(const QString& category);
    void showList(ListState s);
    void listCommand(ListState s, const QString& command, int index);
    void openRow(ListState s, int index);
    void openSheet(const application::Project& p, bool editable);
    void openStoredDocument(const application::Project& p);
    void showApplication(const application::Project& p);
    void cancelShown();
    void search(ListState s);
    void placeFloating();

    // The window's state: the category chosen, the listed projects, the list in front, where
    // each list's search goes on, the project the cancel pane was opened for.
    QString m_category;
    std::array<QList<application::Project>, confirmation::kListCount> m_projects;
    ListState m_front = ListState::Waiting;
    std::array<int, confirmation::kListCount> m_searchFrom{1, 1, 1, 1};
    application::Project m_cancelling;
    QHash<QString, QString> m_offices;
    QString m_defaultTerms;
    QStackedWidget* m_listArea = nullptr;
};

#pragma once
#include "app/staff_store.h"
#include "platform/forms.h"
#include <QList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The start-up window (object name LoginWindow): takes the identity from the launcher's command
// line, or checks a user code and password and lets the user choose one of his current posts.
// Logout shows it again, modally, to switch the user.
class LoginWindow : public Form {
    Q_OBJECT
public:
    // Starting the program opens the main window; switching the user only closes this window.
    enum class Mode { StartUp, SwitchUser };

    LoginWindow();

    QLineEdit* userBox;        // 用户名
    QLineEdit* passwordBox;    // 密  码
    QPushButton* okButton;     // 确定
    QPushButton* cancelButton; // 取消
    QLabel* postPrompt;        // 请您选择要登录的岗位
    QListWidget* postList;     // the user's current posts; a double click takes one
    QLabel* versionLabel;      // V1.0版

    void Form_Load() override;
    // Ready for logging in again over the running program: no post list, no password.
    void prepareToSwitchUser();
    Mode mode() const { return m_state.mode; }

    // The program's command line (arguments joined with blanks), set by main(); the first
    // login window takes it (a later one finds it empty).
    static void setProgramCommandLine(const QString& commandLine);
    static QString programCommandLine();
    // Whether the last showing of the window ended with an identity chosen.
    static bool identityChosen();

    const QList<PostEntry>& postEntries() const { return m_entries; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct State {
        Mode mode = Mode::StartUp;
        bool choosingPost = false;   // the password matched and the user has several posts
    };
    void setState(const State& s);
    void updateActions();
    void logIn();
    void takeChosenPost();
    bool connectDatabase();
    void takeLauncherIdentity();
    // The identity is set: the main window opens, or the switch is done.
    void finish();
    void openMainWindow();
    QList<PostEntry> m_entries;
    State m_state;
};

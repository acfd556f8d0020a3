#pragma once
#include "app/staff_store.h"
#include "platform/forms.h"
#include <QList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The start-up window: takes the identity from the launcher's command line, or checks a user
// code and password and lets the user choose one of his current posts. Logout shows it again
// modally with Tag "切换" (re-login).
class frmLogin : public Form {
    Q_OBJECT
public:
    frmLogin();

    QLineEdit* TxtUser;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QListWidget* List1;
    QLabel* Label2;
    QLabel* Label1;

    void Form_Load() override;
    void cmdOK_Click();
    void cmdCancel_Click();
    void List1_DblClick();
    void TxtUser_GotFocus();
    void txtPassword_GotFocus();
    // Enter moves on like Tab; returns the key code to keep.
    int TxtUser_KeyPress(int KeyAscii);
    int txtPassword_KeyPress(int KeyAscii);

    // The program's command line (arguments joined with blanks), set by main().
    static void setProgramCommandLine(const QString& commandLine);
    static QString programCommandLine();
    // Whether the last showing of the window ended with an identity chosen.
    static bool identityChosen();

    const QList<PostEntry>& postEntries() const { return m_entries; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool ConnectDatabase();
    void takeLauncherIdentity();
    void openMainWindow();
    QList<PostEntry> m_entries;
};

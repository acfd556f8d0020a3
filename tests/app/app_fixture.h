#pragma once
#include "app/login_window.h"
#include "app/main_window.h"
#include "support/db_fixture.h"
#include <QSet>
#include <functional>

// The demo company on the test database, the settings store pointing at it, no identity,
// and the end of the program recorded instead of happening.
class AppTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void storeDatabaseSettings();
    // A fresh login window as the program starts it (Form_Load with this command line).
    LoginWindow* openLogin(const QString& commandLine = QString());
    // Types a user code and password and presses OK.
    LoginWindow* logIn(const QString& user, const QString& password);
    // The emergency administrator, who holds every item of the menu, logged in with the main
    // window on the clerk's screen of 1600 x 1000 (nullptr when no main window opened).
    MainWindow* administratorOnTheClerksScreen();
    // The same, its window active, as the keys find it.
    MainWindow* administratorInFront();
    QSet<QString> enabledItems() const;
    QStringList identity() const;

    int endedWith = -1;
};

// Opens each window of the main window's menu in turn, hands it to `visit` with its menu caption,
// and closes every window again before the next (with `enabledOnly`, only the items the user's
// rights leave enabled).
void forEachMenuWindow(MainWindow* w, const std::function<void(const QString&, Form*)>& visit, bool enabledOnly = false);

// 注销 chosen from the main window's menu, and the login window it shows answered by `user` with
// `password`, the first of the user's posts chosen.
void logOutAndInAs(MainWindow* w, const QString& user, const QString& password);

// A control as a failure message names it: its object name or class, and a button's caption.
QString nameOf(const QWidget* w);

// Fixture rows of right groups: "组代号|FormName|Popedom" for a post.
void grantRows(const QString& post, const QStringList& rows);

/*
 * Puts the program into a known state around each test and drives its windows as a user would.
 * SetUp loads the demo data and writes that database's connection into the settings store before
 * any login window opens. The helpers build on one another: the administrator ones log in through
 * logIn, which opens its window through openLogin, while the free functions work on the resulting
 * main window or write through gConn. The command line, end hook and main window are global, so
 * state is reset on both sides of a test.
 */
#include "app_fixture.h"
#include "support/over_window.h"
#include "support/ui_actions.h"
#include "app/admin_login.h"
#include "app/connection.h"
#include "app/globals.h"
#include "app/program.h"
#include "platform/settings.h"
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>

void AppTest::SetUp()
{
    DbTest::SetUp();
    loadDemo();
    storeDatabaseSettings();
    setIdentity({});
    gCommandLine.clear();
    Program::reset();
    // The hook holds this fixture's address, so it is valid only while the fixture lives;
    // endedWith stays -1 until the program ends.
    Program::setEndHook([this](int code) { endedWith = code; });
    LoginWindow::setProgramCommandLine(QString());
}

void AppTest::TearDown()
{
    // The main window goes while the database is still up; without a login the pointer is null and
    // delete does nothing.
    delete MainWindow::instance();
    Program::reset();
    LoginWindow::setProgramCommandLine(QString());
    gCommandLine.clear();
    DbTest::TearDown();
}

void AppTest::storeDatabaseSettings()
{
    const QString app = Store::App;
    SaveSetting(app, Store::Db, "Driver", driverName(settings.driver));
    SaveSetting(app, Store::Db, "Svr", settings.server);
    // Port 0 is stored as empty text, not as "0".
    SaveSetting(app, Store::Db, "Port", settings.port ? QString::number(settings.port) : QString());
    SaveSetting(app, Store::Db, "UID", settings.user);
    SaveSetting(app, Store::Db, "PWD", settings.password);
    SaveSetting(app, Store::Db, "DBname", settings.database);
    SaveSetting(app, Store::Db, "Options", settings.options);
    // The login the queries of print formats run as, on a server that has one.
    SaveSetting(app, Store::Db, "ReadOnlyUID", settings.readOnlyUser);
    SaveSetting(app, Store::Db, "ReadOnlyPWD", settings.readOnlyPassword);
    SaveSetting(app, Store::Company, "Name", QStringLiteral("示范物业管理有限公司"));
    SaveSetting(app, Store::Company, "Name_ENG", QStringLiteral("Demo Property Management Co., Ltd."));
}

LoginWindow* AppTest::openLogin(const QString& commandLine)
{
    LoginWindow::setProgramCommandLine(commandLine);
    return Forms::load<LoginWindow>();
}

// The outcome is not checked here, so callers look at MainWindow::instance() to see whether the
// login succeeded.
LoginWindow* AppTest::logIn(const QString& user, const QString& password)
{
    LoginWindow* f = openLogin();
    f->userBox->setText(user);
    f->passwordBox->setText(password);
    ui::press(f->okButton);
    return f;
}

QSet<QString> AppTest::enabledItems() const
{
    QSet<QString> out;
    if (MainWindow* m = MainWindow::instance())
        for (QAction* a : m->menuItems())
            if (a->isEnabled())
                out << a->objectName();
    return out;
}

QStringList AppTest::identity() const { return identityFields(); }

void grantRows(const QString& post, const QStringList& rows)
{
    // One post row per group however many rights it gets: "G1|A|1" and "G1|B|2" insert two
    // privileges but a single grant. Each row needs all three parts.
    QSet<QString> groups;
    for (const QString& row : rows) {
        const QStringList p = row.split('|');
        gConn.execute("INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES (?, ?, ?)",
                      {p[0], p[1], p[2].toInt()});
        groups << p[0];
    }
    for (const QString& g : groups)
        gConn.execute("INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES (?, ?, 1)", {g, post});
}

MainWindow* AppTest::administratorOnTheClerksScreen()
{
    SaveSetting(Store::App, Store::Db, "AdminUser", "admin");
    SaveSetting(Store::App, Store::Db, "AdminPassword", AdminLogin::hashPassword("Adm1n!pw"));
    logIn("admin", "Adm1n!pw");
    MainWindow* w = MainWindow::instance();
    if (w) {
        // Made normal first, so the geometry applies to a window that is not maximised.
        w->showNormal();
        w->setGeometry(0, 0, 1600, 1000);
        QApplication::processEvents();
    }
    return w;
}

MainWindow* AppTest::administratorInFront()
{
    MainWindow* w = administratorOnTheClerksScreen();
    if (w) {
        w->activateWindow();
        // A timeout records a failure but the window is still returned.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w, 2000));
        QApplication::processEvents();
    }
    return w;
}

void forEachMenuWindow(MainWindow* w, const std::function<void(const QString&, Form*)>& visit, bool enabledOnly)
{
    for (QAction* item : w->menuItems()) {
        const QString caption = item->objectName();
        if (item->isSeparator() || item->menu() || !Menu::has(caption) || (enabledOnly && !item->isEnabled()))
            continue;
        SCOPED_TRACE(caption.toStdString());
        ui::chooseMenuItem(item);
        QApplication::processEvents();
        QMdiSubWindow* sub = w->mdiArea->activeSubWindow();
        auto* form = sub ? qobject_cast<Form*>(sub->widget()) : nullptr;
        EXPECT_NE(form, nullptr);
        if (form)
            visit(caption, form);
        Forms::unloadAll();
        QApplication::processEvents();
        // processEvents leaves deferred deletes pending here, so they are flushed before the next
        // window opens; visit must not keep its form pointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QString nameOf(const QWidget* w) { return over::named(w); }

void logOutAndInAs(MainWindow* w, const QString& user, const QString& password)
{
    // Set before the menu item is chosen, because the login is answered from inside that call.
    Forms::setModalHook([user, password](Form* form) {
        auto* login = static_cast<LoginWindow*>(form);
        login->userBox->setText(user);
        login->passwordBox->setText(password);
        ui::press(login->okButton);
        ui::doubleClickRow(login->postList, 0);
    });
    ui::chooseMenuItem(w->menuItem("注销"));
}

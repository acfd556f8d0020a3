#include "app_fixture.h"
#include "support/ui_actions.h"
#include "app/connection.h"
#include "app/globals.h"
#include "app/program.h"
#include "platform/settings.h"
#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

void AppTest::SetUp()
{
    DbTest::SetUp();
    loadDemo();
    storeDatabaseSettings();
    setIdentity({});
    gCommandLine.clear();
    Program::reset();
    Program::setEndHook([this](int code) { endedWith = code; });
    frmLogin::setProgramCommandLine(QString());
}

void AppTest::TearDown()
{
    delete MDIForm1::instance();
    Program::reset();
    frmLogin::setProgramCommandLine(QString());
    gCommandLine.clear();
    DbTest::TearDown();
}

void AppTest::storeDatabaseSettings()
{
    const QString app = Store::App;
    SaveSetting(app, Store::Db, "Driver", driverName(settings.driver));
    SaveSetting(app, Store::Db, "Svr", settings.server);
    SaveSetting(app, Store::Db, "Port", settings.port ? QString::number(settings.port) : QString());
    SaveSetting(app, Store::Db, "UID", settings.user);
    SaveSetting(app, Store::Db, "PWD", settings.password);
    SaveSetting(app, Store::Db, "DBname", settings.database);
    SaveSetting(app, Store::Db, "Options", settings.options);
    SaveSetting(app, Store::Company, "Name", QStringLiteral("示范物业管理有限公司"));
    SaveSetting(app, Store::Company, "Name_ENG", QStringLiteral("Demo Property Management Co., Ltd."));
}

frmLogin* AppTest::openLogin(const QString& commandLine)
{
    frmLogin::setProgramCommandLine(commandLine);
    return Forms::load<frmLogin>();
}

frmLogin* AppTest::logIn(const QString& user, const QString& password)
{
    frmLogin* f = openLogin();
    f->TxtUser->setText(user);
    f->txtPassword->setText(password);
    ui::press(f->cmdOK);
    return f;
}

QSet<QString> AppTest::enabledItems() const
{
    QSet<QString> out;
    if (MDIForm1* m = MDIForm1::instance())
        for (QAction* a : m->menuItems())
            if (a->isEnabled())
                out << a->objectName();
    return out;
}

QStringList AppTest::identity() const { return identityFields(); }

void grantRows(const QString& post, const QStringList& rows)
{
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

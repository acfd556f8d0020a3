// veltrane --set-admin-password, the program itself run as an administrator runs it: it says it
// stored the administrator only when the settings file reads it back, refuses what the login
// window can never type, and run before the first start it leaves that start its database.
#include "first_start_fixture.h"
#include "support/ui_actions.h"
#include "app/admin_login.h"
#include "app/connection.h"
#include "app/globals.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/setup.h"
#include "platform/db.h"
#include "platform/settings.h"
#include "support/db_fixture.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct CommandRun {
    int code = -1;
    QString out, err;
};

// `typed`: what the administrator types at the password prompt, line end included. `mayNotWrite`:
// run as a user who may write no file or folder of another's (the superuser too, without the
// rights that pass over a file's owner and mode).
QString program() { return QCoreApplication::applicationDirPath() + "/../veltrane"; }

CommandRun setAdminPassword(const QString& user, const QByteArray& typed, bool mayNotWrite = false)
{
    QProcess p;
    if (mayNotWrite && ::geteuid() == 0)
        p.setChildProcessModifier([] {
            for (int right : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                ::prctl(PR_CAPBSET_DROP, right, 0, 0, 0);
        });
    p.start(program(), {"--set-admin-password", user});
    if (!p.waitForStarted())
        return {};
    p.write(typed);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// The settings file and its folder another user's (the superuser hands them over), or, for an
// ordinary user, read-only with their folder.
void makeAnothersSettings(bool another)
{
    const QByteArray folder = QFile::encodeName(settingsDir());
    const QByteArray file = QFile::encodeName(settingsFile(Store::App));
    if (::geteuid() == 0) {
        const uid_t owner = another ? 65534 : 0;
        ASSERT_EQ(::chown(folder.constData(), owner, owner), 0);
        ASSERT_EQ(::chown(file.constData(), owner, owner), 0);
        ASSERT_EQ(::chmod(file.constData(), another ? 0644 : 0600), 0);
    } else {
        ASSERT_EQ(::chmod(folder.constData(), another ? 0555 : 0700), 0);
        ASSERT_EQ(::chmod(file.constData(), another ? 0444 : 0600), 0);
    }
}

std::string shown8(const QString& s) { return s.toStdString(); }
}

class AdminPasswordCommandTest : public FirstStartTest {};

TEST_F(AdminPasswordCommandTest, RunBeforeTheFirstStartItsAdministratorJoinsTheSettingsThatStartMakes)
{
    ASSERT_FALSE(settingsExist(Store::App));
    const CommandRun run = setAdminPassword("newadmin", "新 Adm1n pw\n");
    ASSERT_EQ(run.code, 0) << shown8(run.err);
    EXPECT_EQ(shown8(run.out), "已设置管理员登录：newadmin\n");

    // The program's start, as main() makes it.
    ASSERT_EQ(shown8(Setup::moveDatabaseToOwnFolder()), "");
    ASSERT_EQ(shown8(Setup::ensureFirstStart()), "");
    EXPECT_EQ(shown8(Store::get(Store::Db, "DBname")), shown8(Setup::defaultDatabaseFile()));
    EXPECT_TRUE(QFileInfo(Setup::defaultDatabaseFile()).isFile());
    EXPECT_EQ(shown8(Store::get(Store::Db, AdminLogin::UserKey)), "newadmin");

    // The administrator logs in with the keys, on the demo company's database.
    Program::setEndHook([](int) {});
    setIdentity({});
    LoginWindow::setProgramCommandLine(QString());
    LoginWindow* f = Forms::load<LoginWindow>();
    f->userBox->setFocus();
    ui::type(f->userBox, "newadmin");
    ui::type(f->passwordBox, "新 Adm1n pw");
    ui::press(f->okButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << shown8(dialogs->texts().join('|'));
    EXPECT_EQ(shown8(identityFields().value(0)), "超级用户");
    ASSERT_NE(MainWindow::instance(), nullptr);
    EXPECT_GT(gConn.scalar("SELECT COUNT(*) FROM 员工档案").toInt(), 0);
}

// The same before `veltrane --init-db --demo`: it says the file names no database, and makes it.
TEST_F(AdminPasswordCommandTest, RunBeforeInitDbItsAdministratorJoinsTheSettingsInitDbWrites)
{
    ASSERT_EQ(setAdminPassword("newadmin", "Adm1n!pw\n").code, 0);
    QProcess init;
    init.start(program(), {"--init-db", "--demo"});
    ASSERT_TRUE(init.waitForFinished(60000));
    const QString err = QString::fromUtf8(init.readAllStandardError());
    ASSERT_EQ(init.exitCode(), 0) << shown8(err);
    EXPECT_EQ(shown8(err), shown8("设置文件 " + settingsFile(Store::App) + " 中没有数据库的设置。\n"
                                  "已在这个设置文件中写入默认设置，数据库为内嵌数据库 " + Setup::defaultDatabaseFile()
                                  + "；要使用数据库服务器，请在该文件的 [DBConfig] 中设置后重新运行。\n"));
    EXPECT_EQ(shown8(Store::get(Store::Db, "DBname")), shown8(Setup::defaultDatabaseFile()));
    EXPECT_TRUE(AdminLogin::matches("newadmin", "Adm1n!pw"));
    ConnectionSettings s;
    s.database = Setup::defaultDatabaseFile();
    s.mustExist = true;
    Connection c;
    ASSERT_TRUE(c.open(s));
    EXPECT_GT(c.scalar("SELECT COUNT(*) FROM 员工档案").toInt(), 0);
    c.close();
}

TEST_F(AdminPasswordCommandTest, ASettingsFileItMayNotWriteIsNamedAndLeftAsItWas)
{
    ASSERT_TRUE(Setup::writeDefaultSettings(dir->path() + "/veltrane.db"));
    const QByteArray before = contents(settingsFile(Store::App));
    makeAnothersSettings(true);
    if (HasFatalFailure())
        return;
    const CommandRun run = setAdminPassword("newadmin", "Adm1n!pw\n", true);
    makeAnothersSettings(false);
    EXPECT_EQ(run.code, 1) << shown8(run.out);
    EXPECT_EQ(shown8(run.out), "");
    EXPECT_TRUE(run.err.contains("设置文件 " + settingsFile(Store::App) + " 不能写入")) << shown8(run.err);
    EXPECT_TRUE(run.err.endsWith("管理员登录没有设置。\n")) << shown8(run.err);
    EXPECT_EQ(contents(settingsFile(Store::App)), before);
}

TEST_F(AdminPasswordCommandTest, WhatTheLoginWindowCannotTakeAsTypedIsRefused)
{
    const struct {
        const char* what;
        QString user;
        QByteArray typed;
        const char* refused;
    } cases[] = {
        {"a tab", "newadmin", "Adm1n\tpw\n", "密码中有登录时无法输入的字符"},
        {"a NUL", "newadmin", QByteArray("Adm1n\0pw\n", 9), "密码中有登录时无法输入的字符"},
        {"a carriage return", "newadmin", "Adm1n\rpw\n", "密码中有登录时无法输入的字符"},
        {"a delete", "newadmin", "Adm1n\x7fpw\n", "密码中有登录时无法输入的字符"},
        {"more than the box holds", "newadmin", QByteArray(32768, 'a') + "\n", "密码中有登录时无法输入的字符"},
        {"a user code with a tab", "new\tadmin", "Adm1n!pw\n", "用户名中有登录时无法输入的字符"},
    };
    ASSERT_TRUE(Setup::writeDefaultSettings(dir->path() + "/veltrane.db"));
    const QByteArray before = contents(settingsFile(Store::App));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandRun run = setAdminPassword(c.user, c.typed);
        EXPECT_EQ(run.code, 1) << shown8(run.out);
        EXPECT_EQ(shown8(run.out), "");
        EXPECT_TRUE(run.err.contains(c.refused)) << shown8(run.err);
        EXPECT_TRUE(run.err.endsWith("管理员登录没有设置。\n")) << shown8(run.err);
        EXPECT_EQ(contents(settingsFile(Store::App)), before);
    }
    // The longest password the box holds is taken.
    const CommandRun longest = setAdminPassword("newadmin", QByteArray(32767, 'a') + "\n");
    EXPECT_EQ(longest.code, 0) << shown8(longest.err);
    EXPECT_TRUE(AdminLogin::matches("newadmin", QString(32767, 'a')));
}

#include "app_fixture.h"
#include "support/ui_actions.h"
#include "app/connection.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/schema.h"
#include "platform/settings.h"
#include "support/throwaway_server.h"
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>

namespace {
// A local port nothing listens on.
int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QStringList logLines()
{
    QFile log(dbErrorLogFile());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split("\r\n", Qt::SkipEmptyParts);
}
}

class LoginFailureTest : public AppTest {
protected:
    // The settings point at a server of the test's own that checks passwords (the shared test
    // server trusts its clients); on the PostgreSQL pass only.
    std::unique_ptr<ThrowAwayServer> passwordServer(const QString& password, bool withDemo)
    {
        if (!testingOnPostgres())
            return nullptr;
        auto server = std::make_unique<ThrowAwayServer>(password);
        QString why;
        if (!server->create(&why)) {
            ADD_FAILURE() << why.toStdString();
            return nullptr;
        }
        if (withDemo) {
            Connection c;
            EXPECT_TRUE(c.open(server->settings()));
            applySchema(c);
            applyDemo(c);
            c.close();
        }
        return server;
    }
    void pointAt(const ConnectionSettings& s)
    {
        const QList<QPair<QString, QString>> values = {
            {"Driver", "postgres"}, {"Svr", s.server}, {"Port", QString::number(s.port)},
            {"UID", s.user},        {"PWD", s.password}, {"DBname", s.database}, {"Options", ""},
        };
        for (const auto& [key, value] : values)
            SaveSetting(Store::App, Store::Db, key, value);
    }
    // The user types the code and the password and presses 确定.
    void typeAndLogIn()
    {
        LoginWindow* f = openLogin();
        ui::type(f->userBox, "0101");
        ui::type(f->passwordBox, "123456");
        ui::press(f->okButton);
    }
};

// What the user reads when the connection fails: what failed, in Chinese, with the server's
// code; never the server's address, port or the database user; the driver's text in the log.
TEST_F(LoginFailureTest, TheUserReadsWhatFailedAndTheServersCodeTheLogTheDriversText)
{
    const QString refused = "错误信息：数据库服务器拒绝了设置中的数据库用户名或密码。\n错误号：28P01";
    const QString noDatabase = "错误信息：数据库服务器上没有设置中所指的数据库。\n错误号：3D000";
    const QString unreachable = "错误信息：无法连接数据库服务器：服务器没有应答，请检查设置中的服务器地址和端口、网络，或稍后再试。";
    const int nobody = freePort();
    struct Case {
        const char* name;
        bool needsServer;   // the password-checking server (the PostgreSQL pass)
        QList<QPair<QString, QString>> settings;
        QString shown;
        QString code;   // the log's code field
    };
    const QString user = "veltrane";
    const QList<QPair<QString, QString>> server = {{"Driver", "postgres"}, {"Svr", "127.0.0.1"}, {"UID", user}};
    const auto checking = passwordServer("s3cret;pw", false);
    const Case cases[] = {
        {"wrong password", true, {{"PWD", "s3cret;pw-wrong"}}, refused, "28P01"},
        {"unknown user", true, {{"UID", user}}, refused, "28P01"},
        {"no such database", true, {{"DBname", "veltrane_nonesuch"}}, noDatabase, "3D000"},
        {"nothing listens", false, server + QList<QPair<QString, QString>>{{"Port", QString::number(nobody)}}, unreachable, ""},
        {"SQL Server not there", false,
         {{"Driver", "odbc"}, {"Svr", "127.0.0.1"}, {"Port", QString::number(nobody)}, {"UID", user}, {"PWD", "x"}},
         unreachable, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsServer && !checking)
            continue;
        storeDatabaseSettings();
        if (c.needsServer)
            pointAt(checking->settings());
        for (const auto& [key, value] : c.settings)
            SaveSetting(Store::App, Store::Db, key, value);
        dialogs->clear();
        endedWith = -1;
        const int logged = logLines().size();

        typeAndLogIn();

        ASSERT_EQ(dialogs->messages.size(), 2) << dialogs->texts().join('|').toStdString();
        if (c.code.isNull())
            EXPECT_TRUE(dialogs->messages[0].text.startsWith(unreachable)) << dialogs->messages[0].text.toStdString();
        else
            EXPECT_EQ(dialogs->messages[0].text, c.shown);
        EXPECT_EQ(dialogs->messages[0].title, "信息文本");
        EXPECT_EQ(dialogs->messages[0].flags, vbInformation);
        EXPECT_EQ(dialogs->messages[1].text, "数据库连接失败!");
        EXPECT_EQ(dialogs->messages[1].title, "连接提示");
        QStringList leaks = {"127.0.0.1", QString::number(nobody), user, "postgres", "QPSQL", "QODBC", "FATAL", "connection"};
        if (checking)
            leaks << QString::number(checking->settings().port);
        for (const QString& leak : leaks)
            EXPECT_FALSE(dialogs->messages[0].text.contains(leak, Qt::CaseInsensitive)) << leak.toStdString();
        EXPECT_EQ(endedWith, 0);
        EXPECT_EQ(MainWindow::instance(), nullptr);

        // One line for the failure, its driver's text in the last of five fields.
        const QStringList lines = logLines();
        ASSERT_EQ(lines.size(), logged + 1);
        const QStringList fields = lines.last().split('\t');
        ASSERT_EQ(fields.size(), 5) << lines.last().toStdString();
        if (!c.code.isNull()) {
            EXPECT_EQ(fields[2], c.code);
        }
        EXPECT_FALSE(fields[4].isEmpty());
        EXPECT_FALSE(fields[4].contains("s3cret"));
        if (auto* f = Forms::instance<LoginWindow>())
            f->Unload();
    }
}

// The settings reader takes a value written in double quotes whole (";" would start a remark
// outside them, "," would make a list); a quote and a backslash inside are written \" and \\.
TEST_F(LoginFailureTest, AQuotedPasswordReachesTheDriverWhole)
{
    // On the PostgreSQL pass a server that checks it; the embedded database takes any.
    const QString real = "pa;ss\"wo,rd\\x";
    const auto checking = passwordServer(real, true);
    struct Case {
        QString written;    // the line as the administrator writes it
        QString password;   // what reaches the driver
    };
    const Case cases[] = {
        {"PWD=\"pa;ss\\\"wo,rd\\\\x\"", real},
        {"PWD=\"pa;ss\"", "pa;ss"},
        // Without the quotes the reader cuts at ";": the README says to quote.
        {"PWD=pa;ss\\\"wo,rd\\\\x", "pa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        storeDatabaseSettings();
        if (checking)
            pointAt(checking->settings());
        QFile ini(settingsFile(Store::App));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(ini.readAll());
        ini.close();
        text.replace(QRegularExpression("^PWD=.*$", QRegularExpression::MultilineOption), c.written);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text.toUtf8());
        ini.close();
        dialogs->clear();
        endedWith = -1;

        typeAndLogIn();

        EXPECT_EQ(gConn.settings().password, c.password);
        if (checking && c.password != real) {
            ASSERT_EQ(dialogs->messages.size(), 2);
            EXPECT_TRUE(dialogs->messages[0].text.endsWith("错误号：28P01")) << dialogs->messages[0].text.toStdString();
        } else {
            // The whole password reached the server, which let the user in.
            EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join('|').toStdString();
            EXPECT_NE(MainWindow::instance(), nullptr);
        }
        delete MainWindow::instance();
        if (auto* f = Forms::instance<LoginWindow>())
            f->Unload();
    }
}

#include "app/db_errors.h"
#include "app/globals.h"
#include "app/staff_store.h"
#include "platform/db.h"
#include "platform/schema.h"
#include "support/scripted_dialogs.h"
#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// A PostgreSQL server of the test's own, in a temporary folder, that the test stops and
// starts as a failing server would.
class ThrowAwayServer {
public:
    bool create(QString* why)
    {
        const QStringList versions = QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        if (versions.isEmpty()) {
            *why = "no PostgreSQL binaries";
            return false;
        }
        m_bin = "/usr/lib/postgresql/" + versions.last() + "/bin/";
        if (!m_dir.isValid())
            return false;
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
        // The server refuses to run as root.
        if (::geteuid() == 0)
            QProcess::execute("chown", {"postgres:postgres", m_dir.path()});
        if (!run("initdb", {"-D", data(), "-A", "trust", "-U", "postgres", "-E", "UTF8", "--locale=C.UTF-8"})) {
            *why = "initdb failed";
            return false;
        }
        return start();
    }
    bool start()
    {
        return run("pg_ctl", {"-D", data(), "-l", m_dir.path() + "/log", "-w", "-o",
                              QString("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off").arg(m_port).arg(m_dir.path()),
                              "start"});
    }
    bool stop() { return run("pg_ctl", {"-D", data(), "-m", "fast", "-w", "stop"}); }
    ~ThrowAwayServer()
    {
        if (!m_bin.isEmpty())
            stop();
    }
    ConnectionSettings settings() const
    {
        ConnectionSettings s;
        s.driver = DbDriver::Postgres;
        s.server = "127.0.0.1";
        s.port = m_port;
        s.user = "postgres";
        s.database = "postgres";
        s.timeoutSeconds = 5;
        return s;
    }

private:
    QString data() const { return m_dir.path() + "/data"; }
    bool run(const QString& tool, const QStringList& args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (::geteuid() == 0)
            p.start("runuser", QStringList{"-u", "postgres", "--", m_bin + tool} + args);
        else
            p.start(m_bin + tool, args);
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QTemporaryDir m_dir;
    QString m_bin;
    quint16 m_port = 0;
};
}

class ConnectionLossTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("VELTRANE_TEST_PG").isEmpty())
            GTEST_SKIP() << "PostgreSQL pass only";
        QString why;
        if (!server.create(&why))
            GTEST_SKIP() << why.toStdString();
        dialogs = std::make_shared<ScriptedDialogs>();
        setDialogHandler(dialogs);
        QString error;
        ASSERT_TRUE(gConn.open(server.settings(), &error)) << error.toStdString();
        applySchema(gConn);
        applyDemo(gConn);
    }
    void TearDown() override
    {
        gConn.close();
        setDialogHandler(nullptr);
    }
    static bool save(const QString& value)
    {
        return runDbStep([&] { gConn.execute("INSERT INTO 系统设置表 (名称, 值) VALUES (?, ?)", {value, "1"}); },
                         "设置未能保存。");
    }
    static int saved() { return gConn.scalar("SELECT COUNT(*) FROM 系统设置表 WHERE 值 = '1'").toInt(); }

    ThrowAwayServer server;
    std::shared_ptr<ScriptedDialogs> dialogs;
};

TEST_F(ConnectionLossTest, ARestartedServerIsReconnectedAndNothingIsWrittenTwice)
{
    ASSERT_EQ(StaffStore::currentPosts(gConn, "0101").size(), 1);

    // Server down: the save fails with a Chinese message that names what failed.
    ASSERT_TRUE(server.stop());
    EXPECT_FALSE(save("a"));
    ASSERT_EQ(dialogs->messages.size(), 1);
    const QString down = dialogs->last();
    EXPECT_TRUE(down.startsWith("设置未能保存。\n")) << down.toStdString();
    EXPECT_TRUE(down.endsWith("错误描述：与数据库服务器的连接中断了，这次的修改可能没有保存，请刷新后查看。"
                              "暂时无法连接数据库服务器，请检查网络或稍后再试。"))
        << down.toStdString();
    for (const char* english : {"server", "connection", "QPSQL", "()"})
        EXPECT_FALSE(down.contains(QLatin1String(english), Qt::CaseInsensitive)) << down.toStdString();

    // Back up: the list reconnects by itself and reads, without a message.
    ASSERT_TRUE(server.start());
    dialogs->clear();
    EXPECT_EQ(StaffStore::currentPosts(gConn, "0101").size(), 1);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_TRUE(save("b"));
    EXPECT_EQ(saved(), 1);

    // A restart between two saves: the save that meets it is not repeated behind the
    // user's back; the connection is back for the user's second try.
    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(server.start());
    EXPECT_FALSE(save("c"));
    EXPECT_TRUE(dialogs->last().endsWith("这次的修改可能没有保存，请刷新后查看。连接已经恢复，请再试一次。"))
        << dialogs->last().toStdString();
    EXPECT_EQ(saved(), 1);
    EXPECT_TRUE(save("c"));
    EXPECT_EQ(saved(), 2);
}

TEST_F(ConnectionLossTest, ALossInsideATransactionIsNotReconnectedUntilItEnds)
{
    {
        Transaction t(gConn);
        gConn.execute("INSERT INTO 系统设置表 (名称, 值) VALUES (?, ?)", {"x", "1"});
        ASSERT_TRUE(server.stop());
        ASSERT_TRUE(server.start());
        // The transaction's work is gone with the old connection: no silent new one.
        EXPECT_THROW(gConn.execute("INSERT INTO 系统设置表 (名称, 值) VALUES (?, ?)", {"y", "1"}), DbError);
        EXPECT_THROW(gConn.query("SELECT COUNT(*) FROM 系统设置表"), DbError);
        EXPECT_THROW(t.commit(), DbError);
    }
    EXPECT_FALSE(gConn.inTransaction());
    // After the transaction, the next statement works on a new connection; nothing was kept.
    EXPECT_EQ(saved(), 0);
}

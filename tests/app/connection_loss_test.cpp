#include "app/db_errors.h"
#include "app/globals.h"
#include "app/staff_store.h"
#include "platform/db.h"
#include "platform/schema.h"
#include "support/scripted_dialogs.h"
#include "support/throwaway_server.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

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
    // The server's shutdown ended the session; it cannot be reached again yet.
    EXPECT_TRUE(down.endsWith("错误描述：数据库服务器结束了这次连接，这次的修改可能没有保存，请刷新后查看。"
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

TEST_F(ConnectionLossTest, EveryTryWhileTheServerIsDownIsOneLogLine)
{
    // The log in a program folder of the case's own; the test program's own again after it.
    QTemporaryDir home;
    const auto back = qScopeGuard([was = qgetenv("VELTRANE_HOME")] { qputenv("VELTRANE_HOME", was); });
    qputenv("VELTRANE_HOME", home.path().toLocal8Bit());
    ASSERT_TRUE(server.stop());
    // The user tries again while the server is still down, then once more.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(save("a"));
    EXPECT_EQ(dialogs->messages.size(), 3);
    QFile log(dbErrorLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << lines.join("|").toStdString();
    for (const QString& line : lines) {
        const QStringList fields = line.split('\t');
        ASSERT_EQ(fields.size(), 5) << line.toStdString();
        EXPECT_EQ(fields[3], "lost connection");
        // The server's or the client library's own words, not a stand-in.
        EXPECT_FALSE(fields[4].isEmpty());
        EXPECT_NE(fields[4], "数据库没有连接");
    }
    EXPECT_TRUE(server.start());
}

// A session the server ends (an administrator's pg_terminate_backend from another connection, as a
// shutdown does) is told as ended by the server, never as a server out of reach while it is up:
// the connection is back for the next try, which works. A statement the server stops at its time
// limit is told as too long, on a connection that stays open.
TEST_F(ConnectionLossTest, ASessionTheServerEndedAndAStatementPastItsTimeLimitAreToldAsSuch)
{
    Connection admin;
    ASSERT_TRUE(admin.open(server.settings()));
    const auto endSession = [&] {
        admin.query("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                    "WHERE pid <> pg_backend_pid() AND datname = current_database()");
    };
    const QString ended = QStringLiteral("错误描述：数据库服务器结束了这次连接，这次的修改可能没有保存，请刷新后查看。"
                                         "连接已经恢复，请再试一次。");
    // A save on its own, and one inside a transaction of several statements.
    const std::function<void()> saves[] = {
        [] { gConn.execute("INSERT INTO 系统设置表 (名称, 值) VALUES (?, ?)", {"a", "1"}); },
        [] {
            Transaction t(gConn);
            gConn.execute("INSERT INTO 系统设置表 (名称, 值) VALUES (?, ?)", {"b", "1"});
            gConn.execute("INSERT INTO 系统设置表 (名称, 值) VALUES (?, ?)", {"c", "1"});
            t.commit();
        },
    };
    for (const auto& step : saves) {
        dialogs->clear();
        endSession();
        EXPECT_FALSE(runDbStep(step, "设置未能保存。"));
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_TRUE(dialogs->last().endsWith(ended)) << dialogs->last().toStdString();
        EXPECT_EQ(saved(), 0);
        // The next try works on the connection the message promised.
        EXPECT_TRUE(runDbStep(step, "设置未能保存。")) << dialogs->last().toStdString();
        gConn.execute("DELETE FROM 系统设置表 WHERE 值 = '1'");
    }

    gConn.execute("SET statement_timeout = 100");
    try {
        gConn.query("SELECT pg_sleep(2)");
        ADD_FAILURE() << "the statement ran past its time limit";
    } catch (const DbError& e) {
        EXPECT_EQ(dbErrorText(e, DbErrorStyle::Description),
                  "这次查询用时太长，超过了数据库服务器允许的时间，服务器中止了它，没有读到数据。请缩小查询范围后再试。");
    }
    EXPECT_TRUE(gConn.isOpen());
    EXPECT_EQ(gConn.scalar("SELECT 1").toInt(), 1);
}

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

TEST_F(ConnectionLossTest, EveryTryWhileTheServerIsDownIsOneLogLine)
{
    QTemporaryDir home;
    qputenv("VELTRANE_HOME", home.path().toLocal8Bit());
    ASSERT_TRUE(server.stop());
    // The user tries again while the server is still down, then once more.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(save("a"));
    EXPECT_EQ(dialogs->messages.size(), 3);
    QFile log(dbErrorLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split("\r\n", Qt::SkipEmptyParts);
    qunsetenv("VELTRANE_HOME");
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

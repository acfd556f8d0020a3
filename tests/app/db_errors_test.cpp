#include "app/common.h"
#include "app/db_errors.h"
#include "platform/db.h"
#include "support/db_fixture.h"
#include <QElapsedTimer>
#include <QFile>

TEST(DbErrorText, EachStyleWithAndWithoutANumber)
{
    const DbError numbered("no such table: x", "1");
    const DbError bare("数据库没有连接");
    struct Case {
        DbErrorStyle style;
        QString lead, numberedText, bareText;
    };
    const Case cases[] = {
        {DbErrorStyle::NumberLines, "", "错误号：1\n错误描述：no such table: x", "错误描述：数据库没有连接"},
        {DbErrorStyle::NumberCrLf, "", "错误号：1\r\n错误描述：no such table: x", "错误描述：数据库没有连接"},
        {DbErrorStyle::NumberSemicolon, "", "错误号：1；错误描述：no such table: x", "错误描述：数据库没有连接"},
        {DbErrorStyle::InfoText, "", "错误信息：no such table: x", "错误信息：数据库没有连接"},
        {DbErrorStyle::NumberSpace, "", "1 no such table: x", "数据库没有连接"},
        {DbErrorStyle::NumberLines, "派工未能保存。", "派工未能保存。\n错误号：1\n错误描述：no such table: x",
         "派工未能保存。\n错误描述：数据库没有连接"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dbErrorText(numbered, c.style, c.lead), c.numberedText);
        EXPECT_EQ(dbErrorText(bare, c.style, c.lead), c.bareText);
    }
}

// The embedded database under another user's write, read-only or on a full disk.
class SqliteFaultTest : public DbTest {
protected:
    void SetUp() override
    {
        if (testingOnPostgres())
            GTEST_SKIP() << "conditions of the embedded database";
        DbTest::SetUp();
        exec(gConn.dialect().ddl("CREATE TABLE 附件测试 (ID AUTOID, 名称 VARCHAR(50), 内容 BLOB);"));
        id = gConn.insert("附件测试", {{"名称", "图纸"}});
        file = dir->path() + "/in.bin";
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("new content");
    }
    QByteArray stored() { return gConn.scalar("SELECT 内容 FROM 附件测试 WHERE ID = ?", {id}).toByteArray(); }

    qint64 id = 0;
    QString file;
};

TEST_F(SqliteFaultTest, AnotherUsersWriteIsWaitedForBrieflyThenOfferedForRetry)
{
    auto other = secondConnection();
    other->begin();
    other->execute("INSERT INTO 附件测试 (名称) VALUES (?)", {"另一位用户"});

    // Cancel: nothing written, and the wait was short (the default is a couple of seconds).
    dialogs->answers.enqueue(vbCancel);
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(LoadFileToBlob("附件测试", "内容", id, file));
    EXPECT_LT(waited.elapsed(), 10000);
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].text, "另一位用户正在写入数据库，请稍候。\n要重试吗？");
    EXPECT_EQ(dialogs->messages[0].flags, vbRetryCancel | vbExclamation);
    EXPECT_EQ(dialogs->messages[0].title, "写图像数据出错!");
    EXPECT_TRUE(stored().isEmpty());

    // The other user commits while the question is open; Retry then writes, once.
    struct Releasing : ScriptedDialogs {
        Connection* other = nullptr;
        int message(const QString& text, int flags, const QString& title) override
        {
            other->commit();
            answers.enqueue(vbRetry);
            return ScriptedDialogs::message(text, flags, title);
        }
    };
    auto releasing = std::make_shared<Releasing>();
    releasing->other = other.get();
    setDialogHandler(releasing);
    const bool finished = LoadFileToBlob("附件测试", "内容", id, file);
    setDialogHandler(dialogs);
    EXPECT_TRUE(finished);
    EXPECT_EQ(releasing->texts(), QStringList{"另一位用户正在写入数据库，请稍候。\n要重试吗？"});
    EXPECT_EQ(stored(), QByteArray("new content"));
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 附件测试").toInt(), 2);
}

TEST_F(SqliteFaultTest, ReadOnlyAndFullDatabasesAreNamedAndKeepNothingPartial)
{
    struct Case {
        QString name;
        std::function<void()> breakIt;
        QString message;
    };
    const Case cases[] = {
        {"read-only",
         [this] {
             ConnectionSettings s = settings;
             s.options = "QSQLITE_OPEN_READONLY";
             ASSERT_TRUE(gConn.open(s));
         },
         "数据库是只读的，不能写入，这次的修改没有保存。请检查数据库文件的权限。"},
        {"disk full",
         [] {
             const int pages = gConn.scalar("PRAGMA page_count").toInt();
             gConn.execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2));
         },
         "磁盘空间已满，这次的修改没有保存。请清理磁盘空间后再试。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        dialogs->clear();
        c.breakIt();
        // One step of several rows: all or nothing.
        const bool done = runDbStep(
            [] {
                Transaction t(gConn);
                for (int i = 0; i < 50; ++i)
                    gConn.execute("INSERT INTO 附件测试 (名称, 内容) VALUES (?, ?)", {"行", QByteArray(4000, 'x')});
                t.commit();
            },
            "图纸未能保存。");
        EXPECT_FALSE(done);
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages[0].text.section('\n', 0, 0), "图纸未能保存。");
        EXPECT_TRUE(dialogs->messages[0].text.endsWith("错误描述：" + c.message)) << dialogs->last().toStdString();
        EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 附件测试").toInt(), 1);
        ASSERT_TRUE(gConn.open(settings));
    }
}

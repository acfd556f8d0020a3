/*
 * Checks how database failures are turned into what the user reads and what the log keeps. Errors
 * built by hand, and real failures provoked in the database, pass through dbErrorText,
 * reportDbError, failureText and runDbStep; the tests then compare the dialogs, the log and the
 * stored rows. The common rule is that the user gets the program's own Chinese wording while the
 * driver's text goes only to the log. `dialogs` records the messages and hands out queued answers,
 * so an answer must be enqueued before the step that asks.
 */
#include "app/common.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/db.h"
#include "platform/apppath.h"
#include "platform/input_limits.h"
#include "support/db_fixture.h"
#include <QElapsedTimer>
#include <QFile>

class DbErrorText : public UiTest {};

TEST_F(DbErrorText, EachStyleWithAndWithoutANumber)
{
    // The program's own texts are shown as they are.
    const DbError numbered("无效使用 Null", "94");
    const DbError bare("数据库没有连接");
    struct Case {
        DbErrorStyle style;
        // A `lead` is the caller's own sentence and stands on a line before the error; an empty
        // one adds no blank line.
        QString lead, numberedText, bareText;
    };
    // Without a number its label and separator vanish as well, so every style but NumberSpace
    // leaves just the labelled description. InfoText is the one that puts the number last.
    const Case cases[] = {
        {DbErrorStyle::NumberLines, "", "错误号：94\n错误描述：无效使用 Null", "错误描述：数据库没有连接"},
        {DbErrorStyle::NumberCrLf, "", "错误号：94\r\n错误描述：无效使用 Null", "错误描述：数据库没有连接"},
        {DbErrorStyle::NumberSemicolon, "", "错误号：94；错误描述：无效使用 Null", "错误描述：数据库没有连接"},
        {DbErrorStyle::InfoText, "", "错误信息：无效使用 Null\n错误号：94", "错误信息：数据库没有连接"},
        {DbErrorStyle::NumberSpace, "", "94 无效使用 Null", "数据库没有连接"},
        {DbErrorStyle::NumberLines, "派工未能保存。", "派工未能保存。\n错误号：94\n错误描述：无效使用 Null",
         "派工未能保存。\n错误描述：数据库没有连接"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dbErrorText(numbered, c.style, c.lead), c.numberedText);
        EXPECT_EQ(dbErrorText(bare, c.style, c.lead), c.bareText);
    }
}

// Failures as the drivers word them: English, quoting the statement and the values bound to it.
class DriverTextTest : public UiTest {};

TEST_F(DriverTextTest, TheUserIsToldInChineseAndTheDriversTextGoesToTheLog)
{
    const QString lostRead = "读取数据时与数据库服务器的连接中断了。暂时无法连接数据库服务器，请检查网络或稍后再试。";
    const QString busy = "另一位用户正在写入数据库，这次的修改没有保存，请稍候再试。";
    const QString otherRead = "读取数据时数据库出错了，请稍后再试；问题仍在时请告诉系统管理员。";
    const QString otherWrite = "数据库出错了，这次的修改没有保存。请稍后再试；问题仍在时请告诉系统管理员。";
    struct Case {
        DbErrorKind kind;
        QString code;
        // Tells a failed read from a failed write: for kind Other it decides between `otherRead`
        // and `otherWrite`, since only a write has to say that the change was not saved.
        bool read;
        QString driverText;
        QString shownCode;   // the number the user sees
        QString description;
    };
    // The wording follows the kind and not the code: code 5 and SQLSTATE 40P01 are both Busy and
    // give the same sentence, each with its own number.
    const Case cases[] = {
        {DbErrorKind::Busy, "5", false, "database is locked", "5", busy},
        {DbErrorKind::Busy, "40P01", false,
         "deadlock detected DETAIL: Process 4211 waits for ShareRowExclusiveLock on relation 16402 of database 16384", "40P01",
         busy},
        {DbErrorKind::LostConnection, "57P01", true, "terminating connection due to administrator command", "57P01", lostRead},
        {DbErrorKind::ReadOnly, "8", false, "attempt to write a readonly database", "8",
         "数据库是只读的，不能写入，这次的修改没有保存。请检查数据库文件的权限。"},
        {DbErrorKind::DiskFull, "13", false, "database or disk is full", "13",
         "磁盘空间已满，这次的修改没有保存。请清理磁盘空间后再试。"},
        {DbErrorKind::UniqueViolation, "23505", false,
         "duplicate key value violates unique constraint \"PG派工单_编号\" DETAIL: Key (编号)=(00000012) already exists.", "23505",
         "数据库中已有相同的记录（可能是另一位用户刚刚保存的），这次的修改没有保存，请刷新后再试。"},
        {DbErrorKind::Other, "42601", true,
         "unterminated quoted string at or near \"'翠湖花园\" LINE 1: EXECUTE qpsqlpstmt_3 ('翠湖花园', '13905710002', '丁一", "42601",
         otherRead},
        {DbErrorKind::Other, "1", false, "no such column: 编号 in UPDATE PG派工单 SET 地址 = '翠湖花园1幢201室'", "1", otherWrite},
        // Only a plain number or SQLSTATE is shown as the error number.
        {DbErrorKind::Other, "08P01; '翠湖花园'", false, "invalid message format", "", otherWrite},
    };
    const DbErrorStyle styles[] = {DbErrorStyle::NumberLines, DbErrorStyle::NumberCrLf, DbErrorStyle::NumberSemicolon,
                                   DbErrorStyle::InfoText, DbErrorStyle::NumberSpace, DbErrorStyle::Description};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driverText.toStdString());
        const DbError e = DbError::reported(c.driverText, c.code, c.kind, c.read);
        EXPECT_EQ(dbErrorDescription(e), c.description);
        // When `shownCode` is empty the whole number line has to go, leaving the lead directly
        // followed by the description.
        EXPECT_EQ(dbErrorText(e, DbErrorStyle::NumberLines, "报修单未能保存。"),
                  "报修单未能保存。\n" + (c.shownCode.isEmpty() ? QString() : "错误号：" + c.shownCode + "\n") + "错误描述："
                      + c.description);
        // The full driver text would not catch a partial quotation, so single words and values
        // from these texts are looked for as well, in every style.
        for (DbErrorStyle style : styles)
            for (const QString& leak : {c.driverText, QStringLiteral("EXECUTE"), QStringLiteral("翠湖花园"),
                                        QStringLiteral("locked"), QStringLiteral("DETAIL"), QStringLiteral("00000012")})
                EXPECT_FALSE(dbErrorText(e, style).contains(leak)) << leak.toStdString();
    }

    // What the user was told about is in the log, with the driver's own words.
    QFile log(dbErrorLogFile());
    // Building the errors and asking for their texts is all that has happened so far; that alone
    // must have written the log.
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << dbErrorLogFile().toStdString();
    EXPECT_TRUE(dbErrorLogFile().startsWith(AppPath() + "/"));
    // The log keeps the values bound to failed statements, names and addresses among them, so
    // group and others may neither read nor write it.
    EXPECT_EQ(log.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    const QString logged = QString::fromUtf8(log.readAll());
    for (const Case& c : cases)
        EXPECT_TRUE(logged.contains(c.driverText)) << c.driverText.toStdString();

    // The program's own words around a driver's failure are shown; the driver's stay in the log.
    const DbError readOnlyLogin = DbError::reported("password authentication failed for user \"veltrane_read\"", "28P01",
                                                    DbErrorKind::Other, true, "只读数据库用户不能连接数据库。");
    // Kind Other on a read would give the general `otherRead` sentence; the fifth argument takes
    // its place, and the driver's words with the user name stay out.
    EXPECT_EQ(dbErrorText(readOnlyLogin, DbErrorStyle::Description), "只读数据库用户不能连接数据库。");

    // Shown through the reporter and any catch of std::exception alike.
    dialogs->clear();
    reportDbError(DbError::reported("database is locked", "5", DbErrorKind::Busy, false), DbErrorStyle::NumberLines,
                  "作废未能保存。");
    EXPECT_EQ(dialogs->texts(), QStringList{"作废未能保存。\n错误号：5\n错误描述：" + busy});
    try {
        // Caught as std::exception, the error has lost its static type, so failureText must
        // recognise the DbError behind it to give the Chinese sentence.
        throw DbError::reported("no such table: 票据", "1", DbErrorKind::Other, true);
    } catch (const std::exception& caught) {
        EXPECT_EQ(failureText(caught), otherRead);
    }
    try {
        // An exception that is no DbError keeps its own what() text unchanged.
        throw std::runtime_error("打印机不可用");
    } catch (const std::exception& caught) {
        EXPECT_EQ(failureText(caught), "打印机不可用");
    }
}

// A real failure of each database, with values bound to the statement that failed.
class DriverFailureTest : public DbTest {};

TEST_F(DriverFailureTest, NeitherTheStatementNorItsValuesReachTheUser)
{
    // The first value has a NUL character in the middle, between 翠湖花园 and 1幢; the second is plain.
    const QStringList values = {QStringLiteral("翠湖花园") + QChar(0) + QStringLiteral("1幢"), QStringLiteral("丁一二三")};
    struct Case {
        const char* name;
        QString sql;
        QVariantList params;
        // False where the database may accept the statement; if it fails all the same, the checks
        // on the message still apply.
        bool mustFail;
    };
    const Case cases[] = {
        {"missing table", "SELECT COUNT(*) FROM 没有这张表 WHERE 地址 = ? AND 报修人 = ?", {values[1], values[1]}, true},
        {"missing column in a write", "UPDATE PG派工单 SET 没有这一列 = ? WHERE 报修人 = ?", {values[1], values[1]}, true},
        // PostgreSQL refuses a NUL in a value, quoting the statement with the other values.
        {"NUL in a value", "SELECT COUNT(*) FROM PG派工单 WHERE 地址 = ? AND 报修人 = ?", {values[0], values[1]},
         testingOnPostgres()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->clear();
        // runDbStep catches what the step throws, shows it under the lead and returns false, so no
        // exception reaches the test.
        const bool done = runDbStep([&] { gConn.query(c.sql, c.params); }, "统计未能完成。");
        if (!c.mustFail && done)
            continue;
        EXPECT_FALSE(done);
        ASSERT_EQ(dialogs->messages.size(), 1);
        const QString shown = dialogs->last();
        EXPECT_TRUE(shown.startsWith("统计未能完成。\n")) << shown.toStdString();
        // The table holds both reads and a write, so either of the two general sentences is
        // accepted.
        EXPECT_TRUE(shown.endsWith("错误描述：读取数据时数据库出错了，请稍后再试；问题仍在时请告诉系统管理员。")
                    || shown.endsWith("错误描述：数据库出错了，这次的修改没有保存。请稍后再试；问题仍在时请告诉系统管理员。"))
            << shown.toStdString();
        // Short fragments catch cut-off quotations too: 没有这 is the start of both invented names,
        // and 丁一 begins the bound 丁一二三.
        for (const QString& leak : {QStringLiteral("没有这"), QStringLiteral("翠湖"), QStringLiteral("丁一"),
                                    QStringLiteral("PG派工单"), QStringLiteral("SELECT"), QStringLiteral("EXECUTE")})
            EXPECT_FALSE(shown.contains(leak)) << shown.toStdString();
    }
}

// The embedded database under another user's write, read-only or on a full disk.
class SqliteFaultTest : public DbTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so on PostgreSQL neither the table nor the file is made
        // and the test body does not run.
        if (testingOnPostgres())
            GTEST_SKIP() << "conditions of the embedded database";
        DbTest::SetUp();
        exec(gConn.dialect().ddl("CREATE TABLE 附件测试 (ID AUTOID, 名称 VARCHAR(50), 内容 BLOB);"));
        // 内容 is left out and stays NULL, so stored() is empty until a test has written the file
        // into the row.
        id = gConn.insert("附件测试", {{"名称", "图纸"}});
        file = dir->path() + "/in.bin";
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // QFile buffers the bytes; they reach the disk when `f` is destroyed at the end of SetUp,
        // before a test body reads the file.
        f.write("new content");
    }
    QByteArray stored() { return gConn.scalar("SELECT 内容 FROM 附件测试 WHERE ID = ?", {id}).toByteArray(); }

    qint64 id = 0;
    QString file;
};

TEST_F(SqliteFaultTest, AnotherUsersWriteIsWaitedForBrieflyThenOfferedForRetry)
{
    auto other = secondConnection();
    // The insert stays uncommitted, so this connection holds SQLite's single write lock while the
    // fixture's own connection tries to write.
    other->begin();
    other->execute("INSERT INTO 附件测试 (名称) VALUES (?)", {"另一位用户"});

    // Cancel: nothing written, and the wait was short (the default is a couple of seconds).
    dialogs->answers.enqueue(vbCancel);
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(LoadFileToBlob("附件测试", "内容", id, file));
    // A generous ceiling: it shows that the wait ends by itself, not how long it is exactly.
    EXPECT_LT(waited.elapsed(), 10000);
    // Cancel ends the step at once; a second try would have asked a second time.
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].text, "另一位用户正在写入数据库，请稍候。\n要重试吗？");
    EXPECT_EQ(dialogs->messages[0].flags, vbRetryCancel | vbExclamation);
    EXPECT_EQ(dialogs->messages[0].title, "写图像数据出错!");
    EXPECT_TRUE(stored().isEmpty());

    // The other user commits while the question is open; Retry then writes, once.
    struct Releasing : ScriptedDialogs {
        // Not owned: `other` in the test body keeps the connection alive for as long as the
        // handler is in use.
        Connection* other = nullptr;
        int message(const QString& text, int flags, const QString& title) override
        {
            // The commit comes before the answer is given, so the lock is already free when Retry
            // starts the next try. The transaction can be committed once only, so this handler
            // serves a single question.
            other->commit();
            answers.enqueue(vbRetry);
            return ScriptedDialogs::message(text, flags, title);
        }
    };
    auto releasing = std::make_shared<Releasing>();
    releasing->other = other.get();
    setDialogHandler(releasing);
    const bool finished = LoadFileToBlob("附件测试", "内容", id, file);
    // The usual handler is put back before the checks, so later dialogs no longer reach the one
    // that commits.
    setDialogHandler(dialogs);
    EXPECT_TRUE(finished);
    EXPECT_EQ(releasing->texts(), QStringList{"另一位用户正在写入数据库，请稍候。\n要重试吗？"});
    EXPECT_EQ(stored(), QByteArray("new content"));
    // One row from SetUp and the one the other user committed make two; the file went into the
    // existing row and added none.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 附件测试").toInt(), 2);
}

TEST_F(SqliteFaultTest, ReadOnlyAndFullDatabasesAreNamedAndKeepNothingPartial)
{
    struct Case {
        QString name;
        // Brings about the condition on gConn; reopening the connection with `settings` at the end
        // of each pass lifts it again.
        std::function<void()> breakIt;
        QString message;
    };
    const Case cases[] = {
        {"read-only",
         [this] {
             // Opens the same database again, changing nothing but the option, so the row from
             // SetUp is still there to be counted.
             ConnectionSettings s = settings;
             s.options = "QSQLITE_OPEN_READONLY";
             ASSERT_TRUE(gConn.open(s));
         },
         "数据库是只读的，不能写入，这次的修改没有保存。请检查数据库文件的权限。"},
        {"disk full",
         [] {
             const int pages = gConn.scalar("PRAGMA page_count").toInt();
             // Leaves room for two more pages. The 50 rows below carry 50 x 4000 = 200000 bytes,
             // while two pages of SQLite's largest size, 65536, hold 131072, so the step runs out
             // of space whatever the page size. The limit belongs to the connection, not to the
             // file.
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
                // The failing insert throws past commit(), and the transaction has to take back
                // the rows inserted before it. On the full disk some may already have gone in,
                // which is where a partial result could show.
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
        // Only the row from SetUp is left. The count is read on the connection that is still
        // broken, since reading works under both conditions.
        EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 附件测试").toInt(), 1);
        // Back to normal settings, so the next case starts without the read-only option or the
        // page limit.
        ASSERT_TRUE(gConn.open(settings));
    }
}

namespace {
// Lines end in CR LF. A log that cannot be opened, for instance because nothing has been written
// yet, gives an empty list, the same as a log without entries.
QStringList loggedLines()
{
    QFile log(dbErrorLogFile());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split("\r\n", Qt::SkipEmptyParts);
}
}

// The log is read line by line and field by field: one failure, one line of five fields, whatever
// the server's text holds; a failure the program worded itself and each try that met another
// user's write are failures too.
TEST_F(DriverTextTest, EachFailureIsOneLineOfFiveFields)
{
    struct Case {
        QString driverText;
        // Each run of line breaks, tabs, control characters and blanks becomes one blank, and one
        // at the end is dropped: "unexpectedly\n\tThis" turns into "unexpectedly This".
        QString logged;   // the last field
    };
    const Case cases[] = {
        {"server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally",
         "server closed the connection unexpectedly This probably means the server terminated abnormally"},
        {"value too long\tfor type\r\ncharacter varying(8)\r", "value too long for type character varying(8)"},
        {"invalid byte sequence \x01\x7f here", "invalid byte sequence here"},
    };
    // A tab in the user code would split its field in two and make six fields of the line; the log
    // has to turn it into a blank, giving "01 01".
    gUserCode = "01\t01";
    for (const Case& c : cases)
        dbErrorText(DbError::reported(c.driverText, "XX000", DbErrorKind::Other, false));
    dbErrorText(DbError("事务中有语句执行失败，全部操作已撤销。"));
    // Two tries meet the other user's write, the third goes through.
    int tries = 0;
    dialogs->answers.enqueue(vbRetry);
    dialogs->answers.enqueue(vbRetry);
    EXPECT_TRUE(runDbStep([&] {
        // `tries` is 1 and 2 when the step throws and 3 when it passes, so exactly the two queued
        // Retry answers are used up. No dialog remains for the success.
        if (++tries < 3)
            throw DbError::reported("database is locked", "5", DbErrorKind::Busy, false);
    }));

    const QStringList lines = loggedLines();
    // Three driver texts, one error worded by the program and two busy tries make six lines; the
    // third try succeeded and adds none.
    ASSERT_EQ(lines.size(), 6) << lines.join("|").toStdString();
    for (const QString& line : lines) {
        const QStringList fields = line.split('\t');
        ASSERT_EQ(fields.size(), 5) << line.toStdString();
        EXPECT_EQ(fields[1], "01 01");
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i].section('\t', 4), cases[i].logged);
    EXPECT_EQ(lines[3].section('\t', 4), "事务中有语句执行失败，全部操作已撤销。");
    // Fields 2 to 4 are the code, the kind as a word and the driver's text; field 1, checked
    // above, is the user code.
    EXPECT_EQ(lines[4].section('\t', 2, 4), "5\tbusy\tdatabase is locked");
    EXPECT_EQ(lines[5], lines[4]);
}

// A text the store refused before any statement is the field's refusal, told as the window's own
// check of the field tells it, whatever the caller's lead and style; nothing failed, nothing is
// logged.
TEST_F(DriverTextTest, ATextLongerThanItsColumnIsToldAsTheFieldsMessageAndNotLogged)
{
    const QString message = "“施工单位”最多可输入 200 个字，现有 201 个。";
    const auto refuse = [] {
        // One character repeated 201 times is a single character over the limit of 200. The
        // message names both numbers and the label given first.
        requireFit({{"施工单位", QString(201, QChar(0x961f)), "零星工程立项记录", "施工单位"}});
    };
    const DbErrorStyle styles[] = {DbErrorStyle::NumberLines, DbErrorStyle::NumberCrLf, DbErrorStyle::NumberSemicolon,
                                   DbErrorStyle::InfoText, DbErrorStyle::NumberSpace, DbErrorStyle::Description};
    try {
        refuse();
        // Reached only when requireFit throws nothing; without it the checks in the catch block
        // would be skipped unnoticed.
        FAIL() << "the text was not refused";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::InputRefused);
        for (DbErrorStyle style : styles) {
            EXPECT_EQ(dbErrorText(e, style), message);
            // The lead is left out on purpose: a refused field gets the same sentence with or
            // without it, in each of the styles.
            EXPECT_EQ(dbErrorText(e, style, "施工单位未能保存。"), message);
        }
        reportDbError(e, DbErrorStyle::NumberLines, "施工单位未能保存。");
    }
    try {
        refuse();
    } catch (const std::exception& caught) {
        // Caught as std::exception, the refusal must still be recognised, and here too the lead
        // and the style change nothing.
        EXPECT_EQ(failureText(caught, DbErrorStyle::NumberLines, "施工单位未能保存。"), message);
    }
    EXPECT_FALSE(runDbStep(refuse, "施工单位未能保存。"));
    // One message comes from reportDbError and one from runDbStep; dbErrorText and failureText
    // only return text and open no dialog.
    EXPECT_EQ(dialogs->texts(), QStringList({message, message}));
    EXPECT_EQ(loggedLines(), QStringList());
    // A failure of the database after it is still logged.
    dbErrorText(DbError::reported("value too long for type character varying(200)", "22001", DbErrorKind::Other, false));
    // Exactly one line: the refusals before it left none, and the database's own length error,
    // although about the same limit of 200, is logged like other failures.
    EXPECT_EQ(loggedLines().size(), 1);
}

/*
 * Tests the path a print format's SQL takes from its stored text to its rows, and how formats and
 * their items load. storedSelectProblem judges the text for one database's quoting rules,
 * withCondition puts the document's condition into it and appends the values to a parameter list,
 * and queryReadOnly runs the result within limits on time and rows. The StoredQuery tests compare
 * strings and need no database. The fixture tests work through the shared connection gConn on
 * tables they fill themselves, so expected counts depend on the rows each one inserts.
 */
#include "print_test_support.h"
#include "support/db_fixture.h"

#include <QThread>

using namespace printtest;

// storedSelectProblem answers with a text that is empty when the query may run, so each case
// compares isEmpty() with accepted. An empty query is accepted too. One closing semicolon with
// blanks after it passes, but a statement behind a semicolon does not.
TEST(StoredQuery, OnlyOneSelectIsRun)
{
    const struct {
        const char* sql;
        bool accepted;
    } cases[] = {
        {"", true},
        {"SELECT 编号 FROM PG派工单", true},
        {"  select a, b from t order by a ;  ", true},
        {"SELECT 'a;b', \"x--y\" FROM t", true},   // separators inside literals and names
        {"SELECT 'it''s', \"a\"\"b\" FROM t", true},
        {"SELECT a FROM (SELECT a FROM u) x UNION SELECT b FROM v", true},
        {"DELETE FROM t", false},
        {"UPDATE t SET a = 1", false},
        {"SELECT a FROM t; DELETE FROM t", false},
        {"SELECT a FROM t --", false},   // a comment could hide what follows
        {"SELECT a FROM t /* x */", false},
        {"SELECT a INTO copy FROM t", false},
        {"WITH x AS (DELETE FROM t RETURNING *) SELECT * FROM x", false},
        {"SELECT 'open FROM t", false},
        {"EXEC sp_who", false},
        {"SELECT a FROM t WHERE b = ?", false},   // the condition's values would shift
        {"SELECT '?' FROM t", true},
        {"SELECT a FROM t) AS q UNION SELECT * FROM (SELECT b FROM u", false},   // escapes the wrapping
        {"SELECT a FROM t WHERE (b = 1", false},
        {"SELECT a FROM t FOR UPDATE", false},
        {"SELECT 1 AS a DELETE FROM t", false},   // a second statement without ";"
    };
    // Each case runs for all three dialects with a single verdict, so a query whose answer depends
    // on the quoting rules belongs in the next test, which has one column per database.
    for (DbDriver dialect : {DbDriver::Sqlite, DbDriver::Postgres, DbDriver::Odbc})
        for (const auto& c : cases)
            EXPECT_EQ(storedSelectProblem(QString::fromUtf8(c.sql), dialect).isEmpty(), c.accepted)
                << c.sql << " on " << driverName(dialect).toStdString();
}

// Where a literal or a quoted name ends decides whether a semicolon splits the statement. In
// [a]];DELETE FROM t] SQL Server reads ]] as one bracket inside the name, so the name runs on to
// the last bracket and hides the semicolon. SQLite ends the name at the first bracket, which
// leaves the semicolon and the DELETE outside, and PostgreSQL has no bracketed names at all.
TEST(StoredQuery, EachDatabaseQuotesItsOwnWay)
{
    const struct {
        const char* sql;
        bool sqlite, postgres, sqlServer;   // accepted on each
    } cases[] = {
        // PostgreSQL reads \' inside E'…' as a quote: the COMMIT and DELETE would run.
        // Elsewhere '' keeps it all one literal: harmless.
        {"SELECT E'\\'' ; COMMIT; DELETE FROM t --'", true, false, true},
        {"SELECT e'x' FROM t", true, false, true},
        {"SELECT name'x' FROM t", true, true, true},   // a word ending in e, not an E string
        {"SELECT $$a$$ FROM t", false, false, false},
        {"SELECT $q$ x $q$ FROM t", false, false, false},
        {"SELECT U&'d\\0061t' FROM t", true, false, true},
        {"SELECT [c;d] FROM t", true, false, true},   // a bracketed name, except on PostgreSQL
        {"SELECT [a]];DELETE FROM t] FROM t", false, false, true},
        {"SELECT `a;b` FROM t", true, false, false},
        {"SELECT 'a\\' FROM t", true, true, true},   // a backslash is an ordinary character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(storedSelectProblem(QString::fromUtf8(c.sql), DbDriver::Sqlite).isEmpty(), c.sqlite) << c.sql;
        EXPECT_EQ(storedSelectProblem(QString::fromUtf8(c.sql), DbDriver::Postgres).isEmpty(), c.postgres) << c.sql;
        EXPECT_EQ(storedSelectProblem(QString::fromUtf8(c.sql), DbDriver::Odbc).isEmpty(), c.sqlServer) << c.sql;
    }
}

TEST(StoredQuery, ConditionsAreBoundAndJoinTheStoredQuerysOwnWhere)
{
    const struct {
        const char* sql;
        PrintCondition condition;
        const char* expected;
        QVariantList params;
    } cases[] = {
        {"SELECT a FROM t", PrintCondition(), "SELECT a FROM t", {}},
        // Formats written as a bare SELECT … FROM filter on columns they do not list.
        {"SELECT 部门编号 FROM PG派工单;", PrintCondition("编号", "x' OR '1'='1"),
         "SELECT 部门编号 FROM PG派工单 WHERE 编号 = ?", {"x' OR '1'='1"}},
        {"SELECT a FROM t WHERE b = 1 OR c = 2", PrintCondition("编号", "1"),
         "SELECT a FROM t WHERE (b = 1 OR c = 2) AND 编号 = ?", {"1"}},
        {"select a from t where b = 1 order by a", PrintCondition("单号", "1").And("t.行", 2),
         "select a from t where (b = 1) AND 单号 = ? AND t.行 = ? order by a", {"1", 2}},
        {"SELECT a FROM t LIMIT 5", PrintCondition("a", "k"), "SELECT a FROM t WHERE a = ? LIMIT 5", {"k"}},
        {"SELECT a, COUNT(*) AS n FROM t GROUP BY a HAVING COUNT(*) > 1", PrintCondition("a", "k"),
         "SELECT a, COUNT(*) AS n FROM t WHERE a = ? GROUP BY a HAVING COUNT(*) > 1", {"k"}},
        {"SELECT a FROM t", PrintCondition("a", QVariant()), "SELECT a FROM t WHERE a IS NULL", {}},
        // Only the top level counts: brackets, literals, quoted names and qualified columns
        // hold no clause of the stored query.
        {"SELECT x.a, (SELECT MAX(b) FROM u WHERE u.a = x.a) AS m FROM (SELECT a FROM t WHERE c = 1 ORDER BY a LIMIT 9) x",
         PrintCondition("x.a", 1),
         "SELECT x.a, (SELECT MAX(b) FROM u WHERE u.a = x.a) AS m FROM (SELECT a FROM t WHERE c = 1 ORDER BY a LIMIT 9) x"
         " WHERE x.a = ?",
         {1}},
        {"SELECT 'ORDER BY' AS a, \"limit\" FROM t WHERE b <> ' WHERE ' AND t.limit > 0 ORDER BY a", PrintCondition("编号", 1),
         "SELECT 'ORDER BY' AS a, \"limit\" FROM t WHERE (b <> ' WHERE ' AND t.limit > 0) AND 编号 = ? ORDER BY a", {1}},
        {"SELECT a FROM t WHERE b IN (SELECT b FROM u UNION SELECT b FROM v)", PrintCondition("a", 1),
         "SELECT a FROM t WHERE (b IN (SELECT b FROM u UNION SELECT b FROM v)) AND a = ?", {1}},
        // What cannot take a condition is filtered on its result.
        {"SELECT a FROM t UNION SELECT a FROM u ORDER BY 1", PrintCondition("t.a", "k"),
         "SELECT * FROM (SELECT a FROM t UNION SELECT a FROM u ORDER BY 1) AS q WHERE a = ?", {"k"}},
        {"SELECT a FROM t EXCEPT SELECT a FROM u", PrintCondition("a", "k"),
         "SELECT * FROM (SELECT a FROM t EXCEPT SELECT a FROM u) AS q WHERE a = ?", {"k"}},
        {"SELECT 1 AS a", PrintCondition("a", 1), "SELECT * FROM (SELECT 1 AS a) AS q WHERE a = ?", {1}},
        {"(SELECT a FROM t)", PrintCondition("a", 1), "SELECT * FROM ((SELECT a FROM t)) AS q WHERE a = ?", {1}},
    };
    for (DbDriver dialect : {DbDriver::Sqlite, DbDriver::Postgres})
        for (const auto& c : cases) {
            // The list starts with a value to show that withCondition appends and keeps what is
            // already there. Values bind to the placeholders by position, so a lost or moved entry
            // would shift all those after it.
            QVariantList params{"before"};
            EXPECT_EQ(withCondition(QString::fromUtf8(c.sql), c.condition, params, dialect), QString::fromUtf8(c.expected))
                << c.sql;
            EXPECT_EQ(params, QVariantList{"before"} + c.params) << c.sql;
        }
    // A column name cannot be bound like a value and lands in the SQL text itself, so its form is
    // checked. A plain name or one with a single qualifier, such as t.行 above, passes; a.b.c with
    // two dots, a name starting with a digit and an empty name throw.
    for (const char* column : {"a = a OR 1", "a;", "", "1a", "a.b.c", "a--"}) {
        QVariantList params;
        EXPECT_THROW(withCondition("SELECT a FROM t", PrintCondition(QString::fromUtf8(column), 1), params, DbDriver::Sqlite),
                     PrintError)
            << column;
        // A refused condition leaves the caller's parameter list as it was.
        EXPECT_TRUE(params.isEmpty());
    }
    QVariantList params;
    // The check of the stored query also applies when there is no condition to add.
    EXPECT_THROW(withCondition("DROP TABLE t", PrintCondition(), params, DbDriver::Sqlite), PrintError);
}

class PrintFormatTest : public DbTest {};

// A format belongs to a department when 使用部门 equals the number, one blank and the name, so
// "D01工程部" and "D01 工程" are not found. The window has to be in the comma-separated list in 窗体名称,
// in upper or lower case.
TEST_F(PrintFormatTest, FormatsOfTheDepartmentForTheWindowSortedByName)
{
    auto format = [](const char* name, const char* dept, const char* windows) {
        PrintFormat f;
        f.格式名称 = QString::fromUtf8(name);
        f.使用部门 = QString::fromUtf8(dept);
        f.窗体名称 = QString::fromUtf8(windows);
        f.头部 = 10;
        return insertFormat(f);
    };
    // B is inserted before A, so the expected order can only come from sorting by name.
    format("B 任务单", "D01 工程部", "frm报修接待,frm报修派工");
    format("A 任务单", "D01 工程部", "FRM报修接待");   // the company's database ignores case
    format("派工专用", "D01 工程部", "frm报修派工");
    format("别的部门", "D02 客户服务部", "frm报修接待");
    format("少了空格", "D01工程部", "frm报修接待");
    format("部门名不全", "D01 工程", "frm报修接待");
    // Written by the other system without a name: not usable.
    gConn.execute("INSERT INTO 自定义打印格式 (使用部门, 窗体名称) VALUES (?, ?)", {"D01 工程部", "frm报修接待"});

    QStringList names;
    for (const PrintFormat& f : loadPrintFormats("frm报修接待", "D01", "工程部"))
        names << f.格式名称;
    EXPECT_EQ(names, QStringList({"A 任务单", "B 任务单"}));
    // B 任务单 lists both windows and so counts here as well, next to 派工专用.
    EXPECT_EQ(loadPrintFormats("frm报修派工", "D01", "工程部").size(), 2);
    EXPECT_EQ(loadPrintFormats("frm报修接待", "D02", "客户服务部").size(), 1);
    // The department name is compared as plain text: its quotes must not end a literal and turn
    // the filter into one that holds for all rows.
    EXPECT_TRUE(loadPrintFormats("frm报修接待", "D03", "x' OR '1'='1").isEmpty());
    // An empty window name must find nothing, although an empty text is contained in any stored
    // list.
    EXPECT_TRUE(loadPrintFormats("", "D01", "工程部").isEmpty());
}

TEST_F(PrintFormatTest, ItemsLoadInStoredOrderWithNullsAsEmpty)
{
    PrintFormat f;
    f.格式名称 = "格式";
    f.使用部门 = "D01 工程部";
    const qint64 id = insertFormat(f);
    PrintItem a = item("文字", 1.5, 2.5, 30, 0, "第一", "0.00", 2);
    a.粗体 = a.删除线 = a.换行 = true;
    a.字号 = "12";
    a.行间距 = 1.5;
    insertItem(id, a);
    insertItem(id, item("字段", 3, 4, 5, 6, "编号"));
    // Only the format and the kind are set. The columns left out must load as empty texts, and the
    // line spacing as 1 rather than 0, which would put wrapped lines on top of each other.
    gConn.execute("INSERT INTO 自定义打印格式详细 (格式ID, 类别) VALUES (?, ?)", {int(id), "页码"});
    // This item hangs on another format's ID, so it must not appear among the three loaded below.
    insertItem(id + 1, item("文字", 0, 0, 0, 0, "别的格式"));

    PrintFormat loaded;
    // Only the ID is filled in, so the key that finds the items cannot depend on the format's name
    // or department.
    loaded.ID = QString::number(id);
    const QList<PrintItem> items = loadPrintItems(formatKey(loaded));
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].内容, "第一");
    EXPECT_EQ(items[0].T, 1.5);
    EXPECT_EQ(items[0].L, 2.5);
    EXPECT_EQ(items[0].字号, "12");
    EXPECT_TRUE(items[0].粗体 && items[0].删除线 && items[0].换行);
    EXPECT_FALSE(items[0].斜体 || items[0].下划线);
    EXPECT_EQ(items[0].行间距, 1.5);
    EXPECT_EQ(items[0].FormatString, "0.00");
    EXPECT_EQ(items[0].对齐, 2);
    EXPECT_EQ(items[1].类别, "字段");
    EXPECT_EQ(items[2].类别, "页码");
    EXPECT_EQ(items[2].内容, "");
    EXPECT_EQ(items[2].FormatString, "");
    EXPECT_EQ(items[2].行间距, 1);
}

// Gives each test two documents, X1 with two detail rows and X2 with three. The row limits and the
// final counts below rely on these five detail rows.
class StoredQueryRunTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createDocumentTables();
        addDocument("X1", "甲单", 2);
        addDocument("X2", "乙单", 3);
    }
    // Returns the message of the DbError, or "ran" when the query went through, so a test can
    // compare either outcome as a string. Other exceptions are not caught and fail the test.
    static QString failure(const QString& sql, const StoredQueryLimits& limits = {})
    {
        try {
            gConn.queryReadOnly(sql, {}, limits);
        } catch (const DbError& e) {
            return e.message();
        }
        return QStringLiteral("ran");
    }
};

// With two SELECTs, a condition added to the text would reach only one of them, so the result is
// filtered as a whole. A UNION takes its column names from the first SELECT, which is why 单号 also
// covers the 编号 of the second. X1 gives one document row and two detail rows, ordered by name.
TEST_F(StoredQueryRunTest, ConditionHoldsForEveryPartOfTheStoredQuery)
{
    QVariantList params;
    const QString sql = withCondition("SELECT 单号, 品名 FROM 测试明细 UNION ALL SELECT 编号, 名称 FROM 测试单 ORDER BY 2",
                                      PrintCondition("单号", "X1"), params);
    const RecordSet rs = gConn.queryReadOnly(sql, params);
    QStringList names;
    for (int r = 0; r < rs.count(); ++r)
        names << rs.text(r, "单号") + " " + rs.text(r, "品名");
    EXPECT_EQ(names, QStringList({"X1 甲单", "X1 甲单第1项", "X1 甲单第2项"}));
}

TEST_F(StoredQueryRunTest, ConditionSelectsTheRowsTheStoredQueryReads)
{
    // X3 has a null 说明, so the case with a null value has a row that IS NULL can find; a
    // comparison with = would never match it.
    addDocument("X3", "丙单", 1);
    gConn.execute("UPDATE 测试单 SET 说明 = NULL WHERE 编号 = ?", {"X3"});
    // The results show where the condition takes effect. With LIMIT 2 it has to act before the
    // limit: X2's items 3, 2 and 1 are cut to 3 and 2, whereas a filter on the result would see
    // only the first two rows of all documents. In the grouped case it acts before counting, which
    // gives 3 for X2.
    const struct {
        const char* sql;
        PrintCondition condition;
        const char* rows;   // rows joined by "|", columns by " "
    } cases[] = {
        // The condition names a column the query does not return.
        {"SELECT 名称 FROM 测试单", PrintCondition("编号", "X2"), "乙单"},
        {"SELECT 名称 FROM 测试单", PrintCondition("编号", "X2' OR '1'='1"), ""},
        // The stored condition's OR stays within its own brackets.
        {"SELECT 名称 FROM 测试单 WHERE 名称 = '甲单' OR 名称 = '乙单'", PrintCondition("编号", "X2"), "乙单"},
        {"SELECT 品名 FROM 测试明细 WHERE 金额 > 0 ORDER BY 品名 DESC LIMIT 2", PrintCondition("单号", "X2"),
         "乙单第3项|乙单第2项"},
        {"SELECT 测试单.名称, COUNT(*) AS 项数 FROM 测试单 JOIN 测试明细 ON 测试明细.单号 = 测试单.编号 GROUP BY 测试单.名称",
         PrintCondition("测试单.编号", "X2"), "乙单 3"},
        {"SELECT 名称 FROM 测试单 WHERE 编号 <> 'X1' ORDER BY 编号", PrintCondition("说明", QVariant()), "丙单"},
        // Several SELECTs are filtered on their result.
        {"SELECT 单号, 品名 FROM 测试明细 UNION ALL SELECT 编号, 名称 FROM 测试单 ORDER BY 2", PrintCondition("单号", "X3"),
         "X3 丙单|X3 丙单第1项"},
    };
    for (const auto& c : cases) {
        QVariantList params;
        const QString sql = withCondition(QString::fromUtf8(c.sql), c.condition, params);
        RecordSet rs;
        try {
            rs = gConn.queryReadOnly(sql, params);
        } catch (const DbError& e) {
            // A query that fails is recorded and the loop goes on, so one bad case does not hide
            // the others.
            ADD_FAILURE() << c.sql << ": " << e.message().toStdString();
            continue;
        }
        QStringList rows;
        for (int r = 0; r < rs.count(); ++r) {
            QStringList cells;
            for (int col = 0; col < rs.columns.size(); ++col)
                cells << rs.text(r, col);
            rows << cells.join(' ');
        }
        EXPECT_EQ(rows.join('|'), QString::fromUtf8(c.rows)) << c.sql;
    }
}

TEST_F(StoredQueryRunTest, SlowQueriesLongResultsWritesAndOpenTransactionsAreStopped)
{
    // Neither query hands over a row before the time is up: one sleeps for 30 seconds, the other
    // takes the MAX of a recursion without end. Only the time limit can stop them, not the row
    // limit.
    const QString endless = testingOnPostgres()
        ? "SELECT pg_sleep(30) AS x"
        : "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT MAX(x) FROM c";
    EXPECT_EQ(failure(endless, {1, 100}), "查询超过1秒，已停止。");
    // The limits are seconds, then rows. The table holds five rows, so a limit of 4 stops the
    // query, while 5 on the next line still returns them all: a result may be exactly as long as
    // the limit.
    EXPECT_EQ(failure("SELECT 品名 FROM 测试明细", {30, 4}), "查询结果超过4行，已停止。");
    EXPECT_EQ(gConn.queryReadOnly("SELECT 品名 FROM 测试明细", {}, {30, 5}).count(), 5);
    // Only the failure is checked, not its text, since the wording of a refused write may differ
    // between databases.
    for (const char* write : {"DELETE FROM 测试明细", "UPDATE 测试单 SET 名称 = 'x'", "INSERT INTO 测试单 (编号) VALUES ('X9')"})
        EXPECT_NE(failure(QString::fromUtf8(write)), "ran") << write;
    {
        // The block ends the transaction before the counts below.
        Transaction open(gConn);
        EXPECT_EQ(failure("SELECT 品名 FROM 测试明细"), "有未完成的数据库事务，不能执行打印格式的查询语句。");
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 测试明细").toInt(), 5);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 测试单 WHERE 名称 = 'x'").toInt(), 0);
}

TEST_F(StoredQueryRunTest, ReadOnlyLoginReachesNothingBeyondItsTables)
{
    if (!testingOnPostgres())
        GTEST_SKIP() << "server functions of PostgreSQL";
    // Refused before it reaches the server: the E string would end early there.
    QVariantList params;
    EXPECT_THROW(withCondition("SELECT E'\\'' ; COMMIT; DELETE FROM 测试单 --'", PrintCondition("编号", "X1"), params),
                 PrintError);
    EXPECT_THROW(withCondition("SELECT $$a$$ AS 编号", PrintCondition("编号", "X1"), params), PrintError);
    // These go straight to queryReadOnly, past the check in withCondition, and each is a single
    // SELECT. What has to stop them is the limited rights of the read-only login.
    for (const char* attack : {
             "SELECT pg_read_file('/etc/passwd') AS x",
             "SELECT pg_ls_dir('.') AS x",
             "SELECT lo_import('/etc/passwd') AS x",
             "SELECT pg_terminate_backend(pid) AS x FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND usename <> current_user",
         })
        EXPECT_NE(failure(QString::fromUtf8(attack)), "ran") << attack;
    // The program's own connection lived through it.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 测试单").toInt(), 2);
    // A lock taken by stored SQL ends with its connection.
    // The server ends the closed login's session a moment after it goes, so wait a little for it.
    gConn.queryReadOnly("SELECT pg_advisory_lock(4242) AS x");
    bool free = false;
    for (int attempt = 0; attempt < 50 && !free; ++attempt) {
        // pg_try_advisory_lock answers at once instead of waiting, so the loop gives up after 50
        // tries 100 ms apart, about 5 seconds. An advisory lock can be taken again by the session
        // that holds it, so the check means something only because stored SQL runs on a session
        // other than gConn's.
        free = gConn.scalar("SELECT pg_try_advisory_lock(4242)").toBool();
        if (!free)
            QThread::msleep(100);
    }
    EXPECT_TRUE(free);
    // A successful try has taken the lock for gConn's own session, which would hold it beyond this
    // test.
    if (free)
        gConn.scalar("SELECT pg_advisory_unlock(4242)");

    // Without the read-only login stored SQL does not run at all.
    ConnectionSettings noLogin = settings;
    // The login is removed from a copy of the settings and used on a separate connection, so gConn
    // stays as it was. Opening still succeeds; the refusal comes only when a stored query is to
    // run, and it must not fall back to the ordinary login.
    noLogin.readOnlyUser.clear();
    Connection c;
    ASSERT_TRUE(c.open(noLogin));
    try {
        c.queryReadOnly("SELECT 编号 FROM 测试单");
        ADD_FAILURE() << "ran without the read-only login";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), "没有设置只读数据库用户（设置文件 DBConfig 的 ReadOnlyUID 和 ReadOnlyPWD），不能执行打印格式中的查询语句。");
    }
    c.close();
}

#include "print_test_support.h"
#include "support/db_fixture.h"

using namespace printtest;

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
    for (DbDriver dialect : {DbDriver::Sqlite, DbDriver::Postgres, DbDriver::Odbc})
        for (const auto& c : cases)
            EXPECT_EQ(storedSelectProblem(QString::fromUtf8(c.sql), dialect).isEmpty(), c.accepted)
                << c.sql << " on " << driverName(dialect).toStdString();
}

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

TEST(StoredQuery, ConditionsAreBoundAndTheStoredQueryWrapped)
{
    const struct {
        const char* sql;
        PrintCondition condition;
        const char* expected;
        QVariantList params;
    } cases[] = {
        {"SELECT a FROM t", PrintCondition(), "SELECT a FROM t", {}},
        {"SELECT a FROM t;", PrintCondition("编号", "x' OR '1'='1"), "SELECT * FROM (SELECT a FROM t) AS q WHERE 编号 = ?",
         {"x' OR '1'='1"}},
        {"SELECT a FROM t ORDER BY a", PrintCondition("单号", "1").And("t.行", 2),
         "SELECT * FROM (SELECT a FROM t ORDER BY a) AS q WHERE 单号 = ? AND 行 = ?", {"1", 2}},
        {"SELECT a FROM t UNION SELECT a FROM u", PrintCondition("a", "k"),
         "SELECT * FROM (SELECT a FROM t UNION SELECT a FROM u) AS q WHERE a = ?", {"k"}},
        {"SELECT a FROM t LIMIT 5", PrintCondition("a", "k"), "SELECT * FROM (SELECT a FROM t LIMIT 5) AS q WHERE a = ?",
         {"k"}},
        {"SELECT a FROM t", PrintCondition("a", QVariant()), "SELECT * FROM (SELECT a FROM t) AS q WHERE a IS NULL", {}},
    };
    for (const auto& c : cases) {
        QVariantList params;
        EXPECT_EQ(withCondition(QString::fromUtf8(c.sql), c.condition, params), QString::fromUtf8(c.expected)) << c.sql;
        EXPECT_EQ(params, c.params) << c.sql;
    }
    for (const char* column : {"a = a OR 1", "a;", "", "1a", "a.b.c", "a--"}) {
        QVariantList params;
        EXPECT_THROW(withCondition("SELECT a FROM t", PrintCondition(QString::fromUtf8(column), 1), params), PrintError) << column;
    }
    QVariantList params;
    EXPECT_THROW(withCondition("DROP TABLE t", PrintCondition(), params), PrintError);
}

class PrintFormatTest : public DbTest {};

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
    EXPECT_EQ(loadPrintFormats("frm报修派工", "D01", "工程部").size(), 2);
    EXPECT_EQ(loadPrintFormats("frm报修接待", "D02", "客户服务部").size(), 1);
    EXPECT_TRUE(loadPrintFormats("frm报修接待", "D03", "x' OR '1'='1").isEmpty());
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
    gConn.execute("INSERT INTO 自定义打印格式详细 (格式ID, 类别) VALUES (?, ?)", {int(id), "页码"});
    insertItem(id + 1, item("文字", 0, 0, 0, 0, "别的格式"));

    PrintFormat loaded;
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

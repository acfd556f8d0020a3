/*
 * Runs the same SQL texts again and again through the shared connection gConn, to pin down what
 * keeping prepared statements must not change: the values bound, the columns returned, locks,
 * nested cursors and a clean close. Each StatementCacheTest case writes rows first and reads them
 * back through a text that is, or may be, already kept, so the order of runs inside a case
 * matters. The cached count is checked directly where it tells something: after repeated runs,
 * after a reopen and after many texts. The RecordSetColumns cases use no connection; they fill a
 * RecordSet by hand and check how names are turned into column numbers.
 */
#include "platform/db.h"
#include "platform/db_files.h"
#include "support/db_fixture.h"

class StatementCacheTest : public DbTest {};

TEST_F(StatementCacheTest, OneStatementServesEveryRunWithItsOwnValues)
{
    const QString insert = "INSERT INTO 系统设置表 (名称, 值) VALUES (?, ?)";
    const QString read = "SELECT 值 FROM 系统设置表 WHERE 名称 = ?";
    for (int i = 0; i < 50; ++i)
        gConn.execute(insert, {QString("k%1").arg(i), QString("v%1").arg(i)});
    EXPECT_EQ(gConn.scalar(read, {"k7"}).toString(), "v7");
    EXPECT_EQ(gConn.scalar(read, {"k42"}).toString(), "v42");
    EXPECT_TRUE(gConn.query(read, {"none"}).isEmpty());
    // Statements are counted by text, not by run or by values: 50 inserts and three reads leave
    // two.
    EXPECT_EQ(gConn.cachedStatements(), 2);

    // A failed run (duplicate key) leaves the statement usable.
    EXPECT_THROW(gConn.execute(insert, {"k7", "again"}), DbError);
    // Binds new values to the very text whose last run threw. An error or old values left on the
    // statement would show here or in the read below.
    gConn.execute(insert, {"k50", "v50"});
    EXPECT_EQ(gConn.scalar(read, {"k50"}).toString(), "v50");

    // Reopening starts afresh.
    ASSERT_TRUE(gConn.reopen());
    EXPECT_EQ(gConn.cachedStatements(), 0);
    EXPECT_EQ(gConn.scalar(read, {"k7"}).toString(), "v7");
}

TEST_F(StatementCacheTest, KeptStatementsHoldNoLockAndSeeOtherWrites)
{
    const QString read = "SELECT COUNT(*) FROM 系统设置表 WHERE 名称 LIKE ?";
    // This first run must come before the other connection's write: it makes the later run one of
    // an already kept statement.
    EXPECT_EQ(gConn.scalar(read, {"w%"}).toInt(), 0);
    // Another workstation writes between two runs of the kept statement.
    std::unique_ptr<Connection> other = secondConnection();
    {
        Transaction t(*other);
        other->execute("INSERT INTO 系统设置表 (名称, 值) VALUES (?, ?)", {"w1", "1"});
        t.commit();
    }
    // A kept statement still holding its first read open could go on answering 0 here, or keep the
    // other connection from committing.
    EXPECT_EQ(gConn.scalar(read, {"w%"}).toInt(), 1);
    // And this one can still take the write lock after its reads.
    Transaction t(gConn);
    gConn.execute("INSERT INTO 系统设置表 (名称, 值) VALUES (?, ?)", {"w2", "2"});
    t.commit();
    EXPECT_EQ(other->scalar(read, {"w%"}).toInt(), 2);
}

TEST_F(StatementCacheTest, ChangedTableIsReadWithItsNewColumns)
{
    gConn.execute("CREATE TABLE 临时表 (名称 VARCHAR(20), 值 INTEGER)");
    gConn.execute("INSERT INTO 临时表 (名称, 值) VALUES (?, ?)", {"a", 1});
    const QString read = "SELECT * FROM 临时表 WHERE 名称 = ?";
    EXPECT_EQ(gConn.query(read, {"a"}).columns, QStringList({"名称", "值"}));
    gConn.execute("DROP TABLE 临时表");
    // The new column stands in the middle, so 值 moves from index 1 to 2. Columns remembered from
    // the first run of the text would put 说明's value under the wrong name.
    gConn.execute("CREATE TABLE 临时表 (名称 VARCHAR(20), 说明 VARCHAR(20), 值 INTEGER)");
    gConn.execute("INSERT INTO 临时表 (名称, 说明, 值) VALUES (?, ?, ?)", {"a", "新", 2});
    const RecordSet rs = gConn.query(read, {"a"});
    EXPECT_EQ(rs.columns, QStringList({"名称", "说明", "值"}));
    EXPECT_EQ(rs.text(0, "说明"), "新");
    EXPECT_EQ(rs.toInt(0, "值"), 2);
}

TEST_F(StatementCacheTest, AReadWithoutValuesRunsInsideItselfAndSeesChangedTables)
{
    for (const char* name : {"n1", "n2", "n3"})
        gConn.execute("INSERT INTO 系统设置表 (名称, 值) VALUES (?, ?)", {name, "1"});
    const QString read = "SELECT 名称 FROM 系统设置表 WHERE 名称 LIKE 'n%' ORDER BY 名称";
    // The same read run while a cursor of it is still being stepped.
    QStringList seen;
    {
        RowCursor outer = gConn.rows(read);
        while (outer.next()) {
            // Runs to its end while the outer cursor stands on a row. If both stepped one
            // statement, the outer would lose its place and `seen` would not reach three entries
            // of three rows each.
            RowCursor inner = gConn.rows(read);
            int rows = 0;
            while (inner.next())
                ++rows;
            seen << outer.text(0) + ":" + QString::number(rows);
        }
    }
    EXPECT_EQ(seen, QStringList({"n1:3", "n2:3", "n3:3"}));

    // A changed table is read with its new columns.
    gConn.execute("CREATE TABLE 临时表 (名称 VARCHAR(20))");
    EXPECT_EQ(gConn.query("SELECT * FROM 临时表").columns, QStringList({"名称"}));
    gConn.execute("DROP TABLE 临时表");
    gConn.execute("CREATE TABLE 临时表 (名称 VARCHAR(20), 值 INTEGER)");
    EXPECT_EQ(gConn.query("SELECT * FROM 临时表").columns, QStringList({"名称", "值"}));
}

TEST_F(StatementCacheTest, ManyDifferentTextsStayBounded)
{
    // The number is part of the text, so these are 200 different statements, each with 1 bound:
    // the text for i = 7 gives 7 + 1 = 8.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(gConn.scalar(QString("SELECT %1 + ?").arg(i), {1}).toInt(), i + 1);
    EXPECT_LE(gConn.cachedStatements(), 64);
    // An early text comes back prepared anew.
    EXPECT_EQ(gConn.scalar("SELECT 0 + ?", {5}).toInt(), 5);
}

TEST_F(StatementCacheTest, AReadWithValuesRunsInsideItself)
{
    for (const char* name : {"m1", "m2", "m3"})
        gConn.execute("INSERT INTO 系统设置表 (名称, 值) VALUES (?, ?)", {name, "1"});
    const QString read = "SELECT 名称 FROM 系统设置表 WHERE 名称 LIKE ? ORDER BY 名称";
    QStringList seen;
    {
        RowCursor outer = gConn.rows(read, {"m%"});
        while (outer.next()) {
            // Same text, other value: the outer keeps "m%" while the inner binds "m1", which has
            // no wildcard and so finds itself alone. Were the value shared, the outer would go on
            // with the wrong pattern.
            RowCursor inner = gConn.rows(read, {outer.text(0)});
            QStringList rows;
            while (inner.next())
                rows << inner.text(0);
            seen << outer.text(0) + ":" + rows.join(',');
        }
    }
    EXPECT_EQ(seen, QStringList({"m1:m1", "m2:m2", "m3:m3"}));
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 系统设置表 WHERE 名称 LIKE ?", {"m%"}).toInt(), 3);
}

// Statements pushed out of a full cache are let go: the last user closing the database folds
// its log in and removes it with the shared memory.
TEST_F(StatementCacheTest, StatementsPushedOutAreLetGoAndTheDatabaseClosesClean)
{
    if (settings.driver != DbDriver::Sqlite)
        GTEST_SKIP() << "the log and shared memory files are the embedded database's";
    gConn.execute("PRAGMA journal_mode=WAL");
    // Gives i + 1 whether or not the table has rows: each row yields i + 1, and the second half
    // adds i + 1 once more. A hundred texts are more than the 64 kept, so some are pushed out.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(gConn.scalar(QString("SELECT %1 + ? FROM 系统设置表 UNION ALL SELECT ?").arg(i), {1, i + 1}).toInt(), i + 1);
    gConn.execute("INSERT INTO 系统设置表 (名称, 值) VALUES (?, ?)", {"wal", "1"});
    // Without a log file at this point, finding none after the close would prove nothing.
    ASSERT_TRUE(QFileInfo::exists(settings.database + "-wal"));
    // SQLite does not fully close a connection that still has unfinalized statements, so one
    // pushed out but not finalized would leave the files behind.
    gConn.close();
    EXPECT_EQ(DatabaseFiles::companions(settings.database), QStringList());
    ASSERT_TRUE(gConn.open(settings));
    EXPECT_EQ(gConn.scalar("SELECT 值 FROM 系统设置表 WHERE 名称 = ?", {"wal"}).toString(), "1");
}

TEST(RecordSetColumns, FoundByNameWhateverTheCase)
{
    RecordSet rs;
    // "ID" and "id" differ in case alone, so asking for "id" gives 0, not the exact spelling at 3.
    // Blanks count: "编号 " finds nothing.
    rs.columns = QStringList{"ID", "编号", "Gyd_name", "id", "姓名"};
    rs.rows = {{1, "00000001", "滨江", 2, "王建国"}};
    const struct {
        const char* name;
        int column;
    } cases[] = {
        {"ID", 0}, {"id", 0},                 // the first of equal names
        {"编号", 1}, {"GYD_NAME", 2}, {"gyd_name", 2},
        {"员工档案.姓名", 4}, {"PG派工单.id", 0},   // a table prefix the driver drops
        {"姓", -1}, {"编号 ", -1}, {"", -1}, {"x.y", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rs.column(QString::fromUtf8(c.name)), c.column) << c.name;
    EXPECT_EQ(rs.text(0, "Gyd_Name"), "滨江");
    // An unknown name gives -1 from column() but throws when a value is asked for.
    EXPECT_THROW(rs.value(0, "没有"), DbError);
}

TEST(RecordSetColumns, FollowChangedColumnNames)
{
    RecordSet rs;
    rs.columns = QStringList{"a", "b"};
    EXPECT_EQ(rs.column("b"), 1);
    // Changes the list in place after a lookup has been made, with no call that tells the
    // RecordSet. An answer remembered for "b" would still say 1, where "c" now stands.
    rs.columns[1] = "c";
    rs.columns << "b";
    EXPECT_EQ(rs.column("c"), 1);
    EXPECT_EQ(rs.column("b"), 2);
    // The copy is taken after lookups on the original; changing its columns must move "b" to 0
    // there and leave it at 2 here.
    RecordSet copy = rs;
    copy.columns = QStringList{"b"};
    EXPECT_EQ(copy.column("b"), 0);
    EXPECT_EQ(rs.column("b"), 2);
    // Many columns: every one of them found where it is.
    RecordSet wide;
    for (int i = 0; i < 300; ++i)
        wide.columns << QString("列%1").arg(i);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(wide.column(QString("列%1").arg(i)), i);
}

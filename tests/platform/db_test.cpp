/*
 * Checks the connection layer through the global gConn: bound values, identities, transactions and
 * their nesting, read-only queries, reopening, error kinds and the splitting of scripts. The tests
 * on the fixture use 系统设置表 as scratch space. Its 名称 is unique, so inserting one name twice is the
 * usual way to provoke a failing statement, and the names left afterwards show what was kept or
 * undone. The two plain TESTs call free functions and need no connection.
 */
#include "platform/db.h"
#include "platform/schema.h"
#include "support/db_fixture.h"

class ConnectionTest : public DbTest {};

TEST_F(ConnectionTest, DemoLoadsAndValuesAreBound)
{
    // Employees must be present first, or the zero count below would prove nothing.
    loadDemo();
    // A quote in a value is data, never SQL.
    const QString tricky = "x' OR '1'='1";
    // Pasted between quotes, the value would give 工号 = 'x' OR '1'='1', which is true for each
    // employee; bound, it matches no 工号.
    EXPECT_EQ(gConn.query("SELECT 工号 FROM 员工档案 WHERE 工号 = ?", {tricky}).count(), 0);
    EXPECT_EQ(gConn.scalar("SELECT 姓名 FROM 员工档案 WHERE 工号 = ?", {"0101"}).toString(), "王建国");
    gConn.execute("INSERT INTO 系统设置表 (名称, 值) VALUES (?, ?)", {"k", tricky});
    EXPECT_EQ(gConn.scalar("SELECT 值 FROM 系统设置表 WHERE 名称 = ?", {"k"}).toString(), tricky);
}

TEST_F(ConnectionTest, InsertReturnsIdentityAndDatesRoundTrip)
{
    const QDateTime t(QDate(2026, 12, 1), QTime(8, 30, 5));
    const qint64 a = gConn.insert("权限委托设置", {{"岗位", "A"}, {"受委托岗位", "B"}, {"委托开始日期", t}});
    // The invalid QVariant must be stored as NULL, not as an empty text or a zero date; the last
    // check of this test reads it back.
    const qint64 b = gConn.insert("权限委托设置", {{"岗位", "C"}, {"受委托岗位", "D"}, {"委托开始日期", QVariant()}});
    EXPECT_GT(a, 0);
    // Holds because nothing else inserts into this table between the two calls.
    EXPECT_EQ(b, a + 1);
    RecordSet rs = gConn.query("SELECT 委托开始日期 FROM 权限委托设置 WHERE ID = ?", {a});
    EXPECT_EQ(rs.dateTime(0, "委托开始日期"), t);
    // Date ranges compare as bound values.
    EXPECT_EQ(gConn.query("SELECT ID FROM 权限委托设置 WHERE 委托开始日期 >= ? AND 委托开始日期 < ?",
                          {QDate(2026, 12, 1), QDate(2026, 12, 2)}).count(), 1);
    // Row b also stayed out of the range count above, since comparing NULL with a bound is not
    // true in SQL.
    EXPECT_TRUE(gConn.query("SELECT 委托开始日期 FROM 权限委托设置 WHERE ID = ?", {b}).isNull(0, "委托开始日期"));
}

TEST_F(ConnectionTest, TransactionRollsBackOnError)
{
    try {
        // Declared inside the try so that its destructor rolls back while the exception unwinds,
        // before the handler runs. The second insert throws, so commit() is not reached.
        Transaction t(gConn);
        gConn.execute("INSERT INTO 系统设置表 (名称, 值) VALUES (?, ?)", {"a", "1"});
        gConn.execute("INSERT INTO 系统设置表 (名称, 值) VALUES (?, ?)", {"a", "2"});
        t.commit();
        FAIL() << "duplicate key accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
    }
    // Zero, not one: the first insert had succeeded and must go as well.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 系统设置表").toInt(), 0);
    EXPECT_FALSE(gConn.inTransaction());
}

namespace {
// Throws DbError with a unique violation when the name is already stored.
void putSetting(const QString& name)
{
    gConn.execute("INSERT INTO 系统设置表 (名称, 值) VALUES (?, ?)", {name, "v"});
}

// Sorted by name, so the expected lists do not depend on the order of insertion.
QStringList settingNames()
{
    const RecordSet rs = gConn.query("SELECT 名称 FROM 系统设置表 ORDER BY 名称");
    QStringList out;
    for (int r = 0; r < rs.count(); ++r)
        out << rs.text(r, "名称");
    return out;
}

// What the inner transaction does between the outer one's rows 1 and 3.
enum class Inner { Commits, Dropped, FailsInside, RolledBackTwoDeep };
}

TEST_F(ConnectionTest, NestedTransactionUndoesOnlyItsOwnWork)
{
    struct Case {
        Inner inner;
        QStringList stored;
    };
    const Case cases[] = {
        {Inner::Commits, {"1", "2", "3"}},
        {Inner::Dropped, {"1", "3"}},
        // A failed statement inside the inner level: the outer one carries on (PostgreSQL
        // would otherwise refuse every later statement and turn the commit into a rollback).
        {Inner::FailsInside, {"1", "3"}},
        {Inner::RolledBackTwoDeep, {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.inner));
        // The outer transaction commits in each case, so its rows would collide with the next
        // case's names.
        gConn.execute("DELETE FROM 系统设置表");
        {
            // The block ends the outer transaction's life before the checks on the stored rows.
            Transaction outer(gConn);
            putSetting("1");
            try {
                Transaction inner(gConn);
                putSetting("2");
                // The repeated "2" throws past inner's commit. Unwinding destroys inner, which
                // takes back the first "2" too, and the handler outside it lets outer go on to
                // store 1 and 3.
                if (c.inner == Inner::FailsInside)
                    putSetting("2");
                // The deepest level ends without a commit and loses only "2b"; inner then commits
                // "2", leaving 1, 2 and 3.
                if (c.inner == Inner::RolledBackTwoDeep) {
                    Transaction deepest(gConn);
                    putSetting("2b");
                }
                if (c.inner != Inner::Dropped)
                    inner.commit();
            } catch (const DbError& e) {
                EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
            }
            // Inner has ended by now in all four cases, by commit or by rollback, so just the
            // outer level is open.
            EXPECT_EQ(gConn.transactionDepth(), 1);
            putSetting("3");
            // Row 3 belongs to the outer transaction: another workstation does not see it yet.
            auto other = secondConnection();
            // Zero also covers row 1 and a committed inner row 2: an inner commit publishes
            // nothing by itself.
            EXPECT_EQ(other->scalar("SELECT COUNT(*) FROM 系统设置表").toInt(), 0);
            other->close();
            outer.commit();
        }
        EXPECT_FALSE(gConn.inTransaction());
        EXPECT_EQ(settingNames(), c.stored);
    }
}

TEST_F(ConnectionTest, OuterRollbackUndoesCommittedInnerWork)
{
    {
        Transaction outer(gConn);
        putSetting("1");
        // Shares outer's scope and is therefore destroyed before it. Being committed already, it
        // has nothing to undo; outer, never committed, then takes back both rows.
        Transaction inner(gConn);
        putSetting("2");
        inner.commit();
    }
    EXPECT_TRUE(settingNames().isEmpty());
    EXPECT_FALSE(gConn.inTransaction());
}

TEST_F(ConnectionTest, CommitAfterAnUndoneFailureFailsLoudly)
{
    // The caller caught the failure but rolled nothing back: the commit must not report
    // success for a step that lost part of its work.
    try {
        Transaction outer(gConn);
        putSetting("1");
        try {
            // Fails directly in the outer level, with no inner transaction whose rollback could
            // confine the damage.
            putSetting("1");
        } catch (const DbError&) {
        }
        outer.commit();
        FAIL() << "commit reported success";
    } catch (const DbError& e) {
        // The text tells the user that all the work is undone, which the empty table below
        // confirms for row "1".
        EXPECT_EQ(e.message(), "事务中有语句执行失败，全部操作已撤销。");
    }
    EXPECT_FALSE(gConn.inTransaction());
    EXPECT_TRUE(settingNames().isEmpty());
    // The connection works normally afterwards.
    Transaction t(gConn);
    putSetting("4");
    t.commit();
    EXPECT_EQ(settingNames(), QStringList{"4"});
}

TEST_F(ConnectionTest, ReadOnlyQueriesCannotWrite)
{
    // A full statement with literal values, so the refusal comes from its being a write and not
    // from unbound marks.
    EXPECT_THROW(gConn.queryReadOnly("INSERT INTO 系统设置表 (名称, 值) VALUES ('x', 'y')"), DbError);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 系统设置表").toInt(), 0);
    // The connection writes again afterwards.
    gConn.execute("INSERT INTO 系统设置表 (名称, 值) VALUES (?, ?)", {"x", "y"});
    EXPECT_EQ(gConn.queryReadOnly("SELECT 值 FROM 系统设置表").text(0, "值"), "y");
}

TEST_F(ConnectionTest, ReopenKeepsWorking)
{
    gConn.close();
    // A closed connection must throw; an empty result would look like a table without rows.
    EXPECT_THROW(gConn.query("SELECT 1"), DbError);
    // Takes no settings, so the connection has to remember those it was opened with.
    ASSERT_TRUE(gConn.reopen());
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 员工档案").toInt(), 0);
}

TEST(DbErrorKinds, EachDriversCodesAreRecognised)
{
    struct Case {
        DbDriver driver;
        QString code, text;
        DbErrorKind kind;
    };
    // SQLite's extended codes carry the primary code in their low byte: 517 is 5 + 2 * 256, hence
    // Busy. That byte is not enough for constraints: 2067 and 1299 both reduce to 19, yet only the
    // first is a unique violation. The PostgreSQL row with an empty code must be recognised by its
    // text alone.
    const Case cases[] = {
        {DbDriver::Sqlite, "5", "database is locked", DbErrorKind::Busy},
        {DbDriver::Sqlite, "6", "database table is locked", DbErrorKind::Busy},
        {DbDriver::Sqlite, "517", "database is locked", DbErrorKind::Busy},   // extended code
        {DbDriver::Sqlite, "8", "attempt to write a readonly database", DbErrorKind::ReadOnly},
        {DbDriver::Sqlite, "13", "database or disk is full", DbErrorKind::DiskFull},
        {DbDriver::Sqlite, "2067", "UNIQUE constraint failed: t.a", DbErrorKind::UniqueViolation},
        {DbDriver::Sqlite, "1299", "NOT NULL constraint failed: t.a", DbErrorKind::Other},
        {DbDriver::Sqlite, "1", "no such table: t", DbErrorKind::Other},
        {DbDriver::Postgres, "57P01", "terminating connection due to administrator command", DbErrorKind::LostConnection},
        {DbDriver::Postgres, "08006", "connection failure", DbErrorKind::LostConnection},
        {DbDriver::Postgres, "", "server closed the connection unexpectedly", DbErrorKind::LostConnection},
        {DbDriver::Postgres, "55P03", "could not obtain lock", DbErrorKind::Busy},
        {DbDriver::Postgres, "40P01", "deadlock detected", DbErrorKind::Busy},
        {DbDriver::Postgres, "25006", "cannot execute INSERT in a read-only transaction", DbErrorKind::ReadOnly},
        {DbDriver::Postgres, "53100", "could not extend file", DbErrorKind::DiskFull},
        {DbDriver::Postgres, "23505", "duplicate key value violates unique constraint", DbErrorKind::UniqueViolation},
        {DbDriver::Postgres, "42P01", "relation does not exist", DbErrorKind::Other},
        {DbDriver::Odbc, "2627", "Violation of UNIQUE KEY constraint", DbErrorKind::UniqueViolation},
        {DbDriver::Odbc, "08S01", "Communication link failure", DbErrorKind::LostConnection},
        {DbDriver::Odbc, "1222", "Lock request time out period exceeded", DbErrorKind::Busy},
        {DbDriver::Odbc, "3906", "database is read-only", DbErrorKind::ReadOnly},
        {DbDriver::Odbc, "9002", "transaction log is full", DbErrorKind::DiskFull},
        {DbDriver::Odbc, "208", "Invalid object name", DbErrorKind::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classifyDbError(c.driver, c.code, c.text), c.kind) << c.code.toStdString() << " " << c.text.toStdString();
}

TEST_F(ConnectionTest, FailuresCarryTheirKindAndTheServersOwnWords)
{
    putSetting("a");
    try {
        putSetting("a");
        FAIL() << "duplicate accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::UniqueViolation);
        // The failing statement was a write; the unknown column further down fails in a query and
        // must report the opposite.
        EXPECT_FALSE(e.duringRead());
        // No driver additions around the server's text.
        EXPECT_FALSE(e.message().endsWith(")")) << e.message().toStdString();
        EXPECT_FALSE(e.message().startsWith("ERROR")) << e.message().toStdString();
    }
    try {
        gConn.query("SELECT 没有这列 FROM 系统设置表");
        FAIL() << "unknown column accepted";
    } catch (const DbError& e) {
        // An unknown column belongs to none of the special kinds.
        EXPECT_EQ(e.kind(), DbErrorKind::Other);
        EXPECT_TRUE(e.duringRead());
    }
}

TEST(SplitStatements, SplitsAtLineEndsAndDropsComments)
{
    // Covers a leading comment line, a blank line between statements, which must not yield an
    // empty entry, and a last statement without a semicolon, which must still be returned.
    const QStringList s = splitStatements("-- note\nCREATE TABLE a (x INT);\nINSERT INTO a VALUES (1);\n\nSELECT 1");
    // Asserted, not just expected, because the indexing below needs three entries.
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0], "CREATE TABLE a (x INT)");
    EXPECT_EQ(s[2], "SELECT 1");
}

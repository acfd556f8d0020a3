#include "platform/db.h"
#include "platform/schema.h"
#include "support/db_fixture.h"
#include <QUuid>

// On a shared server the program's statistics and vacuum reach its own tables in its own schema
// only: another application's schema (here one with a table of the same name) is left alone,
// and one that is dropped meanwhile cannot fail them.
class StatisticsScopeTest : public DbTest {
protected:
    void SetUp() override
    {
        if (!testingOnPostgres())
            GTEST_SKIP() << "schemas of a server database";
        DbTest::SetUp();
        other = "o_" + QUuid::createUuid().toString(QUuid::Id128).left(16);
        gConn.execute("CREATE SCHEMA " + other);
        gConn.execute("CREATE TABLE " + other + ".员工档案 (工号 VARCHAR(20))");
        gConn.execute("CREATE TABLE " + other + ".别的程序 (ID INT)");
        gConn.execute("INSERT INTO " + other + ".员工档案 VALUES ('1'), ('2'), ('3')");
        gConn.execute("INSERT INTO " + other + ".别的程序 VALUES (1), (2), (3)");
        gConn.execute("INSERT INTO 员工档案 (工号, 姓名) VALUES ('1', '甲'), ('2', '乙')");
    }
    void TearDown() override
    {
        if (!other.isEmpty())
            gConn.execute("DROP SCHEMA " + other + " CASCADE");
        DbTest::TearDown();
    }
    int done(const QString& schema, const QString& column)
    {
        return gConn.scalar("SELECT COUNT(*) FROM pg_stat_user_tables WHERE schemaname = ? AND " + column + " IS NOT NULL",
                            {schema})
            .toInt();
    }
    QString other;
};

TEST_F(StatisticsScopeTest, OnlyTheProgramsOwnTablesAreAnalysedAndVacuumed)
{
    struct Case {
        const char* name;
        void (*run)(Connection&);
        QString column;
    };
    const Case cases[] = {
        {"statistics", updateStatistics, "last_analyze"},
        {"vacuum", vacuumTables, "last_vacuum"},
    };
    const int tables = gConn.scalar("SELECT COUNT(*) FROM pg_tables WHERE schemaname = ?", {pgSchema}).toInt();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run(gConn);
        EXPECT_EQ(done(pgSchema, c.column), tables);
        EXPECT_EQ(done(other, c.column), 0);
    }
}

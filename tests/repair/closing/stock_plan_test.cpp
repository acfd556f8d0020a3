// The costing's look-up of a material's lots on a long stock history: both databases walk an
// index to the receipts still in stock, and never the used-up ones before them.
#include "platform/schema.h"
#include "repair/closing/stock_store.h"
#include "support/db_fixture.h"

namespace {

constexpr int kUsedUp = 200;
constexpr int kInStock = 3;

class StockPlanTest : public DbTest {
protected:
    // M1 in K01: 200 used-up receipts, then three in stock; 20 other materials of both
    // warehouses with 40 receipts each, half of them used up.
    void fillHistory()
    {
        Transaction t(gConn);
        // The lines first, then the receipt with the flag they give: no receipt row is ever
        // rewritten, so no earlier version of it is left in the index. The server's vacuum cannot
        // remove such versions while another session's transaction is open, and the walk would
        // count them.
        const auto lot = [](const QString& receipt, const QString& warehouse, const QString& material, int day, bool usedUp) {
            gConn.execute("INSERT INTO KC入库单详细 (入库单编号, 统一采购, 数量, 领用, 单价) VALUES (?, 1, 10, ?, 2.5)",
                          {receipt, usedUp ? 10 : 0});
            gConn.execute("INSERT INTO KC入库单 (入库单编号, 仓库编号, 材料编号, 入库日期, 在库) VALUES (?, ?, ?, ?, ?)",
                          {receipt, warehouse, material, QDateTime(QDate(2020, 1, 1).addDays(day), QTime(8, 0)), usedUp ? 0 : 1});
        };
        for (int i = 0; i < kUsedUp + kInStock; ++i)
            lot(QString("A%1").arg(i), "K01", "M1", i, i < kUsedUp);
        for (int m = 2; m < 22; ++m)
            for (int i = 0; i < 40; ++i)
                lot(QString("B%1-%2").arg(m).arg(i), m % 2 ? "K01" : "K02", QString("M%1").arg(m), i * 3, i < 20);
        t.commit();
        // The server as its routine vacuum leaves it.
        if (testingOnPostgres())
            vacuumTables(gConn);
        updateStatistics(gConn);
    }
};

TEST_F(StockPlanTest, EmbeddedDatabaseSearchesTheReceiptsInStock)
{
    if (testingOnPostgres())
        GTEST_SKIP() << "plans of the embedded database";
    fillHistory();
    const RecordSet plan = gConn.query("EXPLAIN QUERY PLAN " + Stock::lotsSql(DbDriver::Sqlite), {"M1", "K01"});
    QStringList steps;
    for (int i = 0; i < plan.count(); ++i)
        steps << plan.text(i, "detail");
    ASSERT_GE(steps.size(), 2) << steps.join('\n').toStdString();
    EXPECT_TRUE(steps[0].startsWith("SEARCH KC入库单 USING COVERING INDEX ix_KC入库单_在库 (材料编号=? AND 仓库编号=? AND 在库=?"))
        << steps.join('\n').toStdString();
    EXPECT_EQ(steps[1], "SEARCH KC入库单详细 USING INDEX ix_KC入库单详细_入库单 (入库单编号=?)") << steps.join('\n').toStdString();
}

TEST_F(StockPlanTest, ServerReadsOnlyTheReceiptsInStock)
{
    if (!testingOnPostgres())
        GTEST_SKIP() << "statistics of the server";
    fillHistory();
    // The server may still hold counts of the filling not yet reported (it reports at most once a
    // second): only what the look-up adds to this transaction's counts is its own.
    const QString receipts = QStringLiteral("KC入库单").toLower();
    const QString index = QStringLiteral("ix_KC入库单_在库").toLower();
    const auto counts = [&] {
        return QList<int>{gConn.scalar("SELECT pg_stat_get_xact_numscans(CAST(? AS regclass))", {index}).toInt(),
                          gConn.scalar("SELECT pg_stat_get_xact_tuples_returned(CAST(? AS regclass))", {index}).toInt(),
                          gConn.scalar("SELECT seq_scan FROM pg_stat_xact_user_tables WHERE relid = CAST(? AS regclass)", {receipts}).toInt()};
    };
    Transaction t(gConn);
    const QList<int> before = counts();
    const RecordSet lots = gConn.query(Stock::lotsSql(DbDriver::Postgres), {"M1", "K01"});
    EXPECT_EQ(lots.count(), kInStock);
    const QList<int> after = counts();
    EXPECT_EQ(after[0] - before[0], 1);          // one walk of the index
    EXPECT_EQ(after[1] - before[1], kInStock);   // over the receipts in stock alone
    EXPECT_EQ(after[2] - before[2], 0);          // and no scan of the table
}

}

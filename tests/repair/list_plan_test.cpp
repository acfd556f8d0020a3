// The order lists read what they show: on a history of many months, the embedded database's plan
// for every list filter searches an index on the filter's date range instead of walking the
// department (or the table) and testing each row.
#include "platform/schema.h"
#include "repair/order_store.h"
#include "app/repair_order.h"
#include "support/db_fixture.h"

namespace {

class ListPlanTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (testingOnPostgres())
            GTEST_SKIP() << "plans of the embedded database";
    }

    // Orders of two departments over four years, a few each day, all closed but the last days'.
    void fillHistory(int orders)
    {
        Transaction t(gConn);
        const QDateTime last(QDate(2026, 12, 13), QTime(9, 0));
        for (int i = 1; i <= orders; ++i) {
            const QDateTime reported = last.addSecs(-qint64(i) * 8 * 3600);
            const bool open = i < 20;
            gConn.execute("INSERT INTO PG派工单 (编号, 流水号, 部门编号, 报修时间, 派工日期, 提交上级派工日期, 是否销单, 销单日期, 维修人)"
                          " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {QString("%1").arg(i, 8, 10, QChar('0')), i, i % 4 ? "D01" : "D02", reported,
                           i % 7 ? QVariant(reported.addSecs(1800)) : QVariant(QMetaType(QMetaType::QDateTime)),
                           i % 3 ? QVariant(QMetaType(QMetaType::QDateTime)) : QVariant(reported.addSecs(600)),
                           open ? 0 : 1, open ? QVariant(QMetaType(QMetaType::QDateTime)) : QVariant(reported.addDays(1)),
                           "0104"});
        }
        t.commit();
    }

    // The list's select as the order store builds it for these filters.
    static QString listSql(const QString& dept, OrderFilter f, bool handedUp, QVariantList& params)
    {
        f.deptCode = dept;
        f.handedUpOnly = handedUp;
        return OrderStore::listSql(f, params);
    }

    static OrderFilter currentPeriod(const QDate& today)
    {
        OrderFilter f;
        f.kind = OrderFilter::CurrentPeriod;
        f.today = today;
        return f;
    }

    static OrderFilter months(const QDate& from, const QDate& to)
    {
        OrderFilter f;
        f.kind = OrderFilter::Months;
        f.from = from;
        f.to = to;
        return f;
    }

    // The plan's lines about the order table.
    static QStringList orderSteps(const QString& sql, const QVariantList& params)
    {
        QStringList steps;
        const RecordSet plan = gConn.query("EXPLAIN QUERY PLAN " + sql, params);
        for (int i = 0; i < plan.count(); ++i)
            if (plan.text(i, "detail").contains("PG派工单"))
                steps << plan.text(i, "detail");
        return steps;
    }
};

TEST_F(ListPlanTest, EveryListFilterSearchesItsDateRange)
{
    fillHistory(4000);
    updateStatistics(gConn);
    const QDate today(2026, 12, 13);
    const struct {
        const char* name;
        QString dept;
        OrderFilter period;
        bool handedUp;
    } lists[] = {
        {"reception, own department, current period", "D01", currentPeriod(today), false},
        {"reception, own department, months", "D01", months(QDate(2026, 10, 5), today), false},
        {"reception, every department, current period", "", currentPeriod(today), false},
        {"reception, every department, months", "", months(QDate(2026, 11, 1), today), false},
        {"reception, own department, months to the last day", "D01", months(QDate(2026, 11, 1), QDate(9999, 12, 31)), false},
        {"superior dispatch, current period", "", currentPeriod(today), true},
        {"superior dispatch, months", "", months(QDate(2026, 12, 1), today), true},
    };
    for (const auto& list : lists) {
        QVariantList params;
        const QString sql = listSql(list.dept, list.period, list.handedUp, params);
        const QStringList steps = orderSteps(sql, params);
        ASSERT_FALSE(steps.isEmpty()) << list.name;
        for (const QString& step : steps) {
            EXPECT_TRUE(step.startsWith("SEARCH PG派工单")) << list.name << ": " << step.toStdString();
            EXPECT_TRUE(step.contains("报修时间>?") || step.contains("派工日期>?") || step.contains("派工日期=?"))
                << list.name << ": " << step.toStdString();
        }
    }
}

TEST_F(ListPlanTest, StatisticsFollowAGrownDatabase)
{
    // Gathered while the table was nearly empty, as after setting up a new company.
    fillHistory(10);
    updateStatistics(gConn);
    EXPECT_FALSE(refreshStatistics(gConn));
    gConn.execute("DELETE FROM PG派工单");
    fillHistory(3000);
    EXPECT_TRUE(refreshStatistics(gConn));
    EXPECT_EQ(gConn.scalar("SELECT stat FROM sqlite_stat1 WHERE idx = ?", {"ux_PG派工单_编号"}).toString().section(' ', 0, 0),
              "3000");
    // Nothing changed much since: nothing gathered again.
    gConn.execute("DELETE FROM PG派工单 WHERE 流水号 <= ?", {100});
    EXPECT_FALSE(refreshStatistics(gConn));

    QVariantList params;
    const QString sql = listSql("D01", months(QDate(2026, 12, 1), QDate(2026, 12, 1)), false, params);
    EXPECT_EQ(orderSteps(sql, params).value(0),
              "SEARCH PG派工单 USING INDEX ix_PG派工单_部门_报修时间 (部门编号=? AND 撤消时间=? AND 报修时间>? AND 报修时间<?)");
}

}

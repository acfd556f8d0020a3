// The order lists over years of history, on both databases: each list reads the orders it shows
// through an index (the work lists through one holding only the orders waiting at their step),
// none starts the server's parallel workers, a database made before those indexes gets them,
// and every list holds the same orders in the same order as a walk of the whole table finds.
#include "platform/schema.h"
#include "repair/closing/closing_store.h"
#include "repair/followup/followup_store.h"
#include "repair/order_store.h"
#include "repair/statistics/statistics_store.h"
#include "support/db_fixture.h"
#include <QRegularExpression>
#include <functional>

namespace {

const QDate kToday(2026, 12, 13);   // the fixture's clock
const QVariant kNoTime{QMetaType(QMetaType::QDateTime)};

// One list: its statement as the store builds it, and the index a work list reads through.
struct ListCase {
    const char* name;
    std::function<QString(QVariantList&)> sql;
    const char* index = nullptr;
};

QList<ListCase> lists()
{
    const auto orders = [](const QString& dept, bool dispatchList) {
        return [dept, dispatchList](QVariantList& v) {
            OrderFilter f;
            f.today = kToday;
            f.deptCode = dept;
            f.handedUpOnly = f.withVoided = dispatchList;
            return OrderStore::listSql(f, v);
        };
    };
    return {
        {"reception, own department", orders("D01", false)},
        {"reception, every department", orders("", false)},
        {"superior dispatch", orders("", true)},
        {"closing", [](QVariantList& v) { return Closing::openOrdersSql("D01", v); }, "ix_PG派工单_未销单"},
        {"follow-up", [](QVariantList& v) { return followup::unvisitedSql("D01", v); }, "ix_PG派工单_未回访"},
        {"confirmation", [](QVariantList& v) { return OrderStore::awaitingConfirmationSql("D01", v); }, "ix_PG派工单_未确认"},
        {"statistics", [](QVariantList& v) {
             statistics::Filter f;
             f.deptCode = "D01";
             statistics::dayRange(f, QDate(2026, 1, 1), QDate(2026, 12, 31));
             return statistics::listSql(f, v);
         }},
    };
}

class OrderListHistoryTest : public DbTest {
protected:
    struct Order {
        QString dept = "D01";
        QVariant reported;
        QVariant dispatched = kNoTime, closed = kNoTime, visited = kNoTime, confirmed = kNoTime, voided = kNoTime;
        QVariant handedUp = kNoTime;
        QString source = "业户报修";
    };

    void add(const Order& o)
    {
        ++m_serial;
        gConn.insert("PG派工单", {{"编号", QString("%1").arg(m_serial, 8, 10, QChar('0'))}, {"流水号", m_serial}, {"部门编号", o.dept},
                                  {"报修来源", o.source}, {"报修时间", o.reported}, {"派工日期", o.dispatched},
                                  {"提交上级派工日期", o.handedUp}, {"是否销单", o.closed.isNull() ? 0 : 1}, {"销单日期", o.closed},
                                  {"是否回访", o.visited.isNull() ? 0 : 1}, {"回访时间", o.visited}, {"确认时间", o.confirmed},
                                  {"撤消时间", o.voided}, {"维修人", "0104"}});
    }

    // Four years of confirmed (or voided) orders of two departments, then what is still waiting: old open
    // orders, orders at the edges of this month and of today, voided ones and another
    // department's, at every step. Numbers run against time in places, so the order by number
    // is not the order of insertion.
    void fillHistory()
    {
        loadDemo({"01"});
        Transaction t(gConn);
        for (int i = 3000; i >= 1; --i) {
            const QDateTime reported = QDateTime(kToday, QTime(9, 0)).addSecs(-qint64(i) * 11 * 3600 - 40 * 86400);
            const QString dept = i % 4 ? "D01" : "D02";
            if (i % 10 == 0)   // voided, never confirmed
                add({dept, reported, kNoTime, kNoTime, kNoTime, kNoTime, reported.addSecs(3600)});
            else
                add({dept, reported, reported.addSecs(1800), reported.addDays(1), reported.addDays(2), reported.addDays(3),
                     kNoTime, i % 5 ? kNoTime : QVariant(reported.addSecs(600))});
        }
        const QDateTime monthStart(QDate(2026, 12, 1), QTime(0, 0));
        const QDateTime nextMonth(QDate(2027, 1, 1), QTime(0, 0));
        const QDateTime todayStart(kToday, QTime(0, 0));
        const QDateTime old(QDate(2025, 3, 4), QTime(10, 0));
        for (const QString dept : {"D01", "D02"}) {
            // This month's edges: the first second in, the last one before, the first after.
            add({dept, monthStart});
            add({dept, monthStart.addSecs(-1)});
            add({dept, nextMonth.addSecs(-1), todayStart.addSecs(60)});
            add({dept, nextMonth});
            // Old and not dispatched; old and dispatched at today's edges, open or closed.
            add({dept, old});
            add({dept, old, todayStart});
            add({dept, old, todayStart.addSecs(-1)});
            add({dept, old, todayStart.addDays(1)});
            add({dept, old, todayStart.addSecs(3600), todayStart.addSecs(7200)});
            add({dept, old, old.addDays(1)});
            add({dept, kNoTime});
            // Voided: listed by the dispatcher only.
            add({dept, old, kNoTime, kNoTime, kNoTime, kNoTime, old.addDays(1), old});
            add({dept, monthStart.addDays(3), kNoTime, kNoTime, kNoTime, kNoTime, monthStart.addDays(4), monthStart});
            // Handed up to the superior dispatcher this month and long ago.
            add({dept, monthStart.addDays(5), kNoTime, kNoTime, kNoTime, kNoTime, kNoTime, monthStart.addDays(5)});
            add({dept, old, kNoTime, kNoTime, kNoTime, kNoTime, kNoTime, old});
            // Waiting for the visit (an internal reimbursement is never visited) and the confirmation.
            add({dept, old, old.addDays(1), old.addDays(2)});
            Order internal{dept, old, old.addDays(1), old.addDays(2)};
            internal.source = "内部报销";
            add(internal);
            add({dept, old, old.addDays(1), old.addDays(2), old.addDays(3)});
            add({dept, monthStart.addDays(2), monthStart.addDays(2), monthStart.addDays(3), monthStart.addDays(4)});
        }
        t.commit();
        updateStatistics(gConn);
    }

    static QList<qint64> ids(const QString& sql, const QVariantList& values)
    {
        QList<qint64> out;
        const RecordSet rs = gConn.query(sql, values);
        for (int i = 0; i < rs.count(); ++i)
            out << rs.text(i, "ID").toLongLong();
        return out;
    }

    // The plan of a statement as one text.
    static QString plan(const QString& sql, const QVariantList& values)
    {
        const bool pg = testingOnPostgres();
        const RecordSet rs = gConn.query((pg ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + sql, values);
        QStringList lines;
        for (int i = 0; i < rs.count(); ++i)
            lines << rs.text(i, pg ? 0 : 3);
        return lines.join('\n');
    }

    // The same statement read by walking the whole order table, as before any list index.
    static QString walked(const QString& sql)
    {
        if (testingOnPostgres())
            return sql;
        QString s = sql;
        return s.replace("FROM PG派工单", "FROM PG派工单 NOT INDEXED");
    }
    static void walkOnServer(bool on)
    {
        if (!testingOnPostgres())
            return;
        for (const char* scan : {"enable_indexscan", "enable_bitmapscan", "enable_indexonlyscan"})
            gConn.execute(QString(on ? "SET %1 = off" : "RESET %1").arg(scan));
    }

    // The server as if the table were large: parallel workers cost nothing to start.
    static void workersForFree(bool on)
    {
        for (const char* setting : {"parallel_setup_cost", "parallel_tuple_cost", "min_parallel_table_scan_size",
                                    "min_parallel_index_scan_size"})
            gConn.execute(QString(on ? "SET %1 = 0" : "RESET %1").arg(setting));
    }

    int m_serial = 0;
};

TEST_F(OrderListHistoryTest, ListsHoldTheOrdersAWalkOfTheTableFinds)
{
    fillHistory();
    for (const ListCase& list : lists()) {
        QVariantList values;
        const QString sql = list.sql(values);
        const QList<qint64> listed = ids(sql, values);
        const QString listPlan = plan(sql, values);
        walkOnServer(true);
        const QList<qint64> all = ids(walked(sql), values);
        const QString walkPlan = plan(walked(sql), values);
        walkOnServer(false);
        EXPECT_FALSE(listed.isEmpty()) << list.name;
        EXPECT_EQ(listed, all) << list.name;
        EXPECT_NE(listPlan, walkPlan) << list.name;
    }
    // The department's reception list, counted from the fixture: this month's requests (the
    // edges in), the old ones not dispatched (one without a time) and the one dispatched at
    // today's first second and open.
    QVariantList values;
    EXPECT_EQ(ids(lists()[0].sql(values), values).size(), 10);
}

TEST_F(OrderListHistoryTest, ListsReadTheirOrdersThroughAnIndexWithoutWorkers)
{
    fillHistory();
    if (testingOnPostgres())
        workersForFree(true);
    for (const ListCase& list : lists()) {
        QVariantList values;
        const QString sql = list.sql(values);
        const QString p = plan(sql, values);
        SCOPED_TRACE(std::string(list.name) + "\n" + p.toStdString());
        if (testingOnPostgres()) {
            // (The small tables joined may still be read in parallel: free workers are a pretence.)
            EXPECT_FALSE(p.contains(QRegularExpression("Parallel [^\n]* on \"pg派工单\"")));
            EXPECT_FALSE(p.contains("Seq Scan on \"pg派工单\""));
        } else {
            for (const QString& step : p.split('\n'))
                if (step.contains("PG派工单")) {
                    EXPECT_TRUE(step.startsWith("SEARCH PG派工单")) << step.toStdString();
                }
        }
        if (list.index) {
            EXPECT_TRUE(p.contains(list.index, Qt::CaseInsensitive));
        }
    }
    if (testingOnPostgres())
        workersForFree(false);
}

TEST_F(OrderListHistoryTest, ADatabaseMadeBeforeTheWorkListIndexesGetsThem)
{
    fillHistory();
    const char* const added[] = {"ix_PG派工单_未销单", "ix_PG派工单_未回访", "ix_PG派工单_未确认"};
    for (const char* index : added)
        gConn.execute(QString("DROP INDEX ") + index);
    if (testingOnPostgres())
        gConn.execute("ALTER TABLE PG派工单 RESET (parallel_workers)");

    EXPECT_EQ(upgradeSchema(gConn), testingOnPostgres() ? 4 : 3);
    EXPECT_EQ(upgradeSchema(gConn), 0);
    for (const ListCase& list : lists())
        if (list.index) {
            QVariantList values;
            const QString sql = list.sql(values);
            EXPECT_TRUE(plan(sql, values).contains(list.index, Qt::CaseInsensitive)) << list.name;
        }
    if (testingOnPostgres()) {
        EXPECT_EQ(gConn.scalar("SELECT array_to_string(reloptions, ',') FROM pg_class WHERE oid = to_regclass(?)", {"PG派工单"}).toString(),
                  "parallel_workers=0");
    }
}

}

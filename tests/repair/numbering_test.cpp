#include "app/repair_order.h"
#include "support/db_fixture.h"
#include <QSet>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
class NumberingTest : public DbTest {
protected:
    RepairOrder::Created add(const QString& requester = "张三")
    {
        return RepairOrder::insertNew(gConn, {{"报修人", requester}, {"报修内容", "漏水"}, {"部门编号", "D01"}});
    }
};
}

TEST_F(NumberingTest, NextNumberFollowsTheLargestRunningNumber)
{
    struct Case {
        const char* fixture;
        qint64 serial;
        const char* number;
    };
    const Case cases[] = {
        {"", 1, "00000001"},
        // Lower numbers that are free are not reused.
        {"INSERT INTO PG派工单 (编号, 流水号) VALUES ('00000041', 41);\n"
         "INSERT INTO PG派工单 (编号, 流水号) VALUES ('00000007', 7);",
         42, "00000042"},
        // A 编号 written by other means with a lower 流水号 is skipped.
        {"INSERT INTO PG派工单 (编号, 流水号) VALUES ('00000010', 10);\n"
         "INSERT INTO PG派工单 (编号, 流水号) VALUES ('00000011', 3);\n"
         "INSERT INTO PG派工单 (编号, 流水号) VALUES ('00000012', 4);",
         13, "00000013"},
        // More than eight digits are written in full.
        {"INSERT INTO PG派工单 (编号, 流水号) VALUES ('99999999', 99999999);", 100000000, "100000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        gConn.execute("DELETE FROM PG派工单");
        exec(QString::fromUtf8(c.fixture));
        const auto created = add();
        EXPECT_EQ(created.serial, c.serial);
        EXPECT_EQ(created.number, c.number);
        const RecordSet rs = gConn.query("SELECT 编号, 流水号, 是否销单, 是否回访, 报修人 FROM PG派工单 WHERE ID = ?", {created.id});
        ASSERT_EQ(rs.count(), 1);
        EXPECT_EQ(rs.text(0, "编号"), c.number);
        EXPECT_EQ(rs.value(0, "流水号").toLongLong(), c.serial);
        // The closing and follow-up lists rely on these defaults.
        EXPECT_EQ(rs.toInt(0, "是否销单"), 0);
        EXPECT_EQ(rs.toInt(0, "是否回访"), 0);
        EXPECT_FALSE(rs.isNull(0, "是否销单"));
    }
}

TEST_F(NumberingTest, UniqueIndexRefusesATakenNumber)
{
    add();
    try {
        gConn.execute("INSERT INTO PG派工单 (编号, 流水号) VALUES (?, ?)", {QString("00000001"), 5});
        FAIL() << "duplicate 编号 accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
    }
}

TEST_F(NumberingTest, LosingTheRaceRetriesWithAFreshNumber)
{
    // Another save takes the chosen number between choosing and inserting: the insert fails
    // on the unique index, the transaction is undone and the next attempt numbers again.
    int calls = 0;
    QStringList offered;
    const auto created = RepairOrder::insertNew(gConn, {{"报修人", "李四"}, {"报修内容", "灯不亮"}}, 5, [&](const QString& number) {
        offered << number;
        if (++calls == 1)
            gConn.execute("INSERT INTO PG派工单 (编号, 流水号, 报修人) VALUES (?, ?, ?)", {number, 1, QString("别人")});
    });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(created.number, "00000001");
    // The first attempt was undone as a whole, the competing row with it (same connection here).
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG派工单").toInt(), 1);

    // With every attempt lost, the failure reaches the caller and nothing is written.
    EXPECT_THROW(RepairOrder::insertNew(gConn, {{"报修人", "王五"}}, 3, [&](const QString& number) {
        gConn.execute("INSERT INTO PG派工单 (编号, 流水号) VALUES (?, ?)", {number, 99});
    }), DbError);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG派工单").toInt(), 1);
}

namespace {
// Where two stations wait for each other (for a moment only) after choosing a number: with
// nothing queueing them, both choose the same number every time.
class Rendezvous {
public:
    void meet()
    {
        std::unique_lock<std::mutex> l(m_lock);
        const int generation = m_generation;
        if (++m_waiting == 2) {
            m_waiting = 0;
            ++m_generation;
            m_met.notify_all();
            return;
        }
        if (!m_met.wait_for(l, std::chrono::milliseconds(100), [&] { return m_generation != generation; }))
            --m_waiting;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_met;
    int m_waiting = 0;
    int m_generation = 0;
};
}

TEST_F(NumberingTest, TwoWorkstationsSavingAtOnceNeverShareANumber)
{
    constexpr int perStation = 10;
    std::atomic<int> failures{0};
    std::mutex lock;
    QStringList errors;
    Rendezvous rendezvous;
    auto station = [&](const QString& name) {
        Connection c;
        if (!c.open(settings)) {
            ++failures;
            return;
        }
        for (int i = 0; i < perStation; ++i) {
            try {
                // One attempt: the numbering must queue the stations, not paper over a
                // collision with a retry.
                RepairOrder::insertNew(c, {{"报修人", name}, {"报修内容", QString::number(i)}}, 1,
                                       [&](const QString&) { rendezvous.meet(); });
            } catch (const DbError& e) {
                ++failures;
                std::lock_guard<std::mutex> g(lock);
                errors << e.message();
            }
        }
        c.close();
    };
    std::thread a(station, QString("甲"));
    std::thread b(station, QString("乙"));
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0) << errors.join("; ").toStdString();
    const RecordSet rs = gConn.query("SELECT 编号, 流水号, 报修人 FROM PG派工单");
    ASSERT_EQ(rs.count(), 2 * perStation);
    QSet<QString> numbers;
    int a_rows = 0;
    for (int r = 0; r < rs.count(); ++r) {
        numbers.insert(rs.text(r, "编号"));
        EXPECT_EQ(rs.text(r, "编号"), RepairOrder::formatNumber(rs.value(r, "流水号").toLongLong()));
        a_rows += rs.text(r, "报修人") == "甲";
    }
    EXPECT_EQ(numbers.size(), 2 * perStation);
    EXPECT_EQ(a_rows, perStation);
}

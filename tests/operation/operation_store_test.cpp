// The operation store against a real database: the plan conflict rule, saving and deleting
// runs, records and the state before a day, the board's carry-forward and the internal repair
// order with the reception's numbering.
#include "operation/operation_store.h"
#include "platform/clock.h"
#include "support/db_fixture.h"
#include "support/store_answer.h"
#include <QRegularExpression>
#include <QSet>

using namespace operation;

namespace {

// Runs the operation store's functions against the database that DbTest supplies through gConn.
// The tests put their starting rows in with plain SQL, the helpers below or the demo data, call a
// store function, and then compare both its return value and what the tables hold. Slots get their
// ids from the database, so tests look them up by content before planning runs on them. A second
// connection plays another workstation that writes between two steps of this one.
class OperationStoreTest : public DbTest {
protected:
    // All three values are needed to pick one slot: the first test has 白班 and 检修班 on the same
    // equipment with the same 08:00 start, told apart only by their content.
    qint64 slotId(const QString& equipment, const QString& start, const QString& content)
    {
        return gConn.scalar("SELECT ID FROM 设备运行时段设置 WHERE 设备 = ? AND 开始时间 = ? AND 计划内容 = ?",
                            {equipment, start, content}).toLongLong();
    }
    // Inserts the run row directly, without the conflict check of savePlanRuns, so a test can lay
    // out whatever days it needs. The slot must already exist, because the lookup result is
    // dereferenced unchecked.
    void plan(qint64 slot, int year, int month, int first, int last)
    {
        const TimeSlot s = *slotById(gConn, slot);
        gConn.insert("设备运行计划", {{"设备", s.equipment}, {"年度", year}, {"月份", month},
                                      {"开始日期", first}, {"结束日期", last}, {"时段ID", slot}});
    }
    // Joining the days into one text makes the comparison depend on order too: takenDays has to
    // give them ascending and without repeats.
    QString days(const QList<int>& d)
    {
        QStringList s;
        for (int x : d)
            s << QString::number(x);
        return s.join(',');
    }
};

}

TEST_F(OperationStoreTest, ASlotIsBlockedByContinuousRunsAndDailyRunsOfItsOwnTimesOnly)
{
    exec("INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('P1', '08:00', '17:00', '白班', '每天开停');\n"
         "INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('P1', '08:00', '17:00', '检修班', '每天开停');\n"
         "INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('P1', '13:00', '18:00', '午班', '每天开停');\n"
         "INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('P1', '00:00', '00:00', '全天', '连续运行');\n"
         "INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('P2', '00:00', '00:00', '全天', '连续运行');\n");
    const qint64 day = slotId("P1", "08:00", "白班"), repair = slotId("P1", "08:00", "检修班"),
                 afternoon = slotId("P1", "13:00", "午班"), continuous = slotId("P1", "00:00", "全天"),
                 other = slotId("P2", "00:00", "全天");
    // Each run has days of its own, so the expected list tells which run did the blocking: 1 to 3
    // is 白班, 10 and 11 检修班, 5 and 6 午班, 20 and 21 the continuous slot. The last three runs must
    // never show up in a result for P1 in March 2026.
    plan(day, 2026, 3, 1, 3);
    plan(repair, 2026, 3, 10, 11);
    plan(afternoon, 2026, 3, 5, 6);
    plan(continuous, 2026, 3, 20, 21);
    plan(other, 2026, 3, 25, 26);        // another piece of equipment
    plan(continuous, 2026, 4, 1, 30);    // another month
    plan(continuous, 2025, 3, 14, 14);   // another year

    struct Case {
        const char* chosen;
        qint64 slot;
        const char* taken;
    };
    // For 白班 the days 5 and 6 stay free although 13:00-18:00 overlaps 08:00-17:00: two daily slots
    // block each other only when their times are equal. A continuous run blocks the daily slots,
    // and in turn is blocked by every run of P1.
    const Case cases[] = {
        {"daily 08-17: its own times whatever the content, and continuous runs", day, "1,2,3,10,11,20,21"},
        {"daily 13-18: overlapping daily times take nothing", afternoon, "5,6,20,21"},
        {"continuous: every run of the equipment", continuous, "1,2,3,5,6,10,11,20,21"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(days(takenDays(gConn, *slotById(gConn, c.slot), 2026, 3)), c.taken);
    }
}

TEST_F(OperationStoreTest, SavingRunsIsRefusedAsAWholeWhenADayWasTakenMeanwhile)
{
    exec("INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('P1', '08:00', '17:00', '白班', '每天开停');\n"
         "INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('P1', '00:00', '00:00', '全天', '连续运行');\n");
    const TimeSlot day = *slotById(gConn, slotId("P1", "08:00", "白班"));
    const TimeSlot continuous = *slotById(gConn, slotId("P1", "00:00", "全天"));

    // Each run of the list becomes one row with one id, in a single call; refusedDay 0 means that
    // no day was refused, which works because days of a month start at 1.
    SaveResult saved = savePlanRuns(gConn, day, 2026, 3, {{3, 4}, {8, 8}});
    EXPECT_EQ(saved.refusedDay, 0);
    ASSERT_EQ(saved.ids.size(), 2);
    EXPECT_EQ(gConn.query("SELECT 开始日期, 结束日期 FROM 设备运行计划 ORDER BY 开始日期").rows,
              (QVector<QVector<QVariant>>{{3, 4}, {8, 8}}));

    // Saving the same days again, or a continuous run over one of them, writes nothing.
    EXPECT_EQ(savePlanRuns(gConn, day, 2026, 3, {{3, 4}}).refusedDay, 3);
    // Days 1 and 2 are free, but 6 to 9 runs into the stored day 8. The empty id list and the
    // unchanged count of 2 show that the free run is not kept either.
    const SaveResult overlap = savePlanRuns(gConn, continuous, 2026, 3, {{1, 2}, {6, 9}});
    EXPECT_EQ(overlap.refusedDay, 8);
    EXPECT_TRUE(overlap.ids.isEmpty());
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备运行计划").toInt(), 2);

    // Another workstation plans day 20 continuous after this one drew its calendar.
    auto other = secondConnection();
    savePlanRuns(*other, continuous, 2026, 3, {{20, 20}});
    // Days 18 and 19 are free and 20 is the first clash, so 20 is the day reported. The conflict
    // must be found in the table at the moment of saving, since this connection never planned day
    // 20 itself. The count of 3 is the two runs saved first plus the other workstation's.
    EXPECT_EQ(savePlanRuns(gConn, day, 2026, 3, {{18, 19}, {20, 22}}).refusedDay, 20);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备运行计划").toInt(), 3);
}

TEST_F(OperationStoreTest, DeletingASelectionRemovesEveryRunOfTheSlotWithinIt)
{
    exec("INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('P1', '08:00', '17:00', '白班', '每天开停');\n"
         "INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('P1', '22:00', '00:00', '夜班', '每天开停');\n");
    const qint64 day = slotId("P1", "08:00", "白班"), night = slotId("P1", "22:00", "夜班");
    plan(day, 2026, 3, 5, 7);
    plan(day, 2026, 3, 8, 9);     // touches the first: shown as one stretch 5..9
    plan(day, 2026, 3, 12, 12);
    // Covers exactly the days deleted below but belongs to another slot, so it has to survive; the
    // April run checks the same for the month.
    plan(night, 2026, 3, 5, 9);
    plan(day, 2026, 4, 5, 9);

    // One selection of 5 to 9 takes away both rows, 5 to 7 and 8 to 9. The run on the 12th lies
    // outside it and stays.
    EXPECT_EQ(deletePlanRuns(gConn, "P1", day, 2026, 3, 5, 9), SaveOutcome::Saved);
    EXPECT_EQ(gConn.query("SELECT 时段ID, 月份, 开始日期 FROM 设备运行计划 ORDER BY 时段ID, 月份, 开始日期").rows,
              (QVector<QVector<QVariant>>{{day, 3, 12}, {day, 4, 5}, {night, 3, 5}}));
    // With nothing left in the range the same call answers RunGone, so a caller can tell a
    // deletion that did its work from one that came too late.
    EXPECT_EQ(deletePlanRuns(gConn, "P1", day, 2026, 3, 5, 9), SaveOutcome::RunGone);
}

TEST_F(OperationStoreTest, TheStateBeforeADayIsTheLatestEarlierRecordOfThatEquipment)
{
    // The date is kept in separate year, month and day columns, and the rows go in out of date
    // order. Neither the insertion order nor the day number alone leads to the right record: the
    // 9th of February follows the 27th here, and 31 December 2025 has the highest day but the
    // oldest year.
    exec("INSERT INTO 设备运行记录 (设备编号, 年, 月, 日, 时间, 状态) VALUES ('P1', 2026, 2, 27, '09:00', 2);\n"
         "INSERT INTO 设备运行记录 (设备编号, 年, 月, 日, 时间, 状态) VALUES ('P1', 2026, 2, 27, '18:30', 3);\n"
         "INSERT INTO 设备运行记录 (设备编号, 年, 月, 日, 时间, 状态) VALUES ('P1', 2026, 2, 9, '23:00', 1);\n"
         "INSERT INTO 设备运行记录 (设备编号, 年, 月, 日, 时间, 状态) VALUES ('P1', 2026, 3, 1, '00:00', 1);\n"
         "INSERT INTO 设备运行记录 (设备编号, 年, 月, 日, 时间, 状态) VALUES ('P1', 2025, 12, 31, '23:59', 2);\n"
         "INSERT INTO 设备运行记录 (设备编号, 年, 月, 日, 时间, 状态) VALUES ('P2', 2026, 1, 1, '08:00', 1);\n");
    struct Case {
        const char* equipment;
        QDate day;
        int state;
    };
    // State 0 is the answer when no earlier record exists. For 27 February the result is 1, from
    // the 9th, because both records of the 27th itself are left out whatever their time.
    const Case cases[] = {
        {"P1", QDate(2026, 3, 1), 3},     // the later time of the last earlier day, not the day itself
        {"P1", QDate(2026, 2, 27), 1},
        {"P1", QDate(2026, 2, 1), 2},     // across the year end
        {"P1", QDate(2026, 3, 2), 1},
        {"P1", QDate(2025, 12, 31), 0},   // only records on or after the day
        {"P2", QDate(2026, 1, 1), 0},     // other equipment's records do not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.equipment) + " " + c.day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(stateBefore(gConn, c.equipment, c.day), c.state);
    }
}

TEST_F(OperationStoreTest, ARecordIsAddedOncePerTimeOfADayAndChangedByItsId)
{
    RunRecord r{0, "P1", 2026, 12, 13, "08:05", Running, "", "刘洋", QDateTime(QDate(2026, 12, 13), QTime(8, 6))};
    const qint64 id = addRecord(gConn, r);
    ASSERT_GT(id, 0);
    // The same equipment, day and time a second time gives id 0 instead of a new row. Moving only
    // the day, as the next step does, is enough to make it a new record.
    EXPECT_EQ(addRecord(gConn, r), 0);
    r.day = 12;
    const qint64 other = addRecord(gConn, r);
    ASSERT_GT(other, 0);

    // Changing the second one to the first's day time keeps both (two records at one moment).
    RunRecord changed = *recordById(gConn, other);
    changed.state = OutOfOrder;
    changed.note = "电机过热";
    EXPECT_EQ(changeRecord(gConn, *recordById(gConn, other), changed), SaveOutcome::Saved);
    // A single record on the 12th shows that the change rewrote the existing row and did not add
    // another.
    const QList<RunRecord> day12 = dayRecords(gConn, "P1", QDate(2026, 12, 12));
    ASSERT_EQ(day12.size(), 1);
    EXPECT_EQ(day12[0].state, OutOfOrder);
    EXPECT_EQ(day12[0].note, "电机过热");
    EXPECT_TRUE(gConn.query("SELECT 状态说明 FROM 设备运行记录 WHERE ID = ?", {id}).value(0, 0).isNull()) << "an empty note is stored as Null";
}

TEST_F(OperationStoreTest, TodaysHourIsCarriedForwardFromTheLastKnownState)
{
    const QDate today(2026, 12, 13), yesterday(2026, 12, 12);
    // One character per hour, so the position in the text is the hour. A stored 0 prints as "0"
    // and an hour without a value as ".", a difference the cases below rely on.
    auto hoursText = [](const DayRow& d) {
        QString s;
        for (const auto& h : d.hours)
            s += h ? QString::number(*h) : QStringLiteral(".");
        return s;
    };
    struct Case {
        const char* what;
        const char* fixture;   // rows of item 7 besides today's hour
        int hour;
        const char* expected;  // hours 00..23, "." empty
    };
    // When today has no row yet, hours 00 up to the current one are all filled: at hour 8 that is
    // nine characters. When the row exists, only the current hour is written, so in the gap case
    // hours 10 to 13 stay empty and 14 gets the 2 of hour 09. Only hour 23 of yesterday counts; a
    // value at 22 is not used. In the last case the gap begins at hour 00, so yesterday's 2 is
    // carried and not the 1 at 05.
    const Case cases[] = {
        {"first display at 08:30, yesterday ended running", "INSERT INTO 设备监控表 (项目ID, 日期, 状态23) VALUES (7, '{Y}', 1)",
         8, "111111111..............."},
        {"no earlier row", "", 8, "000000000..............."},
        {"yesterday's last hour empty", "INSERT INTO 设备监控表 (项目ID, 日期, 状态22) VALUES (7, '{Y}', 1)", 3, "0000...................."},
        {"a gap: the state before it, the gap stays empty",
         "INSERT INTO 设备监控表 (项目ID, 日期, 状态00, 状态01, 状态02, 状态03, 状态04, 状态05, 状态06, 状态07, 状态08, 状态09) "
         "VALUES (7, '{T}', 1, 1, 1, 1, 1, 1, 1, 1, 1, 2)",
         14, "1111111112....2........."},
        {"the hour is filled: nothing written",
         "INSERT INTO 设备监控表 (项目ID, 日期, 状态00, 状态14) VALUES (7, '{T}', 1, 3)", 14, "1.............3........."},
        {"a row without its first hour takes yesterday's last",
         "INSERT INTO 设备监控表 (项目ID, 日期, 状态23) VALUES (7, '{Y}', 2);\nINSERT INTO 设备监控表 (项目ID, 日期, 状态05) VALUES (7, '{T}', 1)",
         10, ".....1....2............."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share item 7 and the same two dates, so rows left from the case before would
        // change the result.
        gConn.execute("DELETE FROM 设备监控表");
        // '{Y}' and '{T}' stand for yesterday and today, bound as dates.
        for (const QString& stmt : QString::fromUtf8(c.fixture).split(";\n", Qt::SkipEmptyParts)) {
            QVariantList values;
            // The pattern includes the quotes, because a question mark left inside them would be a
            // text literal and not a placeholder. The dates are collected in the order of their
            // marks, which is the order the placeholders are bound in.
            static const QRegularExpression mark("'\\{([YT])\\}'");
            for (auto it = mark.globalMatch(stmt); it.hasNext();)
                values << QDateTime(it.next().captured(1) == "T" ? today : yesterday, QTime(0, 0));
            gConn.execute(QString(stmt).replace(mark, "?"), values);
        }
        EXPECT_EQ(hoursText(carryForward(gConn, 7, today, c.hour)), c.expected);
        // Holds both when the call had to create today's row and when it found one: there is never
        // a second row for the item and day.
        EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备监控表 WHERE 项目ID = 7 AND 日期 = ?", {QDateTime(today, QTime(0, 0))}).toInt(), 1);
    }
}

TEST_F(OperationStoreTest, AFaultyLampRaisesOneInternalOrderWithTheReceptionsNumber)
{
    const QDate today(2026, 12, 13);
    // Two faulty hours of one item, so that a second order can be raised later without setting up
    // another lamp.
    gConn.execute("INSERT INTO 设备监控表 (项目ID, 日期, 状态09, 状态10) VALUES (7, ?, 2, 2)", {QDateTime(today, QTime(0, 0))});
    InternalOrder o{7, today, 9, "D01", "工程部", "王建国", "1号泵房", "EQ1 1号生活水泵", "出口压力低",
                    QDateTime(today, QTime(10, 15))};

    // Empty order table: the first number.
    const RaisedOrder first = raiseInternalOrder(gConn, o);
    EXPECT_EQ(first.number, "00000001");
    // Raising the order also turns the lamp from faulty to UnderRepair. The repeated calls below
    // therefore meet a lamp that is no longer faulty, and answer with an empty number.
    EXPECT_EQ(dayRow(gConn, 7, today).hours[9], std::optional<int>(UnderRepair));

    // The same lamp again, from this or another workstation: nothing more is written.
    EXPECT_TRUE(raiseInternalOrder(gConn, o).number.isEmpty());
    auto other = secondConnection();
    EXPECT_TRUE(raiseInternalOrder(*other, o).number.isEmpty());
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG派工单").toInt(), 1);

    // Largest serial 41 while 00000042 exists (written by other means): the order takes 43.
    exec("INSERT INTO PG派工单 (编号, 流水号, 部门编号) VALUES ('00000041', 41, 'D01');\n"
         "INSERT INTO PG派工单 (编号, 流水号, 部门编号) VALUES ('00000042', 1, 'D01');\n");
    // Hour 10 is still faulty and so can raise its own order. The largest 流水号 is 41, which would
    // give 42, but that 编号 is taken by a row whose own serial is 1, so the number moves on to 43.
    o.hour = 10;
    EXPECT_EQ(raiseInternalOrder(gConn, o).number, "00000043");

    const RecordSet r = gConn.query("SELECT 部门编号, 部门名称, 报修人, 地址, 报修部位, 报修内容, 报修来源, 报修时间, 派工日期, 撤消时间, 是否销单"
                                    " FROM PG派工单 WHERE 编号 = '00000001'");
    ASSERT_EQ(r.count(), 1);
    EXPECT_EQ(r.text(0, "部门编号"), "D01");
    EXPECT_EQ(r.text(0, "部门名称"), "工程部");
    EXPECT_EQ(r.text(0, "报修人"), "王建国");
    EXPECT_EQ(r.text(0, "地址"), "1号泵房");
    EXPECT_EQ(r.text(0, "报修部位"), "EQ1 1号生活水泵");
    EXPECT_EQ(r.text(0, "报修内容"), "出口压力低");
    EXPECT_EQ(r.text(0, "报修来源"), "内部报修");
    EXPECT_EQ(r.dateTime(0, "报修时间"), QDateTime(today, QTime(10, 15)));
    // A new request must leave these dates Null, neither dispatched nor withdrawn.
    EXPECT_TRUE(r.isNull(0, "派工日期"));
    EXPECT_TRUE(r.isNull(0, "撤消时间"));
    EXPECT_EQ(r.toInt(0, "是否销单"), 0);
}

TEST_F(OperationStoreTest, TheDemoCompanyHasPlansRecordsAndEveryLamp)
{
    loadDemo();
    const QDate today = Clock::today();
    const QDate lastMonth = today.addMonths(-1);
    EXPECT_GT(departmentPlans(gConn, "D01", today.year(), today.month(), today.month()).size(), 0);
    EXPECT_GT(departmentPlans(gConn, "D01", lastMonth.year(), lastMonth.month(), lastMonth.month()).size(), 0);
    EXPECT_GT(periodRecords(gConn, "EQ10001", lastMonth.year(), lastMonth.month(), lastMonth.month()).size(), 0);
    EXPECT_TRUE(departmentHasMonitoring(gConn, "D01", today));
    QSet<int> lamps;
    for (const DayRow& d : departmentDayRows(gConn, "D01", today))
        for (const auto& h : d.hours)
            if (h)
                lamps << *h;
    // Comparing whole sets demands that each of the four states occurs somewhere today and that no
    // other value does.
    EXPECT_EQ(lamps, (QSet<int>{0, 1, 2, 3}));
}

TEST_F(OperationStoreTest, ATextLongerThanItsColumnIsRefusedByNameAndNothingIsWritten)
{
    // One character over the limit of 500, and a Chinese one, so the refusal has to count
    // characters and not encoded bytes.
    const QString long501(501, QChar(0x8FD0));
    // Each entry holds a write, the message it must be refused with, and a count on the table it
    // would have written to.
    expectRefused({
        {"slot", [&] { insertSlot(gConn, {0, "P1", "08:00", "17:00", long501, kDailyStartStop}); },
         "“计划内容及运行要求”最多可输入 500 个字，现有 501 个。", "SELECT COUNT(*) FROM 设备运行时段设置"},
        {"record",
         [&] { addRecord(gConn, {0, "P1", 2026, 3, 2, "08:00", Running, long501, "王建国", QDateTime(QDate(2026, 3, 2), QTime(8, 5))}); },
         "“说明”最多可输入 500 个字，现有 501 个。", "SELECT COUNT(*) FROM 设备运行记录"},
        {"internal order",
         [&] {
             raiseInternalOrder(gConn, {1, QDate(2026, 3, 2), 8, "D01", "工程部", "王建国", "1号楼水泵房",
                                        QString(101, QChar(0x4F4D)), "水泵异响", QDateTime(QDate(2026, 3, 2), QTime(8, 5))});
         },
         "“报修部位”最多可输入 100 个字，现有 101 个。", "SELECT COUNT(*) FROM PG派工单"},
    });
}

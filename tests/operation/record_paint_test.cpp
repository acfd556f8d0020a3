// The running-record grid's cells: the state in force at each day and recorded time, painted
// up to the present moment and down to the last record.
#include "operation/record_paint.h"
#include <gtest/gtest.h>

using namespace operation;

namespace {

// Checks the painting of the running-record grid without a database, by turning its cells into
// text. Records made by rec go to picture, which gets the time rows from timeRows, has paintStates
// work out the cells and prints one line per time row with one character per day. A case is then a
// small drawing compared as a whole.
RunRecord rec(int month, int day, const char* time, int state)
{
    RunRecord r;
    r.equipment = "P1";
    r.year = 2026;
    r.month = month;
    r.day = day;
    r.time = time;
    r.state = state;
    return r;
}

QList<QDate> daysOf(const QDate& first, const QDate& last)
{
    QList<QDate> out;
    for (QDate d = first; d <= last; d = d.addDays(1))
        out << d;
    return out;
}

// One text per time row: "time:" then a character per day, the state or "." unpainted.
QStringList picture(const QList<QDate>& days, int initial, const QList<RunRecord>& records, const QDateTime& now)
{
    const QStringList times = timeRows(records);
    // The cells come as one flat list, time row after time row: with 14 days, the first day of the
    // second row is cell 14. A negative value means unpainted, which keeps it apart from state 0.
    const auto cells = paintStates(days, times, initial, records, now);
    QStringList out;
    for (int t = 0; t < times.size(); ++t) {
        QString line = times[t] + ":";
        for (int d = 0; d < days.size(); ++d)
            line += cells[t * days.size() + d] < 0 ? QChar('.') : QChar('0' + cells[t * days.size() + d]);
        out << line;
    }
    return out;
}

}

TEST(RecordPaint, CellsCarryTheStateInForceUpToNow)
{
    const QList<QDate> dec1to14 = daysOf(QDate(2026, 12, 1), QDate(2026, 12, 14));
    struct Case {
        const char* what;
        int initial;
        QList<RunRecord> records;
        QDateTime now;
        QStringList expected;
    };
    // Past days are painted in all rows, today only in rows before the present moment, so at
    // exactly 00:00 on the 2nd just the 1st is filled. A record counts from its own row on: 08:00
    // on the 3rd shows 2 in that row on the 3rd, but in the 00:00 row only from the 4th.
    const Case cases[] = {
        {"no record: the carried state on past days, today's 00:00 row, nothing later", 1, {},
         QDateTime(QDate(2026, 12, 13), QTime(10, 0)),
         {"00:00:1111111111111.", "24:00:111111111111.."}},
        {"nothing known before: 停机 painted", 0, {}, QDateTime(QDate(2026, 12, 2), QTime(0, 0)),
         {"00:00:0.............", "24:00:0............."}},
        {"the last record on the 5th runs on to the 12th, up to now", 1,
         {rec(12, 3, "08:00", 2), rec(12, 5, "09:30", 3)}, QDateTime(QDate(2026, 12, 12), QTime(15, 0)),
         {"00:00:111223333333..", "08:00:112223333333..", "09:30:112233333333..", "24:00:11223333333..."}},
        {"today's record at 08:00, now 15:00: rows before now, not 24:00", 0,
         {rec(12, 14, "08:00", 1), rec(12, 14, "12:00", 2)}, QDateTime(QDate(2026, 12, 14), QTime(15, 0)),
         {"00:00:00000000000000", "08:00:00000000000001", "12:00:00000000000002", "24:00:0000000000000."}},
        {"a record entered for later today paints the rows leading to it", 1,
         {rec(12, 14, "18:00", 3)}, QDateTime(QDate(2026, 12, 14), QTime(9, 0)),
         {"00:00:11111111111111", "18:00:11111111111113", "24:00:1111111111111."}},
        {"a period wholly in the future", 2, {}, QDateTime(QDate(2026, 11, 30), QTime(23, 0)),
         {"00:00:..............", "24:00:.............."}},
        {"a period wholly in the past: the last state runs to its end", 1,
         {rec(12, 2, "00:00", 2), rec(12, 10, "06:00", 0)}, QDateTime(QDate(2027, 1, 5), QTime(8, 0)),
         {"00:00:12222222220000", "06:00:12222222200000", "24:00:12222222200000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(picture(dec1to14, c.initial, c.records, c.now), c.expected);
    }
}

TEST(RecordPaint, TimeRowsAreTheRecordedTimesBetweenMidnights)
{
    EXPECT_EQ(timeRows({}), QStringList({"00:00", "24:00"}));
    // The repeated 18:30 gives one row, the record at 00:00 falls into the fixed first row, and
    // 08:05 is sorted ahead although it was recorded on a later day.
    EXPECT_EQ(timeRows({rec(3, 1, "18:30", 1), rec(3, 2, "00:00", 0), rec(3, 2, "08:05", 1), rec(3, 9, "18:30", 2)}),
              QStringList({"00:00", "08:05", "18:30", "24:00"}));
}

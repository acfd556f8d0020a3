/*
 * Checks how promptly a repair counts as started, and how the text of the minutes box becomes a
 * number, with neither a window nor a database. Each table row hands its times, the present one
 * among them, and a threshold to the rule, so that no result hangs on the clock. The second table
 * does the same for the threshold reader.
 */
#include "repair/statistics/timeliness.h"
#include <gtest/gtest.h>

namespace {
QDateTime t(int day, int h, int m, int s = 0) { return QDateTime(QDate(2026, 12, day), QTime(h, m, s)); }
// An invalid QDateTime stands for a time the order does not have.
const QDateTime none;
}

TEST(Timeliness, ClassifiesAtItsBoundaries)
{
    struct Case {
        const char* name;
        QDateTime received, appointment, started, now;
        double threshold;
        const char* expected;
    };
    const QDateTime now = t(13, 10, 30);
    // Minutes run from the appointment if there is one, else from reception, up to the start or,
    // without one, up to now. Received 10:00 and now 10:30 gives 30, not over 30; received 09:59
    // gives 31 and is late.
    const Case cases[] = {
        {"not started, received 30 min ago", t(13, 10, 0), none, none, now, 30, "无修理记录"},
        {"not started, received 31 min ago", t(13, 9, 59), none, none, now, 30, "不及时"},
        {"seconds are cut to the minute", t(13, 10, 0, 50), none, none, t(13, 10, 30, 10), 30, "无修理记录"},
        {"seconds cut, one minute over", t(13, 9, 59, 59), none, none, t(13, 10, 30, 0), 30, "不及时"},
        {"appointment tomorrow", t(12, 8, 0), t(14, 9, 0), none, now, 30, "未到预约时间"},
        {"appointment one second ahead", t(12, 8, 0), t(13, 10, 30, 1), none, now, 0, "未到预约时间"},
        {"appointment right now", t(12, 8, 0), now, none, now, 0, "无修理记录"},
        {"appointment 45 min ago", t(12, 8, 0), t(13, 9, 45), none, now, 30, "不及时"},
        {"appointment 30 min ago", t(12, 8, 0), t(13, 10, 0), none, now, 30, "无修理记录"},
        {"started in the appointment's minute", t(12, 8, 0), t(13, 9, 0), t(13, 9, 0, 40), now, 0, "及时"},
        {"started 45 min after the appointment", t(12, 8, 0), t(13, 9, 0), t(13, 9, 45), now, 30, "不及时"},
        {"started an hour before the appointment", t(12, 8, 0), t(13, 10, 0), t(13, 9, 0), now, 0, "及时"},
        {"started 100 min after reception, threshold 120", t(13, 8, 0), none, t(13, 9, 40), now, 120, "及时"},
        {"started 100 min after reception, threshold 100", t(13, 8, 0), none, t(13, 9, 40), now, 100, "及时"},
        {"started 100 min after reception, threshold 99", t(13, 8, 0), none, t(13, 9, 40), now, 99, "不及时"},
        {"threshold 0, start within the minute", t(13, 8, 0, 5), none, t(13, 8, 0, 55), now, 0, "及时"},
        {"threshold 0, start in the next minute", t(13, 8, 0, 55), none, t(13, 8, 1, 0), now, 0, "不及时"},
        {"fractional threshold", t(13, 8, 0), none, t(13, 8, 2), now, 1.5, "不及时"},
        {"start before reception", t(13, 8, 0), none, t(13, 7, 0), now, 0, "及时"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(及时情况判定(c.received, c.appointment, c.started, c.now, c.threshold), QString::fromUtf8(c.expected));
    }
}

TEST(Timeliness, ThresholdBoxTextIsItsLeadingNumber)
{
    // Reading stops at the first character that cannot continue the number, so "1.2.3" gives 1.2;
    // a text with no leading number gives 0.
    const std::pair<const char*, double> cases[] = {
        {"30", 30}, {"1.5", 1.5}, {"-3", -3}, {"", 0}, {"-", 0}, {"1.2.3", 1.2}, {"12abc", 12}, {" 45", 45},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(timeliness::thresholdOf(QString::fromUtf8(text)), value) << text;
}

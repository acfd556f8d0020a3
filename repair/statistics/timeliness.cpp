/*
 * Grades how promptly the repair of one order began, keeping no state and reading no clock: the
 * caller hands in every time, now included.
 */
#include "repair/statistics/timeliness.h"
#include "platform/vb.h"

namespace timeliness {

namespace {
// Times are compared as the wall clock shows them: dates and times of day, no time zone.
qint64 minuteOf(const QDateTime& t) { return t.date().toJulianDay() * 1440 + t.time().hour() * 60 + t.time().minute(); }
qint64 msecOf(const QDateTime& t) { return t.date().toJulianDay() * 86400000LL + t.time().msecsSinceStartOfDay(); }
bool later(const QDateTime& a, const QDateTime& b) { return msecOf(a) > msecOf(b); }
}

// Cutting both ends first counts minute marks, not elapsed time: 08:00:59 to 08:30:01 gives 30,
// though 29 minutes and 2 seconds passed.
qint64 minutesBetween(const QDateTime& a, const QDateTime& b) { return minuteOf(b) - minuteOf(a); }

double thresholdOf(const QString& text) { return vb::Val(text); }

}

QString 及时情况判定(const QDateTime& 报修时间, const QDateTime& 预约时间, const QDateTime& 维修开始时间,
                   const QDateTime& now, double threshold)
{
    using namespace timeliness;
    const bool appointed = 预约时间.isValid();
    if (!维修开始时间.isValid()) {
        // This compares to the millisecond, so an appointment seconds ahead within the same minute
        // still counts as ahead.
        if (appointed && later(预约时间, now))
            return QStringLiteral("未到预约时间");
        const qint64 m = minutesBetween(appointed ? 预约时间 : 报修时间, now);
        return m <= threshold ? QStringLiteral("无修理记录") : QStringLiteral("不及时");
    }
    if (appointed && later(预约时间, 维修开始时间))
        return QStringLiteral("及时");
    const qint64 m = minutesBetween(appointed ? 预约时间 : 报修时间, 维修开始时间);
    // The threshold itself is still in time: with 30, a start 30 minutes on passes and 31 fails.
    return m <= threshold ? QStringLiteral("及时") : QStringLiteral("不及时");
}

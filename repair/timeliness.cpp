/*
 * Judges whether a repair started in time by counting minutes from the appointment, or from the
 * report when there is none, to the start of work or, without one, to now. A start before the
 * appointment is in time whatever the threshold.
 */
#include "repair/timeliness.h"
#include "platform/vb.h"

namespace timeliness {

qint64 minutesBetween(const QDateTime& a, const QDateTime& b)
{
    auto minuteOf = [](const QDateTime& t) {
        const qint64 s = t.toSecsSinceEpoch();
        // Rounds down before 1970 too: -1 s gives minute -1, not 0. Whole clock minutes are
        // compared, so 10:00:59 to 10:01:00 counts as 1.
        return s >= 0 ? s / 60 : -((-s + 59) / 60);
    };
    return minuteOf(b) - minuteOf(a);
}

double thresholdOf(const QString& text) { return vb::Val(text); }

}

QString 及时情况判定(const QDateTime& 报修时间, const QDateTime& 预约时间, const QDateTime& 维修开始时间,
                   const QDateTime& now, double threshold)
{
    using timeliness::minutesBetween;
    const bool appointed = 预约时间.isValid();
    if (!维修开始时间.isValid()) {
        if (appointed && 预约时间 > now)
            return QStringLiteral("未到预约时间");
        const qint64 m = minutesBetween(appointed ? 预约时间 : 报修时间, now);
        return m <= threshold ? QStringLiteral("无修理记录") : QStringLiteral("不及时");
    }
    if (appointed && 预约时间 > 维修开始时间)
        return QStringLiteral("及时");
    const qint64 m = minutesBetween(appointed ? 预约时间 : 报修时间, 维修开始时间);
    return m <= threshold ? QStringLiteral("及时") : QStringLiteral("不及时");
}

#pragma once
// Whether the repair of an order started in time: the minutes from the appointment (or, without
// one, from the reception) to the start of the repair, or to now while it has not started, held
// against a threshold in minutes.
#include <QDateTime>
#include <QString>

namespace timeliness {

// Minute boundaries from a to b: both cut to whole minutes, negative when b is earlier.
qint64 minutesBetween(const QDateTime& a, const QDateTime& b);

// The threshold box's text as a number of minutes: its leading number, 0 when there is none.
double thresholdOf(const QString& text);

}

// "未到预约时间", "无修理记录", "不及时" or "及时". An invalid QDateTime stands for an empty column.
QString 及时情况判定(const QDateTime& 报修时间, const QDateTime& 预约时间, const QDateTime& 维修开始时间,
                   const QDateTime& now, double threshold);

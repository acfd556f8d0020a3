#include "operation/record_paint.h"
#include <algorithm>

namespace operation {

namespace {
// Minutes since midnight of a stored "HH:MM" ("24:00" is 1440); -1 for any other text, which
// then sorts by its text.
int minuteOf(const QString& t)
{
    if (t.size() != 5)
        return -1;
    const QChar* q = t.constData();
    const auto p = [q](int i) { return char16_t(q[i].unicode()); };
    const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9' ? int(c - u'0') : -100; };
    const int h = digit(p(0)) * 10 + digit(p(1)), m = digit(p(3)) * 10 + digit(p(4));
    if (p(2) != u':' || h < 0 || m < 0 || m > 59 || h > 24 || (h == 24 && m > 0))
        return -1;
    return h * 60 + m;
}
}

QStringList timeRows(const QList<RunRecord>& records)
{
    // A minute table keeps the distinct times in order without sorting a month of texts.
    std::vector<bool> seen(1441, false);
    QStringList odd;
    for (const RunRecord& r : records) {
        const int m = minuteOf(r.time);
        if (m > 0 && m < 1440)
            seen[m] = true;
        else if (m < 0)
            odd << r.time;
    }
    QStringList middle;
    for (int m = 1; m < 1440; ++m)
        if (seen[m])
            middle << QString::asprintf("%02d:%02d", m / 60, m % 60);
    if (!odd.isEmpty()) {
        middle += odd;
        std::sort(middle.begin(), middle.end());
        middle.erase(std::unique(middle.begin(), middle.end()), middle.end());
    }
    return QStringList{"00:00"} + middle + QStringList{"24:00"};
}

QVector<qint8> paintStates(const QList<QDate>& days, const QStringList& times, int initial,
                           const QList<RunRecord>& records, const QDateTime& now)
{
    QVector<qint8> out(times.size() * days.size(), -1);
    if (days.isEmpty())
        return out;
    const qint64 firstDay = days.first().toJulianDay();
    const qint64 lastShown = days.last().toJulianDay();
    const qint64 today = now.date().toJulianDay();
    const QString nowText = now.toString("HH:mm");
    // A time as a number that orders as its text does: minutes, or after every real time the
    // text's place among the odd texts.
    QStringList oddTimes;
    for (const QString& t : times)
        if (minuteOf(t) < 0)
            oddTimes << t;
    for (const RunRecord& r : records)
        if (minuteOf(r.time) < 0)
            oddTimes << r.time;
    const bool anyOdd = !oddTimes.isEmpty() || minuteOf(nowText) < 0;
    QStringList all;   // rare: texts that are no clock time; everything is then ordered by its text
    if (anyOdd) {
        all = oddTimes + times;
        all << nowText;
        for (const RunRecord& r : records)
            all << r.time;
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
    }
    const auto key = [&](const QString& t) {
        return anyOdd ? int(std::lower_bound(all.begin(), all.end(), t) - all.begin()) : minuteOf(t);
    };
    // Records of the shown days only, in day and time order (the order they are read in).
    struct Mark {
        qint64 day;
        int time;
        int state;
    };
    std::vector<Mark> marks;
    marks.reserve(records.size());
    for (const RunRecord& r : records) {
        const QDate d(r.year, r.month, r.day);
        if (d.isValid() && d.toJulianDay() >= firstDay && d.toJulianDay() <= lastShown)
            marks.push_back({d.toJulianDay(), key(r.time), r.state});
    }
    std::vector<int> rowTimes;
    rowTimes.reserve(times.size());
    for (const QString& t : times)
        rowTimes.push_back(key(t));
    const int nowTime = key(nowText);
    const bool anyMark = !marks.empty();
    const qint64 lastDay = anyMark ? marks.back().day : 0;
    const int lastTime = anyMark ? marks.back().time : 0;

    const qsizetype dayCount = days.size();
    int state = initial;
    size_t next = 0;
    for (qsizetype di = 0; di < dayCount; ++di) {
        const qint64 day = firstDay + di;
        for (qsizetype ti = 0; ti < qsizetype(rowTimes.size()); ++ti) {
            const int t = rowTimes[ti];
            // A record takes effect on its own row and holds until the next one.
            while (next < marks.size() && (marks[next].day < day || (marks[next].day == day && marks[next].time <= t)))
                state = marks[next++].state;
            const bool past = day < today || (day == today && t < nowTime);
            const bool beforeLastRecord = anyMark && (day < lastDay || (day == lastDay && t <= lastTime));
            if (past || beforeLastRecord)
                out[ti * dayCount + di] = qint8(state);
        }
    }
    return out;
}

}

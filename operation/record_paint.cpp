#include "operation/record_paint.h"
#include <algorithm>

namespace operation {

QStringList timeRows(const QList<RunRecord>& records)
{
    QStringList middle;
    for (const RunRecord& r : records)
        if (r.time != "00:00" && r.time != "24:00")
            middle << r.time;
    std::sort(middle.begin(), middle.end());
    middle.erase(std::unique(middle.begin(), middle.end()), middle.end());
    return QStringList{"00:00"} + middle + QStringList{"24:00"};
}

QVector<QVector<qint8>> paintStates(const QList<QDate>& days, const QStringList& times, int initial,
                                    const QList<RunRecord>& records, const QDateTime& now)
{
    const QDate today = now.date();
    const QString nowText = now.toString("HH:mm");
    // Records of the shown days only, in day and time order (the order they are read in).
    struct Mark {
        QDate day;
        QString time;
        int state;
    };
    QList<Mark> marks;
    for (const RunRecord& r : records) {
        const QDate d(r.year, r.month, r.day);
        if (d.isValid() && !days.isEmpty() && d >= days.first() && d <= days.last())
            marks << Mark{d, r.time, r.state};
    }
    const bool anyMark = !marks.isEmpty();
    const QDate lastDay = anyMark ? marks.last().day : QDate();
    const QString lastTime = anyMark ? marks.last().time : QString();

    QVector<QVector<qint8>> out(days.size(), QVector<qint8>(times.size(), -1));
    int state = initial;
    qsizetype next = 0;
    for (int di = 0; di < days.size(); ++di) {
        const QDate day = days[di];
        for (int ti = 0; ti < times.size(); ++ti) {
            const QString& t = times[ti];
            // A record takes effect on its own row and holds until the next one.
            while (next < marks.size() && (marks[next].day < day || (marks[next].day == day && marks[next].time <= t)))
                state = marks[next++].state;
            const bool past = day < today || (day == today && t < nowText);
            const bool beforeLastRecord = anyMark && (day < lastDay || (day == lastDay && t <= lastTime));
            if (past || beforeLastRecord)
                out[di][ti] = qint8(state);
        }
    }
    return out;
}

}

/*
 * Tells the time from one shared pinned value while it is set, else from the system clock.
 */
#include "platform/clock.h"
#include <optional>

namespace {
std::optional<QDateTime>& fixedTime()
{
    static std::optional<QDateTime> t;
    return t;
}
}

QDateTime Clock::now()
{
    if (fixedTime())
        return *fixedTime();
    QDateTime t = QDateTime::currentDateTime();
    // Drops the milliseconds: 10:20:30.456 becomes 10:20:30; a pinned time keeps its own.
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

QDate Clock::today() { return now().date(); }
void Clock::setFixed(const QDateTime& t) { fixedTime() = t; }
void Clock::reset() { fixedTime().reset(); }

/*
 * Reads date-time text and writes it in two forms. parseRepairDateTime() takes back what both
 * writers produce, including the default form, which leaves midnight out. defaultDateTimeText()
 * relies on writeDefaultDateTime(), which gets its year, month and day from civilFromDays().
 */
#include "widgets/date_time_text.h"
#include <QRegularExpression>

QDateTime parseRepairDateTime(const QString& text)
{
    // The day as the date boxes take it (2027-03-15, 2027/3/15, 20270315), then the time.
    static const QRegularExpression re(
        "^\\s*(?:(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})|(\\d{4})(\\d{2})(\\d{2}))"
        "(?:[ T]+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$");
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    // Groups 1 to 3 hold a date with separators, 4 to 6 one without: "20270315" leaves group 1
    // empty, so reading starts at 4.
    const int day = m.captured(1).isEmpty() ? 4 : 1;
    const QDate d(m.captured(day).toInt(), m.captured(day + 1).toInt(), m.captured(day + 2).toInt());
    // The pattern only counts digits: 2027-02-30 matches and is refused here, as 24:00 is by the
    // time check below.
    if (!d.isValid())
        return {};
    if (m.captured(7).isEmpty())
        return QDateTime(d, QTime(0, 0));
    const QTime t(m.captured(7).toInt(), m.captured(8).toInt(), m.captured(9).isEmpty() ? 0 : m.captured(9).toInt());
    if (!t.isValid())
        return {};
    return QDateTime(d, t);
}

QString composeRepairDateTime(const QDate& date, int hour, int minute)
{
    return date.toString("yyyy-MM-dd") + " " + QString("%1:%2").arg(hour, 2, 10, QChar('0')).arg(minute, 2, 10, QChar('0'));
}

namespace widgets {

QString defaultDateTimeText(const QDateTime& t)
{
    QString s;
    if (t.isValid())
        writeDefaultDateTime(s, t.date(), t.time());
    return s;
}

void writeDefaultDateTime(QString& into, const QDate& d, const QTime& t)
{
    into.resize(0);
    if (!d.isValid())
        return;
    const bool midnight = !t.isValid() || t == QTime(0, 0);
    int y = 0, m = 0, day = 0;
    civilFromDays(d.toJulianDay() - 2440588, y, m, day);
    if (y < 1 || y > 9999) {
        into = midnight ? d.toString(QStringLiteral("yyyy-MM-dd"))
                        : QDateTime(d, t).toString(QStringLiteral("yyyy-MM-dd H:mm:ss"));
        return;
    }
    // The raw writes below must fill exactly this length: 10 for a date, 18 for "2027-03-15
    // 9:05:07", 19 with a two-digit hour.
    into.resize(midnight ? 10 : (t.hour() < 10 ? 18 : 19));
    char16_t* p = reinterpret_cast<char16_t*>(into.data());
    auto two = [&p](int v) {
        *p++ = char16_t(u'0' + v / 10);
        *p++ = char16_t(u'0' + v % 10);
    };
    two(y / 100);
    two(y % 100);
    *p++ = u'-';
    two(m);
    *p++ = u'-';
    two(day);
    if (midnight)
        return;
    *p++ = u' ';
    if (t.hour() >= 10)
        *p++ = char16_t(u'0' + t.hour() / 10);
    *p++ = char16_t(u'0' + t.hour() % 10);
    *p++ = u':';
    two(t.minute());
    *p++ = u':';
    two(t.second());
}

void civilFromDays(qint64 days, int& year, int& month, int& day)
{
    // The times of a list come in order: most fall on the day of the one before.
    thread_local qint64 lastDays = 0;
    // Day 0 is 1970-01-01, so the starting values are already a right answer.
    thread_local int last[3] = {1970, 1, 1};
    if (days == lastDays) {
        year = last[0];
        month = last[1];
        day = last[2];
        return;
    }
    // Years run from 1 March here, which puts the leap day last. Day 0 gives z 719468, era 4, doe
    // 135080, yoe 369, doy 306, mp 10: day 1, month 1, year 1969 + 1.
    const qint64 z = days + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
    lastDays = days;
    last[0] = year;
    last[1] = month;
    last[2] = day;
}

}

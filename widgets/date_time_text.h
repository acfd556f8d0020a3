#pragma once
// Dates and times as the windows' boxes show and read them.
#include <QDate>
#include <QDateTime>
#include <QString>

// Reads the date-time texts the windows accept: "yyyy-MM-dd HH:mm[:ss]", "yyyy/MM/dd HH:mm[:ss]"
// (the lists' form), single-digit month/day/hour forms, or a date alone (midnight). Anything
// else gives an invalid QDateTime.
QDateTime parseRepairDateTime(const QString& text);
// The date-time picker's composed form: "yyyy-MM-dd HH:mm".
QString composeRepairDateTime(const QDate& date, int hour, int minute);

namespace widgets {

// A date and time in the workstation's own text: short date, and the time when there is one.
QString defaultDateTimeText(const QDateTime& t);
// The same text written into `into`'s own room (lists write it for every row); an invalid time
// counts as midnight, an invalid date gives an empty text.
void writeDefaultDateTime(QString& into, const QDate& d, const QTime& t);
// The proleptic Gregorian date of a count of days since 1970-01-01, by 400-year eras: one
// conversion instead of QDate's three calls for year, month and day. Years before 1 count a
// year 0 (QDate has none).
void civilFromDays(qint64 days, int& year, int& month, int& day);

}

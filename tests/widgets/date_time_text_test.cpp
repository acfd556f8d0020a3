#include "widgets/date_time_text.h"
#include <gtest/gtest.h>

// Lists write their dates by hand: every day they can meet must read as the general formatter
// writes it, across month ends, leap days and century years, and at the ends of the calendar.
TEST(DateTimeText, WrittenTextsAreTheFormattersTexts)
{
    QList<QDate> days;
    for (QDate d(1899, 12, 25); d <= QDate(1901, 3, 5); d = d.addDays(1))
        days << d;
    for (QDate d(1999, 12, 1); d <= QDate(2001, 3, 31); d = d.addDays(1))
        days << d;
    for (QDate d(1970, 1, 1); d <= QDate(2100, 12, 31); d = d.addDays(29))
        days << d;
    days << QDate(1, 1, 1) << QDate(999, 12, 31) << QDate(1000, 1, 1) << QDate(1969, 12, 31) << QDate(9999, 12, 31)
         << QDate(2400, 2, 29) << QDate(-5, 3, 1) << QDate(10000, 1, 1);
    const QTime times[] = {QTime(0, 0), QTime(), QTime(0, 0, 1), QTime(9, 5, 7), QTime(10, 0), QTime(23, 59, 59)};
    QString into = QStringLiteral("what the former line held");
    for (const QDate& d : days) {
        for (const QTime& t : times) {
            const bool midnight = !t.isValid() || t == QTime(0, 0);
            const QString expected = midnight ? d.toString("yyyy-MM-dd") : QDateTime(d, t).toString("yyyy-MM-dd H:mm:ss");
            widgets::writeDefaultDateTime(into, d, t);
            ASSERT_EQ(into, expected) << qPrintable(expected);
            if (t.isValid()) {
                EXPECT_EQ(widgets::defaultDateTimeText(QDateTime(d, t)), expected);
            }
        }
        int y = 0, m = 0, day = 0;
        widgets::civilFromDays(d.toJulianDay() - 2440588, y, m, day);
        // Years before 1 are counted with a year 0, one off QDate's.
        EXPECT_EQ(QDate(y > 0 ? y : y - 1, m, day), d) << y;
    }
    widgets::writeDefaultDateTime(into, QDate(), QTime(8, 0));
    EXPECT_TRUE(into.isEmpty());
    EXPECT_TRUE(widgets::defaultDateTimeText(QDateTime()).isEmpty());
}

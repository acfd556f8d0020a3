/*
 * Feeds tables of values to the date readers and the number writer, checking that bad dates show
 * as empty text and that a reused string keeps nothing of its earlier content.
 */
#include "app/text_values.h"
#include <gtest/gtest.h>

TEST(StoredTime, ImpossibleDatesAreShownAsNone)
{
    // A null that still has the string type, unlike the typeless QVariant() below; both must count
    // as nothing stored.
    const QVariant null(QMetaType(QMetaType::QString));
    const struct {
        QVariant stored;
        const char* shown;
        // True just for text that is present but gives no real date, so an empty value shows the
        // same "" without being flagged.
        bool unreadable;
    } cases[] = {
        {QString("2026-12-08 10:00:00"), "2026-12-08", false},
        {QString("2026-12-08 10:00"), "2026-12-08", false},
        {QString("2026-12-08"), "2026-12-08", false},
        {QString("2026-12-08 10:00:00.000"), "2026-12-08", false},
        {QString("2026/12/8"), "2026-12-08", false},
        {QDateTime(QDate(2026, 12, 8), QTime(10, 0)), "2026-12-08", false},
        {QDate(2026, 12, 8), "2026-12-08", false},
        // Written by other programs.
        {QString("2015-02-30"), "", true},
        {QString("2026-12-32 10:00:00"), "", true},
        {QString("2026-12-08 25:61"), "", true},
        {QString("2026-13-01"), "", true},
        {QString("下周一"), "", true},
        // Nothing stored.
        {null, "", false},
        {QVariant(), "", false},
        {QString(""), "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // Starts as the opposite of the expected flag, so a call that leaves it unset fails.
        bool unreadable = !c.unreadable;
        storedTime(c.stored, &unreadable);
        EXPECT_EQ(unreadable, c.unreadable);
        EXPECT_EQ(dateText(c.stored), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(storedTime(QString("2026-12-08 10:05:30")).time(), QTime(10, 5, 30));
}

TEST(WriteNumber, ReusedStringHoldsOnlyTheLastNumber)
{
    QString s;
    const struct {
        qint64 n;
        const char* text;
    } cases[] = {{123456789012LL, "123456789012"}, {7, "7"}, {0, "0"}, {-42, "-42"}, {2000, "2000"}};
    // The order matters: 7 follows twelve digits, so leftovers would show.
    for (const auto& c : cases) {
        writeNumber(s, c.n);
        EXPECT_EQ(s, QString::fromLatin1(c.text));
    }
    // A string shared elsewhere is left as it was.
    const QString kept = s;
    // Both strings share one buffer until this write, which must detach s first.
    writeNumber(s, 5);
    EXPECT_EQ(kept, "2000");
    EXPECT_EQ(s, "5");
}

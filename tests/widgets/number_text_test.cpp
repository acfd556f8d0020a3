#include "widgets/number_text.h"
#include <gtest/gtest.h>

// Amounts in whole cents are written without the general conversion: the texts must be the
// ones it writes, and every other number still goes to it.
TEST(NumberText, PlainNumberWritesWhatTheGeneralConversionWrites)
{
    QList<double> values = {0.0, -0.0, 0.01, -0.05, 0.1, 0.3, 0.1 + 0.2, 1.005, 12.5, 30, -42.5, 1234.56,
                            99999999999.99, 100000000000.0, 123456789012.34, 1e15, 1e-5, 0.001, 2.675,
                            1.0 / 3, 6.02e23, -1e-300, qQNaN(), qInf()};
    for (qint64 c = -100000; c <= 100000; c += 3)
        values << double(c) / 100 << double(c) * 0.01;
    for (double v : values) {
        const QString general = v == 0 ? QStringLiteral("0") : QString::number(v, 'g', 15);
        EXPECT_EQ(widgets::plainNumber(v), general) << v;
    }
}

TEST(NumberText, AmountTextReadsStoredNumbersAsTheirText)
{
    struct Case { QVariant stored; const char* shown; } cases[] = {
        {QVariant(), "0"}, {QVariant(QMetaType(QMetaType::Double)), "0"}, {30.0, "30"}, {12.5, "12.5"},
        {qint64(45), "45"}, {7, "7"}, {QString(" 8.50 "), "8.5"}, {QString("abc"), "abc"}, {0.1 + 0.2, "0.3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(widgets::amountText(c.stored), QString::fromUtf8(c.shown)) << qPrintable(c.stored.toString());
}

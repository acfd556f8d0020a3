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
        // Every digit stored: a NUMERIC's text a double cannot hold, a large REAL, a large integer.
        {QString("9999999999999.9999"), "9999999999999.9999"}, {QString("123456789012345.6789"), "123456789012345.6789"},
        {QString("-999999999999999.9999"), "-999999999999999.9999"}, {QString("3600.0000"), "3600"},
        {QString(".5"), "0.5"}, {123456789012345.67, "123456789012345.67"}, {1e15, "1000000000000000"},
        {qint64(10000000000000), "10000000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(widgets::amountText(c.stored), QString::fromUtf8(c.shown)) << qPrintable(c.stored.toString());
}

// Amounts shown summed digit by digit: no digit of a long amount lost, no wrap.
TEST(NumberText, AmountSumAddsTheShownAmountsDigitByDigit)
{
    const struct {
        QStringList amounts;
        const char* sum;
    } cases[] = {
        {{"123456789012345.67", "123456789012345.67"}, "246913578024691.34"},
        {{"9999999999999.9999", "0.0001"}, "10000000000000"},
        {{"999999999999999.9999", "999999999999999.9999"}, "1999999999999999.9998"},
        {{"12.5", ""}, "12.5"}, {{"", ""}, "0"}, {{"0.1", "0.2"}, "0.3"}, {{"-12.50", "2.5"}, "-10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(widgets::amountSum(c.amounts), QString::fromUtf8(c.sum)) << qPrintable(c.amounts.join(" + "));
    // Past what 128 bits hold (a REAL of 1e308 another program stored): every digit still added.
    const QString nines(40, u'9');
    const struct {
        QStringList amounts;
        QString sum;
    } longCases[] = {
        {{"1" + QString(308, u'0'), "1" + QString(308, u'0')}, "2" + QString(308, u'0')},
        {{nines + ".5", "0.5"}, "1" + QString(40, u'0')},
        {{"-" + nines, "1"}, "-" + QString(39, u'9') + "8"},
        {{nines, "-" + nines + ".25"}, "-0.25"},
        {{nines, "-" + nines}, "0"},
        {{"1" + QString(40, u'0'), "-0.01"}, QString(40, u'9') + ".99"},
    };
    for (const auto& c : longCases)
        EXPECT_EQ(widgets::amountSum(c.amounts), c.sum) << qPrintable(c.amounts.join(" + "));
}

// A stored fee that is no number is told, never shown as "inf" or read as 0; numbers of any size
// and Null are amounts.
TEST(NumberText, AStoredValueThatIsNoNumberIsToldAsNoAmount)
{
    const struct {
        QVariant stored;
        const char* tip;
    } cases[] = {
        {qInf(), "人工费不是有效的金额：inf"}, {-qInf(), "人工费不是有效的金额：-inf"}, {qQNaN(), "人工费不是有效的金额：nan"},
        {QString("NaN"), "人工费不是有效的金额：NaN"}, {QString("abc"), "人工费不是有效的金额：abc"},
        {1e308, ""}, {QString("123456789012345.6789"), ""}, {qint64(7), ""}, {QVariant(), ""},
        {QVariant(QMetaType(QMetaType::Double)), ""}, {QString(""), ""}, {QString("1e5"), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(widgets::unshownAmountTip("人工费", c.stored), QString::fromUtf8(c.tip)) << qPrintable(c.stored.toString());
        EXPECT_EQ(widgets::noAmount(c.stored), *c.tip != 0) << qPrintable(c.stored.toString());
    }
}

// A stored value shown for editing: every digit it holds, read back as the same double, never in
// exponent form; amounts in whole cents as the money text.
TEST(NumberText, StoredValuesShownForEditingKeepEveryDigit)
{
    struct Case { double stored; int decimals; const char* number; const char* amount; } cases[] = {
        {12345678.91, 0, "12345678.91", "12345678.91"}, {12345.7, 0, "12345.7", "12345.70"},
        {100000000, 0, "100000000", "100000000.00"},    {1e15, 2, "1000000000000000.00", "1000000000000000"},
        {1.125, 2, "1.125", "1.125"},                   {2, 2, "2.00", "2.00"},
        {0.5, 2, "0.50", "0.50"},                       {33.3333, 0, "33.3333", "33.3333"},
        {1e-5, 0, "0.00001", "0.00001"},                {-42.5, 2, "-42.50", "-42.50"},
        {0.1 + 0.2, 0, "0.30000000000000004", "0.30"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(widgets::storedNumberText(c.stored, c.decimals).toStdString(), c.number) << c.stored;
        EXPECT_EQ(widgets::storedAmountText(c.stored).toStdString(), c.amount) << c.stored;
        EXPECT_EQ(widgets::storedNumberText(c.stored, c.decimals).toDouble(), c.stored);
    }
}

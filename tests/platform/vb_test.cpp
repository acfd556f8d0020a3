/*
 * Checks number reading, formatting, rounding, wildcard matching and the GBK conversion, mostly by
 * running tables of inputs against expected results. The cases share no state and need neither
 * database nor window. The last one compares two ways through vb::Val with each other instead of
 * with fixed results.
 */
#include "platform/gbk.h"
#include "platform/vb.h"
#include <gtest/gtest.h>
#include <bit>

TEST(Vb, ValReadsTheLeadingNumber)
{
    // Blanks are skipped even inside the number, so " 1 005.2" is 1005.2. Reading stops at the
    // first character that cannot go on: "3.5.1" ends at its second point, "1e3x" after the
    // exponent. With no number at the start the result is 0.
    struct Case { const char* in; double out; } cases[] = {
        {"12abc", 12}, {" 1 005.2", 1005.2}, {"-45.6", -45.6}, {"abc", 0}, {"", 0},
        {"3.5.1", 3.5}, {".5", 0.5}, {"1e3x", 1000}, {"- 7", -7},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(vb::Val(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(Vb, FormatNumbersAndDates)
{
    const QDateTime t(QDate(2026, 3, 7), QTime(9, 5, 30));
    // The double 2.675 lies slightly below its decimal text, so 2.68 needs rounding on the text. A
    // value rounded to zero loses its sign, text that is no number comes back as it is, and a null
    // gives an empty text. In patterns mm is the month, but the minutes after hh: 03 and 05 in the
    // same result.
    struct Case { QVariant v; const char* pattern; const char* out; } cases[] = {
        {12.345, "0.00", "12.35"},
        {2.675, "0.00", "2.68"},
        {-0.004, "0.00", "0.00"},
        {12, "00000000", "00000012"},
        {1234567.5, "#,##0.00", "1,234,567.50"},
        {0.5, "#.00", ".50"},
        {QVariant("7.1"), "0.00", "7.10"},
        {QVariant("abc"), "0.00", "abc"},
        // A stored decimal longer than a double holds is rounded on its digits; a large double on
        // its shortest text, without the binary digits past it.
        {QVariant("123456789012345.6789"), "#,##0.00", "123,456,789,012,345.68"},
        {QVariant("9999999999999.9999"), "0.000", "10000000000000.000"},
        {QVariant("-999999999999999.9999"), "0.0000", "-999999999999999.9999"},
        {QVariant(" 9999999999999.9949 "), "0.00", "9999999999999.99"},
        {123456789012345.67, "0.0000", "123456789012345.6700"},
        {-999999999999.995, "#,##0.00", "-1,000,000,000,000.00"},
        {QVariant("2026-03-07T09:05:30"), "yyyy/mm/dd hh:mm", "2026/03/07 09:05"},
        {t, "yyyy/mm/dd hh:mm", "2026/03/07 09:05"},
        {t, "yyyy年mm月dd日", "2026年03月07日"},
        {t, "yyyy-mm-dd", "2026-03-07"},
        {t, "hh:mm:ss", "09:05:30"},
        {QVariant("2026-03-07 09:05:30"), "yyyy/mm/dd hh:mm", "2026/03/07 09:05"},
        {QVariant(), "0.00", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vb::Format(c.v, c.pattern).toStdString(), std::string(c.out)) << c.pattern;
}

TEST(Vb, RoundingAndCents)
{
    EXPECT_DOUBLE_EQ(vb::RoundHalfAway(2.5), 3);
    EXPECT_DOUBLE_EQ(vb::RoundHalfAway(-2.5), -3);
    EXPECT_DOUBLE_EQ(vb::RoundHalfAway(2.675, 2), 2.68);
    // Large amounts keep their value: no rounding noise added.
    EXPECT_DOUBLE_EQ(vb::RoundHalfAway(120030000000.0, 4), 120030000000.0);
    EXPECT_DOUBLE_EQ(vb::RoundHalfAway(999999999999.9949, 2), 999999999999.99);
    // Halves go to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4.
    EXPECT_DOUBLE_EQ(vb::RoundHalfEven(2.5), 2);
    EXPECT_DOUBLE_EQ(vb::RoundHalfEven(3.5), 4);
    // Adds whole cents: ten times 10 is exactly 100, where ten doubles of 0.1 add up to slightly
    // less than 1.
    qint64 sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += vb::toCents(0.1);
    EXPECT_EQ(vb::centsText(sum), "1.00");
    EXPECT_EQ(vb::centsText(-1205), "-12.05");
}

TEST(Vb, LikeMatchesWildcardPatterns)
{
    struct Case { const char* text; const char* pattern; bool match; } cases[] = {
        {"LED灯泡", "*灯*", true},        {"LED灯泡", "*led*", false},    {"LED灯泡", "LED??", true},
        {"LED灯泡", "LED?", false},        {"M8螺栓", "M#*", true},         {"MX螺栓", "M#*", false},
        {"水龙头", "[水火]*", true},       {"水龙头", "[!水]*", false},     {"a[b", "*[*", true},
        {"a.b", "a.b", true},              {"axb", "a.b", false},           {"", "**", true},
        {"50%", "*%", true},               {"a\\b", "*\\*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vb::Like(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.match) << c.text << " Like " << c.pattern;
}

TEST(Gbk, RoundTripAndPairs)
{
    const QString text = QString::fromUtf8("注销 A汉字");
    const QByteArray bytes = Gbk::encode(text);
    EXPECT_EQ(bytes.left(4), QByteArray("\xD7\xA2\xCF\xFA"));
    EXPECT_EQ(Gbk::decode(bytes), text);
    EXPECT_EQ(Gbk::decodePair(0xC4, 0xE3), QString::fromUtf8("你"));
    // A lead byte with nothing after it is not silently dropped.
    EXPECT_EQ(Gbk::decode(QByteArray("A\xC4", 2)), QString("A") + QChar(0xFFFD));
}

// Plain decimals are read without the general parser: they must read as it reads them.
TEST(Vb, ValOfPlainDecimalsMatchesTheGeneralReading)
{
    QStringList texts = {"0", "-0", "+5", "007", "12.5", "-45.60", "0.1", "0.3", "123456789012345",
                         "1234567890123456", "99999999999.99", "5.", "-.5", "1.2.3"};
    // Steps of 7 cents from -2000.00 to 2000.00 reach every ending from 00 to 99. The sign is put
    // in front by hand, as the whole part of a small amount is 0 and has none: c = -3 gives
    // "-0.03".
    for (qint64 c = -200000; c <= 200000; c += 7)
        texts << (c < 0 ? "-" : "") + QString::number(std::abs(c) / 100) + '.'
                     + QString::number(std::abs(c) % 100).rightJustified(2, '0');
    for (const QString& t : texts) {
        // A blank is skipped, but sends the text the general way.
        const double general = vb::Val(' ' + t);
        const double fast = vb::Val(t);
        // Compares bits, since == would take -0 and 0 as equal; "-0" is among the texts.
        EXPECT_EQ(std::bit_cast<quint64>(fast), std::bit_cast<quint64>(general)) << qPrintable(t);
    }
}

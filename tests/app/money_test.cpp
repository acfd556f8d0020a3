/*
 * Checks how amounts of money are read from text, spelled in Chinese capitals and held as whole
 * cents. The two halves read text differently: MoneyToChinese takes grouping spaces, signs,
 * exponents and trailing letters, while Money::cents refuses a typed amount that is not plain
 * digits with at most two decimals. Each test walks a table or a short list of calls, decoding
 * Chinese text as UTF-8, and prints the failing input where it loops. The tests share no state, so
 * they can run in any order.
 */
#include "app/money.h"
#include <gtest/gtest.h>

namespace {
// Each amount's capitals are the text beside it.
template <std::size_t N> void expectCapitals(const std::pair<const char*, const char*> (&cases)[N])
{
    // The expected text is wrapped in an optional, so an empty string in a table means "accepted,
    // with nothing to spell". A refusal (nullopt) would fail such a case.
    for (const auto& [in, out] : cases)
        EXPECT_EQ(MoneyToChinese(QString::fromUtf8(in)), std::optional<QString>(QString::fromUtf8(out))) << in;
}
}

// Amounts are rounded to four decimals, halves up, before they are spelled: 0.00005 becomes 壹毫 and
// 0.00004 leaves nothing. 整 closes an amount without decimals, including one that becomes whole by
// rounding, as 0.99995 does. A run of zeros between digits is read as a single 零, and 零 also
// stands for a missing 角 after whole 圆 (10.05), but not when there are no 圆 (0.05).
TEST(MoneyToChinese, WorkedExamples)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0", ""},
        {"0.00004", ""},
        {"0.00005", "壹毫"},
        {"0.5", "伍角"},
        {"0.05", "伍分"},
        {"1", "壹圆整"},
        {"10", "壹拾圆整"},
        {"10.5", "壹拾圆伍角"},
        {"10.05", "壹拾圆零伍分"},
        {"1 005.2", "壹仟零伍圆贰角"},
        {"10 010", "壹万零壹拾圆整"},
        {"100 100", "壹拾万零壹佰圆整"},
        {"1 000 001", "壹佰万零壹圆整"},
        {"30 000.07", "叁万圆零柒分"},
        {"100 000 000", "壹亿圆整"},
        {"100 000 001", "壹亿零壹圆整"},
        {"120 030 000 000", "壹仟贰佰亿叁仟万圆整"},
        {"0.99995", "壹圆整"},
        {"9.99996", "壹拾圆整"},
        {"1.23455", "壹圆贰角叁分肆厘陆毫"},
        {"1.2345", "壹圆贰角叁分肆厘伍毫"},
        {"1.23456", "壹圆贰角叁分肆厘陆毫"},
        {"12abc", "壹拾贰圆整"},
        {"abc", ""},
        {"999 999 999 999 999", "玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆整"},
        {"", ""},
        {"-0.00004", ""},
        {"1234.5", "壹仟贰佰叁拾肆圆伍角"},
        {"200 000 000 000", "贰仟亿圆整"},
        {"120 000 000 000 000", "壹佰贰拾万亿圆整"},
        {"1e3", "壹仟圆整"},
    };
    expectCapitals(cases);
}

// Rounding comes before the limit is judged: 999999999999999.99995 carries through all its nines
// to a 16th digit. The last exponent does not fit a 64-bit integer and must still end in a
// refusal. That is nullopt, distinct from the empty text given for zero.
TEST(MoneyToChinese, RefusesWhatTheNumeralsCannotState)
{
    // Beyond 15 digits there are no units, a 16th reached by rounding too.
    for (const char* in : {"1 000 000 000 000 000", "999999999999999.99995", "1e15", "1e999999999999999999999"})
        EXPECT_EQ(MoneyToChinese(QString::fromUtf8(in)), std::nullopt) << in;
}

// Every digit up to 15 before the point and four after it is read from the text itself (no
// double holds 19 digits), and the sign, which has no numeral, is dropped.
TEST(MoneyToChinese, ReadsEveryDigitOfTheTextAndDropsTheSign)
{
    // The exponent shifts the point before rounding: 1.5e-4 is 0.00015, which rounds to 0.0002 and
    // reads 贰毫. Rounding works on the size of the amount, so -0.00005 reads like 0.00005. The
    // fifth decimal decides the carry: with 15 nines before the point, .99994 keeps them, while
    // 9999999999999.99995 moves up to the next power of ten.
    const std::pair<const char*, const char*> cases[] = {
        {"9999999999999.9999", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分玖厘玖毫"},
        {"123456789012345.6789", "壹佰贰拾叁万肆仟伍佰陆拾柒亿捌仟玖佰零壹万贰仟叁佰肆拾伍圆陆角柒分捌厘玖毫"},
        {"999999999999999.9999", "玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分玖厘玖毫"},
        {"999999999999999.99994", "玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分玖厘玖毫"},
        {"9999999999999.99995", "壹拾万亿圆整"},
        {"100000000000000.0001", "壹佰万亿圆零壹毫"},
        {"-0.01", "壹分"},
        {"-20", "贰拾圆整"},
        {"-45.6", "肆拾伍圆陆角"},
        {" -1 000", "壹仟圆整"},
        {"-0.00005", "壹毫"},
        {"-0.00004", ""},
        {"0.015", "壹分伍厘"},
        {"1.5e-4", "贰毫"},
        {"1.234567890123456789e14", "壹佰贰拾叁万肆仟伍佰陆拾柒亿捌仟玖佰零壹万贰仟叁佰肆拾伍圆陆角柒分捌厘玖毫"},
        {"1e-99999999999999999999", ""},
        {"00012.30", "壹拾贰圆叁角"},
        {"+7", "柒圆整"},
        {".", ""},
    };
    expectCapitals(cases);
}

TEST(MoneyToChinese, EveryAmountTheRuleTakesReadsAsItsOwnDigits)
{
    // Just below a power of ten the digits are counted as they are: the largest amounts read
    // their nines, never the next power (壹拾万亿圆整).
    const std::pair<const char*, const char*> cases[] = {
        {"9999999999999.99", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分"},
        {"9999999999999.98", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角捌分"},
        {"9999999999999.97", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角柒分"},
        {"9999999999999.95", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角伍分"},
        {"9999999999999.9", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角"},
        {"9999999999999", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆整"},
        {"10000000000000", "壹拾万亿圆整"},
        {"999999999999.99", "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分"},
        {"99999999.99", "玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分"},
        {"9999.99", "玖仟玖佰玖拾玖圆玖角玖分"},
        {"9.99", "玖圆玖角玖分"},
        {"1.01", "壹圆零壹分"},
        {"0.99", "玖角玖分"},
        {"0.1", "壹角"},
        {"0.01", "壹分"},
        {"0", ""},
        {"0.00", ""},
    };
    expectCapitals(cases);
}

// The whole text has to be the amount: spaces around it are ignored, but one inside, a comma, a
// plus sign, an exponent or a full-width digit refuses it. A third decimal is refused and not
// rounded, so 1000.005 gives nothing. A minus counts only in front and only when the flag allows
// it. Zero gives 0 cents, which differs from the empty optional of a blank text.
TEST(MoneyRule, TypedAmountsAreDigitsWithAtMostTwoDecimals)
{
    const std::optional<qint64> none;
    const struct {
        const char* text;
        bool negative;
        std::optional<qint64> cents;
    } cases[] = {
        {"1200", false, 120000},         {" 1200.5 ", false, 120050}, {"0.05", false, 5},
        {".5", false, 50},               {"12.", false, 1200},        {"0", false, 0},
        {"9999999999999.99", false, 999999999999999},
        {"1000.005", false, none},       {"100.001", false, none},    {"-100", false, none},
        {"abc", false, none},            {"12abc", false, none},      {"", false, none},
        {"  ", false, none},             {".", false, none},          {"1,000", false, none},
        {"+5", false, none},             {"1e3", false, none},        {"1 000", false, none},
        {"10000000000000", false, none}, {"１２", false, none},       {"--5", true, none},
        {"-100", true, -10000},          {"-0.5", true, -50},         {"-", true, none},
        {"5-", true, none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::cents(QString::fromUtf8(c.text), c.negative), c.cents) << c.text;
}

// When several reasons apply, one is reported: 10000000000000.125 is both too large and too finely
// divided, and Beyond wins. The limit holds for the size of negative amounts as well. A number too
// long for 64 bits is still Beyond, not NoNumber.
TEST(MoneyRule, EachReasonHasItsOwnMessage)
{
    using Money::Fault;
    const struct {
        const char* text;
        bool negative;
        Fault fault;
        const char* message;
    } cases[] = {
        {"1200.5", false, Fault::None, ""},
        {"", false, Fault::None, ""},
        {"000000000000001.5", false, Fault::None, ""},   // leading zeros are no digits of the amount
        {"12,345.67", false, Fault::NoNumber, "合同金额只能输入数字和小数点"},
        {"１２３", false, Fault::NoNumber, "合同金额只能输入数字和小数点"},
        {"1e20", false, Fault::NoNumber, "合同金额只能输入数字和小数点"},
        {".", false, Fault::NoNumber, "合同金额只能输入数字和小数点"},
        {"-", true, Fault::NoNumber, "合同金额只能输入数字和小数点"},
        {"1.125", false, Fault::Decimals, "合同金额只能输入最多两位小数的金额"},
        {"-1.125", true, Fault::Decimals, "合同金额只能输入最多两位小数的金额"},
        {"10000000000000", false, Fault::Beyond, "合同金额不能超过9999999999999.99"},
        {"10000000000000.125", false, Fault::Beyond, "合同金额不能超过9999999999999.99"},
        {"-10000000000000", true, Fault::Beyond, "合同金额不能超过9999999999999.99"},
        {"123456789012345678901234", false, Fault::Beyond, "合同金额不能超过9999999999999.99"},
        {"-5", false, Fault::BelowZero, "合同金额不能为负数"},
        {"-0.5", false, Fault::BelowZero, "合同金额不能为负数"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Money::fault(QString::fromUtf8(c.text), c.negative), c.fault) << c.text;
        // The caller's field name starts the message, and Fault::None must give an empty one.
        EXPECT_EQ(Money::refusal("合同金额", QString::fromUtf8(c.text), c.negative), QString::fromUtf8(c.message)) << c.text;
        // A reason is given exactly when the rule takes no amount.
        if (*c.text) {
            // Blank text is left out because it has no fault and yet yields no cents; callers have
            // to treat a blank field separately.
            EXPECT_EQ(c.fault == Fault::None, Money::cents(QString::fromUtf8(c.text), c.negative).has_value()) << c.text;
        }
    }
}

// A percentage is counted in units of 0.0001, so 100 is 1000000 and 33.3333 is 333333. Both ends
// of the range are included, and a fifth decimal is refused, not rounded.
TEST(MoneyRule, PercentagesRunFromNothingToAHundredWithFourDecimals)
{
    const std::optional<qint64> none;
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {"100", 1000000}, {"0", 0},       {"33.3333", 333333}, {"66.667", 666670}, {"0.0001", 1},
        {"100.0001", none}, {"120", none}, {"-20", none},      {"33.33333", none}, {"", none}, {"x", none},
    };
    for (const auto& [text, units] : cases)
        EXPECT_EQ(Money::percent(QString::fromUtf8(text)), units) << text;
}

// This judges text while it is being typed, so unfinished texts that Money::cents refuses, such as
// an empty one or a lone point, pass here. The number of decimals is the caller's: 12.345 fails
// with two, 33.3333 passes with four.
TEST(MoneyRule, KeysMayOnlyLeadToAnAmount)
{
    const struct {
        const char* text;
        int decimals;
        bool negative;
        bool may;
    } cases[] = {
        {"", 2, false, true},     {".", 2, false, true},     {"12.3", 2, false, true},  {"12.34", 2, false, true},
        {"12.345", 2, false, false}, {"-", 2, false, false}, {"-", 2, true, true},      {"1-", 2, true, false},
        {"33.3333", 4, false, true}, {"33.33333", 4, false, false}, {"1a", 2, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::mayBecome(c.text, c.decimals, c.negative), c.may) << c.text;
}

TEST(MoneyRule, StoredAmountsAndSharesStayInWholeCents)
{
    EXPECT_EQ(Money::exactCents(1000.01), 100001);
    // The sum is slightly more than 0.3 as a double. Such binary noise is tolerated, whereas the
    // real half cent in 1000.005 below is not.
    EXPECT_EQ(Money::exactCents(0.1 + 0.2), 30);
    EXPECT_EQ(Money::exactCents(-600), -60000);
    EXPECT_EQ(Money::exactCents(1000.005), std::nullopt);
    EXPECT_EQ(Money::exactPercent(33.333), 333330);
    EXPECT_EQ(Money::exactPercent(120), std::nullopt);
    EXPECT_EQ(Money::exactPercent(-20), std::nullopt);
    // A share of an amount, halves away from zero, without overflow on large amounts.
    EXPECT_EQ(Money::share(100001, Money::kWholePercent), 100001);
    // 10000 × 333330 / 1000000 is 3333.3, which rounds down.
    EXPECT_EQ(Money::share(10000, 333330), 3333);
    // The exact half is 5000.5; with the negative amount below it moves away from zero too, to
    // -5001.
    EXPECT_EQ(Money::share(10001, 500000), 5001);
    EXPECT_EQ(Money::share(-10001, 500000), -5001);
    // The product is about 3.3 × 10^20, past the range of qint64, though the result fits:
    // 333332999999999.67 rounds up to the expected value.
    EXPECT_EQ(Money::share(999999999999999, 333333), 333333000000000);
}

// A stored amount read as cents from every digit kept, never through a double's 15 digits; parts
// of a cent and what cents cannot hold are no cents. Cents are bound as their decimal text.
TEST(MoneyRule, StoredAmountsAreReadAsCentsDigitByDigit)
{
    // Trailing zeros are no parts of a cent, so 3600.0000 is accepted. Integers count whole units,
    // not cents: 45 gives 4500. The limit for typed amounts does not apply to stored ones.
    const struct {
        QVariant stored;
        std::optional<qint64> cents;
    } cases[] = {
        {QString("123456789012345.67"), 12345678901234567}, {QString("999999999999999.9900"), 99999999999999999},
        {QString("-12.5"), -1250}, {QString("3600.0000"), 360000}, {QString(".05"), 5},
        {123456789012345.67, 12345678901234567}, {0.1 + 0.2, 30}, {qint64(45), 4500}, {7, 700},
        {QString("9999999999999.9999"), std::nullopt}, {QString("1000.005"), std::nullopt},
        {QString("99999999999999999999"), std::nullopt}, {QString("abc"), std::nullopt}, {QVariant(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::storedCents(c.stored), c.cents) << qPrintable(c.stored.toString());
    // A store in cents rounds parts of a cent to the cent; Null is nothing.
    EXPECT_EQ(Money::centsOf(QString("2000.1250")), 200013);
    // storedCents returns nullopt for the same Null, so only that function can tell a missing
    // amount from zero.
    EXPECT_EQ(Money::centsOf(QVariant()), 0);
    // This count of cents lies above 2^53, where a double no longer holds every integer; the text
    // keeps the last digit.
    EXPECT_EQ(Money::boundCents(12345678901234567).toString(), "123456789012345.67");
    // Whole-number division of -5 by 100 gives 0 and loses the sign, so amounts under one unit
    // need the minus and the padding zeros checked.
    EXPECT_EQ(Money::boundCents(-5).toString(), "-0.05");
}

// Halves go away from zero, judged on all the digits at once: 0.005 gives 1, but 0.0049999 gives
// 0, where rounding in steps would reach 1. The result may pass the limit for typed amounts, as
// 9999999999999.995 does, but one that does not fit qint64 gives nothing. Exponents are refused
// here, unlike in MoneyToChinese.
TEST(MoneyRule, AnAmountWithPartsOfACentIsRoundedOnceFromItsDigits)
{
    const std::optional<qint64> none;
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {"-0.015", -2},   {"29.985", 2999},  {"0.005", 1},     {"0.0049999", 0},     {"-0.005", -1},
        {"12", 1200},     {"12.3", 1230},    {".5", 50},       {"9999999999999.9949", 999999999999999},
        {"9999999999999.995", 1000000000000000}, {"123456789012345.6789", 12345678901234568},
        {"", none},       {"abc", none},     {"1e3", none},    {"99999999999999999999", none},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Money::roundedCents(QString::fromUtf8(in)), out) << in;
}

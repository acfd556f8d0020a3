#include "app/money_chinese.h"
#include <gtest/gtest.h>

TEST(MoneyToChinese, WorkedAmounts)
{
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"0", ""},
        {"0.00004", ""},
        {"", ""},
        {"abc", ""},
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
        {"1.2345", "壹圆贰角叁分肆厘伍毫"},
        {"-45.6", "肆拾伍圆陆角"},
        {"12abc", "壹拾贰圆整"},
        {"1234.5", "壹仟贰佰叁拾肆圆伍角"},
        // Rounding to the fourth decimal, half away from zero, carrying into the whole part.
        {"0.00005", "壹毫"},
        {"9.99995", "壹拾圆整"},
        {"-0.00005", "壹毫"},
        // A 万 group of zeros after 亿 is not written; one 万 group is.
        {"200 000 000 000", "贰仟亿圆整"},
        {"120 000 000 000 000", "壹佰贰拾万亿圆整"},
        // Fifteen whole digits keep every digit.
        {"987 654 321 012 345.67", "玖佰捌拾柒万陆仟伍佰肆拾叁亿贰仟壹佰零壹万贰仟叁佰肆拾伍圆陆角柒分"},
        {"1e3", "壹仟圆整"},
        // No units beyond fifteen whole digits.
        {"1 000 000 000 000 000", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoneyToChinese(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

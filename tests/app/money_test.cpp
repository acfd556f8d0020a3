#include "app/money.h"
#include <gtest/gtest.h>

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
    for (const auto& [in, out] : cases)
        EXPECT_EQ(MoneyToChinese(QString::fromUtf8(in)), std::optional<QString>(QString::fromUtf8(out))) << in;
}

TEST(MoneyToChinese, RefusesWhatTheNumeralsCannotState)
{
    // A sign has no numeral: dropping it would state another amount. Beyond 15 digits there
    // are no units.
    for (const char* in : {"-20", "-45.6", "-0.00005", " -1 000", "1 000 000 000 000 000"})
        EXPECT_EQ(MoneyToChinese(QString::fromUtf8(in)), std::nullopt) << in;
}

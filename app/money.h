#pragma once
#include <QString>
#include <optional>

// An amount in Chinese capital numerals down to 毫 (four decimals), as printed on documents:
// "1005.2" → "壹仟零伍圆贰角"; 0 gives the empty text. The text is read like Val (leading
// number, blanks ignored). Nothing for what the numerals cannot state: an amount below zero
// (after rounding to 毫) and an integer part beyond 15 digits, which has no units.
std::optional<QString> MoneyToChinese(const QString& amount);

#pragma once
#include <QString>

// An amount in Chinese capital numerals down to 毫 (four decimals), as printed on documents:
// "1005.2" → "壹仟零伍圆贰角". The text is read like Val (leading number, blanks ignored); the
// sign is dropped. Integer parts beyond 15 digits have no units and give the empty text.
QString MoneyToChinese(const QString& amount);

#pragma once
#include <QString>

// An amount written in Chinese capital numerals down to 毫 (the fourth decimal), as printed
// on documents: "1005.2" → "壹仟零伍圆贰角", "1" → "壹圆整". The text is read like a
// leading number (blanks ignored, "12abc" is 12); the sign is dropped; 0 gives "".
// Amounts of 10^15 and more have no units: they give "".
QString MoneyToChinese(const QString& amount);

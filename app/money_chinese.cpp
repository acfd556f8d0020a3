/*
 * Turns an amount given as text into Chinese capital numerals in two passes. The helper reduces
 * the text to a digit string whose last four digits are the decimals, rounding and dropping the
 * sign on the way. The public function walks that string from its right end, so a digit's distance
 * from the end picks its unit.
 */
#include "app/money_chinese.h"
#include "platform/vb.h"
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The absolute value of the text's leading number with exactly four decimals, as a
// digit string without the point and without a leading 0 below 1 ("0.5" → "5000").
// Read as decimal text, so fifteen-digit amounts keep every digit.
QString fourDecimalDigits(const QString& text)
{
    QString intPart, fracPart;
    bool point = false, sign = false, any = false;
    for (const QChar ch : text) {
        if (ch == ' ' || ch == '\t')
            continue;
        // isDigit() also accepts digits of other scripts; the ASCII test keeps them out because
        // the caller computes each value as a distance from '0'.
        if (ch.unicode() < 128 && ch.isDigit()) {
            (point ? fracPart : intPart) += ch;
            any = true;
        } else if (ch == '.' && !point) {
            point = true;
        } else if ((ch == '-' || ch == '+') && !sign && !any && !point) {
            sign = true;
        } else if ((ch == 'e' || ch == 'E') && any) {
            // An exponent: let the number reader work it out.
            const double v = std::abs(vb::RoundHalfAway(vb::Val(text), 4));
            QString s = QString::number(v, 'f', 4);
            s.remove('.');
            while (s.startsWith('0'))
                s.remove(0, 1);
            return s.rightJustified(4, '0');
        } else {
            break;
        }
    }
    // Round the decimals half away from zero.
    bool carry = fracPart.size() > 4 && fracPart[4] >= '5';
    fracPart = fracPart.left(4).leftJustified(4, '0');
    QString digits = intPart + fracPart;
    // 9.99995 arrives as 99999 with a carry, which runs through every 9 and leaves 100000, that is
    // 10.0000.
    for (int i = digits.size() - 1; carry && i >= 0; --i) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            carry = false;
        }
    }
    if (carry)
        digits.prepend('1');
    while (digits.size() > 4 && digits.startsWith('0'))
        digits.remove(0, 1);
    return digits;
}

}

QString MoneyToChinese(const QString& amount)
{
    static const std::array<QString, 10> digitChars = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
    static const std::array<QString, 20> units = {"",   "毫", "厘", "分", "角", "圆", "拾", "佰", "仟", "万",
                                                  "拾", "佰", "仟", "亿", "拾", "佰", "仟", "万", "拾", "佰"};
    const QString d = fourDecimalDigits(amount);
    // Units are indexed from 1, so 19 digits is the limit: 15 before the point and 4 after.
    if (d.size() >= int(units.size()))
        return QString();
    QString r;
    // The last character written, digit or unit: a run of zeros yields one 零, and none directly
    // before a unit.
    QString mark;
    for (int p = 1; p <= d.size(); ++p) {
        const int digit = d[d.size() - p].unicode() - '0';
        if (digit != 0) {
            r.prepend(digitChars[digit] + units[p]);
            mark = digitChars[digit];
        } else if (p == 5 || p == 9 || p == 13 || p == 17) {
            r.prepend(units[p]);
            mark = units[p];
        } else if (!mark.isEmpty() && mark != "零" && std::find(digitChars.begin(), digitChars.end(), mark) != digitChars.end()) {
            r.prepend("零");
            mark = "零";
        }
    }
    // An empty 万 group below 亿 has still written its unit: 100000000 reads 壹亿万圆 until here.
    r.replace("亿万", "亿");
    if (r.startsWith("零"))
        r.remove(0, 1);
    if (r.endsWith("圆"))
        r += "整";
    return r;
}

#include "app/money.h"
#include "platform/vb.h"
#include <QRegularExpression>
#include <cmath>

namespace {
// The amount's digits with exactly four decimals and no point, rounded half away from zero
// on the decimal text (15 significant digits), so binary noise neither adds nor loses a 毫.
QString fourDecimalDigits(double value)
{
    const int intDigits = value < 1 ? 1 : int(std::floor(std::log10(value))) + 1;
    const QString text = QString::number(value, 'f', qBound(0, 15 - intDigits, 15));
    QString whole = text.section('.', 0, 0);
    QString fraction = text.section('.', 1, 1).leftJustified(5, '0');
    const bool up = fraction.at(4) >= '5';
    QString d = whole + fraction.left(4);
    if (up) {
        int i = d.size() - 1;
        while (i >= 0 && d.at(i) == '9')
            d[i--] = '0';
        if (i < 0)
            d.prepend('1');
        else
            d[i] = QChar(d.at(i).unicode() + 1);
    }
    // No "0" before the point of an amount below one.
    if (d.size() == 5 && d.startsWith('0'))
        d.remove(0, 1);
    return d;
}
}

std::optional<QString> MoneyToChinese(const QString& amount)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString units = QStringLiteral("毫厘分角圆拾佰仟万拾佰仟亿拾佰仟万拾佰");
    const double signedValue = vb::Val(amount);
    const QString d = fourDecimalDigits(std::fabs(signedValue));
    // A sign the numerals have no word for is never dropped silently: -20 is not 贰拾圆整.
    if (signedValue < 0 && d.contains(QRegularExpression("[1-9]")))
        return std::nullopt;
    if (d.size() > units.size())
        return std::nullopt;

    QString r;
    QChar mark;   // the last character written in front: a digit or a group unit
    for (int p = 1; p <= d.size(); ++p) {
        const int v = d.at(d.size() - p).digitValue();
        const QChar unit = units.at(p - 1);
        if (v != 0) {
            r.prepend(unit);
            r.prepend(digits.at(v));
            mark = digits.at(v);
        } else if (p == 5 || p == 9 || p == 13 || p == 17) {
            r.prepend(unit);
            mark = unit;
        } else if (digits.indexOf(mark) > 0) {
            r.prepend(digits.at(0));
            mark = digits.at(0);
        }
    }
    r.replace(QStringLiteral("亿万"), QStringLiteral("亿"));
    if (r.startsWith(digits.at(0)))
        r.remove(0, 1);
    if (r.endsWith(QStringLiteral("圆")))
        r += QStringLiteral("整");
    return r;
}

#include "app/money.h"
#include "platform/vb.h"
#include <cmath>

QString MoneyToChinese(const QString& amount)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString units = QStringLiteral("毫厘分角圆拾佰仟万拾佰仟亿拾佰仟万拾佰");
    const double value = std::fabs(vb::Val(amount));
    QString d = QString::number(vb::RoundHalfAway(value, 4), 'f', 4);
    if (d.startsWith("0."))
        d.remove(0, 1);
    d.remove('.');
    if (d.size() > units.size())
        return QString();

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

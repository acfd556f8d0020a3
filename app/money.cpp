#include "app/money.h"
#include "platform/vb.h"
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The amount's digits with exactly four decimals and no point, without its sign, rounded half
// away from zero on the decimal digits themselves (a double holds 15 digits: 9999999999999.9999
// is none), with no "0" before the point of an amount below one. Nothing for a whole part of
// more than 15 digits, which no numeral states.
std::optional<QString> fourDecimalDigits(const QString& number)
{
    QString mantissa;
    int point = -1;       // digits before the point
    qint64 exponent = 0;
    int i = number.startsWith(u'-') || number.startsWith(u'+') ? 1 : 0;
    for (; i < number.size() && number.at(i) != u'e' && number.at(i) != u'E'; ++i) {
        if (number.at(i) == u'.')
            point = int(mantissa.size());
        else
            mantissa += number.at(i);
    }
    if (point < 0)
        point = int(mantissa.size());
    if (i < number.size()) {
        // Beyond a million either way the amount is far beyond 15 digits or far below a 毫.
        const QString e = number.mid(i + 1);
        bool ok = false;
        exponent = std::clamp<qint64>(e.toLongLong(&ok), -1000000, 1000000);
        if (!ok)
            exponent = e.startsWith(u'-') ? -1000000 : 1000000;
    }
    // Leading zeros say nothing; an amount of zeros is zero whatever its exponent.
    while (!mantissa.isEmpty() && mantissa.front() == u'0') {
        mantissa.remove(0, 1);
        --point;
    }
    if (mantissa.isEmpty())
        return QStringLiteral("0000");
    const qint64 wholeDigits = point + exponent;
    if (wholeDigits > 15)
        return std::nullopt;
    if (wholeDigits < -5)
        return QStringLiteral("0000");
    // The digits from the point on, shifted by the exponent: whole part, then five decimals.
    QString whole, fraction;
    if (wholeDigits >= 0) {
        whole = mantissa.left(int(wholeDigits)).leftJustified(int(wholeDigits), u'0');
        fraction = mantissa.mid(int(wholeDigits));
    } else {
        fraction = QString(int(-wholeDigits), u'0') + mantissa;
    }
    fraction = fraction.left(5).leftJustified(5, u'0');
    QString d = whole + fraction.left(4);
    if (fraction.at(4) >= u'5') {
        int k = int(d.size()) - 1;
        while (k >= 0 && d.at(k) == u'9')
            d[k--] = u'0';
        if (k < 0)
            d.prepend(u'1');
        else
            d[k] = QChar(d.at(k).unicode() + 1);
    }
    while (d.size() > 4 && d.front() == u'0')
        d.remove(0, 1);
    if (d.size() > 19)
        return std::nullopt;
    return d;
}
}

std::optional<QString> MoneyToChinese(const QString& amount)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString units = QStringLiteral("毫厘分角圆拾佰仟万拾佰仟亿拾佰仟万拾佰");
    // The sign has no numeral and is dropped, as on the documents: -0.01 reads 壹分.
    const std::optional<QString> digitsOf = fourDecimalDigits(vb::ValText(amount));
    if (!digitsOf)
        return std::nullopt;
    const QString& d = *digitsOf;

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

namespace Money {

namespace {
constexpr int kMostWholeDigits = 13;

struct Parsed {
    std::optional<qint64> units;
    Fault fault = Fault::None;
};

// How a text is read: as typed (at most 13 digits before the point, at most `decimals`
// decimals), as a database stored it (as many digits as the units hold, zeros past the
// decimals, as a NUMERIC(…,4) writes "3600.0000"), or as a stored amount rounded once to the
// units (any decimals past them, halves away from zero).
enum class Read { Typed, Stored, Rounded };

// The number of units of 10^-decimals a text states, or why it states none: digits with at most
// `decimals` decimals, at most 13 digits before the point (leading zeros aside), a leading minus
// when `negative`.
Parsed fixedPoint(const QString& text, int decimals, bool negative, Read read = Read::Typed)
{
    const int mostWhole = read == Read::Typed ? kMostWholeDigits : 17;
    const QString t = text.trimmed();
    int i = 0;
    const bool minus = t.startsWith('-');
    if (minus)
        ++i;
    qint64 whole = 0, fraction = 0;
    int wholeDigits = 0, fractionDigits = 0;
    bool zero = true;   // no digit but 0: "-0" is zero, not below it
    for (; i < t.size() && t.at(i) >= '0' && t.at(i) <= '9'; ++i) {
        zero = zero && t.at(i) == '0';
        if (whole == 0 && t.at(i) == '0')
            continue;   // a leading zero adds nothing
        if (++wholeDigits <= mostWhole + 1)
            whole = whole * 10 + (t.at(i).unicode() - '0');
    }
    const bool anyWhole = i > (minus ? 1 : 0);
    bool partsPast = false;   // a digit but 0 past the decimals
    bool halfPast = false;    // the first digit past the decimals is 5 or more
    if (i < t.size() && t.at(i) == '.') {
        for (++i; i < t.size() && t.at(i) >= '0' && t.at(i) <= '9'; ++i, ++fractionDigits) {
            zero = zero && t.at(i) == '0';
            if (fractionDigits < decimals)
                fraction = fraction * 10 + (t.at(i).unicode() - '0');
            else
                partsPast = partsPast || t.at(i) != '0';
            if (fractionDigits == decimals)
                halfPast = t.at(i) >= '5';
        }
    }
    if (i != t.size() || (!anyWhole && fractionDigits == 0))
        return {std::nullopt, Fault::NoNumber};
    if (minus && !negative && !zero)
        return {std::nullopt, Fault::BelowZero};
    if (wholeDigits > mostWhole)
        return {std::nullopt, Fault::Beyond};
    if (fractionDigits > decimals && (read == Read::Typed || (read == Read::Stored && partsPast)))
        return {std::nullopt, Fault::Decimals};
    qint64 scale = 1;
    for (int d = 0; d < decimals; ++d)
        scale *= 10;
    for (int d = fractionDigits; d < decimals; ++d)
        fraction *= 10;
    qint64 v = 0;
    if (__builtin_mul_overflow(whole, scale, &v) || __builtin_add_overflow(v, fraction, &v)
        || (read == Read::Rounded && halfPast && __builtin_add_overflow(v, qint64(1), &v)))
        return {std::nullopt, Fault::Beyond};
    return {minus ? -v : v, Fault::None};
}

std::optional<qint64> exactUnits(double v, int decimals)
{
    double scaled = v;
    for (int d = 0; d < decimals; ++d)
        scaled *= 10;
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9e15)
        return std::nullopt;
    const qint64 units = std::llround(scaled);
    // Binary noise of a decimal read back from the database, not a part of a unit.
    if (std::fabs(scaled - double(units)) > std::max(1e-6, std::fabs(scaled) * 4 * std::numeric_limits<double>::epsilon()))
        return std::nullopt;
    return units;
}
}

std::optional<qint64> cents(const QString& text, bool negative) { return fixedPoint(text, 2, negative).units; }

Fault fault(const QString& text, bool negative)
{
    return text.trimmed().isEmpty() ? Fault::None : fixedPoint(text, 2, negative).fault;
}

std::optional<qint64> percent(const QString& text)
{
    const std::optional<qint64> units = fixedPoint(text, 4, false).units;
    if (!units || *units > kWholePercent)
        return std::nullopt;
    return units;
}

bool mayBecome(const QString& text, int decimals, bool negative)
{
    static const QRegularExpression partial[2][2] = {
        {QRegularExpression(QStringLiteral("^\\d*(\\.\\d{0,2})?$")), QRegularExpression(QStringLiteral("^-?\\d*(\\.\\d{0,2})?$"))},
        {QRegularExpression(QStringLiteral("^\\d*(\\.\\d{0,4})?$")), QRegularExpression(QStringLiteral("^-?\\d*(\\.\\d{0,4})?$"))},
    };
    return partial[decimals > 2 ? 1 : 0][negative ? 1 : 0].match(text).hasMatch();
}

QString refusal(const QString& label, Fault why)
{
    switch (why) {
    case Fault::None:
        return {};
    case Fault::NoNumber:
        return label + QStringLiteral("只能输入数字和小数点");
    case Fault::Decimals:
        return label + QStringLiteral("只能输入最多两位小数的金额");
    case Fault::Beyond:
        return label + QStringLiteral("不能超过") + vb::centsText(kMostCents);
    case Fault::BelowZero:
        return label + QStringLiteral("不能为负数");
    }
    return {};
}

QString refusal(const QString& label, const QString& text, bool negative) { return refusal(label, fault(text, negative)); }

QString percentRefusal(const QString& label) { return label + QStringLiteral("只能输入0到100之间、最多四位小数的数"); }

std::optional<qint64> exactCents(double amount) { return exactUnits(amount, 2); }

std::optional<qint64> storedCents(const QVariant& stored)
{
    if (stored.isNull() || !stored.isValid())
        return std::nullopt;
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        qint64 c = 0;
        if (__builtin_mul_overflow(stored.toLongLong(), qint64(100), &c))
            return std::nullopt;
        return c;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        break;
    default: {
        // A double by its shortest text, the decimal stored (123456789012345.67 holds no whole
        // number of cents in binary); a sum's binary noise as exactCents() takes it.
        const double v = stored.toDouble();
        if (!std::isfinite(v))
            return std::nullopt;
        if (const std::optional<qint64> c = storedCents(QString::number(v, 'f', QLocale::FloatingPointShortest)))
            return c;
        return exactCents(v);
    }
    }
    const QString t = stored.toString();
    const Parsed p = fixedPoint(t, 2, true, Read::Stored);
    if (p.fault != Fault::NoNumber)
        return p.units;   // nullopt for a part of a cent and what cents cannot hold
    // Not written plainly (an exponent): as the number it reads as.
    bool ok = false;
    const double d = t.trimmed().toDouble(&ok);
    return ok ? exactCents(d) : std::nullopt;
}

qint64 centsOf(const QVariant& stored)
{
    return stored.isNull() || !stored.isValid() ? 0 : storedCents(stored).value_or(vb::toCents(stored.toDouble()));
}

std::optional<qint64> roundedCents(const QString& decimal)
{
    return fixedPoint(decimal, 2, true, Read::Rounded).units;
}

QVariant boundCents(qint64 cents) { return vb::centsText(cents); }

std::optional<qint64> exactPercent(double percent)
{
    const std::optional<qint64> units = exactUnits(percent, 4);
    if (!units || *units < 0 || *units > kWholePercent)
        return std::nullopt;
    return units;
}

qint64 share(qint64 cents, qint64 units)
{
    // cents × units / 1 000 000 without overflow: the whole millions first, then the rest.
    const bool below = (cents < 0) != (units < 0);
    const qint64 a = cents < 0 ? -cents : cents, u = units < 0 ? -units : units;
    const qint64 whole = a / kWholePercent * u;
    const qint64 rest = a % kWholePercent * u;
    const qint64 v = whole + rest / kWholePercent + (rest % kWholePercent * 2 >= kWholePercent ? 1 : 0);
    return below ? -v : v;
}

}

#include "widgets/number_text.h"
#include "app/money.h"
#include "platform/vb.h"
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <vector>
#include <string>

namespace widgets {

namespace {
// An amount in whole cents is written by hand: the general conversion with a precision costs
// thousands of steps, and lists write several amounts on each of thousands of lines. When v is
// the double nearest to c / 100 (below 10^11), its 15 digits are those of c / 100.
bool wholeCents(double v, qint64& c)
{
    const double scaled = v * 100;
    if (!(std::abs(scaled) < 1e13))
        return false;
    c = std::llround(scaled);
    return double(c) / 100 == v;
}

// c / 100 with both decimals, or only those it needs.
QString centsDigits(qint64 c, bool bothDecimals)
{
    const qint64 a = c < 0 ? -c : c;
    char buf[24];
    char* end = buf + sizeof buf;
    char* p = end;
    const int cents = int(a % 100);
    if (bothDecimals || cents != 0) {
        if (bothDecimals || cents % 10 != 0)
            *--p = char('0' + cents % 10);
        *--p = char('0' + cents / 10);
        *--p = '.';
    }
    qint64 whole = a / 100;
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (c < 0)
        *--p = '-';
    return QString::fromLatin1(p, end - p);
}
}

QString plainNumber(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    qint64 c = 0;
    if (wholeCents(v, c) && c != 0)
        return centsDigits(c, false);
    return QString::number(v, 'g', 15);
}

QString twoDecimals(double v)
{
    qint64 c = 0;
    if (wholeCents(v, c) && (c != 0 || !std::signbit(v)))
        return centsDigits(c, true);
    return QString::number(v, 'f', 2);
}

namespace {
// A decimal written plainly: a leading minus, digits, at most one point.
// (Read by hand: it runs for every amount of every list line.)
bool plainDecimal(QStringView t)
{
    bool digit = false;
    bool point = false;
    for (qsizetype i = t.startsWith(u'-') ? 1 : 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// A stored double with every digit it holds: below 10^11 fifteen digits hold four decimals (and
// drop the noise of a sum worked out in floating point); above, the shortest text that reads back
// as it, unless that shows such noise.
QString storedDigits(double v)
{
    if (std::abs(v) < 1e11)
        return plainNumber(v);
    const QString t = QString::number(v, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = t.indexOf(u'.');
    return point < 0 || t.size() - point - 1 <= 4 ? t : plainNumber(v);
}
}

QString amountText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QStringLiteral("0");
    // A stored number reads back from its text as itself: no text made and parsed for it.
    switch (v.typeId()) {
    case QMetaType::Double:
        if (std::isfinite(v.toDouble()))
            return storedDigits(v.toDouble());
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    default:
        break;
    }
    // A decimal's text (a NUMERIC a double cannot hold) is shown digit for digit, without the
    // zeros after its last decimal.
    QString t = v.toString().trimmed();
    if (plainDecimal(t)) {
        if (t.contains(u'.')) {
            while (t.endsWith(u'0'))
                t.chop(1);
            if (t.endsWith(u'.'))
                t.chop(1);
        }
        if (t.isEmpty() || t == u"-" || t == u"-0")
            return QStringLiteral("0");
        return t.startsWith(u'.') ? u'0' + t : t.startsWith(u"-.") ? QStringLiteral("-0") + t.mid(1) : t;
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? plainNumber(d) : v.toString();
}

bool noAmount(const QVariant& stored)
{
    if (stored.isNull() || !stored.isValid())
        return false;
    switch (stored.typeId()) {
    case QMetaType::Double: return !std::isfinite(stored.toDouble());
    case QMetaType::Int: case QMetaType::LongLong: return false;
    default: break;
    }
    const QString t = stored.toString().trimmed();
    if (t.isEmpty() || plainDecimal(t))
        return false;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return !ok || !std::isfinite(d);
}

QString unshownAmountTip(const QString& caption, const QVariant& stored)
{
    return noAmount(stored) ? caption + QStringLiteral("不是有效的金额：") + stored.toString() : QString();
}

namespace {
// A plain decimal as its sign and its digits at `scale` decimals, the lowest digit first.
struct LongDecimal {
    bool below = false;
    std::vector<int> digits;
};

LongDecimal longDecimal(QStringView t, int scale)
{
    LongDecimal d;
    d.below = t.startsWith(u'-');
    const qsizetype point = t.indexOf(u'.');
    const QStringView whole = t.mid(d.below ? 1 : 0, (point < 0 ? t.size() : point) - (d.below ? 1 : 0));
    const QStringView decimals = point < 0 ? QStringView() : t.mid(point + 1);
    for (int i = scale - 1; i >= 0; --i)
        d.digits.push_back(i < decimals.size() ? decimals[i].digitValue() : 0);
    for (qsizetype i = whole.size() - 1; i >= 0; --i)
        d.digits.push_back(whole[i].digitValue());
    return d;
}

// |a| compared with |b|: -1, 0 or 1.
int compareDigits(const std::vector<int>& a, const std::vector<int>& b)
{
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = n; i-- > 0;) {
        const int x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// The sum of plain decimals too long for 128 bits, written as amountSum() writes it.
QString longSum(const QStringList& amounts)
{
    int scale = 0;
    for (const QString& t : amounts)
        if (const qsizetype point = t.indexOf(u'.'); point >= 0)
            scale = std::max(scale, int(t.size() - point - 1));
    LongDecimal sum;
    for (const QString& t : amounts) {
        const LongDecimal d = longDecimal(t, scale);
        const size_t n = std::max(sum.digits.size(), d.digits.size()) + 1;
        std::vector<int> out(n, 0);
        const auto at = [](const std::vector<int>& v, size_t i) { return i < v.size() ? v[i] : 0; };
        if (sum.below == d.below) {
            int carry = 0;
            for (size_t i = 0; i < n; ++i) {
                const int v = at(sum.digits, i) + at(d.digits, i) + carry;
                out[i] = v % 10;
                carry = v / 10;
            }
        } else {
            // The smaller magnitude from the larger, which gives its sign.
            const bool dLarger = compareDigits(d.digits, sum.digits) > 0;
            const std::vector<int>& big = dLarger ? d.digits : sum.digits;
            const std::vector<int>& small = dLarger ? sum.digits : d.digits;
            int borrow = 0;
            for (size_t i = 0; i < n; ++i) {
                int v = at(big, i) - at(small, i) - borrow;
                borrow = v < 0;
                out[i] = v + (borrow ? 10 : 0);
            }
            if (dLarger)
                sum.below = d.below;
        }
        sum.digits = std::move(out);
    }
    // As amountText() shows it: no zeros after the last decimal, none before the first digit.
    size_t low = 0;
    while (scale > 0 && low < sum.digits.size() && sum.digits[low] == 0) {
        ++low;
        --scale;
    }
    size_t high = sum.digits.size();
    while (high > low + size_t(scale) + 1 && sum.digits[high - 1] == 0)
        --high;
    QString text;
    for (size_t i = high; i-- > low;) {
        text += QChar(u'0' + sum.digits[i]);
        if (scale > 0 && i == low + size_t(scale))
            text += u'.';
    }
    const bool zero = std::all_of(sum.digits.begin() + qsizetype(low), sum.digits.begin() + qsizetype(high), [](int v) { return v == 0; });
    return sum.below && !zero ? u'-' + text : text;
}

// The amounts from `begin` to `end` as the plain decimals sumOf() adds.
template <class It>
QStringList plainAmounts(It begin, It end)
{
    QStringList out;
    for (It it = begin; it != end; ++it) {
        QString t = QStringView(*it).trimmed().toString();
        if (t.isEmpty())
            continue;
        if (!plainDecimal(t))
            t = amountText(vb::Val(t));
        if (plainDecimal(t))
            out << t;
    }
    return out;
}

// Adds the amounts from `begin` to `end` (texts or views of them) as amountSum() does.
template <class It>
QString sumOf(It begin, It end)
{
    using Wide = __int128;
    Wide sum = 0;
    int scale = 0;
    // Past 128 bits the digits are added one by one.
    const auto tooLong = [&] { return longSum(plainAmounts(begin, end)); };
    for (It it = begin; it != end; ++it) {
        // Each amount as its plain decimal (a text that is none reads as Val reads it).
        QStringView t = QStringView(*it).trimmed();
        if (t.isEmpty())
            continue;
        QString read;
        if (!plainDecimal(t)) {
            read = amountText(vb::Val(t.toString()));
            t = read;
        }
        const bool below = t.startsWith(u'-');
        Wide digits = 0;
        int decimals = -1;
        for (const QChar ch : t) {
            if (ch == u'.') {
                decimals = 0;
            } else if (ch.isDigit()) {
                if (decimals >= 0)
                    ++decimals;
                if (__builtin_mul_overflow(digits, Wide(10), &digits) || __builtin_add_overflow(digits, Wide(ch.digitValue()), &digits))
                    return tooLong();
            }
        }
        decimals = qMax(decimals, 0);
        if (below)
            digits = -digits;
        for (; scale < decimals; ++scale)
            if (__builtin_mul_overflow(sum, Wide(10), &sum))
                return tooLong();
        for (int d = decimals; d < scale; ++d)
            if (__builtin_mul_overflow(digits, Wide(10), &digits))
                return tooLong();
        if (__builtin_add_overflow(sum, digits, &sum))
            return tooLong();
    }
    // As amountText() shows it: no zeros after the last decimal.
    for (; scale > 0 && sum % 10 == 0; --scale)
        sum /= 10;
    return scaledText(sum, scale);
}
}

QString amountSum(const QStringList& amounts)
{
    return sumOf(amounts.begin(), amounts.end());
}

QString amountSum(QStringView first, QStringView second)
{
    const QStringView both[] = {first, second};
    return sumOf(std::begin(both), std::end(both));
}

QString scaledText(__int128 digits, int decimals)
{
    const bool below = digits < 0;
    // Written from the last digit back into a buffer a 128-bit number and its point fit.
    char text[80];
    char* at = std::end(text);
    int written = 0;
    for (__int128 a = below ? -digits : digits; a != 0 || written <= decimals; a /= 10) {
        if (written == decimals && decimals > 0)
            *--at = '.';
        *--at = char('0' + int(a % 10));
        ++written;
    }
    if (below)
        *--at = '-';
    return QString::fromLatin1(at, std::end(text) - at);
}

QString storedNumberText(double v, int decimals)
{
    if (!std::isfinite(v))
        return QString::number(v);
    QString t = QString::number(v, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = t.indexOf('.');
    const qsizetype have = point < 0 ? 0 : t.size() - point - 1;
    if (have < decimals)
        t += (point < 0 ? QStringLiteral(".") : QString()) + QString(decimals - have, '0');
    return t;
}

QString storedAmountText(double v)
{
    if (const std::optional<qint64> c = Money::exactCents(v))
        return vb::centsText(*c);
    return storedNumberText(v);
}

QString exactAmountText(const QVariant& stored)
{
    if (stored.isNull() || !stored.isValid())
        return {};
    switch (stored.typeId()) {
    case QMetaType::Double:
        return storedAmountText(stored.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(stored.toLongLong()) + QStringLiteral(".00");
    default:
        break;
    }
    QString t = stored.toString().trimmed();
    static const QRegularExpression decimal(QStringLiteral("^-?\\d+(\\.\\d*)?$"));
    if (!decimal.match(t).hasMatch()) {
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok ? storedAmountText(d) : t;
    }
    qsizetype point = t.indexOf(QLatin1Char('.'));
    if (point < 0) {
        point = t.size();
        t += QLatin1Char('.');
    }
    while (t.size() - point - 1 > 2 && t.endsWith(QLatin1Char('0')))
        t.chop(1);
    while (t.size() - point - 1 < 2)
        t += QLatin1Char('0');
    return t;
}

bool flagOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return false;
    return v.toInt() != 0 || v.toString().compare("true", Qt::CaseInsensitive) == 0;
}

}

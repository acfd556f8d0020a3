#include "platform/vb.h"
#include "platform/db.h"
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace vb {

namespace {
// A plain decimal ("-12", "30.5"): its value as the general reading below would find it, or
// false for anything else. Up to 15 digits the number and its power of ten are exact doubles,
// so their quotient is the correctly rounded value of the text. Lists read amounts by the
// thousand.
bool plainDecimal(const QString& text, double& out)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = p + text.size();
    bool negative = false;
    if (p < end && (*p == u'-' || *p == u'+'))
        negative = *p++ == u'-';
    qint64 mantissa = 0;
    int digits = 0, decimals = 0, whole = 0;
    bool point = false;
    for (; p < end; ++p) {
        if (*p >= u'0' && *p <= u'9') {
            if (++digits > 15)
                return false;
            mantissa = mantissa * 10 + (*p - u'0');
            point ? ++decimals : ++whole;
        } else if (*p == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (whole == 0 || (point && decimals == 0))
        return false;
    static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double v = double(mantissa) / kPowers[decimals];
    out = negative ? -v : v;
    return true;
}
}

QString ValText(const QString& text)
{
    QString digits;
    bool seenDigit = false;
    bool seenPoint = false;
    bool seenSign = false;
    bool seenExp = false;
    for (const QChar ch : text) {
        if (ch == ' ' || ch == '\t')
            continue;
        if (ch.isDigit() && ch.unicode() < 128) {
            digits += ch;
            seenDigit = true;
        } else if (ch == '.' && !seenPoint && !seenExp) {
            digits += ch;
            seenPoint = true;
        } else if ((ch == '-' || ch == '+') && !seenSign && !seenDigit && !seenPoint) {
            digits += ch;
            seenSign = true;
        } else if ((ch == 'e' || ch == 'E') && seenDigit && !seenExp) {
            digits += ch;
            seenExp = true;
        } else if ((ch == '-' || ch == '+') && seenExp && (digits.endsWith('e') || digits.endsWith('E'))) {
            digits += ch;
        } else {
            break;
        }
    }
    while (!digits.isEmpty() && !digits.back().isDigit() && digits.back() != '.')
        digits.chop(1);
    return digits;
}

double Val(const QString& text)
{
    if (double v; plainDecimal(text, v))
        return v;
    bool ok = false;
    const double v = ValText(text).toDouble(&ok);
    return ok ? v : 0.0;
}

double RoundHalfAway(double v, int digits)
{
    const double f = std::pow(10.0, digits);
    const double x = std::abs(v * f);
    double r = std::round(x);
    // 2.675 is stored as 2.67499999...: a value that is a half as written still rounds up.
    // Above 1e15 doubles cannot hold a half any more, so nothing is nudged there.
    const double frac = x - std::floor(x);
    if (x < 1e15 && frac < 0.5 && frac > 0.5 - 1e-9)
        r = std::floor(x) + 1;
    return (v < 0 ? -r : r) / f;
}

double RoundHalfEven(double v, int digits)
{
    const double f = std::pow(10.0, digits);
    const double x = v * f;
    const double fl = std::floor(x);
    const double diff = x - fl;
    double r;
    if (std::abs(diff - 0.5) < 1e-9)
        r = std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1;
    else
        r = std::round(x);
    return r / f;
}

bool IsNumeric(const QString& text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

namespace {
// A number pattern's parts: [#,##]0[.00]
struct NumberPattern {
    QString fracPart;
    int decimals = 0;   // the places after the point, "0" or "#"
    int minInt = 0;     // the digits before the point always shown
    bool grouping = false;
    explicit NumberPattern(const QString& pattern)
    {
        const int point = pattern.indexOf('.');
        const QString intPart = point < 0 ? pattern : pattern.left(point);
        fracPart = point < 0 ? QString() : pattern.mid(point + 1);
        for (const QChar c : fracPart)
            if (c == '0' || c == '#')
                ++decimals;
        for (const QChar c : intPart)
            if (c == '0')
                ++minInt;
        grouping = intPart.contains(',');
    }
};

// `s`, the size of the number already rounded to the pattern's decimals ("1234.50", "7"), laid
// out as the pattern says; the minus only before a number that is not zero.
QString laidOut(const NumberPattern& p, const QString& s, bool negative)
{
    QString ip = p.decimals > 0 ? s.section('.', 0, 0) : s;
    QString fp = p.decimals > 0 ? s.section('.', 1, 1) : QString();
    // Optional decimals ("#") drop their trailing zeros.
    int optional = 0;
    for (const QChar c : p.fracPart)
        if (c == '#')
            ++optional;
    while (optional-- > 0 && fp.endsWith('0'))
        fp.chop(1);
    if (ip == "0" && p.minInt == 0)
        ip.clear();
    while (ip.size() < p.minInt)
        ip.prepend('0');
    if (p.grouping) {
        QString g;
        int n = 0;
        for (int i = ip.size() - 1; i >= 0; --i) {
            g.prepend(ip[i]);
            if (++n % 3 == 0 && i > 0)
                g.prepend(',');
        }
        ip = g;
    }
    QString out = ip;
    if (!fp.isEmpty() || (p.decimals > 0 && p.fracPart.contains('0')))
        out += "." + fp;
    if (negative && (out.contains(QRegularExpression("[1-9]"))))
        out.prepend('-');
    return out;
}

// The size of a decimal's text ("123456789012345.6789", no sign) rounded half away from zero to
// `decimals` places, digit for digit: a stored decimal longer than a double holds keeps its digits.
QString roundedDigits(const QString& digits, int decimals)
{
    const qsizetype point = digits.indexOf('.');
    QString whole = point < 0 ? digits : digits.left(point);
    QString part = point < 0 ? QString() : digits.mid(point + 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    while (part.size() <= decimals)
        part += '0';
    const bool up = part[decimals] >= '5';
    QString kept = whole + part.left(decimals);
    for (qsizetype i = kept.size() - 1; up && i >= 0; --i) {
        if (kept[i] == '9') {
            kept[i] = '0';
            if (i == 0)
                kept.prepend('1');
            continue;
        }
        kept[i] = QChar(kept[i].unicode() + 1);
        break;
    }
    QString w = kept.left(kept.size() - decimals);
    while (w.size() > 1 && w.startsWith('0'))
        w.remove(0, 1);
    return decimals > 0 ? w + '.' + kept.right(decimals) : w;
}
}

QString FormatNumber(double v, const QString& pattern)
{
    const NumberPattern p(pattern);
    // From 10^11 on, the digits a double writes past its shortest text are binary noise, not
    // stored ones: those numbers are rounded on their shortest text.
    if (std::isfinite(v) && std::abs(v) >= 1e11) {
        const QString digits = QString::number(std::abs(v), 'f', QLocale::FloatingPointShortest);
        return laidOut(p, roundedDigits(digits, p.decimals), v < 0);
    }
    const double r = RoundHalfAway(v, p.decimals);
    return laidOut(p, QString::number(std::abs(r), 'f', p.decimals), r < 0);
}

QString FormatDate(const QDateTime& t, const QString& pattern)
{
    QString out;
    const QString p = pattern;
    int i = 0;
    bool lastWasHour = false;
    auto peek = [&](int at, const QString& tok) { return p.mid(at, tok.size()).compare(tok, Qt::CaseInsensitive) == 0; };
    while (i < p.size()) {
        if (peek(i, "yyyy")) {
            out += QString::number(t.date().year()).rightJustified(4, '0');
            i += 4;
            lastWasHour = false;
        } else if (peek(i, "yy")) {
            out += QString::number(t.date().year() % 100).rightJustified(2, '0');
            i += 2;
            lastWasHour = false;
        } else if (peek(i, "mm") || peek(i, "m")) {
            const int len = peek(i, "mm") ? 2 : 1;
            // Minutes when after an hour or before seconds.
            const QString rest = p.mid(i + len);
            const bool minutes = lastWasHour || rest.startsWith(":ss") || rest.startsWith(":s");
            const int v = minutes ? t.time().minute() : t.date().month();
            out += len == 2 ? QString::number(v).rightJustified(2, '0') : QString::number(v);
            i += len;
            lastWasHour = false;
        } else if (peek(i, "nn")) {
            out += QString::number(t.time().minute()).rightJustified(2, '0');
            i += 2;
            lastWasHour = false;
        } else if (peek(i, "dd")) {
            out += QString::number(t.date().day()).rightJustified(2, '0');
            i += 2;
            lastWasHour = false;
        } else if (peek(i, "d")) {
            out += QString::number(t.date().day());
            i += 1;
            lastWasHour = false;
        } else if (peek(i, "hh")) {
            out += QString::number(t.time().hour()).rightJustified(2, '0');
            i += 2;
            lastWasHour = true;
        } else if (peek(i, "h")) {
            out += QString::number(t.time().hour());
            i += 1;
            lastWasHour = true;
        } else if (peek(i, "ss")) {
            out += QString::number(t.time().second()).rightJustified(2, '0');
            i += 2;
            lastWasHour = false;
        } else {
            out += p[i];
            // Separators keep the hour context ("hh:mm").
            if (!(p[i] == ':' ))
                lastWasHour = false;
            ++i;
        }
    }
    return out;
}

namespace {
bool isDatePattern(const QString& p)
{
    return p.contains("yy", Qt::CaseInsensitive) || p.contains("dd", Qt::CaseInsensitive)
        || p.contains("hh", Qt::CaseInsensitive) || p.contains("nn", Qt::CaseInsensitive)
        || p.compare("mm", Qt::CaseInsensitive) == 0;
}
}

QString Format(const QVariant& value, const QString& pattern)
{
    if (value.isNull())
        return QString();
    if (isDatePattern(pattern)) {
        QDateTime t;
        if (value.typeId() == QMetaType::QDateTime)
            t = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate)
            t = QDateTime(value.toDate(), QTime(0, 0));
        else
            t = toDateTime(value);   // a stored time's text, as the database layer reads it
        return t.isValid() ? FormatDate(t, pattern) : value.toString();
    }
    if (value.typeId() == QMetaType::QString) {
        // A decimal's text (a stored amount a double cannot hold) is rounded on its digits.
        static const QRegularExpression decimal(QStringLiteral("^([-+]?)(\\d+\\.?\\d*|\\.\\d+)$"));
        if (const auto m = decimal.match(value.toString().trimmed()); m.hasMatch()) {
            const NumberPattern p(pattern);
            return laidOut(p, roundedDigits(m.captured(2), p.decimals), m.captured(1) == u"-");
        }
    }
    bool ok = false;
    const double v = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
    if (!ok)
        return value.toString();
    return FormatNumber(v, pattern);
}

qint64 toCents(double amount) { return qint64(RoundHalfAway(amount * 100.0, 0)); }

QString centsText(qint64 cents)
{
    const bool neg = cents < 0;
    const qint64 a = neg ? -cents : cents;
    return (neg ? "-" : "") + QString::number(a / 100) + "." + QString::number(a % 100).rightJustified(2, '0');
}

bool Like(const QString& text, const QString& pattern) { return LikeExpression(pattern).match(text).hasMatch(); }

QRegularExpression LikeExpression(const QString& pattern)
{
    QString re;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == '*')
            re += ".*";
        else if (c == '?')
            re += ".";
        else if (c == '#')
            re += "[0-9]";
        else if (c == '[') {
            const int end = pattern.indexOf(']', i + 1);
            if (end < 0) {
                re += "\\[";
                continue;
            }
            QString list = pattern.mid(i + 1, end - i - 1);
            if (list.startsWith('!'))
                list[0] = '^';
            re += "[" + list.replace("\\", "\\\\") + "]";
            i = end;
        } else
            re += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression("\\A" + re + "\\z", QRegularExpression::DotMatchesEverythingOption);
}

}

#include "app/text_values.h"
#include "platform/db.h"
#include <QRegularExpression>

QDate parseDate(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2})?)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}

QString dateText(const QVariant& v)
{
    // The embedded database hands dates back as their stored text, which starts with the day.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if (s.size() >= 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-')
            && (s.size() == 10 || s[10] == QLatin1Char(' ')))
            return s.left(10);
    }
    const QDateTime t = toDateTime(v);
    return t.isValid() ? t.date().toString("yyyy-MM-dd") : QString();
}

bool parseNumber(const QString& text, double* value)
{
    static const QRegularExpression re(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return false;
    if (value)
        *value = t.toDouble();
    return true;
}

QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

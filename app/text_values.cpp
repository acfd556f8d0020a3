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

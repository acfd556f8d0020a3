#include "app/text_values.h"
#include "platform/db.h"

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

QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

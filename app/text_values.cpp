#include "app/text_values.h"
#include "platform/db.h"
#include <QTimeZone>

QDateTime storedTime(const QVariant& v, bool* unreadable)
{
    if (unreadable)
        *unreadable = false;
    if (v.isNull())
        return {};
    QDate date;
    QTime clock;
    if (v.typeId() == QMetaType::QString && readStoredDateTime(*static_cast<const QString*>(v.constData()), date, clock))
        return QDateTime(date, clock, QTimeZone::utc());
    const QDateTime t = toDateTime(v);
    if (!t.isValid() && unreadable)
        *unreadable = !v.toString().trimmed().isEmpty();
    return t;
}

QString dateText(const QVariant& v)
{
    const QDateTime t = storedTime(v);
    return t.isValid() ? t.date().toString("yyyy-MM-dd") : QString();
}

QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

#include "app/text_values.h"
#include "platform/db.h"

QDateTime storedTime(const QVariant& v, bool* unreadable)
{
    if (unreadable)
        *unreadable = false;
    if (v.isNull())
        return {};
    QDate date;
    QTime clock;
    if (v.typeId() == QMetaType::QString && readStoredDateTime(*static_cast<const QString*>(v.constData()), date, clock))
        return QDateTime(date, clock, Qt::UTC);
    const QDateTime t = toDateTime(v);
    if (!t.isValid() && unreadable)
        *unreadable = !v.toString().trimmed().isEmpty();
    return t;
}

QDateTime storedTime(const RowCursor& r, int c, bool* unreadable)
{
    QDate date;
    QTime clock;
    if (r.storedDateTime(c, date, clock) || r.isNull(c)) {
        if (unreadable)
            *unreadable = false;
        return date.isValid() ? QDateTime(date, clock, Qt::UTC) : QDateTime();
    }
    return storedTime(r.value(c), unreadable);
}

QString impossibleTimeText(const QString& caption, const QString& text)
{
    return text.isEmpty() ? QString() : caption + QStringLiteral("不是有效的日期时间：") + text;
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

#include "app/text_values.h"
#include "platform/db.h"
#include <QTimeZone>

namespace {
int digits(const QString& s, int at, int n)
{
    int v = 0;
    for (int i = at; i < at + n; ++i) {
        const char16_t ch = s[i].unicode();
        if (ch < '0' || ch > '9')
            return -1;
        v = v * 10 + (ch - '0');
    }
    return v;
}
}

QDateTime storedTime(const QVariant& v, bool* unreadable)
{
    if (unreadable)
        *unreadable = false;
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        // "yyyy-MM-dd", "yyyy-MM-dd HH:mm" or "yyyy-MM-dd HH:mm:ss": read here, the date and time
        // checked as a whole.
        const bool day = s.size() >= 10 && s[4] == '-' && s[7] == '-';
        const bool time = day && s.size() >= 16 && s[10] == ' ' && s[13] == ':';
        if (day && (s.size() == 10 || time)) {
            const int y = digits(s, 0, 4), mo = digits(s, 5, 2), d = digits(s, 8, 2);
            const int h = time ? digits(s, 11, 2) : 0, mi = time ? digits(s, 14, 2) : 0;
            const bool seconds = time && s.size() == 19 && s[16] == ':';
            const int sec = seconds ? digits(s, 17, 2) : 0;
            if (y >= 0 && mo >= 0 && d >= 0 && h >= 0 && mi >= 0 && sec >= 0 && (s.size() <= 16 || seconds)) {
                // Checked apart: a date-time made with an impossible time takes midnight instead.
                const QDate date(y, mo, d);
                const QTime clock(h, mi, sec);
                if (!date.isValid() || !clock.isValid()) {
                    if (unreadable)
                        *unreadable = true;
                    return {};
                }
                return QDateTime(date, clock, QTimeZone::utc());
            }
        }
    }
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

/*
 * Converts stored values for display and keeps apart three cases: a real time, no time, and a text
 * that cannot be read as one. The storedTime() overloads build on each other, and those taking
 * ImpossibleTimes collect the unreadable texts by column. The tooltip functions later look these
 * up under the same column names.
 */
#include "app/text_values.h"
#include <charconv>
#include "platform/db.h"
#include "platform/flexgrid.h"

QDateTime storedTime(const QVariant& v, bool* unreadable)
{
    if (unreadable)
        *unreadable = false;
    if (v.isNull())
        return {};
    QDate date;
    QTime clock;
    // A text in the usual stored form is read in place, without copying it; everything else goes
    // through toDateTime().
    if (v.typeId() == QMetaType::QString && readStoredDateTime(*static_cast<const QString*>(v.constData()), date, clock))
        return QDateTime(date, clock, Qt::UTC);
    const QDateTime t = toDateTime(v);
    // A text of blanks only counts as no time, not as an unreadable one.
    if (!t.isValid() && unreadable)
        *unreadable = !v.toString().trimmed().isEmpty();
    return t;
}

QDateTime storedTime(const RowCursor& r, int c, bool* unreadable)
{
    QDate date;
    QTime clock;
    // For a null cell `date` stays invalid, so an invalid time is returned. A text that could not
    // be read takes the slower path below, which sets the flag.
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

void writeNumber(QString& into, qint64 n)
{
    // The longest qint64, -9223372036854775808, takes 20 characters.
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, n).ptr;
    into.resize(end - buf);
    char16_t* d = reinterpret_cast<char16_t*>(into.data());
    for (const char* p = buf; p < end; ++p)
        *d++ = char16_t(*p);
}

QVariant textOrNull(const QString& text)
{
    // The null still carries the string type.
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

QDateTime storedTime(const QVariant& v, const char* column, ImpossibleTimes& impossible)
{
    bool unreadable = false;
    const QDateTime t = storedTime(v, &unreadable);
    if (unreadable)
        impossible.insert(QString::fromUtf8(column), v.toString());
    return t;
}

QDateTime storedTime(const RowCursor& r, int c, const char* column, ImpossibleTimes& impossible)
{
    bool unreadable = false;
    const QDateTime t = storedTime(r, c, &unreadable);
    if (unreadable)
        impossible.insert(QString::fromUtf8(column), r.text(c));
    return t;
}

QString impossibleTimeTip(const ImpossibleTimes& impossible, const QString& caption, const char* column)
{
    return impossible.isEmpty() ? QString() : impossibleTimeText(caption, impossible.value(QString::fromUtf8(column)));
}

void tipStoredTimes(FlexGrid* g, int row, const ImpossibleTimes& impossible, const QList<StoredTimeCell>& cells)
{
    // Nothing to do on a line without such a time while the grid has no tooltips at all.
    if (impossible.isEmpty() && !g->hasCellToolTips())
        return;
    // Cells without an impossible time get empty texts, which clears a tooltip left by the row's
    // earlier contents. Row 0 holds the headers used as captions.
    for (const StoredTimeCell& c : cells)
        g->setCellToolTip(row, c.col, impossibleTimeTip(impossible, g->TextMatrix(0, c.col), c.stored),
                          impossible.isEmpty() ? QString() : impossible.value(QString::fromUtf8(c.stored)));
}

QString storedTimeTip(const QString& caption, const QVariant& v)
{
    bool unreadable = false;
    // Called for the flag only; the time itself is not needed.
    storedTime(v, &unreadable);
    return unreadable ? impossibleTimeText(caption, v.toString()) : QString();
}

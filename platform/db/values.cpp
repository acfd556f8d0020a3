#include "platform/db/db_internal.h"
#include <QLocale>
#include <QTimeZone>

// Values as the databases hand them back: stored times and in-memory record sets.

QString dbDateText(const QDateTime& t)
{
    // Milliseconds only where the time has them: a stored "08:06:15.250" read and written back stays.
    return t.toString(t.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace db_internal {
void toLocalWallTime(QDate& date, QTime& time, int offsetSeconds)
{
    const QDateTime local = QDateTime(date, time, QTimeZone(offsetSeconds)).toLocalTime();
    date = local.date();
    time = local.time();
}
}

namespace {
// The way dates are stored, read without a format parser (lists read thousands of them).
std::optional<QDateTime> storedDateTime(QStringView s)
{
    QDate d;
    QTime t;
    if (!readStoredDateTime(s, d, t))
        return std::nullopt;
    return QDateTime(d, t);
}
}

bool readStoredDateTime(QStringView s, QDate& date, QTime& time)
{
    return readDateTimeText(s, s.size(), date, time);
}

QDateTime toDateTime(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QString)
        if (const auto t = storedDateTime(*static_cast<const QString*>(v.constData())))
            return *t;
    QString s = v.toString().trimmed();
    if (s.isEmpty())
        return {};
    if (const auto t = storedDateTime(s))
        return *t;
    s.replace('T', ' ').replace('/', '-');
    static const char* formats[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
                                    "yyyy-MM-dd", "yyyy-M-d H:mm:ss", "yyyy-M-d H:mm", "yyyy-M-d"};
    for (const char* f : formats) {
        QDateTime t = QDateTime::fromString(s, QString::fromLatin1(f));
        if (t.isValid())
            return t;
    }
    return {};
}

namespace {
// Hash of the case-folded text, so that names differing in case meet in one slot.
size_t foldedHash(QStringView s)
{
    size_t h = 14695981039346656037ull;
    for (QChar ch : s) {
        h ^= ch.toCaseFolded().unicode();
        h *= 1099511628211ull;
    }
    return h;
}
}

int RecordSet::find(QStringView name) const
{
    // `columns` detaches from the kept copy when it is changed; the table is then rebuilt.
    if (m_indexed.constData() != columns.constData() || m_indexed.size() != columns.size()
        || (m_slots.isEmpty() && !columns.isEmpty())) {
        m_indexed = columns;
        int size = 8;
        while (size < columns.size() * 2)
            size *= 2;
        m_slots.fill(-1, size);
        for (int i = 0; i < columns.size(); ++i) {
            for (size_t k = foldedHash(columns[i]) & (size - 1);; k = (k + 1) & (size - 1)) {
                const int at = m_slots[int(k)];
                if (at < 0) {
                    m_slots[int(k)] = i;
                    break;
                }
                if (QStringView(columns[at]).compare(columns[i], Qt::CaseInsensitive) == 0)
                    break;   // an equal name before it answers
            }
        }
    }
    if (m_slots.isEmpty())
        return -1;
    const size_t mask = size_t(m_slots.size() - 1);
    for (size_t k = foldedHash(name) & mask;; k = (k + 1) & mask) {
        const int at = m_slots[int(k)];
        if (at < 0)
            return -1;
        if (QStringView(columns[at]).compare(name, Qt::CaseInsensitive) == 0)
            return at;
    }
}

int RecordSet::column(QStringView name) const
{
    const int i = find(name);
    if (i >= 0)
        return i;
    // "table.column" asked for a column the driver reports bare.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        return column(name.mid(dot + 1));
    return -1;
}

namespace {
// The cell itself, without copying it.
const QVariant& cellAt(const RecordSet& rs, int row, int col)
{
    if (row < 0 || row >= rs.rows.size() || col < 0 || col >= rs.rows[row].size())
        throw DbError(QStringLiteral("记录位置越界"));
    return rs.rows[row][col];
}

const QVariant& cellAt(const RecordSet& rs, int row, const QString& col)
{
    const int c = rs.column(col);
    if (c < 0)
        throw DbError(QStringLiteral("没有列：") + col);
    return cellAt(rs, row, c);
}
}

QVariant RecordSet::value(int row, const QString& col) const { return cellAt(*this, row, col); }
QVariant RecordSet::value(int row, int col) const { return cellAt(*this, row, col); }
bool RecordSet::isNull(int row, const QString& col) const { return cellAt(*this, row, col).isNull(); }

namespace db_internal {
QString variantText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(v.constData());
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDateTime)
        return dbDateText(v.toDateTime());
    if (v.typeId() == QMetaType::Double) {
        // Every digit the number holds ("123456789012345.67"), but no "12.300000000000001"-style
        // noise of a sum worked out in floating point: that is cut at six decimals.
        QString s = QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
        if (const qsizetype point = s.indexOf(u'.'); point < 0 || s.size() - point - 1 <= 6)
            return s;
        s = QString::number(v.toDouble(), 'f', 6);
        while (s.contains('.') && (s.endsWith('0') || s.endsWith('.')))
            s.chop(1);
        return s;
    }
    return v.toString();
}
}

QString RecordSet::text(int row, const QString& col) const { return variantText(cellAt(*this, row, col)); }
QString RecordSet::text(int row, int col) const { return variantText(cellAt(*this, row, col)); }
int RecordSet::toInt(int row, const QString& col) const { return cellAt(*this, row, col).toInt(); }
double RecordSet::toDouble(int row, const QString& col) const { return cellAt(*this, row, col).toDouble(); }
QDateTime RecordSet::dateTime(int row, const QString& col) const { return toDateTime(cellAt(*this, row, col)); }

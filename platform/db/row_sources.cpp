#include "platform/db/db_internal.h"
#include <QSqlField>
#include <QSqlRecord>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

// A result's rows read one at a time: from the embedded engine, from the PostgreSQL client library
// or from the driver. The cursor calls the first two sources' reads directly (a list reads
// thousands of cells), so all three stand here together.

namespace {

// The text of UTF-8 bytes, as QString::fromUtf8 makes it (the same characters, the same room):
// a cell's few characters are decoded here, where the converter's set-up per call costs more
// than the decoding; anything but well-formed one-, two- and three-byte characters (four-byte
// ones, broken or overlong sequences, a leading byte order mark) goes to the converter.
QString fromUtf8(const char* bytes, int size)
{
    // A byte order mark at the start is dropped by the converter; an empty text is as it makes it.
    if (size <= 0 || (size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0))
        return QString::fromUtf8(bytes, size);
    QString out(size, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    const auto* p = reinterpret_cast<const uchar*>(bytes);
    const uchar* const end = p + size;
    const auto continues = [](uchar b) { return (b & 0xC0) == 0x80; };
    while (p < end) {
        const uchar b = *p;
        if (b < 0x80) {
            *d++ = b;
            ++p;
        } else if (b >= 0xE0 && b <= 0xEF && end - p >= 3 && continues(p[1]) && continues(p[2])
                   && (b != 0xE0 || p[1] >= 0xA0) && (b != 0xED || p[1] < 0xA0)) {
            *d++ = char16_t(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
        } else if (b >= 0xC2 && b <= 0xDF && end - p >= 2 && continues(p[1])) {
            *d++ = char16_t(((b & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else {
            return QString::fromUtf8(bytes, size);
        }
    }
    out.truncate(d - reinterpret_cast<const char16_t*>(out.constData()));
    return out;
}

// A short value equal to one of the last few in its column shares that one's result: lists
// repeat departments, names, sources, staff and fees row after row or in turns, and a shared
// result costs neither decoding nor memory.
// A column whose values keep differing (numbers, addresses) stops comparing.
template <class Value>
struct RecentValues {
    static constexpr int kKept = 8;
    struct Seen {
        std::string bytes;
        Value value;
    };
    Seen seen[kKept];
    int count = 0, next = 0;   // entries held; the one replaced next
    int hits = 0, misses = 0;
    bool worth() const { return misses < 64 + 4 * hits; }
    const Value* find(std::string_view bytes)
    {
        for (int i = 0; i < count; ++i)
            if (seen[i].bytes == bytes) {
                ++hits;
                return &seen[i].value;
            }
        ++misses;
        return nullptr;
    }
    const Value& keep(std::string_view bytes, Value value)
    {
        Seen& s = seen[next];
        next = (next + 1) % kKept;
        count = qMax(count, next == 0 ? kKept : next);
        s.bytes.assign(bytes);
        s.value = std::move(value);
        return s.value;
    }
    static constexpr int kShared = 64;
    // What `make` reads from the bytes, shared with an equal recent one where that is worth it.
    template <class Make>
    Value of(const char* bytes, int size, Make make)
    {
        if (size > kShared || !worth())
            return make();
        const std::string_view view(bytes, size_t(size));
        if (const Value* v = find(view))
            return *v;
        return keep(view, make());
    }
};

// The text of UTF-8 bytes, shared with an equal recent one.
struct RecentTexts : RecentValues<QString> {
    QString decode(const char* bytes, int size)
    {
        return of(bytes, size, [&] { return fromUtf8(bytes, size); });
    }
};

// The size of a NUMERIC's digits without the zeros its scale pads the decimals with:
// "3600.0000" → "3600", "9999999999999.9999" as it is.
int significantSize(const char* s, int n)
{
    if (std::memchr(s, '.', size_t(n))) {
        while (n > 0 && s[n - 1] == '0')
            --n;
        if (n > 0 && s[n - 1] == '.')
            --n;
    }
    return n;
}

QString decimalText(const char* s, int n) { return QString::fromLatin1(s, significantSize(s, n)); }

// A NUMERIC as a value: the double while it holds every digit (as the driver hands it), else the
// decimal's text, which a double would round ("123456789012345.6789" is no double). Lists read
// amounts by the thousand: the digits are compared as bytes.
QVariant decimalValue(const char* s, int n)
{
    double v = 0;
    const auto r = std::from_chars(s, s + n, v);
    if (r.ec != std::errc() || r.ptr != s + n)
        return QVariant();
    const int digits = significantSize(s, n);
    char shortest[400];
    const auto w = std::to_chars(shortest, shortest + sizeof shortest, v, std::chars_format::fixed);
    if (w.ec == std::errc() && w.ptr - shortest == digits && std::memcmp(shortest, s, size_t(digits)) == 0)
        return QVariant(v);
    return QVariant(QString::fromLatin1(s, digits));
}

QVariant sqliteValue(sqlite3_stmt* st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, c));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(st, c);
        return QVariant(QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(st, c)));
    }
    default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(st, c)));
    }
    }
}

// The name as the driver reports it: without double quotes.
QString sqliteColumnName(sqlite3_stmt* st, int c)
{
    return QString::fromUtf8(sqlite3_column_name(st, c)).remove(u'"');
}
}

struct RowCursor::Source {
    RecordSet names;   // the columns, for look-ups by name
    // The embedded database's source, read cell by cell in lists of thousands: its reads are
    // called directly, not through the virtual table.
    const Connection::SqliteSource* sqlite = nullptr;
    const Connection::PgSource* pg = nullptr;
    virtual ~Source() = default;
    virtual bool next() = 0;
    virtual bool isNull(int c) const = 0;
    virtual QString text(int c) const = 0;
    virtual qint64 toLongLong(int c) const = 0;
    virtual double toDouble(int c) const = 0;
    virtual QVariant value(int c) const = 0;
    virtual bool storedDateTime(int c, QDate& date, QTime& time) const = 0;
    virtual bool utf8(int, QByteArrayView&) const { return false; }
    bool storedWallTime(int c, QDateTime& wall) const
    {
        QDate date;
        QTime time;
        if (!storedDateTime(c, date, time))
            return false;
        wall = QDateTime(date, time, Qt::UTC);
        return true;
    }
    // A plain time's text read straight into its count of milliseconds.
    static bool plainWallTime(const char* bytes, qsizetype n, QDateTime& wall)
    {
        qint64 ms = 0;
        if (!plainWallMSecs(bytes, n, ms))
            return false;
        wall = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        return true;
    }
    bool has(int c) const { return c >= 0 && c < names.columns.size(); }
};

// Steps the engine's own statement and decodes its UTF-8 once per cell.
struct Connection::SqliteSource : RowCursor::Source {
    const Connection& conn;
    QString sql;
    SqliteRun run;
    using Recent = RecentTexts;
    mutable std::vector<Recent> recent;

    SqliteSource(const Connection& c, const QString& s, const QVariantList& params) : conn(c), sql(s)
    {
        sqlite = this;
        conn.startSqlite(run, sql, params);
        const int n = sqlite3_column_count(run.st);
        names.columns.reserve(n);
        for (int i = 0; i < n; ++i)
            names.columns << sqliteColumnName(run.st, i);
        recent.resize(size_t(n));
    }
    bool done = false;
    bool next() override
    {
        // Stepping a finished statement would run it again.
        if (done)
            return false;
        lastColumn = -1;
        const int rc = sqlite3_step(run.st);
        if (rc == SQLITE_ROW)
            return true;
        done = true;
        if (rc != SQLITE_DONE)
            conn.failSqlite(sql);
        return false;
    }
    // One look-up of the cell per read: each of the engine's column calls looks the cell up
    // anew, its value calls read the one found.
    // The last cell looked up stays at hand: a time is read as a date first, then as Null.
    mutable int lastColumn = -1;
    mutable sqlite3_value* lastCell = nullptr;
    sqlite3_value* cell(int c) const
    {
        if (c != lastColumn) {
            lastCell = has(c) ? sqlite3_column_value(run.st, c) : nullptr;
            lastColumn = c;
        }
        return lastCell;
    }
    static int type(sqlite3_value* v) { return v ? sqlite3_value_type(v) : SQLITE_NULL; }
    bool isNull(int c) const override { return type(cell(c)) == SQLITE_NULL; }
    QString text(int c) const override
    {
        sqlite3_value* v = cell(c);
        switch (type(v)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_TEXT:
            break;
        default:
            return variantText(sqliteValue(run.st, c));
        }
        const char* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return recent[size_t(c)].decode(bytes, sqlite3_value_bytes(v));
    }
    qint64 toLongLong(int c) const override
    {
        sqlite3_value* v = cell(c);
        const int t = type(v);
        if (t == SQLITE_INTEGER)
            return sqlite3_value_int64(v);
        return t == SQLITE_NULL ? 0 : sqliteValue(run.st, c).toLongLong();
    }
    double toDouble(int c) const override
    {
        sqlite3_value* v = cell(c);
        const int t = type(v);
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT)
            return sqlite3_value_double(v);
        return t == SQLITE_NULL ? 0 : sqliteValue(run.st, c).toDouble();
    }
    QVariant value(int c) const override
    {
        sqlite3_value* v = cell(c);
        switch (type(v)) {
        case SQLITE_TEXT: return text(c);
        case SQLITE_INTEGER: return QVariant(qint64(sqlite3_value_int64(v)));
        case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
        default: break;
        }
        return has(c) ? sqliteValue(run.st, c) : QVariant(QMetaType::fromType<QString>());
    }
    bool storedDateTime(int c, QDate& date, QTime& time) const override
    {
        sqlite3_value* v = cell(c);
        if (type(v) != SQLITE_TEXT)
            return false;
        const char* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return readDateTimeText(bytes, sqlite3_value_bytes(v), date, time);
    }
    bool storedWallTime(int c, QDateTime& wall) const
    {
        sqlite3_value* v = cell(c);
        if (type(v) == SQLITE_TEXT
            && plainWallTime(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v), wall))
            return true;
        return Source::storedWallTime(c, wall);
    }
    bool utf8(int c, QByteArrayView& out) const override
    {
        sqlite3_value* v = cell(c);
        if (type(v) != SQLITE_TEXT)
            return false;
        const char* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
        out = QByteArrayView(bytes, sqlite3_value_bytes(v));
        return true;
    }
};

namespace {
// A decimal the driver hands as text (SQL Server's DECIMAL and MONEY: "3600.0000", ".5000",
// "-.2500") as plain digits with a leading zero; empty for anything else (a float's "4.01E+1").
QByteArray plainDecimalBytes(const QVariant& v)
{
    if (v.typeId() != QMetaType::QString)
        return {};
    QByteArray b = v.toString().trimmed().toLatin1();
    const qsizetype first = b.startsWith('-') ? 1 : 0;
    if (first < b.size() && b[first] == '.')
        b.insert(first, '0');
    int points = 0, digits = 0;
    for (qsizetype i = first; i < b.size(); ++i) {
        if (b[i] == '.')
            ++points;
        else if (b[i] >= '0' && b[i] <= '9')
            ++digits;
        else
            return {};
    }
    return points <= 1 && digits > 0 ? b : QByteArray();
}
}

// The driver's rows, for the server databases. Its decimals come as their text (the connection's
// high-precision policy) and are read as PostgreSQL's NUMERIC is, never through a double.
struct Connection::QuerySource : RowCursor::Source {
    QSqlQuery& q;
    std::vector<char> decimals;   // columns the driver reads as numbers with decimals
    explicit QuerySource(QSqlQuery& query) : q(query)
    {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) {
            names.columns << rec.fieldName(i);
            decimals.push_back(rec.field(i).metaType().id() == QMetaType::Double);
        }
    }
    ~QuerySource() override { q.finish(); }
    bool next() override { return q.next(); }
    bool decimal(int c) const { return has(c) && decimals[size_t(c)] && !q.isNull(c); }
    QVariant value(int c) const override
    {
        if (!has(c))
            return QVariant(QMetaType::fromType<QString>());
        const QVariant v = q.value(c);
        if (!decimal(c) || v.typeId() != QMetaType::QString)
            return v;
        const QByteArray b = plainDecimalBytes(v);
        if (!b.isEmpty())
            if (QVariant exact = decimalValue(b.constData(), int(b.size())); exact.isValid())
                return exact;
        return QVariant(v.toDouble());
    }
    bool isNull(int c) const override { return !has(c) || q.isNull(c); }
    QString text(int c) const override
    {
        if (isNull(c))
            return QString();
        if (decimal(c))
            if (const QByteArray b = plainDecimalBytes(q.value(c)); !b.isEmpty())
                return decimalText(b.constData(), int(b.size()));
        return variantText(value(c));
    }
    qint64 toLongLong(int c) const override
    {
        if (isNull(c))
            return 0;
        const QVariant v = value(c);
        return decimal(c) ? QVariant(v.toDouble()).toLongLong() : v.toLongLong();
    }
    double toDouble(int c) const override { return isNull(c) ? 0 : value(c).toDouble(); }
    bool storedDateTime(int c, QDate& date, QTime& time) const override
    {
        if (isNull(c))
            return false;
        const QVariant v = q.value(c);
        return v.typeId() == QMetaType::QString && readStoredDateTime(*static_cast<const QString*>(v.constData()), date, time);
    }
};

#ifdef VELTRANE_HAVE_LIBPQ
// ---- PostgreSQL without the driver's conversions ---------------------------
// Rows come as the server's text; each value is converted only when read, into what the driver
// would hand out for its type (same types, same Nulls), and times are read from their text.

namespace {
// The server's type numbers (pg_type) the driver tells apart.
enum : Oid {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kRegproc = 24, kInt4 = 23, kOid = 26, kXid = 28, kCid = 29,
    kFloat4 = 700, kFloat8 = 701, kAbstime = 702, kReltime = 703, kDate = 1082, kTime = 1083, kTimestamp = 1114,
    kTimestampTz = 1184, kTimeTz = 1266, kNumeric = 1700,
};

QMetaType::Type pgType(Oid t)
{
    switch (t) {
    case kBool: return QMetaType::Bool;
    case kInt8: return QMetaType::LongLong;
    case kInt2: case kInt4: case kOid: case kRegproc: case kXid: case kCid: return QMetaType::Int;
    case kNumeric: case kFloat4: case kFloat8: return QMetaType::Double;
    case kAbstime: case kReltime: case kDate: return QMetaType::QDate;
    case kTime: case kTimeTz: return QMetaType::QTime;
    case kTimestamp: case kTimestampTz: return QMetaType::QDateTime;
    case kBytea: return QMetaType::QByteArray;
    default: return QMetaType::QString;
    }
}

bool readNumber(const char* s, int n, qint64& v)
{
    const auto r = std::from_chars(s, s + n, v);
    return r.ec == std::errc() && r.ptr == s + n;
}

}

// Reads a statement's rows as the server sends them, one result per row (the client library's
// single-row mode), so a big list is never held twice (the server's whole result beside the
// lines) and is written while the server still reads. While rows are still coming the
// connection is this cursor's: a statement run meanwhile first has the rest read ahead into one
// block (StatementCache::settle()), and a cursor dropped early reads what is left and discards it.
struct Connection::PgSource : RowCursor::Source {
    const Connection& conn;
    const QString sql;
    PGresult* result;   // the rows at hand: one while streaming, all of a result run whole
    int row = -1;
    int rowCount = 0;
    // The server still sends rows on the connection.
    bool streaming = false;
    // Rows read ahead: each cell's bytes closed by a NUL, its start and size (-1 Null) per cell.
    struct Ahead {
        std::string bytes;
        std::vector<qsizetype> starts;
        std::vector<int> sizes;
        size_t rows = 0, next = 0;
        PGresult* end = nullptr;   // what followed the rows: an error or the closing result
    } ahead;
    // The row the cursor stands on: each cell's bytes and size (-1 for Null).
    std::vector<const char*> cellBytes;
    std::vector<int> cellSizes;
    // Per column what the driver would hand out, looked up once, not per cell.
    std::vector<QMetaType::Type> types;
    std::vector<char> decimals;   // NUMERIC columns: read from their digits, never through a double
    mutable std::vector<RecentTexts> recent;
    mutable std::vector<RecentValues<QVariant>> recentDecimals;   // NUMERIC columns: fees repeat

    PgSource(const Connection& c, const QString& s, PGresult* first) : conn(c), sql(s), result(first)
    {
        pg = this;
        const int n = PQnfields(first);
        names.columns.reserve(n);
        types.resize(size_t(n));
        decimals.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            names.columns << QString::fromUtf8(PQfname(first, i));
            types[size_t(i)] = pgType(PQftype(first, i));
            decimals[size_t(i)] = PQftype(first, i) == kNumeric;
        }
        recent.resize(size_t(n));
        recentDecimals.resize(size_t(n));
        cellBytes.resize(size_t(n));
        cellSizes.resize(size_t(n));
        rowCount = PQntuples(first);
        streaming = PQresultStatus(first) == PGRES_SINGLE_TUPLE;
        if (streaming)
            conn.m_statements->reading = this;
    }
    ~PgSource() override
    {
        // The rest of the rows are not wanted, but must leave the connection before its next statement.
        while (streaming)
            PQclear(take());
        PQclear(result);
        PQclear(ahead.end);
    }
    PGconn* connection() const { return conn.m_statements ? conn.m_statements->pg : nullptr; }
    // The next result from the connection; null when the statement has ended (the connection is free).
    PGresult* take()
    {
        PGconn* c = connection();
        PGresult* r = c ? PQgetResult(c) : nullptr;
        if (!r) {
            streaming = false;
            if (conn.m_statements && conn.m_statements->reading == this)
                conn.m_statements->reading = nullptr;
        }
        return r;
    }
    // Reads the rows still to come into one block and frees the connection.
    void readAhead()
    {
        const size_t n = types.size();
        while (streaming) {
            PGresult* r = take();
            if (!r)
                break;
            if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
                for (size_t c = 0; c < n; ++c) {
                    const int size = PQgetisnull(r, 0, int(c)) ? -1 : PQgetlength(r, 0, int(c));
                    ahead.starts.push_back(qsizetype(ahead.bytes.size()));
                    ahead.sizes.push_back(size);
                    if (size >= 0)
                        ahead.bytes.append(PQgetvalue(r, 0, int(c)), size_t(size));
                    ahead.bytes.push_back('\0');
                }
                ++ahead.rows;
                PQclear(r);
            } else if (!ahead.end) {
                ahead.end = r;
            } else {
                PQclear(r);
            }
        }
    }
    bool next() override
    {
        if (++row < rowCount) {
            loadRow();
            return true;
        }
        for (;;) {
            PQclear(result);
            result = nullptr;
            row = -1;
            rowCount = 0;
            if (ahead.next < ahead.rows) {
                loadAhead();
                return true;
            }
            PGresult* r = std::exchange(ahead.end, nullptr);
            if (!r && streaming)
                r = take();
            if (!r)
                return false;
            const ExecStatusType status = PQresultStatus(r);
            if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
                result = r;
                rowCount = PQntuples(r);
                if (rowCount > 0) {
                    row = 0;
                    loadRow();
                    return true;
                }
                continue;
            }
            if (status == PGRES_COMMAND_OK) {
                PQclear(r);
                continue;
            }
            // The statement failed midway: what else the server sends goes, then the failure is told.
            while (streaming)
                PQclear(take());
            conn.failPg(r, sql);
        }
    }
    void loadRow()
    {
        for (size_t c = 0; c < cellBytes.size(); ++c) {
            const int i = int(c);
            const int n = PQgetlength(result, row, i);
            cellBytes[c] = PQgetvalue(result, row, i);
            // A value with bytes is no Null: the Null test is made only for an empty one.
            cellSizes[c] = n > 0 || !PQgetisnull(result, row, i) ? n : -1;
        }
    }
    void loadAhead()
    {
        const size_t first = ahead.next++ * cellBytes.size();
        for (size_t c = 0; c < cellBytes.size(); ++c) {
            cellBytes[c] = ahead.bytes.data() + ahead.starts[first + c];
            cellSizes[c] = ahead.sizes[first + c];
        }
    }
    const char* bytes(int c) const { return cellBytes[size_t(c)]; }
    int size(int c) const { return qMax(cellSizes[size_t(c)], 0); }
    bool isNull(int c) const override { return !has(c) || cellSizes[size_t(c)] < 0; }
    QMetaType::Type type(int c) const { return types[size_t(c)]; }
    // The cell's length; -1 for a Null or a column that is not there.
    int filledSize(int c) const { return has(c) ? cellSizes[size_t(c)] : -1; }
    QString text(int c) const override
    {
        const int n = filledSize(c);
        if (n < 0)
            return {};
        switch (type(c)) {
        case QMetaType::QString: return recent[size_t(c)].decode(bytes(c), n);
        case QMetaType::Int: case QMetaType::LongLong: return QString::fromLatin1(bytes(c), n);
        case QMetaType::Double:
            if (decimals[size_t(c)] && bytes(c)[0] != 'N')
                return decimalText(bytes(c), n);
            return variantText(value(c));
        default: return variantText(value(c));
        }
    }
    qint64 toLongLong(int c) const override
    {
        const int n = filledSize(c);
        if (n < 0)
            return 0;
        qint64 v = 0;
        const QMetaType::Type t = type(c);
        if ((t == QMetaType::Int || t == QMetaType::LongLong) && readNumber(bytes(c), n, v))
            return v;
        return value(c).toLongLong();
    }
    double toDouble(int c) const override
    {
        if (isNull(c))
            return 0;
        if (type(c) == QMetaType::Double) {
            double v = 0;
            const char* s = bytes(c);
            const auto r = std::from_chars(s, s + size(c), v);
            if (r.ec == std::errc() && r.ptr == s + size(c))
                return v;
        }
        return value(c).toDouble();
    }
    QVariant value(int c) const override
    {
        if (!has(c))
            return QVariant(QMetaType::fromType<QString>());
        const QMetaType::Type t = type(c);
        const int n = filledSize(c);
        if (n < 0)
            return QVariant(QMetaType(t));
        const char* s = bytes(c);
        switch (t) {
        case QMetaType::Bool: return QVariant(s[0] == 't');
        case QMetaType::LongLong: {
            const QByteArray b = QByteArray::fromRawData(s, n);
            return s[0] == '-' ? QVariant(b.toLongLong()) : QVariant(b.toULongLong());
        }
        case QMetaType::Int: return QVariant(QByteArray::fromRawData(s, n).toInt());
        case QMetaType::Double: {
            if (decimals[size_t(c)])
                if (QVariant exact = recentDecimals[size_t(c)].of(s, n, [&] { return decimalValue(s, n); });
                    exact.isValid())
                    return exact;
            double v = 0;
            const auto r = std::from_chars(s, s + n, v);
            if (r.ec == std::errc() && r.ptr == s + n)
                return QVariant(v);
            if (qstricmp(s, "NaN") == 0)
                return QVariant(qQNaN());
            if (qstricmp(s, "Infinity") == 0)
                return QVariant(qInf());
            if (qstricmp(s, "-Infinity") == 0)
                return QVariant(-qInf());
            return QVariant();
        }
        // A date or time the program cannot hold ("infinity", "4713-01-01 BC", year 294276) comes
        // as the server's text, as the embedded database hands a text that is no real date: the
        // windows tell it where they show it and leave it stored as it is.
        case QMetaType::QDate: {
            const QDate d = QDate::fromString(QString::fromLatin1(s, n), Qt::ISODate);
            return d.isValid() ? QVariant(d) : QVariant(QString::fromLatin1(s, n));
        }
        case QMetaType::QTime: return QVariant(QTime::fromString(QString::fromLatin1(s, n), Qt::ISODate));
        case QMetaType::QDateTime: {
            QDate date;
            QTime time;
            if (readDateTimeText(s, n, date, time))
                return QVariant(QDateTime(date, time));
            QString t = QString::fromLatin1(s, n);
            // A zone written "+08" as the date parser wants it: "+08:00".
            QString zoned = t;
            const QChar sign = t.size() > 10 ? t[t.size() - 3] : QChar();
            if (sign == u'-' || sign == u'+')
                zoned += QStringLiteral(":00");
            const QDateTime read = QDateTime::fromString(zoned, Qt::ISODate);
            return read.isValid() ? QVariant(read.toLocalTime()) : QVariant(t);
        }
        case QMetaType::QByteArray: {
            size_t length = 0;
            unsigned char* data = PQunescapeBytea(reinterpret_cast<const unsigned char*>(s), &length);
            QByteArray b(reinterpret_cast<const char*>(data), qsizetype(length));
            PQfreemem(data);
            return QVariant(b);
        }
        default: return QVariant(recent[size_t(c)].decode(s, n));
        }
    }
    bool storedDateTime(int c, QDate& date, QTime& time) const override
    {
        // Neither a Null nor an empty text is a time.
        if (!has(c))
            return false;
        const QMetaType::Type t = type(c);
        if (t != QMetaType::QString && t != QMetaType::QDateTime && t != QMetaType::QDate)
            return false;
        const int n = size(c);
        return n > 0 && readDateTimeText(bytes(c), n, date, time);
    }
    bool storedWallTime(int c, QDateTime& wall) const
    {
        if (has(c) && !isNull(c)) {
            const QMetaType::Type t = type(c);
            if ((t == QMetaType::QString || t == QMetaType::QDateTime) && plainWallTime(bytes(c), size(c), wall))
                return true;
        }
        return Source::storedWallTime(c, wall);
    }
    bool utf8(int c, QByteArrayView& out) const override
    {
        if (isNull(c) || type(c) != QMetaType::QString)
            return false;
        out = QByteArrayView(bytes(c), size(c));
        return true;
    }
};

RowCursor Connection::pgRows(const QString& sql, const QVariantList& params) const
{
    const auto stream = [this] { m_statements->streamNext = true; };
    try {
        stream();
        return RowCursor(std::make_unique<PgSource>(*this, sql, runPg(sql, params)));
    } catch (const DbError& e) {
        // As run(): a read outside a transaction meets a lost connection once more on a new one.
        if (e.kind() != DbErrorKind::LostConnection || !reopenLost() || !onlyReads(sql) || !m_statements->pg)
            throw;
        stream();
        return RowCursor(std::make_unique<PgSource>(*this, sql, runPg(sql, params)));
    }
}
#endif

void Connection::StatementCache::settle()
{
#ifdef VELTRANE_HAVE_LIBPQ
    if (reading)
        reading->readAhead();
#endif
}

RowCursor::RowCursor(std::unique_ptr<Source> source) : d(std::move(source)) {}
RowCursor::RowCursor(RowCursor&&) noexcept = default;
RowCursor& RowCursor::operator=(RowCursor&&) noexcept = default;
RowCursor::~RowCursor() = default;
const QStringList& RowCursor::columns() const { return d->names.columns; }
int RowCursor::column(QStringView name) const { return d->names.column(name); }
bool RowCursor::next() { return d->next(); }
#ifdef VELTRANE_HAVE_LIBPQ
#define ROW_READ(call) (d->sqlite ? d->sqlite->SqliteSource::call : d->pg ? d->pg->PgSource::call : d->call)
#else
#define ROW_READ(call) (d->sqlite ? d->sqlite->SqliteSource::call : d->call)
#endif
bool RowCursor::isNull(int c) const { return ROW_READ(isNull(c)); }
QString RowCursor::text(int c) const { return ROW_READ(text(c)); }
qint64 RowCursor::toLongLong(int c) const { return ROW_READ(toLongLong(c)); }
double RowCursor::toDouble(int c) const { return ROW_READ(toDouble(c)); }
QVariant RowCursor::value(int c) const { return ROW_READ(value(c)); }
bool RowCursor::storedDateTime(int c, QDate& date, QTime& time) const { return ROW_READ(storedDateTime(c, date, time)); }
bool RowCursor::utf8(int c, QByteArrayView& bytes) const { return ROW_READ(utf8(c, bytes)); }
bool RowCursor::storedWallTime(int c, QDateTime& wall) const { return ROW_READ(storedWallTime(c, wall)); }
#undef ROW_READ

RowCursor Connection::rows(const QString& sql, const QVariantList& params) const
{
    if (m_statements && m_statements->sqlite)
        return RowCursor(std::make_unique<SqliteSource>(*this, sql, params));
#ifdef VELTRANE_HAVE_LIBPQ
    ensureOpen();
    if (m_statements && m_statements->pg)
        return pgRows(sql, params);
#endif
    return RowCursor(std::make_unique<QuerySource>(run(sql, params)));
}

bool Connection::readsAlongside() const { return m_statements && m_statements->sqlite && sqlite3_threadsafe() != 0; }

RecordSet Connection::fetch(const QString& sql, const QVariantList& params, int maxRows) const
{
    RowCursor r = rows(sql, params);
    RecordSet rs;
    rs.columns = r.columns();
    const int n = int(rs.columns.size());
    while (r.next()) {
        if (maxRows >= 0 && rs.count() >= maxRows)
            throw DbError(QStringLiteral("查询结果超过%1行，已停止。").arg(maxRows));
        QVector<QVariant> row;
        row.reserve(n);
        for (int c = 0; c < n; ++c)
            row.emplaceBack(r.value(c));
        rs.rows.emplaceBack(std::move(row));
    }
    return rs;
}

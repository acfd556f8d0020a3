#include "platform/db.h"
#include "platform/db_files.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <ctime>
#include <optional>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <string>
#include <string_view>
#include <unordered_map>
#include <sqlite3.h>
#include <charconv>
#ifdef VELTRANE_HAVE_LIBPQ
#include <libpq-fe.h>
#endif

Connection gConn;

DbDriver driverFromName(const QString& name)
{
    const QString n = name.trimmed().toLower();
    if (n == "postgres" || n == "postgresql" || n == "pg")
        return DbDriver::Postgres;
    if (n == "odbc" || n == "mssql")
        return DbDriver::Odbc;
    return DbDriver::Sqlite;
}

QString driverName(DbDriver d)
{
    switch (d) {
    case DbDriver::Postgres: return QStringLiteral("postgres");
    case DbDriver::Odbc: return QStringLiteral("odbc");
    default: return QStringLiteral("sqlite");
    }
}

DbError::DbError(const QString& message, const QString& nativeCode, bool unique)
    : DbError(message, nativeCode, unique ? DbErrorKind::UniqueViolation : DbErrorKind::Other)
{
}

DbError::DbError(const QString& message, const QString& nativeCode, DbErrorKind kind, bool duringRead)
    : std::runtime_error(message.toStdString()), m_message(message), m_code(nativeCode), m_kind(kind), m_read(duringRead)
{
}

DbError DbError::reported(const QString& driverText, const QString& nativeCode, DbErrorKind kind, bool duringRead,
                          const QString& programText)
{
    DbError e(programText.isEmpty() ? driverText : programText, nativeCode, kind, duringRead);
    e.m_driverText = driverText;
    e.m_programText = !programText.isEmpty();
    return e;
}

DbErrorKind classifyDbError(DbDriver driver, const QString& nativeCode, const QString& text)
{
    const QString code = nativeCode.trimmed();
    auto says = [&](const char* phrase) { return text.contains(QLatin1String(phrase), Qt::CaseInsensitive); };
    switch (driver) {
    case DbDriver::Sqlite: {
        // Extended result codes keep the primary code in the low byte.
        bool ok = false;
        const int primary = code.toInt(&ok) & 0xff;
        if (ok) {
            switch (primary) {
            case 5:   // SQLITE_BUSY
            case 6:   // SQLITE_LOCKED
                return DbErrorKind::Busy;
            case 8:   // SQLITE_READONLY
                return DbErrorKind::ReadOnly;
            case 13:  // SQLITE_FULL
                return DbErrorKind::DiskFull;
            case 19:  // SQLITE_CONSTRAINT: unique and primary key only
                if (code == "2067" || code == "1555")
                    return DbErrorKind::UniqueViolation;
                break;
            default:
                break;
            }
        }
        if (says("UNIQUE constraint failed"))
            return DbErrorKind::UniqueViolation;
        return DbErrorKind::Other;
    }
    case DbDriver::Postgres:
        if (code == "23505")
            return DbErrorKind::UniqueViolation;
        if (code.startsWith("08") || code == "57P01" || code == "57P02" || code == "57P03")
            return DbErrorKind::LostConnection;
        if (code == "55P03" || code == "40P01" || code == "40001")
            return DbErrorKind::Busy;
        if (code == "25006")
            return DbErrorKind::ReadOnly;
        if (code == "53100")
            return DbErrorKind::DiskFull;
        if (code.isEmpty() && (says("server closed the connection") || says("no connection to the server")
                               || says("could not receive data") || says("could not send data")))
            return DbErrorKind::LostConnection;
        return DbErrorKind::Other;
    case DbDriver::Odbc: {
        // SQL Server error numbers, or the ODBC SQLSTATE when the driver gives that.
        const QStringList parts = code.split(QRegularExpression("[;,\\s]+"), Qt::SkipEmptyParts);
        auto has = [&](std::initializer_list<const char*> codes) {
            for (const char* c : codes)
                if (parts.contains(QLatin1String(c)))
                    return true;
            return false;
        };
        if (has({"2627", "2601", "23000"}) && (has({"2627", "2601"}) || says("duplicate key")))
            return DbErrorKind::UniqueViolation;
        if (has({"08S01", "08001", "08003", "08004", "08007", "233", "10054"}))
            return DbErrorKind::LostConnection;
        if (has({"1205", "1222", "HYT00", "40001"}))
            return DbErrorKind::Busy;
        if (has({"3906", "3908"}))
            return DbErrorKind::ReadOnly;
        if (has({"1101", "1105", "9002"}))
            return DbErrorKind::DiskFull;
        if (says("duplicate key"))
            return DbErrorKind::UniqueViolation;
        return DbErrorKind::Other;
    }
    }
    return DbErrorKind::Other;
}

QString dbDateText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

namespace {
// The number written at `at` in n digits; -1 when something else stands there.
char16_t unitOf(QChar c) { return c.unicode(); }
char16_t unitOf(char c) { return char16_t(static_cast<unsigned char>(c)); }

template <class Text>
int digitsAt(const Text& s, int at, int n)
{
    int v = 0;
    for (int i = at; i < at + n; ++i) {
        const char16_t ch = unitOf(s[i]);
        if (ch < u'0' || ch > u'9')
            return -1;
        v = v * 10 + (ch - u'0');
    }
    return v;
}

// "yyyy-MM-dd[ HH:mm[:ss]]" in UTF-16 or in the engine's UTF-8.
template <class Text>
bool readDateTimeText(const Text& s, qsizetype size, QDate& date, QTime& time)
{
    if ((size != 10 && size != 16 && size != 19) || unitOf(s[4]) != u'-' || unitOf(s[7]) != u'-')
        return false;
    date = QDate(digitsAt(s, 0, 4), digitsAt(s, 5, 2), digitsAt(s, 8, 2));
    time = QTime(0, 0);
    if (size > 10) {
        if (unitOf(s[10]) != u' ' || unitOf(s[13]) != u':' || (size == 19 && unitOf(s[16]) != u':'))
            return false;
        time = QTime(digitsAt(s, 11, 2), digitsAt(s, 14, 2), size == 19 ? digitsAt(s, 17, 2) : 0);
    }
    return date.isValid() && time.isValid();
}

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

// ---- dialects --------------------------------------------------------------

QVariant Dialect::bind(const QVariant& v) const
{
    if (v.typeId() == QMetaType::Bool)
        return v.isNull() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(v.toBool() ? 1 : 0);
    return v;
}

QString Dialect::ddl(const QString& text) const { return text; }

namespace {
QString replaceWord(QString text, const QString& word, const QString& with)
{
    QRegularExpression re("(?<![\\w])" + word + "(?![\\w])", QRegularExpression::UseUnicodePropertiesOption);
    return text.replace(re, with);
}

class SqliteDialect : public Dialect {
public:
    DbDriver driver() const override { return DbDriver::Sqlite; }
    QString limit(const QString& s, int n) const override { return s + " LIMIT " + QString::number(n); }
    QString concat(const QStringList& p) const override { return "(" + p.join(" || ") + ")"; }
    QString length(const QString& e) const override { return "LENGTH(" + e + ")"; }
    QString now() const override { return "datetime('now','localtime')"; }
    QString beginStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString ddl(const QString& t) const override
    {
        QString s = replaceWord(t, "AUTOID", "INTEGER PRIMARY KEY AUTOINCREMENT");
        s = replaceWord(s, "MONEY", "NUMERIC");
        s = replaceWord(s, "FLAG", "INTEGER");
        return s;
    }
    QVariant bind(const QVariant& v) const override
    {
        if (v.isNull())
            return Dialect::bind(v);
        if (v.typeId() == QMetaType::QDateTime)
            return dbDateText(v.toDateTime());
        if (v.typeId() == QMetaType::QDate)
            return dbDateText(QDateTime(v.toDate(), QTime(0, 0)));
        return Dialect::bind(v);
    }
};

class PostgresDialect : public Dialect {
public:
    DbDriver driver() const override { return DbDriver::Postgres; }
    QString limit(const QString& s, int n) const override { return s + " LIMIT " + QString::number(n); }
    QString concat(const QStringList& p) const override { return "(" + p.join(" || ") + ")"; }
    QString length(const QString& e) const override { return "LENGTH(" + e + ")"; }
    QString now() const override { return "LOCALTIMESTAMP(0)"; }
    QString ddl(const QString& t) const override
    {
        QString s = replaceWord(t, "AUTOID", "SERIAL PRIMARY KEY");
        s = replaceWord(s, "DATETIME", "TIMESTAMP(0)");
        s = replaceWord(s, "MONEY", "NUMERIC(19,4)");
        s = replaceWord(s, "BLOB", "BYTEA");
        s = replaceWord(s, "FLAG", "INTEGER");
        s = replaceWord(s, "REAL", "DOUBLE PRECISION");
        return s;
    }
    QVariant bind(const QVariant& v) const override
    {
        if (!v.isNull() && v.typeId() == QMetaType::QDateTime) {
            // Send a plain local time: the columns hold no zone.
            return dbDateText(v.toDateTime());
        }
        return Dialect::bind(v);
    }
};

class MssqlDialect : public Dialect {
public:
    DbDriver driver() const override { return DbDriver::Odbc; }
    QString limit(const QString& s, int n) const override
    {
        QString r = s;
        static QRegularExpression re("^\\s*SELECT(\\s+DISTINCT)?", QRegularExpression::CaseInsensitiveOption);
        auto m = re.match(r);
        if (m.hasMatch())
            r.insert(m.capturedEnd(), " TOP " + QString::number(n));
        return r;
    }
    QString concat(const QStringList& p) const override { return "(" + p.join(" + ") + ")"; }
    QString length(const QString& e) const override { return "LEN(" + e + ")"; }
    QString now() const override { return "GETDATE()"; }
    QString beginStatement() const override { return QStringLiteral("BEGIN TRANSACTION"); }
    QString commitStatement() const override { return QStringLiteral("COMMIT TRANSACTION"); }
    QString rollbackStatement() const override { return QStringLiteral("ROLLBACK TRANSACTION"); }
    QString savepointStatement(const QString& name) const override { return "SAVE TRANSACTION " + name; }
    QString releaseStatement(const QString&) const override { return QString(); }
    QString rollbackToStatement(const QString& name) const override { return "ROLLBACK TRANSACTION " + name; }
    QString ddl(const QString& t) const override
    {
        QString s = replaceWord(t, "AUTOID", "INT IDENTITY(1,1) PRIMARY KEY");
        s = replaceWord(s, "BLOB", "VARBINARY(MAX)");
        s = replaceWord(s, "FLAG", "INT");
        s = replaceWord(s, "TEXT", "NVARCHAR(MAX)");
        s = replaceWord(s, "VARCHAR", "NVARCHAR");
        return s;
    }
};

std::unique_ptr<Dialect> makeDialect(DbDriver d)
{
    switch (d) {
    case DbDriver::Postgres: return std::make_unique<PostgresDialect>();
    case DbDriver::Odbc: return std::make_unique<MssqlDialect>();
    default: return std::make_unique<SqliteDialect>();
    }
}

// The server's own words without the driver's additions ("ERROR:  " in front, "(code)"
// at the end).
QString cleanErrorText(QString text)
{
    text = text.trimmed();
    static const QRegularExpression tail("\\s*\\([0-9A-Z]{0,5}\\)$");
    text.remove(tail);
    static const QRegularExpression head("^(ERROR|FATAL|PANIC):\\s+");
    text.remove(head);
    return text.trimmed();
}

bool onlyReads(const QString& sql)
{
    return sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

// A single read without values: the server keeps it prepared as the statements with values, and
// plans it once rather than on every run.
bool keptRead(const QString& sql)
{
    return onlyReads(sql) && !sql.contains(QLatin1Char(';')) && !sql.contains(QLatin1Char('?'));
}
}

// ---- record set ------------------------------------------------------------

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

namespace {
QString variantText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(v.constData());
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDateTime)
        return dbDateText(v.toDateTime());
    if (v.typeId() == QMetaType::Double) {
        // Avoid "12.300000000000001"-style noise from floating columns.
        QString s = QString::number(v.toDouble(), 'f', 6);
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

// ---- connection ------------------------------------------------------------

namespace {
#ifdef VELTRANE_HAVE_LIBPQ
PGconn* pgHandle(const QSqlDatabase& db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    // The driver registers no name for it: the type is known by the library's struct name.
    if (!v.isValid() || (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(v.constData());
}
#endif

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}
}

struct Connection::StatementCache {
    static constexpr int kCapacity = 64;
    struct Entry {
        QSqlQuery query;
        quint64 used = 0;
        qsizetype bound = 0;   // values bound by the last run
    };
    std::unordered_map<QString, Entry> bySql;   // QSqlQuery must not be copied, so no QHash
    quint64 clock = 0;
    // Statements without values run directly (some, such as BEGIN, cannot be prepared).
    std::optional<QSqlQuery> direct;

    // SQLite: the driver's own connection, stepped without the driver's row cache.
    sqlite3* sqlite = nullptr;
    struct Native {
        sqlite3_stmt* stmt = nullptr;
        quint64 used = 0;
    };
    std::unordered_map<QString, Native> native;

#ifdef VELTRANE_HAVE_LIBPQ
    // PostgreSQL: the driver's connection, and statements prepared on it by name.
    PGconn* pg = nullptr;
    struct Prepared {
        QByteArray name;
        qsizetype marks = 0;   // values the statement takes
        quint64 used = 0;
    };
    std::unordered_map<QString, Prepared> prepared;
    quint64 names = 0;
#endif

    ~StatementCache() { clearNative(); }
    void clearNative()
    {
        for (auto& [sql, e] : native)
            sqlite3_finalize(e.stmt);
        native.clear();
#ifdef VELTRANE_HAVE_LIBPQ
        // The server drops them with the connection.
        prepared.clear();
#endif
    }
#ifdef VELTRANE_HAVE_LIBPQ
    // Frees a statement on the server (a failed transaction refuses: it then goes with the connection).
    void deallocate(const QByteArray& name)
    {
        if (pg && PQstatus(pg) == CONNECTION_OK)
            PQclear(PQexec(pg, ("DEALLOCATE " + name).constData()));
    }
    // A changed table may no longer match what was prepared.
    void dropPrepared()
    {
        for (auto& [sql, e] : prepared)
            deallocate(e.name);
        prepared.clear();
    }
#endif
    // Makes room for one more, dropping the least recently used.
    template <class Map> static void makeRoom(Map& map)
    {
        if (int(map.size()) < kCapacity)
            return;
        auto oldest = map.begin();
        for (auto e = map.begin(); e != map.end(); ++e)
            if (e->second.used < oldest->second.used)
                oldest = e;
        map.erase(oldest);
    }
    // The same for the engine's statements, which are let go when pushed out (one kept open
    // holds the database file past its closing); one an open cursor is stepping stays.
    void makeNativeRoom()
    {
        if (int(native.size()) < kCapacity)
            return;
        auto oldest = native.end();
        for (auto e = native.begin(); e != native.end(); ++e)
            if (!sqlite3_stmt_busy(e->second.stmt) && (oldest == native.end() || e->second.used < oldest->second.used))
                oldest = e;
        if (oldest == native.end())
            return;
        sqlite3_finalize(oldest->second.stmt);
        native.erase(oldest);
    }
};

QString odbcConnectionString(const ConnectionSettings& s, const QString& odbcDriver)
{
    auto quote = [](QString v) { return "{" + v.replace("}", "}}") + "}"; };
    QString server = s.server;
    if (s.port > 0)
        server += "," + QString::number(s.port);
    const QList<QPair<QString, QString>> attributes = {
        {"DRIVER", odbcDriver}, {"SERVER", server},          {"DATABASE", s.database},
        {"UID", s.user},        {"PWD", s.password},         {"TDS_Version", "7.4"},
        {"ClientCharset", "UTF-8"},
    };
    QStringList parts;
    for (const auto& [key, value] : attributes)
        parts << key + "=" + quote(value);
    return parts.join(';');
}

Connection::Connection() : m_name("veltrane-" + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

Connection::~Connection()
{
    // The global connection outlives QCoreApplication; leave the driver alone then.
    if (m_statements && QCoreApplication::instance() == nullptr)
        (void)m_statements.release();
}

namespace {
// Lists free their rows and read as many again at the next refresh. The C library would hand
// the freed heap back to the system each time and fault it in again, which costs more than
// reading the rows; keep a good part of it instead.
void keepFreedHeap()
{
#ifdef __GLIBC__
    static const bool kept = [] {
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_TOP_PAD, 16 << 20);
        return true;
    }();
    (void)kept;
#endif
}
}

namespace {
// The server driver turns each timestamp it reads into local time through the C library, which
// reads the zone file again for every value while TZ is unset. Naming the zone the program
// already uses (the system's) once makes the library keep it.
void nameTimeZoneOnce()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    qputenv("TZ", ":/etc/localtime");
    tzset();
}
}

bool Connection::open(const ConnectionSettings& s, QString* error)
{
    keepFreedHeap();
    close();
    m_settings = s;
    m_dialect = makeDialect(s.driver);
    m_depth = 0;
    QString driver;
    switch (s.driver) {
    case DbDriver::Postgres: driver = "QPSQL"; break;
    case DbDriver::Odbc: driver = "QODBC"; break;
    default: driver = "QSQLITE"; break;
    }
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(driver, m_name);
    if (db.driverName() != driver) {
        QSqlDatabase::removeDatabase(m_name);
        db = QSqlDatabase::addDatabase(driver, m_name);
    }
    if (!db.isValid()) {
        if (error)
            *error = QStringLiteral("数据库驱动不可用：") + driver;
        return false;
    }
    switch (s.driver) {
    case DbDriver::Sqlite:
        if (s.mustExist && !QFileInfo(s.database).isFile()) {
            if (error)
                *error = QStringLiteral("数据库文件不存在：") + s.database;
            return false;
        }
        // From now on nothing else in the program may open it (released on closing).
        DatabaseFiles::protect(s.database);
        m_protectedFile = s.database;
        db.setDatabaseName(s.database);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(s.busyMilliseconds)
                             + (s.readOnlyFile ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString())
                             + (s.options.isEmpty() ? QString() : ";" + s.options));
        break;
    case DbDriver::Postgres:
        nameTimeZoneOnce();
        db.setHostName(s.server);
        if (s.port > 0)
            db.setPort(s.port);
        db.setDatabaseName(s.database);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(s.timeoutSeconds)
                             + (s.options.isEmpty() ? QString() : ";" + s.options));
        break;
    case DbDriver::Odbc:
        // User and password go into the string quoted: the driver would append them bare.
        db.setDatabaseName(odbcConnectionString(s, qEnvironmentVariable("VELTRANE_ODBC_DRIVER", "FreeTDS")));
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(s.timeoutSeconds));
        break;
    }
    if (!db.open()) {
        if (error) {
            QString text = db.lastError().text();
            if (!s.password.isEmpty())
                text.replace(s.password, "****");
            *error = text;
        }
        if (!m_protectedFile.isEmpty()) {
            DatabaseFiles::release(m_protectedFile);
            m_protectedFile.clear();
        }
        return false;
    }
    m_lost = false;
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (s.driver == DbDriver::Sqlite) {
        {
            QSqlQuery q(db);
            q.exec("PRAGMA foreign_keys=OFF");
            q.exec("PRAGMA journal_mode=WAL");
        }
        if (!m_statements)
            m_statements = std::make_unique<StatementCache>();
        m_statements->sqlite = sqliteHandle(db);
    }
#ifdef VELTRANE_HAVE_LIBPQ
    if (s.driver == DbDriver::Postgres) {
        if (!m_statements)
            m_statements = std::make_unique<StatementCache>();
        m_statements->pg = pgHandle(db);
    }
#endif
    return true;
}

void Connection::close()
{
    dropStatements();
    if (m_statements) {
        m_statements->sqlite = nullptr;
#ifdef VELTRANE_HAVE_LIBPQ
        m_statements->pg = nullptr;
#endif
    }
    if (QSqlDatabase::contains(m_name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
    }
    m_depth = 0;
    m_failedLevel = 0;
    if (!m_protectedFile.isEmpty()) {
        DatabaseFiles::release(m_protectedFile);
        m_protectedFile.clear();
    }
}

bool Connection::reopen(QString* error)
{
    const ConnectionSettings s = m_settings;
    return open(s, error);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QString Connection::describe() const
{
    QString d = "driver=" + driverName(m_settings.driver);
    if (!m_settings.server.isEmpty())
        d += ";server=" + m_settings.server;
    d += ";database=" + m_settings.database;
    if (!m_settings.user.isEmpty())
        d += ";user=" + m_settings.user;
    return d;
}

const Dialect& Connection::dialect() const
{
    static SqliteDialect fallback;
    return m_dialect ? *m_dialect : static_cast<const Dialect&>(fallback);
}

QSqlDatabase Connection::database() const { return QSqlDatabase::database(m_name, false); }

void Connection::throwError(const QSqlQuery& q, const QString& sql) const
{
    const QSqlError e = q.lastError();
    fail(e.databaseText().isEmpty() ? e.text() : e.databaseText(), e.nativeErrorCode(), sql);
}

void Connection::fail(const QString& serverText, const QString& code, const QString& sql) const
{
    QString text = cleanErrorText(serverText);
    if (!m_settings.password.isEmpty())
        text.replace(m_settings.password, "****");
    DbErrorKind kind = classifyDbError(m_settings.driver, code, text);
    // The driver closes a connection whose server went away.
    if (m_settings.driver != DbDriver::Sqlite && !isOpen())
        kind = DbErrorKind::LostConnection;
    if (kind == DbErrorKind::LostConnection)
        m_lost = true;
    if (m_depth > 0 && (m_failedLevel == 0 || m_depth < m_failedLevel))
        m_failedLevel = m_depth;
    throw DbError::reported(text, code, kind, onlyReads(sql));
}

namespace {
void bindAll(QSqlQuery& q, const QVariantList& params, const Dialect& d)
{
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, d.bind(params[i]));
}

bool changesSchema(const QString& sql)
{
    static const QRegularExpression re("^\\s*(CREATE|DROP|ALTER)\\b", QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

// Leaves the statement reset (a SQLite statement left stepping would hold its read lock).
struct Finish {
    QSqlQuery& q;
    ~Finish() { q.finish(); }
};
}

bool Connection::reopenLost() const
{
    if (!m_lost || m_depth > 0)
        return false;
    return const_cast<Connection*>(this)->reopen();
}

void Connection::ensureOpen() const
{
    if (m_statements && m_statements->sqlite)
        return;
    if (m_lost)
        reopenLost();
    if (!isOpen())
        throw DbError(QStringLiteral("数据库没有连接"), QString(),
                      m_lost ? DbErrorKind::LostConnection : DbErrorKind::Other);
}

int Connection::cachedStatements() const
{
    if (!m_statements)
        return 0;
    int n = int(m_statements->bySql.size() + m_statements->native.size());
#ifdef VELTRANE_HAVE_LIBPQ
    n += int(m_statements->prepared.size());
#endif
    return n;
}

void Connection::dropStatements() const
{
    if (m_statements) {
        m_statements->bySql.clear();
        m_statements->direct.reset();
        m_statements->clearNative();
    }
}

QSqlQuery& Connection::runOnce(const QString& sql, const QVariantList& params) const
{
    auto* self = const_cast<Connection*>(this);
    if (!m_statements)
        self->m_statements = std::make_unique<StatementCache>();
    StatementCache& cache = *m_statements;
    if (params.isEmpty()) {
        // A changed table may no longer match statements prepared before.
        if (changesSchema(sql)) {
            cache.bySql.clear();
#ifdef VELTRANE_HAVE_LIBPQ
            cache.dropPrepared();
#endif
        }
        if (!cache.direct)
            cache.direct.emplace(database());
        QSqlQuery& q = *cache.direct;
        if (!q.exec(sql))
            throwError(q, sql);
        return q;
    }
    auto it = cache.bySql.find(sql);
    if (it == cache.bySql.end()) {
        StatementCache::makeRoom(cache.bySql);
        QSqlQuery q(database());
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throwError(q, sql);
        it = cache.bySql.emplace(sql, StatementCache::Entry{std::move(q), 0, 0}).first;
    }
    it->second.used = ++cache.clock;
    QSqlQuery& q = it->second.query;
    // Values of an earlier run with more of them would stay bound and break every later run.
    if (it->second.bound > params.size() && !q.prepare(sql))
        throwError(q, sql);
    it->second.bound = params.size();
    bindAll(q, params, dialect());
    if (!q.exec()) {
        // Reset before reporting, so a failed statement holds nothing.
        Finish done{q};
        throwError(q, sql);
    }
    return q;
}

// ---- SQLite without the driver's row cache ---------------------------------
// The driver copies every row into a cache of QVariants, converting text to UTF-16 inside
// the engine first; stepping the engine's statement directly and decoding its UTF-8 once
// costs a fraction of that. Values come out as the driver would hand them.

namespace {
// What the driver would send as NULL.
bool boundAsNull(const QVariant& v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime: return !static_cast<const QDateTime*>(v.constData())->isValid();
    case QMetaType::QDate: return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QTime: return static_cast<const QTime*>(v.constData())->isNull();
    default: return false;
    }
}

int bindSqlite(sqlite3_stmt* st, int at, const QVariant& v)
{
    if (boundAsNull(v))
        return sqlite3_bind_null(st, at);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray* b = static_cast<const QByteArray*>(v.constData());
        return sqlite3_bind_blob64(st, at, b->constData(), sqlite3_uint64(b->size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return sqlite3_bind_int(st, at, v.toInt());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, at, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(st, at, v.toLongLong());
    case QMetaType::QTime:
        return sqlite3_bind_text16(st, at, v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).utf16(), -1,
                                   SQLITE_TRANSIENT);
    case QMetaType::QString: {
        const QString* text = static_cast<const QString*>(v.constData());
        return sqlite3_bind_text16(st, at, text->utf16(), int(text->size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    default: {
        const QString text = v.toString();
        return sqlite3_bind_text16(st, at, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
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

// Leaves the statement reset (a statement left stepping would hold its read lock), or
// finalized when it was prepared for one run.
struct Connection::SqliteRun {
    sqlite3_stmt* st = nullptr;
    bool once = false;
    SqliteRun() = default;
    SqliteRun(const SqliteRun&) = delete;
    SqliteRun& operator=(const SqliteRun&) = delete;
    ~SqliteRun()
    {
        if (once)
            sqlite3_finalize(st);
        else if (st)
            sqlite3_reset(st);
    }
};

void Connection::failSqlite(const QString& sql) const
{
    sqlite3* db = m_statements->sqlite;
    fail(QString::fromUtf8(sqlite3_errmsg(db)), QString::number(sqlite3_extended_errcode(db)), sql);
}

void Connection::startSqlite(SqliteRun& run, const QString& sql, const QVariantList& params) const
{
    StatementCache& cache = *m_statements;
    // Statements with values are kept per SQL text; others are prepared for one run, and a
    // changed table drops what was kept (the engine would prepare those again anyway). A kept
    // statement that an open cursor is still stepping is not taken from under it: the run
    // inside gets one of its own.
    auto kept = params.isEmpty() ? cache.native.end() : cache.native.find(sql);
    if (params.isEmpty() || (kept != cache.native.end() && sqlite3_stmt_busy(kept->second.stmt))) {
        if (changesSchema(sql))
            cache.clearNative();
        run.once = true;
        if (sqlite3_prepare16_v2(cache.sqlite, sql.utf16(), int(sql.size() * sizeof(QChar)), &run.st, nullptr) != SQLITE_OK)
            failSqlite(sql);
        if (!run.st)   // only a comment or blanks
            throw DbError(QStringLiteral("空的查询语句"));
    } else {
        auto it = kept;
        if (it == cache.native.end()) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare16_v3(cache.sqlite, sql.utf16(), int(sql.size() * sizeof(QChar)), SQLITE_PREPARE_PERSISTENT,
                                     &st, nullptr) != SQLITE_OK) {
                sqlite3_finalize(st);
                failSqlite(sql);
            }
            if (!st)
                throw DbError(QStringLiteral("空的查询语句"));
            cache.makeNativeRoom();
            it = cache.native.emplace(sql, StatementCache::Native{st, 0}).first;
        }
        it->second.used = ++cache.clock;
        run.st = it->second.stmt;
    }
    if (sqlite3_bind_parameter_count(run.st) != params.size())
        fail(QStringLiteral("Parameter count mismatch"), QString(), sql);
    const Dialect& d = dialect();
    for (int i = 0; i < params.size(); ++i)
        if (bindSqlite(run.st, i + 1, d.bind(params[i])) != SQLITE_OK)
            failSqlite(sql);
}

void Connection::stepSqliteOnce(const QString& sql, const QVariantList& params) const
{
    SqliteRun run;
    startSqlite(run, sql, params);
    const int rc = sqlite3_step(run.st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        failSqlite(sql);
}

QSqlQuery& Connection::run(const QString& sql, const QVariantList& params) const
{
    ensureOpen();
    try {
        return runOnce(sql, params);
    } catch (const DbError& e) {
        // A read outside a transaction meets a lost connection: once more on a new one.
        // Writes are never repeated: the first may have reached the server.
        if (e.kind() != DbErrorKind::LostConnection || !reopenLost() || !onlyReads(sql))
            throw;
        return runOnce(sql, params);
    }
}

RecordSet Connection::query(const QString& sql, const QVariantList& params) const { return fetch(sql, params, -1); }

// ---- reading rows one at a time --------------------------------------------

namespace {
// A short text equal to one of the last few in its column shares that one's string: lists
// repeat departments, names, sources and staff row after row or in turns, and a shared
// string costs neither decoding nor memory.
// A column whose texts keep differing (numbers, addresses) stops comparing.
struct RecentTexts {
    static constexpr int kKept = 8;
    struct Seen {
        std::string bytes;
        QString text;
    };
    Seen seen[kKept];
    int count = 0, next = 0;   // entries held; the one replaced next
    int hits = 0, misses = 0;
    bool worth() const { return misses < 64 + 4 * hits; }
    const QString* find(std::string_view bytes)
    {
        for (int i = 0; i < count; ++i)
            if (seen[i].bytes == bytes) {
                ++hits;
                return &seen[i].text;
            }
        ++misses;
        return nullptr;
    }
    const QString& keep(std::string_view bytes, QString text)
    {
        Seen& s = seen[next];
        next = (next + 1) % kKept;
        count = qMax(count, next == 0 ? kKept : next);
        s.bytes.assign(bytes);
        s.text = std::move(text);
        return s.text;
    }
    static constexpr int kShared = 64;
    // The text of UTF-8 bytes, shared with an equal recent one where that is worth it.
    QString decode(const char* bytes, int size)
    {
        if (size > kShared || !worth())
            return QString::fromUtf8(bytes, size);
        const std::string_view view(bytes, size_t(size));
        if (const QString* t = find(view))
            return *t;
        return keep(view, QString::fromUtf8(bytes, size));
    }
};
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
        if (type(cell(c)) == SQLITE_TEXT)
            return text(c);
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

// The driver's rows, for the server databases.
struct Connection::QuerySource : RowCursor::Source {
    QSqlQuery& q;
    explicit QuerySource(QSqlQuery& query) : q(query)
    {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            names.columns << rec.fieldName(i);
    }
    ~QuerySource() override { q.finish(); }
    bool next() override { return q.next(); }
    QVariant value(int c) const override { return has(c) ? q.value(c) : QVariant(QMetaType::fromType<QString>()); }
    bool isNull(int c) const override { return !has(c) || q.isNull(c); }
    QString text(int c) const override { return isNull(c) ? QString() : variantText(q.value(c)); }
    qint64 toLongLong(int c) const override { return isNull(c) ? 0 : q.value(c).toLongLong(); }
    double toDouble(int c) const override { return isNull(c) ? 0 : q.value(c).toDouble(); }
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

// "?" marks as "$1", "$2", ... outside quoted names and texts; `marks` counts them.
QByteArray numberedMarks(const QString& sql, qsizetype& marks)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    marks = 0;
    for (QChar ch : sql) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == u'\'' || ch == u'"') {
            quote = ch;
        } else if (ch == u'?') {
            out += QStringLiteral("$") + QString::number(++marks);
            continue;
        }
        out += ch;
    }
    return out.toUtf8();
}
}

// The values of one run as the server's text (byte strings as bytes); Null as no value.
struct Connection::PgValues {
    std::vector<QByteArray> bytes;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    // A text holding NUL, which the server refuses (sent as text it would end there unnoticed).
    bool nul = false;
    PgValues(const QVariantList& params, const Dialect& d)
    {
        const size_t n = size_t(params.size());
        bytes.resize(n);
        values.resize(n);
        lengths.resize(n);
        formats.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const QVariant v = d.bind(params[qsizetype(i)]);
            if (boundAsNull(v))
                continue;
            QByteArray& b = bytes[i];
            switch (v.typeId()) {
            case QMetaType::QByteArray:
                b = v.toByteArray();
                formats[i] = 1;
                break;
            case QMetaType::Bool: b = v.toBool() ? "1" : "0"; break;
            case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort: case QMetaType::UInt:
            case QMetaType::Long: case QMetaType::LongLong: b = QByteArray::number(v.toLongLong()); break;
            case QMetaType::ULong: case QMetaType::ULongLong: b = QByteArray::number(v.toULongLong()); break;
            case QMetaType::Double: case QMetaType::Float:
                b = QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
                break;
            case QMetaType::QDate: b = v.toDate().toString(Qt::ISODate).toLatin1(); break;
            case QMetaType::QTime: b = v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toLatin1(); break;
            default: b = v.toString().toUtf8(); break;
            }
            values[i] = b.constData();
            lengths[i] = int(b.size());
            nul = nul || (formats[i] == 0 && b.contains('\0'));
        }
    }
};

struct Connection::PgSource : RowCursor::Source {
    PGresult* result;
    int row = -1;
    const int rowCount;
    std::vector<Oid> types;
    mutable std::vector<RecentTexts> recent;

    explicit PgSource(PGresult* r) : result(r), rowCount(PQntuples(r))
    {
        pg = this;
        const int n = PQnfields(r);
        names.columns.reserve(n);
        types.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            names.columns << QString::fromUtf8(PQfname(r, i));
            types[size_t(i)] = PQftype(r, i);
        }
        recent.resize(size_t(n));
    }
    ~PgSource() override { PQclear(result); }
    bool next() override
    {
        if (row + 1 >= rowCount) {
            row = rowCount;
            return false;
        }
        ++row;
        return true;
    }
    const char* bytes(int c) const { return PQgetvalue(result, row, c); }
    int size(int c) const { return PQgetlength(result, row, c); }
    bool isNull(int c) const override { return !has(c) || PQgetisnull(result, row, c); }
    QMetaType::Type type(int c) const { return pgType(types[size_t(c)]); }
    QString text(int c) const override
    {
        if (isNull(c))
            return {};
        switch (type(c)) {
        case QMetaType::QString: return recent[size_t(c)].decode(bytes(c), size(c));
        case QMetaType::Int: case QMetaType::LongLong: return QString::fromLatin1(bytes(c), size(c));
        default: return variantText(value(c));
        }
    }
    qint64 toLongLong(int c) const override
    {
        if (isNull(c))
            return 0;
        qint64 v = 0;
        const QMetaType::Type t = type(c);
        if ((t == QMetaType::Int || t == QMetaType::LongLong) && readNumber(bytes(c), size(c), v))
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
        if (PQgetisnull(result, row, c))
            return QVariant(QMetaType(t));
        const char* s = bytes(c);
        const int n = size(c);
        switch (t) {
        case QMetaType::Bool: return QVariant(s[0] == 't');
        case QMetaType::LongLong: {
            const QByteArray b = QByteArray::fromRawData(s, n);
            return s[0] == '-' ? QVariant(b.toLongLong()) : QVariant(b.toULongLong());
        }
        case QMetaType::Int: return QVariant(QByteArray::fromRawData(s, n).toInt());
        case QMetaType::Double: {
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
        case QMetaType::QDate: return QVariant(QDate::fromString(QString::fromLatin1(s, n), Qt::ISODate));
        case QMetaType::QTime: return QVariant(QTime::fromString(QString::fromLatin1(s, n), Qt::ISODate));
        case QMetaType::QDateTime: {
            QDate date;
            QTime time;
            if (readDateTimeText(s, n, date, time))
                return QVariant(QDateTime(date, time));
            QString t = QString::fromLatin1(s, n);
            if (t.size() < 10)
                return QVariant(QDateTime());
            // A zone written "+08" as the date parser wants it: "+08:00".
            const QChar sign = t.size() > 3 ? t[t.size() - 3] : QChar();
            if (sign == u'-' || sign == u'+')
                t += QStringLiteral(":00");
            return QVariant(QDateTime::fromString(t, Qt::ISODate).toLocalTime());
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
        if (isNull(c))
            return false;
        const QMetaType::Type t = type(c);
        if (t != QMetaType::QString && t != QMetaType::QDateTime && t != QMetaType::QDate)
            return false;
        return readDateTimeText(bytes(c), size(c), date, time);
    }
    bool utf8(int c, QByteArrayView& out) const override
    {
        if (isNull(c) || type(c) != QMetaType::QString)
            return false;
        out = QByteArrayView(bytes(c), size(c));
        return true;
    }
};

void Connection::failPg(PGresult* result, const QString& sql) const
{
    PGconn* pg = m_statements->pg;
    const char* message = result ? PQresultErrorMessage(result) : "";
    QString text = QString::fromUtf8(*message ? message : PQerrorMessage(pg));
    QString code = result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    PQclear(result);
    if (code.isEmpty() && PQstatus(pg) == CONNECTION_BAD)
        code = QStringLiteral("08006");
    fail(text, code, sql);
}

PGresult* Connection::runPg(const QString& sql, const QVariantList& params) const
{
    StatementCache& cache = *m_statements;
    PGresult* result = nullptr;
    // Statements without values other than single reads run as they are (several of them, or
    // ones that cannot be prepared).
    if (params.isEmpty() && !keptRead(sql)) {
        if (changesSchema(sql)) {
            cache.bySql.clear();
            cache.dropPrepared();
        }
        result = PQexec(cache.pg, sql.toUtf8().constData());
    } else {
        auto it = cache.prepared.find(sql);
        if (it == cache.prepared.end()) {
            if (int(cache.prepared.size()) >= StatementCache::kCapacity) {
                auto oldest = cache.prepared.begin();
                for (auto e = cache.prepared.begin(); e != cache.prepared.end(); ++e)
                    if (e->second.used < oldest->second.used)
                        oldest = e;
                cache.deallocate(oldest->second.name);
                cache.prepared.erase(oldest);
            }
            StatementCache::Prepared p;
            p.name = "veltrane_" + QByteArray::number(++cache.names);
            const QByteArray text = numberedMarks(sql, p.marks);
            PGresult* made = PQprepare(cache.pg, p.name.constData(), text.constData(), 0, nullptr);
            if (PQresultStatus(made) != PGRES_COMMAND_OK)
                failPg(made, sql);
            PQclear(made);
            it = cache.prepared.emplace(sql, std::move(p)).first;
        }
        it->second.used = ++cache.clock;
        if (it->second.marks != params.size())
            fail(QStringLiteral("Parameter count mismatch"), QString(), sql);
        const PgValues v(params, dialect());
        if (v.nul)
            fail(QStringLiteral("invalid byte sequence for encoding \"UTF8\": 0x00"), QStringLiteral("22021"), sql);
        result = PQexecPrepared(cache.pg, it->second.name.constData(), int(params.size()), v.values.data(),
                                v.lengths.data(), v.formats.data(), 0);
    }
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        failPg(result, sql);
    return result;
}

RowCursor Connection::pgRows(const QString& sql, const QVariantList& params) const
{
    try {
        return RowCursor(std::make_unique<PgSource>(runPg(sql, params)));
    } catch (const DbError& e) {
        // As run(): a read outside a transaction meets a lost connection once more on a new one.
        if (e.kind() != DbErrorKind::LostConnection || !reopenLost() || !onlyReads(sql) || !m_statements->pg)
            throw;
        return RowCursor(std::make_unique<PgSource>(runPg(sql, params)));
    }
}
#endif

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

int Connection::execute(const QString& sql, const QVariantList& params) const
{
    if (m_statements && m_statements->sqlite) {
        stepSqliteOnce(sql, params);
        return sqlite3_changes(m_statements->sqlite);
    }
    QSqlQuery& q = run(sql, params);
    Finish done{q};
    return q.numRowsAffected();
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) const
{
    RecordSet rs = query(sql, params);
    if (rs.isEmpty() || rs.columns.isEmpty())
        return {};
    return rs.rows[0][0];
}

qint64 Connection::insert(const QString& table, const QList<QPair<QString, QVariant>>& fields,
                          const QString& idColumn) const
{
    QStringList cols;
    QStringList marks;
    QVariantList params;
    for (const auto& f : fields) {
        cols << f.first;
        marks << "?";
        params << f.second;
    }
    const QString colText = "(" + cols.join(", ") + ")";
    const QString valText = "VALUES (" + marks.join(", ") + ")";
    QString sql;
    switch (dialect().driver()) {
    case DbDriver::Postgres:
        sql = "INSERT INTO " + table + " " + colText + " " + valText
            + (idColumn.isEmpty() ? QString() : " RETURNING " + idColumn);
        break;
    case DbDriver::Odbc:
        sql = "INSERT INTO " + table + " " + colText
            + (idColumn.isEmpty() ? QString() : " OUTPUT INSERTED." + idColumn) + " " + valText;
        break;
    default:
        sql = "INSERT INTO " + table + " " + colText + " " + valText;
        break;
    }
    if (m_statements && m_statements->sqlite) {
        stepSqliteOnce(sql, params);
        return idColumn.isEmpty() ? 0 : sqlite3_last_insert_rowid(m_statements->sqlite);
    }
    QSqlQuery& q = run(sql, params);
    Finish done{q};
    if (idColumn.isEmpty())
        return 0;
    if (dialect().driver() == DbDriver::Sqlite)
        return q.lastInsertId().toLongLong();
    if (q.next())
        return q.value(0).toLongLong();
    return 0;
}

namespace {
struct Deadline {
    qint64 until;
};

int pastDeadline(void* deadline)
{
    return QDateTime::currentMSecsSinceEpoch() > static_cast<Deadline*>(deadline)->until ? 1 : 0;
}

bool timedOut(const DbError& e)
{
    // 57014: PostgreSQL's statement_timeout; SQLite reports the progress handler's stop.
    return e.nativeCode() == "57014" || e.nativeCode() == "9"
        || e.message().contains("interrupted", Qt::CaseInsensitive);
}
}

RecordSet Connection::queryReadOnly(const QString& sql, const QVariantList& params, const StoredQueryLimits& limits) const
{
    if (!isOpen())
        throw DbError(QStringLiteral("数据库没有连接"));
    if (m_depth > 0)
        throw DbError(QStringLiteral("有未完成的数据库事务，不能执行打印格式的查询语句。"));
    ConnectionSettings s = m_settings;
    if (s.driver == DbDriver::Sqlite) {
        s.mustExist = true;
        s.readOnlyFile = true;
    } else {
        if (s.readOnlyUser.isEmpty())
            throw DbError(QStringLiteral("没有设置只读数据库用户（设置文件 DBConfig 的 ReadOnlyUID 和 ReadOnlyPWD），"
                                         "不能执行打印格式中的查询语句。"));
        s.user = s.readOnlyUser;
        s.password = s.readOnlyPassword;
    }
    Connection ro;
    QString error;
    if (!ro.open(s, &error))
        throw DbError::reported(error, QString(), DbErrorKind::Other, true,
                                QStringLiteral("只读数据库用户不能连接数据库，不能执行打印格式中的查询语句。"
                                               "请检查设置文件 DBConfig 的 ReadOnlyUID 和 ReadOnlyPWD。"));
    // The connection ends with the query: session locks and settings end with it.
    struct Closer {
        Connection& c;
        ~Closer()
        {
            c.close();
            QSqlDatabase::removeDatabase(c.m_name);
        }
    } closer{ro};
    Deadline deadline{QDateTime::currentMSecsSinceEpoch() + qint64(limits.seconds) * 1000};
    try {
        switch (s.driver) {
        case DbDriver::Sqlite:
            ro.execute("PRAGMA query_only = 1");
            if (sqlite3* h = sqliteHandle(ro.database()))
                sqlite3_progress_handler(h, 1000, pastDeadline, &deadline);
            break;
        case DbDriver::Postgres:
            // Backslashes in ordinary literals stay literal, as the statement check assumes.
            ro.query("SELECT set_config('statement_timeout', ?, false), set_config('standard_conforming_strings', 'on', false)",
                     {QString::number(qint64(limits.seconds) * 1000)});
            ro.execute("BEGIN READ ONLY");
            break;
        default:
            ro.execute(ro.dialect().beginStatement());
            break;
        }
        RecordSet rs = ro.fetch(sql, params, limits.maxRows);
        if (s.driver != DbDriver::Sqlite)
            ro.execute(ro.dialect().rollbackStatement());
        return rs;
    } catch (const DbError& e) {
        if (timedOut(e))
            throw DbError(QStringLiteral("查询超过%1秒，已停止。").arg(limits.seconds), e.nativeCode());
        throw;
    }
}

void grantReadOnlyLogin(Connection& owner, const QString& role, const QString& password)
{
    if (owner.dialect().driver() != DbDriver::Postgres || role.isEmpty())
        return;
    // Names are quoted by the server (format %I / %L) from bound values.
    auto run = [&owner](const QString& templ, const QVariantList& values) {
        owner.execute(owner.scalar("SELECT format(" + templ + ")", values).toString());
    };
    if (owner.scalar("SELECT COUNT(*) FROM pg_roles WHERE rolname = ?", {role}).toInt() == 0)
        run("'CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT PASSWORD %L', ?::text, ?::text", {role, password});
    // Granted only when missing: concurrent grants on one database collide.
    if (!owner.scalar("SELECT has_database_privilege(?::text, current_database(), 'CONNECT')", {role}).toBool())
        run("'GRANT CONNECT ON DATABASE %I TO %I', current_database(), ?::text", {role});
    const QString schema = owner.scalar("SELECT current_schema()").toString();
    run("'GRANT USAGE ON SCHEMA %I TO %I', ?::text, ?::text", {schema, role});
    run("'GRANT SELECT ON ALL TABLES IN SCHEMA %I TO %I', ?::text, ?::text", {schema, role});
    run("'ALTER DEFAULT PRIVILEGES IN SCHEMA %I GRANT SELECT ON TABLES TO %I', ?::text, ?::text", {schema, role});
}

QStringList splitStatements(const QString& text)
{
    QStringList out;
    QString current;
    const QStringList lines = text.split('\n');
    for (QString line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString t = line.trimmed();
        if (t.startsWith("--") || t.isEmpty())
            continue;
        current += line + "\n";
        if (t.endsWith(';')) {
            QString stmt = current.trimmed();
            stmt.chop(1);
            if (!stmt.trimmed().isEmpty())
                out << stmt;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

void Connection::executeBatch(const QString& text) const
{
    auto* self = const_cast<Connection*>(this);
    Transaction t(*self);
    for (const QString& stmt : splitStatements(text))
        execute(stmt);
    t.commit();
}

namespace {
QString savepointName(int level) { return QStringLiteral("veltrane_sp%1").arg(level); }
}

void Connection::begin()
{
    const int level = m_depth + 1;
    execute(level == 1 ? dialect().beginStatement() : dialect().savepointStatement(savepointName(level)));
    m_depth = level;
    if (level == 1)
        m_failedLevel = 0;
}

void Connection::commit()
{
    if (m_depth <= 0)
        return;
    if (m_failedLevel > 0 && m_failedLevel <= m_depth) {
        // Some statement of this level failed and was not rolled back: writing the rest
        // would store half a step (PostgreSQL would even answer COMMIT with a rollback).
        // The level stays open for the caller's rollback.
        throw DbError(QStringLiteral("事务中有语句执行失败，全部操作已撤销。"));
    }
    if (m_depth == 1) {
        execute(dialect().commitStatement());
        m_depth = 0;
        return;
    }
    const QString release = dialect().releaseStatement(savepointName(m_depth));
    if (!release.isEmpty())
        execute(release);
    --m_depth;
}

void Connection::rollback()
{
    if (m_depth <= 0)
        return;
    const int level = m_depth;
    --m_depth;
    if (level == 1) {
        m_failedLevel = 0;
        try {
            execute(dialect().rollbackStatement());
        } catch (const DbError&) {
            // Nothing left to undo.
        }
        m_failedLevel = 0;
        return;
    }
    try {
        const QString name = savepointName(level);
        execute(dialect().rollbackToStatement(name));
        const QString release = dialect().releaseStatement(name);
        if (!release.isEmpty())
            execute(release);
        if (m_failedLevel >= level)
            m_failedLevel = 0;
    } catch (const DbError&) {
        // The inner work could not be undone on its own: the outer commit must fail.
        m_failedLevel = 1;
    }
}

Transaction::Transaction(Connection& c) : m_conn(c)
{
    m_conn.begin();
    m_level = m_conn.transactionDepth();
}

Transaction::~Transaction()
{
    // Only this level (and any inner one left open) is undone, never the caller's.
    if (!m_done)
        while (m_conn.transactionDepth() >= m_level)
            m_conn.rollback();
}

void Transaction::commit()
{
    m_conn.commit();
    m_done = true;
}

#pragma once
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

enum class DbDriver { Sqlite, Postgres, Odbc };

// Connection fields are handed to the driver one by one, never as one pasted string.
struct ConnectionSettings {
    DbDriver driver = DbDriver::Sqlite;
    QString server;     // host (postgres), ODBC server; unused for sqlite
    int port = 0;       // 0 = driver default
    QString database;   // sqlite: file path
    QString user;
    QString password;
    int timeoutSeconds = 30;   // connecting (server databases)
    // SQLite: how long a write waits for another user's write before "locked". Short: the
    // wait blocks the window; the user is offered to retry instead.
    int busyMilliseconds = 2000;
    QString options;    // extra driver options (postgres: libpq "options=..."; sqlite: "QSQLITE_...")
    bool mustExist = false;   // sqlite: refuse to create a missing file
    bool readOnlyFile = false;   // sqlite: open the file read-only
    // The SELECT-only login that stored SQL of print formats runs as (postgres, odbc).
    QString readOnlyUser;
    QString readOnlyPassword;
};

// The ODBC connection string the program builds: every attribute value brace-quoted with
// "}" doubled, so that ";", "=" or "}" in a value cannot add attributes.
QString odbcConnectionString(const ConnectionSettings& s, const QString& odbcDriver);

// How far stored SQL may go: wall time of one statement and rows handed back.
struct StoredQueryLimits {
    int seconds = 30;
    int maxRows = 10000;
};

DbDriver driverFromName(const QString& name);   // "sqlite", "postgres", "odbc"
QString driverName(DbDriver d);

// What went wrong, as far as the program acts or words its message differently.
enum class DbErrorKind {
    Other,
    LostConnection,    // the server went away or the connection is closed
    Busy,              // another user holds a lock (SQLite "database is locked", lock time-outs)
    ReadOnly,          // the database (file) cannot be written
    DiskFull,
    UniqueViolation,
    // Opening a connection:
    LoginRefused,      // the server refused the user or the password
    Unreachable,       // no server answered at the address
    NoDatabase,        // the server has no database of that name
    // Refused by the program before any statement (a text longer than its column): nothing of
    // the database failed, and the message names the field.
    InputRefused,
};

class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& nativeCode = QString(), bool unique = false);
    DbError(const QString& message, const QString& nativeCode, DbErrorKind kind, bool duringRead = false);
    // A failure the database driver reported. Its text is English and may quote the statement
    // and its values: it goes to the program's log, never to the user. `programText`, when
    // given, is the program's own Chinese sentence for it.
    static DbError reported(const QString& driverText, const QString& nativeCode, DbErrorKind kind,
                            bool duringRead, const QString& programText = QString());
    // The program's own text, or for a reported failure without one, the driver's text.
    QString message() const { return m_message; }
    // The driver's text of a reported failure (empty for the program's own errors).
    QString driverText() const { return m_driverText; }
    // message() is the program's own text and may be shown as it is.
    bool hasProgramText() const { return m_programText; }
    QString nativeCode() const { return m_code; }
    DbErrorKind kind() const { return m_kind; }
    bool isUniqueViolation() const { return m_kind == DbErrorKind::UniqueViolation; }
    // The failed statement only read (nothing can have been written by it).
    bool duringRead() const { return m_read; }
private:
    QString m_message;
    QString m_code;
    DbErrorKind m_kind;
    bool m_read;
    QString m_driverText;
    bool m_programText = true;
};

// The kind of a driver's error from its native code (SQLite result code, PostgreSQL
// SQLSTATE, SQL Server error number or SQLSTATE) and text.
DbErrorKind classifyDbError(DbDriver driver, const QString& nativeCode, const QString& text);

// What differs between the embedded database, PostgreSQL and SQL Server.
class Dialect {
public:
    virtual ~Dialect() = default;
    virtual DbDriver driver() const = 0;
    // "SELECT ..." limited to n rows.
    virtual QString limit(const QString& select, int n) const = 0;
    virtual QString concat(const QStringList& parts) const = 0;
    virtual QString length(const QString& expr) const = 0;
    virtual QString now() const = 0;
    // An amount column (MONEY) read with every digit it holds: PostgreSQL and SQL Server give its
    // decimal as text (a double holds 15 digits, and 999999999999999.9999 written back from one
    // overflows the column); the embedded database the number itself, a double already.
    virtual QString exactAmount(const QString& column) const;
    // Schema type words (DATETIME, MONEY, BLOB, AUTOID, FLAG, TEXT, VARCHAR) for this database.
    virtual QString ddl(const QString& schemaText) const;
    virtual QString beginStatement() const { return QStringLiteral("BEGIN"); }
    virtual QString commitStatement() const { return QStringLiteral("COMMIT"); }
    virtual QString rollbackStatement() const { return QStringLiteral("ROLLBACK"); }
    // A transaction inside another is a savepoint of the outer one.
    virtual QString savepointStatement(const QString& name) const { return "SAVEPOINT " + name; }
    // Empty where the database keeps savepoints until the outer commit.
    virtual QString releaseStatement(const QString& name) const { return "RELEASE SAVEPOINT " + name; }
    virtual QString rollbackToStatement(const QString& name) const { return "ROLLBACK TO SAVEPOINT " + name; }
    // Value as the driver should receive it (dates as the dialect stores them, flags as 0/1).
    virtual QVariant bind(const QVariant& v) const;
};

// An in-memory result: column names (looked up case-insensitively) and rows.
class RecordSet {
public:
    QStringList columns;
    QVector<QVector<QVariant>> rows;

    int count() const { return rows.size(); }
    bool isEmpty() const { return rows.isEmpty(); }
    // -1 when missing; the first of equal names. A table of the names is built on the first
    // lookup (and again when `columns` changes), so a lookup per cell costs a hash, not a search.
    int column(QStringView name) const;
    int column(const QString& name) const { return column(QStringView(name)); }
    QVariant value(int row, const QString& col) const;
    QVariant value(int row, int col) const;
    bool isNull(int row, const QString& col) const;
    // Null reads as empty text. A number reads with every digit the database keeps: PostgreSQL's
    // NUMERIC from its digits without the zeros of its scale ("9999999999999.9999", "3600"), a
    // floating value by its shortest text (noise past six decimals cut).
    QString text(int row, const QString& col) const;
    QString text(int row, int col) const;
    int toInt(int row, const QString& col) const;
    double toDouble(int row, const QString& col) const;
    QDateTime dateTime(int row, const QString& col) const;

private:
    int find(QStringView name) const;
    // Open-addressed slots holding column positions (-1 empty), for the names in m_indexed.
    mutable QVector<int> m_slots;
    mutable QStringList m_indexed;
};

// A query's rows read one at a time, for lists that turn each row into a typed record at once
// (nothing is kept as values). Positions are looked up once, before the loop:
//     RowCursor r = conn.rows(sql, params);
//     const int number = r.column(u"编号");
//     while (r.next())
//         out << r.text(number);
// The statement stays busy while the cursor lives: read it to the end or drop it before
// running the same SQL again. A position < 0 (a column the query lacks) reads as Null.
class RowCursor {
public:
    RowCursor(RowCursor&&) noexcept;
    RowCursor& operator=(RowCursor&&) noexcept;
    ~RowCursor();

    const QStringList& columns() const;
    // As RecordSet::column: case-insensitive, the first of equal names, -1 when missing.
    int column(QStringView name) const;
    // Moves to the next row; false after the last. Failures throw DbError.
    bool next();
    bool isNull(int c) const;
    // Null reads as empty text. A short text equal to the one above it shares its string. A
    // number reads with every digit the database keeps (see RecordSet::text).
    QString text(int c) const;
    qint64 toLongLong(int c) const;
    double toDouble(int c) const;
    // As Connection::query hands the value: a NUMERIC a double cannot hold as the decimal's text.
    QVariant value(int c) const;
    // A real date stored as text (as readStoredDateTime() reads it), read without a format
    // parser; false for Null, for other values (read those with value()) and for a text that is
    // no real date.
    bool storedDateTime(int c, QDate& date, QTime& time) const;
    // The same as one value: the wall-clock reading as a UTC time (the zone only tags it), read
    // straight from a plain stored text.
    bool storedWallTime(int c, QDateTime& wall) const;
    // A stored text's own UTF-8 bytes, valid until next(), for a reader that shares the strings
    // of repeated texts itself; false for Null and for values that are no text (read those with
    // text()).
    bool utf8(int c, QByteArrayView& bytes) const;

    struct Source;
private:
    friend class Connection;
    explicit RowCursor(std::unique_ptr<Source> source);
    std::unique_ptr<Source> d;
};

// Reads a date/time value as the databases hand it back (QDateTime or stored text).
QDateTime toDateTime(const QVariant& v);
// A date in its stored text form ("yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss", with
// milliseconds, with "T" for the blank, with a zone "Z", "+08", "+08:00" or "+0800" as other
// programs write ISO times), read without a format parser; a time with a zone is read as the local
// time of the moment it names. False for any other text and for an impossible date or time.
bool readStoredDateTime(QStringView s, QDate& date, QTime& time);
// SQLite stores date-times as this text ("yyyy-MM-dd HH:mm:ss", with ".zzz" where the time has
// milliseconds).
QString dbDateText(const QDateTime& t);

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // On failure returns false; `error` never holds the password.
    bool open(const ConnectionSettings& settings, QString* error = nullptr);
    // Why the last open failed (its kind, the server's code where it gave one, the driver's
    // text for the log); null after a successful open.
    const DbError* openFailure() const { return m_openFailure ? &*m_openFailure : nullptr; }
    void close();
    bool reopen(QString* error = nullptr);
    // A lost connection (server restarted, network gone) is reopened once before the next
    // statement outside a transaction; a read that met the loss is run again on the new
    // connection, a write never is (the error goes to the caller).
    bool isOpen() const;
    const ConnectionSettings& settings() const { return m_settings; }
    // A description of the connection for messages; no password.
    QString describe() const;

    const Dialect& dialect() const;
    QSqlDatabase database() const;

    // All values are bound parameters ("?" placeholders). Failures throw DbError.
    RecordSet query(const QString& sql, const QVariantList& params = {}) const;
    // The same rows, read one at a time (see RowCursor).
    RowCursor rows(const QString& sql, const QVariantList& params = {}) const;
    // Whether rows() may be stepped on another thread while this one leaves the connection
    // alone: the embedded engine's statements, which this connection runs itself. A server's
    // connection reopens a lost link through the driver, which only its own thread may do.
    bool readsAlongside() const;
    int execute(const QString& sql, const QVariantList& params = {}) const;
    QVariant scalar(const QString& sql, const QVariantList& params = {}) const;
    // Inserts one row and returns its identity `ID` (0 when the table has none).
    qint64 insert(const QString& table, const QList<QPair<QString, QVariant>>& fields,
                  const QString& idColumn = QStringLiteral("ID")) const;
    // Stored administrator SQL: runs on a connection of its own that can only read (sqlite:
    // the file opened read-only; postgres and odbc: the SELECT-only login of the settings,
    // refused without it), in a read-only transaction that is always undone, within the
    // limits. Refused while this connection has a transaction open.
    RecordSet queryReadOnly(const QString& sql, const QVariantList& params = {},
                            const StoredQueryLimits& limits = {}) const;
    // Several statements separated by ";" at line ends, in one transaction.
    void executeBatch(const QString& text) const;

    // Transactions nest: an inner one is a savepoint, so its rollback undoes only its own
    // work and the outer commit writes the rest. A statement that failed inside a level the
    // caller did not roll back makes that level's commit throw (and the work is undone):
    // the database may already have dropped the transaction.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }
    int transactionDepth() const { return m_depth; }

    // Prepared statements kept for reuse, per SQL text (most recently used, bounded).
    int cachedStatements() const;

private:
    [[noreturn]] void throwError(const class QSqlQuery& q, const QString& sql) const;
    // Throws the database's words as DbError, marking the failed transaction level.
    [[noreturn]] void fail(const QString& serverText, const QString& code, const QString& sql) const;
    // SQLite runs on the engine's own statements (kept per SQL text like the others).
    struct SqliteRun;
    void startSqlite(SqliteRun& run, const QString& sql, const QVariantList& params) const;
    void stepSqliteOnce(const QString& sql, const QVariantList& params) const;
    friend class RowCursor;
    struct SqliteSource;
    struct QuerySource;
    // PostgreSQL is read on the driver's own connection with the client library's calls: the
    // driver's per-value conversions (a local time for every timestamp) cost several times
    // the server's work on a list.
    struct PgSource;
    struct PgValues;
    struct pg_result* runPg(const QString& sql, const QVariantList& params) const;
    [[noreturn]] void failPg(struct pg_result* result, const QString& sql) const;
    RowCursor pgRows(const QString& sql, const QVariantList& params) const;
    [[noreturn]] void failSqlite(const QString& sql) const;
    // The statement for `sql`, prepared once per connection; values bound and executed.
    class QSqlQuery& run(const QString& sql, const QVariantList& params) const;
    class QSqlQuery& runOnce(const QString& sql, const QVariantList& params) const;
    void dropStatements() const;
    struct StatementCache;
    std::unique_ptr<StatementCache> m_statements;
    // Throws when not open; first reopens a connection that was lost outside a transaction.
    void ensureOpen() const;
    bool reopenLost() const;
    RecordSet fetch(const QString& sql, const QVariantList& params, int maxRows) const;
    ConnectionSettings m_settings;
    QString m_name;
    // The embedded database file this connection keeps from the rest of the program.
    QString m_protectedFile;
    std::unique_ptr<Dialect> m_dialect;
    int m_depth = 0;
    // The outermost transaction level in which a statement failed; 0 = none.
    mutable int m_failedLevel = 0;
    // The server went away; reopened before the next statement outside a transaction.
    mutable bool m_lost = false;
    std::optional<DbError> m_openFailure;
};

// A list read through the row cursor: `map` turns the row the cursor stands on into one record.
//     return mapRows(c, "SELECT ID, 名称 FROM ... WHERE 部门 = ?", {dept},
//                    [](const RowCursor& r) { return Item{r.toLongLong(0), r.text(1)}; });
template <typename Map>
using RowRecord = std::decay_t<std::invoke_result_t<Map&, const RowCursor&>>;

template <typename Map>
QList<RowRecord<Map>> mapRows(const Connection& c, const QString& sql, const QVariantList& params, Map map)
{
    QList<RowRecord<Map>> out;
    for (RowCursor r = c.rows(sql, params); r.next();)
        out.append(map(std::as_const(r)));
    return out;
}

// The first row only (the rest is not read), or nullopt when the query has none.
template <typename Map>
std::optional<RowRecord<Map>> mapFirstRow(const Connection& c, const QString& sql, const QVariantList& params, Map map)
{
    RowCursor r = c.rows(sql, params);
    if (!r.next())
        return std::nullopt;
    return map(std::as_const(r));
}

// All or nothing: rolls back unless commit() was called. Inside another transaction it is
// a savepoint: its rollback leaves the outer work in place.
class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
private:
    Connection& m_conn;
    int m_level = 0;
    bool m_done = false;
};

// Inside a transaction: holds the row of `table` whose `keyColumn` equals `key` until the
// transaction ends, so that a save can read the row again, compare it with what its desk read
// and write, with no other desk's write in between (the embedded database holds the whole file
// from the transaction's start). False when there is no such row. `table` and `keyColumn` are
// the program's own names, never input.
bool holdRow(Connection& c, const QString& table, const QString& keyColumn, const QVariant& key);

// PostgreSQL: lets the SELECT-only login read every table of the connection's current schema,
// now and later; the login is created with the password when it does not exist.
void grantReadOnlyLogin(Connection& owner, const QString& role, const QString& password);

// Splits a text of several statements at ";" line ends, dropping "--" comment lines.
QStringList splitStatements(const QString& text);

// An IN list of bound values: "?, ?, ?" for n values, and the values to bind in its place.
inline QString placeholders(qsizetype n)
{
    QString m;
    for (qsizetype i = 0; i < n; ++i)
        m += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return m;
}
inline QVariantList boundValues(const QStringList& l)
{
    QVariantList v;
    v.reserve(l.size());
    for (const QString& s : l)
        v << s;
    return v;
}

// "column = ?" of an UPDATE that keeps a Null when the value is `empty` (the literal '' or 0,
// which the windows show as they show a Null): a save without a change leaves the column as it
// was. The value is bound twice.
inline QString setKeepingNull(const QString& column, QLatin1StringView empty)
{
    return QStringLiteral("%1 = CASE WHEN %1 IS NULL AND ? = %2 THEN %1 ELSE ? END").arg(column, empty);
}

// The program's one shared database connection.
extern Connection gConn;

#include "platform/db/db_internal.h"
#include "platform/db_files.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>
#include <ctime>
#ifdef __GLIBC__
#include <malloc.h>
#endif

// Opening and closing the connection, statements run through the driver, inserts and transactions.

Connection gConn;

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
}

namespace db_internal {
sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

bool onlyReads(const QString& sql)
{
    return sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

bool changesSchema(const QString& sql)
{
    static const QRegularExpression re("^\\s*(CREATE|DROP|ALTER)\\b", QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}
}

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
    // The global connection outlives QCoreApplication; leave the driver alone then. A closed
    // connection's cache holds no statement of the driver's: it goes as any other memory.
    if (m_statements && QCoreApplication::instance() == nullptr && (cachedStatements() > 0 || m_statements->direct))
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
    m_openFailure.reset();
    // The program's own reasons; the driver's are told by openFailureOf.
    const auto refuse = [&](const QString& why) {
        m_openFailure = DbError(why);
        if (error)
            *error = why;
        return false;
    };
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
    if (!db.isValid())
        return refuse(QStringLiteral("数据库驱动不可用：") + driver);
    switch (s.driver) {
    case DbDriver::Sqlite:
        if (s.mustExist && !QFileInfo(s.database).isFile())
            return refuse(QStringLiteral("数据库文件不存在：") + s.database);
        // A read-only file opens, and every save then fails without saying why.
        if (!s.readOnlyFile) {
            const QString blocker = DatabaseFiles::writeBlocker(s.database);
            if (!blocker.isEmpty())
                return refuse(blocker);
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
    QElapsedTimer waited;
    waited.start();
    if (!db.open()) {
        m_openFailure = openFailureOf(s, db.lastError().text(), db.lastError().nativeErrorCode(), waited.elapsed());
        if (error)
            *error = m_openFailure->driverText();
        if (!m_protectedFile.isEmpty()) {
            DatabaseFiles::release(m_protectedFile);
            m_protectedFile.clear();
        }
        return false;
    }
    m_lost = false;
    // SQL Server's decimals as their text: a MONEY or DECIMAL(19,4) holds more digits than a
    // double (the row cursor reads them as PostgreSQL's NUMERIC).
    db.setNumericalPrecisionPolicy(s.driver == DbDriver::Odbc ? QSql::HighPrecision : QSql::LowPrecisionDouble);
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
    if (m_statements)
        m_statements->settle();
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

QSqlDatabase Connection::database() const { return QSqlDatabase::database(m_name, false); }

namespace {
void bindAll(QSqlQuery& q, const QVariantList& params, const Dialect& d)
{
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, d.bind(params[i]));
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
    if (isOpen())
        return;
    if (!m_lost)
        throw DbError(QStringLiteral("数据库没有连接"));
    // Still down: the reason the reopening met is this failure's, for the log.
    const DbError* why = m_openFailure ? &*m_openFailure : nullptr;
    throw DbError::reported(why ? why->driverText() : QStringLiteral("no connection to the server"),
                            why ? why->nativeCode() : QString(), DbErrorKind::LostConnection, false);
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
    // The driver's statements share the connection with the cursors.
    cache.settle();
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

bool holdRow(Connection& c, const QString& table, const QString& keyColumn, const QVariant& key)
{
    Q_ASSERT(c.inTransaction());
    QString from = table;
    QString tail;
    switch (c.dialect().driver()) {
    case DbDriver::Postgres: tail = QStringLiteral(" FOR UPDATE"); break;
    case DbDriver::Odbc: from += QStringLiteral(" WITH (UPDLOCK, ROWLOCK)"); break;
    case DbDriver::Sqlite: break;
    }
    return c.rows(QStringLiteral("SELECT 1 FROM ") + from + QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = ?") + tail,
                  {key})
        .next();
}

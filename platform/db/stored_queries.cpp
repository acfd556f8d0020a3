/*
 * Runs a stored query on a second connection opened just for it, so that its limits and session
 * settings never touch the caller's. SQLite gets a read-only file and a progress handler that
 * watches the clock; PostgreSQL gets the read-only login, a server-side timeout and a read-only
 * transaction. That login must exist beforehand, and the grant function creates it through an
 * owner connection. Batches take the other path: the text is cut into statements, which run in
 * order on the current connection inside one transaction.
 */
#include "platform/db/db_internal.h"

// Stored administrator SQL run read-only within its limits, the read-only login it runs as, and
// batches of statements.

namespace {
struct Deadline {
    qint64 until;
};

// SQLite calls this during a step; a nonzero return interrupts the statement, which then fails
// with code 9 (SQLITE_INTERRUPT).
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
    // A second connection would not see this one's uncommitted changes, so the query could answer
    // from older data.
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
        // Declared after `ro`, so it runs first on return and on throw alike. The connection is
        // closed before its name is removed from Qt's list.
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
            // The clock is checked about every 1000 virtual machine instructions, not per row, so
            // a long scan that yields no rows is stopped too.
            if (sqlite3* h = sqliteHandle(ro.database()))
                sqlite3_progress_handler(h, 1000, pastDeadline, &deadline);
            break;
        case DbDriver::Postgres:
            // Backslashes in ordinary literals stay literal, as the statement check assumes.
            ro.query("SELECT set_config('statement_timeout', ?, false), set_config('standard_conforming_strings', 'on', false)",
                     {QString::number(qint64(limits.seconds) * 1000)});
            // Comes after set_config, whose `false` makes the settings last for the session rather
            // than for one transaction. A limit of 30 seconds is sent as "30000", since PostgreSQL
            // reads a bare number as milliseconds.
            ro.execute("BEGIN READ ONLY");
            break;
        default:
            ro.execute(ro.dialect().beginStatement());
            break;
        }
        RecordSet rs = ro.fetch(sql, params, limits.maxRows);
        // SQLite had no transaction begun above, so there is nothing to roll back.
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
    // The password is used only when the role is created; an existing role keeps the one it has.
    if (owner.scalar("SELECT COUNT(*) FROM pg_roles WHERE rolname = ?", {role}).toInt() == 0)
        run("'CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT PASSWORD %L', ?::text, ?::text", {role, password});
    // Granted only when missing: concurrent grants on one database collide.
    if (!owner.scalar("SELECT has_database_privilege(?::text, current_database(), 'CONNECT')", {role}).toBool())
        run("'GRANT CONNECT ON DATABASE %I TO %I', current_database(), ?::text", {role});
    const QString schema = owner.scalar("SELECT current_schema()").toString();
    run("'GRANT USAGE ON SCHEMA %I TO %I', ?::text, ?::text", {schema, role});
    run("'GRANT SELECT ON ALL TABLES IN SCHEMA %I TO %I', ?::text, ?::text", {schema, role});
    // Covers tables created later, but only those created by the role that runs this statement;
    // the grant above reaches just the tables that exist now.
    run("'ALTER DEFAULT PRIVILEGES IN SCHEMA %I GRANT SELECT ON TABLES TO %I', ?::text, ?::text", {schema, role});
}

// A statement ends only where a line ends with a semicolon: "a; b;" on one line comes out as the
// single entry "a; b".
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
    // The last statement may lack its semicolon.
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

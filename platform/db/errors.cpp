/*
 * Turns the codes and texts of database failures into DbError values whose kind tells callers how
 * to react. A failed statement goes through throwError to fail, which cleans the text, classifies
 * it, records the failure on the connection and throws. A refused opening goes through
 * openFailureOf, which returns the error and, for PostgreSQL, may first connect again to learn the
 * server's code. The other functions work on a finished DbError: they tell why the server stopped,
 * or reshape the error for a list or a save.
 */
#include "platform/db/db_internal.h"
#include "platform/db_causes.h"
#include <QRegularExpression>
#include <QSqlError>
#include <algorithm>
#include <poll.h>
#include <vector>

// Database failures: what kind each is, and how a connection reports them.

DbError::DbError(const QString& message, const QString& nativeCode, bool unique)
    : DbError(message, nativeCode, unique ? DbErrorKind::UniqueViolation : DbErrorKind::Other)
{
}

// what() carries the message as UTF-8. No driver text is set here; reported() adds it.
DbError::DbError(const QString& message, const QString& nativeCode, DbErrorKind kind, bool duringRead)
    : std::runtime_error(message.toStdString()), m_message(message), m_code(nativeCode), m_kind(kind), m_read(duringRead)
{
}

// The program's text, when given, becomes the message, and the driver's words are kept beside it.
// Code that looks for the server's phrases must therefore read driverText(), not message().
DbError DbError::reported(const QString& driverText, const QString& nativeCode, DbErrorKind kind, bool duringRead,
                          const QString& programText)
{
    DbError e(programText.isEmpty() ? driverText : programText, nativeCode, kind, duringRead);
    e.m_driverText = driverText;
    e.m_programText = !programText.isEmpty();
    return e;
}

// Codes are tried before words, since a server may answer in another language. Whatever matches
// nothing is Other.
DbErrorKind classifyDbError(DbDriver driver, const QString& nativeCode, const QString& text)
{
    const QString code = nativeCode.trimmed();
    auto says = [&](const char* phrase) { return text.contains(QLatin1String(phrase), Qt::CaseInsensitive); };
    switch (driver) {
    case DbDriver::Sqlite: {
        // Extended result codes keep the primary code in the low byte.
        bool ok = false;
        // For example 2067 is 8 * 256 + 19 and 517 is 2 * 256 + 5, so they give 19 and 5. A code
        // that is no number leaves ok false, and only the text decides.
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
                // Foreign key (787) and NOT NULL (1299) failures share the primary code 19, so the
                // full code is compared. A bare 19 goes on to the text check below.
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
        if (code.startsWith("08") || code == "57P01" || code == "57P02" || code == "57P03" || code == "57P05"
            || code == "25P03")
            return DbErrorKind::LostConnection;
        // A lock not available, a deadlock and a serialization failure: the same work may succeed
        // when run again.
        if (code == "55P03" || code == "40P01" || code == "40001")
            return DbErrorKind::Busy;
        if (code == "25006")
            return DbErrorKind::ReadOnly;
        if (code == "53100")
            return DbErrorKind::DiskFull;
        // Words count only without a code: these phrases come from the client library, which has
        // no SQLSTATE to give when the connection breaks.
        if (code.isEmpty() && (says("server closed the connection") || says("no connection to the server")
                               || says("could not receive data") || says("could not send data")))
            return DbErrorKind::LostConnection;
        return DbErrorKind::Other;
    case DbDriver::Odbc: {
        // SQL Server error numbers, or the ODBC SQLSTATE when the driver gives that.
        const QStringList parts = code.split(QRegularExpression("[;,\\s]+"), Qt::SkipEmptyParts);
        // Compares whole parts, so 233 is not found inside 2335.
        auto has = [&](std::initializer_list<const char*> codes) {
            for (const char* c : codes)
                if (parts.contains(QLatin1String(c)))
                    return true;
            return false;
        };
        // 23000 stands for any broken constraint, so alone it is not enough: it needs 2627, 2601
        // or the words "duplicate key" beside it. A foreign key failure with 23000 ends as Other.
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

// Narrower than LostConnection: a break that shows only "could not receive data" may lie in the
// network, and gives false.
bool connectionEndedByServer(const DbError& e)
{
    if (e.kind() != DbErrorKind::LostConnection)
        return false;
    // admin_shutdown (a terminated session too), crash_shutdown, cannot_connect_now, the idle
    // time-outs; the client library's words where the server's own message did not come through.
    static const QStringList codes = {"57P01", "57P02", "57P03", "57P05", "25P03"};
    if (codes.contains(e.nativeCode().trimmed()))
        return true;
    const QString text = e.driverText();
    return text.contains(QLatin1String("terminating connection"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("server closed the connection"), Qt::CaseInsensitive);
}

StatementStop statementStoppedByServer(const DbError& e)
{
    // query_canceled: the server says why only in its own words, and a cancel on request names
    // the request.
    if (e.nativeCode().trimmed() != QLatin1String("57014") || e.hasProgramText())
        return StatementStop::None;
    // "canceling statement due to user request" gives Cancelled; "canceling statement due to
    // statement timeout" gives TimeLimit, as does any other wording.
    return e.driverText().contains(QLatin1String("user request"), Qt::CaseInsensitive) ? StatementStop::Cancelled
                                                                                        : StatementStop::TimeLimit;
}

// Never returns. Once rows are on show the error carries their count, so the caller can tell a cut
// list from one that never began; refused input is thrown as it is.
void throwListReadFailure(const DbError& e, qsizetype rowsShown)
{
    if (rowsShown > 0 && e.kind() != DbErrorKind::InputRefused)
        throw ListReadCut(e, int(rowsShown));
    throw e;
}

// Raises a failure that was kept for later. Null means none and returns; an exception that is not
// a DbError passes through unchanged.
void rethrowListReadFailure(const std::exception_ptr& failure, qsizetype rowsShown)
{
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const DbError& e) {
        throwListReadFailure(e, rowsShown);
    }
}

// A read that fails inside a save belongs to the save, so the duringRead mark is taken off and all
// else kept.
DbError asSaveFailure(const DbError& e)
{
    if (!e.duringRead())
        return e;
    // reported() would make an empty message of an empty driver text, or mark the message as the
    // program's, so the plain constructor is used.
    if (e.driverText().isEmpty())
        return DbError(e.message(), e.nativeCode(), e.kind(), false);
    return DbError::reported(e.driverText(), e.nativeCode(), e.kind(), false, e.hasProgramText() ? e.message() : QString());
}

namespace {
// The server's own words without the driver's additions ("ERROR:  " in front, "(code)"
// at the end).
QString cleanErrorText(QString text)
{
    // Trimming comes first so that the code stands at the very end: "ERROR:  deadlock
    // detected\n(40P01)\n" becomes "deadlock detected".
    text = text.trimmed();
    static const QRegularExpression tail("\\s*\\([0-9A-Z]{0,5}\\)$");
    text.remove(tail);
    static const QRegularExpression head("^(ERROR|FATAL|PANIC):\\s+");
    text.remove(head);
    return text.trimmed();
}
}

void Connection::throwError(const QSqlQuery& q, const QString& sql) const
{
    const QSqlError e = q.lastError();
    // text() joins the driver's own remarks to the server's, so it is used only when the server's
    // text is empty.
    fail(e.databaseText().isEmpty() ? e.text() : e.databaseText(), e.nativeErrorCode(), sql);
}

void Connection::fail(const QString& serverText, const QString& code, const QString& sql) const
{
    QString text = cleanErrorText(serverText);
    // The check for empty is needed: replacing an empty string would put "****" between all the
    // characters.
    if (!m_settings.password.isEmpty())
        text.replace(m_settings.password, "****");
    DbErrorKind kind = classifyDbError(m_settings.driver, code, text);
    // The driver closes a connection whose server went away.
    if (m_settings.driver != DbDriver::Sqlite && !isOpen())
        kind = DbErrorKind::LostConnection;
    if (kind == DbErrorKind::LostConnection)
        m_lost = true;
    // Keeps the smallest depth that failed, 0 meaning none: failures at depth 3, then 2, then 3
    // leave 2.
    if (m_depth > 0 && (m_failedLevel == 0 || m_depth < m_failedLevel))
        m_failedLevel = m_depth;
    throw DbError::reported(text, code, kind, onlyReads(sql));
}

namespace {
#ifdef VELTRANE_HAVE_LIBPQ
// The driver reports a refused connection without the server's SQLSTATE. Asked again with the
// client library set to verbose, the server's answer carries it ("FATAL:  28P01: ..."), in
// whatever language the server speaks. Empty when no server answered.
QString serverCodeOfRefusal(const ConnectionSettings& s)
{
    QList<QByteArray> keys{"host", "dbname", "user", "password", "connect_timeout"};
    QList<QByteArray> values{s.server.toUtf8(), s.database.toUtf8(), s.user.toUtf8(), s.password.toUtf8(),
                             QByteArray::number(std::min(s.timeoutSeconds, 10))};
    if (s.port > 0) {
        keys << "port";
        values << QByteArray::number(s.port);
    }
    // The driver's options: "name=value" pairs separated by ";".
    for (const QString& option : s.options.split(';', Qt::SkipEmptyParts)) {
        // Only the first "=" separates, so a value may hold more of them: "a=b=c" gives the name
        // "a" and the value "b=c".
        keys << option.section('=', 0, 0).trimmed().toUtf8();
        values << option.section('=', 1).trimmed().toUtf8();
    }
    // These arrays only point into keys and values, which must stay unchanged until the connection
    // has been started; a null pointer ends each.
    std::vector<const char*> k, v;
    for (int i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    // The final 0 has the database name taken literally, even when it looks like a connection
    // string.
    PGconn* conn = PQconnectStartParams(k.data(), v.data(), 0);
    if (!conn)
        return {};
    PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (PQstatus(conn) != CONNECTION_BAD && state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
        // The socket is asked for on each turn, since the library may change to another one
        // between polls. It starts with waiting to write, as the library requires.
        pollfd p{PQsocket(conn), short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        // Non-blocking connecting leaves time limits to the caller: each single wait ends after
        // ten seconds, and the code then stays empty.
        if (p.fd < 0 || ::poll(&p, 1, 10000) <= 0)
            break;
        state = PQconnectPoll(conn);
    }
    QString code;
    if (state == PGRES_POLLING_FAILED || PQstatus(conn) == CONNECTION_BAD) {
        // "SEVERITY:  SQLSTATE: text"; a code holds a digit, a severity word none.
        static const QRegularExpression verbose(QStringLiteral("(?<=:)\\s+([0-9A-Z]{5})(?=:\\s)"));
        // In "failed: FATAL:  28P01: ..." the pattern finds FATAL first, which has no digit and is
        // passed over, then 28P01.
        for (auto it = verbose.globalMatch(QString::fromUtf8(PQerrorMessage(conn))); it.hasNext() && code.isEmpty();)
            if (const QString found = it.next().captured(1); found.contains(QRegularExpression("[0-9]")))
                code = found;
        // When the server wants a password and none was given, the client library gives up by
        // itself without a SQLSTATE; this counts as a refused login.
        if (code.isEmpty() && PQconnectionNeedsPassword(conn))
            code = QStringLiteral("28P01");
    }
    // Reached from every way out of the loop, so a connection that succeeded this time is closed
    // as well.
    PQfinish(conn);
    return code;
}
#endif

DbErrorKind kindOfRefusal(DbDriver driver, const QString& code, const QString& text)
{
    auto says = [&](const char* phrase) { return text.contains(QLatin1String(phrase), Qt::CaseInsensitive); };
    if (driver == DbDriver::Postgres) {
        if (code == "28P01" || code == "28000")
            return DbErrorKind::LoginRefused;
        if (code == "3D000")
            return DbErrorKind::NoDatabase;
        if (code == "57P03" || code.startsWith("08"))
            return DbErrorKind::Unreachable;
        // A code that is not listed still proves that a server answered, so it must not fall
        // through to Unreachable below.
        if (!code.isEmpty())
            return DbErrorKind::Other;
        if (says("password authentication failed") || says("no password supplied") || says("role \""))
            return DbErrorKind::LoginRefused;
        // Both phrases are needed, as other refusals name a database too.
        if (says("database \"") && says("does not exist"))
            return DbErrorKind::NoDatabase;
        return DbErrorKind::Unreachable;
    }
    // SQL Server: its error numbers (18456 login failed, 4060 cannot open the database) or the
    // ODBC SQLSTATE.
    const QStringList parts = code.split(QRegularExpression("[;,\\s]+"), Qt::SkipEmptyParts);
    if (parts.contains("18456") || parts.contains("28000") || says("Login failed"))
        return DbErrorKind::LoginRefused;
    if (parts.contains("4060") || says("Cannot open database"))
        return DbErrorKind::NoDatabase;
    if (parts.contains("08001") || parts.contains("08S01") || parts.contains("HYT00") || says("Unable to connect"))
        return DbErrorKind::Unreachable;
    return DbErrorKind::Other;
}
}

// Returns the error instead of throwing it, and does not touch a connection's state.
DbError db_internal::openFailureOf(const ConnectionSettings& s, const QString& driverText, const QString& nativeCode,
                                   qint64 waitedMs)
{
    QString text = driverText.trimmed();
    if (!s.password.isEmpty())
        text.replace(s.password, "****");
    QString code = nativeCode.trimmed();
    if (s.driver == DbDriver::Sqlite)
        return DbError::reported(text, code, DbErrorKind::Other, false, QStringLiteral("数据库文件不能打开：") + s.database);
    // A time-out: nothing answered, and asking again would only wait as long once more.
    const bool timedOut = waitedMs >= qint64(s.timeoutSeconds) * 1000 - 500;
#ifdef VELTRANE_HAVE_LIBPQ
    // With a limit of 10 seconds, a wait of 9500 ms or more counts as timed out and skips this
    // second attempt.
    if (s.driver == DbDriver::Postgres && code.isEmpty() && !timedOut)
        code = serverCodeOfRefusal(s);
#endif
    const DbErrorKind kind = timedOut ? DbErrorKind::Unreachable : kindOfRefusal(s.driver, code, text);
    // Only an unrecognised refusal gets the program's sentence as its message; for the other kinds
    // the message is the driver's masked text.
    return DbError::reported(text, code, kind, false,
                             kind == DbErrorKind::Other ? QStringLiteral("数据库服务器没有接受连接。") : QString());
}

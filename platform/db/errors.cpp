#include "platform/db/db_internal.h"
#include <QRegularExpression>
#include <QSqlError>

// Database failures: what kind each is, and how a connection reports them.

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

namespace {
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
}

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

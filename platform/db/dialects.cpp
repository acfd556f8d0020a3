/*
 * Holds the SQL wording and value forms that differ between SQLite, PostgreSQL and SQL Server, one
 * Dialect subclass for each, and maps database names in the settings to drivers and back.
 * makeDialect builds the object for a driver, and Connection::dialect() hands it out, or a SQLite
 * one while the connection has none. Table definitions use neutral words such as AUTOID, FLAG and
 * MONEY, which ddl() turns into the engine's types; bind() gives values the form those columns
 * expect, so a change to one usually needs a look at the other.
 */
#include "platform/db/db_internal.h"
#include <QRegularExpression>

// What differs between the databases' SQL, and the names of the databases in the settings.

DbDriver driverFromName(const QString& name)
{
    // Case and outer blanks do not count: " PG " gives Postgres. An empty or unknown name gives
    // SQLite.
    const QString n = name.trimmed().toLower();
    if (n == "postgres" || n == "postgresql" || n == "pg")
        return DbDriver::Postgres;
    if (n == "odbc" || n == "mssql")
        return DbDriver::Odbc;
    return DbDriver::Sqlite;
}

// Writes one name per driver, so a setting of "mssql" comes back as "odbc"; driverFromName reads
// each of these names back to the same driver.
QString driverName(DbDriver d)
{
    switch (d) {
    case DbDriver::Postgres: return QStringLiteral("postgres");
    case DbDriver::Odbc: return QStringLiteral("odbc");
    default: return QStringLiteral("sqlite");
    }
}

QVariant Dialect::bind(const QVariant& v) const
{
    // FLAG columns are integers in all three dialects, so a bool goes as 1 or 0. A null bool stays
    // null but takes the integer type.
    if (v.typeId() == QMetaType::Bool)
        return v.isNull() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(v.toBool() ? 1 : 0);
    return v;
}

QString Dialect::ddl(const QString& text) const { return text; }

// A MONEY of 12.3456 comes out as "12.3456", where a direct cast gives "12.35".
QString Dialect::exactAmount(const QString& column) const
{
    // Through DECIMAL(19,4): SQL Server's MONEY cast to text keeps two decimals.
    return QStringLiteral("CAST(CAST(") + column + QStringLiteral(" AS DECIMAL(19,4)) AS VARCHAR(40))");
}

namespace {
QString replaceWord(QString text, const QString& word, const QString& with)
{
    // Matches whole words in the written case only, so VARCHAR is not found inside NVARCHAR; the
    // Unicode option makes letters beyond ASCII count as part of a word too. The word enters the
    // pattern unescaped and must hold no regular expression signs.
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
    // Its text form keeps 15 digits of a REAL; the REAL read as a double keeps them all.
    QString exactAmount(const QString& column) const override { return column; }
    // Takes the write lock at the start. A plain BEGIN takes it at the first write, which can fail
    // after the transaction has already read.
    QString beginStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString ddl(const QString& t) const override
    {
        // The replacement brings its own PRIMARY KEY, so the column must not declare another.
        // AUTOINCREMENT keeps the ids of deleted rows from being given out again.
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
            return storedText(v.toDateTime());
        // A bare date is bound as midnight of that day, so that it compares with the stored
        // date-and-time texts.
        if (v.typeId() == QMetaType::QDate)
            return storedText(QDateTime(v.toDate(), QTime(0, 0)));
        return Dialect::bind(v);
    }

private:
    // Stored times are texts with a year of four digits, compared as text. A time after the last
    // day such a text names (the end of a range ending on 9999-12-31) would have five and sort
    // before every stored time: it is bound as a text after every time of that day, whatever the
    // form it was stored in ("T", a zone, milliseconds).
    static QString storedText(const QDateTime& t)
    {
        static const QDate kLastDay(9999, 12, 31);
        // At the eleventh character "~" sorts after a blank, "T" and every digit, so "9999-12-31~"
        // follows "9999-12-31T23:59:59".
        return t.date() > kLastDay ? QStringLiteral("9999-12-31~") : dbDateText(t);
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
    // TOP has to follow DISTINCT: with n = 10, "SELECT DISTINCT a FROM t" becomes "SELECT DISTINCT
    // TOP 10 a FROM t". Text that does not begin with SELECT comes back unchanged.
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
    // SQL Server has no statement that releases a savepoint; the empty text means there is nothing
    // to run.
    QString releaseStatement(const QString&) const override { return QString(); }
    QString rollbackToStatement(const QString& name) const override { return "ROLLBACK TRANSACTION " + name; }
    QString ddl(const QString& t) const override
    {
        QString s = replaceWord(t, "AUTOID", "INT IDENTITY(1,1) PRIMARY KEY");
        s = replaceWord(s, "BLOB", "VARBINARY(MAX)");
        s = replaceWord(s, "FLAG", "INT");
        s = replaceWord(s, "TEXT", "NVARCHAR(MAX)");
        // The NVARCHAR(MAX) just put in for TEXT is left alone, since only the whole word VARCHAR
        // matches.
        s = replaceWord(s, "VARCHAR", "NVARCHAR");
        return s;
    }
};
}

namespace db_internal {
std::unique_ptr<Dialect> makeDialect(DbDriver d)
{
    switch (d) {
    case DbDriver::Postgres: return std::make_unique<PostgresDialect>();
    case DbDriver::Odbc: return std::make_unique<MssqlDialect>();
    default: return std::make_unique<SqliteDialect>();
    }
}
}

const Dialect& Connection::dialect() const
{
    // One object serves every connection without a dialect, so SqliteDialect must keep no state of
    // its own.
    static SqliteDialect fallback;
    return m_dialect ? *m_dialect : static_cast<const Dialect&>(fallback);
}

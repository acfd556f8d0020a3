/*
 * Builds, upgrades and maintains the program's tables from SQL scripts held as resources, for
 * whichever of three drivers the connection uses. A script is read whole, turned into the driver's
 * own SQL, split into statements and run one by one; creation and demo loading each do this inside
 * one transaction. An upgrade walks the same schema scripts but runs just what the catalogs show
 * to be lacking. The CREATE TABLE statements also serve as the list of the program's tables, on
 * which the presence check and PostgreSQL maintenance rely.
 */
#include "platform/schema.h"
#include "platform/clock.h"
#include "platform/db.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>
#include <utility>
#include <QRegularExpression>

QStringList sqlResourceFiles(const QString& folder)
{
    QDir dir(":/" + folder);
    // Sorting by name fixes the order in which scripts run, so a script that needs another's
    // tables must sort after it. The entries are bare names and are joined to the folder again
    // below.
    QStringList files = dir.entryList({"*.sql"}, QDir::Files, QDir::Name);
    for (QString& f : files)
        f = dir.filePath(f);
    return files;
}

namespace {
QString readText(const QString& path)
{
    // An unreadable script throws rather than reading as empty, so applySchema and applyDemo never
    // reach their commit with a script left out.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError("cannot read " + path);
    return QString::fromUtf8(f.readAll());
}
}

QString expandDateTokens(const QString& text)
{
    // The offset is optional as a whole: sign, digits and unit must all be there, or the token
    // does not match and stays in the text. With the clock at 10 May 08:30, {NOW+2h} gives 10 May
    // 10:30 and {TODAY-1d} gives 9 May 00:00.
    static QRegularExpression re("\\{(NOW|TODAY)(?:([+-])(\\d+)([dhm]))?\\}");
    QString out;
    int last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        QDateTime t = Clock::now();
        if (m.captured(1) == "TODAY")
            t = QDateTime(Clock::today(), QTime(0, 0));
        if (!m.captured(2).isEmpty()) {
            qint64 n = m.captured(3).toLongLong() * (m.captured(2) == "-" ? -1 : 1);
            const QString unit = m.captured(4);
            if (unit == "d")
                t = t.addDays(n);
            else if (unit == "h")
                t = t.addSecs(n * 3600);
            else
                t = t.addSecs(n * 60);
        }
        out += "'" + dbDateText(t) + "'";
        last = m.capturedEnd();
    }
    // The text after the last token, or the whole text when there was none. {YEAR} is not part of
    // the pattern above, so it is replaced separately.
    out += text.mid(last);
    // {YEAR}: this year as four-digit text, as the finance tables key their plans.
    out.replace(QStringLiteral("{YEAR}"), "'" + QString::number(Clock::today().year()) + "'");
    return out;
}

QString expandBlobTokens(const QString& text, DbDriver driver)
{
    // The lazy middle part ends at the first "|}", so the content cannot hold that pair itself.
    // The dot also matches line breaks, which lets a body run over several lines.
    static const QRegularExpression re("\\{(HEX|UTF8|UTF16LE)\\|(.*?)\\|\\}",
                                       QRegularExpression::DotMatchesEverythingOption);
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QString kind = m.captured(1);
        const QString inner = m.captured(2);
        QByteArray bytes;
        if (kind == "HEX")
            bytes = QByteArray::fromHex(inner.toLatin1());
        else if (kind == "UTF8")
            bytes = inner.toUtf8();
        else
            bytes = QByteArray(reinterpret_cast<const char*>(inner.utf16()), inner.size() * 2);
        // Every kind ends as hex, so quotes, semicolons and line breaks of the content cannot
        // disturb the SQL around it. {UTF8|A|} becomes 41, written X'41' for SQLite, 0x41 for ODBC
        // and decode('41', 'hex') for PostgreSQL.
        const QString hex = QString::fromLatin1(bytes.toHex());
        switch (driver) {
        case DbDriver::Postgres: out += "decode('" + hex + "', 'hex')"; break;
        case DbDriver::Odbc: out += bytes.isEmpty() ? QStringLiteral("0x") : "0x" + hex; break;
        case DbDriver::Sqlite: out += "X'" + hex + "'"; break;
        }
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

void applyScript(Connection& c, const QString& text, bool ddl)
{
    // Blob tokens go first: a {NOW} inside a blob's text is hex by the time dates are expanded and
    // so stays as written. Splitting comes last, when a semicolon in such text can no longer look
    // like the end of a statement.
    const QString body = ddl ? c.dialect().ddl(text) : expandDateTokens(expandBlobTokens(text, c.dialect().driver()));
    for (const QString& stmt : splitStatements(body))
        c.execute(stmt);
}

namespace {
// The schema scripts this database applies, in order: "name.postgres.sql" and the like hold what
// is written differently for one database.
QStringList ownSchemaFiles(const Connection& c)
{
    const QString own = "." + driverName(c.dialect().driver()) + ".sql";
    QStringList files;
    for (const QString& f : sqlResourceFiles("db/schema")) {
        const QString name = QFileInfo(f).fileName();
        // A name with one dot, such as "a.sql", suits every database; "a.postgres.sql" has two and
        // is taken only when its ending matches the driver.
        if (name.count('.') <= 1 || name.endsWith(own))
            files << f;
    }
    return files;
}

// The index a statement makes; empty for other statements.
QString indexMade(const QString& stmt)
{
    static const QRegularExpression index(R"(^CREATE\s+(?:UNIQUE\s+)?INDEX\s+(\S+)\s+ON\s)",
                                          QRegularExpression::CaseInsensitiveOption);
    // A failed match captures an empty string, which callers take as "not an index".
    return index.match(stmt).captured(1);
}

// Whether what `stmt` sets up is in the database already; nullopt for statements an older
// database has run when it was made (its tables, triggers).
std::optional<bool> inPlace(Connection& c, const QString& stmt)
{
    static const QRegularExpression tableOptions(R"(^ALTER\s+TABLE\s+(\S+)\s+SET\s*\((.*)\)$)",
                                                 QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const bool postgres = c.dialect().driver() == DbDriver::Postgres;
    if (const QString index = indexMade(stmt); !index.isEmpty()) {
        // to_regclass() gives NULL for an unknown name instead of an error, so a missing index
        // simply counts 0.
        if (postgres)
            return c.scalar("SELECT COUNT(*) FROM pg_class WHERE oid = to_regclass(?)", {index}).toInt() > 0;
        return c.scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE", {index}).toInt() > 0;
    }
    // Table options are checked on PostgreSQL only; for another driver the statement falls through
    // to nullopt and is not run by an upgrade.
    if (const auto m = tableOptions.match(stmt); m.hasMatch() && postgres) {
        // The server keeps each option as "name=value".
        for (QString option : m.captured(2).split(',')) {
            // Blanks go so that "fillfactor = 90" compares equal to the stored "fillfactor=90".
            // One option missing or different is enough to have the whole statement run again.
            option.remove(' ');
            if (c.scalar("SELECT COUNT(*) FROM pg_class WHERE oid = to_regclass(?) AND ? = ANY(reloptions)", {m.captured(1), option})
                    .toInt()
                == 0)
                return false;
        }
        return true;
    }
    return std::nullopt;
}

// For a CREATE TABLE, the statements that add the columns it names and its table, made by an
// earlier version, lacks; none for other statements or a table that is not there at all.
QStringList columnsToAdd(Connection& c, const QString& stmt)
{
    static const QRegularExpression table(R"(^CREATE\s+TABLE\s+(\S+)\s*\((.*)\)$)",
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression blanks(R"(\s+)");
    static const QStringList constraints{"PRIMARY", "UNIQUE", "CONSTRAINT", "CHECK", "FOREIGN"};
    const auto m = table.match(stmt.trimmed());
    if (!m.hasMatch())
        return {};
    const QString name = m.captured(1);
    // Positive attnum leaves out PostgreSQL's system columns, and dropped columns stay in the
    // catalog under a flag, so both are filtered out.
    const RecordSet held = c.dialect().driver() == DbDriver::Postgres
                               ? c.query("SELECT attname FROM pg_attribute WHERE attrelid = to_regclass(?) AND attnum > 0 AND NOT attisdropped", {name})
                               : c.query("SELECT name FROM pragma_table_info(?)", {name});
    QSet<QString> have;
    for (int i = 0; i < held.count(); ++i)
        have.insert(held.text(i, 0).toLower());
    // No columns means no such table, and ALTER TABLE would fail on it.
    if (have.isEmpty())
        return {};
    QStringList out;
    const auto take = [&](QString def) {
        def = def.trimmed();
        // The first word of a definition is the column's name, unless it opens a table constraint,
        // which is passed over. Names are compared in lower case because unquoted SQL names ignore
        // case.
        const QString column = def.section(blanks, 0, 0);
        if (column.isEmpty() || have.contains(column.toLower()) || constraints.contains(column.toUpper()))
            return;
        out << "ALTER TABLE " + name + " ADD COLUMN " + def;
    };
    // The definitions are the body's parts between commas outside parentheses.
    int depth = 0;
    QString def;
    for (const QChar ch : m.captured(2)) {
        depth += ch == '(' ? 1 : ch == ')' ? -1 : 0;
        // In "price DECIMAL(10,2), note TEXT" the first comma stands at depth 1 and is kept, the
        // second at depth 0 and ends the definition, giving two parts.
        if (ch == ',' && depth == 0) {
            take(std::exchange(def, QString()));
            continue;
        }
        def += ch;
    }
    // No comma follows the last definition, so it is still waiting here.
    take(def);
    return out;
}
}

namespace {
QStringList scriptTables(const Connection& c);
}

void applySchema(Connection& c)
{
    Transaction t(c);
    for (const QString& f : ownSchemaFiles(c))
        applyScript(c, readText(f), true);
    t.commit();
}

int upgradeSchema(Connection& c)
{
    if (c.dialect().driver() == DbDriver::Odbc)
        return 0;
    int made = 0;
    try {
        for (const QString& f : ownSchemaFiles(c))
            for (const QString& stmt : splitStatements(c.dialect().ddl(readText(f)))) {
                // Columns are added as the walk reaches their CREATE TABLE, so an index further on
                // that names a new column finds it there.
                for (const QString& column : columnsToAdd(c, stmt)) {
                    c.execute(column);
                    ++made;
                }
                // An empty optional is not equal to false, so statements inPlace() cannot judge
                // are skipped; only those known to be missing run.
                if (inPlace(c, stmt) == false) {
                    c.execute(stmt);
                    ++made;
                    // The embedded planner weighs an index it has no counts for by guesses; the
                    // server counts a new index as it makes it.
                    if (const QString index = indexMade(stmt); !index.isEmpty() && c.dialect().driver() == DbDriver::Sqlite) {
                        // A limit of 0 makes ANALYZE read the whole index instead of a sample.
                        c.execute("PRAGMA analysis_limit = 0");
                        c.execute("ANALYZE " + index);
                    }
                }
            }
    } catch (const DbError&) {
    }
    // After a failure this still counts the statements that ran before it.
    return made;
}

bool schemaPresent(Connection& c)
{
    if (c.dialect().driver() == DbDriver::Odbc)
        return false;
    for (const QString& name : scriptTables(c)) {
        const bool held = c.dialect().driver() == DbDriver::Postgres
            ? !c.scalar("SELECT to_regclass(?)", {name}).isNull()
            : c.scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE", {name}).toInt() > 0;
        if (held)
            return true;
    }
    return false;
}

void applyDemo(Connection& c, const QStringList& only)
{
    Transaction t(c);
    for (const QString& f : sqlResourceFiles("db/demo")) {
        const QString name = QFileInfo(f).fileName();
        // An empty list loads every demo file; otherwise {"01"} takes "01_a.sql" and skips
        // "02_b.sql".
        if (!only.isEmpty() && std::none_of(only.begin(), only.end(), [&](const QString& p) { return name.startsWith(p); }))
            continue;
        applyScript(c, readText(f), false);
    }
    t.commit();
}

namespace {
// The tables the schema scripts make, as the scripts name them.
QStringList scriptTables(const Connection& c)
{
    // The lazy name stops before the bracket even with no blank between them: "CREATE TABLE
    // items(id" gives "items".
    static const QRegularExpression table(R"(^CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?(\S+?)\s*\()",
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const QString& f : ownSchemaFiles(c))
        for (const QString& stmt : splitStatements(c.dialect().ddl(readText(f))))
            if (const QString name = table.match(stmt.trimmed()).captured(1); !name.isEmpty())
                names << name;
    return names;
}

// The program's own tables in the connection's own schema, quoted with it: never another
// schema's (other applications', or one another test drops meanwhile), never the catalogs.
QStringList ownServerTables(Connection& c)
{
    QSet<QString> made;
    for (const QString& name : scriptTables(c))
        made.insert(name.toLower());   // unquoted names fold to lower case
    QStringList out;
    const RecordSet held = c.query(
        "SELECT n.nspname, t.relname FROM pg_class t JOIN pg_namespace n ON n.oid = t.relnamespace "
        "WHERE n.nspname = current_schema() AND t.relkind IN ('r', 'p') ORDER BY t.relname");
    // Doubling a quote inside the name keeps it one identifier in the statement built by joining.
    const auto quoted = [](QString name) { return "\"" + name.replace("\"", "\"\"") + "\""; };
    for (int i = 0; i < held.count(); ++i)
        if (made.contains(held.text(i, 1)))
            out << quoted(held.text(i, 0)) + "." + quoted(held.text(i, 1));
    return out;
}
}

void updateStatistics(Connection& c)
{
    switch (c.dialect().driver()) {
    case DbDriver::Sqlite:
        // Whole indexes: sampled counts misjudge how few rows a date range holds.
        c.execute("PRAGMA analysis_limit = 0");
        c.execute("ANALYZE");
        break;
    case DbDriver::Postgres:
        // The check for an empty list matters: ANALYZE without names would go over the whole
        // database, other schemas included.
        if (const QStringList tables = ownServerTables(c); !tables.isEmpty())
            c.execute("ANALYZE " + tables.join(", "));
        break;
    case DbDriver::Odbc:
        break;
    }
}

void vacuumTables(Connection& c)
{
    // Neither SQLite nor PostgreSQL runs VACUUM inside a transaction, so the caller must have none
    // open. An empty table list is skipped, as a bare VACUUM would take in the whole database.
    switch (c.dialect().driver()) {
    case DbDriver::Sqlite:
        c.execute("VACUUM");
        break;
    case DbDriver::Postgres:
        if (const QStringList tables = ownServerTables(c); !tables.isEmpty())
            c.execute("VACUUM " + tables.join(", "));
        break;
    case DbDriver::Odbc:
        break;
    }
}

namespace {
// Tables below this size are read whole whatever the plan.
constexpr qint64 kSizeable = 1000;

QString quotedName(QString name) { return "\"" + name.replace("\"", "\"\"") + "\""; }
}

bool refreshStatistics(Connection& c)
{
    if (c.dialect().driver() != DbDriver::Sqlite)
        return false;
    try {
        QHash<QString, qint64> analysed;
        // sqlite_stat1 exists only once ANALYZE has run; querying it before then would throw and
        // end the check with false.
        if (c.scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = ? AND name = ?", {QStringLiteral("table"), QStringLiteral("sqlite_stat1")})
                .toInt()
            > 0) {
            const RecordSet stats = c.query("SELECT tbl, stat FROM sqlite_stat1");
            for (int i = 0; i < stats.count(); ++i) {
                // The first number in stat is the row count: "5000 10 1" gives 5000. A table has a
                // row for each analysed index, and the largest count is kept, since a partial
                // index covers fewer rows.
                const qint64 n = stats.text(i, 1).section(' ', 0, 0).toLongLong();
                qint64& known = analysed[stats.text(i, 0)];
                known = std::max(known, n);
            }
        }
        // Only tables with an index are looked at, as the counts serve the choice of an index.
        const RecordSet tables = c.query("SELECT DISTINCT tbl_name FROM sqlite_master WHERE type = ?", {QStringLiteral("index")});
        bool stale = false;
        for (int i = 0; i < tables.count() && !stale; ++i) {
            const QString table = tables.text(i, 0);
            if (table.startsWith(QLatin1String("sqlite_")))
                continue;
            const qint64 now = c.scalar("SELECT COUNT(*) FROM " + quotedName(table)).toLongLong();
            // A table without statistics counts as 0, so 1500 rows exceed 2 * 0 and are stale. One
            // gathered at 4000 is stale above 8000 or below 2000. The first stale table ends the
            // loop, because updateStatistics() covers them all.
            const qint64 then = analysed.value(table, 0);
            if (std::max(now, then) < kSizeable)
                continue;
            // Off by more than half either way.
            stale = now > 2 * then || 2 * now < then;
        }
        if (stale)
            updateStatistics(c);
        return stale;
    } catch (const DbError&) {
        return false;
    }
}

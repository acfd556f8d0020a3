#pragma once
#include <QString>
#include <QStringList>

enum class DbDriver;

class Connection;

// Schema and demo scripts: db/schema/*.sql and db/demo/*.sql, compiled into the program
// as resources ":/db/schema/..." and ":/db/demo/...", applied in file-name order.
QStringList sqlResourceFiles(const QString& folder);   // "db/schema" or "db/demo"

// Creates the tables: the type words DATETIME, MONEY, BLOB, AUTOID, FLAG (and TEXT/VARCHAR
// for SQL Server) become the connection's own types; "name.postgres.sql" (".sqlite", ".odbc")
// is applied on that database only. One transaction.
void applySchema(Connection& c);
// Brings a database made by an earlier version up to the scripts: the columns its tables lack,
// the indexes it lacks, and on PostgreSQL the table options it lacks. Each statement commits on
// its own; the first failure (a read-only file, a login that does not own the tables) ends it, the
// rest waiting for the next time. SQL Server's shared database is the company's, left alone.
// How many statements it ran.
int upgradeSchema(Connection& c);
// Whether the database holds the program's tables already (any table the schema scripts make, in
// the connection's own schema): a database set up before.
bool schemaPresent(Connection& c);
// Loads the demo company. Tokens {NOW}, {NOW-3d}, {NOW+2h}, {TODAY}, {TODAY-40d} become
// date-time literals relative to the clock, so the demo always looks current; {YEAR} becomes
// this year as a four-digit text literal; {HEX|89ab|}, {UTF8|text|} and {UTF16LE|text|} become
// the database's literal of those bytes (bodies, images).
// `only` limits it to the demo files whose names start with one of these (tests).
void applyDemo(Connection& c, const QStringList& only = {});
// Applies one script text (schema or demo rules).
void applyScript(Connection& c, const QString& text, bool ddl);
QString expandDateTokens(const QString& text);
QString expandBlobTokens(const QString& text, DbDriver driver);

// Planner statistics, so that the lists' date ranges use their indexes. updateStatistics gathers
// them after creating the database or loading data: the whole embedded file; on PostgreSQL the
// tables of the schema scripts in the connection's own schema only (a shared database holds
// other applications' schemas, and its catalogs are the superuser's); SQL Server keeps its own.
void updateStatistics(Connection& c);
// Reclaims the room of deleted and rewritten rows, as the server's routine vacuum does: the
// embedded file, or on PostgreSQL the same tables as updateStatistics.
void vacuumTables(Connection& c);
// The embedded database only: gathers them again when a table's row count has moved far from
// the count they were gathered at, or a sizeable table has none yet. True when it gathered.
// Failures (a read-only file) are left alone: the statistics only speed queries up.
bool refreshStatistics(Connection& c);

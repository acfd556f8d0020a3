#pragma once
#include "platform/db.h"
#include "support/scripted_dialogs.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Settings for a database of the current test: a fresh SQLite file, or a fresh schema on
// the PostgreSQL server named by VELTRANE_TEST_PG ("host=...;port=...;user=...;password=...;dbname=...;rouser=...;ropassword=...",
// rouser being the SELECT-only login that stored SQL runs as). Every call notes the running test
// as one that opens a database (scripts/run-tests.sh checks those are labelled "db").
ConnectionSettings testDatabaseSettings(const QString& folder, QString* pgSchema);
bool testingOnPostgres();
// The tables of a test's database (on PostgreSQL those of the connection's schema), by name.
QStringList testTables(Connection& c);
// At the end of a test program: drops the database it kept for a next test and closes its
// connection to the server.
void finishTestDatabases();

// Tests of fixtures derived from DbTest are labelled "db" (tests/db_labels.cmake) and run again
// on PostgreSQL. Every test: a fresh database with the schema on gConn, a login identity, the scripted
// message handler, a pinned clock (2026-12-13 10:00) and private home/config/print folders.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the demo company on top of the schema (only the demo files whose names start
    // with one of `only`, when given).
    void loadDemo(const QStringList& only = {});
    // Runs statements separated by ";" line ends (fixture rows).
    void exec(const QString& sql);
    // A second connection to the same database (another workstation).
    std::unique_ptr<Connection> secondConnection();

    std::shared_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<QTemporaryDir> dir;
    ConnectionSettings settings;
    QString pgSchema;
    QString pgDatabase;   // PostgreSQL: the test's own database, when made from a template
};

// Only the scripted handler, clock and folders (no database); skipped on the PostgreSQL pass.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::shared_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<QTemporaryDir> dir;
};

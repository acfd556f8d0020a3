#include "support/db_fixture.h"
#include "app/globals.h"
#include "platform/box_notice.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "platform/schema.h"
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QCryptographicHash>
#include <functional>
#include <QHash>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <QUuid>
#include <cerrno>
#include <signal.h>

namespace {
// Appends the running test's name to the file VELTRANE_TEST_DB_RECORD names. The test script
// compares the tests that opened a database with those labelled "db", the only ones it runs
// again on PostgreSQL (O_APPEND keeps the lines of parallel tests whole).
void recordDatabaseTest()
{
    const QString path = qEnvironmentVariable("VELTRANE_TEST_DB_RECORD");
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (path.isEmpty() || !test)
        return;
    QFile record(path);
    if (record.open(QIODevice::WriteOnly | QIODevice::Append))
        record.write(QByteArray(test->test_suite_name()) + '.' + test->name() + '\n');
}
}

bool testingOnPostgres() { return !qEnvironmentVariable("VELTRANE_TEST_PG").isEmpty(); }

namespace {
ConnectionSettings parsedSettings(const QString& folder, QString* pgSchema)
{
    ConnectionSettings s;
    const QString pg = qEnvironmentVariable("VELTRANE_TEST_PG");
    if (pg.isEmpty()) {
        s.driver = DbDriver::Sqlite;
        s.database = folder + "/test.db";
        return s;
    }
    s.driver = DbDriver::Postgres;
    for (const QString& part : pg.split(';', Qt::SkipEmptyParts)) {
        const QString k = part.section('=', 0, 0).trimmed();
        const QString v = part.section('=', 1).trimmed();
        if (k == "host") s.server = v;
        else if (k == "port") s.port = v.toInt();
        else if (k == "user") s.user = v;
        else if (k == "password") s.password = v;
        else if (k == "dbname") s.database = v;
        else if (k == "rouser") s.readOnlyUser = v;
        else if (k == "ropassword") s.readOnlyPassword = v;
    }
    if (pgSchema) {
        if (pgSchema->isEmpty())
            *pgSchema = "t_" + QUuid::createUuid().toString(QUuid::Id128).left(16);
        s.options = "options=-csearch_path=" + *pgSchema;
    }
    return s;
}

}

ConnectionSettings testDatabaseSettings(const QString& folder, QString* pgSchema)
{
    recordDatabaseTest();
    return parsedSettings(folder, pgSchema);
}

namespace {
void commonSetUp(std::shared_ptr<ScriptedDialogs>& dialogs, std::unique_ptr<QTemporaryDir>& dir)
{
    dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir->isValid());
    qputenv("VELTRANE_HOME", (dir->path() + "/home").toLocal8Bit());
    qputenv("VELTRANE_CONFIG_DIR", (dir->path() + "/config").toLocal8Bit());
    qputenv("VELTRANE_PRINT_DIR", (dir->path() + "/print").toLocal8Bit());
    qputenv("VELTRANE_NO_OPEN", "1");
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    dialogs = std::make_shared<ScriptedDialogs>();
    setDialogHandler(dialogs);
    Forms::setModalHook([](Form*) {});
    setIdentity({"0101", "王建国", "D01", "工程部", "P0101", "工程部经理", "C1", "职能部门", "G1", "管理岗"});
    gCompanyName = "示范物业管理有限公司";
    gCompanyNameEn = "Demo Property Management Co., Ltd.";
}

void commonTearDown()
{
    hideBoxNotice();
    Forms::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Forms::setModalHook(nullptr);
    setDialogHandler(nullptr);
    Clock::reset();
}
}

namespace {
// The schema, and the demo company as the tests load it, are built once and copied for each
// test: building them is most of a short test's time. SQLite: files of the test program's own,
// copied (the schema) or read into the test's file (the demo). PostgreSQL: each test's database
// made from a template database that the test programs of the same scripts share, when the
// login may create databases (otherwise each test builds its schema in a schema of its own).
// The demo depends on the clock: a copy is kept per clock time and set of demo files.
struct Prepared {
    std::unique_ptr<QTemporaryDir> dir;   // SQLite
    QString schemaFile;
    QHash<QString, QString> demoFiles;
    QString schemaPrint;                   // the schema's fingerprint, both databases
    bool pgTried = false;                  // PostgreSQL
    QString pgSchemaDb, pgSchema;
    QHash<QString, QString> pgDemoDbs;
    // The fixture's statements on the server's own database share one connection: opening one
    // costs about what such a statement does.
    std::unique_ptr<Connection> pgAdmin;
    QString pgAdminKey;
    // A copy of the schema that a test replaced by the demo's without touching it: the next test
    // starts on it instead of a new copy.
    QString pgSpareDb;
};
Prepared& prepared()
{
    static Prepared p;
    return p;
}

// The tables, columns, indexes and table options of the connection's schema: the prepared demo
// serves a test only while its schema is still the prepared one.
QString schemaFingerprint(Connection& c)
{
    if (c.dialect().driver() == DbDriver::Sqlite)
        return c.scalar("SELECT group_concat(type || name || ifnull(sql, ''), ';') FROM "
                        "(SELECT type, name, sql FROM main.sqlite_master ORDER BY name)").toString();
    return c.scalar("SELECT md5(string_agg(t.relkind || t.relname || shape, ';' ORDER BY t.relname)) FROM "
                    "(SELECT r.relkind::text AS relkind, r.relname::text AS relname, COALESCE(r.reloptions::text, '') || "
                    "COALESCE(r.relacl::text, '') || "
                    "(SELECT string_agg(a.attname || ':' || a.atttypid || ':' || a.attnotnull, ',' ORDER BY a.attnum) "
                    "FROM pg_attribute a WHERE a.attrelid = r.oid AND a.attnum > 0 AND NOT a.attisdropped) AS shape "
                    "FROM pg_class r WHERE r.relnamespace = to_regnamespace(current_schema())) t").toString();
}

QString demoKey(const QStringList& only)
{
    return Clock::now().toString(Qt::ISODate) + "|" + only.join('|');
}

// PostgreSQL databases of a test program are named after the machine and the program's process,
// so that the next program can drop those a program that died (a crash, a kill) left behind.
QString hostTag()
{
    return QCryptographicHash::hash(QSysInfo::machineHostName().toUtf8(), QCryptographicHash::Md5).toHex().left(8);
}
QString programDatabaseName(const char* kind)
{
    return QString("veltrane_%1_%2_%3_").arg(kind, hostTag()).arg(QCoreApplication::applicationPid())
        + QUuid::createUuid().toString(QUuid::Id128).left(8);
}

ConnectionSettings serverAdmin(ConnectionSettings s)
{
    s.database = parsedSettings(QString(), nullptr).database;
    s.options.clear();
    return s;
}

// The schema every test starts with.
void buildSchema(Connection& c, const ConnectionSettings& s)
{
    applySchema(c);
    grantReadOnlyLogin(c, s.readOnlyUser, s.readOnlyPassword);
}

// PostgreSQL: a database of the template `from`, the login's own; false when the login may
// not create databases.
// One statement on the server's own database; false when it failed.
bool onServer(const ConnectionSettings& admin, const QString& sql)
{
    Prepared& p = prepared();
    const QString key = QStringList{admin.server, QString::number(admin.port), admin.user, admin.database}.join('|');
    if (!p.pgAdmin || p.pgAdminKey != key || !p.pgAdmin->isOpen()) {
        p.pgAdmin = std::make_unique<Connection>();
        p.pgAdminKey = key;
        if (!p.pgAdmin->open(admin)) {
            p.pgAdmin.reset();
            return false;
        }
    }
    try {
        p.pgAdmin->execute(sql);
    } catch (const DbError&) {
        return false;
    }
    return true;
}

bool createDatabase(const ConnectionSettings& admin, const QString& name, const QString& from)
{
    return onServer(admin, "CREATE DATABASE " + name + " TEMPLATE " + from);
}

// A session of the read-only login may still be ending (its role's sessions are not the owner's
// to end): tried again for a while.
void dropDatabase(const ConnectionSettings& admin, const QString& name)
{
    for (int i = 0; i < 20 && !onServer(admin, "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)"); ++i)
        QThread::msleep(100);
}

void dropDeadProgramsDatabases(const ConnectionSettings& admin)
{
    Connection c;
    if (!c.open(admin))
        return;
    static const QRegularExpression name("^veltrane_(schema|demo|test)_([0-9a-f]{8})_([0-9]+)_[0-9a-f]{8}$");
    const RecordSet held = c.query("SELECT datname FROM pg_database WHERE datname LIKE 'veltrane\\_%'");
    c.close();
    for (int i = 0; i < held.count(); ++i) {
        const QRegularExpressionMatch m = name.match(held.text(i, 0));
        if (m.hasMatch() && m.captured(2) == hostTag() && ::kill(m.captured(3).toInt(), 0) != 0 && errno == ESRCH)
            dropDatabase(admin, held.text(i, 0));
    }
}

// The schema and demo scripts' fingerprint: the prepared PostgreSQL databases serve every test
// program of the same scripts (and stay on the server for the next run).
QString scriptsHash()
{
    static const QString hash = [] {
        QCryptographicHash md5(QCryptographicHash::Md5);
        for (const char* folder : {"db/schema", "db/demo"})
            for (const QString& f : sqlResourceFiles(folder)) {
                QFile file(f);
                if (file.open(QIODevice::ReadOnly))
                    md5.addData(f.toUtf8() + '\n' + file.readAll());
            }
        return QString::fromLatin1(md5.result().toHex().left(16));
    }();
    return hash;
}

// A database the test programs share, made by whichever needs it first: built under a name of
// the program's own and then renamed, so that no program copies a half-built one. Empty when
// the login may not create databases.
QString sharedTemplate(const ConnectionSettings& admin, const QString& name, const QString& from,
                       const std::function<void(const QString& built)>& build)
{
    {
        Connection c;
        if (!c.open(admin))
            return {};
        const bool made = c.scalar("SELECT COUNT(*) FROM pg_database WHERE datname = ?", {name}).toInt() > 0;
        c.close();
        if (made)
            return name;
    }
    const QString own = programDatabaseName("schema");
    if (!createDatabase(admin, own, from))
        return {};
    try {
        build(own);
    } catch (...) {
        dropDatabase(admin, own);
        throw;
    }
    if (::testing::Test::HasFatalFailure()) {
        dropDatabase(admin, own);
        return {};
    }
    if (!onServer(admin, "ALTER DATABASE " + own + " RENAME TO " + name))
        dropDatabase(admin, own);   // another program was first
    return name;
}

// The template database of the schema; empty when the login may not create databases.
QString pgSchemaTemplate(const ConnectionSettings& settings)
{
    Prepared& p = prepared();
    if (p.pgTried)
        return p.pgSchemaDb;
    p.pgTried = true;
    const ConnectionSettings admin = serverAdmin(settings);
    dropDeadProgramsDatabases(admin);
    p.pgSchema = "t_" + scriptsHash();
    p.pgSchemaDb = sharedTemplate(admin, "veltrane_tpl_" + scriptsHash(), "template0", [&](const QString& built) {
        ConnectionSettings s = admin;
        s.database = built;
        Connection c;
        ASSERT_TRUE(c.open(s));
        c.execute("CREATE SCHEMA " + p.pgSchema);
        c.close();
        s.options = "options=-csearch_path=" + p.pgSchema;
        ASSERT_TRUE(c.open(s));
        buildSchema(c, s);
        c.close();
    });
    return p.pgSchemaDb;
}
}

void DbTest::SetUp()
{
    commonSetUp(dialogs, dir);
    settings = testDatabaseSettings(dir->path(), &pgSchema);
    Prepared& p = prepared();
    if (settings.driver == DbDriver::Sqlite) {
        if (p.schemaFile.isEmpty()) {
            p.dir = std::make_unique<QTemporaryDir>();
            ConnectionSettings s = settings;
            s.database = p.dir->filePath("schema.db");
            Connection c;
            QString err;
            ASSERT_TRUE(c.open(s, &err)) << err.toStdString();
            buildSchema(c, s);
            p.schemaPrint = schemaFingerprint(c);
            c.close();
            ASSERT_FALSE(QFile::exists(s.database + "-wal"));
            p.schemaFile = s.database;
        }
        ASSERT_TRUE(QFile::copy(p.schemaFile, settings.database));
    } else if (const QString from = pgSchemaTemplate(settings); !from.isEmpty() && !p.pgSpareDb.isEmpty()) {
        pgDatabase = std::exchange(p.pgSpareDb, QString());
        settings.database = pgDatabase;
        pgSchema = p.pgSchema;
        settings.options = "options=-csearch_path=" + pgSchema;
    } else if (!from.isEmpty()) {
        pgDatabase = programDatabaseName("test");
        if (!createDatabase(serverAdmin(settings), pgDatabase, from)) {
            p.pgTried = false;   // the shared template gone meanwhile: made again
            ASSERT_TRUE(createDatabase(serverAdmin(settings), pgDatabase, pgSchemaTemplate(settings)));
        }
        settings.database = pgDatabase;
        pgSchema = p.pgSchema;
        settings.options = "options=-csearch_path=" + pgSchema;
    } else {
        ConnectionSettings admin = settings;
        admin.options.clear();
        Connection c;
        QString err;
        ASSERT_TRUE(c.open(admin, &err)) << err.toStdString();
        c.execute("CREATE SCHEMA " + pgSchema);
        c.close();
    }
    QString err;
    ASSERT_TRUE(gConn.open(settings, &err)) << err.toStdString();
    gConnString = gConn.describe();
    if (settings.driver != DbDriver::Sqlite && pgDatabase.isEmpty())
        buildSchema(gConn, settings);
    if (!pgDatabase.isEmpty() && p.schemaPrint.isEmpty())
        p.schemaPrint = schemaFingerprint(gConn);   // a copy as the template holds it
}

void DbTest::TearDown()
{
    commonTearDown();
    gConn.close();
    if (!pgDatabase.isEmpty()) {
        dropDatabase(serverAdmin(settings), pgDatabase);
    } else if (!pgSchema.isEmpty()) {
        ConnectionSettings admin = settings;
        admin.options.clear();
        Connection c;
        if (c.open(admin)) {
            c.execute("DROP SCHEMA " + pgSchema + " CASCADE");
            c.close();
        }
    }
}

QStringList testTables(Connection& c)
{
    const bool sqlite = c.dialect().driver() == DbDriver::Sqlite;
    const RecordSet t = sqlite
        ? c.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name")
        : c.query("SELECT tablename FROM pg_tables WHERE schemaname = current_schema() ORDER BY tablename");
    QStringList out;
    for (int i = 0; i < t.count(); ++i)
        out << t.text(i, 0);
    return out;
}

namespace {
// The program's tables of the connection's schema, quoted.
QStringList ownTables(Connection& c)
{
    QStringList out;
    for (const QString& t : testTables(c))
        out << "\"" + QString(t).replace("\"", "\"\"") + "\"";
    return out;
}

// True while the test's database is as the prepared schema left it: the same tables, columns
// and indexes, no row in any table. (A test that changed something first gets the demo loaded
// on top by its scripts.)
bool untouched(Connection& c)
{
    if (schemaFingerprint(c) != prepared().schemaPrint)
        return false;
    QStringList any;
    for (const QString& t : ownTables(c))
        any << "EXISTS (SELECT 1 FROM " + t + ")";
    return !c.scalar("SELECT " + any.join(" OR ")).toBool();
}

// PostgreSQL, beyond untouched(): no sequence used and no setting of the database's own.
bool pristineOnServer(Connection& c)
{
    return c.scalar("SELECT COUNT(*) FROM pg_sequences WHERE schemaname = current_schema() AND last_value IS NOT NULL").toInt() == 0
        && c.scalar("SELECT COUNT(*) FROM pg_db_role_setting s JOIN pg_database d ON d.oid = s.setdatabase "
                    "WHERE d.datname = current_database()").toInt() == 0;
}
}

void finishTestDatabases()
{
    Prepared& p = prepared();
    if (!p.pgSpareDb.isEmpty() && p.pgAdmin)
        onServer(p.pgAdmin->settings(), "DROP DATABASE IF EXISTS " + std::exchange(p.pgSpareDb, QString()) + " WITH (FORCE)");
    if (p.pgAdmin)
        p.pgAdmin->close();
    p.pgAdmin.reset();
}

void DbTest::loadDemo(const QStringList& only)
{
    Prepared& p = prepared();
    const QString key = demoKey(only);
    // The demo loaded into a database of its own, the one prepared files and templates copy.
    const auto demoInto = [&](const QString& database) {
        ConnectionSettings s = settings;
        s.database = database;
        Connection c;
        ASSERT_TRUE(c.open(s));
        applyDemo(c, only);
        c.close();
    };
    if (settings.driver == DbDriver::Sqlite) {
        if (!untouched(gConn))
            return applyDemo(gConn, only);
        QString file = p.demoFiles.value(key);
        if (file.isEmpty()) {
            file = p.dir->filePath(QString("demo%1.db").arg(p.demoFiles.size()));
            ASSERT_TRUE(QFile::copy(p.schemaFile, file));
            demoInto(file);
            p.demoFiles.insert(key, file);
        }
        // The rows read over in one transaction, with the same values and row ids.
        gConn.execute("ATTACH DATABASE ? AS prepared", {file});
        {
            Transaction t(gConn);
            for (const QString& table : ownTables(gConn))
                gConn.execute("INSERT INTO main." + table + " SELECT * FROM prepared." + table);
            gConn.execute("DELETE FROM main.sqlite_sequence");
            gConn.execute("INSERT INTO main.sqlite_sequence SELECT * FROM prepared.sqlite_sequence");
            t.commit();
        }
        gConn.execute("DETACH DATABASE prepared");
        return;
    }
    // PostgreSQL: the test's database replaced by a copy of one with the demo, while nothing has
    // been written and no other connection (a second desk) is open on it.
    if (pgDatabase.isEmpty() || !untouched(gConn)
        || gConn.scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database()").toInt() != 1)
        return applyDemo(gConn, only);
    const ConnectionSettings admin = serverAdmin(settings);
    QString from = p.pgDemoDbs.value(key);
    if (from.isEmpty()) {
        const QByteArray named = QCryptographicHash::hash((scriptsHash() + key).toUtf8(), QCryptographicHash::Md5);
        from = sharedTemplate(admin, "veltrane_tpl_" + QString::fromLatin1(named.toHex().left(16)), p.pgSchemaDb,
                              demoInto);
        ASSERT_FALSE(from.isEmpty());
        p.pgDemoDbs.insert(key, from);
    }
    // Untouched in every way a later test could see, the schema's copy serves the next test.
    const bool spare = p.pgSpareDb.isEmpty() && pristineOnServer(gConn);
    gConn.close();
    if (spare)
        p.pgSpareDb = pgDatabase;
    else
        dropDatabase(admin, pgDatabase);
    pgDatabase = programDatabaseName("test");
    ASSERT_TRUE(createDatabase(admin, pgDatabase, from));
    settings.database = pgDatabase;
    QString err;
    ASSERT_TRUE(gConn.open(settings, &err)) << err.toStdString();
    gConnString = gConn.describe();
}

void DbTest::exec(const QString& sql)
{
    for (const QString& s : splitStatements(expandDateTokens(sql)))
        gConn.execute(s);
}

std::unique_ptr<Connection> DbTest::secondConnection()
{
    auto c = std::make_unique<Connection>();
    QString err;
    EXPECT_TRUE(c->open(settings, &err)) << err.toStdString();
    return c;
}

void UiTest::SetUp()
{
    // Nothing here touches the database: the PostgreSQL pass leaves these out.
    if (testingOnPostgres())
        GTEST_SKIP() << "no database in this test";
    commonSetUp(dialogs, dir);
}
void UiTest::TearDown()
{
    if (dialogs)
        commonTearDown();
}

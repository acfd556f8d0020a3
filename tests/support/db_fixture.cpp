#include "support/db_fixture.h"
#include "app/globals.h"
#include "platform/box_notice.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "platform/schema.h"
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QUuid>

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

ConnectionSettings testDatabaseSettings(const QString& folder, QString* pgSchema)
{
    recordDatabaseTest();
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

void DbTest::SetUp()
{
    commonSetUp(dialogs, dir);
    settings = testDatabaseSettings(dir->path(), &pgSchema);
    if (!pgSchema.isEmpty()) {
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
    applySchema(gConn);
    grantReadOnlyLogin(gConn, settings.readOnlyUser, settings.readOnlyPassword);
}

void DbTest::TearDown()
{
    commonTearDown();
    gConn.close();
    if (!pgSchema.isEmpty()) {
        ConnectionSettings admin = settings;
        admin.options.clear();
        Connection c;
        if (c.open(admin)) {
            c.execute("DROP SCHEMA " + pgSchema + " CASCADE");
            c.close();
        }
    }
}

void DbTest::loadDemo(const QStringList& only) { applyDemo(gConn, only); }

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

#include "app/connection.h"
#include "app/setup.h"
#include "platform/settings.h"
#include "support/db_fixture.h"
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QTextStream>
#include <QUuid>
#include <cstdio>
#include <unistd.h>

namespace {
// What the process writes to its standard error meanwhile, the client library's server notices
// among it (they bypass every stream of the program).
class CapturedStandardError {
public:
    CapturedStandardError()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    QString text()
    {
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        QFile read(m_file.fileName());
        read.open(QIODevice::ReadOnly);
        return QString::fromUtf8(read.readAll());
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};
}

// veltrane --init-db on a server database, as its owner role (not the superuser).
class InitServerDatabaseTest : public DbTest {
protected:
    void SetUp() override
    {
        if (!testingOnPostgres())
            GTEST_SKIP() << "a server database";
        DbTest::SetUp();
        schema = "i_" + QUuid::createUuid().toString(QUuid::Id128).left(16);
        gConn.execute("CREATE SCHEMA " + schema);
        const QList<QPair<QString, QString>> values = {
            {"Driver", "postgres"}, {"Svr", settings.server}, {"Port", QString::number(settings.port)},
            {"UID", settings.user}, {"PWD", settings.password}, {"DBname", settings.database},
            {"Options", "options=-csearch_path=" + schema}, {"ReadOnlyUID", settings.readOnlyUser},
            {"ReadOnlyPWD", settings.readOnlyPassword},
        };
        for (const auto& [key, value] : values)
            SaveSetting(Store::App, Store::Db, key, value);
    }
    void TearDown() override
    {
        if (!schema.isEmpty())
            gConn.execute("DROP SCHEMA " + schema + " CASCADE");
        DbTest::TearDown();
    }
    QString schema;
};

TEST_F(InitServerDatabaseTest, BuildsTheDemoCompanyWithoutAServerWarning)
{
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    CapturedStandardError captured;
    const int code = Setup::initDatabase(true, out, err);
    const QString standardError = captured.text();
    ASSERT_EQ(code, 0) << errText.toStdString();
    EXPECT_TRUE(errText.isEmpty()) << errText.toStdString();
    // Its statistics are gathered on its own tables only: no catalog of the superuser's and no
    // other schema is reached.
    EXPECT_TRUE(standardError.isEmpty()) << standardError.left(2000).toStdString();
    EXPECT_GT(gConn.scalar("SELECT COUNT(*) FROM " + schema + ".员工档案").toInt(), 0);
    EXPECT_GT(gConn.scalar("SELECT COUNT(*) FROM pg_stat_user_tables WHERE schemaname = ? AND last_analyze IS NOT NULL",
                           {schema})
                  .toInt(),
              0);
}

// veltrane --init-db once more on a server database set up before: it says so and leaves the
// tables and their rows as they are.
TEST_F(InitServerDatabaseTest, ASecondRunSaysTheDatabaseIsSetUpAlready)
{
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    ASSERT_EQ(Setup::initDatabase(true, out, err), 0) << errText.toStdString();
    const int staff = gConn.scalar("SELECT COUNT(*) FROM " + schema + ".员工档案").toInt();
    outText.clear();
    for (bool demo : {true, false}) {
        EXPECT_EQ(Setup::initDatabase(demo, out, err), 0) << errText.toStdString();
        EXPECT_TRUE(errText.isEmpty()) << errText.toStdString();
        EXPECT_TRUE(outText.startsWith("数据库早已建立，没有再建立：")) << outText.toStdString();
        EXPECT_FALSE(outText.contains("（补上了")) << outText.toStdString();
        outText.clear();
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM " + schema + ".员工档案").toInt(), staff);
}

// veltrane --init-db where there is no settings file: it makes one and the embedded database, and
// says so, naming the file it looked for.
class InitWithoutSettingsTest : public UiTest {};

TEST_F(InitWithoutSettingsTest, SaysWhichFileItMadeAndThatTheDatabaseIsTheEmbeddedOne)
{
    // The administrator's file one folder below the one VELTRANE_CONFIG_DIR names.
    const QString lower = settingsDir() + "/veltrane/Orvane2011.ini";
    ASSERT_TRUE(QDir().mkpath(settingsDir() + "/veltrane"));
    QFile admin(lower);
    ASSERT_TRUE(admin.open(QIODevice::WriteOnly));
    admin.write("[DBConfig]\nDriver=postgres\nSvr=db.example\n");
    admin.close();

    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    ASSERT_EQ(Setup::initDatabase(true, out, err), 0) << errText.toStdString();
    const QString made = settingsFile(Store::App);
    EXPECT_EQ(errText,
              "没有找到设置文件 " + made + "（VELTRANE_CONFIG_DIR 指的是存放 Orvane2011.ini 的文件夹本身）。\n"
              "已新建这个设置文件，数据库为内嵌数据库 " + Setup::defaultDatabaseFile()
                  + "；要使用数据库服务器，请在该文件的 [DBConfig] 中设置后重新运行。\n");
    EXPECT_EQ(outText, "数据库已建立：内嵌数据库 " + Setup::defaultDatabaseFile() + "（含示范数据）\n");
    EXPECT_TRUE(QFile::exists(made));
    EXPECT_TRUE(QFile::exists(Setup::defaultDatabaseFile()));

    // With the settings file in place it says nothing of the kind.
    QFile::remove(Setup::defaultDatabaseFile());
    outText.clear();
    errText.clear();
    ASSERT_EQ(Setup::initDatabase(false, out, err), 0) << errText.toStdString();
    EXPECT_TRUE(errText.isEmpty()) << errText.toStdString();
    EXPECT_EQ(outText, "数据库已建立：内嵌数据库 " + Setup::defaultDatabaseFile() + "\n");

    // Once more on the database it made: set up already, nothing made again.
    outText.clear();
    ASSERT_EQ(Setup::initDatabase(true, out, err), 0) << errText.toStdString();
    EXPECT_TRUE(errText.isEmpty()) << errText.toStdString();
    EXPECT_EQ(outText, "数据库早已建立，没有再建立：内嵌数据库 " + Setup::defaultDatabaseFile() + "\n");
}

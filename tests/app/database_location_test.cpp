// The embedded database lives in a folder of its own, out of the program folder where dialogs
// browse and documents are written; an earlier installation's database moves there at start,
// and the program closes it when it ends.
#include "app/connection.h"
#include "app/program.h"
#include "app/setup.h"
#include "platform/apppath.h"
#include "platform/db_files.h"
#include "platform/settings.h"
#include "support/db_fixture.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <sys/stat.h>

namespace {

// Texts as the failure output should show them.
std::string u8(const QString& s) { return s.toStdString(); }
std::string u8(const QStringList& l) { return l.join(" | ").toStdString(); }

QString sqlite3(const QString& file, const QString& sql)
{
    QProcess p;
    p.start("sqlite3", {file, sql});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A database another program wrote; `leaveLog`: that program died before closing it, its
// last saves still in the log.
void writeDatabase(const QString& file, bool leaveLog)
{
    QDir().mkpath(QFileInfo(file).path());
    ASSERT_EQ(u8(sqlite3(file, "PRAGMA journal_mode=WAL; CREATE TABLE 类别 (名称 TEXT); INSERT INTO 类别 VALUES ('给排水');")),
              "wal");
    if (!leaveLog)
        return;
    QProcess writer;
    writer.start("sqlite3", {file});
    ASSERT_TRUE(writer.waitForStarted());
    writer.write("INSERT INTO 类别 VALUES ('强电'); SELECT 'saved';\n");
    writer.waitForBytesWritten();
    QElapsedTimer t;
    t.start();
    QByteArray said;
    while (!said.contains("saved") && t.elapsed() < 10000) {
        writer.waitForReadyRead(100);
        said += writer.readAllStandardOutput();
    }
    writer.kill();
    writer.waitForFinished();
    ASSERT_GT(QFileInfo(file + "-wal").size(), 0);
}

// Another program working on the database: a read transaction held open, its shared memory
// beside the file, until `other` is told "COMMIT;".
void holdOpen(QProcess& other, const QString& file)
{
    other.start("sqlite3", {file});
    ASSERT_TRUE(other.waitForStarted());
    other.write("BEGIN; SELECT COUNT(*) FROM 类别;\n");
    other.waitForBytesWritten();
    QElapsedTimer t;
    t.start();
    while (!(QFileInfo::exists(file + "-shm") && DatabaseFiles::inUseElsewhere(file)) && t.elapsed() < 10000)
        QThread::msleep(20);
    ASSERT_TRUE(DatabaseFiles::inUseElsewhere(file));
}

int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

class DatabaseLocationTest : public UiTest {
protected:
    QString home() const { return AppPath(); }
    QString own() const { return home() + "/Database"; }
};

TEST_F(DatabaseLocationTest, FreshInstallationKeepsItsDatabaseInItsOwnFolder)
{
    ASSERT_EQ(u8(Setup::moveDatabaseToOwnFolder()), "");
    ASSERT_EQ(u8(Setup::ensureFirstStart()), "");
    EXPECT_EQ(u8(Store::get(Store::Db, "DBname")), u8(own() + "/veltrane.db"));
    EXPECT_TRUE(QFileInfo(own() + "/veltrane.db").isFile());
    EXPECT_EQ(modeOf(own()), 0700);
    EXPECT_EQ(modeOf(own() + "/veltrane.db"), 0600);
    // Nothing of the database among the program folder's own files.
    EXPECT_EQ(u8(QDir(home()).entryList({"*.db*"}, QDir::Files)), "");
}

TEST_F(DatabaseLocationTest, EarlierDatabaseMovesAndDBnameFollows)
{
    const QString old = home() + "/veltrane.db";
    const struct {
        const char* what;
        bool settings;     // settings naming the old file exist (else: a first start beside it)
        bool leaveLog;     // the earlier version ended without closing it
    } cases[] = {
        {"closed", true, false},
        {"ended without closing", true, true},
        {"no settings yet", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(settingsFile(Store::App));
        QDir(own()).removeRecursively();
        writeDatabase(old, c.leaveLog);
        if (c.settings) {
            Setup::writeDefaultSettings(old);
            SaveSetting(Store::App, Store::Company, "Name", "自己的公司");
        }

        EXPECT_EQ(u8(Setup::moveDatabaseToOwnFolder()), "");
        EXPECT_EQ(u8(Setup::ensureFirstStart()), "");
        const QString moved = own() + "/veltrane.db";
        EXPECT_EQ(u8(Store::get(Store::Db, "DBname")), u8(moved));
        EXPECT_EQ(u8(QDir(home()).entryList({"*.db*"}, QDir::Files)), "");
        EXPECT_EQ(u8(QDir(own()).entryList(QDir::Files)), u8(QStringList{"veltrane.db"}));
        // The same database, its last saves included; not a new demo database.
        EXPECT_EQ(u8(sqlite3(moved, "SELECT group_concat(名称, ',') FROM 类别;")), (c.leaveLog ? "给排水,强电" : "给排水"));
        EXPECT_EQ(modeOf(moved), 0600);
        if (c.settings) {
            EXPECT_EQ(u8(Store::get(Store::Company, "Name")), "自己的公司");
        }
        ASSERT_TRUE(QFile::remove(moved));
    }
}

TEST_F(DatabaseLocationTest, DatabaseStaysWhereItCannotMove)
{
    const QString old = home() + "/veltrane.db";
    writeDatabase(old, false);
    Setup::writeDefaultSettings(old);

    // Another copy of the program works on it: it stays, and moves at a later start.
    QProcess other;
    holdOpen(other, old);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(u8(Setup::moveDatabaseToOwnFolder()), "");
    EXPECT_EQ(u8(Store::get(Store::Db, "DBname")), u8(old));
    EXPECT_TRUE(QFileInfo::exists(old));
    other.write("COMMIT;\n.quit\n");
    other.waitForBytesWritten();
    ASSERT_TRUE(other.waitForFinished());
    EXPECT_EQ(u8(Setup::moveDatabaseToOwnFolder()), "");
    EXPECT_EQ(u8(Store::get(Store::Db, "DBname")), u8(own() + "/veltrane.db"));

    // A file of that name is there already: both stay, and the user is told.
    writeDatabase(old, false);
    Setup::writeDefaultSettings(old);
    const QString note = Setup::moveDatabaseToOwnFolder();
    EXPECT_EQ(u8(note), u8("数据库文件“" + old + "”不能移到数据库文件夹“" + own() + "”，仍在原处使用：那里已有同名文件。"));
    EXPECT_EQ(u8(Store::get(Store::Db, "DBname")), u8(old));

    // A database kept outside the program folder, or on a server, is left alone.
    const QString elsewhere = dir->path() + "/共享/veltrane.db";
    writeDatabase(elsewhere, false);
    Setup::writeDefaultSettings(elsewhere);
    EXPECT_EQ(u8(Setup::moveDatabaseToOwnFolder()), "");
    EXPECT_EQ(u8(Store::get(Store::Db, "DBname")), u8(elsewhere));
    SaveSetting(Store::App, Store::Db, "Driver", "postgres");
    SaveSetting(Store::App, Store::Db, "DBname", old);
    EXPECT_EQ(u8(Setup::moveDatabaseToOwnFolder()), "");
    EXPECT_EQ(u8(Store::get(Store::Db, "DBname")), u8(old));
}

// A database once read-only (restored from read-only media): opening names the file that is
// still read-only; a shared-memory file the read-only use left behind is mended when no other
// program has the database open, and named, untouched, when one has. Modes are set and read
// rather than tried, so that the case holds for an administrator's process too.
TEST_F(DatabaseLocationTest, ReadOnlyDatabaseFilesAreNamedOrMendedOnOpening)
{
    const QString db = own() + "/veltrane.db";
    writeDatabase(db, true);
    ASSERT_TRUE(QFileInfo::exists(db + "-shm"));
    const auto setMode = [](const QString& path, mode_t mode) {
        return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
    };
    const auto open = [&] { return OpenConnection("", "", db, "", DbDriver::Sqlite); };

    ASSERT_TRUE(setMode(db, 0444));
    EXPECT_FALSE(open());
    EXPECT_EQ(u8(dialogs->last()), u8("错误信息：数据库文件“" + db + "”是只读的，程序不能保存任何修改。"
                                      "请让系统管理员恢复这个文件的写入权限后再启动程序。"));
    EXPECT_FALSE(gConn.isOpen());

    // The file mended, its shared memory still read-only: nobody else uses the database.
    ASSERT_TRUE(setMode(db, 0600));
    ASSERT_TRUE(setMode(db + "-shm", 0444));
    dialogs->clear();
    ASSERT_TRUE(open()) << u8(dialogs->texts());
    EXPECT_TRUE(dialogs->messages.isEmpty()) << u8(dialogs->texts());
    EXPECT_TRUE(modeOf(db + "-shm") == -1 || (modeOf(db + "-shm") & 0200)) << modeOf(db + "-shm");
    gConn.execute("INSERT INTO 类别 VALUES (?)", {"弱电"});
    gConn.close();
    EXPECT_EQ(u8(sqlite3(db, "SELECT group_concat(名称, ',') FROM 类别;")), "给排水,强电,弱电");

    // Another program has it open: its shared memory is left as it is, and named.
    QProcess other;
    holdOpen(other, db);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(setMode(db + "-shm", 0444));
    EXPECT_FALSE(open());
    EXPECT_EQ(u8(dialogs->last()), u8("错误信息：数据库的附属文件“" + db + "-shm”是只读的，另一个程序正在使用这个数据库。"
                                      "请关闭使用这个数据库的其他程序后再启动本程序。"));
    EXPECT_EQ(modeOf(db + "-shm"), 0444);
    other.write("COMMIT;\n.quit\n");
    other.waitForBytesWritten();
    EXPECT_TRUE(other.waitForFinished());
}

// The program itself, started as the launcher starts it, asked to end by the session.
TEST_F(DatabaseLocationTest, ProgramClosesItsDatabaseWhenItEnds)
{
    const QString exe = QCoreApplication::applicationDirPath() + "/../veltrane";
    ASSERT_TRUE(QFileInfo(exe).isExecutable()) << exe.toStdString();
    QProcess init;
    init.start(exe, {"--init-db", "--demo"});
    ASSERT_TRUE(init.waitForFinished(60000));
    ASSERT_EQ(init.exitCode(), 0) << init.readAllStandardError().toStdString();
    SaveSetting(Store::App, "Veltrane", "LauncherMode", "1");
    const QString db = Store::get(Store::Db, "DBname");
    ASSERT_EQ(u8(db), u8(own() + "/veltrane.db"));
    EXPECT_EQ(modeOf(db), 0600);

    QProcess program;
    program.start(exe, {"0101,王建国,D01,工程部,P0101,工程部经理,C1,职能部门,G1,管理岗"});
    ASSERT_TRUE(program.waitForStarted());
    // Logged in: the database is open, its log and shared memory beside it.
    QElapsedTimer t;
    t.start();
    const auto open = [&] { return QFileInfo::exists(db + "-wal") && DatabaseFiles::inUseElsewhere(db); };
    while (!open() && t.elapsed() < 30000 && program.state() == QProcess::Running)
        QThread::msleep(50);
    ASSERT_TRUE(DatabaseFiles::inUseElsewhere(db)) << program.readAllStandardError().toStdString();
    ASSERT_TRUE(QFileInfo::exists(db + "-wal"));

    ::kill(program.processId(), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // Closed by its last user: the log folded in and removed with the shared memory.
    EXPECT_EQ(u8(DatabaseFiles::companions(db)), "");
    EXPECT_EQ(u8(sqlite3(db, "PRAGMA integrity_check;")), "ok");
}

} // namespace

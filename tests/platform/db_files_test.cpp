// The database files are the database layer's alone: dialogs and file routines pointed at
// them never open them, and another program working on the database while this one runs
// sees every save.
#include "platform/db.h"
#include "platform/db_files.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/xlsx_writer.h"
#include "support/db_fixture.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every opening and closing of the watched files, by anyone, while the watch lives.
class OpenWatch {
public:
    explicit OpenWatch(const QStringList& files)
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        for (const QString& f : files) {
            const int wd = inotify_add_watch(m_fd, QFile::encodeName(f).constData(), IN_OPEN | IN_CLOSE);
            if (wd >= 0)
                m_names[wd] = QFileInfo(f).fileName();
        }
    }
    ~OpenWatch() { ::close(m_fd); }
    int watched() const { return m_names.size(); }
    // "name: opened" / "name: closed" for each event so far.
    QStringList events()
    {
        QStringList out;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->mask & IN_OPEN)
                    out << m_names.value(e->wd) + ": opened";
                if (e->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE))
                    out << m_names.value(e->wd) + ": closed";
                p += sizeof(inotify_event) + e->len;
            }
        }
        return out;
    }

private:
    int m_fd = -1;
    QHash<int, QString> m_names;
};

quint64 inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

// Inodes this process holds POSIX locks on (/proc/locks).
QSet<quint64> lockedInodes()
{
    QSet<quint64> out;
    QFile f("/proc/locks");
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QString pid = QString::number(::getpid());
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QStringList w = QString::fromLatin1(raw).split(' ', Qt::SkipEmptyParts);
        // "1: POSIX  ADVISORY  READ 1234 08:02:5678 128 128"; waiters carry a "->" more.
        const int at = w.indexOf("POSIX");
        if (at < 0 || w.size() < at + 5 || w[at + 3] != pid)
            continue;
        out << w[at + 4].section(':', 2).toULongLong();
    }
    return out;
}

// Another program on the same database file: the sqlite3 shell.
QString otherProgram(const QString& file, const QString& sql)
{
    QProcess p;
    p.start("sqlite3", {file, sql});
    if (!p.waitForFinished(20000))
        return "(sqlite3 did not finish)";
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed() + QString::fromUtf8(p.readAllStandardError()).trimmed();
}

// The program's own file dialog as the user meets it: shown for `folder`, the user goes there
// (it does not start there), it stays open until it has listed the folder (files of
// `listedFile`'s kind are shown under its filter), then it is cancelled.
void browseAndCancel(const std::function<QString()>& showDialog, const QString& folder, const QString& listedFile)
{
    QString startedIn;
    bool listed = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QElapsedTimer sinceListed;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QFileDialog* dlg = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                dlg = d;
        if (!dlg)
            return;
        if (startedIn.isEmpty()) {
            startedIn = dlg->directory().absolutePath();
            dlg->setDirectory(folder);
        }
        auto* model = dlg->findChild<QFileSystemModel*>();
        if (!listed && model) {
            const QModelIndex type = model->index(folder + "/" + listedFile, 2);
            if (type.isValid() && !type.data().toString().isEmpty()) {
                listed = true;
                sinceListed.start();
            }
        }
        // What the folder model fetches for a listing comes in one go; a moment more for stragglers.
        if ((listed && sinceListed.elapsed() > 800) || clock.elapsed() > 15000)
            dlg->reject();
    });
    poll.start(30);
    EXPECT_TRUE(showDialog().isEmpty());
    EXPECT_TRUE(listed) << "the dialog never listed " << folder.toStdString();
    EXPECT_NE(startedIn.toStdString(), folder.toStdString()) << "the dialog started in the database's folder";
    EXPECT_FALSE(startedIn.isEmpty());
}

class DatabaseFilesTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        if (IsSkipped())
            return;
        folder = dir->path() + "/数据";
        ASSERT_TRUE(QDir().mkpath(folder));
        file = folder + "/veltrane.db";
        ConnectionSettings s;
        s.database = file;
        QString error;
        ASSERT_TRUE(gConn.open(s, &error)) << error.toStdString();
        gConn.execute("CREATE TABLE 类别 (名称 VARCHAR(20))");
        gConn.execute("INSERT INTO 类别 (名称) VALUES (?)", {"给排水"});
        ASSERT_TRUE(QFileInfo::exists(file + "-wal") && QFileInfo::exists(file + "-shm"));
    }
    void TearDown() override
    {
        gConn.close();
        UiTest::TearDown();
    }
    QStringList databaseFiles() const { return {file, file + "-wal", file + "-shm"}; }
    QString folder;
    QString file;
};

TEST_F(DatabaseFilesTest, DialogsOnTheDatabaseFolderLeaveItsFilesAndLocksAlone)
{
    // A workbook of an earlier export lies beside it, as the user would find it.
    XlsxWriter old;
    ASSERT_TRUE(old.open(folder + "/旧报表.xlsx") && old.close());
    const QSet<quint64> locksBefore = lockedInodes();
    ASSERT_TRUE(locksBefore.contains(inodeOf(file + "-shm"))) << "SQLite holds no lock on its shared memory";

    setDialogHandler(nullptr);   // the dialogs the program really shows
    OpenWatch watch(databaseFiles());
    ASSERT_EQ(watch.watched(), 3);
    browseAndCancel([&] { return GetSaveFileName("Excel文件路径和名称", "Excel Flie (*.xlsx *.xls);;All flie (*)", folder); },
                    folder, "旧报表.xlsx");
    browseAndCancel([&] { return GetOpenFileName("上传附件", "所有文件 (*)", folder); }, folder, "veltrane.db-shm");
    // Nor does a dialog without a folder of its own after the user was there.
    browseAndCancel([&] { return GetOpenFileName("上传附件", "所有文件 (*)"); }, folder, "veltrane.db");
    // The printer set-up dialog completes output file names from the home folder: here the
    // database's folder.
    {
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(folder));
        Printer printer;
        QTimer::singleShot(1500, [] {
            if (QWidget* dlg = QApplication::activeModalWidget())
                QMetaObject::invokeMethod(dlg, "reject");
        });
        EXPECT_FALSE(printer.setup());
        qputenv("HOME", home);
    }

    EXPECT_EQ(watch.events().join(", ").toStdString(), "");
    EXPECT_EQ(lockedInodes(), locksBefore);

    // Another program reads the database and folds its log in; every save made afterwards is
    // still there for it to see while this program runs.
    EXPECT_TRUE(otherProgram(file, "SELECT COUNT(*) FROM 类别; PRAGMA wal_checkpoint;").startsWith("1\n0|"));
    gConn.execute("INSERT INTO 类别 (名称) VALUES (?)", {"强电"});
    gConn.execute("INSERT INTO 类别 (名称) VALUES (?)", {"弱电"});
    EXPECT_EQ(otherProgram(file, "SELECT group_concat(名称, ',') FROM 类别;").toStdString(), "给排水,强电,弱电");
    ASSERT_TRUE(QFileInfo::exists(file + "-wal"));
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 类别").toInt(), 3);
}

TEST_F(DatabaseFilesTest, FileRoutinesRefuseTheDatabaseFiles)
{
    ASSERT_TRUE(QFile::link(file, dir->path() + "/link.db"));
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(dir->path() + "/hard.db").constData()), 0);
    const QString other = folder + "/报表.xlsx";
    const struct {
        QString path;
        bool database;
    } cases[] = {
        {file, true},
        {file + "-wal", true},
        {file + "-shm", true},
        {file + "-journal", true},                       // not there now, SQLite's all the same
        {folder + "/../数据/./veltrane.db", true},
        {dir->path() + "/link.db", true},
        {dir->path() + "/hard.db", true},
        {other, false},
        {folder + "/veltrane.db.xlsx", false},
    };
    // Looked at, never opened: opening it here would drop the locks this test is about.
    const auto fingerprint = [&] {
        struct stat st {};
        ::stat(QFile::encodeName(file).constData(), &st);
        return QStringList{QString::number(st.st_ino), QString::number(st.st_size),
                           QString::number(st.st_mtim.tv_sec), QString::number(st.st_mtim.tv_nsec)};
    };
    const QStringList before = fingerprint();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(DatabaseFiles::isDatabaseFile(c.path), c.database);

        // Chosen in a dialog: refused with a word, so no caller reads or writes it.
        dialogs->clear();
        dialogs->saveNames.enqueue(c.path);
        dialogs->openNames.enqueue(c.path);
        const QString saved = GetSaveFileName("保存", "所有文件 (*)");
        const QString opened = GetOpenFileName("打开", "所有文件 (*)");
        if (c.database) {
            EXPECT_TRUE(saved.isEmpty());
            EXPECT_TRUE(opened.isEmpty());
            ASSERT_EQ(dialogs->messages.size(), 2);
            EXPECT_EQ(dialogs->messages[0].text,
                      "“" + c.path + "”是本程序的数据库文件，不能选择，请另选一个文件。");
            EXPECT_EQ(dialogs->messages[0].flags, vbExclamation);
        } else {
            EXPECT_EQ(saved, c.path);
            EXPECT_EQ(opened, c.path);
            EXPECT_TRUE(dialogs->messages.isEmpty());
        }

        // Written as a workbook or a printed PDF: refused before anything is opened.
        XlsxWriter w;
        const bool written = w.open(c.path) && w.close();
        EXPECT_EQ(written, !c.database) << w.errorText().toStdString();
        if (c.database) {
            EXPECT_TRUE(w.errorText().contains("是本程序的数据库文件")) << w.errorText().toStdString();
        }
        Printer p;
        p.qprinter()->setOutputFileName(c.path);
        bool printed = true;
        try {
            p.Print("LL-000123");
            p.EndDoc();
        } catch (const std::exception& e) {
            printed = false;
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("是本程序的数据库文件，不能打印到这个文件")) << e.what();
        }
        EXPECT_EQ(printed, !c.database);
        if (!c.database)
            QFile::remove(c.path);
    }
    EXPECT_EQ(fingerprint(), before);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 类别").toInt(), 1);
}

} // namespace

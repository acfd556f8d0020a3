/*
 * Keeps a process-wide, mutex-guarded list of the database files this program has open and answers
 * questions about paths against it. The database layer adds a file with protect() and drops it
 * with release(), one call for each connection, and the path checks compare a name with every
 * listed file and its companions. Probing for other programs' locks means opening the file, so
 * that check consults the list first. writeBlocker() builds on the probe: it mends companion files
 * only after learning that no other program holds a lock.
 */
#include "platform/db_files.h"
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The empty first entry stands for the database file itself; companions() skips it by testing the
// suffix's first character.
const char* const kSuffixes[] = {"", "-wal", "-shm", "-journal"};

// One database file in use. Both names are kept because a caller may ask by the name the file was
// opened with or by the one its links lead to.
struct Protected {
    QString path;        // as opened, absolute
    QString canonical;   // links resolved
    // Calls to protect() not yet matched by release(); the entry goes when this reaches zero.
    int connections = 0;
};

// A local static is built on first use, so the lock works even when called during the start-up of
// other static objects. It is not recursive: code holding it must not call a function here that
// takes it again.
QMutex& protectedFilesLock()
{
    static QMutex m;
    return m;
}

QList<Protected>& protectedFiles()
{
    static QList<Protected> r;
    return r;
}

// The absolute name with the folder's links resolved; the file itself need not exist.
QString resolved(const QString& path)
{
    // An existing path has its own links resolved too. For one that does not exist, only the
    // folder can be resolved, so the name of a companion not yet created still compares equal.
    // When the folder is missing as well, the plain absolute name is returned.
    const QFileInfo info(path);
    if (info.exists()) {
        const QString c = info.canonicalFilePath();
        if (!c.isEmpty())
            return c;
    }
    const QString dir = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (dir.isEmpty() ? info.absolutePath() : dir) + "/" + info.fileName();
}

// Inode numbers are unique only within one device, so both are compared. A name that cannot be
// examined matches nothing.
bool sameInode(const QString& a, const struct stat& sb)
{
    struct stat sa {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
}

namespace {
// An in-memory database, an empty name and a "file:" URI are never listed; protect() and release()
// must both skip them by this same test, or the counts would drift apart.
bool isFile(const QString& databaseFile)
{
    return !databaseFile.isEmpty() && databaseFile != QLatin1String(":memory:") && !databaseFile.startsWith(QLatin1String("file:"));
}
}

void DatabaseFiles::protect(const QString& databaseFile)
{
    if (!isFile(databaseFile))
        return;
    // The names are worked out before the lock is taken, to keep file system calls outside it. The
    // count starts at 1 for the connection being opened.
    Protected p{QDir::cleanPath(QFileInfo(databaseFile).absoluteFilePath()), resolved(databaseFile), 1};
    QMutexLocker guard(&protectedFilesLock());
    // Entries are told apart by the name as opened. Two connections under one name give a single
    // entry with the count 2, and only the second release() removes it; the same file opened
    // through a link has an entry of its own.
    for (Protected& q : protectedFiles())
        if (q.path == p.path) {
            ++q.connections;
            return;
        }
    protectedFiles() << p;
}

void DatabaseFiles::release(const QString& databaseFile)
{
    if (!isFile(databaseFile))
        return;
    // Must come out as the same name protect() stored. A relative name depends on the current
    // directory, which therefore has to be the same at both calls.
    const QString path = QDir::cleanPath(QFileInfo(databaseFile).absoluteFilePath());
    QMutexLocker guard(&protectedFilesLock());
    // The count is lowered only where the path matches, because && stops before the decrement
    // otherwise. Removing an entry shifts the ones after it, so the loop ends there.
    for (qsizetype i = 0; i < protectedFiles().size(); ++i)
        if (protectedFiles()[i].path == path && --protectedFiles()[i].connections <= 0) {
            protectedFiles().removeAt(i);
            return;
        }
}

bool DatabaseFiles::isDatabaseFile(const QString& path)
{
    if (path.trimmed().isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString real = resolved(path);
    // Examined once, before the loop, and compared with each listed name by inode. For a path that
    // does not exist only the name comparisons count.
    struct stat target {};
    const bool exists = ::stat(QFile::encodeName(absolute).constData(), &target) == 0;
    QMutexLocker guard(&protectedFilesLock());
    for (const Protected& p : protectedFiles()) {
        for (const char* suffix : kSuffixes) {
            // A file opened as /a/link.db that leads to /b/x.db is recognised under either name,
            // and so are /a/link.db-wal and /b/x.db-wal.
            const QString name = p.path + QLatin1String(suffix);
            const QString realName = p.canonical + QLatin1String(suffix);
            if (absolute == name || real == name || absolute == realName || real == realName)
                return true;
            // A hard link, or a name the checks above did not resolve.
            if (exists && (sameInode(realName, target) || sameInode(name, target)))
                return true;
        }
    }
    return false;
}

bool DatabaseFiles::holdsDatabase(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    // Only a database directly in the folder counts, not one in a folder below it. Links are
    // compared both resolved and as written.
    const QString dir = resolved(folder);
    QMutexLocker guard(&protectedFilesLock());
    for (const Protected& p : protectedFiles())
        if (QFileInfo(p.canonical).path() == dir || QFileInfo(p.path).path() == QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
            return true;
    return false;
}

bool DatabaseFiles::inUseElsewhere(const QString& databaseFile)
{
    // Asking means opening: never for a database of this process, whose locks would go.
    if (isDatabaseFile(databaseFile))
        return true;
    // A lock may be on either file, so both are probed. One that is missing, cannot be opened or
    // is itself a symbolic link (O_NOFOLLOW) gives no answer and is passed over.
    for (const char* suffix : {"", "-shm"}) {
        const QByteArray name = QFile::encodeName(databaseFile + QLatin1String(suffix));
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // F_GETLK only asks and takes no lock. A write lock conflicts with any lock of another
        // process, read locks included, and length 0 reaches to the end of the file however long
        // it is. The kernel sets l_type to F_UNLCK when nothing conflicts.
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0;
        probe.l_len = 0;
        const bool locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        ::close(fd);
        if (locked)
            return true;
    }
    return false;
}

QStringList DatabaseFiles::companions(const QString& databaseFile)
{
    QStringList out;
    for (const char* suffix : kSuffixes)
        if (*suffix && QFileInfo::exists(databaseFile + QLatin1String(suffix)))
            out << databaseFile + QLatin1String(suffix);
    return out;
}

namespace {
// Its mode lets nobody write it, or this user may not; false when it does not exist.
bool readOnly(const QString& path, struct stat* seen = nullptr)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return false;
    // Filled whenever the file exists, also when the answer is false; writeBlocker() takes the
    // database's mode from here.
    if (seen)
        *seen = st;
    // The mode is tested as well as access() because access() lets the superuser write a file
    // whose mode has no write bit.
    return (st.st_mode & 0222) == 0 || ::access(name.constData(), W_OK) != 0;
}
}

QString DatabaseFiles::writeBlocker(const QString& databaseFile)
{
    if (!isFile(databaseFile))
        return {};
    const QString file = QFileInfo(databaseFile).absoluteFilePath();
    const QString folder = QFileInfo(file).absolutePath();
    // SQLite writes its log and shared memory beside the file.
    if (readOnly(folder))
        return QStringLiteral("数据库文件夹“%1”是只读的，程序不能保存任何修改。请让系统管理员恢复这个文件夹的写入权限后再启动程序。")
            .arg(folder);
    struct stat database {};
    if (readOnly(file, &database))
        return QStringLiteral("数据库文件“%1”是只读的，程序不能保存任何修改。请让系统管理员恢复这个文件的写入权限后再启动程序。")
            .arg(file);
    // The folder and the database are known to be writable by now, so what remains in the way is a
    // companion that can perhaps be mended.
    for (const char* suffix : {"-shm", "-wal", "-journal"}) {
        const QString companion = file + QLatin1String(suffix);
        if (!readOnly(companion))
            continue;
        // Asked before anything is changed: another program's companions are left alone.
        if (inUseElsewhere(file))
            return QStringLiteral("数据库的附属文件“%1”是只读的，另一个程序正在使用这个数据库。请关闭使用这个数据库的其他程序后再启动本程序。")
                .arg(companion);
        const QByteArray name = QFile::encodeName(companion);
        // chmod() follows links, so a linked companion is not touched and is reported below
        // instead.
        if (!QFileInfo(companion).isSymLink()) {
            ::chmod(name.constData(), database.st_mode & 0777);
            // Only the shared memory may be deleted. The log and the journal can hold data the
            // database file does not have yet.
            if (readOnly(companion) && qstrcmp(suffix, "-shm") == 0)
                ::unlink(name.constData());
        }
        // Looks again after the mending. A shared-memory file that was removed no longer exists,
        // so it does not count as read-only.
        if (readOnly(companion))
            return QStringLiteral("数据库的附属文件“%1”是只读的，程序不能保存任何修改。请让系统管理员恢复这个文件的写入权限后再启动程序。")
                .arg(companion);
    }
    return {};
}

/*
 * Finds the user's data folder, hands out paths below it and cuts file names down to a usable
 * form. AppFile(), AppFolder() and TightenAppPath() go through AppPath(), which creates and seeds
 * the folder before they touch it. TightenAppPath() handles what already exists,
 * KeepNewFilesPrivate() what the process creates later.
 */
#include "platform/apppath.h"
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <sys/stat.h>

namespace {
void seed(const QString& dir)
{
    // Installed defaults first, then those compiled in.
    const QStringList sources = {
        QCoreApplication::applicationDirPath() + "/../share/veltrane",
        QStringLiteral(":/share"),
    };
    for (const QString& name : {QStringLiteral("MDI.BMP")}) {
        const QString target = dir + "/" + name;
        // A copy already there stays, so one the user has changed is not overwritten.
        if (QFile::exists(target))
            continue;
        for (const QString& src : sources) {
            if (QFile::exists(src + "/" + name) && QFile::copy(src + "/" + name, target)) {
                // The copy takes over its source's permissions, and a compiled-in file is
                // read-only; this makes it writable for the user.
                OwnerOnly(target);
                break;
            }
        }
    }
}
}

void OwnerOnly(const QString& path)
{
    const QFileInfo info(path);
    // Setting permissions through a link would change the file it points to, so links are turned
    // away first.
    if (info.isSymLink() || !info.exists())
        return;
    QFile::setPermissions(path, info.isDir() ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                             : QFile::ReadOwner | QFile::WriteOwner);
}

namespace {
// Creates the folder and every folder between AppPath() and it, each the user's alone.
void makeOwnFolder(const QString& base, const QString& path)
{
    QDir().mkpath(path);
    QString dir = QDir::cleanPath(path);
    const QString root = QDir::cleanPath(base);
    // Climbs from the deepest folder: for base /d and path /d/a/b it tightens b, then a, and stops
    // at /d, which AppPath() has already done. The added slash keeps a neighbour such as /d2 from
    // matching.
    while (dir.startsWith(root + "/")) {
        OwnerOnly(dir);
        dir = QFileInfo(dir).path();
    }
}
}

QString AppPath()
{
    QString dir;
    QByteArray env = qgetenv("VELTRANE_HOME");
    if (!env.isEmpty())
        dir = QString::fromLocal8Bit(env);
    else
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/veltrane";
    static QString seeded;
    // The variable is read on each call: a changed folder is created and seeded in its turn, an
    // unchanged one skips that work.
    if (seeded != dir) {
        QDir().mkpath(dir);
        OwnerOnly(dir);
        seed(dir);
        seeded = dir;
    }
    return dir;
}

QString AppFile(const QString& relative)
{
    const QString base = AppPath();
    const QString path = base + "/" + relative;
    makeOwnFolder(base, QFileInfo(path).absolutePath());
    return path;
}

QString AppFolder(const QString& relative)
{
    const QString base = AppPath();
    const QString path = base + "/" + relative;
    makeOwnFolder(base, path);
    return path;
}

QString DatabaseFolder() { return AppFolder(QStringLiteral("Database")); }

void TightenAppPath()
{
    const QString base = AppPath();
    QDirIterator it(base, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        OwnerOnly(it.next());
    OwnerOnly(base);
}

void KeepNewFilesPrivate() { ::umask(077); }

namespace {
// The longest start of `text` made of whole characters (a letter with its marks, a pair of
// surrogates) that `fits`.
template<typename Fits>
QString leftWholeCharacters(const QString& text, Fits fits)
{
    // toNextBoundary() gives -1 past the end of the text, which ends the loop. If even the first
    // character does not fit, the result is empty.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype next = characters.toNextBoundary(); next > 0 && fits(QStringView(text).left(next));
         next = characters.toNextBoundary())
        end = next;
    return text.left(end);
}
}

QString SafeFileName(const QString& name)
{
    QString base = name;
    base.replace('\\', '/');
    base = base.section('/', -1);
    // Goes before the leading dots, which a null character in front would hide from the loop
    // below.
    base.remove(QChar(0));
    while (base.startsWith('.'))
        base.remove(0, 1);
    base.replace("..", "_");
    // Characters no file system of the company's desktops takes in a name.
    for (QChar& ch : base)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f || QStringLiteral(":*?\"<>|").contains(ch))
            ch = '_';
    // Blanks and dots after the extension hide it: the file is staged under its real extension.
    while (!base.isEmpty() && (base.back().isSpace() || base.back() == '.'))
        base.chop(1);
    // A name such as "..." has nothing left by now.
    if (base.trimmed().isEmpty())
        base = QStringLiteral("file");
    // A file name holds at most 255 bytes; keep the extension when shortening.
    constexpr qsizetype kMaxBytes = 200;
    // Counted in UTF-8 bytes, not characters. For 100 Chinese characters of 3 bytes each plus
    // ".pdf", the tail takes 4 bytes and leaves room for 196, so 65 characters stay and the name
    // ends at 199 bytes.
    if (base.toUtf8().size() > kMaxBytes) {
        const QString fullSuffix = QFileInfo(base).suffix();
        const QString stem = fullSuffix.isEmpty() ? base : base.left(base.size() - fullSuffix.size() - 1);
        const QString suffix = leftWholeCharacters(fullSuffix, [](QStringView s) { return s.size() <= 16; });
        const QString tail = suffix.isEmpty() ? QString() : '.' + suffix;
        const qsizetype room = kMaxBytes - tail.toUtf8().size();
        base = leftWholeCharacters(stem, [room](QStringView s) { return s.toUtf8().size() <= room; }) + tail;
    }
    return base;
}

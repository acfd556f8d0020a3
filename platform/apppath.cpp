#include "platform/apppath.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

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
        if (QFile::exists(target))
            continue;
        for (const QString& src : sources) {
            if (QFile::exists(src + "/" + name) && QFile::copy(src + "/" + name, target)) {
                QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
                break;
            }
        }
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
    if (seeded != dir) {
        QDir().mkpath(dir);
        seed(dir);
        seeded = dir;
    }
    return dir;
}

QString AppFile(const QString& relative)
{
    const QString path = AppPath() + "/" + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

QString AppFolder(const QString& relative)
{
    const QString path = AppPath() + "/" + relative;
    QDir().mkpath(path);
    return path;
}

QString SafeFileName(const QString& name)
{
    QString base = name;
    base.replace('\\', '/');
    base = base.section('/', -1);
    base.remove(QChar(0));
    while (base.startsWith('.'))
        base.remove(0, 1);
    base.replace("..", "_");
    if (base.trimmed().isEmpty())
        base = QStringLiteral("file");
    return base;
}

#include "projects/application_rules.h"
#include "platform/apppath.h"
#include <QDir>
#include <QFileInfo>

namespace application {

QString composeAddress(const QList<TickedNode>& ticked)
{
    QString a;
    bool open = false;
    QString group;
    for (const TickedNode& n : ticked) {
        if (n.room.isEmpty()) {
            if (open)
                a += ')';
            open = false;
            if (!a.isEmpty())
                a += ',';
            a += n.building;
            continue;
        }
        if (!open || n.building != group) {
            if (open)
                a += ')';
            if (!a.isEmpty())
                a += ',';
            a += n.building + '(';
            open = true;
            group = n.building;
        }
        if (!a.endsWith('('))
            a += ',';
        a += n.room;
    }
    if (open)
        a += ')';
    return a;
}

QString stagedName(const QString& storedName)
{
    QString base = SafeFileName(storedName);
    for (QChar& ch : base)
        if (ch.unicode() < 0x20 || QStringLiteral(":*?\"<>|").contains(ch))
            ch = '_';
    // A file name holds at most 255 bytes; keep the extension when shortening.
    if (base.toUtf8().size() > 200) {
        const QString suffix = QFileInfo(base).suffix().left(16);
        QString stem = suffix.isEmpty() ? base : base.left(base.size() - suffix.size() - 1);
        while ((stem + '.' + suffix).toUtf8().size() > 200 && !stem.isEmpty())
            stem.chop(1);
        base = suffix.isEmpty() ? stem : stem + '.' + suffix;
    }
    return base;
}

QString stagedPath(qint64 id, const QString& storedName)
{
    const QString root = QDir(AppFolder(QStringLiteral("Temp"))).canonicalPath();
    const QString folder = AppFolder(QStringLiteral("Temp/") + QString::number(id));
    const QString path = QDir(folder).canonicalPath() + '/' + stagedName(storedName);
    if (root.isEmpty() || !QDir::cleanPath(path).startsWith(root + '/'))
        return QString();
    return QDir::cleanPath(path);
}

bool runsAsProgram(const QString& path)
{
    static const QStringList kinds{"exe", "com", "bat", "cmd", "scr", "msi", "js", "vbs", "ps1", "sh", "desktop",
                                   "appimage", "jar", "py", "pif", "lnk"};
    const QFileInfo f(path);
    return kinds.contains(f.suffix().toLower()) || (f.exists() && f.isExecutable());
}

}

#include "projects/application_rules.h"
#include "platform/apppath.h"
#include "platform/shell.h"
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
    return SafeFileName(storedName);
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
    return RunsAsProgram(path);
}

}

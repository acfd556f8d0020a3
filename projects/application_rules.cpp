/*
 * Turns ticked address nodes into one line of text and gives documents and attachments a file name
 * and a place under Temp. The naming functions all end in stagedName(), so a staged path and a
 * document name follow the same rule. Nothing is kept between calls.
 */
#include "projects/application_rules.h"
#include "platform/apppath.h"
#include "platform/printer.h"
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
        // A room whose building differs from the open group closes it: X/1, then Y/3 give
        // "X(1),Y(3)".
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

QString fittedStagedName(const QString& part, const QString& tail)
{
    if (part.trimmed().isEmpty())
        return stagedName(tail);
    // A separator in the part is no folder.
    QString safe = part;
    safe = stagedName(safe.replace('/', '_').replace('\\', '_'));
    // Cut as printed files are named, to the room stagedName() keeps (it would cut the tail).
    static const QString beyondStaged(255 - 200, QLatin1Char('_'));
    // The 55 underscores count as tail while the part is cut, then are chopped off again.
    return stagedName(fittedFileName(safe, tail + beyondStaged).chopped(beyondStaged.size()));
}

QString stagedPath(qint64 id, const QString& storedName)
{
    const QString root = QDir(AppFolder(QStringLiteral("Temp"))).canonicalPath();
    const QString folder = AppFolder(QStringLiteral("Temp/") + QString::number(id));
    const QString path = QDir(folder).canonicalPath() + '/' + stagedName(storedName);
    // canonicalPath() is empty for a folder that does not exist. The added '/' keeps a sibling
    // such as "Temp2" from passing as "Temp".
    if (root.isEmpty() || !QDir::cleanPath(path).startsWith(root + '/'))
        return QString();
    return QDir::cleanPath(path);
}

bool runsAsProgram(const QString& path)
{
    return RunsAsProgram(path);
}

}

#pragma once
// Rules of the application window that need no widget: the address written from the ticked
// buildings and rooms, and where a stored attachment is put for opening.
#include <QList>
#include <QString>

namespace application {

// A ticked node of the address tree, in tree order.
struct TickedNode {
    QString building;   // the text of the building (its own text for a building node)
    QString room;       // empty for a building node
};
// Whole buildings by their address, rooms as their building followed by the rooms in
// parentheses, all separated by ",": rooms 1 and 2 of X and the whole of Y give "X(1,2),Y".
// Consecutive rooms of buildings with the same text form one group.
QString composeAddress(const QList<TickedNode>& ticked);

// The staged copy of attachment `id` named `storedName`: Temp/<id>/<a safe base name> below the
// program folder (folders created owner-only). The name loses folders, "..", leading dots and
// characters no file system takes, and is shortened to fit a file name (extension kept).
// Empty when the path would not lie inside the staging folder.
QString stagedPath(qint64 id, const QString& storedName);
// A name that is safe as the last part of a path, as stagedPath() uses it.
QString stagedName(const QString& storedName);
// The safe name of a document made of a part that varies (a project's name) and a tail that names
// the document ("开工通知书.docx"): a name too long for a file cuts the part, on a character's
// boundary, never the tail. `tail` is safe already.
QString fittedStagedName(const QString& part, const QString& tail);
// Programs and scripts are not handed to the desktop: it would run them.
bool runsAsProgram(const QString& path);

}

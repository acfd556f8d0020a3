#pragma once
// A project's files as its sheets list them, and their opening: a stored file is fetched once
// into its own folder below Temp (see stagedPath) and handed to the desktop.
#include <QByteArray>
#include <QList>
#include <QString>

namespace application {

// A file on a sheet: stored (id set) or chosen and not stored yet (path set).
struct FileLine {
    qint64 id = 0;
    QString name, kind;   // stored name and 性质
    QString step;         // 序 of the approval step it was added at
    QString path;         // the chosen file, before it is stored
    bool staged = false;  // the stored bytes are in the staged copy
};

// The stored files of a project, oldest first; a failed read is told and gives none.
QList<FileLine> storedFiles(const QString& number);
// Writes a stored file's bytes as its staged copy (owner-only); its path, or empty after
// telling the user why not.
QString stageCopy(qint64 id, const QString& name, const QByteArray& bytes);
// Opens the file: a stored one is fetched into its staged copy the first time. Programs and
// scripts are not handed to the desktop. Failures are told to the user.
void openFileLine(FileLine& f);

}

#pragma once
#include <QString>
#include <QStringList>

// The files of an embedded database belong to the database layer alone. SQLite's locks are
// POSIX record locks, held by the process: closing any descriptor of the file, anywhere in the
// program, drops all of them, and another program then takes itself for the last user, folds
// the write-ahead log in and deletes it while this program still writes to it. No dialog, icon
// lookup or file routine may open these files.
namespace DatabaseFiles {
// The database layer names each embedded database file it opens, and releases it on closing.
void protect(const QString& databaseFile);
void release(const QString& databaseFile);
// True when `path` names, directly or through a link, a database file the program has open or
// one of its companions (-wal, -shm, -journal). Only looks at names and inodes.
bool isDatabaseFile(const QString& path);
// True when the folder holds a database file the program has open.
bool holdsDatabase(const QString& folder);

// Whether another process has the database open: it holds a lock on the file or its shared
// memory. Opens the files to ask, so it answers true, without looking, for a database this
// process has opened.
bool inUseElsewhere(const QString& databaseFile);
// The companion files of a database that exist now.
QStringList companions(const QString& databaseFile);

// Why the database cannot be written, for the user, naming the file or folder; empty when
// nothing stands in the way. A file or folder counts as read-only when its mode lets nobody
// write it (restored from read-only media) or this user may not. A companion an earlier
// read-only use left read-only is mended first when no other program has the database open:
// it gets the database file's mode, as SQLite gives it, and a shared-memory file that still
// cannot be written is removed (SQLite builds it again from the log).
QString writeBlocker(const QString& databaseFile);
}

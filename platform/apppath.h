#pragma once
#include <QString>

// The program folder of the original: where templates, logs, Temp, MDI.BMP and
// Command.Dll live. It is the user's data folder (VELTRANE_HOME overrides), seeded
// from the installed files on first use.
QString AppPath();
// The program folder and all it holds are its user's alone: folders 0700, files 0600.
// A file or folder below AppPath(); folders are created on demand, owner-only.
QString AppFile(const QString& relative);
QString AppFolder(const QString& relative);
// The embedded database's own folder below AppPath(): no dialog starts there and no document
// is written there (only the database layer opens what it holds).
QString DatabaseFolder();
// Folder 0700 or file 0600 (links are left alone).
void OwnerOnly(const QString& path);
// Tightens everything already in AppPath() (folders 0700, files 0600); run at start.
void TightenAppPath();
// From now on what the process creates, through whichever library or program it starts, is
// its user's alone (files 0600, folders 0700); run first thing at start.
void KeepNewFilesPrivate();
// Reduces a stored or typed file name to a safe base name inside a staging folder
// (no separators, no "..", no leading dot, no blanks or dots at its end, no control (DEL included)
// or reserved characters, at most 200 bytes with its extension kept, shortened by whole characters).
QString SafeFileName(const QString& name);

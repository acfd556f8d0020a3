#pragma once
#include <QString>

// The program folder of the original: where templates, logs, Temp, MDI.BMP and
// Command.Dll live. It is the user's data folder (VELTRANE_HOME overrides), seeded
// from the installed files on first use.
QString AppPath();
// A file or folder below AppPath(); folders are created on demand.
QString AppFile(const QString& relative);
QString AppFolder(const QString& relative);
// Reduces a stored or typed file name to a safe base name inside a staging folder
// (no separators, no "..", no leading dot).
QString SafeFileName(const QString& name);

#pragma once
#include <QString>

// Converts a file with the headless office suite, as an outside reader of what the program
// writes; format is the suite's "--convert-to" argument. Runs one conversion at a time across
// the test processes (each start is heavy), with a private profile under outDir. Returns the
// converted file's path, or an empty text with the reason in *error.
QString officeConvert(const QString& file, const QString& format, const QString& outDir, QString* error);

#pragma once
#include <QString>

// Per-user settings store: app "Orvane2011" lives in <config>/Orvane2011.ini with
// sections such as [DBConfig] and [CompanyName]. VELTRANE_CONFIG_DIR moves the folder.
QString settingsDir();
QString settingsFile(const QString& app);
// A missing key reads as `def` (empty text by default).
QString GetSetting(const QString& app, const QString& section, const QString& key,
                   const QString& def = QString());
// Writes a value; the file is created readable by its owner only.
void SaveSetting(const QString& app, const QString& section, const QString& key,
                 const QString& value);
bool settingsExist(const QString& app);

#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Per-user settings store: app "Orvane2011" lives in <config>/Orvane2011.ini with
// sections such as [DBConfig] and [CompanyName]. VELTRANE_CONFIG_DIR moves the folder.
QString settingsDir();
QString settingsFile(const QString& app);
// A missing key reads as `def` (empty text by default).
QString GetSetting(const QString& app, const QString& section, const QString& key,
                   const QString& def = QString());
// Writes a value; the file is created readable by its owner only. True when the file, read
// again, holds it: a file the user may not write keeps its old values.
bool SaveSetting(const QString& app, const QString& section, const QString& key,
                 const QString& value);
// Several values of one section in one write of the file, true when each reads back.
bool SaveSettings(const QString& app, const QString& section, const QList<QPair<QString, QString>>& values);
// The keys the section holds.
QStringList SettingKeys(const QString& app, const QString& section);
bool settingsExist(const QString& app);

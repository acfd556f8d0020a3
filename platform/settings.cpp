/*
 * Keeps each app's settings in an INI file of its own, addressed as section/key. Reads open the
 * file anew on each call, while writes go through SaveSettings(), which reads the values back
 * before reporting success.
 */
#include "platform/settings.h"
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

QString settingsDir()
{
    // An empty variable counts as unset.
    QByteArray env = qgetenv("VELTRANE_CONFIG_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/veltrane";
}

QString settingsFile(const QString& app) { return settingsDir() + "/" + app + ".ini"; }

bool settingsExist(const QString& app) { return QFile::exists(settingsFile(app)); }

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& def)
{
    QSettings s(settingsFile(app), QSettings::IniFormat);
    return s.value(section + "/" + key, def).toString();
}

bool SaveSettings(const QString& app, const QString& section, const QList<QPair<QString, QString>>& values)
{
    QDir().mkpath(settingsDir());
    const QString path = settingsFile(app);
    // The file is made empty first, so that its permissions are narrowed before any value is in
    // it.
    if (!QFile::exists(path)) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    {
        QSettings s(path, QSettings::IniFormat);
        for (const auto& [key, value] : values)
            s.setValue(section + "/" + key, value);
        s.sync();
    }
    // Writing may replace the file with a new one, so the permissions are set again.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // The toolkit keeps a value it could not write among the file's values for the process, and
    // says so only by its status: a new reader of the file reports the failed write again.
    QSettings back(path, QSettings::IniFormat);
    if (back.status() != QSettings::NoError)
        return false;
    // One value missing or different fails the whole call, though others may have been written.
    for (const auto& [key, value] : values)
        if (!back.contains(section + "/" + key) || back.value(section + "/" + key).toString() != value)
            return false;
    return true;
}

bool SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    return SaveSettings(app, section, {{key, value}});
}

QStringList SettingKeys(const QString& app, const QString& section)
{
    QSettings s(settingsFile(app), QSettings::IniFormat);
    s.beginGroup(section);
    // Only keys directly in the section are listed, without those of nested groups.
    return s.childKeys();
}

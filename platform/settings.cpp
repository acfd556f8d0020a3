#include "platform/settings.h"
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

QString settingsDir()
{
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

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    QDir().mkpath(settingsDir());
    const QString path = settingsFile(app);
    if (!QFile::exists(path)) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    {
        QSettings s(path, QSettings::IniFormat);
        s.setValue(section + "/" + key, value);
        s.sync();
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

#include "app/connection.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/msgbox.h"
#include "platform/schema.h"
#include "platform/settings.h"

QString Store::get(const QString& section, const QString& key, const QString& def)
{
    return GetSetting(App, section, key, def);
}

ConnectionSettings connectionSettingsFromStore()
{
    ConnectionSettings s;
    const QString driver = Store::get(Store::Db, "Driver").trimmed();
    s.driver = driver.isEmpty() ? DbDriver::Sqlite : driverFromName(driver.toLower());
    s.server = Store::get(Store::Db, "Svr");
    s.port = Store::get(Store::Db, "Port").trimmed().toInt();
    s.user = Store::get(Store::Db, "UID");
    s.password = Store::get(Store::Db, "PWD");
    s.database = Store::get(Store::Db, "DBname");
    s.options = Store::get(Store::Db, "Options");
    s.readOnlyUser = Store::get(Store::Db, "ReadOnlyUID");
    s.readOnlyPassword = Store::get(Store::Db, "ReadOnlyPWD");
    return s;
}

bool OpenConnection(const QString& user, const QString& password, const QString& database,
                    const QString& server, DbDriver driver, int port, const QString& options)
{
    ConnectionSettings s;
    s.driver = driver;
    s.user = user;
    s.password = password;
    s.database = database;
    s.server = server;
    s.port = port;
    s.options = options;
    s.readOnlyUser = Store::get(Store::Db, "ReadOnlyUID");
    s.readOnlyPassword = Store::get(Store::Db, "ReadOnlyPWD");
    s.timeoutSeconds = 30;
    // A mistyped file name must not quietly become a new, empty database.
    s.mustExist = true;
    const bool ok = gConn.open(s);
    gConnString = gConn.describe();
    if (!ok) {
        // What failed in Chinese with the server's code; the driver's text (host, port, user) to the log.
        if (const DbError* why = gConn.openFailure())
            reportDbError(*why, DbErrorStyle::InfoText, QString(), QStringLiteral("信息文本"));
        return false;
    }
    // A database made by an earlier version gets the columns and the indexes the program now uses.
    upgradeSchema(gConn);
    // A database that grew (or shrank) much since its statistics would plan lists by stale counts.
    refreshStatistics(gConn);
    return true;
}

void LoadHandCursor() { gHandCursor = Qt::PointingHandCursor; }

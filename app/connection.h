#pragma once
#include "platform/db.h"
#include <QString>

// The per-user settings store of the program and its keys.
namespace Store {
inline const QString App = QStringLiteral("Orvane2011");
inline const QString Db = QStringLiteral("DBConfig");
inline const QString Company = QStringLiteral("CompanyName");
QString get(const QString& section, const QString& key, const QString& def = QString());
}

// The database settings as the store holds them: "Driver" (sqlite, postgres, odbc; default
// sqlite), "Svr", "Port", "UID", "PWD", "DBname" (for sqlite the file), "Options".
ConnectionSettings connectionSettingsFromStore();

// Opens gConn afresh from the four values (and the driver fields the store adds) handed to
// the driver one by one; gConnString describes it without the password. On failure shows
// "错误信息：" and what failed, in the reporter's words with the server's code (title "信息文本"),
// and returns false.
bool OpenConnection(const QString& user, const QString& password, const QString& database,
                    const QString& server, DbDriver driver = DbDriver::Sqlite, int port = 0,
                    const QString& options = QString());

// gHandCursor = the system's pointing hand.
void LoadHandCursor();

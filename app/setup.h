#pragma once
#include <QString>
#include <QStringList>

class QTextStream;
class QTranslator;

// Setting the program up: the first start of a new user, and the administrator's commands.
namespace Setup {
// While the settings name no database (no settings file, or one that holds only the emergency
// administrator's keys): writes the settings (embedded database in the database folder, the demo
// company's names) and, when that database file is missing, creates it with the schema and the
// demo company, so a new user can log in at once. Returns an error text.
QString ensureFirstStart();
// Whether the settings name a database: their database section holds a key besides the
// emergency administrator's.
bool databaseConfigured();
// The settings of a fresh installation, pointing at this database file; the administrator's
// keys already set are kept. False when the settings file could not be written.
bool writeDefaultSettings(const QString& databaseFile);
// The embedded database of a fresh installation, in the program folder's database folder.
QString defaultDatabaseFile();
// An embedded database that earlier versions kept among the program folder's files (where
// dialogs browse and documents are written) moves into the database folder, and DBname
// follows it. Run at start, before anything opens the database. A database another program
// has open stays for this start. Returns a text for the user when it could not move.
QString moveDatabaseToOwnFolder();

// veltrane --init-db [--demo]: the schema (and the demo company) on the configured database.
int initDatabase(bool demo, QTextStream& out, QTextStream& err);
// veltrane --set-admin-password USER: reads the password and stores its hash. A user code or
// password the login window cannot take as typed (a control character, more than its box
// holds) is refused; success is said only when the settings file reads back what was written.
int setAdminPassword(const QString& user, QTextStream& in, QTextStream& out, QTextStream& err);
// The program speaks Chinese (China) whatever the machine's locale: the default locale and
// Qt's own translations (buttons, printer dialog, calendar). Returns the installed
// translator (owned by the application), or null when Qt's catalogue is missing.
QTranslator* useChineseLocale();
// Runs a "--..." command; returns the exit code.
int runCommand(const QStringList& args);
}

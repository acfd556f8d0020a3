/*
 * Prepares the settings and the database the program opens, at first start or by command, and
 * relocates an embedded database kept among the program's own files. The keys of the settings'
 * database section are the shared state: databaseConfigured() tests for them,
 * writeDefaultSettings() fills them in, and the move rewrites DBname. ensureFirstStart() builds
 * the database first and writes the settings last, while initDatabase() writes missing settings
 * first and then opens whatever they name. The move has to run before a connection opens the file,
 * which is why initDatabase() starts with it.
 */
#include "app/setup.h"
#include "app/admin_login.h"
#include "app/connection.h"
#include "app/db_errors.h"
#include "platform/apppath.h"
#include "platform/db.h"
#include "platform/db_files.h"
#include "platform/schema.h"
#include "platform/settings.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {
// A new embedded database file is created owner-only first: SQLite gives its -wal and -shm
// files the same mode.
void createOwnerOnly(const QString& file)
{
    // WriteOnly creates a missing file but also empties an existing one, so both callers check
    // first that the file is not there. SQLite accepts the resulting empty file as a new database.
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.close();
    OwnerOnly(file);
}

void removeDatabaseFiles(const QString& file)
{
    // The empty suffix stands for the database file itself. A file that does not exist makes
    // remove() return false, which does not matter here.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(file + suffix);
}

// Reads one line from the terminal without showing it.
QString readSecretLine(QTextStream& in)
{
    // With input from a pipe or a file there is no echo to switch off, and the line is read as it
    // comes.
    const bool tty = ::isatty(STDIN_FILENO);
    termios old{};
    if (tty && tcgetattr(STDIN_FILENO, &old) == 0) {
        // Only the echo flag changes, and on a copy: line editing and Enter keep working, and the
        // earlier state stays in `old`.
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    // The line end is not part of the result. At end of input the line is null, which
    // setAdminPassword() refuses as an empty password.
    QString line = in.readLine();
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        // The user's Enter was not echoed either, so the line break is written here, to stderr
        // like the prompt.
        std::fputc('\n', stderr);
    }
    return line;
}

// The login window's boxes drop every control character typed or pasted (a tab or a line break
// becomes a blank) and hold as much as a one-line box does: a text outside that is never typed.
constexpr int kLoginBoxLength = 32767;
bool typeableAtLogin(const QString& text)
{
    // size() counts UTF-16 units, so a character outside the basic plane counts as two. A blank
    // (0x20) passes; a tab (0x09) does not.
    return text.size() <= kLoginBoxLength
        && std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// What the command says of a user code or password it refuses as untypeable.
QString untypeable(const QString& what)
{
    return QStringLiteral("%1中有登录时无法输入的字符（如制表符、换行符、空字符），或长于登录窗口能输入的 %2 个字符，"
                          "管理员登录没有设置。")
        .arg(what)
        .arg(kLoginBoxLength);
}

QString unwritableSettings()
{
    return QStringLiteral("设置文件 %1 不能写入（请检查它和它所在文件夹的权限）。").arg(QDir::toNativeSeparators(settingsFile(Store::App)));
}
}

QString Setup::defaultDatabaseFile() { return DatabaseFolder() + "/veltrane.db"; }

QString Setup::moveDatabaseToOwnFolder()
{
    // An empty result means either that the file moved or that there was nothing to move; a text
    // means the database is still used where it was.
    const bool configured = databaseConfigured();
    QString file = AppPath() + "/veltrane.db";
    if (configured) {
        // A missing or empty Driver counts as SQLite here, and " SQLite " does too after trimming
        // and lowering. For a database server there is no file to move.
        const QString driver = Store::get(Store::Db, "Driver").trimmed().toLower();
        if (!driver.isEmpty() && driver != QLatin1String("sqlite"))
            return {};
        file = Store::get(Store::Db, "DBname").trimmed();
    }
    const QFileInfo info(file);
    if (file.isEmpty() || info.isSymLink() || !info.isFile())
        return {};
    // Only a database among the program folder's own files moves; one kept elsewhere stays.
    const QString home = QFileInfo(AppPath()).canonicalFilePath();
    // Canonical paths have links resolved, so the comparison is between real folders. They are
    // empty for a folder that does not exist, and then nothing moves.
    const QString own = QFileInfo(DatabaseFolder()).canonicalFilePath();
    const QString folder = QFileInfo(info.canonicalFilePath()).path();
    // The added slash keeps sibling folders apart: with the root "/opt/app", "/opt/app/data" is
    // inside but "/opt/app2" is not. A file already in the database folder fails the last test
    // below, so later starts leave it alone.
    const auto inside = [](const QString& dir, const QString& root) { return dir == root || dir.startsWith(root + "/"); };
    if (home.isEmpty() || own.isEmpty() || !inside(folder, home) || inside(folder, own))
        return {};
    // Another copy of the program still works on it: it moves at a later start.
    if (DatabaseFiles::inUseElsewhere(info.absoluteFilePath()))
        return {};
    const QString source = info.canonicalFilePath();
    const QString target = DatabaseFolder() + "/" + info.fileName();
    const QString failed = QStringLiteral("数据库文件“%1”不能移到数据库文件夹“%2”，仍在原处使用")
                               .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(own));
    // A companion file left under the target's name counts as well: SQLite would take an old log
    // there as belonging to the moved database.
    if (QFileInfo::exists(target) || !DatabaseFiles::companions(target).isEmpty())
        return failed + QStringLiteral("：那里已有同名文件。");
    if (!DatabaseFiles::companions(source).isEmpty()) {
        // Left by an end that did not close the database: the last connection to close folds
        // the log into the file and removes it.
        Connection c;
        ConnectionSettings s;
        s.driver = DbDriver::Sqlite;
        s.database = source;
        s.mustExist = true;
        // A failed open is not reported by itself. What decides is whether the companion files are
        // gone afterwards, because only the main file is renamed and changes still in a log would
        // be left behind.
        if (c.open(s))
            c.close();
        if (!DatabaseFiles::companions(source).isEmpty())
            return failed + QStringLiteral("：数据库没有正常关闭。");
    }
    if (!QDir().rename(source, target))
        return failed + QStringLiteral("。");
    if (configured) {
        // File and DBname must change together. If the settings cannot be saved, the file goes
        // back to where DBname still points. Without configured settings nothing is saved: a moved
        // veltrane.db then lies at defaultDatabaseFile(), where ensureFirstStart() finds it.
        if (!SaveSetting(Store::App, Store::Db, "DBname", target)) {
            QDir().rename(target, source);
            return failed + QStringLiteral("：设置文件不能写入。");
        }
    }
    OwnerOnly(target);
    return {};
}

bool Setup::databaseConfigured()
{
    // Only the presence of a key counts, not its value: a section with an empty "Driver" is
    // configured, one with just the two administrator keys is not.
    const QStringList keys = SettingKeys(Store::App, Store::Db);
    return std::any_of(keys.begin(), keys.end(),
                       [](const QString& k) { return k != AdminLogin::UserKey && k != AdminLogin::PasswordKey; });
}

bool Setup::writeDefaultSettings(const QString& databaseFile)
{
    QList<QPair<QString, QString>> db = {
        {"Driver", "sqlite"}, {"Svr", ""}, {"Port", ""}, {"UID", ""}, {"PWD", ""},
        {"DBname", databaseFile}, {"Edition", ""}, {"Options", ""}, {"ReadOnlyUID", ""}, {"ReadOnlyPWD", ""},
    };
    // An administrator set before the first start stays set.
    const QStringList present = SettingKeys(Store::App, Store::Db);
    // Only missing administrator keys join the list, as empty entries; one that is present stays
    // out of it, so its value is not overwritten with an empty one.
    for (const QString& key : {AdminLogin::UserKey, AdminLogin::PasswordKey})
        if (!present.contains(key))
            db.append({key, QString()});
    // The company names are written only after the database section was saved.
    return SaveSettings(Store::App, Store::Db, db)
        && SaveSettings(Store::App, Store::Company,
                        {{"Name", QStringLiteral("示范物业管理有限公司")},
                         {"Name_ENG", QStringLiteral("Demo Property Management Co., Ltd.")}});
}

QString Setup::ensureFirstStart()
{
    if (databaseConfigured())
        return {};
    const QString file = defaultDatabaseFile();
    // An existing file is taken as it is, without schema or demo data being applied, so a database
    // just moved here keeps its contents.
    if (!QFile::exists(file)) {
        createOwnerOnly(file);
        Connection c;
        ConnectionSettings s;
        s.driver = DbDriver::Sqlite;
        s.database = file;
        QString error;
        if (!c.open(s, &error))
            return error;
        // The statistics come last, once the demo rows are in the tables.
        try {
            applySchema(c);
            applyDemo(c);
            updateStatistics(c);
        } catch (const DbError& e) {
            // The connection closes before its files are deleted. A half-built file left here
            // would pass the exists() test at the next start and be taken for a finished database.
            c.close();
            removeDatabaseFiles(file);
            return dbErrorText(e, DbErrorStyle::Description);
        }
        c.close();
    }
    // Written last, so that after a failed build the settings still name no database and the next
    // start tries again.
    if (!writeDefaultSettings(file))
        return unwritableSettings();
    return {};
}

int Setup::initDatabase(bool demo, QTextStream& out, QTextStream& err)
{
    // A database that could not move is still usable in its old place, so the note is printed and
    // the command goes on.
    const QString moveNote = moveDatabaseToOwnFolder();
    if (!moveNote.isEmpty())
        err << moveNote << Qt::endl;
    if (!databaseConfigured()) {
        // Said plainly: a settings file put elsewhere is not read, and the database built here is
        // the embedded one, not the server the administrator meant.
        const bool existed = settingsExist(Store::App);
        // `existed` has to be read before this call, which creates the file when there is none;
        // the message below depends on the difference.
        if (!writeDefaultSettings(defaultDatabaseFile())) {
            err << unwritableSettings() << Qt::endl;
            return 1;
        }
        if (existed)
            err << QStringLiteral("设置文件 ") << settingsFile(Store::App) << QStringLiteral(" 中没有数据库的设置。") << Qt::endl
                << QStringLiteral("已在这个设置文件中写入默认设置，数据库为内嵌数据库 ");
        else
            err << QStringLiteral("没有找到设置文件 ") << settingsFile(Store::App)
                << QStringLiteral("（VELTRANE_CONFIG_DIR 指的是存放 %1 的文件夹本身）。").arg(QFileInfo(settingsFile(Store::App)).fileName())
                << Qt::endl
                << QStringLiteral("已新建这个设置文件，数据库为内嵌数据库 ");
        err << defaultDatabaseFile() << QStringLiteral("；要使用数据库服务器，请在该文件的 [DBConfig] 中设置后重新运行。") << Qt::endl;
    }
    // Read from the store even when the defaults were just written, so both cases continue the
    // same way.
    ConnectionSettings s = connectionSettingsFromStore();
    if (s.driver == DbDriver::Sqlite && !s.database.isEmpty() && !QFileInfo::exists(s.database))
        createOwnerOnly(s.database);
    Connection c;
    QString error;
    if (!c.open(s, &error)) {
        err << QStringLiteral("数据库连接失败：") << error << Qt::endl;
        return 1;
    }
    try {
        // Set up before: said so, and brought up to the program's columns and indexes only; the
        // tables and the data stay as they are.
        if (schemaPresent(c)) {
            // On this path --demo has no effect, and the command still succeeds with exit code 0.
            const int added = upgradeSchema(c);
            out << QStringLiteral("数据库早已建立，没有再建立：")
                << (s.driver == DbDriver::Sqlite ? QStringLiteral("内嵌数据库 ") + s.database : c.describe())
                << (added > 0 ? QStringLiteral("（补上了缺少的%1个表列或索引）").arg(added) : QString()) << Qt::endl;
            c.close();
            return 0;
        }
        applySchema(c);
        if (demo)
            applyDemo(c);
        updateStatistics(c);
        // Stored SQL of print formats reads through this login only.
        grantReadOnlyLogin(c, s.readOnlyUser, s.readOnlyPassword);
    } catch (const DbError& e) {
        err << QStringLiteral("建立数据库失败：") << dbErrorText(e, DbErrorStyle::NumberSemicolon) << Qt::endl;
        if (!e.hasProgramText())
            err << QStringLiteral("数据库的原始错误信息已记入：") << dbErrorLogFile() << Qt::endl;
        c.close();
        return 1;
    }
    out << QStringLiteral("数据库已建立：")
        << (s.driver == DbDriver::Sqlite ? QStringLiteral("内嵌数据库 ") + s.database : c.describe())
        << (demo ? QStringLiteral("（含示范数据）") : QString()) << Qt::endl;
    c.close();
    return 0;
}

int Setup::setAdminPassword(const QString& user, QTextStream& in, QTextStream& out, QTextStream& err)
{
    // Exit code 2 means wrong usage, 1 a refused or failed setting. The user code is checked
    // before the password is asked for.
    if (user.isEmpty()) {
        err << QStringLiteral("用法：veltrane --set-admin-password 用户名") << Qt::endl;
        return 2;
    }
    if (!typeableAtLogin(user)) {
        err << untypeable(QStringLiteral("用户名")) << Qt::endl;
        return 1;
    }
    // The prompt goes to stderr, which leaves stdout to the success message, and is flushed
    // because the next step waits for input.
    err << QStringLiteral("密码：") << Qt::flush;
    const QString password = readSecretLine(in);
    if (password.isEmpty()) {
        err << QStringLiteral("密码不能为空!") << Qt::endl;
        return 1;
    }
    if (!typeableAtLogin(password)) {
        err << untypeable(QStringLiteral("密码")) << Qt::endl;
        return 1;
    }
    // User code and password hash are saved in one call; the password itself is not stored.
    if (!SaveSettings(Store::App, Store::Db,
                      {{AdminLogin::UserKey, user}, {AdminLogin::PasswordKey, AdminLogin::hashPassword(password)}})) {
        err << unwritableSettings() << QStringLiteral("管理员登录没有设置。") << Qt::endl;
        return 1;
    }
    out << QStringLiteral("已设置管理员登录：") << user << Qt::endl;
    return 0;
}

QTranslator* Setup::useChineseLocale()
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // The application object must exist by now, since it becomes the translator's owner.
    auto* qt = new QTranslator(QCoreApplication::instance());
    // The default locale stays Chinese even when no catalogue is found; only Qt's own texts then
    // remain untranslated.
    if (!qt->load(chinese, QStringLiteral("qt"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return nullptr;
    }
    QCoreApplication::installTranslator(qt);
    return qt;
}

int Setup::runCommand(const QStringList& args)
{
    QTextStream in(stdin), out(stdout), err(stderr);
    // value() yields an empty string for a missing argument: no command ends in the usage line,
    // and "--set-admin-password" without a name reaches that method's own usage message. Both
    // return 2.
    const QString command = args.value(0);
    if (command == "--init-db")
        return initDatabase(args.contains("--demo"), out, err);
    if (command == "--set-admin-password")
        return setAdminPassword(args.value(1), in, out, err);
    err << "veltrane [--init-db [--demo] | --set-admin-password USER]" << Qt::endl;
    return 2;
}

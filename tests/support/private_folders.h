#pragma once
// Every test and benchmark program runs inside folders of its own, whatever the environment it
// was started in names: the home folder, the desktop's folders for data, settings, caches and
// state, the program folder (VELTRANE_HOME), the settings folder (VELTRANE_CONFIG_DIR), printed
// files (VELTRANE_PRINT_DIR, and no printer of the machine's) all lie below one temporary folder,
// removed when the program ends. No test reads or writes its user's own.
// scripts/check_private_folders.sh runs a test program with those folders watched.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <utility>

namespace PrivateFolders {
namespace detail {
inline QTemporaryDir*& folder()
{
    static QTemporaryDir* dir = nullptr;
    return dir;
}
// Each variable and the folder below the temporary one it names; the rest are set as they are.
inline QList<QPair<QByteArray, QString>> places()
{
    const QString root = folder()->path();
    return {
        {"HOME", root + "/home"},
        {"XDG_CONFIG_HOME", root + "/home/.config"},
        {"XDG_DATA_HOME", root + "/home/.local/share"},
        {"XDG_CACHE_HOME", root + "/home/.cache"},
        {"XDG_STATE_HOME", root + "/home/.local/state"},
        {"XDG_RUNTIME_DIR", root + "/runtime"},
        {"VELTRANE_HOME", root + "/program"},
        {"VELTRANE_CONFIG_DIR", root + "/settings"},
        {"VELTRANE_PRINT_DIR", root + "/print"},
        // The printers the print system names: a server that is not there has none.
        {"CUPS_SERVER", root + "/no-print-server"},
    };
}
}

// The folder the others lie in; empty before enter().
inline QString root() { return detail::folder() ? detail::folder()->path() : QString(); }

// Points every variable at its folder again (after a test moved or unset one).
inline void restore()
{
    if (!detail::folder())
        return;
    for (const auto& [name, path] : detail::places())
        qputenv(name.constData(), QFile::encodeName(path));
    // Files are handed to the desktop to open only when a test asks for it.
    qputenv("VELTRANE_NO_OPEN", "1");
}

// Makes the folders and points the variables at them; first thing in main(), before anything
// reads one. The test database's server password file, when the user keeps one in the home left
// behind, is still read: it is the tests' own setting.
inline void enter()
{
    if (detail::folder())
        return;
    const QString home = QDir::homePath();
    for (const auto& [variable, file] : {std::pair{"PGPASSFILE", "/.pgpass"}, std::pair{"PGSERVICEFILE", "/.pg_service.conf"}})
        if (!qEnvironmentVariableIsSet(variable) && QFile::exists(home + file))
            qputenv(variable, QFile::encodeName(home + file));
    detail::folder() = new QTemporaryDir(QDir::tempPath() + "/veltrane-private-XXXXXX");
    if (!detail::folder()->isValid())
        qFatal("no temporary folder of the program's own: %s", qPrintable(detail::folder()->errorString()));
    for (const auto& [name, path] : detail::places())
        if (name != "CUPS_SERVER")
            QDir().mkpath(path);
    // The toolkit uses a run-time folder only when it is its user's alone.
    QFile::setPermissions(root() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    restore();
}

// Removes the folders; at the end of main() (a program that ends otherwise leaves them in the
// temporary folder).
inline void leave()
{
    delete detail::folder();
    detail::folder() = nullptr;
}
}

/*
 * Turns a launcher's command line into an identity confirmed by the database, and tells the
 * launcher of a logout through a file and its window. The caller checks enabled(), cuts the fields
 * and connects gConn before verifiedIdentity(), which uses only the claimed user and post.
 */
#include "app/launcher.h"
#include "app/staff_store.h"
#include "platform/db.h"
#include "app/connection.h"
#include "platform/apppath.h"
#include "platform/gbk.h"
#include "platform/shell.h"
#include <QFile>

bool Launcher::enabled()
{
    const QString on = Store::get(QStringLiteral("Veltrane"), QStringLiteral("LauncherMode")).trimmed();
    return on == "1" || on.compare("true", Qt::CaseInsensitive) == 0;
}

QStringList Launcher::commandLineFields(const QString& commandLine)
{
    const QStringList parts = commandLine.split(',');
    if (parts.size() < 10)
        return {};
    return parts.mid(0, 10);
}

QStringList Launcher::verifiedIdentity(const QStringList& fields)
{
    if (fields.size() < 10)
        return {};
    const QString user = fields[0].trimmed();
    const QString post = fields[4].trimmed();
    if (user.isEmpty() || post.isEmpty() || user == SuperUser)
        return {};
    const QList<PostEntry> posts = StaffStore::currentPosts(gConn, user, post);
    // No row refutes the claim and several leave the post ambiguous, so both give an empty list.
    if (posts.size() != 1)
        return {};
    QStringList id;
    for (const QString& f : posts.first().fields)
        id << f.trimmed();
    return id;
}

bool Launcher::signalLogout()
{
    QFile f(AppFile("Command.Dll"));
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (ok) {
        ok = f.write(Gbk::encode(QStringLiteral("注销")) + "\r\n") >= 0;
        f.close();
    }
    // The launcher comes forward even when the file could not be written; the result speaks only
    // of the file.
    activate();
    return ok;
}

void Launcher::activate() { ActivateWindowByTitle(WindowTitle); }

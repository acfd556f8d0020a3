/*
 * Lists a project's attachments and opens one of them. For a stored file, openFileLine gets the
 * bytes from the database, has stageCopy write them and sets `staged` on the caller's line, so
 * only later openings of that same line skip the database.
 */
#include "projects/attachment_files.h"
#include "app/db_errors.h"
#include "platform/apppath.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "projects/application_rules.h"
#include "projects/application_store.h"
#include <QFile>

namespace application {

QList<FileLine> storedFiles(const QString& number)
{
    QList<FileLine> out;
    try {
        for (const Attachment& a : attachments(gConn, number))
            out.append({a.id, a.name, a.kind, a.step, QString(), false});
    } catch (const DbError& e) {
        reportDbError(e);
    }
    return out;
}

QString stageCopy(qint64 id, const QString& name, const QByteArray& bytes)
{
    const QString path = stagedPath(id, name);
    if (path.isEmpty())
        return QString();
    QFile out(path);
    // A short write counts as a failure too, so a truncated copy is never returned as a usable
    // path.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
        MsgBox(QStringLiteral("附件无法写入临时文件夹：") + path);
        return QString();
    }
    out.close();
    OwnerOnly(path);
    return path;
}

void openFileLine(FileLine& f)
{
    QString path = f.path;
    if (f.id != 0) {
        path = stagedPath(f.id, f.name);
        if (path.isEmpty())
            return;
        if (!f.staged) {
            try {
                const std::optional<QByteArray> bytes = attachmentContent(gConn, f.id);
                if (!bytes) {
                    MsgBox(QStringLiteral("这个附件已不在数据库中。"));
                    return;
                }
                if (stageCopy(f.id, f.name, *bytes).isEmpty())
                    return;
                // Set only after the whole copy is written; after a failure the next opening
                // fetches the bytes again.
                f.staged = true;
            } catch (const DbError& e) {
                reportDbError(e);
                return;
            }
        }
    }
    // A file not stored yet (id 0) is opened from where the user chose it, with no stored name.
    OpenStagedFile(path, f.id != 0 ? f.name : QString());
}

}

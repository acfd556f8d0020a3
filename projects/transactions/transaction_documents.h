#pragma once
// The notices the transactions panel issues as Word documents from the user's templates (the
// start-work notice, the rectification and the stop-work notice) and where files taken out of the
// database are put for opening. Free of widgets.
#include "platform/docx_template.h"
#include "projects/transactions/transaction_records_store.h"
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace projects::documents {

// The template's extension: the part of its file name after the last "."; "docx" without one.
QString templateExtension(const QString& templatePath);
// The notice's file in the program folder: project name and notice word ("开工通知书",
// "整改通知书", "停工整顿通知书") as a safe file name, with the template's extension. A name too
// long for a file cuts the project name, never the notice word; a name some file holds already
// takes a number after the word ("开工通知书(2)").
QString noticeFile(const QString& projectName, const QString& noticeWord, const QString& templatePath);

// The placeholders of the start-work notice, in the order they are replaced.
QList<docx::Value> startNoticeValues(const records::Project& p, const records::Notice& n,
                                     const QString& issuerDeptText, const QDate& day);
// The placeholders of a rectification or stop-work notice.
QList<docx::Value> abnormalNoticeValues(const records::Project& p, const QString& recordNo, const QString& content,
                                        const QString& deptName, const QString& userName, const QDate& day);

// Makes the notice from the template: the message to show when it cannot (empty on success);
// the document's bytes go to `bytes`, the file to `outputPath`. Protected for reading only,
// with the configured password when one is set.
QString makeNotice(const QString& templatePath, const QString& outputPath, const QList<docx::Value>& values,
                   QByteArray* bytes);

// A stored file put below the program folder for opening: <folder>/<id>/<safe name>, owner-only,
// holding exactly the bytes. A file of that name is replaced only while it holds what was last
// written there (or these bytes): one changed since goes on, and the bytes go beside it as
// "<name>(2).<ext>" (the next number free). *kept names the changed copy when the one beside is
// made now, and is empty when that copy was there already. Empty when it cannot be written there.
QString stageFile(const QString& folder, qint64 id, const QString& storedName, const QByteArray& bytes,
                  QString* kept = nullptr);
// Opens a staged file with the desktop's program; programs and scripts are refused with a message
// naming the file as stored (`storedName`; empty: as staged).
void openStaged(const QString& path, const QString& storedName = {});

}

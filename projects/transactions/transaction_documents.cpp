/*
 * Finds places for document files and writes them: notices filled from a Word template, and stored
 * bytes put on disk for opening. For a notice, noticeFile() yields a free path and one of the two
 * value builders the placeholder texts; makeNotice() takes both and reports a failure as message
 * text. For a stored file, stageFile() chooses a path under the program folder, writes it and
 * remembers a digest, by which a later call tells a copy the user changed from one it may replace.
 */
#include "projects/transactions/transaction_documents.h"

#include "platform/apppath.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "projects/application_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QCursor>
#include <QHash>
#include <QGuiApplication>
#include <QSaveFile>

namespace projects::documents {

namespace {

// The text after the last "/" or "\" (names written on Windows keep their backslashes).
QString baseName(const QString& path) { return path.mid(std::max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1); }

QString dayText(const QDate& d) { return d.toString("yyyy-MM-dd"); }

// What was last written to each staged file, by path (a digest of its bytes).
QHash<QString, QByteArray>& written()
{
    // Kept in memory only: after a restart a file staged earlier is replaceable only if it already
    // holds the very bytes to be written.
    static QHash<QString, QByteArray> digests;
    return digests;
}

// A staged file may be written over when there is none, or it holds what was last written there
// or the very bytes about to be written: nothing the user typed into it is lost.
bool replaceable(const QString& path, const QByteArray& digest)
{
    QFile f(path);
    if (!f.exists())
        return true;
    // A file that cannot be read counts as changed, so the caller moves on to the next name.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    const QByteArray now = hash.result();
    return now == digest || now == written().value(path);
}

}

QString templateExtension(const QString& templatePath)
{
    const QString name = baseName(templatePath);
    const int dot = name.lastIndexOf('.');
    // The letter case is kept, so "a.DOTX" gives "DOTX"; a name ending in a dot gives "docx", like
    // one without a dot.
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1);
    return ext.isEmpty() ? QStringLiteral("docx") : ext;
}

QString noticeFile(const QString& projectName, const QString& noticeWord, const QString& templatePath)
{
    const QDir folder(AppPath());
    const QString extension = application::stagedName(templateExtension(templatePath));
    // The first round tries the bare word, the later ones "(2)", "(3)" and so on, until a name is
    // free.
    for (int n = 1;; ++n) {
        const QString word = n == 1 ? noticeWord : noticeWord + "(" + QString::number(n) + ")";
        const QString path = folder.filePath(application::fittedStagedName(projectName, word + "." + extension));
        // Another document's file (or an earlier issue's) is never written over.
        if (!QFileInfo::exists(path))
            return path;
    }
}

QList<docx::Value> startNoticeValues(const records::Project& p, const records::Notice& n,
                                     const QString& issuerDeptText, const QDate& day)
{
    // The department comes as code, blank, name: "03 工程部" has its blank at 2, and the text from 3
    // on is "工程部". Without a blank the placeholder is filled with nothing.
    const int blank = issuerDeptText.indexOf(' ');
    return {
        {"通知单编号", n.number},
        {"工程编号", p.number},
        {"工程名称", p.name},
        {"施工单位", p.company},
        {"通知单备注", n.remark},
        {"开工日期", n.startDate.isValid() ? dayText(n.startDate) : QString()},
        {"施工期限", n.periodFrom + " - " + n.periodTo},
        {"工程地址", p.address},
        {"签发部门", blank < 0 ? QString() : issuerDeptText.mid(blank + 1)},
        {"签发人", n.issuer},
        {"签发日期", dayText(day)},
    };
}

// Here deptName goes in as it is; no code is cut off in front, unlike in startNoticeValues().
QList<docx::Value> abnormalNoticeValues(const records::Project& p, const QString& recordNo, const QString& content,
                                        const QString& deptName, const QString& userName, const QDate& day)
{
    return {
        {"记录编号", recordNo},  {"工程编号", p.number}, {"工程名称", p.name},   {"施工单位", p.company},
        {"内容", content},       {"工程地址", p.address}, {"签发部门", deptName}, {"签发人", userName},
        {"签发日期", dayText(day)},
    };
}

// bytes must not be null, as its size and content are read for the write. It can be filled
// although the call fails, namely when only writing the file went wrong, so success is told by the
// empty return text.
QString makeNotice(const QString& templatePath, const QString& outputPath, const QList<docx::Value>& values,
                   QByteArray* bytes)
{
    const QString ext = templateExtension(templatePath).toLower();
    if (ext == "docm" || ext == "dotm")
        return "模板 " + templatePath + " 含有宏，不能使用，请另存为 .docx 模板。";
    QFile in(templatePath);
    if (!in.open(QIODevice::ReadOnly))
        return "在您的电脑上未找到 " + templatePath + " 这个模板，请核对！";
    const QByteArray templ = in.readAll();
    // Set after the early returns, so that each override of the cursor is matched by the restore
    // below.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const docx::Protection protection{true, GetSetting("Veltrane", "Documents", "ProtectionPassword")};
    const docx::Result r = docx::fill(templ, values, protection, bytes);
    QGuiApplication::restoreOverrideCursor();
    // Asked before the general check, because an old Word file is a failure too but gets advice of
    // its own.
    if (r.failure == docx::Failure::LegacyFormat)
        return "模板 " + templatePath + " 是旧的 Word 格式，请另存为 .docx 模板后再使用。";
    if (!r.ok())
        return "模板 " + templatePath + " 不是有效的 Word 文档。";
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves no half document at the path.
    QSaveFile out(outputPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(*bytes) != bytes->size() || !out.commit())
        return "无法写入文件 " + outputPath + "，请关闭已打开的同名文件后再试。";
    OwnerOnly(outputPath);
    return {};
}

QString stageFile(const QString& folder, qint64 id, const QString& storedName, const QByteArray& bytes, QString* kept)
{
    if (kept)
        kept->clear();
    const QString root = QDir(AppFolder(folder)).canonicalPath();
    const QString dir = AppFolder(folder + "/" + QString::number(id));
    const QString name = application::stagedName(baseName(storedName));
    QString path = QDir::cleanPath(QDir(dir).canonicalPath() + '/' + name);
    // The canonical paths have links resolved, and the path must still lie below root. The added
    // slash keeps a sibling such as "tu2" from passing for "tu". A folder that does not exist has
    // an empty canonical path and ends here too.
    if (root.isEmpty() || !path.startsWith(root + '/'))
        return {};
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    // A copy the user changed since it was written here is kept: the stored file goes beside it.
    const int dot = name.lastIndexOf('.');
    QString changed;
    // With "a.docx" changed by the user the next try is "a(2).docx", then "a(3).docx". A dot at
    // the very start of the name does not count as the start of an extension.
    for (int n = 2; !replaceable(path, digest); ++n) {
        changed = path;
        const QString tail = "(" + QString::number(n) + ")" + (dot > 0 ? name.mid(dot) : QString());
        path = QDir::cleanPath(QDir(dir).canonicalPath() + '/' + application::fittedStagedName(dot > 0 ? name.left(dot) : name, tail));
    }
    // Told once, when the copy beside is made; opening the same one again is no news.
    const bool made = !changed.isEmpty() && !QFileInfo::exists(path);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return {};
    OwnerOnly(path);
    // Noted only after the commit, so that after a failed write the old digest still matches the
    // old file.
    written().insert(path, digest);
    // changed is the last copy passed over: if "a.docx" and "a(2).docx" were both changed,
    // "a(2).docx" is named.
    if (kept && made)
        *kept = QFileInfo(changed).fileName();
    return path;
}

void openStaged(const QString& path, const QString& storedName)
{
    OpenStagedFile(path, storedName);
}

}

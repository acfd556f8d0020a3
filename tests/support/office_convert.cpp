/*
 * Finds soffice on the search path, waits its turn on a lock file in the temporary folder and runs
 * the suite as a child process. Success is judged by the expected output file being there, not by
 * the exit code. The lock is held until the function returns.
 */
#include "support/office_convert.h"
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>

QString officeConvert(const QString& file, const QString& format, const QString& outDir, QString* error)
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty()) {
        *error = "the test script installs the office suite (soffice)";
        return {};
    }
    QLockFile lock(QDir::temp().filePath("veltrane-office-convert.lock"));
    // Zero keeps a held lock from counting as stale by age, however long a conversion runs.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(15 * 60 * 1000)) {
        *error = "another conversion held the office suite too long";
        return {};
    }
    QProcess p;
    p.setWorkingDirectory(outDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", outDir);
    p.setProcessEnvironment(env);
    p.start(soffice, {"-env:UserInstallation=file://" + outDir + "/office-profile", "--headless", "--convert-to", format,
                      "--outdir", outDir, file});
    if (!p.waitForFinished(5 * 60 * 1000)) {
        p.kill();
        p.waitForFinished(5000);
        *error = "the conversion did not end";
        return {};
    }
    // Format "pdf:calc_pdf_Export" and file "list.v2.xlsx" give "list.v2.pdf".
    const QString extension = format.section(':', 0, 0);
    const QString out = QDir(outDir).filePath(QFileInfo(file).completeBaseName() + "." + extension);
    if (!QFileInfo::exists(out)) {
        *error = QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    return out;
}

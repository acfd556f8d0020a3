#pragma once
// What the window benchmarks share: a quiet message handler, the resident memory, and a database
// of the program's schema that is filled once (VELTRANE_BENCH_DB keeps it between runs).
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/schema.h"
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

class QuietDialogs : public DialogHandler {
public:
    int message(const QString&, int, const QString&) override { return vbOK; }
    bool input(const QString&, const QString&, QString&) override { return false; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    bool printerSetup(QPrinter&) override { return false; }
};

inline double residentMb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The engineering manager logged in on a pinned day, on the benchmark database; `fill` runs when
// the database is new. False when the database cannot be opened.
inline bool openBenchDatabase(const QTemporaryDir& dir, const QString& fileName, const std::function<void()>& fill)
{
    qputenv("VELTRANE_HOME", (dir.path() + "/home").toLocal8Bit());
    setDialogHandler(std::make_shared<QuietDialogs>());
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    setIdentity({"0101", "王建国", "D01", "工程部", "P0101", "工程部经理", "C1", "职能部门", "G1", "管理岗"});
    ConnectionSettings s;
    s.database = qEnvironmentVariable("VELTRANE_BENCH_DB", dir.path() + "/" + fileName);
    const bool fresh = !QFile::exists(s.database);
    QString err;
    if (!gConn.open(s, &err)) {
        fprintf(stderr, "%s\n", qPrintable(err));
        return false;
    }
    if (fresh) {
        applySchema(gConn);
        fill();
    }
    return true;
}

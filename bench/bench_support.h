#pragma once
// What the window benchmarks share: no dialogs, a pinned clock, the demo manager of 工程部
// logged in, a private program folder and the resident memory (their databases: bench_engine.h).
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/schema.h"
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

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

// After the QApplication exists.
inline void benchSetUp(const QTemporaryDir& dir)
{
    qputenv("VELTRANE_HOME", (dir.path() + "/home").toLocal8Bit());
    setDialogHandler(std::make_shared<QuietDialogs>());
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    setIdentity({"0101", "王建国", "D01", "工程部", "P0101", "工程部经理", "C1", "职能部门", "G1", "管理岗"});
}

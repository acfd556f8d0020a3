#pragma once
// What every window benchmark sets up: no dialogs, a pinned clock, the demo manager of 工程部
// logged in, and a private program folder under `dir`.
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include <QDateTime>
#include <QTemporaryDir>
#include <memory>

class QuietDialogs : public DialogHandler {
public:
    int message(const QString&, int, const QString&) override { return vbOK; }
    bool input(const QString&, const QString&, QString&) override { return false; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    bool printerSetup(QPrinter&) override { return false; }
};

// After the QApplication exists.
inline void benchSetUp(const QTemporaryDir& dir)
{
    qputenv("VELTRANE_HOME", (dir.path() + "/home").toLocal8Bit());
    setDialogHandler(std::make_shared<QuietDialogs>());
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    setIdentity({"0101", "王建国", "D01", "工程部", "P0101", "工程部经理", "C1", "职能部门", "G1", "管理岗"});
}

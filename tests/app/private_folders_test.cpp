// A test program runs inside folders of its own (tests/support/private_folders.h), whatever the
// environment named when it started and whatever an earlier case of it set or unset:
// scripts/check_private_folders.sh runs these cases with the user's folders watched.
#include "app/connection.h"
#include "app/db_errors.h"
#include "platform/apppath.h"
#include "platform/db.h"
#include "platform/printer.h"
#include "platform/settings.h"
#include "support/private_folders.h"
#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
bool inside(const QString& path, const QString& root)
{
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return !path.isEmpty() && !root.isEmpty() && p.startsWith(QDir::cleanPath(root) + "/");
}
}

// As a case did that kept a log in a folder of its own: the program folder moved, then unset, with
// the settings and printed files' folders.
TEST(PrivateFoldersTest, ACaseMovesTheProgramFolderAndUnsetsIt)
{
    QTemporaryDir elsewhere;
    qputenv("VELTRANE_HOME", elsewhere.path().toLocal8Bit());
    EXPECT_EQ(AppPath(), elsewhere.path());
    for (const char* variable : {"VELTRANE_HOME", "VELTRANE_CONFIG_DIR", "VELTRANE_PRINT_DIR", "HOME"})
        qunsetenv(variable);
}

// A case that sets nothing up (no fixture), after the one above: what the program writes where its
// user's files are lands in the test program's folders, and no printer of the machine's is seen.
TEST(PrivateFoldersTest, WhatACaseWritesLandsInTheTestProgramsOwnFolders)
{
    const QString root = PrivateFolders::root();
    logDbFailure(DbError::reported("lost connection", "57P01", DbErrorKind::LostConnection, false));
    ASSERT_TRUE(SaveSetting(Store::App, "Veltrane", "LauncherMode", "0"));
    Printer printer;
    printer.JobName = "自己的文件夹";
    printer.Print("x");
    printer.EndDoc();
    const QString folder = AppFolder("HTMLTemplate");
    const struct {
        const char* what;
        QString path;
        bool written;   // by the case (else a place the toolkit writes to)
    } places[] = {
        {"program folder", AppPath(), true},
        {"its picture", AppPath() + "/MDI.BMP", true},
        {"a folder in it", folder, true},
        {"database error log", dbErrorLogFile(), true},
        {"settings", settingsFile(Store::App), true},
        {"printed file", printer.outputFile(), true},
        {"home", QDir::homePath(), false},
        {"data", QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), false},
        {"settings of the desktop", QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), false},
        {"cache", QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation), false},
        {"run-time files", QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), false},
    };
    for (const auto& p : places) {
        EXPECT_TRUE(!p.written || QFileInfo::exists(p.path)) << p.what << ": " << p.path.toStdString();
        EXPECT_TRUE(inside(p.path, root)) << p.what << ": " << p.path.toStdString() << " outside " << root.toStdString();
    }
    EXPECT_TRUE(QPrinterInfo::availablePrinters().isEmpty());
}

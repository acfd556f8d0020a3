#include "platform/shell.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QUrl>

namespace {
// How long the desktop's opener is given to say that nothing takes the file. It ends at once
// when it hands the file on or finds no program; on a plain desktop it runs the program itself
// and stays, which counts as opened.
constexpr int kOpenerVerdictMs = 4000;
}

bool OpenWithDefaultProgram(const QString& pathOrUrl)
{
    if (qEnvironmentVariableIsSet("VELTRANE_NO_OPEN"))
        return true;
    const bool local = QFileInfo::exists(pathOrUrl);
    const QString target = local ? QFileInfo(pathOrUrl).absoluteFilePath() : pathOrUrl;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(local ? QUrl::fromLocalFile(target) : QUrl(target));
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({target});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    if (process->waitForFinished(kOpenerVerdictMs)) {
        const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return opened;
    }
    // Still running the program: it goes on after this one ends.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
}

bool ActivateWindowByTitle(const QString& title)
{
    Q_UNUSED(title);
    return false;
}

namespace {
// The program's main window (a shown one before a hidden one), or nullptr.
QMainWindow* programMainWindow()
{
    QMainWindow* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* m = qobject_cast<QMainWindow*>(w);
        if (m && (!main || (m->isVisible() && !main->isVisible())))
            main = m;
    }
    return main;
}
}

void ShowProgress(const QString& text)
{
    QMainWindow* main = programMainWindow();
    if (!main)
        return;
    QStatusBar* bar = main->statusBar();
    if (text.isEmpty()) {
        bar->clearMessage();
        return;
    }
    bar->show();
    bar->showMessage(text);
    // Painted at once: the work goes on without the event loop, which would let clicks in.
    bar->repaint();
}

void AnnounceFile(const QString& caption, const QString& file)
{
    if (file.isEmpty())
        return;
    QMainWindow* main = programMainWindow();
    if (!main)
        return;
    QStatusBar* bar = main->statusBar();
    delete bar->findChild<QWidget*>(QStringLiteral("printedFile"));
    auto* notice = new QWidget(bar);
    notice->setObjectName(QStringLiteral("printedFile"));
    auto* row = new QHBoxLayout(notice);
    row->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(caption + QDir::toNativeSeparators(file), notice);
    text->setObjectName(QStringLiteral("writtenFileName"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* open = new QPushButton(QStringLiteral("打开"), notice);
    QObject::connect(open, &QPushButton::clicked, notice, [file] {
        if (!OpenWithDefaultProgram(file))
            ReportNotOpened(file);
    });
    auto* folder = new QPushButton(QStringLiteral("打开文件夹"), notice);
    QObject::connect(folder, &QPushButton::clicked, notice, [file] {
        if (!OpenWithDefaultProgram(QFileInfo(file).absolutePath()))
            ReportNotOpened(file);
    });
    row->addWidget(text);
    row->addWidget(open);
    row->addWidget(folder);
    row->addStretch(1);
    bar->addWidget(notice, 1);
    bar->show();
}

void WithdrawFileNotice(QMainWindow* main)
{
    QStatusBar* bar = main ? main->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!bar)
        return;
    delete bar->findChild<QWidget*>(QStringLiteral("printedFile"));
    bar->hide();
}

void ReportNotOpened(const QString& file)
{
    MsgBox(QStringLiteral("文件已保存在：\n%1\n但没有程序能打开它，请用相应的程序打开这个文件。").arg(QDir::toNativeSeparators(file)),
           vbExclamation);
}

void OpenStagedFile(const QString& path, const QString& refused)
{
    if (RunsAsProgram(path)) {
        MsgBox(refused);
        return;
    }
    if (!OpenWithDefaultProgram(path))
        ReportNotOpened(path);
}

bool RunsAsProgram(const QString& path)
{
    static const QStringList kinds{"exe", "com", "bat", "cmd", "scr", "msi", "js", "vbs", "ps1", "sh", "desktop",
                                   "appimage", "jar", "py", "pif", "lnk"};
    const QFileInfo f(path);
    return kinds.contains(f.suffix().toLower()) || (f.exists() && f.isExecutable());
}

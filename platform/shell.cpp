#include "platform/shell.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeDatabase>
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

namespace {
// The window a notice belongs to: the workspace frame holding `from`, else its own window; with
// none given, the workspace window in front.
QWidget* noticeOwner(QMainWindow* main, QWidget* from)
{
    for (QWidget* w = from; w; w = w->parentWidget())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w))
            return frame;
    if (from)
        return from->window() == main ? nullptr : from->window();
    auto* area = main->findChild<QMdiArea*>();
    return area ? area->currentSubWindow() : nullptr;
}

void withdrawNotice(QStatusBar* bar)
{
    delete bar->findChild<QWidget*>(QStringLiteral("printedFile"));
    if (bar->currentMessage().isEmpty())
        bar->hide();
}
}

void AnnounceFile(const QString& caption, const QString& file, QWidget* from)
{
    if (file.isEmpty())
        return;
    QMainWindow* main = programMainWindow();
    if (!main)
        return;
    QStatusBar* bar = main->statusBar();
    delete bar->findChild<QWidget*>(QStringLiteral("printedFile"));
    auto* notice = new QWidget(bar);
    // The notice goes with the window that wrote the file.
    if (QWidget* owner = noticeOwner(main, from))
        QObject::connect(owner, &QObject::destroyed, notice, [bar] { withdrawNotice(bar); });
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

void OpenStagedFile(const QString& path, const QString& storedName)
{
    if (RunsAsProgram(path)) {
        const QString name = storedName.isEmpty() ? QFileInfo(path).fileName() : storedName;
        MsgBox("文件“" + name + "”是程序或脚本，为安全起见不直接打开。文件在：" + QDir::toNativeSeparators(path));
        return;
    }
    if (!OpenWithDefaultProgram(path))
        ReportNotOpened(path);
}

bool RunsAsProgram(const QString& path)
{
    static const QStringList kinds{"exe", "com", "bat", "cmd", "scr", "msi", "js", "vbs", "ps1", "sh", "desktop",
                                   "appimage", "jar", "py", "pif", "lnk"};
    // What the desktop takes the file for: its type by name, by content where the name tells none.
    static const char* const programTypes[] = {
        "application/x-desktop", "application/x-executable", "application/x-pie-executable",
        "application/x-sharedlib", "application/x-shellscript", "application/x-csh", "application/x-perl",
        "application/x-ruby", "text/x-python", "text/x-python3", "text/x-lua", "application/x-awk",
        "text/x-tcl", "application/javascript", "text/javascript", "application/ecmascript",
        "application/x-ms-dos-executable", "application/x-msdownload", "application/x-msi",
        "application/x-ms-shortcut", "application/x-bat", "application/java-archive",
        "application/x-java-jnlp-file", "application/vnd.appimage", "application/x-iso9660-appimage",
        "application/vnd.microsoft.portable-executable", "application/x-ms-ne-executable"};
    const QFileInfo f(path);
    // Blanks and dots at the end of a name hide its extension from a plain look.
    QString name = f.fileName();
    while (name.endsWith(' ') || name.endsWith('.'))
        name.chop(1);
    if (kinds.contains(QFileInfo(name).suffix().toLower()) || (f.exists() && f.isExecutable()))
        return true;
    static const QMimeDatabase types;
    const QList<QMimeType> seen{types.mimeTypeForFile(f), types.mimeTypeForFile(f, QMimeDatabase::MatchExtension)};
    for (const QMimeType& type : seen)
        for (const char* program : programTypes)
            if (type.inherits(QString::fromLatin1(program)))
                return true;
    return false;
}

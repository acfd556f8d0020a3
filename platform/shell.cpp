#include "platform/shell.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QStyle>
#include <QPointer>
#include <QPainter>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QSet>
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
    // Still running the program: it goes on after this one ends. Kept in a list that is never
    // freed (freeing the process would stop the user's program as this one ends).
    static auto* running = new QSet<QProcess*>;
    running->insert(process);
    QObject::connect(process, &QProcess::finished, process, [process] {
        running->remove(process);
        process->deleteLater();
    });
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

namespace {
// A file's name as the bar has room for it: cut in the middle with "…" (the end of the name
// stays), the whole of it on hover.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override
    {
        const QSize full = QLabel::minimumSizeHint();
        return {qMin(full.width(), fontMetrics().horizontalAdvance(QStringLiteral("……")) + 40), full.height()};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect room = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width());
        style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                              isEnabled(), shown, foregroundRole());
    }
};

// Counts what the user does (keys and mouse presses): files announced with no step of the
// user between them came of one press.
class UserSteps : public QObject {
public:
    static quint64 count()
    {
        static UserSteps* steps = nullptr;
        if (!steps && qApp) {
            steps = new UserSteps(qApp);
            qApp->installEventFilter(steps);
        }
        return steps ? steps->m_count : 0;
    }

protected:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress)
            ++m_count;
        return false;
    }

private:
    quint64 m_count = 0;
};

// The files of one print (the same non-zero number) announced before the user does anything
// else, and before the program waits for him again, share one notice.
struct NoticeBatch {
    int print = 0;
    quint64 step = 0;
    QString caption;
    QPointer<QWidget> notice;
};
NoticeBatch& batch()
{
    static NoticeBatch b;
    return b;
}

// One file in the notice: its name (the caption before the first) and a button that opens it.
void addFileTo(QWidget* notice, QHBoxLayout* row, int at, const QString& text, const QString& file)
{
    auto* name = new ElidedLabel(text, notice);
    name->setObjectName(QStringLiteral("writtenFileName"));
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    name->setToolTip(QDir::toNativeSeparators(file));
    name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* open = new QPushButton(QStringLiteral("打开"), notice);
    open->setToolTip(QDir::toNativeSeparators(file));
    QObject::connect(open, &QPushButton::clicked, notice, [file] {
        if (!OpenWithDefaultProgram(file))
            ReportNotOpened(file);
    });
    row->insertWidget(at, name, 1);
    row->insertWidget(at + 1, open);
    // Into a notice shown already: shown with it.
    name->show();
    open->show();
}
}

void AnnounceFile(const QString& caption, const QString& file, QWidget* from, int print)
{
    if (file.isEmpty())
        return;
    QMainWindow* main = programMainWindow();
    if (!main)
        return;
    QStatusBar* bar = main->statusBar();
    NoticeBatch& b = batch();
    const quint64 step = UserSteps::count();
    if (print != 0 && b.print == print && b.step == step && b.caption == caption && b.notice && b.notice->parent() == bar) {
        // Another file of the same print: named beside the others, before the folder button.
        auto* row = static_cast<QHBoxLayout*>(b.notice->layout());
        addFileTo(b.notice, row, row->count() - 2, QDir::toNativeSeparators(file), file);
        return;
    }
    delete bar->findChild<QWidget*>(QStringLiteral("printedFile"));
    auto* notice = new QWidget(bar);
    // The notice goes with the window that wrote the file.
    if (QWidget* owner = noticeOwner(main, from))
        QObject::connect(owner, &QObject::destroyed, notice, [bar] { withdrawNotice(bar); });
    notice->setObjectName(QStringLiteral("printedFile"));
    auto* row = new QHBoxLayout(notice);
    row->setContentsMargins(0, 0, 0, 0);
    addFileTo(notice, row, 0, caption + QDir::toNativeSeparators(file), file);
    auto* folder = new QPushButton(QStringLiteral("打开文件夹"), notice);
    QObject::connect(folder, &QPushButton::clicked, notice, [file] {
        if (!OpenWithDefaultProgram(QFileInfo(file).absolutePath()))
            ReportNotOpened(file);
    });
    row->addWidget(folder);
    row->addStretch(1);
    bar->addWidget(notice, 1);
    bar->show();
    b = {print, step, caption, notice};
    // The program waiting for the user again ends the print.
    if (print != 0)
        QTimer::singleShot(0, notice, [] { batch().print = 0; });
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

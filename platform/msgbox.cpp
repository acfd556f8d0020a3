#include "platform/msgbox.h"
#include "platform/box_notice.h"
#include "platform/db_files.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace {
QWidget* activeParent() { return QApplication::activeWindow(); }

// Icons and types from the file's name alone. The toolkit's own provider reads every listed
// file to tell its type; a database file opened and closed that way loses the database's locks.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return icon(Drive);
        if (info.isDir())
            return icon(Folder);
        const QIcon byName = QIcon::fromTheme(m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension).iconName());
        return byName.isNull() ? icon(File) : byName;
    }
    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeDatabase m_types;
};

// The folder of the last file dialog, where the next one without a folder of its own starts.
QString& lastDialogFolder()
{
    static QString folder;
    return folder;
}

// The folder a dialog starts in and the file name it offers. Never the database's folder.
QPair<QString, QString> startingPoint(const QString& initial)
{
    QString folder, name;
    const QFileInfo info(initial);
    if (!initial.isEmpty() && info.isDir()) {
        folder = info.absoluteFilePath();
    } else if (!initial.isEmpty()) {
        folder = info.absolutePath();
        name = info.fileName();
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = lastDialogFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || DatabaseFiles::holdsDatabase(folder))
        folder = QDir::homePath();
    if (DatabaseFiles::isDatabaseFile(folder + "/" + name))
        name.clear();
    return {folder, name};
}

// The names typed into a file dialog's name box: several are typed in quotes ("a.txt" "b.txt").
int typedNames(const QString& typed)
{
    if (!typed.contains('"'))
        return typed.trimmed().isEmpty() ? 0 : 1;
    const QStringList parts = typed.split('"');
    int names = 0;
    for (qsizetype k = 1; k < parts.size(); k += 2)
        if (!parts[k].trimmed().isEmpty())
            ++names;
    return names;
}

// The file dialog of the program. Asked for one existing file, it takes one: several names typed
// into its box ("a.txt" "b.txt") are refused with a word, and the dialog stays open.
class ProgramFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const auto* nameBox = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (fileMode() == QFileDialog::ExistingFile && nameBox && typedNames(nameBox->text()) > 1) {
            MsgBox(QStringLiteral("这里只能选择一个文件，请只输入或选择一个文件名。"), vbExclamation);
            return;
        }
        QFileDialog::accept();
    }
};

// Labels show their text as plain text unless the program says otherwise where it makes one
// (setTextFormat): labels show what records hold and users type, which is never markup. Qt's
// own dialogs and calendars keep their labels as Qt words them.
class PlainTextLabels : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Polish)
            return false;
        auto* label = qobject_cast<QLabel*>(o);
        if (!label || label->textFormat() != Qt::AutoText)
            return false;
        // A calendar's own label for a date typed into it marks the part being typed.
        for (const QWidget* a = label->parentWidget(); a; a = a->parentWidget())
            if (a->inherits("QCalendarWidget"))
                return false;
        const QWidget* window = label->window();
        for (const char* qtDialog : {"QFileDialog", "QAbstractPrintDialog", "QPageSetupDialog", "QColorDialog",
                                     "QFontDialog", "QWizard"})
            if (window && window->inherits(qtDialog))
                return false;
        label->setTextFormat(Qt::PlainText);
        return false;
    }
};

void installPlainTextLabels()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->installEventFilter(new PlainTextLabels(app));
}

int runFileDialog(QFileDialog& dlg)
{
    const int result = dlg.exec();
    lastDialogFolder() = dlg.directory().absolutePath();
    return result;
}

// The title bar the window manager draws beside the box's title: the window's icon and three
// buttons, each about as wide as the bar is high, its text often larger and bold.
int titleBarWidth(const QString& title)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.25);
    else if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() * 5 / 4);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 6 * metrics.height();
}

// A message box is only as wide as its text and buttons: a short message would have its title
// cut in the bar. An empty row across the box's grid holds it as wide as the whole bar.
void fitTitle(QMessageBox& box)
{
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleBarWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

// A dialog gives the keys back to the control that had them as it opened, in the child window
// that raised it (brought to the front again), whichever control the main window's activation
// would hand them to; that control gone meanwhile, the window in front hands them on itself.
class KeysComeBack {
public:
    KeysComeBack()
        : m_control(QApplication::focusWidget()), m_window(QApplication::activeWindow()),
          m_askedBy(Keys::buttonBeingPressed())
    {
        // Raised before the main window is active again after a dialog before it: the main
        // window and the control it will give the keys to.
        if (!m_window && Forms::mdiArea() && Forms::mdiArea()->window()->isVisible())
            m_window = Forms::mdiArea()->window();
        if (!m_control && m_window)
            m_control = m_window->focusWidget();
        for (QWidget* a = m_control; a && !m_inside; a = a->parentWidget())
            m_inside = qobject_cast<QMdiSubWindow*>(a);
        if (!m_inside && m_window)
            if (auto* area = m_window->findChild<QMdiArea*>())
                m_inside = area->activeSubWindow();
    }
    ~KeysComeBack()
    {
        QWidget* window = m_control ? m_control->window() : m_window.data();
        if (!window || !window->isVisible())
            return;
        if (m_inside && m_inside->mdiArea() && m_inside->mdiArea()->activeSubWindow() != m_inside)
            m_inside->mdiArea()->setActiveSubWindow(m_inside);
        if (QApplication::activeWindow() != window)
            window->activateWindow();
        QWidget* c = m_control;
        // Back on the button whose press asked (删除, 退出), the next Enter would do it again: the
        // keys go on to the next thing to do.
        if (c && c == m_askedBy && c->isVisible() && c->isEnabled() && !Keys::keysMayLandOn(c) && c->window() == window) {
            Keys::handKeysOn(c, true);
        } else if (c && c->isVisible() && c->isEnabled()) {
            if (QApplication::focusWidget() != c)
                c->setFocus(Qt::OtherFocusReason);
        } else if (QApplication::activeWindow() == window) {
            Forms::giveKeysToTheFront();
        }
    }
    KeysComeBack(const KeysComeBack&) = delete;
    KeysComeBack& operator=(const KeysComeBack&) = delete;

private:
    QPointer<QWidget> m_control;
    QPointer<QWidget> m_window;
    QPointer<QMdiSubWindow> m_inside;
    QPointer<QAbstractButton> m_askedBy;   // the button whose press raised the dialog
};

// A key held down as a box comes up answers nothing: its repeats (Enter still held from the press
// that asked) would press the box's default button before the box is even seen. A key pressed
// anew answers as ever.
class HeldKeysPassOver : public QObject {
public:
    explicit HeldKeysPassOver(QWidget* box) : m_box(box) { qApp->installEventFilter(this); }
    ~HeldKeysPassOver() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if ((e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) || !o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (!static_cast<QKeyEvent*>(e)->isAutoRepeat() || (w != m_box && !m_box->isAncestorOf(w)))
            return false;
        // Taken here, so that no shortcut of the box (是(&Y)) fires for it either.
        e->accept();
        return true;
    }

private:
    QWidget* m_box;
};

class QtDialogHandler : public DialogHandler {
public:
    int message(const QString& text, int flags, const QString& title) override
    {
        const KeysComeBack back;
        QMessageBox box(activeParent());
        const HeldKeysPassOver held(&box);
        box.setWindowTitle(title);
        // Messages quote what users typed and records hold: shown as written, never as markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        switch (flags & 0x70) {
        case vbCritical: box.setIcon(QMessageBox::Critical); break;
        case vbQuestion: box.setIcon(QMessageBox::Question); break;
        case vbExclamation: box.setIcon(QMessageBox::Warning); break;
        case vbInformation: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        fitTitle(box);   // after the icon, which lays the box out anew
        const bool second = flags & vbDefaultButton2;
        switch (flags & 0x7) {
        case vbYesNo: {
            auto* y = box.addButton(QMessageBox::Yes);
            auto* n = box.addButton(QMessageBox::No);
            box.setDefaultButton(second ? n : y);
            box.exec();
            return box.clickedButton() == static_cast<QAbstractButton*>(y) ? vbYes : vbNo;
        }
        case vbYesNoCancel: {
            auto* y = box.addButton(QMessageBox::Yes);
            auto* n = box.addButton(QMessageBox::No);
            box.addButton(QMessageBox::Cancel);
            box.exec();
            return box.clickedButton() == static_cast<QAbstractButton*>(y) ? vbYes : box.clickedButton() == static_cast<QAbstractButton*>(n) ? vbNo : vbCancel;
        }
        case vbRetryCancel: {
            auto* retry = box.addButton(QMessageBox::Retry);
            box.addButton(QMessageBox::Cancel);
            box.exec();
            return box.clickedButton() == static_cast<QAbstractButton*>(retry) ? vbRetry : vbCancel;
        }
        case vbOKCancel: {
            auto* ok = box.addButton(QMessageBox::Ok);
            box.addButton(QMessageBox::Cancel);
            box.exec();
            return box.clickedButton() == static_cast<QAbstractButton*>(ok) ? vbOK : vbCancel;
        }
        default:
            box.addButton(QMessageBox::Ok);
            box.exec();
            return vbOK;
        }
    }
    bool input(const QString& prompt, const QString& title, QString& value) override
    {
        const KeysComeBack back;
        bool ok = false;
        QString v = QInputDialog::getText(activeParent(), title, prompt, QLineEdit::Normal, value, &ok);
        if (ok)
            value = v;
        return ok;
    }
    QString saveFileName(const QString& title, const QString& filter, const QString& initial) override
    {
        const KeysComeBack back;
        const auto dlg = newFileDialog(activeParent(), title, filter, initial, QFileDialog::AcceptSave);
        return runFileDialog(*dlg) == QDialog::Accepted ? dlg->selectedFiles().value(0) : QString();
    }
    QString openFileName(const QString& title, const QString& filter, const QString& initial) override
    {
        const KeysComeBack back;
        const auto dlg = newFileDialog(activeParent(), title, filter, initial, QFileDialog::AcceptOpen);
        return runFileDialog(*dlg) == QDialog::Accepted ? dlg->selectedFiles().value(0) : QString();
    }
    QStringList openFileNames(const QString& title, const QString& filter, const QString& initial) override
    {
        const KeysComeBack back;
        const auto dlg = newFileDialog(activeParent(), title, filter, initial, QFileDialog::AcceptOpen);
        dlg->setFileMode(QFileDialog::ExistingFiles);
        return runFileDialog(*dlg) == QDialog::Accepted ? dlg->selectedFiles() : QStringList();
    }
    bool printerSetup(QPrinter& printer) override
    {
        const KeysComeBack back;
        QPrintDialog dlg(&printer, activeParent());
        // The output file box completes names from a folder model of its own.
        for (QFileSystemModel* model : dlg.findChildren<QFileSystemModel*>())
            model->setIconProvider(fileIconProvider());
        return dlg.exec() == QDialog::Accepted;
    }
};

Q_COREAPP_STARTUP_FUNCTION(installPlainTextLabels)

std::shared_ptr<DialogHandler>& handlerSlot()
{
    static std::shared_ptr<DialogHandler> h = std::make_shared<QtDialogHandler>();
    return h;
}
}

QAbstractFileIconProvider* fileIconProvider()
{
    static NameOnlyIconProvider provider;
    return &provider;
}

std::unique_ptr<QFileDialog> newFileDialog(QWidget* parent, const QString& title, const QString& filter,
                                           const QString& initial, int acceptMode)
{
    // The folder model starts listing as soon as the dialog exists, before a provider could be
    // set: the dialog is made on an empty folder and only then sent where it starts.
    const QTemporaryDir empty;
    std::unique_ptr<QFileDialog> dlg =
        std::make_unique<ProgramFileDialog>(parent, title, empty.isValid() ? empty.path() : QDir::rootPath(), filter);
    const bool save = acceptMode == QFileDialog::AcceptSave;
    dlg->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontUseCustomDirectoryIcons
                    | (save ? QFileDialog::DontConfirmOverwrite : QFileDialog::Options()));
    dlg->setIconProvider(fileIconProvider());
    dlg->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const auto [folder, name] = startingPoint(initial);
    dlg->setDirectory(folder);
    if (!name.isEmpty())
        dlg->selectFile(name);
    return dlg;
}

void setDialogHandler(std::shared_ptr<DialogHandler> handler)
{
    handlerSlot() = handler ? std::move(handler) : std::make_shared<QtDialogHandler>();
}

DialogHandler& dialogs() { return *handlerSlot(); }

void DialogHandler::notice(QWidget* box, const QString& text) { popBoxNotice(box, text); }

QString AppTitle() { return QStringLiteral("Veltrane"); }

namespace {
int gMessagesShown = 0;
}

int MessagesShown() { return gMessagesShown; }

int MsgBox(const QString& text, int flags, const QString& title)
{
    ++gMessagesShown;
    // A window that raises a box as it opens is in front before the box shows (so for the
    // dialogs below).
    Forms::bringOpeningWindowForward();
    return dialogs().message(text, flags, title.isEmpty() ? AppTitle() : title);
}

QString InputBox(const QString& prompt, const QString& title, const QString& def)
{
    Forms::bringOpeningWindowForward();
    QString v = def;
    if (!dialogs().input(prompt, title.isEmpty() ? AppTitle() : title, v))
        return QString();
    return v;
}

namespace {
// A database file chosen in a dialog is refused before anything opens it.
QString refuseDatabaseFile(const QString& chosen)
{
    if (chosen.isEmpty() || !DatabaseFiles::isDatabaseFile(chosen))
        return chosen;
    MsgBox(QStringLiteral("“%1”是本程序的数据库文件，不能选择，请另选一个文件。").arg(QDir::toNativeSeparators(chosen)),
           vbExclamation);
    return QString();
}
}

QString GetSaveFileName(const QString& title, const QString& filter, const QString& initial)
{
    Forms::bringOpeningWindowForward();
    return refuseDatabaseFile(dialogs().saveFileName(title, filter, initial));
}

QString GetOpenFileName(const QString& title, const QString& filter, const QString& initial)
{
    Forms::bringOpeningWindowForward();
    return refuseDatabaseFile(dialogs().openFileName(title, filter, initial));
}

QStringList GetOpenFileNames(const QString& title, const QString& filter, const QString& initial)
{
    Forms::bringOpeningWindowForward();
    QStringList chosen;
    for (const QString& f : dialogs().openFileNames(title, filter, initial))
        if (!refuseDatabaseFile(f).isEmpty())
            chosen.append(f);
    return chosen;
}

KeepInFront::KeepInFront() : m_window(QApplication::activeWindow())
{
    if (m_window)
        if (auto* area = m_window->findChild<QMdiArea*>())
            m_inside = area->activeSubWindow();
}

KeepInFront::~KeepInFront()
{
    if (!m_window || !m_window->isVisible())
        return;
    m_window->raise();
    m_window->activateWindow();
    if (m_inside && m_inside->mdiArea())
        m_inside->mdiArea()->setActiveSubWindow(m_inside);
}

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class QAbstractFileIconProvider;
class QFileDialog;
class QMdiSubWindow;
class QWidget;
class QPrinter;

// Message box flags and answers with the values the windows were written against.
enum MsgBoxFlags : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
};
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbRetry = 4, vbYes = 6, vbNo = 7 };

struct MessageRecord {
    QString text;
    QString title;
    int flags = 0;
    int answer = 0;
};

// Every message, question and file/printer dialog goes through one handler, so tests
// can script the answers.
class DialogHandler {
public:
    virtual ~DialogHandler() = default;
    virtual int message(const QString& text, int flags, const QString& title) = 0;
    // Returns false when cancelled.
    virtual bool input(const QString& prompt, const QString& title, QString& value) = 0;
    // Empty result = cancelled.
    virtual QString saveFileName(const QString& title, const QString& filter, const QString& initial) = 0;
    virtual QString openFileName(const QString& title, const QString& filter, const QString& initial) = 0;
    // Several files chosen at once; empty = cancelled. A handler without it offers one file.
    virtual QStringList openFileNames(const QString& title, const QString& filter, const QString& initial)
    {
        const QString one = openFileName(title, filter, initial);
        return one.isEmpty() ? QStringList() : QStringList{one};
    }
    virtual bool printerSetup(QPrinter& printer) = 0;
    // A notice told beside a box while the user types (platform/box_notice.h): no answer, the
    // focus stays with the box. The default shows it there.
    virtual void notice(QWidget* box, const QString& text);
};

void setDialogHandler(std::shared_ptr<DialogHandler> handler);
DialogHandler& dialogs();

// The application's title, used when a message has none of its own.
QString AppTitle();

// The text is shown as written (plain text), as is every label's unless the program sets a label's
// text format where it makes it: what records hold and users type is never read as markup.
int MsgBox(const QString& text, int flags = vbOKOnly, const QString& title = QString());
// How many messages and questions MsgBox has shown so far: whether a step asked the user anything.
int MessagesShown();
// Returns the typed text, or an empty text when cancelled.
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& def = QString());
// File dialogs. `initial` names the folder (or file) to start in; a database file of the
// program is refused with a message (empty result), so no caller ever opens one.
QString GetSaveFileName(const QString& title, const QString& filter, const QString& initial = QString());
QString GetOpenFileName(const QString& title, const QString& filter, const QString& initial = QString());
QStringList GetOpenFileNames(const QString& title, const QString& filter, const QString& initial = QString());

// The file dialog the program shows (acceptMode: QFileDialog::AcceptOpen or AcceptSave): the
// toolkit's own, whose folder model tells file types from names only and never opens a listed
// file; it never starts in the database's folder. Asked for one existing file, it takes one name.
std::unique_ptr<QFileDialog> newFileDialog(QWidget* parent, const QString& title, const QString& filter,
                                           const QString& initial, int acceptMode);
// Icons and types of listed files from their names alone, for every folder model.
QAbstractFileIconProvider* fileIconProvider();

// The window in front when it is made (and the workspace window active in it) is in front
// again when it goes: a dialog of its own that closes leaves no window of the program active.
class KeepInFront {
public:
    KeepInFront();
    ~KeepInFront();
    KeepInFront(const KeepInFront&) = delete;
    KeepInFront& operator=(const KeepInFront&) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QMdiSubWindow> m_inside;
};

// Hourglass pointer for the life of the object.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

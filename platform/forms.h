#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <typeindex>

class QMdiArea;

// A window of the system: one instance per class, created on first use (Form_Load
// runs then) and destroyed when closed, so the next opening loads afresh.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    QString Tag;
    // The window's own name ("frm报修接待"), used for print formats and rights.
    virtual QString formName() const { return objectName(); }

    virtual void Form_Load() {}
    // Return false to refuse closing.
    virtual bool Form_QueryUnload() { return true; }
    virtual void Form_Unload() {}

    void setCaption(const QString& caption) { setWindowTitle(caption); }
    // Closes the window (and its MDI frame); the instance is destroyed.
    void Unload();
    // Shows the window modally; tests replace the wait with Forms::setModalHook.
    void showModal();
    // Hides a modal window that hands values back: the caller reads them afterwards.
    void Hide();
    bool isModalOpen() const { return m_modalLoop != nullptr; }
    // Asks the window's closing question now (Form_QueryUnload); a yes is kept for the close that
    // follows, which then asks no more, until forgetAgreement().
    bool agreesToClose();
    void forgetAgreement() { m_agreedToClose = false; }

protected:
    void closeEvent(QCloseEvent* e) override;
    // Once shown, a window whose frame alone holds the keys gives them to its first stop.
    void showEvent(QShowEvent* e) override;
    // A focused control going grey or away hands the focus on as Tab would: inside the window,
    // in the order of its layout.
    bool focusNextPrevChild(bool next) override;

private:
    class QEventLoop* m_modalLoop = nullptr;
    bool m_unloaded = false;
    bool m_agreedToClose = false;
};

namespace Forms {
void setMdiArea(QMdiArea* area);
QMdiArea* mdiArea();

Form* find(std::type_index t);
void remember(std::type_index t, Form* f);
// Places a new window: as an MDI child when the main window exists.
void place(Form* f);
// The next window placed opens maximised (once): after 注销, the new session's windows come as the
// closed ones were shown.
void maximiseNextPlaced(bool maximise);
void bringToFront(Form* f);
// The active child window takes the keys back where the user left them, or, that control gone,
// where Tab would go on from it (a dialog closing calls it; so does the main window activated).
void giveKeysToTheFront();

template <class T> T* instance() { return static_cast<T*>(find(typeid(T))); }

// Creates the single instance when missing (running Form_Load) without showing it.
template <class T> T* load()
{
    if (T* f = instance<T>())
        return f;
    T* f = new T();
    remember(typeid(T), f);
    f->Form_Load();
    return f;
}

// While a window of type `t` opens by show(): a message its load raises belongs to it and
// shows with it placed in the work area and in front (`bringOpeningWindowForward()`).
class Opening {
public:
    explicit Opening(std::type_index t);
    ~Opening();
    Opening(const Opening&) = delete;
    Opening& operator=(const Opening&) = delete;
};
// Called as a message or dialog is about to show: the window whose opening raises it, not yet
// placed or not in front, is placed and brought to the front with the keys first. A window
// opening without a message is placed after its load, as before.
void bringOpeningWindowForward();
// A window shown: brought to the front (placed in the work area when not yet), and, placed in the
// middle of its load, fitted again as its whole load leaves it.
void opened(Form* f);

// Creates when missing, shows not modal and brings to the front.
template <class T> T* show()
{
    const Opening opening(typeid(T));
    T* f = load<T>();
    if (!f)
        return nullptr;
    // A window that closed itself as it loaded stays closed.
    if (instance<T>() == f)
        opened(f);
    return f;
}

// Asks every open window whether it may close, each with its window in front as it asks; a
// window that asked and was answered yes closes at once. The first that refuses ends the round
// with every window not yet closed as it was (and the one in front before in front again). True
// when all agreed: their close that follows asks no more.
bool mayCloseAll();
// Closes every open window of the system (logout), once all agreed; false when one refused,
// and then only those answered yes before it have closed.
bool unloadAll();
QList<Form*> openForms();

// Tests drive modal windows synchronously: the hook runs instead of the modal wait.
void setModalHook(std::function<void(Form*)> hook);
std::function<void(Form*)>& modalHook();
}

// Menu items of the main window open windows through this registry; each window
// registers itself under the item's caption.
namespace Menu {
using Opener = std::function<void()>;
bool registerItem(const QString& itemName, Opener open, bool hourglass = false);
// A check every opening passes first: the main window refuses items its rights disable.
void setGuard(std::function<bool(const QString&)> guard);
// Runs the item's opener; false when no window is registered for it.
bool open(const QString& itemName);
bool has(const QString& itemName);
}

#define VELTRANE_CONCAT2(a, b) a##b
#define VELTRANE_CONCAT(a, b) VELTRANE_CONCAT2(a, b)
// REGISTER_MENU_WINDOW("报修接待及派工", frm报修接待) in the window's .cpp file.
#define REGISTER_MENU_WINDOW(item, Type)                                                          \
    static const bool VELTRANE_CONCAT(menuRegistration_, __COUNTER__) =                              \
        Menu::registerItem(QStringLiteral(item), [] { Forms::show<Type>(); }, false)
#define REGISTER_MENU_WINDOW_HOURGLASS(item, Type)                                                \
    static const bool VELTRANE_CONCAT(menuRegistration_, __COUNTER__) =                              \
        Menu::registerItem(QStringLiteral(item), [] { Forms::show<Type>(); }, true)

#include "platform/fill_wait.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <vector>

namespace {
int gDepth = 0;
int gDraining = 0;      // passes taking the input made during a fill from the queue
int gLevel = 0;         // the event loop's level the outermost fill runs at
bool gLong = false;     // the fill counts as one that kept the window busy
QElapsedTimer gSince;

std::function<void()>& nextFillHook()
{
    static std::function<void()> h;
    return h;
}

int loopLevel() { return QThread::currentThread()->loopLevel(); }

bool closesWindow(const QKeyCombination& k)
{
    return k == QKeyCombination(Qt::ControlModifier, Qt::Key_F4) || k == QKeyCombination(Qt::ControlModifier, Qt::Key_W);
}

// What waits for the fill's end: each step with the level of the event loop its fill ran at.
struct Postponed {
    QPointer<QObject> owner;
    std::function<void()> step;
    int level = 0;
};
std::vector<Postponed>& waiting()
{
    static std::vector<Postponed> w;
    return w;
}

void runWaiting();
void armWaiting(int ms) { QTimer::singleShot(ms, qApp, &runWaiting); }

void runWaiting()
{
    auto& w = waiting();
    if (w.empty())
        return;
    // In a dialog the fill's code opened after it: once more a little later; still taking the
    // queued input: on the next pass.
    if (loopLevel() > w.front().level) {
        armWaiting(50);
        return;
    }
    if (gDepth > 0 || gDraining > 0) {
        armWaiting(0);
        return;
    }
    std::vector<Postponed> due;
    due.swap(w);
    for (Postponed& p : due)
        if (p.owner)
            p.step();
}

void postpone(QObject* owner, std::function<void()> step)
{
    if (waiting().empty())
        armWaiting(0);
    waiting().push_back({owner, std::move(step), gLevel});
}

// A key that closes a window, pressed during the fill, closes the one in front once it is over
// (a window opening with the fill is the one the user meant).
void closeWindowInFront(QKeyCombination key, const QPointer<QObject>& pressedOn)
{
    QObject* to = QApplication::focusWidget();
    if (!to)
        to = QApplication::activeWindow();
    if (!to)
        to = pressedOn.data();
    if (!to)
        return;
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    QCoreApplication::sendEvent(to, &press);
}

// The child window whose close box is at `pos` of `o`: its own title bar's, or, maximized, the
// one beside the main window's menu.
QMdiSubWindow* closeBoxOwner(QObject* o, const QPoint& pos)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(o); sub && !sub->isMaximized()) {
        // The title bar as the child window lays it out.
        QStyleOptionTitleBar opt;
        opt.initFrom(sub);
        opt.subControls = QStyle::SC_All;
        opt.titleBarFlags = sub->windowFlags();
        opt.titleBarState = int(sub->windowState());
        QStyle* style = sub->style();
        const bool bordered = !style->styleHint(QStyle::SH_TitleBar_NoBorder, &opt, sub);
        const int border = bordered ? 4 : 0;
        const int height = style->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub) + (bordered ? 4 : 0) - border;
        opt.rect = QRect(border, border, sub->width() - 2 * border, height);
        return style->hitTestComplexControl(QStyle::CC_TitleBar, &opt, pos, sub) == QStyle::SC_TitleBarCloseButton ? sub
                                                                                                                  : nullptr;
    }
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || qstrcmp(o->metaObject()->className(), "QMdi::ControllerWidget") != 0)
        return nullptr;
    QStyleOptionComplex opt;
    opt.initFrom(w);
    opt.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
    if (w->style()->hitTestComplexControl(QStyle::CC_MdiControls, &opt, pos, w) != QStyle::SC_MdiCloseButton)
        return nullptr;
    for (QMdiArea* area : w->window()->findChildren<QMdiArea*>())
        if (area->activeSubWindow() && area->activeSubWindow()->isMaximized())
            return area->activeSubWindow();
    return nullptr;
}

// The window system hands input to a top-level window first, which passes it to the widget
// under the mouse (or with the keys): the widget itself, or the window's.
QWidget* widgetOf(QObject* o)
{
    if (o->isWidgetType())
        return static_cast<QWidget*>(o);
    if (auto* win = qobject_cast<QWindow*>(o))
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == win)
                return top;
    return nullptr;
}

// The widget the mouse event `e` sent to `o` is for, and the point in it.
std::pair<QWidget*, QPoint> underMouse(QObject* o, const QMouseEvent* e)
{
    QWidget* w = widgetOf(o);
    QPoint at = e->position().toPoint();
    if (w && !o->isWidgetType())
        if (QWidget* child = w->childAt(at)) {
            at = child->mapFrom(w, at);
            w = child;
        }
    return {w, at};
}

// The program's menu, by the keys or the mouse: F10 or Alt, the keys while the menu bar holds a
// title, a press on a title, and whatever goes to a menu they opened. The menu is walked after the
// fill as the user walked it during it, and what is chosen there (退出系统, 注销, a window) waits
// for the fill's end itself.
bool forTheMenu(QObject* o, QEvent* e)
{
    if (qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        return true;
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        const auto* m = static_cast<QMouseEvent*>(e);
        const auto [on, at] = underMouse(o, m);
        auto* bar = qobject_cast<QMenuBar*>(on);
        const QAction* title = bar && m->button() == Qt::LeftButton ? bar->actionAt(at) : nullptr;
        return title && title->menu() && title->isEnabled();
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_F10 && k->modifiers() == Qt::NoModifier) || k->key() == Qt::Key_Alt)
            return true;
        QWidget* w = widgetOf(o);
        QMenuBar* bar = w && w->window() ? w->window()->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)
                                          : nullptr;
        return bar && bar->hasFocus();
    }
    case QEvent::Shortcut:
        return static_cast<QShortcutEvent*>(e)->key() == QKeySequence(Qt::Key_F10);
    default:
        return false;
    }
}

// Drops the user's input on its way to any widget; a request to close a window waits for the
// fill's end. A dialog that opens meanwhile runs a loop of its own and takes its input.
class DropInput : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (loopLevel() != m_level)
            return false;
        if (forTheMenu(o, e))
            return false;
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride: {
            const auto* k = static_cast<QKeyEvent*>(e);
            takeCloseKey(QKeyCombination(k->modifiers() & ~Qt::KeypadModifier, Qt::Key(k->key())), o);
            return true;
        }
        case QEvent::Shortcut:
            takeCloseKey(static_cast<QShortcutEvent*>(e)->key()[0], o);
            return true;
        case QEvent::MouseButtonRelease: {
            // Seen once: dropped here, the window does not hand it on.
            const auto [on, at] = underMouse(o, static_cast<QMouseEvent*>(e));
            if (QMdiSubWindow* sub = on ? closeBoxOwner(on, at) : nullptr)
                postpone(sub, [sub] { sub->close(); });
            return true;
        }
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }

private:
    // A key that closes a window (the toolkit hands it on as an override, a shortcut and a press)
    // closes one.
    void takeCloseKey(QKeyCombination key, QObject* pressedOn)
    {
        if (closesWindow(key) && !std::exchange(m_closeKeyTaken, true))
            postpone(qApp, [key, on = QPointer<QObject>(pressedOn)] { closeWindowInFront(key, on); });
    }

    const int m_level = loopLevel();
    bool m_closeKeyTaken = false;
};
}

void FillWait::begin()
{
    if (gDepth++ > 0)
        return;
    gSince.start();
    gLevel = loopLevel();
    gLong = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (auto hook = std::exchange(nextFillHook(), nullptr)) {
        gLong = true;
        hook();
    }
}

void FillWait::end(bool dropInput)
{
    if (gDepth == 0 || --gDepth > 0)
        return;
    QApplication::restoreOverrideCursor();
    if (!dropInput || (gSince.elapsed() < kBusyMs && !gLong))
        return;
    // The window system hands its queued input over on the next pass, the widgets get it on
    // the one after.
    DropInput drop;
    qApp->installEventFilter(&drop);
    ++gDraining;
    for (int pass = 0; pass < 2; ++pass)
        QCoreApplication::processEvents();
    --gDraining;
    qApp->removeEventFilter(&drop);
}

bool FillWait::running() { return (gDepth > 0 || gDraining > 0) && loopLevel() <= gLevel; }

bool FillWait::postponed(QObject* owner, std::function<void()> step)
{
    if (!running())
        return false;
    postpone(owner, std::move(step));
    return true;
}

void FillWait::onNextFill(std::function<void()> hook) { nextFillHook() = std::move(hook); }

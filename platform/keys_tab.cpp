#include "platform/keys.h"
#include "platform/keys_rules.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include "platform/panel_follow.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

using KeysLanding::keysNeverLandOn;
using KeysStops::inWebPage;
using KeysStops::qtOwnWindow;
using KeysStops::stopOf;
using KeysStops::stopsIn;
using KeysStops::takesTab;
using KeysTypedDate::calendarOfTable;

// A control inside a scrolled area is brought into view as it takes the keys, by Tab or as the
// program puts them there (a clicked one is in view already).
void bringIntoView(QWidget* w) { Keys::bringIntoSight(w); }

// A calendar that drops down from a box (it, or the panel it lies in, is put away by Tab).
bool droppedDown(const QWidget* calendar)
{
    for (const QWidget* a = calendar; a; a = a->isWindow() ? nullptr : a->parentWidget())
        if (a->property("keysDropDownOf").value<QObject*>())
            return true;
    return false;
}

bool tab(QWidget* w, bool forward)
{
    // A key the focused control passed on to its parents is judged by the focused control.
    QWidget* focus = QApplication::focusWidget();
    QWidget* from = focus && w != focus && w->isAncestorOf(focus) ? focus : w;
    if (inWebPage(from))
        return false;
    // A date typed into a calendar is taken as Enter takes it (a refused one keeps the keys
    // there); a calendar that drops down is put away with it.
    if (QCalendarWidget* calendar = calendarOfTable(from); calendar && KeysTypedDate::typing(calendar)) {
        if (!KeysTypedDate::takeTypedDate(calendar))
            return true;
        if (droppedDown(calendar)) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(from, &enter);
            if (!QApplication::focusWidget())
                return true;
            from = QApplication::focusWidget();
        }
    }
    // An open list or calendar of the toolkit's own (a combo box's list, a date box's
    // calendar) is put away, and the walk goes on from its box.
    if (QWidget* popup = from->window(); popup->windowType() == Qt::Popup && !qobject_cast<QMenu*>(popup))
        if (QWidget* owner = popup->parentWidget(); owner && owner->window()->windowType() != Qt::Popup) {
            if (auto* combo = qobject_cast<QComboBox*>(owner))
                combo->hidePopup();
            else
                popup->hide();
            from = owner;
        }
    // An open drop-down list is put away, and the walk goes on from what opened it.
    for (QWidget* a = from; a; a = a->parentWidget())
        if (auto* opener = qobject_cast<QWidget*>(a->property("keysDropDownOf").value<QObject*>()); opener && a->isVisible()) {
            from->clearFocus();
            a->hide();
            from = opener;
            // A button whose keys go to a cell's open editor: the walk goes on from the editor,
            // which commits its cell as the focus leaves it.
            if (QWidget* proxy = opener->focusProxy(); proxy && proxy->isVisible()) {
                proxy->setFocus(Qt::PopupFocusReason);
                from = proxy;
            }
            break;
        }
    QWidget* scope = Keys::tabScope(from);
    if (!scope || qtOwnWindow(scope))
        return false;
    if (gridedit::tabToNextCell(from, forward))
        return true;
    Keys::moveFocusOn(from, forward);
    return true;
}

// Ctrl+F4 closes the active child window of the work area, as Ctrl+W does (the window may
// still refuse to close).
bool closeChildWindow(QWidget* w)
{
    QMdiSubWindow* sub = nullptr;
    for (QWidget* a = w; a && !sub; a = a->parentWidget())
        sub = qobject_cast<QMdiSubWindow*>(a);
    if (!sub && w->window())
        for (QMdiArea* area : w->window()->findChildren<QMdiArea*>())
            if (area->window() == w->window() && area->activeSubWindow())
                sub = area->activeSubWindow();
    if (!sub)
        return false;
    sub->close();
    return true;
}

// The stop after (or before) `from` in its window's ring; with `landing`, the first such one the
// program may put the keys on by itself, else any.
QWidget* stopAfter(QWidget* from, bool forward, bool landing, QWidget** scopeOut)
{
    QWidget* scope = Keys::tabScope(from);
    if (!scope || !scope->isVisible())
        return nullptr;
    *scopeOut = scope;
    const QList<QWidget*> all = stopsIn(scope, from);
    QWidget* at = stopOf(from, all, scope);
    if (!at && from != QApplication::focusWidget())
        at = stopOf(QApplication::focusWidget(), all, scope);
    // A control that takes no Tab (gone grey or hidden with the focus) only marks where the walk
    // goes on.
    const auto isStop = [from](QWidget* w) { return w != from || (takesTab(from) && from->isVisibleTo(from->window())); };
    const qsizetype n = all.size();
    const qsizetype i = all.indexOf(at);
    QWidget* next = nullptr;
    QWidget* any = nullptr;
    for (qsizetype k = 1; k <= n && !next; ++k) {
        QWidget* w = i < 0 ? all[forward ? k - 1 : n - k] : all[((forward ? i + k : i - k) % n + n) % n];
        if (!isStop(w))
            continue;
        if (!any)
            any = w;
        if (!landing || !keysNeverLandOn(w))
            next = w;
    }
    return next ? next : any;
}

QWidget* focusOn(QWidget* from, bool forward, bool landing)
{
    // A drop-down put away with the keys in it hands them back to what it drops down from.
    for (QWidget* a = from; landing && a; a = a->isWindow() ? nullptr : a->parentWidget())
        if (auto* opener = qobject_cast<QWidget*>(a->property("keysDropDownOf").value<QObject*>())) {
            QWidget* to = opener->focusProxy() && opener->focusProxy()->isVisible() ? opener->focusProxy() : opener;
            if (!to->isVisible() || !to->isEnabled())
                break;
            to->setFocus(Qt::OtherFocusReason);
            return to;
        }
    QWidget* scope = nullptr;
    QWidget* next = stopAfter(from, forward, landing, &scope);
    if (!next)
        return nullptr;
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // A grid left behind puts away the "…" laid on its cell.
    for (QWidget* a = from; a && a != scope; a = a->parentWidget())
        if (auto* grid = qobject_cast<FlexGrid*>(a); grid && !grid->isAncestorOf(next) && grid != next) {
            gridedit::hideCellPickers(grid);
            break;
        }
    return next;
}

class TabRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Polish) {
            // A multi-line box takes no Tab as text: it moves the focus on.
            if (auto* p = qobject_cast<QPlainTextEdit*>(o))
                p->setTabChangesFocus(true);
            else if (auto* t = qobject_cast<QTextEdit*>(o))
                t->setTabChangesFocus(true);
            return false;
        }
        // The widget that takes the keys is the application's focus widget by now; told by its
        // address, as a focus event also reaches items of other kinds (a web page's).
        if (e->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(e)->reason() != Qt::MouseFocusReason)
            if (QWidget* taking = QApplication::focusWidget(); taking && taking == o)
                bringIntoView(taking);
        if (e->type() != QEvent::KeyPress || !o->isWidgetType())
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        auto* w = static_cast<QWidget*>(o);
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
            && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return tab(w, k->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        if (k->key() == Qt::Key_F4 && mods == Qt::ControlModifier)
            return closeChildWindow(w);
        return false;
    }
};

}

namespace KeysTab {

void install(QObject* application) { application->installEventFilter(new TabRule(application)); }

}

namespace Keys {

QWidget* moveFocusOn(QWidget* from, bool forward) { return focusOn(from, forward, false); }

QWidget* handKeysOn(QWidget* from, bool forward) { return focusOn(from, forward, true); }

}

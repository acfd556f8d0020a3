#pragma once
// What a press shows over a window, found from outside as the user meets it: the widgets on the
// screen after the press that were not before, and among them those laid over the window's
// controls (a panel, a pane, a list, a tree, a calendar, a palette). Nothing here asks a window
// what it registered or marked; only what is shown, where, and where the focus is.
#include "platform/keys.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <functional>
#include <iostream>

namespace over {

// Faults a table still finds in windows not mended yet, each listed by a pattern beside the
// table: those fail nothing (a run names them, and names a pattern nothing matches any more, so
// that it can go); any other fault fails the table. The list may only shrink.
inline QStringList unlisted(const QStringList& faults, const QStringList& stillOpen)
{
    QStringList out;
    QStringList unmatched = stillOpen;
    for (const QString& f : faults) {
        bool listed = false;
        for (const QString& pattern : stillOpen)
            if (QRegularExpression(pattern).match(f).hasMatch()) {
                listed = true;
                unmatched.removeAll(pattern);
            }
        if (!listed)
            out << f;
    }
    for (const QString& pattern : unmatched)
        std::cout << "no longer found, to be taken off the list: " << pattern.toStdString() << std::endl;
    return out;
}

// Every widget shown on the screen now.
inline QSet<QWidget*> shownNow()
{
    QSet<QWidget*> out;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        out.insert(top);
        for (QWidget* w : top->findChildren<QWidget*>())
            if (w->isVisible())
                out.insert(w);
    }
    return out;
}

// A tooltip, a hint told beside a box or the toolkit's own drag frame: nothing the keys enter.
inline bool passing(const QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    if (type == Qt::ToolTip || type == Qt::SplashScreen)
        return true;
    const QByteArray cls = w->metaObject()->className();
    return cls == "QTipLabel" || cls.contains("Rubber") || cls.contains("FocusFrame");
}

// The widgets shown now that were not before, each at the top of what it brought along (its
// parent was shown before, or it is a window of its own), in the order they lie on the screen.
inline QList<QWidget*> newlyShown(const QSet<QWidget*>& before, const QSet<QWidget*>& after)
{
    QList<QWidget*> roots;
    for (QWidget* w : after)
        if (!before.contains(w) && !passing(w) && (w->isWindow() || before.contains(w->parentWidget())))
            roots << w;
    std::sort(roots.begin(), roots.end(), [](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapToGlobal(QPoint(0, 0)), pb = b->mapToGlobal(QPoint(0, 0));
        if (pa.y() != pb.y())
            return pa.y() < pb.y();
        if (pa.x() != pb.x())
            return pa.x() < pb.x();
        return a->objectName() < b->objectName();
    });
    return roots;
}

inline QRect globalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// A control the keys work in (a box, a button, a list or a grid).
inline bool workable(const QWidget* w)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus || qobject_cast<const QAbstractItemView*>(w);
}

// Lies over controls of its window that were shown before and still are (not its own
// ancestors): what it covers, or nothing.
inline QWidget* covered(QWidget* w, const QSet<QWidget*>& before, const QSet<QWidget*>& after)
{
    const QRect r = globalRect(w);
    QWidget* found = nullptr;
    for (QWidget* o : before) {
        if (!after.contains(o))
            continue;
        if (o == w || o->isWindow() || o->window() != w->window() || o->isAncestorOf(w) || w->isAncestorOf(o) || !workable(o))
            continue;
        const QRect both = r.intersected(globalRect(o));
        if (both.width() >= 8 && both.height() >= 8) {
            if (qobject_cast<QAbstractItemView*>(o))
                return o;   // a list or grid under it says most of what it is
            found = o;
        }
    }
    return found;
}

// A single control laid on another (a cell's editor, a picker button placed on a cell).
inline bool loneControl(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QPlainTextEdit*>(w);
}

// What a press brought: a panel over the window (a frame of controls, a list, a tree, a
// calendar), an editor laid on a cell, or another window of the program.
enum class Shown { Panel, CellEditor, Window, Other };

inline Shown kindOf(QWidget* w, const QSet<QWidget*>& before, const QSet<QWidget*>& after)
{
    if (qobject_cast<QMdiSubWindow*>(w))
        return Shown::Window;
    if (w->isWindow()) {
        // A window of its own over the program: a drop-down, a palette or a menu.
        const Qt::WindowType type = w->windowType();
        return type == Qt::Popup || type == Qt::Tool || type == Qt::Drawer ? Shown::Panel : Shown::Window;
    }
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView*>(p))
            return Shown::CellEditor;   // the view's own editor or its parts
    QWidget* under = covered(w, before, after);
    if (!under)
        return Shown::Other;   // a control shown in its place, covering nothing
    if (loneControl(w))
        return qobject_cast<QAbstractItemView*>(under) && !qobject_cast<QAbstractButton*>(w) ? Shown::CellEditor : Shown::Other;
    return Shown::Panel;
}

inline QString named(const QWidget* w)
{
    if (!w)
        return "(nothing)";
    QString n = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        n += " \"" + b->text() + '"';
    return n;
}

inline bool holds(const QWidget* panel, const QWidget* w) { return w && (w == panel || panel->isAncestorOf(w)); }

inline void keyOnFocus(QWidget* fallback, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* at = QApplication::focusWidget();
    QTest::keyClick(at ? at : fallback, Qt::Key(key), mods);
    QApplication::processEvents();
}

// The controls of a panel the keys can reach.
inline int stopsIn(QWidget* panel)
{
    int n = 0;
    for (QWidget* w : panel->findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            ++n;
    return n;
}

// A panel to pick from: one list, tree or calendar, and buttons at most (no box to fill in), put
// away by Tab as a drop-down list is.
inline bool picksOnly(const QWidget* panel)
{
    int lists = 0;
    for (const QWidget* w : panel->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || qobject_cast<const QAbstractButton*>(w))
            continue;
        bool part = false;
        for (const QWidget* p = w->parentWidget(); p && p != panel && !part; p = p->parentWidget())
            part = qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QCalendarWidget*>(p);
        if (part)
            continue;
        if (qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QCalendarWidget*>(w))
            ++lists;
        else if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            return false;
    }
    return lists == 1;
}

// A panel shown over its window holds the keys until Esc: the focus is inside it as it shows,
// Tab and Shift+Tab go round inside it (a drop-down list may close on Tab instead), Esc closes
// it without closing the window, and the focus goes back to what opened it (else stays in the
// window). Returns what went wrong; the panel is closed afterwards either way.
inline QStringList panelFaults(QWidget* shownPanel, QWidget* openedBy, QWidget* shownIn, const QString& what,
                               const std::function<void()>& reopen = {})
{
    QStringList faults;
    QPointer<QWidget> panel = shownPanel;
    QPointer<QWidget> opener = openedBy;
    QPointer<QWidget> window = shownIn;
    // A picker that holds nothing but a list or a calendar drops down as a list does.
    const bool list = qobject_cast<QAbstractItemView*>(panel.data()) || qobject_cast<QCalendarWidget*>(panel.data())
                      || picksOnly(panel)
                      || (panel && Keys::tabStops(panel).size() == 1 && qobject_cast<QCalendarWidget*>(Keys::tabStops(panel).first()));
    const bool menu = qobject_cast<QMenu*>(panel.data());
    if (!holds(panel, QApplication::focusWidget()))
        faults << what + ": shown without the focus (it stays on " + named(QApplication::focusWidget()) + ")";
    else if (!menu) {
        const int rounds = std::min(30, stopsIn(panel) + 2);
        for (int i = 0; i < rounds && panel && panel->isVisible(); ++i) {
            QPointer<QWidget> from = QApplication::focusWidget();
            keyOnFocus(panel, i == rounds - 1 ? Qt::Key_Backtab : Qt::Key_Tab, i == rounds - 1 ? Qt::ShiftModifier : Qt::NoModifier);
            if (panel && panel->isVisible() && !holds(panel, QApplication::focusWidget())) {
                faults << QString("%1: %2 from %3 left it for %4").arg(what, QString(i == rounds - 1 ? "Shift+Tab" : "Tab"), named(from), named(QApplication::focusWidget()));
                // Back inside by hand, to try its Esc all the same.
                if (from && panel->isAncestorOf(from))
                    from->setFocus(Qt::OtherFocusReason);
                break;
            }
            if (panel && !panel->isVisible() && !list) {
                faults << what + ": Tab closed it";
                break;
            }
        }
    }
    // A drop-down list Tab put away is opened again the same way for its Esc.
    if (list && panel && !panel->isVisible() && reopen) {
        reopen();
        if (panel && panel->isVisible() && !holds(panel, QApplication::focusWidget()))
            faults << what + ": shown again without the focus (it stays on " + named(QApplication::focusWidget()) + ")";
    }
    if (list && panel && !panel->isVisible())
        return faults;   // put away by Tab, not to be opened again here
    // Esc, as often as an editor inside takes one first (a cell's editor cancels its cell).
    for (int i = 0; i < 3 && panel && panel->isVisible(); ++i)
        keyOnFocus(panel, Qt::Key_Escape);
    if (panel && panel->isVisible()) {
        faults << what + ": Esc does not close it";
        panel->hide();
    } else if (!window || !window->isVisible()) {
        faults << what + ": Esc closed the window";
    } else if (opener && opener->isVisible() && opener->isEnabled()) {
        QWidget* f = QApplication::focusWidget();
        if (f != opener && f != opener->focusProxy() && !opener->isAncestorOf(f))
            faults << what + ": after Esc the focus is on " + named(f) + ", not on " + named(opener);
    } else if (!holds(window, QApplication::focusWidget())) {
        faults << what + ": after Esc the focus is on " + named(QApplication::focusWidget()) + ", outside the window";
    }
    return faults;
}

}

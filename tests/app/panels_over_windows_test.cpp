// Whatever a press shows over a menu window holds the keys: every button in sight and every cell
// of its grids' current rows is pressed by the keys (the focus on it, Enter) in each state a day
// brings the window into, and every widget the press laid over the window's controls (a panel, a
// pane, a list, a tree, a calendar, a palette) is found by comparing what the screen shows before
// and after. Each one must take the focus, keep Tab and Shift+Tab inside, close on Esc without
// closing its window and give the focus back to what opened it. An editor laid on a cell closes
// on Esc alone: what was shown around it stays. And while each such panel is open, its window is
// restored, maximised and minimised by its buttons (the title bar's, or the menu bar's while it
// is maximised) and shown again, as the window manager does too, and the main window with it: the
// panel stays over its box, inside the part of the window in sight, and holds the keys.
#include "day_states.h"
#include "window_changes.h"
#include "support/over_window.h"
#include "support/ui_actions.h"
#include "app/main_window.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <iostream>

namespace panels_over {


// The panel, open over `form` and opened by `box`, as the child window and the main window are
// restored, maximised, minimised and shown again: what kept it from lying over its box in the part
// of the window in sight, or from holding the keys, after each change. The windows are left as
// they were.
QStringList followFaults(QWidget* panel, QWidget* box, Form* form, const QString& what)
{
    QStringList faults;
    QPointer<QWidget> p = panel, b = box;
    QPointer<Form> f = form;
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    QWidget* main = form->window();
    if (!sub || !sub->mdiArea())
        return {};
    const bool wasMaximised = sub->isMaximized();
    // A panel that opened over or beside its box stays there (one its window lays elsewhere, a
    // sheet over the list, only in sight); a box past the screen's edge is out of reach anyway.
    const bool byItsBox = box && over::globalRect(panel).intersects(over::globalRect(box).adjusted(-2, -2, 2, 2));
    const QRect screen = main->screen() ? main->screen()->geometry() : QRect();
    const auto judge = [&](const QString& after) {
        window_changes::settled();
        if (!p || !f || !f->isVisible()) {
            faults << what + " | " + after + ": the panel or its window closed";
            return false;
        }
        const QString at = what + " | " + after + ": ";
        const bool boxInReach = byItsBox && b && screen.contains(over::globalRect(b));
        const QStringList seen = window_changes::sightFaults(p, f, boxInReach ? b.data() : nullptr);
        for (const QString& fault : seen)
            faults << at + fault;
        if (!p->isVisible())
            return true;
        if (QWidget* keys = window_changes::keyLandsOn(main); !over::holds(p, keys))
            faults << at + "a key typed lands on " + over::named(keys) + ", not in the panel";
        return true;
    };
    const auto click = [&](QStyle::SubControl which) { return window_changes::clickWindowButton(sub, which); };
    // Restored and maximised by its buttons, in the order its state asks.
    for (int i = 0; i < 2 && sub; ++i) {
        const bool maximised = sub->isMaximized();
        if (!click(maximised ? QStyle::SC_MdiNormalButton : QStyle::SC_TitleBarMaxButton))
            faults << what + ": no window button to " + (maximised ? "restore" : "maximise") + " it";
        else if (!judge(maximised ? "restored by its button" : "maximised by its button"))
            return faults;
    }
    // Minimised by its button, back by the minimised title bar's restore button.
    if (sub && click(sub->isMaximized() ? QStyle::SC_MdiMinButton : QStyle::SC_TitleBarMinButton)) {
        window_changes::settled();
        if (sub && sub->isMinimized() && click(QStyle::SC_TitleBarNormalButton) && !judge("minimised, back by its button"))
            return faults;
    }
    // As the window manager shows it.
    for (const bool maximised : {true, false}) {
        if (!sub)
            break;
        maximised ? sub->showMaximized() : sub->showNormal();
        if (!judge(maximised ? "shown maximised" : "shown restored"))
            return faults;
    }
    sub->showMinimized();
    window_changes::settled();
    sub->showMaximized();
    if (!judge("minimised, shown maximised again"))
        return faults;
    // The main window minimised and back, maximised, and back to its size.
    window_changes::backFromTheTaskBar(main);
    if (!judge("the main window minimised and shown again"))
        return faults;
    main->showMaximized();
    if (!judge("the main window maximised"))
        return faults;
    day::bringToFront(qobject_cast<MainWindow*>(main));
    if (!judge("the main window restored"))
        return faults;
    if (sub)
        wasMaximised ? sub->showMaximized() : sub->showNormal();
    window_changes::settled();
    return faults;
}

struct Findings {
    QStringList faults;
    QStringList panels;   // "window | state | opener → panel", as found
    int presses = 0;
    int followed = 0;   // panels whose window was restored, maximised and minimised while open
    int depth = 0;   // 1 while the keys work in a window a press opened
};

void pressEveryButton(const QString& where, Form* window, Findings& found);
void pressEveryCell(const QString& where, Form* window, Findings& found);

// What one press by the keys showed, judged. `press` presses; `opener` gets the focus back.
void judgePress(const QString& where, QWidget* opener, Form* window, const std::function<void()>& press, Findings& found)
{
    QPointer<Form> form = window;
    const QSet<QWidget*> before = over::shownNow();
    press();
    ++found.presses;
    if (!form)
        return;
    const QSet<QWidget*> after = over::shownNow();
    QList<QPointer<QWidget>> panels, editors, windows;
    for (QWidget* w : over::newlyShown(before, after)) {
        switch (over::kindOf(w, before, after)) {
        case over::Shown::Panel: panels << w; break;
        case over::Shown::CellEditor: editors << w; break;
        case over::Shown::Window: windows << w; break;
        case over::Shown::Other: break;
        }
    }
    for (const QPointer<QWidget>& p : panels) {
        if (!p || !p->isVisible() || !form)
            continue;
        const QString what = where + " → " + over::named(p);
        found.panels << what;
        // A panel of the window (not one of its own): it follows the window's changes.
        if (!p->isWindow() && over::holds(p, QApplication::focusWidget())) {
            ++found.followed;
            found.faults << followFaults(p, opener, form, what);
        }
        if (!p || !p->isVisible() || !form)
            continue;
        found.faults << over::panelFaults(p, opener, form, what, press);
    }
    // An editor laid on a cell: Esc cancels the cell and nothing else.
    for (const QPointer<QWidget>& e : editors) {
        if (!e || !e->isVisible() || !form || !over::holds(e, QApplication::focusWidget()))
            continue;
        QList<QPointer<QWidget>> around;
        for (QWidget* w : over::shownNow())
            around << w;
        over::keyOnFocus(e, Qt::Key_Escape);
        const QString what = where + " → editor " + over::named(e);
        if (e && e->isVisible())
            found.faults << what + ": Esc does not close it";
        else if (!form || !form->isVisible())
            found.faults << what + ": Esc closed the window";
        else {
            const QSet<QWidget*> now = over::shownNow();
            QStringList gone;
            for (const QPointer<QWidget>& w : around)
                if (w && !now.contains(w) && w != e && !e->isAncestorOf(w) && !w->isWindow() && !gone.contains(over::named(w))
                    && !qobject_cast<QAbstractButton*>(w) && over::workable(w))
                    gone << over::named(w);
            if (!gone.isEmpty())
                found.faults << what + ": Esc closed more than the cell: " + gone.mid(0, 4).join(", ");
        }
    }
    // Another window a press opened (a card, a sheet of its own) is worked the same way, once deep.
    day::workInOpenedWindows(windows, form, [&](Form* other) {
        if (found.depth > 0)
            return;
        ++found.depth;
        const QString inside = where + " → " + over::named(other);
        QPointer<Form> guard = other;
        pressEveryButton(inside, guard, found);
        if (guard && guard->isVisible())
            pressEveryCell(inside, guard, found);
        --found.depth;
    });
}

// Every button in sight, pressed by the keys in turn, those a press brings into sight too (those
// that end the program or close the window are left for the reopening).
void pressEveryButton(const QString& where, Form* window, Findings& found)
{
    QPointer<Form> form = window;
    QSet<QAbstractButton*> pressed;
    for (int n = 0; n < 40 && form && form->isVisible(); ++n) {
        QPointer<QAbstractButton> next;
        for (const QPointer<QAbstractButton>& b : day::buttonsInSight(form))
            if (!pressed.contains(b) && !day::endsOrCloses(b)) {
                next = b;
                break;
            }
        if (!next)
            return;
        pressed << next;
        judgePress(where + " | " + over::named(next), next, form, [&next] { day::pressByKeys(next); }, found);
    }
}

// Every cell of the current row of each grid in sight, reached by the arrow keys from the first
// column and pressed by Enter (a link cell opens what it names, a typed cell its editor).
void pressEveryCell(const QString& where, Form* window, Findings& found)
{
    QPointer<Form> form = window;
    day::forEachCurrentCell(form, where, [&](const QPointer<FlexGrid>& g, int row, int col, const QString& cell) {
        judgePress(cell, g, form, [&g, row, col] {
            if (day::backOnCell(g, row, col))
                over::keyOnFocus(g, Qt::Key_Return);
        }, found);
    });
}

}

namespace {

class PanelsOverWindowsTest : public day::DayTableTest {};

}

TEST_F(PanelsOverWindowsTest, WhateverAPressShowsOverAMenuWindowHoldsTheKeysUntilEscInEveryStateOfADay)
{
    using namespace panels_over;
    MainWindow* w = managerInFront();
    ASSERT_NE(w, nullptr);
    day::showModalWindows();
    Findings found;
    QStringList windows;
    day::forEachDayState(w, *answers, [&](const QString& caption, Form* window, const QString& where) {
        QPointer<Form> form = window;
        if (!windows.contains(caption))
            windows << caption;
        pressEveryButton(where, form, found);
        if (form && form->isVisible())
            pressEveryCell(where, form, found);
    });
    found.faults.removeDuplicates();
    EXPECT_TRUE(found.faults.isEmpty()) << found.faults.join("\n").toStdString();
    std::cout << found.presses << " presses in " << windows.size() << " windows, " << found.followed
              << " panels followed through the windows' changes; panels found:\n" << found.panels.join("\n").toStdString() << std::endl;
    // The search met the windows and their panels, not a handful.
    EXPECT_GE(windows.size(), 30);
    EXPECT_GE(found.panels.size(), 20);
    EXPECT_GE(found.followed, 20);
}

// Whatever a press shows over a menu window holds the keys: every button in sight and every cell
// of its grids' current rows is pressed by the keys (the focus on it, Enter) in each state a day
// brings the window into, and every widget the press laid over the window's controls (a panel, a
// pane, a list, a tree, a calendar, a palette) is found by comparing what the screen shows before
// and after. Each one must take the focus, keep Tab and Shift+Tab inside, close on Esc without
// closing its window and give the focus back to what opened it. An editor laid on a cell closes
// on Esc alone: what was shown around it stays.
#include "day_states.h"
#include "support/over_window.h"
#include "support/ui_actions.h"
#include "app/main_window.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <iostream>

namespace panels_over {


struct Findings {
    QStringList faults;
    QStringList panels;   // "window | state | opener → panel", as found
    int presses = 0;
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
    std::cout << found.presses << " presses in " << windows.size() << " windows; panels found:\n"
              << found.panels.join("\n").toStdString() << std::endl;
    // The search met the windows and their panels, not a handful.
    EXPECT_GE(windows.size(), 30);
    EXPECT_GE(found.panels.size(), 20);
}

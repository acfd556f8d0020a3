// Several child windows open, some maximised, as a clerk keeps them all day: every window of the
// menu, in the states a day brings it into — a row clicked, each panel or editor its buttons show,
// a cell's editor opened by typing into it, a picker, calendar or list opened by F4 — with a
// digit typed where the keys are, is left and brought back: by Ctrl+Tab and Ctrl+Shift+Tab, by
// the menu, by its restore and maximise buttons, across a message raised in it and one raised in
// the other window. Each time it is the active window in front, named by the title, its panel
// still shown, its editor open with what was typed and the keys on the same control; a calendar
// or list open in it went with it, and nothing of it stood over the window in front meanwhile.
#include "child_windows.h"
#include "day_states.h"
#include "support/unpainted.h"
#include "support/over_window.h"
#include "app/main_window.h"
#include "platform/flexgrid.h"
#include "platform/keys.h"
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStyleOptionTitleBar>
#include <QTextEdit>
#include <iostream>

namespace {

using children::ShownBoxes;

// What the clerk left in a window: where the keys were, what was shown in it, what was typed.
struct Left {
    QString where;
    QPointer<QMdiSubWindow> sub;
    QPointer<QWidget> keys;                // the control that opened a calendar or list, when one is open
    QList<QPointer<QWidget>> panels;       // shown over the window or in it
    QPointer<QWidget> box;                 // the box typed into
    QString typed;                         // and its text then
    QPointer<QAbstractItemView> list;      // the list a row was clicked in
    int row = -1;
    // A calendar or list to pick from open: it may go as the window is left, the keys then back
    // on the control that opened it.
    QPointer<QWidget> dropDown;
    QPointer<QWidget> opener;
};

QString textOf(const QWidget* w)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (const auto* t = qobject_cast<const QTextEdit*>(w))
        return t->toPlainText();
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(w))
        return p->toPlainText();
    return {};
}

// A box the keys type text into (a date box opens its calendar on a digit instead).
bool typable(const QWidget* w)
{
    if (!w || !w->isEnabled())
        return false;
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return !e->isReadOnly() && !qobject_cast<const QDateTimeEdit*>(e->parentWidget());
    if (const auto* t = qobject_cast<const QTextEdit*>(w))
        return !t->isReadOnly();
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(w))
        return !p->isReadOnly();
    return false;
}

// The keys in a calendar or list shown as a window of its own belong to the control that opened it.
QWidget* keysOwner(QWidget* at)
{
    if (at && at->window()->windowType() == Qt::Popup && at->window()->parentWidget())
        return at->window()->parentWidget();
    return at;
}

// The child window `w` belongs to, across the windows of its own a calendar or list is shown in.
QMdiSubWindow* childWindowOf(const QWidget* w)
{
    for (const QWidget* a = w; a; a = a->parentWidget())
        if (auto* s = qobject_cast<QMdiSubWindow*>(const_cast<QWidget*>(a)))
            return s;
    return nullptr;
}

// A box right before a button on its line, laid out with it.
bool besideOnItsLine(const QWidget* box, const QWidget* button)
{
    if (box->window() != button->window())
        return false;
    const QRect b = over::globalRect(box), o = over::globalRect(button);
    return b.right() <= o.left() && o.left() - b.right() <= 12 && b.top() < o.bottom() && o.top() < b.bottom();
}

int rowOf(const QAbstractItemView* list)
{
    if (const auto* g = qobject_cast<const FlexGrid*>(list))
        return g->Row();
    return list->currentIndex().row();
}

class ChildWindowStatesTest : public children::ManagerChildWindowsTest {
protected:
    // Windows kept open behind the one under test: reception maximises itself as it comes in
    // front, the others keep the size they opened with.
    const QStringList behindCaptions = {"报修接待及派工", "工时收费标准设置", "台帐管理", "保养计划管理"};
    PaintingOff unpainted;

    void SetUp() override
    {
        ManagerChildWindowsTest::SetUp();
        setDialogHandler(answers);
    }

    void TearDown() override
    {
        setDialogHandler(dialogs);
        ManagerChildWindowsTest::TearDown();
    }

    // Every window closed, three of the others opened, then the window under test in front.
    QMdiSubWindow* openAmongOthers(const QString& caption)
    {
        answers->answer = vbNo;
        day::closeAllWindows();
        opened.clear();
        behind.clear();
        for (const QString& c : behindCaptions)
            if (c != caption && behind.size() < 3 && w->menuItem(c) && w->menuItem(c)->isEnabled() && w->itemReachable(c))
                if (QMdiSubWindow* sub = open(c))
                    behind << std::pair{c, QPointer<QMdiSubWindow>(sub)};
        return open(caption);
    }

    // The window under test closed by Ctrl+F4, what was typed given up.
    void closeUnderTest(QMdiSubWindow* sub)
    {
        for (int answer : {vbNo, vbYes}) {
            QWidget* form = sub ? sub->widget() : nullptr;
            if (!form || !sub->isVisible())
                return;
            answers->answer = answer;
            form->close();
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        answers->answer = vbNo;
    }

    static void ctrlShiftTab()
    {
        QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        QTest::keyPress(at, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyPress(QApplication::focusWidget() ? QApplication::focusWidget() : at, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : at, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : at, Qt::Key_Shift, Qt::ControlModifier);
        QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : at, Qt::Key_Control, Qt::NoModifier);
        settle();
    }

    // The window as it stands now: where the keys are, what `shown` holds that is still shown.
    static Left leftAs(const QString& where, QMdiSubWindow* sub, const QList<QPointer<QWidget>>& shown = {})
    {
        Left l;
        l.where = where;
        l.sub = sub;
        l.keys = keysOwner(QApplication::focusWidget());
        for (const QPointer<QWidget>& p : shown)
            if (p && p->isVisible() && !p->isWindow() && childWindowOf(p) == sub)
                l.panels << p;
        return l;
    }

    // A digit typed where the keys are, when that is a box for text.
    static void typeInto(Left& l)
    {
        QWidget* at = QApplication::focusWidget();
        if (!typable(at) || !l.sub || !l.sub->isAncestorOf(at))
            return;
        QTest::keyClick(at, Qt::Key_7, Qt::NoModifier);
        QApplication::processEvents();
        if (QApplication::focusWidget() != at)
            return;   // the box took the digit as a command
        l.box = at;
        l.typed = textOf(at);
        l.keys = at;
    }

    // What is not as the clerk left it in the window, now brought back `how`.
    QStringList keptFaults(const Left& l, const QString& how)
    {
        QStringList faults;
        const QString at = l.where + " | " + how + ": ";
        if (!l.sub)
            return {at + "the window closed"};
        for (const QString& f : children::frontFaults(l.sub))
            faults << at + f;
        QWidget* keys = QApplication::focusWidget();
        if (l.dropDown && !l.dropDown->isVisible()) {
            // On what opened it, or on the box a button beside it serves (laid out together, or
            // the stop before it).
            const QList<QWidget*> stops = l.opener ? Keys::tabStops(l.opener->window()) : QList<QWidget*>();
            const qsizetype pos = stops.indexOf(l.opener.data());
            const bool beside = qobject_cast<QAbstractButton*>(l.opener.data()) && keys
                                && ((pos > 0 && stops[pos - 1] == keys) || besideOnItsLine(keys, l.opener));
            if (keys != l.opener && !beside)
                faults << at + "the keys are on " + children::named(keys) + ", not on " + children::named(l.opener) + ", which opened the drop-down";
        } else if (l.keys && keys != l.keys)
            faults << at + "the keys are on " + children::named(keys) + ", not on " + children::named(l.keys);
        for (const QPointer<QWidget>& p : l.panels)
            if (p != l.dropDown && (!p || !p->isVisible()))
                faults << at + "the panel " + (p ? over::named(p) : QStringLiteral("shown")) + " closed";
        if (l.box && (!l.box->isVisible() || textOf(l.box) != l.typed))
            faults << at + "the box " + over::named(l.box) + (l.box->isVisible() ? " holds \"" + textOf(l.box) + "\", not \"" + l.typed + "\"" : " closed");
        else if (!l.typed.isNull() && !l.box)
            faults << at + "the box typed into is gone";
        if (l.list && l.row >= 0 && rowOf(l.list) != l.row)
            faults << at + QString("the row marked is %1, not %2").arg(rowOf(l.list)).arg(l.row);
        return faults;
    }

    // While another window is in front: it holds the keys, and nothing of the one left stands
    // over it (a calendar, a list, a panel of its own).
    QStringList awayFaults(const Left& l, const QString& how)
    {
        QStringList faults;
        const QString at = l.where + " | " + how + ": ";
        QMdiSubWindow* front = w->mdiArea->activeSubWindow();
        if (!front || front == l.sub)
            return {at + "it stayed in front"};
        for (const QString& f : children::frontFaults(front))
            faults << at + "[" + front->windowTitle() + "] " + f;
        if (QWidget* popup = QApplication::activePopupWidget())
            faults << at + "a pop-up " + over::named(popup) + " of [" + (childWindowOf(popup) ? childWindowOf(popup)->windowTitle() : QString("?")) + "] stands over [" + front->windowTitle() + "]";
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !over::passing(top) && top != w && childWindowOf(top) == l.sub)
                faults << at + over::named(top) + " stands over [" + front->windowTitle() + "]";
        return faults;
    }

    // A click on the window's own maximise button in its title bar.
    void clickMaximiseButton(QMdiSubWindow* sub)
    {
        QStyleOptionTitleBar opt;
        opt.initFrom(sub);
        opt.subControls = QStyle::SC_All;
        opt.titleBarFlags = sub->windowFlags();
        opt.titleBarState = sub->windowState();
        opt.text = sub->windowTitle();
        const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
        const int border = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
        opt.rect = QRect(border, border, sub->width() - 2 * border, height);
        const QRect r = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarMaxButton, sub);
        ASSERT_TRUE(r.isValid());
        // The title bar takes a press on the button the mouse is over.
        QTest::mouseMove(sub, sub->rect().center());
        QTest::mouseMove(sub, r.center());
        QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, r.center());
        settle();
    }

    // The window left as it stands and brought back every way; what was not as left.
    QStringList leaveAndComeBack(const Left& l, QAction* item)
    {
        QStringList faults;
        const auto stop = [&] { return !l.sub || !l.sub->isVisible(); };
        // Ctrl+Tab to the window opened before it, Ctrl+Shift+Tab back.
        ctrlTab();
        faults << awayFaults(l, "Ctrl+Tab away");
        for (int i = 0; i < 4 && !stop() && w->mdiArea->activeSubWindow() != l.sub; ++i)
            ctrlShiftTab();
        faults << keptFaults(l, "Ctrl+Tab away, Ctrl+Shift+Tab back");
        if (stop())
            return faults;
        // The menu: another open window brought forward by its item, then this one by its own.
        if (!behind.isEmpty() && behind.first().second) {
            ui::chooseMenuItem(w->menuItem(behind.first().first));
            settle();
            faults << awayFaults(l, "another window from the menu");
            ui::chooseMenuItem(item);
            settle();
            faults << keptFaults(l, "brought back by the menu");
        }
        if (stop())
            return faults;
        // Its restore button, then its maximise button.
        if (l.sub->isMaximized()) {
            clickMenuBarButton(QStyle::SC_MdiNormalButton);
            if (l.sub && l.sub->isMaximized())
                faults << l.where + " | restored: it is maximised again";
            faults << keptFaults(l, "restored");
        }
        if (stop())
            return faults;
        if (!l.sub->isMaximized()) {
            clickMaximiseButton(l.sub);
            if (l.sub && !l.sub->isMaximized())
                faults << l.where + " | maximised: it is not";
            faults << keptFaults(l, "maximised");
        }
        if (stop())
            return faults;
        // A message raised in it, then one raised in the window in front of it, and back.
        {
            ShownBoxes boxes(answers);
            MsgBox(QStringLiteral("该计划的这一环节已经审批过了"), vbInformation);
            settle();
            if (boxes.frontAsAsked != QStringList{l.sub->windowTitle()})
                faults << l.where + " | a message: asked with " + boxes.frontAsAsked.join(", ") + " in front";
        }
        faults << keptFaults(l, "after a message");
        ctrlTab();
        QMdiSubWindow* other = w->mdiArea->activeSubWindow();
        if (other && other != l.sub) {
            {
                ShownBoxes boxes(answers);
                MsgBox(QStringLiteral("工程撤销完成"), vbInformation);
                settle();
            }
            faults << awayFaults(l, "a message in [" + other->windowTitle() + "]");
        }
        ctrlTab();
        faults << keptFaults(l, "back after a message in the other window");
        return faults;
    }

    // The first list in sight with rows: its second row (its first when alone) clicked in its
    // first column shown. False when the window shows no list with rows.
    bool clickARow(QMdiSubWindow* sub, const QString& caption, Left& l)
    {
        auto* form = qobject_cast<Form*>(sub->widget());
        for (QAbstractItemView* v : form->findChildren<QAbstractItemView*>()) {
            if (!day::inSight(v) || qobject_cast<QHeaderView*>(v) || qobject_cast<QCalendarWidget*>(v->parentWidget()))
                continue;
            const QSet<QWidget*> before = over::shownNow();
            if (auto* g = qobject_cast<FlexGrid*>(v)) {
                if (g->Rows() <= g->FixedRows())
                    continue;
                const int row = g->Rows() - g->FixedRows() > 1 ? g->FixedRows() + 1 : g->FixedRows();
                int col = g->FixedCols();
                while (col < g->Cols() && g->ColWidth(col) <= 0)
                    ++col;
                if (col >= g->Cols())
                    continue;
                ui::clickCell(g, row, col);
            } else {
                QAbstractItemModel* m = v->model();
                if (!m || m->rowCount() == 0)
                    continue;
                const QRect r = v->visualRect(m->index(m->rowCount() > 1 ? 1 : 0, 0));
                if (!r.isValid() || !v->viewport()->rect().contains(r.center()))
                    continue;
                ui::mouseClick(v->viewport(), r.center());
            }
            settle();
            QList<QPointer<QWidget>> shown;
            for (QWidget* n : over::newlyShown(before, over::shownNow()))
                shown << n;
            l = leftAs(caption + " | a row clicked", sub, shown);
            l.list = v;
            l.row = rowOf(v);
            return true;
        }
        return false;
    }

    // The first cell of the current rows that opens an editor when a digit is typed into it.
    void typeIntoACell(QMdiSubWindow* sub, const QString& caption, const std::function<void(Left&)>& work)
    {
        bool found = false;
        day::forEachCurrentCell(sub->widget(), caption, [&](const QPointer<FlexGrid>& g, int, int, const QString& cell) {
            if (found || !g)
                return;
            // A digit typed into the cell, else Enter opening it and the digit typed into its editor.
            QTest::keyClick(g, Qt::Key_7, Qt::NoModifier);
            QApplication::processEvents();
            if (g && QApplication::focusWidget() == g.data()) {
                QTest::keyClick(g, Qt::Key_Return);
                QApplication::processEvents();
                if (QWidget* e = QApplication::focusWidget(); g && e != g.data() && typable(e) && over::holds(g, e))
                    QTest::keyClick(e, Qt::Key_7, Qt::NoModifier);
            }
            QWidget* at = QApplication::focusWidget();
            if (!g || at == g.data() || !typable(at) || !over::holds(g, at)) {
                for (int i = 0; i < 2 && g && QApplication::focusWidget() != g.data(); ++i)
                    over::keyOnFocus(g, Qt::Key_Escape);
                return;
            }
            found = true;
            Left l = leftAs(cell + " editor", sub);
            l.box = at;
            l.typed = textOf(at);
            work(l);
            for (int i = 0; i < 2 && g && QApplication::focusWidget() != g.data(); ++i)
                over::keyOnFocus(g, Qt::Key_Escape);
        });
    }

    // F4 on each box and "…" the Tab keys reach, until it has shown a picker panel in the window
    // and a calendar or list of its own: each is handed to `work` as it is shown.
    void openByF4(QMdiSubWindow* sub, const QString& caption, const std::function<void(Left&)>& work)
    {
        QPointer<QWidget> form = sub->widget();
        bool panel = false, popup = false;
        const QList<QWidget*> stops = Keys::tabStops(form);
        QList<QPointer<QWidget>> boxes;
        for (QWidget* s : stops)
            if (qobject_cast<QLineEdit*>(s) || qobject_cast<QComboBox*>(s) || qobject_cast<QDateTimeEdit*>(s)
                || (qobject_cast<QAbstractButton*>(s) && day::looksLikeOpener(qobject_cast<QAbstractButton*>(s))))
                boxes << s;
        for (const QPointer<QWidget>& box : boxes) {
            if (!form || !box || !day::inSight(box) || (panel && popup))
                continue;
            const QSet<QWidget*> before = over::shownNow();
            box->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            over::keyOnFocus(box, Qt::Key_F4);
            QWidget* at = QApplication::focusWidget();
            QList<QPointer<QWidget>> shown;
            QPointer<QWidget> holder;
            for (QWidget* n : over::newlyShown(before, over::shownNow())) {
                shown << n;
                if (over::holds(n, at))
                    holder = n;
            }
            const bool isPopup = holder && holder->isWindow();
            if (holder && (isPopup ? !popup : !panel)) {
                (isPopup ? popup : panel) = true;
                Left l = leftAs(caption + " | F4 on " + over::named(box) + " → " + over::named(holder), sub, shown);
                if (isPopup || qobject_cast<QAbstractItemView*>(holder.data()) || qobject_cast<QCalendarWidget*>(holder.data()) || over::picksOnly(holder)) {
                    l.dropDown = holder;
                    l.opener = box;
                }
                typeInto(l);
                work(l);
            }
            for (int i = 0; i < 3 && form; ++i) {
                bool open = false;
                for (const QPointer<QWidget>& n : shown)
                    open = open || (n && n->isVisible() && !qobject_cast<QAbstractButton*>(n.data()));
                if (!open)
                    break;
                over::keyOnFocus(form, Qt::Key_Escape);
            }
        }
    }

    std::shared_ptr<day::DayDialogs> answers = std::make_shared<day::DayDialogs>();
    // A window the program shows modally and a box nobody answers are put away.
    ModalsPutAway putAway;
    QList<std::pair<QString, QPointer<QMdiSubWindow>>> behind;   // by menu caption
};

}

TEST_F(ChildWindowStatesTest, EveryMenuWindowComesBackAsLeftInTheStatesOfADay)
{
    QStringList faults;
    QStringList reached;
    int windows = 0;
    for (QAction* item : day::windowItems(w)) {
        const QString caption = item->objectName();
        SCOPED_TRACE(caption.toStdString());
        QPointer<QMdiSubWindow> sub = openAmongOthers(caption);
        bool behindOne = false;
        for (const auto& [c, b] : behind)
            behindOne = behindOne || b == sub;
        if (!sub || behindOne)
            continue;   // a window that is no child of the work area
        ++windows;
        const auto work = [&](Left& l) {
            if (!l.sub || w->mdiArea->activeSubWindow() != l.sub)
                return;
            reached << l.where;
            faults << leaveAndComeBack(l, item);
        };
        day::bringUpRows(sub->widget());
        if (Left l; sub && clickARow(sub, caption, l))
            work(l);
        if (sub)
            typeIntoACell(sub, caption, work);
        if (sub)
            openByF4(sub, caption, work);
        if (sub && w->mdiArea->activeSubWindow() == sub)
            day::pressEachButton(qobject_cast<Form*>(sub->widget()), *answers,
                                 [&](const QString& button, const QPointer<QAbstractButton>& pressedButton, const QSet<QWidget*>& before,
                                     const QList<QPointer<QWidget>>& shown) {
                                     if (!sub || w->mdiArea->activeSubWindow() != sub)
                                         return;
                                     Left l = leftAs(caption + " | " + button, sub, shown);
                                     // A list, tree or calendar to pick from, dropped down by the button.
                                     for (const QPointer<QWidget>& p : l.panels)
                                         if (p && (qobject_cast<QAbstractItemView*>(p.data()) || qobject_cast<QCalendarWidget*>(p.data()) || over::picksOnly(p))
                                             && over::holds(p, QApplication::focusWidget())) {
                                             l.dropDown = p;
                                             l.opener = pressedButton;
                                         }
                                     // A panel shown over the window, or an editor the keys were put in.
                                     bool panel = false;
                                     for (const QPointer<QWidget>& p : shown)
                                         panel = panel || (p && p->isVisible() && over::kindOf(p, before, over::shownNow()) == over::Shown::Panel);
                                     QPointer<QWidget> at = QApplication::focusWidget();
                                     if (!at || (!panel && !typable(at)))
                                         return;
                                     // The first box for text in the panel, as Tab reaches it (Tab puts a
                                     // drop-down away instead).
                                     for (int i = 0; i < 12 && !l.dropDown && !typable(QApplication::focusWidget()) && !l.panels.isEmpty(); ++i) {
                                         over::keyOnFocus(sub, Qt::Key_Tab);
                                         bool inside = false;
                                         for (const QPointer<QWidget>& p : l.panels)
                                             inside = inside || (p && over::holds(p, QApplication::focusWidget()));
                                         if (!inside)
                                             break;
                                     }
                                     if (!typable(QApplication::focusWidget()) && at)
                                         at->setFocus(Qt::TabFocusReason);
                                     l.keys = keysOwner(QApplication::focusWidget());
                                     typeInto(l);
                                     work(l);
                                     // Put away as the clerk does.
                                     for (int i = 0; i < 3 && sub; ++i) {
                                         bool open = false;
                                         for (const QPointer<QWidget>& p : l.panels)
                                             open = open || (p && p->isVisible());
                                         if (!open)
                                             break;
                                         over::keyOnFocus(sub, Qt::Key_Escape);
                                     }
                                 });
        closeUnderTest(sub);
    }
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    std::cout << windows << " windows, " << reached.size() << " states:\n  " << reached.join("\n  ").toStdString() << std::endl;
    EXPECT_GT(windows, 30);
}

// Every drop-down of a menu window opens by F4 and by Alt+Down as its "…" or ▼ does, and what
// opens (a list, a tree, a calendar, a picker) takes the focus; Esc puts it away again, and so
// does Tab, moving on (a panel with boxes to fill in is walked by Tab instead). Found on the
// windows as the user meets them, in the states a day brings, and in the panels and windows their
// buttons show: the boxes with a "…", ▼, ▾ or ☰ beside or inside them (the keys in the box and on
// the button itself, however the window wired it), the date boxes with a calendar, the combo
// boxes, and every cell of the grids' current rows whose editor shows a ▼ or on which a "…" or ▼
// is laid as it opens.
#include "day_states.h"
#include "support/over_window.h"
#include "support/ui_actions.h"
#include "app/main_window.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QCheckBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <iostream>
#include <tuple>

namespace picker_keys {


// A box the user types or reads a value in.
bool isBox(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

// The box a drop-down's button serves: the one it lies in, or the box right before it on its line.
QWidget* boxOf(QAbstractButton* opener, QWidget* form)
{
    for (QWidget* p = opener->parentWidget(); p && p != form; p = p->parentWidget())
        if (isBox(p))
            return p;
    const QRect r = over::globalRect(opener);
    QWidget* best = nullptr;
    int gap = 16;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!isBox(w) || !day::inSight(w) || w->isAncestorOf(opener) || (w->parentWidget() && isBox(w->parentWidget())))
            continue;
        const QRect b = over::globalRect(w);
        const int overlap = std::min(b.bottom(), r.bottom()) - std::max(b.top(), r.top());
        const int d = r.left() - b.right();
        if (overlap >= r.height() / 2 && d >= -2 && d < gap) {
            gap = d;
            best = w;
        }
    }
    return best;
}

// A box without a name of its own is told by the caption on its line before it (维修人员).
QString boxNamed(QWidget* box, QWidget* form)
{
    const QString n = over::named(box);
    if (!box->objectName().isEmpty())
        return n;
    const QRect r = over::globalRect(box);
    const QLabel* best = nullptr;
    int gap = 80;
    for (const QLabel* l : form->findChildren<QLabel*>()) {
        if (!day::inSight(l) || l->text().trimmed().isEmpty())
            continue;
        const QRect b = over::globalRect(l);
        const int d = r.left() - b.right();
        if (std::min(b.bottom(), r.bottom()) - std::max(b.top(), r.top()) >= r.height() / 3 && d >= -2 && d < gap) {
            gap = d;
            best = l;
        }
    }
    return best ? n + " " + best->text().trimmed() : n;
}

// What shows as a key is pressed on the focus: the list, tree, calendar or picker among the new
// widgets (nullptr when none showed).
QWidget* opensOn(const std::function<void()>& act, QStringList& shown)
{
    const QSet<QWidget*> before = over::shownNow();
    act();
    const QSet<QWidget*> after = over::shownNow();
    const QList<QWidget*> roots = over::newlyShown(before, after);
    for (QWidget* w : roots)
        if (over::kindOf(w, before, after) == over::Shown::Panel)
            return w;
    // A list or calendar laid inside a grid over its cell, or in an editor laid there.
    for (QWidget* w : roots) {
        if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QCalendarWidget*>(w))
            return w;
        for (QCalendarWidget* c : w->findChildren<QCalendarWidget*>())
            if (c->isVisible())
                return c;
        for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
            if (v->isVisible())
                return v;
        shown << over::named(w);
    }
    return nullptr;
}

QWidget* opensOnKey(int key, Qt::KeyboardModifiers mods, QWidget* fallback, QStringList& shown)
{
    return opensOn([&] { over::keyOnFocus(fallback, key, mods); }, shown);
}

// What opened is a list, tree or calendar to pick from (buttons beside it at most), not a panel
// with boxes to fill in, which Tab walks.
bool picksOnly(QWidget* opened)
{
    return qobject_cast<QAbstractItemView*>(opened) || qobject_cast<QCalendarWidget*>(opened) || over::picksOnly(opened);
}

// Opened again by F4, Tab puts a list, tree or calendar away and moves on (Shift+Tab back), the
// focus in the window.
QStringList tabFaults(const QString& what, const std::function<bool()>& focus, QWidget* form, QWidget* opener)
{
    QStringList faults;
    for (const auto& [key, mods, name] : {std::tuple{Qt::Key_Tab, Qt::NoModifier, "Tab"},
                                           std::tuple{Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"}}) {
        if (!focus())
            return faults;
        QPointer<QWidget> from = QApplication::focusWidget();
        QStringList shown;
        QPointer<QWidget> opened = opensOnKey(Qt::Key_F4, Qt::NoModifier, form, shown);
        if (!opened || !picksOnly(opened)) {
            if (opened && opened->isVisible())
                over::keyOnFocus(form, Qt::Key_Escape);
            if (opened && opened->isVisible())
                opened->hide();
            return faults;
        }
        over::keyOnFocus(form, key, mods);
        QWidget* now = QApplication::focusWidget();
        if (opened && opened->isVisible()) {
            faults << QString("%1: %2 does not put away what F4 opened").arg(what, QString(name));
            opened->hide();
        } else if (!now || (!form->window()->isAncestorOf(now) && now != form->window())) {
            faults << QString("%1: after %2 the focus is on %3, outside the window").arg(what, QString(name), over::named(now));
        } else if (key == Qt::Key_Tab && (now == from || (opener && now == opener) || over::holds(opened, now))) {
            faults << QString("%1: after %2 the focus stays on %3").arg(what, QString(name), over::named(now));
        }
    }
    return faults;
}

// F4 and Alt+Down where the focus is now (restored by `focus` before each) open the drop-down
// and put the focus in it; Esc puts it away.
QStringList keyFaults(const QString& what, const std::function<bool()>& focus, QWidget* form, QWidget* opener = nullptr)
{
    QStringList faults;
    for (const auto& [key, mods, name] : {std::tuple{Qt::Key_F4, Qt::NoModifier, "F4"},
                                           std::tuple{Qt::Key_Down, Qt::AltModifier, "Alt+Down"}}) {
        if (!focus())
            return faults;
        QPointer<QWidget> from = QApplication::focusWidget();
        QStringList shown;
        QPointer<QWidget> opened = opensOnKey(key, mods, form, shown);
        if (!opened) {
            faults << QString("%1: %2 opens nothing").arg(what, QString(name)) + (shown.isEmpty() ? QString() : " (shows " + shown.join(", ") + ")");
            continue;
        }
        if (!over::holds(opened, QApplication::focusWidget()))
            faults << QString("%1: %2 opens %3 without the focus (on %4)").arg(what, QString(name), over::named(opened), over::named(QApplication::focusWidget()));
        for (int i = 0; i < 2 && opened && opened->isVisible(); ++i)
            over::keyOnFocus(form, Qt::Key_Escape);
        if (opened && opened->isVisible()) {
            faults << QString("%1: Esc does not put away what %2 opened").arg(what, QString(name));
            opened->hide();
        } else if (from && from->isVisible() && QApplication::focusWidget() != from && !over::holds(from, QApplication::focusWidget())
                   && (!opener || QApplication::focusWidget() != opener)) {
            faults << QString("%1: after Esc the focus is on %2, not back on %3").arg(what, over::named(QApplication::focusWidget()), over::named(from));
        }
    }
    if (faults.isEmpty())
        faults << tabFaults(what, focus, form, opener);
    return faults;
}

// A "…" or ▼ that shows only while its box has the focus (报修销单's time boxes): found by
// putting the focus in each box in sight in turn.
QList<QPair<QPointer<QWidget>, QPointer<QAbstractButton>>> openersShownByFocus(Form* form)
{
    QList<QPointer<QAbstractButton>> hidden;
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        if (b->isHidden() && b->parentWidget() && b->parentWidget()->isVisible() && day::looksLikeOpener(b))
            hidden << b;
    QList<QPair<QPointer<QWidget>, QPointer<QAbstractButton>>> out;
    if (hidden.isEmpty())
        return out;
    QList<QPointer<QLineEdit>> boxes;
    for (QLineEdit* e : form->findChildren<QLineEdit*>())
        if (day::inSight(e) && !e->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
            boxes << e;
    for (const QPointer<QLineEdit>& e : boxes) {
        if (!e || !day::inSight(e))
            continue;
        e->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        for (const QPointer<QAbstractButton>& b : hidden)
            if (b && day::inSight(b) && boxOf(b, form) == e.data())
                out << qMakePair(QPointer<QWidget>(e.data()), b);
    }
    return out;
}

// The boxes in sight with a drop-down: their "…" or ▼ (F4 and Alt+Down in the box and on the
// "…" itself), their calendar. Boxes in `seen` were checked already.
QStringList boxFaults(const QString& where, Form* form, int& checked, QSet<const QWidget*>* seen = nullptr)
{
    QStringList faults;
    QList<QPair<QPointer<QWidget>, QPointer<QAbstractButton>>> boxes;
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        if (!day::inSight(b) || !day::looksLikeOpener(b))
            continue;
        if (QWidget* box = boxOf(b, form))
            boxes << qMakePair(QPointer<QWidget>(box), QPointer<QAbstractButton>(b));
    }
    for (QDateTimeEdit* d : form->findChildren<QDateTimeEdit*>())
        if (day::inSight(d) && d->calendarPopup() && !d->isReadOnly())
            boxes << qMakePair(QPointer<QWidget>(d), QPointer<QAbstractButton>());
    // A combo box's ▼ list (报修来源).
    for (QComboBox* c : form->findChildren<QComboBox*>())
        if (day::inSight(c) && c->count() > 0)
            boxes << qMakePair(QPointer<QWidget>(c), QPointer<QAbstractButton>());
    boxes << openersShownByFocus(form);
    for (const auto& [box, opener] : boxes) {
        if (seen && box && seen->contains(opener ? static_cast<const QWidget*>(opener.data()) : box.data()))
            continue;
        if (seen && box)
            seen->insert(opener ? static_cast<const QWidget*>(opener.data()) : box.data());
        // A "…" shown while its box has the focus.
        if (box && opener && !day::inSight(opener)) {
            box->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
        }
        if (!box || !day::inSight(box))
            continue;
        // A "…" that opens a dialog (a file to choose) is no drop-down: its press shows nothing
        // over the window.
        if (opener) {
            QStringList shown;
            QPointer<QWidget> opened = opensOn([&opener] { ui::mouseClick(opener, opener->rect().center()); }, shown);
            if (!opened)
                continue;
            for (int i = 0; i < 2 && opened && opened->isVisible(); ++i)
                over::keyOnFocus(form, Qt::Key_Escape);
            if (opened && opened->isVisible())
                opened->hide();
        }
        ++checked;
        const QString what = where + " | " + boxNamed(box, form) + (opener ? " with " + over::named(opener) : QString());
        if (opener && opener->parentWidget() && !isBox(opener->parentWidget()) && (opener->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
            faults << what + ": its button is no Tab stop";
        faults << keyFaults(what, [box] {
            if (!box || !day::inSight(box))
                return false;
            box->setFocus(Qt::TabFocusReason);
            return over::holds(box, QApplication::focusWidget());
        }, form, opener);
        // And on the "…" itself, reached from its box as Tab reaches it.
        if (opener && opener->parentWidget() && !isBox(opener->parentWidget()) && (opener->focusPolicy() & Qt::TabFocus))
            faults << keyFaults(what + " on its button", [box, opener] {
                if (!box || !opener || !day::inSight(box))
                    return false;
                box->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                if (!day::inSight(opener))
                    return false;
                opener->setFocus(Qt::TabFocusReason);
                return QApplication::focusWidget() == opener.data() || QApplication::focusWidget() == opener->focusProxy();
            }, form, opener);
    }
    return faults;
}

// What a press showed over the window itself (a panel, a pane; not a window of its own), put away
// again by Esc as the user does, or hidden.
void putAwayShown(const QList<QPointer<QWidget>>& shown, Form* form)
{
    for (int i = 0; i < 3; ++i) {
        bool open = false;
        for (const QPointer<QWidget>& w : shown)
            open = open || (w && w->isVisible() && !w->isWindow());
        if (!open || !form)
            return;
        over::keyOnFocus(form, Qt::Key_Escape);
    }
    for (const QPointer<QWidget>& w : shown)
        if (w && w->isVisible() && !w->isWindow() && form && form->isAncestorOf(w))
            w->hide();
}

// Each cell of the current row of every grid in sight: a cell whose editor (opened by Enter)
// shows a ▼, or on which a "…" or ▼ is laid, opens its drop-down by F4 and Alt+Down on the cell
// and in its editor.
// A panel a cell's Enter lays over the window (工程确认's funder confirmation from 确认处理) has
// its boxes checked as the window's are (`boxes`, `seen`).
QStringList cellFaults(const QString& where, Form* window, int& checked, int& boxes, QSet<const QWidget*>* seen)
{
    QStringList faults;
    QPointer<Form> form = window;
    day::forEachCurrentCell(form, where, [&](const QPointer<FlexGrid>& g, int row, int col, const QString& cell) {
        const auto onCell = [g, row, col] { return day::backOnCell(g, row, col); };
        // What Enter opens on the cell: an editor with a ▼ inside, a "…" or ▼ laid on it. What the
        // window still does for the focus brought to the grid (a cell left by Tab moves on) is
        // done first: it is not the cell's.
        QApplication::processEvents();
        const QSet<QWidget*> before = over::shownNow();
        over::keyOnFocus(g, Qt::Key_Return);
        const QSet<QWidget*> after = over::shownNow();
        QPointer<QWidget> editor;
        bool drops = false;
        bool panel = false;
        for (QWidget* w : over::newlyShown(before, after)) {
            panel = panel || (over::kindOf(w, before, after) == over::Shown::Panel && form && form->isAncestorOf(w));
            if (auto* b = qobject_cast<QAbstractButton*>(w); b && day::looksLikeOpener(b))
                drops = true;
            if (over::kindOf(w, before, after) == over::Shown::CellEditor && !qobject_cast<QAbstractButton*>(w)) {
                editor = w;
                for (QToolButton* t : w->findChildren<QToolButton*>())
                    drops = drops || t->isVisible();
            }
        }
        if (drops && editor && over::holds(editor, QApplication::focusWidget())) {
            ++checked;
            faults << keyFaults(cell + " in its editor", [editor] {
                if (!editor || !editor->isVisible())
                    return false;
                editor->setFocus(Qt::OtherFocusReason);
                return true;
            }, form);
        }
        if (panel && form)
            faults << boxFaults(cell + " → its panel", form, boxes, seen);
        // Put away what Enter opened (and what it may have opened over it).
        const auto putAway = [&] {
            for (int i = 0; i < 3 && form && g && QApplication::focusWidget() && QApplication::focusWidget() != g.data(); ++i)
                over::keyOnFocus(form, Qt::Key_Escape);
        };
        putAway();
        if (drops && form) {
            if (!editor)
                ++checked;
            faults << keyFaults(cell, onCell, form);
            putAway();
        }
    });
    return faults;
}

}

namespace {

class PickerKeysTest : public day::DayTableTest {};

}

TEST_F(PickerKeysTest, EveryDropDownDateBoxAndPickerCellOpensByF4AndAltDownWithTheFocusInIt)
{
    using namespace picker_keys;
    MainWindow* w = managerInFront();
    ASSERT_NE(w, nullptr);
    QStringList faults;
    int boxes = 0, cells = 0;
    day::showModalWindows();
    day::forEachDayState(w, *answers, [&](const QString&, Form* window, const QString& where) {
        QPointer<Form> form = window;
        QSet<const QWidget*> seen;
        faults << boxFaults(where, form, boxes, &seen);
        if (form && form->isVisible())
            faults << cellFaults(where, form, cells, boxes, &seen);
        // The windows its buttons open (the equipment card) and the panels they show over it (the
        // closing's 维修记录, 新增's plan), with a row chosen.
        if (!where.endsWith(day::stateName(day::DayState::RowChosen)))
            return;
        for (const QPointer<QAbstractButton>& b : day::buttonsInSight(form)) {
            if (!form || !b || !day::inSight(b) || day::endsOrCloses(b) || day::looksLikeOpener(b))
                continue;
            const QSet<QWidget*> before = over::shownNow();
            const QString pressed = over::named(b);
            day::pressByKeys(b);
            QList<QPointer<QWidget>> shown;
            for (QWidget* n : over::newlyShown(before, over::shownNow()))
                shown << n;
            if (form && form->isVisible()) {
                faults << boxFaults(where + " | " + pressed, form, boxes, &seen);
                // A button that chooses a page of lists (确认中项目): the panels its rows' cells open.
                if (b && b->isCheckable() && b->isChecked() && !qobject_cast<QRadioButton*>(b.data())
                    && !qobject_cast<QCheckBox*>(b.data()))
                    faults << cellFaults(where + " | " + pressed, form, cells, boxes, &seen);
                putAwayShown(shown, form);
            }
            day::workInOpenedWindows(shown, form, [&](Form* other) {
                QPointer<Form> guard = other;
                faults << boxFaults(where + " | " + pressed + " → " + over::named(other), guard, boxes);
            });
        }
    });
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    std::cout << boxes << " drop-down boxes, " << cells << " drop-down cells" << std::endl;
    EXPECT_GE(boxes, 20);
    EXPECT_GE(cells, 5);
}

// The drop-downs of the panels a list's row opens, found on them by their look as above: 工程确认's
// funder confirmation (a project 确认中, by its 确认处理) and 事务处理's contract on 施工队伍确定.
TEST_F(PickerKeysTest, TheDropDownsOfPanelsARowOpensOpenByTheirKeys)
{
    using namespace picker_keys;
    MainWindow* w = managerInFront();
    ASSERT_NE(w, nullptr);
    QStringList faults;
    int boxes = 0;
    // The row of the project in the grid in sight that lists it, clicked in column `col`.
    const auto clickProject = [](QWidget* form, const QString& number, int col) {
        for (FlexGrid* g : form->findChildren<FlexGrid*>())
            for (int r = g->FixedRows(); g->isVisible() && r < g->Rows(); ++r)
                if (g->TextMatrix(r, 2) == number) {
                    ui::clickCell(g, r, col);
                    return true;
                }
        return false;
    };
    const auto button = [](QWidget* form, const QString& text) {
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == text)
                return b;
        return static_cast<QAbstractButton*>(nullptr);
    };

    ASSERT_TRUE(Menu::open("项目确认"));
    QPointer<Form> confirm = qobject_cast<Form*>(QApplication::focusWidget() ? QApplication::focusWidget()->window() : nullptr);
    for (QWidget* top : QApplication::topLevelWidgets())
        for (Form* f : top->findChildren<Form*>())
            if (f->isVisible() && f->windowTitle() == "工程确认")
                confirm = f;
    ASSERT_TRUE(confirm);
    ui::press(button(confirm, "▾"));
    QListWidget* categories = nullptr;
    for (QListWidget* l : confirm->findChildren<QListWidget*>())
        if (l->isVisible())
            categories = l;
    ASSERT_NE(categories, nullptr);
    ui::clickItem(categories, "公共设施维修");
    ui::press(button(confirm, "确认中项目"));
    ASSERT_TRUE(clickProject(confirm, "GG-01(2026)-00000012", 10));
    ASSERT_NE(button(confirm, "处理完成"), nullptr);
    faults << boxFaults("工程确认 | 确认处理", confirm, boxes);
    day::closeAllWindows();

    ASSERT_TRUE(Menu::open("事务处理"));
    QPointer<Form> transaction;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (Form* f : top->findChildren<Form*>())
            if (f->isVisible() && f->windowTitle() == "工程项目事务处理")
                transaction = f;
    ASSERT_TRUE(transaction);
    ASSERT_TRUE(clickProject(transaction, "GG-01(2026)-00000021", 10));
    ui::press(button(transaction, "签订施工合同"));
    faults << boxFaults("事务处理 | 施工队伍确定", transaction, boxes);

    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    // 日期; 签订日期, 生效日期, 合同事务处理部门.
    EXPECT_GE(boxes, 4);
}

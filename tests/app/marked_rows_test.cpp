// Every button of a menu window that acts on a row acts on the row its list shows marked, and
// names that row where it asks. The buttons are found by what they do: pressed by the keys with
// a row marked by the arrow keys, a button whose press (its question answered 是) takes one row
// away or changes it acts on a row. The lists are those in sight as the window opens and those a
// press of a button or of a link cell shows (a sheet's lines). Each row button is then pressed
// again in the states a day reaches (after 刷新, after 保存, after a 删除, after a reopening) as the
// window leaves its list there, no row moved to, and after a click beside the list's rows, by the
// keys and by the mouse: with no row marked it must do nothing. So too after the toolkit's own
// ways with the mark (a Ctrl+click or Ctrl+Space on the marked row, a Shift+click on another): the
// button acts on the row then shown marked, or on nothing. A row a press took off the list is gone
// from what is stored too: the window opened afresh does not list it again.
#include "day_states.h"
#include "support/over_window.h"
#include "support/row_views.h"
#include "support/ui_actions.h"
#include "app/main_window.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <iostream>
#include <optional>

namespace marked_rows {


// A widget of the window named by its place among the window's widgets of its class, which a
// window opened afresh makes in the same order.
template <class W>
W* nth(QWidget* form, int index)
{
    const QList<W*> all = form->findChildren<W*>();
    return index >= 0 && index < all.size() ? all[index] : nullptr;
}

// The lists in sight with two rows at least: by their place among the window's grids (0, 1, …),
// list boxes (1000, 1001, …) and trees (2000, 2001, …).
QList<int> listsInSight(QWidget* form)
{
    QList<int> out;
    const QList<FlexGrid*> grids = form->findChildren<FlexGrid*>();
    for (int i = 0; i < grids.size(); ++i)
        if (day::inSight(grids[i]) && grids[i]->Rows() - grids[i]->FixedRows() >= 2)
            out << i;
    const QList<QListWidget*> lists = form->findChildren<QListWidget*>();
    for (int i = 0; i < lists.size(); ++i)
        if (day::inSight(lists[i]) && lists[i]->count() >= 2)
            out << 1000 + i;
    const QList<QTreeWidget*> trees = form->findChildren<QTreeWidget*>();
    for (int i = 0; i < trees.size(); ++i)
        if (day::inSight(trees[i]) && RowView(trees[i]).count() >= 2)
            out << 2000 + i;
    return out;
}

std::optional<RowView> listOf(QWidget* form, int key)
{
    if (key < 1000) {
        if (FlexGrid* g = nth<FlexGrid>(form, key))
            return RowView(g);
    } else if (key < 2000) {
        if (QListWidget* l = nth<QListWidget>(form, key - 1000))
            return RowView(l);
    } else if (QTreeWidget* t = nth<QTreeWidget>(form, key - 2000)) {
        return RowView(t);
    }
    return std::nullopt;
}

// The buttons that may act on a row: in sight, not a drop-down's, not the window's end.
QList<int> buttonKeys(QWidget* form)
{
    QList<int> out;
    const QList<QAbstractButton*> all = form->findChildren<QAbstractButton*>();
    for (const QPointer<QAbstractButton>& b : day::buttonsInSight(form))
        if (!day::endsOrCloses(b) && !day::looksLikeOpener(b))
            out << int(all.indexOf(b));
    return out;
}

// A way into a state of the window: a day state, then maybe one press by the keys that showed
// more lists (a button, or Enter on a grid's cell).
struct Path {
    day::DayState state = day::DayState::Opened;
    int button = -1;
    int grid = -1, row = -1, col = -1;
    QString name;
};

Form* follow(MainWindow* w, QAction* item, const Path& path, day::DayDialogs& answers)
{
    QPointer<Form> form = day::openInState(w, item, path.state, answers);
    if (!form)
        return nullptr;
    day::bringUpRows(form);
    answers.answer = vbNo;
    if (path.button >= 0) {
        QAbstractButton* b = nth<QAbstractButton>(form, path.button);
        if (!b || !day::inSight(b))
            return nullptr;
        day::pressByKeys(b);
    } else if (path.grid >= 0) {
        FlexGrid* g = nth<FlexGrid>(form, path.grid);
        if (!g || !day::inSight(g) || g->Rows() <= path.row)
            return nullptr;
        g->setFocus(Qt::TabFocusReason);
        g->setRow(path.row);
        g->setCol(path.col);
        QTest::keyClick(g, Qt::Key_Return);
        QApplication::processEvents();
    }
    return form && form->isVisible() ? form.data() : nullptr;
}

// The ways into the lists of a window: as it opens (its listing chosen) and with a row chosen by
// the keys, and from each of these one press further wherever a press of a button or Enter on a
// cell of a grid's first rows shows a list that was not in sight.
QList<Path> waysIn(MainWindow* w, QAction* item, day::DayDialogs& answers)
{
    QList<Path> paths = {Path{day::DayState::Opened, -1, -1, -1, -1, "as opened"}};
    for (day::DayState base : {day::DayState::Opened, day::DayState::RowChosen}) {
        const Path start{base, -1, -1, -1, -1, day::stateName(base)};
        QPointer<Form> form = follow(w, item, start, answers);
        if (!form)
            continue;
        const QList<int> shown = listsInSight(form);
        for (int key : buttonKeys(form)) {
            form = follow(w, item, start, answers);
            QAbstractButton* b = form ? nth<QAbstractButton>(form, key) : nullptr;
            if (!b || !day::inSight(b))
                continue;
            const QString name = start.name + ", after " + over::named(b);
            day::pressByKeys(b);
            if (form && form->isVisible() && listsInSight(form) != shown && !listsInSight(form).isEmpty())
                paths << Path{base, key, -1, -1, -1, name};
        }
        form = follow(w, item, start, answers);
        QList<FlexGrid*> grids = form ? form->findChildren<FlexGrid*>() : QList<FlexGrid*>();
        for (int gi = 0; gi < grids.size(); ++gi) {
            for (int row = grids[gi]->FixedRows(); form && row < grids[gi]->FixedRows() + 4 && row < grids[gi]->Rows(); ++row)
                for (int col = grids[gi]->FixedCols(); form && col < grids[gi]->Cols(); ++col) {
                    if (!day::inSight(grids[gi]) || grids[gi]->ColWidth(col) == 0 || grids[gi]->cellRect(row, col).width() < 4)
                        continue;
                    const QList<int> was = listsInSight(form);
                    const QSet<QWidget*> before = over::shownNow();
                    const Path p{base, -1, gi, row, col, QString("%1, after Enter on %2 (%3,%4)").arg(start.name, over::named(grids[gi])).arg(row).arg(col)};
                    grids[gi]->setFocus(Qt::TabFocusReason);
                    grids[gi]->setRow(row);
                    grids[gi]->setCol(col);
                    QTest::keyClick(grids[gi], Qt::Key_Return);
                    QApplication::processEvents();
                    const QList<int> now = form ? listsInSight(form) : QList<int>();
                    if (form && now != was && !now.isEmpty())
                        paths << p;
                    // Whatever the key showed is left behind with the window: it opens afresh.
                    if (!form || !over::newlyShown(before, over::shownNow()).isEmpty() || now != was) {
                        form = follow(w, item, start, answers);
                        if (!form)
                            break;
                        const QList<FlexGrid*> again = form->findChildren<FlexGrid*>();
                        if (again.size() != grids.size())
                            break;
                        grids = again;
                    }
                }
        }
    }
    return paths;
}

// What one press of a button did to a list.
struct Trial {
    bool ran = false;
    QList<int> marked;   // the rows shown marked as the button was pressed
    QString markedText;
    QStringList own;     // the marked row's texts that tell it from the others
    QStringList asked;
    QStringList gone;
    QStringList stillStored;   // rows taken off the list that a window opened afresh lists again
    QString button;
    bool focusOnDestructive = false;   // after the press: on a button that deletes, ends or closes
    QString focusAfter;
    bool formAlive = false;
};

// Moves the list's highlight by the arrow keys to the next row (the row before at the end).
void moveByKeys(const RowView& view)
{
    QWidget* list = view.widget();
    list->setFocus(Qt::TabFocusReason);
    const int was = view.current();
    QTest::keyClick(list, Qt::Key_Down);
    if (view.current() == was)
        QTest::keyClick(list, Qt::Key_Up);
    QApplication::processEvents();
}

// A button that deletes, ends or closes: where the focus must not land after a question.
bool destructive(const QWidget* w)
{
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b)
        return false;
    const QString t = b->text().remove('&').trimmed();
    return t.startsWith("删除") || t == "终止" || t == "作废" || day::endsOrCloses(b);
}

// How the list is left before the press: a row marked by the arrow keys, as the way in leaves
// it, after the 保存 in sight was pressed there, or as left and then clicked beside its rows; or a
// row marked by the arrow keys, then Ctrl+clicked, Ctrl+Space pressed on it, or another row
// clicked with Shift held.
enum class Before { MarkByKeys, AsLeft, Saved, ClickBeside, CtrlClick, CtrlSpace, ShiftClickAnother };

const char* wayName(Before way)
{
    switch (way) {
    case Before::CtrlClick:
        return "a Ctrl+click on the marked row";
    case Before::CtrlSpace:
        return "Ctrl+Space on the marked row";
    case Before::ShiftClickAnother:
        return "a Shift+click on another row";
    default:
        return "";
    }
}

// The toolkit's own ways with a list's mark, on the row the keys marked.
void toolkitWay(const RowView& view, Before way)
{
    const int at = view.current();
    if (way == Before::CtrlClick)
        view.clickWith(at, Qt::ControlModifier);
    else if (way == Before::ShiftClickAnother)
        view.clickWith(at == view.first() ? at + 1 : view.first(), Qt::ShiftModifier);
    else if (way == Before::CtrlSpace) {
        view.widget()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(view.widget(), Qt::Key_Space, Qt::ControlModifier);
    }
    QApplication::processEvents();
}

// A click in the list's empty part, below its last row (beside it where the rows fill the list).
void clickBesideRows(const RowView& view)
{
    auto* list = qobject_cast<QAbstractItemView*>(view.widget());
    if (!list)
        return;
    QWidget* port = list->viewport();
    for (const QPoint at : {QPoint(port->width() / 2, port->height() - 3), QPoint(port->width() - 3, port->height() - 3),
                            QPoint(port->width() - 3, 3)})
        if (!list->indexAt(at).isValid()) {
            QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, at);
            QApplication::processEvents();
            return;
        }
}

enum class By { Keys, Mouse };

Trial press(MainWindow* w, QAction* item, const Path& path, int listKey, int buttonKey, Before before, int answer,
            day::DayDialogs& answers, By by = By::Keys)
{
    Trial t;
    QPointer<Form> form = follow(w, item, path, answers);
    if (!form)
        return t;
    if (before == Before::Saved) {
        QAbstractButton* save = day::buttonCaptioned(form, {"保存"});
        if (!save)
            return t;
        day::pressByKeys(save);
        if (!form)
            return t;
    }
    std::optional<RowView> view = listOf(form, listKey);
    if (!view || !day::inSight(view->widget()) || view->count() < 2)
        return t;
    if (before == Before::MarkByKeys || *wayName(before))
        moveByKeys(*view);
    if (before == Before::ClickBeside)
        clickBesideRows(*view);
    if (*wayName(before))
        toolkitWay(*view, before);
    if (!view->alive())
        return t;
    QPointer<QAbstractButton> b = nth<QAbstractButton>(form, buttonKey);
    if (!b || !day::inSight(b))
        return t;
    t.ran = true;
    t.button = over::named(b);
    t.marked = view->marked();
    if (t.marked.size() == 1) {
        t.markedText = view->text(t.marked.first());
        t.own = view->ownTexts(t.marked.first());
    }
    const QStringList rowsBefore = view->texts();
    answers.questions.clear();
    answers.answer = answer;
    if (by == By::Mouse && b->isEnabled())
        QTest::mouseClick(b, Qt::LeftButton);
    else if (by == By::Keys)
        day::pressByKeys(b);
    QApplication::processEvents();
    answers.answer = vbNo;
    t.asked = answers.questions;
    t.formAlive = form && form->isVisible();
    t.focusOnDestructive = destructive(QApplication::focusWidget());
    t.focusAfter = over::named(QApplication::focusWidget());
    if (view->alive() && t.formAlive)
        t.gone = rowsGone(rowsBefore, view->texts());
    // What the list no longer shows is no longer stored: the window opened afresh the same way
    // does not list it again.
    if (!t.gone.isEmpty() && t.formAlive) {
        form = follow(w, item, path, answers);
        if (std::optional<RowView> fresh = form ? listOf(form, listKey) : std::nullopt) {
            const QStringList stored = fresh->texts();
            for (const QString& row : t.gone)
                if (stored.contains(row))
                    t.stillStored << row;
        }
    }
    return t;
}

// What a row button's trial shows wrong.
QStringList judge(const QString& where, const Trial& t)
{
    QStringList faults;
    if (t.gone.isEmpty())
        return faults;
    if (t.marked.isEmpty())
        faults << where + ": acted on " + t.gone.join(" / ") + " while no row was shown marked";
    else if (t.gone.size() != 1 || t.gone.first() != t.markedText)
        faults << where + ": acted on " + t.gone.join(" / ") + ", the row shown marked was " + t.markedText;
    // A question that speaks of the chosen row (所选, 选中) names it by its mark, held above.
    if (!t.asked.isEmpty() && !t.own.isEmpty() && !t.asked.first().contains("所选") && !t.asked.first().contains("选中")) {
        const QString& q = t.asked.first();
        if (std::none_of(t.own.begin(), t.own.end(), [&q](const QString& s) { return q.contains(s); }))
            faults << where + ": asks \"" + q + "\", naming none of " + t.own.join(", ");
    }
    if (!t.asked.isEmpty() && t.formAlive && t.focusOnDestructive)
        faults << where + ": after the question the focus is on " + t.focusAfter;
    if (!t.stillStored.isEmpty())
        faults << where + ": took " + t.stillStored.join(" / ") + " off the list, yet the window opened afresh lists it";
    return faults;
}

}

namespace {

class MarkedRowsTest : public day::DayTableTest {};

}

TEST_F(MarkedRowsTest, EveryButtonThatActsOnARowActsOnTheRowShownMarkedAndNamesIt)
{
    using namespace marked_rows;
    MainWindow* w = managerInFront();
    ASSERT_NE(w, nullptr);
    QStringList faults, worked;
    int trials = 0;
    for (QAction* item : day::windowItems(w)) {
        const QString caption = item->objectName();
        SCOPED_TRACE(caption.toStdString());
        if (day::seeds().contains(caption))
            exec(day::seeds().value(caption));
        // The ways in: as opened, and one press further wherever a press shows a new list.
        const QList<Path> paths = waysIn(w, item, *answers);
        // Each list of each way in, each button: which of them act on a row.
        for (const Path& path : paths) {
            QPointer<Form> form = follow(w, item, path, *answers);
            if (!form)
                continue;
            const QList<int> lists = listsInSight(form);
            for (int list : lists) {
                form = follow(w, item, path, *answers);
                if (!form)
                    break;
                if (auto v = listOf(form, list))
                    moveByKeys(*v);
                const QList<int> keys = buttonKeys(form);
                for (int key : keys) {
                    Trial t = press(w, item, path, list, key, Before::MarkByKeys, vbNo, *answers);
                    ++trials;
                    if (!t.ran)
                        continue;
                    if (t.gone.isEmpty() && !t.asked.isEmpty()) {
                        t = press(w, item, path, list, key, Before::MarkByKeys, vbYes, *answers);
                        ++trials;
                    }
                    if (!t.ran || t.gone.isEmpty() || t.gone.size() > 1)
                        continue;   // acts on no row (or refills the list)
                    const QString name = caption + " | " + path.name + " | " + t.button;
                    worked << name;
                    faults << judge(name + " | a row marked by the keys", t);
                    // The toolkit's own ways with the mark, the button pressed by the keys and by
                    // the mouse: it acts on the row then shown marked, or on nothing.
                    for (Before way : {Before::CtrlClick, Before::CtrlSpace, Before::ShiftClickAnother})
                        for (By by : {By::Keys, By::Mouse}) {
                            const Trial taken = press(w, item, path, list, key, way, vbYes, *answers, by);
                            ++trials;
                            if (taken.ran)
                                faults << judge(QString("%1 | %2, pressed by the %3")
                                                    .arg(name, wayName(way), by == By::Keys ? "keys" : "mouse"),
                                                taken);
                        }
                    // As the states of a day leave the list: whatever it shows marked, or nothing;
                    // so too after a click beside its rows; the button pressed by the keys and by
                    // the mouse.
                    for (day::DayState state : {day::DayState::Opened, day::DayState::AfterRefresh, day::DayState::AfterSave,
                                                day::DayState::AfterDelete, day::DayState::Reopened})
                        for (Before before : {Before::AsLeft, Before::ClickBeside})
                            for (By by : {By::Keys, By::Mouse}) {
                                Path at = path;
                                at.state = state;
                                const Trial left = press(w, item, at, list, key, before, vbYes, *answers, by);
                                ++trials;
                                if (left.ran)
                                    faults << judge(QString("%1 | %2, %3, pressed by the %4")
                                                        .arg(name, day::stateName(state),
                                                             before == Before::AsLeft ? "no row moved to" : "then a click beside the rows",
                                                             by == By::Keys ? "keys" : "mouse"),
                                                    left);
                            }
                    // Saved where the list is, then pressed with no row moved to.
                    const Trial saved = press(w, item, path, list, key, Before::Saved, vbYes, *answers);
                    ++trials;
                    if (saved.ran)
                        faults << judge(name + " | after its 保存, no row moved to", saved);
                }
            }
        }
        day::closeAllWindows();
    }
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    std::cout << trials << " presses; buttons that act on a row:\n" << worked.join("\n").toStdString() << std::endl;
    EXPECT_GE(worked.size(), 6);
}

namespace marked_rows {

// Whether a widget was hidden since it was watched.
class HideWatch : public QObject {
public:
    explicit HideWatch(QWidget* w) : QObject(w) { w->installEventFilter(this); }
    bool hidden = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide)
            hidden = true;
        return false;
    }
};

// The panel laid over its window that the last key showed (one the keys are held in), if any.
QWidget* panelShown(const QSet<QWidget*>& before)
{
    for (QWidget* w : over::newlyShown(before, over::shownNow()))
        if (!w->isWindow() && w->property("keysScope").toBool())
            return w;
    return nullptr;
}

}

// A panel opened for a row of a list (Enter on one of its cells) is that row's: another row marked
// by a click puts it away, or it follows the row (shown again for it), so that nothing it does
// reaches a row not shown marked.
TEST_F(MarkedRowsTest, APanelOpenedForARowGoesOrFollowsWhenAnotherRowIsMarked)
{
    using namespace marked_rows;
    MainWindow* w = managerInFront();
    ASSERT_NE(w, nullptr);
    QStringList faults, panels;
    for (QAction* item : day::windowItems(w)) {
        const QString caption = item->objectName();
        SCOPED_TRACE(caption.toStdString());
        if (day::seeds().contains(caption))
            exec(day::seeds().value(caption));
        const auto openFresh = [&] {
            QPointer<Form> form = day::openAfresh(w, item);
            if (form)
                day::bringUpRows(form);
            return form;
        };
        QPointer<Form> form = openFresh();
        const int gridCount = form ? int(form->findChildren<FlexGrid*>().size()) : 0;
        for (int gi = 0; gi < gridCount && form; ++gi) {
            FlexGrid* g = nth<FlexGrid>(form, gi);
            for (int col = g ? g->FixedCols() : 0; form && g && col < g->Cols(); ++col) {
                const int row = g->FixedRows() + 1;
                if (!day::inSight(g) || g->Rows() <= row || g->ColWidth(col) == 0 || g->cellRect(row, col).width() < 4)
                    continue;
                const QSet<QWidget*> before = over::shownNow();
                g->setFocus(Qt::TabFocusReason);
                g->setRow(row);
                g->setCol(col);
                QTest::keyClick(g, Qt::Key_Return);
                QApplication::processEvents();
                QPointer<QWidget> panel = form ? panelShown(before) : nullptr;
                if (panel) {
                    const QString name = QString("%1 | %2 (%3,%4) | %5").arg(caption, over::named(g)).arg(row).arg(col).arg(over::named(panel));
                    panels << name;
                    auto* watch = new HideWatch(panel);
                    RowView(g).click(g->FixedRows());
                    if (panel && panel->isVisible() && !watch->hidden && RowView(g).marked().contains(g->FixedRows()))
                        faults << name + ": stays open for its row with another row marked";
                    if (panel)
                        delete watch;
                }
                // Whatever the key showed is left behind with the window: it opens afresh.
                if (!form || panel || !over::newlyShown(before, over::shownNow()).isEmpty()) {
                    form = openFresh();
                    if (!form || int(form->findChildren<FlexGrid*>().size()) != gridCount)
                        break;
                    g = nth<FlexGrid>(form, gi);
                }
            }
        }
        day::closeAllWindows();
    }
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    std::cout << "panels opened for a row:\n" << panels.join("\n").toStdString() << std::endl;
    EXPECT_GE(panels.size(), 3);
}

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
// from what is stored too: the window opened afresh does not list it again. And after a refill
// with another filter or to no rows, made by the controls beside the list: the row then shown
// marked, or nothing, the database checked.
#include "day_states.h"
#include "support/over_window.h"
#include "support/row_views.h"
#include "support/stored_rows.h"
#include "support/ui_actions.h"
#include "app/main_window.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <iostream>
#include <optional>

namespace marked_rows {


// The window's widgets of a class, those of a calendar left out: a date box makes its calendar
// only when it first drops it down.
template <class W>
QList<W*> widgetsOf(QWidget* form)
{
    QList<W*> out;
    for (W* w : form->findChildren<W*>()) {
        bool calendar = false;
        for (QWidget* p = w; p && p != form && !calendar; p = p->parentWidget())
            calendar = qobject_cast<QCalendarWidget*>(p) != nullptr;
        if (!calendar)
            out << w;
    }
    return out;
}

// A widget of the window named by its place among the window's widgets of its class, which a
// window opened afresh makes in the same order.
template <class W>
W* nth(QWidget* form, int index)
{
    const QList<W*> all = widgetsOf<W>(form);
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
    const QList<QAbstractButton*> all = widgetsOf<QAbstractButton>(form);
    for (const QPointer<QAbstractButton>& b : day::buttonsInSight(form))
        if (!day::endsOrCloses(b) && !day::looksLikeOpener(b) && all.contains(b))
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
    // A list the way to its rows covered (a sheet opened by Enter on a row) shows again on Esc.
    if (form && listsInSight(form).isEmpty() && QApplication::focusWidget()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
    }
    answers.answer = vbNo;
    if (!form)
        return nullptr;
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
    QStringList written;   // what the press changed in the database (when it was watched)
    QStringList shownAfter;    // windows the press showed
    QStringList ownBefore;     // the texts of the row marked before a refill
};

// How a trial reaches the press beyond its way in: a refill of the list after its row was marked
// (false when it could not be made), and the database's rows to compare before and after.
struct Watch {
    std::function<bool(Form*)> refill;
    std::function<QStringList()> stored;
    int down = 1;   // the row marked by this many presses of Down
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

// Whether a window shows a text: in its title, a label or a box.
bool showsText(QWidget* window, const QString& text)
{
    if (window->windowTitle().contains(text))
        return true;
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->isVisible() && l->text().contains(text))
            return true;
    for (QLineEdit* e : window->findChildren<QLineEdit*>())
        if (e->isVisible() && e->text().contains(text))
            return true;
    return false;
}

Trial press(MainWindow* w, QAction* item, const Path& path, int listKey, int buttonKey, Before before, int answer,
            day::DayDialogs& answers, By by = By::Keys, const Watch& watch = {})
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
    view->texts();   // the columns that number the rows are judged on the rows first read
    if (before == Before::MarkByKeys || *wayName(before))
        for (int i = 0; i < watch.down; ++i)
            moveByKeys(*view);
    if (before == Before::ClickBeside)
        clickBesideRows(*view);
    if (*wayName(before))
        toolkitWay(*view, before);
    if (watch.refill && view->alive() && view->marked().size() == 1)
        t.ownBefore = view->ownTexts(view->marked().first());
    if (watch.refill && (!view->alive() || !watch.refill(form)))
        return t;
    if (!view->alive() || !form)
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
    const QStringList storedBefore = watch.stored ? watch.stored() : QStringList();
    const QSet<QWidget*> shownBefore = over::shownNow();
    answers.questions.clear();
    answers.answer = answer;
    if (by == By::Mouse && b->isEnabled())
        QTest::mouseClick(b, Qt::LeftButton);
    else if (by == By::Keys)
        day::pressByKeys(b);
    QApplication::processEvents();
    answers.answer = vbNo;
    t.asked = answers.questions;
    // Windows the press showed that name the row marked before a refill.
    for (QWidget* shown : over::newlyShown(shownBefore, over::shownNow()))
        if (shown->isWindow() && shown->windowType() != Qt::Popup && shown->windowType() != Qt::ToolTip &&
            std::any_of(t.ownBefore.begin(), t.ownBefore.end(), [shown](const QString& s) { return showsText(shown, s); }))
            t.shownAfter << over::named(shown) + " \"" + shown->windowTitle() + '"';
    if (watch.stored) {
        const QStringList after = watch.stored();
        t.written = rowsGone(after, storedBefore) + rowsGone(storedBefore, after);
    }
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

class MarkedRowsTest : public day::DayTableTest {
protected:
    // Each menu window the user may open (its seed rows stored first), by each of its ways in,
    // each list in sight there: `visit` gets the window's item, the way in and the list, the
    // window opened afresh that way; false ends the lists of that way.
    void forEachList(MainWindow* w, const std::function<QList<marked_rows::Path>(QAction*)>& waysIn,
                     const std::function<bool(QAction*, const marked_rows::Path&, int list, Form*)>& visit)
    {
        for (QAction* item : day::windowItems(w)) {
            SCOPED_TRACE(item->objectName().toStdString());
            if (day::seeds().contains(item->objectName()))
                exec(day::seeds().value(item->objectName()));
            for (const marked_rows::Path& path : waysIn(item)) {
                QPointer<Form> form = marked_rows::follow(w, item, path, *answers);
                if (!form)
                    continue;
                for (int list : marked_rows::listsInSight(form)) {
                    form = marked_rows::follow(w, item, path, *answers);
                    if (!form || !visit(item, path, list, form))
                        break;
                }
            }
            day::closeAllWindows();
        }
    }
};

}

TEST_F(MarkedRowsTest, EveryButtonThatActsOnARowActsOnTheRowShownMarkedAndNamesIt)
{
    using namespace marked_rows;
    MainWindow* w = managerInFront();
    ASSERT_NE(w, nullptr);
    QStringList faults, worked;
    int trials = 0;
    // The ways in: as opened, and one press further wherever a press shows a new list. Each list
    // of each way in, each button: which of them act on a row.
    const auto ways = [&](QAction* item) { return waysIn(w, item, *answers); };
    forEachList(w, ways, [&](QAction* item, const Path& path, int list, Form* form) {
        const QString caption = item->objectName();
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
        return true;
    });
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

namespace marked_rows {

// A button that fills its list again by the conditions beside it.
bool refillsByCaption(const QAbstractButton* b)
{
    const QString t = b->text().remove('&').trimmed();
    for (const char* c : {"查询", "确定", "刷新", "查找", "检索", "搜索", "筛选"})
        if (t.startsWith(QString::fromUtf8(c)))
            return true;
    return false;
}

// One change of a control beside a list, as the user makes it: another entry of a drop-down list
// (`value`), a click on an option or a tick box, a click on another node of a tree, a text that
// matches nothing typed into a box, a date box taken thirty years back.
enum class Change { Pick, Click, Node, Type, YearsBack };
struct Step {
    Change change;
    int control;   // the control's place among the window's widgets
    int value = 0;
};
// A refill with another filter: changes, then the button that fills the list (-1: the changes do).
struct Refill {
    QList<Step> steps;
    int button = -1;
    QString name;
    QStringList rows;   // what it lists
};

// A control of the window itself, not a part of a list, box or drop-down.
bool ownControl(QWidget* form, QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p))
            return false;
    return true;
}

// The changes the controls in sight beside the list offer.
QList<QList<Step>> changesBeside(QWidget* form, QWidget* list)
{
    QList<QList<Step>> out;
    QList<Step> allDates;
    const QList<QWidget*> all = widgetsOf<QWidget>(form);
    for (int i = 0; i < all.size(); ++i) {
        QWidget* w = all[i];
        if (w == list || list->isAncestorOf(w) || !day::inSight(w) || !ownControl(form, w))
            continue;
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            if (!box->isEditable())
                for (int v = 0, n = 0; v < box->count() && n < 3; ++v)
                    if (v != box->currentIndex())
                        out << QList<Step>{{Change::Pick, i, v}}, ++n;
        } else if (auto* option = qobject_cast<QRadioButton*>(w)) {
            if (!option->isChecked())
                out << QList<Step>{{Change::Click, i}};
        } else if (qobject_cast<QCheckBox*>(w)) {
            out << QList<Step>{{Change::Click, i}};
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            const RowView nodes(tree);
            for (int v = 0, n = 0; v < nodes.end() && n < 3; ++v)
                if (v != nodes.current())
                    out << QList<Step>{{Change::Node, i, v}}, ++n;
        } else if (qobject_cast<QDateTimeEdit*>(w)) {
            out << QList<Step>{{Change::YearsBack, i}};
            allDates << Step{Change::YearsBack, i};
        } else if (auto* box = qobject_cast<QLineEdit*>(w)) {
            if (!box->isReadOnly())
                out << QList<Step>{{Change::Type, i}};
        }
    }
    if (allDates.size() > 1)
        out << allDates;
    // An option or tick box with the boxes beside it that give its condition.
    const int single = int(out.size());
    for (int a = 0; a < single; ++a) {
        const Step& choose = out[a].first();
        if (out[a].size() != 1 || choose.change != Change::Click)
            continue;
        QWidget* bar = all[choose.control]->parentWidget();
        for (int b = 0; b < single; ++b) {
            const Step& fill = out[b].first();
            if (fill.change != Change::Click && fill.change != Change::Node && all[fill.control]->parentWidget() == bar)
                out << (QList<Step>{choose} + out[b]);
        }
    }
    return out;
}

QString describe(QWidget* form, const Step& s)
{
    QWidget* w = nth<QWidget>(form, s.control);
    const QString n = over::named(w);
    switch (s.change) {
    case Change::Pick: {
        auto* box = qobject_cast<QComboBox*>(w);
        return n + " set to \"" + (box ? box->itemText(s.value) : QString()) + '"';
    }
    case Change::Click:
        return "a click on " + n;
    case Change::Node: {
        auto* tree = qobject_cast<QTreeWidget*>(w);
        return "a click on node " + QString::number(s.value) + (tree ? " \"" + RowView(tree).text(s.value) + '"' : QString()) +
               " of " + n;
    }
    case Change::Type:
        return "\"无此记录ZZ\" typed into " + n;
    case Change::YearsBack:
        return n + " thirty years back";
    }
    return {};
}

bool apply(QWidget* form, const Step& s)
{
    QPointer<QWidget> w = nth<QWidget>(form, s.control);
    if (!w || !day::inSight(w))
        return false;
    switch (s.change) {
    case Change::Pick: {
        auto* box = qobject_cast<QComboBox*>(w.data());
        if (!box || s.value >= box->count())
            return false;
        box->setFocus(Qt::TabFocusReason);
        for (int guard = 0; box && box->currentIndex() != s.value && guard < 50; ++guard) {
            QTest::keyClick(box, box->currentIndex() < s.value ? Qt::Key_Down : Qt::Key_Up);
            QApplication::processEvents();
        }
        return box && box->currentIndex() == s.value;
    }
    case Change::Click:
        QTest::mouseClick(w, Qt::LeftButton);
        break;
    case Change::Node: {
        auto* tree = qobject_cast<QTreeWidget*>(w.data());
        if (!tree || s.value >= RowView(tree).end())
            return false;
        RowView(tree).clickWith(s.value, Qt::NoModifier);
        break;
    }
    case Change::Type:
        ui::replaceText(w, QStringLiteral("无此记录ZZ"));
        break;
    case Change::YearsBack: {
        auto* box = qobject_cast<QDateTimeEdit*>(w.data());
        if (!box)
            return false;
        // Typed as the date box takes a date: its digits, then Enter in the calendar they open.
        const QDate was = box->date();
        box->setFocus(Qt::TabFocusReason);
        for (const QChar ch : was.addYears(-30).toString("yyyyMMdd"))
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        if (!box || box->date() == was)
            return false;
        break;
    }
    }
    QApplication::processEvents();
    return true;
}

bool applyRefill(QWidget* form, const Refill& r)
{
    QPointer<QWidget> alive = form;
    for (const Step& s : r.steps)
        if (!alive || !apply(form, s))
            return false;
    if (r.button >= 0) {
        QAbstractButton* b = alive ? nth<QAbstractButton>(form, r.button) : nullptr;
        if (!b || !day::inSight(b))
            return false;
        day::pressByKeys(b);
    }
    return bool(alive);
}

// The list's rows after a refill made on the window opened afresh the way in, its row marked by
// the keys; nullopt when the refill could not be made.
std::optional<QStringList> rowsAfter(MainWindow* w, QAction* item, const Path& path, int listKey, const Refill& r,
                                     day::DayDialogs& answers)
{
    QPointer<Form> form = follow(w, item, path, answers);
    std::optional<RowView> view = form ? listOf(form, listKey) : std::nullopt;
    if (!view)
        return std::nullopt;
    moveByKeys(*view);
    const bool applied = applyRefill(form, r);
    if (!applied || !view->alive() || !form)
        return std::nullopt;
    return view->texts();
}

// The refills with another filter a list's window offers: each change of a control beside it
// that, by itself or with the button that fills the list, lists other rows than the list shows
// without it.
QList<Refill> refillsOf(MainWindow* w, QAction* item, const Path& path, int listKey, day::DayDialogs& answers)
{
    QList<Refill> out;
    QPointer<Form> form = follow(w, item, path, answers);
    std::optional<RowView> view = form ? listOf(form, listKey) : std::nullopt;
    if (!view)
        return out;
    const QList<QList<Step>> changes = changesBeside(form, view->widget());
    QList<int> buttons;
    const QList<QAbstractButton*> all = widgetsOf<QAbstractButton>(form);
    for (const QPointer<QAbstractButton>& b : day::buttonsInSight(form))
        if (b && refillsByCaption(b) && all.contains(b))
            buttons << int(all.indexOf(b));
    const std::optional<QStringList> plain = rowsAfter(w, item, path, listKey, Refill{}, answers);
    QHash<int, std::optional<QStringList>> byButton;
    for (int b : buttons)
        byButton[b] = rowsAfter(w, item, path, listKey, Refill{{}, b, {}}, answers);
    QSet<bool> emptied;
    for (const QList<Step>& steps : changes) {
        Refill r{steps, -1, {}};
        std::optional<QStringList> rows = rowsAfter(w, item, path, listKey, r, answers);
        bool found = rows && plain && *rows != *plain;
        for (int i = 0; i < buttons.size() && !found; ++i) {
            r.button = buttons[i];
            rows = rowsAfter(w, item, path, listKey, r, answers);
            found = rows && byButton[r.button] && *rows != *byButton[r.button];
        }
        if (!found || std::any_of(out.begin(), out.end(), [&](const Refill& o) { return o.rows == *rows; }) ||
            out.size() >= 6)
            continue;
        r.rows = *rows;
        form = follow(w, item, path, answers);
        if (!form)
            break;
        QStringList names;
        for (const Step& s : steps)
            names << describe(form, s);
        QAbstractButton* b = r.button >= 0 ? nth<QAbstractButton>(form, r.button) : nullptr;
        r.name = names.join(", ") + (b ? ", then " + over::named(b) : QString()) +
                 (rows->isEmpty() ? " (no rows)" : QString(" (%1 rows)").arg(rows->size()));
        out << r;
    }
    return out;
}

}

namespace marked_rows {

// Rows written, as a fault names them.
QString briefly(const QStringList& rows)
{
    QStringList out;
    for (const QString& r : rows.mid(0, 2))
        out << (r.size() > 140 ? r.left(140) + "…" : r);
    return out.join(" / ");
}

// Whether rows written hold one of a row's own texts.
bool writesOf(const QStringList& written, const QStringList& own)
{
    return std::any_of(own.begin(), own.end(), [&written](const QString& s) {
        return std::any_of(written.begin(), written.end(), [&s](const QString& row) { return row.contains(s); });
    });
}

}

// A list refilled with another filter, or to no rows, leaves the window on the row it then shows
// marked or on none: where rows are listed one is marked (the row of the record shown, or the
// first) and each button that acts on a row acts on that row, by the keys and by the mouse, the
// database showing no other record written; where none are, nothing is marked and no button
// writes, asks or shows a record. The refills are found beside each list by what the user sees:
// its drop-down lists, options, tick boxes, trees, date and text boxes, each changed and, where
// the change alone does not fill the list again, followed by the button captioned 查询, 确定,
// 刷新 or 查找 that does.
TEST_F(MarkedRowsTest, ARefillWithAnotherFilterOrToNoRowsLeavesTheButtonsOnTheRowShownMarkedOrOnNone)
{
    using namespace marked_rows;
    // 派工处理 too, which the manager's own post does not open.
    grantRows("P0101", {"G-MARKS|派工处理|1"});
    MainWindow* w = managerInFront();
    ASSERT_NE(w, nullptr);
    QStringList faults, reach, notes;
    int refilled = 0, emptied = 0;   // refills of lists with row buttons, with rows and with none
    StoredEverywhere everywhere;
    const auto stored = [&everywhere] { return everywhere(); };
    const auto asOpened = [](QAction*) { return QList<Path>{Path{day::DayState::Opened, -1, -1, -1, -1, "as opened"}}; };
    forEachList(w, asOpened, [&](QAction* item, const Path& path, int list, QPointer<Form> form) {
        const QString caption = item->objectName();
        // The buttons in sight with one of the first rows marked (some show only for some).
        QList<int> keys;
        for (int down : {1, 2, 3, 5, 8, 13}) {
            form = follow(w, item, path, *answers);
            std::optional<RowView> v = form ? listOf(form, list) : std::nullopt;
            if (!v)
                break;
            for (int i = 0; i < down; ++i)
                moveByKeys(*v);
            for (int key : buttonKeys(form))
                if (!keys.contains(key))
                    keys << key;
        }
        QList<int> rowButtons;
        QHash<int, int> downTo;   // the row each acts on, by the presses of Down that mark it
        // Those that act on a row: their press, answered 是, takes the marked row off the
        // list or changes it, or writes what its texts name.
        for (int key : keys)
            for (int down : {1, 2, 3, 5, 8, 13}) {
                const Trial t = press(w, item, path, list, key, Before::MarkByKeys, vbYes, *answers, By::Keys, Watch{{}, stored, down});
                if (t.ran && (t.gone.size() == 1 || writesOf(t.written, t.own))) {
                    rowButtons << key;
                    downTo[key] = down;
                    break;
                }
            }
        const QList<Refill> refills = refillsOf(w, item, path, list, *answers);
        form = follow(w, item, path, *answers);
        const QString listName = form ? over::named(listOf(form, list)->widget()) : QString();
        for (const Refill& r : refills) {
            const QString where = caption + " | " + listName + " | " + r.name;
            reach << where + QString(" | %1 row buttons").arg(rowButtons.size());
            if (!rowButtons.isEmpty())
                ++(r.rows.isEmpty() ? emptied : refilled);
            // What the refill marks.
            form = follow(w, item, path, *answers);
            std::optional<RowView> view = form ? listOf(form, list) : std::nullopt;
            if (!view)
                continue;
            view->texts();
            moveByKeys(*view);
            const QString shown = view->text(view->current());
            if (!applyRefill(form, r) || !view->alive())
                continue;
            const QStringList rows = view->texts();
            const QList<int> marked = view->marked();
            // A list with no row buttons is told, not judged.
            QStringList& told = rowButtons.isEmpty() ? notes : faults;
            if (rows.isEmpty()) {
                if (!marked.isEmpty())
                    told << where + ": marks a row of an empty list";
            } else if (marked.size() != 1) {
                told << where + QString(": marks %1 rows of %2").arg(marked.size()).arg(rows.size());
            } else if (rows.contains(shown) && view->text(marked.first()) != shown) {
                told << where + ": marks " + view->text(marked.first()) + ", not the row shown (" + shown + ") it still lists";
            }
            // Each button then: on the row marked, or with no rows on none and writing nothing.
            const QList<int> pressed = rows.isEmpty() ? buttonKeys(form) : rowButtons;
            for (int key : pressed)
                for (By by : {By::Keys, By::Mouse}) {
                    const Watch watch{[&r](Form* f) { return applyRefill(f, r); }, stored, downTo.value(key, 1)};
                    const Trial t = press(w, item, path, list, key, Before::MarkByKeys, vbYes, *answers, by, watch);
                    if (!t.ran)
                        continue;
                    const QString name = QString("%1 | %2, pressed by the %3").arg(where, t.button, by == By::Keys ? "keys" : "mouse");
                    if (rows.isEmpty()) {
                        if (!t.written.isEmpty())
                            faults << name + ": wrote with no row listed: " + briefly(t.written);
                        if (!t.asked.isEmpty() && std::any_of(t.ownBefore.begin(), t.ownBefore.end(),
                                                               [&t](const QString& s) { return t.asked.first().contains(s); }))
                            faults << name + ": asks \"" + t.asked.first() + "\" with no row listed";
                        if (!t.shownAfter.isEmpty())
                            faults << name + ": shows " + t.shownAfter.join(", ") + " with no row listed";
                        continue;
                    }
                    faults << judge(name, t);
                    // The database too: what was written names the row shown marked, and not
                    // the row marked before the refill unless it is that one.
                    if (t.written.isEmpty())
                        continue;
                    if (t.marked.size() != 1)
                        faults << name + ": wrote " + briefly(t.written) + " with no row shown marked";
                    else if (!t.own.isEmpty() && !writesOf(t.written, t.own))
                        faults << name + ": wrote " + briefly(t.written) + " while " + t.markedText + " was shown marked" +
                                      (writesOf(t.written, t.ownBefore) ? " (the row marked before the refill)" : "");
                }
        }
        return true;
    });
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    std::cout << "refills:\n" << reach.join("\n").toStdString() << "\nlists without row buttons:\n"
              << notes.join("\n").toStdString() << std::endl;
    EXPECT_GE(refilled, 8);
    EXPECT_GE(emptied, 2);
}

namespace marked_rows {

// A control the mouse reaches at its middle, grey or not: shown, not covered there.
bool underTheMouse(const QWidget* w)
{
    if (!w->isVisible() || w->visibleRegion().isEmpty())
        return false;
    QWidget* top = w->window();
    QWidget* at = top->childAt(w->mapTo(top, w->rect().center()));
    return at && (at == w || w->isAncestorOf(at));
}

// The buttons the window shows grey where the mouse reaches them, every kind of button.
QList<QPointer<QAbstractButton>> greyButtons(QWidget* form)
{
    QList<QPointer<QAbstractButton>> out;
    for (QAbstractButton* b : widgetsOf<QAbstractButton>(form))
        if (!b->isEnabled() && underTheMouse(b))
            out << b;
    return out;
}

// The buttons in sight, each with whether it is live.
QMap<QString, bool> buttonStates(QWidget* form)
{
    QMap<QString, bool> out;
    const QList<QAbstractButton*> all = widgetsOf<QAbstractButton>(form);
    for (int i = 0; i < all.size(); ++i)
        if (underTheMouse(all[i]))
            out.insert(QString("%1 #%2").arg(over::named(all[i])).arg(i), all[i]->isEnabled());
    return out;
}

// The grids in sight whose data rows have fixed cells shown beside them: by their place among
// the window's grids.
QList<int> gridsWithRowHeadings(QWidget* form)
{
    QList<int> out;
    const QList<FlexGrid*> grids = widgetsOf<FlexGrid>(form);
    for (int i = 0; i < grids.size(); ++i)
        if (day::inSight(grids[i]) && grids[i]->Rows() > grids[i]->FixedRows() && grids[i]->FixedCols() > 0
            && !grids[i]->headingRect(grids[i]->FixedRows(), 0).isEmpty())
            out << i;
    return out;
}

}

// Every button a window shows grey does nothing when the mouse presses and releases it, in the
// states a day leaves the window in (as opened, after 保存 and after 删除 with their messages),
// as left, after a click on a grid row's fixed cell and after a click beside a list's rows: no
// message, no window, nothing written. And a click on the fixed cell of a grid's row marks that
// row, or leaves every button as it showed. The windows, their grids, lists and buttons are found
// from outside: the menu's items, and the widgets the window shows, by their kind.
TEST_F(MarkedRowsTest, AGreyButtonPressedByTheMouseDoesNothingAndARowsFixedCellMarksItsRow)
{
    using namespace marked_rows;
    MainWindow* w = managerInFront();
    ASSERT_NE(w, nullptr);
    QStringList faults;
    int presses = 0, headings = 0;
    StoredEverywhere everywhere;
    for (QAction* item : day::windowItems(w)) {
        const QString caption = item->objectName();
        SCOPED_TRACE(caption.toStdString());
        if (day::seeds().contains(caption))
            exec(day::seeds().value(caption));
        for (day::DayState state : {day::DayState::Opened, day::DayState::AfterSave, day::DayState::AfterDelete}) {
            const Path path{state, -1, -1, -1, -1, day::stateName(state)};
            QPointer<Form> form = follow(w, item, path, *answers);
            if (!form)
                continue;
            // The ways the window is left before the grey buttons are pressed: as the state
            // leaves it, after a click on a grid row's fixed cell, after a click beside a list's rows.
            struct Way {
                int grid = -1, list = -1;
            };
            QList<Way> ways{Way{}};
            for (int g : gridsWithRowHeadings(form))
                ways << Way{g, -1};
            for (int l : listsInSight(form))
                ways << Way{-1, l};
            // The window left that way; false when it could not be. The first time, a click on a
            // fixed cell is judged too.
            const auto leave = [&](QPointer<Form>& f, const Way& way, QString& where, bool judge) {
                where = caption + " | " + path.name;
                if (way.grid >= 0) {
                    FlexGrid* g = nth<FlexGrid>(f, way.grid);
                    if (!g || !day::inSight(g) || g->Rows() <= g->FixedRows())
                        return false;
                    // The second row where there is one: the first may be current already.
                    const int row = std::min(g->FixedRows() + 1, g->Rows() - 1);
                    where += QString(" | a click on %1's fixed cell of row %2").arg(over::named(g)).arg(row);
                    const QMap<QString, bool> before = buttonStates(f);
                    ui::clickFixedCell(g, row, 0);
                    QApplication::processEvents();
                    if (!f || !g)
                        return false;
                    if (judge) {
                        ++headings;
                        const QMap<QString, bool> now = buttonStates(f);
                        if (RowView(g).marked() != QList<int>{row} && now != before) {
                            QStringList changed;
                            for (auto it = now.begin(); it != now.end(); ++it)
                                if (before.value(it.key(), !it.value()) != it.value())
                                    changed << it.key() + (it.value() ? " live" : " grey");
                            faults << where + ": row " + QString::number(row) + " is not marked, yet " + changed.join(", ");
                        }
                    }
                } else if (way.list >= 0) {
                    const std::optional<RowView> view = listOf(f, way.list);
                    if (!view)
                        return false;
                    where += " | a click beside the rows of " + over::named(view->widget());
                    clickBesideRows(*view);
                }
                return bool(f);
            };
            for (int i = 0; i < ways.size(); ++i) {
                if (i > 0)
                    form = follow(w, item, path, *answers);
                QString where;
                if (!form || !leave(form, ways[i], where, true))
                    continue;
                // Each grey button pressed on the window left afresh that way: what one press does
                // is not hidden by another's.
                QList<int> grey;
                const QList<QAbstractButton*> all = widgetsOf<QAbstractButton>(form);
                for (const QPointer<QAbstractButton>& b : greyButtons(form))
                    grey << int(all.indexOf(b));
                for (int k = 0; k < grey.size(); ++k) {
                    if (k > 0) {
                        form = follow(w, item, path, *answers);
                        if (!form || !leave(form, ways[i], where, false))
                            break;
                    }
                    QPointer<QAbstractButton> b = nth<QAbstractButton>(form, grey[k]);
                    if (!b || b->isEnabled() || !underTheMouse(b))
                        continue;
                    const QString name = where + " | " + over::named(b) + " pressed grey";
                    const QStringList stored = everywhere();
                    const QSet<QWidget*> shownBefore = over::shownNow();
                    answers->messages.clear();
                    ui::mouseClick(b, ui::clickPoint(b));
                    QApplication::processEvents();
                    ++presses;
                    if (!answers->messages.isEmpty())
                        faults << name + ": \"" + answers->messages.join("\" / \"") + '"';
                    if (!form)
                        faults << name + ": the window closed";
                    for (QWidget* shown : over::newlyShown(shownBefore, over::shownNow()))
                        if (shown->isWindow() && shown->windowType() != Qt::Popup && shown->windowType() != Qt::ToolTip)
                            faults << name + ": showed " + over::named(shown);
                    const QStringList after = everywhere();
                    const QStringList written = rowsGone(after, stored) + rowsGone(stored, after);
                    if (!written.isEmpty())
                        faults << name + ": wrote " + briefly(written);
                }
            }
        }
        day::closeAllWindows();
    }
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    std::cout << presses << " grey buttons pressed, " << headings << " fixed cells clicked" << std::endl;
    EXPECT_GE(presses, 50);
    EXPECT_GE(headings, 5);
}

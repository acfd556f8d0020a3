/*
 * Drives the program's menu windows with synthetic keys and finds its targets by what is visible
 * on screen, not by object names. forEachDayState takes each item of windowItems through
 * kDayStates; openInState opens the window afresh, has bringUpRows fill its lists, then presses
 * the button that leads to the state. A key press can close or delete the window it lands in, so
 * forms, grids and buttons are held in QPointer and tested again after the presses. Questions
 * raised on the way are answered from the one shared DayDialogs::answer, which has to be set
 * before the press that raises them.
 */
#include "day_states.h"
#include "support/over_window.h"
#include "support/ui_actions.h"
#include "app/main_window.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace day {

QString stateName(DayState s)
{
    switch (s) {
    case DayState::Opened: return "as opened";
    case DayState::RowChosen: return "a row chosen by the keys";
    case DayState::AfterSave: return "after 保存";
    case DayState::AfterRefresh: return "after 刷新/查询";
    case DayState::AfterDelete: return "after 删除";
    case DayState::Reopened: return "after a reopening";
    }
    return {};
}

// Each text goes into `messages`, and those that leave a choice also into `questions`. The low
// three bits of `flags` name the button set and the rest carry the icon: vbRetryCancel |
// vbExclamation is 5 + 48 = 53, and 53 & 7 gives 5 again. Button sets without a branch of their
// own end at the final vbCancel.
int DayDialogs::message(const QString& text, int flags, const QString&)
{
    messages << text;
    const int buttons = flags & 0x7;
    if (buttons == vbOKOnly)
        return vbOK;
    questions << text;
    // With `answer` at vbNo, a Yes/No question gets vbNo and a Yes/No/Cancel question gets
    // vbCancel. With vbYes both get vbYes.
    if (buttons == vbYesNo || buttons == vbYesNoCancel)
        return answer == vbYes ? vbYes : buttons == vbYesNoCancel ? vbCancel : vbNo;
    if (buttons == vbOKCancel)
        return answer == vbYes ? vbOK : vbCancel;
    return vbCancel;   // 重试 would ask again
}

void DayTableTest::SetUp()
{
    AppTest::SetUp();
    // Comes after the base set-up, so nothing done there can replace this handler for the test.
    setDialogHandler(answers);
}

void DayTableTest::TearDown()
{
    // The fixture's own `dialogs` takes over before the base tear-down, so questions raised there
    // no longer land in `answers`.
    setDialogHandler(dialogs);
    AppTest::TearDown();
}

MainWindow* DayTableTest::managerInFront()
{
    logIn("0101", "123456");
    MainWindow* w = MainWindow::instance();
    // Without a main window after the login the result is null, and the caller has to check for
    // it.
    if (w)
        bringToFront(w);
    return w;
}

// The values are SQL text with two INSERT statements parted by a semicolon. The {TODAY-30d} and
// {TODAY-20d} marks are not SQL and have to be replaced by dates before the text is run; the two
// rows then lie ten days apart. The table is built on the first call and the reference stays valid
// afterwards.
const QHash<QString, QString>& seeds()
{
    static const QHash<QString, QString> rows = {
        {"工时收费标准设置",
         "INSERT INTO PG维修工时收费标准设置 (管理处代号, 工时单价, 设置日期) VALUES ('01', 45, {TODAY-30d});\n"
         "INSERT INTO PG维修工时收费标准设置 (管理处代号, 工时单价, 设置日期) VALUES ('01', 50, {TODAY-20d})"},
    };
    return rows;
}

bool endsOrCloses(const QAbstractButton* b)
{
    static const QStringList captions = {"退出", "关闭", "退出系统", "注销"};
    // The whole caption has to match once the & marks and outer blanks are gone, so "&关闭 " counts
    // as 关闭. A longer caption that merely starts with one of these words does not count.
    return captions.contains(b->text().remove('&').trimmed());
}

bool looksLikeOpener(const QAbstractButton* b)
{
    static const QStringList captions = {QStringLiteral("…"), QStringLiteral("..."), QStringLiteral("▼"), QStringLiteral("▾"),
                                         QStringLiteral("☰")};
    if (captions.contains(b->text().trimmed()))
        return true;
    // A tool button can draw its arrow without any text, so the caption alone would miss it.
    const auto* t = qobject_cast<const QToolButton*>(b);
    return t && t->arrowType() == Qt::DownArrow;
}

bool inSight(const QWidget* w)
{
    // visibleRegion is empty for a widget that is scrolled or clipped out of its parent, although
    // isVisible still says true.
    if (!w->isVisible() || !w->isEnabled() || w->visibleRegion().isEmpty())
        return false;
    QWidget* top = w->window();
    const QPoint mid = w->mapTo(top, w->rect().center());
    QWidget* at = top->childAt(mid);
    // childAt returns the innermost widget at the point, so a widget with children of its own is
    // usually hit through one of them, and a descendant counts as well as `w`. A widget laid over
    // the middle is neither, and a middle outside the window gives null; both mean not in sight.
    return at && (at == w || w->isAncestorOf(at));
}

// The list is a snapshot in QPointers: pressing one button may delete others, and those entries
// then turn null. Callers test each entry before using it.
QList<QPointer<QAbstractButton>> buttonsInSight(QWidget* form)
{
    QList<QAbstractButton*> found;
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        // Radio buttons and check boxes set a choice and are left out, as are buttons whose direct
        // parent is an MDI subwindow.
        if (qobject_cast<QMdiSubWindow*>(b->parentWidget()) || b->inherits("QRadioButton") || b->inherits("QCheckBox"))
            continue;
        // A button inside a view (a header's corner) is the view's own.
        bool own = false;
        for (QWidget* p = b->parentWidget(); p && p != form; p = p->parentWidget())
            own = own || p->inherits("QAbstractItemView") || p->inherits("QAbstractSpinBox") || p->inherits("QComboBox");
        if (!own && inSight(b))
            found << b;
    }
    // Top to bottom, then left to right, by exact pixels: buttons at (200,40) and (90,40) come out
    // with x 90 first, and one at (10,41) follows both. The stable sort keeps the search order for
    // equal positions.
    std::stable_sort(found.begin(), found.end(), [](QAbstractButton* a, QAbstractButton* b) {
        const QPoint pa = a->mapToGlobal(QPoint(0, 0)), pb = b->mapToGlobal(QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QList<QPointer<QAbstractButton>> out;
    for (QAbstractButton* b : found)
        out << b;
    return out;
}

QAbstractButton* buttonCaptioned(QWidget* form, const QStringList& captions)
{
    // The screen order decides, not the order of `captions`: if 刷新 stands left of 查找, it wins even
    // when 查找 is listed first. Matching the start lets "保存(&S)", which becomes "保存(S)", count as
    // 保存.
    for (const QPointer<QAbstractButton>& b : buttonsInSight(form)) {
        const QString text = b->text().remove('&').trimmed();
        for (const QString& c : captions)
            if (text.startsWith(c))
                return b;
    }
    return nullptr;
}

void pressByKeys(QAbstractButton* b)
{
    // The key goes to the button directly, but code that asks for the focus widget must see this
    // button there, as with a real Tab. The press may delete the button, so a caller that needs it
    // afterwards holds it in a QPointer.
    b->setFocus(Qt::TabFocusReason);
    QTest::keyClick(b, Qt::Key_Return);
    QApplication::processEvents();
}

bool backOnCell(const QPointer<FlexGrid>& g, int row, int col)
{
    // The visit may have deleted the grid, covered it or taken rows away, so `row` can now lie
    // past the end.
    if (!g || !inSight(g) || row >= g->Rows())
        return false;
    g->setFocus(Qt::TabFocusReason);
    // Row and column are set only when they differ, so a cell that is still current causes no
    // further change.
    if (g->Row() != row)
        g->setRow(row);
    if (g->Col() != col)
        g->setCol(col);
    // The focus may have been refused or passed on, for example to an editor; arrow keys would
    // then not be walking the grid, so this counts as failure.
    return QApplication::focusWidget() == g.data();
}

void forEachCurrentCell(QWidget* window, const QString& where,
                        const std::function<void(const QPointer<FlexGrid>&, int, int, const QString&)>& visit)
{
    QPointer<QWidget> form = window;
    // All grids are collected before the first visit, since a visit may delete widgets while
    // findChildren's raw pointers are still being walked. Grids with nothing but fixed rows are
    // left out.
    QList<QPointer<FlexGrid>> grids;
    for (FlexGrid* g : form->findChildren<FlexGrid*>())
        if (inSight(g) && g->Rows() > g->FixedRows())
            grids << g;
    for (const QPointer<FlexGrid>& g : grids) {
        if (!form || !g || !inSight(g))
            continue;
        g->setFocus(Qt::TabFocusReason);
        if (QApplication::focusWidget() != g)
            continue;
        // A current row inside the fixed rows means no data row is chosen yet; Down is meant to
        // move onto the first. If it does not, the loop condition on `row` skips the grid.
        if (g->Row() < g->FixedRows())
            QTest::keyClick(g, Qt::Key_Down);
        QTest::keyClick(g, Qt::Key_Home);
        const int row = g->Row();
        QList<int> seen;
        // `seen` ends the walk once Right brings no new column. With columns 0 to 2 and Right
        // stopping at the end, the passes see 0, 1, 2 and 2 again, and the fourth breaks off
        // before its visit. The limit of 24 bounds a very wide grid.
        for (int step = 0; step < 24 && form && g && inSight(g) && row >= g->FixedRows(); ++step) {
            const int col = g->Col();
            if (seen.contains(col))
                break;
            seen << col;
            visit(g, row, col, QString("%1 | %2 cell (%3,%4)").arg(where, over::named(g)).arg(row).arg(col));
            if (!form || !backOnCell(g, row, col))
                break;
            QTest::keyClick(g, Qt::Key_Right);
            QApplication::processEvents();
        }
    }
}

void forEachDayState(MainWindow* w, DayDialogs& dialogs,
                     const std::function<void(const QString&, Form*, const QString&)>& visit)
{
    for (QAction* item : windowItems(w)) {
        const QString caption = item->objectName();
        SCOPED_TRACE(caption.toStdString());
        for (DayState state : kDayStates) {
            // Reset before each state, because the previous visit may have left another answer
            // behind. Only windows are closed between states, so records that a save or delete
            // changed stay changed for the states after it.
            dialogs.answer = vbNo;
            if (Form* form = openInState(w, item, state, dialogs))
                visit(caption, form, caption + " | " + stateName(state));
        }
        closeAllWindows();
    }
}

void showModalWindows()
{
    // The hook shows the window and returns without waiting, so the window is still open when the
    // press comes back. It is activated because the keys that follow need it to hold the focus;
    // workInOpenedWindows closes it later.
    Forms::setModalHook([](Form* f) {
        f->resize(1000, 760);
        f->show();
        f->activateWindow();
        QApplication::processEvents();
    });
}

void workInOpenedWindows(const QList<QPointer<QWidget>>& shown, Form* window, const std::function<void(Form*)>& work)
{
    QPointer<Form> form = window;
    bool opened = false;
    for (const QPointer<QWidget>& w : shown) {
        auto* sub = qobject_cast<QMdiSubWindow*>(w.data());
        // A press may show an MDI subwindow, or a Form as a window of its own; both are brought
        // down to the Form. Other widgets give null and are skipped.
        QPointer<Form> other = sub ? qobject_cast<Form*>(sub->widget()) : qobject_cast<Form*>(w.data());
        if (!other || other == form)
            continue;
        opened = true;
        work(other);
        if (other) {
            other->Unload();
            // Deletions that Unload left pending are carried out now. The same window can be
            // listed twice, as subwindow and as its Form, and the second entry has to be null by
            // then or `work` would run on a closed window.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // The keys come back to the window under test, as they do when the other one closes.
    if (QWidget* top = form ? form->window() : nullptr; top && opened && top->isVisible() && !top->isActiveWindow()) {
        // Activation arrives asynchronously, so the wait gives it up to 2000 ms before further
        // keys are sent.
        top->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(top, 2000));
    }
}

void pressEachButton(Form* window, DayDialogs& dialogs,
                     const std::function<void(const QString&, const QPointer<QAbstractButton>&, const QSet<QWidget*>&, const QList<QPointer<QWidget>>&)>& inWindow,
                     const std::function<void(const QString&, Form*)>& inOpened)
{
    QPointer<Form> form = window;
    // The list is fixed at the start: buttons that appear through a press are not pressed, and
    // those that have vanished or been disabled meanwhile are skipped by the check below. The
    // first press meets the answer the caller left in `dialogs`; later ones meet vbNo.
    for (const QPointer<QAbstractButton>& b : buttonsInSight(form)) {
        if (!form || !b || !inSight(b) || endsOrCloses(b) || looksLikeOpener(b))
            continue;
        // Both the set of shown widgets and the name are taken before the press, since afterwards
        // the button may be gone and the new windows could not be told from the old.
        const QSet<QWidget*> before = over::shownNow();
        const QString pressed = over::named(b);
        pressByKeys(b);
        QList<QPointer<QWidget>> shown;
        for (QWidget* n : over::newlyShown(before, over::shownNow()))
            shown << n;
        if (form && form->isVisible())
            inWindow(pressed, b, before, shown);
        workInOpenedWindows(shown, form, [&](Form* other) {
            if (inOpened)
                inOpened(pressed, other);
            // Set after `inOpened` has done its work and before workInOpenedWindows unloads the
            // window, so only the questions asked on closing get a yes.
            dialogs.answer = vbYes;
        });
        dialogs.answer = vbNo;
    }
}

void closeAllWindows()
{
    Forms::unloadAll();
    QApplication::processEvents();
    // processEvents does not reliably carry out deleteLater requests made at the same event loop
    // level, so they are sent explicitly. It runs first because the events it delivers may ask for
    // further deletions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QList<QAction*> windowItems(MainWindow* w)
{
    QList<QAction*> out;
    // Separators and submenu headings open nothing. The remaining items must be known to Menu
    // under their object name, enabled and reachable.
    for (QAction* item : w->menuItems())
        if (!item->isSeparator() && !item->menu() && Menu::has(item->objectName()) && item->isEnabled()
            && w->itemReachable(item->objectName()))
            out << item;
    return out;
}

Form* openAfresh(MainWindow* w, QAction* item)
{
    // Everything is closed first, so the active subwindow read below can only come from this menu
    // item. An item that opens no MDI subwindow, or one without a Form inside, gives nullptr.
    closeAllWindows();
    if (!w->isActiveWindow()) {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w, 2000));
    }
    ui::chooseMenuItem(item);
    QApplication::processEvents();
    QMdiSubWindow* sub = w->mdiArea->activeSubWindow();
    return sub ? qobject_cast<Form*>(sub->widget()) : nullptr;
}

bool arrowToRow(FlexGrid* g, int col, const QString& text)
{
    // Down is tried first, then Up from wherever that ended. With rows 0 to 4, the current row 3
    // and the text in row 1, up to six Downs leave it on 4 and three Ups reach 1, provided Down
    // stops at the last row. If several rows hold the text, the first one met wins.
    for (int i = 0; i < g->Rows() + 1 && g->TextMatrix(g->Row(), col) != text; ++i)
        QTest::keyClick(g, Qt::Key_Down);
    for (int i = 0; i < g->Rows() + 1 && g->TextMatrix(g->Row(), col) != text; ++i)
        QTest::keyClick(g, Qt::Key_Up);
    return g->TextMatrix(g->Row(), col) == text;
}

bool arrowToCol(FlexGrid* g, int col)
{
    for (int i = 0; i < g->Cols() && g->Col() < col; ++i)
        QTest::keyClick(g, Qt::Key_Right);
    for (int i = 0; i < g->Cols() && g->Col() > col; ++i)
        QTest::keyClick(g, Qt::Key_Left);
    // The keys may step over a hidden column or stop short, so the position reached is checked
    // rather than assumed.
    return g->Col() == col;
}

void bringToFront(MainWindow* w)
{
    // A maximized or minimized window has to return to its normal state before the geometry takes
    // hold.
    w->showNormal();
    w->setGeometry(0, 0, 1600, 1000);
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w, 2000));
    QApplication::processEvents();
}

namespace {

// Marks a row by the keys: the first list in sight with `least` rows or more is focused and Down
// moves its highlight to the next row.
bool markRowByKeys(QWidget* form, int least = 2)
{
    // Fixed rows are not counted: a grid with Rows() 3 and one fixed row has two data rows and
    // meets the default `least`. True means that a list was found and Down was sent, not that the
    // highlight moved.
    for (FlexGrid* g : form->findChildren<FlexGrid*>())
        if (inSight(g) && g->Rows() - g->FixedRows() >= least) {
            g->setFocus(Qt::TabFocusReason);
            QTest::keyClick(g, Qt::Key_Down);
            QApplication::processEvents();
            return true;
        }
    for (QListWidget* l : form->findChildren<QListWidget*>())
        if (inSight(l) && l->count() >= least) {
            l->setFocus(Qt::TabFocusReason);
            QTest::keyClick(l, Qt::Key_Down);
            QApplication::processEvents();
            return true;
        }
    // A list of records drawn as a tree: the last tree in sight (the first chooses what it lists).
    QList<QTreeWidget*> trees;
    // `least` does not apply to trees; one top-level node is enough.
    for (QTreeWidget* t : form->findChildren<QTreeWidget*>())
        if (inSight(t) && t->topLevelItemCount() > 0)
            trees << t;
    if (!trees.isEmpty()) {
        QTreeWidget* t = trees.last();
        t->setFocus(Qt::TabFocusReason);
        QTest::keyClick(t, Qt::Key_Down);
        QApplication::processEvents();
        return true;
    }
    return false;
}

}

bool chooseRowByKeys(QWidget* form)
{
    bringUpRows(form);
    // One row is enough here, whereas the default asks for two.
    return markRowByKeys(form, 1);
}

namespace {
bool showsRows(QWidget* form)
{
    // Rows with nothing but blanks do not count, so a grid that keeps an empty line while it has
    // no data is still treated as unfilled. Trees are not looked at, so bringUpRows goes on to
    // them even when they have nodes.
    for (FlexGrid* g : form->findChildren<FlexGrid*>())
        if (inSight(g))
            for (int r = g->FixedRows(); r < g->Rows(); ++r)
                for (int c = g->FixedCols(); c < g->Cols(); ++c)
                    if (!g->TextMatrix(r, c).trimmed().isEmpty())
                        return true;
    for (QListWidget* l : form->findChildren<QListWidget*>())
        if (inSight(l) && l->count() > 0)
            return true;
    return false;
}
}

void bringUpRows(QWidget* window)
{
    QPointer<QWidget> form = window;
    if (showsRows(form))
        return;
    // A list its search button fills.
    if (QAbstractButton* search = buttonCaptioned(form, {"查找", "查询", "刷新"})) {
        pressByKeys(search);
        if (!form || showsRows(form))
            return;
    }
    for (QComboBox* box : form->findChildren<QComboBox*>()) {
        // An editable box is a field to type in and is left as it stands.
        if (!form || !inSight(box) || box->isEditable())
            continue;
        box->setFocus(Qt::TabFocusReason);
        // Each Down may choose an entry and refill the list, so the rows are looked for after each
        // one. At most eight entries are tried, fewer when the box holds fewer.
        for (int i = 0; i < std::min(box->count(), 8) && form && !showsRows(form); ++i) {
            QTest::keyClick(box, Qt::Key_Down);
            QApplication::processEvents();
        }
        if (!form || showsRows(form))
            return;
    }
    // A kind chosen from a ▼ list: opened by its button, the keys down to an entry, Enter.
    for (const QPointer<QAbstractButton>& drop : buttonsInSight(form)) {
        if (!form || !drop || !looksLikeOpener(drop))
            continue;
        // The list is opened anew for each try and Down is pressed `entry` times: try 0 takes the
        // entry current on opening, try 2 the one two below it. Six tries at most.
        for (int entry = 0; entry < 6 && form && drop && inSight(drop) && !showsRows(form); ++entry) {
            pressByKeys(drop);
            auto* list = qobject_cast<QAbstractItemView*>(QApplication::focusWidget());
            // When the press moved the focus to no item view, there is no list to work with the
            // keys, and the next button is tried.
            if (!list)
                break;
            for (int i = 0; i < entry; ++i)
                QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
            QApplication::processEvents();
            // Enter left the list open; Escape closes it, so the next press does not meet it.
            if (QApplication::focusWidget() == list)
                QTest::keyClick(list, Qt::Key_Escape);
        }
        if (!form || showsRows(form))
            return;
    }
    for (QTreeWidget* tree : form->findChildren<QTreeWidget*>()) {
        if (!form || !inSight(tree))
            continue;
        tree->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 30 && form && !showsRows(form) && QApplication::focusWidget() == tree; ++i) {
            QTest::keyClick(tree, Qt::Key_Right);
            QTest::keyClick(tree, Qt::Key_Down);
            QApplication::processEvents();
            // Merely moving onto a node may already fill the list; Enter is sent only when it did
            // not. The walk also stops when the focus leaves the tree, since its keys would then
            // no longer match what is in front.
            if (form && !showsRows(form) && QApplication::focusWidget() == tree) {
                QTest::keyClick(tree, Qt::Key_Return);
                QApplication::processEvents();
            }
        }
        if (!form || showsRows(form))
            return;
    }
}

Form* openInState(MainWindow* w, QAction* item, DayState state, DayDialogs& dialogs)
{
    QPointer<Form> form = openAfresh(w, item);
    if (!form)
        return nullptr;
    QAbstractButton* step = nullptr;
    switch (state) {
    case DayState::Opened:
        return form;
    case DayState::RowChosen:
        // `form` is tested again after the keys, because choosing a row may have closed the
        // window.
        return chooseRowByKeys(form) && form && form->isVisible() ? form.data() : nullptr;
    case DayState::AfterSave:
        bringUpRows(form);
        step = form ? buttonCaptioned(form, {"保存"}) : nullptr;
        break;
    case DayState::AfterRefresh:
        bringUpRows(form);
        step = form ? buttonCaptioned(form, {"刷新", "查询", "查找"}) : nullptr;
        break;
    case DayState::AfterDelete:
        bringUpRows(form);
        // At least two data rows are asked for in a grid or list, so that one is left after the
        // deletion.
        if (!form || !markRowByKeys(form))
            return nullptr;
        step = buttonCaptioned(form, {"删除"});
        break;
    case DayState::Reopened: {
        if (QAbstractButton* exit = buttonCaptioned(form, {"退出", "关闭"}))
            pressByKeys(exit);
        // Covers a window without an exit button, and one that stayed open after its exit was
        // pressed. Without it the menu item could bring the old window back instead of a new one.
        closeAllWindows();
        ui::chooseMenuItem(item);
        QApplication::processEvents();
        QMdiSubWindow* sub = w->mdiArea->activeSubWindow();
        form = sub ? qobject_cast<Form*>(sub->widget()) : nullptr;
        if (form)
            bringUpRows(form);
        return form && form->isVisible() ? form.data() : nullptr;
    }
    }
    // The window has no button for this state, so nothing is pressed and the state counts as not
    // reachable.
    if (!step)
        return nullptr;
    const int answer = dialogs.answer;
    // Only a deletion is confirmed; questions after a save or a refresh get No. The caller's
    // answer is put back right after the press.
    dialogs.answer = state == DayState::AfterDelete ? vbYes : vbNo;
    pressByKeys(step);
    dialogs.answer = answer;
    return form && form->isVisible() ? form.data() : nullptr;
}

}

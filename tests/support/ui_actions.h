#pragma once
// A user's hand on the windows: buttons are pressed only when they can be, cells, nodes and
// items are reached with the mouse through the widget that shows them, keys go through the
// widget's own event filters. Every window test drives windows through these.
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/treeview.h"
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QCalendarWidget>
#include <QComboBox>
#include <QTableView>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>
#include <optional>

namespace ui {

// QTest's name of a key (or another value) for a test's trace; QTest hands out a copy to free.
template <typename T>
std::string named(const T& value)
{
    const std::unique_ptr<char[]> text(QTest::toString(value));
    return text ? text.get() : std::string();
}

// Opens the menu window W as the user's desk shows it: its one instance, at a size that shows
// its whole layout, shown and laid out.
template <class W>
W* showWindow()
{
    W* w = Forms::show<W>();
    w->resize(1400, 900);
    w->show();
    QApplication::processEvents();
    return w;
}

// A click on a window behind the active one makes it the active window first (the events
// waiting meanwhile are handled, as between a user's actions).
inline void activateWindowOf(QWidget* w)
{
    QWidget* window = w->window();
    if (window->isVisible() && !window->isActiveWindow()) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window, 2000)) << "the window could not be brought to the front";
    }
}

// One event of the left mouse button at `pos` of the widget, delivered as the window system
// delivers a real one: a press gives the focus to the widget under the mouse (or the nearest
// parent) whose focus policy takes clicks, so the box that had the focus loses it first and
// commits what it holds.
inline void leftButton(QWidget* w, QEvent::Type type, const QPoint& pos)
{
    if (type != QEvent::MouseButtonRelease)
        activateWindowOf(w);
    const QPointF local(pos);
    const QPointF global(w->mapToGlobal(pos));
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, local, local, global, Qt::LeftButton, held, Qt::NoModifier);
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(w, &e);
}

// A left click of the mouse at `pos` of the widget.
inline void mouseClick(QWidget* w, const QPoint& pos)
{
    leftButton(w, QEvent::MouseButtonPress, pos);
    leftButton(w, QEvent::MouseButtonRelease, pos);
}

// Where a click lands on a control that opens no view of its own (a list's double click, a
// drop-down's choice): the focus goes as a press there would send it.
inline void takeClickFocus(QWidget* w)
{
    activateWindowOf(w);
    for (QWidget* f = w; f; f = f->parentWidget()) {
        if (f->isEnabled() && (f->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            f->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (f->isWindow() || f->hasFocus() || (f->focusProxy() && f->focusProxy()->hasFocus()))
            return;
    }
}

// Where the mouse presses a button: its middle; a check box's or an option's mark or text, the
// only part that takes clicks.
inline QPoint clickPoint(QAbstractButton* b)
{
    QPoint at = b->rect().center();
    const bool check = qobject_cast<QCheckBox*>(b) != nullptr;
    if (check || qobject_cast<QRadioButton*>(b)) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        const QRect r = b->style()
                            ->subElementRect(check ? QStyle::SE_CheckBoxClickRect : QStyle::SE_RadioButtonClickRect, &opt, b)
                            .intersected(b->rect());
        if (!r.isEmpty())
            at = r.center();
    }
    return at;
}

// Presses a button with the mouse; fails the test when the user could not (missing, hidden
// or disabled). The press takes the focus as a real one does (a push button takes it, a tool
// button does not), and the button acts on the release, as on a screen.
inline void press(QAbstractButton* b)
{
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isVisibleTo(b->window())) << "\"" << b->text().toStdString() << "\" is hidden";
    ASSERT_TRUE(b->isEnabled()) << "\"" << b->text().toStdString() << "\" is disabled";
    mouseClick(b, clickPoint(b));
}

// Asserts the menu item is enabled, then chooses it.
inline void chooseMenuItem(QAction* item)
{
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled()) << item->text().toStdString() << " is disabled";
    item->trigger();
}

// Clicks a grid cell with the mouse, scrolled into view first.
inline void clickCell(FlexGrid* g, int row, int col)
{
    ASSERT_TRUE(g->isVisible());
    g->scrollTo(g->model()->index(row - g->FixedRows(), col - g->FixedCols()));
    const QRect cell = g->cellRect(row, col);
    ASSERT_TRUE(cell.isValid() && cell.width() > 0) << "cell " << row << "," << col << " is not shown";
    mouseClick(g->viewport(), cell.center());
}

// Clicks a data row's fixed cell (its heading, such as the row's number) with the mouse,
// scrolled into view first.
inline void clickFixedCell(FlexGrid* g, int row, int col = 0)
{
    ASSERT_TRUE(g->isVisible());
    g->scrollTo(g->model()->index(row - g->FixedRows(), std::max(0, g->currentIndex().column())));
    const QRect cell = g->headingRect(row, col);
    ASSERT_FALSE(cell.isEmpty()) << "fixed cell " << row << "," << col << " is not shown";
    mouseClick(g->verticalHeader()->viewport(), cell.center());
}

// A click on the first line whose column `col` shows `text`; fails the test when none does.
inline void clickListed(FlexGrid* g, int col, const QString& text)
{
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, col) == text) {
            clickCell(g, r, col);
            return;
        }
    FAIL() << text.toStdString() << " is not listed";
}

// A double click on a grid cell: the first click of it selects the cell, the second is the
// double click.
inline void doubleClickCell(FlexGrid* g, int row, int col)
{
    clickCell(g, row, col);
    if (::testing::Test::HasFatalFailure())
        return;
    const QPoint at = g->cellRect(row, col).center();
    leftButton(g->viewport(), QEvent::MouseButtonDblClick, at);
    leftButton(g->viewport(), QEvent::MouseButtonRelease, at);
}

// A key pressed and released on a widget (`text` for keys that type).
inline void key(QWidget* w, int k, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

inline void pressKey(QWidget* w, Qt::Key k) { key(w, k); }

// A key pressed where the focus is, as the keyboard sends it; the widget that has the focus
// afterwards.
inline QWidget* keyOnFocus(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    if (QWidget* at = QApplication::focusWidget())
        QTest::keyClick(at, Qt::Key(k), mods);
    QApplication::processEvents();
    return QApplication::focusWidget();
}

inline void pressEnter(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w, &press);
}

// Types text into the widget that has it, one key at a time.
inline void type(QWidget* w, const QString& text)
{
    for (const QChar ch : text)
        key(w, 0, QString(ch));
}

// Empties a text box as a user would (select all, delete), then types.
inline void retype(QWidget* w, const QString& text)
{
    QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(w, &all);
    key(w, Qt::Key_Delete);
    type(w, text);
}

// Replaces a box's text by typing: select all, delete, then the keys ("\n" is Enter).
inline void replaceText(QWidget* w, const QString& text)
{
    w->setFocus();
    QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(w, &all);
    key(w, Qt::Key_Delete);
    for (const QChar ch : text) {
        if (ch == '\n')
            key(w, Qt::Key_Return, "\r");
        else
            key(w, 0, QString(ch));
    }
}

// Clicks a node of a tree shown on screen (its parents opened first).
inline void clickNode(QTreeWidget* t, QTreeWidgetItem* item)
{
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(t->isVisible());
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    t->scrollToItem(item);
    const QRect r = t->visualItemRect(item);
    ASSERT_FALSE(r.isEmpty()) << item->text(0).toStdString();
    mouseClick(t->viewport(), r.center());
}

// Opens every branch of a tree (a lazy tree makes its nodes as branches open), as a user
// looking for a node would. Opening a lazy branch deletes the nodes it replaces (its
// placeholder), so no node is held across an opening: each one is found afresh by its place.
inline void openBranches(TreeView* tree)
{
    const auto nodeAt = [tree](const QList<int>& path) -> QTreeWidgetItem* {
        QTreeWidgetItem* node = path.isEmpty() ? nullptr : tree->topLevelItem(path[0]);
        for (qsizetype i = 1; node && i < path.size(); ++i)
            node = node->child(path[i]);
        return node;
    };
    // The place of the first closed branch in display order, skipping places tried already.
    QSet<QList<int>> tried;
    const auto firstClosed = [&]() -> std::optional<QList<int>> {
        QList<QList<int>> todo;
        for (int i = tree->topLevelItemCount() - 1; i >= 0; --i)
            todo << QList<int>{i};
        while (!todo.isEmpty()) {
            const QList<int> path = todo.takeLast();
            QTreeWidgetItem* node = nodeAt(path);
            if (!node)
                continue;
            if (node->childCount() > 0 && !node->isExpanded() && !tried.contains(path))
                return path;
            for (int c = node->childCount() - 1; c >= 0; --c)
                todo << (QList<int>(path) << c);
        }
        return std::nullopt;
    };
    while (const std::optional<QList<int>> path = firstClosed()) {
        tried.insert(*path);
        nodeAt(*path)->setExpanded(true);
    }
}

// Clicks the node of this key.
inline void clickNode(TreeView* tree, const QString& key)
{
    QTreeWidgetItem* node = tree->node(key);
    ASSERT_NE(node, nullptr) << key.toStdString();
    clickNode(static_cast<QTreeWidget*>(tree), node);
}

// Double-clicks the node of this key: the first click of it selects the node, the second is the
// double click.
inline void doubleClickNode(TreeView* tree, const QString& key)
{
    clickNode(tree, key);
    if (::testing::Test::HasFatalFailure())
        return;
    const QPoint at = tree->visualItemRect(tree->node(key)).center();
    leftButton(tree->viewport(), QEvent::MouseButtonDblClick, at);
    leftButton(tree->viewport(), QEvent::MouseButtonRelease, at);
}

// Clicks the list item with exactly this text, or else the first whose text starts with it.
inline void clickItem(QListWidget* l, const QString& text)
{
    QListWidgetItem* item = l->findItems(text, Qt::MatchExactly).value(0);
    if (!item)
        item = l->findItems(text, Qt::MatchStartsWith).value(0);
    ASSERT_NE(item, nullptr) << "no item " << text.toStdString();
    l->scrollToItem(item);
    mouseClick(l->viewport(), l->visualItemRect(item).center());
}

// Double-clicks a row of the list: the click selects it, then the list reports the double
// click on that item (row -1: nothing is selected and no item is hit).
inline void doubleClickRow(QListWidget* list, int row)
{
    takeClickFocus(list->viewport());
    list->setCurrentRow(row);
    if (row < 0) {
        list->clearSelection();
        return;
    }
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr);
    emit list->itemDoubleClicked(item);
}

// Chooses an entry of a drop-down list as a user does (the list reports it as activated).
inline void choose(QComboBox* box, int index)
{
    ASSERT_TRUE(box->isEnabled());
    ASSERT_GE(index, 0);
    takeClickFocus(box);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Chooses the first entry of a drop-down list that starts with `text` (an office by its code).
inline void chooseStartingWith(QComboBox* box, const QString& text) { choose(box, box->findText(text, Qt::MatchStartsWith)); }

// Chooses an entry of a drop-down list with the mouse: a click on the box opens its list (where
// it opened goes to `shownAt`), a click on the entry, a moment later as a hand makes it, chooses it.
inline void clickChoose(QComboBox* box, int index, QRect* shownAt = nullptr)
{
    ASSERT_TRUE(box->isEnabled());
    mouseClick(box, box->rect().center());
    QWidget* list = box->view()->window();
    ASSERT_TRUE(list->isVisible()) << "the first click opens the list";
    if (shownAt)
        *shownAt = list->geometry();
    // The list lets go of releases for a double click's time after it opens (the opening click's
    // own, as a user's hand needs); the toolkit ends that by a timer, which a loaded machine may
    // not have run before the wait returns: run what is due.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QCoreApplication::processEvents();
    const QRect entry = box->view()->visualRect(box->model()->index(index, box->modelColumn()));
    ASSERT_FALSE(entry.isEmpty());
    mouseClick(box->view()->viewport(), entry.center());
    EXPECT_FALSE(list->isVisible()) << "the entry's click closes the list";
}

// The second click of a double click at `pos` of the widget now under the mouse (the first
// click may have changed what lies there).
inline void secondClick(QWidget* w, const QPoint& pos)
{
    leftButton(w, QEvent::MouseButtonDblClick, pos);
    leftButton(w, QEvent::MouseButtonRelease, pos);
}

// Pastes text into the box that has the focus (Ctrl+V).
inline void paste(QWidget* w, const QString& text)
{
    QApplication::clipboard()->setText(text);
    w->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(w, &press);
}

// The mouse resting over `pos` of the widget until its tooltip is asked for.
inline void hover(QWidget* w, const QPoint& pos)
{
    QHelpEvent e(QEvent::ToolTip, pos, w->mapToGlobal(pos));
    QApplication::sendEvent(w, &e);
}

// Rests the mouse over what a widget shows at `pos`: the child drawn topmost there is asked for
// its tooltip, as on a screen (none there: the widget itself).
inline void hoverAt(QWidget* w, const QPoint& pos)
{
    QWidget* target = w->childAt(pos);
    if (!target)
        target = w;
    hover(target, target->mapFrom(w, pos));
}

// Clicks what a widget shows at `pos`: the child drawn topmost there takes the click.
inline void clickAt(QWidget* w, const QPoint& pos)
{
    ASSERT_TRUE(w->isVisible());
    QWidget* target = w->childAt(pos);
    if (!target)
        target = w;
    mouseClick(target, target->mapFrom(w, pos));
}


// A clerk's pause in typing a date into a month calendar. The calendar's own editor, were it left
// on, would take what was typed once the typing had paused for its delay: a test shortens that
// delay before the typing (shortenTypingPause), so that the pause outlasting it is short too.
inline void shortenTypingPause(QCalendarWidget* calendar) { calendar->setDateEditAcceptDelay(20); }
inline void pauseTyping(const QCalendarWidget* calendar)
{
    QTest::qWait((calendar ? calendar->dateEditAcceptDelay() : 1500) + 100);
}

// Clicks a day's cell on the calendar's page as shown, the days before its month's "1" and after
// the next "1" being those of the months beside it.
inline void clickShownDay(QCalendarWidget* calendar, const QDate& date)
{
    ASSERT_TRUE(calendar->isVisible());
    auto* view = calendar->findChild<QTableView*>("qt_calendar_calendarview");
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel* model = view->model();
    // The week numbers, when shown, are the first column.
    const int firstDay = calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    const QDate shown(calendar->yearShown(), calendar->monthShown(), 1);
    int month = -1;   // of the cell, from the month shown
    for (int r = 0; r < model->rowCount(); ++r) {
        for (int c = firstDay; c < model->columnCount(); ++c) {
            const QModelIndex at = model->index(r, c);
            bool isDay = false;
            const int day = model->data(at, Qt::DisplayRole).toInt(&isDay);
            if (!isDay)
                continue;
            if (day == 1)
                ++month;
            const QDate cell = shown.addMonths(month);
            if (cell.year() == date.year() && cell.month() == date.month() && day == date.day()) {
                mouseClick(view->viewport(), view->visualRect(at).center());
                return;
            }
        }
    }
    FAIL() << "no day " << date.toString(Qt::ISODate).toStdString() << " on the calendar's page";
}

// Clicks a day on a calendar: the calendar turns to the date's month (as its arrows would), then
// the mouse clicks the day's cell among the days of that month.
inline void clickDate(QCalendarWidget* calendar, const QDate& date)
{
    ASSERT_TRUE(calendar->isVisible());
    calendar->setCurrentPage(date.year(), date.month());
    clickShownDay(calendar, date);
}

// Picks a day with the mouse from the calendar beside an open date cell editor: its ▼, then the
// day; the calendar closes and the editor stays open on what it now holds.
inline void pickDate(QLineEdit* box, const QDate& day)
{
    ASSERT_FALSE(box->isHidden());
    auto* drop = box->findChild<QToolButton*>();
    ASSERT_NE(drop, nullptr) << "no calendar button";
    press(drop);
    auto* calendar = box->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    clickDate(calendar, day);
    EXPECT_FALSE(calendar->isVisible());
    ASSERT_FALSE(box->isHidden()) << "the pick closed the editor";
}

}

// A click in the empty part of a list, below or beside its rows, leaves the marked row marked and
// current (the buttons act on the marked row, so the mark must not vanish under them) and gives the
// list the focus, as the original grid did. No other key or click of the toolkit's takes the mark
// off a list of one choice either.
#include "platform/flexgrid.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

class ClickBesideRowsTest : public UiTest {};

struct Rowed {
    QAbstractItemView* view;
    QModelIndex second;
};

void click(QAbstractItemView* view, QPoint at, bool twice = false)
{
    if (twice)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    else
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

bool marked(QAbstractItemView* view, const QModelIndex& index)
{
    return view->currentIndex().row() == index.row() && view->selectionModel()->isSelected(index);
}

// A grid, a list box and a tree of three rows each, in one window.
struct ThreeLists {
    QWidget host;
    QPushButton* button = nullptr;
    FlexGrid* grid = nullptr;
    QListWidget* list = nullptr;
    QTreeWidget* tree = nullptr;
    ThreeLists()
    {
        auto* layout = new QVBoxLayout(&host);
        button = new QPushButton("删除");
        layout->addWidget(button);
        grid = new FlexGrid;
        grid->setCols(2);
        grid->setFixedCols(0);
        grid->setRows(1);
        for (const char* name : {"甲", "乙", "丙"})
            grid->AddItem(QString("%1\t1").arg(QString::fromUtf8(name)));
        list = new QListWidget;
        list->addItems({"甲", "乙", "丙"});
        tree = new QTreeWidget;
        tree->setColumnCount(1);
        for (const char* name : {"甲", "乙", "丙"})
            tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(name)}));
        for (QWidget* w : {static_cast<QWidget*>(grid), static_cast<QWidget*>(list), static_cast<QWidget*>(tree)}) {
            w->setMinimumHeight(220);
            layout->addWidget(w);
        }
        host.resize(400, 800);
        host.show();
    }
    QList<QAbstractItemView*> views() const { return {grid, list, tree}; }
};

} // namespace

TEST_F(ClickBesideRowsTest, TheMarkStaysOnItsRowAndTheListTakesTheFocus)
{
    ThreeLists w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.host));
    QPushButton* button = w.button;
    FlexGrid* grid = w.grid;
    QListWidget* list = w.list;
    QTreeWidget* tree = w.tree;

    const QList<Rowed> views = {{grid, grid->model()->index(1, 0)},
                                {list, list->model()->index(1, 0)},
                                {tree, tree->model()->index(1, 0)}};
    for (const Rowed& v : views) {
        SCOPED_TRACE(v.view->metaObject()->className());
        click(v.view, v.view->visualRect(v.second).center());
        ASSERT_TRUE(marked(v.view, v.second));
        const QRect last = v.view->visualRect(v.view->model()->index(2, 0));
        const QPoint below(last.center().x(), last.bottom() + 40);
        ASSERT_FALSE(v.view->indexAt(below).isValid());
        for (bool twice : {false, true}) {
            button->setFocus();
            click(v.view, below, twice);
            EXPECT_TRUE(marked(v.view, v.second)) << (twice ? "double click" : "click");
            EXPECT_EQ(QApplication::focusWidget(), v.view);
        }
        // A click on a row still moves the mark.
        click(v.view, v.view->visualRect(v.view->model()->index(0, 0)).center());
        EXPECT_TRUE(marked(v.view, v.view->model()->index(0, 0)));
    }
}

// Ctrl+click and Ctrl+Space take the toolkit's mark off a marked row, Shift+Space marks the row
// the keys are on without choosing it, and a press let go off its row marks a row without a click
// on it: in a list of one choice each is what it is without Ctrl or Shift, and a press is a click
// on the row pressed wherever it is let go (a drag marks the row it began on, never the one it
// ends on), so that one row stays marked, the row the list's window chose.
TEST_F(ClickBesideRowsTest, TheToolkitsClicksAndKeysLeaveOneRowMarkedTheOneChosen)
{
    ThreeLists w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.host));
    int clicks = 0;
    QObject::connect(w.grid, &FlexGrid::Click, [&clicks] { ++clicks; });
    struct Way {
        const char* name;
        std::function<void(QAbstractItemView*, const QModelIndex&)> act;
        int marksRow;   // the row marked after it, the second being marked before
    };
    const auto clickWith = [](Qt::KeyboardModifiers mods, int row) {
        return [mods, row](QAbstractItemView* v, const QModelIndex&) {
            QTest::mouseClick(v->viewport(), Qt::LeftButton, mods, v->visualRect(v->model()->index(row, 0)).center());
        };
    };
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers mods) {
        return [k, mods](QAbstractItemView* v, const QModelIndex&) {
            v->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(v, k, mods);
        };
    };
    const QList<Way> ways = {
        {"Ctrl+click on the marked row", clickWith(Qt::ControlModifier, 1), 1},
        {"Ctrl+Shift+click on the marked row", clickWith(Qt::ControlModifier | Qt::ShiftModifier, 1), 1},
        {"Shift+click on the marked row", clickWith(Qt::ShiftModifier, 1), 1},
        {"Ctrl+click on another row", clickWith(Qt::ControlModifier, 2), 2},
        {"Shift+click on another row", clickWith(Qt::ShiftModifier, 0), 0},
        {"Ctrl+double click on the marked row",
         [](QAbstractItemView* v, const QModelIndex& at) {
             QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::ControlModifier, v->visualRect(at).center());
         },
         1},
        {"a press on another row let go on the marked one",
         [](QAbstractItemView* v, const QModelIndex& at) {
             const QPoint from = v->visualRect(v->model()->index(2, 0)).center(), to = v->visualRect(at).center();
             QTest::mousePress(v->viewport(), Qt::LeftButton, Qt::NoModifier, from);
             QTest::mouseMove(v->viewport(), to);
             QTest::mouseRelease(v->viewport(), Qt::LeftButton, Qt::NoModifier, to);
         },
         2},
        {"a press on the marked row let go on another",
         [](QAbstractItemView* v, const QModelIndex& at) {
             const QPoint from = v->visualRect(at).center(), to = v->visualRect(v->model()->index(0, 0)).center();
             QTest::mousePress(v->viewport(), Qt::LeftButton, Qt::NoModifier, from);
             QTest::mouseMove(v->viewport(), to);
             QTest::mouseRelease(v->viewport(), Qt::LeftButton, Qt::NoModifier, to);
         },
         1},
        {"a press on another row let go beside the rows",
         [](QAbstractItemView* v, const QModelIndex&) {
             const QRect last = v->visualRect(v->model()->index(2, 0));
             const QPoint from = v->visualRect(v->model()->index(0, 0)).center(), to(last.center().x(), last.bottom() + 40);
             QTest::mousePress(v->viewport(), Qt::LeftButton, Qt::NoModifier, from);
             QTest::mouseMove(v->viewport(), to);
             QTest::mouseRelease(v->viewport(), Qt::LeftButton, Qt::NoModifier, to);
         },
         0},
        {"Ctrl+Space", key(Qt::Key_Space, Qt::ControlModifier), 1},
        {"Shift+Space", key(Qt::Key_Space, Qt::ShiftModifier), 1},
        {"Ctrl+Shift+Space", key(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier), 1},
        {"Ctrl+Down", key(Qt::Key_Down, Qt::ControlModifier), 2},
        {"Ctrl+Shift+Up", key(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier), 0},
        {"Shift+Down", key(Qt::Key_Down, Qt::ShiftModifier), 2},
    };
    for (QAbstractItemView* view : w.views())
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(view->metaObject()->className()) + ", " + way.name);
            const QModelIndex second = view->model()->index(1, 0);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(second).center());
            ASSERT_TRUE(marked(view, second));
            clicks = 0;
            way.act(view, second);
            QApplication::processEvents();
            EXPECT_TRUE(marked(view, view->model()->index(way.marksRow, 0)));
            EXPECT_EQ(view->selectionModel()->selectedRows().size(), 1);
            // On the grid, a click with Ctrl or Shift, and Ctrl+Space, choose the row as the click
            // and Space do.
            const std::string name = way.name;
            if (view == w.grid && (name.find("click") != std::string::npos || name.find("let go") != std::string::npos)
                && name.find("double") == std::string::npos) {
                EXPECT_GE(clicks, 1);
            }
            if (view == w.grid && name.find("Space") != std::string::npos) {
                EXPECT_EQ(clicks, 1);
            }
        }
}

// A data row's fixed cell (its number) is the row's heading: a press on it marks the row and
// chooses it as the keys do (KeyRowChange), also the row already current but not marked, and the
// grid takes the focus; let go on another row's heading, the row pressed stays the one marked.
TEST_F(ClickBesideRowsTest, APressOnARowsFixedCellMarksThatRowAsTheKeysChooseIt)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* button = new QPushButton("删除");
    auto* grid = new FlexGrid;
    layout->addWidget(button);
    layout->addWidget(grid);
    grid->setCols(3);
    grid->setFixedCols(1);
    grid->setRows(1);
    for (const char* name : {"甲", "乙", "丙"})
        grid->AddItem(QString("\t%1\t1").arg(QString::fromUtf8(name)));
    host.resize(400, 400);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    int chosen = 0;
    QObject::connect(grid, &FlexGrid::KeyRowChange, [&chosen] { ++chosen; });
    const auto markedRows = [grid] {
        QList<int> rows;
        for (const QModelIndex& i : grid->selectionModel()->selectedRows())
            rows << i.row() + grid->FixedRows();
        return rows;
    };
    const auto pressAndLetGo = [grid](int pressed, int letGo) {
        QWidget* port = grid->verticalHeader()->viewport();
        ui::leftButton(port, QEvent::MouseButtonPress, grid->headingRect(pressed, 0).center());
        QTest::mouseMove(port, grid->headingRect(letGo, 0).center());
        ui::leftButton(port, QEvent::MouseButtonRelease, grid->headingRect(letGo, 0).center());
    };
    struct Case {
        const char* name;
        int current;    // the row current, unmarked, before (0: none)
        int pressed, letGo;
    } cases[] = {
        {"another row's", 1, 2, 2},
        {"the current row's, not marked", 2, 2, 2},
        {"with no row current", 0, 3, 3},
        {"a row's, let go on another's", 1, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->selectionModel()->clear();
        if (c.current > 0)
            grid->selectionModel()->setCurrentIndex(grid->model()->index(c.current - 1, 1), QItemSelectionModel::NoUpdate);
        ASSERT_TRUE(markedRows().isEmpty());
        button->setFocus(Qt::OtherFocusReason);
        chosen = 0;
        pressAndLetGo(c.pressed, c.letGo);
        QApplication::processEvents();
        EXPECT_EQ(markedRows(), QList<int>{c.pressed});
        EXPECT_EQ(grid->Row(), c.pressed);
        EXPECT_EQ(chosen, 1) << "the window is told of the row chosen";
        EXPECT_EQ(QApplication::focusWidget(), grid);
    }
}

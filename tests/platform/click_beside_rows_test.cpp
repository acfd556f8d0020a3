// A click in the empty part of a list, below or beside its rows, leaves the marked row marked and
// current (the buttons act on the marked row, so the mark must not vanish under them) and gives the
// list the focus, as the original grid did.
#include "platform/flexgrid.h"
#include "support/db_fixture.h"
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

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

} // namespace

TEST_F(ClickBesideRowsTest, TheMarkStaysOnItsRowAndTheListTakesTheFocus)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* button = new QPushButton("删除");
    layout->addWidget(button);

    auto* grid = new FlexGrid;
    grid->setCols(2);
    grid->setFixedCols(0);
    grid->setRows(1);
    for (const char* name : {"甲", "乙", "丙"})
        grid->AddItem(QString("%1\t1").arg(QString::fromUtf8(name)));
    auto* list = new QListWidget;
    list->addItems({"甲", "乙", "丙"});
    auto* tree = new QTreeWidget;
    tree->setColumnCount(1);
    for (const char* name : {"甲", "乙", "丙"})
        tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(name)}));
    for (QWidget* w : {static_cast<QWidget*>(grid), static_cast<QWidget*>(list), static_cast<QWidget*>(tree)}) {
        w->setMinimumHeight(220);
        layout->addWidget(w);
    }
    host.resize(400, 800);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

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

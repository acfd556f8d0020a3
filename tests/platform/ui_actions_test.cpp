// The shared window driving must act as a hand on the screen does, or window tests miss
// what happens when the focus moves.
#include "platform/flexgrid.h"
#include "support/ui_actions.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class UiActionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QHBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{&first, &second, &ok, &tool, &check, &list, &grid})
            layout->addWidget(w);
        tool.setText("…");
        ok.setText("确定");
        check.setText("输出时打开");
        list.addItems({"甲", "乙"});
        grid.setCols(3);
        grid.setRows(3);
        grid.setFixedRows(1);
        grid.setFixedCols(1);
        editor = new GridCellEditor(&grid, &cellBox);
        window.resize(1000, 200);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    QLineEdit first, second;
    QPushButton ok;
    QToolButton tool;
    QCheckBox check;
    QListWidget list;
    FlexGrid grid;
    QLineEdit cellBox;
    GridCellEditor* editor = nullptr;
};

TEST_F(UiActionsTest, ClicksMoveTheFocusAsOnTheScreen)
{
    ui::mouseClick(&second, second.rect().center());
    EXPECT_TRUE(second.hasFocus());
    ui::press(&ok);
    EXPECT_TRUE(ok.hasFocus()) << "a push button takes the focus when pressed";
    ui::mouseClick(&first, first.rect().center());
    ui::press(&tool);
    EXPECT_TRUE(first.hasFocus()) << "a tool button leaves it where it was";
    ui::press(&check);
    EXPECT_TRUE(check.isChecked());
    EXPECT_TRUE(check.hasFocus());
    ui::clickCell(&grid, 2, 2);
    EXPECT_TRUE(grid.hasFocus());
    EXPECT_EQ(grid.Row(), 2);
    ui::doubleClickRow(&list, 1);
    EXPECT_TRUE(list.hasFocus());
}

TEST_F(UiActionsTest, AClickBringsItsWindowToTheFront)
{
    QLineEdit other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ui::mouseClick(&first, first.rect().center());
    EXPECT_TRUE(window.isActiveWindow());
    EXPECT_TRUE(first.hasFocus());
    ui::press(&ok);
    EXPECT_TRUE(ok.hasFocus());
}

TEST_F(UiActionsTest, PressingAButtonCommitsTheCellBeingTyped)
{
    QString seen;
    QObject::connect(&ok, &QPushButton::clicked, [&] { seen = grid.TextMatrix(1, 1); });
    editor->begin(1, 1);
    cellBox.setFocus();
    ASSERT_TRUE(cellBox.hasFocus());
    ui::type(&cellBox, "12.5");
    ui::press(&ok);
    // The editor lost the focus to the button before the button acted.
    EXPECT_FALSE(editor->isOpen());
    EXPECT_EQ(seen, "12.5");
}

// A lazy tree deletes a branch's placeholder as the branch opens and makes its nodes then (as
// the ledger's does): opening every branch reaches every level and touches no deleted node
// (seen under valgrind or a sanitizer, as a crash now and then without).
TEST(OpenBranches, OpensEveryLevelOfALazyTree)
{
    TreeView tree;
    const int levels = 3;
    QObject::connect(&tree, &TreeView::Expand, &tree, [&tree](QTreeWidgetItem* node) {
        if (!tree.hasPlaceholder(node))
            return;
        tree.removePlaceholder(node);
        const QString key = TreeView::key(node);
        for (int i = 0; i < 2; ++i)
            if (QTreeWidgetItem* child = tree.addNode(key, key + QString::number(i), key + QString::number(i));
                child && key.size() < levels)
                tree.addPlaceholder(child);
    });
    for (const char* top : {"A", "B"})
        tree.addPlaceholder(tree.addNode({}, top, top));
    tree.show();
    ui::openBranches(&tree);
    // Two tops, each with two children per level down to the third.
    EXPECT_EQ(tree.nodeCount(), 2 + 4 + 8 + 16);
    for (const QString key : {"A", "B1", "A01", "B110"})
        ASSERT_TRUE(tree.exists(key)) << key.toStdString();
    EXPECT_TRUE(tree.node("A01")->isExpanded());
    EXPECT_EQ(tree.node("B110")->childCount(), 0);
}

}

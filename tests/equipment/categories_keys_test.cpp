// 设备类别's tree follows the arrow keys as it follows a click.
#include "equipment/categories_window.h"
#include "equipment_fixture.h"
#include <QTest>

namespace {
using CategoryKeysTest = DbTest;
}

TEST_F(CategoryKeysTest, TheArrowKeysShowTheCategoryAsAClickDoes)
{
    for (const auto& [code, name] : {std::pair{"01", "给排水系统"}, std::pair{"02", "电梯系统"}})
        gConn.insert("设备类别", {{"编号", code}, {"名称", name}, {"级别", 0}});
    auto* f = openWindow<EquipmentCategoriesWindow>(800, 600);
    CLICK_NODE(f->categoryTree, "S01");
    ASSERT_EQ(f->nameBox->text(), "给排水系统");
    QTest::keyClick(f->categoryTree, Qt::Key_Down);
    EXPECT_EQ(TreeView::key(f->categoryTree->currentItem()), "S02");
    EXPECT_EQ(f->codeBox->text(), "02");
    EXPECT_EQ(f->nameBox->text(), "电梯系统");
    QTest::keyClick(f->categoryTree, Qt::Key_Up);
    QTest::keyClick(f->categoryTree, Qt::Key_Up);
    // The root: nothing to edit, a new top category may be added.
    EXPECT_EQ(TreeView::key(f->categoryTree->currentItem()), "ROOT");
    EXPECT_EQ(f->nameBox->text(), "");
    EXPECT_EQ(f->addButton->text(), "添加");
}

// 工程项目施工检查内容设置's category tree follows the arrow keys as it follows a click.
#include "platform/treeview.h"
#include "projects/settings/settings_inspection.h"
#include "settings_support.h"
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

namespace {
using InspectionCategoryKeysTest = ProjectSettingsTest;
}

TEST_F(InspectionCategoryKeysTest, TheArrowKeysChooseTheCategoryAsAClickDoes)
{
    auto* f = Forms::show<InspectionSettingsWindow>();
    clickNode(f->categoryTree, "G公共设施维修");
    press(f->kindButtons[0]);
    ASSERT_GT(f->itemGrid->Rows(), 1);
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up}) {
        QTreeWidgetItem* was = f->categoryTree->currentItem();
        QTest::keyClick(f->categoryTree, k);
        QTreeWidgetItem* at = f->categoryTree->currentItem();
        ASSERT_NE(at, was);
        EXPECT_EQ(f->statusLabel->text(), "选择编辑 【" + at->text(0) + "】\\");
        // The kind and the items of the category left go with it.
        EXPECT_EQ(f->kindGroup->checkedId(), -1);
        EXPECT_EQ(f->itemGrid->Rows(), 1);
    }
}

// The edit panel lies over the window as a dialog: it opens with the keys in it, Tab walks it
// alone, and Esc closes it (as 取消) with the keys back in the grid that opened it.
TEST_F(InspectionCategoryKeysTest, TheEditPanelTakesTheKeysAndClosesOnEsc)
{
    auto* f = Forms::show<InspectionSettingsWindow>();
    clickNode(f->categoryTree, "G公共设施维修");
    press(f->kindButtons[0]);
    ASSERT_GT(f->itemGrid->Rows(), 1);
    // The adding row's 编辑 (under 操作).
    const int editCol = 5;
    clickCell(f->itemGrid, f->itemGrid->Rows() - 1, editCol);
    ASSERT_TRUE(f->editPanel->isVisible());
    EXPECT_TRUE(f->editPanel->isAncestorOf(QApplication::focusWidget()));
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(f->editPanel->isAncestorOf(QApplication::focusWidget()));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(f->editPanel->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), f->itemGrid);
}

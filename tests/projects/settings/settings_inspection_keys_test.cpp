// 工程项目施工检查内容设置's category tree follows the arrow keys as it follows a click.
#include "platform/treeview.h"
#include "projects/settings/settings_inspection.h"
#include "settings_support.h"
#include <QButtonGroup>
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

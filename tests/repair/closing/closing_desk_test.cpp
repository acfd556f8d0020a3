// The closing desk as the menu opens it, and a material line of a department served by one
// warehouse.
#include "../grid_cells.h"
#include "platform/flexgrid.h"
#include "platform/treeview.h"
#include "repair/closing/closing_material_panel.h"
#include "repair/closing/closing_window.h"
#include "support/db_fixture.h"
#include "../ui_driver.h"
#include <QListWidget>
#include <QPushButton>

namespace {

class ClosingDeskOpenTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"01", "02", "20", "21", "22", "30", "33", "34", "40", "41"});
    }
    void TearDown() override
    {
        if (ClosingWindow* w = Forms::instance<ClosingWindow>())
            w->Unload();
        DbTest::TearDown();
    }
    ClosingWindow* openFromTheMenu()
    {
        EXPECT_TRUE(Menu::open("维修任务单销单"));
        ClosingWindow* w = Forms::instance<ClosingWindow>();
        if (w)
            w->resize(1400, 900);
        return w;
    }
    void open(ClosingWindow* w, const QString& number)
    {
        for (int r = 1; r < w->workList->Rows(); ++r)
            if (w->workList->TextMatrix(r, 1) == number) {
                ui::clickCell(w->workList, r, 1);
                return;
            }
        FAIL() << "order " << number.toStdString() << " not listed";
    }
};

}

TEST_F(ClosingDeskOpenTest, TheMenuItemOpensTheDeskUnderItsStoredFormName)
{
    ClosingWindow* w = openFromTheMenu();
    ASSERT_NE(w, nullptr);
    // Print formats and rights know the window by this name.
    EXPECT_EQ(w->formName(), "frm报修销单");
    EXPECT_EQ(w->windowTitle(), "报修销单");
    EXPECT_GT(w->workList->Rows(), 1);
    // A second opening brings the same window.
    EXPECT_EQ(openFromTheMenu(), w);
}

TEST_F(ClosingDeskOpenTest, TheOneWarehouseOfTheDepartmentIsTakenWithItsStock)
{
    // 工程部 is served by 锦江苑备件库 alone.
    exec("DELETE FROM KC仓库对应服务部门 WHERE 仓库编号 <> 'K02';");
    ClosingWindow* w = openFromTheMenu();
    ASSERT_NE(w, nullptr);
    open(w, "00000302");
    ui::press(w->materialsButton);
    MaterialLinesPanel* p = w->materialPanel;
    FlexGrid* g = p->materialGrid;
    ui::press(p->addButton);
    ui::press(p->materialPickButton);
    ui::clickNode(p->materialTree, p->materialTree->node("CDQ002"));
    ui::press(p->chooseMaterialButton);
    ui::clickCell(g, 1, MaterialLinesPanel::SourceCol);
    ui::press(p->sourcePickButton);
    ui::clickItem(p->sourceList, "仓库领用");
    // Lots of 2 and 20 left there.
    expectCells(g, {{1, MaterialLinesPanel::WarehouseCol, "K02 锦江苑备件库"}, {1, MaterialLinesPanel::StockCol, "22"}});
    EXPECT_FALSE(p->warehouseBox->isVisible());
}

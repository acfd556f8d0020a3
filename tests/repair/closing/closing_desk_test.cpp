// The closing desk as the menu opens it, and a material line of a department served by one
// warehouse.
#include "../grid_cells.h"
#include "platform/flexgrid.h"
#include "platform/treeview.h"
#include "repair/closing/closing_material_panel.h"
#include "repair/closing/closing_window.h"
#include "support/db_fixture.h"
#include "../ui_driver.h"
#include <QApplication>
#include <QLineEdit>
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
    // With 工程部 served by 锦江苑备件库 alone: a new line of the order's materials, the material
    // picked and its source 仓库领用.
    MaterialLinesPanel* newStockLine(const QString& order, const QString& material)
    {
        exec("DELETE FROM KC仓库对应服务部门 WHERE 仓库编号 <> 'K02';");
        ClosingWindow* w = openFromTheMenu();
        if (!w)
            return nullptr;
        open(w, order);
        ui::press(w->materialsButton);
        MaterialLinesPanel* p = w->materialPanel;
        ui::press(p->addButton);
        ui::press(p->materialPickButton);
        ui::clickNode(p->materialTree, p->materialTree->node("C" + material));
        ui::press(p->chooseMaterialButton);
        ui::clickCell(p->materialGrid, 1, MaterialLinesPanel::SourceCol);
        ui::press(p->sourcePickButton);
        ui::clickItem(p->sourceList, "仓库领用");
        return p;
    }
    // Types into a cell of the line through the editor laid over it, then Enter.
    static void typeCell(MaterialLinesPanel* p, int row, int col, const QString& text)
    {
        ui::clickCell(p->materialGrid, row, col);
        ASSERT_TRUE(p->cellEditor->isVisible());
        ui::retype(p->cellEditor, text);
        ui::key(p->cellEditor, Qt::Key_Return);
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
    MaterialLinesPanel* p = newStockLine("00000302", "DQ002");
    ASSERT_NE(p, nullptr);
    FlexGrid* g = p->materialGrid;
    // Lots of 2 and 20 left there.
    expectCells(g, {{1, MaterialLinesPanel::WarehouseCol, "K02 锦江苑备件库"}, {1, MaterialLinesPanel::StockCol, "22"}});
    EXPECT_FALSE(p->warehouseBox->isVisible());
}

// A line saved by its button gets its 序 at once and shows its numbers whole; the next new line
// has none yet.
TEST_F(ClosingDeskOpenTest, ASavedMaterialLineShowsItsNumberAndItsWholeAmount)
{
    MaterialLinesPanel* p = newStockLine("00000302", "DQ002");
    ASSERT_NE(p, nullptr);
    FlexGrid* g = p->materialGrid;
    typeCell(p, 1, MaterialLinesPanel::PriceCol, "45.5");
    typeCell(p, 1, MaterialLinesPanel::QuantityCol, "3");
    ui::press(p->okButton);
    ASSERT_FALSE(g->TextMatrix(1, MaterialLinesPanel::IdCol).isEmpty()) << "the line is stored";
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(g->TextMatrix(1, MaterialLinesPanel::NumberCol), "1");
    EXPECT_EQ(g->TextMatrix(2, MaterialLinesPanel::NumberCol), "");
    QApplication::processEvents();
    for (const auto& [col, text] : {std::pair{MaterialLinesPanel::PriceCol, "45.50"}, std::pair{MaterialLinesPanel::QuantityCol, "3.00"},
                                    std::pair{MaterialLinesPanel::AmountCol, "136.50"}, std::pair{MaterialLinesPanel::StockCol, "22"}}) {
        bool cut = true;
        EXPECT_EQ(g->shownText(1, col, &cut), text) << col;
        EXPECT_FALSE(cut) << col;
        EXPECT_LE(g->fontMetrics().horizontalAdvance(text) + 6, g->cellRect(1, col).width()) << "on one line: " << col;
    }
}

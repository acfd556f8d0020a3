/*
 * Plants impossible calendar dates in four tables, then opens the window that lists each of them
 * and checks the hover text of its date cells. The single test walks a list of cases: a case opens
 * its window, brings the planted row into view and hands back the form with its grid, so one loop
 * can check the tips and close the form again. The updates have to run before the windows open,
 * because the windows show what is stored at that moment.
 */
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/treeview.h"
#include "repair/settings/settings_item_hours.h"
#include "repair/settings/settings_labour_prices.h"
#include "repair/settings/settings_material_prices.h"
#include "repair/settings/settings_repair_staff.h"
#include "../settings_support.h"
#include "support/db_fixture.h"
#include "support/stored_time_tips.h"
#include <QComboBox>
#include <functional>

namespace {
class SettingsStoredDatesTest : public SettingsTest<LabourPriceSettingsWindow> {};
}

TEST_F(SettingsStoredDatesTest, AStoredDateThatIsNoRealDateShowsEmptyWithTheStoredTextOnHover)
{
    if (testingOnPostgres())
        GTEST_SKIP() << "the server keeps only real dates in its date columns";
    // Written by another program into the embedded database.
    gConn.execute("UPDATE PG维修工时收费标准设置 SET 设置日期 = ? WHERE 管理处代号 = ? AND 终止日期 IS NULL",
                  {QString("2025-02-30"), "01"});
    // November has 30 days, so this text has the shape of a date but names no day. The other
    // planted values fail the same way: 30 February, 31 April, and 29 February in 2026, which is
    // not a leap year.
    gConn.execute("UPDATE PG维修人员 SET 终止日期 = ? WHERE 管理处 = ? AND 工号 = ?", {QString("2026-11-31"), "01", "0105"});
    gConn.execute("UPDATE PG有偿服务材料牌价 SET 执行日期 = ? WHERE 管理处 = ? AND 材料编号 = ?",
                  {QString("2026-02-29 00:00:00"), "01", "DQ001"});
    gConn.execute("UPDATE 维修项目工时设置 SET 设置日期 = ? WHERE 编号 = ?", {QString("2026-04-31"), "302"});
    struct Case {
        const char* window;
        std::function<std::pair<Form*, FlexGrid*>()> open;
        // Row, column and expected tip. An empty text stands for no tip, so a window that put the
        // message on a neighbouring cell as well would fail.
        std::vector<TimeTipCell> cells;
    };
    const Case cases[] = {
        {"labour prices",
         [] {
             auto* f = Forms::show<LabourPriceSettingsWindow>();
             clickNode(f->officeTree, "01G");
             return std::pair<Form*, FlexGrid*>{f, f->priceGrid};
         },
         {{1, 2, "执行日期不是有效的日期时间：2025-02-30"}, {1, 3, ""}}},
        {"repair staff",
         [] {
             auto* f = Forms::show<RepairStaffSettingsWindow>();
             choose(f->officeBox, f->officeBox->findText("01", Qt::MatchStartsWith));
             return std::pair<Form*, FlexGrid*>{f, f->workerGrid};
         },
         {{1, 5, ""}, {2, 5, "终止日期不是有效的日期时间：2026-11-31"}}},
        {"material prices",
         [] {
             auto* f = Forms::show<MaterialPriceSettingsWindow>();
             choose(f->officeBox, f->officeBox->findText("01", Qt::MatchStartsWith));
             return std::pair<Form*, FlexGrid*>{f, f->priceGrid};
         },
         {{1, 8, "执行日期不是有效的日期时间：2026-02-29 00:00:00"}, {2, 8, ""}}},
        {"item hours",
         [] {
             auto* f = Forms::show<ItemHoursSettingsWindow>();
             // Item 302 is the second row under category 3, hence row 2 in the expected cells.
             clickNode(f->categoryTree, "3H");
             return std::pair<Form*, FlexGrid*>{f, f->itemGrid};
         },
         {{1, 4, ""}, {2, 4, "设置日期不是有效的日期时间：2026-04-31"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const auto [f, grid] = c.open();
        expectTimeTips(grid, c.cells);
        closeForm(f);
    }
}

/*
 * Runs a table of settings menu items through expectMenuOpensOneWindow, giving it for each one the
 * menu text, a way to reach the expected window, and a check of that window's title.
 */
#include "platform/forms.h"
#include "repair/settings/settings_fee_item.h"
#include "repair/settings/settings_item_categories.h"
#include "repair/settings/settings_item_hours.h"
#include "repair/settings/settings_labour_prices.h"
#include "repair/settings/settings_material_prices.h"
#include "repair/settings/settings_repair_staff.h"
#include "../settings_support.h"
#include "support/db_fixture.h"
#include <functional>

class SettingsMenuTest : public DbTest {};

TEST_F(SettingsMenuTest, EachMenuItemOpensItsWindow)
{
    loadDemo();
    struct Case {
        QString item;
        // Kept apart from item because the two can differ: 维修材料单价设置 opens a window titled
        // 有偿服务修材料牌价设置.
        QString caption;
        // A callable rather than a pointer, so building the table does not call Forms::instance;
        // the lookup happens when the callable is invoked.
        std::function<Form*()> instance;
    } cases[] = {
        {"维修项目类别设置", "维修项目类别设置", [] { return Forms::instance<ItemCategorySettingsWindow>(); }},
        {"维修项目工时设置", "维修项目工时设置", [] { return Forms::instance<ItemHoursSettingsWindow>(); }},
        {"工时收费标准设置", "工时收费标准设置", [] { return Forms::instance<LabourPriceSettingsWindow>(); }},
        {"工程维护人员设置", "工程维护人员设置", [] { return Forms::instance<RepairStaffSettingsWindow>(); }},
        {"维修材料单价设置", "有偿服务修材料牌价设置", [] { return Forms::instance<MaterialPriceSettingsWindow>(); }},
        {"维修费对应收费项目设置", "维修费对应收费项目设置", [] { return Forms::instance<FeeItemSettingsWindow>(); }},
    };
    for (const Case& c : cases)
        expectMenuOpensOneWindow(c.item, c.instance, [&](Form* f) { EXPECT_EQ(f->windowTitle(), c.caption); });
    // Checked once after the loop, so a message left by any of the windows fails the test, with
    // the texts joined by "|" in the output.
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
}

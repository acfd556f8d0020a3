// The four project settings windows open from their menu items, one instance each.
#include "projects/settings/settings_categories.h"
#include "projects/settings/settings_channel_accounts.h"
#include "projects/settings/settings_channels.h"
#include "projects/settings/settings_inspection.h"
#include "settings_support.h"
#include <functional>

class ProjectSettingsMenuTest : public ProjectSettingsTest {};

TEST_F(ProjectSettingsMenuTest, EachMenuItemOpensItsWindow)
{
    // The instance lookup is a template, so the window type cannot be table data: each row wraps
    // its own call in a lambda, and the shared Form* return lets one array hold all four. Object
    // names are spelled out because they need not follow the caption: the third item says 工程项目
    // where its window says 零星工程.
    struct Case {
        QString item, objectName;
        std::function<Form*()> instance;
    } cases[] = {
        {"工程项目类别及审批环节设置", "frm工程项目类别及审批环节设置", [] { return Forms::instance<CategorySettingsWindow>(); }},
        {"工程项目资金渠道设置", "frm工程项目资金渠道设置", [] { return Forms::instance<ChannelSettingsWindow>(); }},
        {"工程项目资金渠道对应预算科目设置", "frm零星工程资金渠道对应预算科目设置",
         [] { return Forms::instance<ChannelAccountSettingsWindow>(); }},
        {"工程项目施工检查内容设置", "frm工程项目施工检查内容设置", [] { return Forms::instance<InspectionSettingsWindow>(); }},
    };
    for (const Case& c : cases)
        expectMenuOpensOneWindow(c.item, c.instance, [&](Form* f) { EXPECT_EQ(f->objectName(), c.objectName); });
    // Opening a settings window must raise no message; on failure the collected texts are printed.
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
}

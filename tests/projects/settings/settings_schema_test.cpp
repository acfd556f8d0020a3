// The project settings tables with the demo company: every demo category has an approval path
// whose posts are held by current staff, and every channel mapping names real accounts.
#include "projects/settings_store.h"
#include "support/db_fixture.h"

using namespace projects;

namespace {
class SettingsSchemaTest : public DbTest {};
}

TEST_F(SettingsSchemaTest, DemoCategoriesHaveHeldPathsAndChannelsMapToAccounts)
{
    loadDemo();
    const QList<Category> cats = categories(gConn);
    ASSERT_EQ(cats.size(), 3);
    EXPECT_EQ(cats[0].name, "公共设施维修");
    EXPECT_EQ(cats[0].letters, "GG");
    EXPECT_FALSE(cats[0].parallel);
    EXPECT_TRUE(cats[1].parallel);
    for (const Category& k : cats) {
        const QList<ApprovalStep> steps = approvalSteps(gConn, k.name);
        ASSERT_FALSE(steps.isEmpty()) << k.name.toStdString();
        for (int i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].order, i + 1);
            EXPECT_FALSE(steps[i].holderName.isEmpty()) << steps[i].post.toStdString();
        }
    }
    // Mappings name accounts of the chart and channels of the list.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程资金与科目关系设置 m"
                           " WHERE NOT EXISTS (SELECT 1 FROM 财务科目 a WHERE a.科目代号 = m.对应科目)"
                           " OR NOT EXISTS (SELECT 1 FROM 零星工程资金渠道 q WHERE q.渠道 = m.资金渠道)"
                           " OR (m.预算科目 IS NOT NULL AND NOT EXISTS (SELECT 1 FROM 财务科目 b WHERE b.科目代号 = m.预算科目))")
                  .toInt(), 0);
    EXPECT_GT(gConn.scalar("SELECT COUNT(*) FROM 零星工程资金与科目关系设置").toInt(), 0);
}

TEST_F(SettingsSchemaTest, ChannelNamesAndInspectionCodesAreUnique)
{
    gConn.insert("零星工程资金渠道", {{"渠道", "自有资金"}});
    EXPECT_THROW(gConn.insert("零星工程资金渠道", {{"渠道", "自有资金"}}), DbError);
    const QList<QPair<QString, QVariant>> item{{"工程类别", "A"}, {"项目标识", "进度检查"},
                                               {"编号", "JJ-000001"}, {"流水号", 1}};
    gConn.insert("零星工程检查内容", item);
    EXPECT_THROW(gConn.insert("零星工程检查内容", item), DbError);
}

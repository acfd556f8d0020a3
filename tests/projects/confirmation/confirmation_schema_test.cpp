// The confirmation tables with the demo company: approved projects stand in every confirmation
// state, every stored sheet's shares cover its budget, this year's plan is found, and sheet and
// voucher numbers cannot be given twice.
#include "support/db_fixture.h"

namespace {
class ConfirmationSchemaTest : public DbTest {};

int count(const QString& sql, const QVariantList& args = {}) { return gConn.scalar(sql, args).toInt(); }
}

TEST_F(ConfirmationSchemaTest, DemoHasProjectsInEveryStateAndSharesCoverTheirBudgets)
{
    loadDemo();
    const QString approved = "SELECT COUNT(*) FROM 零星工程立项记录 WHERE 审批日期 IS NOT NULL AND 审批通过 = 1 AND ";
    EXPECT_GE(count(approved + "确认单生成日期 IS NULL AND 工程撤销人 IS NULL"), 2);                 // waiting
    EXPECT_GE(count(approved + "确认单生成日期 IS NOT NULL AND 确认日期 IS NULL"), 1);                // in confirmation
    EXPECT_GE(count(approved + "确认日期 IS NOT NULL AND 确认 = 1"), 2);                              // confirmed
    EXPECT_GE(count(approved + "((确认日期 IS NOT NULL AND 确认 = 0) OR 工程撤销人 IS NOT NULL)"), 2); // refused or cancelled

    // Shares of each sheet that has any add up to its budget to the cent.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 零星工程确认单 s WHERE EXISTS (SELECT 1 FROM 零星工程资金 f WHERE f.确认单编号 = s.编号)"
                    " AND ABS(s.预算 - (SELECT SUM(f.金额) FROM 零星工程资金 f WHERE f.确认单编号 = s.编号)) > 0.005"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM 零星工程资金"), 0);
    // Every frozen project names a stored voucher whose lines balance.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 零星工程立项记录 p WHERE p.资金冻结凭证编号 IS NOT NULL AND NOT EXISTS"
                    " (SELECT 1 FROM 收入凭证 v WHERE v.凭证编号 = p.资金冻结凭证编号)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 收入凭证 v WHERE EXISTS (SELECT 1 FROM 收入凭证明细 d WHERE d.凭证ID = v.ID)"
                    " AND (SELECT SUM(d.借方金额 - d.贷方金额) FROM 收入凭证明细 d WHERE d.凭证ID = v.ID) <> 0"), 0);
    // The engineering department's plan is this year's (the pinned clock's) and approved.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 预算计划 WHERE 部门代号 = ? AND 年度 = ? AND 审核通过 = 1 AND 审核完成日期 IS NOT NULL",
                    {"D01", "2026"}), 1);
}

TEST_F(ConfirmationSchemaTest, SheetAndVoucherNumbersAreUnique)
{
    const QList<QPair<QString, QVariant>> sheet{{"编号", "QR-2026-00000001"}, {"流水号", 1}, {"工程编号", "P1"}};
    gConn.insert("零星工程确认单", sheet);
    EXPECT_THROW(gConn.insert("零星工程确认单", sheet), DbError);
    // Sheets not yet numbered do not collide.
    gConn.insert("零星工程确认单", {{"工程编号", "P2"}});
    gConn.insert("零星工程确认单", {{"工程编号", "P3"}});

    const QList<QPair<QString, QVariant>> voucher{{"凭证编号", "ZD-00000001"}, {"流水号", 1}};
    gConn.insert("收入凭证", voucher);
    EXPECT_THROW(gConn.insert("收入凭证", voucher), DbError);
}

// The fund freeze against a budget account with little room: two workstations printing at once
// never freeze more than the balance, and the balance counts only what the finance rules count.
#include "projects/confirmation/confirmation_store.h"
#include "support/db_fixture.h"
#include "support/workstations.h"
#include <atomic>

using namespace confirmation;

namespace {

class ConfirmationStoreTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"01_", "21_", "62_"});
        // 专项维修资金支出 of the engineering department: 1000 planned for December only.
        exec("INSERT INTO 预算计划 (计划编号, 部门代号, 年度, 审核通过, 审核完成日期) VALUES ('P1', 'D01', '2026', 1, '2026-01-05 00:00:00');\n"
             "INSERT INTO 预算详细 (计划编号, 科目代码, 数据来源, 十二月) VALUES ('P1', '660203', '支出预算', 1000);\n");
    }
    // A waiting project of 公共设施维修 with a sheet whose one share is `amount` of 专项维修资金.
    void waitingProject(int n, double amount)
    {
        const QString number = QString("GG-01(2026)-%1").arg(n, 8, 10, QLatin1Char('0'));
        const QString sheet = QString("QR-2026-%1").arg(n, 8, 10, QLatin1Char('0'));
        gConn.insert("零星工程立项记录", {{"立项编号", number}, {"流水号", n}, {"工程名称", "工程" + QString::number(n)},
                                          {"对应管理处", "01"}, {"对应部门", "D01"}, {"工程类别", "公共设施维修"},
                                          {"审批日期", QDateTime(QDate(2026, 12, 1), QTime(9, 0))}, {"审批通过", 1}});
        gConn.insert("零星工程确认单", {{"编号", sheet}, {"流水号", n}, {"工程编号", number}, {"出资方", "业委会"}, {"预算", amount}});
        gConn.insert("零星工程资金", {{"确认单编号", sheet}, {"资金", "专项维修资金"}, {"按比例", 1}, {"比例", 100.0},
                                      {"金额", amount}, {"对应科目", "660203"}, {"科目名称", "专项维修资金支出"}});
    }
    static FreezeInput input(int n)
    {
        return {QString("GG-01(2026)-%1").arg(n, 8, 10, QLatin1Char('0')), "工程" + QString::number(n), "D01", "公共设施维修",
                QString("QR-2026-%1").arg(n, 8, 10, QLatin1Char('0')), "王建国", QDateTime(QDate(2026, 12, 13), QTime(10, 0))};
    }
};

}

TEST_F(ConfirmationStoreTest, TwoWorkstationsFreezingAtOnceNeverExceedTheBalance)
{
    for (int n = 1; n <= 6; ++n)
        waitingProject(n, 300);
    std::atomic<int> next{1};
    QStringList problems;
    const QStringList outcomes = writeFromTwoWorkstations(settings, 3, [&next](Connection& c, const QString&) {
        const int n = next++;
        return QString::number(freezeAndMarkPrinted(c, input(n)).outcome);
    }, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
    // Three of 300 fit in 1000; the others found the room taken and wrote nothing.
    EXPECT_EQ(outcomes.count(QString::number(FreezeResult::Frozen)), 3);
    EXPECT_EQ(outcomes.count(QString::number(FreezeResult::Short)), 3);
    EXPECT_EQ(gConn.scalar("SELECT SUM(借方金额) FROM 收入凭证明细 WHERE 科目代号 = '660203'").toDouble(), 900);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程立项记录 WHERE 确认单生成日期 IS NOT NULL").toInt(), 3);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(DISTINCT 凭证编号) FROM 收入凭证").toInt(), 3);
    EXPECT_DOUBLE_EQ(balance(gConn, "P1", "660203", "D01", QDate(2026, 12, 13)), 100);
}

TEST_F(ConfirmationStoreTest, BalanceCountsWhatTheFinanceRulesCount)
{
    // Claims: approved and pending count; rejected, voided, returned, other kinds and last year do not.
    exec("INSERT INTO 报销单表 (报销单ID, 部门代号, 报批日期, 审批通过, 审批日期, 作废日期, 报销类型, 报销单类型, 出纳退回) VALUES"
         " (1, 'D01', '2026-12-02 00:00:00', 1, '2026-12-03 00:00:00', NULL, '日常', '普通', 0);\n"
         "INSERT INTO 报销单表 (报销单ID, 部门代号, 报批日期, 审批通过, 审批日期, 作废日期, 报销类型, 报销单类型, 出纳退回) VALUES"
         " (2, 'D01', '2026-12-02 00:00:00', 0, NULL, NULL, '日常', '普通', 0);\n"
         "INSERT INTO 报销单表 (报销单ID, 部门代号, 报批日期, 审批通过, 审批日期, 作废日期, 报销类型, 报销单类型, 出纳退回) VALUES"
         " (3, 'D01', '2026-12-02 00:00:00', 0, '2026-12-03 00:00:00', NULL, '日常', '普通', 0);\n"
         "INSERT INTO 报销单表 (报销单ID, 部门代号, 报批日期, 审批通过, 审批日期, 作废日期, 报销类型, 报销单类型, 出纳退回) VALUES"
         " (4, 'D01', '2026-12-02 00:00:00', 1, '2026-12-03 00:00:00', '2026-12-04 00:00:00', '日常', '普通', 0);\n"
         "INSERT INTO 报销单表 (报销单ID, 部门代号, 报批日期, 审批通过, 审批日期, 作废日期, 报销类型, 报销单类型, 出纳退回) VALUES"
         " (5, 'D01', '2026-12-02 00:00:00', 1, '2026-12-03 00:00:00', NULL, '非预算', '普通', 0);\n"
         "INSERT INTO 报销单表 (报销单ID, 部门代号, 报批日期, 审批通过, 审批日期, 作废日期, 报销类型, 报销单类型, 出纳退回) VALUES"
         " (6, 'D01', '2026-12-02 00:00:00', 1, '2026-12-03 00:00:00', NULL, '日常', '普通', 1);\n"
         "INSERT INTO 报销单表 (报销单ID, 部门代号, 报批日期, 审批通过, 审批日期, 作废日期, 报销类型, 报销单类型, 出纳退回) VALUES"
         " (7, 'D01', '2025-12-02 00:00:00', 1, '2025-12-03 00:00:00', NULL, '日常', '普通', 0);\n"
         "INSERT INTO 报销单明细 (报销单ID, 科目代号, 金额) VALUES (1, '660203', 10);\n"
         "INSERT INTO 报销单明细 (报销单ID, 科目代号, 金额) VALUES (2, '660203', 20);\n"
         "INSERT INTO 报销单明细 (报销单ID, 科目代号, 金额) VALUES (3, '660203', 40);\n"
         "INSERT INTO 报销单明细 (报销单ID, 科目代号, 金额) VALUES (4, '660203', 80);\n"
         "INSERT INTO 报销单明细 (报销单ID, 科目代号, 金额) VALUES (5, '660203', 160);\n"
         "INSERT INTO 报销单明细 (报销单ID, 科目代号, 金额) VALUES (6, '660203', 320);\n"
         "INSERT INTO 报销单明细 (报销单ID, 科目代号, 金额) VALUES (7, '660203', 640);\n"
         // An approved rise in March; personnel costs on the budget; a null month counts as nothing.
         "INSERT INTO 预算调整审批单 (ID, 预算计划编号, 是否通过) VALUES (1, 'P1', 1);\n"
         "INSERT INTO 预算调整详细 (预算调整ID, 科目代码, 月份, 拟调整预算额, 原预算金额) VALUES (1, '660203', '三月', 500, 0);\n"
         "INSERT INTO 人事费用 (预算科目, 金额, 预算, 预算部门, 日期) VALUES ('660203', 5, 1, 'D01', '2026-06-01 00:00:00');\n"
         "INSERT INTO 人事费用 (预算科目, 金额, 预算, 预算部门, 日期) VALUES ('660203', 7, 0, 'D01', '2026-06-01 00:00:00');\n");
    // 1000 + 500 - (10 + 20) - 5
    EXPECT_DOUBLE_EQ(balance(gConn, "P1", "660203", "D01", QDate(2026, 12, 13)), 1465);
    // In February the December plan and the March rise are still ahead.
    EXPECT_DOUBLE_EQ(balance(gConn, "P1", "660203", "D01", QDate(2026, 2, 10)), 0);
    EXPECT_DOUBLE_EQ(balance(gConn, "P1", "999999", "D01", QDate(2026, 12, 13)), 0);
}

// A project's payments are booked as claims of type 合同付款 against the money its freeze took
// from the budget already: approved or still in approval, they leave the balance as the freeze
// left it, while any other claim in approval counts as spent.
TEST_F(ConfirmationStoreTest, APaymentClaimIsNotCountedOnTopOfTheFreeze)
{
    waitingProject(1, 300);
    ASSERT_EQ(freezeAndMarkPrinted(gConn, input(1)).outcome, FreezeResult::Frozen);
    EXPECT_DOUBLE_EQ(balance(gConn, "P1", "660203", "D01", QDate(2026, 12, 13)), 700);
    exec("INSERT INTO 报销单表 (报销单ID, 报销单编号, 流水号, 部门代号, 报批日期, 审批通过, 审批日期, 报销费用类别, 报销类型, 报销单类型, 出纳退回) VALUES"
         " (1, 'GC-000001', 1, 'D01', '2026-12-05 00:00:00', 1, '2026-12-06 00:00:00', '工程款', '预算', '合同付款', 0);\n"
         "INSERT INTO 报销单表 (报销单ID, 报销单编号, 流水号, 部门代号, 报批日期, 审批通过, 审批日期, 报销费用类别, 报销类型, 报销单类型, 出纳退回) VALUES"
         " (2, 'GC-000002', 2, 'D01', '2026-12-12 00:00:00', 0, NULL, '工程款', '预算', '合同付款', 0);\n"
         "INSERT INTO 报销单表 (报销单ID, 部门代号, 报批日期, 审批通过, 审批日期, 报销类型, 报销单类型, 出纳退回) VALUES"
         " (3, 'D01', '2026-12-12 00:00:00', 0, NULL, '日常', '普通', 0);\n"
         "INSERT INTO 报销单明细 (报销单ID, 科目代号, 金额) VALUES (1, '660203', 200);\n"
         "INSERT INTO 报销单明细 (报销单ID, 科目代号, 金额) VALUES (2, '660203', 100);\n"
         "INSERT INTO 报销单明细 (报销单ID, 科目代号, 金额) VALUES (3, '660203', 50);\n");
    EXPECT_DOUBLE_EQ(balance(gConn, "P1", "660203", "D01", QDate(2026, 12, 13)), 650);
    // What is left is there for the next project to freeze, to the last cent.
    waitingProject(2, 650);
    EXPECT_EQ(freezeAndMarkPrinted(gConn, input(2)).outcome, FreezeResult::Frozen);
    EXPECT_DOUBLE_EQ(balance(gConn, "P1", "660203", "D01", QDate(2026, 12, 13)), 0);
}

TEST_F(ConfirmationStoreTest, SharesThatAreNoSoundSplitOfTheBudgetAreNeverStoredNorBooked)
{
    waitingProject(1, 1000);
    const QString number = "GG-01(2026)-00000001", sheetNumber = "QR-2026-00000001";
    auto share = [](const char* channel, bool byRatio, double ratio, qint64 cents) {
        return Share{0, channel, byRatio, ratio, true, cents, "660203", "专项维修资金支出"};
    };
    struct Case {
        const char* name;
        QString budget;
        QList<Share> shares;
    } cases[] = {
        {"a budget with parts of a cent", "1000.005", {share("A", true, 100, 100001)}},
        {"no budget", "", {share("A", true, 100, 0)}},
        {"a share below nothing", "1000", {share("A", false, 0, -60000), share("B", true, 100, 160000)}},
        {"percentages outside 0 to 100", "1000", {share("A", true, -20, -20000), share("B", true, 120, 120000)}},
        {"amounts short of the budget", "1000", {share("A", true, 100, 99999)}},
        {"only fixed shares", "1000", {share("A", false, 0, 100000)}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet s;
        s.project = number;
        s.funder = "业委会";
        s.budget = c.budget;
        EXPECT_NE(saveSheet(gConn, {}, s, c.shares, QDate(2026, 12, 13)), SheetSave::Saved);
        EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程确认单").toInt(), 1);
        EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程资金").toInt(), 1);
    }

    // Shares of -600 and 1500 on one account with a balance of 1000, stored by other means: the
    // freeze books nothing.
    exec("UPDATE 零星工程资金 SET 金额 = 1500 WHERE 确认单编号 = 'QR-2026-00000001';\n"
         "INSERT INTO 零星工程资金 (确认单编号, 资金, 按比例, 比例, 金额, 对应科目, 科目名称)"
         " VALUES ('QR-2026-00000001', '专项维修资金', 0, NULL, -600, '660203', '专项维修资金支出');\n");
    EXPECT_NE(freezeAndMarkPrinted(gConn, input(1)).outcome, FreezeResult::Frozen);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 收入凭证明细").toInt(), 0);
    EXPECT_TRUE(gConn.query("SELECT 确认单生成日期 FROM 零星工程立项记录 WHERE 立项编号 = ?", {number}).isNull(0, "确认单生成日期"));
    // A budget stored with parts of a cent is not booked either.
    exec("DELETE FROM 零星工程资金 WHERE 金额 < 0;\n"
         "UPDATE 零星工程资金 SET 金额 = 1000.005;\n"
         "UPDATE 零星工程确认单 SET 预算 = 1000.005;\n");
    EXPECT_NE(freezeAndMarkPrinted(gConn, input(1)).outcome, FreezeResult::Frozen);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 收入凭证明细").toInt(), 0);
    // Sound again, it is booked to the cent.
    exec("UPDATE 零星工程资金 SET 金额 = 999.99;\n"
         "UPDATE 零星工程确认单 SET 预算 = 999.99;\n");
    EXPECT_EQ(freezeAndMarkPrinted(gConn, input(1)).outcome, FreezeResult::Frozen);
    EXPECT_DOUBLE_EQ(gConn.scalar("SELECT 预算金额 FROM 零星工程立项记录 WHERE 立项编号 = ?", {number}).toDouble(), 999.99);
    EXPECT_DOUBLE_EQ(gConn.scalar("SELECT SUM(借方金额) FROM 收入凭证明细 WHERE 科目代号 = '660203'").toDouble(), 999.99);
}

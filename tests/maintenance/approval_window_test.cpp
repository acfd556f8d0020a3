// The approval inbox and the approval path as the approvers and the settings clerk use them:
// the posts in order, a rejection ending the approval, the last agreement passing the plan,
// delegation, a step decided elsewhere meanwhile, and the path entered, reordered and trimmed.
#include "app/globals.h"
#include "maintenance/approval_inbox.h"
#include "maintenance/approval_path_window.h"
#include "maintenance/plan_store.h"
#include "plan_fixture.h"
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>

using namespace ui;

namespace {

class ApprovalInboxTest : public MaintenanceTest {
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        // Next year's plan, submitted and waiting at step 1.
        exec("INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number, 提交日期)"
             " VALUES ('YHJHD012027000002', 'D01', 1, '2027', 80, 2, '2026-12-10 09:30:00');\n"
             "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJHD012027000002', 'P1', '2月', '换油', 80);\n"
             "INSERT INTO 设备养护计划审批 (计划编号, 环节, 部门, 岗位) VALUES ('YHJHD012027000002', 1, 'D01', 'P0101');\n");
    }
    void loginAs(const QString& code, const QString& name, const QString& post)
    {
        Forms::unloadAll();
        gUserCode = code;
        gUserName = name;
        gPostCode = post;
    }
    ApprovalInboxWindow* w = nullptr;
    void openInbox() { w = open<ApprovalInboxWindow>("保养计划审批"); }
    void decide(int item, bool agree, const QString& opinion)
    {
        clickItem(w->inboxList, w->inboxList->item(item)->text());
        replaceText(w->opinionBox, opinion);
        dialogs->answers.enqueue(vbYes);
        press(agree ? w->agreeButton : w->rejectButton);
    }
    maintenance::PlanStatus status(const QString& plan) { return maintenance::planByNumber(gConn, plan)->status(); }
    QString steps(const QString& plan)
    {
        // step:post:agreed:name:opinion, pending steps with empty verdicts
        QStringList out;
        const RecordSet rs = gConn.query("SELECT 环节, 岗位, 同意, 姓名, 审批意见 FROM 设备养护计划审批 WHERE 计划编号 = ? ORDER BY 环节", {plan});
        for (int r = 0; r < rs.count(); ++r)
            out << QStringList{rs.text(r, 0), rs.text(r, 1), rs.text(r, 2), rs.text(r, 3), rs.text(r, 4)}.join(':');
        return out.join(" | ");
    }
};

class ApprovalPathTest : public MaintenanceTest {
protected:
    ApprovalPathWindow* w = nullptr;
    void openPath()
    {
        w = open<ApprovalPathWindow>("养护计划审批流程设置");
        clickItem(w->planDeptList, "D01 工程部");
    }
    QString stored()
    {
        QStringList out;
        const RecordSet rs = gConn.query("SELECT ID, 环节号, 岗位 FROM 设备养护计划审批流程 WHERE 计划部门 = 'D01' ORDER BY 环节号");
        for (int r = 0; r < rs.count(); ++r)
            out << rs.text(r, 1) + ":" + rs.text(r, 2) + "#" + rs.text(r, 0);
        return out.join(' ');
    }
};

}

TEST_F(ApprovalInboxTest, ThePlanPassesThePostsInOrderAndTheLastAgreementApprovesIt)
{
    const QString plan = "YHJHD012027000002";
    openInbox();
    ASSERT_EQ(w->inboxList->count(), 1);
    EXPECT_EQ(w->inboxList->item(0)->text(), "[工程部] " + plan);
    EXPECT_FALSE(w->decisionFrame->isEnabled());
    clickItem(w->inboxList, "[工程部] " + plan);
    EXPECT_TRUE(w->decisionFrame->isEnabled());
    EXPECT_EQ(w->summaryLabel->text(), "[工程部] " + plan + "   预算：80.00元    提交时间：2026-12-10 09:30:00");
    EXPECT_EQ(w->planGrid->TextMatrix(2, 1), "P1 1号水泵");
    EXPECT_EQ(w->planGrid->TextMatrix(2, 4), "换油");
    EXPECT_EQ(w->opinionsGrid->Rows(), 2);   // step 1, pending: its department only
    EXPECT_EQ(w->opinionsGrid->TextMatrix(1, 1), "工程部");
    EXPECT_EQ(w->opinionsGrid->TextMatrix(1, 2), "");

    decide(0, true, "");
    EXPECT_EQ(dialogs->texts(), QStringList{"确认同意计划“" + plan + "”？"}) << "the question names the plan";
    EXPECT_EQ(steps(plan), "1:P0101:1:王建国: | 2:P0118:::");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备养护计划审批 WHERE 计划编号 = ? AND 环节 = 1 AND 审批意见 = ''", {plan}), 1)
        << "an agreement without an opinion stores an empty text, not Null";
    EXPECT_EQ(status(plan), maintenance::PlanStatus::InApproval);
    EXPECT_EQ(w->inboxList->count(), 0);
    EXPECT_FALSE(w->decisionFrame->isEnabled());

    loginAs("0118", "何志明", "P0118");
    openInbox();
    ASSERT_EQ(w->inboxList->count(), 1);
    clickItem(w->inboxList, "[工程部] " + plan);
    EXPECT_EQ(w->opinionsGrid->Rows(), 3);
    EXPECT_EQ(w->opinionsGrid->TextMatrix(1, 2), "王建国");
    decide(0, true, "同意，按计划执行");
    EXPECT_EQ(steps(plan), "1:P0101:1:王建国: | 2:P0118:1:何志明:同意，按计划执行");
    EXPECT_EQ(status(plan), maintenance::PlanStatus::Approved);
}

// After a verdict no other plan is chosen in its place: the list highlights none, the grids are
// cut to their headers, and the next plan is decided only once the approver chose it (then in
// its own layout, a monthly plan after a yearly one).
TEST_F(ApprovalInboxTest, AfterAVerdictNoPlanIsChosenUntilTheApproverChoosesOne)
{
    exec("INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number, 提交日期)"
         " VALUES ('YHJHD012027010003', 'D01', 0, '2027年1月', 60, 3, '2026-12-11 10:00:00');\n"
         "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJHD012027010003', 'P2', '1月', '检查轴承', 60);\n"
         "INSERT INTO 设备养护计划审批 (计划编号, 环节, 部门, 岗位) VALUES ('YHJHD012027010003', 1, 'D01', 'P0101');\n");
    openInbox();
    ASSERT_EQ(w->inboxList->count(), 2);
    decide(0, true, "同意");
    ASSERT_EQ(w->inboxList->count(), 1);
    EXPECT_EQ(w->inboxList->currentRow(), -1) << "no plan is chosen";
    EXPECT_TRUE(w->inboxList->selectedItems().isEmpty());
    EXPECT_FALSE(w->decisionFrame->isEnabled());
    EXPECT_EQ(w->summaryLabel->text(), "");
    EXPECT_EQ(w->planGrid->Rows(), w->planGrid->FixedRows());
    EXPECT_EQ(w->opinionsGrid->Rows(), 1);
    EXPECT_EQ(w->opinionBox->toPlainText(), "");
    EXPECT_EQ(steps("YHJHD012027010003"), "1:P0101:::");

    // Chosen, the monthly plan shows in its layout and takes its verdict.
    clickItem(w->inboxList, "[工程部] YHJHD012027010003");
    EXPECT_TRUE(w->decisionFrame->isEnabled());
    EXPECT_TRUE(w->summaryLabel->text().startsWith("[工程部] YHJHD012027010003   预算：60.00元")) << w->summaryLabel->text().toStdString();
    ASSERT_EQ(w->planGrid->Cols(), 3) << "the monthly layout";
    EXPECT_EQ(w->planGrid->Rows(), 2);
    EXPECT_EQ(w->planGrid->TextMatrix(1, 1), "P2 2号水泵");
    EXPECT_EQ(w->planGrid->TextMatrix(1, 2), "检查轴承");
    replaceText(w->opinionBox, "月度同意");
    dialogs->answers.enqueue(vbYes);
    press(w->agreeButton);
    EXPECT_EQ(steps("YHJHD012027010003"), "1:P0101:1:王建国:月度同意 | 2:P0118:::");
    EXPECT_EQ(w->inboxList->count(), 0);
    EXPECT_FALSE(w->decisionFrame->isEnabled());
    EXPECT_EQ(w->summaryLabel->text(), "");
    EXPECT_EQ(w->planGrid->Rows(), w->planGrid->FixedRows()) << "nothing of the last plan stays";
}

// The opinions of the approvers before take the width the grid has: a long one is never cut
// while room is left beside it.
TEST_F(ApprovalInboxTest, OtherApproversOpinionsTakeTheGridsWidth)
{
    const QString plan = "YHJHD012027000002";
    const QString opinion = "同意，请注意二月份换油时同步检查水泵机械密封与出口压力表";
    openInbox();
    decide(0, true, opinion);
    loginAs("0118", "何志明", "P0118");
    openInbox();
    clickItem(w->inboxList, "[工程部] " + plan);
    QApplication::processEvents();
    FlexGrid* g = w->opinionsGrid;
    ASSERT_EQ(g->TextMatrix(1, 3), opinion);
    const QRect last = g->cellRect(1, g->Cols() - 1);
    EXPECT_GE(last.right(), g->viewport()->width() - 2) << "no room left beside the opinions";
    bool cut = true;
    EXPECT_EQ(g->shownText(1, 3, &cut), opinion);
    EXPECT_FALSE(cut);
}

TEST_F(ApprovalInboxTest, ARejectionEndsTheApprovalWhateverStepsRemain)
{
    const QString plan = "YHJHD012027000002";
    openInbox();
    decide(0, false, "");
    EXPECT_EQ(dialogs->texts(), QStringList{"确认否决计划“" + plan + "”？"});
    EXPECT_EQ(steps(plan), "1:P0101:0:王建国:不同意");
    EXPECT_EQ(status(plan), maintenance::PlanStatus::Rejected);
    loginAs("0118", "何志明", "P0118");
    openInbox();
    EXPECT_EQ(w->inboxList->count(), 0);
    // A rejected plan makes room for a new plan of its year.
    EXPECT_TRUE(maintenance::createPlan(gConn, "D01", {2027, 0}));
}

TEST_F(ApprovalInboxTest, ADelegatedPostsStepsAreDecidedByTheDelegateInItsPlace)
{
    const QString plan = "YHJHD012027000002";
    exec("INSERT INTO 权限委托设置 (岗位, 受委托岗位, 委托类型, 委托开始日期, 委托结束日期)"
         " VALUES ('P0101', 'P0103', '保养计划审批', '2026-12-10 00:00:00', '2026-12-20 00:00:00');\n"
         "INSERT INTO 权限委托设置 (岗位, 受委托岗位, 委托类型, 委托开始日期, 委托结束日期)"
         " VALUES ('P0118', 'P0103', '保养计划审批', '2026-11-01 00:00:00', '2026-12-13 00:00:00');\n");
    loginAs("0103", "张伟", "P0103");
    openInbox();
    ASSERT_EQ(w->inboxList->count(), 1);
    decide(0, true, "代为审批");
    EXPECT_EQ(steps(plan), "1:P0101:1:张伟:代为审批 | 2:P0118:::");
    // The delegation of step 2's post ended today: the delegate no longer sees it.
    loginAs("0103", "张伟", "P0103");
    openInbox();
    EXPECT_EQ(w->inboxList->count(), 0);
}

// The delegate's inbox was filled while the delegation ran; ended since (at another
// workstation), it no longer lets him decide.
TEST_F(ApprovalInboxTest, ADelegationEndedSinceTheInboxWasFilledDecidesNothing)
{
    const QString plan = "YHJHD012027000002";
    exec("INSERT INTO 权限委托设置 (岗位, 受委托岗位, 委托类型, 委托开始日期, 委托结束日期)"
         " VALUES ('P0101', 'P0103', '保养计划审批', '2026-12-10 00:00:00', '2026-12-20 00:00:00');\n");
    loginAs("0103", "张伟", "P0103");
    openInbox();
    ASSERT_EQ(w->inboxList->count(), 1);
    clickItem(w->inboxList, "[工程部] " + plan);
    secondConnection()->execute("UPDATE 权限委托设置 SET 委托结束日期 = ? WHERE 受委托岗位 = 'P0103'",
                                {QDateTime(QDate(2026, 12, 13), QTime(0, 0))});
    replaceText(w->opinionBox, "代为审批");
    dialogs->answers.enqueue(vbYes);
    press(w->agreeButton);
    EXPECT_EQ(dialogs->last(), "你今天已不能审批这一环节的岗位（委托已结束），没有保存。");
    EXPECT_EQ(steps(plan), "1:P0101:::");
    EXPECT_EQ(status(plan), maintenance::PlanStatus::InApproval);
    EXPECT_EQ(w->inboxList->count(), 0);
    // A rejection is refused alike.
    EXPECT_EQ(maintenance::decide(gConn, gConn.scalar("SELECT ID FROM 设备养护计划审批").toLongLong(), "P0103", "张伟", "不同意",
                                  false, QDateTime(QDate(2026, 12, 13), QTime(10, 0))),
              maintenance::Verdict::NotYours);
    EXPECT_EQ(steps(plan), "1:P0101:::");
}

TEST_F(ApprovalInboxTest, AStepDecidedElsewhereMeanwhileIsNotDecidedAgain)
{
    const QString plan = "YHJHD012027000002";
    openInbox();
    clickItem(w->inboxList, "[工程部] " + plan);
    // Another holder of the post agrees at another workstation.
    ASSERT_EQ(maintenance::decide(gConn, gConn.scalar("SELECT ID FROM 设备养护计划审批").toLongLong(), "P0101", "李四", "",
                                  true, QDateTime(QDate(2026, 12, 13), QTime(9, 0))),
              maintenance::Verdict::NextStep);
    replaceText(w->opinionBox, "否决");
    dialogs->answers.enqueue(vbYes);
    press(w->rejectButton);
    EXPECT_EQ(dialogs->last(), "该计划的这一环节已经审批过了");
    EXPECT_EQ(steps(plan), "1:P0101:1:李四: | 2:P0118:::");
    EXPECT_EQ(status(plan), maintenance::PlanStatus::InApproval);
    EXPECT_EQ(w->inboxList->count(), 0);
}

TEST_F(ApprovalPathTest, StepsAreEnteredOneAfterAnotherReorderedAndDeletedWithTheNumbersClosed)
{
    const QString before = stored();
    openPath();
    ASSERT_EQ(w->pathGrid->Rows(), 4);
    EXPECT_EQ(w->pathGrid->TextMatrix(1, 2), "P0101 工程部经理(王建国)");
    EXPECT_EQ(w->stateLabel->text(), "新增状态");
    EXPECT_FALSE(w->deleteButton->isEnabled());

    // Step 2 up: both keep their IDs.
    clickCell(w->pathGrid, 2, 0);
    EXPECT_EQ(w->stateLabel->text(), "修改状态");
    press(w->upButton);
    press(w->saveButton);
    const QStringList ids = before.split(' ');
    EXPECT_EQ(stored(), "1:P0118#" + ids[1].section('#', 1) + " 2:P0101#" + ids[0].section('#', 1));

    // A third step in the empty row: department, then post; the next empty row follows.
    clickCell(w->pathGrid, 3, 1);
    ASSERT_TRUE(w->deptTree->isVisible());
    clickNode(w->deptTree, w->deptTree->findItems("D01 工程部", Qt::MatchExactly | Qt::MatchRecursive).value(0));
    clickCell(w->pathGrid, 3, 2);
    ASSERT_TRUE(w->postList->isVisible());
    EXPECT_EQ(w->postList->item(0)->text(), "P0101 工程部经理(王建国)");   // the head first
    clickItem(w->postList, "P0103 派工调度员(张伟)");
    EXPECT_EQ(w->pathGrid->Rows(), 5);
    EXPECT_TRUE(w->deptTree->isVisible());
    press(w->saveButton);
    EXPECT_EQ(stored().section(' ', 2).section('#', 0, 0), "3:P0103");

    // Deleting step 2 of 3 closes the gap at once.
    clickCell(w->pathGrid, 2, 0);
    dialogs->answers.enqueue(vbYes);
    press(w->deleteButton);
    EXPECT_EQ(dialogs->last(), "确认要删除第 2 审批环节“工程部 工程部经理”？");
    EXPECT_EQ(stored().split(' ').size(), 2);
    EXPECT_EQ(stored().section(' ', 1).section('#', 0, 0), "2:P0103");

    // A step without a post is not stored; an empty path is refused.
    clickCell(w->pathGrid, 1, 1);
    clickNode(w->deptTree, w->deptTree->findItems("D02 客户服务部", Qt::MatchExactly | Qt::MatchRecursive).value(0));
    EXPECT_EQ(w->pathGrid->TextMatrix(1, 2), "");
    press(w->saveButton);
    EXPECT_EQ(dialogs->last(), "第 1 审批环节的部门和岗位都要选择！");
    EXPECT_EQ(stored().section(' ', 0, 0).section('#', 0, 0), "1:P0118");
    clickItem(w->planDeptList, "D01 工程部");
    for (int i = 0; i < 2; ++i) {
        clickCell(w->pathGrid, 1, 0);
        dialogs->answers.enqueue(vbYes);
        press(w->deleteButton);
    }
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(w->pathGrid->Rows(), 2);
    press(w->saveButton);
    EXPECT_EQ(dialogs->last(), "至少有一个审批环节！");
}

// The approver reads the plan's costs whole, however large.
TEST_F(ApprovalInboxTest, ThePlansCostsShowWhole)
{
    exec("UPDATE 设备年度养护计划详细 SET 费用 = 12345678.91 WHERE 计划编号 = 'YHJHD012027000002';\n"
         "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJHD012027000002', 'P2', '1月', '试运行', 12345678.91);\n"
         "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJHD012027000002', 'P2', '3月', '检查轴承', 99999999999.99);\n");
    openInbox();
    clickItem(w->inboxList, "[工程部] YHJHD012027000002");
    FlexGrid* g = w->planGrid;
    ASSERT_EQ(g->TextMatrix(2, 1), "P1 1号水泵");
    ASSERT_EQ(g->TextMatrix(3, 1), "P2 2号水泵");
    for (const auto& [row, col, text] : {std::tuple{2, 5, QString("12345678.91")}, std::tuple{3, 3, QString("12345678.91")},
                                         std::tuple{3, 7, QString("99999999999.99")}}) {
        bool cut = true;
        EXPECT_EQ(g->shownText(row, col, &cut), text) << row << "," << col;
        EXPECT_FALSE(cut) << row << "," << col;
        EXPECT_LE(g->fontMetrics().horizontalAdvance(text) + 6, g->cellRect(row, col).width()) << "on one line: " << row << "," << col;
    }
}

// The inbox and the list of planning departments follow the arrow keys as they follow a click.
TEST_F(ApprovalInboxTest, TheArrowKeysShowThePlanAsAClickDoes)
{
    exec("INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number, 提交日期)"
         " VALUES ('YHJHD012027010003', 'D01', 0, '2027年1月', 60, 3, '2026-12-11 10:00:00');\n"
         "INSERT INTO 设备养护计划审批 (计划编号, 环节, 部门, 岗位) VALUES ('YHJHD012027010003', 1, 'D01', 'P0101');\n");
    openInbox();
    ASSERT_EQ(w->inboxList->count(), 2);
    clickItem(w->inboxList, w->inboxList->item(0)->text());
    for (const auto& [k, row] : {std::pair{Qt::Key_Down, 1}, std::pair{Qt::Key_Up, 0}}) {
        QTest::keyClick(w->inboxList, k);
        ASSERT_EQ(w->inboxList->currentRow(), row);
        EXPECT_TRUE(w->summaryLabel->text().startsWith(w->inboxList->item(row)->text() + "   "))
            << w->summaryLabel->text().toStdString();
        EXPECT_TRUE(w->decisionFrame->isEnabled());
    }
}

TEST_F(ApprovalPathTest, TheArrowKeysShowTheDepartmentsPathAsAClickDoes)
{
    // A second planning department, without a path.
    exec("INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D02', '01', 'K1', '1号空调')");
    openPath();
    ASSERT_EQ(w->planDeptList->currentItem()->text(), "D01 工程部");
    ASSERT_EQ(w->pathGrid->Rows(), 4);
    const int from = w->planDeptList->currentRow();
    ASSERT_LT(from + 1, w->planDeptList->count());
    QTest::keyClick(w->planDeptList, Qt::Key_Down);
    ASSERT_EQ(w->planDeptList->currentRow(), from + 1);
    EXPECT_EQ(w->pathGrid->Rows(), 2) << "a department without a path shows only the row to enter its first step";
    QTest::keyClick(w->planDeptList, Qt::Key_Up);
    EXPECT_EQ(w->pathGrid->Rows(), 4);
    EXPECT_EQ(w->pathGrid->TextMatrix(1, 2), "P0101 工程部经理(王建国)");
}

// The approver writes the opinion before giving the verdict: Tab from the chosen plan reaches
// the opinion box before 同意 and 不同意, and Shift+Tab walks back the same way.
TEST_F(ApprovalInboxTest, TabReachesTheOpinionBeforeTheVerdicts)
{
    openInbox();
    ui::activateWindowOf(w);
    clickItem(w->inboxList, w->inboxList->item(0)->text());
    ASSERT_TRUE(w->decisionFrame->isEnabled());
    const auto focus = [this] { return QApplication::focusWidget() ? QApplication::focusWidget() : w->focusWidget(); };
    QList<QWidget*> reached;
    for (int i = 0; i < 12 && !reached.contains(w->rejectButton); ++i) {
        QTest::keyClick(focus(), Qt::Key_Tab);
        reached << focus();
    }
    const qsizetype opinion = reached.indexOf(w->opinionBox);
    const qsizetype agree = reached.indexOf(w->agreeButton);
    const qsizetype reject = reached.indexOf(w->rejectButton);
    ASSERT_GE(opinion, 0) << "Tab never reached the opinion";
    ASSERT_GE(agree, 0) << "Tab never reached 同意";
    EXPECT_LT(opinion, agree);
    EXPECT_LT(agree, reject);
    // Typed there, the opinion is the one the verdict stores.
    for (int i = 0; i < 12 && focus() != w->opinionBox; ++i)
        QTest::keyClick(focus(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focus(), w->opinionBox);
    ui::type(w->opinionBox, "同意更换");
    for (int i = 0; i < 12 && focus() != w->agreeButton; ++i)
        QTest::keyClick(focus(), Qt::Key_Tab);
    ASSERT_EQ(focus(), w->agreeButton);
    dialogs->answers.enqueue(vbYes);
    QTest::keyClick(w->agreeButton, Qt::Key_Return);
    EXPECT_EQ(steps("YHJHD012027000002"), "1:P0101:1:王建国:同意更换 | 2:P0118:::");
}

// The grid the keys are in shows the row they are on, whole: Tab into the plan's lines makes a
// row current, and every cell of it looks otherwise than once Tab has left the grid.
TEST_F(ApprovalInboxTest, TheGridTheKeysAreInShowsTheirRowWhole)
{
    openInbox();
    ui::activateWindowOf(w);
    clickItem(w->inboxList, w->inboxList->item(0)->text());
    FlexGrid* g = w->planGrid;
    QTest::keyClick(w->inboxList, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), g);
    const int row = g->Row();
    ASSERT_GE(row, g->FixedRows());
    QHash<int, QImage> withFocus;
    for (int c = g->FixedCols(); c < g->Cols(); ++c)
        if (const QRect r = g->cellRect(row, c); r.width() > 2 && g->viewport()->rect().contains(r))
            withFocus.insert(c, g->viewport()->grab(r).toImage());
    ASSERT_GE(withFocus.size(), 3);
    QTest::keyClick(g, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), g);
    QStringList unmarked;
    for (auto it = withFocus.begin(); it != withFocus.end(); ++it)
        if (g->viewport()->grab(g->cellRect(row, it.key())).toImage() == it.value())
            unmarked << g->TextMatrix(g->FixedRows() - 1, it.key());
    EXPECT_TRUE(unmarked.isEmpty()) << "cells of the keys' row drawn as without them: " << unmarked.join(", ").toStdString();
}

// A plan is chosen and decided with the keys alone, also when it is the inbox's only one: Enter
// and Space choose the entry the keys stand on, and so does an arrow while it is not highlighted.
TEST_F(ApprovalInboxTest, ThePlanIsChosenAndDecidedWithTheKeysAlone)
{
    const QString plan = "YHJHD012027000002";
    for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Down, Qt::Key_Up}) {
        SCOPED_TRACE(ui::named(k));
        loginAs("0101", "王建国", "P0101");
        openInbox();
        ui::activateWindowOf(w);
        ASSERT_EQ(w->inboxList->count(), 1);
        w->inboxList->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->inboxList, k);
        EXPECT_TRUE(w->summaryLabel->text().startsWith(w->inboxList->item(0)->text() + "   "))
            << w->summaryLabel->text().toStdString();
        EXPECT_TRUE(w->decisionFrame->isEnabled());
        EXPECT_TRUE(w->agreeButton->isEnabled());
    }
    dialogs->answers.enqueue(vbYes);
    QTest::keyClick(w->agreeButton, Qt::Key_Return);
    EXPECT_EQ(steps(plan), "1:P0101:1:王建国: | 2:P0118:::");
}

// A step's department and post lists open from their cell by a click, Enter or F4, take the keys
// as they open, pick by Enter and go away on Esc back to the grid.
TEST_F(ApprovalPathTest, AStepsListsTakeTheKeysAsTheyOpen)
{
    openPath();
    ui::activateWindowOf(w);
    const auto focusIn = [](QWidget* part) {
        QWidget* f = QApplication::focusWidget();
        return f && (f == part || part->isAncestorOf(f));
    };
    const struct {
        const char* how;
        int col;
        std::function<void()> open;
        QWidget* list;
    } openings[] = {
        {"a click on 部门", 1, [&] { clickCell(w->pathGrid, 3, 1); }, w->deptTree},
        {"F4 on 部门", 1, [&] { QTest::keyClick(w->pathGrid, Qt::Key_F4); }, w->deptTree},
    };
    for (const auto& o : openings) {
        SCOPED_TRACE(o.how);
        o.open();
        ASSERT_TRUE(o.list->isVisible());
        EXPECT_TRUE(focusIn(o.list));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(o.list->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), w->pathGrid);
    }
    // The keys alone: a department, then its post, into the empty row.
    QTest::keyClick(w->pathGrid, Qt::Key_F4);
    ASSERT_TRUE(focusIn(w->deptTree));
    w->deptTree->setCurrentItem(w->deptTree->findItems("D01 工程部", Qt::MatchExactly | Qt::MatchRecursive).value(0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w->pathGrid->TextMatrix(3, 1).section(' ', 0, 0), "D01");
    ASSERT_EQ(QApplication::focusWidget(), w->pathGrid);
    QTest::keyClick(w->pathGrid, Qt::Key_Right);
    QTest::keyClick(w->pathGrid, Qt::Key_F4);
    ASSERT_TRUE(w->postList->isVisible());
    ASSERT_TRUE(focusIn(w->postList));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w->pathGrid->TextMatrix(3, 2), "P0101 工程部经理(王建国)");
}

// A verdict, a move and a deletion act on the entry or step the list shows marked, which
// Ctrl+Space leaves marked (as Space does).
TEST_F(ApprovalInboxTest, AVerdictIsGivenOnThePlanTheListShowsMarkedWhichCtrlSpaceLeavesMarked)
{
    const QString plan = "YHJHD012027000002";
    openInbox();
    clickItem(w->inboxList, "[工程部] " + plan);
    ASSERT_TRUE(w->agreeButton->isEnabled());
    QTest::keyClick(w->inboxList, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_EQ(w->inboxList->selectedItems().size(), 1);
    EXPECT_EQ(w->inboxList->selectedItems().first()->text(), "[工程部] " + plan);
    EXPECT_EQ(steps(plan), "1:P0101:::");
    dialogs->answers.enqueue(vbYes);
    press(w->agreeButton);
    EXPECT_EQ(steps(plan), "1:P0101:1:王建国: | 2:P0118:::");
}

TEST_F(ApprovalPathTest, AStepStaysMarkedThroughCtrlSpaceAndOnlyItIsMoved)
{
    const QString before = stored();
    openPath();
    clickCell(w->pathGrid, 2, 0);
    ASSERT_TRUE(w->deleteButton->isEnabled());
    ASSERT_TRUE(w->upButton->isEnabled());
    QTest::keyClick(w->pathGrid, Qt::Key_Space, Qt::ControlModifier);
    const QModelIndexList marked = w->pathGrid->selectionModel()->selectedRows();
    ASSERT_EQ(marked.size(), 1);
    EXPECT_EQ(marked.first().row() + w->pathGrid->FixedRows(), 2);
    EXPECT_TRUE(w->deleteButton->isEnabled());
    EXPECT_TRUE(w->upButton->isEnabled());
    press(w->saveButton);
    EXPECT_EQ(stored(), before) << "nothing moved or deleted";
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(" / ").toStdString();
}

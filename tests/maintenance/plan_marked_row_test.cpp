// The plan list's buttons act on the plan whose row the list shows marked, and on no other; a
// plan the list names that was deleted elsewhere leaves it; the budget shows every digit stored.
#include "maintenance/plan_window.h"
#include "plan_fixture.h"
#include "support/row_views.h"
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace ui;

namespace {

class PlanMarkedRowTest : public MaintenanceTest {
protected:
    PlanWindow* w = nullptr;
    // The window showing the year's one plan, picked by the query.
    void showYear(const QString& year)
    {
        w = open<PlanWindow>("保养计划管理");
        choose(w->departmentBox, 0);
        retype(w->yearBox, year);
        press(w->queryButton);
    }
    void showList()
    {
        if (!w->listPanel->isVisible())
            press(w->listButton);
    }
    int plans() { return count("SELECT COUNT(*) FROM 设备年度维护计划"); }
    int lines() { return count("SELECT COUNT(*) FROM 设备年度养护计划详细"); }
};

}

// The only row of the list stays marked through Ctrl+Space, as through a click: 删除计划 and
// 复制计划 stay live and act on that plan.
TEST_F(PlanMarkedRowTest, ThePlanListsButtonsActOnThePlanItShowsMarkedWhichCtrlSpaceLeavesMarked)
{
    exec("INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number)"
         " VALUES ('YHJHD012027000002', 'D01', 1, '2027', 80, 2);\n"
         "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJHD012027000002', 'P1', '2月', '换油', 80);\n");
    struct Case {
        const char* year;     // the period queried, whose one plan is shown
        QPushButton* PlanWindow::*button;
        const char* plan;
    };
    const Case cases[] = {
        {"2027", &PlanWindow::deletePlanButton, "YHJHD012027000002"},   // unsubmitted
        {"2026", &PlanWindow::copyPlanButton, "YHJHD012026000001"},     // approved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        showYear(c.year);
        ASSERT_TRUE(w->planLabel->text().contains(c.plan)) << w->planLabel->text().toStdString();
        retype(w->yearBox, "2028");   // a copy's period
        showList();
        QPushButton* b = w->*c.button;
        const RowView list(w->planList);
        ASSERT_EQ(list.count(), 1);
        EXPECT_EQ(list.marked(), QList<int>{1});
        EXPECT_TRUE(b->isEnabled());

        w->planList->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->planList, Qt::Key_Space, Qt::ControlModifier);
        showList();
        EXPECT_EQ(list.marked(), QList<int>{1}) << "Ctrl+Space leaves the plan marked";
        EXPECT_TRUE(w->planLabel->text().contains(c.plan));
        const int plansBefore = plans();
        dialogs->answers.enqueue(vbYes);
        press(b);
        EXPECT_NE(plans(), plansBefore) << "deleted or copied";
        Forms::unloadAll();
    }
}

// Ctrl+Space on the list's one plan leaves it marked: 提交审批 submits that plan, the one shown.
TEST_F(PlanMarkedRowTest, CtrlSpaceLeavesThePlanMarkedThatTheSubmissionTakes)
{
    exec("INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number)"
         " VALUES ('YHJHD012027000002', 'D01', 1, '2027', 80, 2);\n"
         "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJHD012027000002', 'P1', '2月', '换油', 80);\n");
    showYear("2027");
    showList();
    const RowView list(w->planList);
    w->planList->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->planList, Qt::Key_Space, Qt::ControlModifier);
    showList();
    EXPECT_EQ(list.marked(), QList<int>{1});
    ASSERT_TRUE(w->planLabel->text().contains("YHJHD012027000002"));
    press(w->submitButton);
    EXPECT_EQ(dialogs->last(), "提交成功");
    EXPECT_FALSE(text("SELECT 提交日期 FROM 设备年度维护计划 WHERE 计划编号 = 'YHJHD012027000002'").isEmpty());
}

// A plan the list names that another desk deleted leaves the list as it is picked; the plan
// shown keeps its row marked, the one its buttons act on.
TEST_F(PlanMarkedRowTest, APlanDeletedElsewhereLeavesTheListAndThePlanShownStaysMarked)
{
    exec("INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number, 提交日期, 审批日期, 通过)"
         " VALUES ('YHJHD012026000003', 'D01', 1, '2026', 90, 3, '2025-11-01 09:00:00', '2025-11-03 09:00:00', 0);\n");
    w = open<PlanWindow>("保养计划管理");
    choose(w->departmentBox, 0);   // this year's two plans: the list opens
    ASSERT_TRUE(w->listPanel->isVisible());
    const RowView list(w->planList);
    ASSERT_EQ(list.count(), 2);
    const auto rowOf = [this](const QString& plan) {
        for (int r = 1; r < w->planList->Rows(); ++r)
            if (w->planList->TextMatrix(r, 1) == plan)
                return r;
        return -1;
    };
    clickCell(w->planList, rowOf("YHJHD012026000001"), 1);
    ASSERT_TRUE(w->planLabel->text().contains("YHJHD012026000001"));
    showList();
    secondConnection()->execute("DELETE FROM 设备年度维护计划 WHERE 计划编号 = 'YHJHD012026000003'");
    clickCell(w->planList, rowOf("YHJHD012026000003"), 1);
    EXPECT_EQ(dialogs->last(), "该计划已被删除");
    EXPECT_EQ(list.count(), 1) << "the list shows what is stored";
    EXPECT_EQ(w->planList->TextMatrix(1, 1), "YHJHD012026000001");
    EXPECT_EQ(list.marked(), QList<int>{1});
    EXPECT_TRUE(w->planLabel->text().contains("YHJHD012026000001"));
    EXPECT_TRUE(w->copyPlanButton->isEnabled());
}

// The budget shows every digit it holds, in the label as in the list and the line grid.
TEST_F(PlanMarkedRowTest, TheBudgetShowsEveryDigitItHolds)
{
    exec("UPDATE 设备年度维护计划 SET 预算 = 35.1235 WHERE 计划编号 = 'YHJHD012026000001';\n"
         "UPDATE 设备年度养护计划详细 SET 费用 = 35.1235 WHERE 设备编号 = 'P1' AND 月份 = '1月';\n");
    showYear("2026");
    EXPECT_EQ(w->planLabel->text(), "计划编号：YHJHD012026000001        预算额：35.1235");
    EXPECT_EQ(w->lineGrid->TextMatrix(2, 3), "35.1235") << "the grid shows the cost so";
    showList();
    EXPECT_EQ(w->planList->TextMatrix(1, 2), "35.1235");
}

// Switching the kind of plan empties the line grid: the line left in the entry frame is no longer
// one the grid marks, and 确定 and 删除 wait for a line picked.
TEST_F(PlanMarkedRowTest, TheEntryFramesButtonsWaitForALineTheGridShows)
{
    exec("INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number)"
         " VALUES ('YHJHD012027000002', 'D01', 1, '2027', 80, 2);\n"
         "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJHD012027000002', 'P1', '2月', '换油', 80);\n");
    showYear("2027");
    clickCell(w->lineGrid, 2, 4);   // P1's February
    ASSERT_EQ(w->contentBox->toPlainText(), "换油");
    ASSERT_TRUE(w->deleteLineButton->isEnabled());
    press(w->monthlyOption);
    ASSERT_EQ(RowView(w->lineGrid).count(), 0);
    expectGreyToTheKeys({w->deleteLineButton, w->saveButton});
    EXPECT_EQ(lines(), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度养护计划详细 WHERE 内容 = '换油' AND 费用 = 80"), 1);
}

// The plan shown, deleted at another desk meanwhile: 删除计划 and 复制计划 tell it as deleted (not as
// submitted, nor as a copy that exists), write nothing, and the plan leaves the list and the window.
TEST_F(PlanMarkedRowTest, APlanDeletedElsewhereIsToldAsDeletedByTheListsButtons)
{
    exec("INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number)"
         " VALUES ('YHJHD012027000002', 'D01', 1, '2027', 80, 2);\n");
    struct Case {
        const char* year;
        QPushButton* PlanWindow::*button;
        const char* plan;
        QStringList told;
    };
    const Case cases[] = {
        {"2027", &PlanWindow::deletePlanButton, "YHJHD012027000002", {"是否要删除YHJHD012027000002?", "该计划已被删除"}},
        {"2026", &PlanWindow::copyPlanButton, "YHJHD012026000001", {"该计划已被删除"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        showYear(c.year);
        retype(w->yearBox, "2028");
        showList();
        secondConnection()->execute("DELETE FROM 设备年度维护计划 WHERE 计划编号 = ?", {QString(c.plan)});
        const int before = plans();
        dialogs->clear();
        dialogs->answers.enqueue(vbYes);
        press(w->*c.button);
        EXPECT_EQ(dialogs->texts(), c.told);
        EXPECT_EQ(plans(), before);
        EXPECT_EQ(RowView(w->planList).count(), 0);
        EXPECT_EQ(w->planLabel->text(), "计划编号：");
        Forms::unloadAll();
    }
}

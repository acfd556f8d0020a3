// The plan window through a planner's day with the keys: the plan list laid over the window keeps
// the keys until it is put away, a delete question leaves the keys off the delete buttons and the
// window in its mode, a submission refuses a plan another desk changed since it was read, and a
// cost stored beyond what a number holds is kept to its last digit when the line is saved.
#include "maintenance/plan_window.h"
#include "plan_fixture.h"
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace ui;

namespace {

class PlanDayTest : public MaintenanceTest {
protected:
    PlanWindow* w = nullptr;
    // Next year's unsubmitted plan with a line of each pump (costs 100 and 200, budget 300).
    void arrangeNextYearsPlan(const QString& firstCost = "100", const QString& budget = "300")
    {
        exec("INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number)"
             " VALUES ('YHJHD012027000002', 'D01', 1, '2027', '" + budget + "', 2);\n"
             "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJHD012027000002', 'P1', '1月', '更换轴承', '"
             + firstCost + "');\n"
             "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJHD012027000002', 'P2', '2月', '紧固底座', 200);\n");
    }
    // The plan window showing next year's plan.
    void openNextYearsPlan()
    {
        w = open<PlanWindow>("保养计划管理");
        choose(w->departmentBox, 0);
        retype(w->yearBox, "2027");
        press(w->queryButton);
        ASSERT_TRUE(w->planLabel->text().contains("YHJHD012027000002")) << w->planLabel->text().toStdString();
    }
    QWidget* focus() const { return w->focusWidget(); }
    bool focusIn(QWidget* part) const { return focus() && (focus() == part || part->isAncestorOf(focus())); }
};

}

// The list of a period's plans, opened by a query or by its button, holds the keys: Tab walks its
// own controls only, Esc puts it away and the keys go back to what opened it.
TEST_F(PlanDayTest, ThePlanListHoldsTheKeysUntilEscPutsItAway)
{
    exec("INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number)"
         " VALUES ('YHJHD01202612000002', 'D01', 0, '2026年12月', 100, 2);\n"
         "INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number)"
         " VALUES ('YHJHD01202612000003', 'D01', 0, '2026年12月', 120, 3);\n");
    w = open<PlanWindow>("保养计划管理");
    press(w->monthlyOption);
    const struct {
        const char* how;
        std::function<void()> openList;
        QWidget* opener;
    } openings[] = {
        {"a query finding two plans", [&] { choose(w->departmentBox, 0); }, w->departmentBox},
        {"the list button after 查询", [&] {
             press(w->queryButton);
             QTest::keyClick(focus(), Qt::Key_Escape);
             w->yearBox->setFocus(Qt::TabFocusReason);
             press(w->listButton);
         }, w->yearBox},
    };
    for (const auto& o : openings) {
        SCOPED_TRACE(o.how);
        o.openList();
        ASSERT_TRUE(w->listPanel->isVisible());
        EXPECT_TRUE(focusIn(w->listPanel));
        QSet<QWidget*> reached;
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(focus(), Qt::Key_Tab);
            ASSERT_TRUE(focusIn(w->listPanel)) << "Tab " << i + 1 << " left the list for " << focus()->metaObject()->className();
            reached << focus();
        }
        EXPECT_TRUE(reached.contains(w->planList));
        EXPECT_TRUE(reached.contains(w->newPlanButton));
        QTest::keyClick(focus(), Qt::Key_Escape);
        EXPECT_FALSE(w->listPanel->isVisible());
        EXPECT_EQ(focus(), o.opener);
    }
}

// After 新建计划 was refused, the keys put on the query bar beside the list still open (by a
// click, or by the refusal of a year typed wrong) walk the query bar: January 2027 typed, Tab, Tab
// and Enter query it, which asks before it makes a plan; nothing is made unasked.
TEST_F(PlanDayTest, KeysPutBesideTheOpenPlanListQueryThePeriodTypedAndAskBeforeAPlanIsMade)
{
    exec("INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, Serial_number)"
         " VALUES ('YHJHD01202612000002', 'D01', 0, '2026年12月', 2);\n");
    const struct {
        const char* how;
        std::function<void()> beforeNewPlan;
        const char* refusal;
        std::function<void()> toYearBox;
    } cases[] = {
        {"a click on the year box after a refusal of this month", [] {}, "2026年度有未提交的计划，目前不能建新的计划",
         [&] {
             choose(w->monthBox, 0);
             mouseClick(w->yearBox, w->yearBox->rect().center());
         }},
        {"the refusal of the year typed",
         [&] {
             choose(w->monthBox, 0);
             retype(w->yearBox, "207");
         },
         "请输入四位数字的年度", [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Forms::unloadAll();
        dialogs->clear();
        w = open<PlanWindow>("保养计划管理");
        press(w->monthlyOption);
        choose(w->departmentBox, 0);
        ASSERT_TRUE(w->planLabel->text().contains("YHJHD01202612000002")) << w->planLabel->text().toStdString();
        c.beforeNewPlan();
        press(w->listButton);
        ASSERT_TRUE(w->listPanel->isVisible());
        press(w->newPlanButton);
        EXPECT_EQ(dialogs->last(), c.refusal);
        c.toYearBox();
        ASSERT_EQ(focus(), w->yearBox);
        retype(w->yearBox, "2027");
        dialogs->answers.enqueue(vbNo);
        for (const Qt::Key k : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return})
            QTest::keyClick(focus(), k);
        EXPECT_EQ(dialogs->last(), "未找到计划，是否要新建计划？");
        EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度维护计划 WHERE 年月 = '2027年1月'"), 0);
        dialogs->answers.clear();
    }
}

// A delete question answered either way leaves the keys on what was deleted from, never on a
// button that deletes; a deleted line leaves the entry frame in its mode (添加 stays 添加).
TEST_F(PlanDayTest, ADeleteQuestionLeavesTheKeysOffTheDeleteButtonsAndTheModeAsItWas)
{
    // Next year's January plan beside the yearly one, with the same two lines.
    exec("INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number)"
         " VALUES ('YHJHD01202701000003', 'D01', 0, '2027年1月', 300, 3);\n"
         "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJHD01202701000003', 'P1', '1月', '更换轴承', 100);\n"
         "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJHD01202701000003', 'P2', '1月', '紧固底座', 200);\n");
    arrangeNextYearsPlan();
    const struct {
        const char* kind;
        const char* plan;
        std::function<void()> open;
        int row;   // 1号水泵's January content
    } kinds[] = {
        {"yearly", "YHJHD012027000002", [&] { openNextYearsPlan(); }, 2},
        {"monthly", "YHJHD01202701000003", [&] {
             w = open<PlanWindow>("保养计划管理");
             choose(w->departmentBox, 0);
             press(w->monthlyOption);
             retype(w->yearBox, "2027");
             choose(w->monthBox, 0);
             press(w->queryButton);
         }, 1},
    };
    for (const auto& k : kinds) {
        Forms::unloadAll();
        k.open();
        ASSERT_TRUE(w->planLabel->text().contains(k.plan)) << w->planLabel->text().toStdString();
        const struct {
            const char* what;
            QAbstractButton* button;
            int answer;
            QWidget* keysOn;
            int linesLeft;
        } cases[] = {
            {"删除 answered 否", w->deleteLineButton, vbNo, w->lineGrid, 2},
            {"删除计划 answered 否", w->deletePlanButton, vbNo, w->planList, 2},
            {"删除 answered 是", w->deleteLineButton, vbYes, w->lineGrid, 1},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(k.kind) + ": " + c.what);
            if (c.button == w->deletePlanButton)
                press(w->listButton);
            else
                clickCell(w->lineGrid, k.row, 2);
            ASSERT_EQ(w->addButton->text(), "添加");
            ASSERT_EQ(w->contentBox->toPlainText(), "更换轴承");
            c.button->setFocus(Qt::TabFocusReason);
            dialogs->answers.enqueue(c.answer);
            QTest::keyClick(c.button, Qt::Key_Space);
            EXPECT_EQ(focus(), c.keysOn) << focus()->metaObject()->className();
            EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度养护计划详细 WHERE 计划编号 = ?", {k.plan}), c.linesLeft);
            EXPECT_EQ(w->addButton->text(), "添加");
            EXPECT_EQ(w->contentBox->toPlainText(), "更换轴承");
            if (w->listPanel->isVisible())
                QTest::keyClick(focus(), Qt::Key_Escape);
        }
        EXPECT_FALSE(w->deleteLineButton->isEnabled());
        EXPECT_EQ(dialogs->texts().last(), "删除完成");
    }
}

// 提交审批 submits the plan the desk shows, not one another desk changed meanwhile: refused with
// a true message, nothing written, and the plan shown as it is now stored.
TEST_F(PlanDayTest, ASubmissionRefusesAPlanAnotherDeskChangedSinceItWasRead)
{
    const struct {
        const char* what;
        const char* atA;
        const char* budgetShown;
    } cases[] = {
        {"a line's cost and the budget", "UPDATE 设备年度养护计划详细 SET 费用 = 180 WHERE 设备编号 = 'P1';\n"
                                         "UPDATE 设备年度维护计划 SET 预算 = 380 WHERE 计划编号 = 'YHJHD012027000002'",
         "380.00"},
        {"a line added", "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用)"
                         " VALUES ('YHJHD012027000002', 'P2', '3月', '检查电机', 50);\n"
                         "UPDATE 设备年度维护计划 SET 预算 = 350 WHERE 计划编号 = 'YHJHD012027000002'",
         "350.00"},
        {"a line's content alone", "UPDATE 设备年度养护计划详细 SET 内容 = '更换轴承及油封' WHERE 设备编号 = 'P1'", "300.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM 设备养护计划审批 WHERE 计划编号 = 'YHJHD012027000002';\n"
             "DELETE FROM 设备年度养护计划详细 WHERE 计划编号 = 'YHJHD012027000002';\n"
             "DELETE FROM 设备年度维护计划 WHERE 计划编号 = 'YHJHD012027000002'");
        arrangeNextYearsPlan();
        Forms::unloadAll();
        openNextYearsPlan();
        ASSERT_TRUE(w->planLabel->text().endsWith("300.00")) << w->planLabel->text().toStdString();
        {
            const std::unique_ptr<Connection> a = secondConnection();
            for (const QString& statement : QString::fromUtf8(c.atA).split(";\n"))
                a->execute(statement);
        }
        dialogs->clear();
        press(w->submitButton);
        EXPECT_EQ(dialogs->texts().join(" | ").toStdString(), "这个计划刚被其他用户修改过，没有提交。已重新读入，请核对后再提交。");
        EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度维护计划 WHERE 计划编号 = 'YHJHD012027000002' AND 提交日期 IS NULL"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM 设备养护计划审批 WHERE 计划编号 = 'YHJHD012027000002'"), 0);
        EXPECT_TRUE(w->planLabel->text().endsWith(c.budgetShown)) << w->planLabel->text().toStdString();
        EXPECT_EQ(w->statusLabel->text(), "状态：未提交");
        // Read again, it goes through.
        dialogs->clear();
        press(w->submitButton);
        EXPECT_EQ(dialogs->texts().join(" | ").toStdString(), "提交成功");
        EXPECT_EQ(w->statusLabel->text().toStdString(), "状态：审批中");
    }
}

// A cost another program stored with parts of a cent shows them in the line grid as in its box.
TEST_F(PlanDayTest, ACostWithPartsOfACentShowsThemInTheGridAsInItsBox)
{
    arrangeNextYearsPlan("200.1234", "400.1234");
    openNextYearsPlan();
    clickCell(w->lineGrid, 2, 2);
    EXPECT_EQ(w->lineGrid->TextMatrix(2, 3).toStdString(), "200.1234");
    EXPECT_EQ(w->costBox->text().toStdString(), "200.1234");
}

// A line whose cost another program stored at the column's limit shows it to the last digit, and
// a save of its content alone keeps it as stored: nothing rounded, nothing refused.
TEST_F(PlanDayTest, ACostStoredAtTheColumnsLimitIsShownAndKeptToItsLastDigit)
{
    arrangeNextYearsPlan("999999999999999.9999", "999999999999999.9999");
    const QString stored = "SELECT CAST(费用 AS VARCHAR(40)) FROM 设备年度养护计划详细 WHERE 设备编号 = 'P1' AND 计划编号 = 'YHJHD012027000002'";
    const QString budget = "SELECT CAST(预算 AS VARCHAR(40)) FROM 设备年度维护计划 WHERE 计划编号 = 'YHJHD012027000002'";
    const QString costBefore = text(stored), budgetBefore = text(budget);
    // The embedded database holds the number nearest to it; PostgreSQL the decimal itself.
    const bool decimal = gConn.dialect().driver() == DbDriver::Postgres;
    if (decimal) {
        ASSERT_EQ(costBefore.toStdString(), "999999999999999.9999");
    }
    openNextYearsPlan();
    clickCell(w->lineGrid, 2, 2);
    if (decimal) {
        EXPECT_EQ(w->lineGrid->TextMatrix(2, 3).toStdString(), "999999999999999.9999");
        EXPECT_EQ(w->costBox->text().toStdString(), "999999999999999.9999");
    }
    replaceText(w->contentBox, "更换轴承及油封");
    dialogs->clear();
    press(w->saveButton);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(" | ").toStdString();
    EXPECT_EQ(text("SELECT 内容 FROM 设备年度养护计划详细 WHERE 设备编号 = 'P1' AND 计划编号 = 'YHJHD012027000002'"), "更换轴承及油封");
    EXPECT_EQ(text(stored).toStdString(), costBefore.toStdString());
    EXPECT_EQ(text(budget).toStdString(), budgetBefore.toStdString());
    if (decimal) {
        EXPECT_EQ(w->costBox->text().toStdString(), "999999999999999.9999");
    }
}

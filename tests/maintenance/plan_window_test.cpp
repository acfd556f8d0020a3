// The plan window as the planner uses it: the query and its offers, the monthly plan drawn from
// the approved yearly plan, lines added, replaced, edited and deleted with the budget kept, and
// submission, deletion and copying with their refused cases.
#include "maintenance/plan_window.h"
#include "maintenance/plan_store.h"
#include "plan_fixture.h"
#include "support/menu_windows.h"
#include "widgets/equipment_picker.h"
#include "platform/treeview.h"
#include "platform/vb.h"
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace ui;

namespace {

class PlanWindowTest : public MaintenanceTest {
protected:
    PlanWindow* w = nullptr;
    void openWindow() { w = open<PlanWindow>("保养计划管理"); }
    // The department chosen: the first query runs for the period in the query bar.
    void chooseDepartment()
    {
        ASSERT_EQ(w->departmentBox->count(), 1);
        choose(w->departmentBox, 0);
    }
    // `answer`: to the offer of a new plan, when one is expected.
    void queryYear(const QString& year, int answer = 0)
    {
        if (!w->yearlyOption->isChecked())
            press(w->yearlyOption);
        retype(w->yearBox, year);
        if (answer)
            dialogs->answers.enqueue(answer);
        press(w->queryButton);
    }
    void pickEquipment(const QString& code)
    {
        press(w->equipmentButton);
        clickNode(w->equipmentPicker->tree, "S" + code);
        press(w->equipmentPicker->chooseButton);
    }
    void enterLine(const QString& code, int month, const QString& content, const QString& cost)
    {
        pickEquipment(code);
        if (w->entryMonthBox->isEnabled())
            choose(w->entryMonthBox, month - 1);
        replaceText(w->contentBox, content);
        retype(w->costBox, cost);
        press(w->saveButton);
    }
    void showList()
    {
        if (!w->listPanel->isVisible())
            press(w->listButton);
    }
    QString newest() { return text("SELECT MAX(计划编号) FROM 设备年度维护计划 WHERE Serial_number = (SELECT MAX(Serial_number) FROM 设备年度维护计划)"); }
    QVariant budget(const QString& plan) { return gConn.scalar("SELECT 预算 FROM 设备年度维护计划 WHERE 计划编号 = ?", {plan}); }
    // A new yearly plan of 2027, the entry frame adding its first line; its number.
    QString newPlanReadyForLines()
    {
        openWindow();
        chooseDepartment();
        queryYear("2027", vbYes);
        if (w->addButton->text() == "添加")
            press(w->addButton);
        return newest();
    }
};

}

TEST_F(PlanWindowTest, QueriesOfferNewPlansOnlyForTheCurrentAndLaterPeriods)
{
    openWindow();
    EXPECT_FALSE(w->entryFrame->isEnabled());
    EXPECT_FALSE(w->monthBox->isEnabled());
    EXPECT_EQ(w->yearBox->text(), "2026");
    EXPECT_EQ(w->monthBox->currentText(), "12月");
    // Choosing the department queries this year's yearly plan: the approved one, picked at once.
    chooseDepartment();
    EXPECT_EQ(w->planLabel->text(), "计划编号：YHJHD012026000001        预算额：350.00");
    EXPECT_EQ(w->statusLabel->text(), "状态：审批通过");
    EXPECT_EQ(w->lineGrid->Rows(), 4);   // two header rows, P1 and P2
    EXPECT_EQ(w->lineGrid->TextMatrix(2, 1), "P1 1号水泵");
    EXPECT_EQ(w->lineGrid->TextMatrix(2, 2), "试运行");
    EXPECT_EQ(w->lineGrid->TextMatrix(2, 24), "清洗过滤器");
    EXPECT_EQ(w->lineGrid->TextMatrix(3, 25), "200.00");
    EXPECT_EQ(w->lineGrid->TextMatrix(3, 2), "");
    EXPECT_FALSE(w->entryFrame->isEnabled());
    EXPECT_FALSE(w->submitButton->isEnabled());
    EXPECT_TRUE(dialogs->messages.isEmpty());

    struct Case {
        const char* year;
        int month;   // 0: yearly
        const char* told;
    };
    const Case cases[] = {
        {"2025", 0, "未找到计划"},
        {"2026", 11, "未找到计划"},                    // a month gone by
        {"2027", 3, "未找到计划，是否要新建计划？"},   // a later year's early month is not past
        {"2027", 0, "未找到计划，是否要新建计划？"},
        {"20x7", 0, "请输入四位数字的年度"},
        {"999", 0, "请输入四位数字的年度"},
    };
    for (const Case& c : cases) {
        dialogs->clear();
        dialogs->answers.clear();
        if (c.month == 0) {
            queryYear(c.year, vbNo);
        } else {
            press(w->monthlyOption);
            retype(w->yearBox, c.year);
            choose(w->monthBox, c.month - 1);
            dialogs->answers.enqueue(vbNo);
            press(w->queryButton);
        }
        EXPECT_EQ(dialogs->last(), c.told) << c.year << " " << c.month;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度维护计划"), 1);
}

namespace {
// Notes what the plan window shows at the moment a message comes up.
class NotingDialogs : public ScriptedDialogs {
public:
    std::function<QString()> shown;
    QStringList seen;
    int message(const QString& text, int flags, const QString& title) override
    {
        seen << shown();
        return ScriptedDialogs::message(text, flags, title);
    }
};
}

// A period without a plan shows no plan: not while the window asks about a new one, and not
// after the answer.
TEST_F(PlanWindowTest, APeriodWithoutAPlanShowsNoPlan)
{
    exec("INSERT INTO 设备养护计划审批 (计划编号, 环节, 部门, 岗位, 姓名, 审批意见, 同意, 审批时间) VALUES "
         "('YHJHD012026000001', 1, 'D01', 'P0101', '王建国', '同意', 1, '2025-12-02 09:00:00');\n"
         "INSERT INTO 设备养护计划审批 (计划编号, 环节, 部门, 岗位, 姓名, 审批意见, 同意, 审批时间) VALUES "
         "('YHJHD012026000001', 2, 'D01', 'P0118', '何志明', '同意', 1, '2025-12-03 09:00:00')");
    auto noting = std::make_shared<NotingDialogs>();
    setDialogHandler(noting);
    openWindow();
    // The header, the status, the approvals' rows and whether the grid holds lines.
    const QString empty = "计划编号：|状态：|1|no lines";
    noting->shown = [this] {
        return w->planLabel->text() + "|" + w->statusLabel->text() + "|" + QString::number(w->approvalGrid->Rows()) + "|"
               + (w->lineGrid->Rows() == w->lineGrid->FixedRows() ? "no lines" : "lines");
    };
    struct Case {
        const char* year;
        int month;   // 0: yearly
        int answer;  // to the offer of a new plan; 0: no offer (a past period)
    };
    const Case cases[] = {{"2027", 0, vbNo}, {"2025", 0, 0}, {"2027", 3, vbNo}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.year) + " " + std::to_string(c.month));
        // This year's approved plan on show first.
        if (w->departmentBox->currentIndex() < 0)
            chooseDepartment();
        else
            queryYear("2026");
        ASSERT_EQ(w->statusLabel->text(), "状态：审批通过");
        ASSERT_GT(w->approvalGrid->Rows(), 1);
        noting->seen.clear();
        if (c.answer)
            noting->answers.enqueue(c.answer);
        if (c.month == 0) {
            queryYear(c.year);
        } else {
            press(w->monthlyOption);
            retype(w->yearBox, c.year);
            choose(w->monthBox, c.month - 1);
            press(w->queryButton);
        }
        EXPECT_EQ(noting->seen, QStringList{empty});
        EXPECT_EQ(noting->shown(), empty);
        EXPECT_FALSE(w->entryFrame->isEnabled());
        EXPECT_FALSE(w->submitButton->isEnabled());
    }
    setDialogHandler(dialogs);
}

TEST_F(PlanWindowTest, AMonthlyPlanStartsAsItsMonthsShareOfTheApprovedYearlyPlan)
{
    openWindow();
    press(w->monthlyOption);
    ASSERT_TRUE(w->monthBox->isEnabled());
    dialogs->answers.enqueue(vbYes);
    chooseDepartment();
    EXPECT_EQ(dialogs->texts(), QStringList{"未找到计划，是否要新建计划？"});
    const QString plan = newest();
    EXPECT_EQ(plan, "YHJHD01202612000002");
    EXPECT_EQ(w->statusLabel->text(), "状态：新建计划");
    EXPECT_EQ(w->planLabel->text(), "计划编号：YHJHD01202612000002        预算额：300.00");
    EXPECT_EQ(w->lineGrid->Rows(), 3);
    EXPECT_EQ(w->lineGrid->TextMatrix(1, 2) + "|" + w->lineGrid->TextMatrix(2, 2), "清洗过滤器|检查轴承");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度养护计划详细 WHERE 计划编号 = ? AND 月份 = '12月'", {plan}), 2);
    // Its lines take its own month: the entry month cannot be changed.
    EXPECT_EQ(w->entryMonthBox->currentText(), "12月");
    EXPECT_FALSE(w->entryMonthBox->isEnabled());
    EXPECT_EQ(w->addButton->text(), "取消");
    EXPECT_TRUE(w->entryFrame->isEnabled());
    // The new plan is listed and selected.
    EXPECT_EQ(w->planList->Rows(), 2);
    EXPECT_EQ(w->planList->TextMatrix(1, 3), "未提交");

    // A second plan of the month is refused while this one is live.
    dialogs->clear();
    showList();
    press(w->newPlanButton);
    EXPECT_EQ(dialogs->last(), "2026年度有未提交的计划，目前不能建新的计划");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度维护计划"), 2);

    // Without an approved yearly plan a monthly plan starts empty, its budget unset.
    exec("UPDATE 设备年度维护计划 SET 通过 = 0 WHERE 计划编号 = 'YHJHD012026000001'");
    retype(w->yearBox, "2026");
    choose(w->monthBox, 11);
    gConn.execute("DELETE FROM 设备年度养护计划详细 WHERE 计划编号 = ?", {plan});
    gConn.execute("DELETE FROM 设备年度维护计划 WHERE 计划编号 = ?", {plan});
    dialogs->answers.enqueue(vbYes);
    press(w->queryButton);
    EXPECT_EQ(w->lineGrid->Rows(), 1);
    EXPECT_TRUE(budget(newest()).isNull());
}

TEST_F(PlanWindowTest, ACostThatIsNoPlainSumOfMoneyIsRefusedAndNothingIsWritten)
{
    openWindow();
    chooseDepartment();
    queryYear("2027", vbYes);
    const QString plan = newest();
    pickEquipment("P1");
    choose(w->entryMonthBox, 2);
    replaceText(w->contentBox, "更换机械密封");
    // Typed, a third decimal stops at its key, by a message the user answers.
    dialogs->clear();
    retype(w->costBox, "12.345");
    EXPECT_EQ(w->costBox->text(), "12.34");
    EXPECT_EQ(dialogs->texts(), QStringList{"预算只能输入最多两位小数的金额"});
    EXPECT_TRUE(dialogs->notices.isEmpty());
    // Pasted past the keys, the save refuses it.
    const std::pair<const char*, const char*> refused[] = {
        {"12.345", "预算只能输入最多两位小数的金额"},
        {"-5", "预算不能为负数"},
        {"abc", "预算只能输入数字和小数点"},
        {"10000000000000", "预算不能超过9999999999999.99"},
    };
    for (const auto& [pasted, told] : refused) {
        retype(w->costBox, "");
        paste(w->costBox, pasted);
        dialogs->clear();
        press(w->saveButton);
        EXPECT_EQ(dialogs->texts(), QStringList{told}) << pasted;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度养护计划详细 WHERE 计划编号 = ?", {plan}), 0);
    // The store holds a line's cost to the same rule.
    maintenance::PlanLine l;
    l.plan = plan;
    l.equipment = "P1";
    l.month = "3月";
    l.content = "更换机械密封";
    for (const double cost : {12.345, -5.0}) {
        l.cost = cost;
        EXPECT_NE(maintenance::saveLine(gConn, l, std::nullopt), maintenance::Outcome::Done) << cost;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度养护计划详细 WHERE 计划编号 = ?", {plan}), 0);
    EXPECT_TRUE(budget(plan).isNull());
}

TEST_F(PlanWindowTest, TheCostBoxShowsTheStoredAmountWholeAndAContentEditKeepsIt)
{
    openWindow();
    chooseDepartment();
    queryYear("2027", vbYes);
    const QString plan = newest();
    struct Case {
        int month;
        const char* cost;
        const char* label;
    };
    for (const Case& c : {Case{1, "12345.67", "12345.67"}, Case{2, "12345678.91", "12358024.58"}}) {
        SCOPED_TRACE(c.cost);
        if (w->addButton->text() == "添加")
            press(w->addButton);
        enterLine("P1", c.month, "试运行", c.cost);
        EXPECT_EQ(w->costBox->text(), c.cost) << "after 确定";
        clickCell(w->lineGrid, 2, 2 * c.month);
        EXPECT_EQ(w->costBox->text(), c.cost) << "the line clicked again";
        // Only the content changes; the cost and the budget stay.
        replaceText(w->contentBox, "试运行并清洗");
        dialogs->clear();
        press(w->saveButton);
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
        EXPECT_EQ(text("SELECT 内容 FROM 设备年度养护计划详细 WHERE 计划编号 = ? AND 月份 = ?", {plan, QString("%1月").arg(c.month)}),
                  "试运行并清洗");
        EXPECT_EQ(vb::centsText(vb::toCents(gConn.scalar("SELECT 费用 FROM 设备年度养护计划详细 WHERE 计划编号 = ? AND 月份 = ?",
                                                          {plan, QString("%1月").arg(c.month)}).toDouble())),
                  c.cost);
        EXPECT_EQ(w->planLabel->text().toStdString(), ("计划编号：" + plan + "        预算额：" + c.label).toStdString());
    }
}

TEST_F(PlanWindowTest, YearlyLinesAreAddedReplacedEditedAndDeletedWithTheBudgetKept)
{
    openWindow();
    chooseDepartment();
    queryYear("2027", vbYes);
    const QString plan = newest();
    ASSERT_EQ(plan, "YHJHD012027000002");
    EXPECT_EQ(w->addButton->text(), "取消");
    EXPECT_FALSE(w->deleteLineButton->isEnabled());

    enterLine("P1", 3, "更换机械密封", "120");
    const qint64 id = gConn.scalar("SELECT ID FROM 设备年度养护计划详细 WHERE 计划编号 = ?", {plan}).toLongLong();
    EXPECT_EQ(w->lineGrid->TextMatrix(2, 6), "更换机械密封");
    EXPECT_EQ(w->lineGrid->TextMatrix(2, 7), "120.00");
    EXPECT_EQ(w->lineGrid->TextMatrix(2, 28), QString::number(id));
    EXPECT_EQ(w->planLabel->text(), "计划编号：" + plan + "        预算额：120.00");
    EXPECT_EQ(w->addButton->text(), "添加");
    EXPECT_TRUE(w->deleteLineButton->isEnabled());

    // 确定 again edits the line just added, not another one.
    retype(w->costBox, "150");
    press(w->saveButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度养护计划详细 WHERE 计划编号 = ?", {plan}), 1);
    EXPECT_DOUBLE_EQ(budget(plan).toDouble(), 150);

    // The same equipment and month again: replaced only when the user says so, keeping its ID.
    press(w->addButton);
    dialogs->answers.enqueue(vbNo);
    enterLine("P1", 3, "另一项内容", "10");
    EXPECT_EQ(dialogs->last(), "P1 1号水泵 的 3月计划已经存在，是否要替换？");
    EXPECT_EQ(text("SELECT 内容 FROM 设备年度养护计划详细 WHERE ID = ?", {id}), "更换机械密封");
    EXPECT_EQ(w->addButton->text(), "取消");
    dialogs->answers.enqueue(vbYes);
    press(w->saveButton);
    EXPECT_EQ(text("SELECT 内容 FROM 设备年度养护计划详细 WHERE ID = ?", {id}), "另一项内容");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度养护计划详细 WHERE 计划编号 = ?", {plan}), 1);

    // Another piece of equipment gets a row of its own, numbered after the last.
    press(w->addButton);
    enterLine("P2", 11, "三行内容\n第二行\n第三行", "40.5");
    EXPECT_EQ(w->lineGrid->Rows(), 4);
    EXPECT_EQ(w->lineGrid->TextMatrix(3, 0), "2");
    EXPECT_EQ(w->lineGrid->TextMatrix(3, 23), "40.50");
    EXPECT_GT(w->lineGrid->RowHeight(3), w->lineGrid->RowHeight(2));
    EXPECT_DOUBLE_EQ(budget(plan).toDouble(), 50.5);

    // An empty month of a row presets the equipment and the month for adding.
    clickCell(w->lineGrid, 3, 10);
    EXPECT_EQ(w->addButton->text(), "取消");
    EXPECT_EQ(w->equipmentBox->text(), "P2 2号水泵");
    EXPECT_EQ(w->entryMonthBox->currentText(), "5月");
    EXPECT_FALSE(w->deleteLineButton->isEnabled());

    // Deleting a line empties its month only and the budget follows; the last one leaves none.
    clickCell(w->lineGrid, 2, 6);
    EXPECT_EQ(w->contentBox->toPlainText(), "另一项内容");
    dialogs->answers.enqueue(vbYes);
    press(w->deleteLineButton);
    EXPECT_EQ(dialogs->texts().mid(dialogs->texts().size() - 2),
              (QStringList{"是否要删除P1 1号水泵的3月份的维保计划?", "删除完成"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度养护计划详细 WHERE ID = ?", {id}), 0);
    EXPECT_DOUBLE_EQ(budget(plan).toDouble(), 40.5);
    clickCell(w->lineGrid, 2, 22);   // P1 has no line left: P2's row is the first
    EXPECT_EQ(w->equipmentBox->text(), "P2 2号水泵");
    dialogs->answers.enqueue(vbYes);
    press(w->deleteLineButton);
    EXPECT_TRUE(budget(plan).isNull());
    EXPECT_EQ(w->planLabel->text(), "计划编号：" + plan + "        预算额：");
}

// The plan's own equipment picker: headed for choosing equipment, not for a repair request, and
// a double click on a piece chooses it as 选择 does.
TEST_F(PlanWindowTest, TheEquipmentPickerIsHeadedForThePlanAndADoubleClickChooses)
{
    openWindow();
    chooseDepartment();
    queryYear("2027", vbYes);
    press(w->equipmentButton);
    ASSERT_TRUE(w->equipmentPicker->isVisible());
    EXPECT_EQ(w->equipmentPicker->heading->text(), "设备选择");
    doubleClickNode(w->equipmentPicker->tree, "SP1");
    EXPECT_FALSE(w->equipmentPicker->isVisible());
    EXPECT_EQ(w->equipmentBox->text(), "P1 1号水泵");
    EXPECT_EQ(QApplication::focusWidget(), w->entryMonthBox);
}

TEST_F(PlanWindowTest, SubmissionOpensStepOneOnceAndLocksTheLines)
{
    openWindow();
    chooseDepartment();
    queryYear("2027", vbYes);
    const QString plan = newest();
    enterLine("P1", 3, "更换机械密封", "120");

    // Without step 1 in the path nothing is written.
    exec("UPDATE 设备养护计划审批流程 SET 计划部门 = 'X' WHERE 计划部门 = 'D01'");
    dialogs->clear();
    press(w->submitButton);
    EXPECT_EQ(dialogs->last(), "D01 工程部的审批路径未设置，请先设置审批路径");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备养护计划审批"), 0);
    EXPECT_EQ(w->statusLabel->text(), "状态：新建计划");
    exec("UPDATE 设备养护计划审批流程 SET 计划部门 = 'D01' WHERE 计划部门 = 'X'");

    press(w->submitButton);
    EXPECT_EQ(dialogs->last(), "提交成功");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备养护计划审批 WHERE 计划编号 = ? AND 环节 = 1 AND 岗位 = 'P0101' AND 审批时间 IS NULL", {plan}), 1);
    EXPECT_FALSE(text("SELECT 提交日期 FROM 设备年度维护计划 WHERE 计划编号 = ?", {plan}).isEmpty());
    EXPECT_EQ(w->statusLabel->text(), "状态：审批中");
    EXPECT_EQ(w->planList->TextMatrix(w->planList->Rows() - 1, 3), "审批中");
    EXPECT_FALSE(w->entryFrame->isEnabled());
    EXPECT_FALSE(w->submitButton->isEnabled());
    EXPECT_FALSE(w->deletePlanButton->isEnabled());
    EXPECT_TRUE(w->copyPlanButton->isEnabled());
    EXPECT_EQ(w->approvalGrid->Rows(), 2);
    EXPECT_EQ(w->approvalGrid->TextMatrix(1, 1), "工程部");
    EXPECT_EQ(w->approvalGrid->TextMatrix(1, 2), "");
}

TEST_F(PlanWindowTest, AWindowLeftOpenCannotChangeOrSubmitAPlanSubmittedElsewhere)
{
    openWindow();
    chooseDepartment();
    queryYear("2027", vbYes);
    const QString plan = newest();
    enterLine("P1", 3, "更换机械密封", "120");
    // Another workstation submits the plan meanwhile.
    gConn.execute("UPDATE 设备年度维护计划 SET 提交日期 = ? WHERE 计划编号 = ?", {QDateTime(QDate(2026, 12, 13), QTime(9, 0)), plan});
    gConn.insert("设备养护计划审批", {{"计划编号", plan}, {"环节", 1}, {"部门", "D01"}, {"岗位", "P0101"}});

    retype(w->costBox, "999");
    press(w->saveButton);
    EXPECT_EQ(dialogs->last(), "该计划已经提交了审批，不能修改");
    EXPECT_DOUBLE_EQ(gConn.scalar("SELECT 费用 FROM 设备年度养护计划详细 WHERE 计划编号 = ?", {plan}).toDouble(), 120);
    // The window now shows the plan as it is.
    EXPECT_EQ(w->statusLabel->text(), "状态：审批中");
    EXPECT_FALSE(w->submitButton->isEnabled());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备养护计划审批 WHERE 计划编号 = ?", {plan}), 1);
}

TEST_F(PlanWindowTest, PlansAreDeletedOnlyUnsubmittedAndUnorderedAndCopiedIntoAFreePeriod)
{
    openWindow();
    chooseDepartment();
    // Copying this year's approved plan into 2027, twice.
    retype(w->yearBox, "2027");
    showList();
    press(w->copyPlanButton);
    const QString copy = newest();
    EXPECT_EQ(copy, "YHJHD012027000002");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度养护计划详细 WHERE 计划编号 = ? AND 维保单 IS NULL", {copy}), 3);
    EXPECT_DOUBLE_EQ(budget(copy).toDouble(), 350);
    EXPECT_TRUE(text("SELECT 提交日期 FROM 设备年度维护计划 WHERE 计划编号 = ?", {copy}).isEmpty());
    press(w->copyPlanButton);
    EXPECT_EQ(dialogs->last(), "2027年度计划已经存在，不能复制");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度维护计划"), 2);

    // The copy: an order made from one of its lines keeps it.
    queryYear("2027");
    EXPECT_EQ(w->statusLabel->text(), "状态：未提交");
    const qint64 line = gConn.scalar("SELECT MIN(ID) FROM 设备年度养护计划详细 WHERE 计划编号 = ?", {copy}).toLongLong();
    gConn.insert("设备维保单", {{"维保单编号", "WBD000001"}, {"维保ID", line}, {"维保计划编号", copy}});
    showList();
    dialogs->answers.enqueue(vbYes);
    press(w->deletePlanButton);
    EXPECT_EQ(dialogs->last(), "该计划已有养护单，不能删除");
    // Voided, the order no longer holds it.
    exec("UPDATE 设备维保单 SET 作废日期 = '2026-12-13 09:00:00'");
    dialogs->answers.enqueue(vbYes);
    press(w->deletePlanButton);
    EXPECT_EQ(dialogs->texts().mid(dialogs->texts().size() - 2), (QStringList{"是否要删除" + copy + "?", "删除完成"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度维护计划 WHERE 计划编号 = ?", {copy}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度养护计划详细 WHERE 计划编号 = ?", {copy}), 0);
    EXPECT_EQ(w->planLabel->text(), "计划编号：");
    EXPECT_EQ(w->lineGrid->Rows(), 2);
    EXPECT_EQ(w->planList->Rows(), 1);

    // A plan submitted from another workstation after it was shown is not deleted.
    queryYear("2027", vbYes);
    const QString fresh = newest();
    gConn.execute("UPDATE 设备年度维护计划 SET 提交日期 = ? WHERE 计划编号 = ?", {QDateTime(QDate(2026, 12, 13), QTime(9, 0)), fresh});
    showList();
    dialogs->answers.enqueue(vbYes);
    press(w->deletePlanButton);
    EXPECT_EQ(dialogs->last(), "该计划已经提交了审批，不能删除");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度维护计划 WHERE 计划编号 = ?", {fresh}), 1);
}

TEST_F(PlanWindowTest, MonthlyLinesTakeThePlansMonthAndDeletingRenumbersTheRest)
{
    openWindow();
    press(w->monthlyOption);
    retype(w->yearBox, "2027");
    choose(w->monthBox, 4);   // 5月
    dialogs->answers.enqueue(vbYes);
    chooseDepartment();
    const QString plan = newest();
    ASSERT_EQ(plan, "YHJHD01202705000002");
    EXPECT_EQ(w->lineGrid->Rows(), 1);   // no approved yearly plan of 2027
    EXPECT_EQ(w->entryMonthBox->currentText(), "5月");
    enterLine("P1", 5, "检查", "");
    press(w->addButton);
    enterLine("P1", 5, "再检查", "20");
    press(w->addButton);
    enterLine("P2", 5, "换油", "30");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度养护计划详细 WHERE 计划编号 = ? AND 月份 = '5月'", {plan}), 3);
    EXPECT_EQ(w->lineGrid->Rows(), 4);
    EXPECT_EQ(w->lineGrid->TextMatrix(1, 3), "0.00");   // an empty cost is stored as 0
    EXPECT_DOUBLE_EQ(budget(plan).toDouble(), 50);

    clickCell(w->lineGrid, 2, 2);
    EXPECT_EQ(w->contentBox->toPlainText(), "再检查");
    dialogs->answers.enqueue(vbYes);
    press(w->deleteLineButton);
    EXPECT_EQ(w->lineGrid->Rows(), 3);
    EXPECT_EQ(w->lineGrid->TextMatrix(1, 0) + w->lineGrid->TextMatrix(2, 0), "12");
    EXPECT_EQ(w->lineGrid->TextMatrix(2, 2), "换油");
    EXPECT_DOUBLE_EQ(budget(plan).toDouble(), 30);
}

TEST_F(PlanWindowTest, TheYearBoxTakesDigitsOnlyAndRefusesAYearOutOfRange)
{
    openWindow();
    chooseDepartment();
    struct Case {
        const char* entered;
        bool pasted;
        const char* shown;   // what the box holds
        const char* told;
    };
    const Case cases[] = {
        {"99999", false, "99999", "请输入四位数字的年度"},
        {" 2016 ", false, "2016", "未找到计划"},
        {" 2016 ", true, "2016", "未找到计划"},
        {"2O26年", true, "226", "请输入四位数字的年度"},
        // A pasted point stays: left out, it would make another year of the digits around it.
        {"2026.5", true, "2026.5", "请输入四位数字的年度"},
        {"9999", false, "9999", "年度应在1900年至2036年之间，请重新输入"},
        {"2037", true, "2037", "年度应在1900年至2036年之间，请重新输入"},
        {"1899", false, "1899", "年度应在1900年至2036年之间，请重新输入"},
        {"2036", false, "2036", "未找到计划，是否要新建计划？"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entered) + (c.pasted ? " pasted" : " typed"));
        dialogs->clear();
        dialogs->answers.clear();
        if (c.pasted) {
            retype(w->yearBox, "");
            paste(w->yearBox, c.entered);
        } else {
            retype(w->yearBox, c.entered);
        }
        EXPECT_EQ(w->yearBox->text(), c.shown);
        dialogs->answers.enqueue(vbNo);
        press(w->queryButton);
        EXPECT_EQ(dialogs->last(), c.told);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度维护计划"), 1);
}

// Costs and budgets show whole wherever the plan shows them: the yearly grid's 预算 cells, read
// or just entered, and the plan list's 预算; a number is never cut with "…".
TEST_F(PlanWindowTest, CostsAndBudgetsShowWhole)
{
    exec("UPDATE 设备年度养护计划详细 SET 费用 = 12345678.91 WHERE 设备编号 = 'P1' AND 月份 = '12月';\n"
         "UPDATE 设备年度养护计划详细 SET 费用 = 99999999999.99 WHERE 设备编号 = 'P2' AND 月份 = '12月';\n"
         "UPDATE 设备年度维护计划 SET 预算 = 99999999999.99 WHERE 计划编号 = 'YHJHD012026000001';\n");
    openWindow();
    chooseDepartment();
    FlexGrid* g = w->lineGrid;
    ASSERT_EQ(g->TextMatrix(2, 1), "P1 1号水泵");
    const auto expectWhole = [](FlexGrid* grid, int row, int col, const QString& text) {
        bool cut = true;
        EXPECT_EQ(grid->shownText(row, col, &cut), text) << row << "," << col;
        EXPECT_FALSE(cut) << row << "," << col;
        EXPECT_LE(grid->fontMetrics().horizontalAdvance(text) + 6, grid->cellRect(row, col).width())
            << "on one line: " << row << "," << col;
    };
    expectWhole(g, 2, 25, "12345678.91");
    expectWhole(g, 3, 25, "99999999999.99");
    expectWhole(g, 2, 3, "50.00");
    showList();
    ASSERT_EQ(w->planList->TextMatrix(1, 1), "YHJHD012026000001");
    expectWhole(w->planList, 1, 2, "99999999999.99");
    press(w->closeListButton);

    // A cost just entered shows whole too.
    queryYear("2027", vbYes);
    if (w->addButton->text() == "添加")
        press(w->addButton);
    enterLine("P2", 3, "试运行", "9876543210.12");
    ASSERT_EQ(g->TextMatrix(2, 1), "P2 2号水泵");
    expectWhole(g, 2, 7, "9876543210.12");
}

TEST_F(PlanWindowTest, ALineThatWouldTakeTheBudgetPastThirteenDigitsIsRefused)
{
    const QString plan = newPlanReadyForLines();
    const QString refused = "计划的预算额（各项预算之和）超过了金额的上限（整数部分最多 13 位），这一项没有保存";
    struct Case {
        const char* equipment;
        int month;
        const char* cost;
        QString told;         // empty: saved
        const char* budget;   // the budget stored and shown after it
    };
    const Case cases[] = {
        {"P1", 1, "9999999999999.98", "", "9999999999999.98"},
        {"P2", 1, "0.01", "", "9999999999999.99"},   // the sum up to the last cent the rule allows
        {"P2", 2, "0.01", refused, "9999999999999.99"},
    };
    for (const Case& c : cases) {
        dialogs->clear();
        if (w->addButton->text() == "添加")
            press(w->addButton);
        enterLine(c.equipment, c.month, "检查", c.cost);
        EXPECT_EQ(dialogs->texts(), c.told.isEmpty() ? QStringList{} : QStringList{c.told}) << c.cost;
        EXPECT_EQ(QString::number(budget(plan).toDouble(), 'f', 2), c.budget) << c.cost;
        EXPECT_EQ(w->planLabel->text(), "计划编号：" + plan + "        预算额：" + c.budget) << c.cost;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度养护计划详细 WHERE 计划编号 = ?", {plan}), 2);
}

TEST_F(PlanWindowTest, ALineAnotherDeskChangedMeanwhileIsNotDeleted)
{
    const QString plan = newPlanReadyForLines();
    enterLine("P1", 3, "检查", "10");
    ASSERT_EQ(count("SELECT COUNT(*) FROM 设备年度养护计划详细 WHERE 计划编号 = ?", {plan}), 1);
    secondConnection()->execute("UPDATE 设备年度养护计划详细 SET 内容 = '检查并更换密封' WHERE 计划编号 = ?", {plan});
    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    press(w->deleteLineButton);
    EXPECT_EQ(dialogs->texts(), (QStringList{"是否要删除P1 1号水泵的3月份的维保计划?",
                                             "这一项养护计划刚被其他用户保存过，已重新读入，请核对后再修改。"}));
    EXPECT_EQ(text("SELECT 内容 FROM 设备年度养护计划详细 WHERE 计划编号 = ?", {plan}), "检查并更换密封");
    EXPECT_EQ(w->contentBox->toPlainText(), "检查并更换密封");
}

// 预算 follows the rule of every amount box: a key it refuses is told at the key and leaves the
// box as it was (a letter beside the box, a digit that would change the amount by a message the
// user answers), and 确定 stores what the box shows, again and again; a pasted amount the rule
// refuses is refused by name.
TEST_F(PlanWindowTest, ACostStoresWhatItsBoxShowsAfterARefusedKey)
{
    const QString plan = newPlanReadyForLines();
    struct Case {
        int month;
        const char* typed;
        const char* shown;    // in the box after the keys
        const char* told;     // at the refused key
        bool answered;        // by a message, else beside the box
        const char* stored;
    };
    const Case cases[] = {
        {1, "12abc", "12", "只能输入数字和小数点", false, "12.00"},
        {2, "1234.567", "1234.56", "预算只能输入最多两位小数的金额", true, "1234.56"},
        {3, "1.125", "1.12", "预算只能输入最多两位小数的金额", true, "1.12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (w->addButton->text() == "添加")
            press(w->addButton);
        pickEquipment("P1");
        choose(w->entryMonthBox, c.month - 1);
        replaceText(w->contentBox, "检查");
        dialogs->clear();
        retype(w->costBox, c.typed);
        EXPECT_EQ(w->costBox->text(), c.shown);
        QStringList told = c.answered ? dialogs->texts() : dialogs->notices;   // once for each key refused
        told.removeDuplicates();
        EXPECT_EQ(told, QStringList{c.told});
        EXPECT_TRUE((c.answered ? dialogs->notices : dialogs->texts()).isEmpty());
        // 确定, and 确定 again without a change.
        for (int again = 0; again < 2; ++again) {
            dialogs->clear();
            press(w->saveButton);
            EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
            EXPECT_EQ(vb::centsText(vb::toCents(gConn.scalar("SELECT 费用 FROM 设备年度养护计划详细 WHERE 计划编号 = ? AND 月份 = ?",
                                                              {plan, QString("%1月").arg(c.month)}).toDouble())),
                      c.stored);
            EXPECT_EQ(w->costBox->text(), c.stored);
        }
    }
    EXPECT_EQ(w->planLabel->text(), "计划编号：" + plan + "        预算额：1247.68");

    // Pasted, 1.125 stays whole in the box and 确定 refuses it by name, storing nothing of it.
    retype(w->costBox, "");
    paste(w->costBox, "1.125");
    EXPECT_EQ(w->costBox->text(), "1.125");
    dialogs->clear();
    press(w->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"预算只能输入最多两位小数的金额"});
    EXPECT_EQ(vb::centsText(vb::toCents(gConn.scalar("SELECT 费用 FROM 设备年度养护计划详细 WHERE 计划编号 = ? AND 月份 = '3月'",
                                                      {plan}).toDouble())),
              "1.12");
}

// The plan's equipment tree takes the keyboard: the arrow keys move, and Enter on a piece picks it
// as a click and 选择 do (a double click as well); Enter on a category picks nothing. After a pick
// the keys go on to the line's next field.
TEST_F(PlanWindowTest, EnterPicksThePieceTheArrowKeysReached)
{
    exec("INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('01', '给排水系统', NULL, 0)");
    openWindow();
    chooseDepartment();
    queryYear("2027", vbYes);
    TreeView* tree = w->equipmentPicker->tree;
    struct Case {
        const char* clicked;   // where the mouse left the tree
        int downs;             // then the arrow key down so often
        const char* picked;    // by Enter; empty: the tree stays open
    };
    // Enter on a category closes it, and again opens it, picking nothing.
    const Case cases[] = {
        {"T01", 0, ""},
        {"T01", 0, ""},
        {"T01", 1, "P1 1号水泵"},
        {"SP1", 1, "P2 2号水泵"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clicked) + " " + std::to_string(c.downs));
        w->equipmentBox->clear();
        if (!w->equipmentPicker->isVisible())
            press(w->equipmentButton);
        ASSERT_TRUE(w->equipmentPicker->isVisible());
        clickNode(tree, c.clicked);
        for (int i = 0; i < c.downs; ++i)
            key(tree, Qt::Key_Down);
        EXPECT_EQ(w->equipmentPicker->chooseButton->isEnabled(), *c.picked != 0) << "选择 follows the keys";
        key(tree, Qt::Key_Return, "\r");
        EXPECT_EQ(w->equipmentPicker->isVisible(), !*c.picked);
        if (!*c.picked) {
            EXPECT_EQ(tree->node("T01")->isExpanded(), &c == &cases[1]);
        }
        EXPECT_EQ(w->equipmentBox->text(), c.picked);
        if (*c.picked) {
            EXPECT_EQ(QApplication::focusWidget(), w->entryMonthBox);
        }
    }
    // The piece picked is the line's: 确定 stores it.
    choose(w->entryMonthBox, 4);
    replaceText(w->contentBox, "检查");
    retype(w->costBox, "10");
    dialogs->clear();
    press(w->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(text("SELECT 设备编号 FROM 设备年度养护计划详细 WHERE 计划编号 = ?", {newest()}), "P2");
}

// Switching the kind of plan lays out the line grid for that kind, without lines, and changes
// nothing else: the plan shown, its status and approvals and the plan list stay, so the plan can be
// copied into a period of the other kind.
TEST_F(PlanWindowTest, SwitchingTheKindOfPlanKeepsThePlanShownForACopyIntoTheOtherKind)
{
    exec("INSERT INTO 设备养护计划审批 (计划编号, 环节, 部门, 岗位, 姓名, 审批意见, 同意, 审批时间) VALUES "
         "('YHJHD012026000001', 1, 'D01', 'P0101', '王建国', '同意', 1, '2025-12-02 09:00:00')");
    openWindow();
    chooseDepartment();
    ASSERT_EQ(w->statusLabel->text(), "状态：审批通过");
    ASSERT_EQ(w->approvalGrid->Rows(), 2);
    ASSERT_GT(w->lineGrid->Rows(), w->lineGrid->FixedRows());
    const QString label = w->planLabel->text();
    const int yearlyCols = w->lineGrid->Cols();

    press(w->monthlyOption);
    EXPECT_EQ(w->planLabel->text(), label);
    EXPECT_EQ(w->statusLabel->text(), "状态：审批通过");
    EXPECT_EQ(w->approvalGrid->Rows(), 2);
    EXPECT_EQ(w->approvalGrid->TextMatrix(1, 2), "王建国");
    EXPECT_EQ(w->lineGrid->Rows(), w->lineGrid->FixedRows());
    EXPECT_NE(w->lineGrid->Cols(), yearlyCols) << "the monthly layout";
    EXPECT_TRUE(w->listButton->isEnabled());
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();

    // The yearly plan copied into August 2027, then refused there once it exists.
    retype(w->yearBox, "2027");
    choose(w->monthBox, 7);
    showList();
    ASSERT_TRUE(w->copyPlanButton->isEnabled());
    press(w->copyPlanButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    const QString copy = newest();
    EXPECT_EQ(text("SELECT 年月 FROM 设备年度维护计划 WHERE 计划编号 = ?", {copy}), "2027年8月");
    EXPECT_EQ(text("SELECT 年度 FROM 设备年度维护计划 WHERE 计划编号 = ?", {copy}), "0");
    press(w->copyPlanButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"2027年8月份计划已经存在，不能复制"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度维护计划"), 2);

    // Back to the yearly kind: the grid is laid out for it, and the query shows the plan's lines.
    press(w->yearlyOption);
    EXPECT_EQ(w->lineGrid->Cols(), yearlyCols);
    EXPECT_EQ(w->lineGrid->Rows(), w->lineGrid->FixedRows());
    retype(w->yearBox, "2026");
    press(w->queryButton);
    EXPECT_EQ(w->statusLabel->text(), "状态：审批通过");
    EXPECT_GT(w->lineGrid->Rows(), w->lineGrid->FixedRows());
}

// The arrow keys show the line of the cell they reach as a click does, in the yearly layout (a
// month's cell is a line) and the monthly one (a row is a line): 确定 writes that line and 删除
// asks about it.
TEST_F(PlanWindowTest, TheEntryFrameFollowsTheArrowKeysAndItsButtonsActOnTheLineReached)
{
    struct Step {
        QList<Qt::Key> keys;
        QString content;   // what the entry frame shows after them
    };
    struct Case {
        const char* name;
        bool yearly;
        QStringList lines;   // "code|month|content"
        QPoint clicked;      // (col, row)
        Step toSaved;        // the keys to the line 确定 then writes
        QPoint savedCell;
        Step toDeleted;      // from the saved line's cell, the keys to the line 删除 asks about
        QString question;
    } cases[] = {
        {"yearly", true, {"P1|3|甲内容", "P2|3|乙内容", "P1|5|丙内容"}, {6, 2}, {{Qt::Key_Down}, "乙内容"}, {6, 3},
         {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Up}, "丙内容"},
         "是否要删除P1 1号水泵的5月份的维保计划?"},
        {"monthly", false, {"P1|5|检查", "P1|5|再检查", "P2|5|换油"}, {2, 1}, {{Qt::Key_Down}, "再检查"}, {2, 2},
         {{Qt::Key_Down}, "换油"}, "是否要删除P2 2号水泵的5月份的维保计划?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM 设备年度养护计划详细 WHERE 计划编号 IN (SELECT 计划编号 FROM 设备年度维护计划 WHERE 年月 LIKE '2027%')");
        exec("DELETE FROM 设备年度维护计划 WHERE 年月 LIKE '2027%'");
        openWindow();
        if (c.yearly) {
            chooseDepartment();
            queryYear("2027", vbYes);
        } else {
            press(w->monthlyOption);
            retype(w->yearBox, "2027");
            choose(w->monthBox, 4);   // 5月
            dialogs->answers.enqueue(vbYes);
            chooseDepartment();
        }
        for (const QString& l : c.lines) {
            if (w->addButton->text() == "添加")
                press(w->addButton);
            enterLine(l.section('|', 0, 0), l.section('|', 1, 1).toInt(), l.section('|', 2, 2), "10");
        }
        const auto walk = [this](const Step& s) {
            for (Qt::Key k : s.keys)
                QTest::keyClick(QApplication::focusWidget(), k);
            EXPECT_EQ(w->contentBox->toPlainText(), s.content);
        };
        clickCell(w->lineGrid, c.clicked.y(), c.clicked.x());
        ASSERT_EQ(QApplication::focusWidget(), w->lineGrid);
        walk(c.toSaved);
        retype(w->costBox, "77");
        press(w->saveButton);
        EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度养护计划详细 WHERE 内容 = ? AND 费用 = 77", {c.toSaved.content}), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度养护计划详细 WHERE 费用 = 77"), 1) << "no other line took the cost";
        clickCell(w->lineGrid, c.savedCell.y(), c.savedCell.x());
        walk(c.toDeleted);
        dialogs->answers.enqueue(vbYes);
        press(w->deleteLineButton);
        EXPECT_TRUE(dialogs->texts().contains(c.question)) << dialogs->texts().join("|").toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度养护计划详细 WHERE 内容 = ?", {c.toDeleted.content}), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度养护计划详细 WHERE 内容 = ?", {c.toSaved.content}), 1);
        closeForm(w);
    }
}

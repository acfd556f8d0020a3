// The project transactions window as the engineering manager uses it: the confirmed projects of
// his offices with their budgets, the construction team and contract, the payment plan and the
// payments on it, and the application and confirmation sheets of the project opened.
#include "projects/transactions/transaction_window.h"
#include "projects/transactions/transaction_panel.h"
#include "projects/transactions/transaction_payment_page.h"
#include "projects/transactions/transaction_plan.h"
#include "projects/transactions/transaction_team_page.h"
#include "projects/transactions/transaction_views.h"
#include "platform/apppath.h"
#include "platform/flexgrid.h"
#include "widgets/department_picker.h"
#include "widgets/twips.h"
#include "support/db_error_log.h"
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include "support/ui_actions.h"
#include "support/workstations.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>

using namespace transactions;

namespace {

class TransactionWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
    TransactionWindow* open()
    {
        auto* w = openMenuWindow<TransactionWindow>("事务处理", 1600, 1000);
        return w;
    }
    static QStringList column(FlexGrid* g, int c)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, c);
        return out;
    }
    static int rowOf(TransactionWindow* w, const QString& number) { return int(column(w->projectGrid, 2).indexOf(number)) + 1; }
    // Opens the project through its blue "事务处理" cell.
    void openProject(TransactionWindow* w, const QString& number)
    {
        const int row = rowOf(w, number);
        ASSERT_GT(row, 0) << number.toStdString();
        ui::clickCell(w->projectGrid, row, 10);
        ASSERT_TRUE(w->panel->isVisible());
    }
    TeamPage* team(TransactionWindow* w) { return dynamic_cast<TeamPage*>(w->panel->page("施工队伍确定")); }
    PaymentPage* payments(TransactionWindow* w) { return dynamic_cast<PaymentPage*>(w->panel->page("工程款支付处理")); }
    // The contract project's payment page, opened from its command.
    PaymentPage* contractPayments(TransactionWindow* w)
    {
        openProject(w, "GG-01(2026)-00000022");
        ui::press(w->panel->commandButton("工程款支付处理"));
        return payments(w);
    }
    // The contract's fields but its amount.
    void fillContractTerms(TeamPage* t)
    {
        ui::choose(t->typeBox, 0);
        ui::replaceText(t->nameBox, "电梯厅吊顶更换施工合同");
        ui::replaceText(t->ownSignerBox, "王建国");
        ui::replaceText(t->otherSignerBox, "陈立");
        ui::press(t->deptButton);
        ui::clickNode(t->deptPicker->tree, "$D01");
    }
    void fillContract(TeamPage* t, const QString& amount)
    {
        fillContractTerms(t);
        ui::replaceText(t->amountBox, amount);
    }
    // Opens the project on the contract way: the team 明远建设, the contract's fields filled.
    TeamPage* contractForm(TransactionWindow* w, const QString& number, const QString& amount)
    {
        openProject(w, number);
        TeamPage* t = team(w);
        ui::press(t->withContract);
        ui::replaceText(t->teamBox, "明远建设");
        fillContract(t, amount);
        return t;
    }
    // Types a plan line's cells: the day into the date editor that 新计划 opened (none: the day
    // stays), then the condition and the amount, left with Enter.
    void typePlanLine(PlanFrame* plan, int row, const QDate& day, const QString& condition, const QString& amount)
    {
        if (day.isValid())
            ui::retype(plan->cellDateBox, day.toString("yyyy-MM-dd"));
        ui::clickCell(plan->planGrid, row, 2);
        ui::retype(plan->cellTextBox, condition);
        ui::clickCell(plan->planGrid, row, 3);
        ui::retype(plan->cellTextBox, amount);
        ui::pressEnter(plan->cellTextBox);
    }
    // Opens the project on the way without contract: its plan frame.
    PlanFrame* planWithoutContract(TransactionWindow* w, const QString& number)
    {
        openProject(w, number);
        ui::press(team(w)->withoutContract);
        return team(w)->plan;
    }
    RecordSet project(const QString& number)
    {
        return gConn.query("SELECT 签合同, 施工合同编号, 施工单位, 进度, 对应科目, 处理部门 FROM 零星工程立项记录 WHERE 立项编号 = ?", {number});
    }
};

TEST_F(TransactionWindowTest, ListsTheConfirmedProjectsOfTheFirstOfficeWithTheirSummedBudgets)
{
    TransactionWindow* w = open();
    EXPECT_EQ(w->objectName(), "frm工程项目事务处理");
    // Without the special right: the first of his offices, the choice of one office fixed.
    ASSERT_EQ(w->officeList->count(), 2);
    EXPECT_EQ(w->officeBox->text(), "01 翠湖花园管理处");
    EXPECT_TRUE(w->officeCheck->isChecked());
    EXPECT_FALSE(w->officeCheck->isEnabled());
    // Approved and confirmed only, newest confirmation first: not the unconfirmed 27, the refused
    // 14 or the rejected 07, nor 锦江苑's 26.
    EXPECT_EQ(column(w->projectGrid, 2),
              QStringList({"GG-01(2026)-00000025", "GG-01(2026)-00000013", "GG-01(2026)-00000021", "GG-01(2026)-00000005",
                           "FW-01(2026)-00000023", "GG-01(2026)-00000022", "LH-01(2026)-00000024"}));
    EXPECT_EQ(w->countLabel->text(), "共 7 个在建工程项目");
    const int r = rowOf(w, "GG-01(2026)-00000021");
    QStringList cells;
    for (int c = 0; c <= 10; ++c)
        cells << w->projectGrid->TextMatrix(r, c);
    // Two confirmation sheets: 18000 + 2500.5.
    EXPECT_EQ(cells, QStringList({"3", "翠湖花园管理处", "GG-01(2026)-00000021", "3幢电梯厅吊顶更换", "翠湖花园3幢", "公共设施维修",
                                  "20500.50", "2026-11-03", "2026-11-13", "", "事务处理"}));
    EXPECT_EQ(w->projectGrid->TextMatrix(rowOf(w, "GG-01(2026)-00000005"), 6), "1234.50");
    EXPECT_EQ(w->projectGrid->CellForeColor(1, 10), QColor(0, 0, 255));
    EXPECT_EQ(w->projectGrid->CellBackColor(2, 3), QColor(171, 203, 239));
    EXPECT_NE(w->projectGrid->CellBackColor(2, 8), QColor(171, 203, 239));
    EXPECT_EQ(w->projectGrid->ColWidth(11), 0);

    // 按申报单位, then 按确认日期 newest first; a level's key is gone from the levels below it.
    ui::press(w->sortButton);
    ui::choose(w->sortPanel->keyBoxes[0], 2);
    EXPECT_EQ(w->sortPanel->keyBoxes[1]->count(), 3);
    ui::choose(w->sortPanel->keyBoxes[1], 2);
    EXPECT_EQ(w->sortPanel->keyBoxes[1]->currentText(), "按确认日期");
    ui::press(w->sortPanel->descendingBoxes[1]);
    ui::press(w->sortPanel->okButton);
    EXPECT_FALSE(w->sortPanel->isVisible());
    EXPECT_EQ(w->projectGrid->TextMatrix(1, 2), "GG-01(2026)-00000025");
    EXPECT_EQ(w->projectGrid->TextMatrix(7, 2), "LH-01(2026)-00000024");
    // At 1600 pixels every cell shows whole inside the grid, 进度 and 操作 included; narrower,
    // the name gives way (a name cut shows whole on hover), never the address.
    FlexGrid* g = w->projectGrid;
    const int wide = g->ColWidth(3);
    for (int r = 1; r < g->Rows(); ++r)
        for (int c = 0; c <= 10; ++c) {
            bool cut = true;
            g->shownText(r, c, &cut);
            EXPECT_FALSE(cut) << r << "," << c;
            EXPECT_LE(g->cellRect(r, c).right(), g->viewport()->width()) << "column " << c << " inside the grid";
        }
    w->resize(900, 700);
    QApplication::processEvents();
    EXPECT_LT(g->ColWidth(3), wide);
    int cutRow = 0;
    for (int r = 1; r < g->Rows(); ++r) {
        bool cut = true;
        g->shownText(r, 4, &cut);
        EXPECT_FALSE(cut) << "address of row " << r;
        g->shownText(r, 3, &cut);
        cutRow = cutRow ? cutRow : (cut ? r : 0);
    }
    ASSERT_GT(cutRow, 0);
    g->scrollTo(g->model()->index(cutRow - 1, 3));
    ui::hover(g->viewport(), g->cellRect(cutRow, 3).center());
    EXPECT_EQ(QToolTip::text(), g->TextMatrix(cutRow, 3));
    // Another office: its projects, newest confirmation first again.
    ui::press(w->officeButton);
    ui::clickItem(w->officeList, "02 锦江苑管理处");
    EXPECT_EQ(column(w->projectGrid, 2), QStringList({"FW-02(2026)-00000026"}));
}

TEST_F(TransactionWindowTest, TheRightOffersEveryOfficeAndAllOfThemAtOnce)
{
    exec("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('工程事务处理', 'D01', 'P0101');\n");
    TransactionWindow* w = open();
    EXPECT_EQ(w->officeList->count(), 3);
    EXPECT_TRUE(w->officeCheck->isEnabled());
    EXPECT_EQ(w->projectGrid->Rows(), 1);
    ui::press(w->officeCheck);
    EXPECT_EQ(w->officeBox->text(), "全部");
    EXPECT_EQ(w->projectGrid->Rows(), 9);
    EXPECT_GT(rowOf(w, "FW-02(2026)-00000026"), 0);
    ui::press(w->officeCheck);
    EXPECT_EQ(w->projectGrid->Rows(), 1);
    EXPECT_EQ(w->countLabel->text(), "共 0 个在建工程项目");
}

TEST_F(TransactionWindowTest, AContractIsCheckedNumberedAndPointsTheProjectAtIt)
{
    TransactionWindow* w = open();
    openProject(w, "GG-01(2026)-00000021");
    TeamPage* t = team(w);
    EXPECT_EQ(w->panel->chosenCommand(), "施工队伍确定");
    EXPECT_EQ(t->mode(), TeamPage::Mode::Undecided);
    EXPECT_FALSE(t->contractFrame->isEnabled());
    ui::press(t->withContract);
    EXPECT_EQ(t->numberBox->text(), "<保存时自动生成>");
    EXPECT_EQ(t->signedBox->text(), "2026-12-13");

    // `refused`: the control the refusal names, which takes the keys pressed after the message.
    enum Refused { Team, Type, Amount, Unnamed };
    struct Case {
        const char* team;
        bool type;
        const char* amount;
        const char* message;
        Refused refused;
    } cases[] = {
        {"", true, "20000", "请输入施工单位名称", Team},
        {"明远建设", false, "20000", "请选择合同类型", Type},
        {"明远建设", true, "", "请输入合同金额", Amount},
        {"明远建设", true, "20500.51", "合同金额不能大于预算金额", Unnamed},
    };
    for (const Case& c : cases) {
        dialogs->clear();
        ui::replaceText(t->teamBox, c.team);
        fillContract(t, c.amount);
        if (!c.type)
            t->typeBox->setCurrentIndex(-1);
        ui::press(t->saveContractButton);
        EXPECT_EQ(dialogs->last(), c.message);
        EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 合同信息 WHERE 对方单位 = '明远建设'").toInt(), 0) << c.message;
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : w->focusWidget();
        ASSERT_NE(focus, nullptr) << c.message;
        if (c.refused == Team) {
            ui::type(focus, "明远建设");
            EXPECT_EQ(t->teamBox->text(), "明远建设") << "typed after the message";
        } else if (c.refused == Type) {
            QTest::keyClick(focus, Qt::Key_Down);
            EXPECT_GE(t->typeBox->currentIndex(), 0) << "the arrow after the message chooses a type";
        } else if (c.refused == Amount) {
            ui::type(focus, "1");
            EXPECT_EQ(t->amountBox->text(), "1") << "typed after the message";
        }
    }
    // The budget itself passes; the register's largest serial was 1.
    dialogs->clear();
    ui::replaceText(t->amountBox, "20500.50");
    ui::press(t->saveContractButton);
    EXPECT_EQ(dialogs->texts(), QStringList({"合同信息保存完成"}));
    const RecordSet k = gConn.query("SELECT 合同编号, 字, 流水号, 合同金额, 对应部门, 对应科目, 流转通过 FROM 合同信息 WHERE 对方单位 = '明远建设'");
    ASSERT_EQ(k.count(), 1);
    EXPECT_EQ(k.text(0, "合同编号"), "GCHT-00000002");
    EXPECT_EQ(k.text(0, "字"), "GCHT-");
    EXPECT_EQ(k.toInt(0, "流水号"), 2);
    EXPECT_DOUBLE_EQ(k.toDouble(0, "合同金额"), 20500.5);
    EXPECT_EQ(k.text(0, "对应部门"), "D01");
    EXPECT_EQ(k.text(0, "对应科目"), "66020202");
    const RecordSet p = project("GG-01(2026)-00000021");
    EXPECT_EQ(p.toInt(0, "签合同"), 1);
    EXPECT_EQ(p.text(0, "施工合同编号"), "GCHT-00000002");
    EXPECT_EQ(p.text(0, "施工单位"), "明远建设");
    EXPECT_EQ(p.text(0, "进度"), "施工队伍确定，合同签署");
    EXPECT_EQ(p.text(0, "对应科目"), "66020202 零星工程费");
    // The list's row follows; the contract is shown, a second one cannot be started.
    EXPECT_EQ(w->projectGrid->TextMatrix(rowOf(w, "GG-01(2026)-00000021"), 9), "施工队伍确定，合同签署");
    EXPECT_EQ(t->mode(), TeamPage::Mode::ContractSaved);
    EXPECT_EQ(t->numberBox->text(), "GCHT-00000002");
    EXPECT_FALSE(t->newContractButton->isEnabled());
    EXPECT_FALSE(t->withContract->isEnabled());
    EXPECT_TRUE(t->planButton->isEnabled());
}

// The arrows move between 签订施工合同 and 不签订施工合同 and choose the one they reach, as a
// click does, round and round.
TEST_F(TransactionWindowTest, TheArrowsChooseBetweenTheTwoWaysAsAClickDoes)
{
    TransactionWindow* w = open();
    openProject(w, "GG-01(2026)-00000021");
    TeamPage* t = team(w);
    ASSERT_EQ(t->mode(), TeamPage::Mode::Undecided);
    ui::activateWindowOf(w);
    t->withContract->setFocus(Qt::TabFocusReason);
    const struct {
        Qt::Key key;
        QRadioButton* TeamPage::*chosen;
        TeamPage::Mode mode;
    } steps[] = {
        {Qt::Key_Right, &TeamPage::withoutContract, TeamPage::Mode::WithoutContract},
        {Qt::Key_Left, &TeamPage::withContract, TeamPage::Mode::ContractNew},
        {Qt::Key_Left, &TeamPage::withoutContract, TeamPage::Mode::WithoutContract},
        {Qt::Key_Down, &TeamPage::withContract, TeamPage::Mode::ContractNew},
        {Qt::Key_Up, &TeamPage::withoutContract, TeamPage::Mode::WithoutContract},
    };
    for (const auto& s : steps) {
        QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : w->focusWidget();
        ASSERT_NE(at, nullptr);
        QTest::keyClick(at, s.key);
        QRadioButton* chosen = t->*s.chosen;
        SCOPED_TRACE(chosen->text().toStdString());
        EXPECT_TRUE(chosen->isChecked());
        EXPECT_TRUE(chosen->hasFocus());
        EXPECT_EQ(t->mode(), s.mode);
    }
}

TEST_F(TransactionWindowTest, AContractAmountThatIsNoPlainSumOfMoneyIsRefused)
{
    TransactionWindow* w = open();
    TeamPage* t = contractForm(w, "GG-01(2026)-00000021", "");
    // Typed, a third decimal stops at its key, answered in a message.
    dialogs->clear();
    ui::replaceText(t->amountBox, "1000.005");
    EXPECT_EQ(t->amountBox->text(), "1000.00");
    EXPECT_EQ(dialogs->texts(), QStringList({"合同金额只能输入最多两位小数的金额"}));
    // Pasted past the keys, the save refuses it: never rounded, never read as 0.
    // Each reason is told as it is.
    const std::pair<const char*, const char*> refused[] = {
        {"-100", "合同金额不能为负数"},
        {"abc", "合同金额只能输入数字和小数点"},
        {"1000.005", "合同金额只能输入最多两位小数的金额"},
        {"12abc", "合同金额只能输入数字和小数点"},
        {"12,345.67", "合同金额只能输入数字和小数点"},
        {"１２３", "合同金额只能输入数字和小数点"},
        {"10000000000000", "合同金额不能超过9999999999999.99"},
    };
    for (const auto& [pasted, told] : refused) {
        ui::replaceText(t->amountBox, "");
        ui::paste(t->amountBox, pasted);
        dialogs->clear();
        ui::press(t->saveContractButton);
        EXPECT_EQ(dialogs->texts(), QStringList({told})) << pasted;
        EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 合同信息 WHERE 对方单位 = '明远建设'").toInt(), 0) << pasted;
    }
    // The store holds a contract to the same rule: no amount below nothing.
    const qint64 id = gConn.scalar("SELECT ID FROM 零星工程立项记录 WHERE 立项编号 = 'GG-01(2026)-00000021'").toLongLong();
    Contract k;
    k.party = "明远建设";
    k.name = "电梯厅吊顶更换施工合同";
    k.amountCents = -10000;
    EXPECT_NE(insertContract(gConn, *confirmedProject(gConn, id), k, contractTypes(gConn).first(), "66020202 零星工程费",
                             Identity{.userCode = "0101"}, QDateTime(QDate(2026, 12, 13), QTime(9, 0)))
                  .outcome,
              ContractOutcome::Saved);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 合同信息 WHERE 对方单位 = '明远建设'").toInt(), 0);
    EXPECT_TRUE(project("GG-01(2026)-00000021").isNull(0, "签合同"));
}

TEST_F(TransactionWindowTest, APlanAmountThatIsNoPlainSumOfMoneyIsRefused)
{
    TransactionWindow* w = open();
    PlanFrame* plan = planWithoutContract(w, "GG-01(2026)-00000021");
    ui::press(plan->newLineButton);
    ui::retype(plan->cellDateBox, "2026-12-20");
    ui::clickCell(plan->planGrid, 1, 3);
    dialogs->clear();
    ui::retype(plan->cellTextBox, "100.005");
    EXPECT_EQ(plan->cellTextBox->text(), "100.00");
    EXPECT_EQ(dialogs->texts(), QStringList({"支付金额只能输入最多两位小数的金额"}));
    const std::pair<const char*, const char*> refused[] = {
        {"100.005", "支付金额只能输入最多两位小数的金额"},
        {"-100", "支付金额不能为负数"},
        {"1e3", "支付金额只能输入数字和小数点"},
        {"10000000000000", "支付金额不能超过9999999999999.99"},
    };
    for (const auto& [pasted, told] : refused) {
        ui::clickCell(plan->planGrid, 1, 3);
        ui::retype(plan->cellTextBox, "");
        dialogs->clear();
        ui::paste(plan->cellTextBox, pasted);
        if (QString(pasted) == "1e3") {
            // No number at all: refused as it is pasted, the cell left as it was.
            EXPECT_EQ(dialogs->texts(), QStringList({told}));
            EXPECT_EQ(plan->cellTextBox->text(), "");
            continue;
        }
        ui::pressEnter(plan->cellTextBox);
        dialogs->clear();
        ui::press(plan->saveButton);
        EXPECT_EQ(dialogs->texts(), QStringList({told})) << pasted;
        EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程付款计划表 WHERE 工程编号 = 'GG-01(2026)-00000021'").toInt(), 0);
    }
    // The store takes no line below nothing either.
    const qint64 id = gConn.scalar("SELECT ID FROM 零星工程立项记录 WHERE 立项编号 = 'GG-01(2026)-00000021'").toLongLong();
    const PlanSave s{false, "GG-01(2026)-00000021", "66020202 零星工程费", "D01 工程部",
                     {{0, QDate(2026, 12, 20), "进场预付", 500000}, {0, QDate(2026, 12, 21), "退款", -100000}}};
    EXPECT_NE(savePlan(gConn, *confirmedProject(gConn, id), s), PlanOutcome::Saved);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程付款计划表 WHERE 工程编号 = 'GG-01(2026)-00000021'").toInt(), 0);
    EXPECT_TRUE(project("GG-01(2026)-00000021").isNull(0, "签合同"));
}

// A plan line dated a day that does not exist is refused as such, not as an incomplete line.
TEST_F(TransactionWindowTest, APlanLineDatedNoDayIsRefusedAsSuch)
{
    TransactionWindow* w = open();
    PlanFrame* plan = planWithoutContract(w, "GG-01(2026)-00000021");
    ui::press(plan->newLineButton);
    typePlanLine(plan, 1, QDate(2026, 12, 20), "进场预付", "8000");
    ui::press(plan->saveButton);
    ASSERT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程付款计划表 WHERE 工程编号 = 'GG-01(2026)-00000021'").toInt(), 1);

    ui::press(plan->newLineButton);
    ASSERT_FALSE(plan->cellDateBox->isHidden());
    ui::retype(plan->cellDateBox, "2026-04-31");
    typePlanLine(plan, 2, QDate(), "完工验收", "12500.50");
    EXPECT_EQ(plan->planGrid->TextMatrix(2, 1), "2026-04-31");
    dialogs->clear();
    ui::press(plan->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList({"第2行的付款日期不是有效的日期！"}));
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程付款计划表 WHERE 工程编号 = 'GG-01(2026)-00000021'").toInt(), 1);
}

// The plan's date cell takes a date's shape only, and a day that does not exist stays as typed
// however often the cell is opened: the save refuses it and stores nothing.
TEST_F(TransactionWindowTest, APlanDateCellTakesADateShapeAndKeepsAnImpossibleDayAsTyped)
{
    TransactionWindow* w = open();
    PlanFrame* plan = planWithoutContract(w, "GG-01(2026)-00000021");
    ui::press(plan->newLineButton);
    ASSERT_FALSE(plan->cellDateBox->isHidden());
    ui::type(plan->cellDateBox, "2028-0-229");
    EXPECT_EQ(plan->cellDateBox->text(), "2028-0-22");
    ui::retype(plan->cellDateBox, "2026-04-31");
    EXPECT_EQ(plan->cellDateBox->text(), "2026-04-31");
    ui::pressEnter(plan->cellDateBox);
    EXPECT_EQ(plan->planGrid->TextMatrix(1, 1), "2026-04-31");
    for (int again = 0; again < 2; ++again) {
        ui::clickCell(plan->planGrid, 1, 1);
        ASSERT_FALSE(plan->cellDateBox->isHidden());
        EXPECT_EQ(plan->cellDateBox->text(), "2026-04-31");
        ui::pressEnter(plan->cellDateBox);
        EXPECT_EQ(plan->planGrid->TextMatrix(1, 1), "2026-04-31");
    }
    ui::clickCell(plan->planGrid, 1, 1);
    dialogs->clear();
    ui::press(plan->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList({"第1行的付款日期不是有效的日期！"}));
    EXPECT_EQ(plan->planGrid->TextMatrix(1, 1), "2026-04-31");
    // The refused date is open again under the keys, as typed.
    EXPECT_TRUE(plan->cellDateBox->isVisible());
    EXPECT_EQ(plan->cellDateBox->text(), "2026-04-31");
    EXPECT_EQ(plan->cellDateBox->y(), plan->planGrid->cellRect(1, 1).y());
    EXPECT_EQ(QApplication::focusWidget(), plan->cellDateBox);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程付款计划表 WHERE 工程编号 = 'GG-01(2026)-00000021'").toInt(), 0);
}

TEST_F(TransactionWindowTest, APlanWithoutContractStaysWithinTheBudget)
{
    TransactionWindow* w = open();
    PlanFrame* plan = planWithoutContract(w, "GG-01(2026)-00000021");
    TeamPage* t = team(w);
    ASSERT_TRUE(plan->isVisible());
    EXPECT_EQ(plan->payableBox->text(), "20500.50");
    // Nothing stored yet: the account comes from the department's setting.
    EXPECT_EQ(plan->accountBox->text(), "66020202 零星工程费");
    ui::press(plan->handlingDeptButton);
    ui::clickNode(plan->deptPicker->tree, "$D01");
    EXPECT_EQ(plan->handlingDeptBox->text(), "D01 工程部");

    // 新计划 takes what the budget leaves, from today.
    ui::press(plan->newLineButton);
    ASSERT_EQ(plan->planGrid->Rows(), 2);
    EXPECT_EQ(plan->planGrid->TextMatrix(1, 1), "2026-12-13");
    EXPECT_EQ(plan->planGrid->TextMatrix(1, 3), "20500.50");

    // A day and a lower amount, then a second line for the rest: the budget is used up.
    typePlanLine(plan, 1, QDate(2026, 12, 20), "进场预付", "8000");
    dialogs->clear();
    ui::press(plan->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
    RecordSet p = project("GG-01(2026)-00000021");
    EXPECT_EQ(p.toInt(0, "签合同"), 0);
    EXPECT_EQ(p.text(0, "处理部门"), "D01 工程部");
    EXPECT_EQ(p.text(0, "对应科目"), "66020202 零星工程费");
    EXPECT_EQ(t->mode(), TeamPage::Mode::WithoutContract);
    EXPECT_FALSE(t->withContract->isEnabled());

    ui::press(plan->newLineButton);
    EXPECT_EQ(plan->planGrid->TextMatrix(2, 3), "12500.50");
    ui::retype(plan->cellDateBox, "2027-01-20");
    ui::clickCell(plan->planGrid, 2, 3);
    ui::retype(plan->cellTextBox, "12500.51");
    ui::pressEnter(plan->cellTextBox);
    ui::press(plan->saveButton);
    EXPECT_EQ(dialogs->last(), "付款金额合计大于工程预算金额，请核对");
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程付款计划表 WHERE 工程编号 = 'GG-01(2026)-00000021'").toInt(), 1);
    ui::clickCell(plan->planGrid, 2, 3);
    ui::retype(plan->cellTextBox, "12500.50");
    ui::pressEnter(plan->cellTextBox);
    dialogs->clear();
    ui::press(plan->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
    const RecordSet lines = gConn.query("SELECT 付款日期, 付款条件, 付款金额, 余额 FROM 零星工程付款计划表 WHERE 工程编号 = ? ORDER BY 付款日期",
                                        {"GG-01(2026)-00000021"});
    ASSERT_EQ(lines.count(), 2);
    EXPECT_EQ(lines.dateTime(0, "付款日期").date(), QDate(2026, 12, 20));
    EXPECT_EQ(lines.text(0, "付款条件"), "进场预付");
    EXPECT_DOUBLE_EQ(lines.toDouble(1, "付款金额"), 12500.5);
    EXPECT_DOUBLE_EQ(lines.toDouble(1, "余额"), 12500.5);
    // Nothing more is left to plan.
    ui::press(plan->newLineButton);
    EXPECT_EQ(plan->planGrid->Rows(), 3);
}

TEST_F(TransactionWindowTest, TheTeamIsStoredAndAPaidPlanLineStays)
{
    TransactionWindow* w = open();
    openProject(w, "GG-01(2026)-00000022");
    TeamPage* t = team(w);
    ui::replaceText(t->teamBox, "   ");
    ui::press(t->teamButton);
    EXPECT_EQ(dialogs->last(), "请输入施工队伍名称");
    EXPECT_EQ(project("GG-01(2026)-00000022").text(0, "施工单位"), "杭城建筑维修队");
    ui::replaceText(t->teamBox, "杭城建筑");
    ui::press(t->teamButton);
    EXPECT_EQ(project("GG-01(2026)-00000022").text(0, "施工单位"), "杭城建筑");
    // The contract keeps the party it was signed with.
    EXPECT_EQ(gConn.scalar("SELECT 对方单位 FROM 合同信息 WHERE 合同编号 = 'GCHT-00000001'").toString(), "杭城建筑维修队");

    ui::press(t->planButton);
    PlanFrame* plan = t->plan;
    ASSERT_EQ(plan->planGrid->Rows(), 4);
    // The advance was paid: it stays.
    ui::clickCell(plan->planGrid, 1, 2);
    ui::press(plan->removeButton);
    EXPECT_EQ(dialogs->last(), "这条付款计划已有付款记录，不能删除。");
    // The warranty line was not: asked, then removed.
    dialogs->answers.enqueue(vbYes);
    ui::clickCell(plan->planGrid, 3, 2);
    ui::press(plan->removeButton);
    EXPECT_EQ(dialogs->last(), "确定删除第3行付款计划吗？");
    EXPECT_EQ(column(plan->planGrid, 2), QStringList({"进场预付", "完工验收"}));
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 合同付款计划表 WHERE 合同编号 = 'GCHT-00000001'").toInt(), 2);
}

// A team too long for its column is kept whole and named, at 确定 and at a contract's save, as
// the field's own refusal: no failure of the database, none logged. Nothing is stored until it fits.
TEST_F(TransactionWindowTest, ATeamLongerThanItsColumnIsNamedAndNeverStoredCut)
{
    TransactionWindow* w = open();
    TeamPage* t = contractForm(w, "GG-01(2026)-00000021", "20000");
    const QString before = project("GG-01(2026)-00000021").text(0, "施工单位");
    const int contracts = gConn.scalar("SELECT COUNT(*) FROM 合同信息").toInt();
    for (QPushButton* save : {t->teamButton, t->saveContractButton}) {
        SCOPED_TRACE(save->text().toStdString());
        dialogs->clear();
        ui::replaceText(t->teamBox, QString(201, QChar(0x961F)));
        EXPECT_EQ(t->teamBox->text(), QString(201, QChar(0x961F)));
        EXPECT_TRUE(dialogs->notices.contains("“施工单位”最多可输入 200 个字，现有 201 个。")) << dialogs->notices.join('\n').toStdString();
        ui::press(save);
        EXPECT_EQ(dialogs->texts(), QStringList{"“施工单位”最多可输入 200 个字，现有 201 个。"});
        EXPECT_TRUE(t->teamBox->hasFocus());
        EXPECT_EQ(dbErrorLogLines(), QStringList());
        EXPECT_EQ(project("GG-01(2026)-00000021").text(0, "施工单位"), before);
        EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 合同信息").toInt(), contracts);
    }
    ui::replaceText(t->teamBox, QString(200, QChar(0x961F)));
    ui::press(t->teamButton);
    EXPECT_EQ(project("GG-01(2026)-00000021").text(0, "施工单位"), QString(200, QChar(0x961F))) << dialogs->last().toStdString();
}

// A new contract starts from the project's budget, every digit of it; a stored contract shows
// its own amount. 添加 of the attachments is enabled once the contract is stored.
TEST_F(TransactionWindowTest, ANewContractStartsFromTheBudgetAndAStoredOneKeepsItsAmount)
{
    exec("UPDATE 零星工程确认单 SET 预算 = 12345678.91 WHERE 工程编号 = 'GG-01(2026)-00000013'");
    TransactionWindow* w = open();
    struct Case {
        const char* project;
        const char* amount;
        bool attachable;
    } cases[] = {
        {"GG-01(2026)-00000021", "20500.50", false},      // undecided: its budget
        {"GG-01(2026)-00000013", "12345678.91", false},   // undecided: its budget, every digit
        {"GG-01(2026)-00000022", "35000.00", true},       // its contract's 35000, not the budget of 36000
    };
    for (const Case& c : cases) {
        openProject(w, c.project);
        TeamPage* t = team(w);
        EXPECT_EQ(t->amountBox->text(), QString(c.amount)) << c.project;
        EXPECT_EQ(t->addFileButton->isEnabled(), c.attachable) << c.project;
        ui::press(w->panel->closeButton);
    }

    // Saved untouched, the budget is the contract's amount.
    openProject(w, "GG-01(2026)-00000013");
    TeamPage* t = team(w);
    EXPECT_EQ(t->amountBox->text(), "12345678.91");
    ui::press(t->withContract);
    EXPECT_EQ(t->amountBox->text(), "12345678.91");
    EXPECT_FALSE(t->addFileButton->isEnabled());
    ui::replaceText(t->teamBox, "明远建设");
    fillContractTerms(t);
    dialogs->clear();
    ui::press(t->saveContractButton);
    EXPECT_EQ(dialogs->texts(), QStringList({"合同信息保存完成"}));
    EXPECT_EQ(gConn.scalar("SELECT ROUND(合同金额 * 100) FROM 合同信息 WHERE 对方单位 = '明远建设'").toLongLong(), 1234567891LL);
    EXPECT_EQ(t->mode(), TeamPage::Mode::ContractSaved);
    EXPECT_EQ(t->amountBox->text(), "12345678.91");
    EXPECT_TRUE(t->addFileButton->isEnabled()) << "添加 right after the save";
}

// Saving a contract's plan keeps it on display, read again with its lines' IDs: the next save of
// an edited line updates that line.
TEST_F(TransactionWindowTest, ASavedPlanStaysOnDisplayWithItsLinesIds)
{
    TransactionWindow* w = open();
    TeamPage* t = contractForm(w, "GG-01(2026)-00000021", "20000");
    ui::press(t->saveContractButton);
    ASSERT_EQ(t->mode(), TeamPage::Mode::ContractSaved);
    const QString number = t->numberBox->text();
    auto lines = [&] {
        return gConn.query("SELECT ID, 付款条件, 付款金额 FROM 合同付款计划表 WHERE 合同编号 = ? ORDER BY ID", {number});
    };

    ui::press(t->planButton);
    PlanFrame* plan = t->plan;
    ui::press(plan->newLineButton);
    typePlanLine(plan, 1, QDate(2026, 12, 20), "进场预付", "8000");
    dialogs->clear();
    ui::press(plan->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
    RecordSet stored = lines();
    ASSERT_EQ(stored.count(), 1);
    const QString id = stored.text(0, "ID");
    // Still the plan, not the contract form, with the line as stored.
    EXPECT_TRUE(plan->isVisible());
    EXPECT_FALSE(t->contractFrame->isVisible());
    ASSERT_EQ(plan->planGrid->Rows(), 2);
    EXPECT_EQ(column(plan->planGrid, 2), QStringList({"进场预付"}));
    EXPECT_EQ(column(plan->planGrid, 3), QStringList({"8000.00"}));
    EXPECT_EQ(column(plan->planGrid, 4), QStringList({id}));

    // The line edited and saved again: the same line changes, none is added.
    typePlanLine(plan, 1, QDate(), "进场预付款", "9000");
    ui::press(plan->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
    stored = lines();
    ASSERT_EQ(stored.count(), 1);
    EXPECT_EQ(stored.text(0, "ID"), id);
    EXPECT_EQ(stored.text(0, "付款条件"), "进场预付款");
    EXPECT_DOUBLE_EQ(stored.toDouble(0, "付款金额"), 9000);
    EXPECT_TRUE(plan->isVisible());
    EXPECT_EQ(column(plan->planGrid, 4), QStringList({id}));

    // A second line added to the stored one gets its own ID on display.
    ui::press(plan->newLineButton);
    typePlanLine(plan, 2, QDate(2027, 1, 20), "完工验收", "11000");
    ui::press(plan->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
    stored = lines();
    ASSERT_EQ(stored.count(), 2);
    EXPECT_TRUE(plan->isVisible());
    EXPECT_EQ(column(plan->planGrid, 4), QStringList({id, stored.text(1, "ID")}));

    // 返回合同信息 leads back to the contract.
    ui::press(plan->backButton);
    EXPECT_TRUE(t->contractFrame->isVisible());
    EXPECT_FALSE(plan->isVisible());
}

TEST_F(TransactionWindowTest, AnUrgentRepairOpensOnItsOneLinePlan)
{
    TransactionWindow* w = open();
    openProject(w, "GG-01(2026)-00000025");
    TeamPage* t = team(w);
    EXPECT_EQ(t->mode(), TeamPage::Mode::Urgent);
    EXPECT_TRUE(t->withoutContract->isChecked());
    EXPECT_FALSE(t->withoutContract->isEnabled());
    EXPECT_FALSE(t->plan->newLineButton->isVisible());
    EXPECT_EQ(t->plan->planGrid->Rows(), 2);
    EXPECT_EQ(t->plan->planGrid->TextMatrix(1, 1), "2026-12-13");
    EXPECT_EQ(t->plan->planGrid->TextMatrix(1, 2), "急修项目");
    EXPECT_EQ(t->plan->planGrid->TextMatrix(1, 3), "4200.00");
    EXPECT_EQ(t->plan->handlingDeptBox->text(), "D01 工程部");
    ui::press(t->plan->saveButton);
    EXPECT_DOUBLE_EQ(gConn.scalar("SELECT 付款金额 FROM 零星工程付款计划表 WHERE 工程编号 = 'GG-01(2026)-00000025'").toDouble(), 4200);
    EXPECT_EQ(project("GG-01(2026)-00000025").toInt(0, "签合同"), 0);
}

TEST_F(TransactionWindowTest, APaymentIsRecordedOnTheDueLineAndNeverBeyondThePlanOrTheContract)
{
    TransactionWindow* w = open();
    openProject(w, "GG-01(2026)-00000022");
    ui::press(w->panel->commandButton("工程款支付处理"));
    PaymentPage* pay = payments(w);
    EXPECT_EQ(w->panel->chosenCommand(), "工程款支付处理");
    // The advance is paid, the completion line is due, the warranty line is not yet.
    ASSERT_EQ(pay->paymentGrid->Rows(), 4);
    QStringList second;
    for (int c = 2; c <= 6; ++c)
        second << pay->paymentGrid->TextMatrix(2, c);
    EXPECT_EQ(second, QStringList({"2026-12-03", "20000.00", "0.00", "20000.00", "20000.00"}));
    EXPECT_EQ(pay->paymentGrid->TextMatrix(1, 5), "0.00");
    EXPECT_EQ(pay->paymentGrid->TextMatrix(3, 6), "");
    EXPECT_EQ(pay->amountBox->text(), "20000.00");
    EXPECT_EQ(pay->entryBoxes[5]->text(), "杭城建筑维修队");
    EXPECT_EQ(pay->entryBoxes[2]->text(), "D01 工程部");
    EXPECT_EQ(pay->entryBoxes[3]->text(), "王建国");

    // Another workstation pays 5000 on the line meanwhile: the whole balance shown is refused.
    {
        std::unique_ptr<Connection> other = secondConnection();
        const qint64 line = gConn.scalar("SELECT ID FROM 合同付款计划表 WHERE 付款条件 = '完工验收'").toLongLong();
        ProjectRecord p = *confirmedProject(*other, gConn.scalar("SELECT ID FROM 零星工程立项记录 WHERE 立项编号 = 'GG-01(2026)-00000022'").toLongLong());
        EXPECT_EQ(transactions::pay(*other, p, {true, "GCHT-00000001", {{line, 500000}}, "66020202", QDate(2026, 12, 13)},
                                    Identity{.userCode = "0103"}, QDateTime(QDate(2026, 12, 13), QTime(9, 0)))
                      .outcome,
                  PaymentOutcome::Paid);
    }
    ui::replaceText(pay->invoiceBox, "FP-2026-0088");
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->last(), "这个工程的付款计划刚被其他用户修改或支付过，已重新读入，请核对后再付款。");
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 合同付款记录").toInt(), 2);
    // Reloaded: 15000 is left and due.
    EXPECT_EQ(pay->paymentGrid->TextMatrix(2, 4), "5000.00");
    EXPECT_EQ(pay->amountBox->text(), "15000.00");

    // The contract is worth less than the plan: the payment beyond it is refused.
    exec("UPDATE 合同信息 SET 合同金额 = 25000 WHERE 合同编号 = 'GCHT-00000001';\n");
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->last(), "付款超出合同金额：尚可支付10000.00元，本次付款没有记录。");
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 合同付款记录").toInt(), 2);

    // Within both: one payment row on the line, its balance kept.
    exec("UPDATE 合同信息 SET 合同金额 = 35000 WHERE 合同编号 = 'GCHT-00000001';\n");
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->last(), "付款已记录：15000.00元");
    const RecordSet paid = gConn.query("SELECT R.付款金额, R.作废, R.科目代号, L.余额 FROM 合同付款记录 R JOIN 合同付款计划表 L ON L.ID = R.合同付款计划ID "
                                       "WHERE L.付款条件 = '完工验收' ORDER BY R.ID");
    ASSERT_EQ(paid.count(), 2);
    EXPECT_DOUBLE_EQ(paid.toDouble(1, "付款金额"), 15000);
    EXPECT_EQ(paid.toInt(1, "作废"), 0);
    EXPECT_EQ(paid.text(1, "科目代号"), "66020202");
    EXPECT_DOUBLE_EQ(paid.toDouble(1, "余额"), 0);
    EXPECT_EQ(pay->paymentGrid->TextMatrix(2, 5), "0.00");
    EXPECT_EQ(pay->amountBox->text(), "");
    // Paid lines take no choice.
    ui::clickCell(pay->paymentGrid, 2, 1);
    EXPECT_EQ(pay->amountBox->text(), "");
    // The list of what was paid on the contract: the advance and both payments on the line.
    ui::press(pay->detailButton);
    ASSERT_TRUE(pay->paymentList->isVisible());
    EXPECT_EQ(column(pay->paymentListGrid, 2), QStringList({"10000.00", "5000.00", "15000.00"}));
    EXPECT_EQ(pay->paidLabel->text(), "合计支付：30000.00");
    ui::press(pay->closeListButton);
    EXPECT_FALSE(pay->paymentList->isVisible());
}

TEST_F(TransactionWindowTest, ThePaymentEntryChecksAndSpreads)
{
    TransactionWindow* w = open();
    openProject(w, "GG-01(2026)-00000022");
    ui::press(w->panel->commandButton("工程款支付处理"));
    PaymentPage* pay = payments(w);
    // 150 spread over the balances 20000 and 5000 in plan order; 26000 is capped at both.
    struct Case {
        const char* amount;
        const char* line2;
        const char* line3;
        const char* total;
    } cases[] = {{"150", "150.00", "", "150"}, {"26000", "20000.00", "5000.00", "25000.00"}};
    for (const Case& c : cases) {
        ui::replaceText(pay->amountBox, c.amount);
        ui::press(pay->spreadButton);
        EXPECT_EQ(pay->paymentGrid->TextMatrix(2, 6), c.line2) << c.amount;
        EXPECT_EQ(pay->paymentGrid->TextMatrix(3, 6), c.line3) << c.amount;
        EXPECT_EQ(pay->amountBox->text(), c.total) << c.amount;
    }
    // Unticking the warranty line lowers the amount; the checks go in order.
    ui::clickCell(pay->paymentGrid, 3, 1);
    EXPECT_EQ(pay->amountBox->text(), "20000.00");
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->last(), "你未输入发票编号，请核对\n\n必须输入发票编号");
    ui::replaceText(pay->invoiceBox, "FP-1");
    ui::replaceText(pay->amountBox, "19000");
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->last(), "本次付款合计金额为：20000.00，请核对！");
    // A line's amount above its balance is refused in the cell.
    ui::clickCell(pay->paymentGrid, 2, 6);
    ui::retype(pay->cellTextBox, "20000.01");
    ui::pressEnter(pay->cellTextBox);
    EXPECT_EQ(dialogs->last(), "输入金额不能大于20000.00");
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 合同付款记录").toInt(), 1);
}

TEST_F(TransactionWindowTest, APaymentThatIsNoPlainSumOfMoneyIsRefused)
{
    TransactionWindow* w = open();
    openProject(w, "GG-01(2026)-00000022");
    ui::press(w->panel->commandButton("工程款支付处理"));
    PaymentPage* pay = payments(w);
    ui::replaceText(pay->invoiceBox, "FP-1");
    // The due line chosen: its amount opens for typing, a third decimal stops at its key.
    ui::clickCell(pay->paymentGrid, 2, 1);
    dialogs->clear();
    ui::retype(pay->cellTextBox, "100.005");
    EXPECT_EQ(pay->cellTextBox->text(), "100.00");
    EXPECT_EQ(dialogs->texts(), QStringList({"本次付款金额只能输入最多两位小数的金额"}));
    // Pasted, Enter refuses it and the editor stays open on it.
    const std::pair<const char*, const char*> refused[] = {
        {"100.005", "本次付款金额只能输入最多两位小数的金额"},
        {"-5", "本次付款金额不能为负数"},
        {"10000000000000", "本次付款金额不能超过9999999999999.99"},
    };
    for (const auto& [pasted, told] : refused) {
        ui::retype(pay->cellTextBox, "");
        ui::paste(pay->cellTextBox, pasted);
        dialogs->clear();
        ui::pressEnter(pay->cellTextBox);
        EXPECT_EQ(dialogs->texts(), QStringList({told})) << pasted;
        EXPECT_TRUE(pay->cellTextBox->isVisible());
    }
    ui::retype(pay->cellTextBox, "100");
    ui::pressEnter(pay->cellTextBox);
    EXPECT_EQ(pay->amountBox->text(), "100.00");
    // The total pasted with parts of a cent: neither spread nor paid.
    for (QPushButton* b : {pay->spreadButton, pay->payButton}) {
        ui::replaceText(pay->amountBox, "");
        ui::paste(pay->amountBox, "100.005");
        dialogs->clear();
        ui::press(b);
        EXPECT_EQ(dialogs->texts(), QStringList({"付款金额只能输入最多两位小数的金额"})) << b->text().toStdString();
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 合同付款记录").toInt(), 1);

    // The store records no part of nothing or less: the line's balance never grows.
    const qint64 line = gConn.scalar("SELECT ID FROM 合同付款计划表 WHERE 付款条件 = '完工验收'").toLongLong();
    const qint64 id = gConn.scalar("SELECT ID FROM 零星工程立项记录 WHERE 立项编号 = 'GG-01(2026)-00000022'").toLongLong();
    for (const qint64 part : {qint64(-500000), qint64(0)}) {
        const PaymentResult r = transactions::pay(gConn, *confirmedProject(gConn, id),
                                                  {true, "GCHT-00000001", {{line, part}}, "66020202", QDate(2026, 12, 13)},
                                                  Identity{.userCode = "0103"}, QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        EXPECT_NE(r.outcome, PaymentOutcome::Paid) << part;
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 合同付款记录").toInt(), 1);
    EXPECT_DOUBLE_EQ(gConn.scalar("SELECT 余额 FROM 合同付款计划表 WHERE ID = ?", {line}).toDouble(), 20000);
}

TEST_F(TransactionWindowTest, TwoWorkstationsNeverPayALineTwice)
{
    const qint64 line = gConn.scalar("SELECT ID FROM 合同付款计划表 WHERE 付款条件 = '完工验收'").toLongLong();
    const qint64 id = gConn.scalar("SELECT ID FROM 零星工程立项记录 WHERE 立项编号 = 'GG-01(2026)-00000022'").toLongLong();
    QStringList problems;
    const QStringList outcomes = writeFromTwoWorkstations(settings, 3, [&](Connection& c, const QString& who) {
        const ProjectRecord p = *confirmedProject(c, id);
        const PaymentResult r = transactions::pay(c, p, {true, "GCHT-00000001", {{line, 400000}}, "66020202", QDate(2026, 12, 13)},
                                                  Identity{.userCode = who}, QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        return r.outcome == PaymentOutcome::Paid ? QStringLiteral("paid") : QStringLiteral("refused");
    }, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
    // 20000 on the line: five payments of 4000, the sixth refused, whoever came first.
    EXPECT_EQ(outcomes.count("paid"), 5);
    EXPECT_DOUBLE_EQ(gConn.scalar("SELECT SUM(付款金额) FROM 合同付款记录 WHERE 合同付款计划ID = ?", {line}).toDouble(), 20000);
    EXPECT_DOUBLE_EQ(gConn.scalar("SELECT 余额 FROM 合同付款计划表 WHERE ID = ?", {line}).toDouble(), 0);
}

TEST_F(TransactionWindowTest, TheViewsShowTheApplicationItsFilesTheSheetAndItsShares)
{
    TransactionWindow* w = open();
    openProject(w, "GG-01(2026)-00000021");
    ui::press(w->panel->applicationButton);
    ApplicationSheetView* a = w->panel->applicationView;
    ASSERT_TRUE(a->isVisible());
    EXPECT_EQ(a->numberLabel->text(), "项目编号 GG-01(2026)-00000021");
    EXPECT_EQ(a->boxes[0]->text(), "翠湖花园管理处");
    EXPECT_EQ(a->boxes[5]->text(), "3幢电梯厅吊顶更换");
    EXPECT_EQ(a->funderAskBox->toPlainText(), "材料选用防潮板");
    ASSERT_EQ(a->attachmentGrid->Rows(), 2);
    EXPECT_EQ(a->attachmentGrid->TextMatrix(1, 0), "吊顶现场说明.txt");
    ui::clickCell(a->attachmentGrid, 1, 2);
    const QString id = a->attachmentGrid->TextMatrix(1, 3);
    QFile staged(AppPath() + "/Temp/" + id + "/吊顶现场说明.txt");
    ASSERT_TRUE(staged.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(staged.readAll()), "3幢电梯厅吊顶受潮，已拉警戒线。");
    ui::press(a->backButton);
    EXPECT_FALSE(a->isVisible());
    // The command highlight stays where it was.
    EXPECT_EQ(w->panel->chosenCommand(), "施工队伍确定");

    ui::press(w->panel->confirmationButton);
    ConfirmationSheetView* s = w->panel->confirmationView;
    ASSERT_TRUE(s->isVisible());
    EXPECT_EQ(s->numberLabel->text(), "编号：QR-2026-00000021");
    EXPECT_EQ(s->projectNumberLabel->text(), "GG-01(2026)-00000021");
    EXPECT_EQ(s->budgetBox->text(), "18000.00");
    EXPECT_EQ(s->capitalLabel->text(), "壹万捌仟圆整");
    EXPECT_EQ(s->agreementBox->toPlainText(), "施工期间电梯厅夜间封闭。");
    ASSERT_EQ(s->fundingGrid->Rows(), 3);
    QStringList owners;
    for (int c = 0; c <= 5; ++c)
        owners << s->fundingGrid->TextMatrix(2, c);
    EXPECT_EQ(owners, QStringList({"2", "业主共有资金", "", "100", "10000.00", ""}));
    EXPECT_TRUE(s->ticked(2));
    EXPECT_FALSE(s->ticked(1));
    EXPECT_EQ(s->fundingGrid->TextMatrix(1, 5), "660202 维修费");
    // A project without a confirmation sheet shows none.
    ui::press(s->exitButton);
    exec("DELETE FROM 零星工程确认单 WHERE 工程编号 = 'GG-01(2026)-00000021';\n");
    ui::press(w->panel->confirmationButton);
    EXPECT_FALSE(s->isVisible());
}

}

// A page left open on an undecided project while another workstation saves a plan without
// contract: the contract is refused and the project keeps the way it took.
TEST_F(TransactionWindowTest, AContractIsRefusedOnceAPlanWithoutContractWasSavedElsewhere)
{
    TransactionWindow* w = open();
    openProject(w, "GG-01(2026)-00000021");
    TeamPage* t = team(w);
    ASSERT_EQ(t->mode(), TeamPage::Mode::Undecided);
    ui::press(t->withContract);
    ui::replaceText(t->teamBox, "明远建设");
    fillContract(t, "20000");

    auto other = secondConnection();
    const qint64 id = gConn.scalar("SELECT ID FROM 零星工程立项记录 WHERE 立项编号 = 'GG-01(2026)-00000021'").toLongLong();
    const PlanSave without{false, "GG-01(2026)-00000021", "66020202 零星工程费", "D01 工程部",
                           {PlanLine{0, QDate(2026, 12, 20), "进场预付", 800000}}};
    ASSERT_EQ(savePlan(*other, *confirmedProject(*other, id), without), PlanOutcome::Saved);

    dialogs->clear();
    ui::press(t->saveContractButton);
    EXPECT_EQ(dialogs->texts(), QStringList({"这个项目已在别处确定为不签合同，本合同没有保存。"}));
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 合同信息 WHERE 对方单位 = '明远建设'").toInt(), 0);
    const RecordSet p = project("GG-01(2026)-00000021");
    EXPECT_EQ(p.toInt(0, "签合同"), 0);
    EXPECT_TRUE(p.text(0, "施工合同编号").isEmpty());
    EXPECT_EQ(p.text(0, "处理部门"), "D01 工程部");
    // The page shows the project as stored: on its way without contract.
    EXPECT_EQ(t->mode(), TeamPage::Mode::WithoutContract);
}

// The two ways as the user sees them: which one is chosen, and whether they can still be changed.
static std::string waysShown(TeamPage* t)
{
    const QString chosen = t->withContract->isChecked() ? (t->withoutContract->isChecked() ? "both" : "contract")
                                                        : (t->withoutContract->isChecked() ? "without" : "none");
    const bool free = t->withContract->isEnabled(), freeToo = t->withoutContract->isEnabled();
    return (chosen + (free != freeToo ? " half-free" : free ? " free" : " fixed")).toStdString();
}

// Until the way is stored, both options stay free: a mis-click is undone, storing the team keeps
// the way chosen with its form, and the next undecided project opens with neither chosen. Once
// stored, the way shows chosen and fixed, over its own frame.
TEST_F(TransactionWindowTest, TheWayStaysFreeUntilItIsStored)
{
    TransactionWindow* w = open();
    openProject(w, "GG-01(2026)-00000021");
    TeamPage* t = team(w);
    EXPECT_EQ(waysShown(t), "none free");
    EXPECT_TRUE(t->contractFrame->isVisible());
    EXPECT_FALSE(t->contractFrame->isEnabled());

    ui::press(t->withoutContract);
    EXPECT_EQ(waysShown(t), "without free");
    EXPECT_TRUE(t->plan->isVisible());
    EXPECT_FALSE(t->contractFrame->isVisible());
    ui::press(t->withContract);
    EXPECT_EQ(waysShown(t), "contract free");
    EXPECT_TRUE(t->contractFrame->isVisible());
    EXPECT_TRUE(t->contractFrame->isEnabled());
    EXPECT_FALSE(t->plan->isVisible());
    // Clicking the chosen way again keeps what was typed.
    ui::replaceText(t->nameBox, "电梯厅吊顶更换施工合同");
    ui::press(t->withContract);
    EXPECT_EQ(t->nameBox->text(), "电梯厅吊顶更换施工合同");

    // The team stored alone: the way chosen stays, with its form as typed.
    ui::replaceText(t->teamBox, "明远建设");
    ui::press(t->teamButton);
    EXPECT_EQ(project("GG-01(2026)-00000021").text(0, "施工单位"), "明远建设");
    EXPECT_TRUE(project("GG-01(2026)-00000021").isNull(0, "签合同"));
    EXPECT_EQ(waysShown(t), "contract free");
    EXPECT_TRUE(t->contractFrame->isVisible());
    EXPECT_TRUE(t->contractFrame->isEnabled());
    EXPECT_EQ(t->nameBox->text(), "电梯厅吊顶更换施工合同");
    ui::press(t->withoutContract);
    EXPECT_EQ(waysShown(t), "without free");
    ui::press(t->withContract);

    // Another undecided project takes nothing of it.
    ui::press(w->panel->closeButton);
    openProject(w, "GG-01(2026)-00000013");
    EXPECT_EQ(waysShown(t), "none free");
    EXPECT_FALSE(t->contractFrame->isEnabled());
    EXPECT_EQ(t->nameBox->text(), "");

    // Stored ways show chosen and fixed: a saved contract over its form, a plan without contract,
    // an urgent repair.
    ui::press(w->panel->closeButton);
    openProject(w, "GG-01(2026)-00000021");
    EXPECT_EQ(waysShown(t), "none free");
    ui::press(t->withContract);
    fillContract(t, "20000");
    ui::press(t->saveContractButton);
    ASSERT_EQ(project("GG-01(2026)-00000021").toInt(0, "签合同"), 1);
    EXPECT_EQ(waysShown(t), "contract fixed");
    EXPECT_TRUE(t->contractFrame->isVisible());
    EXPECT_TRUE(t->contractFrame->isEnabled());
    struct Stored {
        const char* project;
        const char* shown;
    } stored[] = {{"FW-01(2026)-00000023", "without fixed"}, {"GG-01(2026)-00000025", "without fixed"},
                  {"GG-01(2026)-00000022", "contract fixed"}};
    for (const Stored& s : stored) {
        ui::press(w->panel->closeButton);
        openProject(w, s.project);
        EXPECT_EQ(waysShown(t), s.shown) << s.project;
        EXPECT_EQ(t->plan->isVisible(), QString(s.shown).startsWith("without")) << s.project;
        EXPECT_EQ(t->contractFrame->isVisible() && t->contractFrame->isEnabled(), QString(s.shown).startsWith("contract")) << s.project;
    }
}

// 本次付款金额 is taken as its cell is left, whichever way it is left: the cell shows the amount
// as money, 付款金额 follows at once, and a refused amount is told then, the cell and the total
// keeping the amount it had.
TEST_F(TransactionWindowTest, ThePaymentTotalFollowsEachCellAsItIsLeft)
{
    TransactionWindow* w = open();
    PaymentPage* pay = contractPayments(w);
    FlexGrid* g = pay->paymentGrid;
    // The warranty line is not due yet: ticked, its whole balance is proposed.
    ui::clickCell(g, 3, 1);
    ASSERT_TRUE(pay->cellTextBox->isVisible());
    EXPECT_EQ(pay->amountBox->text(), "25000.00");
    QTest::keyClick(pay->cellTextBox, Qt::Key_Tab);

    struct Leave {
        const char* how;
        std::function<void()> leave;
        bool reopens;   // Enter on a refused amount opens the cell again to correct it
    } leaves[] = {
        {"Tab", [&] { QTest::keyClick(pay->cellTextBox, Qt::Key_Tab); }, false},
        {"Enter", [&] { ui::pressEnter(pay->cellTextBox); }, true},
        {"a click on another line", [&] { ui::clickCell(g, 1, 2); }, false},
        {"a click into 发票编号", [&] { ui::mouseClick(pay->invoiceBox, pay->invoiceBox->rect().center()); }, false},
    };
    const char* typed[] = {"2999.99", "1234.5", "3000", "0.01"};
    const char* shown[] = {"2999.99", "1234.50", "3000.00", "0.01"};
    const char* total[] = {"22999.99", "21234.50", "23000.00", "20000.01"};
    for (int i = 0; i < 4; ++i) {
        const Leave& l = leaves[i];
        dialogs->clear();
        ui::clickCell(g, 3, 6);
        ASSERT_TRUE(pay->cellTextBox->isVisible()) << l.how;
        ui::retype(pay->cellTextBox, typed[i]);
        l.leave();
        EXPECT_FALSE(pay->cellTextBox->isVisible()) << l.how;
        EXPECT_EQ(g->TextMatrix(3, 6), shown[i]) << l.how;
        EXPECT_EQ(pay->amountBox->text(), total[i]) << l.how;
        EXPECT_TRUE(dialogs->messages.isEmpty()) << l.how << ": " << dialogs->texts().join("|").toStdString();

        // Nothing, or more than the line's balance: told as the cell is left.
        struct Refused {
            const char* text;
            const char* message;
        } refused[] = {{"0", "请输入金额（必须大于0）"}, {"5000.01", "输入金额不能大于5000.00"}};
        for (const Refused& r : refused) {
            ui::clickCell(g, 3, 6);
            ui::retype(pay->cellTextBox, r.text);
            dialogs->clear();
            l.leave();
            EXPECT_EQ(dialogs->texts(), QStringList({r.message})) << l.how << " " << r.text;
            EXPECT_EQ(pay->cellTextBox->isVisible(), l.reopens) << l.how << " " << r.text;
            if (l.reopens) {
                EXPECT_EQ(pay->cellTextBox->text(), r.text) << l.how;
                QTest::keyClick(pay->cellTextBox, Qt::Key_Escape);
            }
            EXPECT_EQ(g->TextMatrix(3, 6), shown[i]) << l.how << " " << r.text;
            EXPECT_EQ(pay->amountBox->text(), total[i]) << l.how << " " << r.text;
        }
    }
    // What is paid is what the cells show.
    ui::replaceText(pay->invoiceBox, "FP-2026-0101");
    dialogs->clear();
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->texts(), QStringList({"付款已记录：20000.01元"}));
    EXPECT_DOUBLE_EQ(gConn.scalar("SELECT SUM(R.付款金额) FROM 合同付款记录 R JOIN 合同付款计划表 L ON L.ID = R.合同付款计划ID "
                                  "WHERE L.付款条件 = '质保期满'").toDouble(), 0.01);
}

// A payment recorded, the next one starts empty: no invoice number or reason of the one before.
// A payment refused keeps what was typed, to be corrected.
TEST_F(TransactionWindowTest, ANewPaymentStartsEmpty)
{
    TransactionWindow* w = open();
    openProject(w, "GG-01(2026)-00000022");
    ui::press(w->panel->commandButton("工程款支付处理"));
    PaymentPage* pay = payments(w);
    QLineEdit* reasonBox = pay->entryBoxes[1];
    ui::replaceText(reasonBox, "完工验收款");
    ui::replaceText(pay->invoiceBox, "FP-2026-0101");
    ui::replaceText(pay->amountBox, "19000");
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->last(), "本次付款合计金额为：20000.00，请核对！");
    EXPECT_EQ(reasonBox->text(), "完工验收款");
    EXPECT_EQ(pay->invoiceBox->text(), "FP-2026-0101");

    ui::replaceText(pay->amountBox, "20000");
    dialogs->clear();
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->texts(), QStringList({"付款已记录：20000.00元"}));
    EXPECT_EQ(reasonBox->text(), "");
    EXPECT_EQ(pay->invoiceBox->text(), "");
    EXPECT_EQ(pay->entryBoxes[5]->text(), "杭城建筑维修队");
}


// 付款金额 typed by the user stays what he typed: choosing lines, leaving a line's amount or a
// payment refused and read again never write the lines' total over it, so that what is paid is
// never an amount he did not type.
TEST_F(TransactionWindowTest, ThePaymentIsTheAmountTyped)
{
    TransactionWindow* w = open();
    PaymentPage* pay = contractPayments(w);
    FlexGrid* g = pay->paymentGrid;
    ui::replaceText(pay->invoiceBox, "FP-2026-0101");
    ui::replaceText(pay->amountBox, "1234.56");
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->last(), "本次付款合计金额为：20000.00，请核对！");

    struct Step {
        const char* what;
        std::function<void()> act;
        const char* sum;
    } steps[] = {
        {"a click on the due line", [&] { ui::clickCell(g, 2, 6); }, "20000.00"},
        {"the warranty line chosen, its amount typed",
         [&] {
             ui::clickCell(g, 3, 1);
             ui::retype(pay->cellTextBox, "100");
             ui::pressEnter(pay->cellTextBox);
         },
         "20100.00"},
        {"the warranty line let go", [&] { ui::clickCell(g, 3, 1); }, "20000.00"},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(pay->amountBox->text(), "1234.56") << s.what;
        dialogs->clear();
        ui::press(pay->payButton);
        EXPECT_EQ(dialogs->texts(), QStringList({QString("本次付款合计金额为：") + s.sum + "，请核对！"})) << s.what;
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 合同付款记录").toInt(), 1);

    // The line's amount made to agree; another desk pays on the line first: refused, the lines
    // are read again and the box keeps what was typed.
    ui::clickCell(g, 2, 1);
    ui::retype(pay->cellTextBox, "1234.56");
    ui::pressEnter(pay->cellTextBox);
    EXPECT_EQ(pay->amountBox->text(), "1234.56");
    {
        std::unique_ptr<Connection> other = secondConnection();
        const qint64 line = gConn.scalar("SELECT ID FROM 合同付款计划表 WHERE 付款条件 = '完工验收'").toLongLong();
        const qint64 id = gConn.scalar("SELECT ID FROM 零星工程立项记录 WHERE 立项编号 = 'GG-01(2026)-00000022'").toLongLong();
        ASSERT_EQ(transactions::pay(*other, *confirmedProject(*other, id), {true, "GCHT-00000001", {{line, 500000}}, "66020202", QDate(2026, 12, 13)},
                                    Identity{.userCode = "0103"}, QDateTime(QDate(2026, 12, 13), QTime(9, 0)))
                      .outcome,
                  PaymentOutcome::Paid);
    }
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->last(), "这个工程的付款计划刚被其他用户修改或支付过，已重新读入，请核对后再付款。");
    EXPECT_EQ(g->TextMatrix(2, 6), "15000.00");
    EXPECT_EQ(pay->amountBox->text(), "1234.56");
    dialogs->clear();
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->texts(), QStringList({"本次付款合计金额为：15000.00，请核对！"}));
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 合同付款记录").toInt(), 2);

    // Lines and box agree: the amount typed is paid, and the next payment starts from the lines.
    ui::clickCell(g, 2, 1);
    ui::retype(pay->cellTextBox, "1234.56");
    ui::pressEnter(pay->cellTextBox);
    ui::replaceText(pay->invoiceBox, "FP-2026-0102");
    dialogs->clear();
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->texts(), QStringList({"付款已记录：1234.56元"}));
    EXPECT_DOUBLE_EQ(gConn.scalar("SELECT 付款金额 FROM 合同付款记录 ORDER BY ID DESC").toDouble(), 1234.56);
    EXPECT_EQ(pay->amountBox->text(), "13765.44");
    // An emptied box follows the lines again.
    ui::replaceText(pay->amountBox, "");
    ui::clickCell(g, 3, 1);
    EXPECT_EQ(pay->amountBox->text(), "18765.44");
}

// The department panel of 合同事务处理部门 and of the plan's 处理部门 lies at the top of the pane,
// its right edge 30 twips left of its button, beside the form rather than over it.
TEST_F(TransactionWindowTest, TheDepartmentPanelOpensLeftOfItsButton)
{
    TransactionWindow* w = open();
    struct Case {
        const char* name;
        std::function<QPushButton*(TeamPage*)> wayAndButton;
        std::function<DepartmentPicker*(TeamPage*)> picker;
        std::function<QLineEdit*(TeamPage*)> box;
    } cases[] = {
        {"contract",
         [](TeamPage* t) {
             ui::press(t->withContract);
             return t->deptButton;
         },
         [](TeamPage* t) { return t->deptPicker; }, [](TeamPage* t) { return t->deptBox; }},
        {"plan without contract",
         [](TeamPage* t) {
             ui::press(t->withoutContract);
             return t->plan->handlingDeptButton;
         },
         [](TeamPage* t) { return t->plan->deptPicker; }, [](TeamPage* t) { return t->plan->handlingDeptBox; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openProject(w, "GG-01(2026)-00000021");
        TeamPage* t = team(w);
        QPushButton* button = c.wayAndButton(t);
        DepartmentPicker* picker = c.picker(t);
        ui::press(button);
        ASSERT_TRUE(picker->isVisible());
        const QWidget* pane = picker->parentWidget();
        EXPECT_EQ(pane, t);
        const int buttonLeft = pane->mapFromGlobal(button->mapToGlobal(QPoint(0, 0))).x();
        EXPECT_EQ(picker->geometry().right() + 1, buttonLeft - widgets::px(picker, 30));
        EXPECT_EQ(picker->y(), 0);
        ui::clickNode(picker->tree, "$D01");
        EXPECT_TRUE(c.box(t)->text().startsWith("D01 "));
        ui::press(w->panel->closeButton);
    }
}


// An open cell of the plan moves with the highlight: Down or Up from it leaves the text typed in
// its own row, opens the same cell of the row reached, and 删除计划 then asks about that row.
TEST_F(TransactionWindowTest, ThePlansCellEditorMovesWithTheHighlightAndRemoveAsksAboutThatRow)
{
    struct Case {
        int from;
        Qt::Key key;
        int to;
    } cases[] = {{1, Qt::Key_Down, 2}, {3, Qt::Key_Up, 2}, {2, Qt::Key_Down, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from * 10 + c.to);
        TransactionWindow* w = open();
        openProject(w, "GG-01(2026)-00000022");
        ui::press(team(w)->planButton);
        PlanFrame* plan = team(w)->plan;
        ASSERT_EQ(plan->planGrid->Rows(), 4);
        const QStringList before = column(plan->planGrid, 2);
        ui::clickCell(plan->planGrid, c.from, 2);
        ASSERT_TRUE(plan->cellTextBox->hasFocus());
        ui::type(plan->cellTextBox, "开工");
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_EQ(plan->planGrid->Row(), c.to);
        EXPECT_EQ(plan->planGrid->TextMatrix(c.from, 2), "开工") << "the text stays in the row it was typed in";
        ASSERT_TRUE(plan->cellTextBox->isVisible()) << "the cell reached is open";
        EXPECT_TRUE(plan->cellTextBox->hasFocus());
        EXPECT_EQ(plan->cellTextBox->y(), plan->planGrid->cellRect(c.to, 2).y());
        QTest::keyClicks(QApplication::focusWidget(), "ZQ");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QStringList expected = before;
        expected[c.from - 1] = "开工";
        expected[c.to - 1] = "ZQ";
        EXPECT_EQ(column(plan->planGrid, 2), expected);
        dialogs->answers.enqueue(vbNo);
        ui::press(plan->removeButton);
        EXPECT_EQ(dialogs->last(), QString("确定删除第%1行付款计划吗？").arg(c.to));
        closeForm(w);
    }
}

// A project without a contract shows no contract type, whatever the project shown before had.
TEST_F(TransactionWindowTest, AProjectWithoutAContractShowsNoContractTypeOfTheOneBefore)
{
    TransactionWindow* w = open();
    openProject(w, "GG-01(2026)-00000022");
    ASSERT_FALSE(team(w)->typeBox->currentText().isEmpty());
    ui::press(w->panel->closeButton);
    for (const char* undecided : {"GG-01(2026)-00000021", "GG-01(2026)-00000013"}) {
        openProject(w, undecided);
        TeamPage* t = team(w);
        ui::press(t->withContract);
        EXPECT_EQ(t->typeBox->currentIndex(), -1) << undecided;
        EXPECT_EQ(t->typeBox->currentText(), "") << undecided;
        ui::press(w->panel->closeButton);
    }
}

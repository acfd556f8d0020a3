// A project's money as the transactions window keeps it, from the contract to the payment: no
// contract or plan line lowered below what was paid on it, a payment booked only under the
// project's payment account as stored, a plan another desk saved shown as stored, every amount
// shown whole, and what the pages tell and show beside that.
#include "projects/transactions/transaction_ledger_page.h"
#include "projects/transactions/transaction_notice_page.h"
#include "projects/transactions/transaction_panel.h"
#include "projects/transactions/transaction_payment_page.h"
#include "projects/transactions/transaction_plan.h"
#include "projects/transactions/transaction_team_page.h"
#include "projects/transactions/transaction_views.h"
#include "projects/transactions/transaction_window.h"
#include "platform/flexgrid.h"
#include "support/db_error_log.h"
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include "support/ui_actions.h"
#include "app/money.h"
#include "widgets/number_text.h"
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace transactions;

namespace {

const QString kWithContract = "GG-01(2026)-00000022";   // contract GCHT-00000001 of 35000, 10000 paid on its first line
const QString kUndecided = "GG-01(2026)-00000021";      // budget 20500.50, no plan
const QString kWithoutContract = "FW-01(2026)-00000023";

class TransactionMoneyTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
    TransactionWindow* open() { return openMenuWindow<TransactionWindow>("事务处理", 1600, 1000); }
    // Opens the project through its blue "事务处理" cell.
    void openProject(TransactionWindow* w, const QString& number)
    {
        int row = -1;
        for (int r = 1; r < w->projectGrid->Rows(); ++r)
            if (w->projectGrid->TextMatrix(r, 2) == number)
                row = r;
        ASSERT_GT(row, 0) << number.toStdString();
        ui::clickCell(w->projectGrid, row, 10);
        ASSERT_TRUE(w->panel->isVisible());
    }
    TeamPage* team(TransactionWindow* w) { return dynamic_cast<TeamPage*>(w->panel->page("施工队伍确定")); }
    PaymentPage* paymentPage(TransactionWindow* w, const QString& number)
    {
        openProject(w, number);
        ui::press(w->panel->commandButton("工程款支付处理"));
        return dynamic_cast<PaymentPage*>(w->panel->page("工程款支付处理"));
    }
    static QStringList row(FlexGrid* g, int r, int last)
    {
        QStringList out;
        for (int c = 0; c <= last; ++c)
            out << g->TextMatrix(r, c);
        return out;
    }
    QString stored(const QString& sql) { return gConn.scalar(sql).toString(); }
    // Types a plan line's 支付金额, leaves it with Enter and saves the plan: what the save told.
    QStringList saveLineAmount(PlanFrame* plan, int row, const QString& amount)
    {
        ui::clickCell(plan->planGrid, row, 3);
        ui::retype(plan->cellTextBox, amount);
        ui::pressEnter(plan->cellTextBox);
        dialogs->clear();
        ui::press(plan->saveButton);
        return dialogs->texts();
    }

    int count(const QString& sql) { return gConn.scalar(sql).toInt(); }
    // The contract's 完工验收 line planned at `amount` (its balance alike), with only the first
    // line's 10000 paid.
    void planCompletionLine(const char* amount)
    {
        exec("DELETE FROM 合同付款记录 WHERE 付款金额 <> 10000");
        gConn.execute("UPDATE 合同付款计划表 SET 付款金额 = ?, 余额 = ? WHERE 付款条件 = '完工验收'", {amount, amount});
    }
    QString completionBalance() { return widgets::amountText(gConn.scalar("SELECT 余额 FROM 合同付款计划表 WHERE 付款条件 = '完工验收'")); }
    // Contract GCHT-00000001's amount typed on the team page and saved, one row after the other:
    // what the save told and the amount stored then.
    struct ContractSave {
        const char* amount;
        QString told;
        qint64 storedCents;
    };
    void saveContractAmounts(TeamPage* t, std::initializer_list<ContractSave> saves)
    {
        for (const ContractSave& c : saves) {
            SCOPED_TRACE(c.amount);
            dialogs->clear();
            ui::replaceText(t->amountBox, c.amount);
            ui::press(t->saveContractButton);
            EXPECT_EQ(dialogs->texts(), QStringList{c.told});
            EXPECT_EQ(gConn.scalar("SELECT ROUND(合同金额 * 100) FROM 合同信息 WHERE 合同编号 = 'GCHT-00000001'").toLongLong(),
                      c.storedCents);
        }
    }
};

// 10000.00 was paid on the contract's first line: the contract and that line may come down to it,
// never below; what was refused is not written, and the page keeps what was typed.
TEST_F(TransactionMoneyTest, AContractOrAPlanLineIsNeverLoweredBelowWhatWasPaid)
{
    TransactionWindow* w = open();
    openProject(w, kWithContract);
    TeamPage* t = team(w);
    saveContractAmounts(t, {
                               {"5", "合同金额不能小于已付款金额：10000.00", 3500000},
                               {"9999.99", "合同金额不能小于已付款金额：10000.00", 3500000},
                               {"10000", "合同信息保存完成", 1000000},
                               {"35000", "合同信息保存完成", 3500000},
                           });

    // The plan: its first line was paid in full, its second not at all.
    ui::press(t->planButton);
    PlanFrame* plan = t->plan;
    const QString before = stored("SELECT ROUND(付款金额 * 100) FROM 合同付款计划表 WHERE 付款条件 = '进场预付'");
    EXPECT_EQ(saveLineAmount(plan, 1, "9000"), QStringList{"第1行的支付金额不能小于已付款金额：10000.00"});
    EXPECT_EQ(stored("SELECT ROUND(付款金额 * 100) FROM 合同付款计划表 WHERE 付款条件 = '进场预付'"), before);
    EXPECT_EQ(plan->planGrid->TextMatrix(1, 3), "9000") << "the line keeps what was typed";

    // Down to what was paid, it is stored with nothing left on it.
    EXPECT_EQ(saveLineAmount(plan, 1, "10000"), QStringList());
    EXPECT_EQ(gConn.scalar("SELECT ROUND(余额 * 100) FROM 合同付款计划表 WHERE 付款条件 = '进场预付'").toLongLong(), 0);
}

// The plan of a project without contract is held to its own payments (零星工程付款记录) alike.
TEST_F(TransactionMoneyTest, APlanLineWithoutContractIsNeverLoweredBelowWhatWasPaid)
{
    exec("INSERT INTO 零星工程付款记录 (计划ID, 付款金额, 作废, 付款日期, CzyDH) "
         "SELECT ID, 500, 0, 付款日期, '0101' FROM 零星工程付款计划表 WHERE 工程编号 = 'FW-01(2026)-00000023';\n"
         "INSERT INTO 零星工程付款记录 (计划ID, 付款金额, 作废, 付款日期, CzyDH) "
         "SELECT ID, 300, 1, 付款日期, '0101' FROM 零星工程付款计划表 WHERE 工程编号 = 'FW-01(2026)-00000023';\n");
    TransactionWindow* w = open();
    openProject(w, kWithoutContract);
    PlanFrame* plan = team(w)->plan;
    ASSERT_TRUE(plan->isVisible());
    for (const char* amount : {"100", "499.99"}) {
        // The voided payment does not count.
        EXPECT_EQ(saveLineAmount(plan, 1, amount), QStringList{"第1行的支付金额不能小于已付款金额：500.00"}) << amount;
        EXPECT_EQ(gConn.scalar("SELECT ROUND(付款金额 * 100) FROM 零星工程付款计划表 WHERE 工程编号 = ?", {kWithoutContract}).toLongLong(),
                  1280000);
    }
    EXPECT_EQ(saveLineAmount(plan, 1, "500"), QStringList());
    EXPECT_EQ(gConn.scalar("SELECT ROUND(付款金额 * 100) FROM 零星工程付款计划表 WHERE 工程编号 = ?", {kWithoutContract}).toLongLong(), 50000);
}

// A payment is booked only under the project's payment account as stored, which the page shows:
// with none anywhere it is refused naming what is missing; set by another desk after the list was
// read, it is refused and shown; paid again, the claim is booked under it. Never a failure of the
// database, and nothing is booked by a refusal.
TEST_F(TransactionMoneyTest, APaymentIsBookedOnlyUnderTheAccountTheProjectHasAndThePageShows)
{
    exec("UPDATE 零星工程立项记录 SET 对应科目 = NULL, 开户银行 = '建设银行翠湖支行', 银行账号 = '6217000011112222' "
         "WHERE 立项编号 = 'FW-01(2026)-00000023'");
    const int claims = count("SELECT COUNT(*) FROM 报销单明细");
    TransactionWindow* w = open();
    PaymentPage* pay = paymentPage(w, kWithoutContract);
    ASSERT_EQ(pay->accountBox->text(), "");
    ui::replaceText(pay->invoiceBox, "FP-2026-0301");
    // 2000 of the line's 12800.
    auto payFirstLine = [&] {
        ui::clickCell(pay->paymentGrid, 1, 1);
        ui::retype(pay->cellTextBox, "2000");
        ui::pressEnter(pay->cellTextBox);
        dialogs->clear();
        ui::press(pay->payButton);
        return dialogs->texts();
    };
    EXPECT_EQ(payFirstLine(), QStringList{"科目名称为空：请先在付款计划中确定支付对应科目，本次付款没有记录。"});

    secondConnection()->execute("UPDATE 零星工程立项记录 SET 对应科目 = '66020202 零星工程费' WHERE 立项编号 = ?", {kWithoutContract});
    EXPECT_EQ(payFirstLine(), QStringList{"这个工程的支付对应科目刚被其他用户保存过，已重新读入，请核对后再付款。"});
    EXPECT_EQ(pay->accountBox->text(), "66020202 零星工程费");
    EXPECT_EQ(pay->invoiceBox->text(), "FP-2026-0301") << "what was typed stays";
    EXPECT_EQ(pay->amountBox->text(), "2000.00") << "what was typed stays";
    EXPECT_EQ(dbErrorLogLines(), QStringList());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 零星工程付款记录"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 报销单明细"), claims);

    // Paid again as it stands.
    dialogs->clear();
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"付款已记录：2000.00元"});
    EXPECT_EQ(stored("SELECT 科目代号 FROM 报销单明细 WHERE ID = (SELECT MAX(ID) FROM 报销单明细)"), "66020202");
    EXPECT_EQ(stored("SELECT 科目代号 FROM 零星工程付款记录"), "66020202");
}

// Both desks open the project's empty plan; A stores one line of the whole budget. B's save is
// told the plan's own two-desk message and B sees the plan as stored, A's line with its number.
TEST_F(TransactionMoneyTest, APlanSavedAtAnotherDeskIsToldAndShownAsStored)
{
    TransactionWindow* w = open();
    openProject(w, kUndecided);
    TeamPage* t = team(w);
    ui::press(t->withoutContract);
    PlanFrame* plan = t->plan;
    ASSERT_EQ(plan->planGrid->Rows(), 1);
    ui::press(plan->newLineButton);
    ui::retype(plan->cellDateBox, "2026-12-28");
    ui::pressEnter(plan->cellDateBox);
    ui::retype(plan->cellTextBox, "乙的计划");
    ui::pressEnter(plan->cellTextBox);
    {
        std::unique_ptr<Connection> a = secondConnection();
        const std::optional<ProjectRecord> p = confirmedProject(*a, gConn.scalar("SELECT ID FROM 零星工程立项记录 WHERE 立项编号 = ?", {kUndecided}).toLongLong());
        ASSERT_TRUE(p);
        PlanSave s{false, kUndecided, "66020202 零星工程费", "D01 工程部", {PlanLine{0, QDate(2026, 12, 20), "甲的计划", 2050050}}, {}};
        ASSERT_EQ(savePlan(*a, *p, s), PlanOutcome::Saved);
    }
    dialogs->clear();
    ui::press(plan->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"这个工程的付款计划刚被其他用户保存过，已重新读入，请核对后再修改。"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM 零星工程付款计划表 WHERE 工程编号 = 'GG-01(2026)-00000021'"), 1);
    ASSERT_EQ(plan->planGrid->Rows(), 2);
    const QString id = stored("SELECT ID FROM 零星工程付款计划表 WHERE 工程编号 = 'GG-01(2026)-00000021'");
    EXPECT_EQ(row(plan->planGrid, 1, 4), QStringList({"1", "2026-12-20", "甲的计划", "20500.50", id}));
    EXPECT_EQ(team(w)->mode(), TeamPage::Mode::WithoutContract);
}

// 支付确定 on a plan paid in full says that nothing is left to pay, whatever amount was typed.
TEST_F(TransactionMoneyTest, APlanPaidInFullTakesNoPayment)
{
    exec("INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废, 付款日期, CzyDH) "
         "SELECT ID, 付款金额, 0, 付款日期, '0101' FROM 合同付款计划表 WHERE 付款条件 IN ('完工验收', '质保期满')");
    TransactionWindow* w = open();
    PaymentPage* pay = paymentPage(w, kWithContract);
    ui::replaceText(pay->amountBox, "1");
    ui::replaceText(pay->invoiceBox, "FP-2026-0303");
    dialogs->clear();
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"这个工程的付款计划中已没有尚未支付的金额，本次付款没有记录。"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM 合同付款记录"), 3);
}

// A new plan line shows its 序 as soon as it is added, as the urgent repair's one line does.
TEST_F(TransactionMoneyTest, ANewPlanLineShowsItsNumberBeforeItIsStored)
{
    TransactionWindow* w = open();
    openProject(w, kWithContract);
    ui::press(team(w)->planButton);
    PlanFrame* plan = team(w)->plan;
    ui::press(plan->newLineButton);
    ASSERT_EQ(plan->planGrid->Rows(), 5);
    EXPECT_EQ(plan->planGrid->TextMatrix(4, 0), "4");
    EXPECT_EQ(plan->planGrid->TextMatrix(4, 3), "1000.00");

    ui::press(w->panel->closeButton);
    openProject(w, "GG-01(2026)-00000025");
    ASSERT_EQ(team(w)->plan->planGrid->Rows(), 2);
    EXPECT_EQ(team(w)->plan->planGrid->TextMatrix(1, 0), "1");
}

// Every amount column shows the largest amount whole, never cut with "…".
TEST_F(TransactionMoneyTest, AmountColumnsShowTheWholeAmount)
{
    const QString most = "9999999999999.99";
    exec("UPDATE 合同付款计划表 SET 付款金额 = 9999999999999.99 WHERE 付款条件 = '质保期满';\n"
         "UPDATE 零星工程资金 SET 金额 = 9999999999999.99 WHERE 确认单编号 = 'QR-2026-00000021' AND 资金 = '业主共有资金';\n"
         "INSERT INTO 零星工程应收应分摊台账 (工程项目编号, 管理处, 部门, 台账资金, 对方单位, 是否分摊, 金额) VALUES "
         "('GG-01(2026)-00000021', '01', 'D01', '业主共有资金', '翠湖花园业主委员会', 0, 9999999999999.99);\n");
    TransactionWindow* w = open();
    auto expectWhole = [&](FlexGrid* g, int r, int c) {
        bool cut = true;
        EXPECT_EQ(g->shownText(r, c, &cut), most) << g->TextMatrix(0, c).toStdString();
        EXPECT_FALSE(cut) << g->TextMatrix(0, c).toStdString();
    };
    PaymentPage* pay = paymentPage(w, kWithContract);
    expectWhole(pay->paymentGrid, 3, 3);   // 计划付款金额
    expectWhole(pay->paymentGrid, 3, 5);   // 余额
    ui::press(w->panel->closeButton);

    // The owners' share, paid from outside the company: the sheet's and the ledger's.
    openProject(w, kUndecided);
    ui::press(w->panel->confirmationButton);
    ConfirmationSheetView* view = w->panel->confirmationView;
    ASSERT_TRUE(view->isVisible());
    expectWhole(view->fundingGrid, 2, 4);   // 金额
    ui::press(view->exitButton);

    ui::press(w->panel->commandButton("应收及分摊到账处理"));
    auto* ledger = dynamic_cast<LedgerPage*>(w->panel->page("应收及分摊到账处理"));
    ASSERT_NE(ledger, nullptr);
    FlexGrid* g = ledger->ledgerGrid;
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 1) == "业主共有资金")
            expectWhole(g, r, 4);   // 应收金额
    EXPECT_EQ(g->Rows(), 3);
}

// A box only a picker fills is drawn on the window's face, not white as a box that takes typing;
// a key typed into it changes nothing.
TEST_F(TransactionMoneyTest, BoxesOnlyAPickerFillsLookReadOnly)
{
    TransactionWindow* w = open();
    auto face = [](QLineEdit* box) {
        const QImage shot = box->grab().toImage();
        return shot.pixelColor(shot.width() - 6, shot.height() / 2);
    };
    openProject(w, kWithContract);
    TeamPage* t = team(w);
    const QColor typed = face(t->nameBox);
    for (QLineEdit* box : {t->signedBox, t->effectiveBox}) {
        const QString before = box->text();
        ui::type(box, "7");
        EXPECT_EQ(box->text(), before);
        EXPECT_NE(face(box), typed) << "a date box looks as if it took typing";
    }
    ui::press(w->panel->commandButton("开工通知单"));
    auto* notice = dynamic_cast<StartNoticePage*>(w->panel->page("开工通知单"));
    ASSERT_NE(notice, nullptr);
    for (QLineEdit* box : {notice->startDateBox, notice->deptBox, notice->issuerBox}) {
        const QString before = box->text();
        ui::type(box, "7");
        EXPECT_EQ(box->text(), before);
        EXPECT_NE(face(box), face(notice->contactBox)) << "a picked box looks as if it took typing";
    }
}

}

// A plan line stored with four decimals is offered to the cent; what is paid leaves on the line
// the balance it has, planned less paid, never a cent's rounding written as settled.
TEST_F(TransactionMoneyTest, APaymentLeavesTheLineItsPlannedLessPaidToEveryStoredDecimal)
{
    const struct {
        const char* planned;
        const char* told;
        const char* balance;   // as stored, read as text
    } cases[] = {
        {"20000.1234", "付款已记录：20000.12元", "0.0034"},
        {"20000.5", "付款已记录：20000.50元", "0"},
        // Seventeen digits: none lost on the way (a double holds fifteen; the embedded database
        // keeps the double nearest to them, 1234567890123.4512).
        {"1234567890123.4511", "付款已记录：1234567890123.45元", testingOnPostgres() ? "0.0011" : "0.0012"},
    };
    // A contract and budget that take the longest amount.
    exec("UPDATE 合同信息 SET 合同金额 = 9000000000000 WHERE 合同编号 = 'GCHT-00000001';\n"
         "UPDATE 零星工程确认单 SET 预算 = 9000000000000 WHERE 工程编号 = 'GG-01(2026)-00000022';");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.planned);
        planCompletionLine(c.planned);
        TransactionWindow* w = open();
        PaymentPage* pay = paymentPage(w, kWithContract);
        ui::replaceText(pay->invoiceBox, "FP-2026-0310");
        dialogs->clear();
        ui::press(pay->payButton);
        EXPECT_EQ(dialogs->texts(), QStringList{QString::fromUtf8(c.told)});
        EXPECT_EQ(completionBalance(), QString::fromUtf8(c.balance));
        w->close();
    }
}

// A line another program stored with parts of a cent: what is proposed and paid on it is its
// balance in whole cents, never above it, and a line with less than a cent left takes nothing.
TEST_F(TransactionMoneyTest, APaymentNeverGoesAboveItsLinesBalance)
{
    const struct {
        const char* planned;
        bool postgresOnly;        // the embedded database keeps no 17 digits
        const char* proposed;     // 本次付款金额 of the line, and 付款金额
        const char* told;
        const char* balance;      // 余额 as stored afterwards
        int paymentsAdded;
    } cases[] = {
        {"0.005", false, "", "请确定本次付款的金额", "0.005", 0},
        {"0.015", false, "0.01", "付款已记录：0.01元", "0.005", 1},
        {"20000.0099", false, "20000.00", "付款已记录：20000.00元", "0.0099", 1},
        {"9999999999999.9999", true, "9999999999999.99", "付款已记录：9999999999999.99元", "0.0099", 1},
    };
    exec("UPDATE 合同信息 SET 合同金额 = 99999999999999 WHERE 合同编号 = 'GCHT-00000001';");
    const QString line = stored("SELECT ID FROM 合同付款计划表 WHERE 付款条件 = '完工验收'");
    for (const auto& c : cases) {
        if (c.postgresOnly && !testingOnPostgres())
            continue;
        SCOPED_TRACE(c.planned);
        planCompletionLine(c.planned);
        const int before = count("SELECT COUNT(*) FROM 合同付款记录");
        TransactionWindow* w = open();
        PaymentPage* pay = paymentPage(w, kWithContract);
        int row = 1;
        while (row < pay->paymentGrid->Rows() && pay->paymentGrid->TextMatrix(row, 8) != line)
            ++row;
        ASSERT_LT(row, pay->paymentGrid->Rows());
        EXPECT_EQ(pay->paymentGrid->TextMatrix(row, 6), c.proposed);
        EXPECT_EQ(pay->amountBox->text(), c.proposed);
        // Its tick clicked proposes the same in the cell's editor; a line with nothing to pay
        // opens none.
        const QString proposed = QString::fromUtf8(c.proposed);
        ui::clickCell(pay->paymentGrid, row, 1);
        ASSERT_EQ(pay->cellTextBox->isVisible(), !proposed.isEmpty());
        if (pay->cellTextBox->isVisible()) {
            EXPECT_EQ(pay->cellTextBox->text(), proposed);
            ui::pressEnter(pay->cellTextBox);
        }
        EXPECT_EQ(pay->paymentGrid->TextMatrix(row, 6), proposed);
        EXPECT_EQ(pay->amountBox->text(), proposed);
        ui::replaceText(pay->invoiceBox, "FP-2026-0311");
        dialogs->clear();
        ui::press(pay->payButton);
        EXPECT_EQ(dialogs->texts(), QStringList{QString::fromUtf8(c.told)});
        EXPECT_EQ(completionBalance(), QString::fromUtf8(c.balance));
        EXPECT_EQ(count("SELECT COUNT(*) FROM 合同付款记录"), before + c.paymentsAdded);
        w->close();
    }
}

// A contract amount or a budget another program stored with a part of a cent is a ceiling to
// that part: the payment proposed, one typed a cent above what is left, and one of what is left
// as told, with payments of parts of a cent already stored counted as stored. What is told as
// left is in whole cents, never above the ceiling, and the plan is never paid above it.
TEST_F(TransactionMoneyTest, APaymentNeverGoesAboveTheContractOrTheBudgetByAPartOfACent)
{
    const struct {
        bool contractPlan;
        const char* ceiling;    // 合同金额, or the budget without contract
        int storedPayments;     // of 0.005 each, on the line of 200
        const char* proposed;   // the due line's balance, 本次付款金额
        const char* left;       // what may still be paid, as told
        const char* above;      // a cent more
        const char* paidAtLast; // on the whole plan, as stored
    } cases[] = {
        {true, "100.005", 0, "200.00", "100.00", "100.01", "100"},
        {true, "100.005", 2, "199.99", "99.99", "100.00", "100"},
        {false, "100.005", 0, "200.00", "100.00", "100.01", "100"},
        {false, "100.005", 1, "199.99", "100.00", "100.01", "100.005"},
        {false, "100", 0, "200.00", "100.00", "100.01", "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.contractPlan ? "contract " : "budget ") + c.ceiling + " after " + std::to_string(c.storedPayments));
        // The plan's one line of 200, due; nothing paid on either plan but the payments of the case.
        exec("DELETE FROM 合同付款记录;\nDELETE FROM 零星工程付款记录;\n"
             "DELETE FROM 合同付款计划表 WHERE 合同编号 = 'GCHT-00000001' AND 付款条件 <> '完工验收';\n"
             "UPDATE 合同付款计划表 SET 付款金额 = 200, 余额 = 200 WHERE 合同编号 = 'GCHT-00000001';\n"
             "UPDATE 零星工程付款计划表 SET 付款金额 = 200, 余额 = 200, 付款日期 = (SELECT 付款日期 FROM 合同付款计划表 "
             "WHERE 合同编号 = 'GCHT-00000001') WHERE 工程编号 = 'FW-01(2026)-00000023';\n"
             "UPDATE 零星工程立项记录 SET 开户银行 = '建设银行翠湖支行', 银行账号 = '6217000011112222' "
             "WHERE 立项编号 = 'FW-01(2026)-00000023';");
        const QString planTable = c.contractPlan ? "合同付款计划表" : "零星工程付款计划表";
        const QString paymentTable = c.contractPlan ? "合同付款记录" : "零星工程付款记录";
        const QString lineColumn = c.contractPlan ? "合同付款计划ID" : "计划ID";
        const QString key = c.contractPlan ? "合同编号 = 'GCHT-00000001'" : "工程编号 = 'FW-01(2026)-00000023'";
        if (c.contractPlan)
            gConn.execute("UPDATE 合同信息 SET 合同金额 = ? WHERE 合同编号 = 'GCHT-00000001'", {c.ceiling});
        else
            gConn.execute("UPDATE 零星工程确认单 SET 预算 = ? WHERE 工程编号 = ?", {c.ceiling, kWithoutContract});
        for (int i = 0; i < c.storedPayments; ++i)
            gConn.execute("INSERT INTO " + paymentTable + " (" + lineColumn + ", 付款金额, 作废, 付款日期, CzyDH) "
                          "SELECT ID, ?, 0, 付款日期, '0101' FROM " + planTable + " WHERE " + key,
                          {"0.005"});
        const QString paidOnPlan = "SELECT SUM(付款金额) FROM " + paymentTable;
        const int before = count("SELECT COUNT(*) FROM " + paymentTable);
        const QString refusal = (c.contractPlan ? QStringLiteral("付款超出合同金额：尚可支付") : QStringLiteral("付款超出工程预算：尚可支付")) +
                                c.left + QStringLiteral("元，本次付款没有记录。");

        TransactionWindow* w = open();
        PaymentPage* pay = paymentPage(w, c.contractPlan ? kWithContract : kWithoutContract);
        ASSERT_EQ(pay->paymentGrid->Rows(), 2);
        ui::replaceText(pay->invoiceBox, "FP-2026-0312");
        // As proposed: the line's balance, beyond the ceiling.
        EXPECT_EQ(pay->amountBox->text(), c.proposed);
        dialogs->clear();
        ui::press(pay->payButton);
        EXPECT_EQ(dialogs->texts(), QStringList{refusal});
        // Ticked and typed: a cent above what is left, then what is left.
        auto payTyped = [&](const char* amount) {
            ui::clickCell(pay->paymentGrid, 1, 1);
            ui::retype(pay->cellTextBox, amount);
            ui::pressEnter(pay->cellTextBox);
            dialogs->clear();
            ui::press(pay->payButton);
            return dialogs->texts();
        };
        EXPECT_EQ(payTyped(c.above), QStringList{refusal});
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + paymentTable), before);
        EXPECT_EQ(payTyped(c.left), QStringList{QStringLiteral("付款已记录：") + c.left + QStringLiteral("元")});
        EXPECT_EQ(widgets::amountText(gConn.scalar(paidOnPlan)), c.paidAtLast);
        w->close();
    }
}

// A budget another program stored with a part of a cent: 新计划 proposes what is left of it in
// whole cents, and neither the window nor the store (another desk saving) takes a plan a cent
// above it; a line already stored with a part of a cent counts as stored.
TEST_F(TransactionMoneyTest, APlanNeverGoesAboveTheBudgetByAPartOfACent)
{
    const struct {
        const char* budget;
        const char* storedLine;   // a line already planned; none when empty
        const char* proposed;     // the new line's amount: what the budget leaves
        const char* above;        // a cent more
        const char* plannedAtLast;
    } cases[] = {
        {"100.005", "", "100.00", "100.01", "100"},
        {"100.005", "0.005", "100.00", "100.01", "100.005"},
        {"100.015", "0.01", "100.00", "100.01", "100.01"},
        {"100", "", "100.00", "100.01", "100"},
    };
    const QString sum = "SELECT SUM(付款金额) FROM 零星工程付款计划表 WHERE 工程编号 = 'FW-01(2026)-00000023'";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.budget) + " with " + c.storedLine);
        exec("DELETE FROM 零星工程付款计划表 WHERE 工程编号 = 'FW-01(2026)-00000023'");
        gConn.execute("UPDATE 零星工程确认单 SET 预算 = ? WHERE 工程编号 = ?", {c.budget, kWithoutContract});
        if (*c.storedLine)
            gConn.execute("INSERT INTO 零星工程付款计划表 (工程编号, 付款日期, 付款条件, 付款金额, 余额) VALUES (?, ?, '进场预付', ?, ?)",
                          {kWithoutContract, QDate(2026, 12, 1), c.storedLine, c.storedLine});
        const int lines = count("SELECT COUNT(*) FROM 零星工程付款计划表");

        TransactionWindow* w = open();
        openProject(w, kWithoutContract);
        PlanFrame* plan = team(w)->plan;
        ASSERT_TRUE(plan->isVisible());
        const int row = plan->planGrid->Rows();
        ui::press(plan->newLineButton);
        ASSERT_EQ(plan->planGrid->Rows(), row + 1);
        EXPECT_EQ(plan->planGrid->TextMatrix(row, 3), c.proposed);
        ui::retype(plan->cellDateBox, "2026-12-20");
        ui::clickCell(plan->planGrid, row, 2);
        ui::retype(plan->cellTextBox, "完工验收");
        ui::clickCell(plan->planGrid, row, 3);
        EXPECT_EQ(plan->cellTextBox->text(), c.proposed);
        ui::retype(plan->cellTextBox, c.above);
        ui::pressEnter(plan->cellTextBox);
        dialogs->clear();
        ui::press(plan->saveButton);
        EXPECT_EQ(dialogs->texts(), QStringList{"付款金额合计大于工程预算金额，请核对"});
        EXPECT_EQ(count("SELECT COUNT(*) FROM 零星工程付款计划表"), lines);

        // Another desk saving the same line is refused by the store alike.
        {
            std::unique_ptr<Connection> other = secondConnection();
            const std::optional<ProjectRecord> p =
                confirmedProject(*other, other->scalar("SELECT ID FROM 零星工程立项记录 WHERE 立项编号 = ?", {kWithoutContract}).toLongLong());
            ASSERT_TRUE(p);
            const QList<PlanLine> asRead = planLines(*other, false, kWithoutContract);
            QList<PlanLine> given = asRead;
            given << PlanLine{0, QDate(2026, 12, 20), "完工验收", *Money::cents(c.above)};
            EXPECT_EQ(savePlan(*other, *p, {false, kWithoutContract, p->account, p->handlingDept, given, asRead}),
                      PlanOutcome::BeyondBudget);
            EXPECT_EQ(count("SELECT COUNT(*) FROM 零星工程付款计划表"), lines);
        }

        // What is left, proposed again as the cell is opened, is taken.
        ui::clickCell(plan->planGrid, row, 3);
        EXPECT_EQ(plan->cellTextBox->text(), c.proposed);
        ui::pressEnter(plan->cellTextBox);
        dialogs->clear();
        ui::press(plan->saveButton);
        EXPECT_EQ(dialogs->texts(), QStringList());
        EXPECT_EQ(widgets::amountText(gConn.scalar(sum)), c.plannedAtLast);
        w->close();
    }
}

// A new contract starts from the budget in whole cents, never above it; a contract amount a
// cent above a budget with a part of a cent is refused, the budget's whole cents taken.
TEST_F(TransactionMoneyTest, AContractNeverGoesAboveTheBudgetByAPartOfACent)
{
    exec("UPDATE 零星工程确认单 SET 预算 = 0 WHERE 编号 = 'QR-2026-00000022';\n"
         "DELETE FROM 合同付款记录;");
    gConn.execute("UPDATE 零星工程确认单 SET 预算 = ? WHERE 编号 IN ('QR-2026-00000021', 'QR-2026-00000023')", {"100.005"});
    TransactionWindow* w = open();
    openProject(w, kUndecided);
    EXPECT_EQ(team(w)->amountBox->text(), "100.00");
    ui::press(w->panel->closeButton);

    openProject(w, kWithContract);
    saveContractAmounts(team(w), {
                                     {"100.01", "合同金额不能大于预算金额", 3500000},
                                     {"100", "合同信息保存完成", 10000},
                                 });
}

// Payments of parts of a cent another program stored are a floor to that part: the contract and
// the line paid on are not lowered below it, what is told is the least whole-cent amount not
// below it, and a line lowered to that keeps as its balance the exact difference.
TEST_F(TransactionMoneyTest, AContractOrAPlanLineIsNeverLoweredBelowWhatWasPaidByAPartOfACent)
{
    const struct {
        bool contractPlan;
        const char* paid;      // stored on the plan's first line, its only payment
        const char* floor;     // told, and then taken
        const char* balance;   // 余额 of that line as stored afterwards
    } cases[] = {
        {true, "0.004", "0.01", "0.006"},
        {true, "0.005", "0.01", "0.005"},
        {false, "0.004", "0.01", "0.006"},
        {true, "10000.004", "10000.01", "0.006"},
        {true, "0.01", "0.01", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.contractPlan ? "contract " : "without contract ") + c.paid);
        const QString planTable = c.contractPlan ? "合同付款计划表" : "零星工程付款计划表";
        const QString paymentTable = c.contractPlan ? "合同付款记录" : "零星工程付款记录";
        const QString lineColumn = c.contractPlan ? "合同付款计划ID" : "计划ID";
        const qint64 line = gConn.scalar(c.contractPlan ? "SELECT ID FROM 合同付款计划表 WHERE 付款条件 = '进场预付'"
                                                        : "SELECT ID FROM 零星工程付款计划表 WHERE 工程编号 = 'FW-01(2026)-00000023'")
                                .toLongLong();
        auto onLine = [&](const QString& column) {
            return widgets::amountText(gConn.scalar("SELECT " + column + " FROM " + planTable + " WHERE ID = ?", {line}));
        };
        exec("DELETE FROM 合同付款记录;\nDELETE FROM 零星工程付款记录;\n"
             "UPDATE 合同信息 SET 合同金额 = 35000 WHERE 合同编号 = 'GCHT-00000001';");
        gConn.execute("UPDATE " + planTable + " SET 付款金额 = 12800, 余额 = 12800 WHERE ID = ?", {line});
        gConn.execute("INSERT INTO " + paymentTable + " (" + lineColumn + ", 付款金额, 作废, 付款日期, CzyDH) SELECT ID, ?, 0, 付款日期, '0101' FROM " +
                          planTable + " WHERE ID = ?",
                      {c.paid, line});
        const QString floor = QString::fromUtf8(c.floor);

        TransactionWindow* w = open();
        openProject(w, c.contractPlan ? kWithContract : kWithoutContract);
        TeamPage* t = team(w);
        if (c.contractPlan) {
            saveContractAmounts(t, {
                                       {"0.00", "合同金额不能小于已付款金额：" + floor, 3500000},
                                       {c.floor, "合同信息保存完成", *Money::cents(floor)},
                                   });
            ui::press(t->planButton);
        }
        PlanFrame* plan = t->plan;
        ASSERT_TRUE(plan->isVisible());
        EXPECT_EQ(saveLineAmount(plan, 1, "0.00"), QStringList{"第1行的支付金额不能小于已付款金额：" + floor});
        EXPECT_EQ(onLine("付款金额"), "12800");
        EXPECT_EQ(saveLineAmount(plan, 1, c.floor), QStringList());
        EXPECT_EQ(onLine("付款金额"), floor);
        EXPECT_EQ(onLine("余额"), c.balance);
        w->close();
    }
}

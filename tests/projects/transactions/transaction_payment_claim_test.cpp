// A payment confirmed in 工程款支付处理 is booked as the finance side's expense claim: whom to pay,
// at which bank, for which invoice, numbered "GC-" and six digits, the payment rows keeping that
// number; all of it or none of it is written, also on a database made before claims were booked.
#include "platform/flexgrid.h"
#include "platform/schema.h"
#include "projects/transactions/transaction_panel.h"
#include "projects/transactions/transaction_payment_page.h"
#include "projects/transactions/transaction_window.h"
#include "support/db_error_log.h"
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include "support/ui_actions.h"
#include <QLineEdit>
#include <QPushButton>

using namespace transactions;

namespace {

const QString kProject = QStringLiteral("GG-01(2026)-00000022");

class PaymentClaimTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
    // 工程款支付处理 of the demo's contract project, opened through its "事务处理" cell.
    PaymentPage* openPayments(const QString& project = kProject)
    {
        auto* w = openMenuWindow<TransactionWindow>("事务处理", QSize(1600, 1000));
        int row = 1;
        while (row < w->projectGrid->Rows() && w->projectGrid->TextMatrix(row, 2) != project)
            ++row;
        ui::clickCell(w->projectGrid, row, 10);
        ui::press(w->panel->commandButton("工程款支付处理"));
        return dynamic_cast<PaymentPage*>(w->panel->page("工程款支付处理"));
    }
    static QStringList listColumn(PaymentPage* pay, int col)
    {
        ui::press(pay->detailButton);
        QStringList out;
        for (int r = 1; r < pay->paymentListGrid->Rows(); ++r)
            out << pay->paymentListGrid->TextMatrix(r, col);
        ui::press(pay->closeListButton);
        return out;
    }
    static QStringList payeeBoxes(PaymentPage* pay)
    {
        return {pay->entryBoxes[5]->text(), pay->entryBoxes[6]->text(), pay->entryBoxes[7]->text()};
    }
    static int count(const QString& sql) { return gConn.scalar(sql).toInt(); }
};

}

TEST_F(PaymentClaimTest, APaymentIsBookedAsAClaimWhosePayeeBankAndInvoiceAreThoseTyped)
{
    PaymentPage* pay = openPayments();
    // The bank boxes start from the project's bank.
    EXPECT_EQ(payeeBoxes(pay), QStringList({"杭城建筑维修队", "工商银行翠湖支行", "6222020200112233"}));
    ui::replaceText(pay->entryBoxes[5], "杭城建筑维修队有限公司");
    ui::replaceText(pay->entryBoxes[6], "建设银行西湖支行");
    ui::replaceText(pay->entryBoxes[7], "6217000011112222");
    ui::replaceText(pay->invoiceBox, "FP-2026-0088");
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->last(), "付款已记录：20000.00元");

    const RecordSet claim = gConn.query("SELECT * FROM 报销单表 WHERE 报销单类型 = '合同付款'");
    ASSERT_EQ(claim.count(), 1);
    const QStringList texts[] = {
        {"报销单编号", "GC-000001"}, {"部门代号", "D01"}, {"报销费用类别", "工程款"}, {"报销类型", "预算"},
        {"付款方式", "银行-网上银行"}, {"对方单位名称", "杭城建筑维修队有限公司"}, {"对方帐号", "6217000011112222"},
        {"对方银行", "建设银行西湖支行"}, {"制单人", "0101"}, {"报销人", "0101"}, {"CzyDH", "0101"},
        {"备注", "发票编号：FP-2026-0088"}};
    for (const QStringList& t : texts)
        EXPECT_EQ(claim.text(0, t[0]), t[1]) << t[0].toStdString();
    EXPECT_EQ(claim.toInt(0, "流水号"), 1);
    EXPECT_EQ(claim.toInt(0, "一事一报"), 0);
    EXPECT_EQ(claim.toInt(0, "审批通过"), 0);
    EXPECT_TRUE(claim.isNull(0, "报批日期"));
    EXPECT_EQ(toDateTime(claim.value(0, "报销日期")), QDateTime(QDate(2026, 12, 13), QTime(0, 0)));
    EXPECT_EQ(toDateTime(claim.value(0, "updatedate")), QDateTime(QDate(2026, 12, 13), QTime(10, 0)));

    const RecordSet line = gConn.query("SELECT 摘要, 科目代号, 金额, CzyDH, updatedate FROM 报销单明细 WHERE 报销单ID = ?",
                                       {claim.value(0, "报销单ID")});
    ASSERT_EQ(line.count(), 1);
    EXPECT_EQ(line.text(0, "摘要"), "支付【GG-01(2026)-00000022】中心广场地砖翻新的合同款");
    EXPECT_EQ(line.text(0, "科目代号"), "66020202");
    EXPECT_DOUBLE_EQ(line.toDouble(0, "金额"), 20000);
    EXPECT_EQ(line.text(0, "CzyDH"), "0101");
    EXPECT_EQ(toDateTime(line.value(0, "updatedate")), QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 合同付款记录 WHERE 凭证编号 = 'GC-000001' AND 付款金额 = 20000"), 1);
    // The payee, bank and account typed stay for the next payment; reason and invoice are its own.
    EXPECT_EQ(payeeBoxes(pay), QStringList({"杭城建筑维修队有限公司", "建设银行西湖支行", "6217000011112222"}));
    EXPECT_EQ(pay->invoiceBox->text(), "");

    // A second payment, on the warranty line, takes the next number; 查看详细 shows both.
    ui::clickCell(pay->paymentGrid, 3, 1);
    ui::pressEnter(pay->cellTextBox);
    ui::replaceText(pay->invoiceBox, "FP-2026-0089");
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->last(), "付款已记录：5000.00元");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 报销单表 WHERE 报销单编号 = 'GC-000002' AND 流水号 = 2 AND 备注 = '发票编号：FP-2026-0089'"), 1);
    EXPECT_EQ(listColumn(pay, 2), QStringList({"10000.00", "20000.00", "5000.00"}));
    EXPECT_EQ(listColumn(pay, 3), QStringList({"", "GC-000001", "GC-000002"}));
}

// A payee's box holding more than its column is refused by its name at 支付确定, with the focus on
// it: the field's own refusal, no failure of the database, none logged; nothing is booked.
TEST_F(PaymentClaimTest, APayeeTextLongerThanItsColumnIsRefusedByName)
{
    PaymentPage* pay = openPayments();
    ui::replaceText(pay->invoiceBox, "FP-2026-0088");
    struct Case {
        QLineEdit* box;
        int length;
        QString message;
    };
    const Case cases[] = {
        {pay->entryBoxes[5], 201, "“对方单位”最多可输入 200 个字，现有 201 个。"},
        {pay->entryBoxes[6], 101, "“对方开户银行”最多可输入 100 个字，现有 101 个。"},
        {pay->entryBoxes[7], 51, "“对方银行帐号”最多可输入 50 个字，现有 51 个。"},
        {pay->invoiceBox, 251, "“发票编号”最多可输入 250 个字，现有 251 个。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const QString typed = c.box->text();
        c.box->selectAll();
        ui::paste(c.box, QString(c.length, QChar(0x884C)));
        dialogs->clear();
        ui::press(pay->payButton);
        EXPECT_EQ(dialogs->texts(), QStringList{c.message});
        EXPECT_TRUE(c.box->hasFocus());
        EXPECT_EQ(dbErrorLogLines(), QStringList());
        EXPECT_EQ(count("SELECT COUNT(*) FROM 报销单表 WHERE 报销单类型 = '合同付款'"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM 合同付款记录"), 1);
        ui::replaceText(c.box, typed);
    }
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->last(), "付款已记录：20000.00元");
}

// An empty payee box is refused by name and takes the keys pressed after the message.
TEST_F(PaymentClaimTest, AnEmptyPayeeBoxIsRefusedAndWhatIsTypedNextLandsInIt)
{
    PaymentPage* pay = openPayments();
    ui::replaceText(pay->invoiceBox, "FP-2026-0088");
    const struct {
        QLineEdit* box;
        QString message, typed;
    } cases[] = {
        {pay->entryBoxes[5], "对方单位不能为空!", "杭城建筑维修队"},
        {pay->entryBoxes[6], "开户银行不能为空!", "建设银行西湖支行"},
        {pay->entryBoxes[7], "银行帐号不能为空!", "6217000011112222"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        ui::replaceText(c.box, "");
        dialogs->clear();
        ui::press(pay->payButton);
        EXPECT_EQ(dialogs->texts(), QStringList{c.message});
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : pay->window()->focusWidget();
        ASSERT_NE(focus, nullptr);
        ui::type(focus, c.typed);
        EXPECT_EQ(c.box->text(), c.typed);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM 报销单表 WHERE 报销单类型 = '合同付款'"), 0);
    dialogs->clear();
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->last(), "付款已记录：20000.00元");
}

// Refused by the store or failed in the database, a payment writes neither claim nor payment,
// uses up no number, and the form keeps what was typed.
TEST_F(PaymentClaimTest, APaymentRefusedOrFailedBooksNothingAndKeepsWhatWasTyped)
{
    PaymentPage* pay = openPayments();
    ui::replaceText(pay->entryBoxes[6], "建设银行西湖支行");
    ui::replaceText(pay->entryBoxes[7], "6217000011112222");
    ui::replaceText(pay->invoiceBox, "FP-2026-0088");
    const QStringList typed{"杭城建筑维修队", "建设银行西湖支行", "6217000011112222"};

    exec("UPDATE 合同信息 SET 合同金额 = 25000 WHERE 合同编号 = 'GCHT-00000001';\n");
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->last(), "付款超出合同金额：尚可支付15000.00元，本次付款没有记录。");
    EXPECT_EQ(payeeBoxes(pay), typed);
    exec("UPDATE 合同信息 SET 合同金额 = 35000 WHERE 合同编号 = 'GCHT-00000001';\n");

    // The claim's line, written last, fails: nothing of the claim or the payment stays.
    exec("ALTER TABLE 报销单明细 RENAME COLUMN CzyDH TO 操作员;\n");
    dialogs->clear();
    ui::press(pay->payButton);
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_NE(dialogs->last(), "付款已记录：20000.00元");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 报销单表 WHERE 报销单类型 = '合同付款'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 报销单明细 WHERE 摘要 IS NOT NULL"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 合同付款记录"), 1);
    EXPECT_EQ(payeeBoxes(pay), typed);
    EXPECT_EQ(pay->invoiceBox->text(), "FP-2026-0088");

    exec("ALTER TABLE 报销单明细 RENAME COLUMN 操作员 TO CzyDH;\n");
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->last(), "付款已记录：20000.00元");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 报销单表 WHERE 报销单编号 = 'GC-000001' AND 对方银行 = '建设银行西湖支行' "
                    "AND 对方帐号 = '6217000011112222'"),
              1);
}

// A database made before payments were booked as claims has the finance side's short claim
// tables: the upgrade at login gives them the claim's columns, once, keeping the claims there.
TEST_F(PaymentClaimTest, AnOlderDatabaseGetsTheClaimsColumnsAndBooksThePayment)
{
    exec("DROP TABLE 报销单明细;\n"
         "DROP TABLE 报销单表;\n");
    applyScript(gConn,
                "CREATE TABLE 报销单表 (报销单ID AUTOID, 部门代号 VARCHAR(20) NOT NULL, 报批日期 DATETIME, 审批通过 FLAG DEFAULT 0,"
                " 审批日期 DATETIME, 作废日期 DATETIME, 报销类型 VARCHAR(20), 报销单类型 VARCHAR(20), 出纳退回 FLAG DEFAULT 0);\n"
                "CREATE TABLE 报销单明细 (ID AUTOID, 报销单ID INTEGER NOT NULL, 科目代号 VARCHAR(30) NOT NULL, 金额 MONEY);\n",
                true);
    exec("INSERT INTO 报销单表 (部门代号, 报批日期, 审批通过, 报销类型, 报销单类型, 出纳退回) VALUES ('D01', '2026-12-01', 1, '日常', '普通', 0);\n");

    // 14 columns of the claim, 3 of its line, the claim's number index and the two indexes dropped.
    EXPECT_EQ(upgradeSchema(gConn), 20);
    EXPECT_EQ(upgradeSchema(gConn), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 报销单表 WHERE 报销单类型 = '普通' AND 一事一报 = 0 AND 报销单编号 IS NULL"), 1);

    PaymentPage* pay = openPayments();
    ui::replaceText(pay->invoiceBox, "FP-2026-0088");
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->last(), "付款已记录：20000.00元");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 报销单表 B JOIN 报销单明细 M ON M.报销单ID = B.报销单ID WHERE B.报销单编号 = 'GC-000001' "
                    "AND B.对方银行 = '工商银行翠湖支行' AND M.金额 = 20000"),
              1);
    EXPECT_EQ(listColumn(pay, 3), QStringList({"", "GC-000001"}));
}

// Another desk sets the account while this desk fills a payment of a project without a stored
// bank: the project is read again, and everything typed for the payment stays, the amount of the
// line too; once booked, the payee, bank and account stay for the next payment.
TEST_F(PaymentClaimTest, APaymentReadAgainKeepsEverythingTypedForIt)
{
    exec("UPDATE 零星工程立项记录 SET 对应科目 = NULL, 开户银行 = NULL, 银行账号 = NULL WHERE 立项编号 = 'FW-01(2026)-00000023';\n");
    PaymentPage* pay = openPayments("FW-01(2026)-00000023");
    ASSERT_EQ(payeeBoxes(pay).mid(1), QStringList({"", ""}));
    ui::replaceText(pay->entryBoxes[1], "首期工程款");
    ui::replaceText(pay->entryBoxes[6], "建设银行西湖支行");
    ui::replaceText(pay->entryBoxes[7], "6217000011112222");
    ui::replaceText(pay->invoiceBox, "FP-2026-0090");
    ui::clickCell(pay->paymentGrid, 1, 1);
    ui::retype(pay->cellTextBox, "3000");
    ui::pressEnter(pay->cellTextBox);
    ASSERT_EQ(pay->amountBox->text(), "3000.00");
    const QStringList payee = payeeBoxes(pay);

    secondConnection()->execute("UPDATE 零星工程立项记录 SET 对应科目 = '66020202 零星工程费' WHERE 立项编号 = 'FW-01(2026)-00000023'");
    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->last(), "这个工程的支付对应科目刚被其他用户保存过，已重新读入，请核对后再付款。");
    EXPECT_EQ(payeeBoxes(pay), payee);
    EXPECT_EQ(pay->amountBox->text(), "3000.00");
    EXPECT_EQ(pay->entryBoxes[1]->text(), "首期工程款");
    EXPECT_EQ(pay->invoiceBox->text(), "FP-2026-0090");

    ui::press(pay->payButton);
    EXPECT_EQ(dialogs->last(), "付款已记录：3000.00元");
    EXPECT_EQ(payeeBoxes(pay), payee);
    EXPECT_EQ(pay->invoiceBox->text(), "");
}

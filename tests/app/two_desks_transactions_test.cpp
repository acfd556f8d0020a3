// The project transactions' editors in the two-desks table: the construction team, the contract,
// the payment plan, the payments, the start-work notice and its receipt, the ledger and the
// handling of an inspection result.
#include "support/two_desks.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "projects/transactions/transaction_inspection_page.h"
#include "projects/transactions/transaction_abnormal_panel.h"
#include "projects/transactions/transaction_ledger_page.h"
#include "projects/transactions/transaction_notice_page.h"
#include "projects/transactions/transaction_panel.h"
#include "projects/transactions/transaction_payment_page.h"
#include "projects/transactions/transaction_plan.h"
#include "projects/transactions/transaction_team_page.h"
#include "projects/transactions/transaction_window.h"
#include "support/scripted_dialogs.h"
#include "support/ui_actions.h"
#include "widgets/department_picker.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace transactions;

namespace two_desks_transactions {

const QString kUndecided = "GG-01(2026)-00000021";
const QString kWithContract = "GG-01(2026)-00000022";
const QString kWithoutContract = "FW-01(2026)-00000023";
const QString kInspected = "LH-01(2026)-00000024";
const QString kContractChanged = "这份施工合同刚被其他用户保存过，已重新读入，请核对后再修改。";
const QString kTeamChanged = "这个工程的施工单位刚被其他用户保存过，已重新读入，请核对后再修改。";
const QString kPlanChanged = "这个工程的付款计划刚被其他用户保存过，已重新读入，请核对后再修改。";
const QString kNoticeChanged = "这个工程的开工通知单刚被其他用户保存过，已重新读入，请核对后再修改。";

TransactionWindow* window()
{
    auto* w = dynamic_cast<TransactionWindow*>(Forms::find(typeid(TransactionWindow)));
    EXPECT_NE(w, nullptr);
    return w;
}

// Desk B opens the project through its blue "事务处理" cell and chooses the command.
void openAtB(TwoDesksTest& t, const QString& number, const QString& command = {})
{
    TransactionWindow* w = t.show<TransactionWindow>();
    int row = -1;
    for (int r = 1; r < w->projectGrid->Rows(); ++r)
        if (w->projectGrid->TextMatrix(r, 2) == number)
            row = r;
    ASSERT_GT(row, 0) << number.toStdString();
    ui::clickCell(w->projectGrid, row, 10);
    ASSERT_TRUE(w->panel->isVisible());
    if (!command.isEmpty())
        ui::press(w->panel->commandButton(command));
}

template <class Page>
Page* page(const QString& command)
{
    return dynamic_cast<Page*>(window()->panel->page(command));
}
TeamPage* team() { return page<TeamPage>("施工队伍确定"); }

void demo(TwoDesksTest& t) { t.loadDemo(); }

const DeskEditor kRows[] = {
    {"construction team without contract", demo, {"SELECT ID, 施工单位, 签合同, 施工合同编号 FROM 零星工程立项记录 ORDER BY ID"},
     [](TwoDesksTest& t) { openAtB(t, kUndecided); },
     [](Connection& a) { a.execute("UPDATE 零星工程立项记录 SET 施工单位 = '甲方队伍' WHERE 立项编号 = ?", {kUndecided}); },
     [](TwoDesksTest&) {
         ui::replaceText(team()->teamBox, "乙方队伍");
         ui::press(team()->teamButton);
     },
     kTeamChanged},
    {"new contract", demo,
     {"SELECT ID, 施工单位, 签合同, 施工合同编号 FROM 零星工程立项记录 ORDER BY ID", "SELECT 合同编号, 对方单位 FROM 合同信息 ORDER BY 合同编号"},
     [](TwoDesksTest& t) {
         openAtB(t, kUndecided);
         ui::press(team()->withContract);
     },
     [](Connection& a) { a.execute("UPDATE 零星工程立项记录 SET 施工单位 = '甲方队伍' WHERE 立项编号 = ?", {kUndecided}); },
     [](TwoDesksTest&) {
         TeamPage* p = team();
         ui::replaceText(p->teamBox, "乙方队伍");
         ui::choose(p->typeBox, 0);
         ui::replaceText(p->nameBox, "电梯厅吊顶更换施工合同");
         ui::replaceText(p->ownSignerBox, "王建国");
         ui::replaceText(p->otherSignerBox, "陈立");
         ui::press(p->deptButton);
         ui::clickNode(p->deptPicker->tree, "$D01");
         ui::press(p->saveContractButton);
     },
     kTeamChanged},
    {"contract terms", demo, {"SELECT 合同编号, 合同名称, 主要条款, 签约人, 对方签约人, 合同金额 FROM 合同信息 ORDER BY 合同编号"},
     [](TwoDesksTest& t) { openAtB(t, kWithContract); },
     [](Connection& a) { a.execute("UPDATE 合同信息 SET 合同名称 = '甲改的合同名称' WHERE 合同编号 = 'GCHT-00000001'"); },
     [](TwoDesksTest&) {
         ui::replaceText(team()->termsBox, "乙改的主要条款");
         ui::press(team()->saveContractButton);
     },
     kContractChanged},
    {"payment plan line", demo,
     {"SELECT ID, 付款日期, 付款条件, 付款金额 FROM 零星工程付款计划表 ORDER BY ID", "SELECT ID, 签合同, 对应科目, 处理部门 FROM 零星工程立项记录 ORDER BY ID"},
     [](TwoDesksTest& t) { openAtB(t, kWithoutContract); },
     [](Connection& a) { a.execute("UPDATE 零星工程付款计划表 SET 付款条件 = '甲改的条件' WHERE 工程编号 = ?", {kWithoutContract}); },
     [](TwoDesksTest&) {
         PlanFrame* plan = team()->plan;
         ui::clickCell(plan->planGrid, 1, 3);
         ui::retype(plan->cellTextBox, "12000");
         ui::pressEnter(plan->cellTextBox);
         ui::press(plan->saveButton);
     },
     kPlanChanged},
    {"payment plan line removed", demo, {"SELECT ID, 付款日期, 付款条件, 付款金额 FROM 零星工程付款计划表 ORDER BY ID"},
     [](TwoDesksTest& t) { openAtB(t, kWithoutContract); },
     [](Connection& a) { a.execute("UPDATE 零星工程付款计划表 SET 付款金额 = 12000 WHERE 工程编号 = ?", {kWithoutContract}); },
     [](TwoDesksTest& t) {
         PlanFrame* plan = team()->plan;
         ui::clickCell(plan->planGrid, 1, 2);
         t.dialogs->answers.enqueue(vbYes);
         ui::press(plan->removeButton);
     },
     kPlanChanged},
    {"payment", demo, {"SELECT 合同付款计划ID, 付款金额, 作废 FROM 合同付款记录 ORDER BY ID", "SELECT ID, 余额 FROM 合同付款计划表 ORDER BY ID"},
     [](TwoDesksTest& t) { openAtB(t, kWithContract, "工程款支付处理"); },
     [](Connection& a) {
         a.execute("INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废, 付款日期, CzyDH) "
                   "SELECT ID, 5000, 0, 付款日期, '0103' FROM 合同付款计划表 WHERE 付款条件 = '完工验收'");
     },
     [](TwoDesksTest&) {
         // What is paid this time fits what another desk left on the line; the desk saw more.
         PaymentPage* p = page<PaymentPage>("工程款支付处理");
         ui::clickCell(p->paymentGrid, 2, 1);
         ui::retype(p->cellTextBox, "3000");
         ui::pressEnter(p->cellTextBox);
         ui::replaceText(p->invoiceBox, "FP-2026-0088");
         ui::press(p->payButton);
     },
     "这个工程的付款计划刚被其他用户修改或支付过，已重新读入，请核对后再付款。"},
    {"start-work notice",
     [](TwoDesksTest& t) {
         t.loadDemo();
         t.exec("INSERT INTO 零星工程开工通知 (编号, 流水号, 工程编号, 施工期限, 备注) VALUES "
                "('KT-(2026)00000009', 9, 'GG-01(2026)-00000021', '|', '原来的备注')");
     },
     {"SELECT 编号, 开工日期, 施工期限, 签发部门, 签发人, 备注 FROM 零星工程开工通知 ORDER BY ID"},
     [](TwoDesksTest& t) { openAtB(t, kUndecided, "开工通知单"); },
     [](Connection& a) { a.execute("UPDATE 零星工程开工通知 SET 施工期限 = '2026-12-20|2026-12-31' WHERE 编号 = 'KT-(2026)00000009'"); },
     [](TwoDesksTest&) {
         StartNoticePage* p = page<StartNoticePage>("开工通知单");
         ui::replaceText(p->remarkBox, "乙改的备注");
         ui::press(p->saveButton);
     },
     kNoticeChanged},
    {"start-work notice receipt", demo,
     {"SELECT 编号, 日期, 期限, 负责人, 联系方式, 回执备注 FROM 零星工程开工通知 ORDER BY ID"},
     [](TwoDesksTest& t) { openAtB(t, kWithoutContract, "开工通知单"); },
     [](Connection& a) { a.execute("UPDATE 零星工程开工通知 SET 负责人 = '甲方负责人' WHERE 编号 = 'KT-(2026)00000001'"); },
     [](TwoDesksTest&) {
         StartNoticePage* p = page<StartNoticePage>("开工通知单");
         ui::replaceText(p->contactBox, "13900001111");
         ui::press(p->saveReceiptButton);
     },
     kNoticeChanged},
    {"receivables ledger",
     [](TwoDesksTest& t) {
         t.loadDemo();
         t.exec("INSERT INTO 零星工程应收应分摊台账 (工程项目编号, 管理处, 部门, 台账资金, 对方单位, 是否分摊, 金额) VALUES "
                "('GG-01(2026)-00000021', '01', 'D01', '业主共有资金', '原来的单位', 0, 10000)");
     },
     {"SELECT ID, 台账资金, 对方单位, 是否分摊, 金额 FROM 零星工程应收应分摊台账 ORDER BY ID"},
     [](TwoDesksTest& t) { openAtB(t, kUndecided, "应收及分摊到账处理"); },
     [](Connection& a) { a.execute("UPDATE 零星工程应收应分摊台账 SET 对方单位 = '甲改的单位' WHERE 台账资金 = '业主共有资金'"); },
     [](TwoDesksTest&) {
         LedgerPage* p = page<LedgerPage>("应收及分摊到账处理");
         ui::clickCell(p->ledgerGrid, 1, 3);
         ui::press(p->saveButton);
     },
     "这个工程的应收台账刚被其他用户保存过，已重新读入，请核对后再修改。"},
    {"inspection result handling", demo,
     {"SELECT ID, 异常处理方式, 异常处理人, 异常处理时间, 异常处理内容 FROM 检查记录 ORDER BY ID", "SELECT 记录编号, 记录名称 FROM 零星工程其他记录 ORDER BY ID"},
     [](TwoDesksTest& t) {
         openAtB(t, kInspected, "施工管理记录");
         InspectionPage* p = page<InspectionPage>("施工管理记录");
         ui::clickCell(p->resultGrid, 1, 5);
         ui::press(p->handleButton);
     },
     [](Connection& a) {
         a.execute("UPDATE 检查记录 SET 异常处理方式 = '责令停工整顿', 异常处理人 = '李娜', 异常处理时间 = '2026-12-13 09:00:00', "
                   "异常处理内容 = '甲的处理' WHERE 内容编号 = 'AQ001' AND 类别标识 = ?",
                   {kInspected});
     },
     [](TwoDesksTest&) {
         AbnormalPanel* a = page<InspectionPage>("施工管理记录")->abnormal;
         ui::replaceText(a->contentBox, "乙的处理");
         ui::press(a->saveNoticeButton);
     },
     "这条巡检记录的异常处理刚被其他用户保存过，已重新读入，请核对后再修改。"},
};

}

INSTANTIATE_TEST_SUITE_P(Transactions, TwoDesksTest, ::testing::ValuesIn(two_desks_transactions::kRows), DeskEditorName());

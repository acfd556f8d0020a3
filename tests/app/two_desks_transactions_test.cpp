// The project transactions' editors in the two-desks table: the construction team, the contract,
// the payment plan, the payments, the start-work notice and its receipt, the ledger and the
// handling of an inspection result. The window is opened from the menu and its controls are
// found by their names and captions.
#include "support/two_desks.h"
#include "support/stored_rows.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "projects/transactions/transaction_inspection_page.h"
#include "projects/transactions/transaction_notice_page.h"
#include "projects/transactions/transaction_other_records_panel.h"
#include "support/scripted_dialogs.h"
#include "support/ui_actions.h"
#include "widgets/date_picker.h"
#include <QLabel>
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>

namespace two_desks_transactions {

// openAtB looks these numbers up in the project list. The SQL texts below that take no parameters
// spell the same numbers out, so a changed number has to be changed there too.
const QString kUndecided = "GG-01(2026)-00000021";
const QString kWithContract = "GG-01(2026)-00000022";
const QString kWithoutContract = "FW-01(2026)-00000023";
const QString kInspected = "LH-01(2026)-00000024";
const QString kTeamChanged = "这个工程的施工单位刚被其他用户保存过，已重新读入，请核对后再修改。";
const QString kPlanChanged = "这个工程的付款计划刚被其他用户保存过，已重新读入，请核对后再修改。";
const QString kNoticeChanged = "这个工程的开工通知单刚被其他用户保存过，已重新读入，请核对后再修改。";
const QString kNoticeDeleted = "这个工程的开工通知单已被其他用户删除，已重新读入。";
// Reads columns of the notice and of its receipt (负责人, 联系方式) together, because both are kept in
// one row of this table and the deletion rows for either use this query.
const QString kNotices = "SELECT 编号, 开工日期, 施工期限, 签发人, 备注, 负责人, 联系方式 FROM 零星工程开工通知 ORDER BY ID";

QWidget* window()
{
    // The window may be a top-level widget itself or sit inside one, so both are tried for each
    // top-level widget.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (QWidget* found = w->objectName() == "frm工程项目事务处理" ? w : w->findChild<QWidget*>("frm工程项目事务处理"))
            return found;
    ADD_FAILURE() << "the transactions window is not open";
    return nullptr;
}

template <class T>
T* named(QWidget* in, const QString& name)
{
    // A null `in` counts as not found, so a missing window or page is reported with the name that
    // was looked for. The failure is not fatal and the caller gets null.
    T* w = in ? in->findChild<T*>(name) : nullptr;
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

// The shown button of that caption.
QAbstractButton* button(QWidget* in, const QString& caption)
{
    // The whole caption must match, so "保存" does not find "保存信息". Hidden buttons are passed over,
    // since one caption can occur in parts of the window that are not shown at the moment.
    for (QAbstractButton* b : in->findChildren<QAbstractButton*>())
        if (b->text() == caption && b->isVisible())
            return b;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

// The page of a command of the transaction panel.
QWidget* page(const QString& command) { return named<QWidget>(window(), command); }

// Desk B opens the window from the menu, the project through its blue "事务处理" cell, and the command.
void openAtB(const QString& number, const QString& command = "施工队伍确定")
{
    ASSERT_TRUE(Menu::open("事务处理"));
    QWidget* w = window();
    ASSERT_NE(w, nullptr);
    // The size is set and the pending events handled before any cell is clicked, so that the
    // clicks meet a finished layout.
    w->resize(1400, 900);
    QApplication::processEvents();
    FlexGrid* list = named<FlexGrid>(w, "projectGrid");
    int row = -1;
    // Row 0 holds the headings, so the search starts at 1. If the number is not listed, `row`
    // stays -1 and the check below fails with the number in its message.
    for (int r = 1; r < list->Rows(); ++r)
        if (list->TextMatrix(r, 2) == number)
            row = r;
    ASSERT_GT(row, 0) << number.toStdString();
    ui::clickCell(list, row, 10);
    // The caption of the command is also the object name of the page it shows, which is why page()
    // can be given the same text.
    ui::press(button(named<QWidget>(w, "transactionPanel"), command));
}

void demo(TwoDesksTest& t) { t.loadDemo(); }

const QString kContractAmounts = "SELECT 合同编号, 合同金额 FROM 合同信息 ORDER BY 合同编号";
const QString kContractPlan = "SELECT ID, 付款日期, 付款条件, 付款金额 FROM 合同付款计划表 ORDER BY ID";
const QString kContractPayments = "SELECT 合同付款计划ID, 付款金额, 作废 FROM 合同付款记录 ORDER BY ID";

// Another desk pays on the contract's completion line, as another program would.
void payOnCompletion(Connection& a, int amount)
{
    // The plan line's ID and date are taken from the line itself, so no ID is written into the
    // test. Only a payment record is added; this statement leaves the line's 余额 as it was.
    a.execute("INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废, 付款日期, 科目代号, CzyDH) "
              "SELECT ID, ?, 0, 付款日期, '66020202', '0103' FROM 合同付款计划表 WHERE 付款条件 = '完工验收'",
              {amount});
}

// Desk B fills the new contract of the team 乙方队伍 and saves it.
void saveNewContract()
{
    QWidget* p = page("施工队伍确定");
    // Desk A's statement in the NewContract row further down finds the saved contract by this team
    // name, so the two texts must stay the same.
    ui::replaceText(named<QLineEdit>(p, "teamBox"), "乙方队伍");
    ui::choose(named<QComboBox>(p, "contractType"), 0);
    ui::replaceText(named<QLineEdit>(p, "contractName"), "电梯厅吊顶更换施工合同");
    ui::replaceText(named<QLineEdit>(p, "ownSigner"), "王建国");
    ui::replaceText(named<QLineEdit>(p, "otherSigner"), "陈立");
    ui::press(named<QAbstractButton>(p, "contractDeptButton"));
    // The page can hold several trees. Only the one visible after the department button was
    // pressed is clicked, so the press has to come first.
    for (TreeView* tree : p->findChildren<TreeView*>())
        if (tree->isVisible())
            ui::clickNode(tree, "$D01");
    ui::press(button(p, "保存信息"));
}

// Desk B types into the first plan line's cell in column `col` and saves the plan.
std::function<void(TwoDesksTest&)> typePlanCellAtB(int col, const QString& text)
{
    // Both arguments are captured by value, because the function is kept in the table and runs
    // long after this call has returned. The table uses column 3 for the amount and column 2 for
    // the condition. The second test types the condition, since typing 12000 would replace the odd
    // amount 40.1234 that has to survive.
    return [col, text](TwoDesksTest&) {
        QWidget* p = page("施工队伍确定");
        ui::clickCell(named<FlexGrid>(p, "planGrid"), 1, col);
        // The cell editor is looked up after the click on the grid cell, and Enter ends the entry
        // before the plan is saved.
        QLineEdit* cell = named<QLineEdit>(p, "planCell");
        ui::retype(cell, text);
        ui::pressEnter(cell);
        ui::press(button(p, "保存"));
    };
}

// A notice of the undecided project, not issued.
void storeNotice(TwoDesksTest& t)
{
    t.loadDemo();
    // 施工期限 holds two dates with a bar between them, as in '2026-12-20|2026-12-31' below, so '|' is
    // a period with both ends empty. The rows using this notice address it by the number given
    // here.
    t.exec("INSERT INTO 零星工程开工通知 (编号, 流水号, 工程编号, 施工期限, 备注) VALUES "
           "('KT-(2026)00000009', 9, 'GG-01(2026)-00000021', '|', '原来的备注')");
}

// A ledger line of the undecided project, as another program stored it.
void storeLedgerLine(TwoDesksTest& t)
{
    t.loadDemo();
    // The rows find this line by its 台账资金, and the deletion row checks that its 对方单位 has left the
    // grid. 是否分摊 starts at 0, so a single click is enough to change it.
    t.exec("INSERT INTO 零星工程应收应分摊台账 (工程项目编号, 管理处, 部门, 台账资金, 对方单位, 是否分摊, 金额) VALUES "
           "('GG-01(2026)-00000021', '01', 'D01', '业主共有资金', '原来的单位', 0, 10000)");
}

// The order in a row is: name, arrangement, queries, opening at B, save at A, save at B, refusal.
// Then come the parts for the second test: odd statements, columns left out of the comparison,
// another change for B, messages expected, queries to compare. A row that ends at the refusal is
// skipped there. The odd values are ones a form could easily reformat: CR LF, trailing blanks, a
// time of day, NULL, four decimals. The texts used here must be defined above the table, as
// constants in a file are initialised from top to bottom.
const DeskEditor kRows[] = {
    {"construction team without contract", demo, {"SELECT ID, 施工单位, 签合同, 施工合同编号 FROM 零星工程立项记录 ORDER BY ID"},
     [](TwoDesksTest&) { openAtB(kUndecided); },
     [](Connection& a) { a.execute("UPDATE 零星工程立项记录 SET 施工单位 = '甲方队伍' WHERE 立项编号 = ?", {kUndecided}); },
     [](TwoDesksTest&) {
         // The same steps serve both tests. After desk A's save they must be refused; in the
         // second test nobody else has saved, so they go through, and the columns listed in the
         // row, 施工单位 among them, are left out of the comparison.
         QWidget* p = page("施工队伍确定");
         ui::replaceText(named<QLineEdit>(p, "teamBox"), "乙方队伍");
         ui::press(button(p, "确定"));
     },
     kTeamChanged,
     "UPDATE 零星工程立项记录 SET 工程介绍 = '电梯厅吊顶\r\n更换  ', 申报日期 = '2026-12-01 09:15:33', 备注 = NULL,"
     " 工程地址 = '翠湖花园2幢  ' WHERE 立项编号 = 'GG-01(2026)-00000021'",
     {"施工单位", "签合同", "施工合同编号", "UpdateDate", "CzyDH", "对应科目", "处理部门"}, {}, {},
     {"SELECT * FROM 零星工程立项记录 WHERE 立项编号 = 'GG-01(2026)-00000021'"}},
    {"new contract", demo,
     {"SELECT ID, 施工单位, 签合同, 施工合同编号 FROM 零星工程立项记录 ORDER BY ID", "SELECT 合同编号, 对方单位 FROM 合同信息 ORDER BY 合同编号"},
     [](TwoDesksTest&) {
         // The contract form is brought up while opening, so desk B has it on screen before desk A
         // saves. Desk A changes the project and no contract, hence the refusal about the team.
         // The contract query in this row shows whether a refused save left a new contract behind.
         openAtB(kUndecided);
         ui::press(button(page("施工队伍确定"), "签订施工合同"));
     },
     [](Connection& a) { a.execute("UPDATE 零星工程立项记录 SET 施工单位 = '甲方队伍' WHERE 立项编号 = ?", {kUndecided}); },
     [](TwoDesksTest&) { saveNewContract(); },
     kTeamChanged,
     "UPDATE 零星工程立项记录 SET 工程介绍 = '电梯厅吊顶\r\n更换  ', 申报日期 = '2026-12-01 09:15:33', 备注 = NULL,"
     " 工程地址 = '翠湖花园2幢  ' WHERE 立项编号 = 'GG-01(2026)-00000021'",
     {"施工单位", "签合同", "施工合同编号", "进度", "UpdateDate", "CzyDH", "对应科目", "处理部门"}, {}, {"合同信息保存完成"},
     {"SELECT * FROM 零星工程立项记录 WHERE 立项编号 = 'GG-01(2026)-00000021'"}},
    {"contract terms", demo, {"SELECT 合同编号, 合同名称, 主要条款, 签约人, 对方签约人, 合同金额 FROM 合同信息 ORDER BY 合同编号"},
     [](TwoDesksTest&) { openAtB(kWithContract); },
     [](Connection& a) { a.execute("UPDATE 合同信息 SET 合同名称 = '甲改的合同名称' WHERE 合同编号 = 'GCHT-00000001'"); },
     [](TwoDesksTest&) {
         // Desk A changed the contract's name and desk B changes only its terms. Different columns
         // of one record still count as a conflict, because desk B has not seen the new name.
         QWidget* p = page("施工队伍确定");
         ui::replaceText(named<QPlainTextEdit>(p, "contractTerms"), "乙改的主要条款");
         ui::press(button(p, "保存信息"));
     },
     "这份施工合同刚被其他用户保存过，已重新读入，请核对后再修改。",
     "UPDATE 合同信息 SET 合同金额 = 40.1234, 合同签订日期 = '2026-11-01 10:20:30', 对方签约人 = '陈立  ', 合同名称 = '电梯厅吊顶\r\n更换施工合同'"
     " WHERE 合同编号 = 'GCHT-00000001'",
     {"主要条款", "CzyDH", "UpdateDate"}, {}, {"合同信息保存完成"},
     {"SELECT * FROM 合同信息 WHERE 合同编号 = 'GCHT-00000001'"}},
    {"payment plan line", demo,
     {"SELECT ID, 付款日期, 付款条件, 付款金额 FROM 零星工程付款计划表 ORDER BY ID", "SELECT ID, 签合同, 对应科目, 处理部门 FROM 零星工程立项记录 ORDER BY ID"},
     [](TwoDesksTest&) { openAtB(kWithoutContract); },
     [](Connection& a) { a.execute("UPDATE 零星工程付款计划表 SET 付款条件 = '甲改的条件' WHERE 工程编号 = ?", {kWithoutContract}); },
     typePlanCellAtB(3, "12000"),
     kPlanChanged,
     "UPDATE 零星工程付款计划表 SET 付款日期 = '2027-01-05 10:20:30', 付款金额 = 40.1234, 余额 = 40.1234 WHERE 工程编号 = 'FW-01(2026)-00000023'",
     {"付款条件"},
     typePlanCellAtB(2, "完工验收合格"),
     {}, {"SELECT * FROM 零星工程付款计划表 ORDER BY ID"}},
    {"payment plan line removed", demo, {"SELECT ID, 付款日期, 付款条件, 付款金额 FROM 零星工程付款计划表 ORDER BY ID"},
     [](TwoDesksTest&) { openAtB(kWithoutContract); },
     [](Connection& a) { a.execute("UPDATE 零星工程付款计划表 SET 付款金额 = 12000 WHERE 工程编号 = ?", {kWithoutContract}); },
     [](TwoDesksTest& t) {
         QWidget* p = page("施工队伍确定");
         ui::clickCell(named<FlexGrid>(p, "planGrid"), 1, 2);
         // The answer must be queued before the button is pressed, because the question is asked
         // while the press is still being handled.
         t.dialogs->answers.enqueue(vbYes);
         ui::press(button(p, "删除计划"));
     },
     kPlanChanged,
     "INSERT INTO 零星工程付款计划表 (工程编号, 付款日期, 付款条件, 付款金额, 余额) VALUES ('FW-01(2026)-00000023',"
     " '2027-06-30 10:20:30', '质保\r\n期满  ', 40.1234, 40.1234)",
     {}, {}, {"确定删除第1行付款计划吗？"}, {"SELECT * FROM 零星工程付款计划表 WHERE 付款金额 < 100 ORDER BY ID"}},
    {"payment", demo, {"SELECT 合同付款计划ID, 付款金额, 作废 FROM 合同付款记录 ORDER BY ID", "SELECT ID, 余额 FROM 合同付款计划表 ORDER BY ID"},
     [](TwoDesksTest&) { openAtB(kWithContract, "工程款支付处理"); },
     [](Connection& a) {
         // Desk A pays 5000 on the completion line by adding a payment record, without touching
         // the plan table. The row also reads 余额, so a refused payment that still lowered the
         // balance would be noticed.
         a.execute("INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废, 付款日期, CzyDH) "
                   "SELECT ID, 5000, 0, 付款日期, '0103' FROM 合同付款计划表 WHERE 付款条件 = '完工验收'");
     },
     [](TwoDesksTest&) {
         // What is paid this time fits what another desk left on the line; the desk saw more.
         QWidget* p = page("工程款支付处理");
         ui::clickCell(named<FlexGrid>(p, "paymentGrid"), 2, 1);
         QLineEdit* cell = named<QLineEdit>(p, "paymentCell");
         // In the second test this 3000 is what the expected message quotes as 3000.00元. The odd
         // values sit on another line, 质保期满, and only 余额 is left out of the comparison.
         ui::retype(cell, "3000");
         ui::pressEnter(cell);
         ui::replaceText(named<QLineEdit>(p, "invoice"), "FP-2026-0088");
         ui::press(button(p, "支付确定"));
     },
     "这个工程的付款计划刚被其他用户修改或支付过，已重新读入，请核对后再付款。",
     "UPDATE 合同付款计划表 SET 付款日期 = '2027-10-12 10:20:30', 付款条件 = '质保期满  ', 付款金额 = 5000.1234, 余额 = 5000.1234"
     " WHERE 付款条件 = '质保期满'",
     {"余额"}, {}, {"付款已记录：3000.00元"}, {"SELECT * FROM 合同付款计划表 ORDER BY ID"}},
    {"start-work notice",
     storeNotice,
     {"SELECT 编号, 开工日期, 施工期限, 签发部门, 签发人, 备注 FROM 零星工程开工通知 ORDER BY ID"},
     [](TwoDesksTest&) { openAtB(kUndecided, "开工通知单"); },
     [](Connection& a) { a.execute("UPDATE 零星工程开工通知 SET 施工期限 = '2026-12-20|2026-12-31' WHERE 编号 = 'KT-(2026)00000009'"); },
     [](TwoDesksTest&) {
         QWidget* p = page("开工通知单");
         // Desk A changed the period and desk B only the remark, yet the save is refused as a
         // whole. Without a refusal, the period on this page, still empty at both ends, could
         // replace desk A's dates.
         ui::replaceText(named<QPlainTextEdit>(p, "noticeRemark"), "乙改的备注");
         ui::press(button(p, "保存开工通知单信息"));
     },
     kNoticeChanged,
     "UPDATE 零星工程开工通知 SET 开工日期 = '2026-12-20 08:15:37', 签发人 = '王建国  ', 名称 = NULL WHERE 编号 = 'KT-(2026)00000009'",
     {"备注", "UpdateDate", "CZYDH"}, {}, {},
     {"SELECT * FROM 零星工程开工通知 WHERE 编号 = 'KT-(2026)00000009'"}},
    {"start-work notice receipt", demo,
     {"SELECT 编号, 日期, 期限, 负责人, 联系方式, 回执备注 FROM 零星工程开工通知 ORDER BY ID"},
     [](TwoDesksTest&) { openAtB(kWithoutContract, "开工通知单"); },
     [](Connection& a) { a.execute("UPDATE 零星工程开工通知 SET 负责人 = '甲方负责人' WHERE 编号 = 'KT-(2026)00000001'"); },
     [](TwoDesksTest&) {
         QWidget* p = page("开工通知单");
         // The receipt is part of the notice's row, so the refusal is the one for the notice. For
         // the same reason the second test compares the notice's own columns as well, such as 签发人
         // stored as NULL.
         ui::replaceText(named<QLineEdit>(p, "receiptContact"), "13900001111");
         ui::press(button(p, "保存回执信息"));
     },
     kNoticeChanged,
     "UPDATE 零星工程开工通知 SET 日期 = '2026-12-10 08:15:37', 负责人 = '周青禾  ', 回执备注 = '已进场\r\n请配合  ', 签发人 = NULL"
     " WHERE 编号 = 'KT-(2026)00000001'",
     {"联系方式", "确认日期", "UpdateDate", "CZYDH"}, {}, {},
     {"SELECT * FROM 零星工程开工通知 WHERE 编号 = 'KT-(2026)00000001'"}},
    {"receivables ledger",
     storeLedgerLine,
     {"SELECT ID, 台账资金, 对方单位, 是否分摊, 金额 FROM 零星工程应收应分摊台账 ORDER BY ID"},
     [](TwoDesksTest&) { openAtB(kUndecided, "应收及分摊到账处理"); },
     [](Connection& a) { a.execute("UPDATE 零星工程应收应分摊台账 SET 对方单位 = '甲改的单位' WHERE 台账资金 = '业主共有资金'"); },
     [](TwoDesksTest&) {
         QWidget* p = page("应收及分摊到账处理");
         // Clicking the cell is the whole change: it switches 是否分摊, the one column this row leaves
         // out of the comparison.
         ui::clickCell(named<FlexGrid>(p, "ledgerGrid"), 1, 3);
         ui::press(button(p, "保存"));
     },
     "这个工程的应收台账刚被其他用户保存过，已重新读入，请核对后再修改。",
     "UPDATE 零星工程应收应分摊台账 SET 金额 = 40.1234, 对方单位 = '原来的单位  ', 日期 = '2026-12-01 08:15:37', 部门 = NULL",
     {"是否分摊"}, {}, {}, {"SELECT * FROM 零星工程应收应分摊台账 WHERE 台账资金 = '业主共有资金' ORDER BY ID"}},
    {"inspection result handling", demo,
     {"SELECT ID, 异常处理方式, 异常处理人, 异常处理时间, 异常处理内容 FROM 检查记录 ORDER BY ID", "SELECT 记录编号, 记录名称 FROM 零星工程其他记录 ORDER BY ID"},
     [](TwoDesksTest&) {
         // The handling form is opened here and not in the save step, so it is filled from the
         // record as it was before desk A's handling was stored.
         openAtB(kInspected, "施工管理记录");
         QWidget* p = page("施工管理记录");
         ui::clickCell(named<FlexGrid>(p, "inspectionResults"), 1, 5);
         ui::press(button(p, "异常处置"));
     },
     [](Connection& a) {
         // The content number is combined with the project number so that the statement changes
         // this project's result only.
         a.execute("UPDATE 检查记录 SET 异常处理方式 = '责令停工整顿', 异常处理人 = '李娜', 异常处理时间 = '2026-12-13 09:00:00', "
                   "异常处理内容 = '甲的处理' WHERE 内容编号 = 'AQ001' AND 类别标识 = ?",
                   {kInspected});
     },
     [](TwoDesksTest&) {
         QWidget* p = page("施工管理记录");
         ui::replaceText(named<QPlainTextEdit>(p, "handlingContent"), "乙的处理");
         ui::press(button(p, "保存/打印"));
     },
     "这条巡检记录的异常处理刚被其他用户保存过，已重新读入，请核对后再修改。",
     "UPDATE 检查记录 SET 检查情况 = '围挡缺失\r\n行人可进入  ', 检查时间 = '2026-12-04 10:20:30', 对象 = '北区绿篱补植  ' WHERE 内容编号 = 'AQ001'",
     {"异常处理方式", "异常处理人", "异常处理时间", "异常处理内容"}, {}, {}, {"SELECT * FROM 检查记录 ORDER BY ID"}},
    {"contract amount below a payment made meanwhile", demo, {kContractAmounts, kContractPayments},
     [](TwoDesksTest&) { openAtB(kWithContract); },
     [](Connection& a) { payOnCompletion(a, 5000); },
     [](TwoDesksTest&) {
         // Above the 10000 the desk knew were paid, below the 15000 paid now.
         QWidget* p = page("施工队伍确定");
         // Desk A adds a payment and changes no column of 合同信息, so the refusal comes from the
         // amount rule and not from a changed contract. The paid total it quotes is 10000 + 5000 =
         // 15000.00.
         ui::replaceText(named<QLineEdit>(p, "contractAmount"), "12000");
         ui::press(button(p, "保存信息"));
     },
     "合同金额不能小于已付款金额：15000.00"},
    {"payment plan line below a payment made meanwhile", demo, {kContractPlan, kContractPayments},
     [](TwoDesksTest&) {
         // The plan is brought up before desk A pays, so desk B's grid dates from the time before
         // the payment.
         openAtB(kWithContract);
         ui::press(button(page("施工队伍确定"), "付款计划"));
     },
     [](Connection& a) { payOnCompletion(a, 5000); },
     [](TwoDesksTest&) {
         QWidget* p = page("施工队伍确定");
         ui::clickCell(named<FlexGrid>(p, "planGrid"), 2, 3);
         QLineEdit* cell = named<QLineEdit>(p, "planCell");
         ui::retype(cell, "3000");
         ui::pressEnter(cell);
         ui::press(button(p, "保存"));
     },
     "第2行的支付金额不能小于已付款金额：5000.00"},
    {"payment plan that was empty at both desks", demo,
     {"SELECT ID, 工程编号, 付款日期, 付款条件, 付款金额 FROM 零星工程付款计划表 ORDER BY ID",
      "SELECT ID, 签合同, 对应科目, 处理部门 FROM 零星工程立项记录 ORDER BY ID"},
     [](TwoDesksTest&) {
         // Neither desk starts with a plan line, so no line read by desk B can turn out changed.
         // The conflict is a line that desk B has not read at all.
         openAtB(kUndecided);
         ui::press(button(page("施工队伍确定"), "不签订施工合同"));
     },
     [](Connection& a) {
         // A stores one line of the whole budget.
         a.execute("INSERT INTO 零星工程付款计划表 (工程编号, 付款日期, 付款条件, 付款金额, 余额) VALUES (?, '2026-12-20', '甲的计划', 20500.5, 20500.5)",
                   {kUndecided});
         // The project's account and department are written along with the line, and the row's
         // second query reads them, so overwriting these is noticed as well.
         a.execute("UPDATE 零星工程立项记录 SET 签合同 = 0, 对应科目 = '66020202 零星工程费', 处理部门 = 'D01 工程部' WHERE 立项编号 = ?",
                   {kUndecided});
     },
     [](TwoDesksTest&) {
         // B's own line, of the whole budget too, as 新计划 proposes it.
         QWidget* p = page("施工队伍确定");
         // 新计划 proposes the amount, so only the date is typed. If both desks' lines were stored,
         // the plan would come to 20500.5 + 20500.5 = 41001, twice the budget.
         ui::press(button(p, "新计划"));
         QLineEdit* date = named<QLineEdit>(p, "planDateCell");
         ui::retype(date, "2026-12-28");
         ui::pressEnter(date);
         ui::press(button(p, "保存"));
     },
     kPlanChanged},
    {"payment with the account set meanwhile",
     [](TwoDesksTest& t) {
         t.loadDemo();
         // The account is emptied so that desk B reads none; desk A fills it in afterwards. The
         // row's queries cover payment records and reimbursement lines, so a payment booked in
         // spite of the refusal would show.
         t.exec("UPDATE 零星工程立项记录 SET 对应科目 = NULL, 开户银行 = '建设银行翠湖支行', 银行账号 = '6217000011112222' "
                "WHERE 立项编号 = 'FW-01(2026)-00000023'");
     },
     {"SELECT ID, 对应科目 FROM 零星工程立项记录 ORDER BY ID", "SELECT 计划ID, 付款金额 FROM 零星工程付款记录 ORDER BY ID",
      "SELECT 报销单ID, 科目代号, 金额 FROM 报销单明细 ORDER BY ID"},
     [](TwoDesksTest&) { openAtB(kWithoutContract, "工程款支付处理"); },
     [](Connection& a) {
         a.execute("UPDATE 零星工程立项记录 SET 对应科目 = '66020202 零星工程费' WHERE 立项编号 = ?", {kWithoutContract});
     },
     [](TwoDesksTest&) {
         // The desk's 科目名称 is still empty.
         QWidget* p = page("工程款支付处理");
         ui::clickCell(named<FlexGrid>(p, "paymentGrid"), 1, 1);
         // Enter without typing takes over the amount the cell already holds.
         ui::pressEnter(named<QLineEdit>(p, "paymentCell"));
         ui::replaceText(named<QLineEdit>(p, "invoice"), "FP-2026-0090");
         ui::press(button(p, "支付确定"));
     },
     "这个工程的支付对应科目刚被其他用户保存过，已重新读入，请核对后再付款。"},
    // ---- Deleted at the other desk: told as deleted, gone from what the desk shows
    {"start-work notice deleted",
     storeNotice,
     {kNotices},
     [](TwoDesksTest&) { openAtB(kUndecided, "开工通知单"); },
     [](Connection& a) { a.execute("DELETE FROM 零星工程开工通知 WHERE 编号 = 'KT-(2026)00000009'"); },
     [](TwoDesksTest&) {
         QWidget* p = page("开工通知单");
         ui::replaceText(named<QPlainTextEdit>(p, "noticeRemark"), "乙改的备注");
         ui::press(button(p, "保存开工通知单信息"));
         // The typed remark must be gone too, which shows that the page was read again and not
         // merely left as it was. A save that put the notice back would be caught by the test's
         // comparison of rows.
         EXPECT_EQ(named<QPlainTextEdit>(p, "noticeRemark")->toPlainText(), "") << "the deleted notice is still shown";
     },
     kNoticeDeleted},
    {"start-work notice receipt deleted", demo, {kNotices},
     [](TwoDesksTest&) { openAtB(kWithoutContract, "开工通知单"); },
     [](Connection& a) {
         a.execute("DELETE FROM 零星工程开工通知 WHERE 编号 = 'KT-(2026)00000001'");
         // Desk A also sets back the project's 进度, which desk B's list read earlier. The check on
         // the list below passes only if the list is refreshed along with the page.
         a.execute("UPDATE 零星工程立项记录 SET 进度 = '已确定施工队伍' WHERE 立项编号 = ?", {kWithoutContract});
     },
     [](TwoDesksTest&) {
         QWidget* p = page("开工通知单");
         ui::replaceText(named<QLineEdit>(p, "receiptContact"), "13900001111");
         ui::press(button(p, "保存回执信息"));
         EXPECT_EQ(named<QLineEdit>(p, "receiptContact")->text(), "") << "the deleted notice is still shown";
         // The project's 进度 in the list is read again with it.
         FlexGrid* list = named<FlexGrid>(window(), "projectGrid");
         // The column is found by its heading in row 0, so the check does not depend on the column
         // order. -1 means there is no such heading.
         int progress = -1;
         for (int c = 0; c < list->Cols(); ++c)
             if (list->TextMatrix(0, c) == "进度")
                 progress = c;
         ASSERT_GE(progress, 0);
         for (int r = 1; r < list->Rows(); ++r)
             if (list->TextMatrix(r, 2) == kWithoutContract) {
                 EXPECT_EQ(list->TextMatrix(r, progress), "已确定施工队伍");
             }
     },
     kNoticeDeleted},
    {"start confirmed on a deleted notice", storeNotice,
     {kNotices, "SELECT 立项编号, 进度, 开工日期 FROM 零星工程立项记录 ORDER BY ID"},
     [](TwoDesksTest&) { openAtB(kUndecided, "开工通知单"); },
     [](Connection& a) { a.execute("DELETE FROM 零星工程开工通知 WHERE 编号 = 'KT-(2026)00000009'"); },
     [](TwoDesksTest& t) {
         auto* p = window()->findChild<transactions::StartNoticePage*>();
         ASSERT_NE(p, nullptr);
         // The date is picked on the calendar that this button brings up, and the yes for the
         // confirmation is queued before the start is confirmed. The row's second query reads the
         // project's 进度 and 开工日期, so a start written without a notice would be caught.
         ui::press(p->startConfirmDateButton);
         ui::clickDate(p->datePicker->calendar, QDate(2026, 12, 20));
         t.dialogs->answers.enqueue(vbYes);
         ui::press(p->confirmStartButton);
         EXPECT_FALSE(t.dialogs->saw("这项工程的开工已经确认。")) << "a deleted notice told as a confirmed start";
         // The pane shows what is stored: no notice, no start to confirm.
         EXPECT_EQ(p->numberLabel->text(), "通知单编号：<保存时自动生成>");
         EXPECT_FALSE(p->confirmStartButton->isVisible());
     },
     kNoticeDeleted},
    {"other record deleted", demo, {"SELECT ID, 记录编号, 记录名称 FROM 零星工程其他记录 ORDER BY ID"},
     [](TwoDesksTest&) {
         openAtB(kInspected, "施工管理记录");
         auto* p = window()->findChild<transactions::InspectionPage*>();
         ASSERT_NE(p, nullptr);
         QTabBar* bar = p->tabs->tabBar();
         // Tabs count from 0, so index 3 is the fourth tab. It is clicked at its centre, as a user
         // would do it.
         ui::mouseClick(bar, bar->tabRect(3).center());
         FlexGrid* g = p->otherRecords->recordGrid;
         // Desk A deletes exactly this record, so the test first makes sure that row 1 is the one
         // being opened.
         ASSERT_EQ(g->TextMatrix(1, 1), "GJ-00000001");
         ui::clickCell(g, 1, 5);
         ui::press(p->otherRecords->fileButton);
     },
     [](Connection& a) { a.execute("DELETE FROM 零星工程其他记录 WHERE 记录编号 = 'GJ-00000001'"); },
     [](TwoDesksTest&) {
         auto* p = window()->findChild<transactions::InspectionPage*>();
         ASSERT_NE(p, nullptr);
         ui::press(p->otherRecords->okButton);
         // One row left means only the headings: the deleted record was the only one listed.
         EXPECT_EQ(p->otherRecords->recordGrid->Rows(), 1) << "the deleted record is still listed";
     },
     "记录 GJ-00000001 已被其他用户删除，列表已刷新。"},
    {"inspection result deleted", demo, {"SELECT ID, 内容编号, 异常处理方式 FROM 检查记录 ORDER BY ID"},
     [](TwoDesksTest&) {
         openAtB(kInspected, "施工管理记录");
         QWidget* p = page("施工管理记录");
         ui::clickCell(named<FlexGrid>(p, "inspectionResults"), 1, 5);
         ui::press(button(p, "异常处置"));
     },
     [](Connection& a) { a.execute("DELETE FROM 检查记录 WHERE 内容编号 = 'AQ001' AND 类别标识 = ?", {kInspected}); },
     [](TwoDesksTest&) {
         QWidget* p = page("施工管理记录");
         ui::replaceText(named<QPlainTextEdit>(p, "handlingContent"), "乙的处理");
         ui::press(button(p, "保存/打印"));
         // Column 2 shows the content number and its name as one text, so both are compared
         // together. Desk A deletes by the number alone.
         FlexGrid* results = named<FlexGrid>(p, "inspectionResults");
         for (int r = 1; r < results->Rows(); ++r)
             EXPECT_NE(results->TextMatrix(r, 2), "AQ001 施工围挡") << "the deleted result is still listed";
     },
     "这条巡检记录已被其他用户删除，处理信息未保存。"},
    {"receivables ledger line deleted",
     storeLedgerLine,
     {"SELECT ID, 台账资金, 对方单位, 是否分摊, 金额 FROM 零星工程应收应分摊台账 ORDER BY ID"},
     [](TwoDesksTest&) { openAtB(kUndecided, "应收及分摊到账处理"); },
     [](Connection& a) { a.execute("DELETE FROM 零星工程应收应分摊台账 WHERE 台账资金 = '业主共有资金'"); },
     [](TwoDesksTest&) {
         QWidget* p = page("应收及分摊到账处理");
         ui::clickCell(named<FlexGrid>(p, "ledgerGrid"), 1, 3);
         ui::press(button(p, "保存"));
         // The grid is searched for the 对方单位 stored by storeLedgerLine, because the line must
         // disappear from the screen and not only from the table.
         FlexGrid* g = named<FlexGrid>(p, "ledgerGrid");
         for (int r = 1; r < g->Rows(); ++r)
             EXPECT_NE(g->TextMatrix(r, 2), "原来的单位") << "the deleted line is still listed";
     },
     "这个工程的应收台账有一行已被其他用户删除，已重新读入，请核对后再修改。"},
};

// ---- Another desk saves while this desk's "saved" message is still open ----
// What a desk's next save is compared with is what the desk shows after its save: a change made
// while the message is read is one the desk has not seen, and its next save is refused.

// The scripted messages, running another desk's save while one message is open (once).
class DialogsWhileOpen : public ScriptedDialogs {
public:
    QString openMessage;
    std::function<void()> meanwhile;
    int message(const QString& text, int flags, const QString& title) override
    {
        // std::exchange empties `meanwhile` before the function runs, so it cannot run a second
        // time, even if the same text is shown again. The message is answered only afterwards, so
        // desk A's save is complete while desk B's code still waits for the answer.
        if (meanwhile && text == openMessage)
            std::exchange(meanwhile, nullptr)();
        return ScriptedDialogs::message(text, flags, title);
    }
};

// The steps run in this order: openAtB, firstSaveAtB, saveAtA while `saved` is open,
// secondSaveAtB. `saved` must be the exact text of the message, since it is what triggers desk A's
// save.
struct AfterASave {
    const char* name;
    QStringList stored;
    std::function<void()> openAtB;
    // B changes something and saves: told `saved`.
    std::function<void()> firstSaveAtB;
    QString saved;
    std::function<void(Connection& a)> saveAtA;
    std::function<void()> secondSaveAtB;
    QString refusal;
};

// GoogleTest prints a row through this function, and the suite below takes its test names from
// that print. So `name` must be unique and hold only letters, digits and underscores.
inline void PrintTo(const AfterASave& e, std::ostream* os) { *os << e.name; }

class TwoDesksAfterASaveTest : public DbTest, public ::testing::WithParamInterface<AfterASave> {};

// The "contract terms" row above spells out the same text, so a change of wording concerns both
// places.
const QString kContractChanged = "这份施工合同刚被其他用户保存过，已重新读入，请核对后再修改。";
const QString kContracts = "SELECT 合同编号, 合同名称, 主要条款, 签约人, 对方签约人, 合同金额 FROM 合同信息 ORDER BY 合同编号";

void saveOtherSigner(const QString& name)
{
    QWidget* p = page("施工队伍确定");
    ui::replaceText(named<QLineEdit>(p, "otherSigner"), name);
    ui::press(button(p, "保存信息"));
}

// In the contract rows desk A changes the name and the own signer while desk B types only the
// other signer. A second save made from what desk B had on screen would bring back the old name,
// and the comparison would show it.
const AfterASave kAfterASave[] = {
    {"ContractTerms", {kContracts}, [] { openAtB(kWithContract); }, [] { saveOtherSigner("乙第一次"); }, "合同信息保存完成",
     [](Connection& a) { a.execute("UPDATE 合同信息 SET 合同名称 = '甲改的合同名称', 签约人 = '甲' WHERE 合同编号 = 'GCHT-00000001'"); },
     [] { saveOtherSigner("乙第二次"); }, kContractChanged},
    {"NewContract", {kContracts},
     [] {
         openAtB(kUndecided);
         ui::press(button(page("施工队伍确定"), "签订施工合同"));
     },
     saveNewContract,
     "合同信息保存完成",
     [](Connection& a) { a.execute("UPDATE 合同信息 SET 合同名称 = '甲改的合同名称', 签约人 = '甲' WHERE 对方单位 = '乙方队伍'"); },
     [] { saveOtherSigner("乙第二次"); }, kContractChanged},
    {"Payment",
     {"SELECT 合同付款计划ID, 付款金额, 作废 FROM 合同付款记录 ORDER BY ID", "SELECT ID, 付款金额, 余额 FROM 合同付款计划表 ORDER BY ID"},
     [] { openAtB(kWithContract, "工程款支付处理"); },
     [] {
         // The due line, its whole balance.
         QWidget* p = page("工程款支付处理");
         ui::replaceText(named<QLineEdit>(p, "invoice"), "FP-2026-0088");
         ui::press(button(p, "支付确定"));
     },
     "付款已记录：20000.00元",
     [](Connection& a) { a.execute("UPDATE 合同付款计划表 SET 付款金额 = 6000, 余额 = 6000 WHERE 付款条件 = '质保期满'"); },
     [] {
         // The warranty line as the desk saw it after its payment.
         QWidget* p = page("工程款支付处理");
         // Desk B's first payment was on a different line. Desk A sets this one to 6000 while the
         // message about that payment is open, so the amount shown here is out of date by the time
         // it is paid.
         ui::clickCell(named<FlexGrid>(p, "paymentGrid"), 3, 1);
         ui::replaceText(named<QLineEdit>(p, "invoice"), "FP-2026-0089");
         ui::press(button(p, "支付确定"));
     },
     "这个工程的付款计划刚被其他用户修改或支付过，已重新读入，请核对后再付款。"},
};

TEST_P(TwoDesksAfterASaveTest, AChangeMadeWhileTheSavedMessageIsOpenIsNeverOverwritten)
{
    const AfterASave& e = GetParam();
    loadDemo();
    // One object is both the fixture's `dialogs` and the installed handler, so the checks below
    // read the very messages the window showed. It has to be in place before the first save.
    auto during = std::make_shared<DialogsWhileOpen>();
    dialogs = during;
    setDialogHandler(during);
    const auto rows = [&e] {
        QStringList out;
        for (const QString& sql : e.stored)
            out << storedRows(sql);
        return out;
    };
    e.openAtB();
    QStringList whileOpen;
    during->openMessage = e.saved;
    // The rows are read right after desk A's save, with desk B's message still open. They
    // therefore hold desk B's first save and desk A's change together.
    during->meanwhile = [&] {
        std::unique_ptr<Connection> a = secondConnection();
        e.saveAtA(*a);
        whileOpen = rows();
    };
    e.firstSaveAtB();
    ASSERT_TRUE(dialogs->saw(e.saved)) << "desk B was told: " << dialogs->texts().join('\n').toStdString();
    // The list is filled only by the function above, so an empty one means that desk A's save did
    // not run.
    ASSERT_FALSE(whileOpen.isEmpty()) << "desk A never saved";
    dialogs->clear();
    e.secondSaveAtB();
    EXPECT_TRUE(dialogs->saw(e.refusal)) << "desk B was told: " << dialogs->texts().join('\n').toStdString();
    // Compared with the state during the message, so anything desk B writes after closing it, even
    // before the second save, counts as an overwrite too.
    EXPECT_EQ(rows().join('\n').toStdString(), whileOpen.join('\n').toStdString()) << "desk B's save wrote over desk A's";
}

INSTANTIATE_TEST_SUITE_P(Transactions, TwoDesksAfterASaveTest, ::testing::ValuesIn(kAfterASave), ::testing::PrintToStringParamName());

}

// Hands the rows to the two tests in two_desks_test.cpp, so each row runs in both. The prefix can
// be the same as above because the suites differ.
INSTANTIATE_TEST_SUITE_P(Transactions, TwoDesksTest, ::testing::ValuesIn(two_desks_transactions::kRows), DeskEditorName());

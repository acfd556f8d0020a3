// The equipment, maintenance and operation editors in the two-desks table.
#include "equipment/categories_window.h"
#include "equipment/equipment_card.h"
#include "equipment/equipment_contractor_panel.h"
#include "equipment/ledger_window.h"
#include "equipment/monitored_item_panel.h"
#include "equipment/register_window.h"
#include "maintenance/order_sheet.h"
#include "maintenance/order_store.h"
#include "maintenance/order_window.h"
#include "maintenance/approval_path_window.h"
#include "maintenance/plan_window.h"
#include "operation/day_calendar.h"
#include "operation/equipment_chooser.h"
#include "operation/monitoring_board.h"
#include "operation/record_entry_panel.h"
#include "operation/running_plan_window.h"
#include "operation/running_record_window.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "support/menu_windows.h"
#include "support/two_desks.h"
#include "support/ui_actions.h"
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTreeWidget>

namespace two_desks_equipment {

// The windows desk B keeps open between its steps.
QPointer<EquipmentCardWindow> cardAtB;
QPointer<Form> windowAtB;
// Gives null both when the kept window has been destroyed and when it is of another class. The
// rows use the result without a check, so W must be the class that the row's opening step stored
// in windowAtB.
template <class W> W* atB() { return dynamic_cast<W*>(windowAtB.data()); }

// 工程部 with one pump, a maintenance contractor and a monitored item of it, and a row of each
// small register.
void register_(TwoDesksTest& t)
{
    t.loadDemo({"01_org"});
    // One call runs all six statements. The category comes before the pump whose 类型 '01' names it,
    // and the number P1 ties the last four rows to the pump. The spare part's 金额 agrees with its
    // other fields: 2 × 180 = 360.
    t.exec("INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('01', '给排水系统', NULL, 0);\n"
           "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 型号, 设备状态) VALUES ('D01', '01', 'P1', '1号水泵', 'A-1', '正常');\n"
           "INSERT INTO 设备保养单位 (设备编号, 保养单位, 开始日期) VALUES ('P1', '迅捷电梯', '2025-01-01 00:00:00');\n"
           "INSERT INTO 设备监控项目 (设备编号, 监控项目, 标准值, 数据类型) VALUES ('P1', '出水压力', '0.5', 'Numeric');\n"
           "INSERT INTO 设备备品备件 (部门编号, 设备编号, 名称, 数量, 单价, 金额) VALUES ('D01', 'P1', '机械密封', '2', '180', '360');\n"
           "INSERT INTO 设备资料档案 (部门编号, 设备编号, 名称, 数量, 单位) VALUES ('D01', 'P1', '说明书', '1', '册')");
}

// Desk B opens the pump's card from the ledger (查看); the card stays open beside the ledger.
void openCard(TwoDesksTest& t)
{
    // The card opens as a modal form. The hook keeps the pointer, shows the form and returns, so
    // the press below comes back with the card still open. Its cast is unchecked: nothing but the
    // card may open modally while the hook is set.
    Forms::setModalHook([](Form* f) {
        cardAtB = static_cast<EquipmentCardWindow*>(f);
        f->resize(900, 760);
        f->show();
        QApplication::processEvents();
    });
    auto* ledger = t.show<EquipmentLedgerWindow>();
    // The branches are opened first so that the pump's node is on show to be clicked. Its key is a
    // letter and the equipment number: SP1 in the ledger, EP1 in the register windows.
    ui::openBranches(ledger->equipmentTree);
    ui::clickNode(ledger->equipmentTree, "SP1");
    ui::press(ledger->viewButton);
    // Cleared at once, or the next modal form of whatever kind would be taken for the card.
    Forms::setModalHook(nullptr);
    ASSERT_TRUE(cardAtB);
}

// Serves windows that have an equipmentTree and a rowGrid under those names. The window is kept in
// windowAtB, where the row's save step gets it back through atB with the same class.
template <class W> void openRegisterRow(TwoDesksTest& t)
{
    auto* w = t.show<W>();
    windowAtB = w;
    ui::openBranches(w->equipmentTree);
    ui::clickNode(w->equipmentTree, "EP1");
    ui::clickCell(w->rowGrid, 1, 1);
}

// 保养单 WBD000001 of the pump, generated from this month's plan, shown on desk B's sheet.
void arrangeOrder(TwoDesksTest& t)
{
    t.exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '工程部');\n"
           "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'EQ1', '1号生活水泵')");
    // The plan's month and the line's month both come from Clock::today(), so they agree whatever
    // day the clock stands at: on 2026-12-13 the line's 月份 is "12月".
    const QString month = orderstore::monthText(Clock::today());
    // 年度 0 goes with a plan of a single month; the yearly plan in arrangePlan has 年度 1 and a bare
    // year in 年月.
    gConn.insert("设备年度维护计划", {{"计划编号", "YHJH01"}, {"部门", "D01"}, {"年度", 0}, {"年月", month}, {"Serial_number", 1}});
    gConn.insert("设备年度养护计划详细", {{"计划编号", "YHJH01"}, {"设备编号", "EQ1"}, {"月份", QString::number(Clock::today().month()) + "月"},
                                          {"内容", "检查紧固"}, {"费用", 100.0}});
    orderstore::generate(gConn, month);
}

void openOrder(TwoDesksTest&)
{
    ASSERT_TRUE(Menu::open("保养单管理"));
    auto* w = dynamic_cast<OrderWindow*>(Forms::find(typeid(OrderWindow)));
    ASSERT_NE(w, nullptr);
    windowAtB = w;
    w->resize(1000, 760);
    w->show();
    QApplication::processEvents();
    ui::choose(w->departmentBox, 0);
    // topLevelItem gives null for an index outside the list, so the check below catches the case
    // that no order was generated.
    QTreeWidgetItem* item = w->orderList->topLevelItem(0);
    ASSERT_NE(item, nullptr);
    // visualItemRect answers in viewport coordinates, which is why the click goes to the viewport
    // and not to the tree widget itself.
    const QRect r = w->orderList->visualItemRect(item);
    ui::mouseClick(w->orderList->viewport(), QPoint(r.left() + 60, r.center().y()));
    ui::press(w->viewButton);
}

// 工程部 with a pump, a two-step approval path held by two people and this year's unsubmitted
// yearly plan with one line.
void arrangePlan(TwoDesksTest& t)
{
    // The path needs two steps with different posts, because the approval path row marks the
    // second and moves it up. The plan's 预算 of 100 equals the 费用 of its one line, so plan and line
    // agree before either desk changes them.
    t.exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('D01', '工程部', 1);\n"
           "INSERT INTO 员工档案 (工号, 姓名) VALUES ('0101', '王建国');\n"
           "INSERT INTO 员工档案 (工号, 姓名) VALUES ('0118', '何志明');\n"
           "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 部门主管) VALUES ('P0101', '工程部经理', 'D01', 1);\n"
           "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 部门主管) VALUES ('P0118', '总工程师', 'D01', 0);\n"
           "INSERT INTO 岗位员工new (岗位代号, 员工代号, 入岗日期) VALUES ('P0101', '0101', '2020-01-01 00:00:00');\n"
           "INSERT INTO 岗位员工new (岗位代号, 员工代号, 入岗日期) VALUES ('P0118', '0118', '2020-01-01 00:00:00');\n"
           "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'P1', '1号水泵');\n"
           "INSERT INTO 设备养护计划审批流程 (计划部门, 环节号, 部门, 岗位) VALUES ('D01', 1, 'D01', 'P0101');\n"
           "INSERT INTO 设备养护计划审批流程 (计划部门, 环节号, 部门, 岗位) VALUES ('D01', 2, 'D01', 'P0118');\n"
           "INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number)"
           " VALUES ('YHJHD012026000001', 'D01', 1, '2026', 100, 1);\n"
           "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJHD012026000001', 'P1', '12月', '清洗过滤器', 100)");
}

template <class W> W* openMenu(const char* item)
{
    W* w = openMenuWindow<W>(item);
    // Stored even when null, so a failed opening does not leave an earlier window in place.
    windowAtB = w;
    return w;
}

// 运行记录 from the menu: the pump's record of the 5th, chosen in the entry panel.
operation::RecordEntryPanel* openRunningRecord()
{
    auto* w = openMenu<RunningRecordWindow>("运行记录");
    // gtest's ASSERT macros need a function that returns void, so a failed opening is told to the
    // caller as null.
    if (!w)
        return nullptr;
    ui::choose(w->departmentBox, 0);
    ui::press(w->detailButton);
    operation::RecordEntryPanel* p = w->entryPanel;
    // Index 2 has to be December 2026, the month of the record that arrangeOperation stores.
    ui::choose(p->monthBox, 2);
    ui::press(p->equipment->dropButton);
    ui::clickNode(p->equipment->tree, "EP1");
    // labelOf turns the day of the month into the position of its label; the two need not be
    // equal, as a month can begin on any weekday.
    QLabel* l = p->calendar->label(p->calendar->labelOf(5));
    ui::mouseClick(l, l->rect().center());
    ui::choose(p->dayRecordsBox, 0);
    return p;
}

// The pump planned all December, out of order since the 5th at 09:30; its monitored item ran
// until yesterday's last hour.
void arrangeOperation(TwoDesksTest& t)
{
    // The run's 时段ID 1 is the slot inserted before it, which must therefore be the first row of
    // its table; the monitored item has its ID 1 written out for 设备监控表 to use. The run covers days
    // 1 to 9, and 状态23 is the day's last hour.
    t.exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '工程部');\n"
           "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'P1', '1号水泵');\n"
           "INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('P1', '08:00', '17:00', '日间供水', '每天开停');\n"
           "INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID) VALUES ('P1', 2026, 12, 1, 9, 1);\n"
           "INSERT INTO 设备运行记录 (设备编号, 年, 月, 日, 时间, 状态) VALUES ('P1', 2026, 12, 5, '09:30', 3);\n"
           "INSERT INTO 设备监控项目 (ID, 设备编号, 监控项目) VALUES (1, 'P1', '出口压力');\n"
           "INSERT INTO 设备监控表 (项目ID, 日期, 状态23) VALUES (1, '2026-12-12 00:00:00', 1)");
}

// The common end of many refusals; a row puts its subject in front, such as "这台设备的资料". It stands
// above kRows because objects of one file are initialised in order and kRows reads it while being
// built.
const QString kSaved = QStringLiteral("刚被其他用户保存过，已重新读入，请核对后再修改。");

// Fields go by position: name, data to store, queries for the records, opening at desk B, the
// write of desk A, B's edit and save, and the expected message. Some rows go on with statements
// that store values in unusual forms (CR LF, trailing blanks, parts of a cent, Null), followed by
// the columns that B's save may change.
const DeskEditor kRows[] = {
    {"equipment card", register_, {"SELECT * FROM 设备 ORDER BY 编号"}, openCard,
     [](Connection& a) { a.execute("UPDATE 设备 SET 型号 = 'A-2' WHERE 编号 = 'P1'"); },
     [](TwoDesksTest&) {
         // Desk A has changed 型号 and desk B changes 品牌. The columns differ, yet the save has to be
         // refused, as the record is no longer the one desk B read.
         ui::retype(cardAtB->brandBox, "新品牌");
         ui::press(cardAtB->saveButton);
     },
     "这台设备的资料" + kSaved,
     "UPDATE 设备 SET 备注 = '进口水泵\r\n每年检修  ', 设备价格 = 40.1234, 启用日期 = '2026-01-05 08:15:37', 规格 = NULL,"
     " 安放地点 = '地下室  ' WHERE 编号 = 'P1'",
     {"品牌"}},
    {"equipment contractor", register_, {"SELECT * FROM 设备保养单位 ORDER BY ID"},
     [](TwoDesksTest& t) {
         openCard(t);
         ui::press(cardAtB->contractorsButton);
     },
     [](Connection& a) { a.execute("UPDATE 设备保养单位 SET 联系人 = '王工'"); },
     [](TwoDesksTest&) {
         ui::retype(cardAtB->contractorPanel->remarkBox, "年度合同");
         ui::press(cardAtB->contractorPanel->saveButton);
     },
     "这个保养单位" + kSaved,
     "UPDATE 设备保养单位 SET 开始日期 = '2025-01-01 08:15:37', 保养费用 = 40.1234, 联系人 = NULL, 合同编号 = 'HT-01  '",
     {"备注"}},
    {"monitored item", register_, {"SELECT * FROM 设备监控项目 ORDER BY ID"},
     [](TwoDesksTest& t) {
         openCard(t);
         ui::press(cardAtB->itemsButton);
     },
     [](Connection& a) { a.execute("UPDATE 设备监控项目 SET 标准值 = '0.6'"); },
     [](TwoDesksTest&) {
         ui::retype(cardAtB->itemPanel->remarkBox, "每日抄表");
         ui::press(cardAtB->itemPanel->saveButton);
     },
     "这个监控项目" + kSaved,
     "UPDATE 设备监控项目 SET 数据类型 = NULL, 标准值 = '0.5  '",
     {"说明"}},
    {"spare parts row", register_, {"SELECT * FROM 设备备品备件 ORDER BY ID"}, openRegisterRow<EquipmentSparePartsWindow>,
     [](Connection& a) { a.execute("UPDATE 设备备品备件 SET 保管人 = '张三'"); },
     [](TwoDesksTest&) {
         auto* w = atB<EquipmentSparePartsWindow>();
         ui::retype(w->fieldBoxes[8], "换新");
         ui::press(w->saveButton);
     },
     "这条备品备件记录" + kSaved,
     "UPDATE 设备备品备件 SET 单价 = '950.125', 金额 = '1900.25', 备注 = '原装进口  ', 生产厂家 = NULL",
     {"数量", "金额"},
     [](TwoDesksTest&) {
         auto* w = atB<EquipmentSparePartsWindow>();
         // Box 2 holds 数量. With 3 in it the amount is worked out anew: 3 × 950.125 = 2850.375,
         // stored as 2850.38. Rounding the price to 950.13 first would give 2850.39 and fail the
         // check below.
         ui::retype(w->fieldBoxes[2], "3");
         ui::press(w->saveButton);
         // Worked out from the stored 单价: 3 × 950.125.
         EXPECT_EQ(gConn.scalar("SELECT 金额 FROM 设备备品备件").toString(), "2850.38");
     }},
    {"documents row", register_, {"SELECT ID, 名称, 数量, 单位, 存放地点, 保管人, 备注 FROM 设备资料档案 ORDER BY ID"},
     openRegisterRow<EquipmentDocumentsWindow>,
     [](Connection& a) { a.execute("UPDATE 设备资料档案 SET 存放地点 = '资料室'"); },
     [](TwoDesksTest&) {
         auto* w = atB<EquipmentDocumentsWindow>();
         ui::retype(w->fieldBoxes[5], "原件");
         ui::press(w->saveButton);
     },
     "这条资料档案记录" + kSaved,
     "UPDATE 设备资料档案 SET 单位 = '册 ', 存放地点 = NULL, 数量 = '1.50'",
     {"备注"}},
    {"equipment category", register_, {"SELECT * FROM 设备类别 ORDER BY 编号"},
     [](TwoDesksTest& t) {
         auto* w = t.show<EquipmentCategoriesWindow>();
         windowAtB = w;
         ui::openBranches(w->categoryTree);
         ui::clickNode(w->categoryTree, "S01");
     },
     [](Connection& a) { a.execute("UPDATE 设备类别 SET 说明 = '含消防水泵' WHERE 编号 = '01'"); },
     [](TwoDesksTest&) {
         auto* w = atB<EquipmentCategoriesWindow>();
         ui::retype(w->nameBox, "给水排水系统");
         ui::press(w->saveButton);
     },
     "这个设备类别" + kSaved,
     "UPDATE 设备类别 SET 说明 = '含消防\r\n水泵  ' WHERE 编号 = '01'",
     {"名称"}},
    {"maintenance order", arrangeOrder, {"SELECT * FROM 设备维保单 ORDER BY ID"}, openOrder,
     [](Connection& a) { a.execute("UPDATE 设备维保单 SET 维保人 = '李四'"); },
     [](TwoDesksTest&) {
         auto* w = atB<OrderWindow>();
         ui::replaceText(w->sheet->box(ordersheet::Content), "检查紧固，更换密封");
         ui::press(w->saveButton);
     },
     "这张养护单刚被其他用户处理过，已重新读入它的当前状态。",
     "UPDATE 设备维保单 SET 维保日期 = '2026-12-01 08:15:37', 设备名称 = '1号生活水泵  ', 维保人 = NULL",
     {"维保内容"}},
    {"maintenance plan line", arrangePlan,
     {"SELECT * FROM 设备年度养护计划详细 ORDER BY ID", "SELECT * FROM 设备年度维护计划 ORDER BY ID"},
     [](TwoDesksTest&) {
         auto* w = openMenu<PlanWindow>("保养计划管理");
         ui::choose(w->departmentBox, 0);
         ui::clickCell(w->lineGrid, 2, 24);   // 12月's content
         // Makes sure that the clicked cell is 12月's, as a click beside it would put the later
         // edit on another month.
         ASSERT_EQ(w->contentBox->toPlainText(), "清洗过滤器");
     },
     [](Connection& a) { a.execute("UPDATE 设备年度养护计划详细 SET 内容 = '清洗过滤器，检查叶轮'"); },
     [](TwoDesksTest&) {
         auto* w = atB<PlanWindow>();
         // A new cost touches two tables, the line's 费用 and the plan's 预算. Beside the sibling line
         // the costs add up to 150 + 200.1234 = 350.1234; rounding the sibling first would give
         // 350.12.
         ui::retype(w->costBox, "150");
         ui::press(w->saveButton);
     },
     "这一项养护计划" + kSaved,
     // A sibling line with parts of a cent: the plan's budget adds it as stored.
     "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJHD012026000001', 'P1', '11月',"
     " '检查叶轮\r\n更换密封  ', 200.1234);\n"
     "UPDATE 设备年度维护计划 SET 预算 = 300.1234",
     {"费用", "预算"}},
    {"maintenance plan line content", arrangePlan,
     {"SELECT * FROM 设备年度养护计划详细 ORDER BY ID", "SELECT * FROM 设备年度维护计划 ORDER BY ID"},
     [](TwoDesksTest&) {
         auto* w = openMenu<PlanWindow>("保养计划管理");
         ui::choose(w->departmentBox, 0);
         ui::clickCell(w->lineGrid, 2, 24);   // 12月's content
     },
     [](Connection& a) { a.execute("UPDATE 设备年度养护计划详细 SET 费用 = 180"); },
     [](TwoDesksTest&) {
         auto* w = atB<PlanWindow>();
         // The content takes no part in the budget, so 内容 is the one column that may change here;
         // the 200.1234 in line and plan has to stay as stored.
         ui::retype(w->contentBox, "清洗过滤器，检查叶轮");
         ui::press(w->saveButton);
     },
     "这一项养护计划" + kSaved,
     "UPDATE 设备年度养护计划详细 SET 费用 = 200.1234;\nUPDATE 设备年度维护计划 SET 预算 = 200.1234",
     {"内容"}},
    {"approval path", arrangePlan, {"SELECT * FROM 设备养护计划审批流程 ORDER BY ID"},
     [](TwoDesksTest&) {
         auto* w = openMenu<ApprovalPathWindow>("养护计划审批流程设置");
         ui::clickItem(w->planDeptList, "D01 工程部");
         // The second step is marked because it has one above it to change places with, which
         // gives desk B a new order to save.
         ui::clickCell(w->pathGrid, 2, 0);
     },
     [](Connection& a) { a.execute("UPDATE 设备养护计划审批流程 SET 岗位 = 'P0101' WHERE 环节号 = 2"); },
     [](TwoDesksTest&) {
         auto* w = atB<ApprovalPathWindow>();
         ui::press(w->upButton);
         ui::press(w->saveButton);
     },
     "这个部门的审批流程" + kSaved},
    {"running record", arrangeOperation, {"SELECT * FROM 设备运行记录 ORDER BY ID"},
     [](TwoDesksTest&) { openRunningRecord(); },
     [](Connection& a) { a.execute("UPDATE 设备运行记录 SET 状态说明 = '已报修'"); },
     [](TwoDesksTest&) {
         operation::RecordEntryPanel* p = atB<RunningRecordWindow>()->entryPanel;
         // The stored record has 状态 3. The row lists 记录人 and 记录时间 beside 状态 because the save
         // stamps them too, though the test sets just the state.
         ui::press(p->stateOptions[1]);
         ui::press(p->saveButton);
     },
     "这条运行记录" + kSaved,
     "UPDATE 设备运行记录 SET 状态说明 = '停机检修\r\n待配件  ', 记录时间 = '2026-12-05 09:30:15', 记录人 = NULL",
     {"状态", "记录人", "记录时间"}},
    {"running plan", arrangeOperation, {"SELECT * FROM 设备运行计划 ORDER BY ID"},
     [](TwoDesksTest&) {
         auto* w = openMenu<RunningPlanWindow>("运行计划管理");
         ui::choose(w->departmentBox, 0);
         // Columns count days from 1 October 2026: 31 for October, 30 for November and 2 more
         // reach 3 December, so the cell is FirstDayCol + 63. It lies inside the run of days 1 to
         // 9.
         ui::clickCell(w->planGrid, RunningPlanWindow::FirstDataRow,
                       RunningPlanWindow::FirstDayCol + int(QDate(2026, 10, 1).daysTo(QDate(2026, 12, 3))));
     },
     // Another desk takes the first days off the run and plans them anew.
     [](Connection& a) {
         // The run shrinks to days 4 to 9 and the new one covers day 2 alone, so 3 December, the
         // cell desk B has marked, is no longer in a run.
         a.execute("UPDATE 设备运行计划 SET 开始日期 = 4");
         a.execute("INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID) VALUES ('P1', 2026, 12, 2, 2, 1)");
     },
     [](TwoDesksTest& t) {
         // Queued before the press, because the question opens and takes its answer while the
         // press is still running.
         t.dialogs->answers.enqueue(vbYes);
         ui::press(atB<RunningPlanWindow>()->deleteButton);
     },
     "这段运行计划刚被其他用户修改过，已重新读入，请核对后再修改。"},
    {"monitoring board", arrangeOperation, {"SELECT * FROM 设备监控表 ORDER BY ID"},
     [](TwoDesksTest&) {
         auto* b = openMenu<MonitoringBoard>("设备监控");
         ui::choose(b->departmentBox, 0);
         // Ten columns after the first hour is the column of 状态10. arrangeOperation fills no hour
         // but 状态23, so desk A's UPDATE, which asks for a 状态10 that is not Null, finds a row just
         // when the board has stored that hour itself.
         ui::doubleClickCell(b->lampGrid, 2, MonitoringBoard::FirstHourCol + 10);
     },
     [](Connection& a) { a.execute("UPDATE 设备监控表 SET 状态10 = 2 WHERE 状态10 IS NOT NULL"); },
     [](TwoDesksTest&) { ui::press(atB<MonitoringBoard>()->stateButtons[1]); },
     "这个监控项目的状态刚被其他用户修改过，已重新读入，请核对后再修改。"},
    // ---- Deleted or cleared at the other desk
    // The run goes, its slot stays: the run is told as deleted and leaves the grid.
    {"running plan run deleted", arrangeOperation, {"SELECT * FROM 设备运行计划 ORDER BY ID"},
     [](TwoDesksTest&) {
         auto* w = openMenu<RunningPlanWindow>("运行计划管理");
         ui::choose(w->departmentBox, 0);
         ui::clickCell(w->planGrid, RunningPlanWindow::FirstDataRow,
                       RunningPlanWindow::FirstDayCol + int(QDate(2026, 10, 1).daysTo(QDate(2026, 12, 3))));
     },
     [](Connection& a) { a.execute("DELETE FROM 设备运行计划"); },
     [](TwoDesksTest& t) {
         auto* w = atB<RunningPlanWindow>();
         t.dialogs->answers.enqueue(vbYes);
         ui::press(w->deleteButton);
         // The loop runs over the whole deleted run, FirstDayCol + 61 to + 69, so a mark left on
         // one of its days is reported with that day.
         for (int d = 1; d <= 9; ++d)
             EXPECT_EQ(w->markAt(RunningPlanWindow::FirstDataRow,
                                 RunningPlanWindow::FirstDayCol + int(QDate(2026, 10, 1).daysTo(QDate(2026, 12, d)))),
                       RunningPlanWindow::NoMark)
                 << "12月" << d << "日 still shows the deleted run";
     },
     "这段运行计划已被其他用户删除，已重新读入。"},
    // A red lamp set to 正常 at the other desk while this desk reports it: nothing to report.
    {"monitoring board fault cleared",
     [](TwoDesksTest& t) {
         // Adds to the common data a row for 13 December with hours 00 to 08 at 1 and hours 09 and
         // 10 at 2. 1 is 正常, the state desk A later sets; 2 is the fault that desk B wants to
         // report.
         arrangeOperation(t);
         t.exec("INSERT INTO 设备监控表 (项目ID, 日期, 状态00, 状态01, 状态02, 状态03, 状态04, 状态05, 状态06, 状态07, 状态08, 状态09, 状态10)"
                " VALUES (1, '2026-12-13 00:00:00', 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2)");
     },
     {"SELECT * FROM 设备监控表 ORDER BY ID", "SELECT 编号 FROM PG派工单 ORDER BY ID"},
     [](TwoDesksTest&) {
         auto* b = openMenu<MonitoringBoard>("设备监控");
         ui::choose(b->departmentBox, 0);
         ui::clickCell(b->lampGrid, MonitoringBoard::FirstItemRow, MonitoringBoard::FirstHourCol + 10);
         ui::press(b->repairButton);
         ui::replaceText(b->contentBox, "出口压力偏低");
     },
     [](Connection& a) { a.execute("UPDATE 设备监控表 SET 状态10 = 1 WHERE 日期 = '2026-12-13 00:00:00'"); },
     [](TwoDesksTest&) {
         auto* b = atB<MonitoringBoard>();
         ui::press(b->reportButton);
         // With the fault gone the panel has to close. The row's second query reads PG派工单, since a
         // refused report must not leave a repair order behind.
         EXPECT_FALSE(b->repairPanel->isVisible());
         const QPixmap shown = b->lampGrid->CellPicture(MonitoringBoard::FirstItemRow, MonitoringBoard::FirstHourCol + 10);
         // A single pixel stands for the lamp's colour, and pure green is 正常. A lamp picture of
         // another size or layout would need another point.
         EXPECT_EQ(shown.toImage().pixelColor(22, 7), QColor(0, 255, 0)) << "the lamp does not show 正常";
     },
     "这个监控项目的故障已被其他用户改为“正常”，不再需要报修，已重新读入。"},
    {"maintenance order deleted", arrangeOrder, {"SELECT * FROM 设备维保单 ORDER BY ID"}, openOrder,
     [](Connection& a) { a.execute("DELETE FROM 设备维保单"); },
     [](TwoDesksTest&) {
         auto* w = atB<OrderWindow>();
         ui::replaceText(w->sheet->box(ordersheet::Content), "检查紧固，更换密封");
         ui::press(w->saveButton);
         // Nothing of the deleted order is left to act on.
         EXPECT_EQ(w->orderList->topLevelItemCount(), 0);
         EXPECT_FALSE(w->saveButton->isEnabled());
     },
     "这张养护单已被其他用户删除。"},
};

// The editors above with the record deleted at desk A.
const DeskEditor kDeletedRows[] = {
    deletedAtA(rowNamed(kRows, "equipment category"), "equipment category deleted", "DELETE FROM 设备类别 WHERE 编号 = '01'",
               "这个设备类别已被其他用户删除。",
               [](TwoDesksTest&) {
                   // This row reuses the steps of the one in kRows with exactly the given name;
                   // the function here adds what the window must show once its record is gone.
                   auto* w = atB<EquipmentCategoriesWindow>();
                   EXPECT_EQ(w->categoryTree->node("S01"), nullptr) << "the deleted category is still in the tree";
                   EXPECT_FALSE(w->deleteButton->isEnabled());
               }),
    deletedAtA(rowNamed(kRows, "equipment card"), "equipment card deleted", "DELETE FROM 设备 WHERE 编号 = 'P1'", "这台设备已被其他用户删除。"),
    deletedAtA(rowNamed(kRows, "equipment contractor"), "equipment contractor deleted", "DELETE FROM 设备保养单位", "这个保养单位已被其他用户删除。"),
    deletedAtA(rowNamed(kRows, "monitored item"), "monitored item deleted", "DELETE FROM 设备监控项目", "这个监控项目已被其他用户删除。"),
    deletedAtA(rowNamed(kRows, "spare parts row"), "spare parts row deleted", "DELETE FROM 设备备品备件", "该记录已被删除，保存失败！"),
    deletedAtA(rowNamed(kRows, "documents row"), "documents row deleted", "DELETE FROM 设备资料档案", "该记录已被删除，保存失败！"),
    deletedAtA(rowNamed(kRows, "maintenance plan line content"), "maintenance plan line deleted", "DELETE FROM 设备年度养护计划详细", "这一项养护计划已被其他用户删除。"),
    deletedAtA(rowNamed(kRows, "running record"), "running record deleted", "DELETE FROM 设备运行记录", "该运行记录已被删除，请重新选择日期"),
};

}

// gtest puts this prefix before the suite name, so it has to differ from the prefixes of the other
// instantiations of TwoDesksTest.
INSTANTIATE_TEST_SUITE_P(Equipment, TwoDesksTest, ::testing::ValuesIn(two_desks_equipment::kRows), DeskEditorName());
INSTANTIATE_TEST_SUITE_P(EquipmentDeleted, TwoDesksTest, ::testing::ValuesIn(two_desks_equipment::kDeletedRows), DeskEditorName());

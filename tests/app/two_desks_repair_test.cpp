// The repair service's editors in the two-desks table: reception, dispatch, the follow-up
// visit, the confirmation, the repair settings and the questionnaire.
#include "app/repair_order.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "repair/confirmation/confirm_window.h"
#include "repair/dispatch/dispatch_window.h"
#include "repair/dispatch_orders.h"
#include "repair/followup/followup_window.h"
#include "repair/followup/questionnaire_window.h"
#include "repair/reception/reception_request_panel.h"
#include "repair/reception/reception_window.h"
#include "repair/settings/settings_fee_item.h"
#include "repair/settings/settings_item_categories.h"
#include "repair/settings/settings_item_hours.h"
#include "repair/settings/settings_labour_prices.h"
#include "repair/settings/settings_material_prices.h"
#include "repair/settings/settings_repair_staff.h"
#include "repair/text_box.h"
#include "support/two_desks.h"
#include "support/ui_actions.h"
#include "widgets/staff_picker.h"
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace ui;

namespace two_desks_repair {

// Builds a December 2026 timestamp on the full hour, 08:00 unless told otherwise, so at(10) is
// 2026-12-10 08:00:00. The order's dates can then be told apart by their day alone.
QDateTime at(int day, int hour = 8) { return QDateTime(QDate(2026, 12, day), QTime(hour, 0)); }

// Fetches the open window of a given class again. The steps in the tables capture nothing, so a
// later step cannot be handed the pointer an earlier one held. The result is used unchecked, so
// the window must have been opened first.
template <class W>
W* shown()
{
    return Forms::instance<W>();
}

const QString kOrderChanged = QString::fromUtf8(RepairOrder::kChangedElsewhere);
// The number is passed as a literal %1, which leaves a placeholder in the finished message. Each
// row then fills in its own order, as in kOrderDeleted.arg("00000008").
const QString kOrderDeleted = RepairOrder::deletedElsewhere("%1");
// An order's odd but valid values, as another program stores them.
const QString kOddOrder = "UPDATE PG派工单 SET 报修内容 = '水龙头漏水\r\n请尽快上门  ', 报修部位 = NULL, 地址 = '翠湖花园1幢101室  ',"
                          " 报修时间 = '2026-12-13 08:15:37' WHERE 编号 = '%1'";

// A closed and visited order awaiting confirmation.
void storeVisitedOrder(TwoDesksTest&)
{
    // The days run in the order of the work: dispatched on the 10th, closed on the 11th, visited
    // on the 12th. None of the 确认 columns is set here, as the confirmation under test has to write
    // them.
    testorders::add("00000001", {{"派工日期", at(10)}, {"是否销单", 1}, {"销单日期", at(11)}, {"是否回访", 1},
                                 {"回访时间", at(12)}, {"维修情况", "更换水龙头"}});
}

// Shared by the row where the order is changed elsewhere and the row where it is deleted, so both
// start from the same open editor.
void openConfirmationAtB(TwoDesksTest& t)
{
    // The order is picked by position, not by number, so it must stand in grid row 1. It has to be
    // selected before the detail button is pressed.
    auto* w = t.show<ConfirmationWindow>();
    clickCell(w->orderList, 1, 1);
    press(w->detailButton);
}

// Each row gives a name, a preparation, the queries on the tables concerned, the step that opens
// the editor, the other desk's SQL, the step that edits and saves, and the message expected. Most
// add SQL that stores odd values and the columns a save writes. Fields are positional, so a row
// that needs a late one fills those before it with empty braces. kDeletedRows finds rows here by
// name, so renaming one means changing it there too.
const DeskEditor kRows[] = {
    {"ReceptionRequest",
     [](TwoDesksTest& t) {
         // The demo orders are cleared after loading, so the query over the whole order table sees
         // just the order added next.
         t.loadDemo({"01_", "02_", "2", "30_"});
         gConn.execute("DELETE FROM PG派工单");
         testorders::add("00000008", {});
     },
     {"SELECT * FROM PG派工单"},
     [](TwoDesksTest& t) { clickListed(t.show<ReceptionWindow>()->workList, 2, "00000008"); },
     [](Connection& a) { a.execute("UPDATE PG派工单 SET 联系电话 = '13900000009' WHERE 编号 = '00000008'"); },
     [](TwoDesksTest&) {
         // Only the requester is edited here while the other desk changed the telephone. The save
         // must still be refused: the conflict is judged on the order as a whole, not on the
         // columns both desks touched.
         auto* w = shown<ReceptionWindow>();
         retype(w->requestPanel->requesterBox->line(), "李四");
         press(w->requestPanel->saveButton);
     },
     kOrderChanged,
     "UPDATE PG派工单 SET 报修内容 = '厨房水龙头漏水\r\n请尽快上门\n下午在家  ', 报修部位 = NULL, 地址 = '翠湖花园1幢101室  ',"
     " 报修时间 = '2026-12-13 08:15:37', 预约时间 = '2026-12-14 09:30:15' WHERE 编号 = '00000008'",
     // 费用自理 is worked out from the 保修 and 收费 ticks at every save.
     {"报修人", "费用自理"}},
    // The superior dispatcher sends a repairman to a request whose contractor was set meanwhile.
    {"Dispatch", [](TwoDesksTest&) { testorders::handedUpToTheDispatcher(); },
     {"SELECT * FROM PG派工单"},
     [](TwoDesksTest& t) { clickListed(t.show<DispatchWindow>()->workList, DispatchWindow::ColNumber, "00000001"); },
     [](Connection& a) { a.execute("UPDATE PG派工单 SET 维修单位 = '安达维保公司' WHERE 编号 = '00000001'"); },
     [](TwoDesksTest&) {
         // The repairman button comes first because the person is chosen in the staff picker's
         // tree, and the choice must be made before dispatching. The save also writes 派工日期 and
         // 派工人, which nobody types in.
         auto* w = shown<DispatchWindow>();
         press(w->repairmanButton);
         clickNode(w->staffPicker->tree, w->staffPicker->tree->node("Y0104@01"));
         press(w->dispatchButton);
     },
     kOrderChanged,
     kOddOrder.arg("00000001"),
     {"维修人", "派工日期", "派工人"}},
    {"FollowUpVisit",
     [](TwoDesksTest& t) {
         // Sets the signed-in identity explicitly after the demo data is loaded; the visit saved
         // later writes 回访人 along with the time and manner of the visit.
         t.loadDemo({"01_", "36_"});
         setIdentity({"0102", "李秀英", "D01", "工程部", "P0102", "报修接待员", "C1", "职能部门", "G2", "操作岗"});
     },
     {"SELECT * FROM PG派工单 WHERE 编号 = '00000401'", "SELECT * FROM PG维修回访记录 ORDER BY ID"},
     [](TwoDesksTest& t) {
         // The visit is entered in this same window, so the order must be selected before the
         // visit button is pressed; the saving step then goes on with the fields here.
         auto* w = t.show<FollowUpWindow>();
         clickListed(w->orderList, FollowUpWindow::ColNumber, "00000401");
         press(w->visitButton);
     },
     [](Connection& a) { a.execute("UPDATE PG派工单 SET 建议 = '下次请提前电话联系' WHERE 编号 = '00000401'"); },
     [](TwoDesksTest&) {
         // The time typed also fits the odd order, whose report time is 08:15:37 on the same day,
         // so the visit at 09:30 still comes after the report.
         auto* w = shown<FollowUpWindow>();
         retype(w->visitTimeBox, "2026-12-13 09:30");
         press(w->saveButton);
     },
     kOrderChanged,
     kOddOrder.arg("00000401"),
     {"是否回访", "回访时间", "回访人", "回访方式"}, {}, {},
     {"SELECT * FROM PG派工单 WHERE 编号 = '00000401'"}},
    // The manager confirms an order whose closing was corrected meanwhile.
    {"RepairConfirmation",
     storeVisitedOrder,
     {"SELECT * FROM PG派工单"},
     openConfirmationAtB,
     [](Connection& a) { a.execute("UPDATE PG派工单 SET 维修情况 = '更换阀芯' WHERE 编号 = '00000001'"); },
     [](TwoDesksTest&) {
         // Only the remark is typed; the other three 确认 columns come from confirming. The odd
         // values for this row include a closing time of 08:00:59 where the stored order had
         // 08:00:00, so a save that rewrote it to the minute would show up.
         auto* w = shown<ConfirmationWindow>();
         replaceText(w->confirmationBox, "已核实");
         press(w->confirmButton);
     },
     kOrderChanged,
     kOddOrder.arg("00000001") + ";\nUPDATE PG派工单 SET 维修情况 = '更换水龙头\r\n已试水  ', 销单日期 = '2026-12-11 08:00:59' WHERE 编号 = '00000001'",
     {"确认", "确认人", "确认时间", "确认情况"}},
    {"ItemCategory",
     [](TwoDesksTest& t) { t.loadDemo({"40_repair_settings"}); },
     {"SELECT * FROM 维修项目类别 ORDER BY ID"},
     [](TwoDesksTest& t) { t.show<ItemCategorySettingsWindow>(); },
     [](Connection& a) { a.execute("UPDATE 维修项目类别 SET 说明 = '另一台电脑写的说明' WHERE ID = (SELECT MIN(ID) FROM 维修项目类别)"); },
     [](TwoDesksTest&) {
         // Nothing was clicked after opening, so the edit lands on the category the window shows
         // by itself. The SQL of this row addresses the lowest ID, and the two must be the same
         // record for the conflict to arise.
         auto* w = shown<ItemCategorySettingsWindow>();
         retype(w->nameBox, "给排水");
         press(w->saveButton);
     },
     "这个维修项目类别刚被其他用户保存过，已重新读入，请核对后再修改。",
     "UPDATE 维修项目类别 SET 说明 = '给排水\r\n含管道疏通  ' WHERE ID = (SELECT MIN(ID) FROM 维修项目类别)",
     {"名称"}},
    {"ItemHours",
     [](TwoDesksTest& t) { t.loadDemo({"40_repair_settings"}); },
     {"SELECT * FROM 维修项目工时设置 ORDER BY ID"},
     [](TwoDesksTest& t) {
         // The category node is clicked first so that the grid holds its items. Item 102 is then
         // looked up by its code in column 1, which keeps the step independent of the sort order.
         auto* w = t.show<ItemHoursSettingsWindow>();
         clickNode(w->categoryTree, "1H");
         for (int r = 1; r < w->itemGrid->Rows(); ++r)
             if (w->itemGrid->TextMatrix(r, 1) == "102")
                 clickCell(w->itemGrid, r, 2);
     },
     [](Connection& a) { a.execute("UPDATE 维修项目工时设置 SET 备注 = '另一台电脑写的备注' WHERE 编号 = '102'"); },
     [](TwoDesksTest&) {
         auto* w = shown<ItemHoursSettingsWindow>();
         retype(w->hoursBox, "2.5");
         press(w->saveButton);
     },
     "这个维修项目刚被其他用户保存过，已重新读入，请核对后再修改。",
     "UPDATE 维修项目工时设置 SET 设置日期 = '2026-12-01 08:15:37', 备注 = '含拆装  ' WHERE 编号 = '102'",
     {"工时"}},
    {"LabourPrice",
     [](TwoDesksTest& t) { t.loadDemo(); },
     {"SELECT * FROM PG维修工时收费标准设置 ORDER BY ID"},
     [](TwoDesksTest& t) {
         // The tree key is 02G while the SQL of this row uses the office code 02. Clicking the
         // price cell readies the cell editor that the saving step types into.
         auto* w = t.show<LabourPriceSettingsWindow>();
         clickNode(w->officeTree, "02G");
         clickCell(w->priceGrid, 1, 1);
     },
     [](Connection& a) { a.execute("UPDATE PG维修工时收费标准设置 SET 备注 = '另一台电脑写的备注' WHERE 管理处代号 = '02'"); },
     [](TwoDesksTest&) {
         // The old price is selected first so that the typed 48 replaces it instead of being added
         // to its digits.
         auto* w = shown<LabourPriceSettingsWindow>();
         w->cellTextBox->selectAll();
         type(w->cellTextBox, "48");
         press(w->saveButton);
     },
     "这条工时收费标准刚被其他用户保存过，已重新读入，请核对后再修改。",
     "UPDATE PG维修工时收费标准设置 SET 设置日期 = '2026-01-01 08:30:45', 备注 = '夜间\r\n加价  ' WHERE 管理处代号 = '02'",
     {"工时单价"}},
    {"MaterialPrice",
     [](TwoDesksTest& t) { t.loadDemo(); },
     {"SELECT * FROM PG有偿服务材料牌价 ORDER BY ID"},
     [](TwoDesksTest& t) {
         // The cell is chosen by position, but the other desk's SQL names material SN001. Grid row
         // 3 of office 01 must therefore be that material, or the two desks would edit different
         // records.
         auto* w = t.show<MaterialPriceSettingsWindow>();
         chooseStartingWith(w->officeBox, "01");
         clickCell(w->priceGrid, 3, 7);
     },
     [](Connection& a) {
         a.execute("UPDATE PG有偿服务材料牌价 SET 计价方式 = '按采购价*比例' WHERE 管理处 = '01' AND 材料编号 = 'SN001'");
     },
     [](TwoDesksTest& t) {
         // The Yes is queued before the button is pressed because the question comes up during the
         // press. The prompt expected at the end of this row repeats the typed 72.5.
         auto* w = shown<MaterialPriceSettingsWindow>();
         w->priceBox->selectAll();
         type(w->priceBox, "72.5");
         t.dialogs->answers.enqueue(vbYes);
         press(w->confirmButton);
     },
     "这条材料单价刚被其他用户保存过，已重新读入，请核对后再修改。",
     "UPDATE PG有偿服务材料牌价 SET 执行日期 = '2026-01-01 09:30:15', 规格型号 = '10W  ', 毛利对应科目编号 = NULL WHERE 管理处 = '01'",
     {"牌价", "UpdateDate", "CzyDH"}, {},
     {"请确认以下信息:\n\n材料        水龙头\n计价方式    固定牌价\n牌价(比例)  72.5\n\n\n是否继续保存？"}},
    {"RepairStaff",
     [](TwoDesksTest& t) { t.loadDemo(); },
     {"SELECT * FROM PG维修人员 ORDER BY ID"},
     [](TwoDesksTest& t) {
         // The other desk's SQL updates every worker of office 01, so the worker in grid row 1 is
         // affected whoever it is.
         auto* w = t.show<RepairStaffSettingsWindow>();
         chooseStartingWith(w->officeBox, "01");
         clickCell(w->workerGrid, 1, 4);
     },
     [](Connection& a) { a.execute("UPDATE PG维修人员 SET 岗位 = '水电工' WHERE 管理处 = '01'"); },
     [](TwoDesksTest&) {
         auto* w = shown<RepairStaffSettingsWindow>();
         type(w->cellEditorBox, "兼职");
         press(w->confirmButton);
     },
     "这位工程维护人员的资料刚被其他用户保存过，已重新读入，请核对后再修改。",
     "UPDATE PG维修人员 SET 说明 = '白班\r\n兼管水电  ' WHERE 管理处 = '01'",
     {"工号", "姓名", "岗位"},
     // Another person takes the row; the remark stays as it was read.
     [](TwoDesksTest&) {
         // A second edit of the same row, this time replacing the person. The button is pressed
         // only if clicking the cell has not already brought up the candidate list.
         auto* w = shown<RepairStaffSettingsWindow>();
         clickCell(w->workerGrid, 1, 2);
         if (!w->candidateList->isVisible())
             press(w->candidatesButton);
         // Rows of zero height are hidden, so they are passed over and the first visible candidate
         // is taken. The loop stops there, so exactly one person is chosen.
         for (int r = 0; r < w->candidateList->Rows(); ++r)
             if (w->candidateList->RowHeight(r) > 0) {
                 clickCell(w->candidateList, r, 0);
                 break;
             }
         press(w->confirmButton);
     }},
    // Which charge item the repair fee goes to is one choice over the list: another desk's
    // choice made meanwhile is not silently replaced.
    {"FeeChargeItem",
     [](TwoDesksTest& t) { t.loadDemo(); },
     {"SELECT ID, DH, 维修费对应 FROM SetupSFXM ORDER BY ID"},
     [](TwoDesksTest& t) { t.show<FeeItemSettingsWindow>(); },
     [](Connection& a) {
         // The mark is cleared on all items before one is set, which keeps the rule that a single
         // charge item receives the repair fee.
         a.execute("UPDATE SetupSFXM SET 维修费对应 = 0");
         a.execute("UPDATE SetupSFXM SET 维修费对应 = 1 WHERE DH = '2'");
     },
     [](TwoDesksTest& t) {
         // Desk B picks item 10 while desk A has meanwhile moved the mark to item 2. The answer to
         // the confirming question is queued before the press that raises it.
         auto* w = shown<FeeItemSettingsWindow>();
         clickItem(w->chargeItemList, "10 停车费");
         t.dialogs->answers.enqueue(vbYes);
         press(w->confirmButton);
     },
     "收费项目刚被其他用户修改过，已重新读入，请核对后再选择。",
     "UPDATE SetupSFXM SET XM = XM || '  ', 对应科目 = NULL WHERE DH = '10'",
     {"维修费对应"}, {}, {"确认维修费对应收费项目为10 停车费  ?"},
     {"SELECT * FROM SetupSFXM ORDER BY ID"}},
    {"Questionnaire",
     [](TwoDesksTest& t) { t.loadDemo({"01_", "36_"}); },
     {"SELECT * FROM PG回访内容 ORDER BY ID", "SELECT * FROM PG回访内容选项 ORDER BY ID"},
     [](TwoDesksTest& t) {
         // The other desk changes only an option's text, in a different table from the question
         // edited here. The save must be refused all the same, so a question and its options count
         // as one record.
         auto* w = t.show<QuestionnaireWindow>();
         clickCell(w->questionList, 2, QuestionnaireWindow::ColText);
         press(w->editButton);
     },
     [](Connection& a) {
         a.execute("UPDATE PG回访内容选项 SET 选项 = '非常满意' WHERE 选项 = '很满意'");
     },
     [](TwoDesksTest&) {
         auto* w = shown<QuestionnaireWindow>();
         retype(w->questionBox, "对维修质量满意吗");
         press(w->saveButton);
     },
     "这个回访内容刚被其他用户保存过，已重新读入，请核对后再修改。",
     "UPDATE PG回访内容 SET 说明 = '请如实填写\r\n谢谢  '",
     {"内容"}},
    // ---- Deleted at the other desk
    // The manager confirms an order deleted meanwhile: told it is gone, no longer listed.
    {"RepairConfirmationDeleted",
     storeVisitedOrder,
     {"SELECT * FROM PG派工单"},
     openConfirmationAtB,
     [](Connection& a) { a.execute("DELETE FROM PG派工单 WHERE 编号 = '00000001'"); },
     [](TwoDesksTest&) {
         // The check on the list runs straight after the refused save, in the same step, so the
         // list must have been refreshed by the time the press returns.
         auto* w = shown<ConfirmationWindow>();
         replaceText(w->confirmationBox, "已核实");
         press(w->confirmButton);
         // Every cell below the headings is compared, so the check does not depend on which column
         // shows the order number.
         for (int r = w->orderList->FixedRows(); r < w->orderList->Rows(); ++r)
             for (int c = 0; c < w->orderList->Cols(); ++c)
                 EXPECT_NE(w->orderList->TextMatrix(r, c), "00000001") << "the deleted order is still listed";
     },
     "任务单 00000001 已被其他用户删除，列表已刷新。"},
};

// Checks one column for an exact match with the number, skipping the heading rows. An empty list
// passes, and a failure does not stop the checks that follow.
void expectNotListed(FlexGrid* g, int col, const QString& number)
{
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        EXPECT_NE(g->TextMatrix(r, col), number) << "the deleted order is still listed";
}

// The editors above with the record deleted at desk A.
const DeskEditor kDeletedRows[] = {
    // The order leaves the list and the editor; leaving the window asks about no unsaved change.
    deletedAtA(rowNamed(kRows, "ReceptionRequest"), "ReceptionRequestDeleted", "DELETE FROM PG派工单 WHERE 编号 = '00000008'",
               kOrderDeleted.arg("00000008"),
               [](TwoDesksTest& t) {
                   // The number box need only show something other than the deleted order, but the
                   // requester must be blank and saving disabled, so the lost order cannot be
                   // saved again from what is left on screen.
                   auto* w = shown<ReceptionWindow>();
                   expectNotListed(w->workList, 2, "00000008");
                   EXPECT_NE(w->requestPanel->numberBox->text(), "00000008");
                   EXPECT_EQ(w->requestPanel->requesterBox->text(), "");
                   EXPECT_FALSE(w->requestPanel->saveButton->isEnabled());
                   // Leaving may destroy the window, and the plain pointer would then dangle.
                   // QPointer turns null in that case, so the last check can accept either a
                   // destroyed window or a hidden one.
                   QPointer<ReceptionWindow> window = w;
                   press(w->requestPanel->exitButton);
                   // The full list of messages must still hold just the deletion notice. A
                   // question about unsaved changes on leaving would add a second entry and fail
                   // here.
                   EXPECT_EQ(t.dialogs->texts(), QStringList{kOrderDeleted.arg("00000008")});
                   EXPECT_TRUE(!window || !window->isVisible()) << "the window stayed open";
               }),
    deletedAtA(rowNamed(kRows, "Dispatch"), "DispatchDeleted", "DELETE FROM PG派工单 WHERE 编号 = '00000001'",
               kOrderDeleted.arg("00000001"),
               [](TwoDesksTest&) {
                   // The dispatch button must be disabled as well as the fields cleared, since
                   // dispatching is what writes to the order from this window.
                   auto* w = shown<DispatchWindow>();
                   expectNotListed(w->workList, DispatchWindow::ColNumber, "00000001");
                   EXPECT_NE(w->numberBox->text(), "00000001");
                   EXPECT_EQ(w->requesterBox->text(), "");
                   EXPECT_FALSE(w->dispatchButton->isEnabled());
               }),
    deletedAtA(rowNamed(kRows, "FollowUpVisit"), "FollowUpVisitDeleted", "DELETE FROM PG派工单 WHERE 编号 = '00000401'",
               kOrderDeleted.arg("00000401"),
               [](TwoDesksTest&) {
                   auto* w = shown<FollowUpWindow>();
                   expectNotListed(w->orderList, FollowUpWindow::ColNumber, "00000401");
                   EXPECT_NE(w->numberBox->text(), "00000401");
               }),
    deletedAtA(rowNamed(kRows, "ItemCategory"), "ItemCategoryDeleted",
               "DELETE FROM 维修项目类别 WHERE ID = (SELECT MIN(ID) FROM 维修项目类别)", "这个维修项目类别已被其他用户删除。"),
    deletedAtA(rowNamed(kRows, "ItemHours"), "ItemHoursDeleted", "DELETE FROM 维修项目工时设置 WHERE 编号 = '102'",
               "保存失败，该维修项目已不存在！"),
    deletedAtA(rowNamed(kRows, "LabourPrice"), "LabourPriceDeleted", "DELETE FROM PG维修工时收费标准设置 WHERE 管理处代号 = '02'",
               "这条工时收费标准已被其他用户删除。"),
    deletedAtA(rowNamed(kRows, "MaterialPrice"), "MaterialPriceDeleted",
               "DELETE FROM PG有偿服务材料牌价 WHERE 管理处 = '01' AND 材料编号 = 'SN001'", "这条材料单价已被其他用户终止或删除。"),
    deletedAtA(rowNamed(kRows, "RepairStaff"), "RepairStaffDeleted", "DELETE FROM PG维修人员 WHERE 管理处 = '01'",
               "这位工程维护人员的资料已被其他用户删除。"),
};

}

// The prefix keeps this run's test names apart from the next one's, and the row names must be
// unique within it. RepairConfirmationDeleted belongs to this table, so a filter on the
// RepairDeleted prefix does not run it.
INSTANTIATE_TEST_SUITE_P(Repair, TwoDesksTest, ::testing::ValuesIn(two_desks_repair::kRows), DeskEditorName());
// These rows are derived from kRows, so that table must stay defined above kDeletedRows: objects
// in one source file are initialised in the order they are written.
INSTANTIATE_TEST_SUITE_P(RepairDeleted, TwoDesksTest, ::testing::ValuesIn(two_desks_repair::kDeletedRows), DeskEditorName());

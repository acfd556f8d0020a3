// Every window that edits a stored record, opened on a record holding values that are easy to
// lose (an amount of 12345678.91, a number with more decimals than its list shows, a time of
// 08:05, an empty date, a text of its column's full length) and saved without a change: the
// stored rows are what they were. One row per editor; a window that has no save without a
// change says so in its row.
#include "equipment/equipment_card.h"
#include "equipment/equipment_contractor_panel.h"
#include "equipment/ledger_window.h"
#include "maintenance/order_sheet.h"
#include "maintenance/order_store.h"
#include "maintenance/order_window.h"
#include "maintenance/plan_window.h"
#include "operation/equipment_chooser.h"
#include "operation/day_calendar.h"
#include "operation/plan_panel.h"
#include "operation/record_entry_panel.h"
#include "operation/running_plan_window.h"
#include "operation/running_record_window.h"
#include "repair/closing/closing_labour_panel.h"
#include "repair/closing/closing_material_panel.h"
#include "repair/closing/closing_parts.h"
#include "repair/closing/closing_record_panel.h"
#include "repair/closing/closing_window.h"
#include "repair/dispatch/dispatch_window.h"
#include "repair/dispatch_orders.h"
#include "repair/followup/followup_window.h"
#include "repair/reception/reception_request_panel.h"
#include "repair/reception/reception_window.h"
#include "widgets/staff_picker.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/input_limits.h"
#include "repair/settings/settings_item_hours.h"
#include "support/db_fixture.h"
#include "support/local_zone.h"
#include "support/stored_rows.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

using namespace ui;

namespace {

// A text as long as its column allows (a long one for a column of any length).
QString fullText(const QString& table, const QString& column, QChar fill = u'满')
{
    const int n = columnLength(table, column);
    return QString(n > 0 ? n : 3000, fill);
}

// The rows with the columns a step writes by design (who did it and when) left out.
QStringList without(const QStringList& rows, const QStringList& columns)
{
    QStringList out;
    for (const QString& row : rows) {
        QStringList cells = row.split(QStringLiteral(" | "));
        cells.removeIf([&](const QString& c) { return columns.contains(c.section('=', 0, 0), Qt::CaseInsensitive); });
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

// Each cell that differs between the rows before and after, "row n: column: before -> after".
std::string differences(const QStringList& before, const QStringList& after)
{
    QStringList out;
    if (before.size() != after.size())
        out << QString("%1 rows before, %2 after").arg(before.size()).arg(after.size());
    for (int r = 0; r < qMin(before.size(), after.size()); ++r) {
        const QStringList b = before[r].split(QStringLiteral(" | ")), a = after[r].split(QStringLiteral(" | "));
        for (int c = 0; c < qMax(a.size(), b.size()); ++c)
            if (b.value(c) != a.value(c))
                out << QString("row %1: %2 -> %3").arg(r).arg(b.value(c).left(60), a.value(c).section('=', 1).left(60));
    }
    return out.join('\n').toStdString();
}

class SaveUnchangedTest;

struct Editor {
    const char* name;
    // Stores the record with its easy-to-lose values.
    std::function<void(SaveUnchangedTest&)> arrange;
    // The statements whose rows are compared before and after.
    QStringList stored;
    // Opens the window on the record and saves it without a change (or shows that it cannot).
    std::function<void(SaveUnchangedTest&)> saveUnchanged;
    // Columns the save writes by design, not compared (a stamp of who saved it and when, or the
    // step the save is: a dispatch writes who was dispatched).
    QStringList written = {};
};

void PrintTo(const Editor& e, std::ostream* os) { *os << e.name; }

class SaveUnchangedTest : public DbTest, public ::testing::WithParamInterface<Editor> {
public:
    template <class W>
    W* show()
    {
        return ui::showWindow<W>();
    }
    using DbTest::dialogs;
    using DbTest::exec;
    using DbTest::loadDemo;
};

// 保养计划管理: an open yearly plan with a line of a large amount and one without a cost.
void arrangePlanLine(SaveUnchangedTest& t)
{
    t.exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('D01', '工程部', 1);\n"
           "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'P1', '1号水泵');\n"
           "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'P2', '2号水泵');\n"
           "INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number)"
           " VALUES ('YHJHD012026000001', 'D01', 1, '2026', 12345691.25, 1);\n"
           "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用)"
           " VALUES ('YHJHD012026000001', 'P2', '3月', '检查轴承', NULL);\n"
           "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用)"
           " VALUES ('YHJHD012026000001', 'P1', '1月', '试运行', 12.34);\n");
    gConn.execute("INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES (?, ?, ?, ?, ?)",
                  {QString("YHJHD012026000001"), QString("P1"), QString("2月"), fullText("设备年度养护计划详细", "内容"),
                   12345678.91});
}

void savePlanLines(SaveUnchangedTest& t)
{
    auto* w = t.show<PlanWindow>();
    choose(w->departmentBox, 0);
    ASSERT_EQ(w->lineGrid->Rows(), 4);   // two header rows, P1 and P2
    // Each line clicked in its content cell, then 确定 as it is shown.
    const struct { int row, month; } lines[] = {{2, 2}, {2, 1}, {3, 3}};
    for (const auto& l : lines) {
        clickCell(w->lineGrid, l.row, 2 * l.month);
        press(w->saveButton);
    }
}

// 维修项目工时设置: an item with hours of three decimals and an empty end date.
void arrangeItemHours(SaveUnchangedTest& t)
{
    t.loadDemo({"40_repair_settings"});
    gConn.execute("UPDATE 维修项目工时设置 SET 工时 = 1.125, 备注 = ?, 名称 = ? WHERE 编号 = '102'",
                  {fullText("维修项目工时设置", "备注"), fullText("维修项目工时设置", "名称", u'名')});
}

void saveItemHours(SaveUnchangedTest& t)
{
    auto* w = t.show<ItemHoursSettingsWindow>();
    clickNode(w->categoryTree, "1H");
    for (int r = 1; r < w->itemGrid->Rows(); ++r)
        if (w->itemGrid->TextMatrix(r, 1) == "102")
            clickCell(w->itemGrid, r, 2);
    ASSERT_EQ(w->codeBox->text(), "102");
    press(w->saveButton);
}



QDateTime at(int day, int hour, int minute) { return QDateTime(QDate(2026, 12, day), QTime(hour, minute)); }

// 报修接待及派工: a request not yet dispatched, its texts as long as their columns, an
// appointment at 08:05.
void arrangeReception(SaveUnchangedTest& t)
{
    t.loadDemo({"01_", "02_", "2", "30_"});
    gConn.execute("DELETE FROM PG派工单");
    testorders::add("00000008", {{"室ID", "10201"}, {"报修人", fullText("PG派工单", "报修人")},
                                 {"地址", fullText("PG派工单", "地址")}, {"联系电话", fullText("PG派工单", "联系电话", u'8')},
                                 {"报修时间", at(13, 8, 5)}, {"报修内容", fullText("PG派工单", "报修内容")},
                                 {"预约时间", at(14, 8, 5)}, {"ZH_ID", "100003"}, {"费用自理", 1},
                                 {"设备名称", fullText("PG派工单", "设备名称")}});
}

void saveReception(SaveUnchangedTest& t)
{
    auto* w = t.show<ReceptionWindow>();
    clickListed(w->workList, 2, "00000008");
    press(w->requestPanel->saveButton);
}

// 派工处理: dispatching writes who and when, and leaves the request as it was stored.
void arrangeDispatch(SaveUnchangedTest& t)
{
    setIdentity({"0103", "张伟", "D01", "工程部", "P0103", "派工调度员", "C1", "职能部门", "G2", "操作岗"});
    t.exec("INSERT INTO 员工档案 (工号, 姓名) VALUES ('0103', '张伟');\n"
           "INSERT INTO 员工档案 (工号, 姓名) VALUES ('0104', '刘洋');\n"
           "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 工号) VALUES ('P0103', '派工调度员', 'D01', '0103');\n"
           "INSERT INTO 设置管理处 (GYD_DH, Gyd_name, GYD_DZ, GYD_TEL, 对应部门代号) VALUES ('01', '翠湖花园管理处', '翠湖路88号', '0571-88880001', 'D01');\n"
           "INSERT INTO PG维修人员 (管理处, 工号, 姓名, 岗位) VALUES ('01', '0104', '刘洋', '维修工');\n");
    testorders::add("00000001", {{"上级派工", 1}, {"提交上级派工日期", at(13, 8, 5)}, {"预约时间", at(14, 8, 5)},
                                 {"报修人", fullText("PG派工单", "报修人")}, {"地址", fullText("PG派工单", "地址")},
                                 {"联系电话", fullText("PG派工单", "联系电话", u'8')},
                                 {"报修内容", fullText("PG派工单", "报修内容")}, {"设备名称", fullText("PG派工单", "设备名称")},
                                 {"维修单位", fullText("PG派工单", "维修单位")}});
}

void saveDispatch(SaveUnchangedTest& t)
{
    auto* w = t.show<DispatchWindow>();
    clickListed(w->workList, DispatchWindow::ColNumber, "00000001");
    press(w->repairmanButton);
    clickNode(w->staffPicker->tree, w->staffPicker->tree->node("Y0104@01"));
    press(w->dispatchButton);
}

// 维修任务单销单: an open order's repair record (started at 08:05, not finished) saved again.
void arrangeClosing(SaveUnchangedTest& t)
{
    t.loadDemo({"01", "02", "20", "21", "22", "30", "33", "34", "40", "41"});
    // Saved at this desk before: the closer, the fund source that goes with a paid repair and the
    // signed tick are stored (the desk proposes them for a record never saved).
    gConn.execute("UPDATE PG派工单 SET 消单人 = '王建国', 经费来源 = '有偿服务', 是否签字 = 0, 维修开始时间 = ?, 故障现象 = ?,"
                  " 维修情况 = ?, 建议 = ? WHERE 编号 = '00000301'",
                  {at(13, 8, 5), fullText("PG派工单", "故障现象"), fullText("PG派工单", "维修情况"),
                   fullText("PG派工单", "建议")});
    gConn.execute("UPDATE PG维修人工费清单 SET 维修工时 = 1.125, 工时单价 = 30, 数量 = 1, 人工费 = 33.75, 备注 = ?"
                  " WHERE 任务单编号 = '00000301'",
                  {fullText("PG维修人工费清单", "备注")});
    gConn.execute("UPDATE PG维修材料清单 SET 数量 = 1.125, 金额 = 76.5 WHERE 派工单编号 = '00000301' AND 材料编号 = 'SN001'");
}

ClosingWindow* openClosing(SaveUnchangedTest& t)
{
    auto* w = t.show<ClosingWindow>();
    clickListed(w->workList, 1, "00000301");
    return w;
}

void saveClosingRecord(SaveUnchangedTest& t)
{
    ClosingWindow* w = openClosing(t);
    press(w->closeOrderButton);
    press(w->recordPanel->okButton);
}

void saveClosingLines(SaveUnchangedTest& t)
{
    ClosingWindow* w = openClosing(t);
    press(w->labourButton);
    clickCell(w->labourPanel->labourGrid, 1, 2);
    press(w->labourPanel->okButton);
    press(w->materialsButton);
    clickCell(w->materialPanel->materialGrid, 1, 2);
    press(w->materialPanel->okButton);
}

// 维修任务单回访: the visit writes its own columns and leaves the closed order as it was.
void arrangeFollowUp(SaveUnchangedTest& t)
{
    t.loadDemo({"01_", "36_"});
    setIdentity({"0102", "李秀英", "D01", "工程部", "P0102", "报修接待员", "C1", "职能部门", "G2", "操作岗"});
    gConn.execute("UPDATE PG派工单 SET 人工费 = 12345678.91, 材料费 = 0.1, 维修开始时间 = ?, 维修结束时间 = NULL,"
                  " 维修情况 = ?, 建议 = ?, 发票号码 = ? WHERE 编号 = '00000401'",
                  {at(12, 8, 5), fullText("PG派工单", "维修情况"), fullText("PG派工单", "建议"),
                   fullText("PG派工单", "发票号码", u'9')});
}

void saveFollowUp(SaveUnchangedTest& t)
{
    auto* w = t.show<FollowUpWindow>();
    clickListed(w->orderList, FollowUpWindow::ColNumber, "00000401");
    press(w->visitButton);
    press(w->saveButton);
}

// The equipment card (台帐管理 → 查看): a price the general number text writes in exponent form,
// years of 33.3333, a start at 08:05, no warranty date, texts as long as their columns.
void arrangeCard(SaveUnchangedTest& t)
{
    t.loadDemo({"01_org"});
    t.exec("INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('01', '给排水系统', NULL, 0);\n");
    gConn.execute("INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 设备价格, 使用年限, 保养周期, 保养周期单位, 设备状态, 启用日期,"
                  " 保修截止日期, 备注, 主要技术指标, 数量) VALUES ('D01', '01', 'P1', ?, 100000000, 33.3333, 1.125, '月', '正常', ?, NULL, ?, ?, ?)",
                  {fullText("设备", "名称"), at(1, 8, 5), fullText("设备", "备注"), fullText("设备", "主要技术指标"),
                   fullText("设备", "数量", u'9')});
    gConn.execute("INSERT INTO 设备保养单位 (设备编号, 保养单位, 开始日期, 结束日期, 联系方法, 联系人, 合同编号, 保养费用, 备注)"
                  " VALUES ('P1', ?, '2026-01-01 08:05:00', NULL, NULL, ?, ?, 12345678.91, ?)",
                  {fullText("设备保养单位", "保养单位"), fullText("设备保养单位", "联系人"), fullText("设备保养单位", "合同编号", u'9'),
                   fullText("设备保养单位", "备注")});
}

void saveCard(SaveUnchangedTest& t)
{
    auto* w = t.show<EquipmentLedgerWindow>();
    openBranches(w->equipmentTree);
    clickNode(w->equipmentTree, "SP1");
    bool opened = false;
    Forms::setModalHook([&opened](Form* f) {
        auto* card = static_cast<EquipmentCardWindow*>(f);
        card->resize(900, 760);
        card->show();
        QApplication::processEvents();
        opened = true;
        // The contractor the panel opens on, then the card.
        press(card->contractorsButton);
        press(card->contractorPanel->saveButton);
        press(card->contractorPanel->exitButton);
        press(card->saveButton);
    });
    press(w->viewButton);
    EXPECT_TRUE(opened);
}

// 运行计划管理: slots are only added, never changed; 保存 with no day chosen writes nothing and says so.
void arrangeRunningPlan(SaveUnchangedTest& t)
{
    t.exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '工程部');\n"
           "INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('1', '给排水', NULL, 1);\n"
           "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '1', 'P1', '1号水泵');\n");
    gConn.execute("INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('P1', '08:05', '17:30', ?, '每天开停')",
                  {fullText("设备运行时段设置", "计划内容")});
    t.exec("INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID) VALUES ('P1', 2026, 12, 10, 12, (SELECT MAX(ID) FROM 设备运行时段设置));\n");
}

void saveRunningPlan(SaveUnchangedTest& t)
{
    auto* w = t.show<RunningPlanWindow>();
    choose(w->departmentBox, 0);
    press(w->addButton);
    operation::PlanPanel* p = w->panel;
    choose(p->monthBox, 2);
    press(p->equipment->dropButton);
    clickNode(p->equipment->tree, "EP1");
    EXPECT_EQ(t.dialogs->texts(), QStringList{"请选择时间段"});
    t.dialogs->clear();
    ASSERT_EQ(p->slotBox->count(), 1);
    choose(p->slotBox, 0);
    EXPECT_FALSE(p->confirmSlotButton->isEnabled()) << "a stored slot is not changed";
    press(p->saveButton);
    EXPECT_EQ(t.dialogs->texts(), QStringList{"请选择日期"}) << "a save with no day chosen says why nothing is saved";
    t.dialogs->clear();
}

// 运行记录 → 详细记录: a record at 08:05 with a note as long as its column, saved again.
void arrangeRunningRecord(SaveUnchangedTest& t)
{
    t.exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '工程部');\n"
           "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'P1', '1号水泵');\n"
           "INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('P1', '00:00', '00:00', '全天', '连续运行');\n"
           "INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID) VALUES ('P1', 2026, 12, 1, 31, 1);\n");
    gConn.execute("INSERT INTO 设备运行记录 (设备编号, 年, 月, 日, 时间, 状态, 状态说明, 记录人, 记录时间)"
                  " VALUES ('P1', 2026, 12, 5, '08:05', 3, ?, ?, ?)",
                  {fullText("设备运行记录", "状态说明"), fullText("设备运行记录", "记录人", u'记'), at(5, 9, 0)});
}

void saveRunningRecord(SaveUnchangedTest& t)
{
    auto* w = t.show<RunningRecordWindow>();
    choose(w->departmentBox, 0);
    press(w->detailButton);
    operation::RecordEntryPanel* p = w->entryPanel;
    choose(p->monthBox, 2);
    press(p->equipment->dropButton);
    clickNode(p->equipment->tree, "EP1");
    QLabel* day = p->calendar->label(p->calendar->labelOf(5));
    mouseClick(day, day->rect().center());
    ASSERT_EQ(p->dayRecordsBox->count(), 1);
    choose(p->dayRecordsBox, 0);
    press(p->saveButton);
}

// 保养单管理: an open order generated from its plan line, worked on at 08:05, saved again.
void arrangeMaintenanceOrder(SaveUnchangedTest& t)
{
    t.exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '工程部');\n"
           "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'EQ1', '1号生活水泵');\n"
           "INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, Serial_number) VALUES ('YHJH01202612000001', 'D01', 0, '2026年12月', 1);\n");
    gConn.execute("INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJH01202612000001', 'EQ1', '12月', ?, 12345678.91)",
                  {fullText("设备维保单", "维保内容")});
    orderstore::generate(gConn, "2026年12月");
    gConn.execute("UPDATE 设备维保单 SET 维保日期 = ?", {at(10, 8, 5)});
}

void saveMaintenanceOrder(SaveUnchangedTest& t)
{
    auto* w = t.show<OrderWindow>();
    choose(w->departmentBox, 0);
    ASSERT_EQ(w->orderList->topLevelItemCount(), 1);
    QTreeWidgetItem* item = w->orderList->topLevelItem(0);
    const QRect r = w->orderList->visualItemRect(item);
    mouseClick(w->orderList->viewport(), QPoint(r.left() + 60, r.center().y()));
    press(w->viewButton);
    press(w->saveButton);
}

const Editor kEditors[] = {
    {"ReceptionOrder", arrangeReception, {"SELECT * FROM PG派工单"}, saveReception},
    // No save without a change: a dispatch is a step. It writes who was sent, by whom and when,
    // and the request as it was stored.
    {"Dispatch", arrangeDispatch, {"SELECT * FROM PG派工单"}, saveDispatch, {"派工日期", "派工人", "维修人"}},
    {"ClosingRecord", arrangeClosing, {"SELECT * FROM PG派工单 WHERE 编号 = '00000301'"}, saveClosingRecord},
    // A line's save stamps who wrote it and when.
    {"ClosingLines", arrangeClosing,
     {"SELECT * FROM PG维修人工费清单 ORDER BY ID", "SELECT * FROM PG维修材料清单 ORDER BY ID",
      "SELECT 人工费, 材料费 FROM PG派工单 WHERE 编号 = '00000301'"},
     saveClosingLines, {"UpdateDate", "CzyDH"}},
    // No save without a change: a visit is recorded once. It writes the visit's columns and leaves
    // the closed order as it was.
    {"FollowUp", arrangeFollowUp, {"SELECT * FROM PG派工单 WHERE 编号 = '00000401'"}, saveFollowUp,
     {"是否回访", "回访时间", "回访人", "回访方式", "回访结果", "意见"}},
    {"EquipmentCard", arrangeCard, {"SELECT * FROM 设备", "SELECT * FROM 设备保养单位"}, saveCard},
    // No save without a change: a stored slot is never changed, and 保存 with no day chosen writes
    // nothing.
    {"RunningPlan", arrangeRunningPlan, {"SELECT * FROM 设备运行时段设置", "SELECT * FROM 设备运行计划"}, saveRunningPlan},
    // A record's save stamps when it was recorded.
    {"RunningRecord", arrangeRunningRecord, {"SELECT * FROM 设备运行记录"}, saveRunningRecord, {"记录时间"}},
    {"MaintenanceOrder", arrangeMaintenanceOrder, {"SELECT * FROM 设备维保单", "SELECT * FROM 设备年度养护计划详细"},
     saveMaintenanceOrder},
    {"MaintenancePlanLine", arrangePlanLine,
     {"SELECT * FROM 设备年度养护计划详细 ORDER BY ID", "SELECT * FROM 设备年度维护计划"}, savePlanLines},
    {"RepairItemHours", arrangeItemHours, {"SELECT * FROM 维修项目工时设置 ORDER BY ID"}, saveItemHours},
};

}

namespace {
// The rows of the editor's statements, without the columns its save writes by design.
QStringList comparedRows(const Editor& e)
{
    QStringList out;
    for (const QString& sql : e.stored)
        out << without(storedRows(sql), e.written);
    return out;
}

// The editor's save without a change, told nothing, and its rows as they were `before`.
void expectSavedAsStored(SaveUnchangedTest& t, const Editor& e, const QStringList& before)
{
    e.saveUnchanged(t);
    EXPECT_EQ(t.dialogs->texts().join('\n').toStdString(), "") << "a save without a change is told something";
    EXPECT_EQ(differences(before, comparedRows(e)), "");
}
}

TEST_P(SaveUnchangedTest, StoresWhatWasStored)
{
    const Editor& e = GetParam();
    e.arrange(*this);
    const QStringList before = comparedRows(e);
    ASSERT_FALSE(before.isEmpty());
    expectSavedAsStored(*this, e, before);
}

// The same, with every stored time of the compared tables in another program's form: "T" for the
// blank, milliseconds and a zone, which the embedded database keeps as written.
TEST_P(SaveUnchangedTest, StoresTimesAnotherProgramWroteAsWritten)
{
    if (testingOnPostgres())
        GTEST_SKIP() << "the server's timestamps keep no zone, milliseconds or T";
    LocalZone utc("UTC0");
    const Editor& e = GetParam();
    e.arrange(*this);
    for (const QString& sql : e.stored) {
        const QString table = sql.section(" FROM ", 1).section(' ', 0, 0);
        const RecordSet cols = gConn.query("SELECT name, type FROM pragma_table_info(?)", {table});
        for (int k = 0; k < cols.count(); ++k)
            if (cols.text(k, 1).toUpper().startsWith("DATE"))
                gConn.execute(QString("UPDATE %1 SET %2 = replace(%2, ' ', 'T') || '.250+08:00' WHERE length(%2) = 19")
                                  .arg(table, cols.text(k, 0)));
    }
    const QStringList before = comparedRows(e);
    if (!before.join('\n').contains(".250+08:00"))
        GTEST_SKIP() << "no stored time to keep";
    expectSavedAsStored(*this, e, before);
}

INSTANTIATE_TEST_SUITE_P(Editors, SaveUnchangedTest, ::testing::ValuesIn(kEditors),
                         [](const ::testing::TestParamInfo<Editor>& i) { return std::string(i.param.name); });

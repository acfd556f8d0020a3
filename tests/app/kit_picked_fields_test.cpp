// Every window where a picker fills a field of a stored record: a pick is an edit. The desk
// opens the stored record, picks, saves, and the save goes through at one desk with nobody else
// near it (no "another user saved it" refusal), the picked value stored as the window stores it.
#include "app/globals.h"
#include "maintenance/approval_path_window.h"
#include "maintenance/order_sheet.h"
#include "maintenance/order_store.h"
#include "maintenance/order_window.h"
#include "maintenance/plan_window.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/treeview.h"
#include "repair/dispatch/dispatch_window.h"
#include "repair/dispatch_orders.h"
#include "support/db_fixture.h"
#include "support/row_names.h"
#include "support/menu_windows.h"
#include "support/ui_actions.h"
#include "widgets/equipment_picker.h"
#include "widgets/staff_picker.h"
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

namespace kit_picked_fields {

class PickedFieldTest;

struct PickedField {
    const char* name;
    // Stores the record and what the picker offers.
    std::function<void(PickedFieldTest&)> arrange;
    // Opens the stored record, picks another value (and changes what the save needs), saves.
    std::function<void(PickedFieldTest&)> pickAndSave;
    // What the save tells, in order (nothing: an empty list).
    QStringList told;
    // What is stored afterwards, one row per line, as the row's statement reads it.
    QString stored;
    QString expected;
};

void PrintTo(const PickedField& p, std::ostream* os) { *os << p.name; }

class PickedFieldTest : public DbTest, public ::testing::WithParamInterface<PickedField> {
public:
    void TearDown() override
    {
        if (window)
            closeForm(window);
        DbTest::TearDown();
    }
    using DbTest::exec;
    QPointer<Form> window;
};

// 工程部 with two pumps; a two-step approval path; this year's unsubmitted yearly plan with a
// line of the first pump; the month's order of the first pump, generated from a monthly plan.
void arrange(PickedFieldTest& t)
{
    t.exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('D01', '工程部', 1);\n"
           "INSERT INTO 员工档案 (工号, 姓名) VALUES ('0101', '王建国');\n"
           "INSERT INTO 员工档案 (工号, 姓名) VALUES ('0118', '何志明');\n"
           "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 部门主管) VALUES ('P0101', '工程部经理', 'D01', 1);\n"
           "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 部门主管) VALUES ('P0118', '总工程师', 'D01', 0);\n"
           "INSERT INTO 岗位员工new (岗位代号, 员工代号, 入岗日期) VALUES ('P0101', '0101', '2020-01-01 00:00:00');\n"
           "INSERT INTO 岗位员工new (岗位代号, 员工代号, 入岗日期) VALUES ('P0118', '0118', '2020-01-01 00:00:00');\n"
           "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'P1', '1号水泵');\n"
           "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'P2', '2号水泵');\n"
           "INSERT INTO 设备养护计划审批流程 (计划部门, 环节号, 部门, 岗位) VALUES ('D01', 1, 'D01', 'P0101');\n"
           "INSERT INTO 设备养护计划审批流程 (计划部门, 环节号, 部门, 岗位) VALUES ('D01', 2, 'D01', 'P0118');\n"
           "INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number)"
           " VALUES ('YHJHD012026000001', 'D01', 1, '2026', 100, 1);\n"
           "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJHD012026000001', 'P1', '12月', '清洗过滤器', 100)");
    const QString month = orderstore::monthText(Clock::today());
    gConn.insert("设备年度维护计划", {{"计划编号", "YHJH01"}, {"部门", "D01"}, {"年度", 0}, {"年月", month}, {"Serial_number", 2}});
    gConn.insert("设备年度养护计划详细", {{"计划编号", "YHJH01"}, {"设备编号", "P1"},
                                          {"月份", QString::number(Clock::today().month()) + "月"}, {"内容", "检查紧固"}, {"费用", 100.0}});
    orderstore::generate(gConn, month);
}

template <class W> W* openMenu(PickedFieldTest& t, const char* item)
{
    W* w = openMenuWindow<W>(item);
    t.window = w;
    return w;
}

// The superior dispatcher of 工程部 with a repairman of 翠湖花园, and an order handed up to him.
void arrangeDispatch(PickedFieldTest&)
{
    testorders::handedUpToTheDispatcher();
}

const PickedField kRows[] = {
    // 保养单管理: "…" beside 设备设施名称 picks another pump; 保存养护单 writes 设备 and 设备名称.
    {"maintenance order equipment", arrange,
     [](PickedFieldTest& t) {
         auto* w = openMenu<OrderWindow>(t, "保养单管理");
         ui::choose(w->departmentBox, 0);
         QTreeWidgetItem* item = w->orderList->topLevelItem(0);
         ASSERT_NE(item, nullptr);
         const QRect r = w->orderList->visualItemRect(item);
         ui::mouseClick(w->orderList->viewport(), QPoint(r.left() + 60, r.center().y()));
         ui::press(w->viewButton);
         ui::press(w->sheet->pickButton);
         ui::clickItem(w->sheet->equipmentList, "P2 2号水泵");
         ui::press(w->saveButton);
     },
     {},
     "SELECT 设备, 设备名称 FROM 设备维保单",
     "P2 2号水泵"},
    // 保养计划管理: a stored line open for editing, another pump picked; 确定 changes the line's
    // content and cost (an edit keeps the line's equipment: the line is that pump's month).
    {"maintenance plan line equipment", arrange,
     [](PickedFieldTest& t) {
         auto* w = openMenu<PlanWindow>(t, "保养计划管理");
         ui::choose(w->departmentBox, 0);
         ui::clickCell(w->lineGrid, 2, 24);   // 12月's content
         ASSERT_EQ(w->contentBox->toPlainText(), "清洗过滤器");
         ui::retype(w->costBox, "150");
         ui::press(w->equipmentButton);
         ui::clickNode(w->equipmentPicker->tree, "SP2");
         ui::press(w->equipmentPicker->chooseButton);
         ui::press(w->saveButton);
     },
     {},
     "SELECT 设备编号, 费用 FROM 设备年度养护计划详细 WHERE 计划编号 = 'YHJHD012026000001'",
     "P1 150"},
    // 养护计划审批流程设置: the second step's post picked from the list; 保存 stores it.
    {"approval path post", arrange,
     [](PickedFieldTest& t) {
         auto* w = openMenu<ApprovalPathWindow>(t, "养护计划审批流程设置");
         ui::clickItem(w->planDeptList, "D01 工程部");
         ui::clickCell(w->pathGrid, 2, 2);
         ASSERT_TRUE(w->postList->isVisible());
         ui::clickItem(w->postList, "P0101 工程部经理(王建国)");
         ui::press(w->saveButton);
     },
     {},
     "SELECT 环节号, 岗位 FROM 设备养护计划审批流程 ORDER BY 环节号",
     "1 P0101\n2 P0101"},
    // 报修派工 at the superior dispatcher: the repairman picked for a stored order; 派工 stores him.
    {"dispatch repairman", arrangeDispatch,
     [](PickedFieldTest& t) {
         auto* w = ui::showWindow<DispatchWindow>();
         t.window = w;
         FlexGrid* g = w->workList;
         for (int r = g->FixedRows(); r < g->Rows(); ++r)
             if (g->TextMatrix(r, DispatchWindow::ColNumber) == "00000001")
                 ui::clickCell(g, r, DispatchWindow::ColNumber);
         ui::press(w->repairmanButton);
         ui::clickNode(w->staffPicker->tree, w->staffPicker->tree->node("Y0104@01"));
         ui::press(w->dispatchButton);
     },
     {},
     "SELECT 维修人 FROM PG派工单 WHERE 编号 = '00000001'",
     "0104"},
};

QString rowsOf(const QString& sql)
{
    const RecordSet rs = gConn.query(sql);
    QStringList out;
    for (int r = 0; r < rs.count(); ++r) {
        QStringList cells;
        for (int c = 0; c < rs.columns.size(); ++c)
            cells << rs.text(r, rs.columns[c]);
        out << cells.join(' ');
    }
    return out.join('\n');
}

}

using kit_picked_fields::PickedFieldTest;

TEST_P(PickedFieldTest, APickIsAnEditTheSaveStores)
{
    const kit_picked_fields::PickedField& p = GetParam();
    p.arrange(*this);
    dialogs->clear();
    p.pickAndSave(*this);
    EXPECT_EQ(dialogs->texts(), p.told);
    EXPECT_EQ(kit_picked_fields::rowsOf(p.stored).toStdString(), p.expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Kit, PickedFieldTest, ::testing::ValuesIn(kit_picked_fields::kRows), RowNamed<kit_picked_fields::PickedField>());

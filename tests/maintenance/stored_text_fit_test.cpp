// The maintenance stores hold every text to its column on both databases: a text one character
// too long is refused with a message naming the field, and nothing of the write is kept.
#include "maintenance/approval_store.h"
#include "maintenance/order_store.h"
#include "maintenance/plan_store.h"
#include "plan_fixture.h"
#include "support/store_answer.h"

namespace {

// Feeds four maintenance writes (a plan line, a new order, a closing and a verdict) a text one
// character over its limit. The test first inserts the rows those writes act on, then builds their
// arguments, and last hands expectRefused a table that pairs each write with its expected message
// and a query counting the rows it would add or mark.
class MaintenanceTextFitTest : public MaintenanceTest {};

TEST_F(MaintenanceTextFitTest, ATextLongerThanItsColumnIsRefusedByNameAndNothingIsWritten)
{
    // The step has no 审批时间 and the order no 销单日期, so the verdict and closing queries start at 0
    // for these rows and would rise if a refused write left its date behind. The new order query
    // counts the stored order too, so there an unchanged table does not mean 0.
    exec("INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, Serial_number) VALUES ('YHJHD012027000002', 'D01', 1, '2027', 2);\n"
         "INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, Serial_number, 提交日期) "
         "VALUES ('YHJHD012027000003', 'D01', 0, '2027年1月', 3, '2026-12-10 09:00:00');\n"
         "INSERT INTO 设备养护计划审批 (计划编号, 环节, 部门, 岗位) VALUES ('YHJHD012027000003', 1, 'D01', 'P0101');\n"
         "INSERT INTO 设备维保单 (维保单编号, Serial_number, 部门, 年月, 设备, 设备名称, 派单人, 派单日期) "
         "VALUES ('WBD000001', 1, 'D01', '2026年12月', 'P1', '1号水泵', '张伟', '2026-12-01 09:00:00')");
    maintenance::PlanLine line;
    line.plan = "YHJHD012027000002";
    line.equipment = "P1";
    line.month = "1月";
    line.content = QString(2001, QChar(0x4FDD));
    orderstore::Order made;
    made.dept = "D01";
    made.month = "2026年12月";
    made.equipment = "P2";
    made.equipmentName = "2号水泵";
    made.worker = QString(101, QChar(0x4EBA));
    orderstore::Order closing;
    // The query names no order, so it relies on the table holding just the one inserted above.
    closing.id = gConn.scalar("SELECT ID FROM 设备维保单").toLongLong();
    closing.result = QString(2001, QChar(0x60C5));
    closing.doneBy = closing.acceptedBy = closing.closedBy = "张伟";
    closing.doneDate = closing.closedDate = QDateTime(QDate(2026, 12, 13), QTime(9, 0));
    const qint64 step = gConn.scalar("SELECT ID FROM 设备养护计划审批 WHERE 计划编号 = 'YHJHD012027000003'").toLongLong();

    expectRefused({
        {"plan line", [&] { maintenance::saveLine(gConn, line, std::nullopt); }, "“维保内容”最多可输入 2000 个字，现有 2001 个。",
         "SELECT COUNT(*) FROM 设备年度养护计划详细"},
        {"new order", [&] { orderstore::insertOrder(gConn, made); }, "“维保人”最多可输入 100 个字，现有 101 个。",
         "SELECT COUNT(*) FROM 设备维保单"},
        {"closing", [&] { orderstore::close(gConn, closing, closing); }, "“维保情况”最多可输入 2000 个字，现有 2001 个。",
         "SELECT COUNT(*) FROM 设备维保单 WHERE 销单日期 IS NOT NULL"},
        {"verdict",
         [&] {
             // P0101 is the 岗位 stored on this step, so the position matches and the 501 characters
             // are what the write is refused for.
             maintenance::decide(gConn, step, {"P0101"}, "王建国", QString(501, QChar(0x610F)), true,
                                 QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
         },
         "“审批意见”最多可输入 500 个字，现有 501 个。", "SELECT COUNT(*) FROM 设备养护计划审批 WHERE 审批时间 IS NOT NULL"},
    });
}

}

/*
 * Prepares a database and a logged-in user for tests that drive the dispatch window. SetUp() seeds
 * the tables, handedUp() adds orders, and open() shows the window on them. The static helpers then
 * find and click orders in its list by number, while order() reads the stored row back, so a test
 * can compare screen and database.
 */
#pragma once
// A dispatcher of 工程部 with the staff, offices and repairmen the dispatch window reads.
#include "app/globals.h"
#include "dispatch_orders.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "repair/dispatch/dispatch_window.h"
#include "widgets/datetime_picker.h"
#include "widgets/staff_picker.h"
#include "support/db_fixture.h"
#include "ui_driver.h"
#include <QApplication>

class DispatchTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        setIdentity({"0103", "张伟", "D01", "工程部", "P0103", "派工调度员", "C1", "职能部门", "G2", "操作岗"});
        // The repairman rows differ by case: 0105 serves offices 01 and 02 although the post is in
        // D02, 0107 has no office, and 0199 has an end date.
        exec("INSERT INTO 员工档案 (工号, 姓名) VALUES ('0102', '李秀英');\n"
             "INSERT INTO 员工档案 (工号, 姓名) VALUES ('0103', '张伟');\n"
             "INSERT INTO 员工档案 (工号, 姓名) VALUES ('0104', '刘洋');\n"
             "INSERT INTO 员工档案 (工号, 姓名) VALUES ('0105', '陈静');\n"
             "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 工号) VALUES ('P0102', '报修接待员', 'D01', '0102');\n"
             "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 工号) VALUES ('P0103', '派工调度员', 'D01', '0103');\n"
             "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 工号) VALUES ('P0201', '客服专员', 'D02', '0105');\n"
             "INSERT INTO 设置管理处 (GYD_DH, Gyd_name, GYD_DZ, GYD_TEL, 对应部门代号) VALUES ('01', '翠湖花园管理处', '翠湖路88号', '0571-88880001', 'D01');\n"
             "INSERT INTO PG维修人员 (管理处, 工号, 姓名, 岗位) VALUES ('01', '0104', '刘洋', '维修工');\n"
             "INSERT INTO PG维修人员 (管理处, 工号, 姓名, 岗位) VALUES ('01', '0105', '陈静', '维修工');\n"
             "INSERT INTO PG维修人员 (管理处, 工号, 姓名, 岗位) VALUES ('02', '0105', '陈静', '维修工');\n"
             "INSERT INTO PG维修人员 (管理处, 工号, 姓名, 岗位) VALUES (NULL, '0107', '孙强', '电工');\n"
             "INSERT INTO PG维修人员 (管理处, 工号, 姓名, 岗位, 终止日期) VALUES ('01', '0199', '周敏', '维修工', '2025-06-30 00:00:00');");
    }

    // A request handed up to the dispatcher (not dispatched unless the fields say so).
    qint64 handedUp(const QString& number, const testorders::Fields& extra = {})
    {
        testorders::Fields f = {{"上级派工", 1}, {"提交上级派工日期", testorders::at(13, 8, 30)}};
        // Extras come last because add() applies fields in order and a later one replaces an
        // earlier: {"上级派工", 0} here ends as 0, not 1.
        f << extra;
        return testorders::add(number, f);
    }
    // The window shown on screen, as the menu opens it.
    DispatchWindow* open()
    {
        auto* f = Forms::show<DispatchWindow>();
        f->resize(1280, 780);
        f->show();
        f->activateWindow();
        // Handles the pending show and resize events now, so cells have their place before a test
        // clicks them.
        QApplication::processEvents();
        return f;
    }
    static QStringList numbers(DispatchWindow* f)
    {
        QStringList out;
        // Row 0 is skipped as the heading, so a list with Rows() at 1 gives no numbers.
        for (int r = 1; r < f->workList->Rows(); ++r)
            out << f->workList->TextMatrix(r, DispatchWindow::ColNumber);
        return out;
    }
    static int rowOf(DispatchWindow* f, const QString& number)
    {
        for (int r = 1; r < f->workList->Rows(); ++r)
            if (f->workList->TextMatrix(r, DispatchWindow::ColNumber) == number)
                return r;
        return -1;
    }
    static void click(DispatchWindow* f, const QString& number)
    {
        const int r = rowOf(f, number);
        // A failed ASSERT leaves only this function, so the calling test runs on.
        ASSERT_GT(r, 0) << number.toStdString();
        ui::clickCell(f->workList, r, DispatchWindow::ColNumber);
    }
    RecordSet order(const QString& number)
    {
        return gConn.query("SELECT 派工日期, 维修人, 维修单位, 派工人, 撤消时间, 撤消人 FROM PG派工单 WHERE 编号 = ?",
                           {number});
    }
};

/*
 * Seeds the database for tests of the maintenance windows and gives them shorthand for opening a
 * window and reading stored values. SetUp runs before each test, so a derived fixture with its own
 * SetUp must call this one before adding rows that rely on these. Tests then act on the window
 * that open returns and check the outcome on screen and, through count and text, in the database.
 */
#pragma once
// A department with two pumps, a two-step approval path held by two people, and this year's
// approved yearly plan (the clock: 13 December 2026).
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <initializer_list>

class MaintenanceTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The yearly plan's budget of 350 is the sum of its three lines, 100 + 200 + 50; a test
        // that changes one should mind the other.
        exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('D01', '工程部', 1);\n"
             "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('D02', '客户服务部', 2);\n"
             "INSERT INTO 员工档案 (工号, 姓名) VALUES ('0101', '王建国');\n"
             "INSERT INTO 员工档案 (工号, 姓名) VALUES ('0118', '何志明');\n"
             "INSERT INTO 员工档案 (工号, 姓名) VALUES ('0103', '张伟');\n"
             "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 部门主管) VALUES ('P0101', '工程部经理', 'D01', 1);\n"
             "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 部门主管) VALUES ('P0118', '总工程师', 'D01', 0);\n"
             "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 部门主管) VALUES ('P0103', '派工调度员', 'D01', 0);\n"
             "INSERT INTO 岗位员工new (岗位代号, 员工代号, 入岗日期) VALUES ('P0101', '0101', '2020-01-01 00:00:00');\n"
             "INSERT INTO 岗位员工new (岗位代号, 员工代号, 入岗日期) VALUES ('P0118', '0118', '2020-01-01 00:00:00');\n"
             "INSERT INTO 岗位员工new (岗位代号, 员工代号, 入岗日期) VALUES ('P0103', '0103', '2020-01-01 00:00:00');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'P1', '1号水泵');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'P2', '2号水泵');\n"
             "INSERT INTO 设备养护计划审批流程 (计划部门, 环节号, 部门, 岗位) VALUES ('D01', 1, 'D01', 'P0101');\n"
             "INSERT INTO 设备养护计划审批流程 (计划部门, 环节号, 部门, 岗位) VALUES ('D01', 2, 'D01', 'P0118');\n"
             "INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number, 提交日期, 审批日期, 通过)"
             " VALUES ('YHJHD012026000001', 'D01', 1, '2026', 350, 1, '2025-12-01 09:00:00', '2025-12-03 09:00:00', 1);\n"
             "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJHD012026000001', 'P1', '12月', '清洗过滤器', 100);\n"
             "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJHD012026000001', 'P2', '12月', '检查轴承', 200);\n"
             "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJHD012026000001', 'P1', '1月', '试运行', 50);\n");
    }

    // W must be the class of the window the menu item opens, because the form is looked up by its
    // typeid. The checks are EXPECT since gtest's ASSERT macros need a function returning void.
    template <class W>
    W* open(const char* item)
    {
        EXPECT_TRUE(Menu::open(item));
        auto* w = dynamic_cast<W*>(Forms::find(typeid(W)));
        EXPECT_NE(w, nullptr);
        w->resize(1300, 800);
        w->show();
        QApplication::processEvents();
        return w;
    }
    // A NULL result reads as 0.
    int count(const QString& sql, const QVariantList& params = {}) { return gConn.scalar(sql, params).toInt(); }
    // Each button is grey, and Enter on it by the keys (是 ready for a question) asks nothing.
    void expectGreyToTheKeys(std::initializer_list<QPushButton*> buttons)
    {
        const QStringList before = dialogs->texts();
        for (QPushButton* b : buttons) {
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
            // Were a question asked, this answer would let it pass and its text would show up in
            // the comparison below.
            dialogs->answers.enqueue(vbYes);
            b->setFocus(Qt::TabFocusReason);
            QTest::keyClick(b, Qt::Key_Return);
            // Drops the unused answer so that it cannot serve the next button.
            dialogs->answers.clear();
        }
        EXPECT_EQ(dialogs->texts(), before);
    }
    // A NULL result reads as an empty string, which is how a test tells an unset date.
    QString text(const QString& sql, const QVariantList& params = {}) { return gConn.scalar(sql, params).toString(); }
};

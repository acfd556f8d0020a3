#pragma once
// The order window over a small register: 工程部 (D01) with three pumps and a lift, 客户服务部
// (D02) with one fan, and the monthly plans of December 2026 (the fixture's month) whose lines
// the generation orders.
#include "maintenance/order_sheet.h"
#include "maintenance/order_store.h"
#include "maintenance/order_window.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeWidget>

class OrderWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '工程部');\n"
             "INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D02', '客户服务部');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'EQ1', '1号生活水泵');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'EQ2', '2号生活水泵');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'EQ3', '消防喷淋泵');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '02', 'EQ4', '1号客梯');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D02', '03', 'EQ9', '大堂风机');\n");
    }
    // A plan and its lines; returns the lines' IDs. `flags`: the lines' 维保单 (-1: empty).
    QList<qint64> plan(const QString& number, const QString& dept, int yearly, const QString& period,
                       const QStringList& equipment, const QList<int>& flags = {}, const QVariant& passed = {})
    {
        static int serial = 0;
        gConn.insert("设备年度维护计划", {{"计划编号", number}, {"部门", dept}, {"年度", yearly}, {"年月", period},
                                          {"Serial_number", ++serial}, {"通过", passed}});
        QList<qint64> ids;
        for (int i = 0; i < equipment.size(); ++i) {
            const int flag = i < flags.size() ? flags[i] : -1;
            ids << gConn.insert("设备年度养护计划详细",
                                {{"计划编号", number}, {"设备编号", equipment[i]}, {"月份", "12月"},
                                 {"内容", equipment[i] + "：检查紧固，加油润滑"}, {"费用", 100.0},
                                 {"维保单", flag < 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(flag)}});
        }
        return ids;
    }
    // The window as the menu opens it, its department chosen unless `chooseDepartment` is false.
    OrderWindow* open(bool chooseDepartment = true)
    {
        EXPECT_TRUE(Menu::open("保养单管理"));
        auto* w = dynamic_cast<OrderWindow*>(Forms::find(typeid(OrderWindow)));
        EXPECT_NE(w, nullptr);
        w->resize(1000, 760);
        w->show();
        QApplication::processEvents();
        if (chooseDepartment)
            ui::choose(w->departmentBox, 0);
        return w;
    }
    static QString cell(OrderWindow* w, int row, int col) { return w->orderList->topLevelItem(row)->text(col); }
    static QStringList column(OrderWindow* w, int col)
    {
        QStringList out;
        for (int r = 0; r < w->orderList->topLevelItemCount(); ++r)
            out << cell(w, r, col);
        return out;
    }
    static void clickRow(OrderWindow* w, int row)
    {
        QTreeWidgetItem* item = w->orderList->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        const QRect r = w->orderList->visualItemRect(item);
        ui::mouseClick(w->orderList->viewport(), QPoint(r.left() + 60, r.center().y()));
    }
    // The month's one order, of 1号生活水泵, generated from its plan and shown on the sheet.
    OrderWindow* openGeneratedOrder()
    {
        plan("YHJH01202612000001", "D01", 0, "2026年12月", {"EQ1"});
        orderstore::generate(gConn, "2026年12月");
        OrderWindow* w = open();
        clickRow(w, 0);
        ui::press(w->viewButton);
        return w;
    }
    // That order dispatched: its 完成时间 is the next to fill in.
    OrderWindow* openDispatchedOrder()
    {
        OrderWindow* w = openGeneratedOrder();
        typeInto(w, ordersheet::IssuedDate, "2026-12-13");
        typeInto(w, ordersheet::IssuedBy, "王建国");
        ui::press(w->dispatchButton);
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
        return w;
    }
    static QString box(OrderWindow* w, int index) { return w->sheet->text(index); }
    static void typeInto(OrderWindow* w, int index, const QString& text)
    {
        QWidget* b = w->sheet->box(index);
        ui::replaceText(b, text);
    }
    // The generation offer answered.
    void newOrder(OrderWindow* w, bool fromPlans)
    {
        dialogs->answers.enqueue(fromPlans ? vbYes : vbNo);
        ui::press(w->newButton);
    }
    int flag(qint64 line)
    {
        const QVariant v = gConn.scalar("SELECT 维保单 FROM 设备年度养护计划详细 WHERE ID = ?", {line});
        return v.isNull() ? -1 : v.toInt();
    }
    int count(const QString& where = "1 = 1", const QVariantList& values = {})
    {
        return gConn.scalar("SELECT COUNT(*) FROM 设备维保单 WHERE " + where, values).toInt();
    }
};

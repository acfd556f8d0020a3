#pragma once
#include "dispatch_orders.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/treeview.h"
#include "repair/reception/reception_window.h"
#include "repair/repairman_pick_list.h"
#include "repair/text_box.h"
#include "widgets/address_picker.h"
#include "widgets/datetime_picker.h"
#include "widgets/equipment_picker.h"
#include "support/db_fixture.h"
#include "ui_driver.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "support/qt_print.h"

// The reception desk of 工程部, logged in as its manager (who holds the special reception right),
// over the demo company's offices, staff, addresses and equipment and the requests below.
class ReceptionTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"01_", "02_", "2", "30_"});
        // The requests this desk's tests talk about, built here rather than taken from the demo.
        gConn.execute("DELETE FROM PG派工单");
        using testorders::at;
        using testorders::null;
        const QDateTime nov3(QDate(2026, 11, 3), QTime(10, 0));
        add("00000001", {{"室ID", "10102"}, {"报修人", "李娟"}, {"地址", "翠湖花园1幢102室"}, {"联系电话", "13905710002"},
                         {"报修时间", nov3}, {"报修内容", "厨房下水道堵塞"}, {"预约时间", nov3}, {"ZH_ID", "100002"},
                         {"派工日期", nov3}, {"派工人", "张伟"}, {"维修人", "0104"}, {"是否销单", 1},
                         {"销单日期", nov3.addDays(1)}, {"消单人", "张伟"}, {"维修完成", 1}, {"是否回访", 1},
                         {"回访时间", nov3.addDays(2)}, {"回访人", "李秀英"}, {"回访方式", "电话回访"}, {"费用自理", 1},
                         {"维修开始时间", nov3}, {"维修结束时间", nov3.addDays(1)}, {"人工费", 30}, {"材料费", 12.5}});
        add("00000002", {{"管理处", "02"}, {"报修人", "周建新"}, {"地址", "锦江苑A区3幢301室"},
                         {"报修时间", QDateTime(QDate(2026, 11, 8), QTime(10, 0))}, {"报修内容", "阳台推拉门滑轨损坏，无法关闭"}});
        add("00000003", {{"室ID", "10101"}, {"报修人", "张晓明"}, {"地址", "翠湖花园1幢101室"}, {"报修时间", at(8, 10)},
                         {"报修内容", "客厅空调不制冷"}, {"ZH_ID", "100001"}, {"设备名称", "客厅空调"}, {"设备ID", "1"},
                         {"维修单位", "杭州冷暖空调服务部"}, {"保修", 1}, {"派工日期", at(8, 10)}, {"派工人", "张伟"},
                         {"维修人", "维保单位"}, {"是否销单", 1}, {"销单日期", at(9, 10)}, {"维修完成", 1}});
        add("00000004", {{"报修人", "王建国"}, {"地址", "翠湖花园1幢"}, {"联系电话", null()}, {"报修来源", "内部报修"},
                         {"报修部位", "公共部位"}, {"报修时间", at(10, 10)},
                         {"报修内容", "1号客梯运行时有异响\n轿厢门关闭缓慢\n请维保单位尽快检查"}, {"设备名称", "1幢1号客梯"},
                         {"设备ID", "DT-001"}, {"维修单位", "杭州迅捷电梯维保有限公司"}, {"保修", 1}, {"派工日期", at(10, 10)},
                         {"派工人", "张伟"}, {"维修人", "维保单位"}});
        add("00000005", {{"报修人", "赵雪"}, {"地址", "翠湖花园2幢101室"}, {"报修时间", at(11, 10)}, {"派工日期", at(11, 10)},
                         {"派工人", "李秀英"}, {"维修人", "0105"}});
        add("00000006", {{"管理处", "02"}, {"报修人", "吴敏"}, {"地址", "锦江苑A区3幢302室"}, {"报修部位", "楼道照明"},
                         {"报修时间", at(12, 10)}, {"报修内容", "3幢二楼楼道灯不亮"}, {"上级派工", 1},
                         {"提交上级派工日期", at(12, 10)}});
        add("00000007", {{"报修人", "孙丽华"}, {"报修时间", at(12, 10)}, {"撤消时间", at(12, 10)}, {"撤消人", "李秀英"}});
        add("00000008", {{"室ID", "10201"}, {"报修人", "王海涛"}, {"地址", "翠湖花园1幢201室"}, {"联系电话", "0571-86001201"},
                         {"报修时间", at(13, 8)}, {"报修内容", "主卧墙面渗水，面积约一平方米"}, {"预约时间", at(14, 10)},
                         {"ZH_ID", "100003"}, {"费用自理", 1}});
        add("00000009", {{"部门编号", "D02"}, {"管理处", "03"}, {"报修人", "杭州云帆科技有限公司"}, {"报修时间", at(13, 9)},
                         {"报修内容", "办公室中央空调出风口滴水"}, {"接待人", "赵磊"}, {"客户编号", "K0002"}});
    }
    static void add(const QString& number, const testorders::Fields& f) { testorders::add(number, f); }

    // The window shown on screen, as the menu opens it.
    ReceptionWindow* open()
    {
        w = Forms::load<ReceptionWindow>();
        w->resize(1280, 780);
        w->show();
        w->activateWindow();
        QApplication::processEvents();
        return w;
    }
    int rowOf(const QString& number) const
    {
        for (int r = 1; r < w->workList->Rows(); ++r)
            if (w->workList->TextMatrix(r, 2) == number)
                return r;
        return -1;
    }
    QStringList listedNumbers() const
    {
        QStringList out;
        for (int r = 1; r < w->workList->Rows(); ++r)
            out << w->workList->TextMatrix(r, 2);
        return out;
    }
    // A mouse click on the list row of an order.
    void click(const QString& number)
    {
        const int r = rowOf(number);
        ASSERT_GT(r, 0) << number.toStdString();
        ui::clickCell(w->workList, r, 2);
    }
    RecordSet order(const QString& number) const
    {
        return gConn.query("SELECT * FROM PG派工单 WHERE 编号 = ?", {number});
    }
    // Opens the repairman list with its button and clicks the entry.
    void chooseStaff(const QString& startsWith)
    {
        ui::press(w->requestPanel->repairmanButton);
        ui::clickItem(w->repairmanPicker->list, startsWith);
    }
    // Replaces the text of an editor box by typing ("\n" is the Enter key).
    static void typeInto(TextBox* t, const QString& text)
    {
        ui::replaceText(t->line() ? static_cast<QWidget*>(t->line()) : static_cast<QWidget*>(t->lines()), text);
    }
    static void typeInto(QLineEdit* t, const QString& text)
    {
        t->setFocus();
        t->selectAll();
        ui::key(t, Qt::Key_Delete);
        ui::type(t, text);
    }
    // A click into an editor box.
    static void focusOn(TextBox* t)
    {
        QWidget* target = t->line() ? static_cast<QWidget*>(t->line()) : static_cast<QWidget*>(t->lines());
        ui::mouseClick(target, QPoint(4, target->height() / 2));
        if (!target->hasFocus()) {
            // Offscreen windows may not be active: give the focus as the click would.
            QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
            QApplication::sendEvent(target, &in);
        }
    }
    // Opens the address panel and clicks a node of its tree (its building opened first).
    void pickAddress(const QString& key)
    {
        if (w->addressPicker->isHidden()) {
            // The panel's button shows while the requester, address or telephone box has the focus.
            focusOn(w->requestPanel->addressBox);
            ui::press(w->requestPanel->addressButton);
        }
        TreeView* t = w->addressPicker->tree;
        QTreeWidgetItem* n = t->node(key);
        if (!n && key.startsWith('@')) {
            // Rooms are read when their building is clicked.
            for (int i = 0; i < t->topLevelItemCount() && !n; ++i) {
                ui::clickNode(t, t->topLevelItem(i));
                n = t->node(key);
            }
        }
        ui::clickNode(t, n);
    }
    // Chooses an office in the address panel's list with the arrow keys (read again when it is
    // the one chosen already).
    void chooseOffice(int index)
    {
        QComboBox* c = w->addressPicker->offices;
        c->setFocus();
        if (c->currentIndex() == index)
            ui::key(c, index > 0 ? Qt::Key_Up : Qt::Key_Down);
        while (c->currentIndex() < index)
            ui::key(c, Qt::Key_Down);
        while (c->currentIndex() > index)
            ui::key(c, Qt::Key_Up);
    }
    ReceptionWindow* w = nullptr;
};

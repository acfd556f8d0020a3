// The monitoring board as the plant-room staff use it: today's lamps carried forward, the
// palette on the current hour, and a red lamp turned into one internal repair order that the
// reception desk then lists.
#include "operation/monitoring_board.h"
#include "operation/operation_store.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "repair/dispatch/dispatch_window.h"
#include "repair/reception/reception_request_panel.h"
#include "repair/reception/reception_window.h"
#include "../equipment/panel_keys.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QDate kToday(2026, 12, 13);   // the fixture's clock: 10:00
const QDate kYesterday(2026, 12, 12);

class MonitoringBoardTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '工程部');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 安放地点) VALUES ('D01', '01', 'EQ1', '1号生活水泵', '1号泵房');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 安放地点) VALUES ('D01', '01', 'EQ2', '2号生活水泵', '1号泵房');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '02', 'EQ3', '1号客梯');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D02', '01', 'EQ9', '别部门的泵');\n"
             "INSERT INTO 设备监控项目 (ID, 设备编号, 监控项目) VALUES (1, 'EQ1', '出口压力');\n"
             "INSERT INTO 设备监控项目 (ID, 设备编号, 监控项目) VALUES (2, 'EQ2', '出口压力');\n"
             "INSERT INTO 设备监控项目 (ID, 设备编号, 监控项目) VALUES (3, 'EQ2', '轴承温度');\n"
             "INSERT INTO 设备监控项目 (ID, 设备编号, 监控项目) VALUES (4, 'EQ3', '运行声音');\n"
             "INSERT INTO 设备监控项目 (ID, 设备编号, 监控项目) VALUES (9, 'EQ9', '出口压力');\n");
        // Yesterday item 1 ended running and item 2 faulty; today item 3 was entered until 05:00.
        day(1, kYesterday, {{23, 1}});
        day(2, kYesterday, {{23, 2}});
        day(3, kToday, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 3}});
    }
    void day(qint64 item, const QDate& d, const QList<QPair<int, int>>& hours)
    {
        QString cols = "项目ID, 日期", marks = "?, ?";
        QVariantList values{item, QDateTime(d, QTime(0, 0))};
        for (const auto& h : hours) {
            cols += QString(", 状态%1").arg(h.first, 2, 10, QLatin1Char('0'));
            marks += ", ?";
            values << h.second;
        }
        gConn.execute("INSERT INTO 设备监控表 (" + cols + ") VALUES (" + marks + ")", values);
    }
    MonitoringBoard* open()
    {
        EXPECT_TRUE(Menu::open("设备监控"));
        auto* b = dynamic_cast<MonitoringBoard*>(Forms::find(typeid(MonitoringBoard)));
        EXPECT_NE(b, nullptr);
        b->resize(1400, 700);
        b->show();
        QApplication::processEvents();
        ui::choose(b->departmentBox, 0);
        return b;
    }
    // The lamps of a grid row, hour by hour: G green, R red, O orange, 0 unlit, . none.
    static QString lamps(MonitoringBoard* b, int row)
    {
        QString s;
        for (int h = 0; h < 24; ++h) {
            const QPixmap p = b->lampGrid->CellPicture(row, MonitoringBoard::FirstHourCol + h);
            if (p.isNull()) {
                s += '.';
                continue;
            }
            const QColor c = p.toImage().pixelColor(p.width() / 2, p.height() / 2);
            s += c == QColor(0, 255, 0) ? 'G' : c == QColor(255, 0, 0) ? 'R' : c == QColor(250, 183, 44) ? 'O'
                 : c == QColor(Qt::white)                               ? '0' : '?';
        }
        return s;
    }
    static int hourCol(int h) { return MonitoringBoard::FirstHourCol + h; }
    int stored(qint64 item, int hour)
    {
        const auto h = operation::dayRow(gConn, item, kToday).hours[hour];
        return h ? *h : -1;
    }
};

}

TEST_F(MonitoringBoardTest, TodaysLampsAreCarriedForwardAndOtherDaysOnlyShown)
{
    MonitoringBoard* b = open();
    EXPECT_EQ(b->departmentBox->currentText(), "D01 工程部");
    ASSERT_EQ(b->lampGrid->Rows(), 6);
    struct Row {
        const char* equipment;
        const char* item;
        const char* lamps;
    };
    const Row rows[] = {
        {"EQ1 1号生活水泵", "出口压力", "GGGGGGGGGGG............."},   // yesterday's last hour
        {"EQ2 2号生活水泵", "出口压力", "RRRRRRRRRRR............."},
        {"EQ2 2号生活水泵", "轴承温度", "GGGGGO....O............."},   // the state before the gap; the gap stays
        {"EQ3 1号客梯", "运行声音", "00000000000............."},         // nothing known: unlit
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].item);
        EXPECT_EQ(b->lampGrid->TextMatrix(2 + i, 0), rows[i].equipment);
        EXPECT_EQ(b->lampGrid->TextMatrix(2 + i, 1), rows[i].item);
        EXPECT_EQ(lamps(b, 2 + i), rows[i].lamps);
    }
    EXPECT_EQ(b->lampGrid->TextMatrix(2, MonitoringBoard::PlaceCol), "1号泵房");
    EXPECT_EQ(stored(3, 10), 3);
    EXPECT_EQ(stored(3, 7), -1);

    // Yesterday: shown as stored, nothing written, no palette.
    const int rowsBefore = gConn.scalar("SELECT COUNT(*) FROM 设备监控表").toInt();
    b->dayBox->setFocus();
    b->dayBox->setCurrentSection(QDateTimeEdit::DaySection);
    ui::pressKey(b->dayBox, Qt::Key_Down);
    ASSERT_EQ(b->dayBox->date(), kYesterday);
    EXPECT_EQ(lamps(b, 2), ".......................G");
    EXPECT_EQ(lamps(b, 5), "........................");
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备监控表").toInt(), rowsBefore);
    ui::doubleClickCell(b->lampGrid, 2, hourCol(10));
    EXPECT_FALSE(b->palette->isVisible());
}

TEST_F(MonitoringBoardTest, ThePaletteSetsTheCurrentHourOrTheOneBefore)
{
    MonitoringBoard* b = open();

    // Two hours back: no palette.
    ui::doubleClickCell(b->lampGrid, 2, hourCol(8));
    EXPECT_FALSE(b->palette->isVisible());

    ui::doubleClickCell(b->lampGrid, 2, hourCol(10));
    ASSERT_TRUE(b->palette->isVisible());
    ui::press(b->stateButtons[2]);
    EXPECT_FALSE(b->palette->isVisible());
    EXPECT_EQ(lamps(b, 2), "GGGGGGGGGGR.............");
    EXPECT_EQ(stored(1, 10), 2);

    // 取消 writes nothing.
    ui::doubleClickCell(b->lampGrid, 3, hourCol(9));
    ASSERT_TRUE(b->palette->isVisible());
    ui::press(b->paletteCancelButton);
    EXPECT_FALSE(b->palette->isVisible());
    EXPECT_EQ(stored(2, 9), 2);

    // 全部相同 at 09:00: every lit lamp of the hour, the unentered one stays unlit.
    ui::doubleClickCell(b->lampGrid, 5, hourCol(9));
    ui::press(b->sameForAllBox);
    ui::press(b->stateButtons[3]);
    EXPECT_EQ(lamps(b, 2).at(9), 'O');
    EXPECT_EQ(lamps(b, 3).at(9), 'O');
    EXPECT_EQ(lamps(b, 4).at(9), '.');
    EXPECT_EQ(lamps(b, 5).at(9), 'O');
    EXPECT_EQ(stored(3, 9), -1);
    EXPECT_EQ(stored(4, 9), 3);
}

TEST_F(MonitoringBoardTest, ARedLampRaisesOneInternalOrderThatReceptionLists)
{
    MonitoringBoard* b = open();

    // Only a red lamp of the current hour or the one before enables 报修处理.
    struct Click {
        int row, hour;
        bool enabled;
    };
    const Click clicks[] = {{2, 10, false}, {3, 8, false}, {3, 10, true}, {5, 10, false}, {3, 11, false}, {3, 9, true}};
    for (const Click& c : clicks) {
        SCOPED_TRACE(QString("row %1 hour %2").arg(c.row).arg(c.hour).toStdString());
        ui::clickCell(b->lampGrid, c.row, hourCol(c.hour));
        EXPECT_EQ(b->repairButton->isEnabled(), c.enabled);
    }

    ui::press(b->repairButton);
    ASSERT_TRUE(b->repairPanel->isVisible());
    EXPECT_EQ(b->equipmentBox->text(), "EQ2 2号生活水泵");
    for (QLineEdit* filled : {b->equipmentBox, b->reportTimeBox})   // filled by the board alone
        EXPECT_EQ(filled->palette().color(QPalette::Base), filled->palette().color(QPalette::Window));
    EXPECT_EQ(b->partBox->text(), "EQ2 2号生活水泵");
    EXPECT_EQ(b->addressBox->text(), "1号泵房");

    // Both texts are required.
    ui::replaceText(b->partBox, "");
    ui::press(b->reportButton);
    EXPECT_EQ(dialogs->last(), "请输入部位");
    ui::replaceText(b->partBox, "2号泵出口阀");
    ui::press(b->reportButton);
    EXPECT_EQ(dialogs->last(), "请输入报修内容");
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG派工单").toInt(), 0);

    Clock::setFixed(QDateTime(kToday, QTime(10, 7)));
    ui::replaceText(b->contentBox, "出口压力偏低");
    ui::press(b->reportButton);
    EXPECT_FALSE(b->repairPanel->isVisible());
    EXPECT_EQ(lamps(b, 3).at(9), 'O');
    EXPECT_EQ(stored(2, 9), 3);
    EXPECT_FALSE(b->repairButton->isEnabled());
    const RecordSet order = gConn.query("SELECT 编号, 报修来源, 报修部位, 报修内容, 地址, 报修人, 部门编号, 报修时间 FROM PG派工单");
    ASSERT_EQ(order.count(), 1);
    EXPECT_EQ(order.text(0, "编号"), "00000001");
    EXPECT_EQ(order.text(0, "报修来源"), "内部报修");
    EXPECT_EQ(order.text(0, "报修部位"), "2号泵出口阀");
    EXPECT_EQ(order.text(0, "报修内容"), "出口压力偏低");
    EXPECT_EQ(order.text(0, "地址"), "1号泵房");
    EXPECT_EQ(order.text(0, "报修人"), "王建国");
    EXPECT_EQ(order.text(0, "部门编号"), "D01");
    EXPECT_EQ(order.dateTime(0, "报修时间"), QDateTime(kToday, QTime(10, 7)));

    // The orange lamp raises nothing more; the 10:00 lamp of the same item is another fault,
    // but another workstation raises it while this panel is open.
    ui::clickCell(b->lampGrid, 3, hourCol(9));
    EXPECT_FALSE(b->repairButton->isEnabled());
    ui::clickCell(b->lampGrid, 3, hourCol(10));
    ui::press(b->repairButton);
    EXPECT_EQ(b->contentBox->toPlainText(), "出口压力偏低") << "the content stays for the next order";
    auto other = secondConnection();
    operation::raiseInternalOrder(*other, {2, kToday, 10, "D01", "工程部", "李秀英", "", "EQ2", "异响", Clock::now()});
    ui::press(b->reportButton);
    EXPECT_EQ(dialogs->last(), "该故障已经报修，不能重复报修");
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG派工单").toInt(), 2);
    EXPECT_EQ(lamps(b, 3).at(10), 'O');

    // The reception desk lists the board's order among the department's new requests, and
    // hands it up to the superior dispatcher, whose list then holds it.
    ASSERT_TRUE(Menu::open("报修接待及派工"));
    auto* reception = dynamic_cast<ReceptionWindow*>(Forms::find(typeid(ReceptionWindow)));
    ASSERT_NE(reception, nullptr);
    const auto rowIn = [](FlexGrid* g, const QString& number) {
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            for (int c = 0; c < g->Cols(); ++c)
                if (g->TextMatrix(r, c) == number)
                    return r;
        return -1;
    };
    const int row = rowIn(reception->workList, "00000001");
    ASSERT_GT(row, 0);
    ui::clickCell(reception->workList, row, 1);
    ui::press(reception->requestPanel->handUpCheck);
    ui::press(reception->requestPanel->dispatchButton);
    EXPECT_EQ(gConn.scalar("SELECT 上级派工 FROM PG派工单 WHERE 编号 = '00000001'").toInt(), 1);

    ASSERT_TRUE(Menu::open("派工处理"));
    auto* dispatch = dynamic_cast<DispatchWindow*>(Forms::find(typeid(DispatchWindow)));
    ASSERT_NE(dispatch, nullptr);
    EXPECT_GT(rowIn(dispatch->workList, "00000001"), 0);
    EXPECT_EQ(rowIn(dispatch->workList, "00000002"), -1) << "not handed up";
}

// The palette from the keys: Enter or Space on an hour cell opens it as a double click does, and
// it takes the keys from the grid (the arrows move nothing behind it); Esc is its 取消; Tab and
// Enter on a lamp set it.
TEST_F(MonitoringBoardTest, EnterOrSpaceOnAnHourCellOpensThePaletteWithTheKeys)
{
    MonitoringBoard* b = open();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key == Qt::Key_Space ? "Space" : "Enter");
        ui::clickCell(b->lampGrid, 2, hourCol(8));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        ASSERT_EQ(b->lampGrid->Col(), hourCol(9));
        QTest::keyClick(QApplication::focusWidget(), key);
        ASSERT_TRUE(b->palette->isVisible());
        panelkeys::expectHoldsTheKeys(b->palette);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(b->lampGrid->Row(), 2) << "the grid behind keeps still";
        panelkeys::expectEscCloses(b->palette, b->lampGrid);
        EXPECT_EQ(stored(1, 9), 1) << "Esc writes nothing";
    }
    // Enter, two Tabs to 故障, Enter.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(b->stateButtons[0]->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(b->stateButtons[2]->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(b->palette->isVisible());
    EXPECT_EQ(stored(1, 9), 2);
    EXPECT_EQ(lamps(b, 2).at(9), 'R');
    EXPECT_TRUE(b->lampGrid->hasFocus());

    // An hour that takes no state opens nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(b->palette->isVisible());
}

// A red lamp reached by the arrows is the one 报修处理 takes; its panel holds the keys and Esc
// is its 稍后再报修.
TEST_F(MonitoringBoardTest, TheRepairPanelFromTheKeys)
{
    MonitoringBoard* b = open();
    ui::clickCell(b->lampGrid, 2, hourCol(9));
    EXPECT_FALSE(b->repairButton->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(b->repairButton->isEnabled()) << "the red lamp the arrow reached";
    panelkeys::enterOn(b->repairButton);
    EXPECT_EQ(b->equipmentBox->text(), "EQ2 2号生活水泵");
    panelkeys::expectHoldsTheKeys(b->repairPanel);
    panelkeys::expectEscCloses(b->repairPanel, b->repairButton);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG派工单").toInt(), 0);
}

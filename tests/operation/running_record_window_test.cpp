// The running-record grid as the staff read it: the equipment with plans in the period, a row
// per recorded time, and every cell in the colour of the state in force, up to now.
#include "operation/running_record_window.h"
#include "platform/flexgrid.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QComboBox>

namespace {

class RunningRecordWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '工程部');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'P1', '1号水泵');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'P2', '2号水泵');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'P3', '3号水泵');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D02', '01', 'Q1', '别部门的泵');\n"
             "INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('P1', '00:00', '00:00', '全天', '连续运行');\n"
             "INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID) VALUES ('P1', 2026, 12, 1, 31, 1);\n"
             "INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID) VALUES ('P2', 2026, 10, 1, 5, 1);\n"
             "INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID) VALUES ('P3', 2026, 3, 1, 5, 1);\n"
             "INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID) VALUES ('Q1', 2026, 12, 1, 5, 1);\n"
             // Running since September; out of order from 5 December 09:30 (the clock: 13 December 10:00).
             "INSERT INTO 设备运行记录 (设备编号, 年, 月, 日, 时间, 状态) VALUES ('P1', 2026, 9, 30, '22:00', 1);\n"
             "INSERT INTO 设备运行记录 (设备编号, 年, 月, 日, 时间, 状态) VALUES ('P1', 2026, 12, 5, '09:30', 3);\n"
             "INSERT INTO 设备运行记录 (设备编号, 年, 月, 日, 时间, 状态) VALUES ('Q1', 2026, 12, 1, '08:00', 2);\n");
    }
    RunningRecordWindow* open()
    {
        EXPECT_TRUE(Menu::open("运行记录"));
        auto* w = dynamic_cast<RunningRecordWindow*>(Forms::find(typeid(RunningRecordWindow)));
        EXPECT_NE(w, nullptr);
        w->resize(1300, 700);
        w->show();
        QApplication::processEvents();
        return w;
    }
    // G green, R red, O orange, - the empty cell's colour (停机), . unpainted.
    static QChar cell(RunningRecordWindow* w, int row, const QDate& day)
    {
        const int col = RunningRecordWindow::FirstDayCol + QDate(2026, 10, 1).daysTo(day);
        const QColor c = w->recordGrid->CellBackColor(row, col);
        if (!c.isValid())
            return '.';
        return c == QColor(0, 255, 0) ? 'G' : c == QColor(255, 0, 0) ? 'R' : c == QColor(255, 192, 128) ? 'O' : '-';
    }
};

}

TEST_F(RunningRecordWindowTest, TheQuarterShowsEachPlannedPieceWithItsStatesUpToNow)
{
    RunningRecordWindow* w = open();
    EXPECT_EQ(w->periodBox->currentText(), "四季度");
    EXPECT_EQ(w->yearBox->currentText(), "2026");
    ASSERT_EQ(w->departmentBox->count(), 1);
    ui::choose(w->departmentBox, 0);

    FlexGrid* g = w->recordGrid;
    ASSERT_EQ(g->Cols(), 4 + 92);
    EXPECT_EQ(g->TextMatrix(0, 4), "10月");
    EXPECT_EQ(g->TextMatrix(1, 4), "4");     // 1 October 2026 is a Thursday
    EXPECT_EQ(g->TextMatrix(2, 4), "1");
    EXPECT_EQ(g->TextMatrix(1, 7), "日");
    EXPECT_EQ(g->TextMatrix(0, 4 + 91), "12月");
    EXPECT_EQ(g->TextMatrix(2, 4 + 91), "31");

    QStringList rows;
    for (int r = 3; r < g->Rows(); ++r)
        rows << g->TextMatrix(r, 0) + "|" + g->TextMatrix(r, 1) + "|" + g->TextMatrix(r, 2);
    EXPECT_EQ(rows, QStringList({"1|P1 1号水泵|00:00", "1|P1 1号水泵|09:30", "1|P1 1号水泵|24:00",
                                 "2|P2 2号水泵|00:00", "2|P2 2号水泵|24:00"}));

    struct Cell {
        int row;
        QDate day;
        char shows;
    };
    const Cell cells[] = {
        {3, QDate(2026, 10, 1), 'G'},    // carried in from September
        {3, QDate(2026, 12, 5), 'G'},
        {4, QDate(2026, 12, 5), 'R'},
        {5, QDate(2026, 12, 12), 'R'},
        {3, QDate(2026, 12, 13), 'R'},
        {4, QDate(2026, 12, 13), 'R'},   // 09:30 is before now
        {5, QDate(2026, 12, 13), '.'},
        {3, QDate(2026, 12, 14), '.'},
        {6, QDate(2026, 10, 1), '-'},    // nothing recorded: 停机
        {6, QDate(2026, 12, 13), '-'},
        {7, QDate(2026, 12, 13), '.'},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(QString("row %1 %2").arg(c.row).arg(c.day.toString(Qt::ISODate)).toStdString());
        EXPECT_EQ(cell(w, c.row, c.day), QChar(c.shows));
    }

    // The whole year: 365 day columns; the March plan lists the third pump, September's record adds a row.
    ui::choose(w->periodBox, 0);
    EXPECT_EQ(g->Cols(), 4 + 365);
    EXPECT_EQ(g->TextMatrix(3 + 6, 1), "P3 3号水泵");   // after P1's four rows and P2's two
}

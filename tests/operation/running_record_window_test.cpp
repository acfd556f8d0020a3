// The running-record grid as the staff read it: the equipment with plans in the period, a row
// per recorded time, and every cell in the colour of the state in force, up to now.
#include "operation/day_calendar.h"
#include "operation/equipment_chooser.h"
#include "operation/record_entry_panel.h"
#include "operation/running_record_window.h"
#include "../equipment/panel_keys.h"
#include "month_headings.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/treeview.h"
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include "support/ui_actions.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using operation::RecordEntryPanel;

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
    RunningRecordWindow* open() { return openMenuWindow<RunningRecordWindow>("运行记录", QSize(1300, 700)); }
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

namespace {
void clickDay(RecordEntryPanel* p, int day)
{
    QLabel* l = p->calendar->label(p->calendar->labelOf(day));
    ui::mouseClick(l, l->rect().center());
}
}

// A month scrolled partly into view keeps its label in the part seen.
TEST_F(RunningRecordWindowTest, AMonthPartlyInViewShowsItsLabel)
{
    RunningRecordWindow* w = open();
    ui::choose(w->departmentBox, 0);
    const auto col = [](const QDate& d) { return RunningRecordWindow::FirstDayCol + int(QDate(2026, 10, 1).daysTo(d)); };
    for (const bool atLeft : {false, true}) {
        SCOPED_TRACE(atLeft ? "10月 at the left" : "12月 at the right");
        const QDate first = atLeft ? QDate(2026, 10, 1) : QDate(2026, 12, 1);
        monthheadings::expectLabelInPartSeen(w->recordGrid, col(first), col(first.addMonths(1).addDays(-1)),
                                             RunningRecordWindow::FirstDataRow, atLeft);
    }
}

TEST_F(RunningRecordWindowTest, RecordsAreEnteredForTodayAndEarlierAndRepaintTheGrid)
{
    RunningRecordWindow* w = open();
    EXPECT_FALSE(w->detailButton->isEnabled());
    ui::choose(w->departmentBox, 0);
    ui::press(w->detailButton);
    RecordEntryPanel* p = w->entryPanel;
    ASSERT_TRUE(p->isVisible());
    EXPECT_EQ(p->todayLabel->text(), "今天：2026年12月13日 星期日");
    EXPECT_EQ(p->monthBox->currentText(), "12");
    EXPECT_EQ(p->recorderBox->text(), "王建国");
    EXPECT_FALSE(p->calendar->isEnabled());
    ui::choose(p->monthBox, 2);
    ui::press(p->equipment->dropButton);
    ui::clickNode(p->equipment->tree, "EP1");
    ASSERT_TRUE(p->calendar->isEnabled());

    // Tomorrow is refused; today opens for adding since nothing is recorded.
    clickDay(p, 14);
    EXPECT_EQ(dialogs->last(), "不能输入大于今天的记录");
    EXPECT_FALSE(p->saveButton->isEnabled());
    EXPECT_FALSE(p->addModeButton->isEnabled());
    clickDay(p, 13);
    EXPECT_EQ(p->addModeButton->text(), "取消新增");
    ASSERT_TRUE(p->saveButton->isEnabled());

    struct Refusal {
        const char* hour;
        const char* minute;
        const char* told;
    };
    for (const Refusal& r : {Refusal{"24", "00", "时间非法"}, Refusal{"12", "60", "时间非法"}}) {
        ui::replaceText(p->hourBox, r.hour);
        ui::replaceText(p->minuteBox, r.minute);
        ui::press(p->saveButton);
        EXPECT_EQ(dialogs->last(), r.told);
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备运行记录 WHERE 日 = 13").toInt(), 0);

    // 8:5 is saved as 08:05 and stays picked: the next 保存 changes it.
    ui::replaceText(p->hourBox, "8");
    ui::replaceText(p->minuteBox, "5");
    ui::press(p->stateOptions[2]);
    ui::replaceText(p->noteBox, "轴承有异响");
    ui::press(p->saveButton);
    EXPECT_EQ(p->hourBox->text(), "08");
    ASSERT_EQ(p->dayRecordsBox->count(), 1);
    EXPECT_EQ(p->dayRecordsBox->currentText(), "08:05");
    EXPECT_EQ(p->addModeButton->text(), "新增记录");
    ui::press(p->stateOptions[3]);
    ui::press(p->saveButton);
    const RecordSet today = gConn.query("SELECT 时间, 状态, 状态说明, 记录人, 记录时间 FROM 设备运行记录 WHERE 设备编号 = 'P1' AND 日 = 13");
    ASSERT_EQ(today.count(), 1);
    EXPECT_EQ(today.text(0, "时间"), "08:05");
    EXPECT_EQ(today.toInt(0, "状态"), 3);
    EXPECT_EQ(today.text(0, "状态说明"), "轴承有异响");
    EXPECT_EQ(today.text(0, "记录人"), "王建国");
    EXPECT_EQ(today.dateTime(0, "记录时间"), QDateTime(QDate(2026, 12, 13), QTime(10, 0)));

    // Adding at a time already recorded is refused; a later clock time today is taken.
    ui::press(p->addModeButton);
    ui::press(p->saveButton);
    EXPECT_EQ(dialogs->last(), "您想新增的运行记录已经存在，请核对");
    ui::replaceText(p->hourBox, "15");
    ui::replaceText(p->minuteBox, "00");
    ui::press(p->stateOptions[1]);
    ui::press(p->saveButton);
    EXPECT_EQ(p->dayRecordsBox->count(), 2);

    // A day with records lists them; picking one shows it.
    clickDay(p, 5);
    EXPECT_EQ(p->addModeButton->text(), "新增记录");
    EXPECT_FALSE(p->saveButton->isEnabled());
    ASSERT_EQ(p->dayRecordsBox->count(), 1);
    ui::choose(p->dayRecordsBox, 0);
    EXPECT_EQ(p->hourBox->text() + ":" + p->minuteBox->text(), "09:30");
    EXPECT_TRUE(p->stateOptions[3]->isChecked());
    EXPECT_TRUE(p->saveButton->isEnabled());

    // 退出 after saving fills the grid again: P1 has rows at 08:05 and 15:00 now, red from 08:05 today.
    ui::press(p->exitButton);
    EXPECT_FALSE(p->isVisible());
    QStringList times;
    for (int r = 3; r < w->recordGrid->Rows() && w->recordGrid->TextMatrix(r, 0) == "1"; ++r)
        times << w->recordGrid->TextMatrix(r, 2);
    EXPECT_EQ(times, QStringList({"00:00", "08:05", "09:30", "15:00", "24:00"}));
    EXPECT_EQ(cell(w, 4, QDate(2026, 12, 13)), 'R');
    EXPECT_EQ(cell(w, 6, QDate(2026, 12, 13)), 'G') << "entered for later today: shown";
    EXPECT_EQ(cell(w, 7, QDate(2026, 12, 13)), '.');
    EXPECT_EQ(cell(w, 4, QDate(2026, 12, 14)), '.');

    // Another period drops the chosen day: nothing to save until a day is picked again.
    ui::press(w->detailButton);
    ui::choose(p->monthBox, 2);
    clickDay(p, 1);
    ui::choose(w->periodBox, 3);
    EXPECT_FALSE(p->saveButton->isEnabled());
    EXPECT_EQ(p->monthBox->currentIndex(), -1);
}

// A time another program stored as "8:30" is that time: shown as 08 and 30, and a save of the
// record with only its state changed keeps it as stored; a typed time is held to the rule.
TEST_F(RunningRecordWindowTest, AStoredTimeIsReadAsThatTimeAndOnlyATypedOneIsChecked)
{
    exec("UPDATE 设备运行记录 SET 时间 = '8:30' WHERE 月 = 12 AND 日 = 5;");
    RunningRecordWindow* w = open();
    ui::choose(w->departmentBox, 0);
    ui::press(w->detailButton);
    RecordEntryPanel* p = w->entryPanel;
    ui::choose(p->monthBox, 2);
    ui::press(p->equipment->dropButton);
    ui::clickNode(p->equipment->tree, "EP1");
    clickDay(p, 5);
    ui::choose(p->dayRecordsBox, 0);
    EXPECT_EQ(p->hourBox->text(), "08");
    EXPECT_EQ(p->minuteBox->text(), "30");
    ui::press(p->stateOptions[1]);
    dialogs->clear();
    ui::press(p->saveButton);
    EXPECT_FALSE(dialogs->saw("时间非法")) << dialogs->texts().join('\n').toStdString();
    const RecordSet rs = gConn.query("SELECT 时间, 状态 FROM 设备运行记录 WHERE 月 = 12 AND 日 = 5");
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.text(0, "时间"), "8:30");
    EXPECT_EQ(rs.toInt(0, "状态"), 1);

    // Typed hours and minutes follow the rule.
    ui::replaceText(p->minuteBox, "75");
    dialogs->clear();
    ui::press(p->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList({"时间非法"}));
    ui::replaceText(p->minuteBox, "45");
    ui::press(p->saveButton);
    EXPECT_EQ(gConn.scalar("SELECT 时间 FROM 设备运行记录 WHERE 月 = 12 AND 日 = 5").toString(), "08:45");
}

// The entry panel worked by the keys: the equipment tree opens on its button with the focus on
// an entry and closes on Esc back to the button; Tab reaches the day calendar, where the arrows
// move and Enter or Space picks the day there, as a click does.
TEST_F(RunningRecordWindowTest, TheEquipmentAndTheDayArePickedByTheKeys)
{
    RunningRecordWindow* w = open();
    ui::choose(w->departmentBox, 0);
    ui::press(w->detailButton);
    RecordEntryPanel* p = w->entryPanel;
    ASSERT_TRUE(p->isVisible());
    ui::choose(p->monthBox, 2);

    TreeView* tree = p->equipment->tree;
    p->equipment->dropButton->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(p->equipment->dropButton, Qt::Key_Space);
    ASSERT_TRUE(tree->isVisible());
    EXPECT_TRUE(tree->hasFocus());
    ASSERT_NE(tree->currentItem(), nullptr);
    QTest::keyClick(tree, Qt::Key_Down);
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_FALSE(tree->isVisible());
    EXPECT_TRUE(p->equipment->dropButton->hasFocus());
    EXPECT_TRUE(p->equipment->code().isEmpty());

    QTest::keyClick(p->equipment->dropButton, Qt::Key_Space);
    ASSERT_TRUE(tree->hasFocus());
    for (int i = 0; i < 10 && TreeView::key(tree->currentItem()) != "EP1"; ++i)
        QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_EQ(TreeView::key(tree->currentItem()), "EP1");
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(p->equipment->code(), "P1");
    ASSERT_TRUE(p->calendar->isEnabled());

    p->monthBox->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(p->monthBox, Qt::Key_Tab);
    ASSERT_TRUE(p->calendar->hasFocus());
    struct Step {
        Qt::Key key;
        int cursor;
        const char* told;   // the message the key brings, or none
        int picked;         // the day chosen after it (0: none)
    };
    // From the 1st: a week down twice is the 15th, two to the left the 13th (today).
    const Step steps[] = {{Qt::Key_Down, 8, nullptr, 0},  {Qt::Key_Down, 15, nullptr, 0},
                          {Qt::Key_Space, 15, "不能输入大于今天的记录", 0}, {Qt::Key_Left, 14, nullptr, 0},
                          {Qt::Key_Left, 13, nullptr, 0}, {Qt::Key_Return, 13, nullptr, 13}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.cursor);
        const qsizetype told = dialogs->messages.size();
        QTest::keyClick(p->calendar, s.key);
        EXPECT_EQ(p->calendar->cursorDay(), s.cursor);
        if (s.told)
            EXPECT_EQ(dialogs->last(), s.told);
        else
            EXPECT_EQ(dialogs->messages.size(), told);
        EXPECT_EQ(p->calendar->chosenDays(), s.picked ? QList<int>{s.picked} : QList<int>{});
    }
    EXPECT_EQ(p->addModeButton->text(), "取消新增");
    EXPECT_TRUE(p->saveButton->isEnabled());
}

// 详细记录 opened by Enter holds the keys over the grid; Esc is its 退出, back on the button.
TEST_F(RunningRecordWindowTest, TheEntryPanelHoldsTheKeysAndEscIsItsExit)
{
    RunningRecordWindow* w = open();
    ui::choose(w->departmentBox, 0);
    panelkeys::enterOn(w->detailButton);
    panelkeys::expectHoldsTheKeys(w->entryPanel);
    panelkeys::expectEscCloses(w->entryPanel, w->detailButton);
    panelkeys::enterOn(w->detailButton);
    EXPECT_TRUE(w->entryPanel->isVisible()) << "it opens again";
}

// Tab reaches the four states on the one chosen, whichever it is; the arrows move the choice.
TEST_F(RunningRecordWindowTest, TabReachesTheChosenState)
{
    RunningRecordWindow* w = open();
    ui::choose(w->departmentBox, 0);
    panelkeys::enterOn(w->detailButton);
    RecordEntryPanel* p = w->entryPanel;
    const struct {
        Qt::Key arrow;   // from the state reached before
        int chosen;
    } steps[] = {{Qt::Key_unknown, operation::Running}, {Qt::Key_Right, operation::FaultyRunning}, {Qt::Key_Left, operation::Running},
                 {Qt::Key_Left, operation::Stopped}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.chosen);
        if (s.arrow != Qt::Key_unknown)
            QTest::keyClick(QApplication::focusWidget(), s.arrow);
        EXPECT_TRUE(p->stateOptions[s.chosen]->isChecked());
        p->minuteBox->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), p->stateOptions[s.chosen]);
    }
}

TEST_F(RunningRecordWindowTest, TheTodayLineNamesSundayInWordsAndOtherDaysByTheirNumber)
{
    const QDateTime was = Clock::now();
    const std::pair<QDate, const char*> days[] = {
        {QDate(2026, 12, 13), "今天：2026年12月13日 星期日"}, {QDate(2026, 12, 14), "今天：2026年12月14日 星期1"},
        {QDate(2026, 12, 17), "今天：2026年12月17日 星期4"}, {QDate(2026, 12, 19), "今天：2026年12月19日 星期6"},
    };
    RunningRecordWindow* w = open();
    ui::choose(w->departmentBox, 0);
    for (const auto& [day, line] : days) {
        SCOPED_TRACE(line);
        Clock::setFixed(QDateTime(day, QTime(10, 0)));
        ui::press(w->detailButton);
        EXPECT_EQ(w->entryPanel->todayLabel->text(), line);
        ui::press(w->entryPanel->exitButton);
    }
    Clock::setFixed(was);
}

TEST_F(RunningRecordWindowTest, TheEntryPanelTakesTheEquipmentOfTheMarkedRow)
{
    RunningRecordWindow* w = open();
    ui::choose(w->departmentBox, 0);
    FlexGrid* g = w->recordGrid;
    RecordEntryPanel* p = w->entryPanel;
    for (const auto& [row, equipment] : {std::pair{6, "P2 2号水泵"}, std::pair{4, "P1 1号水泵"}}) {
        SCOPED_TRACE(equipment);
        ui::clickCell(g, row, RunningRecordWindow::FirstDayCol);
        ui::press(w->detailButton);
        EXPECT_EQ(p->equipment->text(), equipment);
        EXPECT_EQ(p->equipment->code(), QString(equipment).section(' ', 0, 0));
        ui::press(p->exitButton);
    }
    // The equipment taken is the one the day's records are read and written for.
    ui::clickCell(g, 6, RunningRecordWindow::FirstDayCol);
    ui::press(w->detailButton);
    ui::choose(p->monthBox, 2);
    ASSERT_TRUE(p->calendar->isEnabled());
    clickDay(p, 13);
    ui::replaceText(p->hourBox, "08");
    ui::press(p->saveButton);
    EXPECT_EQ(gConn.scalar("SELECT 设备编号 FROM 设备运行记录 WHERE 日 = 13").toString(), "P2");
}

// 详细记录 opens the panel on the month of the day the grid's cell lies in, else on this month
// while the period shows it, else on the period's first month.
TEST_F(RunningRecordWindowTest, TheEntryPanelOpensOnTheMonthOfTheDayItIsOpenedFrom)
{
    RunningRecordWindow* w = open();
    ui::choose(w->departmentBox, 0);
    FlexGrid* g = w->recordGrid;
    RecordEntryPanel* p = w->entryPanel;
    const auto dayCol = [](const QDate& day) { return RunningRecordWindow::FirstDayCol + int(QDate(2026, 10, 1).daysTo(day)); };
    const struct {
        const char* from;
        std::function<void()> mark;
        const char* month;
    } cases[] = {
        {"no day yet", [] {}, "12"},
        {"18 December", [&] { ui::clickCell(g, 4, dayCol(QDate(2026, 12, 18))); }, "12"},
        {"3 November", [&] { ui::clickCell(g, 6, dayCol(QDate(2026, 11, 3))); }, "11"},
        {"the first quarter, shown without a day", [&] { ui::choose(w->periodBox, 1); }, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        c.mark();
        ui::press(w->detailButton);
        ASSERT_TRUE(p->isVisible());
        EXPECT_EQ(p->monthBox->currentText(), c.month);
        EXPECT_EQ(p->dayRecordsBox->count(), 0) << "no day chosen";
        ui::press(p->exitButton);
    }
}

// The running-plan window as the plant-room staff use it: the quarter's plans by equipment and
// slot, a run picked in the grid and deleted, and the plan panel where conflicting days are
// taken, new slots are entered and chosen days are saved as runs.
#include "operation/day_calendar.h"
#include "operation/equipment_chooser.h"
#include "operation/plan_panel.h"
#include "operation/running_plan_window.h"
#include "../equipment/panel_keys.h"
#include "month_headings.h"
#include "platform/flexgrid.h"
#include "platform/treeview.h"
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace operation;
using Day = DayCalendar::DayState;

namespace {

class RunningPlanWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '工程部');\n"
             "INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('1', '给排水', NULL, 1);\n"
             "INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('10', '电梯', NULL, 1);\n"
             "INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('101', '水泵', '1', 2);\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '101', 'P1', '1号水泵');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '101', 'P2', '2号水泵');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 所属设备编号) VALUES ('D01', '101', 'P1M', '1号水泵电机', 'P1');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 报废日期) VALUES ('D01', '101', 'OLD', '旧泵', '2025-05-01 00:00:00');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 报废日期) VALUES ('D01', '101', 'GONE', '今年报废泵', '2026-06-01 00:00:00');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D02', '101', 'Q1', '别部门的泵');\n"
             "INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('P1', '08:00', '17:00', '日间供水', '每天开停');\n"
             "INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('P1', '08:00', '17:00', '检修供水', '每天开停');\n"
             "INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('P1', '13:00', '18:00', '午间加压', '每天开停');\n"
             "INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('P1', '00:00', '00:00', '全天供水', '连续运行');\n"
             "INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('P1', '22:00', '00:00', '夜间供水', '每天开停');\n"
             "INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('Q1', '08:00', '17:00', '别部门', '每天开停');\n"
             "INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID) VALUES ('P1', 2026, 12, 10, 12, (SELECT ID FROM 设备运行时段设置 WHERE 计划内容 = '检修供水'));\n"
             "INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID) VALUES ('P1', 2026, 12, 20, 21, (SELECT ID FROM 设备运行时段设置 WHERE 计划内容 = '午间加压'));\n"
             "INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID) VALUES ('P1', 2026, 12, 1, 3, (SELECT ID FROM 设备运行时段设置 WHERE 计划内容 = '全天供水'));\n"
             "INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID) VALUES ('P1', 2026, 12, 5, 7, (SELECT ID FROM 设备运行时段设置 WHERE 计划内容 = '日间供水'));\n"
             "INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID) VALUES ('P1', 2026, 12, 8, 9, (SELECT ID FROM 设备运行时段设置 WHERE 计划内容 = '日间供水'));\n"
             "INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID) VALUES ('P1', 2026, 11, 30, 30, (SELECT ID FROM 设备运行时段设置 WHERE 计划内容 = '日间供水'));\n"
             "INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID) VALUES ('P1', 2026, 12, 14, 14, (SELECT ID FROM 设备运行时段设置 WHERE 计划内容 = '夜间供水'));\n"
             "INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID) VALUES ('P1', 2026, 3, 1, 5, (SELECT ID FROM 设备运行时段设置 WHERE 计划内容 = '日间供水'));\n"
             "INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID) VALUES ('Q1', 2026, 12, 1, 5, (SELECT ID FROM 设备运行时段设置 WHERE 计划内容 = '别部门'));\n");
    }
    RunningPlanWindow* open() { return openMenuWindow<RunningPlanWindow>("运行计划管理"); }
    static int col(const QDate& d) { return RunningPlanWindow::FirstDayCol + int(QDate(2026, 10, 1).daysTo(d)); }
    static int rowOf(RunningPlanWindow* w, const QString& content)
    {
        for (int r = RunningPlanWindow::FirstDataRow; r < w->planGrid->Rows(); ++r)
            if (w->planGrid->TextMatrix(r, 2) == content)
                return r;
        return -1;
    }
    // The December days of a row that carry a mark.
    static QList<int> markedDays(RunningPlanWindow* w, int row)
    {
        QList<int> days;
        for (int d = 1; d <= 31; ++d)
            if (w->markAt(row, col(QDate(2026, 12, d))) != RunningPlanWindow::NoMark)
                days << d;
        return days;
    }
    qint64 slot(const QString& content)
    {
        return gConn.scalar("SELECT ID FROM 设备运行时段设置 WHERE 计划内容 = ?", {content}).toLongLong();
    }
    int runs(qint64 slot) { return gConn.scalar("SELECT COUNT(*) FROM 设备运行计划 WHERE 时段ID = ?", {slot}).toInt(); }
    // Opens the plan panel on December and picks the equipment from the tree.
    PlanPanel* openPanel(RunningPlanWindow* w, const QString& equipment)
    {
        ui::press(w->addButton);
        PlanPanel* p = w->panel;
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(p->monthBox->currentText(), "10");
        ui::choose(p->monthBox, 2);
        ui::press(p->equipment->dropButton);
        ui::clickNode(p->equipment->tree, "E" + equipment);
        EXPECT_FALSE(p->equipment->tree->isVisible());
        return p;
    }
    static void chooseSlot(PlanPanel* p, qint64 id)
    {
        const int i = p->slotBox->findData(id);
        ASSERT_GE(i, 0);
        ui::choose(p->slotBox, i);
    }
    static void doubleClickDay(PlanPanel* p, int day)
    {
        QLabel* l = p->calendar->label(p->calendar->labelOf(day));
        ui::mouseClick(l, l->rect().center());
        ui::leftButton(l, QEvent::MouseButtonDblClick, l->rect().center());
        ui::leftButton(l, QEvent::MouseButtonRelease, l->rect().center());
    }
    static QList<int> daysIn(PlanPanel* p, Day state)
    {
        QList<int> out;
        for (int d = 1; d <= p->calendar->daysInMonth(); ++d)
            if (p->calendar->dayState(d) == state)
                out << d;
        return out;
    }
};

}

TEST_F(RunningPlanWindowTest, TheQuarterShowsARowPerSlotAndAPickedRunIsDeleted)
{
    RunningPlanWindow* w = open();
    EXPECT_EQ(w->periodBox->currentText(), "四季度");
    EXPECT_FALSE(w->addButton->isEnabled());
    ASSERT_EQ(w->departmentBox->count(), 1);
    ui::choose(w->departmentBox, 0);
    EXPECT_TRUE(w->addButton->isEnabled());
    EXPECT_FALSE(w->deleteButton->isEnabled());

    FlexGrid* g = w->planGrid;
    ASSERT_EQ(g->Cols(), 5 + 92);
    EXPECT_EQ(g->FixedCols(), 4);
    EXPECT_EQ(g->TextMatrix(0, col(QDate(2026, 12, 1))), "12月");
    EXPECT_EQ(g->TextMatrix(1, col(QDate(2026, 11, 1))), "日");
    ASSERT_EQ(g->Rows(), 3 + 5) << "P1's five slots; the March plan and the other department's are not shown";
    for (int r = 3; r < g->Rows(); ++r) {
        EXPECT_EQ(g->TextMatrix(r, 0), "1");
        EXPECT_EQ(g->TextMatrix(r, 1), "P1 1号水泵");
    }
    EXPECT_EQ(g->TextMatrix(3, 3), "00:00-次日00:00");
    EXPECT_EQ(g->TextMatrix(3, 4), "连续运行");
    EXPECT_EQ(g->TextMatrix(g->Rows() - 1, 3), "22:00-次日00:00");
    const int day = rowOf(w, "日间供水");
    ASSERT_GT(day, 0);
    EXPECT_EQ(g->TextMatrix(day, 3), "08:00-17:00");
    EXPECT_EQ(markedDays(w, day), (QList<int>{5, 6, 7, 8, 9}));
    EXPECT_NE(w->markAt(day, col(QDate(2026, 11, 30))), RunningPlanWindow::NoMark);

    // A click on a mark picks its run of the month: two touching rows make one run, 30 November is apart.
    ui::clickCell(g, day, col(QDate(2026, 12, 6)));
    EXPECT_TRUE(w->deleteButton->isEnabled());
    EXPECT_EQ(w->markAt(day, col(QDate(2026, 12, 5))), RunningPlanWindow::Selected);
    EXPECT_EQ(w->markAt(day, col(QDate(2026, 12, 9))), RunningPlanWindow::Selected);
    EXPECT_EQ(w->markAt(day, col(QDate(2026, 11, 30))), RunningPlanWindow::Planned);
    ui::clickCell(g, day, col(QDate(2026, 12, 20)));
    EXPECT_FALSE(w->deleteButton->isEnabled());
    EXPECT_EQ(w->markAt(day, col(QDate(2026, 12, 5))), RunningPlanWindow::Planned);

    ui::clickCell(g, day, col(QDate(2026, 12, 9)));
    dialogs->answers.enqueue(vbNo);
    ui::press(w->deleteButton);
    EXPECT_EQ(dialogs->last(), "是否要删除\n[P1 1号水泵]设备的“08:00-17:00”时段的\n从 12月5 日到 12月9 的运行计划?");
    EXPECT_EQ(runs(slot("日间供水")), 4);
    dialogs->answers.enqueue(vbYes);
    ui::press(w->deleteButton);
    EXPECT_EQ(dialogs->last(), "删除完成");
    EXPECT_EQ(runs(slot("日间供水")), 2) << "both touching rows go; November's and March's stay";
    EXPECT_EQ(markedDays(w, day), QList<int>{});
    EXPECT_FALSE(w->deleteButton->isEnabled());

    // A run another workstation deleted meanwhile (its slot stays): told as deleted, the grid read
    // again without it.
    const int night = g->Rows() - 1;
    ui::clickCell(g, night, col(QDate(2026, 12, 14)));
    ASSERT_FALSE(markedDays(w, night).isEmpty());
    secondConnection()->execute("DELETE FROM 设备运行计划 WHERE 时段ID = ?", {slot("夜间供水")});
    dialogs->answers.enqueue(vbYes);
    ui::press(w->deleteButton);
    EXPECT_EQ(dialogs->last(), "这段运行计划已被其他用户删除，已重新读入。");
    EXPECT_EQ(markedDays(w, rowOf(w, "夜间供水")), QList<int>{});
    EXPECT_FALSE(w->deleteButton->isEnabled());

    // Its slot deleted too: the slot is gone.
    ui::clickCell(g, rowOf(w, "日间供水"), col(QDate(2026, 11, 30)));
    secondConnection()->execute("DELETE FROM 设备运行时段设置 WHERE ID = ?", {slot("日间供水")});
    dialogs->answers.enqueue(vbYes);
    ui::press(w->deleteButton);
    EXPECT_EQ(dialogs->last(), "时段信息被删除，无法删除本记录\n请重新刷新运行计划！");
}

// A month scrolled partly into view, at either edge of the unmaximised window, keeps its label
// in the part seen.
TEST_F(RunningPlanWindowTest, AMonthPartlyInViewShowsItsLabel)
{
    RunningPlanWindow* w = open();
    ui::choose(w->departmentBox, 0);
    const struct {
        int month;
        bool atLeft;
    } cases[] = {{12, false}, {10, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1月 %2").arg(c.month).arg(c.atLeft ? "left" : "right").toStdString());
        const QDate first(2026, c.month, 1);
        monthheadings::expectLabelInPartSeen(w->planGrid, col(first), col(first.addMonths(1).addDays(-1)),
                                             RunningPlanWindow::FirstDataRow, c.atLeft);
    }
}

// A plan's content wider than the 计划 column as laid out shows whole where the grid has room; one
// wider than a text column is shown is cut (whole on hover) and leaves the days in view.
TEST_F(RunningPlanWindowTest, APlansContentShowsWholeWhereTheGridHasRoom)
{
    const QString roomy = "日间供水，出口压力保持0.6兆帕";
    const QString tooLong = "夜间低峰供水，出口压力保持0.35兆帕，每两小时巡查一次泵房并记录电流、电压、轴承温度和出口压力";
    for (const QString& content : {roomy, tooLong}) {
        gConn.execute("INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('P2', ?, '18:00', ?, '每天开停')",
                      {content == roomy ? "08:00" : "19:00", content});
        gConn.execute("INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID) VALUES ('P2', 2026, 12, 1, 2, ?)",
                      {slot(content)});
    }
    RunningPlanWindow* w = open();
    ui::choose(w->departmentBox, 0);
    FlexGrid* g = w->planGrid;
    QApplication::processEvents();
    const struct {
        QString content;
        bool whole;
    } cases[] = {{"日间供水", true}, {"检修供水", true}, {roomy, true}, {tooLong, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        const int row = rowOf(w, c.content);
        ASSERT_GT(row, 0);
        bool cut = false;
        const QString shown = g->shownText(row, 2, &cut);
        EXPECT_EQ(cut, !c.whole) << shown.toStdString();
        if (c.whole) {
            EXPECT_EQ(shown, c.content);
        }
    }
    // The days start inside the grid's left half.
    const QRect firstDay = g->cellRect(g->FixedRows(), RunningPlanWindow::ControlCol);
    EXPECT_LT(g->viewport()->mapTo(g, firstDay.topLeft()).x(), g->width() / 2);
}

TEST_F(RunningPlanWindowTest, ConflictingDaysAreTakenAndChosenDaysAreSavedAsRuns)
{
    RunningPlanWindow* w = open();
    ui::choose(w->departmentBox, 0);

    // The tree: live equipment under its category, the part under its equipment, this year's scrap in red.
    TreeView* tree = w->panel->equipment->tree;
    EXPECT_EQ(tree->node("EP1")->parent(), tree->node("T101"));
    EXPECT_EQ(tree->node("EP1M")->parent(), tree->node("EP1"));
    EXPECT_EQ(tree->node("EGONE")->foreground(0).color(), QColor(255, 0, 0));
    EXPECT_FALSE(tree->exists("EOLD"));
    EXPECT_FALSE(tree->exists("EQ1"));
    EXPECT_EQ(tree->node("T101")->parent(), tree->node("T1"));

    PlanPanel* p = openPanel(w, "P1");
    EXPECT_EQ(dialogs->last(), "请选择时间段");
    EXPECT_EQ(p->equipment->equipmentBox->text(), "P1 1号水泵");
    EXPECT_FALSE(p->saveButton->isEnabled());
    EXPECT_FALSE(p->calendar->isEnabled());

    // A daily 08:00-17:00 slot: continuous runs and daily runs of exactly those times are taken.
    chooseSlot(p, slot("日间供水"));
    EXPECT_EQ(p->startHourBox->text(), "08");
    EXPECT_EQ(p->contentBox->toPlainText(), "日间供水");
    EXPECT_EQ(daysIn(p, Day::Taken), (QList<int>{1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12}));
    // A continuous slot: every planned day of the equipment.
    chooseSlot(p, slot("全天供水"));
    EXPECT_TRUE(p->continuousOption->isChecked());
    EXPECT_EQ(daysIn(p, Day::Taken), (QList<int>{1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 14, 20, 21}));

    chooseSlot(p, slot("日间供水"));
    ASSERT_TRUE(p->saveButton->isEnabled());
    for (int d : {6, 4, 14, 15, 20, 27, 27})
        doubleClickDay(p, d);
    EXPECT_EQ(p->calendar->chosenDays(), (QList<int>{4, 14, 15, 20}));
    ui::press(p->saveButton);
    const RecordSet saved = gConn.query("SELECT 开始日期, 结束日期 FROM 设备运行计划 WHERE 时段ID = ? AND 月份 = 12 AND 开始日期 IN (4, 14, 20) ORDER BY 开始日期", {slot("日间供水")});
    ASSERT_EQ(saved.count(), 3);
    EXPECT_EQ(saved.value(1, 1).toInt(), 15);
    EXPECT_EQ(markedDays(w, rowOf(w, "日间供水")), (QList<int>{4, 5, 6, 7, 8, 9, 14, 15, 20}));
    // Saved days are taken now: a second 保存 writes nothing.
    EXPECT_EQ(p->calendar->dayState(14), Day::Taken);
    ui::press(p->saveButton);
    EXPECT_EQ(runs(slot("日间供水")), 7);

    // Another workstation plans a continuous run on the 25th after the calendar was drawn.
    doubleClickDay(p, 24);
    doubleClickDay(p, 25);
    secondConnection()->execute("INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID) VALUES ('P1', 2026, 12, 25, 25, ?)", {slot("全天供水")});
    ui::press(p->saveButton);
    EXPECT_EQ(dialogs->last(), "25日已有冲突的运行计划，请重新选择日期");
    EXPECT_EQ(runs(slot("日间供水")), 7);
    EXPECT_EQ(p->calendar->dayState(25), Day::Taken);

    // A time box typed into waits for the slot to be chosen again.
    ui::press(p->newSlotButton);
    ui::replaceText(p->startHourBox, "09");
    EXPECT_FALSE(p->saveButton->isEnabled());
    chooseSlot(p, slot("日间供水"));
    EXPECT_TRUE(p->saveButton->isEnabled());

    // Another equipment: no slot chosen, nothing to save.
    ui::press(p->equipment->dropButton);
    ui::clickNode(p->equipment->tree, "EP1M");
    EXPECT_EQ(p->equipment->code(), "P1M");
    EXPECT_FALSE(p->saveButton->isEnabled());
}

TEST_F(RunningPlanWindowTest, ANewSlotIsCheckedAndListedForTheEquipment)
{
    RunningPlanWindow* w = open();
    ui::choose(w->departmentBox, 0);
    PlanPanel* p = openPanel(w, "P2");
    // No slot yet: the entry opens at once.
    EXPECT_EQ(p->newSlotButton->text(), "取消新增");
    EXPECT_TRUE(p->slotFrame->isEnabled());
    EXPECT_EQ(p->slotBox->count(), 0);

    struct Case {
        const char* startHour;
        const char* endHour;
        const char* content;
        const char* told;
    };
    const Case refused[] = {
        {"8", "17", "", "请输入计划内容及运行要求"},
        {"24", "17", "日间供水", "开始时间非法"},
        {"8", "24", "日间供水", "结束时间非法"},
        {"8", "x", "日间供水", "结束时间非法"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.told);
        ui::replaceText(p->startHourBox, c.startHour);
        ui::replaceText(p->endHourBox, c.endHour);
        ui::replaceText(p->contentBox, c.content);
        ui::press(p->confirmSlotButton);
        EXPECT_EQ(dialogs->last(), c.told);
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备运行时段设置 WHERE 设备 = 'P2'").toInt(), 0);
    EXPECT_EQ(p->startHourBox->text(), "08");

    ui::replaceText(p->endHourBox, "0");
    ui::replaceText(p->endMinuteBox, "30");
    ui::replaceText(p->startHourBox, "22");
    ui::press(p->confirmSlotButton);
    ASSERT_EQ(p->slotBox->count(), 1);
    EXPECT_EQ(p->slotBox->itemText(0), "22:00-00:30(每天开停)");
    EXPECT_EQ(p->newSlotButton->text(), "新增时间段");
    EXPECT_FALSE(p->slotFrame->isEnabled());

    // The same times and content again, of the other kind: refused.
    ui::press(p->newSlotButton);
    ui::press(p->continuousOption);
    EXPECT_EQ(p->endMinuteBox->text(), "00");
    ui::press(p->confirmSlotButton);
    EXPECT_EQ(p->slotBox->count(), 2);
    EXPECT_EQ(p->slotBox->itemText(1), "00:00-00:00(连续运行)");
    ui::press(p->newSlotButton);
    ui::press(p->confirmSlotButton);
    EXPECT_EQ(dialogs->last(), "该时间段已经设置");
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备运行时段设置 WHERE 设备 = 'P2'").toInt(), 2);

    // The new slot's saved days land on a row of their own, numbered as the list numbers it.
    chooseSlot(p, p->slotBox->itemData(1).toLongLong());
    doubleClickDay(p, 2);
    ui::press(p->saveButton);
    const int row = w->planGrid->Rows() - 1;
    EXPECT_EQ(w->planGrid->TextMatrix(row, 1), "P2 2号水泵");
    EXPECT_EQ(w->planGrid->TextMatrix(row, 0), QString("2")) << "the second equipment listed";
    EXPECT_EQ(w->planGrid->TextMatrix(row, 3), "00:00-次日00:00");
    EXPECT_EQ(markedDays(w, row), QList<int>{2});
}

// A new slot of an equipment listed already: its saved days take the slot's place among the
// equipment's rows, under the equipment's number, as a refill would list them; the run selected
// in the grid stays selected.
TEST_F(RunningPlanWindowTest, ASavedRunTakesItsPlaceAndNumberAmongTheEquipmentsRows)
{
    RunningPlanWindow* w = open();
    ui::choose(w->departmentBox, 0);
    FlexGrid* g = w->planGrid;
    ASSERT_EQ(g->Rows(), 3 + 5);
    ui::clickCell(g, rowOf(w, "日间供水"), col(QDate(2026, 12, 6)));
    ASSERT_TRUE(w->deleteButton->isEnabled());

    PlanPanel* p = openPanel(w, "P1");
    ui::press(p->newSlotButton);
    ui::replaceText(p->startHourBox, "06");
    ui::replaceText(p->endHourBox, "07");
    ui::replaceText(p->contentBox, "清晨供水");
    ui::press(p->confirmSlotButton);
    chooseSlot(p, slot("清晨供水"));
    doubleClickDay(p, 16);
    ui::press(p->saveButton);
    EXPECT_EQ(runs(slot("清晨供水")), 1);

    ASSERT_EQ(g->Rows(), 3 + 6);
    QStringList contents, numbers;
    for (int r = RunningPlanWindow::FirstDataRow; r < g->Rows(); ++r) {
        contents << g->TextMatrix(r, 2);
        numbers << g->TextMatrix(r, 0);
    }
    EXPECT_EQ(contents, (QStringList{"全天供水", "清晨供水", "日间供水", "检修供水", "午间加压", "夜间供水"}));
    EXPECT_EQ(numbers, QStringList(6, "1"));
    const int early = rowOf(w, "清晨供水");
    EXPECT_EQ(g->TextMatrix(early, 3), "06:00-07:00");
    EXPECT_EQ(markedDays(w, early), QList<int>{16});

    // The run picked before the save is still the one 删除 acts on, on the row it moved to.
    const int day = rowOf(w, "日间供水");
    EXPECT_TRUE(w->deleteButton->isEnabled());
    EXPECT_EQ(w->markAt(day, col(QDate(2026, 12, 5))), RunningPlanWindow::Selected);
    EXPECT_EQ(w->markAt(day, col(QDate(2026, 12, 9))), RunningPlanWindow::Selected);
    dialogs->answers.enqueue(vbNo);
    ui::press(w->deleteButton);
    EXPECT_EQ(dialogs->last(), "是否要删除\n[P1 1号水泵]设备的“08:00-17:00”时段的\n从 12月5 日到 12月9 的运行计划?");
}

// The equipment box takes no typing (only the tree fills it) and looks it: drawn on the window's
// face, as every box only a picker fills, not white as the boxes typed into.
TEST_F(RunningPlanWindowTest, TheEquipmentBoxLooksAsABoxOnlyATreeFills)
{
    auto* w = open();
    ui::choose(w->departmentBox, 0);
    PlanPanel* p = openPanel(w, "P1");
    QLineEdit* box = p->equipment->equipmentBox;
    EXPECT_EQ(box->text(), "P1 1号水泵");
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->palette().color(QPalette::Base), box->palette().color(QPalette::Window));
    EXPECT_NE(box->palette().color(QPalette::Base), QLineEdit().palette().color(QPalette::Base));
    closeForm(w);
}

// The plan worked by the keys alone: Tab reaches the day calendar, the arrows move on it and
// Space or Enter chooses the day there; 保存 with no day chosen says so; in the grid the arrows
// move onto a run and 删除 takes that run.
TEST_F(RunningPlanWindowTest, DaysAreChosenAndARunIsDeletedByTheKeys)
{
    RunningPlanWindow* w = open();
    ui::choose(w->departmentBox, 0);
    PlanPanel* p = openPanel(w, "P1");
    chooseSlot(p, slot("日间供水"));
    ASSERT_TRUE(p->saveButton->isEnabled());

    ui::press(p->saveButton);
    EXPECT_EQ(dialogs->last(), "请选择日期");
    EXPECT_TRUE(p->calendar->hasFocus());

    p->monthBox->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(p->monthBox, Qt::Key_Tab);
    ASSERT_TRUE(p->calendar->hasFocus()) << "Tab from 月份 went to " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    EXPECT_EQ(p->calendar->cursorDay(), 1);
    // The day the keys are on is drawn framed; left, it is drawn as before.
    QLabel* first = p->calendar->label(p->calendar->labelOf(1));
    const QImage framed = first->grab().toImage();
    // Day 1 is taken; three to the right is the 4th, a week down from there the 11th (taken),
    // another week the 18th.
    struct Step {
        Qt::Key key;
        int day;
    };
    const Step steps[] = {{Qt::Key_Space, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 3}, {Qt::Key_Right, 4},
                          {Qt::Key_Space, 4}, {Qt::Key_Down, 11}, {Qt::Key_Return, 11}, {Qt::Key_Down, 18},
                          {Qt::Key_Return, 18}, {Qt::Key_Left, 17}, {Qt::Key_Up, 10}, {Qt::Key_Home, 1}};
    for (const Step& s : steps) {
        QTest::keyClick(p->calendar, s.key);
        EXPECT_EQ(p->calendar->cursorDay(), s.day);
    }
    EXPECT_EQ(p->calendar->chosenDays(), (QList<int>{4, 18}));
    EXPECT_EQ(p->calendar->cursorDay(), 1);
    EXPECT_EQ(first->grab().toImage(), framed);
    QTest::keyClick(p->calendar, Qt::Key_Right);
    EXPECT_NE(first->grab().toImage(), framed) << "the framed day looks as the others";
    QTest::keyClick(p->calendar, Qt::Key_Left);
    EXPECT_EQ(p->calendar->dayState(1), Day::Taken);
    QTest::keyClick(p->calendar, Qt::Key_Tab);
    ASSERT_TRUE(p->saveButton->hasFocus());
    QTest::keyClick(p->saveButton, Qt::Key_Return);
    EXPECT_EQ(runs(slot("日间供水")), 6);
    const int day = rowOf(w, "日间供水");
    EXPECT_EQ(markedDays(w, day), (QList<int>{4, 5, 6, 7, 8, 9, 18}));
    ui::press(p->exitButton);

    // From the 3rd, one to the right is the run of 4 to 9 (the 4th touches the stored 5 to 9):
    // 删除 is offered for it; one up is no run.
    FlexGrid* g = w->planGrid;
    ui::clickCell(g, day, col(QDate(2026, 12, 3)));
    EXPECT_FALSE(w->deleteButton->isEnabled());
    QTest::keyClick(g, Qt::Key_Right);
    EXPECT_EQ(w->markAt(day, col(QDate(2026, 12, 4))), RunningPlanWindow::Selected);
    EXPECT_EQ(w->markAt(day, col(QDate(2026, 12, 9))), RunningPlanWindow::Selected);
    EXPECT_EQ(w->markAt(day, col(QDate(2026, 12, 18))), RunningPlanWindow::Planned);
    QTest::keyClick(g, Qt::Key_Up);
    EXPECT_FALSE(w->deleteButton->isEnabled());
    EXPECT_EQ(w->markAt(day, col(QDate(2026, 12, 4))), RunningPlanWindow::Planned);
    QTest::keyClick(g, Qt::Key_Down);
    ASSERT_TRUE(w->deleteButton->isEnabled());
    QWidget* at = g;
    for (int i = 0; i < 5 && at != w->deleteButton; ++i) {
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
    }
    ASSERT_EQ(at, w->deleteButton);
    dialogs->answers.enqueue(vbYes);
    QTest::keyClick(w->deleteButton, Qt::Key_Return);
    EXPECT_EQ(dialogs->last(), "删除完成");
    EXPECT_EQ(markedDays(w, day), QList<int>{18});
    EXPECT_EQ(runs(slot("日间供水")), 3);
}

// The department is chosen from a list that opens below its box at the first click; a run
// chosen in the grid shows by its marks, the cell clicked highlighted and not its whole row.
TEST_F(RunningPlanWindowTest, TheDepartmentListOpensBelowItsBoxAndAChosenRunLightsOnlyItsCell)
{
    RunningPlanWindow* w = open();
    QRect list;
    ui::clickChoose(w->departmentBox, 0, &list);
    EXPECT_GE(list.top(), w->departmentBox->mapToGlobal(QPoint(0, w->departmentBox->height())).y() - 1)
        << "the list lies below the box, not over it";
    EXPECT_EQ(w->departmentBox->currentText(), "D01 工程部");
    EXPECT_TRUE(w->addButton->isEnabled());
    FlexGrid* g = w->planGrid;
    const int day = rowOf(w, "日间供水");
    ASSERT_GT(day, 0);
    const struct {
        QDate date;
        bool run;
    } clicks[] = {{QDate(2026, 11, 30), true}, {QDate(2026, 12, 6), true}, {QDate(2026, 10, 15), false}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.date.toString("MM-dd").toStdString());
        ui::clickCell(g, day, col(c.date));
        EXPECT_EQ(w->deleteButton->isEnabled(), c.run);
        QList<QPoint> lit;
        for (const QModelIndex& i : g->selectionModel()->selectedIndexes())
            lit << QPoint(i.column() + g->FixedCols(), i.row() + g->FixedRows());
        EXPECT_EQ(lit, QList<QPoint>{QPoint(col(c.date), day)});
    }
}

// The plan panel opened by Enter on 新增 holds the keys over the grid; Esc is its 退出.
TEST_F(RunningPlanWindowTest, ThePlanPanelHoldsTheKeysAndEscIsItsExit)
{
    RunningPlanWindow* w = open();
    ui::choose(w->departmentBox, 0);
    panelkeys::enterOn(w->addButton);
    panelkeys::expectHoldsTheKeys(w->panel);
    panelkeys::expectEscCloses(w->panel, w->addButton);
}

// The slot just confirmed stands chosen: its days are planned at once, no other choice needed.
TEST_F(RunningPlanWindowTest, ANewSlotStandsChosenOnceConfirmed)
{
    RunningPlanWindow* w = open();
    ui::choose(w->departmentBox, 0);
    PlanPanel* p = openPanel(w, "P1");
    const int before = p->slotBox->count();
    ui::press(p->newSlotButton);
    ui::replaceText(p->startHourBox, "06");
    ui::replaceText(p->endHourBox, "07");
    ui::replaceText(p->contentBox, "清晨供水");
    ui::press(p->confirmSlotButton);
    ASSERT_EQ(p->slotBox->count(), before + 1);
    EXPECT_EQ(p->slotBox->currentIndex(), before);
    EXPECT_EQ(p->slotBox->currentText(), "06:00-07:00(每天开停)");
    EXPECT_EQ(p->slotBox->currentData().toLongLong(), slot("清晨供水"));
    ASSERT_TRUE(p->calendar->isEnabled());
    doubleClickDay(p, 16);
    ui::press(p->saveButton);
    EXPECT_EQ(runs(slot("清晨供水")), 1);
}

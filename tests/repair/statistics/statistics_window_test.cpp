/*
 * Drives the repair statistics window as a user does, over demo data in a test database. A test
 * stores its orders, opens the window, presses the search button and reads the grid back: texts,
 * colours, widths and heights. Orders have to be stored before that press, since it is what fills
 * the list. Some tests follow a row further, into the task sheet or an exported workbook. Messages
 * the window shows are collected in `dialogs`, where the tests read or clear them.
 */
#include "app/globals.h"
#include "../dispatch_orders.h"
#include "../followup_support.h"
#include "../grid_cells.h"
#include "support/stored_time_tips.h"
#include "platform/treeview.h"
#include "repair/statistics/statistics_window.h"
#include "repair/task_sheet_view_window.h"
#include "services/grid_export.h"
#include "support/export_xlsx_read.h"
#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <map>

using W = RepairStatisticsWindow;
using testorders::null;

namespace {

// Nine o'clock unless an hour is given, so a case about days names just the date and one about a
// midnight bound passes 0.
QDateTime on(int y, int m, int d, int h = 9, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

// Signs in a user of D01 with a team and a shift below that department, which lets the tests tell
// departments the user may choose from D02, which is refused. Its clickNode hides the global
// function of that name, hence the :: in the call inside it.
class RepairStatisticsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"01_"});
        // 工程部 has a repair team, which has a night shift.
        exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('D0101', '维修班', 3);\n"
             "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('D010101', '夜班', 4);\n"
             "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('D0101', 'D01', '2020-01-01 00:00:00');\n"
             "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('D010101', 'D0101', '2020-01-01 00:00:00')");
        // The third and fifth entries, D01 and P0103, are the department and post that later tests
        // name when they store the statistics right for this user.
        setIdentity({"0103", "张伟", "D01", "工程部", "P0103", "派工调度员", "C1", "职能部门", "G2", "操作岗"});
    }
    W* open()
    {
        // A fixed size gives the tests of widths, heights and cut texts the same room in each
        // window they open.
        auto* f = Forms::show<W>();
        f->resize(1400, 900);
        return f;
    }
    // Two orders, the first with these texts stored in its 预约时间, 派工日期 and 回访时间 as another
    // program writes them; listed.
    W* openWithStoredTimes(const QString& appointment, const QString& dispatched, const QString& visited)
    {
        using testorders::at;
        testorders::add("00000001", {{"报修时间", at(12, 8)}, {"派工日期", at(12, 8, 10)}});
        testorders::add("00000002", {{"报修时间", at(12, 9)}});
        // The texts are bound as strings to an order that already exists, so they reach the
        // columns without passing through a QDateTime, which could not hold a day such as
        // 2026-12-32.
        gConn.execute("UPDATE PG派工单 SET 预约时间 = ?, 派工日期 = ?, 回访时间 = ? WHERE 编号 = ?",
                      {appointment, dispatched, visited, "00000001"});
        auto* f = open();
        press(f->searchButton);
        return f;
    }
    // The list exported by 输出至EXCEL into a workbook of the test's folder, read back; `before`
    // looks at the export window before its 确定.
    XlsxRead exported(W* f, const std::function<void(ExportWindow*)>& before = {})
    {
        press(f->exportButton);
        auto* x = Forms::instance<ExportWindow>();
        // An ASSERT returns no value and so cannot stand in a function that returns one; the check
        // is an EXPECT, and the caller gets an empty result if the export window did not open.
        EXPECT_NE(x, nullptr);
        if (!x)
            return {};
        // Runs before the file name is set and the export confirmed, so it sees the window with
        // the values it opened with.
        if (before)
            before(x);
        const QString path = dir->path() + "/统计.xlsx";
        x->fileBox->setText(path);
        press(x->okButton);
        // A finished export shows no message. One recorded here, or left from an earlier step of
        // the test, fails the check and is printed.
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
        return readXlsx(path);
    }
    // Sets one filter completely. An empty item unticks it, and findText gives -1 for a text the
    // box does not hold, which clears the selection, so nothing of the case before stays behind.
    static void choose(QCheckBox* check, QComboBox* combo, const QString& item)
    {
        check->setChecked(!item.isEmpty());
        combo->setCurrentIndex(combo->findText(item));
    }
    // Tree keys are the department code behind a "$". The button is pressed only while the tree is
    // hidden, because a refused department leaves it open and the next click can go straight to
    // it.
    static void clickNode(W* f, const QString& code)
    {
        if (!f->departmentTree->isVisible())
            press(f->departmentButton);
        ::clickNode(f->departmentTree, "$" + code);
    }
};

}

// Stores orders just inside and just outside each bound, then runs all searches in one window. As
// the filters outlive a search, each case sets or clears all of them.
TEST_F(RepairStatisticsTest, FiltersByPeriodSourcePlaceStageAndSearch)
{
    // The first instant of December belongs to this month, and so does the midnight that begins
    // January, given to the second order. The third, one minute before December, stays out.
    testorders::add("00000001", {{"报修时间", on(2026, 12, 1, 0)}});
    // Dispatched, but closed and unfinished: it is expected under 已消单 and 未完成 and not under 已派工,
    // which leaves closed orders out.
    testorders::add("00000002", {{"报修时间", on(2027, 1, 1, 0)}, {"派工日期", on(2026, 12, 2)}, {"是否销单", 1},
                                 {"销单日期", on(2026, 12, 3, 0)}, {"维修完成", 0}});
    testorders::add("00000003", {{"报修时间", on(2026, 11, 30, 23, 59)}});
    testorders::add("00000004", {{"派工日期", on(2026, 12, 13)}});
    testorders::add("00000005", {{"报修时间", on(2026, 12, 10)}, {"派工日期", on(2026, 12, 10)}, {"是否销单", 1},
                                 {"销单日期", on(2026, 12, 11, 0)}, {"维修完成", 1}, {"是否回访", 1}});
    // Inside the month but in D02, so it must not appear in any list of this test.
    testorders::add("00000006", {{"部门编号", "D02"}, {"报修时间", on(2026, 12, 5)}});
    // An end date covers its whole day: 18:00 on 31 March is found by a search up to that day,
    // while the next order, five minutes into 1 April, needs the end date 1 April.
    testorders::add("00000007", {{"报修时间", on(2026, 3, 31, 18)}});
    testorders::add("00000008", {{"报修时间", on(2026, 4, 1, 0, 5)}});
    // Voided and never dispatched, it still counts as 报修中. Its address holds a % for the search
    // that must take that sign literally.
    testorders::add("00000009", {{"报修时间", on(2026, 12, 12)}, {"报修来源", "内部报修"}, {"报修部位", "公共部位"},
                                 {"地址", "翠湖花园10%幢"}, {"维修人", "0104"}, {"撤消时间", on(2026, 12, 12, 10)}});
    testorders::add("00000010", {{"报修时间", on(2026, 12, 11)}, {"报修部位", "电梯厅"}, {"维修人", "维保单位"},
                                 {"地址", "锦江苑O'Hara公寓"}, {"派工日期", on(2026, 12, 11)}});
    // An order of the team below D01. Its place must not be offered for D01 either: the place box
    // is expected to hold three entries with 电梯厅 last, and 泵房 would make a fourth.
    testorders::add("00000011", {{"部门编号", "D0101"}, {"报修时间", on(2026, 12, 6)}, {"报修部位", "泵房"}});
    auto* f = open();
    EXPECT_EQ(f->departmentBox->text(), "D01 工程部");
    EXPECT_EQ(f->placeBox->count(), 2);   // the department's own places come with a department click
    clickNode(f, "D01");
    EXPECT_EQ(f->placeBox->count(), 3);
    EXPECT_EQ(f->placeBox->itemText(2), "电梯厅");

    struct Case {
        const char* name;
        QDate from, to;   // a range when set, else this month
        QString source, place, stage, searchIn, search;
        QStringList expected;
    };
    // The orders of D01 in the current month, which is December 2026: 6 and 11 belong to other
    // departments, 3, 7 and 8 to other months.
    const QStringList month = {"00000001", "00000002", "00000004", "00000005", "00000009", "00000010"};
    // Search texts match a part of the field, so 维保 finds 维保单位. As a LIKE pattern, 翠湖_园 would also
    // match the address of order 9, with 花 at the underscore; taken literally it finds nothing.
    // The end date 9999-12-31 is the last with a four-digit year, a trap for a bound counted as
    // the day after.
    const Case cases[] = {
        {"this month, both bounds at midnight", {}, {}, {}, {}, {}, {}, {}, month},
        {"March", {2026, 3, 1}, {2026, 3, 31}, {}, {}, {}, {}, {}, {"00000007"}},
        {"March to 1 April", {2026, 3, 1}, {2026, 4, 1}, {}, {}, {}, {}, {}, {"00000007", "00000008"}},
        {"start after end", {2026, 4, 1}, {2026, 3, 1}, {}, {}, {}, {}, {}, {}},
        {"to the last day the boxes take", {2026, 12, 1}, {9999, 12, 31}, {}, {}, {}, {}, {}, month},
        {"source", {}, {}, "内部报修", {}, {}, {}, {}, {"00000009"}},
        {"place", {}, {}, {}, "公共部位", {}, {}, {}, {"00000009"}},
        {"free-text place", {}, {}, {}, "电梯厅", {}, {}, {}, {"00000010"}},
        {"报修中", {}, {}, {}, {}, "报修中", {}, {}, {"00000001", "00000009"}},
        {"已派工", {}, {}, {}, {}, "已派工", {}, {}, {"00000004", "00000010"}},
        {"已消单", {}, {}, {}, {}, "已消单", {}, {}, {"00000002", "00000005"}},
        {"已回访", {}, {}, {}, {}, "已回访", {}, {}, {"00000005"}},
        {"未完成", {}, {}, {}, {}, "未完成", {}, {}, {"00000002"}},
        {"source and stage", {}, {}, "业户报修", {}, "报修中", {}, {}, {"00000001"}},
        {"address with a literal %", {}, {}, {}, {}, {}, "地址", "10%", {"00000009"}},
        {"address with a quote", {}, {}, {}, {}, {}, "地址", "O'Hara", {"00000010"}},
        {"underscore is no wildcard", {}, {}, {}, {}, {}, "地址", "翠湖_园", {}},
        {"repairman", {}, {}, {}, {}, {}, "维修人员", "维保", {"00000010"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (c.from.isValid() ? f->dateRangeOption : f->thisMonthOption)->click();
        // Only range cases write the date boxes; in the others they keep the dates of an earlier
        // case, and the option for this month decides the period.
        if (c.from.isValid()) {
            f->fromBox->setDate(c.from);
            f->toBox->setDate(c.to);
        }
        choose(f->bySourceCheck, f->sourceBox, c.source);
        choose(f->byPlaceCheck, f->placeBox, c.place);
        choose(f->byStageCheck, f->stageBox, c.stage);
        choose(f->bySearchCheck, f->searchFieldBox, c.searchIn);
        // The search box is hidden while its check is off, so text goes in only when the case
        // searches.
        if (!c.searchIn.isEmpty())
            retype(f->searchBox, c.search);
        press(f->searchButton);
        EXPECT_EQ(gridColumn(f->orderGrid, W::ColNumber), c.expected);
    }
    // An empty result is no error: even the range that starts after its end must pass without a
    // message.
    EXPECT_TRUE(dialogs->messages.isEmpty());

    // The team below 工程部 is a department of its own.
    clickNode(f, "D0101");
    // The last case left the repairman search on, which would hide the team's order, so the
    // filters are cleared first.
    for (QCheckBox* c : {f->bySourceCheck, f->byPlaceCheck, f->byStageCheck, f->bySearchCheck})
        c->setChecked(false);
    f->thisMonthOption->click();
    press(f->searchButton);
    EXPECT_EQ(gridColumn(f->orderGrid, W::ColNumber), QStringList({"00000011"}));
    EXPECT_EQ(f->orderGrid->TextMatrix(1, W::ColDept), "D0101 维修班");
    closeForm(f);
}

// Ticks one filter at a time without choosing a value. The search must be refused with a message
// naming that choice, and the rows listed before must stay.
TEST_F(RepairStatisticsTest, MissingChoicesAreNamedAndKeepTheList)
{
    testorders::add("00000001", {});
    auto* f = open();
    press(f->searchButton);
    // One order and the heading row, which Rows() counts too.
    ASSERT_EQ(f->orderGrid->Rows(), 2);
    const struct {
        QCheckBox* check;
        const char* message;
    } cases[] = {
        {f->bySourceCheck, "请选择报修性质！"}, {f->byPlaceCheck, "请选择报修部位！"}, {f->byStageCheck, "请选择报修状态！"},
        {f->bySearchCheck, "请选择统计内容！"},
    };
    for (const auto& c : cases) {
        c.check->setChecked(true);
        press(f->searchButton);
        ASSERT_FALSE(dialogs->messages.isEmpty());
        EXPECT_EQ(dialogs->messages.last().text, c.message);
        EXPECT_EQ(dialogs->messages.last().title, "veltrane");
        EXPECT_EQ(f->orderGrid->Rows(), 2);
        // Unticked again, so that the next round's message can come only from its own filter.
        c.check->setChecked(false);
    }
    // The minutes box takes digits, points and minus signs only.
    retype(f->thresholdBox, "");
    // Of the six keys, a and x are refused and the other four arrive in order, which gives "1.5-"
    // and a count of two. The box filters characters; it does not demand a well-formed number.
    ui::type(f->thresholdBox, "1a.5-x");
    EXPECT_EQ(f->thresholdBox->text(), "1.5-");
    EXPECT_EQ(f->refusedKeys(), 2);
    EXPECT_TRUE(f->searchBox->isHidden());
    f->bySearchCheck->setChecked(true);
    EXPECT_TRUE(f->searchBox->isVisible());
    ui::type(f->searchBox, "翠湖");
    // Hiding the box also empties it, so a later tick starts without the old search text.
    f->bySearchCheck->setChecked(false);
    EXPECT_TRUE(f->searchBox->isHidden());
    EXPECT_EQ(f->searchBox->text(), "");
    closeForm(f);
}

// Lists four orders in different states and checks the texts the grid makes from their fields,
// then changes the threshold and searches again.
TEST_F(RepairStatisticsTest, RowsDeriveTheirStageAndTimelinessTexts)
{
    using testorders::at;
    // Now is 2026-12-13 10:00.
    testorders::add("00000001", {{"报修时间", at(13, 9, 30)}, {"联系电话", null()}, {"报修内容", null()}});
    // Received 31 minutes ago, which would be late by itself, but the appointment tomorrow goes
    // first and gives 未到预约时间.
    testorders::add("00000002", {{"报修时间", at(13, 9, 29)}, {"预约时间", at(14, 9)}});
    // The start at 09:31 is 31 minutes after the appointment and thus late, while the next order,
    // started after 30, is in time: the window has to open with a threshold of at least 30 and
    // below 31. This order is also closed though unfinished, so it reads 修理结束 and 未完成 at once.
    testorders::add("00000003", {{"报修时间", at(12, 8)}, {"预约时间", at(12, 9)}, {"派工日期", at(12, 8, 10)},
                                 {"派工人", "张伟"}, {"维修开始时间", at(12, 9, 31)}, {"维修完成", 0}, {"是否销单", 1},
                                 {"销单日期", at(12, 0)}, {"评价", "满意"}, {"回访时间", at(12, 15)}, {"是否回访", 1},
                                 {"回访结果", "很满意"}, {"备注", "上次材料不足"}});
    // Voided with a dispatcher stored; the dispatcher cell of its row is nevertheless expected to
    // be empty.
    testorders::add("00000004", {{"报修时间", at(12, 8)}, {"维修开始时间", at(12, 8, 30)}, {"维修完成", 1},
                                 {"撤消时间", at(12, 9)}, {"派工人", "张伟"}});
    auto* f = open();
    press(f->searchButton);
    auto* g = f->orderGrid;
    ASSERT_EQ(g->Rows(), 5);
    // The time columns differ in format: the dispatch time has seconds and no leading zero in the
    // hour, the arrival neither seconds nor a dropped zero, and a closing time at midnight shows
    // as a bare date.
    expectCells(g, {
        {1, W::ColNo, "1"}, {1, W::ColDept, "D01 工程部"}, {1, W::ColPhone, ""}, {1, W::ColContent, ""},
        {1, W::ColTime, "2026-12-13 09:30"}, {1, W::ColAppointment, ""}, {1, W::ColDispatched, "未派工"},
        {1, W::ColTimely, "无修理记录"}, {2, W::ColTimely, "未到预约时间"}, {3, W::ColTimely, "不及时"},
        {4, W::ColTimely, "及时"},
        {1, W::ColProcess, "修理中"}, {1, W::ColClosed, "未销单"}, {1, W::ColVisited, "未回访"},
        {1, W::ColAppraisal, "未评价"}, {1, W::ColQuality, "未回访"}, {1, W::ColDone, ""},
        {3, W::ColDispatched, "2026-12-12 8:10:00"}, {3, W::ColArrived, "2026-12-12 09:31"},
        {3, W::ColProcess, "修理结束"}, {3, W::ColClosed, "2026-12-12"}, {3, W::ColVisited, "2026-12-12 15:00"},
        {3, W::ColAppraisal, "满意"}, {3, W::ColQuality, "很满意"}, {3, W::ColDone, "未完成"},
        {3, W::ColReason, "上次材料不足"}, {3, W::ColOffice, "01"}, {3, W::ColDispatcher, "张伟"},
        {4, W::ColDone, "完成"}, {4, W::ColOffice, ""}, {4, W::ColDispatcher, ""},
    });
    // A voided order reads grey, its row number does not.
    const QColor grey(0x80, 0x80, 0x80);
    EXPECT_EQ(g->CellForeColor(4, W::ColNumber), grey);
    EXPECT_EQ(g->CellForeColor(4, W::ColDone), grey);
    EXPECT_NE(g->CellForeColor(4, W::ColNo), grey);
    EXPECT_NE(g->CellForeColor(3, W::ColNumber), grey);
    // These columns hold values, two of them checked above, but have no width, so the user does
    // not see them.
    for (int c : {int(W::ColOffice), int(W::ColDispatcher), int(W::ColId)})
        EXPECT_EQ(g->ColWidth(c), 0) << c;

    // The threshold is read when the list is filled.
    retype(f->thresholdBox, "31");
    // Order 3 started 31 minutes late, which is no longer over the limit of 31.
    press(f->searchButton);
    EXPECT_EQ(g->TextMatrix(3, W::ColTimely), "及时");
    // A lone minus sign reads as 0, so the 30 minutes order 1 has waited are now too many.
    retype(f->thresholdBox, "-");
    press(f->searchButton);
    EXPECT_EQ(g->TextMatrix(1, W::ColTimely), "不及时");
    closeForm(f);
}

// A telephone of two numbers shows whole on one line; a long address and a long content, or one
// of several lines, show whole in every row, one line high or grown for them.
TEST_F(RepairStatisticsTest, TelephonesAddressesAndContentsShowWholeInEveryRow)
{
    using testorders::at;
    const QString phone = "0571-86001101 13900000000";
    const QString address = "环球商务中心A座1201室东侧配电间旁的弱电井";
    const QString content = "地下车库B区照明回路跳闸，B区东侧六盏灯不亮，配电箱空开跳闸后无法合上，请尽快派人检查线路";
    // The long address stands here beside a short content and in the next order beside a long one,
    // so a row is tested both where the address alone sets its height and where the content
    // competes with it.
    testorders::add("00000001", {{"报修时间", at(13, 9)}, {"联系电话", phone}, {"地址", address}, {"报修内容", "灯不亮"}});
    testorders::add("00000002", {{"报修时间", at(13, 8)}, {"联系电话", phone}, {"地址", address}, {"报修内容", content}});
    testorders::add("00000003", {{"报修时间", at(13, 7)}, {"联系电话", "13905710001"}, {"地址", "翠湖花园1幢101室"},
                                 {"报修内容", "1号客梯运行时有异响\n轿厢门关闭缓慢\n请维保单位尽快检查"}});
    auto* f = open();
    press(f->searchButton);
    auto* g = f->orderGrid;
    ASSERT_EQ(g->Rows(), 4);
    // Lets pending layout work finish before the shown texts are read.
    QApplication::processEvents();
    for (int r = 1; r < g->Rows(); ++r)
        for (int c : {int(W::ColPhone), int(W::ColAddress), int(W::ColContent)}) {
            // Starts as true, so a call that never wrote the flag would fail the check below.
            bool cut = true;
            EXPECT_EQ(g->shownText(r, c, &cut), g->TextMatrix(r, c)) << r << "," << c;
            EXPECT_FALSE(cut) << r << "," << c;
        }
    bool cut = true;
    // The loop compared the shown text with the cell; this compares it with the stored number, so
    // a line break put between the two numbers would be noticed.
    EXPECT_EQ(g->shownText(1, W::ColPhone, &cut), phone) << "on one line";
    closeForm(f);
}

// Texts that run past the width laid out for their column: the grid, wider than the window, has
// the room, and each shows whole in its cell.
TEST_F(RepairStatisticsTest, NamesPlacesRemarksAndTimesShowWholeWhereTheGridHasRoom)
{
    using testorders::at;
    // One table both builds the order and drives the checks: each entry names the database column
    // to fill and the grid column where its text must show whole.
    const struct {
        int col;
        const char* column;
        QVariant stored;
    } cases[] = {
        {W::ColRequester, "报修人", "翠湖花园管理处"},
        {W::ColPlace, "报修部位", "地下车库照明配电间"},
        {W::ColReceptionist, "接待人", "欧阳晓峰"},
        {W::ColReason, "备注", "业主不在家，约定下周再上门"},
        {W::ColDispatched, "派工日期", at(13, 10, 5)},
        {W::ColClosed, "销单日期", at(13, 16, 45)},
    };
    // The order is marked closed because its closing time is among the texts checked.
    testorders::Fields fields = {{"报修时间", at(13, 9)}, {"维修人", "0104"}, {"是否销单", 1}};
    for (const auto& c : cases)
        fields << qMakePair(QString::fromUtf8(c.column), c.stored);
    testorders::add("00000001", fields);
    testorders::add("00000002", {{"报修时间", at(13, 8)}, {"报修人", "李娟"}});
    auto* f = open();
    press(f->searchButton);
    auto* g = f->orderGrid;
    ASSERT_EQ(g->Rows(), 3);
    QApplication::processEvents();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        bool cut = true;
        // Compared with the cell's own text instead of the stored value, since the two times are
        // formatted on their way into the grid.
        const QString shown = g->shownText(1, c.col, &cut);
        EXPECT_FALSE(cut) << shown.toStdString() << " for " << g->TextMatrix(1, c.col).toStdString();
        EXPECT_EQ(shown, g->TextMatrix(1, c.col));
    }
    // The loop would also pass if both texts were empty; this makes sure that a stored name did
    // reach the grid.
    EXPECT_EQ(g->TextMatrix(1, W::ColRequester), "翠湖花园管理处");
    closeForm(f);
}

// Each order names its follow-up in 跟随单编号: 1 leads to 2, 2 to 4, and 5 to 6, while 3 has none. The
// test lists them with the follow-up box on and off, and again with the right to choose any
// department.
TEST_F(RepairStatisticsTest, FollowUpOrdersStandUnderTheOrderTheyContinue)
{
    using testorders::at;
    testorders::add("00000001", {{"跟随单编号", "00000002"}, {"维修开始时间", at(13, 8)}, {"维修完成", 0}});
    testorders::add("00000003", {});
    // A link in the middle of a chain, and voided, so it shows both how deep the list goes and how
    // a voided follow-up looks.
    testorders::add("00000002", {{"跟随单编号", "00000004"}, {"备注", "等配件"}, {"撤消时间", at(13, 9)},
                                 {"派工人", "张伟"}});
    // A follow-up in a department the user may not choose, and one in the team below 工程部.
    testorders::add("00000004", {{"部门编号", "D02"}, {"报修时间", at(1, 8)}, {"备注", "又缺配件"}});
    testorders::add("00000005", {{"跟随单编号", "00000006"}});
    testorders::add("00000006", {{"部门编号", "D0101"}, {"报修时间", at(2, 8)}, {"备注", "换班组"}});
    auto* f = open();
    f->withFollowUpCheck->setChecked(true);
    press(f->searchButton);
    auto* g = f->orderGrid;
    // With the box on, order 3 is left out because nothing follows it, and order 2 stands under 1
    // without a second line of its own. Order 4 is missing for its department; 6 shows, as the
    // team lies below the user's own.
    EXPECT_EQ(gridColumn(g, W::ColNumber), QStringList({"00000001", "00000002", "00000005", "00000006"}));
    EXPECT_EQ(gridColumn(g, W::ColNo), QStringList({"1", "2", "3", "4"}));
    // A follow-up row reads 无 for its service quality where a leading order without a visit reads
    // 未回访.
    expectCells(g, {
        {1, W::ColQuality, "未回访"}, {2, W::ColQuality, "无"}, {4, W::ColQuality, "无"},
        {2, W::ColReason, "等配件"}, {2, W::ColDispatcher, "张伟"}, {4, W::ColDept, "D0101 维修班"},
        {4, W::ColReason, "换班组"},
    });
    // A voided follow-up is not greyed and, as checked above, keeps its dispatcher, unlike a
    // voided order with a line of its own.
    EXPECT_NE(g->CellForeColor(2, W::ColNumber), QColor(0x80, 0x80, 0x80));
    f->withFollowUpCheck->setChecked(false);
    press(f->searchButton);
    // Without follow-ups the list holds the orders of D01 alone, in the order they were stored,
    // which is why 3 comes before 2.
    EXPECT_EQ(gridColumn(g, W::ColNumber), QStringList({"00000001", "00000003", "00000002", "00000005"}));
    closeForm(f);

    // The post with the statistics right may choose any department, so it sees every follow-up.
    exec("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('报修统计', 'D01', 'P0103')");
    // Opened anew after the right is stored, since the window closed above was opened without it.
    f = open();
    f->withFollowUpCheck->setChecked(true);
    press(f->searchButton);
    g = f->orderGrid;
    // The chain now runs through two steps: 4 stands under 2, which stands under 1.
    EXPECT_EQ(gridColumn(g, W::ColNumber), QStringList({"00000001", "00000002", "00000004", "00000005", "00000006"}));
    expectCells(g, {{3, W::ColDept, "D02 客户服务部"}, {3, W::ColReason, "又缺配件"}});
    closeForm(f);
}

// Clicks through departments the user may and may not choose and checks that button, tree, box and
// message agree each time.
TEST_F(RepairStatisticsTest, DepartmentChoiceFollowsTheRight)
{
    auto* f = open();
    // The user's own department is already set on opening, so a search needs no click in the tree.
    EXPECT_TRUE(f->searchButton->isEnabled());
    struct Case {
        const char* code;
        bool accepted;
    };
    // The refused D02 stands between accepted ones, so the click after it also shows that the
    // window recovers: the button comes back and the tree closes.
    const Case cases[] = {{"D010101", true}, {"D02", false}, {"D0101", true}, {"D01", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Cleared each round, so a message seen below belongs to this click.
        dialogs->clear();
        clickNode(f, c.code);
        EXPECT_EQ(f->searchButton->isEnabled(), c.accepted);
        EXPECT_EQ(f->departmentTree->isVisible(), !c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(dialogs->messages.isEmpty());
            // The space after the code matters: without it "D01" would also accept a box that
            // shows D0101 or D010101.
            EXPECT_TRUE(f->departmentBox->text().startsWith(QString::fromUtf8(c.code) + " "));
        } else {
            EXPECT_EQ(dialogs->last(), "不属于您所在的项目，请选择您所在项目");
            EXPECT_EQ(f->departmentBox->text(), "");
        }
    }
    closeForm(f);

    // The post with the statistics right may choose any department.
    exec("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('报修统计', 'D01', 'P0103')");
    // An order that a search finds only if D02 really became the department searched.
    testorders::add("00000001", {{"部门编号", "D02"}});
    f = open();
    EXPECT_TRUE(f->hasSpecialRight);
    clickNode(f, "D02");
    EXPECT_EQ(f->departmentBox->text(), "D02 客户服务部");
    press(f->searchButton);
    EXPECT_EQ(gridColumn(f->orderGrid, W::ColNumber), QStringList({"00000001"}));
    closeForm(f);
}

// Follows a double click from the list to the task sheet, first with no orders, then with two that
// differ in almost all the fields checked, so leftovers of the first would show in the second.
TEST_F(RepairStatisticsTest, DoubleClickShowsTheOrderOnTheTaskSheet)
{
    using testorders::at;
    auto* f = open();
    // A double click on the empty list shows nothing.
    press(f->searchButton);
    // The empty list has no cell to aim at, so the events go by hand to a point inside the
    // viewport.
    const QPoint p(20, 20);
    // Press, release and then the double click, the sequence a widget receives from a real mouse.
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
        QMouseEvent e(t, p, f->orderGrid->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f->orderGrid->viewport(), &e);
    }
    EXPECT_EQ(Forms::instance<TaskSheetViewWindow>(), nullptr);

    // Fills the fields that the next order leaves out or sets otherwise: labour cost, signature,
    // visitor and a place from the fixed choices.
    testorders::add("00000001", {{"人工费", 120.5}, {"报修部位", "公共部位"}, {"维修完成", 1}, {"是否签字", 1},
                                 {"回访方式", "上门回访"}, {"回访人", "李秀英"}});
    // Its 管理处 code 99 is expected to give no name, so label 18 must go back to empty; the empty
    // address must read 无.
    testorders::add("00000002", {{"管理处", "99"}, {"报修部位", "电梯厅"}, {"撤消时间", at(13, 9)}, {"地址", ""}});
    press(f->searchButton);
    ASSERT_EQ(f->orderGrid->Rows(), 3);
    doubleClickCell(f->orderGrid, 1, W::ColRequester);
    auto* v = Forms::instance<TaskSheetViewWindow>();
    ASSERT_NE(v, nullptr);
    struct Label {
        int index;
        const char* text;
    };
    // Looks labels up by their index on the sheet and prints that index on failure, since the
    // texts alone would not tell which label was wrong.
    auto expectLabels = [&](std::initializer_list<Label> labels) {
        for (const Label& l : labels)
            EXPECT_EQ(v->values(l.index)->text(), QString::fromUtf8(l.text)) << l.index;
    };
    // Costs read with two decimals, and one that was not stored as 0.00. Label 25 stays empty for
    // 公共部位 but takes a free-text place, as the second order shows with 电梯厅.
    expectLabels({{20, "00000001"}, {18, "翠湖花园管理处"}, {0, "张三"}, {15, "120.50"}, {14, "0.00"}, {16, "120.50"},
                  {25, ""}, {21, "李秀英"}, {24, ""}, {2, "无"}});
    EXPECT_TRUE(v->captions(88)->isVisibleTo(v));
    EXPECT_FALSE(v->captions(87)->isVisibleTo(v));
    EXPECT_TRUE(v->captions(78)->isVisibleTo(v));
    EXPECT_EQ(v->captions(67)->text(), "无");
    EXPECT_FALSE(v->voidStamp->isVisibleTo(v));

    // The open view is refilled with the next order; nothing of the first stays.
    doubleClickCell(f->orderGrid, 2, W::ColRequester);
    // The same window object as before: a second double click must not open another sheet.
    EXPECT_EQ(Forms::instance<TaskSheetViewWindow>(), v);
    expectLabels({{20, "00000002"}, {18, ""}, {1, "无"}, {15, "0.00"}, {25, "电梯厅"}, {21, ""}});
    EXPECT_FALSE(v->captions(88)->isVisibleTo(v));
    EXPECT_TRUE(v->captions(79)->isVisibleTo(v));
    EXPECT_EQ(v->captions(67)->text(), "未签字");
    EXPECT_TRUE(v->voidStamp->isVisibleTo(v));
    EXPECT_TRUE(v->voidFrame->isVisibleTo(v));
    closeForm(v);
    closeForm(f);
}

// Exports a list of two orders and reads the file back: title in row 1, headings in row 4, orders
// from row 5 on.
TEST_F(RepairStatisticsTest, ExportWritesTheShownColumnsToAWorkbook)
{
    using testorders::at;
    testorders::add("00000001", {{"报修内容", "水龙头漏水"}});
    testorders::add("00000002", {{"报修时间", at(12, 14, 5)}, {"派工日期", at(12, 15)}});
    auto* f = open();
    press(f->searchButton);
    // Title and sheet name are looked at before the export is confirmed, so these are the window's
    // own proposals.
    const XlsxRead book = exported(f, [](ExportWindow* x) {
        EXPECT_EQ(x->titleBox->text(), "报修统计");
        EXPECT_EQ(x->sheetNameBox->text(), "报修统计");
    });
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    EXPECT_EQ(book.sheetNames, QStringList{"报修统计"});
    EXPECT_EQ(book.text("A1"), "报修统计");
    // Twenty-two headings fill the columns A to V, so W4, checked below, is where the first hidden
    // column would land.
    const QStringList headers = {"序", "部门", "任务单编号", "报修来源", "报修人", "地址", "联系电话", "报修时间",
                                 "报修内容", "报修部位", "预约时间", "接待", "派工时间", "到达时间", "及时情况",
                                 "修理过程", "销单时间", "回访时间", "维修评价", "服务质量", "完成情况", "未完成原因"};
    for (int c = 0; c < headers.size(); ++c)
        EXPECT_EQ(book.text(RangeNom(c, 4)), headers[c]) << c;
    EXPECT_FALSE(book.has("W4"));   // the hidden columns stay out
    // The number column has the general alignment, but an order number keeps its zeros.
    EXPECT_FALSE(book.cells["C5"].isNumber);
    EXPECT_EQ(book.text("C5"), "00000001");
    EXPECT_EQ(book.text("I5"), "水龙头漏水");
    // Each time keeps the format of its grid column: minutes for the reception in H, seconds too
    // for the dispatch in M.
    EXPECT_EQ(book.text("H6"), "2026-12-12 14:05");
    EXPECT_EQ(book.text("M6"), "2026-12-12 15:00:00");
    EXPECT_EQ(book.text("O5"), "不及时");
    // The second order is in row 6 and nothing may follow it.
    EXPECT_EQ(book.lastRow, 6);
    closeForm(f);
}

TEST_F(RepairStatisticsTest, AStoredTimeThatIsNoRealDateShowsEmptyWithTheStoredTextOnHover)
{
    // Skipped before the window is opened, because the helper called next is what stores these
    // texts.
    if (testingOnPostgres())
        GTEST_SKIP() << "the server keeps only real dates in its time columns";
    // Written by another program into the embedded database.
    auto* f = openWithStoredTimes("2026-12-32 10:00", "2015-02-30 25:61", "2026-12-12 24:00");
    auto* g = f->orderGrid;
    // The second order has none of the three times and serves as the contrast: no tips, and the
    // usual words for a missing time.
    ASSERT_EQ(g->Rows(), 3);
    // Neither "未派工" nor "未回访": the order has such a time, only it is no real one.
    expectTimeTips(g, {
                          {1, W::ColTime, ""},
                          {1, W::ColAppointment, "预约时间不是有效的日期时间：2026-12-32 10:00"},
                          {1, W::ColDispatched, "派工时间不是有效的日期时间：2015-02-30 25:61"},
                          {1, W::ColVisited, "回访时间不是有效的日期时间：2026-12-12 24:00"},
                          {2, W::ColDispatched, ""},
                          {2, W::ColVisited, ""},
                      });
    expectCells(g, {{2, W::ColDispatched, "未派工"}, {2, W::ColVisited, "未回访"}});
    closeForm(f);
}

// A stored time the list shows empty (no real date, or one the program cannot show) goes to the
// workbook as the database stores it, in its column: nothing is left out without a word, and the
// other cells stay as the list shows them.
TEST_F(RepairStatisticsTest, ExportWritesTheStoredTextOfATimeTheListCannotShow)
{
    // Texts each database keeps in its time columns, as it hands them back.
    auto* f = openWithStoredTimes("infinity", "4713-01-01 00:00:00 BC", "294276-12-31 23:59:59");
    // PostgreSQL accepts infinity and years from 4713 BC to 294276 in a timestamp column, so this
    // test, unlike the one before it, needs no skip there.
    ASSERT_EQ(f->orderGrid->Rows(), 3);
    expectTimeTips(f->orderGrid, {{1, W::ColAppointment, "预约时间不是有效的日期时间：infinity"},
                                  {1, W::ColDispatched, "派工时间不是有效的日期时间：4713-01-01 00:00:00 BC"},
                                  {1, W::ColVisited, "回访时间不是有效的日期时间：294276-12-31 23:59:59"}});
    const XlsxRead book = exported(f);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    // K, M and R of row 5 must hold the stored texts; the other three cells show that ordinary
    // times and the words for missing ones are exported as listed.
    const struct {
        const char* cell;
        const char* text;
    } cells[] = {
        {"K5", "infinity"}, {"M5", "4713-01-01 00:00:00 BC"}, {"R5", "294276-12-31 23:59:59"},
        {"H5", "2026-12-12 08:00"}, {"M6", "未派工"}, {"R6", "未回访"},
    };
    for (const auto& c : cells) {
        EXPECT_EQ(book.text(c.cell), QString::fromUtf8(c.text)) << c.cell;
        // Written as text cells, so a spreadsheet does not turn them into numbers.
        EXPECT_FALSE(book.cells[c.cell].isNumber) << c.cell;
    }
    // The second order has no appointment; a cell that is absent and one that is empty are both
    // accepted.
    EXPECT_FALSE(book.has("K6") && !book.text("K6").isEmpty());
    closeForm(f);
}

TEST_F(RepairStatisticsTest, AListOfManyOrdersShowsEachOnceInOrderAndARefillLeavesNoneOfTheFormer)
{
    using testorders::at;
    // More orders than the grid is first given rows for; every tenth voided, every third dispatched.
    Transaction t(gConn);
    // Numbers are padded to eight digits, so 7 becomes 00000007. Those divisible by 3 get no
    // dispatch date and those divisible by 10 are voided; 30 is both. The reception days go round
    // through twelve, so a list sorted by time would not match the numbers.
    for (int i = 1; i <= 150; ++i)
        testorders::add(QString("%1").arg(i, 8, 10, QChar('0')),
                        {{"报修时间", at(1 + i % 12, 8, i % 60)},
                         {"派工日期", i % 3 ? QVariant(at(13, 9)) : null()},
                         {"派工人", "张伟"},
                         {"撤消时间", i % 10 ? null() : QVariant(at(13, 10))}});
    // One transaction covers the 150 inserts and is committed before the window reads them.
    t.commit();
    auto* f = open();
    press(f->searchButton);
    auto* g = f->orderGrid;
    ASSERT_EQ(g->Rows(), 151);
    const QColor grey(0x80, 0x80, 0x80);
    for (int r = 1; r <= 150; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(g->TextMatrix(r, W::ColNo), QString::number(r));
        EXPECT_EQ(g->TextMatrix(r, W::ColNumber), QString("%1").arg(r, 8, 10, QChar('0')));
        EXPECT_EQ(g->TextMatrix(r, W::ColDispatched), r % 3 ? "2026-12-13 9:00:00" : "未派工");
        // Comparing the two truth values checks both sides at once: voided rows are grey and the
        // rest are not.
        EXPECT_EQ(g->CellForeColor(r, W::ColNumber) == grey, r % 10 == 0);
        EXPECT_EQ(g->TextMatrix(r, W::ColDispatcher), r % 10 ? "张伟" : "");
    }

    // Fewer orders: the lines after them are gone with their colours.
    choose(f->byStageCheck, f->stageBox, "报修中");
    press(f->searchButton);
    // The 50 orders without a dispatch date, and the heading.
    ASSERT_EQ(g->Rows(), 51);
    for (int r = 1; r <= 50; ++r) {
        // Row r now holds order 3r, so row 10 shows the voided order 30 and is grey.
        EXPECT_EQ(g->TextMatrix(r, W::ColNumber), QString("%1").arg(3 * r, 8, 10, QChar('0'))) << r;
        EXPECT_EQ(g->CellForeColor(r, W::ColNumber) == grey, 3 * r % 10 == 0) << r;
    }
    // The last line's order is the one the task sheet shows.
    doubleClickCell(g, 50, W::ColRequester);
    auto* v = Forms::instance<TaskSheetViewWindow>();
    ASSERT_NE(v, nullptr);
    // Row 50 held order 50 in the list before; reading 150 proves that the sheet follows the row's
    // new order.
    EXPECT_EQ(v->values(20)->text(), "00000150");
    closeForm(v);
    closeForm(f);
}

// A refill starts every line at the default height: one-line orders found by an address search
// do not keep the height the tall lines of the list before left at their places. And the line
// number shows whole past two digits.
TEST_F(RepairStatisticsTest, ARefillKeepsNoHeightOfTheListBeforeAndTheLineNumberShowsWhole)
{
    using testorders::at;
    // Three times the long address, too much for one line of its column.
    const QString longAddress = QString("环球商务中心A座1201室东侧配电间旁的弱电井").repeated(3);
    Transaction t(gConn);
    // The tall lines are the first three, exactly where the shorter list will put its own first
    // rows.
    for (int i = 1; i <= 120; ++i)
        testorders::add(QString("%1").arg(i, 8, 10, QChar('0')),
                        {{"报修时间", at(13, 8, i % 60)}, {"地址", i <= 3 ? longAddress : QString("翠湖花园1幢101室")}});
    t.commit();
    auto* f = open();
    press(f->searchButton);
    auto* g = f->orderGrid;
    ASSERT_EQ(g->Rows(), 121);
    QApplication::processEvents();
    const int plain = g->verticalHeader()->defaultSectionSize();
    ASSERT_GT(g->rowHeight(0), plain) << "a long address grows its line";
    bool cut = true;
    EXPECT_EQ(g->shownText(120, W::ColNo, &cut), "120");
    EXPECT_FALSE(cut) << "序 of three digits";

    choose(f->bySearchCheck, f->searchFieldBox, "地址");
    retype(f->searchBox, "翠湖花园");
    press(f->searchButton);
    // The 120 orders less the three with the long address, and the heading.
    ASSERT_EQ(g->Rows(), 118);
    QApplication::processEvents();
    // Rows 1 to 3 were tall before and 4 and 5 were not; all five must now be plain.
    for (int r = 1; r <= 5; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(g->TextMatrix(r, W::ColAddress), "翠湖花园1幢101室");
        EXPECT_EQ(g->rowHeight(r - 1), plain);
        // RowHeight is in twips, so the pixel height is converted before the two are compared.
        EXPECT_EQ(g->RowHeight(r), g->pixelsToTwips(plain));
    }
    EXPECT_EQ(g->shownText(117, W::ColNo, &cut), "117");
    EXPECT_FALSE(cut);
    closeForm(f);
}

// Lines of their own heights: a list filled in a newly opened window shows each line as tall as
// its texts ask and right below the line before, its texts whole, as the same list filled again
// does and as it did in the window opened before.
TEST_F(RepairStatisticsTest, LinesOfTheirOwnHeightsShowAlikeInANewWindowAndWhenFilledAgain)
{
    using testorders::at;
    const QString plainContent = "水龙头漏水";
    const QString wide = "客厅空调不制冷，外机有异响，业主希望下午上门查看";
    const QString threeLines = "卫生间地漏堵塞\n地面积水\n请尽快处理";
    Transaction t(gConn);
    // Multiples of 7 get the wide text, 1, 51 and 101 the three lines, the rest the short one. No
    // number is in both groups, so tall lines stand scattered among 126 plain ones.
    for (int i = 1; i <= 150; ++i)
        testorders::add(QString("%1").arg(i, 8, 10, QChar('0')),
                        {{"报修时间", at(1 + i % 12, 8, i % 60)},
                         {"报修内容", i % 7 == 0 ? wide : i % 50 == 1 ? threeLines : plainContent}});
    t.commit();
    // 查询 pressed; each line's height as shown, brought into view.
    const auto listed = [&](W* f) {
        press(f->searchButton);
        QApplication::processEvents();
        FlexGrid* g = f->orderGrid;
        const int plain = g->verticalHeader()->defaultSectionSize();
        QList<int> heights;
        // Sum of the heights so far, which is where the next line has to begin.
        int top = 0;
        for (int r = 1; r < g->Rows(); ++r) {
            SCOPED_TRACE(r);
            const QString content = g->TextMatrix(r, W::ColContent);
            // A line is laid out as it comes into view.
            g->scrollTo(g->model()->index(r - 1, 0));
            const int h = g->rowHeight(r - 1);
            // The height shown in pixels must equal the one stored in twips, or the view and the
            // grid would disagree about the line.
            EXPECT_EQ(h, g->twipsToPixels(g->RowHeight(r))) << "the height the line asked for";
            if (content == plainContent) {
                EXPECT_EQ(h, plain);
            } else {
                EXPECT_GE(h, 2 * plain) << content.toStdString();
            }
            // Holds only if there is neither a gap nor an overlap above this line.
            EXPECT_EQ(g->verticalHeader()->sectionPosition(r - 1), top);
            bool cut = true;
            EXPECT_EQ(g->shownText(r, W::ColContent, &cut), content);
            EXPECT_FALSE(cut);
            top += h;
            heights << h;
        }
        return heights;
    };
    auto* f = open();
    const QList<int> first = listed(f);
    // Without this, two empty lists would count as alike below.
    ASSERT_EQ(first.size(), 150);
    // The lambda presses the search button itself, so this call refills the window that is still
    // open.
    EXPECT_EQ(listed(f), first) << "filled again";
    closeForm(f);
    f = open();
    EXPECT_EQ(listed(f), first) << "in a newly opened window";
    closeForm(f);
}

// The drop-down department tree takes the keys as it opens: the arrows move its highlight only
// (it stays open, the department shown stays), Enter takes the highlighted department as a click
// does and a refused one leaves the tree open on it.
TEST_F(RepairStatisticsTest, TheDepartmentTreeTakesTheHighlightedDepartmentOnEnter)
{
    auto* f = open();
    // Opens the tree and presses Down until the wanted department is highlighted. An ASSERT that
    // fails in here leaves just this lambda, and the test goes on after the call.
    const auto walkTo = [f](const QString& code) {
        const QString shown = f->departmentBox->text();
        press(f->departmentButton);
        ASSERT_TRUE(f->departmentTree->isVisible());
        ASSERT_EQ(f->focusWidget(), f->departmentTree);
        // The arrows reach only nodes that are showing, and the team lies below its department.
        ui::openBranches(f->departmentTree);
        const QString target = "$" + code;
        // Forty steps at most, so a department that is never reached ends in the failed check
        // below and not in an endless loop.
        for (int i = 0; i < 40 && TreeView::key(f->departmentTree->currentItem()) != target; ++i) {
            QTest::keyClick(f->departmentTree, Qt::Key_Down);
            ASSERT_TRUE(f->departmentTree->isVisible());
            // Moving the highlight must not choose anything yet.
            ASSERT_EQ(f->departmentBox->text(), shown);
        }
        ASSERT_EQ(TreeView::key(f->departmentTree->currentItem()), target);
    };
    walkTo("D0101");
    QTest::keyClick(f->departmentTree, Qt::Key_Return);
    EXPECT_TRUE(f->departmentBox->text().startsWith("D0101 ")) << f->departmentBox->text().toStdString();
    EXPECT_FALSE(f->departmentTree->isVisible());
    // The focus goes back to the button once the tree closes, so the keyboard user is not left in
    // a hidden widget.
    EXPECT_EQ(f->focusWidget(), f->departmentButton);
    EXPECT_TRUE(f->searchButton->isEnabled());

    // Makes sure that the message read below comes from the refused department.
    dialogs->clear();
    walkTo("D02");
    QTest::keyClick(f->departmentTree, Qt::Key_Return);
    EXPECT_EQ(dialogs->last(), "不属于您所在的项目，请选择您所在项目");
    EXPECT_TRUE(f->departmentTree->isVisible());
    // A refusal also drops the team taken before, so the box no longer names a department.
    EXPECT_EQ(f->departmentBox->text(), "");
    closeForm(f);
}

namespace {
// The mouse drags the right edge of a column's heading `by` pixels.
void dragHeadingEdge(QHeaderView* head, int section, int by)
{
    // The last pixel inside the section, where a press takes hold of its edge: a section at 100
    // that is 80 wide is gripped at 179.
    const int edge = head->sectionViewportPosition(section) + head->sectionSize(section) - 1;
    const int y = head->height() / 2;
    ui::leftButton(head->viewport(), QEvent::MouseButtonPress, {edge, y});
    // The move comes between press and release, as the header resizes only while the button is
    // held.
    ui::leftButton(head->viewport(), QEvent::MouseMove, {edge + by, y});
    ui::leftButton(head->viewport(), QEvent::MouseButtonRelease, {edge + by, y});
    QApplication::processEvents();
}
}

// A width the user drags a column to stays through every 查询, narrower than its texts or wider
// than its share of the grid: no fill puts it back.
TEST_F(RepairStatisticsTest, AColumnWidthTheUserSetIsKeptByTheNextQuery)
{
    testorders::add("00000001", {{"报修时间", on(2026, 12, 1)}, {"地址", "翠湖花园2幢602室北侧阳台"}, {"联系电话", "13905716020"}});
    auto* f = open();
    press(f->searchButton);
    QHeaderView* head = f->orderGrid->horizontalHeader();
    // The heading's sections leave out the fixed columns, so a grid column c is section c - fixed.
    const int fixed = f->orderGrid->FixedCols();
    // Two columns are made narrower and two wider, to catch a fill that stretches a column to its
    // texts as well as one that shares out the room again.
    const struct {
        const char* name;
        int col;
        int by;
    } cases[] = {{"部门 narrower", W::ColDept, -40}, {"任务单编号 wider", W::ColNumber, 80},
                 {"地址 narrower", W::ColAddress, -60}, {"联系电话 wider than its share", W::ColPhone, 160}};
    std::map<int, int> dragged;
    for (const auto& c : cases) {
        const int before = head->sectionSize(c.col - fixed);
        dragHeadingEdge(head, c.col - fixed, c.by);
        // Stops at once if the drag did not take, since an unchanged width would make the later
        // checks meaningless.
        ASSERT_EQ(head->sectionSize(c.col - fixed), before + c.by) << c.name;
        dragged[c.col] = before + c.by;
    }
    // Searches twice, because a width could outlast the first fill and still be lost in the next.
    // All four are compared after the last drag, so a drag that shifted another column's width
    // would show as well.
    for (int query = 1; query <= 2; ++query) {
        press(f->searchButton);
        for (const auto& c : cases)
            EXPECT_EQ(head->sectionSize(c.col - fixed), dragged[c.col]) << c.name << " after 查询 " << query;
    }
}

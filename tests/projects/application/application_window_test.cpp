// The project application window as an office's engineer uses it: the projects of his office
// in five lists, a new application numbered and stored with its files, submitted along its
// category's approval path or voided, the approval progress, and the building and room picker.
#include "projects/application/application_window.h"
#include "projects/application_lists.h"
#include "projects/application_progress.h"
#include "projects/application_sheet.h"
#include "projects/project_address_picker.h"
#include "platform/apppath.h"
#include "platform/flexgrid.h"
#include "platform/treeview.h"
#include "support/db_fixture.h"
#include "support/drop_down_shown.h"
#include "support/menu_windows.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QToolTip>
#include <functional>

using namespace application;

namespace {

class ApplicationWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"01_", "30_", "62_", "63_"});
    }
    ProjectApplicationWindow* open()
    {
        auto* w = openMenuWindow<ProjectApplicationWindow>("立项申请", 1400, 800);
        return w;
    }
    static FlexGrid* grid(ProjectApplicationWindow* w, State s) { return w->lists[int(s)]->grid; }
    static QStringList row(FlexGrid* g, int r, int from, int to)
    {
        QStringList out;
        for (int c = from; c <= to; ++c)
            out << g->TextMatrix(r, c);
        return out;
    }
    static QStringList column(FlexGrid* g, int c)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, c);
        return out;
    }
    static QStringList counts(ProjectApplicationWindow* w)
    {
        QStringList out;
        for (QLabel* l : w->countLabels)
            out << l->text();
        return out;
    }
    void chooseCategory(ApplicationSheet* s, const QString& name)
    {
        ui::press(s->categoryButton);
        ui::clickItem(s->categoryList, name);
    }
    // A new application of the chosen office, saved; its number.
    QString saveNew(ProjectApplicationWindow* w, const QString& name, const QString& category)
    {
        ui::press(w->newButton);
        ui::replaceText(w->sheet->nameBox, name);
        chooseCategory(w->sheet, category);
        ui::press(w->sheet->saveButton);
        return w->sheet->shown().number;
    }
    int newRowOf(ProjectApplicationWindow* w, const QString& number)
    {
        return column(grid(w, State::New), 1).indexOf(number) + 1;
    }
};

TEST_F(ApplicationWindowTest, OfficeListsShowEachLiveProjectInTheListOfItsState)
{
    ProjectApplicationWindow* w = open();
    EXPECT_EQ(w->objectName(), "frm工程项目立项申请");
    // The manager holds posts of 工程部 only: its two offices, by code.
    ASSERT_EQ(w->officeList->count(), 2);
    EXPECT_EQ(w->officeList->item(0)->text(), "01 翠湖花园管理处");
    EXPECT_EQ(w->officeList->item(1)->text(), "02 锦江苑管理处");
    EXPECT_EQ(w->officeBox->text(), "01 翠湖花园管理处");
    EXPECT_TRUE(w->newButton->isVisible());
    // The voided application is in no list and no count.
    EXPECT_EQ(counts(w), QStringList({"2", "2", "1", "1", "1"}));

    FlexGrid* fresh = grid(w, State::New);
    ASSERT_EQ(fresh->Rows(), 3);
    EXPECT_EQ(row(fresh, 1, 0, 10), QStringList({"1", "GG-01(2026)-00000001", "1幢屋面防水修补", "翠湖花园1幢", "公共设施维修",
                                                 "屋面外墙渗漏", "15天", "2026-12-10", "修改", "提交", "作废"}));
    EXPECT_EQ(fresh->TextMatrix(2, 1), "LH-01(2026)-00000002");
    EXPECT_EQ(fresh->ColWidth(11), 0);
    // Every second row is shaded; command cells are blue.
    EXPECT_EQ(fresh->CellBackColor(2, 3), QColor(235, 235, 235));
    EXPECT_NE(fresh->CellBackColor(1, 3), QColor(235, 235, 235));
    EXPECT_EQ(fresh->CellForeColor(1, 9), QColor(0, 0, 255));

    EXPECT_EQ(column(grid(w, State::InApproval), 1), QStringList({"GG-01(2026)-00000003", "FW-01(2026)-00000004"}));
    EXPECT_EQ(row(grid(w, State::InApproval), 1, 8, 9), QStringList({"查看", "审批情况"}));
    // Under construction: the office's name, the approval date, the sum of both confirmation sheets.
    EXPECT_EQ(row(grid(w, State::Underway), 1, 1, 8),
              QStringList({"翠湖花园管理处", "GG-01(2026)-00000005", "消防通道地面修补", "公共设施维修", "2026-10-24", "1234.50",
                           "施工队伍确定，合同签署", "查看"}));
    EXPECT_EQ(row(grid(w, State::Completed), 1, 2, 8),
              QStringList({"LH-01(2026)-00000006", "南门花坛改造", "2026-07-16", "", "5680.50", "已结算", "查看"}));
    // A rejected project shows its application date under 提交日期.
    EXPECT_EQ(row(grid(w, State::Rejected), 1, 2, 8),
              QStringList({"GG-01(2026)-00000007", "单元门禁整体更换", "公共设施维修", "2026-11-13", "2026-11-18", "查看", "审批情况"}));

    // Another office replaces all five lists and brings the new list to the front.
    ui::press(w->navButtons[int(State::Underway)]);
    EXPECT_FALSE(w->newButton->isVisible());
    ui::press(w->officeButton);
    ui::clickItem(w->officeList, "02 锦江苑管理处");
    EXPECT_EQ(counts(w), QStringList({"1", "0", "0", "0", "0"}));
    EXPECT_EQ(grid(w, State::Underway)->Rows(), 1);
    EXPECT_TRUE(w->newButton->isVisible());
    EXPECT_EQ(fresh->TextMatrix(1, 1), "FW-02(2026)-00000009");
}

// Stored times show their time only when it is not midnight (the hour without a leading zero);
// amounts show two decimals at least and every decimal stored (2.675 is not shown as another amount).
TEST_F(ApplicationWindowTest, ListedDatesAndAmountsAreWrittenAsStored)
{
    ProjectApplicationWindow* w = open();
    const struct {
        QDateTime approved;
        QString approvedText;
        QVariant settled;
        QString settledText;
    } cases[] = {
        {QDateTime(QDate(2026, 10, 24), QTime(9, 5, 7)), "2026-10-24 9:05:07", 5680.5, "5680.50"},
        {QDateTime(QDate(2026, 1, 2), QTime(0, 0)), "2026-01-02", 0.1, "0.10"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 0)), "2026-12-31 23:59:00", 0, "0.00"},
        {QDateTime(QDate(1999, 3, 4), QTime(10, 0, 1)), "1999-03-04 10:00:01", -12.3, "-12.30"},
        {QDateTime(QDate(2026, 5, 6), QTime(0, 0, 1)), "2026-05-06 0:00:01", 2.675, "2.675"},
        {QDateTime(QDate(2026, 5, 6), QTime(12, 0)), "2026-05-06 12:00:00", 98765432.1, "98765432.10"},
        {QDateTime(QDate(2026, 5, 6), QTime(12, 0)), "2026-05-06 12:00:00", QVariant(QMetaType(QMetaType::Double)), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.approvedText.toStdString());
        gConn.execute("UPDATE 零星工程立项记录 SET 审批日期 = ? WHERE 立项编号 = ?", {c.approved, "GG-01(2026)-00000005"});
        gConn.execute("UPDATE 零星工程立项记录 SET 结算金额 = ? WHERE 立项编号 = ?", {c.settled, "LH-01(2026)-00000006"});
        ui::press(w->officeButton);
        ui::clickItem(w->officeList, "01 翠湖花园管理处");
        EXPECT_EQ(grid(w, State::Underway)->TextMatrix(1, 5), c.approvedText);
        EXPECT_EQ(grid(w, State::Completed)->TextMatrix(1, 6), c.settledText);
    }
}

// Each list shows its texts whole, every column inside the grid: an address is never cut to read
// as another ("翠湖花园10幢" as "翠湖花园1…"). In a narrower window the name gives way, and a name
// cut shows whole on hover.
TEST_F(ApplicationWindowTest, ListsShowTheirTextsWholeWithinTheWindow)
{
    ProjectApplicationWindow* w = open();
    for (int s = 0; s < kStateCount; ++s) {
        SCOPED_TRACE(s);
        ui::press(w->navButtons[s]);
        QApplication::processEvents();
        FlexGrid* g = grid(w, State(s));
        ASSERT_GT(g->Rows(), 1);
        for (int r = 1; r < g->Rows(); ++r)
            for (int c = g->FixedCols(); c < g->Cols() - 1; ++c) {
                bool cut = true;
                EXPECT_EQ(g->shownText(r, c, &cut), g->TextMatrix(r, c)) << r << "," << c;
                EXPECT_FALSE(cut) << r << "," << c;
                EXPECT_LE(g->cellRect(r, c).right(), g->viewport()->width()) << "column " << c << " inside the grid";
            }
    }
    FlexGrid* approval = grid(w, State::InApproval);
    EXPECT_EQ(approval->TextMatrix(1, 3), "翠湖花园10幢");

    w->resize(900, 700);
    ui::press(w->navButtons[int(State::Underway)]);
    QApplication::processEvents();
    FlexGrid* g = grid(w, State::Underway);
    int cutRow = 0;
    for (int r = 1; r < g->Rows() && !cutRow; ++r) {
        bool cut = false;
        g->shownText(r, 3, &cut);
        cutRow = cut ? r : 0;
    }
    ASSERT_GT(cutRow, 0) << "a name gives way";
    ui::hover(g->viewport(), g->cellRect(cutRow, 3).center());
    EXPECT_EQ(QToolTip::text(), g->TextMatrix(cutRow, 3));
    for (int r = 1; r < g->Rows(); ++r) {
        bool cut = true;
        g->shownText(r, 2, &cut);
        EXPECT_FALSE(cut) << "number of row " << r;
    }
}

TEST_F(ApplicationWindowTest, TheSpecialRightListsEveryOffice)
{
    exec("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('工程项目立项', 'D01', 'P0101');\n");
    ProjectApplicationWindow* w = open();
    ASSERT_EQ(w->officeList->count(), 3);
    EXPECT_EQ(w->officeList->item(2)->text(), "03 环球商务中心管理处");
}

// The office list opens under its box with every entry whole, a long office name too, inside the
// window; bringing another list to the front puts it away.
TEST_F(ApplicationWindowTest, TheOfficeListShowsItsEntriesWholeAndGoesAwayWithAnotherList)
{
    const QString longName = QString("锦江苑二期沿街商铺及地下车库").repeated(3) + "管理处";
    gConn.execute("UPDATE 设置管理处 SET Gyd_name = ? WHERE GYD_DH = '02'", {longName});
    ProjectApplicationWindow* w = open();
    EXPECT_EQ(pageButtonPutsAwayFaults(w, w->officeButton, w->officeList, w->officeBox, 2, w->navButtons[int(State::InApproval)]),
              QStringList());
}

TEST_F(ApplicationWindowTest, NewApplicationIsCheckedNumberedAndThenEditedInPlace)
{
    ProjectApplicationWindow* w = open();
    ApplicationSheet* s = w->sheet;
    ui::press(w->newButton);
    ASSERT_TRUE(s->isVisible());
    EXPECT_EQ(s->titleLabel->text(), "新工程立项审批单");
    EXPECT_EQ(s->numberLabel->text(), "项目编号 《保存时自动生成》");
    EXPECT_EQ(s->officeBox->text(), "01 翠湖花园管理处");
    EXPECT_TRUE(s->officeBox->isReadOnly());
    EXPECT_EQ(s->applicantBox->text(), "王建国");
    EXPECT_EQ(s->dateBox->text(), "2026-12-13");
    EXPECT_FALSE(s->submitButton->isEnabled());
    EXPECT_FALSE(s->voidButton->isEnabled());
    EXPECT_EQ(s->fileGrid->Rows(), 1);

    // The checks, in order.
    ui::press(s->saveButton);
    EXPECT_EQ(dialogs->last(), "请输入工程部位或项目(名称)");
    ui::replaceText(s->nameBox, "6幢电梯井道照明");
    ui::replaceText(s->applicantBox, "");
    ui::press(s->saveButton);
    EXPECT_EQ(dialogs->last(), "请输入申报人");
    ui::replaceText(s->applicantBox, "王建国");
    ui::replaceText(s->dateBox, "");
    ui::press(s->saveButton);
    EXPECT_EQ(dialogs->last(), "请输入申报日期");
    ui::replaceText(s->dateBox, "2026-13-40");
    ui::press(s->saveButton);
    EXPECT_EQ(dialogs->last(), "请选择工程类别");
    chooseCategory(s, "公共设施维修");
    EXPECT_EQ(s->categoryBox->text(), "公共设施维修");
    ui::press(s->saveButton);
    EXPECT_EQ(dialogs->last(), "申报日期不是有效的日期，请按“年-月-日”输入，如 2026-12-13");
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程立项记录").toInt(), 9);
    ui::replaceText(s->dateBox, "2026-12-12");
    ui::press(s->urgentButton);
    ui::clickItem(s->urgentList, "电梯");
    ui::press(s->urgentButton);
    ui::clickItem(s->urgentList, "消防");
    EXPECT_EQ(s->urgentBox->text(), "电梯 消防");
    ui::press(s->saveButton);

    // The largest running number is 9: this is the tenth, of this year.
    const QString number = "GG-01(2026)-00000010";
    EXPECT_EQ(s->numberLabel->text(), "项目编号：" + number);
    EXPECT_TRUE(s->submitButton->isEnabled());
    EXPECT_TRUE(s->voidButton->isEnabled());
    const RecordSet stored = gConn.query("SELECT 流水号, 对应管理处, 对应部门, 申报日期, 急修项目, 工程期限, 工程地址, 工程介绍, 业委会要求, CzyDH"
                                         " FROM 零星工程立项记录 WHERE 立项编号 = ?", {number});
    ASSERT_EQ(stored.count(), 1);
    EXPECT_EQ(stored.toInt(0, "流水号"), 10);
    EXPECT_EQ(stored.text(0, "对应管理处"), "01");
    EXPECT_EQ(stored.text(0, "对应部门"), "D01");
    EXPECT_EQ(stored.dateTime(0, "申报日期").date(), QDate(2026, 12, 12));
    EXPECT_EQ(stored.text(0, "急修项目"), "电梯 消防");
    for (const char* empty : {"工程期限", "工程地址", "工程介绍", "业委会要求"})
        EXPECT_TRUE(stored.isNull(0, empty)) << empty;
    EXPECT_EQ(stored.text(0, "CzyDH"), "0101");
    // Appended last to the new list, and counted.
    FlexGrid* fresh = grid(w, State::New);
    ASSERT_EQ(fresh->Rows(), 4);
    EXPECT_EQ(fresh->TextMatrix(3, 1), number);
    EXPECT_EQ(w->countLabels[0]->text(), "3");

    // 确定 again updates the same project and redraws its own row.
    ui::replaceText(s->periodBox, "5天");
    ui::press(s->saveButton);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程立项记录").toInt(), 10);
    EXPECT_EQ(gConn.scalar("SELECT 工程期限 FROM 零星工程立项记录 WHERE 立项编号 = ?", {number}).toString(), "5天");
    EXPECT_EQ(fresh->TextMatrix(3, 6), "5天");
    EXPECT_EQ(fresh->TextMatrix(1, 6), "15天");

    // A category without letters numbers with LX.
    exec("INSERT INTO 零星工程项目类别 (类别, 字, 平行) VALUES ('其他', '  ', 0);\n");
    ui::press(w->exitButton);
    w = open();
    EXPECT_EQ(saveNew(w, "杂项", "其他"), "LX-01(2026)-00000011");
}

// The side bar's counts are the lists' lengths after every save, submission and voiding.
TEST_F(ApplicationWindowTest, TheSideBarCountsFollowEverySaveSubmissionAndVoiding)
{
    ProjectApplicationWindow* w = open();
    auto countsMatchLists = [w] {
        for (int s = 0; s < kStateCount; ++s)
            EXPECT_EQ(w->countLabels[s]->text().toInt(), grid(w, State(s))->Rows() - 1) << s;
    };
    const QStringList before = counts(w);
    countsMatchLists();
    const QString first = saveNew(w, "6幢电梯井道照明", "公共设施维修");
    EXPECT_EQ(counts(w)[0].toInt(), before[0].toInt() + 1);
    countsMatchLists();
    saveNew(w, "7幢雨棚更换", "公共设施维修");
    EXPECT_EQ(counts(w)[0].toInt(), before[0].toInt() + 2);
    countsMatchLists();
    // From the sheet shown, then from the list.
    ui::press(w->sheet->submitButton);
    EXPECT_EQ(counts(w)[0].toInt(), before[0].toInt() + 1);
    EXPECT_EQ(counts(w)[1].toInt(), before[1].toInt() + 1);
    countsMatchLists();
    ui::clickCell(grid(w, State::New), newRowOf(w, first), 9);   // 提交
    EXPECT_EQ(counts(w)[0], before[0]);
    EXPECT_EQ(counts(w)[1].toInt(), before[1].toInt() + 2);
    countsMatchLists();
    dialogs->answers.enqueue(vbYes);
    ui::clickCell(grid(w, State::New), 1, 10);   // 作废
    EXPECT_EQ(counts(w)[0].toInt(), before[0].toInt() - 1);
    countsMatchLists();
}

// The sheet is the row's it was opened for: another row marked puts it away as its 返回 does, and
// no project is saved or submitted but the one shown marked.
TEST_F(ApplicationWindowTest, TheSheetGoesWhenAnotherRowIsMarkedAndActsOnTheMarkedProjectOnly)
{
    ProjectApplicationWindow* w = open();
    FlexGrid* fresh = grid(w, State::New);
    ui::clickCell(fresh, 1, 8);   // 修改
    ASSERT_EQ(w->sheet->shown().number, "GG-01(2026)-00000001");
    ui::replaceText(w->sheet->periodBox, "20天");
    // The second row is marked while the sheet is open.
    ui::clickCell(fresh, 2, 2);
    ASSERT_EQ(fresh->Row(), 2);
    EXPECT_FALSE(w->sheet->isVisible());
    const auto period = [](const char* number) {
        return gConn.scalar("SELECT 工程期限 FROM 零星工程立项记录 WHERE 立项编号 = ?", {QString(number)}).toString();
    };
    const auto submitted = [](const char* number) {
        return !gConn.query("SELECT 提交审批日期 FROM 零星工程立项记录 WHERE 立项编号 = ?", {QString(number)})
                    .isNull(0, "提交审批日期");
    };
    EXPECT_EQ(period("GG-01(2026)-00000001"), "15天");
    // Opened for the marked row, it acts on that project.
    ui::clickCell(fresh, 2, 8);   // 修改
    ASSERT_EQ(w->sheet->shown().number, "LH-01(2026)-00000002");
    ui::replaceText(w->sheet->periodBox, "20天");
    ui::press(w->sheet->saveButton);
    EXPECT_EQ(period("LH-01(2026)-00000002"), "20天");
    EXPECT_EQ(period("GG-01(2026)-00000001"), "15天");
    ui::press(w->sheet->submitButton);
    EXPECT_TRUE(submitted("LH-01(2026)-00000002"));
    EXPECT_FALSE(submitted("GG-01(2026)-00000001"));
    EXPECT_FALSE(w->sheet->isVisible());
}

TEST_F(ApplicationWindowTest, SubmissionCopiesTheCategoryPathAndOpensItsFirstOrEveryStep)
{
    // A sequential category whose steps start at 5, and one without steps.
    exec("INSERT INTO 零星工程项目类别 (类别, 字, 平行) VALUES ('电梯改造', 'DT', 0);\n"
         "INSERT INTO 零星工程立项审批环节设置 (类别, 序, 部门, 岗位, 决策) VALUES ('电梯改造', 7, 'D01', 'P0101', 1);\n"
         "INSERT INTO 零星工程立项审批环节设置 (类别, 序, 部门, 岗位, 决策) VALUES ('电梯改造', 5, 'D01', 'P0103', 0);\n"
         "INSERT INTO 零星工程项目类别 (类别, 字, 平行) VALUES ('无路径', 'WL', 0);\n");
    ProjectApplicationWindow* w = open();
    const QString lift = saveNew(w, "3幢电梯改造", "电梯改造");
    const QString facade = saveNew(w, "外墙", "房屋本体维修");
    const QString none = saveNew(w, "无路径的工程", "无路径");
    ui::press(w->sheet->backButton);

    ui::clickCell(grid(w, State::New), newRowOf(w, lift), 9);   // 提交
    const RecordSet path = gConn.query("SELECT 序, 岗位, 决策 FROM 零星工程审批路径 WHERE 编号 = ? ORDER BY 序", {lift});
    ASSERT_EQ(path.count(), 2);
    EXPECT_EQ(path.toInt(0, "序"), 5);
    EXPECT_EQ(path.toInt(1, "决策"), 1);
    const RecordSet opened = gConn.query("SELECT 序, 岗位, 审批人, 审批日期, 同意 FROM 零星工程审批表 WHERE 编号 = ?", {lift});
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.toInt(0, "序"), 5);
    EXPECT_EQ(opened.text(0, "岗位"), "P0103");
    EXPECT_TRUE(opened.isNull(0, "审批日期"));
    EXPECT_EQ(gConn.query("SELECT 提交审批日期 FROM 零星工程立项记录 WHERE 立项编号 = ?", {lift}).dateTime(0, "提交审批日期"),
              QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    // It left the new list for the in-approval list.
    EXPECT_EQ(newRowOf(w, facade) > 0, true);
    EXPECT_EQ(newRowOf(w, lift), 0);
    EXPECT_EQ(column(grid(w, State::InApproval), 1).last(), lift);
    EXPECT_EQ(w->countLabels[1]->text(), "3");

    // Parallel: every step is open at once.
    ui::clickCell(grid(w, State::New), newRowOf(w, facade), 9);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程审批路径 WHERE 编号 = ?", {facade}).toInt(), 2);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程审批表 WHERE 编号 = ? AND 审批日期 IS NULL", {facade}).toInt(), 2);

    // No steps: refused, nothing written, still new.
    ui::clickCell(grid(w, State::New), newRowOf(w, none), 9);
    EXPECT_EQ(dialogs->last(), "无路径类别的审批路径没有设置，请联系系统管理员");
    EXPECT_GT(newRowOf(w, none), 0);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程审批路径 WHERE 编号 = ?", {none}).toInt(), 0);
    EXPECT_TRUE(gConn.query("SELECT 提交审批日期 FROM 零星工程立项记录 WHERE 立项编号 = ?", {none}).isNull(0, "提交审批日期"));

    // Submitted meanwhile at another workstation: not submitted twice, the lists are read again.
    ui::clickCell(grid(w, State::New), 1, 2);
    const int first = newRowOf(w, "GG-01(2026)-00000001");
    auto other = secondConnection();
    EXPECT_EQ(submit(*other, "GG-01(2026)-00000001", QDateTime(QDate(2026, 12, 13), QTime(9, 0))), Submission::Submitted);
    ui::clickCell(grid(w, State::New), first, 9);
    EXPECT_EQ(dialogs->last(), "这个工程立项已被其他用户提交或作废，列表已重新读入。");
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程审批路径 WHERE 编号 = 'GG-01(2026)-00000001'").toInt(), 2);
    EXPECT_EQ(newRowOf(w, "GG-01(2026)-00000001"), 0);
}

TEST_F(ApplicationWindowTest, VoidingAsksAndOnlyVoidsANewApplication)
{
    ProjectApplicationWindow* w = open();
    FlexGrid* fresh = grid(w, State::New);
    dialogs->answers.enqueue(vbNo);
    ui::clickCell(fresh, 1, 10);
    EXPECT_EQ(dialogs->last(), "确认要作废工程立项“GG-01(2026)-00000001”吗？");
    EXPECT_EQ(fresh->Rows(), 3);
    EXPECT_TRUE(gConn.query("SELECT 作废日期 FROM 零星工程立项记录 WHERE ID = 1").isNull(0, "作废日期"));

    dialogs->answers.enqueue(vbYes);
    ui::clickCell(fresh, 1, 10);
    EXPECT_EQ(column(fresh, 1), QStringList({"LH-01(2026)-00000002"}));
    EXPECT_EQ(w->countLabels[0]->text(), "1");
    const RecordSet voided = gConn.query("SELECT 工程名称, 作废日期, CzyDH, UpdateDate FROM 零星工程立项记录 WHERE 立项编号 = 'GG-01(2026)-00000001'");
    EXPECT_EQ(voided.text(0, "工程名称"), "1幢屋面防水修补");
    EXPECT_EQ(voided.dateTime(0, "作废日期"), QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    EXPECT_EQ(voided.dateTime(0, "UpdateDate"), QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    EXPECT_EQ(voided.text(0, "CzyDH"), "0101");

    // Submitted elsewhere after the list was read: the voiding is refused.
    auto other = secondConnection();
    ASSERT_EQ(submit(*other, "LH-01(2026)-00000002", QDateTime(QDate(2026, 12, 13), QTime(9, 30))), Submission::Submitted);
    dialogs->answers.enqueue(vbYes);
    ui::clickCell(fresh, 1, 10);
    EXPECT_EQ(dialogs->last(), "这个工程立项已被其他用户提交或作废，列表已重新读入。");
    EXPECT_TRUE(gConn.query("SELECT 作废日期 FROM 零星工程立项记录 WHERE 立项编号 = 'LH-01(2026)-00000002'").isNull(0, "作废日期"));
    EXPECT_TRUE(column(grid(w, State::InApproval), 1).contains("LH-01(2026)-00000002"));
}

TEST_F(ApplicationWindowTest, ViewsAreReadOnlyAfterSubmissionAndProgressListsTheOpenedSteps)
{
    ProjectApplicationWindow* w = open();
    ui::press(w->navButtons[int(State::InApproval)]);
    ui::doubleClickCell(grid(w, State::InApproval), 1, 2);
    ApplicationSheet* s = w->sheet;
    ASSERT_TRUE(s->isVisible());
    EXPECT_EQ(s->titleLabel->text(), "审批中工程");
    EXPECT_EQ(s->numberLabel->text(), "工程编号【GG-01(2026)-00000003】");
    EXPECT_TRUE(s->nameBox->isReadOnly());
    for (QPushButton* b : {s->saveButton, s->submitButton, s->voidButton, s->addFileButton, s->removeFileButton})
        EXPECT_FALSE(b->isVisible());
    ui::press(s->backButton);

    ui::clickCell(grid(w, State::InApproval), 1, 9);   // 审批情况
    FlexGrid* g = w->progressPanel->grid;
    ASSERT_TRUE(w->progressPanel->isVisible());
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(row(g, 1, 0, 4), QStringList({"1", "工程部 派工调度员 张伟", "2026-11-25", "同意", "同意"}));
    EXPECT_EQ(row(g, 2, 0, 4), QStringList({"2", "工程部 工程部经理 王建国", "等待审批", "", ""}));
    ui::press(w->progressPanel->backButton);
    EXPECT_FALSE(w->progressPanel->isVisible());

    // The rejected list's 审批情况 is on column 8; its number is in column 2.
    ui::press(w->navButtons[int(State::Rejected)]);
    ui::clickCell(grid(w, State::Rejected), 1, 8);
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(row(g, 2, 3, 4), QStringList({"不同意", "门禁仍在保修期内，请联系原厂维修。"}));
    ui::clickCell(grid(w, State::Rejected), 1, 7);
    EXPECT_EQ(s->titleLabel->text(), "未通过工程");
    EXPECT_EQ(s->numberLabel->text(), "工程编号【GG-01(2026)-00000007】");
}

// An empty file is never stored as an attachment (the approval sheet refuses it alike): refused
// when chosen, and when emptied after it was listed the save is refused and writes nothing.
TEST_F(ApplicationWindowTest, AnEmptyFileIsNeverStoredAsAnAttachment)
{
    ProjectApplicationWindow* w = open();
    ApplicationSheet* s = w->sheet;
    const QString empty = dir->path() + "/空白.txt", later = dir->path() + "/说明.txt";
    for (const auto& [path, bytes] : {std::pair{empty, QByteArray()}, std::pair{later, QByteArray("说明")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ui::press(w->newButton);
    ui::replaceText(s->nameBox, "1幢单元门更换");
    chooseCategory(s, "绿化改造");
    dialogs->openNames.enqueue(empty);
    ui::press(s->addFileButton);
    EXPECT_EQ(dialogs->last(), "这个文件是空的，没有作为附件保存：" + empty);
    EXPECT_EQ(s->fileGrid->Rows(), 1);

    dialogs->openNames.enqueue(later);
    ui::press(s->addFileButton);
    ASSERT_EQ(s->fileGrid->Rows(), 2);
    QFile(later).resize(0);
    const int projects = gConn.scalar("SELECT COUNT(*) FROM 零星工程立项记录").toInt();
    dialogs->clear();
    ui::press(s->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"这个文件是空的，没有作为附件保存：" + later});
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程立项记录").toInt(), projects);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程附件 WHERE 附件内容 IS NULL").toInt(), 0);
}

TEST_F(ApplicationWindowTest, AttachmentsAreStoredWholeAndStagedInsideTheTempFolder)
{
    ProjectApplicationWindow* w = open();
    ApplicationSheet* s = w->sheet;
    // A file of several megabytes, chosen with the file dialog, stored with the new application.
    QByteArray bytes(3 * 1024 * 1024 + 17, '\0');
    QRandomGenerator rng(24);
    for (char& b : bytes)
        b = char(rng.bounded(256));
    const QString chosen = dir->path() + "/现场照片.jpg";
    {
        QFile f(chosen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ui::press(w->newButton);
    ui::replaceText(s->nameBox, "1幢单元门更换");
    chooseCategory(s, "绿化改造");
    dialogs->openNames.enqueue(chosen);
    ui::press(s->addFileButton);
    ASSERT_EQ(s->fileGrid->Rows(), 2);
    EXPECT_EQ(row(s->fileGrid, 1, 0, 3), QStringList({chosen, "立项申请", "查看", ""}));
    ui::press(s->saveButton);
    const QString number = s->shown().number;
    const RecordSet stored = gConn.query("SELECT ID, 性质, 附件名称, 附件内容 FROM 零星工程附件 WHERE 编号 = ?", {number});
    ASSERT_EQ(stored.count(), 1);
    EXPECT_EQ(stored.text(0, "性质"), "申请");
    EXPECT_EQ(stored.text(0, "附件名称"), "现场照片.jpg");
    EXPECT_EQ(stored.value(0, "附件内容").toByteArray(), bytes);
    const qint64 id = stored.value(0, "ID").toLongLong();
    ASSERT_EQ(s->fileGrid->Rows(), 2);
    EXPECT_EQ(row(s->fileGrid, 1, 0, 2), QStringList({"现场照片.jpg", "申请", "查看"}));

    // 查看 fetches it into a folder of its own below Temp, byte for byte.
    ui::clickCell(s->fileGrid, 1, 2);
    const QString staged = AppPath() + "/Temp/" + QString::number(id) + "/现场照片.jpg";
    QFile copy(staged);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << staged.toStdString();
    EXPECT_EQ(copy.readAll(), bytes);
    EXPECT_EQ(copy.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::ExeOwner), 0);

    // Files other windows stored under hostile names land inside the staging folder.
    const QString longName = QString(250, QChar(0x5DE5)) + ".pdf";   // 754 bytes: too long for a file name
    const QStringList names{"../x", "a:b", longName, "run.sh"};
    for (const QString& n : names)
        gConn.insert("零星工程附件", {{"编号", number}, {"性质", "审批"}, {"附件名称", n}, {"附件内容", QByteArray("data-" + n.toUtf8())}});
    ui::clickCell(grid(w, State::New), newRowOf(w, number), 8);   // the sheet lists them anew
    ASSERT_EQ(s->fileGrid->Rows(), 6);
    const QString root = QDir(AppPath() + "/Temp").canonicalPath();
    for (int r = 2; r <= 5; ++r) {
        const qint64 fileId = s->fileGrid->TextMatrix(r, 3).toLongLong();
        dialogs->clear();
        ui::doubleClickCell(s->fileGrid, r, 0);
        const QDir folder(AppPath() + "/Temp/" + QString::number(fileId));
        const QStringList files = folder.entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1) << r;
        EXPECT_TRUE(folder.canonicalPath().startsWith(root + "/"));
        EXPECT_LE(files[0].toUtf8().size(), 255);
        QFile f(folder.filePath(files[0]));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("data-" + names[r - 2].toUtf8()));
        if (r == 2) {
            EXPECT_EQ(files[0], "x");
        } else if (r == 3) {
            EXPECT_EQ(files[0], "a_b");
        } else if (r == 4) {
            EXPECT_TRUE(files[0].endsWith(".pdf"));
        }
        // A script is staged but not handed to the desktop.
        EXPECT_EQ(!dialogs->messages.isEmpty(), r == 5);
    }
    EXPECT_FALSE(QFile::exists(AppPath() + "/x"));
}

TEST_F(ApplicationWindowTest, AddressPickerWritesTickedBuildingsAndRooms)
{
    ProjectApplicationWindow* w = open();
    ApplicationSheet* s = w->sheet;
    ui::press(w->newButton);
    ui::press(s->addressButton);
    ProjectAddressPicker* p = s->addressPicker;
    ASSERT_TRUE(p->isVisible());
    EXPECT_EQ(p->officeBox->currentText(), "01 翠湖花园管理处");
    // Buildings in the order of their address parts by length, each with its rooms.
    ASSERT_NE(p->tree->node("$101"), nullptr);
    EXPECT_EQ(p->tree->node("$101")->text(0), "翠湖花园1幢");
    EXPECT_EQ(p->tree->node("@10101")->text(0), "101室");
    EXPECT_EQ(p->tree->node("@20102")->text(0), "102");   // no 字
    EXPECT_EQ(p->tree->topLevelItem(2)->text(0), "翠湖花园10幢");
    auto tick = [&](const QString& key) {
        ui::clickNode(p->tree, key);
        ui::key(p->tree, Qt::Key_Space, " ");
    };
    tick("@10101");
    tick("@10102");
    tick("$102");
    tick("@30501");
    ui::press(p->okButton);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(s->addressBox->text(), "翠湖花园1幢(101室,102室),翠湖花园2幢,翠湖花园10幢(501室)");
}

}

// Pasted into the sheet: a text longer than its column stays whole, is named at once and is
// refused by the save; line breaks in a one-line box become blanks, never stored.
TEST_F(ApplicationWindowTest, PastedTextsAreKeptWholeAndOnOneLine)
{
    ProjectApplicationWindow* w = open();
    ApplicationSheet* s = w->sheet;
    ui::press(w->newButton);
    const int before = gConn.scalar("SELECT COUNT(*) FROM 零星工程立项记录").toInt();
    ui::paste(s->nameBox, "\r\n6幢电梯井道\r\n照明\n");
    EXPECT_EQ(s->nameBox->text(), "6幢电梯井道 照明");
    chooseCategory(s, "公共设施维修");
    const QString period = QString(4999, QChar(0x5929)) + QString::fromUtf8("尾");
    dialogs->clear();
    ui::paste(s->periodBox, period);
    EXPECT_EQ(dialogs->notices, QStringList{"“工程期限”最多可输入 100 个字，现有 5000 个。"});
    EXPECT_EQ(s->periodBox->text(), period);
    dialogs->clear();
    ui::press(s->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"“工程期限”最多可输入 100 个字，现有 5000 个。"});
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程立项记录").toInt(), before);

    QTest::keyClick(s->periodBox, Qt::Key_A, Qt::ControlModifier);
    ui::paste(s->periodBox, "三十天\n");
    dialogs->clear();
    ui::press(s->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
    const RecordSet r = gConn.query("SELECT 工程名称, 工程期限 FROM 零星工程立项记录 ORDER BY ID DESC");
    EXPECT_EQ(r.text(0, "工程名称"), "6幢电梯井道 照明");
    EXPECT_EQ(r.text(0, "工程期限"), "三十天");
}

namespace {

// The entry of a list or tree reached from its first one with the arrow keys (Right opens a
// branch on the way), as a user without the mouse does.
void walkTo(QAbstractItemView* view, const std::function<bool()>& reached)
{
    ui::key(view, Qt::Key_Home);
    auto* tree = qobject_cast<QTreeWidget*>(view);
    for (int i = 0; i < 100 && !reached(); ++i) {
        QTreeWidgetItem* at = tree ? tree->currentItem() : nullptr;
        ui::key(view, at && at->childCount() > 0 && !at->isExpanded() ? Qt::Key_Right : Qt::Key_Down);
    }
    ASSERT_TRUE(reached());
}

// Both clicks of a double click at a point of the view; the second only when the first left the
// view on the screen (a list put away by the click gets no second one).
void doubleClickAt(QAbstractItemView* view, const QRect& r)
{
    ASSERT_FALSE(r.isEmpty());
    ui::mouseClick(view->viewport(), r.center());
    if (!view->isVisible())
        return;
    ui::leftButton(view->viewport(), QEvent::MouseButtonDblClick, r.center());
    ui::leftButton(view->viewport(), QEvent::MouseButtonRelease, r.center());
}

}

// Every pick list and tree of the window and its sheet: the arrow keys reach an entry and Enter
// picks it, and a double click picks as well; the list goes away and the focus is back on the
// button that opened it.
TEST_F(ApplicationWindowTest, PickListsAndTreesPickOnEnterAndOnADoubleClick)
{
    ProjectApplicationWindow* w = open();
    ApplicationSheet* s = w->sheet;
    ui::press(w->newButton);
    ProjectAddressPicker* address = s->addressPicker;
    struct Case {
        const char* name;
        QPushButton* button;                   // opens the list
        QAbstractItemView* view;
        std::function<bool()> shown;           // the list (or its picker) is on the screen
        QLineEdit* box;                        // where the pick is written
        QString byEnter, byDoubleClick;        // the entry each way picks (a node key in a tree)
        QString afterEnter, afterDoubleClick;  // the box after each
    };
    const Case cases[] = {
        {"工程类别", s->categoryButton, s->categoryList, [s] { return s->categoryList->isVisible(); }, s->categoryBox,
         "房屋本体维修", "公共设施维修", "房屋本体维修", "公共设施维修"},
        // The kinds turned on are kept: Enter turns on 消防, the double click 电梯 beside it.
        {"急修项目", s->urgentButton, s->urgentList, [s] { return s->urgentList->isVisible(); }, s->urgentBox, "消防",
         "电梯", "消防", "电梯 消防"},
        // A node taken by Enter or a double click is ticked; the ticks stay.
        {"报修地址", s->addressButton, address->tree, [address] { return address->isVisible(); }, s->addressBox,
         "@10102", "$102", "翠湖花园1幢(102室)", "翠湖花园1幢(102室),翠湖花园2幢"},
        {"管理项目", w->officeButton, w->officeList, [w] { return w->officeList->isVisible(); }, w->officeBox,
         "02 锦江苑管理处", "01 翠湖花园管理处", "02 锦江苑管理处", "01 翠湖花园管理处"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* tree = qobject_cast<TreeView*>(c.view);
        auto* list = qobject_cast<QListWidget*>(c.view);
        const auto isAt = [&](const QString& entry) {
            return [=] {
                if (tree)
                    return TreeView::key(tree->currentItem()) == entry;
                return list->currentItem() && list->currentItem()->text() == entry;
            };
        };
        for (const bool byKeys : {true, false}) {
            SCOPED_TRACE(byKeys ? "Enter" : "double click");
            ui::press(c.button);
            ASSERT_TRUE(c.shown());
            c.view->setFocus();
            if (byKeys) {
                walkTo(c.view, isAt(c.byEnter));
                ui::key(c.view, Qt::Key_Return);
            } else if (tree) {
                QTreeWidgetItem* node = tree->node(c.byDoubleClick);
                ASSERT_NE(node, nullptr);
                tree->scrollToItem(node);
                doubleClickAt(c.view, tree->visualItemRect(node));
            } else {
                QListWidgetItem* item = list->findItems(c.byDoubleClick, Qt::MatchExactly).value(0);
                ASSERT_NE(item, nullptr);
                list->scrollToItem(item);
                doubleClickAt(c.view, list->visualItemRect(item));
            }
            EXPECT_FALSE(c.shown());
            EXPECT_EQ(c.box->text(), byKeys ? c.afterEnter : c.afterDoubleClick);
            QWidget* focused = QApplication::focusWidget();
            EXPECT_EQ(focused, c.button) << (focused ? focused->metaObject()->className() : "none");
        }
    }
}

// Each list or tree of the sheet opened by Enter on its ▼ takes the focus on an entry: Down
// moves, Esc closes it back on its ▼.
TEST_F(ApplicationWindowTest, EveryDropDownOfTheSheetOpensWithTheKeysInItAndClosesOnEsc)
{
    ProjectApplicationWindow* w = open();
    ApplicationSheet* s = w->sheet;
    ui::press(w->newButton);
    struct Case {
        const char* name;
        QPushButton* button;
        QAbstractItemView* view;
        QWidget* shown;   // what opens: the list, or the picker holding it
    };
    const Case cases[] = {
        {"工程类别", s->categoryButton, s->categoryList, s->categoryList},
        {"急修项目", s->urgentButton, s->urgentList, s->urgentList},
        {"报修地址", s->addressButton, s->addressPicker->tree, s->addressPicker},
        {"管理项目", w->officeButton, w->officeList, w->officeList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.button->isVisible());
        c.button->setFocus(Qt::TabFocusReason);
        QWidget* at = ui::keyOnFocus(Qt::Key_Return);
        EXPECT_EQ(at, c.view) << (at ? at->metaObject()->className() : "nothing") << " " << (at ? at->objectName().toStdString() : "");
        ASSERT_TRUE(c.shown->isVisible());
        const QModelIndex first = c.view->currentIndex();
        EXPECT_TRUE(first.isValid());
        ui::keyOnFocus(Qt::Key_Down);
        EXPECT_NE(c.view->currentIndex(), first) << "Down moves";
        EXPECT_EQ(ui::keyOnFocus(Qt::Key_Escape), c.button);
        EXPECT_FALSE(c.shown->isVisible());
    }
}

/*
 * Drives the equipment statistics window against a small register and checks which pieces it
 * lists. Each test opens the window, sets conditions by mouse and keyboard, presses the count
 * button and reads the result back from the grid, a message or an exported workbook. One fixture
 * inserts six pieces in three departments, and most expected lists follow from those rows; the
 * other loads the demo company instead. Conditions stay in the window from one count to the next,
 * so within a test the steps build on each other and their order matters.
 */
#include "equipment/statistics_window.h"
#include "equipment_fixture.h"
#include "support/export_xlsx_read.h"
#include "services/grid_export.h"
#include "support/stored_time_tips.h"
#include "support/ui_actions.h"
#include <QCheckBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QListWidget>
#include <QTreeWidgetItemIterator>

namespace {
// Ticks or unticks a node's box as the user does: click on it, then the space bar.
#define TICK_NODE(tree, key)                                                                             \
    do {                                                                                                 \
        CLICK_NODE(tree, key);                                                                           \
        QTest::keyClick((tree), Qt::Key_Space);                                                          \
    } while (0)

// Departments: 总部 A with 工程部 B below it; categories 1 with 11 below it, and 2.
class StatisticsTest : public DbTest {
protected:
    // Six pieces, each there for a case: A1 alone has a supplier, A2 is the only broken one, B1 is
    // scrapped and has a quote in its name, B3 has category 9, which the category table lacks, and
    // no state. Adding or changing a row shifts the expected lists and row counts in nearly all
    // the tests below.
    void SetUp() override
    {
        // The base fixture goes first, as the inserts need the database it prepares.
        DbTest::SetUp();
        exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('A', '总部', 1);\n"
             "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('B', '工程部', 2);\n"
             "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('C', '客服部', 3);\n"
             "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('B', 'A', '2020-01-01 00:00:00');\n"
             "INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('1', '水泵', NULL, 0);\n"
             "INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('11', '消防泵', '1', 1);\n"
             "INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('2', '电梯', NULL, 0);\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 型号, 设备状态, 启用日期, 设备供应商) VALUES ('A', '1', 'A1', '水泵', 'ISG', '正常', '2019-05-01 00:00:00', '恒达');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 设备状态) VALUES ('A', '2', 'A2', '客梯', '故障');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 设备状态, 报废日期) VALUES ('B', '11', 'B1', '消防泵''甲', '报废', '2024-01-01 00:00:00');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 设备状态) VALUES ('B', '1', 'B2', '水泵', '正常');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('B', '9', 'B3', '无类别');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 设备状态) VALUES ('C', '2', 'C1', '货梯', '正常')");
    }
    EquipmentStatisticsWindow* open() { return openWindow<EquipmentStatisticsWindow>(1200, 900); }
    // The codes in the order shown, which is what the tests compare. Row 0 holds the headers, so
    // reading starts at row 1 and a grid with only headers gives an empty list.
    static QStringList codes(const FlexGrid* g)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, EquipmentStatisticsWindow::ColCode);
        return out;
    }
    // Clicks the entry with exactly this text. The assertion ends only this helper, not the
    // calling test, so a missing entry is reported as a failure while the test goes on.
    static void select(QListWidget* list, const QString& text)
    {
        const auto items = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
    }
    // Clicks a check box on its box.
    static void tick(QCheckBox* box)
    {
        // A hidden or disabled box would ignore the click, and the test would then fail later for
        // no visible reason.
        ASSERT_TRUE(box->isVisible() && box->isEnabled());
        // The box is drawn at the left edge; the middle of a wide check box can lie beyond its
        // text, where a click does not toggle it.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    static QStringList lines(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
};
}

TEST_F(StatisticsTest, ListsAndRefusals)
{
    auto* f = open();
    EXPECT_EQ(outline(f->departmentTree), (QStringList{"A 总部", "  B 工程部", "C 客服部"}));
    // Five names for six pieces: 水泵 belongs to both A1 and B2 but is listed once. 无类别 is offered
    // although its piece has no known category and is left out of the counts.
    EXPECT_EQ(lines(f->nameList), (QStringList{"客梯", "无类别", "水泵", "消防泵'甲", "货梯"}));
    // B3 has no state, and that adds no empty entry.
    EXPECT_EQ(lines(f->stateList), (QStringList{"报废", "故障", "正常"}));
    EXPECT_FALSE(f->categoryTree->isEnabled());
    EXPECT_EQ(f->conditionsButton->text(), "隐藏条件");

    // Each case starts from what the one before left ticked: C stays ticked from the second on,
    // and each later case unticks the previous condition before ticking its own, so just one
    // condition lacks a choice.
    struct Case {
        std::function<void()> setUp;
        QString message;
    } cases[] = {
        {[] {}, "请选择统计的部门或者你没有的查看勾选部门的权限！"},
        {[&] { TICK_NODE(f->departmentTree, "$C"); tick(f->categoryCheck); }, "请选择设备类别！"},
        {[&] { TICK_NODE(f->categoryTree, "ROOT"); TICK_NODE(f->categoryTree, "ROOT");
               tick(f->categoryCheck); tick(f->nameCheck); },
         "请选择设备名称！"},
        {[&] { tick(f->nameCheck); tick(f->stateCheck); },
         "请选择设备状态！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        c.setUp();
        // Drops the message of the previous case, so that the count of one below belongs to this
        // press.
        dialogs->clear();
        PRESS(f->countButton);
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages[0].text, c.message);
        EXPECT_EQ(dialogs->messages[0].title, "veltrane");
        EXPECT_EQ(dialogs->messages[0].flags & vbInformation, vbInformation);
        // A refused count leaves just the header row.
        EXPECT_EQ(f->resultGrid->Rows(), 1);
    }
}

TEST_F(StatisticsTest, ConditionsNarrowTheRegister)
{
    auto* f = open();
    // Ticking 总部 with 节点联动 ticks 工程部 too; the ticked departments' own equipment is listed,
    // scrapped pieces included, pieces without a known category not.
    TICK_NODE(f->departmentTree, "$A");
    EXPECT_EQ(f->departmentTree->node("$B")->checkState(0), Qt::Checked);
    PRESS(f->countButton);
    // Of the five pieces in A and B, only B3 is missing, for its category 9.
    EXPECT_EQ(codes(f->resultGrid), (QStringList{"A1", "A2", "B1", "B2"}));
    EXPECT_EQ(f->resultGrid->TextMatrix(1, 0), "1");
    EXPECT_EQ(f->resultGrid->TextMatrix(1, EquipmentStatisticsWindow::ColCategory), "水泵");
    // Stored with a time of midnight, shown as the date alone.
    EXPECT_EQ(f->resultGrid->TextMatrix(1, 9), "2019-05-01");
    EXPECT_EQ(f->resultGrid->TextMatrix(1, EquipmentStatisticsWindow::ColSupplier), "恒达");
    EXPECT_EQ(f->resultGrid->TextMatrix(3, EquipmentStatisticsWindow::ColName), "消防泵'甲");
    // Every second row is shaded from column 4 on.
    EXPECT_EQ(f->resultGrid->CellBackColor(2, 4), QColor(208, 218, 250));
    EXPECT_EQ(f->resultGrid->CellBackColor(2, 15), QColor(208, 218, 250));
    EXPECT_NE(f->resultGrid->CellBackColor(2, 3), QColor(208, 218, 250));
    EXPECT_NE(f->resultGrid->CellBackColor(1, 4), QColor(208, 218, 250));

    // The cases run in order on the same window, starting with A and B ticked. For example, the
    // first unticks A alone and leaves B, and the second ticks A again, so both departments count
    // from there on.
    struct Case {
        std::function<void()> change;
        QStringList expected;
    } cases[] = {
        // Without 节点联动 only the clicked department changes.
        {[&] { tick(f->departmentLinkCheck); TICK_NODE(f->departmentTree, "$A"); }, {"B1", "B2"}},
        // Categories: 1 with 节点联动 brings 11 along.
        {[&] { TICK_NODE(f->departmentTree, "$A"); tick(f->categoryCheck); TICK_NODE(f->categoryTree, "S1"); },
         {"A1", "B1", "B2"}},
        // States alone restrict, whatever is selected among the names.
        {[&] { select(f->nameList, "客梯"); tick(f->categoryCheck);
               tick(f->stateCheck); select(f->stateList, "报废"); select(f->stateList, "故障"); },
         {"A2", "B1"}},
        // Names, quotes included.
        {[&] { tick(f->stateCheck); tick(f->nameCheck);
               // Clears the earlier pick of 客梯, which would otherwise bring A2 into the result.
               f->nameList->clearSelection(); select(f->nameList, "消防泵'甲"); select(f->nameList, "水泵"); },
         {"A1", "B1", "B2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.join(",").toStdString());
        c.change();
        PRESS(f->countButton);
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
        EXPECT_EQ(codes(f->resultGrid), c.expected);
    }

    // The name filter, while names are a condition.
    typeText(f->nameFilterBox, "泵");
    EXPECT_EQ(lines(f->nameList), (QStringList{"水泵", "消防泵'甲"}));
    retype(f->nameFilterBox, "%");
    // Taken as a wildcard, the % would match every name; taken literally it matches none, as no
    // name contains one.
    EXPECT_EQ(f->nameList->count(), 0) << "a % is a character, not a wildcard";
}

TEST_F(StatisticsTest, ExportReadBackFromTheWorkbook)
{
    auto* f = open();
    tick(f->allDepartmentsCheck);
    PRESS(f->countButton);
    // The header and five pieces: all but B3.
    ASSERT_EQ(f->resultGrid->Rows(), 6);
    PRESS(f->excelButton);
    auto* excel = Forms::instance<ExportWindow>();
    ASSERT_NE(excel, nullptr);
    EXPECT_EQ(excel->titleBox->text(), "设备信息");
    EXPECT_EQ(excel->sheetNameBox->text(), "设备信息");
    const QString path = dir->filePath("设备信息.xlsx");
    excel->show();
    retype(excel->fileBox, path);
    PRESS(excel->okButton);
    const XlsxRead x = readXlsx(path);
    ASSERT_TRUE(x.ok) << x.error.toStdString();
    EXPECT_EQ(x.text("A1"), "设备信息");
    EXPECT_EQ(x.text("A4"), "序");
    EXPECT_EQ(x.text("B4"), "设备类型");
    EXPECT_EQ(x.text("P4"), "设备供应商");
    // The title is in row 1 and the headers in row 4, so five pieces fill rows 5 to 9. Grid row r
    // lands in sheet row r + 4, and grid column 0 in column A: B1, third in the grid, is in row 7.
    EXPECT_EQ(x.lastRow, 9);
    EXPECT_EQ(x.text("C5"), "A1");
    EXPECT_EQ(x.text("D5"), "水泵");
    EXPECT_EQ(x.text("J5"), "2019-05-01");
    EXPECT_EQ(x.text("D7"), "消防泵'甲");
    EXPECT_EQ(x.text("C9"), "C1");
    closeForm(excel);
}

namespace {
// Derived from the plain database fixture, so the six pieces above do not add to the demo
// company's counts.
class DemoRegisterTest : public DbTest {};
}

TEST_F(StatisticsTest, TextsOfEveryScriptShowAsStoredAlsoOverALongerListBefore)
{
    // Names and models of every script (a byte-order mark leading and trailing, characters of
    // four bytes, empty), numbers stored as numbers; listed after a longer list.
    const QStringList pieces[] = {
        {"C2", "Pump-1", "é型"},       {"C3", "泵😀", "😀"},    {"C4", QString(QChar(0xfeff)) + "泵", "型" + QString(QChar(0xfeff))},
        {"C5", "", QString(QChar(0xfeff))}, {"C6", "水泵", "ISG"},
    };
    for (const QStringList& p : pieces)
        gConn.execute("INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 型号, 使用年限, 保养周期) VALUES ('C', '2', ?, ?, ?, 8, 2.5)",
                      {p[0], p[1], p[2]});
    auto* f = open();
    TICK_NODE(f->departmentTree, "$A");
    TICK_NODE(f->departmentTree, "$C");
    PRESS(f->countButton);
    // The header, four pieces of A and B, and six of C. Unticking A next takes B along through
    // 节点联动, leaving a shorter list in the same grid, where nothing of the longer one may remain.
    ASSERT_EQ(f->resultGrid->Rows(), 11);
    TICK_NODE(f->departmentTree, "$A");
    PRESS(f->countButton);
    EXPECT_EQ(codes(f->resultGrid), (QStringList{"C1", "C2", "C3", "C4", "C5", "C6"}));
    for (int i = 0; i < int(std::size(pieces)); ++i) {
        SCOPED_TRACE(pieces[i].join(' ').toStdString());
        // C1 takes row 1, so the first added piece, C2, is in row 2.
        const int row = i + 2;
        EXPECT_EQ(f->resultGrid->TextMatrix(row, 0), QString::number(row));
        // Each text as the library decodes it (a leading byte-order mark dropped).
        EXPECT_EQ(f->resultGrid->TextMatrix(row, EquipmentStatisticsWindow::ColName), QString::fromUtf8(pieces[i][1].toUtf8()));
        EXPECT_EQ(f->resultGrid->TextMatrix(row, 4), QString::fromUtf8(pieces[i][2].toUtf8()));
        EXPECT_EQ(f->resultGrid->TextMatrix(row, 11), "8");
        EXPECT_EQ(f->resultGrid->TextMatrix(row, 12), "2.5");
        EXPECT_EQ(f->resultGrid->TextMatrix(row, EquipmentStatisticsWindow::ColSupplier), "");
    }
}

TEST_F(DemoRegisterTest, DemoCompanyHasARegisterToWorkWith)
{
    loadDemo();
    auto* f = openWindow<EquipmentStatisticsWindow>(1200, 900);
    QTest::mouseClick(f->allDepartmentsCheck, Qt::LeftButton, {}, QPoint(8, f->allDepartmentsCheck->height() / 2));
    PRESS(f->countButton);
    EXPECT_EQ(f->resultGrid->Rows() - 1, 308);
    QTest::mouseClick(f->stateCheck, Qt::LeftButton, {}, QPoint(8, f->stateCheck->height() / 2));
    const auto scrapped = f->stateList->findItems("报废", Qt::MatchExactly);
    ASSERT_EQ(scrapped.size(), 1);
    QTest::mouseClick(f->stateList->viewport(), Qt::LeftButton, {}, f->stateList->visualItemRect(scrapped[0]).center());
    PRESS(f->countButton);
    EXPECT_EQ(f->resultGrid->Rows() - 1, 15);
    // Three levels of categories; every piece with a category of the tree.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备类别 WHERE 级别 = 2").toInt(), 6);
    // The window leaves out pieces whose category is unknown, so the demo data must not contain
    // such codes.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备 WHERE 类型 NOT IN (SELECT 编号 FROM 设备类别)").toInt(), 0);
    EXPECT_GT(gConn.scalar("SELECT COUNT(*) FROM 设备资料档案 WHERE 文件 IS NOT NULL").toInt(), 40);
    EXPECT_GT(gConn.scalar("SELECT COUNT(*) FROM 设备监控项目").toInt(), 100);
}

TEST_F(StatisticsTest, ConditionsCanBeHiddenAndShownAgain)
{
    auto* f = open();
    ASSERT_TRUE(f->conditionsPanel->isVisible());
    const int top = f->resultGrid->geometry().top();
    PRESS(f->conditionsButton);
    EXPECT_EQ(f->conditionsButton->text(), "显示条件");
    EXPECT_FALSE(f->conditionsPanel->isVisible());
    QApplication::processEvents();
    // The resize, with events processed before and after it, makes the window lay itself out again
    // before the grid's position is read.
    f->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_LT(f->resultGrid->geometry().top(), top) << "the grid moves up to the top";
    PRESS(f->conditionsButton);
    EXPECT_EQ(f->conditionsButton->text(), "隐藏条件");
    EXPECT_TRUE(f->conditionsPanel->isVisible());
}

TEST_F(StatisticsTest, NumberCategoryCodeAndNameStayInViewWhenScrolledSideways)
{
    auto* f = openWindow<EquipmentStatisticsWindow>(700, 800);
    tick(f->allDepartmentsCheck);
    PRESS(f->countButton);
    FlexGrid* g = f->resultGrid;
    ASSERT_EQ(g->Rows(), 6);
    EXPECT_EQ(g->FixedRows(), 1);
    QStringList headers;
    for (int c = 0; c < 4; ++c)
        headers << g->TextMatrix(0, c);
    EXPECT_EQ(headers, (QStringList{"序", "设备类型", "设备编号", "设备名称"}));

    // Where the user sees a row's code, at the left edge, whichever way the grid has scrolled.
    const auto codeSeenAt = [g](int row) {
        const int x = g->twipsToPixels(g->ColWidth(0) + g->ColWidth(1)) + g->twipsToPixels(g->ColWidth(2)) / 2;
        const int y = g->cellRect(row, 4).center().y();
        return g->viewport()->pos() + QPoint(x, y);
    };
    ui::clickCell(g, 2, 5);
    ui::pressKey(g, Qt::Key_End);
    // End went to the last column, which forces the grid to scroll sideways.
    ASSERT_EQ(g->Col(), 15);
    ASSERT_GT(g->horizontalScrollBar()->value(), 0) << "the window is too wide for the test";
    ui::clickAt(g, codeSeenAt(2));
    EXPECT_EQ(g->Row(), 2);
    // Had the code column scrolled away, the click would have hit a later column.
    EXPECT_EQ(g->Col(), 2);
    EXPECT_EQ(g->Text(), "A2");
    // Back at the start, the first scrolling column is not hidden behind them.
    ui::pressKey(g, Qt::Key_Right);
    ui::pressKey(g, Qt::Key_Right);
    // Two steps right from column 2, across the edge between the fixed and the scrolling columns.
    EXPECT_EQ(g->Col(), 4);
    // Column 4 must begin where the four fixed ones end, with 4 pixels of tolerance.
    EXPECT_GE(g->cellRect(2, 4).left(), g->twipsToPixels(g->ColWidth(0) + g->ColWidth(1) + g->ColWidth(2) + g->ColWidth(3)) - 4);
    // The second row is shaded from column 4 on, never in the four that stay.
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(g->CellBackColor(2, c) == QColor(208, 218, 250), c >= 4) << c;
}

TEST_F(StatisticsTest, AStoredDateThatIsNoRealDateShowsEmptyWithTheStoredTextOnHover)
{
    if (testingOnPostgres())
        GTEST_SKIP() << "the server keeps only real dates in its date columns";
    // Written by another program into the embedded database.
    gConn.execute("UPDATE 设备 SET 启用日期 = ?, 保修截止日期 = ? WHERE 编号 = ?",
                  {QString("2019-02-29 00:00:00"), QString("2030-04-31"), "A2"});
    auto* f = open();
    TICK_NODE(f->departmentTree, "$A");
    PRESS(f->countButton);
    auto* g = f->resultGrid;
    ASSERT_EQ(codes(g).mid(0, 2), (QStringList{"A1", "A2"}));
    // The columns are found by their header text; -1 remains if a header is missing, and the
    // assertions below stop the test then.
    int started = -1, warranty = -1;
    for (int c = 1; c < g->Cols(); ++c) {
        if (g->TextMatrix(0, c) == "启用日期")
            started = c;
        if (g->TextMatrix(0, c) == "保修截止日期")
            warranty = c;
    }
    ASSERT_GT(started, 0);
    ASSERT_GT(warranty, 0);
    expectTimeTips(g, {
                          {1, started, ""},
                          {2, started, "启用日期不是有效的日期时间：2019-02-29 00:00:00"},
                          {2, warranty, "保修截止日期不是有效的日期时间：2030-04-31"},
                      });
    // The real date in the neighbouring row still shows as usual.
    EXPECT_EQ(g->TextMatrix(1, started), "2019-05-01");
}

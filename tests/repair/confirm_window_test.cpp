/*
 * Drives the confirmation window with simulated clicks, keys and typing, then checks its widgets
 * and the rows of PG派工单. A click on a row of MSFlexGrid1 loads that order's sheet into Label2 and
 * MSFlexGrid2, Command3 opens the overlay Picture1, and Command1 stores the text of Text1 while
 * Command4 closes without storing. Test orders go into the table before open(), because the list
 * is expected to show them at once. Some tests change the table through a second connection while
 * the window is open, so that what it shows is out of date.
 */
#include "app/globals.h"
#include "dispatch_orders.h"
#include "ui_driver.h"
#include <QApplication>
#include "grid_cells.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "repair/confirm_window.h"
#include "widgets/twips.h"
#include "support/db_fixture.h"
#include "support/stored_time_tips.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

using testorders::at;

namespace {

// Fixture that builds orders fit for the list, opens the window and reads results back. order()
// reads the table itself, so a check on it does not depend on what the window displays.
class ConfirmTest : public DbTest {
protected:
    // An order of the department that was dispatched, closed and visited.
    qint64 due(const QString& number, const testorders::Fields& extra = {})
    {
        testorders::Fields f = {{"派工日期", at(10)}, {"是否销单", 1}, {"销单日期", at(11)}, {"是否回访", 1},
                                {"回访时间", at(12)}};
        // The extra fields come last because they have to win: with {"是否回访", 0} the order must end
        // up unvisited although the base list says 1.
        f << extra;
        return testorders::add(number, f);
    }
    // The window shown on screen, as the menu opens it.
    frm维修服务任务单确认* open()
    {
        auto* f = Forms::show<frm维修服务任务单确认>();
        f->resize(1280, 780);
        f->show();
        f->activateWindow();
        QApplication::processEvents();
        return f;
    }
    // Texts of one column from top to bottom without the fixed header row, so a list with no
    // orders gives an empty QStringList. The order is kept, which lets one comparison check
    // content and sorting.
    static QStringList column(FlexGrid* g, int c)
    {
        QStringList out;
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            out << g->TextMatrix(r, c);
        return out;
    }
    // A real mouse click, since it is the click that loads the sheet. Rows count from the header
    // at 0, so the first order is row 1.
    static void click(frm维修服务任务单确认* f, int row)
    {
        ui::clickCell(f->MSFlexGrid1, row, 1);
    }
    RecordSet order(const QString& number)
    {
        return gConn.query("SELECT 确认人, 确认时间, 确认情况 FROM PG派工单 WHERE 编号 = ?", {number});
    }
};

}

// Orders 3 and 1 qualify and are added in reverse, so the result also proves the sorting by
// number. The other five miss one condition each: another department, not visited, not closed,
// already confirmed, and no dispatch date.
TEST_F(ConfirmTest, ListsOnlyTheDepartmentsClosedVisitedUnconfirmedOrders)
{
    due("00000003");
    due("00000001");
    due("00000002", {{"部门编号", "D02"}});
    due("00000004", {{"是否回访", 0}});
    due("00000005", {{"是否销单", 0}});
    due("00000006", {{"确认时间", at(12, 15)}});
    due("00000007", {{"派工日期", testorders::null()}});
    auto* f = open();
    EXPECT_EQ(column(f->MSFlexGrid1, 1), QStringList({"00000001", "00000003"}));
    EXPECT_EQ(column(f->MSFlexGrid1, 0), QStringList({"1", "2"}));
    EXPECT_EQ(f->MSFlexGrid1->ColWidth(24), 0);
    EXPECT_FALSE(f->Command3->isEnabled());
    EXPECT_EQ(f->StatusPanel(2)->text(), "工程部经理 王建国");
}

TEST_F(ConfirmTest, RowCellsFollowTheirColumns)
{
    due("00000001", {{"备注", ""}, {"人工费", 120.5}, {"材料费", 35}, {"维修完成", 1}, {"是否签字", 1},
                     {"费用自理", 1}, {"预约时间", at(12, 14, 5)}, {"维修人", "维保单位"}, {"评价", "很满意"}});
    due("00000002", {{"维修完成", testorders::null()}, {"联系电话", testorders::null()}});
    // As doubles 0.1 + 0.2 gives 0.30000000000000004, so column 20 must round or add in decimal to
    // show 0.3.
    due("00000003", {{"人工费", 0.1}, {"材料费", 0.2}, {"维修完成", 0}});
    auto* f = open();
    auto* g = f->MSFlexGrid1;
    // Entries are row, column and expected text. Column 20 is the sum of 18 and 19, as in 120.5 +
    // 35 = 155.5, and order 2, added without fees, shows 0 in the three columns rather than
    // blanks.
    expectCells(g, {
        {1, 2, "是"}, {2, 2, ""},                          // a 备注, even empty, marks a follow-up order
        {1, 6, "2026-12-13 08:00"}, {1, 9, "2026-12-12 14:05"}, {2, 9, ""},
        {1, 12, "是"}, {2, 12, "否"}, {3, 12, "否"},
        {1, 14, "维保单位"}, {1, 15, "有"}, {2, 15, ""}, {1, 16, "很满意"},
        {1, 18, "120.5"}, {1, 19, "35"}, {1, 20, "155.5"},
        {2, 18, "0"}, {2, 19, "0"}, {2, 20, "0"},
        {3, 20, "0.3"},
        {1, 21, "是"}, {2, 21, ""}, {2, 5, ""},
    });
    EXPECT_EQ(g->ColAlignment(18), flexAlignRightCenter);
    EXPECT_EQ(g->FixedAlignment(4), flexAlignCenterCenter);
}

// The row height follows whichever of 报修内容 (column 7) and 建议 (column 17) needs more lines. Order 3
// has the longer advice and order 4 the longer content, so neither field may simply overwrite the
// height the other asked for.
TEST_F(ConfirmTest, LongContentOrAdviceMakesTheRowTallerNeverLower)
{
    due("00000001");
    due("00000002", {{"报修内容", QString(60, QChar(0x6C34))}});
    due("00000003", {{"报修内容", QString(60, QChar(0x6C34))}, {"建议", QString(200, QChar(0x597D))}});
    due("00000004", {{"报修内容", QString(200, QChar(0x6C34))}, {"建议", "好"}});
    auto* f = open();
    auto* g = f->MSFlexGrid1;
    const int unit = g->RowHeight(0);
    const int normal = g->RowHeight(1);
    // Lines needed times the height of one line. The division drops the fraction and 1 is added: a
    // text 2.4 columns wide gives 2 + 1 = 3 lines, and one narrower than the column gives 1.
    const auto expected = [&](const QString& text, int col) {
        return (g->textWidthTwips(text) / g->ColWidth(col) + 1) * unit;
    };
    EXPECT_EQ(normal, g->RowHeight(0));
    EXPECT_EQ(g->RowHeight(2), expected(QString(60, QChar(0x6C34)), 7));
    EXPECT_GT(g->RowHeight(2), normal);
    EXPECT_EQ(g->RowHeight(3), expected(QString(200, QChar(0x597D)), 17));
    EXPECT_GT(g->RowHeight(3), g->RowHeight(2));
    EXPECT_EQ(g->RowHeight(4), expected(QString(200, QChar(0x6C34)), 7));
}

// Clicks a well filled order first and a sparse one second, so the second half also proves that
// texts, marks and answers of the first are replaced and not left standing.
TEST_F(ConfirmTest, DetailPanelShowsTheOrderAndItsAnswers)
{
    due("00000001", {{"报修部位", "公共部位"}, {"派工日期", at(10, 9, 30)}, {"派工人", "张伟"},
                     {"维修开始时间", at(11, 8)}, {"维修结束时间", at(11, 9, 45)}, {"维修人", "0104"},
                     {"故障现象", "阀芯磨损"}, {"维修情况", "更换阀芯"}, {"材料消耗", "阀芯[1]"},
                     {"材料费", 35}, {"维修完成", 1}, {"费用自理", 1}, {"是否签字", 1},
                     {"评价", "满意"}, {"建议", "无"}, {"回访方式", "电话回访"}, {"回访人", "李秀英"}});
    due("00000002", {{"维修完成", testorders::null()}, {"未完成原因", "缺配件"}, {"是否签字", 0},
                     {"联系电话", testorders::null()}});
    // The employee row supplies the name for box 11. Two answers belong to 00000001; the third is
    // filed under 00000009 and must stay out, so the answer grid is expected to have 3 rows, the
    // header and two answers.
    exec("INSERT INTO 员工档案 (工号, 姓名) VALUES ('0104', '刘洋');\n"
         "INSERT INTO PG维修回访记录 (任务单编号, 回访内容, 选项, 意见) VALUES ('00000001', '是否准时', '准时', '');\n"
         "INSERT INTO PG维修回访记录 (任务单编号, 回访内容, 选项, 意见) VALUES ('00000001', '意见', '', '很好');\n"
         "INSERT INTO PG维修回访记录 (任务单编号, 回访内容, 选项, 意见) VALUES ('00000009', '别的单', 'x', '');");
    auto* f = open();
    ui::replaceText(f->Text1, "typed before");
    click(f, 1);
    struct Case {
        int box;
        QString text;
    };
    // Index of the Label2 box and its expected text; values not given above come from
    // testorders::add. Box 6 shows seconds and an unpadded hour, 9:30:00, unlike the other times.
    // Box 17 is the total of 15 and 16, 0 + 35 = 35.
    const Case cases[] = {
        {0, "张三"}, {1, "翠湖花园1幢101室"}, {2, "13800000000"}, {3, "水龙头漏水"}, {4, "公共部位"},
        {5, "2026-12-13 08:00"}, {6, "2026-12-10 9:30:00"}, {7, "张伟"}, {8, ""},
        {9, "2026-12-11 08:00"}, {10, "2026-12-11 09:45"}, {11, "0104 刘洋"}, {12, "阀芯磨损"},
        {13, "更换阀芯"}, {14, "阀芯[1]"}, {15, "0"}, {16, "35"}, {17, "35"}, {18, ""},
        {19, "有"}, {20, "满意"}, {21, "无"}, {22, "电话回访"}, {23, "李秀英"}, {24, "2026-12-12 09:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        EXPECT_EQ(f->Label2(c.box)->text(), c.text);
    }
    // isHidden() asks for the label's own flag. The overlay has not been opened here, and
    // isVisible() would be false for a child of a hidden parent whatever its own state.
    EXPECT_FALSE(f->Label1(30)->isHidden());   // completed
    EXPECT_TRUE(f->Label1(32)->isHidden());
    EXPECT_FALSE(f->Label1(31)->isHidden());   // paid service
    EXPECT_TRUE(f->Text1->toPlainText().isEmpty());
    EXPECT_TRUE(f->Command3->isEnabled());
    ASSERT_EQ(f->MSFlexGrid2->Rows(), 3);
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 1), "是否准时");
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 2), "准时");
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(2, 3), "很好");
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(2, 0), "2");
    // A one-line box takes the width of its text.
    EXPECT_GE(f->Label2(1)->width(), f->Label2(1)->fontMetrics().horizontalAdvance("翠湖花园1幢101室"));

    click(f, 2);
    EXPECT_EQ(f->Label2(18)->text(), "缺配件");
    EXPECT_EQ(f->Label2(19)->text(), "无");
    EXPECT_EQ(f->Label2(2)->text(), "");
    EXPECT_EQ(f->Label2(16)->text(), "0");
    EXPECT_TRUE(f->Label1(30)->isHidden());
    EXPECT_FALSE(f->Label1(32)->isHidden());   // Null 维修完成 counts as unfinished
    EXPECT_TRUE(f->Label1(31)->isHidden());
    EXPECT_EQ(f->MSFlexGrid2->Rows(), 1);       // no answers: header only
}

// The sheet adds the name when the stored value is a number found in 员工档案; a value without a match
// is shown as it stands. Column 14 of the list keeps the stored value in the three cases.
TEST_F(ConfirmTest, RepairmanBoxNamesWhoWasSent)
{
    exec("INSERT INTO 员工档案 (工号, 姓名) VALUES ('0107', '何军')");
    const struct {
        const char* repairman;
        QString shown;
    } cases[] = {
        {"0107", "0107 何军"},
        {"维保单位", "维保单位"},
        {"0999", "0999"},   // nobody of that number on file: the number alone
    };
    int n = 0;
    // Pads the counter to eight digits, so 1 becomes 00000001. As the list is sorted by number,
    // case n lands on row n.
    for (const auto& c : cases)
        due(QString("%1").arg(++n, 8, 10, QChar('0')), {{"维修人", c.repairman}});
    auto* f = open();
    for (int row = 1; row <= n; ++row) {
        SCOPED_TRACE(row);
        click(f, row);
        EXPECT_EQ(f->Label2(11)->text(), cases[row - 1].shown);
        EXPECT_EQ(f->MSFlexGrid1->TextMatrix(row, 14), QString::fromUtf8(cases[row - 1].repairman));
    }
}

TEST_F(ConfirmTest, LongOpinionIsWrappedUnderItsCaption)
{
    due("00000001");
    const QString opinion = QString("希望以后维修前先电话确认时间，").repeated(8);
    gConn.execute("INSERT INTO PG维修回访记录 (任务单编号, 回访内容, 选项, 意见) VALUES (?, ?, ?, ?)",
                  {"00000001", "是否准时", "准时", ""});
    gConn.execute("INSERT INTO PG维修回访记录 (任务单编号, 回访内容, 选项, 意见) VALUES (?, ?, ?, ?)",
                  {"00000001", "其他意见和建议", "", opinion});
    auto* f = open();
    click(f, 1);
    ui::press(f->Command3);
    FlexGrid* g = f->MSFlexGrid2;
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(g->TextMatrix(0, 3), "报修人的意见和建议");
    EXPECT_EQ(g->TextMatrix(2, 3), opinion);
    // The opinion's column ends inside the sheet, its caption on screen.
    const QRect cell = g->cellRect(2, 3);
    EXPECT_GT(cell.width(), 0);
    EXPECT_LE(cell.right(), g->viewport()->width());
    // The whole opinion shows: its row is as many lines high as the text needs.
    EXPECT_GE(g->RowHeight(2), 2 * g->RowHeight(1));
    // The text width in whole columns plus one, as for the list's rows. It is a minimum, since
    // wrapping can leave the end of a line unused and so need a further line.
    EXPECT_GE(g->RowHeight(2), (g->textWidthTwips(opinion) / g->ColWidth(3) + 1) * g->RowHeight(0));
}

// Removing a row shifts the ones below it up. After 00000002 goes, row 2 holds 00000003; after
// that goes too, row 2 no longer exists and the highlight falls back to row 1. In both steps the
// loaded order must be the highlighted one, or the next confirmation would go to another order.
TEST_F(ConfirmTest, AfterConfirmingTheActionsFollowTheHighlightedRow)
{
    due("00000001", {{"报修人", "甲"}});
    due("00000002", {{"报修人", "乙"}});
    due("00000003", {{"报修人", "丙"}});
    auto* f = open();
    click(f, 2);
    ui::press(f->Command3);
    ui::replaceText(f->Text1, "乙已回访");
    ui::press(f->Command1);
    // 00000003 moved up into the highlighted row; its sheet is the one shown and opened.
    ASSERT_EQ(column(f->MSFlexGrid1, 1), QStringList({"00000001", "00000003"}));
    EXPECT_EQ(f->MSFlexGrid1->Row(), 2);
    EXPECT_EQ(f->Label2(0)->text(), "丙");
    EXPECT_EQ(f->shownOrderNo(), "00000003");
    ui::press(f->Command3);
    EXPECT_TRUE(f->Picture1->isVisible());
    EXPECT_TRUE(f->Text1->toPlainText().isEmpty());
    ui::replaceText(f->Text1, "丙已回访");
    ui::press(f->Command1);
    EXPECT_EQ(order("00000003").text(0, "确认情况"), "丙已回访");
    // The last row confirmed: the previous row is highlighted and followed.
    ASSERT_EQ(column(f->MSFlexGrid1, 1), QStringList({"00000001"}));
    EXPECT_EQ(f->MSFlexGrid1->Row(), 1);
    EXPECT_EQ(f->Label2(0)->text(), "甲");
    EXPECT_TRUE(f->Command3->isEnabled());
    EXPECT_TRUE(order("00000001").isNull(0, "确认时间"));
}

TEST_F(ConfirmTest, EmptyListOffersNothingToOpen)
{
    auto* f = open();
    EXPECT_EQ(f->MSFlexGrid1->Rows(), 1);
    ui::mouseClick(f->MSFlexGrid1->viewport(), QPoint(20, 20));
    EXPECT_FALSE(f->Command3->isEnabled());
    EXPECT_EQ(f->shownOrderId(), 0);
}

TEST_F(ConfirmTest, ConfirmingStoresTheTextAndTakesTheRowOff)
{
    due("00000001");
    due("00000002");
    due("00000003");
    auto* f = open();
    click(f, 2);
    ui::press(f->Command3);
    EXPECT_TRUE(f->Picture1->isVisible());

    ui::press(f->Command1);   // nothing typed
    EXPECT_TRUE(dialogs->saw("请输入您回访的情况"));
    EXPECT_TRUE(order("00000002").isNull(0, "确认时间"));
    EXPECT_TRUE(f->Picture1->isVisible());

    // The apostrophe would end a string literal if the text were pasted into the SQL, so the text
    // must come back unchanged.
    const QString typed = "业主说 \"很好\"，O'Brien 也满意";
    ui::replaceText(f->Text1, typed);
    ui::press(f->Command1);
    const RecordSet rs = order("00000002");
    EXPECT_EQ(rs.text(0, "确认人"), "王建国");
    EXPECT_EQ(rs.dateTime(0, "确认时间"), QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    EXPECT_EQ(rs.text(0, "确认情况"), typed);
    EXPECT_EQ(column(f->MSFlexGrid1, 1), QStringList({"00000001", "00000003"}));
    EXPECT_EQ(column(f->MSFlexGrid1, 0), QStringList({"1", "2"}));
    EXPECT_FALSE(f->Picture1->isVisible());
    EXPECT_TRUE(f->Command1->isEnabled());
    EXPECT_TRUE(order("00000001").isNull(0, "确认时间"));
}

TEST_F(ConfirmTest, ConfirmingTheLastRowLeavesTheHeader)
{
    due("00000001");
    auto* f = open();
    click(f, 1);
    ui::press(f->Command3);
    ui::replaceText(f->Text1, "已再次回访");
    ui::press(f->Command1);
    EXPECT_EQ(f->MSFlexGrid1->Rows(), 1);
    EXPECT_FALSE(f->Command1->isEnabled());
    EXPECT_FALSE(f->Picture1->isVisible());
}

// Here the arrow key moves the highlight without loading a sheet, so the current row and the shown
// order differ. Command1 has to act on the order whose sheet the user read, not on Row().
TEST_F(ConfirmTest, ConfirmsTheOrderShownNotTheCurrentRow)
{
    due("00000001");
    due("00000002");
    auto* f = open();
    click(f, 1);
    ui::press(f->Command3);
    f->MSFlexGrid1->setFocus();
    ui::key(f->MSFlexGrid1, Qt::Key_Down);   // moved without loading it
    ASSERT_EQ(f->MSFlexGrid1->Row(), 2);
    ui::replaceText(f->Text1, "看过了");
    ui::press(f->Command1);
    EXPECT_EQ(order("00000001").text(0, "确认情况"), "看过了");
    EXPECT_TRUE(order("00000002").isNull(0, "确认时间"));
    EXPECT_EQ(column(f->MSFlexGrid1, 1), QStringList({"00000002"}));
}

// Another user confirms 00000001 after its sheet was loaded here. The window must notice this when
// storing, keep the first person and text, say so once with the order's number, and still take the
// row off the list.
TEST_F(ConfirmTest, SecondConfirmationNeverReplacesTheFirst)
{
    due("00000001");
    due("00000002");
    auto* f = open();
    click(f, 1);
    ui::press(f->Command3);
    auto other = secondConnection();
    ASSERT_EQ(other->execute("UPDATE PG派工单 SET 确认人 = ?, 确认时间 = ?, 确认情况 = ? WHERE 编号 = ?",
                             {"刘洋", at(13, 9, 50), "先确认了", "00000001"}),
              1);
    other->close();
    ui::replaceText(f->Text1, "后来的确认");
    ui::press(f->Command1);
    EXPECT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->last().contains("00000001"));
    const RecordSet rs = order("00000001");
    EXPECT_EQ(rs.text(0, "确认人"), "刘洋");
    EXPECT_EQ(rs.text(0, "确认情况"), "先确认了");
    EXPECT_EQ(column(f->MSFlexGrid1, 1), QStringList({"00000002"}));
    EXPECT_FALSE(f->Picture1->isVisible());
}

// Closing with Command4 hides the overlay but leaves the text in Text1 and the order unconfirmed.
// Loading an order is what clears the text.
TEST_F(ConfirmTest, CancelKeepsTheTypedText)
{
    due("00000001");
    auto* f = open();
    click(f, 1);
    ui::press(f->Command3);
    ui::replaceText(f->Text1, "还没写完");
    ui::press(f->Command4);
    EXPECT_FALSE(f->Picture1->isVisible());
    EXPECT_EQ(f->Text1->toPlainText(), "还没写完");
    EXPECT_TRUE(order("00000001").isNull(0, "确认时间"));
}

// PanelHeight is in twips and widget sizes are in pixels, hence the conversions. An overlay 40
// pixels higher than the sheet needs no scroll bar; one of 400 pixels does, and the bar's range is
// the part of the sheet that does not fit, in twips.
TEST_F(ConfirmTest, PanelScrollsOnlyWhenTheOverlayIsLower)
{
    due("00000001");
    auto* f = open();
    click(f, 1);
    ui::press(f->Command3);
    const int panel = widgets::px(f, frm维修服务任务单确认::PanelHeight);
    f->resize(1400, panel + 200);
    f->Picture1->resize(f->Picture1->width(), panel + 40);
    EXPECT_TRUE(f->VScroll1->isHidden());
    EXPECT_EQ(f->Picture2->y(), 0);

    f->Picture1->resize(f->Picture1->width(), 400);
    ASSERT_FALSE(f->VScroll1->isHidden());
    EXPECT_EQ(f->VScroll1->value(), 0);
    EXPECT_EQ(f->VScroll1->x(), f->Picture2->width());
    EXPECT_EQ(f->VScroll1->maximum(), frm维修服务任务单确认::PanelHeight - widgets::twips(f, 400));
    f->VScroll1->setValue(f->VScroll1->maximum());
    // Scrolled to the end, the sheet's bottom edge meets the overlay's; one pixel is allowed for
    // rounding between twips and pixels.
    EXPECT_NEAR(f->Picture2->y() + f->Picture2->height(), f->Picture1->height(), 1);
    // The text box and buttons follow the overlay's size.
    EXPECT_EQ(f->Command4->y(), 400 - widgets::px(f, 500));
    EXPECT_LT(f->Command1->x(), f->Command4->x());
}

TEST_F(ConfirmTest, DemoManagerHasOrdersToConfirm)
{
    loadDemo();
    auto* f = open();
    const QStringList listed = column(f->MSFlexGrid1, 1);
    for (const char* n : {"00000211", "00000212", "00000213"})
        EXPECT_TRUE(listed.contains(n)) << n;
    // indexOf() counts from the first order and the grid from its header, hence the + 1. A missing
    // number would give -1 and so read row 0, the header.
    EXPECT_EQ(f->MSFlexGrid1->TextMatrix(listed.indexOf("00000213") + 1, 2), "是");   // the follow-up order
    click(f, listed.indexOf("00000211") + 1);
    EXPECT_GT(f->MSFlexGrid2->Rows(), 1);
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

// Order 1 gets three times that no calendar has; order 2 keeps its own and must show no tips. The
// sound times of order 1, such as column 6, must show none either.
TEST_F(ConfirmTest, AStoredTimeThatIsNoRealDateShowsEmptyWithTheStoredTextOnHover)
{
    if (testingOnPostgres())
        GTEST_SKIP() << "the server keeps only real dates in its time columns";
    due("00000001");
    due("00000002");
    // Written by another program into the embedded database.
    gConn.execute("UPDATE PG派工单 SET 预约时间 = ?, 维修结束时间 = ?, 回访时间 = ? WHERE 编号 = ?",
                  {QString("2026-12-32 10:00"), QString("2015-02-30 25:61"), QString("2026-13-01"), "00000001"});
    auto* f = open();
    expectTimeTips(f->MSFlexGrid1, {
                                       {1, 6, ""},
                                       {1, 9, "预约时间不是有效的日期时间：2026-12-32 10:00"},
                                       {1, 10, ""},
                                       {1, 11, "完成时间不是有效的日期时间：2015-02-30 25:61"},
                                       {2, 9, ""},
                                       {2, 11, ""},
                                   });
    click(f, 1);
    EXPECT_EQ(f->Label2(8)->text(), "");
    EXPECT_EQ(f->Label2(10)->text(), "");
    EXPECT_EQ(f->Label2(24)->text(), "");
    expectTimeTips({
        {f->Label2(5), ""},
        {f->Label2(8), "预约时间不是有效的日期时间：2026-12-32 10:00"},
        {f->Label2(10), "完成时间不是有效的日期时间：2015-02-30 25:61"},
        {f->Label2(24), "回访时间不是有效的日期时间：2026-13-01"},
    });
    // The next order's boxes keep none of it.
    click(f, 2);
    expectTimeTips({{f->Label2(8), ""}, {f->Label2(10), ""}, {f->Label2(24), ""}});
}

// Two ways a click can fail to load an order while another one is on the sheet. In both, the
// earlier order must not stay confirmable under the newly chosen row.
TEST_F(ConfirmTest, AClickedOrderThatCannotBeReadLeavesNothingToConfirm)
{
    due("00000001", {{"报修人", "甲"}});
    due("00000002", {{"报修人", "乙"}});
    due("00000003", {{"报修人", "丙"}});
    auto* f = open();
    click(f, 1);
    ASSERT_EQ(f->Label2(0)->text(), "甲");
    auto other = secondConnection();

    // Gone from the register meanwhile: the list is read again and nothing is shown.
    other->execute("DELETE FROM PG派工单 WHERE 编号 = '00000002'");
    click(f, 2);
    EXPECT_EQ(dialogs->texts(), QStringList{"任务单 00000002 已不存在，列表已刷新。"});
    EXPECT_EQ(column(f->MSFlexGrid1, 1), QStringList({"00000001", "00000003"}));
    EXPECT_EQ(f->shownOrderId(), 0);
    EXPECT_EQ(f->Label2(0)->text(), "");
    EXPECT_FALSE(f->Command3->isEnabled());

    // The read fails: the sheet of the order shown before is cleared, not kept for 确认.
    click(f, 1);
    ASSERT_EQ(f->shownOrderNo(), "00000001");
    dialogs->clear();
    // Removes the answers' table while PG派工单 stays readable, so loading 00000003, now on row 2,
    // breaks although its own row exists.
    other->execute("DROP TABLE PG维修回访记录");
    click(f, 2);
    EXPECT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(f->MSFlexGrid1->Row(), 2);
    EXPECT_EQ(f->shownOrderId(), 0);
    EXPECT_EQ(f->shownOrderNo(), "");
    for (int box : {0, 1, 3, 11, 18, 20})
        EXPECT_EQ(f->Label2(box)->text(), "") << box;
    EXPECT_TRUE(f->Label1(30)->isHidden());
    EXPECT_TRUE(f->Label1(32)->isHidden());
    EXPECT_EQ(f->MSFlexGrid2->Rows(), 1);
    EXPECT_FALSE(f->Command3->isEnabled());
    EXPECT_FALSE(f->Command1->isEnabled());
    EXPECT_TRUE(order("00000001").isNull(0, "确认时间"));
}

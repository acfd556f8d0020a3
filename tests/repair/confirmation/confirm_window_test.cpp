/*
 * Exercises ConfirmationWindow with input events and compares its list, its sheet and the
 * confirmation stored in PG派工单. Choosing a row of orderList by click or arrow key loads that order
 * into the sheet; detailButton then opens confirmPanel, where confirmButton writes the text of
 * confirmationBox and cancelButton leaves the table alone. After a write the row goes and the
 * order that takes the highlight is loaded. Other tests feed the window data it has to survive:
 * times that are no dates, fees too large for a double, and rows changed or removed by a second
 * connection.
 */
#include "app/globals.h"
#include "../dispatch_orders.h"
#include "../ui_driver.h"
#include <QApplication>
#include "../grid_cells.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "repair/confirmation/confirm_window.h"
#include "widgets/twips.h"
#include "support/db_fixture.h"
#include "support/stored_time_tips.h"
#include "../panel_checks.h"
#include "../unmarked_rows.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>

using testorders::at;

namespace {

// Fixture with the steps the tests share: add an order fit for the list, open the window, pick a
// row, and read either a grid column or the stored confirmation.
class ConfirmTest : public DbTest {
protected:
    // An order of the department that was dispatched, closed and visited.
    qint64 due(const QString& number, const testorders::Fields& extra = {})
    {
        // The base state meets the list's conditions, with no confirmation time given. Days 10, 11
        // and 12 keep dispatch, closing and visit in sequence, before day 13 on which the tests
        // confirm.
        testorders::Fields f = {{"派工日期", at(10)}, {"是否销单", 1}, {"销单日期", at(11)}, {"是否回访", 1},
                                {"回访时间", at(12)}};
        // Appended after the base values so that a field named in both takes the caller's value;
        // {"是否销单", 0} relies on this to make an order that is not closed.
        f << extra;
        return testorders::add(number, f);
    }
    // The window shown on screen, as the menu opens it.
    ConfirmationWindow* open()
    {
        auto* f = Forms::show<ConfirmationWindow>();
        f->resize(1280, 780);
        f->show();
        f->activateWindow();
        // Runs the pending show, resize and activation events, so that clicks, keys and measured
        // widths meet a window that is already laid out.
        QApplication::processEvents();
        return f;
    }
    // Starts below the fixed header, so the first text belongs to grid row 1, and a list without
    // orders yields an empty QStringList. Tests that turn an index of this list into a row have to
    // add 1.
    static QStringList column(FlexGrid* g, int c)
    {
        QStringList out;
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            out << g->TextMatrix(r, c);
        return out;
    }
    // Clicks the cell of the order number. The row is a grid row, with the header at 0.
    static void click(ConfirmationWindow* f, int row)
    {
        ui::clickCell(f->orderList, row, 1);
    }
    // Reads the confirmation from the table; a Null 确认时间 means that the order is still
    // unconfirmed.
    RecordSet order(const QString& number)
    {
        return gConn.query("SELECT 确认人, 确认时间, 确认情况 FROM PG派工单 WHERE 编号 = ?", {number});
    }
};

}

// Two orders qualify and five are each kept out by a single field, so a lost condition in the
// list's query shows up as one particular extra number. 00000003 is added before 00000001 to prove
// that the list sorts.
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
    EXPECT_EQ(column(f->orderList, 1), QStringList({"00000001", "00000003"}));
    EXPECT_EQ(column(f->orderList, 0), QStringList({"1", "2"}));
    // Column 24 is part of the grid but has no width, so the user does not see it.
    EXPECT_EQ(f->orderList->ColWidth(24), 0);
    // No row has been chosen yet, so there is no sheet to open.
    EXPECT_FALSE(f->detailButton->isEnabled());
    EXPECT_EQ(f->userPanel->text(), "工程部经理 王建国");
}

// The line number shows whole past two digits, on the screen as the user scrolls to it.
TEST_F(ConfirmTest, TheLineNumberShowsWholeInALongList)
{
    // One transaction for the 120 inserts spares a commit for each of them. It has to be committed
    // before open() so that the window reads finished data.
    Transaction t(gConn);
    for (int i = 1; i <= 120; ++i)
        due(QString("%1").arg(i, 8, 10, QChar('0')));
    t.commit();
    auto* f = open();
    FlexGrid* g = f->orderList;
    // The header and 120 orders make 121 rows, which takes the line number to three digits.
    ASSERT_GE(g->Rows(), 121);
    click(f, 1);
    expectLineNumbersWhole(g);
}

// Order 1 fills the optional fields, order 2 has Null in two of them and order 3 has a stored 0
// and fractional fees. Null and 0 in 维修完成 must both read 否.
TEST_F(ConfirmTest, RowCellsFollowTheirColumns)
{
    due("00000001", {{"备注", ""}, {"人工费", 120.5}, {"材料费", 35}, {"维修完成", 1}, {"是否签字", 1},
                     {"费用自理", 1}, {"预约时间", at(12, 14, 5)}, {"维修人", "维保单位"}, {"评价", "很满意"}});
    due("00000002", {{"维修完成", testorders::null()}, {"联系电话", testorders::null()}});
    // The binary sum of 0.1 and 0.2 prints as 0.30000000000000004 at full precision; the total
    // column is expected to say 0.3.
    due("00000003", {{"人工费", 0.1}, {"材料费", 0.2}, {"维修完成", 0}});
    auto* f = open();
    auto* g = f->orderList;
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

// Both 报修内容 and 建议 can stretch a row, and the taller of the two decides. Order 3 tests this with
// the longer advice, order 4 with the longer content.
TEST_F(ConfirmTest, LongContentOrAdviceMakesTheRowTallerNeverLower)
{
    due("00000001");
    due("00000002", {{"报修内容", QString(60, QChar(0x6C34))}});
    due("00000003", {{"报修内容", QString(60, QChar(0x6C34))}, {"建议", QString(200, QChar(0x597D))}});
    due("00000004", {{"报修内容", QString(200, QChar(0x6C34))}, {"建议", "好"}});
    auto* f = open();
    auto* g = f->orderList;
    const int unit = g->RowHeight(0);
    const int normal = g->RowHeight(1);
    // Mirrors the height rule: whole column widths in the text, plus one, times the header's
    // height. A text of 3.2 widths gives 3 + 1 = 4 lines.
    const auto expected = [&](const QString& text, int col) {
        return (g->textWidthTwips(text) / g->ColWidth(col) + 1) * unit;
    };
    EXPECT_EQ(normal, g->RowHeight(0));
    EXPECT_EQ(g->RowHeight(2), expected(QString(60, QChar(0x6C34)), 7));
    EXPECT_GT(g->RowHeight(2), normal);
    EXPECT_EQ(g->RowHeight(3), expected(QString(200, QChar(0x597D)), 17));
    EXPECT_GT(g->RowHeight(3), g->RowHeight(2));
    // The one character of 建议 fits on a single line and must not pull the height back down.
    EXPECT_EQ(g->RowHeight(4), expected(QString(200, QChar(0x6C34)), 7));
}

// The first order fills the sheet and the second leaves much of it blank, so anything that loading
// fails to reset would show up after the second click.
TEST_F(ConfirmTest, DetailPanelShowsTheOrderAndItsAnswers)
{
    due("00000001", {{"报修部位", "公共部位"}, {"派工日期", at(10, 9, 30)}, {"派工人", "张伟"},
                     {"维修开始时间", at(11, 8)}, {"维修结束时间", at(11, 9, 45)}, {"维修人", "0104"},
                     {"故障现象", "阀芯磨损"}, {"维修情况", "更换阀芯"}, {"材料消耗", "阀芯[1]"},
                     {"材料费", 35}, {"维修完成", 1}, {"费用自理", 1}, {"是否签字", 1},
                     {"评价", "满意"}, {"建议", "无"}, {"回访方式", "电话回访"}, {"回访人", "李秀英"}});
    due("00000002", {{"维修完成", testorders::null()}, {"未完成原因", "缺配件"}, {"是否签字", 0},
                     {"联系电话", testorders::null()}});
    // The last answer belongs to another order number and must not reach the answer list. The
    // employee row lets box 11 show a name beside the number 0104.
    exec("INSERT INTO 员工档案 (工号, 姓名) VALUES ('0104', '刘洋');\n"
         "INSERT INTO PG维修回访记录 (任务单编号, 回访内容, 选项, 意见) VALUES ('00000001', '是否准时', '准时', '');\n"
         "INSERT INTO PG维修回访记录 (任务单编号, 回访内容, 选项, 意见) VALUES ('00000001', '意见', '', '很好');\n"
         "INSERT INTO PG维修回访记录 (任务单编号, 回访内容, 选项, 意见) VALUES ('00000009', '别的单', 'x', '');");
    auto* f = open();
    // Typed before an order is chosen: loading one has to clear it, or the text could be stored
    // for an order it was not written about.
    ui::replaceText(f->confirmationBox, "typed before");
    click(f, 1);
    struct Case {
        int box;
        QString text;
    };
    // Box index and expected text. Box 17 adds the two fees, 0 + 35 = 35, and box 6 is the one
    // time with seconds and without a leading zero in the hour. Fields the test does not set come
    // from testorders::add.
    const Case cases[] = {
        {0, "张三"}, {1, "翠湖花园1幢101室"}, {2, "13800000000"}, {3, "水龙头漏水"}, {4, "公共部位"},
        {5, "2026-12-13 08:00"}, {6, "2026-12-10 9:30:00"}, {7, "张伟"}, {8, ""},
        {9, "2026-12-11 08:00"}, {10, "2026-12-11 09:45"}, {11, "0104 刘洋"}, {12, "阀芯磨损"},
        {13, "更换阀芯"}, {14, "阀芯[1]"}, {15, "0"}, {16, "35"}, {17, "35"}, {18, ""},
        {19, "有"}, {20, "满意"}, {21, "无"}, {22, "电话回访"}, {23, "李秀英"}, {24, "2026-12-12 09:00"},
    };
    for (const Case& c : cases) {
        // Names the box in a failure message, since the checks share one source line.
        SCOPED_TRACE(c.box);
        EXPECT_EQ(f->sheetBoxes(c.box)->text(), c.text);
    }
    // The panel is still closed at this point, so the marks are asked for their own hidden flag;
    // isVisible() also depends on the parents.
    EXPECT_FALSE(f->doneTick->isHidden());   // completed
    EXPECT_TRUE(f->unfinishedTick->isHidden());
    EXPECT_FALSE(f->paidTick->isHidden());   // paid service
    EXPECT_TRUE(f->confirmationBox->toPlainText().isEmpty());
    EXPECT_TRUE(f->detailButton->isEnabled());
    ASSERT_EQ(f->answerList->Rows(), 3);
    EXPECT_EQ(f->answerList->TextMatrix(1, 1), "是否准时");
    EXPECT_EQ(f->answerList->TextMatrix(1, 2), "准时");
    EXPECT_EQ(f->answerList->TextMatrix(2, 3), "很好");
    EXPECT_EQ(f->answerList->TextMatrix(2, 0), "2");
    // A one-line box takes the width of its text.
    EXPECT_GE(f->sheetBoxes(1)->width(), f->sheetBoxes(1)->fontMetrics().horizontalAdvance("翠湖花园1幢101室"));

    click(f, 2);
    EXPECT_EQ(f->sheetBoxes(18)->text(), "缺配件");
    EXPECT_EQ(f->sheetBoxes(19)->text(), "无");
    EXPECT_EQ(f->sheetBoxes(2)->text(), "");
    EXPECT_EQ(f->sheetBoxes(16)->text(), "0");
    EXPECT_TRUE(f->doneTick->isHidden());
    EXPECT_FALSE(f->unfinishedTick->isHidden());   // Null 维修完成 counts as unfinished
    EXPECT_TRUE(f->paidTick->isHidden());
    EXPECT_EQ(f->answerList->Rows(), 1);       // no answers: header only
}

// Covers a number on file, a value that is no staff number, and a number nobody has. The sheet may
// add a name to the stored value, but the list's column 14 has to keep it unchanged.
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
    // arg() pads the counter with zeros to eight digits, so the sorted list has the cases in the
    // sequence of the array and row n shows cases[n - 1].
    for (const auto& c : cases)
        due(QString("%1").arg(++n, 8, 10, QChar('0')), {{"维修人", c.repairman}});
    auto* f = open();
    for (int row = 1; row <= n; ++row) {
        SCOPED_TRACE(row);
        click(f, row);
        EXPECT_EQ(f->sheetBoxes(11)->text(), cases[row - 1].shown);
        EXPECT_EQ(f->orderList->TextMatrix(row, 14), QString::fromUtf8(cases[row - 1].repairman));
    }
}

TEST_F(ConfirmTest, LongOpinionIsWrappedUnderItsCaption)
{
    due("00000001");
    // A phrase of 15 characters repeated 8 times makes 120 characters, meant to need several lines
    // in its column.
    const QString opinion = QString("希望以后维修前先电话确认时间，").repeated(8);
    gConn.execute("INSERT INTO PG维修回访记录 (任务单编号, 回访内容, 选项, 意见) VALUES (?, ?, ?, ?)",
                  {"00000001", "是否准时", "准时", ""});
    gConn.execute("INSERT INTO PG维修回访记录 (任务单编号, 回访内容, 选项, 意见) VALUES (?, ?, ?, ?)",
                  {"00000001", "其他意见和建议", "", opinion});
    auto* f = open();
    click(f, 1);
    // Opens the panel before measuring, so that cellRect() is taken from a grid that is on screen.
    ui::press(f->detailButton);
    FlexGrid* g = f->answerList;
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(g->TextMatrix(0, 3), "报修人的意见和建议");
    EXPECT_EQ(g->TextMatrix(2, 3), opinion);
    // The opinion's column ends inside the sheet, its caption on screen.
    const QRect cell = g->cellRect(2, 3);
    EXPECT_GT(cell.width(), 0);
    EXPECT_LE(cell.right(), g->viewport()->width());
    // The whole opinion shows: its row is as many lines high as the text needs.
    EXPECT_GE(g->RowHeight(2), 2 * g->RowHeight(1));
    // A lower limit and not an exact height, because line breaks can leave some width unused and
    // cost an extra line.
    EXPECT_GE(g->RowHeight(2), (g->textWidthTwips(opinion) / g->ColWidth(3) + 1) * g->RowHeight(0));
}

// The highlight keeps its row number while the rows below move up: confirming row 2 of three puts
// 00000003 on row 2. Confirming that one leaves a single order, so the highlight drops to row 1.
// The sheet has to follow both times, since confirmButton works on the loaded order.
TEST_F(ConfirmTest, AfterConfirmingTheActionsFollowTheHighlightedRow)
{
    due("00000001", {{"报修人", "甲"}});
    due("00000002", {{"报修人", "乙"}});
    due("00000003", {{"报修人", "丙"}});
    auto* f = open();
    click(f, 2);
    ui::press(f->detailButton);
    ui::replaceText(f->confirmationBox, "乙已回访");
    ui::press(f->confirmButton);
    // 00000003 moved up into the highlighted row; its sheet is the one shown and opened.
    ASSERT_EQ(column(f->orderList, 1), QStringList({"00000001", "00000003"}));
    EXPECT_EQ(f->orderList->Row(), 2);
    EXPECT_EQ(f->sheetBoxes(0)->text(), "丙");
    EXPECT_EQ(f->shownOrderNo(), "00000003");
    ui::press(f->detailButton);
    EXPECT_TRUE(f->confirmPanel->isVisible());
    // The text written for the order just confirmed must not be waiting in the box for the next
    // one.
    EXPECT_TRUE(f->confirmationBox->toPlainText().isEmpty());
    ui::replaceText(f->confirmationBox, "丙已回访");
    ui::press(f->confirmButton);
    EXPECT_EQ(order("00000003").text(0, "确认情况"), "丙已回访");
    // The last row confirmed: the previous row is highlighted and followed.
    ASSERT_EQ(column(f->orderList, 1), QStringList({"00000001"}));
    EXPECT_EQ(f->orderList->Row(), 1);
    EXPECT_EQ(f->sheetBoxes(0)->text(), "甲");
    EXPECT_TRUE(f->detailButton->isEnabled());
    // Moving the highlight to an order and loading its sheet must not confirm it.
    EXPECT_TRUE(order("00000001").isNull(0, "确认时间"));
}

// After a confirmation, with the mark taken off the order moved into its place, 详细 opens
// nothing and nothing is confirmed.
TEST_F(ConfirmTest, WithTheMarkTakenOffItsRowNothingIsOpenedOrConfirmed)
{
    due("00000001");
    due("00000002");
    due("00000003");
    auto* f = open();
    // Confirming row 1 brings 00000002 up into that row, so the order to be unmarked is one the
    // window chose by itself and not one the user clicked.
    click(f, 1);
    ui::press(f->detailButton);
    ui::replaceText(f->confirmationBox, "已回访");
    ui::press(f->confirmButton);
    ASSERT_EQ(column(f->orderList, 1), QStringList({"00000002", "00000003"}));
    // The first lambda marks row 1 and returns its number, and the last one checks that the panel
    // stayed closed. The query covers the confirmation fields of all orders in a fixed sequence,
    // so that readings of it can be compared.
    unmarked::expectNothingActs(
        f->orderList, [f] { click(f, 1); return 1; }, {f->detailButton}, *dialogs,
        "SELECT 编号, 确认人, 确认时间, 确认情况 FROM PG派工单 ORDER BY 编号",
        [f] { EXPECT_FALSE(f->confirmPanel->isVisible()); });
}

TEST_F(ConfirmTest, EmptyListOffersNothingToOpen)
{
    auto* f = open();
    EXPECT_EQ(f->orderList->Rows(), 1);
    ui::mouseClick(f->orderList->viewport(), QPoint(20, 20));
    EXPECT_FALSE(f->detailButton->isEnabled());
    // 0 is the id reported when no order is loaded.
    EXPECT_EQ(f->shownOrderId(), 0);
}

// The first press comes with an empty box and must be refused: a message, no write, and the panel
// left open so the user can go on typing. The second press stores.
TEST_F(ConfirmTest, ConfirmingStoresTheTextAndTakesTheRowOff)
{
    due("00000001");
    due("00000002");
    due("00000003");
    auto* f = open();
    click(f, 2);
    ui::press(f->detailButton);
    EXPECT_TRUE(f->confirmPanel->isVisible());

    ui::press(f->confirmButton);   // nothing typed
    EXPECT_TRUE(dialogs->saw("请输入您回访的情况"));
    EXPECT_TRUE(order("00000002").isNull(0, "确认时间"));
    EXPECT_TRUE(f->confirmPanel->isVisible());

    // Quotes and an apostrophe check that the text reaches the table as a value; pasted into a
    // statement, the apostrophe would end the literal.
    const QString typed = "业主说 \"很好\"，O'Brien 也满意";
    ui::replaceText(f->confirmationBox, typed);
    ui::press(f->confirmButton);
    const RecordSet rs = order("00000002");
    EXPECT_EQ(rs.text(0, "确认人"), "王建国");
    // The time is compared to the second, so the test depends on a fixed current time of 10:00 on
    // day 13.
    EXPECT_EQ(rs.dateTime(0, "确认时间"), QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    EXPECT_EQ(rs.text(0, "确认情况"), typed);
    EXPECT_EQ(column(f->orderList, 1), QStringList({"00000001", "00000003"}));
    EXPECT_EQ(column(f->orderList, 0), QStringList({"1", "2"}));
    EXPECT_FALSE(f->confirmPanel->isVisible());
    // Still enabled because 00000003 moved up into row 2 and was loaded.
    EXPECT_TRUE(f->confirmButton->isEnabled());
    EXPECT_TRUE(order("00000001").isNull(0, "确认时间"));
}

// With no order left to follow, the window has to fall back to the state of an empty list instead
// of keeping the confirmed sheet open to a second press.
TEST_F(ConfirmTest, ConfirmingTheLastRowLeavesTheHeader)
{
    due("00000001");
    auto* f = open();
    click(f, 1);
    ui::press(f->detailButton);
    ui::replaceText(f->confirmationBox, "已再次回访");
    ui::press(f->confirmButton);
    EXPECT_EQ(f->orderList->Rows(), 1);
    EXPECT_FALSE(f->confirmButton->isEnabled());
    EXPECT_FALSE(f->confirmPanel->isVisible());
}

// Loads 00000002 and then 00000001 again with the keys. The confirmation must go to the order
// loaded last, with no trace on the one passed on the way.
TEST_F(ConfirmTest, ConfirmsTheOrderShownNotTheCurrentRow)
{
    due("00000001");
    due("00000002");
    auto* f = open();
    click(f, 1);
    ui::press(f->detailButton);
    // The arrow keys choose the order shown, as a click does: down to the second and back.
    f->orderList->setFocus();
    ui::key(f->orderList, Qt::Key_Down);
    ASSERT_EQ(f->orderList->Row(), 2);
    ui::key(f->orderList, Qt::Key_Up);
    ASSERT_EQ(f->orderList->Row(), 1);
    // Moving through the rows may close the panel, so it is opened again if the text box is no
    // longer on screen.
    if (!f->confirmationBox->isVisible())
        ui::press(f->detailButton);
    ui::replaceText(f->confirmationBox, "看过了");
    ui::press(f->confirmButton);
    EXPECT_EQ(order("00000001").text(0, "确认情况"), "看过了");
    EXPECT_TRUE(order("00000002").isNull(0, "确认时间"));
    EXPECT_EQ(column(f->orderList, 1), QStringList({"00000002"}));
}

// The sheet is loaded first and the rival confirmation written afterwards, so the window holds
// outdated data when confirmButton is pressed. It must detect this at the write, leave the earlier
// values in place, and drop the row since the order is no longer due.
TEST_F(ConfirmTest, SecondConfirmationNeverReplacesTheFirst)
{
    due("00000001");
    due("00000002");
    auto* f = open();
    click(f, 1);
    ui::press(f->detailButton);
    auto other = secondConnection();
    // The count of 1 proves that the rival confirmation is really stored; with 0 the rest would
    // test an ordinary confirmation.
    ASSERT_EQ(other->execute("UPDATE PG派工单 SET 确认人 = ?, 确认时间 = ?, 确认情况 = ? WHERE 编号 = ?",
                             {"刘洋", at(13, 9, 50), "先确认了", "00000001"}),
              1);
    other->close();
    ui::replaceText(f->confirmationBox, "后来的确认");
    ui::press(f->confirmButton);
    EXPECT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->last().contains("00000001"));
    const RecordSet rs = order("00000001");
    EXPECT_EQ(rs.text(0, "确认人"), "刘洋");
    EXPECT_EQ(rs.text(0, "确认情况"), "先确认了");
    EXPECT_EQ(column(f->orderList, 1), QStringList({"00000002"}));
    EXPECT_FALSE(f->confirmPanel->isVisible());
}

// Cancelling is not a discard: the panel closes and the table is untouched, but the unfinished
// text remains in the box.
TEST_F(ConfirmTest, CancelKeepsTheTypedText)
{
    due("00000001");
    auto* f = open();
    click(f, 1);
    ui::press(f->detailButton);
    ui::replaceText(f->confirmationBox, "还没写完");
    ui::press(f->cancelButton);
    EXPECT_FALSE(f->confirmPanel->isVisible());
    EXPECT_EQ(f->confirmationBox->toPlainText(), "还没写完");
    EXPECT_TRUE(order("00000001").isNull(0, "确认时间"));
}

// Tries the panel higher than the sheet and then lower. The scroll range is kept in twips, the
// sheet's height less the 400 pixels that are visible, and scrolling must move the sheet by the
// matching number of pixels.
TEST_F(ConfirmTest, PanelScrollsOnlyWhenTheOverlayIsLower)
{
    due("00000001");
    auto* f = open();
    click(f, 1);
    ui::press(f->detailButton);
    const int panel = widgets::px(f, ConfirmationWindow::PanelHeight);
    f->resize(1400, panel + 200);
    f->confirmPanel->resize(f->confirmPanel->width(), panel + 40);
    EXPECT_TRUE(f->sheetScroll->isHidden());
    EXPECT_EQ(f->sheet->y(), 0);

    f->confirmPanel->resize(f->confirmPanel->width(), 400);
    ASSERT_FALSE(f->sheetScroll->isHidden());
    EXPECT_EQ(f->sheetScroll->value(), 0);
    EXPECT_EQ(f->sheetScroll->x(), f->sheet->width());
    EXPECT_EQ(f->sheetScroll->maximum(), ConfirmationWindow::PanelHeight - widgets::twips(f, 400));
    f->sheetScroll->setValue(f->sheetScroll->maximum());
    // At the end of the range the two bottom edges meet, give or take one pixel lost in converting
    // twips.
    EXPECT_NEAR(f->sheet->y() + f->sheet->height(), f->confirmPanel->height(), 1);
    // The text box and buttons follow the overlay's size.
    EXPECT_EQ(f->cancelButton->y(), 400 - widgets::px(f, 500));
    EXPECT_LT(f->confirmButton->x(), f->cancelButton->x());
}

TEST_F(ConfirmTest, DemoManagerHasOrdersToConfirm)
{
    loadDemo();
    auto* f = open();
    const QStringList listed = column(f->orderList, 1);
    for (const char* n : {"00000211", "00000212", "00000213"})
        EXPECT_TRUE(listed.contains(n)) << n;
    // The list of texts starts at 0 and the grid's orders at 1, hence the + 1.
    EXPECT_EQ(f->orderList->TextMatrix(listed.indexOf("00000213") + 1, 2), "是");   // the follow-up order
    click(f, listed.indexOf("00000211") + 1);
    EXPECT_GT(f->answerList->Rows(), 1);
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

// Order 2 is left with sound times as a control, and columns 6 and 10 of order 1 show that a tip
// belongs to the bad cell and not to its whole row.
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
    expectTimeTips(f->orderList, {
                                       {1, 6, ""},
                                       {1, 9, "预约时间不是有效的日期时间：2026-12-32 10:00"},
                                       {1, 10, ""},
                                       {1, 11, "完成时间不是有效的日期时间：2015-02-30 25:61"},
                                       {2, 9, ""},
                                       {2, 11, ""},
                                   });
    click(f, 1);
    EXPECT_EQ(f->sheetBoxes(8)->text(), "");
    EXPECT_EQ(f->sheetBoxes(10)->text(), "");
    EXPECT_EQ(f->sheetBoxes(24)->text(), "");
    expectTimeTips({
        {f->sheetBoxes(5), ""},
        {f->sheetBoxes(8), "预约时间不是有效的日期时间：2026-12-32 10:00"},
        {f->sheetBoxes(10), "完成时间不是有效的日期时间：2015-02-30 25:61"},
        {f->sheetBoxes(24), "回访时间不是有效的日期时间：2026-13-01"},
    });
    // The next order's boxes keep none of it.
    click(f, 2);
    expectTimeTips({{f->sheetBoxes(8), ""}, {f->sheetBoxes(10), ""}, {f->sheetBoxes(24), ""}});
}

// The sheet 详细 opens tells a stored time it cannot show where the user looks for it: resting the
// mouse over the place of its box shows the stored text (the box is empty, not gone).
TEST_F(ConfirmTest, TheDetailTellsAStoredTimeItCannotShowWhereItsBoxIs)
{
    // PostgreSQL accepts the three values below as timestamps, so unlike the test above this one
    // runs on both databases.
    due("00000001");
    // Texts each database keeps in its time columns, as it hands them back.
    gConn.execute("UPDATE PG派工单 SET 预约时间 = ?, 维修结束时间 = ?, 回访时间 = ? WHERE 编号 = ?",
                  {QString("4713-01-01 00:00:00 BC"), QString("294276-12-31 23:59:59"), QString("infinity"), "00000001"});
    auto* f = open();
    click(f, 1);
    ui::press(f->detailButton);
    ASSERT_TRUE(f->sheet->isVisible());
    // Place of each box on the sheet in twips. For box 8 the pointer goes to 1200 + 1515 / 2 =
    // 1957 across and 2160 + 120 = 2280 down, then both are converted to pixels.
    const struct {
        int box, left, top, width;
        const char* tip;
    } boxes[] = {
        {8, 1200, 2160, 1515, "预约时间不是有效的日期时间：4713-01-01 00:00:00 BC"},
        {10, 6450, 2160, 1515, "完成时间不是有效的日期时间：294276-12-31 23:59:59"},
        {24, 5130, 6420, 1515, "回访时间不是有效的日期时间：infinity"},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.box);
        EXPECT_EQ(f->sheetBoxes(b.box)->text(), "");
        // Over the middle of the box's place on the sheet.
        const QPoint at(widgets::px(f, b.left + b.width / 2), widgets::px(f, b.top + 120));
        // Removes the tip of the previous box, so a visible one must come from this hover.
        QToolTip::hideText();
        // The hover is sent to the sheet and not to the label: a one-line box takes the width of
        // its text, so an empty one cannot be counted on to cover its place.
        ui::hoverAt(f->sheet, at);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), QString::fromUtf8(b.tip));
    }
    ui::press(f->cancelButton);
}

// Fees another program stored beyond what an amount holds: the sheet's fee boxes stay beside
// their captions (a fee too long for its place is cut there and shows whole on hover), the list
// adds any number of digits, and a fee that is no number shows empty and tells the stored value
// on hover, in the list and on the sheet, its total none.
TEST_F(ConfirmTest, FeesOfAnyLengthStayBesideTheirCaptionsAndAFeeThatIsNoNumberIsTold)
{
    // 1e308 written out in full, a 1 and 308 zeros. Twice that is above the largest double, about
    // 1.8e308, so the expected total can only come from adding decimal digits; a sum of doubles
    // would be infinite.
    const QString huge = "1" + QString(308, u'0');
    struct Case {
        QVariant labour, material;
        QString labourShown, materialShown, total;
        QString labourTip;
    };
    // Seventeen significant digits are more than a double is sure to keep, and the total must
    // still be exact to the cent: 246913578024691.34.
    std::vector<Case> cases = {
        {QString("123456789012345.67"), QString("123456789012345.67"), "123456789012345.67", "123456789012345.67",
         "246913578024691.34", ""},
    };
    if (testingOnPostgres()) {
        // The server's amount column holds 15 digits before the point, and NaN.
        cases.push_back({QString("NaN"), 12.5, "", "12.5", "", "人工费不是有效的金额：NaN"});
    } else {
        cases.push_back({1e308, 1e308, huge, huge, "2" + QString(308, u'0'), ""});
        cases.push_back({qInf(), 12.5, "", "12.5", "", "人工费不是有效的金额：inf"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labourShown.left(20).toStdString() + " " + c.labourTip.toStdString());
        // Empties the table so that each case can reuse the number 00000001 and sit alone on row
        // 1.
        gConn.execute("DELETE FROM PG派工单");
        due("00000001", {{"人工费", c.labour}, {"材料费", c.material}});
        auto* f = open();
        FlexGrid* g = f->orderList;
        ASSERT_EQ(g->Rows(), 2);
        EXPECT_EQ(g->TextMatrix(1, 18), c.labourShown);
        EXPECT_EQ(g->TextMatrix(1, 19), c.materialShown);
        EXPECT_EQ(g->TextMatrix(1, 20), c.total);
        EXPECT_EQ(g->CellToolTip(1, 18), c.labourTip);
        if (!c.labourTip.isEmpty()) {
            ui::hover(g->viewport(), g->cellRect(1, 18).center());
            EXPECT_EQ(QToolTip::text(), c.labourTip);
        }
        click(f, 1);
        ui::press(f->detailButton);
        // Box, its caption and the expected full text. The total's box goes through the same
        // checks as the two fees.
        const struct {
            int box, caption;
            QString text;
        } fees[] = {{15, 19, c.labourShown}, {16, 20, c.materialShown}, {17, 21, c.total}};
        for (const auto& fee : fees) {
            SCOPED_TRACE(fee.box);
            QLabel* box = f->sheetBoxes(fee.box);
            // Beside its caption, its right edge where the sheet puts it, inside the sheet.
            EXPECT_GT(box->geometry().left(), f->sheetCaptions(fee.caption)->geometry().right());
            // The middle caption has fee boxes near it, so a long amount growing to the left would
            // cover it first.
            EXPECT_FALSE(box->geometry().intersects(f->sheetCaptions(20)->geometry()));
            EXPECT_LE(box->geometry().right(), f->sheet->width());
            // A fee that fits is compared as shown; one that was cut must end in an ellipsis and
            // give the full amount in its tip.
            const QString whole = box->text() == fee.text ? box->text() : box->toolTip();
            EXPECT_EQ(whole, fee.text);
            if (box->text() != fee.text)
                EXPECT_TRUE(box->text().endsWith(u'…')) << box->text().toStdString();
        }
        if (!c.labourTip.isEmpty())
            EXPECT_EQ(f->sheetBoxes(15)->toolTip(), c.labourTip);
        ui::press(f->cancelButton);
        // Closes the window so that the next case opens it anew and reads its own order.
        f->Unload();
    }
}

// Covers a chosen order that has been deleted and one whose answers cannot be read. In the first
// case the window recovers by loading another order, in the second it must end with none loaded.
TEST_F(ConfirmTest, AClickedOrderThatCannotBeReadLeavesNothingToConfirm)
{
    due("00000001", {{"报修人", "甲"}});
    due("00000002", {{"报修人", "乙"}});
    due("00000003", {{"报修人", "丙"}});
    auto* f = open();
    click(f, 1);
    ASSERT_EQ(f->sheetBoxes(0)->text(), "甲");
    auto other = secondConnection();

    // Gone from the register meanwhile: the list is read again and its first order shown.
    other->execute("DELETE FROM PG派工单 WHERE 编号 = '00000002'");
    click(f, 2);
    EXPECT_EQ(dialogs->texts(), QStringList{"任务单 00000002 已不存在，列表已刷新。"});
    EXPECT_EQ(column(f->orderList, 1), QStringList({"00000001", "00000003"}));
    EXPECT_EQ(f->shownOrderNo(), "00000001");
    EXPECT_EQ(f->sheetBoxes(0)->text(), "甲");
    EXPECT_TRUE(f->detailButton->isEnabled());

    // The read fails: the sheet of the order shown before is cleared, not kept for 确认.
    click(f, 1);
    ASSERT_EQ(f->shownOrderNo(), "00000001");
    dialogs->clear();
    // PG派工单 stays readable and just the answers are gone, so the load fails partway; none of what
    // was read may remain on the sheet.
    other->execute("DROP TABLE PG维修回访记录");
    click(f, 2);
    EXPECT_EQ(dialogs->messages.size(), 1);
    // The highlight stays on the clicked row, so a sheet left over from 00000001 would seem to
    // belong to 00000003.
    EXPECT_EQ(f->orderList->Row(), 2);
    EXPECT_EQ(f->shownOrderId(), 0);
    EXPECT_EQ(f->shownOrderNo(), "");
    for (int box : {0, 1, 3, 11, 18, 20})
        EXPECT_EQ(f->sheetBoxes(box)->text(), "") << box;
    EXPECT_TRUE(f->doneTick->isHidden());
    EXPECT_TRUE(f->unfinishedTick->isHidden());
    EXPECT_EQ(f->answerList->Rows(), 1);
    EXPECT_FALSE(f->detailButton->isEnabled());
    EXPECT_FALSE(f->confirmButton->isEnabled());
    EXPECT_TRUE(order("00000001").isNull(0, "确认时间"));
}

// The confirmation panel 详细 lays over the window works as a dialog from the keys, opened first and
// again after a confirmation.
TEST_F(ConfirmTest, TheConfirmationPanelHoldsTheKeysAndClosesOnEscBackToItsButton)
{
    due("00000001");
    due("00000002");
    auto* f = open();
    click(f, 1);
    // Passes the button that opens the panel and gets back the panel found, which has to be
    // confirmPanel and no other widget.
    EXPECT_EQ(panelchecks::expectPanel(f, f->detailButton), f->confirmPanel);
    ui::press(f->detailButton);
    ui::replaceText(f->confirmationBox, "已回访");
    ui::press(f->confirmButton);
    ASSERT_EQ(column(f->orderList, 1), QStringList{"00000002"});
    // Repeated on the order that moved up, because by now the panel has been closed by a
    // confirmation. Two orders were added so that one is left and detailButton is still enabled.
    EXPECT_EQ(panelchecks::expectPanel(f, f->detailButton), f->confirmPanel);
}

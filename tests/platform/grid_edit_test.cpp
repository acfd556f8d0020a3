#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QToolButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {
enum { colNo = 0, colPrice = 1, colStart = 2, colEnd = 3, colMethod = 4, colCode = 5, colRemark = 6 };

// The scripted handler records the notices told beside the editors.
class GridEditTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        grid.setCols(7);
        grid.setRows(1);
        grid.setFixedRows(1);
        grid.setFixedCols(1);
        const char* headers[] = {"序", "单    价", "执行日期", "终止日期", "计价方式", "材料", "备注"};
        for (int c = 0; c < 7; ++c)
            grid.setTextMatrix(0, c, headers[c]);
        grid.resize(800, 300);
        grid.show();
        kit = new GridEditKit(&grid, {
            {colCode, CellKind::Fixed, "请确定材料"},
            {colMethod, CellKind::Choice, "请确定计价方式", {}, false, {"固定牌价", "按采购价*比例"}},
            {colPrice, CellKind::Number, "请输入单价", {}, true},
            {colStart, CellKind::Date, "请输入执行日期"},
            {colEnd, CellKind::Date, {}, "终止日期不是有效的日期！"},
            {colRemark, CellKind::Text},
        });
        kit->setTextEditor(&text);
        kit->setDateEditor(&date);
    }
    void TearDown() override
    {
        Clock::reset();
        UiTest::TearDown();
    }

    void fill(int row, const QStringList& cells)
    {
        for (int c = 0; c < cells.size(); ++c)
            grid.setTextMatrix(row, c, cells[c]);
    }
    static void type(QWidget* w, const QString& keys)
    {
        for (const QChar ch : keys) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
        }
    }
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r < grid.Rows(); ++r)
            out << grid.TextMatrix(r, col);
        return out;
    }

    FlexGrid grid;
    QLineEdit text;
    QLineEdit date;
    GridEditKit* kit = nullptr;
};
}

TEST_F(GridEditTest, CheckGivesTheFirstRefusalInTheOrderDescribed)
{
    struct Case {
        QStringList cells;   // 序, price, start, end, method, code, remark
        QString message;
    } cases[] = {
        {{"1", "12.5", "2026-12-01", "", "固定牌价", "DQ001", ""}, ""},
        {{"1", " 7 ", "2026/2/3", "2026.3.4", "按采购价*比例", "DQ001", "x"}, ""},
        // Described order: code, method, price, start, end.
        {{"1", "", "", "", "", "", ""}, "请确定材料"},
        {{"1", "", "", "", "", "DQ001", ""}, "请确定计价方式"},
        {{"1", "", "", "", "比例", "DQ001", ""}, "请确定计价方式"},
        {{"1", "", "2026-12-01", "", "固定牌价", "DQ001", ""}, "请输入单价"},
        // A number cell that holds no number is told so, under its header as it reads.
        {{"1", "12abc", "2026-12-01", "", "固定牌价", "DQ001", ""}, "单价只能输入数字和小数点"},
        {{"1", "1-2", "2026-12-01", "", "固定牌价", "DQ001", ""}, "单价只能输入数字和小数点"},
        {{"1", "12,345.67", "2026-12-01", "", "固定牌价", "DQ001", ""}, "单价只能输入数字和小数点"},
        {{"1", "1e20", "2026-12-01", "", "固定牌价", "DQ001", ""}, "单价只能输入数字和小数点"},
        {{"1", "１２３", "2026-12-01", "", "固定牌价", "DQ001", ""}, "单价只能输入数字和小数点"},
        {{"1", "0", "2026-12-01", "", "固定牌价", "DQ001", ""}, "请输入单价"},
        {{"1", "5", "", "", "固定牌价", "DQ001", ""}, "请输入执行日期"},
        {{"1", "5", "2026-02-30", "", "固定牌价", "DQ001", ""}, "请输入执行日期"},
        {{"1", "5", "2026-12-01", "明天", "固定牌价", "DQ001", ""}, "终止日期不是有效的日期！"},
        {{"1", "5", "2026-12-01", "2026-13-01", "固定牌价", "DQ001", ""}, "终止日期不是有效的日期！"},
    };
    grid.setRows(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells.join("|").toStdString());
        fill(1, c.cells);
        EXPECT_EQ(kit->check(1), c.message);
    }
    fill(1, cases[1].cells);
    EXPECT_DOUBLE_EQ(kit->number(1, colPrice), 7);
    EXPECT_EQ(kit->date(1, colStart), QDate(2026, 2, 3));
    EXPECT_EQ(kit->date(1, colEnd), QDate(2026, 3, 4));
}

TEST_F(GridEditTest, EditorsFollowTheColumnKindAndTypedTextIsCommitted)
{
    grid.setRows(2);
    fill(1, {"1", "40.00", "", "", "固定牌价", "DQ001", "旧"});

    ASSERT_TRUE(kit->edit(1, colPrice));
    EXPECT_TRUE(text.isVisible());
    EXPECT_EQ(text.text(), "40.00");
    EXPECT_EQ(text.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(kit->editingKind(), CellKind::Number);
    text.selectAll();
    type(&text, "48");
    // Not yet in the cell: only a commit (Enter, leaving, a save) puts it there.
    EXPECT_EQ(grid.TextMatrix(1, colPrice), "40.00");
    // A message box over the window (a refused key) takes the focus for a moment: the editor
    // stays open on what is typed; leaving it for another control commits.
    QFocusEvent messageBox(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&text, &messageBox);
    EXPECT_TRUE(text.isVisible());
    EXPECT_EQ(grid.TextMatrix(1, colPrice), "40.00");
    QFocusEvent away(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(&text, &away);
    EXPECT_EQ(grid.TextMatrix(1, colPrice), "48");
    EXPECT_FALSE(text.isVisible());
    EXPECT_EQ(kit->editingKind(), CellKind::Fixed);

    // An empty date cell holds today's date at once, as its editor shows it.
    ASSERT_TRUE(kit->edit(1, colStart));
    EXPECT_EQ(grid.TextMatrix(1, colStart), "2026-12-13");
    EXPECT_TRUE(date.isVisible());
    EXPECT_EQ(date.text(), "2026-12-13");
    type(&date, "2026-12-20");
    // Opening another cell closes the date editor and takes its text.
    ASSERT_TRUE(kit->edit(1, colRemark));
    EXPECT_FALSE(date.isVisible());
    EXPECT_EQ(grid.TextMatrix(1, colStart), "2026-12-20");
    EXPECT_EQ(text.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    type(&text, "新");
    kit->cancel();
    EXPECT_EQ(grid.TextMatrix(1, colRemark), "旧");

    // Chosen from the window's own pickers, never typed.
    EXPECT_FALSE(kit->edit(1, colMethod));
    EXPECT_FALSE(kit->edit(1, colCode));
    EXPECT_FALSE(kit->edit(1, colNo));
    EXPECT_FALSE(text.isVisible());
}

// The date editor takes a date's shape and keeps what is typed, a day that does not exist too;
// only the check says whether it is a day.
TEST_F(GridEditTest, DateEditorTakesADateShapeAndKeepsWhatIsTyped)
{
    grid.setRows(2);
    // What the editor shows as typed, and the cell once committed: a real day as dates show.
    struct Case {
        QString keys;
        QString shown;
        QString cell;
    } cases[] = {
        {"2026-02-30", "2026-02-30", "2026-02-30"},
        {"20260230", "2026-02-30", "2026-02-30"},
        {"2026-2-3", "2026-2-3", "2026-02-03"},
        {"2026/4/31", "2026-4-31", "2026-4-31"},
        {"2026-13-01", "2026-13-01", "2026-13-01"},
        {"2028-0-229", "2028-0-22", "2028-0-22"},
        {"2026-0a2-x1b5", "2026-02-15", "2026-02-15"},
        {"2026--02", "2026-02", "2026-02"},
        {"-12", "12", "12"},
        {"202612011", "2026-12-01", "2026-12-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.toStdString());
        fill(1, {"1", "5", "2026-12-01"});
        ASSERT_TRUE(kit->edit(1, colStart));
        EXPECT_EQ(date.text(), "2026-12-01");
        // Opened with the date selected: the keys replace it.
        type(&date, c.keys);
        EXPECT_EQ(date.text(), c.shown);
        kit->commit();
        EXPECT_EQ(grid.TextMatrix(1, colStart), c.cell);
        // Opened again, it shows the cell as it is; the cell stays so.
        ASSERT_TRUE(kit->edit(1, colStart));
        EXPECT_EQ(date.text(), c.cell);
        kit->commit();
        EXPECT_EQ(grid.TextMatrix(1, colStart), c.cell);
    }

    // A day that does not exist is refused by the check with the column's message.
    fill(1, {"1", "5", "2026-12-01", "", "固定牌价", "DQ001", ""});
    ASSERT_TRUE(kit->edit(1, colEnd));
    type(&date, "2026-04-31");
    kit->commit();
    EXPECT_EQ(grid.TextMatrix(1, colEnd), "2026-04-31");
    EXPECT_EQ(kit->check(1), "终止日期不是有效的日期！");

    // Esc leaves the cell as it was.
    ASSERT_TRUE(kit->edit(1, colEnd));
    type(&date, "2027-01-01");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&date, &esc);
    EXPECT_FALSE(date.isVisible());
    EXPECT_EQ(grid.TextMatrix(1, colEnd), "2026-04-31");

    // A pasted date with blanks around it, or written with dots, goes in whole.
    ASSERT_TRUE(kit->edit(1, colEnd));
    date.selectAll();
    date.insert(" 2027.1.5 ");
    EXPECT_EQ(date.text(), "2027-1-5");
    kit->commit();
    EXPECT_EQ(kit->date(1, colEnd), QDate(2027, 1, 5));
}

TEST_F(GridEditTest, DateEditorShowsTheWholeDateInANarrowColumnAndPicksFromItsCalendar)
{
    grid.setRows(2);
    grid.setColWidth(colStart, 600);   // 40 pixels: narrower than a date
    fill(1, {"1", "5", "2026-02-02"});
    ASSERT_TRUE(kit->edit(1, colStart));
    EXPECT_GT(date.width(), grid.cellRect(1, colStart).width());
    date.end(false);
    EXPECT_EQ(date.cursorPositionAt(QPoint(1, date.height() / 2)), 0);

    // The calendar button beside the text opens on the box's date; a day clicked with the mouse
    // is written into the box, the first time as every time, and Enter takes it into the cell.
    auto* button = date.findChild<QToolButton*>();
    ASSERT_NE(button, nullptr);
    ui::press(button);
    auto* calendar = date.findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_TRUE(date.isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 2, 2));
    ui::key(calendar, Qt::Key_Escape);
    for (const QDate day : {QDate(2026, 2, 17), QDate(2026, 3, 5)}) {
        SCOPED_TRACE(day.toString().toStdString());
        ui::pickDate(&date, day);
        EXPECT_EQ(date.text(), gridedit::dateText(day));
        ui::pressEnter(&date);
        EXPECT_EQ(grid.TextMatrix(1, colStart), gridedit::dateText(day));
        ASSERT_TRUE(kit->edit(1, colStart));
    }
}

// Backspace takes the digit before the cursor, over a dash right before it; the dashes stay
// between the digits left and go when nothing follows them; the digits typed next go in.
TEST_F(GridEditTest, BackspaceInTheDateEditorTakesTheDigitBeforeTheCursor)
{
    grid.setRows(2);
    struct Case {
        QString start;   // the cell as the editor opens on it
        int cursor;      // set with End and Left
        QString keys;    // "\b" is Backspace
        QString shown;
    } cases[] = {
        {"2026-02-04", 7, "\b", "2026-0-04"},
        {"2026-02-04", 7, "\b3", "2026-03-04"},
        {"2026-02-04", 7, "\b\b", "2026--04"},
        {"2026-02-04", 7, "\b\b11", "2026-11-04"},
        // Right after a dash: the digit before the dash.
        {"2026-02-04", 5, "\b", "202-02-04"},
        {"2026-02-04", 5, "\b7", "2027-02-04"},
        {"2026-02-04", 8, "\b5", "2026-05-04"},
        // From the end, one digit a key; a dash left at the end goes with the digit before it.
        {"2026-02-04", 10, "\b", "2026-02-0"},
        {"2026-02-04", 10, "\b\b", "2026-02"},
        {"2026-02-04", 10, "\b\b\b", "2026-0"},
        {"2026-02-04", 10, "\b\b\b\b", "2026"},
        {"2026-02-04", 10, "\b\b\b\b\b\b\b\b\b", ""},
        {"2026-02-04", 10, "\b\b\b\b0315", "2026-03-15"},
        {"2026-02-", 8, "\b", "2026-0"},
        {"2026-02-04", 0, "\b", "2026-02-04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.start + " @" + QString::number(c.cursor) + " " + c.keys).toStdString());
        fill(1, {"1", "5", c.start});
        ASSERT_TRUE(kit->edit(1, colStart));
        ui::key(&date, Qt::Key_End);
        for (int i = c.cursor; i < c.start.size(); ++i)
            ui::key(&date, Qt::Key_Left);
        ASSERT_EQ(date.cursorPosition(), c.cursor);
        dialogs->clear();
        for (const QChar ch : c.keys) {
            if (ch == '\b')
                ui::key(&date, Qt::Key_Backspace);
            else
                ui::type(&date, QString(ch));
        }
        EXPECT_EQ(date.text(), c.shown);
        EXPECT_EQ(dialogs->notices, QStringList());
        kit->commit();
        EXPECT_EQ(grid.TextMatrix(1, colStart), c.shown);
    }
    // Opened with the date selected, Backspace empties the editor.
    fill(1, {"1", "5", "2026-02-04"});
    ASSERT_TRUE(kit->edit(1, colStart));
    ui::key(&date, Qt::Key_Backspace);
    EXPECT_EQ(date.text(), "");
    kit->cancel();
}

// A key or a paste the date editor does not take is told beside it, naming the column; what it
// takes goes in without a word.
TEST_F(GridEditTest, TheDateEditorTellsAKeyOrPasteItDoesNotTake)
{
    grid.setRows(2);
    const QString told = "执行日期只能按“年-月-日”输入，如 2026-12-13";
    struct Case {
        QString keys;    // typed over the date the editor opens with, selected
        QString paste;   // pasted after the keys, when given
        QString shown;
        int notices;
    } cases[] = {
        {"2028-0-229", "", "2028-0-22", 1},
        {"2026a", "", "2026", 1},
        {"2026--02", "", "2026-02", 1},
        {"-12", "", "12", 1},
        {"2026-12-015", "", "2026-12-01", 1},
        {"", "2026年2月3日", "2026-12-01", 1},
        {"", "2026-02\t-03", "2026-12-01", 1},
        {"", "2026-02-\n03", "2026-12-01", 1},
        {"2026-", "0a", "2026-", 1},
        {"", " 2027.1.5 ", "2027-1-5", 0},
        {"2026-02-04", "", "2026-02-04", 0},
        {"20260204", "", "2026-02-04", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.keys + "|" + c.paste).toStdString());
        fill(1, {"1", "5", "2026-12-01"});
        ASSERT_TRUE(kit->edit(1, colStart));
        dialogs->clear();
        ui::type(&date, c.keys);
        if (!c.paste.isEmpty())
            ui::paste(&date, c.paste);
        EXPECT_EQ(date.text(), c.shown);
        EXPECT_EQ(dialogs->notices, QStringList(c.notices, told));
        kit->cancel();
    }
    // The end date's editor names its own column.
    fill(1, {"1", "5", "2026-12-01", "2026-12-31"});
    ASSERT_TRUE(kit->edit(1, colEnd));
    dialogs->clear();
    ui::type(&date, "x");
    EXPECT_EQ(dialogs->notices, QStringList{"终止日期只能按“年-月-日”输入，如 2026-12-13"});
    kit->cancel();
}

TEST_F(GridEditTest, PendingRowIsAddedOnceDroppedAndFollowsRemovals)
{
    grid.setRows(4);
    fill(1, {"1", "10"});
    fill(2, {"2", "20"});
    fill(3, {"3", "30"});
    EXPECT_FALSE(kit->hasPending());
    const int row = kit->addPendingRow(colPrice);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(grid.Rows(), 5);
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_EQ(grid.Col(), colPrice);
    EXPECT_EQ(kit->addPendingRow(colPrice), 4);
    EXPECT_EQ(grid.Rows(), 5);

    // A row above it goes: the pending row moves up with the rest, numbers follow.
    kit->removeRow(2, colNo);
    EXPECT_EQ(kit->pendingRow(), 3);
    EXPECT_EQ(column(colNo), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(column(colPrice), (QStringList{"10", "30", ""}));

    kit->dropPendingRow();
    EXPECT_FALSE(kit->hasPending());
    EXPECT_EQ(column(colPrice), (QStringList{"10", "30"}));
    kit->dropPendingRow();
    EXPECT_EQ(grid.Rows(), 3);

    // Written: an ordinary row from now on.
    kit->addPendingRow(colPrice);
    kit->settlePendingRow();
    kit->dropPendingRow();
    EXPECT_EQ(grid.Rows(), 4);

    // The last data row goes by shrinking the grid to its header.
    kit->removeRow(1);
    kit->removeRow(1);
    kit->removeRow(1);
    EXPECT_EQ(grid.Rows(), 1);
    kit->removeRow(1);
    EXPECT_EQ(grid.Rows(), 1);
}

TEST_F(GridEditTest, CellTextColourAsTheGridDrawsIt)
{
    grid.setRows(2);
    EXPECT_FALSE(gridedit::cellTextColor(&grid, 1, colEnd).isValid());
    grid.setCellForeColor(1, colEnd, QColor(255, 0, 0));
    EXPECT_EQ(gridedit::cellTextColor(&grid, 1, colEnd), QColor(255, 0, 0));
    EXPECT_FALSE(gridedit::cellTextColor(&grid, 1, colStart).isValid());
}

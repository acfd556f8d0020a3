#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {
enum { colNo = 0, colPrice = 1, colStart = 2, colEnd = 3, colMethod = 4, colCode = 5, colRemark = 6 };

class GridEditTest : public testing::Test {
protected:
    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        grid.setCols(7);
        grid.setRows(1);
        grid.setFixedRows(1);
        grid.setFixedCols(1);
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
    void TearDown() override { Clock::reset(); }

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
    QDateEdit date;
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
        {{"1", "12abc", "2026-12-01", "", "固定牌价", "DQ001", ""}, "请输入单价"},
        {{"1", "1-2", "2026-12-01", "", "固定牌价", "DQ001", ""}, "请输入单价"},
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

    // An empty date cell holds the picker's date at once; the picker's changes follow.
    ASSERT_TRUE(kit->edit(1, colStart));
    EXPECT_EQ(grid.TextMatrix(1, colStart), "2026-12-13");
    EXPECT_TRUE(date.isVisible());
    date.setDate(QDate(2026, 12, 20));
    EXPECT_EQ(grid.TextMatrix(1, colStart), "2026-12-20");
    // Opening another cell closes the picker.
    ASSERT_TRUE(kit->edit(1, colRemark));
    EXPECT_FALSE(date.isVisible());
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

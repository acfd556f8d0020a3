#include "closing_fixture.h"
#include "grid_cells.h"
#include "platform/flexgrid.h"
#include "platform/treeview.h"
#include "repair/closing_window.h"
#include "ui_driver.h"
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The demo company, 王建国 of 工程部 at the closing desk.
class ClosingWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
        w = Forms::show<frm报修销单>();
        w->resize(1400, 900);
        w->show();
    }
    void TearDown() override
    {
        if (w)
            w->Unload();
        DbTest::TearDown();
    }
    // Clicks the order's line of the work list.
    void open(const QString& number)
    {
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            if (w->MSFlexGrid1->TextMatrix(r, 1) == number) {
                ui::clickCell(w->MSFlexGrid1, r, 1);
                return;
            }
        FAIL() << "order " << number.toStdString() << " not listed";
    }
    // Picks an entry of a drop-down list as a user does: opens it and clicks the entry.
    void choose(QComboBox* c, const QString& start)
    {
        ASSERT_TRUE(c->isVisible() && c->isEnabled());
        c->showPopup();
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).startsWith(start)) {
                QAbstractItemView* v = c->view();
                v->scrollTo(v->model()->index(i, 0));
                ui::mouseClick(v->viewport(), v->visualRect(v->model()->index(i, 0)).center());
                c->hidePopup();
                ASSERT_EQ(c->currentIndex(), i);
                return;
            }
        c->hidePopup();
        FAIL() << "no entry " << start.toStdString();
    }
    void typeInto(QWidget* box, const QString& text)
    {
        box->setFocus();
        ui::retype(box, text);
    }
    void enter(QWidget* box) { ui::key(box, Qt::Key_Return); }
    // Types into a cell of a grid: click it, type, Enter.
    void typeCell(FlexGrid* g, QLineEdit* editor, int row, int col, const QString& text)
    {
        ui::clickCell(g, row, col);
        ASSERT_TRUE(editor->isVisible());
        typeInto(editor, text);
        enter(editor);
    }
    QStringList column(FlexGrid* g, int col) const
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, col);
        return out;
    }
    QString totals() const
    {
        return w->Text4(0)->text() + " " + w->Text4(1)->text() + " " + w->Text4(2)->text() + " | " + w->Text9(0)->text() + " "
               + w->Text9(1)->text() + " " + w->Text9(2)->text();
    }
    frm报修销单* w = nullptr;
};

}

TEST_F(ClosingWindowTest, WorkListAndTheOrderShown)
{
    // Dispatched, open, not voided orders of 工程部 only, by number.
    const QStringList numbers = column(w->MSFlexGrid1, 1);
    EXPECT_TRUE(numbers.contains("00000301"));
    EXPECT_TRUE(numbers.contains("00000303"));
    EXPECT_FALSE(numbers.contains("00000206"));   // closed
    EXPECT_FALSE(numbers.contains("00000201"));   // handed up, not dispatched
    EXPECT_FALSE(numbers.contains("00000009"));   // another department
    QStringList sorted = numbers;
    sorted.sort();
    EXPECT_EQ(numbers, sorted);
    for (QPushButton* b : {w->Command13, w->Command14, w->Command22, w->Command26})
        EXPECT_FALSE(b->isEnabled());

    open("00000303");
    const int r = w->MSFlexGrid1->Row();
    expectCells(w->MSFlexGrid1, {{r, 12, ""}, {r, 8, "生活水泵房"}, {r, 18, "1"}, {r, 17, "张伟"}});
    EXPECT_TRUE(w->Text1(9)->isVisible());
    EXPECT_EQ(w->Text1(9)->text(), "生活水泵房");

    open("00000301");
    const int r1 = w->MSFlexGrid1->Row();
    expectCells(w->MSFlexGrid1, {{r1, 12, "0104 刘洋"}, {r1, 2, "业户报修"}, {r1, 20, "ZH0602"}, {r1, 13, "否"}});
    EXPECT_EQ(w->Text1(6)->text(), "00000301");
    EXPECT_EQ(w->Text1(1)->text(), "钱美玲");
    EXPECT_TRUE(w->Option2(0)->isChecked());
    EXPECT_TRUE(w->Option3(0)->isChecked());
    EXPECT_FALSE(w->Text1(9)->isVisible());
    EXPECT_EQ(w->Combo1->currentText(), "王建国");
    // Labour 30.00; materials 68.00 + 50.00, the customer's own tape not charged.
    EXPECT_EQ(totals(), "30.00 118.00 148.00 | 30.00 118.00 148.00");
    for (QPushButton* b : {w->Command13, w->Command14, w->Command22, w->Command26})
        EXPECT_TRUE(b->isEnabled());
}

TEST_F(ClosingWindowTest, LabourLinesAndTheirTotals)
{
    open("00000301");
    ui::press(w->Command14);
    FlexGrid* g = w->MSFlexGrid2;
    ASSERT_EQ(g->Rows(), 2);

    // A new line without a repair item is refused and stays in the grid.
    ui::press(w->Command1);
    EXPECT_EQ(w->Command1->text(), "取消添加");
    ui::press(w->Command19);
    EXPECT_EQ(dialogs->last(), "请输入维修项目");
    EXPECT_EQ(g->Rows(), 3);

    // The item picked from the tree brings its hours and the department's hour price.
    ui::clickCell(g, 2, 1);
    ui::press(w->Command15);
    ui::clickNode(w->TreeView2, w->TreeView2->node("S101"));
    ui::press(w->Command24);
    expectCells(g, {{2, 1, "101"}, {2, 2, "更换水龙头"}, {2, 3, "0.50"}, {2, 4, "35.00"}});
    ui::press(w->Command25);
    typeCell(g, w->Text5, 2, 5, "3");
    expectCells(g, {{2, 5, "3.00"}, {2, 6, "52.50"}});
    ui::press(w->Command19);
    EXPECT_EQ(w->Command1->text(), "添加");
    EXPECT_FALSE(g->TextMatrix(2, 8).isEmpty());
    EXPECT_EQ(totals(), "82.50 118.00 200.50 | 82.50 118.00 200.50");
    // The panel's own total keeps the last load.
    EXPECT_EQ(w->Text8->text(), "30.00");
    const RecordSet rs = gConn.query("SELECT 任务单编号, 维修项目代号, 维修工时, 工时单价, 数量, 人工费 FROM PG维修人工费清单"
                                     " WHERE 维修项目代号 = '101'");
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.text(0, "任务单编号"), "00000301");
    EXPECT_DOUBLE_EQ(rs.toDouble(0, "人工费"), 52.50);

    // Changing the quantity without Enter still saves the charge that goes with it.
    ui::clickCell(g, 2, 5);
    typeInto(w->Text5, "2");
    ui::press(w->Command19);
    EXPECT_EQ(g->TextMatrix(2, 6), "35.00");
    EXPECT_DOUBLE_EQ(gConn.scalar("SELECT 人工费 FROM PG维修人工费清单 WHERE 维修项目代号 = '101'").toDouble(), 35.00);

    // Deleting the first line leaves the new one.
    ui::clickCell(g, 1, 2);
    ui::press(w->Command2);
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_EQ(totals(), "35.00 118.00 153.00 | 35.00 118.00 153.00");
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG维修人工费清单 WHERE 任务单编号 = '00000301'").toInt(), 1);
}

TEST_F(ClosingWindowTest, MaterialLinesFromStockPricedAndChecked)
{
    open("00000302");
    ui::press(w->Command13);
    FlexGrid* g = w->MSFlexGrid3;
    ASSERT_EQ(g->Rows(), 1);

    ui::press(w->Command5);
    ui::press(w->Command16);
    ui::clickNode(w->TreeView1, w->TreeView1->node("CDQ002"));
    ui::press(w->Command20);
    expectCells(g, {{1, 1, "DQ002"}, {1, 2, "LED灯管"}, {1, 3, "T8 1.2m"}, {1, 9, "0"}});
    // From stock: two warehouses serve the department, the user picks one.
    ui::clickCell(g, 1, 4);
    ui::press(w->Command23);
    ui::clickItem(w->List1, "仓库领用");
    ASSERT_TRUE(w->Combo4->isVisible());
    choose(w->Combo4, "K02");
    // Lots of 2 and 20 left in 锦江苑备件库.
    expectCells(g, {{1, 4, "仓库领用"}, {1, 5, "K02 锦江苑备件库"}, {1, 10, "22"}});
    typeCell(g, w->Text6, 1, 6, "25");
    typeCell(g, w->Text6, 1, 8, "3");
    expectCells(g, {{1, 6, "25.00"}, {1, 8, "3.00"}, {1, 9, "75.00"}, {1, 10, "22"}});
    ui::press(w->Command17);
    EXPECT_FALSE(g->TextMatrix(1, 12).isEmpty());
    // Adding goes on with a fresh line.
    EXPECT_EQ(g->Rows(), 3);
    EXPECT_EQ(w->Command5->text(), "取消添加");
    EXPECT_EQ(totals(), "0.00 75.00 75.00 | 0.00 75.00 75.00");

    // A warehouse line of quantity 0 is not saved.
    ui::press(w->Command16);
    ui::clickNode(w->TreeView1, w->TreeView1->node("CDQ010"));
    ui::press(w->Command20);
    ui::clickCell(g, 2, 4);
    ui::press(w->Command23);
    ui::clickItem(w->List1, "仓库领用");
    choose(w->Combo4, "K02");
    typeCell(g, w->Text6, 2, 6, "15");
    typeCell(g, w->Text6, 2, 8, "0");
    ui::press(w->Command17);
    EXPECT_EQ(dialogs->last(), "从仓库领用的数量必须大于0");
    EXPECT_TRUE(g->TextMatrix(2, 12).isEmpty());
    // More than the stock is marked, and a bought-in line counts too.
    typeCell(g, w->Text6, 2, 8, "11");
    EXPECT_EQ(g->TextMatrix(2, 10), "库存不足");
    ui::press(w->Command5);
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG维修材料清单 WHERE 派工单编号 = '00000302'").toInt(), 1);
}

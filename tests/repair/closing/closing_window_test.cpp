/*
 * Drives the closing desk's window as a user would and checks what it shows, says and stores. The
 * tests select an order in the work list, open its labour, material, request or record panel, type
 * or pick values and press buttons. They then compare cells, boxes and totals, the messages
 * collected in dialogs, and rows read back through gConn. Answers to questions are queued in
 * dialogs->answers before the press that raises them, because the press does not return until they
 * are answered. Within a test each step builds on the state left by the one before.
 */
#include "support/row_views.h"
#include "closing_desk.h"
#include "closing_fixture.h"
#include "../fake_platform.h"
#include "../grid_cells.h"
#include "platform/flexgrid.h"
#include "platform/treeview.h"
#include "repair/closing/closing_labour_panel.h"
#include "repair/closing/closing_material_panel.h"
#include "repair/closing/closing_record_panel.h"
#include "repair/closing/closing_request_panel.h"
#include "repair/closing/closing_window.h"
#include "support/stored_time_tips.h"
#include "../ui_driver.h"
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The demo company, 王建国 of 工程部 at the closing desk.
class ClosingWindowTest : public ClosingDeskFixture {
protected:
    // Picks an entry of a drop-down list as a user does: opens it and clicks the entry.
    void choose(QComboBox* c, const QString& start)
    {
        // A popup can be opened from code even where a user could not reach the box, so its state
        // is checked first.
        ASSERT_TRUE(c->isVisible() && c->isEnabled());
        c->showPopup();
        // Matches by the start of the text and takes the first hit, so "K02" finds "K02 锦江苑备件库"
        // without the caller spelling out the name.
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).startsWith(start)) {
                QAbstractItemView* v = c->view();
                // visualRect gives the entry's place in the viewport as currently scrolled.
                // Without scrolling first, an entry far down a long list would lie outside it and
                // the click would miss.
                v->scrollTo(v->model()->index(i, 0));
                ui::mouseClick(v->viewport(), v->visualRect(v->model()->index(i, 0)).center());
                c->hidePopup();
                // The index is never set from code, so this proves that the click itself made the
                // choice.
                ASSERT_EQ(c->currentIndex(), i);
                return;
            }
        c->hidePopup();
        FAIL() << "no entry " << start.toStdString();
    }
    // Takes any widget, so it serves single-line and multi-line boxes alike. The focus moves
    // first, so that whatever the box left behind does on losing it happens before the new text
    // goes in.
    void typeInto(QWidget* box, const QString& text)
    {
        box->setFocus();
        ui::retype(box, text);
    }
    void enter(QWidget* box) { ui::key(box, Qt::Key_Return); }
    // Types into a cell of a grid: click it, type, Enter.
    void typeCell(FlexGrid* g, QLineEdit* editor, int row, int col, const QString& text)
    {
        // The editor is one widget that serves the whole grid, so it has to be placed on the
        // wanted cell by a click before anything is typed. Enter then commits the text, which can
        // also raise a message or move the editor to another cell, as it does on a labour line's
        // quantity.
        ui::clickCell(g, row, col);
        // Stops here when the clicked cell opens no editor; otherwise the text would go to a
        // hidden box.
        ASSERT_TRUE(editor->isVisible());
        typeInto(editor, text);
        enter(editor);
    }
    QStringList column(FlexGrid* g, int col) const
    {
        // Skips the heading in row 0, so entry i of the result belongs to grid row i + 1.
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, col);
        return out;
    }
    QString totals() const
    {
        // The window's labour, material and total fees stand before the bar and the record panel's
        // after it. One comparison thus checks the sums and also that both places were updated
        // together.
        return w->labourFeeBox->text() + " " + w->materialFeeBox->text() + " " + w->totalFeeBox->text() + " | " + w->recordPanel->labourFeeBox->text() + " "
               + w->recordPanel->materialFeeBox->text() + " " + w->recordPanel->totalFeeBox->text();
    }
};

}

// Checks which orders the list holds and how a selected order fills the boxes. Orders are named
// one by one rather than counted, so more demo rows of the department do not break the test.
TEST_F(ClosingWindowTest, WorkListAndTheOrderShown)
{
    // Dispatched, open, not voided orders of 工程部 only, by number.
    const QStringList numbers = column(w->workList, 1);
    EXPECT_TRUE(numbers.contains("00000301"));
    EXPECT_TRUE(numbers.contains("00000303"));
    EXPECT_FALSE(numbers.contains("00000206"));   // closed
    EXPECT_FALSE(numbers.contains("00000201"));   // handed up, not dispatched
    EXPECT_FALSE(numbers.contains("00000009"));   // another department
    // The numbers are padded with zeros to eight digits, so sorting them as text gives the same
    // order as sorting by value.
    QStringList sorted = numbers;
    sorted.sort();
    EXPECT_EQ(numbers, sorted);
    // Nothing is selected yet, so there is no order for these buttons to act on.
    for (QPushButton* b : {w->materialsButton, w->labourButton, w->requestButton, w->closeOrderButton})
        EXPECT_FALSE(b->isEnabled());

    // This order comes first because it shows the box for another place. The next one must hide it
    // again; the other way round, the test could not tell hiding from never having shown it.
    open("00000303");
    const int r = w->workList->Row();
    expectCells(w->workList, {{r, 12, ""}, {r, 8, "生活水泵房"}, {r, 18, "1"}, {r, 17, "张伟"}});
    EXPECT_TRUE(w->otherPlaceBox->isVisible());
    EXPECT_EQ(w->otherPlaceBox->text(), "生活水泵房");

    open("00000301");
    const int r1 = w->workList->Row();
    expectCells(w->workList, {{r1, 12, "0104 刘洋"}, {r1, 2, "业户报修"}, {r1, 20, "ZH0602"}, {r1, 13, "否"}});
    EXPECT_EQ(w->numberBox->text(), "00000301");
    EXPECT_EQ(w->requesterBox->text(), "钱美玲");
    EXPECT_TRUE(w->ownerReportOption->isChecked());
    EXPECT_TRUE(w->ownPartOption->isChecked());
    EXPECT_FALSE(w->otherPlaceBox->isVisible());
    // No closer was typed or stored for this open order: the box starts with the user at the desk.
    EXPECT_EQ(w->recordPanel->closerBox->currentText(), "王建国");
    // Labour 30.00; materials 68.00 + 50.00, the customer's own tape not charged.
    EXPECT_EQ(totals(), "30.00 118.00 148.00 | 30.00 118.00 148.00");
    for (QPushButton* b : {w->materialsButton, w->labourButton, w->requestButton, w->closeOrderButton})
        EXPECT_TRUE(b->isEnabled());
}

TEST_F(ClosingWindowTest, WorkListTimesEachInTheirColumnsForm)
{
    // Reported, appointment and visit as "yyyy-MM-dd HH:mm"; dispatched and closed in the
    // workstation's form with seconds, the hour of two digits so that the times of a column line
    // up, the date alone at midnight; no time empty.
    const QDate day(2026, 12, 14);
    // A null value that still carries the date-time type, so the parameter is bound as an empty
    // time.
    const QVariant noTime{QMetaType(QMetaType::QDateTime)};
    struct Case {
        const char* number;
        QDateTime reported, appointment, dispatched;
        QVariant visited;
        QStringList shown;   // columns 6, 9, 11, 14, 15
    };
    // The times sit on the edges of the two forms. 23:59:59 shows as 23:59, so seconds are cut and
    // not rounded up into the next day. Midnight keeps its 00:00 in the appointment column, while
    // the dispatch column drops it and shows the date alone.
    const Case cases[] = {
        {"00000301", QDateTime(day, QTime(8, 5)), QDateTime(day, QTime(14, 30)), QDateTime(day, QTime(9, 5, 7)), noTime,
         {"2026-12-14 08:05", "2026-12-14 14:30", "2026-12-14 09:05:07", "", ""}},
        {"00000303", QDateTime(day, QTime(23, 59, 59)), QDateTime(day.addDays(1), QTime(0, 0)), QDateTime(day, QTime(0, 0)),
         QDateTime(day, QTime(10, 0)), {"2026-12-14 23:59", "2026-12-15 00:00", "2026-12-14", "", "2026-12-14 10:00"}},
    };
    for (const Case& c : cases)
        gConn.execute("UPDATE PG派工单 SET 报修时间 = ?, 预约时间 = ?, 派工日期 = ?, 回访时间 = ? WHERE 编号 = ?",
                      {c.reported, c.appointment, c.dispatched, c.visited, c.number});
    // The rows were changed directly in the database, so the list still holds the old times until
    // it is read again.
    ui::press(w->refreshButton);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        open(c.number);
        const int r = w->workList->Row();
        QStringList shown;
        for (int col : {6, 9, 11, 14, 15})
            shown << w->workList->TextMatrix(r, col);
        EXPECT_EQ(shown, c.shown);
        // Column 23 holds the order's database ID. The expected value is looked up by number,
        // since IDs are assigned by the database and are not fixed in the demo data.
        const qint64 id = gConn.scalar("SELECT ID FROM PG派工单 WHERE 编号 = ?", {c.number}).toLongLong();
        EXPECT_EQ(w->workList->TextMatrix(r, 23), QString::number(id));
    }
}

// Follows one labour line through its life: refused while incomplete, filled from the item tree,
// stored, changed, and left alone when its neighbour is deleted. After each step the grid, the
// panel's total, the two sets of order totals and the stored row have to agree.
TEST_F(ClosingWindowTest, LabourLinesAndTheirTotals)
{
    open("00000301");
    ui::press(w->labourButton);
    FlexGrid* g = w->labourPanel->labourGrid;
    // The heading and the one labour line of the demo order.
    ASSERT_EQ(g->Rows(), 2);

    // A new line without a repair item is refused and stays in the grid.
    ui::press(w->labourPanel->addButton);
    // One button both starts and cancels a new line, and its text tells which it will do. Pressing
    // it again here would remove the line.
    EXPECT_EQ(w->labourPanel->addButton->text(), "取消添加");
    ui::press(w->labourPanel->okButton);
    EXPECT_EQ(dialogs->last(), "请输入维修项目");
    // Heading, stored line and the refused one, which the next steps go on filling.
    EXPECT_EQ(g->Rows(), 3);

    // The item picked from the tree brings its hours and the department's hour price.
    ui::clickCell(g, 2, 1);
    // The tree's pick goes to the line it was opened for, so the new line's code cell is made
    // current first.
    ui::press(w->labourPanel->itemPickButton);
    ui::clickNode(w->labourPanel->itemTree, w->labourPanel->itemTree->node("S101"));
    ui::press(w->labourPanel->chooseItemButton);
    // The item brings hours and price but no quantity, so no charge is expected yet.
    expectCells(g, {{2, 1, "101"}, {2, 2, "更换水龙头"}, {2, 3, "0.50"}, {2, 4, "35.00"}});
    EXPECT_FALSE(w->labourPanel->itemTreeBox->isVisible()) << "选择 puts the tree away";
    typeCell(g, w->labourPanel->cellEditor, 2, 5, "3");
    // 0.50 hours × 35.00 × 3 = 52.50, and with the 30.00 of the stored line the panel's total
    // becomes 82.50.
    expectCells(g, {{2, 5, "3.00"}, {2, 6, "52.50"}});
    EXPECT_EQ(w->labourPanel->totalBox->text(), "82.50");
    ui::press(w->labourPanel->okButton);
    EXPECT_EQ(w->labourPanel->addButton->text(), "添加");
    // A filled column 8 is taken as the sign that the line has been stored.
    EXPECT_FALSE(g->TextMatrix(2, 8).isEmpty());
    EXPECT_EQ(totals(), "82.50 118.00 200.50 | 82.50 118.00 200.50");
    EXPECT_EQ(w->labourPanel->totalBox->text(), "82.50");
    // The demo line has an empty item code, so the code 101 finds just the new line.
    const RecordSet rs = gConn.query("SELECT 任务单编号, 维修项目代号, 维修工时, 工时单价, 数量, 人工费 FROM PG维修人工费清单"
                                     " WHERE 维修项目代号 = '101'");
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.text(0, "任务单编号"), "00000301");
    EXPECT_DOUBLE_EQ(rs.toDouble(0, "人工费"), 52.50);

    // Changing the quantity without Enter still saves the charge that goes with it.
    ui::clickCell(g, 2, 5);
    typeInto(w->labourPanel->cellEditor, "2");
    // The editor is still open with "2" in it when 确定 is pressed. The press has to commit the cell
    // and work out 0.50 × 35.00 × 2 = 35.00 before storing, or the row would pair the new quantity
    // with the old charge of 52.50.
    ui::press(w->labourPanel->okButton);
    EXPECT_EQ(g->TextMatrix(2, 6), "35.00");
    EXPECT_DOUBLE_EQ(gConn.scalar("SELECT 人工费 FROM PG维修人工费清单 WHERE 维修项目代号 = '101'").toDouble(), 35.00);

    // Deleting the first line leaves the new one.
    ui::clickCell(g, 1, 2);
    // The deleted line took its 30.00 along, so labour falls from 65.00 to 35.00 and the order's
    // total to 35.00 + 118.00 = 153.00.
    ui::press(w->labourPanel->deleteButton);
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_EQ(totals(), "35.00 118.00 153.00 | 35.00 118.00 153.00");
    EXPECT_EQ(w->labourPanel->totalBox->text(), "35.00");
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG维修人工费清单 WHERE 任务单编号 = '00000301'").toInt(), 1);
}

// A text over its column's limit is kept whole in the box and named while typing, then stops the
// save. The limits are tested from both sides: one character too many is refused, the exact length
// is stored.
TEST_F(ClosingWindowTest, TypedTextsLongerThanTheirColumnsAreNamedAndNeverStoredCut)
{
    open("00000301");
    // The closer's name, typed into its drop-down, is stored as 消单人 (50): one more is kept
    // whole and named at once.
    ui::replaceText(w->recordPanel->closerBox->lineEdit(), QString(51, QChar(0x9500)));
    EXPECT_EQ(w->recordPanel->closerBox->currentText(), QString(51, QChar(0x9500)));
    // notices collects what is shown beside a box without interrupting the user; texts() collects
    // what message boxes say. An over-long text is answered by a notice when typed and by a
    // message box when 确定 is pressed.
    EXPECT_EQ(dialogs->notices.join("|"), "“销单人”最多可输入 50 个字，现有 51 个。");

    ui::press(w->labourButton);
    FlexGrid* g = w->labourPanel->labourGrid;
    ui::press(w->labourPanel->addButton);
    ui::press(w->labourPanel->itemPickButton);
    ui::clickNode(w->labourPanel->itemTree, w->labourPanel->itemTree->node("S101"));
    ui::press(w->labourPanel->chooseItemButton);
    EXPECT_FALSE(w->labourPanel->itemTreeBox->isVisible()) << "选择 puts the tree away";
    typeCell(g, w->labourPanel->cellEditor, 2, 5, "3");
    // Clears what the closer's name and the item pick left behind, so the next comparison sees
    // just the two cells typed below.
    dialogs->clear();
    typeCell(g, w->labourPanel->cellEditor, 2, 2, QString(101, QChar(0x9879)));
    typeCell(g, w->labourPanel->cellEditor, 2, 7, QString(201, QChar(0x5907)));
    EXPECT_EQ(dialogs->notices.join("|"), "“维修项目”最多可输入 100 个字，现有 101 个。|“备注”最多可输入 200 个字，现有 201 个。");
    expectCells(g, {{2, 2, QString(101, QChar(0x9879))}, {2, 7, QString(201, QChar(0x5907))}});
    dialogs->clear();
    ui::press(w->labourPanel->okButton);
    // Both the item and the remark are too long, but the save stops at the first one and names it
    // alone.
    EXPECT_EQ(dialogs->texts().join("|"), "“维修项目”最多可输入 100 个字，现有 101 个。");
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG维修人工费清单 WHERE 维修项目代号 = '101'").toInt(), 0);

    // Shortened to fit, they are stored whole.
    typeCell(g, w->labourPanel->cellEditor, 2, 2, QString(100, QChar(0x9879)));
    // 100 and 200 characters are exactly the limits, so a check that refused the limit itself
    // would fail here.
    typeCell(g, w->labourPanel->cellEditor, 2, 7, QString(200, QChar(0x5907)));
    ui::press(w->labourPanel->okButton);
    const RecordSet rs = gConn.query("SELECT 维修项目, 备注 FROM PG维修人工费清单 WHERE 维修项目代号 = '101'");
    ASSERT_EQ(rs.count(), 1) << dialogs->last().toStdString();
    EXPECT_EQ(rs.text(0, "维修项目"), QString(100, QChar(0x9879)));
    EXPECT_EQ(rs.text(0, "备注"), QString(200, QChar(0x5907)));
}

// Starts from an order with neither labour nor materials, so each total is seen going from 0.00 to
// its first value. It also checks that panels opened one after the other work on the same order.
TEST_F(ClosingWindowTest, PanelTotalsFollowTheLinesOfAnOrderWithoutLines)
{
    open("00000302");
    ui::press(w->labourButton);
    EXPECT_EQ(w->labourPanel->totalBox->text(), "0.00");
    ui::press(w->labourPanel->addButton);
    ui::press(w->labourPanel->itemPickButton);
    ui::clickNode(w->labourPanel->itemTree, w->labourPanel->itemTree->node("S101"));
    ui::press(w->labourPanel->chooseItemButton);
    typeCell(w->labourPanel->labourGrid, w->labourPanel->cellEditor, 1, 5, "2");
    ui::press(w->labourPanel->okButton);
    // 0.50 hours × 35.00 × 2 = 35.00, the first charge of this order.
    EXPECT_EQ(w->labourPanel->totalBox->text(), "35.00");
    EXPECT_EQ(w->labourFeeBox->text(), "35.00");
    ui::press(w->labourPanel->closeButton);

    // The material panel opened afterwards shows the lines of the same order.
    ui::press(w->materialsButton);
    EXPECT_EQ(w->materialPanel->totalBox->text(), "0.00");
    ui::press(w->materialPanel->closeButton);
    // Lines stored meanwhile count once the order is opened again.
    for (const auto& [source, amount] : {std::pair{"代购", 1020.0}, {"客户自备", 5.0}})
        gConn.insert("PG维修材料清单", {{"派工单编号", "00000302"}, {"材料来源", source}, {"材料编号", "M9"}, {"材料名称", "热水器"},
                                      {"单价", amount}, {"数量", 1}, {"金额", amount}});
    open("00000302");
    ui::press(w->materialsButton);
    // 1020.00 and not 1025.00: the 5.00 of the 客户自备 line is not charged. The sum is also written
    // without a thousands separator.
    EXPECT_EQ(w->materialPanel->totalBox->text(), "1020.00");
    EXPECT_EQ(totals(), "35.00 1020.00 1055.00 | 35.00 1020.00 1055.00");
}

TEST_F(ClosingWindowTest, PickersStayInsideTheirPanelClearOfItsButtons)
{
    // One row describes one picker: the buttons that lead to it, its frame and tree, the node to
    // take, the panel buttons it must not cover, and the cell in which the pick has to arrive.
    // Both panels then go through the same steps.
    struct Case {
        const char* order;
        QPushButton* showPanel;
        QFrame* panel;
        QPushButton* add;
        QPushButton* pick;
        QFrame* box;
        TreeView* tree;
        const char* node;
        QPushButton* take;
        QPushButton* close;
        std::vector<QPushButton*> panelButtons;
        FlexGrid* grid;
        int col;
        const char* taken;
    };
    const Case cases[] = {
        {"00000301", w->labourButton, w->labourPanel, w->labourPanel->addButton, w->labourPanel->itemPickButton, w->labourPanel->itemTreeBox, w->labourPanel->itemTree, "S101", w->labourPanel->chooseItemButton,
         w->labourPanel->closeItemTreeButton, {w->labourPanel->addButton, w->labourPanel->okButton, w->labourPanel->deleteButton, w->labourPanel->closeButton}, w->labourPanel->labourGrid, 1, "101"},
        {"00000302", w->materialsButton, w->materialPanel, w->materialPanel->addButton, w->materialPanel->materialPickButton, w->materialPanel->materialTreeBox, w->materialPanel->materialTree, "CDQ002", w->materialPanel->chooseMaterialButton,
         w->materialPanel->closeMaterialTreeButton, {w->materialPanel->addButton, w->materialPanel->okButton, w->materialPanel->deleteButton, w->materialPanel->closeButton}, w->materialPanel->materialGrid, 1, "DQ002"},
    };
    // Whole inside the area, as placed on the screen.
    auto inside = [](QWidget* x, QWidget* area) { return area->rect().contains(QRect(x->mapTo(area, QPoint(0, 0)), x->size())); };
    for (const Case& c : cases) {
        // Failures are labelled with the picker's own heading, the first label found in its frame.
        SCOPED_TRACE(c.box->findChild<QLabel*>()->text().toStdString());
        open(c.order);
        ui::press(c.showPanel);
        ui::press(c.add);
        ui::press(c.pick);
        ASSERT_TRUE(c.box->isVisible());
        // A button cut off by its parent still reports isVisible(), so its rectangle is checked as
        // well. It has to lie whole within the picker, the panel and the window, since either of
        // the outer two could clip it.
        for (QPushButton* b : {c.take, c.close}) {
            SCOPED_TRACE(b->text().toStdString());
            EXPECT_TRUE(b->isVisible());
            EXPECT_TRUE(inside(b, c.box));
            EXPECT_TRUE(inside(b, c.panel));
            EXPECT_TRUE(inside(b, w));
        }
        // The frame's geometry is given in its parent's coordinates, so each button is mapped into
        // the panel before the two are compared.
        for (QPushButton* b : c.panelButtons) {
            SCOPED_TRACE(b->text().toStdString());
            EXPECT_FALSE(c.box->geometry().intersects(QRect(b->mapTo(c.panel, QPoint(0, 0)), b->size())));
        }
        ui::press(c.close);
        EXPECT_FALSE(c.box->isVisible());
        // The picker was closed without a choice, so this also checks that it opens a second time
        // for the same line.
        ui::press(c.pick);
        ui::clickNode(c.tree, c.tree->node(c.node));
        ui::press(c.take);
        // A line being added is the last row of the grid, whatever number of stored lines stands
        // above it.
        EXPECT_EQ(c.grid->TextMatrix(c.grid->Rows() - 1, c.col), c.taken);
        ui::press(c.add);   // 取消添加
    }
}

// Codes are text, and plain text order would put 10 directly after 1 and 1010 between 101 and 102.
// Ordering by length first keeps 10 after 3 and 1010 after 103.
TEST_F(ClosingWindowTest, RepairItemTreeGoesByCodeLengthThenCode)
{
    QStringList categories;
    for (int i = 0; i < w->labourPanel->itemTree->topLevelItemCount(); ++i)
        categories << w->labourPanel->itemTree->topLevelItem(i)->text(0);
    EXPECT_EQ(categories, QStringList({"1 水电维修", "2 土建维修", "3 门窗锁具", "10 空调暖通"}));
    QStringList items;
    // In this tree a key is L and the code for a category, S and the code for an item. The
    // material trees use other letters: S with the ID for a category and C with the code for a
    // material.
    QTreeWidgetItem* first = w->labourPanel->itemTree->node("L1");
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < first->childCount(); ++i)
        items << first->child(i)->text(0);
    EXPECT_EQ(items, QStringList({"101 更换水龙头", "102 疏通下水道", "103 更换灯具", "1010 电路检修"}));
}

// Builds material lines drawn from a warehouse. The material, the source and the warehouse are
// chosen in that order, and the stock figure is checked once all three are known.
TEST_F(ClosingWindowTest, MaterialLinesFromStockPricedAndChecked)
{
    open("00000302");
    ui::press(w->materialsButton);
    FlexGrid* g = w->materialPanel->materialGrid;
    // Just the heading: the order has no material lines yet.
    ASSERT_EQ(g->Rows(), 1);

    ui::press(w->materialPanel->addButton);
    ui::press(w->materialPanel->materialPickButton);
    ui::clickNode(w->materialPanel->materialTree, w->materialPanel->materialTree->node("CDQ002"));
    ui::press(w->materialPanel->chooseMaterialButton);
    // The pick fills code, name and specification and starts the amount at 0; price and quantity
    // are left to the user.
    expectCells(g, {{1, 1, "DQ002"}, {1, 2, "LED灯管"}, {1, 3, "T8 1.2m"}, {1, 9, "0"}});
    // From stock: two warehouses serve the department, the user picks one.
    ui::clickCell(g, 1, 4);
    ui::press(w->materialPanel->sourcePickButton);
    ui::clickItem(w->materialPanel->sourceList, "仓库领用");
    // Choosing 仓库领用 is what brings up the warehouse list, so the warehouse can be chosen without a
    // further click on its cell.
    ASSERT_TRUE(w->materialPanel->warehouseBox->isVisible());
    choose(w->materialPanel->warehouseBox, "K02");
    // Lots of 2 and 20 left in 锦江苑备件库.
    expectCells(g, {{1, 4, "仓库领用"}, {1, 5, "K02 锦江苑备件库"}, {1, 10, "22"}});
    typeCell(g, w->materialPanel->cellEditor, 1, 6, "25");
    typeCell(g, w->materialPanel->cellEditor, 1, 8, "3");
    // 25.00 × 3 = 75.00. Three are fewer than the 22 in stock, so column 10 keeps showing the
    // figure and no warning.
    expectCells(g, {{1, 6, "25.00"}, {1, 8, "3.00"}, {1, 9, "75.00"}, {1, 10, "22"}});
    ui::press(w->materialPanel->okButton);
    // Column 12 holds the stored line's ID and is empty until the save succeeds. The refused line
    // further down is checked by the same cell.
    EXPECT_FALSE(g->TextMatrix(1, 12).isEmpty());
    // Adding goes on with a fresh line.
    EXPECT_EQ(g->Rows(), 3);
    EXPECT_EQ(w->materialPanel->addButton->text(), "取消添加");
    EXPECT_EQ(totals(), "0.00 75.00 75.00 | 0.00 75.00 75.00");
    // The fresh empty line adds nothing to the total.
    EXPECT_EQ(w->materialPanel->totalBox->text(), "75.00");

    // A warehouse line of quantity 0 is not saved.
    ui::press(w->materialPanel->materialPickButton);
    ui::clickNode(w->materialPanel->materialTree, w->materialPanel->materialTree->node("CDQ010"));
    ui::press(w->materialPanel->chooseMaterialButton);
    // The fresh line is row 2, below the one just stored.
    ui::clickCell(g, 2, 4);
    ui::press(w->materialPanel->sourcePickButton);
    ui::clickItem(w->materialPanel->sourceList, "仓库领用");
    choose(w->materialPanel->warehouseBox, "K02");
    typeCell(g, w->materialPanel->cellEditor, 2, 6, "15");
    typeCell(g, w->materialPanel->cellEditor, 2, 8, "0");
    ui::press(w->materialPanel->okButton);
    EXPECT_EQ(dialogs->last(), "从仓库领用的数量必须大于0");
    EXPECT_TRUE(g->TextMatrix(2, 12).isEmpty());
    // More than the stock is marked, and a bought-in line counts too.
    typeCell(g, w->materialPanel->cellEditor, 2, 8, "11");
    EXPECT_EQ(g->TextMatrix(2, 10), "库存不足");
    // The button now reads 取消添加, so this press drops the unsaved line and leaves the heading and
    // the stored one.
    ui::press(w->materialPanel->addButton);
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG维修材料清单 WHERE 派工单编号 = '00000302'").toInt(), 1);
}

namespace {
// The closing panel filled in as the closer does, up to pressing 确定.
class ClosingDeskTest : public ClosingWindowTest {
protected:
    // Typing a completion time is what makes 确定 close the order; with the arrival time alone the
    // record would just be saved. The helper stops before that press, so a test can still set
    // payment, rating, fund source or an unfinished reason and queue its answers.
    void fillRecord(const QString& number)
    {
        open(number);
        ui::press(w->closeOrderButton);
        typeInto(w->recordPanel->arrivalTimeBox, "2026-12-13 09:00");
        typeInto(w->recordPanel->completionTimeBox, "2026-12-13 09:40");
        typeInto(w->recordPanel->faultBox, "阀芯磨损");
        typeInto(w->recordPanel->processBox, "更换水龙头和灯泡");
    }
    // For statements that return a single number. A SUM is cut to a whole number, which suits the
    // piece counts it is used for.
    int count(const QString& sql) { return gConn.scalar(sql).toInt(); }
    bool listed(const QString& number) const { return column(w->workList, 1).contains(number); }
};
}

// Follows one paid closing through every table it touches: the order itself, the requisitions, the
// stock lots, the receivable and the receipt. It first checks the choices offered in the panel and
// the questions asked.
TEST_F(ClosingDeskTest, PaidRepairWithReceiptIssuesRequisitionsAndBooksTheReceivable)
{
    fillRecord("00000301");
    EXPECT_EQ(w->recordPanel->repairmanBox->currentText(), "0104 刘洋");
    EXPECT_TRUE(w->recordPanel->fundOptions[0]->isChecked());
    // Ticking that the money was received fills in the payer from the owner's address and name, so
    // nothing is typed there.
    ui::press(w->recordPanel->receivedCheck);
    EXPECT_EQ(w->recordPanel->payerBox->text(), "翠湖花园2幢1单元602室 钱美玲");
    choose(w->recordPanel->receiptBookBox, "PJ2026001");
    // Choosing a receipt book does not yet choose a receipt from it.
    EXPECT_EQ(w->recordPanel->receiptNumberBox->text(), "");
    ui::press(w->recordPanel->receiptPickButton);
    // The used and the voided receipt are not offered.
    ASSERT_EQ(w->recordPanel->blankReceiptList->count(), 3);
    EXPECT_EQ(w->recordPanel->blankReceiptList->item(0)->text(), "00108803");
    // The second blank receipt is taken and not the first, so a program that simply used the next
    // free number would be noticed.
    ui::clickItem(w->recordPanel->blankReceiptList, "00108804");
    EXPECT_EQ(w->recordPanel->receiptNumberBox->text(), "00108804");
    // Two answers are enough: the order has both labour and material lines, so the questions about
    // missing ones are not asked.
    dialogs->answers << vbYes << vbYes;
    ui::press(w->recordPanel->okButton);
    // Stops the test unless there are exactly two messages, because both are read by index below.
    ASSERT_EQ(dialogs->texts().size(), 2) << dialogs->texts().join("\n").toStdString();
    EXPECT_EQ(dialogs->messages[0].text, "本维修任务是否结束");
    EXPECT_EQ(dialogs->messages[1].text,
              "请确定提供给客户的发票编号为：00108804\r\n\r\n付款人为：翠湖花园2幢1单元602室 钱美玲\r\n\r\n收费项目为：有偿维修费"
              "\r\n\r\n\r\n\r\n【以上开票信息必须正确无误】\r\n\r\n\r\n\r\n是否继续？");

    EXPECT_FALSE(listed("00000301"));
    EXPECT_FALSE(w->recordPanel->isVisible());
    // The closed order was the selected one, and no other takes its place, so there is nothing
    // left to close.
    EXPECT_FALSE(w->closeOrderButton->isEnabled());
    // Column 0 is a running number. Taking a row out of the middle must leave no gap, so the rows
    // have to count from 1 again.
    const QStringList numbers = column(w->workList, 0);
    for (int i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], QString::number(i + 1));

    const RecordSet o = gConn.query("SELECT 是否销单, 维修完成, 材料消耗, 人工费, 材料费, 经费来源, 费用自理, 收款确认, 维修人, 消单人"
                                    " FROM PG派工单 WHERE 编号 = '00000301'");
    // The list of used materials names the customer's own tape too, although it is not part of the
    // 118.00 charged.
    expectTexts(o, {{"材料消耗", "水龙头[1.00],LED灯泡[2.00],生料带[1.00]"}, {"经费来源", "有偿服务"}, {"维修人", "0104"},
                    {"消单人", "王建国"}});
    EXPECT_EQ(o.toInt(0, "是否销单"), 1);
    EXPECT_EQ(o.toInt(0, "收款确认"), 1);
    EXPECT_DOUBLE_EQ(o.toDouble(0, "材料费"), 118.00);
    // Oldest lots first: the tap from the lot at 35.00, the bulbs from the lot at 8.50.
    const RecordSet req = gConn.query("SELECT 领用单编号, 材料编号, 领出数量, 单价, 金额, 领用人工号 FROM KC领用单"
                                      " WHERE 维修单编号 = '00000301' ORDER BY 流水号");
    ASSERT_EQ(req.count(), 2);
    expectTexts(req, {{"领用单编号", "LY-202612-000001"}, {"材料编号", "SN001"}, {"领用人工号", "0104"}});
    // Requisitions carry what the stock cost, 1 × 35.00 and 2 × 8.50 = 17.00. The 68.00 and 50.00
    // charged to the customer do not appear in them.
    EXPECT_DOUBLE_EQ(req.toDouble(0, "金额"), 35.00);
    expectTexts(req, {{"领用单编号", "LY-202612-000002"}, {"材料编号", "DQ001"}}, 1);
    EXPECT_DOUBLE_EQ(req.toDouble(1, "单价"), 8.50);
    EXPECT_DOUBLE_EQ(req.toDouble(1, "金额"), 17.00);
    // 领用 counts all that was ever taken from a lot. This closing took one tap and two bulbs, so 5
    // and 14 include what was already taken in the demo data.
    EXPECT_DOUBLE_EQ(gConn.scalar("SELECT 领用 FROM KC入库单详细 WHERE 入库单编号 = 'RK0002'").toDouble(), 5);
    EXPECT_DOUBLE_EQ(gConn.scalar("SELECT 领用 FROM KC入库单详细 WHERE 入库单编号 = 'RK0001'").toDouble(), 14);

    const RecordSet r = gConn.query("SELECT ZH_ID, ZJ_CNY, ZJ_je, ZJ_DX, 票据入库单编号, 发票号码 FROM WYZJ");
    ASSERT_EQ(r.count(), 1);
    // The amount in words reads 148 yuan, which is 30.00 for labour and 118.00 for materials.
    expectTexts(r, {{"ZH_ID", "ZH0602"}, {"ZJ_CNY", "202612"}, {"ZJ_DX", "壹佰肆拾捌圆整"}, {"票据入库单编号", "PJ2026001"},
                    {"发票号码", "00108804"}});
    const RecordSet p = gConn.query("SELECT 付款人, 金额, 收款人 FROM 票据 WHERE 票据编号 = '00108804'");
    expectTexts(p, {{"付款人", "翠湖花园2幢1单元602室 钱美玲"}, {"收款人", "0104 刘洋"}});
    EXPECT_DOUBLE_EQ(p.toDouble(0, "金额"), 148.00);
    // Three blank receipts were offered before and one has been used.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NULL AND 作废日期 IS NULL AND 入库单编号 = 'PJ2026001'"), 2);
}

// An unfinished repair is closed all the same, and a new order takes over what is left to do. The
// material comes from two lots, so the price on the requisition has to be an average.
TEST_F(ClosingDeskTest, UnfinishedRepairFromTwoLotsGetsItsFollowUpOrder)
{
    exec("INSERT INTO PG维修材料清单 (派工单编号, 材料来源, 材料编号, 材料名称, 规格型号, 单价, 数量, 金额, 仓库)"
         " VALUES ('00000302', '仓库领用', 'DQ002', 'LED灯管', 'T8 1.2m', 25, 3, 75, 'K02 锦江苑备件库');");
    fillRecord("00000302");
    ui::press(w->recordPanel->unfinishedCheck);
    // This fund source is stored as 物业公司承担. It decides that the requisition is marked in 预算 and
    // that no receivable is booked.
    ui::press(w->recordPanel->fundOptions[3]);
    // The check comes before any question.
    ui::press(w->recordPanel->okButton);
    // No answers are queued for this press, because the missing reason has to stop it before the
    // first question.
    EXPECT_EQ(dialogs->last(), "请输入未完成原因");
    typeInto(w->recordPanel->unfinishedReasonBox, "灯座烧坏，需订货");
    dialogs->clear();
    // Two answers for three messages: the last one announces the follow-up order and asks nothing.
    // The order has a material line, so the question about missing materials is left out.
    dialogs->answers << vbYes << vbYes;
    ui::press(w->recordPanel->okButton);
    EXPECT_EQ(dialogs->texts(), QStringList({"本维修任务是否结束", "确认本次维修没有人工费？\r\n\r\n\r\n如果有人工费请建立人工费清单",
                                             "由于本次维修未完成，自动生成跟随单，跟随单编号为：00000305"}));
    EXPECT_FALSE(listed("00000302"));
    const RecordSet old = gConn.query("SELECT 维修完成, 跟随单编号, 未完成原因, 经费来源 FROM PG派工单 WHERE 编号 = '00000302'");
    expectTexts(old, {{"维修完成", "0"}, {"跟随单编号", "00000305"}, {"未完成原因", "灯座烧坏，需订货"}, {"经费来源", "物业公司承担"}});
    const RecordSet f = gConn.query("SELECT 原任务单编号, 备注, 报修人, 派工日期 FROM PG派工单 WHERE 编号 = '00000305'");
    // The follow-up keeps the requester, takes the reason as its remark and points back to the old
    // order. Its dispatch date is empty, so it still has to be dispatched.
    expectTexts(f, {{"原任务单编号", "00000302"}, {"备注", "灯座烧坏，需订货"}, {"报修人", "锦江苑管理处"}, {"派工日期", ""}});
    // 2 left at 18.00 and 1 of the newer lot at 21.50: 57.50, 19.17 a unit; the company bears it.
    const RecordSet req = gConn.query("SELECT 单价, 金额, 预算, 领用人工号 FROM KC领用单 WHERE 维修单编号 = '00000302'");
    // One line gives one requisition, even though it was filled from two lots.
    ASSERT_EQ(req.count(), 1);
    EXPECT_DOUBLE_EQ(req.toDouble(0, "金额"), 57.50);
    EXPECT_DOUBLE_EQ(req.toDouble(0, "单价"), 19.17);
    EXPECT_EQ(req.toInt(0, "预算"), 1);
    EXPECT_EQ(req.text(0, "领用人工号"), "0105");
    // One piece of this lot was gone before, so the two taken now make 3. The newer lot was
    // untouched and gives the third piece.
    EXPECT_DOUBLE_EQ(gConn.scalar("SELECT 领用 FROM KC入库单详细 WHERE 入库单编号 = 'RK0005'").toDouble(), 3);
    EXPECT_DOUBLE_EQ(gConn.scalar("SELECT 领用 FROM KC入库单详细 WHERE 入库单编号 = 'RK0006'").toDouble(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM WYZJ"), 0);
}

// Covers two refusals that have to leave stock and order unchanged: one found while the materials
// are being issued, the other because a different desk was faster.
TEST_F(ClosingDeskTest, ShortStockAndAClosingElsewhereLeaveTheOrderAsItWas)
{
    // Two lines of the same material, 20 and 3, against a stock of 22. Each would fit alone, but
    // together they need 23, so checking every line by itself would let this closing through.
    exec("INSERT INTO PG维修材料清单 (派工单编号, 材料来源, 材料编号, 材料名称, 数量, 仓库)"
         " VALUES ('00000302', '仓库领用', 'DQ002', 'LED灯管', 20, 'K02 锦江苑备件库');\n"
         "INSERT INTO PG维修材料清单 (派工单编号, 材料来源, 材料编号, 材料名称, 数量, 仓库)"
         " VALUES ('00000302', '仓库领用', 'DQ002', 'LED灯管', 3, 'K02 锦江苑备件库');");
    fillRecord("00000302");
    ui::press(w->recordPanel->fundOptions[1]);
    // Answers for the end of the repair and for the missing labour; the shortage is found after
    // both.
    dialogs->answers << vbYes << vbYes;
    ui::press(w->recordPanel->okButton);
    EXPECT_EQ(dialogs->last(), "DQ002 LED灯管库存不足，请核对实际领用数量！\r\n本单没有销单：完成时间、费用、领用单和应收帐都没有写入；"
                               "维修记录（到达时间、维修人、现象及故障原因、维修过程、材料消耗）已经保存。");
    EXPECT_TRUE(listed("00000302"));
    EXPECT_TRUE(w->recordPanel->isVisible());
    // The line of 20 could have been issued before the line of 3 failed, so no requisition may
    // remain from it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KC领用单"), 0);
    // The one piece already taken in the demo data, and nothing more.
    EXPECT_EQ(count("SELECT SUM(领用) FROM KC入库单详细 WHERE 入库单编号 IN ('RK0005', 'RK0006')"), 1);
    EXPECT_EQ(count("SELECT 是否销单 FROM PG派工单 WHERE 编号 = '00000302'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PG维修材料清单 WHERE 派工单编号 = '00000302'"), 2);

    // Meanwhile another workstation closes the order; this one is told and the line goes.
    auto other = secondConnection();
    other->execute("UPDATE PG派工单 SET 是否销单 = 1 WHERE 编号 = '00000302'");
    dialogs->clear();
    // The panel is still filled in from the first attempt. This time the state of the order is
    // checked before any question, so the refusal is the single message.
    ui::press(w->recordPanel->okButton);
    EXPECT_EQ(dialogs->texts(), QStringList({"本任务单已经销单或已作废，不能再次销单"}));
    EXPECT_FALSE(listed("00000302"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM KC领用单"), 0);
}

TEST_F(ClosingDeskTest, AnOrderFromThePlatformIsPushedOnceClosed)
{
    FakePlatform platform;
    platform.reply = "{\"success\":true}";
    // The address is read from the settings table, so pointing that row at the fake is enough to
    // catch the push.
    gConn.execute("UPDATE 系统设置表 SET 值 = ? WHERE 名称 = '报修销单推送接口URL'", {platform.url()});
    ui::press(w->refreshButton);
    fillRecord("00000304");
    ui::press(w->recordPanel->fundOptions[1]);
    // This order has no lines, so the closing asks three things: whether the repair has ended, and
    // whether there were really no materials and no labour.
    dialogs->answers << vbYes << vbYes << vbYes;
    ui::press(w->recordPanel->okButton);
    EXPECT_FALSE(listed("00000304"));
    // Guards the access to the first body and also shows that one closing sends one push.
    ASSERT_EQ(platform.bodies.size(), 1);
    const QJsonObject o = QJsonDocument::fromJson(platform.bodies[0].toUtf8()).object();
    // toString() gives an empty text for a JSON number, so these checks also hold every field to
    // being sent as a string, the total cost of "0" among them.
    EXPECT_EQ(o.value("order_sn").toString(), "SV20261213001");
    EXPECT_EQ(o.value("finishTime").toString(), "2026-12-13 09:40");
    EXPECT_EQ(o.value("faultCause").toString(), "阀芯磨损");
    // "0" is what a repair sends when it was not marked as unfinished.
    EXPECT_EQ(o.value("isFinish").toString(), "0");
    EXPECT_EQ(o.value("wxdw").toString(), "1");
    EXPECT_EQ(o.value("wxry_name").toString(), "陈静");
    EXPECT_EQ(o.value("bxwz").toString(), "1");
    EXPECT_EQ(o.value("destoryMan").toString(), "王建国");
    EXPECT_EQ(o.value("totalCost").toString(), "0");
    // Orders of our own are closed without a word to the platform.
    fillRecord("00000303");
    ui::press(w->recordPanel->fundOptions[1]);
    dialogs->answers << vbYes << vbYes << vbYes;
    ui::press(w->recordPanel->okButton);
    EXPECT_FALSE(listed("00000303"));
    // The count stays at the one push of the first order.
    EXPECT_EQ(platform.bodies.size(), 1);
}

namespace {
// Every node of a tree in order, as "key text [tag]" with "grey" for a greyed one, indented by level.
QStringList nodes(QTreeWidget* t)
{
    QStringList out;
    // A std::function is used so that the lambda can call itself. Children are added right after
    // their parent, so the result lists the nodes as an opened tree shows them, and the distance
    // between two entries is a number of rows.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* n, int level) {
        QString line = QString(level * 2, ' ') + TreeView::key(n) + " " + n->text(0);
        if (!TreeView::tag(n).toString().isEmpty())
            line += " [" + TreeView::tag(n).toString() + "]";
        // The grey in which a material that is no longer in use is drawn.
        if (n->foreground(0).color() == QColor(131, 131, 131))
            line += " grey";
        out << line;
        for (int i = 0; i < n->childCount(); ++i)
            walk(n->child(i), level + 1);
    };
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        walk(t->topLevelItem(i), 0);
    return out;
}
QStringList items(const QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}
// Columns 0-9 of a request line.
QStringList requestLine(const FlexGrid* g, int row)
{
    // Columns beyond these are left out, so a comparison does not depend on what the grid keeps
    // there.
    QStringList out;
    for (int c = 0; c <= 9; ++c)
        out << g->TextMatrix(row, c);
    return out;
}
}

TEST_F(ClosingWindowTest, MaterialTreesShowTheCatalogue)
{
    // An orphan category (and what hangs under it), a material without a category and one whose
    // category does not exist are left out; the rest of the tree is still built.
    exec("INSERT INTO KC材料分类 (ID, 上级类别ID, 分类名称, 简称, 级别) VALUES (90, 77, '旧分类', '旧', 0);\n"
         "INSERT INTO KC材料分类 (ID, 上级类别ID, 分类名称, 简称, 级别) VALUES (91, 90, '旧分类下级', NULL, 1);\n"
         "INSERT INTO KC材料设置 (材料编号, 材料名称, 所属类别ID) VALUES ('ZZ1', '无类别材料', NULL);\n"
         "INSERT INTO KC材料设置 (材料编号, 材料名称, 所属类别ID) VALUES ('ZZ2', '旧分类材料', 91);");
    // The trees were filled when the window opened, before these rows existed.
    ui::press(w->refreshButton);
    // One message for the one category whose parent is missing. The category below it and the two
    // materials are dropped silently, so a single gap does not raise a chain of messages.
    EXPECT_EQ(dialogs->texts(), QStringList({"错误号：35601；错误描述：找不到上级节点S77（旧分类）"}));
    const QString lamps = gConn.scalar("SELECT ID FROM KC材料分类 WHERE 分类名称 = '灯具光源'").toString();
    const QString switches = gConn.scalar("SELECT ID FROM KC材料分类 WHERE 分类名称 = '开关插座'").toString();
    const QStringList shown = nodes(w->materialPanel->materialTree);
    // The space after the key keeps S1 from also matching S12. value(0) gives an empty text when
    // nothing matches, so a missing node fails the comparison instead of stopping the test.
    EXPECT_EQ(shown.filter("S" + lamps + " ").value(0), "  S" + lamps + " 灯具光源 [灯具]");
    EXPECT_TRUE(shown.contains("    CDQ001 DQ001 LED灯泡<9W E27>"));
    // Ended: grey, tagged, its text as usual; no specification: nothing between the brackets.
    EXPECT_TRUE(shown.contains("    CDQ003 DQ003 白炽灯泡<60W> [终止] grey"));
    EXPECT_TRUE(shown.contains("    CDQ011 DQ011 单联开关<>"));
    // Two rows below its category means that exactly one other node stands between them.
    EXPECT_EQ(shown.indexOf("    CDQ011 DQ011 单联开关<>") - 2, shown.indexOf("  S" + switches + " 开关插座 [开关]"));
    EXPECT_EQ(shown.filter("CSN030").value(0), "  CSN030 SN030 PPR管<DN20>");
    for (const char* gone : {"旧分类", "ZZ1", "ZZ2"})
        EXPECT_TRUE(shown.filter(QString::fromUtf8(gone)).isEmpty()) << gone;
    // Six categories and the nine demo materials: the four rows inserted above add nothing.
    EXPECT_EQ(shown.size(), 6 + 9);
    // The item entry's tree holds the same nodes; only the stock tree opens its first node.
    EXPECT_EQ(nodes(w->requestPanel->itemEntry->materialTree), shown);
    EXPECT_TRUE(w->materialPanel->materialTree->topLevelItem(0)->isExpanded());
    EXPECT_FALSE(w->requestPanel->itemEntry->materialTree->topLevelItem(0)->isExpanded());
}

// A request lives in its panel alone and is not written to the database. What was entered
// therefore has to survive closing the panel and changing the order, and goes away when a new
// request is started.
TEST_F(ClosingWindowTest, RequestPanelKeepsItsLinesUntilANewRequest)
{
    open("00000301");
    ui::press(w->requestButton);
    ASSERT_TRUE(w->requestPanel->isVisible());
    EXPECT_EQ(w->requestPanel->requestList->count(), 0);
    // Heading and one empty line; nothing to do but start a request or close.
    EXPECT_EQ(w->requestPanel->requestGrid->Rows(), 2);
    EXPECT_FALSE(w->requestPanel->warehousePickButton->isVisible());
    for (QPushButton* b : {w->requestPanel->saveButton, w->requestPanel->submitButton, w->requestPanel->printButton, w->requestPanel->deleteButton, w->requestPanel->addItemButton, w->requestPanel->changeItemButton, w->requestPanel->deleteItemButton})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();

    ui::press(w->requestPanel->newRequestButton);
    // A new request takes the empty line away, so that the first item becomes row 1.
    EXPECT_EQ(w->requestPanel->requestGrid->Rows(), 1);
    ASSERT_TRUE(w->requestPanel->warehousePickButton->isVisible());
    ui::press(w->requestPanel->warehousePickButton);
    ASSERT_TRUE(w->requestPanel->warehouseList->isVisible());
    EXPECT_EQ(items(w->requestPanel->warehouseList), QStringList({"K01 工程部仓库", "K02 锦江苑备件库"}));
    ui::clickItem(w->requestPanel->warehouseList, "K02 锦江苑备件库");
    EXPECT_EQ(w->requestPanel->warehouseBox->text(), "K02 锦江苑备件库");
    EXPECT_FALSE(w->requestPanel->warehouseList->isVisible());
    typeInto(w->requestPanel->reasonBox, "库存不足，补充备件");
    ui::press(w->requestPanel->thisOrderOnlyCheck);
    // An entry left empty is taken as it stands.
    ui::press(w->requestPanel->addItemButton);
    ASSERT_TRUE(w->requestPanel->itemEntry->isVisible());
    ui::press(w->requestPanel->itemEntry->okButton);
    EXPECT_FALSE(w->requestPanel->itemEntry->isVisible());
    ASSERT_EQ(w->requestPanel->requestGrid->Rows(), 2);
    // The line gets its running number, and an empty price and quantity give the amount 0 rather
    // than an empty cell.
    EXPECT_EQ(requestLine(w->requestPanel->requestGrid, 1), QStringList({"1", "", "", "", "", "", "", "0", "", ""}));
    // Requests are not stored: saving, submitting, printing, deleting stay out of reach.
    for (QPushButton* b : {w->requestPanel->saveButton, w->requestPanel->submitButton, w->requestPanel->printButton, w->requestPanel->deleteButton, w->requestPanel->changeItemButton, w->requestPanel->deleteItemButton})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();

    // Closed, another order shown, the panel opened again: all as it was.
    ui::press(w->requestPanel->closeButton);
    EXPECT_FALSE(w->requestPanel->isVisible());
    // The request belongs to the window and not to the selected order, so this change neither
    // clears nor reloads it.
    open("00000302");
    ui::press(w->requestButton);
    EXPECT_EQ(w->requestPanel->requestGrid->Rows(), 2);
    EXPECT_EQ(w->requestPanel->warehouseBox->text(), "K02 锦江苑备件库");
    EXPECT_TRUE(w->requestPanel->thisOrderOnlyCheck->isChecked());

    // The same button that began the request now empties the grid, the warehouse, the reason and
    // the check box.
    ui::press(w->requestPanel->newRequestButton);
    EXPECT_EQ(w->requestPanel->requestGrid->Rows(), 1);
    EXPECT_EQ(w->requestPanel->warehouseBox->text(), "");
    EXPECT_EQ(w->requestPanel->reasonBox->toPlainText(), "");
    EXPECT_FALSE(w->requestPanel->thisOrderOnlyCheck->isChecked());
}

// Fills request lines in three ways: from the name search, from the tree, and from a pick whose
// name was then changed. The entry keeps its values from one line to the next, so later lines
// carry over whatever is not typed again.
TEST_F(ClosingWindowTest, RequestLinesFromTheNameSearchAndTheTree)
{
    open("00000301");
    ui::press(w->requestButton);
    ui::press(w->requestPanel->newRequestButton);
    ui::press(w->requestPanel->addItemButton);
    FlexGrid* g = w->requestPanel->requestGrid;

    // Names holding the typed text, case as typed; nothing found or nothing typed: no list.
    struct Search {
        const char* typed;
        QStringList listed;
    } searches[] = {
        {"灯", {"DQ001 LED灯泡", "DQ002 LED灯管", "DQ003 白炽灯泡"}},
        {"led", {}},
        {"[", {}},
        {"LED灯?", {"DQ001 LED灯泡", "DQ002 LED灯管"}},
        {"", {}},
    };
    // "LED灯?" finds the two names in which LED灯 is followed by one more character, so ? stands for
    // a single character. A lone [ and the lower-case "led" find nothing.
    for (const Search& s : searches) {
        SCOPED_TRACE(s.typed);
        typeInto(w->requestPanel->itemEntry->nameBox, QString::fromUtf8(s.typed));
        // A hidden list counts as empty, so entries left in it from an earlier search do not
        // matter.
        EXPECT_EQ(w->requestPanel->itemEntry->suggestionList->isVisible() ? items(w->requestPanel->itemEntry->suggestionList) : QStringList(), s.listed);
    }
    typeInto(w->requestPanel->itemEntry->nameBox, "灯");
    ui::clickItem(w->requestPanel->itemEntry->suggestionList, "DQ002 LED灯管");
    // The pick writes into the name box. That must not count as typing, or the list would open
    // again for the name just chosen.
    EXPECT_FALSE(w->requestPanel->itemEntry->suggestionList->isVisible());
    EXPECT_EQ(w->requestPanel->itemEntry->nameBox->text(), "LED灯管");
    EXPECT_EQ(w->requestPanel->itemEntry->specBox->text(), "T8 1.2m");
    typeInto(w->requestPanel->itemEntry->unitBox, "支");
    typeInto(w->requestPanel->itemEntry->priceBox, "3.5");
    typeInto(w->requestPanel->itemEntry->quantityBox, "2");
    typeInto(w->requestPanel->itemEntry->remarkBox, "楼道照明");
    ui::press(w->requestPanel->itemEntry->okButton);
    // 3.5 × 2 = 7, written without trailing zeros. The code DQ002 was never typed; it comes from
    // the pick.
    EXPECT_EQ(requestLine(g, 1), QStringList({"1", "DQ002", "LED灯管", "T8 1.2m", "支", "3.5", "2", "7", "", "楼道照明"}));

    // From the tree: a category click changes nothing, a material fills name and
    // specification and keeps the unit typed before.
    ui::press(w->requestPanel->addItemButton);
    ui::press(w->requestPanel->itemEntry->treeButton);
    ASSERT_TRUE(w->requestPanel->itemEntry->materialTree->isVisible());
    const QString valves = gConn.scalar("SELECT ID FROM KC材料分类 WHERE 分类名称 = '管件阀门'").toString();
    ui::clickNode(w->requestPanel->itemEntry->materialTree, "S" + valves);
    EXPECT_TRUE(w->requestPanel->itemEntry->materialTree->isVisible());
    // Still the name from the line before: the entry was reopened with its old values, and a click
    // on a category did not touch them.
    EXPECT_EQ(w->requestPanel->itemEntry->nameBox->text(), "LED灯管");
    ui::clickNode(w->requestPanel->itemEntry->materialTree, "CSN001");
    EXPECT_FALSE(w->requestPanel->itemEntry->materialTree->isVisible());
    EXPECT_FALSE(w->requestPanel->itemEntry->suggestionList->isVisible());
    EXPECT_EQ(w->requestPanel->itemEntry->nameBox->text(), "水龙头");
    EXPECT_EQ(w->requestPanel->itemEntry->specBox->text(), "DN15 铜");
    EXPECT_EQ(w->requestPanel->itemEntry->unitBox->text(), "支");
    typeInto(w->requestPanel->itemEntry->priceBox, "");
    typeInto(w->requestPanel->itemEntry->quantityBox, "1.5");
    ui::press(w->requestPanel->itemEntry->okButton);
    // Without a price the amount is 0, while the price cell itself stays empty. The unit and the
    // remark are those typed for the first line.
    EXPECT_EQ(requestLine(g, 2), QStringList({"2", "SN001", "水龙头", "DN15 铜", "支", "", "1.5", "0", "", "楼道照明"}));

    // A name changed after the pick is no longer that material.
    ui::press(w->requestPanel->addItemButton);
    ui::press(w->requestPanel->itemEntry->treeButton);
    ui::clickNode(w->requestPanel->itemEntry->materialTree, "CSN020");
    // The name is extended and not retyped: the cursor goes to the end and one character is added.
    // Even so small a change has to break the tie to the picked material.
    w->requestPanel->itemEntry->nameBox->setFocus();
    ui::key(w->requestPanel->itemEntry->nameBox, Qt::Key_End);
    ui::type(w->requestPanel->itemEntry->nameBox, "Ⅱ");
    EXPECT_FALSE(w->requestPanel->itemEntry->suggestionList->isVisible());
    typeInto(w->requestPanel->itemEntry->priceBox, "12.5");
    typeInto(w->requestPanel->itemEntry->quantityBox, "4");
    ui::press(w->requestPanel->itemEntry->okButton);
    // The code is empty because no material is called 角阀Ⅱ, while the specification from the pick
    // stays. The amount is 12.5 × 4 = 50.
    EXPECT_EQ(requestLine(g, 3), QStringList({"3", "", "角阀Ⅱ", "DN15", "支", "12.5", "4", "50", "", "楼道照明"}));
    EXPECT_EQ(g->Row(), 3);
    // Closing the entry adds nothing.
    ui::press(w->requestPanel->addItemButton);
    ui::press(w->requestPanel->itemEntry->closeButton);
    EXPECT_FALSE(w->requestPanel->itemEntry->isVisible());
    // The heading and the three lines entered above.
    EXPECT_EQ(g->Rows(), 4);
}

// Adds a material to the catalogue from within the request. It then has to be usable at once in
// the entry and in the name search, although it appears in neither tree.
TEST_F(ClosingWindowTest, NewMaterialGetsATemporaryCode)
{
    // A code taken outside the numbering is passed over.
    exec("INSERT INTO KC材料设置 (材料编号, 材料名称) VALUES ('临时-00000010', '排风扇');");
    open("00000301");
    ui::press(w->requestButton);
    ui::press(w->requestPanel->newRequestButton);
    ui::press(w->requestPanel->addItemButton);
    ui::press(w->requestPanel->itemEntry->newMaterialButton);
    ASSERT_TRUE(w->requestPanel->newMaterialDialog->isVisible());
    // Each box is asked for in turn; the dialog stays open and nothing is stored.
    NewMaterialDialog* d = w->requestPanel->newMaterialDialog;
    struct Step {
        QLineEdit* box;
        const char* typed;
        const char* refusal;
    } steps[] = {{nullptr, "", "请输入物品名称"}, {d->nameBox, "感应灯", "请输入物品规格型号"}, {d->specBox, "12W 吸顶", "请输入物品计量单位"}};
    // The steps build on each other: each one fills the box that the refusal before it asked for,
    // and 确定 then asks for the next. The first step types nothing, to get the first refusal.
    for (const Step& s : steps) {
        if (s.box)
            typeInto(s.box, QString::fromUtf8(s.typed));
        dialogs->clear();
        ui::press(w->requestPanel->newMaterialDialog->okButton);
        EXPECT_EQ(dialogs->texts(), QStringList({QString::fromUtf8(s.refusal)}));
        EXPECT_TRUE(w->requestPanel->newMaterialDialog->isVisible());
    }
    // The nine demo materials and the fan inserted above.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM KC材料设置").toInt(), 10);

    typeInto(w->requestPanel->newMaterialDialog->unitBox, "盏");
    dialogs->clear();
    ui::press(w->requestPanel->newMaterialDialog->okButton);
    EXPECT_TRUE(dialogs->texts().isEmpty());
    EXPECT_FALSE(w->requestPanel->newMaterialDialog->isVisible());
    const RecordSet rs = gConn.query("SELECT 材料编号, 规格型号, 计量单位, 终止, 所属类别ID, 流水号 FROM KC材料设置 WHERE 材料名称 = '感应灯'");
    ASSERT_EQ(rs.count(), 1);
    // The code ends in 11 because 临时-00000010 already belongs to the fan. The category stays
    // empty, which is why the trees do not show the material.
    expectTexts(rs, {{"材料编号", "临时-00000011"}, {"规格型号", "12W 吸顶"}, {"计量单位", "盏"}, {"所属类别ID", ""}});
    EXPECT_EQ(rs.toInt(0, "终止"), 0);
    EXPECT_EQ(rs.toInt(0, "流水号"), 11);
    // The entry holds the new material; the line carries its code.
    EXPECT_EQ(w->requestPanel->itemEntry->nameBox->text(), "感应灯");
    EXPECT_EQ(w->requestPanel->itemEntry->specBox->text(), "12W 吸顶");
    EXPECT_EQ(w->requestPanel->itemEntry->unitBox->text(), "盏");
    EXPECT_FALSE(w->requestPanel->itemEntry->suggestionList->isVisible());
    typeInto(w->requestPanel->itemEntry->priceBox, "45");
    typeInto(w->requestPanel->itemEntry->quantityBox, "2");
    ui::press(w->requestPanel->itemEntry->okButton);
    // The line takes the new code from the entry, and 45 × 2 gives 90.
    EXPECT_EQ(requestLine(w->requestPanel->requestGrid, 1), QStringList({"1", "临时-00000011", "感应灯", "12W 吸顶", "盏", "45", "2", "90", "", ""}));

    // Found by name at once; in no tree, having no category.
    ui::press(w->requestPanel->addItemButton);
    typeInto(w->requestPanel->itemEntry->nameBox, "感应");
    EXPECT_EQ(items(w->requestPanel->itemEntry->suggestionList), QStringList({"临时-00000011 感应灯"}));
    EXPECT_TRUE(w->requestPanel->itemEntry->suggestionList->isVisible());
    // The check names the key under which the material would stand, C followed by its code.
    EXPECT_FALSE(w->materialPanel->materialTree->exists("C临时-00000011"));
    EXPECT_FALSE(w->requestPanel->itemEntry->materialTree->exists("C临时-00000011"));
    // Cancelled, the dialog stores nothing.
    ui::press(w->requestPanel->itemEntry->newMaterialButton);
    ui::press(w->requestPanel->newMaterialDialog->cancelButton);
    EXPECT_FALSE(w->requestPanel->newMaterialDialog->isVisible());
    // One more than before, from the material stored earlier; the cancelled dialog added none.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM KC材料设置").toInt(), 11);
}

// A stored time that cannot be read must not look like a time that was never entered: the cell or
// box stays empty, but its tip gives the stored text.
TEST_F(ClosingWindowTest, AStoredTimeThatIsNoRealDateShowsEmptyWithTheStoredTextOnHover)
{
    if (testingOnPostgres())
        GTEST_SKIP() << "the server keeps only real dates in its time columns";
    // Written by another program into the embedded database.
    gConn.execute("UPDATE PG派工单 SET 预约时间 = ?, 派工日期 = ?, 维修开始时间 = ? WHERE 编号 = ?",
                  {QString("2026-12-32 10:00"), QString("2015-02-30 25:61"), QString("2026-12-13 24:30"), "00000301"});
    // The window is opened afresh, so the broken values are met while it loads and not just on a
    // refresh.
    w->Unload();
    w = Forms::show<ClosingWindow>();
    w->resize(1400, 900);
    w->show();
    open("00000301");
    const int r = w->workList->Row();
    // The report time in column 6 is valid and has no tip, which shows that tips are set for the
    // broken values and not for the whole row.
    expectTimeTips(w->workList, {
                                       {r, 6, ""},
                                       {r, 9, "预约时间不是有效的日期时间：2026-12-32 10:00"},
                                       {r, 11, "派工时间不是有效的日期时间：2015-02-30 25:61"},
                                   });
    EXPECT_EQ(w->appointmentBox->text(), "");
    expectTimeTips({{w->reportedTimeBox, ""}, {w->appointmentBox, "预约时间不是有效的日期时间：2026-12-32 10:00"}});
    ui::press(w->closeOrderButton);
    EXPECT_EQ(w->recordPanel->arrivalTimeBox->text(), "");
    // The completion time was left empty and is not broken, so it has no tip.
    expectTimeTips({{w->recordPanel->arrivalTimeBox, "到达时间不是有效的日期时间：2026-12-13 24:30"}, {w->recordPanel->completionTimeBox, ""}});
    // Another order's boxes keep none of it.
    open("00000303");
    expectTimeTips({{w->appointmentBox, ""}});
}

// Rating, receipt kind and fund source sit in one panel as three groups of buttons. The test
// presses across them to show that a choice in one does not undo a choice in another, then closes
// the order to see which choices count.
TEST_F(ClosingDeskTest, RatingReceiptKindAndFundSourceAreSeparateChoices)
{
    fillRecord("00000301");
    ui::press(w->recordPanel->ratingOptions[1]);   // 满意
    ui::press(w->recordPanel->receivedCheck);
    // Each group excludes only within itself.
    ui::press(w->recordPanel->receiptOptions[1]);   // 定额票据
    EXPECT_TRUE(w->recordPanel->ratingOptions[1]->isChecked());
    EXPECT_TRUE(w->recordPanel->fundOptions[0]->isChecked());
    EXPECT_FALSE(w->recordPanel->receiptOptions[2]->isChecked());
    typeInto(w->recordPanel->fixedReceiptsBox, "A0001");
    // A chosen receipt kind stays chosen when clicked again; another one replaces it.
    ui::press(w->recordPanel->receiptOptions[1]);
    EXPECT_TRUE(w->recordPanel->receiptOptions[1]->isChecked());
    // Choosing that no receipt is needed also switches off the box for fixed receipts, in which a
    // number was typed a moment ago.
    ui::press(w->recordPanel->receiptOptions[0]);   // 无需票据
    EXPECT_FALSE(w->recordPanel->receiptOptions[1]->isChecked());
    EXPECT_FALSE(w->recordPanel->fixedReceiptsBox->isEnabled());
    ui::press(w->recordPanel->ratingOptions[2]);   // 不满意
    ui::press(w->recordPanel->ratingOptions[1]);
    EXPECT_TRUE(w->recordPanel->receiptOptions[0]->isChecked());
    EXPECT_TRUE(w->recordPanel->fundOptions[0]->isChecked());
    ui::press(w->recordPanel->fundOptions[0]);
    EXPECT_TRUE(w->recordPanel->fundOptions[0]->isChecked());
    int checked = 0;
    // There are four ratings and four fund sources but three receipt kinds, so i < 3 is tested
    // before the index is used. The sum of 3 means one choice in each group.
    for (int i = 0; i < 4; ++i)
        checked += w->recordPanel->ratingOptions[i]->isChecked() + w->recordPanel->fundOptions[i]->isChecked() + (i < 3 && w->recordPanel->receiptOptions[i]->isChecked());
    EXPECT_EQ(checked, 3);

    // A single answer is queued: labour and materials are there, and without a receipt there is no
    // receipt text to confirm.
    dialogs->answers << vbYes;
    ui::press(w->recordPanel->okButton);
    EXPECT_EQ(dialogs->texts(), QStringList({"本维修任务是否结束"}));
    // The rating is saved and the closing takes the path of the one receipt kind chosen.
    const RecordSet o = gConn.query("SELECT 是否销单, 评价, 收款确认, 发票号码 FROM PG派工单 WHERE 编号 = '00000301'");
    // The number typed for a fixed receipt does not reach the order, because that kind is no
    // longer chosen.
    expectTexts(o, {{"是否销单", "1"}, {"评价", "满意"}, {"收款确认", "1"}, {"发票号码", ""}});
    const RecordSet r = gConn.query("SELECT 发票号码, 票据入库单编号 FROM WYZJ");
    // The receivable is booked even so, with its receipt fields left empty.
    ASSERT_EQ(r.count(), 1);
    expectTexts(r, {{"发票号码", ""}, {"票据入库单编号", ""}});
}

TEST_F(ClosingDeskTest, AStoredRatingAndFundSourceShowBesideTheStartingReceiptKind)
{
    // Written before the order is opened, because the panel takes these values from the order when
    // it is shown.
    gConn.execute("UPDATE PG派工单 SET 评价 = '很满意', 经费来源 = '产权单位承担', 费用自理 = 0 WHERE 编号 = '00000301'");
    open("00000301");
    ui::press(w->closeOrderButton);
    EXPECT_TRUE(w->recordPanel->ratingOptions[0]->isChecked());
    EXPECT_TRUE(w->recordPanel->fundOptions[1]->isChecked());
    // Index 2 is the receipt kind the panel starts with, and showing the stored rating and fund
    // source must not clear it.
    EXPECT_TRUE(w->recordPanel->receiptOptions[2]->isChecked());
}

// Number columns drop a key that does not fit and keep the rest, while text columns take the same
// characters as they come. The editor is shared by all columns, so the rule has to change with the
// cell it stands on.
TEST_F(ClosingWindowTest, NumberCellsOfTheLinesTakeNumberKeysOnly)
{
    open("00000301");
    struct Case {
        const char* name;
        QPushButton* panel;
        FlexGrid* grid;
        QLineEdit* editor;
        int col;
        const char* typed;
        const char* shown;
        QStringList messages;   // beside the box
        QStringList answered;   // in a message box: a key whose loss changes the number
    };
    const QString digits = "只能输入数字和小数点", point = "小数点已经存在";
    // In "1.23.a" the second point is answered in a message box and the letter beside the box,
    // which leaves 1.23. "1,5" loses its comma and leaves 15. The remark and the name are given
    // points and letters too, and keep all of them.
    const Case cases[] = {
        {"labour hours", w->labourButton, w->labourPanel->labourGrid, w->labourPanel->cellEditor, LabourLinesPanel::HoursCol, "1.23.a", "1.23", {digits}, {point}},
        {"labour price", w->labourButton, w->labourPanel->labourGrid, w->labourPanel->cellEditor, LabourLinesPanel::PriceCol, "abc", "", {digits, digits, digits}, {}},
        {"labour quantity", w->labourButton, w->labourPanel->labourGrid, w->labourPanel->cellEditor, LabourLinesPanel::QuantityCol, "2x", "2", {digits}, {}},
        {"labour remark", w->labourButton, w->labourPanel->labourGrid, w->labourPanel->cellEditor, LabourLinesPanel::RemarkCol, "a.b.c", "a.b.c", {}, {}},
        {"material price", w->materialsButton, w->materialPanel->materialGrid, w->materialPanel->cellEditor, MaterialLinesPanel::PriceCol, "6.80.", "6.80", {}, {point}},
        {"material quantity", w->materialsButton, w->materialPanel->materialGrid, w->materialPanel->cellEditor, MaterialLinesPanel::QuantityCol, "1,5", "15", {digits}, {}},
        {"material name", w->materialsButton, w->materialPanel->materialGrid, w->materialPanel->cellEditor, MaterialLinesPanel::NameCol, "水龙头A.1.2", "水龙头A.1.2", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::press(c.panel);
        // The order has stored lines of both kinds, so row 1 exists in either grid.
        ui::clickCell(c.grid, 1, c.col);
        ASSERT_TRUE(c.editor->isVisible());
        dialogs->clear();
        typeInto(c.editor, QString::fromUtf8(c.typed));
        EXPECT_EQ(dialogs->notices, c.messages);
        EXPECT_EQ(dialogs->texts(), c.answered);
        EXPECT_EQ(c.editor->text(), QString::fromUtf8(c.shown));
        // The cell is left by Escape and not by Enter, because the typed text is not meant for the
        // stored line that the next case uses again.
        ui::key(c.editor, Qt::Key_Escape);
        ui::press(c.panel == w->labourButton ? w->labourPanel->closeButton : w->materialPanel->closeButton);
    }
}

// Enter on the quantity is the point at which a line is checked. If hours or price are missing it
// says so and puts the editor there; if the line is complete it works out the charge and goes on
// to the remark.
TEST_F(ClosingWindowTest, EnterOnTheQuantityMovesTheEditorToWhatTheLineStillNeeds)
{
    open("00000302");
    ui::press(w->labourButton);
    FlexGrid* g = w->labourPanel->labourGrid;
    ui::press(w->labourPanel->addButton);
    typeCell(g, w->labourPanel->cellEditor, 1, LabourLinesPanel::ItemCol, "更换灯管");
    // Hours missing: told, and the editor waits on the hours.
    typeCell(g, w->labourPanel->cellEditor, 1, LabourLinesPanel::QuantityCol, "2");
    EXPECT_EQ(dialogs->texts(), QStringList({"维修工时不能为空，请填写维修工时！"}));
    // The editor moves with the grid's current cell, so a visible editor and the current row and
    // column together tell which cell is being edited.
    auto editing = [&](int col) { return w->labourPanel->cellEditor->isVisible() && g->Row() == 1 && g->Col() == col; };
    EXPECT_TRUE(editing(LabourLinesPanel::HoursCol));
    typeInto(w->labourPanel->cellEditor, "0.5");
    enter(w->labourPanel->cellEditor);
    // Enter on the hours leaves the editor where it is. The quantity therefore has to be entered
    // again below to have the line checked once more.
    EXPECT_TRUE(editing(LabourLinesPanel::HoursCol));
    // Price missing.
    dialogs->clear();
    typeCell(g, w->labourPanel->cellEditor, 1, LabourLinesPanel::QuantityCol, "2");
    EXPECT_EQ(dialogs->texts(), QStringList({"工时单价不能为空，请填写工时单价！"}));
    EXPECT_TRUE(editing(LabourLinesPanel::PriceCol));
    typeInto(w->labourPanel->cellEditor, "40");
    enter(w->labourPanel->cellEditor);
    // A complete line: priced, and the editor goes on to the remark, which is kept.
    dialogs->clear();
    typeCell(g, w->labourPanel->cellEditor, 1, LabourLinesPanel::QuantityCol, "2");
    EXPECT_TRUE(dialogs->texts().isEmpty());
    // 0.5 hours × 40 × 2 = 40.00.
    EXPECT_EQ(g->TextMatrix(1, LabourLinesPanel::ChargeCol), "40.00");
    ASSERT_TRUE(editing(LabourLinesPanel::RemarkCol));
    typeInto(w->labourPanel->cellEditor, "楼道东侧");
    enter(w->labourPanel->cellEditor);
    // The remark is the last cell to fill, so Enter there closes the editor.
    EXPECT_FALSE(w->labourPanel->cellEditor->isVisible());
    EXPECT_EQ(g->TextMatrix(1, LabourLinesPanel::RemarkCol), "楼道东侧");
    ui::press(w->labourPanel->okButton);
    const RecordSet rs = gConn.query("SELECT 维修项目, 维修工时, 工时单价, 数量, 人工费, 备注 FROM PG维修人工费清单 WHERE 任务单编号 = '00000302'");
    ASSERT_EQ(rs.count(), 1);
    expectTexts(rs, {{"维修项目", "更换灯管"}, {"备注", "楼道东侧"}});
    EXPECT_DOUBLE_EQ(rs.toDouble(0, "人工费"), 40.00);
}

// An incomplete line shows an empty charge and not 0.00, which would look like work done for
// nothing. It is checked for values typed one by one and for those an item brings.
TEST_F(ClosingWindowTest, TheLabourChargeStaysEmptyUntilHoursPriceAndQuantityAreAllThere)
{
    open("00000302");
    ui::press(w->labourButton);
    FlexGrid* g = w->labourPanel->labourGrid;
    const int charge = LabourLinesPanel::ChargeCol;
    // Typed by hand, one cell after another.
    ui::press(w->labourPanel->addButton);
    typeCell(g, w->labourPanel->cellEditor, 1, LabourLinesPanel::ItemCol, "更换灯管");
    typeCell(g, w->labourPanel->cellEditor, 1, LabourLinesPanel::HoursCol, "0.5");
    EXPECT_EQ(g->TextMatrix(1, charge), "");
    typeCell(g, w->labourPanel->cellEditor, 1, LabourLinesPanel::PriceCol, "40");
    // Hours and price are there but the quantity is not, so the charge is still open.
    EXPECT_EQ(g->TextMatrix(1, charge), "");
    typeCell(g, w->labourPanel->cellEditor, 1, LabourLinesPanel::QuantityCol, "2");
    // The third value completes the line: 0.5 × 40 × 2 = 40.00.
    EXPECT_EQ(g->TextMatrix(1, charge), "40.00");
    ui::press(w->labourPanel->okButton);
    // Only the price typed on a new line; then an item picked, which brings hours and price.
    ui::press(w->labourPanel->addButton);
    typeCell(g, w->labourPanel->cellEditor, 2, LabourLinesPanel::PriceCol, "40");
    EXPECT_EQ(g->TextMatrix(2, charge), "");
    ui::clickCell(g, 2, LabourLinesPanel::ItemCodeCol);
    ui::press(w->labourPanel->itemPickButton);
    ui::clickNode(w->labourPanel->itemTree, w->labourPanel->itemTree->node("S101"));
    ui::press(w->labourPanel->chooseItemButton);
    EXPECT_FALSE(w->labourPanel->itemTreeBox->isVisible()) << "选择 puts the tree away";
    EXPECT_EQ(g->TextMatrix(2, LabourLinesPanel::HoursCol), "0.50");
    // The item has brought hours and a price; the missing quantity alone keeps the charge empty.
    EXPECT_EQ(g->TextMatrix(2, charge), "");
    // The stored first line on its own: a line without a charge adds nothing to the total.
    EXPECT_EQ(w->labourPanel->totalBox->text(), "40.00");
}

// Both panels refuse amounts below zero when 确定 is pressed. The minus sign can be typed, so the
// check has to come with the save.
TEST_F(ClosingWindowTest, NegativeQuantitiesAndPricesAreRefused)
{
    open("00000302");
    // A bought-in line of quantity -1.
    ui::press(w->materialsButton);
    FlexGrid* m = w->materialPanel->materialGrid;
    ui::press(w->materialPanel->addButton);
    // 添加 opens the editor on the new line by itself, so the name is typed without clicking a cell
    // first.
    typeInto(w->materialPanel->cellEditor, "插座面板");
    enter(w->materialPanel->cellEditor);
    ui::clickCell(m, 1, MaterialLinesPanel::SourceCol);
    ui::press(w->materialPanel->sourcePickButton);
    ui::clickItem(w->materialPanel->sourceList, "代购");
    typeCell(m, w->materialPanel->cellEditor, 1, MaterialLinesPanel::PriceCol, "20");
    typeCell(m, w->materialPanel->cellEditor, 1, MaterialLinesPanel::QuantityCol, "-1");
    dialogs->clear();
    ui::press(w->materialPanel->okButton);
    EXPECT_EQ(dialogs->texts(), QStringList({"数量不能为负数"}));
    EXPECT_TRUE(m->TextMatrix(1, MaterialLinesPanel::IdCol).isEmpty());
    // The quantity is put right before the price is made negative, so each refusal has one cause.
    typeCell(m, w->materialPanel->cellEditor, 1, MaterialLinesPanel::QuantityCol, "1");
    typeCell(m, w->materialPanel->cellEditor, 1, MaterialLinesPanel::PriceCol, "-20");
    dialogs->clear();
    ui::press(w->materialPanel->okButton);
    EXPECT_EQ(dialogs->texts(), QStringList({"单价不能为负数"}));
    ui::press(w->materialPanel->closeButton);
    // A labour line priced below zero.
    ui::press(w->labourButton);
    ui::press(w->labourPanel->addButton);
    FlexGrid* l = w->labourPanel->labourGrid;
    typeCell(l, w->labourPanel->cellEditor, 1, LabourLinesPanel::ItemCol, "更换插座");
    typeCell(l, w->labourPanel->cellEditor, 1, LabourLinesPanel::HoursCol, "1");
    typeCell(l, w->labourPanel->cellEditor, 1, LabourLinesPanel::PriceCol, "-35");
    typeCell(l, w->labourPanel->cellEditor, 1, LabourLinesPanel::QuantityCol, "1");
    dialogs->clear();
    ui::press(w->labourPanel->okButton);
    EXPECT_EQ(dialogs->texts(), QStringList({"工时单价不能为负数"}));
    // A price is a sum of money: a third decimal stops at its key, answered in a message.
    dialogs->clear();
    typeCell(l, w->labourPanel->cellEditor, 1, LabourLinesPanel::PriceCol, "35.005");
    // The first four digits fit, and the last 5 of "35.005" is the key that is stopped, so 35.00
    // remains.
    EXPECT_EQ(l->TextMatrix(1, LabourLinesPanel::PriceCol), "35.00");
    EXPECT_EQ(dialogs->texts(), QStringList({"工时单价只能输入最多两位小数的金额"}));
    // None of the refused lines reached the database.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG维修材料清单 WHERE 派工单编号 = '00000302'").toInt(), 0);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG维修人工费清单 WHERE 任务单编号 = '00000302'").toInt(), 0);
}

// A line editor refused because another desk closed the order meanwhile: as after the closing's
// own refusal, the list is read again as stored, without the order, and its first order is
// marked and shown in its place, the order's panels closed with nothing of the change stored.
TEST_F(ClosingWindowTest, ALineEditorRefusedForAnOrderClosedElsewhereShowsTheFirstOrderInItsPlace)
{
    // One case stores a change and the other deletes a line, since both have to notice the closed
    // order. The other desk also changes a line first, which shows whose figures are left in the
    // end.
    const struct {
        const char* what;
        const char* atA;       // the other desk's last line change before it closed the order
        bool labour;           // the labour panel (else the materials)
        const char* refusal;
    } cases[] = {
        {"a material quantity stored", "UPDATE PG维修材料清单 SET 数量 = 3, 金额 = 75 WHERE 派工单编号 = '00000301' AND 材料编号 = 'DQ001'",
         false, "本任务单已经销单或已作废，不能再修改材料清单"},
        {"a labour line deleted", "UPDATE PG维修人工费清单 SET 数量 = 2, 人工费 = 60 WHERE 任务单编号 = '00000301'", true,
         "本任务单已经销单或已作废，不能再修改人工费清单"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left the order closed, so it is opened again. The changed lines are kept
        // and count in the sums below.
        exec("UPDATE PG派工单 SET 是否销单 = 0 WHERE 编号 = '00000301';");
        ui::press(w->refreshButton);
        open("00000301");
        // The two panels are different types, so one side of each choice is cast to the common
        // base and the other follows it. foot gives the buttons and the editor, panel the
        // visibility.
        LinesPanelFoot* foot = c.labour ? static_cast<LinesPanelFoot*>(w->labourPanel) : w->materialPanel;
        QWidget* panel = c.labour ? static_cast<QWidget*>(w->labourPanel) : w->materialPanel;
        FlexGrid* g = c.labour ? w->labourPanel->labourGrid : w->materialPanel->materialGrid;
        // Row 2 of the materials is the bulb whose quantity the other desk changes.
        const int row = c.labour ? 1 : 2;
        const int quantity = c.labour ? int(LabourLinesPanel::QuantityCol) : int(MaterialLinesPanel::QuantityCol);
        const int amount = c.labour ? int(LabourLinesPanel::ChargeCol) : int(MaterialLinesPanel::AmountCol);
        ui::press(c.labour ? w->labourButton : w->materialsButton);
        {
            // The second connection is gone at the end of this block, before this desk acts, so it
            // holds nothing open during the refused change.
            auto other = secondConnection();
            other->execute(QString::fromUtf8(c.atA));
            other->execute("UPDATE PG派工单 SET 是否销单 = 1 WHERE 编号 = '00000301'");
        }
        dialogs->clear();
        if (c.labour) {
            ui::clickCell(g, row, LabourLinesPanel::ItemCol);
            ui::press(foot->deleteButton);
        } else {
            typeCell(g, foot->cellEditor, row, quantity, "4");
            // 4 bulbs at 25.00 make 100.00. The grid has taken the change, so the refusal that
            // follows comes from the save.
            ASSERT_EQ(g->TextMatrix(row, amount), "100.00");
            ui::press(foot->okButton);
        }
        EXPECT_EQ(dialogs->texts(), QStringList{QString::fromUtf8(c.refusal)});
        // Closed: off the list; the first order is the one shown and acted on.
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(column(w->workList, 1).contains("00000301"));
        // The first order is highlighted, and the boxes are compared with the same row, so mark
        // and contents cannot drift apart.
        EXPECT_EQ(RowView(w->workList).marked(), QList<int>{1});
        EXPECT_EQ(w->numberBox->text(), w->workList->TextMatrix(1, 1));
        EXPECT_EQ(w->stateLabel->text(), "尚未销单");
        for (QPushButton* b : {w->materialsButton, w->labourButton, w->requestButton, w->closeOrderButton})
            EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
        // Nothing of the refused change was stored.
        EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG维修人工费清单 WHERE 任务单编号 = '00000301'").toInt(), 1);
        // One tap, the three bulbs of the other desk and one tape make 5. Had the refused quantity
        // of 4 been stored, it would be 6.
        EXPECT_DOUBLE_EQ(gConn.scalar("SELECT SUM(数量) FROM PG维修材料清单 WHERE 派工单编号 = '00000301'").toDouble(), 5);
    }
}

// The first click stores the line and opens an empty one. The second click of the pair then meets
// that empty line and must neither store it nor complain about it.
TEST_F(ClosingWindowTest, ADoubleClickOnOkStoresOneMaterialLine)
{
    open("00000302");
    ui::press(w->materialsButton);
    FlexGrid* g = w->materialPanel->materialGrid;
    ui::press(w->materialPanel->addButton);
    typeInto(w->materialPanel->cellEditor, "插座面板");
    enter(w->materialPanel->cellEditor);
    ui::clickCell(g, 1, MaterialLinesPanel::SourceCol);
    ui::press(w->materialPanel->sourcePickButton);
    ui::clickItem(w->materialPanel->sourceList, "客户自备");
    typeCell(g, w->materialPanel->cellEditor, 1, MaterialLinesPanel::QuantityCol, "1");
    dialogs->clear();
    // Press, release, the second press of a double click, release.
    const QPoint centre = w->materialPanel->okButton->rect().center();
    ui::leftButton(w->materialPanel->okButton, QEvent::MouseButtonPress, centre);
    ui::leftButton(w->materialPanel->okButton, QEvent::MouseButtonRelease, centre);
    // Qt reports the second press of a double click as an event of its own, which a button treats
    // like another press. Sending the events one by one brings both clicks to the button.
    ui::leftButton(w->materialPanel->okButton, QEvent::MouseButtonDblClick, centre);
    ui::leftButton(w->materialPanel->okButton, QEvent::MouseButtonRelease, centre);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join("\n").toStdString();
    const RecordSet rs = gConn.query("SELECT 材料名称 FROM PG维修材料清单 WHERE 派工单编号 = '00000302'");
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.text(0, "材料名称"), "插座面板");
    // The next line stays open for entry.
    EXPECT_EQ(g->Rows(), 3);
    EXPECT_EQ(w->materialPanel->addButton->text(), "取消添加");
}

// A picker stays open while the keys move the grid's current row. The choice has to go to the line
// for which the picker was opened, so each part moves away first and then checks both lines.
TEST_F(ClosingWindowTest, PickersWriteIntoTheLineTheyWereOpenedFor)
{
    open("00000301");
    // The repair item: picked for the new line, the grid moved up meanwhile by the keys.
    ui::press(w->labourButton);
    FlexGrid* l = w->labourPanel->labourGrid;
    ui::press(w->labourPanel->addButton);
    ui::press(w->labourPanel->itemPickButton);
    l->setFocus();
    ui::key(l, Qt::Key_Up);
    // Confirms that the current row really moved; without that the rest would prove nothing.
    ASSERT_EQ(l->Row(), 1);
    // The stored line highlighted is the one 删除 would take; the new line stays for the pick.
    EXPECT_TRUE(w->labourPanel->deleteButton->isEnabled());
    EXPECT_EQ(w->labourPanel->addButton->text(), "取消添加");
    ui::clickNode(w->labourPanel->itemTree, w->labourPanel->itemTree->node("S101"));
    ui::press(w->labourPanel->chooseItemButton);
    // Both lines are called 更换水龙头, so code and hours tell them apart: the stored line keeps its
    // empty code and 1.00, the new one takes 101 and 0.50.
    expectCells(l, {{1, 1, ""}, {1, 2, "更换水龙头"}, {1, 3, "1.00"}, {2, 1, "101"}, {2, 2, "更换水龙头"}, {2, 3, "0.50"}});
    EXPECT_FALSE(w->labourPanel->itemTreeBox->isVisible()) << "选择 puts the tree away";
    ui::press(w->labourPanel->addButton);   // 取消添加
    ui::press(w->labourPanel->closeButton);

    ui::press(w->materialsButton);
    FlexGrid* m = w->materialPanel->materialGrid;
    // The material, for the first line, after a move down to the second.
    ui::clickCell(m, 1, MaterialLinesPanel::NameCol);
    ui::press(w->materialPanel->materialPickButton);
    m->setFocus();
    ui::key(m, Qt::Key_Down);
    ASSERT_EQ(m->Row(), 2);
    ui::clickNode(w->materialPanel->materialTree, w->materialPanel->materialTree->node("CDQ002"));
    ui::press(w->materialPanel->chooseMaterialButton);
    // The first line has turned from a tap into a lamp tube, and the second, which was current
    // during the pick, is still the bulb.
    expectCells(m, {{1, 1, "DQ002"}, {1, 2, "LED灯管"}, {2, 1, "DQ001"}, {2, 2, "LED灯泡"}});
    // The source of the third line, after a move up.
    ui::clickCell(m, 3, MaterialLinesPanel::SourceCol);
    ui::press(w->materialPanel->sourcePickButton);
    m->setFocus();
    ui::key(m, Qt::Key_Up);
    ASSERT_EQ(m->Row(), 2);
    ui::clickItem(w->materialPanel->sourceList, "代购");
    // The source went to the third line; the current one keeps 仓库领用.
    expectCells(m, {{3, 4, "代购"}, {2, 4, "仓库领用"}});
    // The warehouse of the second line, after a move up.
    ui::clickCell(m, 2, MaterialLinesPanel::WarehouseCol);
    ASSERT_TRUE(w->materialPanel->warehouseBox->isVisible());
    m->setFocus();
    ui::key(m, Qt::Key_Up);
    ASSERT_EQ(m->Row(), 1);
    choose(w->materialPanel->warehouseBox, "K02");
    // The first line's source and warehouse went with its new material.
    expectCells(m, {{2, 5, "K02 锦江苑备件库"}, {1, 5, ""}});
}

TEST_F(ClosingWindowTest, TheMaterialListOffersNoPrintItCannotDo)
{
    open("00000301");
    ui::press(w->materialsButton);
    // Searches all the buttons of the panel by their text, so one added under any name would be
    // found.
    for (QPushButton* b : w->materialPanel->findChildren<QPushButton*>())
        EXPECT_NE(b->text(), "打印");
}

// A bought-in line's amount is what its price by the money rule and its quantity by the number
// rule give; a pasted price that is no number is refused as it comes, and an amount beyond the rule
// shows none.
TEST_F(ClosingWindowTest, AMaterialLineShowsOnlyTheAmountItsPriceAndQuantityGive)
{
    open("00000302");
    ui::press(w->materialsButton);
    MaterialLinesPanel* p = w->materialPanel;
    FlexGrid* m = p->materialGrid;
    ui::press(p->addButton);
    typeInto(p->cellEditor, "插座面板");
    enter(p->cellEditor);
    ui::clickCell(m, 1, MaterialLinesPanel::SourceCol);
    ui::press(p->sourcePickButton);
    ui::clickItem(p->sourceList, "代购");
    const QString noAmount = "单价只能输入数字和小数点";
    const QString beyond = "数量过大，金额不能超过9999999999999.99";
    // The cases share one unsaved line and run in this order. The first two leave it without a
    // price, the third gives an amount that is too large, and the last puts the quantity right, so
    // that a single correct row is stored at the end.
    const struct {
        const char *price, *quantity;   // the price pasted, the quantity typed
        const char* amount;             // shown once both are entered
        QStringList told;               // while entering, then at 确定
    } cases[] = {
        {"12,345.67", "2", "", {noAmount}},
        {"1e5", "2", "", {noAmount}},
        {"12345.67", "1000000000000", "", {beyond, beyond}},
        {"12345.67", "2", "24691.34", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        dialogs->clear();
        ui::clickCell(m, 1, MaterialLinesPanel::PriceCol);
        ASSERT_TRUE(p->cellEditor->isVisible());
        ui::retype(p->cellEditor, "");
        // Pasted and not typed, because typed keys are stopped one at a time and the text would
        // never arrive whole.
        ui::paste(p->cellEditor, c.price);
        if (c.told == QStringList{noAmount}) {
            // No number at all: refused as it is pasted, the cell left as it was.
            EXPECT_EQ(dialogs->texts(), c.told);
            EXPECT_EQ(p->cellEditor->text(), "");
            continue;
        }
        enter(p->cellEditor);
        typeCell(m, p->cellEditor, 1, MaterialLinesPanel::QuantityCol, c.quantity);
        // 12345.67 × 1000000000000 is about 1.2 × 10^16, far over the limit, so the cell stays
        // empty. With a quantity of 2 it is 24691.34.
        EXPECT_EQ(m->TextMatrix(1, MaterialLinesPanel::AmountCol), c.amount);
        // An empty text has its closing zero as the first character, so an empty amount expects a
        // total of 0.00.
        EXPECT_EQ(p->totalBox->text(), c.amount[0] ? c.amount : "0.00");
        ui::press(p->okButton);
        // The messages are cleared at the start of a case alone, so the excessive amount appears
        // twice: once on entering the quantity and once at 确定.
        EXPECT_EQ(dialogs->texts(), c.told);
    }
    const RecordSet rs = gConn.query("SELECT 单价, 数量, 金额 FROM PG维修材料清单 WHERE 派工单编号 = '00000302'");
    // The save with the excessive amount stored nothing, so the one row comes from the last case.
    ASSERT_EQ(rs.count(), 1);
    EXPECT_DOUBLE_EQ(rs.toDouble(0, "单价"), 12345.67);
    EXPECT_DOUBLE_EQ(rs.toDouble(0, "金额"), 24691.34);
}

// A number cell left by Tab or by a click on another cell shows what Enter works out: the
// number in its format, the line's charge or amount, the stock mark and the panel's total.
TEST_F(ClosingWindowTest, ANumberLeftByTabOrAClickIsWorkedOutAsByEnter)
{
    open("00000302");
    ui::press(w->labourButton);
    LabourLinesPanel* labour = w->labourPanel;
    FlexGrid* g = labour->labourGrid;
    ui::press(labour->addButton);
    typeCell(g, labour->cellEditor, 1, LabourLinesPanel::ItemCol, "更换灯管");
    // Each cell typed, then left: by Tab out of the grid, or by a click on the next cell.
    const struct {
        int col;
        QString typed, shown;
        bool byTab;
        QString charge;
    } cells[] = {
        {LabourLinesPanel::HoursCol, "0.5", "0.50", true, ""},
        {LabourLinesPanel::PriceCol, "40", "40.00", false, ""},
        {LabourLinesPanel::QuantityCol, "2", "2.00", true, "40.00"},
    };
    // The cells are filled in turn on one line, so the charge stays empty for the first two and
    // becomes 0.5 × 40 × 2 = 40.00 with the third.
    for (const auto& c : cells) {
        SCOPED_TRACE(c.col);
        ui::clickCell(g, 1, c.col);
        ASSERT_TRUE(labour->cellEditor->isVisible());
        ui::type(labour->cellEditor, c.typed);
        if (c.byTab)
            QTest::keyClick(labour->cellEditor, Qt::Key_Tab);
        else
            ui::clickCell(g, 1, LabourLinesPanel::RemarkCol);
        EXPECT_EQ(g->TextMatrix(1, c.col), c.shown);
        EXPECT_EQ(g->TextMatrix(1, LabourLinesPanel::ChargeCol), c.charge);
    }
    EXPECT_EQ(labour->totalBox->text(), "40.00");
    // Leaving a cell does not ask for what is still missing.
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('|').toStdString();
    ui::press(labour->okButton);

    // A stock line's quantity past the warehouse's stock, left by Tab: its amount and the mark.
    ui::press(w->materialsButton);
    MaterialLinesPanel* materials = w->materialPanel;
    FlexGrid* m = materials->materialGrid;
    ui::press(materials->addButton);
    ui::press(materials->materialPickButton);
    ui::clickNode(materials->materialTree, materials->materialTree->node("CDQ010"));
    ui::press(materials->chooseMaterialButton);
    ui::clickCell(m, 1, 4);
    ui::press(materials->sourcePickButton);
    ui::clickItem(materials->sourceList, "仓库领用");
    choose(materials->warehouseBox, "K02");
    typeCell(m, materials->cellEditor, 1, 6, "15");
    // The price has been entered by typeCell, so the quantity is the one value left by Tab.
    ui::clickCell(m, 1, 8);
    ASSERT_TRUE(materials->cellEditor->isVisible());
    ui::type(materials->cellEditor, "11");
    QTest::keyClick(materials->cellEditor, Qt::Key_Tab);
    // 15 × 11 = 165.00. The quantity is over the stock, so the mark replaces the figure, while the
    // amount is worked out all the same.
    expectCells(m, {{1, 8, "11.00"}, {1, 9, "165.00"}, {1, 10, "库存不足"}});
    // The line is not stored yet, but the panel's total already includes it.
    EXPECT_EQ(materials->totalBox->text(), "165.00");
}

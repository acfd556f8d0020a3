// The hours a closing charges are the hours the repair item setting holds: shown whole on the
// labour line, charged exactly and rounded to the cent once, stored so and summed into the order.
#include "support/qt_print.h"
#include "closing_fixture.h"
#include "../grid_cells.h"
#include "platform/flexgrid.h"
#include "platform/treeview.h"
#include "repair/closing/closing_labour_panel.h"
#include "repair/closing/closing_record_panel.h"
#include "repair/closing/closing_window.h"
#include "repair/settings/settings_item_hours.h"
#include "../ui_driver.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using Col = LabourLinesPanel::Column;

// 王建国 of 工程部 over the demo company; the hour price of his office is 35.00.
class LabourHoursTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"01", "02", "20", "21", "22", "30", "33", "34", "40", "41"});
    }
    void TearDown() override
    {
        if (desk)
            desk->Unload();
        DbTest::TearDown();
    }
    // The closing desk on the order's labour lines; it reads the repair items as it opens.
    void openLabourOf(const QString& number)
    {
        if (!desk) {
            desk = Forms::show<ClosingWindow>();
            desk->resize(1400, 900);
            desk->show();
        }
        pickOrder(number);
        ui::press(desk->labourButton);
        panel = desk->labourPanel;
        grid = panel->labourGrid;
    }
    void pickOrder(const QString& number)
    {
        for (int r = 1; r < desk->workList->Rows(); ++r)
            if (desk->workList->TextMatrix(r, 1) == number) {
                ui::clickCell(desk->workList, r, 1);
                return;
            }
        FAIL() << "order " << number.toStdString() << " not listed";
    }
    // 添加, the item picked from the tree, the quantity typed and Enter.
    void addItemLine(const QString& item, const QString& quantity)
    {
        ui::press(panel->addButton);
        ui::press(panel->itemPickButton);
        ui::clickNode(panel->itemTree, panel->itemTree->node("S" + item));
        ui::press(panel->chooseItemButton);
        // The editor waits on the quantity.
        ASSERT_TRUE(panel->cellEditor->isVisible());
        ui::retype(panel->cellEditor, quantity);
        ui::key(panel->cellEditor, Qt::Key_Return);
    }
    void typeCell(int row, int col, const QString& text)
    {
        ui::clickCell(grid, row, col);
        ASSERT_TRUE(panel->cellEditor->isVisible());
        ui::retype(panel->cellEditor, text);
        ui::key(panel->cellEditor, Qt::Key_Return);
    }
    // The order's stored lines, "hours price quantity charge" each, in the order they were stored.
    QStringList storedLines(const QString& number)
    {
        const RecordSet rs = gConn.query("SELECT 维修工时, 工时单价, 数量, 人工费 FROM PG维修人工费清单"
                                         " WHERE 任务单编号 = ? ORDER BY ID",
                                         {number});
        QStringList out;
        for (int i = 0; i < rs.count(); ++i) {
            QStringList cells;
            for (const char* col : {"维修工时", "工时单价", "数量", "人工费"})
                cells << QString::number(rs.toDouble(i, col), 'f', QLocale::FloatingPointShortest);
            out << cells.join(' ');
        }
        return out;
    }
    // Closes the open order as the closer does, the company bearing the cost.
    void closeOrder(const QString& number)
    {
        if (panel->isVisible())
            ui::press(panel->closeButton);
        pickOrder(number);
        ui::press(desk->closeOrderButton);
        ClosingRecordPanel* r = desk->recordPanel;
        for (auto [box, text] : {std::pair{r->arrivalTimeBox, "2026-12-13 09:00"}, {r->completionTimeBox, "2026-12-13 09:40"}}) {
            box->setFocus();
            ui::retype(box, text);
        }
        r->faultBox->setFocus();
        ui::retype(r->faultBox, "阀芯磨损");
        ui::press(r->fundOptions[3]);
        dialogs->clear();
        dialogs->answers << vbYes << vbYes << vbYes;
        ui::press(r->okButton);
        ASSERT_EQ(gConn.scalar("SELECT 是否销单 FROM PG派工单 WHERE 编号 = ?", {number}).toInt(), 1)
            << dialogs->texts().join("|").toStdString();
    }
    QString orderLabour(const QString& number)
    {
        return QString::number(gConn.scalar("SELECT 人工费 FROM PG派工单 WHERE 编号 = ?", {number}).toDouble(), 'f',
                               QLocale::FloatingPointShortest);
    }

    ClosingWindow* desk = nullptr;
    LabourLinesPanel* panel = nullptr;
    FlexGrid* grid = nullptr;
};

}

TEST_F(LabourHoursTest, TheHoursOfTheItemSettingAreChargedWholeThroughTheClosing)
{
    // 维修项目工时设置: item 101 takes 1.125 hours.
    auto* settings = Forms::show<ItemHoursSettingsWindow>();
    ui::clickNode(settings->categoryTree, "1H");
    ASSERT_EQ(settings->itemGrid->TextMatrix(1, 1), "101");
    ui::clickCell(settings->itemGrid, 1, 2);
    settings->hoursBox->setFocus();
    ui::retype(settings->hoursBox, "1.125");
    ui::press(settings->saveButton);
    settings->Unload();
    ASSERT_DOUBLE_EQ(gConn.scalar("SELECT 工时 FROM 维修项目工时设置 WHERE 编号 = '101'").toDouble(), 1.125);

    // 人工费核算 → 添加 → item 101 → 数量 2 → Enter: 35.00 × 1.125 × 2.
    openLabourOf("00000302");
    addItemLine("101", "2");
    expectCells(grid, {{1, Col::HoursCol, "1.125"}, {1, Col::PriceCol, "35.00"}, {1, Col::QuantityCol, "2.00"},
                       {1, Col::ChargeCol, "78.75"}});
    EXPECT_EQ(panel->totalBox->text(), "78.75");
    ui::press(panel->okButton);
    EXPECT_EQ(storedLines("00000302"), QStringList{"1.125 35 2 78.75"});
    EXPECT_EQ(desk->labourFeeBox->text(), "78.75");

    // Opened again, the line shows what is stored; saved without a change, it stores it again.
    openLabourOf("00000302");
    expectCells(grid, {{1, Col::HoursCol, "1.125"}, {1, Col::ChargeCol, "78.75"}});
    ui::clickCell(grid, 1, Col::ItemCol);
    ui::press(panel->okButton);
    EXPECT_EQ(storedLines("00000302"), QStringList{"1.125 35 2 78.75"});

    // The order's labour fee is the line's charge.
    closeOrder("00000302");
    EXPECT_EQ(orderLabour("00000302"), "78.75");
}

TEST_F(LabourHoursTest, NumbersWithMoreDecimalsAreChargedAsStoredOrTyped)
{
    // Another program on the same database keeps item 101 at 1.1255 hours and stored a line of
    // 0.0625 hours of its own.
    exec("UPDATE 维修项目工时设置 SET 工时 = 1.1255 WHERE 编号 = '101';\n"
         "INSERT INTO PG维修人工费清单 (任务单编号, 维修项目代号, 维修项目, 维修工时, 工时单价, 数量, 人工费)"
         " VALUES ('00000302', '103', '更换灯具', 0.0625, 35, 3, 6.56);");
    openLabourOf("00000302");
    expectCells(grid, {{1, Col::HoursCol, "0.0625"}, {1, Col::PriceCol, "35.00"}, {1, Col::QuantityCol, "3.00"},
                       {1, Col::ChargeCol, "6.56"}});

    const struct {
        const char* what;
        int row, col;   // the cell typed; 0: a new line of item 101 with the quantity 2
        const char* typed;
        const char *hours, *charge, *stored;
    } cases[] = {
        // 35.00 × 1.1255 × 2 = 78.785.
        {"the item's hours as stored", 0, 0, "2", "1.1255", "78.79", "1.1255 35 2 78.79"},
        // 35.00 × 0.0625 × 3 = 6.5625, saved as it was.
        {"a stored line saved unchanged", 1, Col::RemarkCol, "", "0.0625", "6.56", "0.0625 35 3 6.56"},
        // 35.00 × 1.125 × 3 = 118.125.
        {"hours typed with a third decimal", 1, Col::HoursCol, "1.125", "1.125", "118.13", "1.125 35 3 118.13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int row = c.row;
        if (row == 0) {
            addItemLine("101", c.typed);
            row = grid->Rows() - 1;
        } else {
            typeCell(row, c.col, c.typed);
        }
        expectCells(grid, {{row, Col::HoursCol, c.hours}, {row, Col::ChargeCol, c.charge}});
        ui::press(panel->okButton);
        EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join("|").toStdString();
        EXPECT_EQ(storedLines("00000302").value(row - 1), c.stored);
    }
    // 118.13 + 78.79.
    EXPECT_EQ(panel->totalBox->text(), "196.92");
    closeOrder("00000302");
    EXPECT_EQ(orderLabour("00000302"), "196.92");
}

// 更换水龙头 is 0.50 hours at 35.00: a quantity or hours whose charge is beyond what the money rule
// takes is told at the line, the charge stays empty and nothing is stored.
TEST_F(LabourHoursTest, AChargeBeyondTheMoneyRuleIsRefusedAtTheLine)
{
    openLabourOf("00000302");
    addItemLine("101", "1");
    ASSERT_EQ(grid->TextMatrix(1, Col::ChargeCol), "17.50");
    const QString quantity = "数量过大，人工费不能超过9999999999999.99";
    const QString hours = "维修工时过大，人工费不能超过9999999999999.99";
    const struct {
        const char *hours, *quantity;
        QString told;   // at Enter and again at 确定
    } cases[] = {
        {"0.5", "99999999999999999999", quantity},
        // 17 500 000 000 000.00: fourteen digits before the point.
        {"0.5", "1000000000000", quantity},
        {"1000000000000", "1", hours},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity);
        typeCell(1, Col::QuantityCol, "1");
        typeCell(1, Col::HoursCol, c.hours);
        dialogs->clear();
        typeCell(1, Col::QuantityCol, c.quantity);
        EXPECT_EQ(dialogs->texts(), QStringList{c.told});
        EXPECT_EQ(grid->TextMatrix(1, Col::ChargeCol), "");
        EXPECT_EQ(panel->totalBox->text(), "0.00");
        EXPECT_EQ(desk->totalFeeBox->text(), "0.00");
        dialogs->clear();
        ui::press(panel->okButton);
        EXPECT_EQ(dialogs->texts(), QStringList{c.told});
        EXPECT_EQ(storedLines("00000302"), QStringList{});
    }
    // The largest quantity whose charge the rule takes is charged, stored and summed as one amount.
    typeCell(1, Col::HoursCol, "0.5");
    dialogs->clear();
    typeCell(1, Col::QuantityCol, "571428571428");
    EXPECT_EQ(grid->TextMatrix(1, Col::ChargeCol), "9999999999990.00");
    ui::press(panel->okButton);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('|').toStdString();
    EXPECT_EQ(storedLines("00000302"), QStringList{"0.5 35 571428571428 9999999999990"});
    EXPECT_EQ(desk->totalFeeBox->text(), "9999999999990.00");
}

// A paste that would leave a number cell holding no number is refused as it comes, naming the
// cell as its keys are told, not as a cell left empty: the cell keeps its number.
TEST_F(LabourHoursTest, ANumberCellThatHoldsNoNumberIsToldSo)
{
    openLabourOf("00000302");
    addItemLine("101", "1");
    const struct {
        Col col;
        const char* pasted;
        QString told;
    } cases[] = {
        {Col::QuantityCol, "1e3", "数量只能输入数字和小数点"},
        {Col::QuantityCol, "１２３", "数量只能输入数字和小数点"},
        {Col::HoursCol, "0,5", "维修工时只能输入数字和小数点"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        typeCell(1, Col::QuantityCol, "1");
        ui::clickCell(grid, 1, c.col);
        ASSERT_TRUE(panel->cellEditor->isVisible());
        QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
        QApplication::sendEvent(panel->cellEditor, &all);
        const QString held = panel->cellEditor->text();
        dialogs->clear();
        ui::paste(panel->cellEditor, c.pasted);
        EXPECT_EQ(dialogs->texts(), QStringList{c.told});
        EXPECT_EQ(panel->cellEditor->text(), held);
        EXPECT_EQ(QApplication::focusWidget(), panel->cellEditor);
    }
    EXPECT_EQ(storedLines("00000302"), QStringList{});
}

// A paid repair of the owner: the labour charge, the order's fees, the receivable and its amount
// in capitals are one amount; a total beyond the money rule is not closed.
TEST_F(LabourHoursTest, FeesNearTheLimitAreShownStoredAndWrittenInCapitalsAsOneAmount)
{
    // 00000301 keeps its materials (118.00); its labour is one line of 更换水龙头.
    exec("DELETE FROM PG维修人工费清单 WHERE 任务单编号 = '00000301';");
    openLabourOf("00000301");
    addItemLine("101", "571428571428");
    ui::press(panel->okButton);
    ASSERT_EQ(storedLines("00000301"), QStringList{"0.5 35 571428571428 9999999999990"});
    // 9 999 999 999 990.00 + 118.00 is past the rule: no total, but the word why where the total
    // is shown (in full on hover); the closing refused at once.
    const QString beyond = "超过9999999999999.99";
    const QString why = "维修费用不能超过9999999999999.99，请核对人工费清单和材料清单";
    EXPECT_EQ(desk->labourFeeBox->text(), "9999999999990.00");
    EXPECT_EQ(desk->materialFeeBox->text(), "118.00");
    EXPECT_EQ(desk->totalFeeBox->text(), beyond);
    EXPECT_EQ(desk->totalFeeBox->toolTip(), why);
    EXPECT_TRUE(desk->labourFeeBox->toolTip().isEmpty());
    ui::press(panel->closeButton);
    ui::press(desk->closeOrderButton);
    ClosingRecordPanel* r = desk->recordPanel;
    for (auto [box, text] : {std::pair{r->arrivalTimeBox, "2026-12-13 09:00"}, {r->completionTimeBox, "2026-12-13 09:40"}}) {
        box->setFocus();
        ui::retype(box, text);
    }
    ASSERT_TRUE(r->fundOptions[0]->isChecked());
    EXPECT_EQ(r->totalFeeBox->text(), beyond);
    EXPECT_EQ(r->totalFeeBox->toolTip(), why);
    dialogs->clear();
    ui::press(r->okButton);
    EXPECT_EQ(dialogs->texts(), QStringList{why});
    EXPECT_EQ(gConn.scalar("SELECT 是否销单 FROM PG派工单 WHERE 编号 = '00000301'").toInt(), 0);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM WYZJ").toInt(), 0);

    // 118.00 less: 9 999 999 999 850.00 + 118.00 = 9 999 999 999 968.00.
    ui::press(r->closeButton);
    openLabourOf("00000301");
    typeCell(1, Col::QuantityCol, "571428571420");
    ui::press(panel->okButton);
    EXPECT_EQ(desk->totalFeeBox->text(), "9999999999968.00");
    EXPECT_TRUE(desk->totalFeeBox->toolTip().isEmpty());
    ui::press(panel->closeButton);
    ui::press(desk->closeOrderButton);
    for (auto [box, text] : {std::pair{r->arrivalTimeBox, "2026-12-13 09:00"}, {r->completionTimeBox, "2026-12-13 09:40"}}) {
        box->setFocus();
        ui::retype(box, text);
    }
    EXPECT_EQ(r->totalFeeBox->text(), "9999999999968.00");
    dialogs->clear();
    dialogs->answers << vbYes;
    ui::press(r->okButton);
    ASSERT_EQ(gConn.scalar("SELECT 是否销单 FROM PG派工单 WHERE 编号 = '00000301'").toInt(), 1)
        << dialogs->texts().join('|').toStdString();
    EXPECT_EQ(orderLabour("00000301"), "9999999999850");
    const RecordSet zj = gConn.query("SELECT ZJ_je, ZJ_DX FROM WYZJ");
    ASSERT_EQ(zj.count(), 1);
    EXPECT_EQ(QString::number(zj.toDouble(0, "ZJ_je"), 'f', 2), "9999999999968.00");
    EXPECT_EQ(zj.text(0, "ZJ_DX"), "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰陆拾捌圆整");
}

// A number cell whose paste was refused, committed by Enter or left by Tab, holds the number it
// kept: no cell is left showing what no save could store.
TEST_F(LabourHoursTest, ANumberCellThatHoldsNoNumberIsRefusedAfterEnterOrTab)
{
    openLabourOf("00000302");
    addItemLine("101", "1");
    for (Qt::Key leave : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(ui::named(leave));
        ui::clickCell(grid, 1, Col::QuantityCol);
        ASSERT_TRUE(panel->cellEditor->isVisible());
        const QString held = panel->cellEditor->text();
        QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
        QApplication::sendEvent(panel->cellEditor, &all);
        dialogs->clear();
        ui::paste(panel->cellEditor, "1e3");
        EXPECT_EQ(dialogs->texts(), QStringList{"数量只能输入数字和小数点"});
        QTest::keyClick(panel->cellEditor, leave);
        EXPECT_EQ(grid->TextMatrix(1, Col::QuantityCol), held);
    }
    EXPECT_EQ(storedLines("00000302"), QStringList{});
}

// A line another program stored with amounts longer than a double holds shows every digit the
// database kept (the embedded database keeps the double nearest to them).
TEST_F(LabourHoursTest, AStoredLinesLongAmountsShowEveryDigitKept)
{
    exec("INSERT INTO PG维修人工费清单 (任务单编号, 维修项目代号, 维修项目, 维修工时, 工时单价, 数量, 人工费)"
         " VALUES ('00000302', '103', '更换灯具', 1, 123456789012345.6789, 1, 123456789012345.6789);");
    openLabourOf("00000302");
    const QString kept = testingOnPostgres() ? "123456789012345.6789" : "123456789012345.67";
    expectCells(grid, {{1, Col::PriceCol, kept}, {1, Col::ChargeCol, kept}});
}

// A closing bills the lines as they are stored when it closes: a closing desk whose labour or
// material lines are no longer as it read them is refused and shown them as stored; the line
// editors never write over a line another desk saved; a closed order leaves the list and shows as
// stored; a time nobody touched keeps its seconds.
#include "support/row_views.h"
#include "support/qt_print.h"
#include "closing_desk.h"
#include "closing_fixture.h"
#include "app/money.h"
#include "app/repair_order.h"
#include "platform/flexgrid.h"
#include "repair/closing/closing_labour_panel.h"
#include "repair/closing/closing_material_panel.h"
#include "repair/closing/closing_record_panel.h"
#include "repair/closing/closing_window.h"
#include "../ui_driver.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cctype>
#include <ostream>

namespace {

const QString kChanged = QString::fromUtf8(RepairOrder::kChangedElsewhere);
const QString kOrder = QStringLiteral("00000301");   // a paid repair of an owner: labour 30.00, materials 118.00
const QString kEnded = QStringLiteral("本维修任务是否结束");
// A closing refused once the repair record was written says what stays stored and what does not.
const QString kKept = QStringLiteral("本单没有销单：完成时间、费用、领用单和应收帐都没有写入；"
                                     "维修记录（到达时间、维修人、现象及故障原因、维修过程、材料消耗）已经保存。");
const QString kChangedKept = kChanged + "\r\n" + kKept;

// A line another desk changes, and what the desk shows after its closing is refused.
struct ChangedLine {
    const char* atA;
    const char *labour, *material, *total;   // shown after the refusal
    double issued;                             // LED bulbs issued at the closing
};

class ClosingBilledLinesTest : public ClosingDeskFixture {
protected:
    int rowOf(const QString& number) const
    {
        for (int r = 1; r < w->workList->Rows(); ++r)
            if (w->workList->TextMatrix(r, 1) == number)
                return r;
        return -1;
    }
    void pick(const QString& number = kOrder) { open(number); }
    // Desk B: the order's closing panel, as read now, with its times.
    void openClosing()
    {
        pick();
        ui::press(w->closeOrderButton);
        type(w->recordPanel->arrivalTimeBox, "2026-12-13 09:00");
        type(w->recordPanel->completionTimeBox, "2026-12-13 09:40");
    }
    void pressOk(int yes)
    {
        dialogs->clear();
        dialogs->answers.clear();
        for (int i = 0; i < yes; ++i)
            dialogs->answers << vbYes;
        ui::press(w->recordPanel->okButton);
    }
    int closed() { return gConn.scalar("SELECT 是否销单 FROM PG派工单 WHERE 编号 = ?", {kOrder}).toInt(); }
    static QString money(double v) { return QString::number(v, 'f', 2); }
    double sum(const QString& sql) { return gConn.scalar(sql, {kOrder}).toDouble(); }
    // The closed order's fees, its 材料消耗, its receivable and the capitals are those of its stored
    // lines (a receivable only for a paid repair).
    void expectBilledAsStored()
    {
        ASSERT_EQ(closed(), 1) << dialogs->texts().join('|').toStdString();
        const double labour = sum("SELECT SUM(人工费) FROM PG维修人工费清单 WHERE 任务单编号 = ?");
        const double material = sum("SELECT SUM(金额) FROM PG维修材料清单 WHERE 派工单编号 = ? AND 材料来源 IN ('仓库领用', '代购')");
        EXPECT_EQ(money(sum("SELECT 人工费 FROM PG派工单 WHERE 编号 = ?")), money(labour));
        EXPECT_EQ(money(sum("SELECT 材料费 FROM PG派工单 WHERE 编号 = ?")), money(material));
        const RecordSet lines = gConn.query("SELECT 材料名称, 数量 FROM PG维修材料清单 WHERE 派工单编号 = ? ORDER BY ID", {kOrder});
        QStringList used;
        for (int i = 0; i < lines.count(); ++i)
            used << lines.text(i, "材料名称") + "[" + money(lines.toDouble(i, "数量")) + "]";
        EXPECT_EQ(gConn.scalar("SELECT 材料消耗 FROM PG派工单 WHERE 编号 = ?", {kOrder}).toString(), used.join(","));
        const RecordSet zj = gConn.query("SELECT ZJ_je, ZJ_DX FROM WYZJ");
        if (sum("SELECT 费用自理 FROM PG派工单 WHERE 编号 = ?") == 0) {
            EXPECT_EQ(zj.count(), 0);
            return;
        }
        ASSERT_EQ(zj.count(), 1);
        EXPECT_EQ(money(zj.toDouble(0, "ZJ_je")), money(labour + material));
        EXPECT_EQ(zj.text(0, "ZJ_DX"), MoneyToChinese(money(labour + material)).value_or("?"));
    }

    int count(const QString& sql) { return gConn.scalar(sql).toInt(); }
    void refusedThenBilled(const ChangedLine& c);
    // The window read again, as a desk opening it now.
    void reopen()
    {
        w->Unload();
        w = Forms::show<ClosingWindow>();
        w->resize(1400, 900);
        w->show();
    }
};

}

// Another desk changes a line after this desk read the lines: the closing is refused, nothing is
// written, the lines and totals show as stored, and the closing then bills them.
namespace {
void ClosingBilledLinesTest::refusedThenBilled(const ChangedLine& c)
{
    openClosing();
    secondConnection()->execute(QString::fromUtf8(c.atA));
    pressOk(1);
    EXPECT_EQ(dialogs->texts(), QStringList({kEnded, kChangedKept}));
    EXPECT_EQ(closed(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM WYZJ"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KC领用单"), 0);
    EXPECT_EQ(w->labourFeeBox->text(), c.labour);
    EXPECT_EQ(w->materialFeeBox->text(), c.material);
    EXPECT_EQ(w->totalFeeBox->text(), c.total);
    EXPECT_EQ(w->recordPanel->labourFeeBox->text(), c.labour);
    EXPECT_EQ(w->recordPanel->materialFeeBox->text(), c.material);
    EXPECT_EQ(w->recordPanel->totalFeeBox->text(), c.total);
    EXPECT_EQ(w->labourPanel->totalBox->text(), c.labour);
    ASSERT_TRUE(w->recordPanel->isVisible());

    // Closed again over what it now shows.
    pressOk(1);
    expectBilledAsStored();
    EXPECT_EQ(money(sum("SELECT SUM(领出数量) FROM KC领用单 WHERE 材料编号 = 'DQ001' AND 维修单编号 = ?")), money(c.issued));
}
}

TEST_F(ClosingBilledLinesTest, AClosingOverALabourLineChangedElsewhereIsRefusedAndThenBillsTheStoredLine)
{
    refusedThenBilled({"UPDATE PG维修人工费清单 SET 数量 = 2, 人工费 = 60 WHERE 任务单编号 = '00000301'", "60.00", "118.00",
                       "178.00", 2});
}

// A stock line also decides the requisitions: they issue what is stored.
TEST_F(ClosingBilledLinesTest, AClosingOverAStockLineChangedElsewhereIsRefusedAndThenIssuesTheStoredLine)
{
    refusedThenBilled({"UPDATE PG维修材料清单 SET 数量 = 3, 金额 = 75 WHERE 派工单编号 = '00000301' AND 材料编号 = 'DQ001'",
                       "30.00", "143.00", "173.00", 3});
}

// B read the order without a labour line; A adds one of 60.00 while B is asked to confirm there
// is none: B is refused and shown the line, and the next closing charges it.
TEST_F(ClosingBilledLinesTest, ALabourLineAddedWhileTheCloserConfirmsThereIsNoneIsCharged)
{
    exec("DELETE FROM PG维修人工费清单 WHERE 任务单编号 = '00000301';");
    openClosing();
    ASSERT_EQ(w->recordPanel->labourFeeBox->text(), "0.00");
    const QString noLabour = "确认本次维修没有人工费？\r\n\r\n\r\n如果有人工费请建立人工费清单";
    asked->at = noLabour;
    asked->whileAsked = [this] {
        secondConnection()->execute("INSERT INTO PG维修人工费清单 (任务单编号, 维修项目, 维修工时, 工时单价, 数量, 人工费)"
                                    " VALUES ('00000301', '疏通下水', 1, 60, 1, 60)");
    };
    pressOk(2);
    EXPECT_EQ(dialogs->texts(), QStringList({kEnded, noLabour, kChangedKept}));
    EXPECT_EQ(closed(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM WYZJ"), 0);
    EXPECT_EQ(w->recordPanel->labourFeeBox->text(), "60.00");
    EXPECT_EQ(w->totalFeeBox->text(), "178.00");
    ASSERT_EQ(w->labourPanel->labourGrid->Rows(), 2);
    EXPECT_EQ(w->labourPanel->labourGrid->TextMatrix(1, LabourLinesPanel::ItemCol), "疏通下水");

    pressOk(1);
    EXPECT_EQ(dialogs->texts(), QStringList{kEnded});
    expectBilledAsStored();
    EXPECT_EQ(money(sum("SELECT 人工费 FROM PG派工单 WHERE 编号 = ?")), "60.00");
}

// A quantity typed at the desk but never stored is not billed: the closing says so and closes
// nothing until the line is stored.
TEST_F(ClosingBilledLinesTest, ALineTypedButNotStoredIsNotBilled)
{
    pick();
    ui::press(w->labourButton);
    LabourLinesPanel* p = w->labourPanel;
    ui::clickCell(p->labourGrid, 1, LabourLinesPanel::QuantityCol);
    ui::retype(p->cellEditor, "2");
    ui::key(p->cellEditor, Qt::Key_Return);
    ASSERT_EQ(w->labourFeeBox->text(), "60.00");
    ui::press(p->closeButton);
    ui::press(w->closeOrderButton);
    type(w->recordPanel->arrivalTimeBox, "2026-12-13 09:00");
    type(w->recordPanel->completionTimeBox, "2026-12-13 09:40");
    pressOk(0);
    EXPECT_EQ(dialogs->texts(), QStringList{QString::fromUtf8(Closing::kUnsavedLines)});
    EXPECT_EQ(closed(), 0);

    ui::press(w->labourButton);
    ui::clickCell(p->labourGrid, 1, LabourLinesPanel::ItemCol);
    ui::press(p->okButton);
    ui::press(p->closeButton);
    pressOk(1);
    expectBilledAsStored();
    EXPECT_EQ(money(sum("SELECT 人工费 FROM PG派工单 WHERE 编号 = ?")), "60.00");
}

// The line editors save over the line as the desk read it: a line another desk changed is told,
// shown as stored and then takes the change redone; one deleted meanwhile leaves the list.
TEST_F(ClosingBilledLinesTest, TheLineEditorsNeverWriteOverAnotherDesksLine)
{
    pick();
    const QString labourChanged = "这条人工费记录刚被其他用户保存过，已重新读入，请核对后再修改。";
    const QString materialChanged = "这条材料记录刚被其他用户保存过，已重新读入，请核对后再修改。";

    // Labour: A sets 数量 to 3; B changes it to 1.5.
    ui::press(w->labourButton);
    LabourLinesPanel* lp = w->labourPanel;
    FlexGrid* lg = lp->labourGrid;
    auto typeLabour = [&](int col, const QString& text) {
        ui::clickCell(lg, 1, col);
        ui::retype(lp->cellEditor, text);
        ui::key(lp->cellEditor, Qt::Key_Return);
    };
    secondConnection()->execute("UPDATE PG维修人工费清单 SET 数量 = 3, 人工费 = 90 WHERE 任务单编号 = '00000301'");
    typeLabour(LabourLinesPanel::QuantityCol, "1.5");
    dialogs->clear();
    ui::press(lp->okButton);
    EXPECT_EQ(dialogs->texts(), QStringList{labourChanged});
    EXPECT_EQ(money(sum("SELECT 数量 FROM PG维修人工费清单 WHERE 任务单编号 = ?")), "3.00");
    EXPECT_EQ(lg->TextMatrix(1, LabourLinesPanel::QuantityCol), "3.00");
    EXPECT_EQ(lg->TextMatrix(1, LabourLinesPanel::ChargeCol), "90.00");
    EXPECT_EQ(w->labourFeeBox->text(), "90.00");
    // Redone over what it shows, it is stored without a word, again and again.
    for (const char* quantity : {"1.5", "2.5"}) {
        typeLabour(LabourLinesPanel::QuantityCol, quantity);
        dialogs->clear();
        ui::press(lp->okButton);
        EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('|').toStdString();
        EXPECT_EQ(money(sum("SELECT 数量 FROM PG维修人工费清单 WHERE 任务单编号 = ?")), money(QString(quantity).toDouble()));
    }
    // Changed elsewhere, then deleted by B: told, not deleted.
    secondConnection()->execute("UPDATE PG维修人工费清单 SET 备注 = '甲' WHERE 任务单编号 = '00000301'");
    ui::clickCell(lg, 1, LabourLinesPanel::ItemCol);
    dialogs->clear();
    ui::press(lp->deleteButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"这条人工费记录刚被其他用户保存过，已重新读入，请核对后再删除。"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM PG维修人工费清单 WHERE 任务单编号 = '00000301'"), 1);
    EXPECT_EQ(lg->TextMatrix(1, LabourLinesPanel::RemarkCol), "甲");
    // Deleted elsewhere, then changed by B: told, and the line leaves the list.
    secondConnection()->execute("DELETE FROM PG维修人工费清单 WHERE 任务单编号 = '00000301'");
    typeLabour(LabourLinesPanel::QuantityCol, "4");
    dialogs->clear();
    ui::press(lp->okButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"这条人工费记录已被其他用户删除"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM PG维修人工费清单"), 0);
    EXPECT_EQ(lg->Rows(), 1);
    EXPECT_EQ(w->labourFeeBox->text(), "0.00");
    ui::press(lp->closeButton);

    // Material: A renames the bulb line; B changes its quantity.
    ui::press(w->materialsButton);
    MaterialLinesPanel* mp = w->materialPanel;
    FlexGrid* mg = mp->materialGrid;
    const int bulb = 2;
    ASSERT_EQ(mg->TextMatrix(bulb, MaterialLinesPanel::NameCol), "LED灯泡");
    secondConnection()->execute("UPDATE PG维修材料清单 SET 材料名称 = 'LED球泡灯', 规格型号 = '12W E27'"
                                " WHERE 派工单编号 = '00000301' AND 材料编号 = 'DQ001'");
    ui::clickCell(mg, bulb, MaterialLinesPanel::QuantityCol);
    ui::retype(mp->cellEditor, "3");
    ui::key(mp->cellEditor, Qt::Key_Return);
    dialogs->clear();
    ui::press(mp->okButton);
    EXPECT_EQ(dialogs->texts(), QStringList{materialChanged});
    const RecordSet m = gConn.query("SELECT 材料名称, 规格型号, 数量 FROM PG维修材料清单 WHERE 材料编号 = 'DQ001'");
    EXPECT_EQ(m.text(0, "材料名称"), "LED球泡灯");
    EXPECT_EQ(m.text(0, "规格型号"), "12W E27");
    EXPECT_EQ(money(m.toDouble(0, "数量")), "2.00");
    EXPECT_EQ(mg->TextMatrix(bulb, MaterialLinesPanel::NameCol), "LED球泡灯");
    EXPECT_EQ(mg->TextMatrix(bulb, MaterialLinesPanel::SpecCol), "12W E27");
    EXPECT_EQ(mg->TextMatrix(bulb, MaterialLinesPanel::QuantityCol), "2.00");
}

// After 销单 the closed order leaves the list and the desk shows it as stored; a desk refused
// because another desk closed the order meanwhile sees the order as that desk stored it.
TEST_F(ClosingBilledLinesTest, AClosedOrderLeavesTheListAndShowsAsStored)
{
    // Closed here.
    openClosing();
    pressOk(1);
    ASSERT_EQ(closed(), 1) << dialogs->texts().join('|').toStdString();
    EXPECT_EQ(rowOf(kOrder), -1);
    EXPECT_FALSE(w->workList->currentIndex().isValid());
    EXPECT_EQ(w->numberBox->text(), kOrder);
    EXPECT_EQ(w->stateLabel->text(), "已销单");
    EXPECT_FALSE(w->closeOrderButton->isEnabled());
    EXPECT_FALSE(w->recordPanel->isVisible());

    // Closed elsewhere while B records an interim save.
    const QString other = QStringLiteral("00000302");
    pick(other);
    ui::press(w->closeOrderButton);
    EXPECT_EQ(w->stateLabel->text(), "尚未销单");
    secondConnection()->execute("UPDATE PG派工单 SET 是否销单 = 1, 维修开始时间 = '2026-12-13 08:10:00',"
                                " 维修结束时间 = '2026-12-13 09:20:00', 故障现象 = '甲：灯管老化' WHERE 编号 = '00000302'");
    type(w->recordPanel->arrivalTimeBox, "2026-12-13 09:00");
    type(w->recordPanel->faultBox, "乙：插座面板破损");
    pressOk(0);
    EXPECT_EQ(dialogs->texts(), QStringList{"本任务单已经销单或已作废，不能再保存"});
    // The list read again without it; its first order is shown and acted on in its place.
    EXPECT_EQ(rowOf(other), -1);
    EXPECT_EQ(RowView(w->workList).marked(), QList<int>{1});
    EXPECT_EQ(w->numberBox->text(), w->workList->TextMatrix(1, 1));
    EXPECT_EQ(w->stateLabel->text(), "尚未销单");
    EXPECT_FALSE(w->recordPanel->isVisible());
    EXPECT_TRUE(w->closeOrderButton->isEnabled());
    EXPECT_EQ(gConn.scalar("SELECT 故障现象 FROM PG派工单 WHERE 编号 = ?", {other}).toString(), "甲：灯管老化");
}

// The boxes show minutes; a time nobody touched is stored as it was, to the second, by the
// interim save and by the closing.
TEST_F(ClosingBilledLinesTest, ATimeNobodyTouchedKeepsItsSeconds)
{
    exec("UPDATE PG派工单 SET 维修开始时间 = '2026-12-13 09:30:27' WHERE 编号 = '00000301';");
    pick();
    ui::press(w->closeOrderButton);
    ClosingRecordPanel* r = w->recordPanel;
    ASSERT_EQ(r->arrivalTimeBox->text(), "2026-12-13 09:30");
    auto start = [this] {
        return gConn.scalar("SELECT 维修开始时间 FROM PG派工单 WHERE 编号 = ?", {kOrder}).toDateTime().toString("yyyy-MM-dd HH:mm:ss");
    };
    type(r->processBox, "更换阀芯");
    pressOk(0);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('|').toStdString();
    EXPECT_EQ(start(), "2026-12-13 09:30:27");
    pressOk(0);
    EXPECT_EQ(start(), "2026-12-13 09:30:27");
    type(r->completionTimeBox, "2026-12-13 10:00");
    pressOk(1);
    ASSERT_EQ(closed(), 1) << dialogs->texts().join('|').toStdString();
    EXPECT_EQ(start(), "2026-12-13 09:30:27");
    // A time typed is stored as typed.
    pick("00000302");
    ui::press(w->closeOrderButton);
    type(r->arrivalTimeBox, "2026-12-13 09:31");
    pressOk(0);
    EXPECT_EQ(gConn.scalar("SELECT 维修开始时间 FROM PG派工单 WHERE 编号 = '00000302'").toDateTime().toString("HH:mm:ss"), "09:31:00");
}

// A closing while a grid holds a line that is not the line as stored, in any column, or a new
// line with anything typed in it, is refused before anything is written; the grid keeps what was
// typed, 确定 stores it, and the closing then writes what the stored lines hold.
namespace {
void typeInCell(FlexGrid* g, QLineEdit* editor, int row, int col, const QString& text)
{
    ui::clickCell(g, row, col);
    ASSERT_TRUE(editor->isVisible());
    ui::retype(editor, text);
    ui::key(editor, Qt::Key_Return);
}
void typeLabour(ClosingWindow* w, int row, int col, const QString& text)
{
    typeInCell(w->labourPanel->labourGrid, w->labourPanel->cellEditor, row, col, text);
}
void typeMaterial(ClosingWindow* w, int row, int col, const QString& text)
{
    typeInCell(w->materialPanel->materialGrid, w->materialPanel->cellEditor, row, col, text);
}

struct UnsavedLine {
    const char* name;
    bool labour;                          // in the labour grid, else in the materials
    void (*typed)(ClosingWindow*);        // typed, each cell left with Enter, never 确定
    int row, col;
    const char* kept;                     // that cell after the refusal
    void (*completed)(ClosingWindow*);    // what else the line needs to be stored, if anything
    const char* storedSql;                // once closed: what the typing decided
    const char* stored;
};
using Labour = LabourLinesPanel;
using Material = MaterialLinesPanel;
const UnsavedLine kUnsavedLines[] = {
    {"the customer's own quantity", false, [](ClosingWindow* w) { typeMaterial(w, 3, Material::QuantityCol, "3"); }, 3,
     Material::QuantityCol, "3.00", nullptr, "SELECT 材料消耗 FROM PG派工单 WHERE 编号 = '00000301'",
     "水龙头[1.00],LED灯泡[2.00],生料带[3.00]"},
    {"the customer's own material renamed", false, [](ClosingWindow* w) { typeMaterial(w, 3, Material::NameCol, "结构胶"); }, 3,
     Material::NameCol, "结构胶", nullptr, "SELECT 材料消耗 FROM PG派工单 WHERE 编号 = '00000301'",
     "水龙头[1.00],LED灯泡[2.00],结构胶[1.00]"},
    {"a labour remark", true, [](ClosingWindow* w) { typeLabour(w, 1, Labour::RemarkCol, "已换阀芯"); }, 1, Labour::RemarkCol,
     "已换阀芯", nullptr, "SELECT 备注 FROM PG维修人工费清单 WHERE 任务单编号 = '00000301'", "已换阀芯"},
    {"a new labour line without a price", true,
     [](ClosingWindow* w) {
         ui::press(w->labourPanel->addButton);
         typeLabour(w, 2, Labour::ItemCol, "疏通下水");
         typeLabour(w, 2, Labour::HoursCol, "1");
     },
     2, Labour::ItemCol, "疏通下水",
     [](ClosingWindow* w) {
         typeLabour(w, 2, Labour::PriceCol, "40");
         typeLabour(w, 2, Labour::QuantityCol, "1");
     },
     "SELECT 维修项目 FROM PG维修人工费清单 WHERE 任务单编号 = '00000301' ORDER BY ID DESC", "疏通下水"},
};

void PrintTo(const UnsavedLine& c, std::ostream* os) { *os << c.name; }

class ClosingUnsavedLinesTest : public ClosingBilledLinesTest, public ::testing::WithParamInterface<UnsavedLine> {};
}

TEST_P(ClosingUnsavedLinesTest, AClosingOverALineNotStoredIsRefusedAndTheLineStaysToBeStored)
{
    const UnsavedLine& c = GetParam();
    pick();
    QPushButton* opens = c.labour ? w->labourButton : w->materialsButton;
    QWidget* panel = c.labour ? static_cast<QWidget*>(w->labourPanel) : w->materialPanel;
    LinesPanelFoot* foot = c.labour ? static_cast<LinesPanelFoot*>(w->labourPanel) : w->materialPanel;
    FlexGrid* grid = c.labour ? w->labourPanel->labourGrid : w->materialPanel->materialGrid;
    ui::press(opens);
    c.typed(w);
    if (HasFatalFailure())
        return;
    ui::press(foot->closeButton);
    ui::press(w->closeOrderButton);
    type(w->recordPanel->arrivalTimeBox, "2026-12-13 09:00");
    type(w->recordPanel->completionTimeBox, "2026-12-13 09:40");
    type(w->recordPanel->processBox, "更换阀芯");
    pressOk(1);
    EXPECT_EQ(dialogs->texts(), QStringList{"人工费清单或材料清单中有尚未保存的修改，请先按“确定”保存，再销单。"});
    // Nothing written, the record neither.
    const RecordSet o = gConn.query("SELECT 是否销单, 维修开始时间, 维修情况, 材料消耗 FROM PG派工单 WHERE 编号 = ?", {kOrder});
    expectTexts(o, {{"是否销单", "0"}, {"维修开始时间", ""}, {"维修情况", ""}, {"材料消耗", ""}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM WYZJ"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KC领用单"), 0);

    // The grid keeps what was typed; 确定 stores it.
    ui::press(opens);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(grid->TextMatrix(c.row, c.col), c.kept);
    if (c.completed)
        c.completed(w);
    dialogs->clear();
    ui::press(foot->okButton);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('|').toStdString();
    ui::press(foot->closeButton);

    ui::press(w->closeOrderButton);
    type(w->recordPanel->arrivalTimeBox, "2026-12-13 09:00");
    type(w->recordPanel->completionTimeBox, "2026-12-13 09:40");
    pressOk(1);
    expectBilledAsStored();
    EXPECT_EQ(gConn.scalar(QString::fromUtf8(c.storedSql)).toString(), QString::fromUtf8(c.stored));
}

INSTANTIATE_TEST_SUITE_P(Closing, ClosingUnsavedLinesTest, ::testing::ValuesIn(kUnsavedLines),
                         [](const ::testing::TestParamInfo<UnsavedLine>& info) {
                             std::string out;
                             for (const char ch : std::string(info.param.name))
                                 out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return out;
                         });

// The clerk told to store a line first stores it and comes back: what he typed into the record
// stays until he chooses an order again.
TEST_F(ClosingBilledLinesTest, TheRecordTypedStaysWhileTheClerkStoresTheLinesFirst)
{
    pick();
    ui::press(w->labourButton);
    typeLabour(w, 1, LabourLinesPanel::RemarkCol, "已换阀芯");
    ui::press(w->labourPanel->closeButton);
    ClosingRecordPanel* r = w->recordPanel;
    ui::press(w->closeOrderButton);
    type(r->arrivalTimeBox, "2026-12-13 09:00");
    type(r->completionTimeBox, "2026-12-13 09:40");
    type(r->processBox, "更换阀芯");
    ui::press(r->fundOptions[3]);
    pressOk(0);
    ASSERT_EQ(dialogs->texts(), QStringList{QString::fromUtf8("人工费清单或材料清单中有尚未保存的修改，请先按“确定”保存，再销单。")});
    ui::press(r->closeButton);

    ui::press(w->labourButton);
    ui::press(w->labourPanel->okButton);
    ui::press(w->labourPanel->closeButton);
    ui::press(w->closeOrderButton);
    EXPECT_EQ(r->arrivalTimeBox->text(), "2026-12-13 09:00");
    EXPECT_EQ(r->completionTimeBox->text(), "2026-12-13 09:40");
    EXPECT_EQ(r->processBox->toPlainText(), "更换阀芯");
    EXPECT_TRUE(r->fundOptions[3]->isChecked());
    EXPECT_FALSE(r->fundOptions[0]->isChecked());
    pressOk(1);
    expectBilledAsStored();
    const RecordSet o = gConn.query("SELECT 维修开始时间, 维修结束时间, 维修情况, 经费来源, 费用自理 FROM PG派工单 WHERE 编号 = ?", {kOrder});
    EXPECT_EQ(o.value(0, "维修开始时间").toDateTime().toString("yyyy-MM-dd HH:mm"), "2026-12-13 09:00");
    EXPECT_EQ(o.value(0, "维修结束时间").toDateTime().toString("yyyy-MM-dd HH:mm"), "2026-12-13 09:40");
    expectTexts(o, {{"维修情况", "更换阀芯"}, {"经费来源", "物业公司承担"}, {"费用自理", "0"}});

    // Choosing an order again starts from its record as stored.
    pick("00000302");
    ui::press(w->closeOrderButton);
    type(r->processBox, "乙：未保存");
    ui::press(r->closeButton);
    pick("00000303");
    pick("00000302");
    ui::press(w->closeOrderButton);
    EXPECT_EQ(r->processBox->toPlainText(), "");
}

// A closing that stops once the record is written says what stays stored and what does not, and
// the record names the lines as stored; never that something stored was undone.
TEST_F(ClosingBilledLinesTest, AFailedClosingSaysTheRecordIsKeptAndNothingElseWritten)
{
    openClosing();
    type(w->recordPanel->processBox, "更换阀芯");
    asked->at = kEnded;
    asked->whileAsked = [this] { secondConnection()->execute("ALTER TABLE WYZJ RENAME TO WYZJ_gone"); };
    pressOk(1);
    secondConnection()->execute("ALTER TABLE WYZJ_gone RENAME TO WYZJ");
    ASSERT_EQ(dialogs->texts().size(), 2) << dialogs->texts().join('|').toStdString();
    const QString told = dialogs->texts().last();
    EXPECT_TRUE(told.startsWith(kKept)) << told.toStdString();
    EXPECT_FALSE(told.contains("撤销")) << told.toStdString();
    const RecordSet o =
        gConn.query("SELECT 是否销单, 维修结束时间, 维修情况, 材料消耗, 人工费 FROM PG派工单 WHERE 编号 = ?", {kOrder});
    expectTexts(o, {{"是否销单", "0"}, {"维修结束时间", ""}, {"维修情况", "更换阀芯"},
                    {"材料消耗", "水龙头[1.00],LED灯泡[2.00],生料带[1.00]"}, {"人工费", ""}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM KC领用单"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM WYZJ"), 0);

    pressOk(1);
    expectBilledAsStored();
}

// A line the desk stores without a price (a customer's own material, 单价 Null, 金额 0) is the
// line as stored: the closing goes on without asking to store it again.
TEST_F(ClosingBilledLinesTest, ALineJustStoredWithoutAPriceIsNoUnsavedChange)
{
    pick();
    ui::press(w->materialsButton);
    MaterialLinesPanel* p = w->materialPanel;
    FlexGrid* g = p->materialGrid;
    ui::press(p->addButton);
    const int row = g->Rows() - 1;
    ui::press(p->materialPickButton);
    ui::openBranches(p->materialTree);
    ui::clickNode(p->materialTree, "CDQ002");
    ui::press(p->chooseMaterialButton);
    ui::clickCell(g, row, MaterialLinesPanel::SourceCol);
    ui::press(p->sourcePickButton);
    ui::clickItem(p->sourceList, "客户自备");
    // The price is left as it is; the quantity typed.
    ui::clickCell(g, row, MaterialLinesPanel::QuantityCol);
    ui::retype(p->cellEditor, "5");
    ui::key(p->cellEditor, Qt::Key_Return, "\r");
    dialogs->clear();
    ui::press(p->okButton);
    ASSERT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('|').toStdString();
    const RecordSet stored = gConn.query("SELECT 单价, 金额 FROM PG维修材料清单 WHERE 派工单编号 = ? AND 材料编号 = 'DQ002'", {kOrder});
    ASSERT_EQ(stored.count(), 1);
    EXPECT_TRUE(stored.isNull(0, "单价"));
    EXPECT_EQ(money(stored.toDouble(0, "金额")), "0.00");
    ui::press(p->addButton);
    ASSERT_EQ(p->addButton->text(), "添加");
    ui::press(p->closeButton);

    openClosing();
    pressOk(1);
    EXPECT_FALSE(dialogs->saw(QString::fromUtf8(Closing::kUnsavedLines))) << dialogs->texts().join('|').toStdString();
    expectBilledAsStored();
}

namespace {
// Stored lines of the paid repair with columns Null or empty as the Parts allow them, as another
// program may store them; `resave` names a line the desk stores again untouched before closing.
struct NullColumns {
    const char* name;
    const char* sql;
    enum Line { None, Labour, Material } resave = None;
    int row = 0;
};

class StoredNullColumnsTest : public ClosingBilledLinesTest, public ::testing::WithParamInterface<NullColumns> {
protected:
    // The order's lines as stored, a Null told apart from an empty text.
    QStringList storedLines()
    {
        QStringList out;
        for (const char* sql : {"SELECT 维修项目代号, 维修项目, 维修工时, 工时单价, 数量, 人工费, 备注 FROM PG维修人工费清单"
                                " WHERE 任务单编号 = ? ORDER BY ID",
                                "SELECT 材料编号, 材料名称, 规格型号, 材料来源, 仓库, 单价, 代购单价, 数量, 金额 FROM PG维修材料清单"
                                " WHERE 派工单编号 = ? ORDER BY ID"}) {
            const RecordSet rs = gConn.query(QString::fromUtf8(sql), {kOrder});
            for (int r = 0; r < rs.count(); ++r) {
                QStringList cells;
                for (const QString& c : rs.columns)
                    cells << (rs.isNull(r, c) ? QStringLiteral("<null>") : rs.text(r, c));
                out << cells.join('|');
            }
        }
        return out;
    }
};
}

TEST_P(StoredNullColumnsTest, ALineWithNullOrEmptyColumnsIsTheLineAsStored)
{
    const NullColumns& c = GetParam();
    exec(QString::fromUtf8(c.sql));
    pick();
    if (c.resave != NullColumns::None) {
        const QStringList before = storedLines();
        const bool labour = c.resave == NullColumns::Labour;
        ui::press(labour ? w->labourButton : w->materialsButton);
        FlexGrid* g = labour ? w->labourPanel->labourGrid : w->materialPanel->materialGrid;
        ui::clickCell(g, c.row, labour ? int(LabourLinesPanel::RemarkCol) : int(MaterialLinesPanel::NameCol));
        dialogs->clear();
        ui::press(labour ? w->labourPanel->okButton : w->materialPanel->okButton);
        EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('|').toStdString();
        // Stored again as it was: no Null became 0 or an empty text.
        EXPECT_EQ(storedLines(), before);
        ui::press(labour ? w->labourPanel->closeButton : w->materialPanel->closeButton);
    }
    ui::press(w->closeOrderButton);
    type(w->recordPanel->arrivalTimeBox, "2026-12-13 09:00");
    type(w->recordPanel->completionTimeBox, "2026-12-13 09:40");
    pressOk(3);
    EXPECT_FALSE(dialogs->saw(QString::fromUtf8(Closing::kUnsavedLines))) << dialogs->texts().join('|').toStdString();
    EXPECT_EQ(closed(), 1) << dialogs->texts().join('|').toStdString();
}

// Each fee adds its lines' amounts as stored and rounds the sum once, halves away from zero; the
// total is the two fees added. Only a fee that is beyond the money rule says so, and the total
// with it.
TEST_F(ClosingBilledLinesTest, EachFeeAddsItsStoredLinesOnceAndSaysBeyondOnlyWhenItIs)
{
    const QString beyond = "超过9999999999999.99";
    const struct {
        const char* labour;
        QStringList materials;   // bought-in lines, by their stored amounts
        QString labourFee, materialFee, total;
    } cases[] = {
        {"9999999999999.9999", {"0.01", "0.02"}, beyond, "0.03", beyond},
        {"30", {"0.005", "-0.02", "0"}, "30.00", "-0.02", "29.98"},
        {"9999999999999.98", {"0.005", "0.005"}, "9999999999999.98", "0.01", "9999999999999.99"},
        {"9999999999999.98", {"0.01", "0.01"}, "9999999999999.98", "0.02", beyond},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.labour + (" + " + c.materials.join(" + ")).toStdString());
        gConn.execute("UPDATE PG维修人工费清单 SET 人工费 = ? WHERE 任务单编号 = ?", {QString::fromUtf8(c.labour), kOrder});
        gConn.execute("DELETE FROM PG维修材料清单 WHERE 派工单编号 = ? AND 材料来源 <> '客户自备'", {kOrder});
        for (const QString& amount : c.materials)
            gConn.execute("INSERT INTO PG维修材料清单 (派工单编号, 材料来源, 材料名称, 代购单价, 数量, 金额) VALUES (?, '代购', '垫片', ?, 1, ?)",
                          {kOrder, amount, amount});
        reopen();
        pick();
        EXPECT_EQ(w->labourFeeBox->text(), c.labourFee);
        EXPECT_EQ(w->materialFeeBox->text(), c.materialFee);
        EXPECT_EQ(w->totalFeeBox->text(), c.total);
        ui::press(w->materialsButton);
        EXPECT_EQ(w->materialPanel->totalBox->text(), c.materialFee);
        ui::press(w->materialPanel->closeButton);
        ui::press(w->closeOrderButton);
        EXPECT_EQ(w->recordPanel->labourFeeBox->text(), c.labourFee);
        EXPECT_EQ(w->recordPanel->materialFeeBox->text(), c.materialFee);
        EXPECT_EQ(w->recordPanel->totalFeeBox->text(), c.total);
    }
}

// The closing books the fees it shows: two bought-in lines of 0.005 come to 0.01, not 0.02, in
// the order's 材料费, its receivable and the receivable's capitals.
TEST_F(ClosingBilledLinesTest, AClosingBooksItsFeesAsShownRoundedOnce)
{
    gConn.execute("DELETE FROM PG维修材料清单 WHERE 派工单编号 = ? AND 材料来源 <> '客户自备'", {kOrder});
    for (int i = 0; i < 2; ++i)
        gConn.execute("INSERT INTO PG维修材料清单 (派工单编号, 材料来源, 材料名称, 代购单价, 数量, 金额) VALUES (?, '代购', '垫片', 0.005, 1, 0.005)",
                      {kOrder});
    reopen();
    openClosing();
    EXPECT_EQ(w->recordPanel->materialFeeBox->text(), "0.01");
    EXPECT_EQ(w->recordPanel->totalFeeBox->text(), "30.01");
    pressOk(1);
    ASSERT_EQ(closed(), 1) << dialogs->texts().join('|').toStdString();
    EXPECT_EQ(money(sum("SELECT 材料费 FROM PG派工单 WHERE 编号 = ?")), "0.01");
    EXPECT_EQ(money(sum("SELECT 人工费 FROM PG派工单 WHERE 编号 = ?")), "30.00");
    const RecordSet zj = gConn.query("SELECT ZJ_je, ZJ_DX FROM WYZJ");
    ASSERT_EQ(zj.count(), 1);
    EXPECT_EQ(money(zj.toDouble(0, "ZJ_je")), "30.01");
    EXPECT_EQ(zj.text(0, "ZJ_DX"), "叁拾圆零壹分");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StoredNullColumnsTest,
    ::testing::Values(
        NullColumns{"LabourCodeNullRemarkEmpty", "UPDATE PG维修人工费清单 SET 维修项目代号 = NULL, 备注 = '' WHERE 任务单编号 = '00000301'",
                    NullColumns::Labour, 1},
        NullColumns{"LabourRemarkNull", "UPDATE PG维修人工费清单 SET 备注 = NULL WHERE 任务单编号 = '00000301'", NullColumns::Labour, 1},
        NullColumns{"LabourNameEmpty", "UPDATE PG维修人工费清单 SET 维修项目 = '' WHERE 任务单编号 = '00000301'"},
        NullColumns{"LabourNumbersNull",
                    "UPDATE PG维修人工费清单 SET 维修工时 = NULL, 工时单价 = NULL, 数量 = NULL, 人工费 = NULL WHERE 任务单编号 = '00000301'"},
        NullColumns{"OwnMaterialAsAnotherProgramStoresIt", "UPDATE PG维修材料清单 SET 代购单价 = NULL WHERE 材料名称 = '生料带'",
                    NullColumns::Material, 3},
        NullColumns{"OwnMaterialTextsEmpty",
                    "UPDATE PG维修材料清单 SET 材料编号 = '', 规格型号 = '', 仓库 = '' WHERE 材料名称 = '生料带'", NullColumns::Material, 3},
        NullColumns{"OwnMaterialQuantityNull", "UPDATE PG维修材料清单 SET 数量 = NULL WHERE 材料名称 = '生料带'", NullColumns::Material, 3},
        NullColumns{"OwnMaterialSourceNull", "UPDATE PG维修材料清单 SET 材料来源 = NULL WHERE 材料名称 = '生料带'", NullColumns::Material, 3},
        NullColumns{"StockMaterialPricesAndAmountNull",
                    "UPDATE PG维修材料清单 SET 单价 = NULL, 代购单价 = NULL, 金额 = NULL, 规格型号 = NULL WHERE 材料编号 = 'SN001'",
                    NullColumns::Material, 1}),
    [](const ::testing::TestParamInfo<NullColumns>& info) { return std::string(info.param.name); });

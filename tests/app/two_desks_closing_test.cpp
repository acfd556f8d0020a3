// Rows of the two-desks table for the closing desk.
#include "support/two_desks.h"
#include "support/ui_actions.h"
#include "app/repair_order.h"
#include "platform/flexgrid.h"
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The closing desk is driven through what its user sees (the test is of the app layer): the
// window by its menu item, the buttons by their captions, a box by the caption beside it.
Form* closingDesk()
{
    for (Form* f : Forms::openForms())
        if (f->formName() == "frm报修销单")
            return f;
    return nullptr;
}
QPushButton* shownButton(QWidget* w, const QString& caption)
{
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == caption && b->isVisibleTo(w))
            return b;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}
QWidget* boxBeside(QWidget* w, const QString& caption)
{
    for (QLabel* l : w->findChildren<QLabel*>()) {
        if (l->text() != caption || !l->isVisibleTo(w))
            continue;
        for (QGridLayout* g : l->parentWidget()->findChildren<QGridLayout*>()) {
            int row, col, rows, cols;
            const int i = g->indexOf(l);
            if (i < 0)
                continue;
            g->getItemPosition(i, &row, &col, &rows, &cols);
            QLayoutItem* next = g->itemAtPosition(row, col + cols);
            if (next && next->widget())
                return next->widget();
            if (next && next->layout() && next->layout()->count() > 0)
                return next->layout()->itemAt(0)->widget();
        }
    }
    ADD_FAILURE() << "no box beside " << caption.toStdString();
    return nullptr;
}
void typeBeside(QWidget* w, const QString& caption, const QString& text)
{
    QWidget* box = boxBeside(w, caption);
    box->setFocus();
    ui::retype(box, text);
}

// Desk B's desk on the paid repair 00000301 (labour 30.00, materials 118.00), with the panel
// behind `button` open.
void openOrderAtB(const QString& button)
{
    ASSERT_TRUE(Menu::open("维修任务单销单"));
    Form* w = closingDesk();
    ASSERT_NE(w, nullptr);
    w->resize(1400, 900);
    for (FlexGrid* g : w->findChildren<FlexGrid*>())
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 1) == "00000301")
                ui::clickCell(g, r, 1);
    ui::press(shownButton(w, button));
}
// The shown lines grid whose heading holds `header`, and the column of it.
std::pair<FlexGrid*, int> shownColumn(QWidget* w, const QString& header)
{
    for (FlexGrid* g : w->findChildren<FlexGrid*>())
        if (g->isVisibleTo(w) && g->Rows() > 0)
            for (int c = 0; c < g->Cols(); ++c)
                if (g->TextMatrix(0, c).trimmed() == header && g->TextMatrix(0, 1) != "任务单编号")
                    return {g, c};
    ADD_FAILURE() << "no column " << header.toStdString();
    return {nullptr, -1};
}
// Clicks the line's cell under `header` and, unless `text` is null, types it and Enter.
void typeCell(QWidget* w, int row, const QString& header, const QString& text)
{
    auto [g, c] = shownColumn(w, header);
    ASSERT_NE(g, nullptr);
    ui::clickCell(g, row, c);
    if (text.isNull())
        return;
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    ui::retype(editor, text);
    ui::key(editor, Qt::Key_Return);
}
// B closes the order as it read it, answering 是 to "本维修任务是否结束".
void closeAtB(TwoDesksTest& t)
{
    Form* w = closingDesk();
    ASSERT_NE(w, nullptr);
    typeBeside(w, "到达时间", "2026-12-13 09:00");
    typeBeside(w, "完成时间", "2026-12-13 09:40");
    t.dialogs->answers << vbYes;
    ui::press(shownButton(w, "确定"));
    w->Unload();
}
// B changes a line in the lines panel open and presses 确定 (or 删除).
std::function<void(TwoDesksTest&)> lineAtB(int row, const QString& header, const QString& text, const QString& button)
{
    return [=](TwoDesksTest&) {
        Form* w = closingDesk();
        ASSERT_NE(w, nullptr);
        typeCell(w, row, header, text);
        ui::press(shownButton(w, button));
        w->Unload();
    };
}
const auto kDemo = [](TwoDesksTest& t) { t.loadDemo({"01", "02", "20", "21", "22", "30", "33", "34", "40", "41"}); };
const QString kOrderFees = "SELECT 是否销单, 人工费, 材料费 FROM PG派工单 WHERE 编号 = '00000301'";
const QString kLabourLines = "SELECT 维修项目, 维修工时, 数量, 人工费, 备注 FROM PG维修人工费清单 WHERE 任务单编号 = '00000301' ORDER BY ID";
const QString kMaterialLines = "SELECT 材料名称, 规格型号, 数量, 金额 FROM PG维修材料清单 WHERE 派工单编号 = '00000301' ORDER BY ID";
const QString kLabourChanged = "这条人工费记录刚被其他用户保存过，已重新读入，请核对后再";
const QString kMaterialChanged = "这条材料记录刚被其他用户保存过，已重新读入，请核对后再";
// A closing refused over lines changed elsewhere, once its repair record was written.
const QString kLinesChangedAtClosing = QString::fromUtf8(RepairOrder::kChangedElsewhere)
    + "\r\n本单没有销单：完成时间、费用、领用单和应收帐都没有写入；维修记录（到达时间、维修人、现象及故障原因、维修过程、材料消耗）已经保存。";

// The closing record of an open order: B opens its closing panel, another program writes the
// fault text meanwhile, B types its repair and saves (no completion time: the record alone).
const DeskEditor kRows[] = {
    {.name = "closing record",
     .arrange = [](TwoDesksTest& t) { t.loadDemo({"01", "02", "20", "21", "22", "30", "33", "34", "40", "41"}); },
     .stored = {"SELECT 维修开始时间, 维修人, 故障现象, 维修情况, 材料消耗, 签字人, 建议, 消单人, 是否销单"
                " FROM PG派工单 WHERE 编号 = '00000302'"},
     .openAtB =
         [](TwoDesksTest&) {
             ASSERT_TRUE(Menu::open("维修任务单销单"));
             Form* w = closingDesk();
             ASSERT_NE(w, nullptr);
             w->resize(1400, 900);
             for (FlexGrid* g : w->findChildren<FlexGrid*>())
                 for (int r = 1; r < g->Rows(); ++r)
                     if (g->TextMatrix(r, 1) == "00000302")
                         ui::clickCell(g, r, 1);
             ui::press(shownButton(w, "销单"));
         },
     .saveAtA = [](Connection& a) { a.execute("UPDATE PG派工单 SET 故障现象 = '甲：阀芯磨损' WHERE 编号 = '00000302'"); },
     .saveAtB =
         [](TwoDesksTest&) {
             Form* w = closingDesk();
             ASSERT_NE(w, nullptr);
             typeBeside(w, "到达时间", "2026-12-13 09:00");
             typeBeside(w, "维修过程", "乙：更换阀芯");
             ui::press(shownButton(w, "确定"));
             w->Unload();
         },
     .refusal = QString::fromUtf8(RepairOrder::kChangedElsewhere),
     .odd = "UPDATE PG派工单 SET 报修内容 = '水龙头漏水\r\n请尽快上门  ', 地址 = '翠湖花园3幢302室  ', 报修时间 = '2026-12-13 08:15:37',"
            " 报修部位 = NULL WHERE 编号 = '00000302'",
     .kept = {"SELECT 报修人, 地址, 联系电话, 报修来源, 报修部位, 报修时间, 报修内容, 预约时间, 接待人, 维修人, 派工日期"
              " FROM PG派工单 WHERE 编号 = '00000302'"}},
    // The closing bills the lines as stored: a desk whose lines are out of date is refused.
    {.name = "closing over a labour line changed elsewhere",
     .arrange = kDemo,
     .stored = {kOrderFees, kLabourLines, "SELECT COUNT(*) FROM WYZJ"},
     .openAtB = [](TwoDesksTest&) { openOrderAtB("销单"); },
     .saveAtA = [](Connection& a) { a.execute("UPDATE PG维修人工费清单 SET 数量 = 2, 人工费 = 60 WHERE 任务单编号 = '00000301'"); },
     .saveAtB = closeAtB,
     .refusal = kLinesChangedAtClosing},
    {.name = "closing over a labour line added elsewhere",
     .arrange = [](TwoDesksTest& t) {
         kDemo(t);
         t.exec("DELETE FROM PG维修人工费清单 WHERE 任务单编号 = '00000301';");
     },
     .stored = {kOrderFees, kLabourLines, "SELECT COUNT(*) FROM WYZJ"},
     .openAtB = [](TwoDesksTest&) { openOrderAtB("销单"); },
     .saveAtA = [](Connection& a) {
         a.execute("INSERT INTO PG维修人工费清单 (任务单编号, 维修项目, 维修工时, 工时单价, 数量, 人工费)"
                   " VALUES ('00000301', '疏通下水', 1, 60, 1, 60)");
     },
     .saveAtB = [](TwoDesksTest& t) {
         t.dialogs->answers << vbYes;   // 确认本次维修没有人工费？
         closeAtB(t);
     },
     .refusal = kLinesChangedAtClosing},
    {.name = "closing over a stock line changed elsewhere",
     .arrange = kDemo,
     .stored = {kOrderFees, kMaterialLines, "SELECT COUNT(*) FROM WYZJ", "SELECT COUNT(*) FROM KC领用单"},
     .openAtB = [](TwoDesksTest&) { openOrderAtB("销单"); },
     .saveAtA = [](Connection& a) {
         a.execute("UPDATE PG维修材料清单 SET 数量 = 3, 金额 = 75 WHERE 派工单编号 = '00000301' AND 材料编号 = 'DQ001'");
     },
     .saveAtB = closeAtB,
     .refusal = kLinesChangedAtClosing},
    // The line editors save over the line as the desk read it.
    {.name = "labour line changed",
     .arrange = kDemo,
     .stored = {kLabourLines},
     .openAtB = [](TwoDesksTest&) { openOrderAtB("人工费核算"); },
     .saveAtA = [](Connection& a) { a.execute("UPDATE PG维修人工费清单 SET 数量 = 3, 人工费 = 90 WHERE 任务单编号 = '00000301'"); },
     .saveAtB = lineAtB(1, "数量", "1.5", "确定"),
     .refusal = kLabourChanged + "修改。",
     .odd = "UPDATE PG维修人工费清单 SET 备注 = '夜间上门  ' WHERE 任务单编号 = '00000301'",
     .changes = {"数量", "人工费"},
     .kept = {"SELECT * FROM PG维修人工费清单 WHERE 任务单编号 = '00000301' ORDER BY ID"}},
    {.name = "labour line deleted",
     .arrange = kDemo,
     .stored = {kLabourLines},
     .openAtB = [](TwoDesksTest&) { openOrderAtB("人工费核算"); },
     .saveAtA = [](Connection& a) { a.execute("UPDATE PG维修人工费清单 SET 备注 = '甲：已核对' WHERE 任务单编号 = '00000301'"); },
     .saveAtB = lineAtB(1, "维修项目", QString(), "删除"),
     .refusal = kLabourChanged + "删除。"},
    {.name = "material line changed",
     .arrange = kDemo,
     .stored = {kMaterialLines},
     .openAtB = [](TwoDesksTest&) { openOrderAtB("材料清单"); },
     .saveAtA = [](Connection& a) {
         a.execute("UPDATE PG维修材料清单 SET 材料名称 = 'LED球泡灯', 规格型号 = '12W E27' WHERE 派工单编号 = '00000301' AND 材料编号 = 'DQ001'");
     },
     .saveAtB = lineAtB(2, "数量", "3", "确定"),
     .refusal = kMaterialChanged + "修改。",
     .odd = "UPDATE PG维修材料清单 SET 规格型号 = '12W E27  ' WHERE 派工单编号 = '00000301' AND 材料编号 = 'DQ001'",
     .changes = {"数量", "金额", "UpdateDate", "CzyDH"},
     .kept = {"SELECT * FROM PG维修材料清单 WHERE 派工单编号 = '00000301' ORDER BY ID"}},
    {.name = "material line deleted",
     .arrange = kDemo,
     .stored = {kMaterialLines},
     .openAtB = [](TwoDesksTest&) { openOrderAtB("材料清单"); },
     .saveAtA = [](Connection& a) { a.execute("UPDATE PG维修材料清单 SET 数量 = 4, 金额 = 100 WHERE 派工单编号 = '00000301' AND 材料编号 = 'DQ001'"); },
     .saveAtB = lineAtB(2, "材料名称", QString(), "删除"),
     .refusal = kMaterialChanged + "删除。"},
};

}

INSTANTIATE_TEST_SUITE_P(Closing, TwoDesksTest, ::testing::ValuesIn(kRows), DeskEditorName());

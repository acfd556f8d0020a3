// Rows of the two-desks table for the closing desk.
#include "support/two_desks.h"
#include "support/ui_actions.h"
#include "app/repair_order.h"
#include "platform/flexgrid.h"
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
     .refusal = QString::fromUtf8(RepairOrder::kChangedElsewhere)},
};

}

INSTANTIATE_TEST_SUITE_P(Closing, TwoDesksTest, ::testing::ValuesIn(kRows), DeskEditorName());

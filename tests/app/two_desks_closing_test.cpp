// Rows of the two-desks table for the closing desk.
#include "support/two_desks.h"
#include "support/ui_actions.h"
#include "app/repair_order.h"
#include "platform/flexgrid.h"
#include "repair/closing/closing_record_panel.h"
#include "repair/closing/closing_window.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The closing record of an open order: B opens its closing panel, another program writes the
// fault text meanwhile, B types its repair and saves (no completion time: the record alone).
const DeskEditor kRows[] = {
    {.name = "closing record",
     .arrange = [](TwoDesksTest& t) { t.loadDemo({"01", "02", "20", "21", "22", "30", "33", "34", "40", "41"}); },
     .stored = {"SELECT 维修开始时间, 维修人, 故障现象, 维修情况, 材料消耗, 签字人, 建议, 消单人, 是否销单"
                " FROM PG派工单 WHERE 编号 = '00000302'"},
     .openAtB =
         [](TwoDesksTest& t) {
             ClosingWindow* w = t.show<ClosingWindow>();
             for (int r = 1; r < w->workList->Rows(); ++r)
                 if (w->workList->TextMatrix(r, 1) == "00000302")
                     ui::clickCell(w->workList, r, 1);
             ui::press(w->closeOrderButton);
         },
     .saveAtA = [](Connection& a) { a.execute("UPDATE PG派工单 SET 故障现象 = '甲：阀芯磨损' WHERE 编号 = '00000302'"); },
     .saveAtB =
         [](TwoDesksTest&) {
             ClosingWindow* w = Forms::instance<ClosingWindow>();
             ClosingRecordPanel* p = w->recordPanel;
             p->arrivalTimeBox->setFocus();
             ui::retype(p->arrivalTimeBox, "2026-12-13 09:00");
             p->processBox->setFocus();
             ui::retype(p->processBox, "乙：更换阀芯");
             ui::press(p->okButton);
             w->Unload();
         },
     .refusal = QString::fromUtf8(RepairOrder::kChangedElsewhere)},
};

}

INSTANTIATE_TEST_SUITE_P(Closing, TwoDesksTest, ::testing::ValuesIn(kRows), DeskEditorName());

// Every list bound in the editing kit that the user can only choose from (a combo box that is not
// editable), over a stored value it holds no entry for: the list shows no choice, and the field
// is then empty for the window's checks and its save. Nothing nobody could see is saved.
#include "equipment/equipment_card.h"
#include "equipment/ledger_window.h"
#include "platform/forms.h"
#include "platform/treeview.h"
#include "repair/closing/closing_record_panel.h"
#include "repair/closing/closing_window.h"
#include "platform/flexgrid.h"
#include "support/db_fixture.h"
#include "support/row_names.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>

namespace kit_closed_lists {

class ClosedListTest;

struct ClosedList {
    const char* name;
    // Stores the record with a value its list does not offer.
    std::function<void(ClosedListTest&)> arrange;
    // Opens the record in its window; returns the list.
    std::function<QComboBox*(ClosedListTest&)> open;
    // Changes something else, or nothing, and presses the save.
    std::function<void(ClosedListTest&)> save;
    // What the save tells, in order.
    QStringList told;
    // What is stored afterwards (checked by the row).
    std::function<void()> stored;
};

void PrintTo(const ClosedList& c, std::ostream* os) { *os << c.name; }

class ClosedListTest : public DbTest, public ::testing::WithParamInterface<ClosedList> {
public:
    void TearDown() override
    {
        Forms::setModalHook(nullptr);
        for (Form* f : {static_cast<Form*>(card.data()), static_cast<Form*>(Forms::instance<EquipmentLedgerWindow>()),
                        static_cast<Form*>(Forms::instance<ClosingWindow>())})
            if (f)
                f->Unload();
        DbTest::TearDown();
    }
    using DbTest::exec;
    using DbTest::loadDemo;
    using DbTest::dialogs;
    QPointer<EquipmentCardWindow> card;
    ClosingWindow* closing = nullptr;
};

void typeInto(QWidget* box, const QString& text)
{
    box->setFocus();
    ui::retype(box, text);
}

const ClosedList kRows[] = {
    // 维修人 of an order is 王建国, who is no repair worker of the department: the closing asks
    // for a repairman and writes nothing.
    {"closing repairman",
     [](ClosedListTest& t) {
         t.loadDemo({"01", "02", "20", "21", "22", "30", "33", "34", "40", "41"});
         t.exec("UPDATE PG派工单 SET 维修人 = '0101' WHERE 编号 = '00000301'");
     },
     [](ClosedListTest& t) -> QComboBox* {
         t.closing = Forms::show<ClosingWindow>();
         t.closing->resize(1400, 900);
         t.closing->show();
         FlexGrid* g = t.closing->workList;
         for (int r = 1; r < g->Rows(); ++r)
             if (g->TextMatrix(r, 1) == "00000301")
                 ui::clickCell(g, r, 1);
         ui::press(t.closing->closeOrderButton);
         return t.closing->recordPanel->repairmanBox;
     },
     [](ClosedListTest& t) {
         ClosingRecordPanel* p = t.closing->recordPanel;
         typeInto(p->arrivalTimeBox, "2026-12-13 09:00");
         typeInto(p->completionTimeBox, "2026-12-13 09:40");
         typeInto(p->faultBox, "阀芯磨损");
         typeInto(p->processBox, "更换水龙头");
         ui::press(p->okButton);
     },
     {"请输维修人员姓名"},
     [] {
         const RecordSet o = gConn.query("SELECT 是否销单, 维修开始时间, 维修人 FROM PG派工单 WHERE 编号 = '00000301'");
         EXPECT_EQ(o.toInt(0, "是否销单"), 0);
         EXPECT_TRUE(o.isNull(0, "维修开始时间"));
         EXPECT_EQ(o.text(0, "维修人"), "0101");
     }},
    // 保养周期单位 stored as 旬, a unit the card does not offer: the card shows none and saves
    // none.
    {"equipment card cycle unit",
     [](ClosedListTest& t) {
         t.loadDemo({"01_org"});
         t.exec("INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('01', '给排水系统', NULL, 0);\n"
                "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 保养周期, 保养周期单位, 设备状态)"
                " VALUES ('D01', '01', 'P1', '1号水泵', 3, '旬', '正常')");
     },
     [](ClosedListTest& t) -> QComboBox* {
         static ClosedListTest* self = nullptr;
         self = &t;
         Forms::setModalHook([](Form* f) {
             self->card = static_cast<EquipmentCardWindow*>(f);
             f->resize(900, 760);
             f->show();
             QApplication::processEvents();
         });
         auto* ledger = ui::showWindow<EquipmentLedgerWindow>();
         ui::openBranches(ledger->equipmentTree);
         ui::clickNode(ledger->equipmentTree, "SP1");
         ui::press(ledger->viewButton);
         Forms::setModalHook(nullptr);
         return t.card ? t.card->cycleUnitCombo : nullptr;
     },
     [](ClosedListTest& t) {
         ui::retype(t.card->brandBox, "新品牌");
         ui::press(t.card->saveButton);
     },
     {},
     [] {
         const RecordSet e = gConn.query("SELECT 品牌, 保养周期单位 FROM 设备 WHERE 编号 = 'P1'");
         EXPECT_EQ(e.text(0, "品牌"), "新品牌");
         EXPECT_TRUE(e.isNull(0, "保养周期单位")) << e.text(0, "保养周期单位").toStdString();
     }},
};

}

using kit_closed_lists::ClosedListTest;

TEST_P(ClosedListTest, AStoredValueTheListCannotShowIsNotSaved)
{
    const kit_closed_lists::ClosedList& c = GetParam();
    c.arrange(*this);
    QComboBox* list = c.open(*this);
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->isEditable()) << "a closed list";
    EXPECT_EQ(list->currentIndex(), -1) << "the list shows no choice";
    EXPECT_EQ(list->currentText(), "");
    dialogs->clear();
    c.save(*this);
    EXPECT_EQ(dialogs->texts(), c.told);
    c.stored();
}

INSTANTIATE_TEST_SUITE_P(Kit, ClosedListTest, ::testing::ValuesIn(kit_closed_lists::kRows), RowNamed<kit_closed_lists::ClosedList>());

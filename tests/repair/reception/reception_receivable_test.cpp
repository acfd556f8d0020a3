// A request edited at reception keeps its owner's key, so the paid repair closed later books
// the owner's receivable: reception, then the closing desk, over the demo company.
#include "../ui_driver.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "repair/closing/closing_record_panel.h"
#include "repair/closing/closing_window.h"
#include "repair/reception/reception_window.h"
#include "repair/repairman_pick_list.h"
#include "repair/text_box.h"
#include "support/db_fixture.h"
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The helpers work on any grid or box, since the test passes through two different windows.
class ReceptionReceivableTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"01", "02", "20", "21", "22", "30", "33", "34", "40", "41"});
    }
    void TearDown() override
    {
        // The closing window is never unloaded by the test itself, and a failed ASSERT can leave
        // the reception window open too; both go here, before the base class tears down.
        for (Form* f : Forms::openForms())
            f->Unload();
        DbTest::TearDown();
    }
    static void clickListed(FlexGrid* g, int col, const QString& number)
    {
        // Row 0 holds the headings. FAIL leaves only this helper, not the test, which is why the
        // test then asserts the number shown.
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == number) {
                ui::clickCell(g, r, col);
                return;
            }
        FAIL() << number.toStdString() << " not listed";
    }
    static void typeInto(QWidget* box, const QString& text)
    {
        box->setFocus();
        ui::retype(box, text);
    }
};

}

TEST_F(ReceptionReceivableTest, AnOrderOnCommonPartsEditedAtReceptionBooksItsOwnersReceivable)
{
    // 钱美玲's paid request, taken as a repair of the common parts and not yet dispatched.
    exec("UPDATE PG派工单 SET 报修部位 = '公共部位', 派工日期 = NULL, 派工人 = NULL WHERE 编号 = '00000301';");

    auto* reception = Forms::show<ReceptionWindow>();
    reception->resize(1280, 780);
    reception->show();
    clickListed(reception->workList, 2, "00000301");
    ASSERT_EQ(reception->shown().number, "00000301");
    typeInto(reception->requestPanel->phoneBox->line(), "13905719999");
    // Saving is the step that could lose the owner's key, as the order is on common parts; ZH_ID
    // is checked for that below.
    ui::press(reception->requestPanel->saveButton);
    ui::press(reception->requestPanel->repairmanButton);
    ui::clickItem(reception->repairmanPicker->list, "0104");
    ui::press(reception->requestPanel->dispatchButton);
    ASSERT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    const RecordSet o = gConn.query("SELECT 联系电话, ZH_ID, 客户编号, 派工日期 FROM PG派工单 WHERE 编号 = '00000301'");
    EXPECT_EQ(o.text(0, "联系电话"), "13905719999");
    EXPECT_EQ(o.text(0, "ZH_ID"), "ZH0602");
    EXPECT_TRUE(o.isNull(0, "客户编号"));
    // The date was set to Null at the start, so a value here proves that the dispatch was stored.
    ASSERT_FALSE(o.isNull(0, "派工日期"));
    reception->Unload();

    // Closed as a paid repair: 30.00 of labour and 118.00 of material, owed by the household.
    auto* closing = Forms::show<ClosingWindow>();
    closing->resize(1400, 900);
    closing->show();
    // The order number is in column 1 of this list, but in column 2 of the reception's.
    clickListed(closing->workList, 1, "00000301");
    ui::press(closing->closeOrderButton);
    ClosingRecordPanel* r = closing->recordPanel;
    typeInto(r->arrivalTimeBox, "2026-12-13 09:00");
    typeInto(r->completionTimeBox, "2026-12-13 09:40");
    typeInto(r->faultBox, "阀芯磨损");
    typeInto(r->processBox, "更换水龙头和灯泡");
    // The test never selects this option: it must already be checked when the record opens.
    ASSERT_TRUE(r->fundOptions[0]->isChecked());
    // Queued before the press, because the question comes up while the click is being handled.
    dialogs->answers << vbYes;
    ui::press(r->okButton);
    ASSERT_EQ(gConn.scalar("SELECT 是否销单 FROM PG派工单 WHERE 编号 = '00000301'").toInt(), 1)
        << dialogs->texts().join('|').toStdString();
    // Read without a filter, so a count of one also shows that nothing else was booked.
    const RecordSet zj = gConn.query("SELECT ZH_ID, 客户编号, ZJ_je FROM WYZJ");
    ASSERT_EQ(zj.count(), 1);
    EXPECT_EQ(zj.text(0, "ZH_ID"), "ZH0602");
    // 30.00 + 118.00 = 148.00, compared as text with two decimals to keep floating-point noise
    // out.
    EXPECT_EQ(QString::number(zj.toDouble(0, "ZJ_je"), 'f', 2), "148.00");
}

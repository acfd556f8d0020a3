/*
 * Checks the window that picks the one fee item repair charges are booked to, a choice stored as
 * the flag 维修费对应 = 1 in SetupSFXM. A test opens the window, may choose a list entry, queues the
 * answer to the confirmation and presses Command1, then compares the flagged rows with the
 * expected ones. Answers must be queued before the press that asks for them.
 */
#include "platform/db.h"
#include "platform/forms.h"
#include "repair/settings_fee_item.h"
#include "settings_support.h"
#include "support/db_fixture.h"
#include <QLineEdit>
#include <QListWidget>

namespace {
class FeeItemTest : public SettingsTest<frm维修费对应收费项目设置> {
protected:
    // Reads the flags straight from the table, so the tests see what was stored and not what the
    // window shows.
    QStringList marked()
    {
        QStringList out;
        const RecordSet rs = gConn.query("SELECT DH FROM SetupSFXM WHERE 维修费对应 = ? ORDER BY ID", {1});
        for (int i = 0; i < rs.count(); ++i)
            out << rs.text(i, "DH");
        return out;
    }
    // Setting the current item from code is no mouse click, so the click handler is called by hand
    // to carry the text into Text1.
    static void choose(frm维修费对应收费项目设置* f, const QString& text)
    {
        f->List1->setCurrentItem(f->List1->findItems(text, Qt::MatchExactly).value(0));
        f->List1_Click();
    }
};
}

TEST_F(FeeItemTest, OpensWithTheMarkedItemAndCodesInNumberOrder)
{
    auto* f = Forms::show<frm维修费对应收费项目设置>();
    QStringList items;
    for (int i = 0; i < f->List1->count(); ++i)
        items << f->List1->item(i)->text();
    // Sorted as text, "10" would come before "2"; here it follows 9.
    EXPECT_EQ(items, (QStringList{"1 物业管理费", "2 水费", "3 电费", "9 有偿维修费", "10 停车费"}));
    EXPECT_EQ(f->Text1->text(), "9 有偿维修费");
    EXPECT_TRUE(f->List1->selectedItems().isEmpty());

    // Confirming at once keeps the shown item marked.
    dialogs->answers.enqueue(vbYes);
    f->Command1_Click();
    EXPECT_EQ(dialogs->texts(), QStringList{"确认维修费对应收费项目为9 有偿维修费?"});
    EXPECT_EQ(marked(), QStringList{"9"});
}

TEST_F(FeeItemTest, ConfirmingLeavesExactlyTheChosenItemMarked)
{
    // Item 9 is already marked, so two rows now carry the flag.
    exec("UPDATE SetupSFXM SET 维修费对应 = 1 WHERE DH = '2';");
    auto* f = Forms::show<frm维修费对应收费项目设置>();
    // Of several marked items the last in list order shows.
    EXPECT_EQ(f->Text1->text(), "9 有偿维修费");
    choose(f, "10 停车费");
    EXPECT_EQ(f->Text1->text(), "10 停车费");

    // Answering No must leave even the doubled mark alone; the Yes below reduces it to the chosen
    // item.
    dialogs->answers.enqueue(vbNo);
    f->Command1_Click();
    EXPECT_EQ(marked(), (QStringList{"2", "9"}));

    dialogs->answers.enqueue(vbYes);
    f->Command1_Click();
    EXPECT_EQ(marked(), QStringList{"10"});
    // Five items less the chosen one: the others hold 0, not Null.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM SetupSFXM WHERE 维修费对应 = ?", {0}).toInt(), 4);
}

TEST_F(FeeItemTest, NothingMarkedAsksForAChoice)
{
    exec("UPDATE SetupSFXM SET 维修费对应 = 0;");
    auto* f = Forms::show<frm维修费对应收费项目设置>();
    EXPECT_TRUE(f->Text1->text().isEmpty());
    f->Command1_Click();
    EXPECT_EQ(dialogs->texts(), QStringList{"请选择维修费对应收费项目"});
    EXPECT_TRUE(marked().isEmpty());
}

TEST_F(FeeItemTest, AnItemRemovedMeanwhileLeavesTheMarkAsItWas)
{
    auto* f = Forms::show<frm维修费对应收费项目设置>();
    choose(f, "3 电费");
    // The item vanishes after it was chosen but before it is confirmed, so Text1 still names it.
    // Clearing the old mark without noticing this would leave no item marked at all.
    exec("DELETE FROM SetupSFXM WHERE DH = '3';");
    dialogs->answers.enqueue(vbYes);
    f->Command1_Click();
    EXPECT_EQ(dialogs->last(), "所选收费项目已不存在，请重新选择");
    EXPECT_EQ(marked(), QStringList{"9"});
}

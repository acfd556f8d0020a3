// Control characters typed or pasted into the boxes of the equipment windows never reach the
// database.
#include "equipment/categories_window.h"
#include "equipment/register_window.h"
#include "equipment/statistics_window.h"
#include "ledger_fixture.h"
#include "support/box_input.h"

using namespace boxinput;

TEST_F(LedgerTest, EveryBoxOfTheEquipmentWindowsDropsControlCharacters)
{
    struct Case {
        const char* window;
        std::function<Form*()> open;
    };
    const Case cases[] = {
        {"categories", [] { return openWindow<frm设备设施类别>(); }},
        {"spare parts", [] { return openWindow<frm设备备品备件管理>(); }},
        {"documents", [] { return openWindow<frm设备资料档案>(); }},
        {"statistics", [] { return openWindow<frm设备统计信息>(1200, 900); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        Form* f = c.open();
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(typingBoxes(f).isEmpty());
        EXPECT_EQ(boxesKeepingControlChars(f), QStringList());
        closeForm(f);
    }

    // The card of a piece, opened from the ledger.
    frm设备台账* ledger = open();
    CLICK_NODE(ledger->TreeView1, "SP1");
    bool seen = false;
    onCard([&](frm设备信息* card) {
        seen = true;
        EXPECT_FALSE(typingBoxes(card).isEmpty());
        EXPECT_EQ(boxesKeepingControlChars(card), QStringList());
        card->Unload();
    });
    PRESS(ledger->Command2);
    EXPECT_TRUE(seen);
}

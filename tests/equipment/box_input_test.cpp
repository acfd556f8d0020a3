// Control characters typed or pasted into the boxes of the equipment windows never reach the
// database.
#include "equipment/categories_window.h"
#include "equipment/register_window.h"
#include "equipment/statistics_window.h"
#include "ledger_fixture.h"
#include "support/box_input.h"

using namespace boxinput;

// Each window goes through the same two checks in a round of its own and is closed before the next
// one opens.
TEST_F(LedgerTest, EveryBoxOfTheEquipmentWindowsDropsControlCharacters)
{
    struct Case {
        const char* window;
        std::function<Form*()> open;
    };
    const Case cases[] = {
        {"categories", [] { return openWindow<EquipmentCategoriesWindow>(); }},
        {"spare parts", [] { return openWindow<EquipmentSparePartsWindow>(); }},
        {"documents", [] { return openWindow<EquipmentDocumentsWindow>(); }},
        {"statistics", [] { return openWindow<EquipmentStatisticsWindow>(1200, 900); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        Form* f = c.open();
        ASSERT_NE(f, nullptr);
        // Without this check a window in which no box was found would pass, since its list of
        // offending boxes would be empty too.
        EXPECT_FALSE(typingBoxes(f).isEmpty());
        EXPECT_EQ(boxesKeepingControlChars(f), QStringList());
        closeForm(f);
    }

    // The card of a piece, opened from the ledger.
    EquipmentLedgerWindow* ledger = open();
    CLICK_NODE(ledger->equipmentTree, "SP1");
    // The checks below run only if the callback is called. It is set before 查看 is pressed, and
    // this flag makes the test fail when no card came up.
    bool seen = false;
    onCard([&](EquipmentCardWindow* card) {
        seen = true;
        EXPECT_FALSE(typingBoxes(card).isEmpty());
        EXPECT_EQ(boxesKeepingControlChars(card), QStringList());
        leaveCard(card);
    });
    PRESS(ledger->viewButton);
    EXPECT_TRUE(seen);
}

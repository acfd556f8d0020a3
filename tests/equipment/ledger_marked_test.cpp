// The ledger acts on the piece its tree shows marked, which a Ctrl+click on it leaves marked; the
// root marked chooses nothing. A piece deleted elsewhere is told and leaves the tree.
#include "ledger_fixture.h"

TEST_F(LedgerTest, ACtrlClickLeavesThePieceMarkedAndTheRootChoosesNothing)
{
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "SE1");
    expectButtons(f, {true, true, true, true, "报废", true});
    const QString shown = f->pieceBox->text();
    ASSERT_FALSE(shown.isEmpty());
    ctrlClickNode(f->equipmentTree, "SE1");
    ASSERT_EQ(f->equipmentTree->selectedItems().size(), 1);
    EXPECT_EQ(TreeView::key(f->equipmentTree->selectedItems().first()), "SE1");
    expectButtons(f, {true, true, true, true, "报废", true});
    EXPECT_EQ(f->pieceBox->text(), shown);

    // The root marked chooses nothing.
    CLICK_NODE(f->equipmentTree, "ROOT");
    expectButtons(f, {false, false, false, false, "报废", false});
    EXPECT_EQ(piece("E1").count(), 1);
}

TEST_F(LedgerTest, APieceDeletedElsewhereIsToldAndLeavesTheTree)
{
    auto other = secondConnection();
    auto* f = open();
    // Deleted from under the ledger's 删除.
    CLICK_NODE(f->equipmentTree, "SE1");
    other->execute("DELETE FROM 设备 WHERE 编号 = 'E1'");
    dialogs->answers.enqueue(vbYes);
    PRESS(f->deleteButton);
    EXPECT_EQ(dialogs->texts(), (QStringList{"确认删除 E1 客梯 设备？", "E1 客梯 已被其他用户删除。"}));
    EXPECT_FALSE(f->equipmentTree->exists("SE1"));
    EXPECT_TRUE(f->equipmentTree->exists("SP1"));
    expectButtons(f, {false, false, false, false, "报废", false});

    // Deleted while its card is open: the card's message, then the tree as stored.
    dialogs->clear();
    CLICK_NODE(f->equipmentTree, "SP1-1-1");
    onCard([&](EquipmentCardWindow* card) {
        other->execute("DELETE FROM 设备 WHERE 编号 = 'P1-1-1'");
        retype(card->modelBox, "X-9");
        PRESS(card->saveButton);
        EXPECT_EQ(dialogs->texts(), QStringList{"这台设备已被其他用户删除。"});
        EXPECT_FALSE(card->saveButton->isEnabled()) << "nothing left to save";
        EXPECT_FALSE(f->equipmentTree->exists("SP1-1-1"));
        PRESS(card->exitButton);
        EXPECT_FALSE(card->isVisible());
    });
    PRESS(f->viewButton);
    EXPECT_FALSE(f->equipmentTree->exists("SP1-1-1"));
    EXPECT_TRUE(f->equipmentTree->exists("SP1-1"));
    expectButtons(f, {false, false, false, false, "报废", false});
    EXPECT_EQ(dialogs->texts(), QStringList{"这台设备已被其他用户删除。"});
}

// Esc on the equipment card is its 退出, from every box and button: asked first while the card
// holds typed changes; an inner panel or the calendar open takes the Esc first.
#include "ledger_fixture.h"
#include "support/stored_rows.h"
#include <QPlainTextEdit>
#include <QPointer>

namespace {
// A QPointer turns null when its object is destroyed, so a deleted card and a hidden one both
// count as closed, and isVisible is asked only of a card that still exists.
bool closed(const QPointer<EquipmentCardWindow>& card) { return !card || !card->isVisible(); }
}

TEST_F(LedgerTest, EscClosesTheCardFromEveryBoxAndButton)
{
    // Functions rather than widgets, because each round opens a card of its own and its boxes
    // exist only then.
    const std::pair<const char*, std::function<QWidget*(EquipmentCardWindow*)>> places[] = {
        {"名称", [](EquipmentCardWindow* c) { return c->nameBox; }},
        {"指标技术", [](EquipmentCardWindow* c) { return c->indicatorsBox; }},
        {"备注", [](EquipmentCardWindow* c) { return c->remarkBox; }},
        {"状态", [](EquipmentCardWindow* c) { return c->stateCombo; }},
        {"单位", [](EquipmentCardWindow* c) { return c->cycleUnitCombo; }},
        {"…", [](EquipmentCardWindow* c) { return c->madePickButton; }},
        {"保养单位", [](EquipmentCardWindow* c) { return c->contractorsButton; }},
        {"确定", [](EquipmentCardWindow* c) { return c->saveButton; }},
    };
    for (const auto& [name, place] : places) {
        SCOPED_TRACE(name);
        QPointer<EquipmentCardWindow> card;
        onPieceCard("SE1", [&](EquipmentCardWindow* c) {
            card = c;
            place(c)->setFocus(Qt::TabFocusReason);
            // A failed ASSERT leaves only this callback, not the test, so the loop still goes on
            // to the next place.
            ASSERT_TRUE(place(c)->hasFocus());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_TRUE(closed(card));
        });
        EXPECT_TRUE(closed(card));
        // Nothing was typed, so Esc must close the card without a question; a message here means
        // that merely focusing a place counted as a change.
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
        closeForm(ledger);
    }
}

TEST_F(LedgerTest, EscAsksBeforeTypedChangesAreDropped)
{
    // The whole table is kept as text, so the comparison at the end also notices a change to
    // another piece or column.
    const QStringList stored = storedRows("SELECT * FROM 设备 ORDER BY 编号");
    QPointer<EquipmentCardWindow> card;
    onPieceCard("SE1", [&](EquipmentCardWindow* c) {
        card = c;
        retype(c->placeBox, "三号楼");
        // The answer has to be queued before the key is sent, because the question is asked and
        // answered while keyClick is still running.
        dialogs->answers.enqueue(vbNo);
        QTest::keyClick(c->placeBox, Qt::Key_Escape);
        EXPECT_EQ(dialogs->texts(), QStringList{"设备E1的修改还没有保存，放弃修改吗？"});
        ASSERT_FALSE(closed(card)) << "否 keeps the card";
        EXPECT_EQ(c->placeBox->text(), "三号楼");
        // 退出 asks alike; 是 drops the change.
        dialogs->answers.enqueue(vbYes);
        PRESS(c->exitButton);
        EXPECT_TRUE(closed(card));
    });
    // One question came from Esc and one from 退出; a third would mean that closing asked again
    // after 是.
    EXPECT_EQ(dialogs->texts().size(), 2);
    EXPECT_EQ(storedRows("SELECT * FROM 设备 ORDER BY 编号"), stored);

    // A new piece with a code typed.
    dialogs->clear();
    CLICK_NODE(ledger->equipmentTree, "T0101");
    onCard([&](EquipmentCardWindow* c) {
        card = c;
        typeText(c->codeBox, "P9");
        dialogs->answers.enqueue(vbYes);
        QTest::keyClick(c->codeBox, Qt::Key_Escape);
        EXPECT_TRUE(closed(card));
    });
    PRESS(ledger->addButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"新设备还没有保存，放弃它吗？"});
    EXPECT_EQ(piece("P9").count(), 0);
}

TEST_F(LedgerTest, EscClosesAnInnerPanelOrTheCalendarBeforeTheCard)
{
    QPointer<EquipmentCardWindow> card;
    onPieceCard("SE1", [&](EquipmentCardWindow* c) {
        card = c;
        PRESS(c->itemsButton);
        ASSERT_TRUE(c->itemPanel->isVisible());
        // The key goes to whatever holds the focus, as a clerk's would, so this also depends on
        // the open panel having left the focus where its Esc is heard.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(c->itemPanel->isVisible());
        EXPECT_FALSE(closed(card));
        PRESS(c->madePickButton);
        ASSERT_TRUE(c->datePicker->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(c->datePicker->isVisible());
        EXPECT_FALSE(closed(card));
        // The third Esc finds neither the panel nor the calendar open and so reaches the card,
        // which closes without a question because nothing was typed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(closed(card));
    });
    EXPECT_TRUE(closed(card));
}

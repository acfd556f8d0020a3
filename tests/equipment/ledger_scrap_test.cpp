/*
 * Takes equipment through scrapping and restoring with the ledger's own controls, on the rows that
 * LedgerTest::SetUp puts in. A test opens the ledger, marks a node and presses the scrap button,
 * which shows a panel with the date for a piece in use and asks about restoring for a scrapped
 * one. Answers wait in dialogs->answers, so they have to be queued before the press that raises
 * the question. Results are checked twice, in the tree's red marks and in the 设备 row read again by
 * piece(), because either could change without the other.
 */
#include "ledger_fixture.h"
#include "repair/reception/reception_window.h"
#include "widgets/equipment_picker.h"

namespace {
// Both helpers query the register anew at each call, so they see what was stored and not what the
// window still shows. They read row 0 and need the piece to exist.
class ScrapTest : public LedgerTest {
protected:
    QString state(const QString& code) { return piece(code).text(0, "设备状态"); }
    // A piece without a 报废日期 is expected to give the null QDate(), which the sub-piece test
    // compares against.
    QDate scrapped(const QString& code) { return piece(code).dateTime(0, "报废日期").date(); }
};
}

// E1 has no sub-pieces and the box for them is not ticked, so one Yes is enough for each half:
// first the scrapping, then the restoring.
TEST_F(ScrapTest, APieceAloneTurnsRedAndCanBeRestored)
{
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "SE1");
    PRESS(f->scrapButton);
    ASSERT_TRUE(f->scrapPanel->isVisible());
    EXPECT_EQ(f->scrapDateEdit->date(), QDate(2026, 12, 13));
    f->scrapDateEdit->setFocus();
    f->scrapDateEdit->setDate(QDate(2027, 3, 1));   // any day, also a future one
    dialogs->answers.enqueue(vbYes);
    PRESS(f->scrapOkButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"确认在2027-03-01起报废 E1 客梯 设备？"});
    EXPECT_EQ(scrapped("E1"), QDate(2027, 3, 1));
    EXPECT_EQ(state("E1"), "报废");
    EXPECT_TRUE(red(f, "SE1"));
    EXPECT_FALSE(f->scrapPanel->isVisible());
    // A scrapped piece takes no new sub-pieces, so 新增 goes off while the other buttons stay on.
    expectButtons(f, {false, true, true, true, "撤销报废", true});

    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    // The piece is still marked from before, so no click is needed. Restoring has no date to
    // choose and asks at this press, without the panel's OK.
    PRESS(f->scrapButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"是否要对E1 客梯撤销报废?"});
    EXPECT_TRUE(piece("E1").isNull(0, "报废日期"));
    EXPECT_EQ(state("E1"), "正常");
    EXPECT_FALSE(red(f, "SE1"));
    expectButtons(f, {true, true, true, true, "报废", true});
}

// The three rounds are: box not ticked, box ticked with No to the second question, box ticked with
// Yes. No to the second question calls off the whole scrapping, P1 included, although the first
// was answered Yes.
TEST_F(ScrapTest, SubPiecesGoAlongOnlyWhenAskedAndAnsweredYes)
{
    struct Case {
        bool ticked;
        int secondAnswer;   // 0: no second question
        QStringList questions;
        // Codes of P1's family expected to be scrapped; those left out must come through the round
        // untouched.
        QStringList scrappedCodes;
        bool panelStays;
    } cases[] = {
        {false, 0, {"确认在2026-12-13起报废 P1 1号水泵 设备？"}, {"P1"}, false},
        {true, vbNo, {"确认在2026-12-13起报废 P1 1号水泵 设备？", "P1 1号水泵 下属设备同时报废？"}, {}, true},
        {true, vbYes, {"确认在2026-12-13起报废 P1 1号水泵 设备？", "P1 1号水泵 下属设备同时报废？"},
         {"P1", "P1-1", "P1-1-1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.questions.join(" / ").toStdString());
        // Undoes the round before. The pattern takes in P1, P1-1 and P1-1-1 but not P2, and it
        // also replaces the 封存 of P1-1, so that 正常 is right for each unscrapped piece below.
        exec("UPDATE 设备 SET 报废日期 = NULL, 设备状态 = '正常' WHERE 编号 LIKE 'P1%'");
        auto* f = open();
        CLICK_NODE(f->equipmentTree, "SP1");
        PRESS(f->scrapButton);
        f->withPartsCheck->setChecked(c.ticked);
        dialogs->clear();
        dialogs->answers.enqueue(vbYes);
        // Queued only where a second question is expected: an answer nobody takes would wait for a
        // later question and answer that one.
        if (c.secondAnswer)
            dialogs->answers.enqueue(c.secondAnswer);
        PRESS(f->scrapOkButton);
        EXPECT_EQ(dialogs->texts(), c.questions);
        EXPECT_EQ(f->scrapPanel->isVisible(), c.panelStays);
        for (const QString code : {"P1", "P1-1", "P1-1-1"}) {
            SCOPED_TRACE(code.toStdString());
            const bool expected = c.scrappedCodes.contains(code);
            EXPECT_EQ(red(f, "S" + code), expected);
            EXPECT_EQ(scrapped(code), expected ? QDate(2026, 12, 13) : QDate());
            EXPECT_EQ(state(code), expected ? "报废" : "正常");
        }
        closeForm(f);
    }
}

// P1-1 is the middle of the chain P1, P1-1, P1-1-1, so restoring it shows that neither the parent
// above nor the child below is carried along.
TEST_F(ScrapTest, RestoringASubPieceLeavesItsParentAndChildrenScrapped)
{
    exec("UPDATE 设备 SET 报废日期 = '2026-01-01 00:00:00', 设备状态 = '报废' WHERE 编号 LIKE 'P1%'");
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "SP1-1");
    dialogs->answers.enqueue(vbYes);
    PRESS(f->scrapButton);
    EXPECT_FALSE(red(f, "SP1-1"));
    EXPECT_TRUE(red(f, "SP1"));
    EXPECT_TRUE(red(f, "SP1-1-1"));
    EXPECT_EQ(state("P1-1"), "正常");   // it was 封存 before the scrap
    EXPECT_EQ(state("P1-1-1"), "报废");

    // 取消 hides the panel and writes nothing; so does a No to the question.
    CLICK_NODE(f->equipmentTree, "SE1");
    PRESS(f->scrapButton);
    PRESS(f->scrapCancelButton);
    EXPECT_FALSE(f->scrapPanel->isVisible());
    PRESS(f->scrapButton);
    dialogs->answers.enqueue(vbNo);
    PRESS(f->scrapOkButton);
    // Unlike 取消, a No keeps the panel open, which the last step needs: it shows a click in the
    // tree closing it.
    EXPECT_TRUE(f->scrapPanel->isVisible());
    EXPECT_TRUE(piece("E1").isNull(0, "报废日期"));
    // A click in the tree hides the panel.
    CLICK_NODE(f->equipmentTree, "T02");
    EXPECT_FALSE(f->scrapPanel->isVisible());
}

// E1 is scrapped here as of the day the panel proposes, P2 came scrapped from the fixture; both
// must be missing. P1-1-1 is offered although the piece above it is 封存.
TEST_F(ScrapTest, ScrappedPiecesAreLeftOutOfReceptionsTree)
{
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "SE1");
    PRESS(f->scrapButton);
    dialogs->answers.enqueue(vbYes);
    PRESS(f->scrapOkButton);
    EXPECT_TRUE(f->equipmentTree->exists("SE1")) << "the ledger keeps showing it";

    // The reception desk offers the pieces in use only.
    auto* desk = Forms::load<ReceptionWindow>();
    EXPECT_TRUE(desk->equipmentPicker->tree->exists("SP1"));
    EXPECT_TRUE(desk->equipmentPicker->tree->exists("SP1-1-1"));
    EXPECT_FALSE(desk->equipmentPicker->tree->exists("SE1"));
    EXPECT_FALSE(desk->equipmentPicker->tree->exists("SP2"));
    closeForm(desk);
}

// Only the branches down to the category are opened, so P1 has a node and its parts have none.
// Scrapping must therefore find the parts in the register, and their nodes must come up red when
// made later.
TEST_F(ScrapTest, PartsNotOpenedYetAreScrappedAndShowRedWhenOpened)
{
    auto* f = open();
    f->equipmentTree->node("T01")->setExpanded(true);
    f->equipmentTree->node("T0101")->setExpanded(true);
    ASSERT_FALSE(f->equipmentTree->exists("SP1-1")) << "the pump's parts are not on screen yet";
    CLICK_NODE(f->equipmentTree, "SP1");
    // Deleting knows about the parts too.
    dialogs->answers.enqueue(vbYes);
    // The refusal comes after the Yes and leaves P1 marked, so the scrapping below goes on without
    // another click.
    PRESS(f->deleteButton);
    EXPECT_EQ(dialogs->last(), "P1 1号水泵 还有下属设备，目前不能删除");

    PRESS(f->scrapButton);
    f->withPartsCheck->setChecked(true);
    // One Yes for the date question, one for the sub-pieces.
    dialogs->answers.enqueue(vbYes);
    dialogs->answers.enqueue(vbYes);
    PRESS(f->scrapOkButton);
    for (const QString code : {"P1", "P1-1", "P1-1-1"})
        EXPECT_EQ(state(code), "报废") << code.toStdString();
    f->equipmentTree->node("SP1")->setExpanded(true);
    EXPECT_TRUE(red(f, "SP1-1"));
    f->equipmentTree->node("SP1-1")->setExpanded(true);
    EXPECT_TRUE(red(f, "SP1-1-1"));
    // 3 is the image of a sub-piece in use too; scrapping changes the colour and not the image.
    EXPECT_EQ(equipment::nodeImage(f->equipmentTree->node("SP1-1-1")), 3);
}

// 报废日期's ▼ opens by F4 and Alt+Down as by a click, with the keys in the calendar, and the
// arrow never steps the date instead.
TEST_F(ScrapTest, TheScrapDateCalendarOpensByKeys)
{
    for (const auto& [key, mods] : {std::pair{Qt::Key_F4, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::AltModifier}}) {
        SCOPED_TRACE(QKeySequence(key | mods).toString().toStdString());
        auto* f = open();
        CLICK_NODE(f->equipmentTree, "SE1");
        PRESS(f->scrapButton);
        ASSERT_TRUE(f->scrapPanel->isVisible());
        // The panel puts the focus in the date by itself, so the keys work without a click first.
        ASSERT_TRUE(f->scrapDateEdit->hasFocus());
        const QDate before = f->scrapDateEdit->date();
        QTest::keyClick(QApplication::focusWidget(), key, mods);
        QCalendarWidget* calendar = f->scrapDateEdit->calendarWidget();
        ASSERT_TRUE(calendar->isVisible());
        EXPECT_TRUE(calendar->isAncestorOf(QApplication::focusWidget()) || calendar == QApplication::focusWidget());
        EXPECT_EQ(f->scrapDateEdit->date(), before);
        // The arrows move the calendar's day and Enter takes it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(calendar->isVisible());
        EXPECT_EQ(f->scrapDateEdit->date(), before.addDays(1));
        f->close();
    }
}

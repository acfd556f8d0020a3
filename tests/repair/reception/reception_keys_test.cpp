// Reception worked from the keyboard: Tab takes a call as it is typed (who, phone, where, then
// when); the address ▲ follows its box in the Tab order and Enter presses it; Enter on
// 派工/提交上级 dispatches, and the focus then goes to 打印, not to the void.
#include "../reception_fixture.h"
#include "repair/reception/reception_request_panel.h"
#include <QTest>

namespace {

class ReceptionKeysTest : public ReceptionTest {
protected:
    void SetUp() override
    {
        ReceptionTest::SetUp();
        setIdentity({"0102", "李秀英", "D01", "工程部", "P0102", "报修接待员", "C1", "职能部门", "G2", "操作岗"});
    }
    // A new request for the requester's own premises, where the address ▲ shows.
    ReceptionRequestPanel* newRequestAtOwnPremises()
    {
        open();
        ReceptionRequestPanel* p = w->requestPanel;
        ui::press(p->newButton);
        if (!p->ownPartOption->isChecked())
            ui::press(p->ownPartOption);
        return p;
    }
    QWidget* focused() const
    {
        QWidget* f = QApplication::focusWidget();
        return f ? f : w->focusWidget();
    }
};

}

TEST_F(ReceptionKeysTest, TabTakesTheCallerThePhoneAndTheAddressBeforeTheTimes)
{
    ReceptionRequestPanel* p = newRequestAtOwnPremises();
    struct Stop {
        const char* name;
        QWidget* widget;
    };
    const QList<Stop> walk = {{"报修人", p->requesterBox->line()},
                              {"联系电话", p->phoneBox->line()},
                              {"地址", p->addressBox->line()},
                              {"地址 ▲", p->addressButton},
                              {"报修时间", p->requestTimeBox->line()},
                              {"报修时间 …", p->requestTimeButton},
                              {"预约时间", p->appointmentBox->line()},
                              {"预约时间 …", p->appointmentButton},
                              {"报修部位", p->ownPartOption}};
    focusOn(p->requesterBox);
    ASSERT_EQ(focused(), walk[0].widget);
    for (qsizetype i = 1; i < walk.size(); ++i)
        EXPECT_EQ(ui::keyOnFocus(Qt::Key_Tab), walk[i].widget)
            << "Tab from " << walk[i - 1].name << " goes to " << walk[i].name;
    // Back: the ▲ shows only while a box of the caller has the focus, so from 报修时间 it is gone.
    QList<Stop> back(walk.rbegin(), walk.rend());
    back.removeIf([p](const Stop& s) { return s.widget == p->addressButton; });
    for (qsizetype i = 1; i < back.size(); ++i)
        EXPECT_EQ(ui::keyOnFocus(Qt::Key_Backtab, Qt::ShiftModifier), back[i].widget)
            << "Shift+Tab from " << back[i - 1].name << " goes back to " << back[i].name;
    // Before the caller comes the row above, where its last control stands.
    EXPECT_EQ(ui::keyOnFocus(Qt::Key_Backtab, Qt::ShiftModifier), p->receptionistBox);
}

// The caller's boxes keep the columns of the rows above and below them.
TEST_F(ReceptionKeysTest, TheCallersBoxesLineUpWithTheRowsAboveAndBelow)
{
    open();
    ReceptionRequestPanel* p = w->requestPanel;
    const auto at = [p](QWidget* c) { return QRect(c->mapTo(p, QPoint(0, 0)), c->size()); };
    const auto pairOf = [](QWidget* box) { return box->parentWidget(); };   // a box with its button
    EXPECT_EQ(at(p->requesterBox).left(), at(pairOf(p->equipmentBox)).left());
    EXPECT_EQ(at(p->requesterBox).right(), at(pairOf(p->equipmentBox)).right());
    EXPECT_EQ(at(pairOf(p->addressBox)).left(), at(p->requesterBox).left());
    EXPECT_EQ(at(pairOf(p->addressBox)).right(), at(p->phoneBox).right());
    EXPECT_EQ(at(p->phoneBox).left(), at(p->numberBox).left());
    EXPECT_EQ(at(p->phoneBox).right(), at(p->numberBox).right());
    EXPECT_EQ(at(p->phoneBox).left(), at(pairOf(p->contractorBox)).left());
    EXPECT_EQ(at(pairOf(p->requestTimeBox)).left(), at(p->receptionistBox).left());
    EXPECT_EQ(at(pairOf(p->requestTimeBox)).top(), at(p->requesterBox).top());
    EXPECT_EQ(at(pairOf(p->appointmentBox)).top(), at(pairOf(p->addressBox)).top());
}

TEST_F(ReceptionKeysTest, AddressButtonFollowsItsBoxAndEnterOpensItsPicker)
{
    ReceptionRequestPanel* p = newRequestAtOwnPremises();
    focusOn(p->addressBox);
    ASSERT_TRUE(p->addressButton->isVisible());
    QTest::keyClick(focused(), Qt::Key_Tab);
    ASSERT_EQ(focused(), p->addressButton);
    QTest::keyClick(p->addressButton, Qt::Key_Return);
    EXPECT_TRUE(w->addressPicker->isVisible());
    // And back: Shift+Tab from the button is the address box again.
    w->addressPicker->hide();
    p->addressButton->setFocus();
    QTest::keyClick(p->addressButton, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), p->addressBox->line());
}

TEST_F(ReceptionKeysTest, EnterOnDispatchDispatchesAndTheFocusGoesOnToPrintNotToTheVoid)
{
    open();
    ReceptionRequestPanel* p = w->requestPanel;
    ui::press(p->newButton);
    typeInto(p->requesterBox, "丁一");
    typeInto(p->contentBox, "热水器不出热水");
    ui::press(p->saveButton);
    const QString number = p->numberBox->text();
    ASSERT_FALSE(number.isEmpty());
    chooseStaff("0104");
    p->dispatchButton->setFocus();
    QTest::keyClick(p->dispatchButton, Qt::Key_Return);
    EXPECT_FALSE(order(number).isNull(0, "派工日期")) << "Enter pressed 派工/提交上级";
    EXPECT_NE(focused(), p->voidButton);
    EXPECT_EQ(focused(), p->printButton);
}

// The address picker opened by Enter takes the keys in its tree, on an entry: Down moves in the
// tree and leaves the office as it was, Esc closes it back on its button.
TEST_F(ReceptionKeysTest, TheAddressPickerOpensWithTheKeysInItsTreeNotOnTheOffice)
{
    ReceptionRequestPanel* p = newRequestAtOwnPremises();
    p->addressButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(p->addressButton, Qt::Key_Return);
    ASSERT_TRUE(w->addressPicker->isVisible());
    TreeView* tree = w->addressPicker->tree;
    EXPECT_EQ(focused(), tree);
    ASSERT_NE(tree->currentItem(), nullptr);
    const QString office = w->addressPicker->offices->currentText();
    QTreeWidgetItem* first = tree->currentItem();
    QTest::keyClick(focused(), Qt::Key_Down);
    EXPECT_NE(tree->currentItem(), first);
    EXPECT_EQ(w->addressPicker->offices->currentText(), office);
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_FALSE(w->addressPicker->isVisible());
    EXPECT_EQ(focused(), p->addressButton);
}

// The date-time picker from the keys alone: a typed time is taken by Enter; Tab reaches the
// calendar, the hours and the minutes in turn, the arrows move the day, the hour and the minute
// (over to the second page of minutes), and Enter takes what the panel shows.
TEST_F(ReceptionKeysTest, TheDateTimePickerIsWorkedByTheKeysAlone)
{
    open();
    ReceptionRequestPanel* p = w->requestPanel;
    ui::press(p->newButton);
    DateTimePicker* t = w->timePicker;
    p->appointmentButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(p->appointmentButton, Qt::Key_Return);
    ASSERT_TRUE(t->isVisible());
    ASSERT_EQ(focused(), t->valueBox);
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused(), "2026-12-18 09:00");
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(p->appointmentBox->text(), "2026-12-18 09:00");

    p->appointmentButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(p->appointmentButton, Qt::Key_Return);
    ASSERT_TRUE(t->isVisible());
    // Tab walks every part of the panel and comes round.
    QList<QWidget*> reached;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        QWidget* at = focused();
        while (at && at->parentWidget() != t)
            at = at->parentWidget();
        reached << at;
    }
    EXPECT_EQ(reached, (QList<QWidget*>{t->okButton, t->cancelButton, t->calendar, t->hourGrid, t->minuteGrid, t->valueBox}));
    struct Step {
        QWidget* part;
        Qt::Key key;
        int times;
        const char* shown;
    };
    const Step steps[] = {
        {t->calendar, Qt::Key_Right, 1, "2026-12-19 09:00"},
        {t->hourGrid, Qt::Key_Down, 1, "2026-12-19 13:00"},
        {t->hourGrid, Qt::Key_Left, 2, "2026-12-19 11:00"},
        {t->minuteGrid, Qt::Key_Down, 7, "2026-12-19 11:35"},
        {t->minuteGrid, Qt::Key_Right, 2, "2026-12-19 11:37"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.shown);
        for (int i = 0; i < 8 && !(focused() == s.part || s.part->isAncestorOf(focused())); ++i)
            QTest::keyClick(focused(), Qt::Key_Tab);
        for (int i = 0; i < s.times; ++i)
            QTest::keyClick(focused(), s.key);
        EXPECT_EQ(t->valueBox->text(), s.shown);
    }
    EXPECT_EQ(t->shownMinutePage(), 1);
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(p->appointmentBox->text(), "2026-12-19 11:37");
    // The new order is left unsaved as the window closes.
    dialogs->answers.enqueue(vbYes);
}

// F4 or Alt+Down on a time box, or on its "…", opens the date-time picker with the keys in it;
// Esc gives them back to where the key was pressed.
TEST_F(ReceptionKeysTest, TheTimeBoxesOpenTheirPickerOnF4AndAltDown)
{
    open();
    ReceptionRequestPanel* p = w->requestPanel;
    ui::press(p->newButton);
    DateTimePicker* t = w->timePicker;
    int opened = 0;
    for (QWidget* at : {static_cast<QWidget*>(p->requestTimeBox), static_cast<QWidget*>(p->requestTimeButton),
                        static_cast<QWidget*>(p->appointmentBox), static_cast<QWidget*>(p->appointmentButton)})
        for (const auto& [key, mods] : {std::pair{Qt::Key_F4, Qt::KeyboardModifiers(Qt::NoModifier)},
                                        std::pair{Qt::Key_Down, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
            SCOPED_TRACE(at->metaObject()->className() + std::string(key == Qt::Key_F4 ? " F4" : " Alt+Down"));
            if (!at->isEnabled())
                continue;
            at->setFocus(Qt::TabFocusReason);
            QTest::keyClick(at, key, mods);
            ASSERT_TRUE(t->isVisible());
            EXPECT_EQ(focused(), t->valueBox);
            QTest::keyClick(focused(), Qt::Key_Escape);
            QApplication::processEvents();
            EXPECT_FALSE(t->isVisible());
            // Back where the key was pressed, the box or its "…".
            EXPECT_TRUE(focused() == at || at->isAncestorOf(focused()));
            ++opened;
        }
    EXPECT_GE(opened, 4);
}

// The repairman box and its "…" open the repairman list on F4 and Alt+Down, with the keys in the
// list: Enter takes the highlighted entry into the box, Esc puts the list away unchanged.
TEST_F(ReceptionKeysTest, TheRepairmanBoxOpensItsListOnF4AndAltDown)
{
    open();
    ReceptionRequestPanel* p = w->requestPanel;
    ui::press(p->newButton);
    RepairmanPicker* picker = w->repairmanPicker;
    struct Case {
        QWidget* at;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        Qt::Key then;   // Enter picks, Esc puts the list away
    };
    const Case cases[] = {
        {p->repairmanBox->line(), Qt::Key_F4, Qt::NoModifier, Qt::Key_Return},
        {p->repairmanBox->line(), Qt::Key_Down, Qt::AltModifier, Qt::Key_Escape},
        {p->repairmanButton, Qt::Key_F4, Qt::NoModifier, Qt::Key_Escape},
        {p->repairmanButton, Qt::Key_Down, Qt::AltModifier, Qt::Key_Return},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at->metaObject()->className() + std::string(c.key == Qt::Key_F4 ? " F4" : " Alt+Down"));
        const QString before = p->repairmanBox->text();
        c.at->setFocus(Qt::TabFocusReason);
        QTest::keyClick(c.at, c.key, c.mods);
        ASSERT_TRUE(picker->isVisible());
        ASSERT_EQ(focused(), picker->list);
        QTest::keyClick(focused(), Qt::Key_Down);
        const QString highlighted = picker->list->currentItem() ? picker->list->currentItem()->text() : QString();
        QTest::keyClick(focused(), c.then);
        EXPECT_FALSE(picker->isVisible());
        EXPECT_EQ(p->repairmanBox->text(), c.then == Qt::Key_Return ? highlighted : before);
        EXPECT_EQ(focused(), p->repairmanButton);
    }
    EXPECT_FALSE(p->repairmanBox->text().isEmpty());
    // The new order is left unsaved as the window closes.
    dialogs->answers.enqueue(vbYes);
}

// Reception worked from the keyboard: the address ▲ follows its box in the Tab order and Enter
// presses it; Enter on 派工/提交上级 dispatches, and the focus then goes to 打印, not to the void.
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
    QWidget* focused() const
    {
        QWidget* f = QApplication::focusWidget();
        return f ? f : w->focusWidget();
    }
};

}

TEST_F(ReceptionKeysTest, AddressButtonFollowsItsBoxAndEnterOpensItsPicker)
{
    open();
    ReceptionRequestPanel* p = w->requestPanel;
    ui::press(p->newButton);
    if (!p->ownPartOption->isChecked())
        ui::press(p->ownPartOption);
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

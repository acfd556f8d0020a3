#include "../reception_fixture.h"
#include "support/mouse_wheel.h"
#include <QScrollArea>
#include <QScrollBar>

// The wheel turns only the control that has the keys. Over 接待人 while the keys are in 报修内容
// it changes nothing, and 确定 stores the receptionist the order had; where the receptionist box
// has the keys, the wheel chooses another. Over the list it scrolls the list.
TEST_F(ReceptionTest, TheWheelTurnsOnlyTheControlThatHasTheKeys)
{
    gConn.execute("UPDATE PG派工单 SET 接待人 = '李秀英' WHERE 编号 = '00000002'");
    open();
    click("00000002");
    ReceptionRequestPanel* p = w->requestPanel;
    QComboBox* receptionist = p->receptionistBox;
    ASSERT_EQ(receptionist->currentText(), "李秀英");
    ASSERT_GE(receptionist->count(), 2);
    focusOn(p->contentBox);
    ASSERT_FALSE(receptionist->hasFocus());
    for (const int notches : {-1, -1, 1, -2}) {
        ui::turnWheel(receptionist, notches);
        EXPECT_EQ(receptionist->currentText(), "李秀英") << notches;
    }
    typeInto(p->contentBox, "阳台推拉门滑轨损坏");
    ui::press(p->saveButton);
    ASSERT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(order("00000002").text(0, "接待人"), "李秀英");

    // In a window too short for the boxes, the wheel over 接待人 scrolls them.
    w->resize(1280, 420);
    QApplication::processEvents();
    QScrollBar* bar = p->fieldsArea->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the boxes are to scroll";
    bar->setValue(0);
    focusOn(p->contentBox);
    ui::turnWheel(receptionist, -1);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(receptionist->currentText(), "李秀英");
    bar->setValue(0);

    // With the keys, the wheel is the box's own.
    receptionist->setFocus(Qt::TabFocusReason);
    const int before = receptionist->currentIndex();
    ui::turnWheel(receptionist, before + 1 < receptionist->count() ? -1 : 1);
    EXPECT_NE(receptionist->currentIndex(), before);
    // The receptionist so chosen is dropped as the window closes.
    dialogs->answers.enqueue(vbYes);
}

// The dispatcher's panels belong to the request shown: another request shown puts them away, so
// that one request's appointment or repairman never goes into another's boxes (and onto its
// printed sheet or its dispatch). The appointment's panel opens above its "…".
#include "../dispatch_fixture.h"
#include "../ui_driver.h"
#include "platform/treeview.h"
#include "widgets/datetime_picker.h"
#include "widgets/staff_picker.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {
// The time part is fixed at 08:28, so requests made with this differ in the date alone: day(12,
// 19) is what the appointment box later shows as 2026/12/19 08:28.
QDateTime day(int m, int d) { return QDateTime(QDate(2026, m, d), QTime(8, 28)); }
// Maps the widget's top-left corner into w's coordinates, so that widgets with different parents
// can be compared; their own geometry() is relative to each one's parent.
QRect inWindow(const QWidget* c, const QWidget* w) { return QRect(c->mapTo(w, QPoint(0, 0)), c->size()); }
}

TEST_F(DispatchTest, APanelOpenedForOneRequestGoesWhenAnotherIsShown)
{
    handedUp("00000201", {{"预约时间", day(12, 19)}});
    handedUp("00000202", {{"预约时间", day(11, 14)}});
    auto* f = open();
    struct Panel {
        const char* what;
        std::function<void()> open;
        PickerPanel* panel;
        std::function<void()> take;   // its 确定, or a pick
    };
    const QList<Panel> panels = {
        {"预约时间's …", [f] { ui::press(f->appointmentButton); }, f->timePicker, [f] { ui::press(f->timePicker->okButton); }},
        {"F4 on 预约时间's …",
         [f] {
             f->appointmentButton->setFocus(Qt::TabFocusReason);
             QTest::keyClick(f->appointmentButton, Qt::Key_F4);
         },
         f->timePicker, [f] { ui::press(f->timePicker->okButton); }},
        {"维修人员's …", [f] { ui::press(f->repairmanButton); }, f->staffPicker,
         [f] { ui::clickNode(f->staffPicker->tree, f->staffPicker->tree->node("Y0104@01")); }},
    };
    for (const Panel& panel : panels) {
        SCOPED_TRACE(panel.what);
        click(f, "00000201");
        // From the second round on, 00000202 is still the request shown when the loop comes back
        // here, so this also proves that the click loaded 00000201 again.
        ASSERT_EQ(f->appointmentBox->text(), "2026/12/19 08:28");
        panel.open();
        ASSERT_TRUE(panel.panel->isVisible());
        click(f, "00000202");
        ASSERT_EQ(f->shown().number, "00000202");
        EXPECT_FALSE(panel.panel->isVisible()) << "the panel of 00000201 stays open over 00000202";
        // Runs when the expectation above has already failed: it takes a value from the panel left
        // open, and the two box checks below then tell whether it landed in 00000202.
        if (panel.panel->isVisible())
            panel.take();
        EXPECT_EQ(f->appointmentBox->text(), "2026/11/14 08:28");
        EXPECT_EQ(f->repairmanBox->text(), "");
    }
}

TEST_F(DispatchTest, TheAppointmentPanelOpensAboveItsDotsClearOfTheCommandButtons)
{
    handedUp("00000201", {{"预约时间", day(12, 19)}});
    auto* f = open();
    click(f, "00000201");
    ui::press(f->appointmentButton);
    ASSERT_TRUE(f->timePicker->isVisible());
    const QRect panel = inWindow(f->timePicker, f);
    // QRect::bottom() is top + height - 1, hence the + 1: a panel 200 high at top 100 has bottom
    // 299, and the button has to start at 300.
    EXPECT_EQ(panel.bottom() + 1, inWindow(f->appointmentButton, f).top());
    for (QPushButton* command : {f->dispatchButton, f->voidButton, f->printButton, f->exitButton})
        EXPECT_FALSE(panel.intersects(inWindow(command, f))) << "over " << command->text().toStdString();
}

/*
 * Drives one date picker shared by two text boxes through real presses and keys. The fixture wires
 * each button to open the picker for its own box and fixes the clock, so "today" is 2026-12-13 in
 * each test. The tests then follow which box is served, what date the calendar opens on, and which
 * ways of closing fill the box, signal a dismissal or do neither.
 */
#include "platform/clock.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include "widgets/date_picker.h"
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {
// A window with two date boxes, each with its "…" button, sharing one picker.
class DatePickerTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        window = std::make_unique<QWidget>();
        window->resize(600, 500);
        auto* v = new QVBoxLayout(window.get());
        for (int i = 0; i < 2; ++i) {
            boxes[i] = new QLineEdit;
            buttons[i] = new QPushButton("…");
            v->addWidget(boxes[i]);
            v->addWidget(buttons[i]);
        }
        v->addStretch();
        picker = new DatePicker(window.get());
        for (int i = 0; i < 2; ++i)
            QObject::connect(buttons[i], &QPushButton::clicked, picker,
                             [this, i] { picker->openUnder(buttons[i], boxes[i]); });
        window->show();
        window->activateWindow();
        // The window must be active, as a widget reports `hasFocus()` only in an active window. A
        // failed assertion here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        // The window owns the boxes, buttons and picker, so the raw pointers below are dead after
        // this line. It goes first, while the fixed clock and the base fixture are still in place.
        window.reset();
        Clock::reset();
        UiTest::TearDown();
    }
    std::unique_ptr<QWidget> window;
    QLineEdit* boxes[2] = {};
    QPushButton* buttons[2] = {};
    DatePicker* picker = nullptr;
};
}

TEST_F(DatePickerTest, OpensOnTheBoxsDateOrTodayAndFillsOnlyThatBox)
{
    struct Case {
        const char* what;
        QString text;
        QDate shown;
    } cases[] = {
        {"a date", "2024-02-10", {2024, 2, 10}},
        {"slashes", "2024/2/9", {2024, 2, 9}},
        {"empty: today", "", {2026, 12, 13}},
        {"no real date: today", "2024-02-30", {2026, 12, 13}},
    };
    // Each round ends with the picker closed, so the next press opens it afresh and reads the new
    // text. Only the first box is used, which leaves the second one empty for the steps after the
    // loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes[0]->setText(c.text);
        ui::press(buttons[0]);
        ASSERT_TRUE(picker->isVisible());
        EXPECT_EQ(picker->calendar->selectedDate(), c.shown);
        EXPECT_EQ(picker->box(), boxes[0]);
        ui::press(buttons[0]);
        EXPECT_FALSE(picker->isVisible()) << "a second press closes it";
    }

    QSignalSpy picked(picker, &DatePicker::picked);
    boxes[0]->setText("2024-02-10");
    ui::press(buttons[1]);
    // `bottom()` is the last row inside the button, so one more is the first row under it: a
    // button at y 100 and 24 high ends at 123, and the picker starts at 124.
    EXPECT_EQ(picker->y(), buttons[1]->geometry().bottom() + 1);
    // The second box is empty, so the calendar stands on today, the 13th; one step left gives the
    // 12th, which Enter takes.
    QTest::keyClick(picker->calendar->focusWidget(), Qt::Key_Left);
    QTest::keyClick(picker->calendar->focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(boxes[1]->text(), "2026-12-12");
    EXPECT_EQ(boxes[0]->text(), "2024-02-10");
    ASSERT_EQ(picked.count(), 1);
    // The date is the signal's second argument.
    EXPECT_EQ(picked[0][1].toDate(), QDate(2026, 12, 12));

    // Opened for the first box while open for the second: it serves the first; Esc fills nothing.
    ui::press(buttons[1]);
    ui::press(buttons[0]);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->box(), boxes[0]);
    QTest::keyClick(picker->calendar->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(boxes[0]->text(), "2024-02-10");
    // Still the one pick from before: neither the move to the other box nor Esc counted as a pick.
    EXPECT_EQ(picked.count(), 1);
}

// A drop-down calendar closes as a list does: a press elsewhere in the window closes it without a
// pick and goes on to what it was meant for; presses inside it, its month menu included, and on
// its own button (which closes it itself) do not.
TEST_F(DatePickerTest, APressElsewhereClosesItAndGoesOnToWhatItWasMeantFor)
{
    // Counts the closings without a pick; it must stay at 0 through the presses inside the picker
    // and reach 1 with the first press elsewhere.
    QSignalSpy dismissed(picker, &DatePicker::dismissed);
    boxes[0]->setText("2024-02-10");
    ui::press(buttons[0]);
    ASSERT_TRUE(picker->isVisible());
    auto* next = picker->calendar->findChild<QToolButton*>("qt_calendar_nextmonth");
    ASSERT_NE(next, nullptr);
    ui::press(next);
    EXPECT_TRUE(picker->isVisible());
    // The box's February date opened the calendar on month 2, so one press on the next-month
    // button shows 3.
    EXPECT_EQ(picker->calendar->monthShown(), 3);
    auto* months = picker->calendar->findChild<QMenu*>();
    ASSERT_NE(months, nullptr);
    months->popup(picker->mapToGlobal(QPoint(0, 0)));
    // Actions count from 0, so index 4 is the fifth month, May; `value()` gives null when the menu
    // is shorter, which the next line catches.
    QAction* may = months->actions().value(4);
    ASSERT_NE(may, nullptr);
    ui::mouseClick(months, months->actionGeometry(may).center());
    EXPECT_TRUE(picker->isVisible()) << "a month chosen from its menu";
    EXPECT_EQ(picker->calendar->monthShown(), 5);
    EXPECT_EQ(dismissed.count(), 0);

    ui::mouseClick(boxes[1], boxes[1]->rect().center());
    EXPECT_FALSE(picker->isVisible());
    // The same click that closed the picker also reached the other box and gave it the focus.
    EXPECT_TRUE(boxes[1]->hasFocus());
    EXPECT_EQ(boxes[0]->text(), "2024-02-10");
    EXPECT_EQ(dismissed.count(), 1);

    ui::press(buttons[0]);
    ASSERT_TRUE(picker->isVisible());
    // A point 5 pixels in from the bottom right corner lies on the bare window, so a press that
    // hits no control must close the picker too.
    ui::mouseClick(window.get(), QPoint(window->width() - 5, window->height() - 5));
    EXPECT_FALSE(picker->isVisible());
    // Its own button still opens and closes it.
    ui::press(buttons[0]);
    EXPECT_TRUE(picker->isVisible());
    ui::press(buttons[0]);
    EXPECT_FALSE(picker->isVisible());
}

/*
 * Drives a DateTimePicker through its public widgets and checks the text it composes, then checks
 * parseRepairDateTime on its own. Opening the picker with a target number and a text sets the
 * calendar, the chosen hour and the chosen minute. Clicks on these recompose the value box, and OK
 * emits that text together with the target. Minutes are spread over two half-hour pages that share
 * one set of buttons, so a minute is identified by page and button together.
 */
#include "platform/clock.h"
#include "widgets/datetime_picker.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QPushButton>
#include <QCalendarWidget>
#include <QLineEdit>

namespace {
class PickerTest : public UiTest {
protected:
    // Index of the one hour / minute button painted as chosen, -1 when none.
    int chosenHourButton() const
    {
        // Two or more painted buttons give 99, which no case expects, so a choice left painted
        // from before fails the test instead of passing as the first match.
        int found = -1;
        for (auto& [i, l] : p->hourButtons)
            if (l->backColor() == DateTimePicker::chosenColor)
                found = found < 0 ? i : 99;
        return found;
    }
    // Sees just the page on show: with 35 chosen it gives 5 on the later page and -1 on the
    // earlier one.
    int chosenMinuteButtonShown() const
    {
        int found = -1;
        for (auto& [i, l] : p->minuteButtons)
            if (l->backColor() == DateTimePicker::chosenColor)
                found = found < 0 ? i : 99;
        return found;
    }
    static void click(QWidget* button) { ui::mouseClick(button, QPoint(3, 3)); }
    // GoogleTest builds a new fixture for each test, so tests never share a picker, while repeated
    // open() calls within one test do.
    std::unique_ptr<DateTimePicker> p = std::make_unique<DateTimePicker>();
};
}

TEST_F(PickerTest, LoadTimeSetsCalendarButtonsAndPage)
{
    struct Case {
        QString text;
        bool message;
        QDate date;
        int hour;          // chosen hour button, -1 none
        int page;          // minute page shown
        int minuteButton;  // chosen minute button on that page, -1 none
    };
    // The button is the minute less 30 on page 1: 14:45 gives page 1, button 15. 23:29 and 09:30
    // sit on either side of the page change. A date alone counts as midnight, whereas empty or
    // unreadable text chooses no button and falls back to today.
    const Case cases[] = {
        {"2015-08-05 14:45", false, QDate(2015, 8, 5), 14, 1, 15},
        {"2015/08/05 14:45", false, QDate(2015, 8, 5), 14, 1, 15},
        {"2015-08-05", false, QDate(2015, 8, 5), 0, 0, 0},
        {"2024-05-06 09:30", false, QDate(2024, 5, 6), 9, 1, 0},
        {"2024-05-06 23:29", false, QDate(2024, 5, 6), 23, 0, 29},
        {"", false, Clock::today(), -1, 0, -1},
        {"abc", true, Clock::today(), -1, 0, -1},
        {"2024-13-40 10:00", true, Clock::today(), -1, 0, -1},
    };
    // The same picker is reopened for each case, so the empty text after 23:29 also proves that
    // the earlier choice is cleared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        dialogs->clear();
        p->open(5, c.text);
        EXPECT_EQ(dialogs->saw("日期时间非法"), c.message);
        // Rejected text stays in the box as it was given.
        EXPECT_EQ(p->valueBox->text(), c.text);
        EXPECT_EQ(p->target(), 5);
        EXPECT_EQ(p->calendar->selectedDate(), c.date);
        EXPECT_EQ(chosenHourButton(), c.hour);
        EXPECT_EQ(p->shownMinutePage(), c.page);
        EXPECT_EQ(chosenMinuteButtonShown(), c.minuteButton);
        EXPECT_EQ(p->minuteButtons(0)->text(), c.page ? "30" : "00");
        // isHidden() reads the button's own hidden flag, so the check doesn't depend on the picker
        // being on screen.
        EXPECT_EQ(p->laterMinutesButton->isHidden(), c.page == 1);
        EXPECT_EQ(p->earlierMinutesButton->isHidden(), c.page == 0);
    }
}

TEST_F(PickerTest, MinuteButtonsKeepTheirColoursByPosition)
{
    p->open(0, "2024-05-06 10:07");
    // Multiples of five have their own colour, and being chosen overrides either colour.
    EXPECT_EQ(p->minuteButtons(5)->backColor(), DateTimePicker::minuteColor5);
    EXPECT_EQ(p->minuteButtons(6)->backColor(), DateTimePicker::minuteColor);
    EXPECT_EQ(p->minuteButtons(7)->backColor(), DateTimePicker::chosenColor);
    EXPECT_EQ(p->minuteButtons(7)->foreColor(), QColor(Qt::white));
    EXPECT_EQ(p->hourButtons(3)->backColor(), DateTimePicker::hourColor);
}

TEST_F(PickerTest, ComposesFromChosenHourMinuteAndDate)
{
    p->open(0, "2024-05-06 14:35");
    // A minute on the second page, back to the first page, then an hour.
    click(p->earlierMinutesButton);
    EXPECT_EQ(chosenMinuteButtonShown(), -1);
    // The minute is still 35 although its button is on the other page, so changing the hour must
    // keep it.
    click(p->hourButtons(9));
    EXPECT_EQ(p->valueBox->text(), "2024-05-06 09:35");
    click(p->laterMinutesButton);
    EXPECT_EQ(chosenMinuteButtonShown(), 5);
    // Paging alone does not recompose.
    EXPECT_EQ(p->valueBox->text(), "2024-05-06 09:35");
    // Button 12 on the later page is minute 42.
    click(p->minuteButtons(12));
    EXPECT_EQ(p->valueBox->text(), "2024-05-06 09:42");
    ui::clickDate(p->calendar, QDate(2024, 6, 1));
    EXPECT_EQ(p->valueBox->text(), "2024-06-01 09:42");
}

TEST_F(PickerTest, EmptyBoxThenDateGivesMidnight)
{
    p->open(0, "");
    // With no hour or minute chosen, both count as zero once a date is picked.
    ui::clickDate(p->calendar, QDate(2026, 12, 1));
    EXPECT_EQ(p->valueBox->text(), "2026-12-01 00:00");
    EXPECT_EQ(parseRepairDateTime(p->valueBox->text()), QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
}

TEST_F(PickerTest, OkHandsBackTargetAndTextCancelNothing)
{
    QList<std::pair<int, QString>> ok;
    QObject::connect(p.get(), &DateTimePicker::accepted, [&](int t, const QString& v) { ok.append({t, v}); });
    p->open(5, "2024-05-06 14:35");
    // The text is typed rather than composed by clicks, so OK must hand back what the box holds.
    ui::replaceText(p->valueBox, "2024-05-07 08:10");
    ui::press(p->okButton);
    // Stops the test here if nothing was emitted, since ok[0] is read next.
    ASSERT_EQ(ok.count(), 1);
    EXPECT_EQ(ok[0].first, 5);
    EXPECT_EQ(ok[0].second, "2024-05-07 08:10");
    EXPECT_TRUE(p->isHidden());
    p->open(0, "");
    ui::press(p->cancelButton);
    EXPECT_EQ(ok.count(), 1);
    EXPECT_TRUE(p->isHidden());
}

TEST(RepairDateTimeText, ParsesTheFormsTheWindowsWrite)
{
    // A default QDateTime marks text that must be refused: days that don't exist, seven digits
    // without separators, hour 24, or the day written first.
    const std::pair<QString, QDateTime> cases[] = {
        {"2026-12-13 09:05", QDateTime(QDate(2026, 12, 13), QTime(9, 5))},
        {"2026/12/13 09:05", QDateTime(QDate(2026, 12, 13), QTime(9, 5))},
        {"2026-1-3 9:05", QDateTime(QDate(2026, 1, 3), QTime(9, 5))},
        {"2026-12-13 09:05:30", QDateTime(QDate(2026, 12, 13), QTime(9, 5, 30))},
        {"2026-12-13", QDateTime(QDate(2026, 12, 13), QTime(0, 0))},
        {"20261217 12:15", QDateTime(QDate(2026, 12, 17), QTime(12, 15))},
        {"20261217", QDateTime(QDate(2026, 12, 17), QTime(0, 0))},
        {"20260230 10:00", QDateTime()},
        {"2026121 10:00", QDateTime()},
        {"2026-02-30 10:00", QDateTime()},
        {"2026-12-13 24:00", QDateTime()},
        {"13/12/2026", QDateTime()},
        {"明天", QDateTime()},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parseRepairDateTime(text), expected) << text.toStdString();
}

// The 42-label month: where the days stand, and choosing days with double clicks.
#include "operation/day_calendar.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QLabel>

using namespace operation;

// Checks how chosen days are grouped into runs, where a month's days fall on the labels, and how
// double clicks change the choice. The grouping is tested on plain lists without a widget; the
// last test joins both by passing the calendar's chosen days to runsOf.
TEST(DayCalendarRuns, ConsecutiveChosenDaysMakeOneRun)
{
    using Runs = QList<QPair<int, int>>;
    EXPECT_EQ(runsOf({3, 4, 8}), (Runs{{3, 4}, {8, 8}}));
    EXPECT_EQ(runsOf({9, 6, 7, 8}), (Runs{{6, 9}}));     // across a week row
    // Order of input does not matter, and a month's end does not join its start: 31 and 1 stay in
    // separate runs.
    EXPECT_EQ(runsOf({30, 31, 1}), (Runs{{1, 1}, {30, 31}}));
    EXPECT_EQ(runsOf({}), Runs{});
}

class DayCalendarTest : public UiTest {};

TEST_F(DayCalendarTest, DaysStandUnderTheirWeekdaysSundayFirst)
{
    DayCalendar cal;
    struct Case {
        int year, month;
        int firstLabel, days;
    };
    const Case cases[] = {
        {2015, 3, 0, 31},    // starts on a Sunday
        {2026, 8, 6, 31},    // starts on a Saturday: day 31 on label 36
        {2016, 2, 1, 29},
        {2015, 2, 0, 28},
        {2100, 2, 1, 28},    // not a leap year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1-%2").arg(c.year).arg(c.month).toStdString());
        cal.setMonth(c.year, c.month);
        EXPECT_EQ(cal.labelOf(1), c.firstLabel);
        EXPECT_EQ(cal.daysInMonth(), c.days);
        EXPECT_EQ(cal.label(c.firstLabel + c.days - 1)->text(), QString::number(c.days));
        // The label after the last day must be blank; the latest case reaches 6 + 31 = 37, still
        // inside the 42 labels.
        EXPECT_EQ(cal.label(c.firstLabel + c.days)->text(), QString());
        if (c.firstLabel > 0) {
            EXPECT_FALSE(cal.label(c.firstLabel - 1)->isEnabled());
        }
    }
}

TEST_F(DayCalendarTest, DoubleClicksChooseAndFreeDaysButNeverTakenOnes)
{
    DayCalendar cal;
    cal.setMonth(2026, 8);
    cal.resize(300, 200);
    cal.show();
    QApplication::processEvents();
    cal.setDayState(5, DayCalendar::DayState::Taken);
    // Follows Qt's order for a real double click: press and release, then the double-click event
    // and its release.
    auto doubleClick = [&](int day) {
        QLabel* l = cal.label(cal.labelOf(day));
        ui::mouseClick(l, l->rect().center());
        ui::leftButton(l, QEvent::MouseButtonDblClick, l->rect().center());
        ui::leftButton(l, QEvent::MouseButtonRelease, l->rect().center());
    };
    // Day 3 is chosen and then freed, 5 stays taken, and 30, 31 and 4 remain, reported in
    // ascending order although 4 was clicked last.
    for (int d : {30, 31, 5, 3, 4, 3})
        doubleClick(d);
    EXPECT_EQ(cal.chosenDays(), (QList<int>{4, 30, 31}));
    EXPECT_EQ(cal.dayState(5), DayCalendar::DayState::Taken);
    EXPECT_EQ(runsOf(cal.chosenDays()), (QList<QPair<int, int>>{{4, 4}, {30, 31}}));
}

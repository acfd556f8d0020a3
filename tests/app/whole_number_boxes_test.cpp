// Every box for a whole number (the plan window's year, the running windows' hours and minutes)
// takes the digits typed after a click, and never joins the digits around a refused point, minus
// or full-width digit into another number: such a key is a message the user answers, after which
// the box holds what it held, selected, so that what is typed next replaces it. A letter or a blank
// is told beside the box and left out.
#include "maintenance/plan_window.h"
#include "operation/day_calendar.h"
#include "operation/equipment_chooser.h"
#include "operation/plan_panel.h"
#include "operation/record_entry_panel.h"
#include "operation/running_plan_window.h"
#include "operation/running_record_window.h"
#include "platform/treeview.h"
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include "../operation/two_pumps.h"
#include "support/qt_print.h"
#include "support/ui_actions.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>

using namespace operation;

namespace whole_number_boxes {

struct Box {
    const char* name;
    // Opens its window and reaches the box, as it shows before anything is typed.
    std::function<QLineEdit*()> reach;
    // The box clicked: where the click puts the cursor (-1: the click selects the whole text).
    int clickedAt;
    // What it shows after the click and "7", and after "75".
    const char* seven;
    const char* sevenFive;
};

void PrintTo(const Box& b, std::ostream* os) { *os << b.name; }

const Box kBoxes[] = {
    {"plan_year",
     [] {
         auto* w = openMenuWindow<PlanWindow>("保养计划管理");
         return w ? w->yearBox : nullptr;
     },
     3, "20276", "202756"},
    {"running_plan_start_hour",
     [] {
         auto* w = openMenuWindow<RunningPlanWindow>("运行计划管理");
         ui::choose(w->departmentBox, 0);
         ui::press(w->addButton);
         two_pumps::pickEquipment(w->panel->monthBox, w->panel->equipment, "P2");
         return w->panel->startHourBox;
     },
     -1, "7", "75"},
    {"running_record_minute",
     [] {
         auto* w = openMenuWindow<RunningRecordWindow>("运行记录");
         ui::choose(w->departmentBox, 0);
         ui::press(w->detailButton);
         RecordEntryPanel* p = w->entryPanel;
         two_pumps::pickEquipment(p->monthBox, p->equipment, "P1");
         QLabel* day = p->calendar->label(p->calendar->labelOf(13));
         ui::mouseClick(day, day->rect().center());
         return p->minuteBox;
     },
     -1, "7", "75"},
};

class WholeNumberBoxTest : public DbTest, public ::testing::WithParamInterface<Box> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(two_pumps::kRows);
    }
    // A click of the mouse into the box: between two characters, or wherever its middle is.
    static void clickInto(QLineEdit* box, int at)
    {
        QPoint point = box->rect().center();
        for (int x = 0; at >= 0 && x < box->width(); ++x)
            if (box->cursorPositionAt(QPoint(x, point.y())) == at) {
                point.setX(x);
                break;
            }
        ui::mouseClick(box, point);
    }
};

}

using namespace whole_number_boxes;

// The keys typed after a click, and what follows: the message answered, the notice beside the
// box, and what the box shows then.
TEST_P(WholeNumberBoxTest, ARefusedKeyNeverJoinsTheDigitsAroundIt)
{
    const Box& b = GetParam();
    enum Shows { Seven, SevenFive, Five };
    const struct {
        const char* keys;
        const char* message;
        const char* notice;
        Shows shows;
        bool selected;   // the whole text, for the next key to replace
    } cases[] = {
        {"75", nullptr, nullptr, SevenFive, false},
        // The shrunk walk that found it: "7.5" into the year 2026 made 202756.
        {"7.5", "只能输入整数", nullptr, Five, false},
        {"7.", "只能输入整数", nullptr, Seven, true},
        {"7-", "只能输入整数", nullptr, Seven, true},
        {"7\uFF12", "只能输入整数", nullptr, Seven, true},
        {"7\u3002", "只能输入整数", nullptr, Seven, true},
        {"7a", nullptr, "只能输入整数", Seven, false},
        {"7 ", nullptr, "只能输入整数", Seven, false},
    };
    QLineEdit* box = b.reach();
    ASSERT_NE(box, nullptr);
    const QString held = box->text();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // The box as the window filled it.
        box->setText(held);
        dialogs->clear();
        clickInto(box, b.clickedAt);
        ASSERT_TRUE(box->hasFocus());
        ui::type(box, QString::fromUtf8(c.keys));
        EXPECT_EQ(dialogs->texts(), c.message ? QStringList{c.message} : QStringList{});
        EXPECT_EQ(dialogs->notices, c.notice ? QStringList{c.notice} : QStringList{});
        EXPECT_EQ(box->text(), c.shows == Seven ? b.seven : c.shows == SevenFive ? b.sevenFive : "5");
        EXPECT_EQ(box->selectedText(), c.selected ? box->text() : QString());
        EXPECT_TRUE(box->hasFocus());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWholeNumberBox, WholeNumberBoxTest, ::testing::ValuesIn(kBoxes),
                         [](const ::testing::TestParamInfo<Box>& i) { return std::string(i.param.name); });

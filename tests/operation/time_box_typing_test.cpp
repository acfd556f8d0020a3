// Every hour and minute box of the running windows takes the digits typed after a click into
// it: what the box showed is replaced, and the time stored is the one typed.
#include "operation/day_calendar.h"
#include "operation/equipment_chooser.h"
#include "operation/plan_panel.h"
#include "operation/record_entry_panel.h"
#include "operation/running_plan_window.h"
#include "operation/running_record_window.h"
#include "platform/treeview.h"
#include "two_pumps.h"
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include "support/ui_actions.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <map>

using namespace operation;

#include "support/qt_print.h"

namespace {

// The boxes by where they are: 运行记录 › 详细记录 (开始时间) and 运行计划's slot entry.
enum class Box { RecordHour, RecordMinute, StartHour, StartMinute, EndHour, EndMinute };

struct Typing {
    Box box;
    const char* keys;   // "\t" ends with the Tab key (the next box takes the keys after it)
    const char* shows = nullptr;   // what the box shows then, when not the digits typed
};

struct Case {
    const char* name;
    QList<Typing> typed;
    const char* start;   // 时间 of the record, or 开始时间 of the slot
    const char* end;     // 结束时间 of the slot; nullptr for a record
};

const Case kCases[] = {
    {"record_8_then_5", {{Box::RecordHour, "8"}, {Box::RecordMinute, "5"}}, "08:05", nullptr},
    {"record_08_then_05", {{Box::RecordHour, "08"}, {Box::RecordMinute, "05"}}, "08:05", nullptr},
    {"record_minute_only", {{Box::RecordMinute, "45"}}, "00:45", nullptr},
    // A third digit starts the full box again.
    {"record_third_digit", {{Box::RecordHour, "127", "7"}, {Box::RecordMinute, "5"}}, "07:05", nullptr},
    {"record_hour_tab_minute", {{Box::RecordHour, "17\t"}, {Box::RecordMinute, "3"}}, "17:03", nullptr},
    {"slot_start", {{Box::StartHour, "8"}, {Box::StartMinute, "5"}}, "08:05", "00:00"},
    {"slot_end", {{Box::EndHour, "17"}, {Box::EndMinute, "30"}}, "00:00", "17:30"},
    {"slot_all_four", {{Box::StartHour, "06"}, {Box::StartMinute, "15"}, {Box::EndHour, "9"}, {Box::EndMinute, "45"}},
     "06:15", "09:45"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TimeBoxTypingTest : public DbTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(two_pumps::kRows);
    }
    // A click of the mouse into the box, then the keys.
    static void clickAndType(QLineEdit* box, const QString& keys)
    {
        ui::activateWindowOf(box);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
        ASSERT_TRUE(box->hasFocus());
        QString text = keys;
        const bool tab = text.endsWith('\t');
        if (tab)
            text.chop(1);
        QTest::keyClicks(box, text);
        if (tab)
            QTest::keyClick(box, Qt::Key_Tab);
    }
};

}

TEST_P(TimeBoxTypingTest, TheTypedTimeIsShownAndStored)
{
    const Case& c = GetParam();
    const bool record = c.end == nullptr;
    std::map<Box, QLineEdit*> boxes;
    QPushButton* save = nullptr;
    QPlainTextEdit* content = nullptr;
    if (record) {
        auto* w = openMenuWindow<RunningRecordWindow>("运行记录");
        ui::choose(w->departmentBox, 0);
        ui::press(w->detailButton);
        RecordEntryPanel* p = w->entryPanel;
        two_pumps::pickEquipment(p->monthBox, p->equipment, "P1");
        QLabel* today = p->calendar->label(p->calendar->labelOf(13));
        ui::mouseClick(today, today->rect().center());
        ASSERT_EQ(p->addModeButton->text(), "取消新增");
        boxes = {{Box::RecordHour, p->hourBox}, {Box::RecordMinute, p->minuteBox}};
        save = p->saveButton;
    } else {
        auto* w = openMenuWindow<RunningPlanWindow>("运行计划管理");
        ui::choose(w->departmentBox, 0);
        ui::press(w->addButton);
        PlanPanel* p = w->panel;
        two_pumps::pickEquipment(p->monthBox, p->equipment, "P2");
        // No slot yet: the entry is open, its first box has the focus.
        ASSERT_TRUE(p->slotFrame->isEnabled());
        boxes = {{Box::StartHour, p->startHourBox}, {Box::StartMinute, p->startMinuteBox},
                 {Box::EndHour, p->endHourBox}, {Box::EndMinute, p->endMinuteBox}};
        save = p->confirmSlotButton;
        content = p->contentBox;
    }
    for (const auto& [box, line] : boxes)
        ASSERT_EQ(line->text(), "00");

    for (const Typing& t : c.typed) {
        clickAndType(boxes[t.box], QString::fromUtf8(t.keys));
        if (HasFatalFailure())
            return;
        const QString shows = t.shows ? QString::fromUtf8(t.shows) : QString::fromUtf8(t.keys).remove('\t');
        EXPECT_EQ(boxes[t.box]->text(), shows);
    }
    if (content)
        ui::replaceText(content, "日间供水");
    ui::press(save);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();

    if (record) {
        const RecordSet r = gConn.query("SELECT 时间 FROM 设备运行记录 WHERE 设备编号 = 'P1' AND 日 = 13");
        ASSERT_EQ(r.count(), 1);
        EXPECT_EQ(r.text(0, "时间"), QString(c.start));
    } else {
        const RecordSet r = gConn.query("SELECT 开始时间, 结束时间, 计划内容 FROM 设备运行时段设置 WHERE 设备 = 'P2'");
        ASSERT_EQ(r.count(), 1);
        EXPECT_EQ(r.text(0, "开始时间"), QString(c.start));
        EXPECT_EQ(r.text(0, "结束时间"), QString(c.end));
        EXPECT_EQ(r.text(0, "计划内容"), QString("日间供水"));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryHourAndMinuteBox, TimeBoxTypingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

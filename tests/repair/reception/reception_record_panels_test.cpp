// A panel the desk opens for the request shown, from the box's "…" or by F4 in the box, belongs
// to that request: another request shown puts it away, so that its 确定 or pick never reaches the
// request shown next. And the appointment's panel opens above its "…", clear of the command
// buttons under it.
#include "../reception_fixture.h"
#include "repair/reception/reception_request_panel.h"
#include "repair/repairman_pick_list.h"
#include "repair/text_box.h"
#include "widgets/datetime_picker.h"
#include <QListWidget>
#include <QTest>
#include <functional>

namespace {

QRect inWindow(const QWidget* c, const QWidget* w) { return QRect(c->mapTo(w, QPoint(0, 0)), c->size()); }

QString named(const QDateTime& t) { return t.isValid() ? t.toString("yyyy-MM-dd HH:mm:ss") : QStringLiteral("Null"); }

}

TEST_F(ReceptionTest, APanelOpenedForOneRequestGoesWhenAnotherIsShown)
{
    gConn.execute("UPDATE PG派工单 SET 预约时间 = ? WHERE 编号 = ?", {QDateTime(QDate(2026, 12, 19), QTime(8, 28)), "00000008"});
    gConn.execute("UPDATE PG派工单 SET 预约时间 = ? WHERE 编号 = ?", {QDateTime(QDate(2026, 11, 14), QTime(8, 28)), "00000002"});
    open();
    ReceptionRequestPanel* p = w->requestPanel;
    const auto stored = [this](const QString& number) {
        const RecordSet o = order(number);
        return QStringList{named(o.dateTime(0, "报修时间")), named(o.dateTime(0, "预约时间")), o.text(0, "维修人")};
    };
    struct Panel {
        const char* what;
        std::function<void()> open;   // opens the panel for the request shown
        PickerPanel* panel;
        std::function<void()> take;   // what its user does next: its 确定, or a pick
    };
    const QList<Panel> panels = {
        {"报修时间's …", [p] { ui::press(p->requestTimeButton); }, w->timePicker,
         [this] { ui::press(w->timePicker->okButton); }},
        {"预约时间's …", [p] { ui::press(p->appointmentButton); }, w->timePicker,
         [this] { ui::press(w->timePicker->okButton); }},
        {"F4 in 预约时间",
         [p] {
             QLineEdit* line = p->appointmentBox->line();
             QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(4, line->height() / 2));
             QTest::keyClick(line, Qt::Key_F4);
         },
         w->timePicker, [this] { ui::press(w->timePicker->okButton); }},
        {"维修人's list", [p] { ui::press(p->repairmanButton); }, w->repairmanPicker,
         [this] { ui::clickItem(w->repairmanPicker->list, "0104"); }},
    };
    // Another request shown: by a click on its row, or by the arrow keys in the list after a
    // click on the row of the request shown (which keeps the panel: the request stays).
    const QList<std::pair<const char*, std::function<void(PickerPanel*)>>> ways = {
        {"a click on another row", [this](PickerPanel*) { click("00000002"); }},
        {"the arrow keys in the list",
         [this](PickerPanel* panel) {
             click("00000008");
             EXPECT_TRUE(panel->isVisible()) << "the same request keeps its panel";
             ui::key(w->workList, rowOf("00000008") > 1 ? Qt::Key_Up : Qt::Key_Down);
         }},
    };
    for (const Panel& panel : panels)
        for (const auto& [way, showAnother] : ways) {
            SCOPED_TRACE(std::string(panel.what) + " | " + way);
            click("00000008");
            ASSERT_EQ(w->shown().number, "00000008");
            panel.open();
            ASSERT_TRUE(panel.panel->isVisible());
            showAnother(panel.panel);
            const QString next = w->shown().number;
            ASSERT_NE(next, "00000008");
            const QStringList before = stored(next);
            const QStringList boxes = {p->requestTimeBox->text(), p->appointmentBox->text(), p->repairmanBox->text()};
            EXPECT_FALSE(panel.panel->isVisible()) << "the panel of 00000008 stays open over " << next.toStdString();
            // Whatever the user then does with it reaches neither the boxes nor the stored request.
            if (panel.panel->isVisible())
                panel.take();
            EXPECT_EQ((QStringList{p->requestTimeBox->text(), p->appointmentBox->text(), p->repairmanBox->text()}), boxes);
            if (p->saveButton->isEnabled())
                ui::press(p->saveButton);
            EXPECT_EQ(stored(next), before);
        }
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join(" | ").toStdString();
}

// A new request begun puts the panel away too: its 确定 would write into the new one.
TEST_F(ReceptionTest, ThePanelGoesAsANewRequestIsBegun)
{
    open();
    ReceptionRequestPanel* p = w->requestPanel;
    click("00000008");
    ui::press(p->appointmentButton);
    ASSERT_TRUE(w->timePicker->isVisible());
    ui::press(p->newButton);
    EXPECT_FALSE(w->timePicker->isVisible());
    const QString now = p->appointmentBox->text();
    if (w->timePicker->isVisible())
        ui::press(w->timePicker->okButton);
    EXPECT_EQ(p->appointmentBox->text(), now);
    ui::press(p->newButton);   // 取消
}

// The request time's panel opens under its "…", the appointment's above its own.
TEST_F(ReceptionTest, TheAppointmentPanelOpensAboveItsDotsClearOfTheCommandButtons)
{
    open();
    ReceptionRequestPanel* p = w->requestPanel;
    click("00000008");
    const struct {
        const char* what;
        QPushButton* dots;
        bool above;
    } cases[] = {{"报修时间", p->requestTimeButton, false}, {"预约时间", p->appointmentButton, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::press(c.dots);
        ASSERT_TRUE(w->timePicker->isVisible());
        const QRect panel = inWindow(w->timePicker, w);
        const QRect dots = inWindow(c.dots, w);
        if (!c.above) {
            EXPECT_EQ(panel.top(), dots.bottom() + 1) << "under its …";
        } else {
            EXPECT_EQ(panel.bottom() + 1, dots.top()) << "its lower edge on the top of its …";
            for (QPushButton* command : {p->newButton, p->saveButton, p->printButton, p->dispatchButton, p->voidButton,
                                         p->printBlankButton, p->exitButton})
                EXPECT_FALSE(panel.intersects(inWindow(command, w))) << "over " << command->text().toStdString();
        }
        ui::key(w->timePicker, Qt::Key_Escape);
        EXPECT_FALSE(w->timePicker->isVisible());
    }
}

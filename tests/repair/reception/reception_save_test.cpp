#include "../reception_fixture.h"
#include "app/repair_order.h"
#include <QScrollBar>
#include <QTest>

namespace {
const QDateTime kRequested(QDate(2026, 11, 8), QTime(20, 56, 53));
const QDateTime kAppointed(QDate(2026, 11, 9), QTime(8, 15, 27));
}

// The editor shows times to the minute; a time the user leaves as shown is stored as it was, to
// the second, however often the request is saved. A time typed anew is stored as typed.
TEST_F(ReceptionTest, ASaveKeepsTheSecondsOfTimesNobodyTouched)
{
    gConn.execute("UPDATE PG派工单 SET 报修时间 = ?, 预约时间 = ? WHERE 编号 = ?", {kRequested, kAppointed, QString("00000002")});
    open();
    click("00000002");
    EXPECT_EQ(w->requestPanel->requestTimeBox->text(), "2026/11/08 20:56");
    EXPECT_EQ(w->requestPanel->appointmentBox->text(), "2026/11/09 08:15");

    typeInto(w->requestPanel->contentBox, "阳台推拉门滑轨损坏");
    ui::press(w->requestPanel->saveButton);
    ASSERT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(order("00000002").text(0, "报修内容"), "阳台推拉门滑轨损坏");
    EXPECT_EQ(order("00000002").dateTime(0, "报修时间"), kRequested);
    EXPECT_EQ(order("00000002").dateTime(0, "预约时间"), kAppointed);

    // Saved again without a change, and again after another click on the order.
    ui::press(w->requestPanel->saveButton);
    click("00000003");
    click("00000002");
    ui::press(w->requestPanel->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(order("00000002").dateTime(0, "报修时间"), kRequested);
    EXPECT_EQ(order("00000002").dateTime(0, "预约时间"), kAppointed);

    // A time typed is stored as typed; the other keeps its seconds. The editor then shows the
    // order as stored.
    typeInto(w->requestPanel->appointmentBox, "2026-11-10 9:30");
    ui::press(w->requestPanel->saveButton);
    EXPECT_EQ(order("00000002").dateTime(0, "预约时间"), QDateTime(QDate(2026, 11, 10), QTime(9, 30)));
    EXPECT_EQ(order("00000002").dateTime(0, "报修时间"), kRequested);
    EXPECT_EQ(w->requestPanel->appointmentBox->text(), "2026/11/10 09:30");
    // Typed over with the same minute: what the user typed, a whole minute.
    typeInto(w->requestPanel->requestTimeBox, "2026-11-08 20:56");
    ui::press(w->requestPanel->saveButton);
    EXPECT_EQ(order("00000002").dateTime(0, "报修时间"), QDateTime(QDate(2026, 11, 8), QTime(20, 56)));
}

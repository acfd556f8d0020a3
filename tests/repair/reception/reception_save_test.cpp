#include "../reception_fixture.h"
#include "app/repair_order.h"
#include "support/local_zone.h"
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

// Ctrl+End and Ctrl+Home jump to the last or first order and leave the list scrolled sideways as
// it was: 任务单编号 and 报修人 stay in view through the moves after them.
TEST_F(ReceptionTest, CtrlEndGoesToTheLastOrderKeepingTheFirstColumnsInView)
{
    using testorders::at;
    for (int i = 10; i < 40; ++i)
        add(QString("%1").arg(i, 8, 10, QChar('0')), {{"报修人", "业主" + QString::number(i)}, {"报修时间", at(13, 9)},
                                                      {"报修内容", "灯不亮"}});
    open();
    w->resize(700, 780);
    QApplication::processEvents();
    FlexGrid* g = w->workList;
    ASSERT_GT(g->horizontalScrollBar()->maximum(), 0) << "the list is to be wider than the window";
    click(g->TextMatrix(1, 2));
    g->setFocus();
    const auto inView = [g](int col) {
        const QRect cell = g->cellRect(g->Row(), col);
        return cell.left() >= 0 && cell.right() <= g->viewport()->width();
    };
    const struct {
        const char* keys;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
    } moves[] = {
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, g->Rows() - 1},
        {"Up", Qt::Key_Up, {}, g->Rows() - 2},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 1},
        {"Down", Qt::Key_Down, {}, 2},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, g->Rows() - 1},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.keys);
        QTest::keyClick(g, m.key, m.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(g->Row(), m.row);
        EXPECT_EQ(w->requestPanel->numberBox->text(), g->TextMatrix(m.row, 2));
        EXPECT_EQ(g->horizontalScrollBar()->value(), 0);
        EXPECT_TRUE(inView(2));   // 任务单编号
        EXPECT_TRUE(inView(4));   // 报修人
    }
}

// A click on the order the editor shows keeps what is typed, without a question; it is saved as
// typed.
TEST_F(ReceptionTest, AClickOnTheShownOrderKeepsItsEditWithoutAsking)
{
    open();
    click("00000008");
    typeInto(w->requestPanel->contentBox, "改过的内容");
    dialogs->clear();
    click("00000008");
    ui::clickCell(w->workList, rowOf("00000008"), 5);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(w->requestPanel->numberBox->text(), "00000008");
    EXPECT_EQ(w->requestPanel->contentBox->text(), "改过的内容");
    EXPECT_EQ(w->workList->Row(), rowOf("00000008"));
    ui::press(w->requestPanel->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(order("00000008").text(0, "报修内容"), "改过的内容");
    // Another order still asks first.
    typeInto(w->requestPanel->contentBox, "再改一次");
    dialogs->answers.enqueue(vbNo);
    click("00000005");
    EXPECT_EQ(dialogs->texts(), QStringList{"任务单00000008的修改还没有保存，放弃修改吗？"});
    EXPECT_EQ(w->requestPanel->contentBox->text(), "再改一次");
    typeInto(w->requestPanel->contentBox, "改过的内容");   // nothing left to ask about at the close
}

// Times another program wrote with milliseconds, or as ISO times with "T" and a zone, are listed
// and shown in the editor (as the local time of the moment named); a save of another field
// writes them back to the letter.
TEST_F(ReceptionTest, StoredTimesWithMillisecondsOrAZoneAreShownAndKeptAsWritten)
{
    if (testingOnPostgres())
        GTEST_SKIP() << "the server's time columns keep neither milliseconds nor a zone";
    const LocalZone china("CST-8");
    const struct {
        const char* number;
        QString requested, appointed;
        const char *requestShown, *appointmentShown;
    } cases[] = {
        {"00000002", "2026-11-12T08:06:15+08:00", "2026-11-13 08:06:15.250", "2026/11/12 08:06", "2026/11/13 08:06"},
        {"00000008", "2026-11-12T00:06:15Z", "2026-11-13T09:30:00.125+08:00", "2026/11/12 08:06", "2026/11/13 09:30"},
    };
    for (const auto& c : cases)
        gConn.execute("UPDATE PG派工单 SET 报修时间 = ?, 预约时间 = ? WHERE 编号 = ?", {c.requested, c.appointed, QString(c.number)});
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const int row = rowOf(c.number);
        ASSERT_GT(row, 0);
        EXPECT_EQ(w->workList->TextMatrix(row, 7), c.requestShown);
        EXPECT_EQ(w->workList->TextMatrix(row, 10), c.appointmentShown);
        click(c.number);
        EXPECT_EQ(w->requestPanel->requestTimeBox->text(), c.requestShown);
        EXPECT_EQ(w->requestPanel->appointmentBox->text(), c.appointmentShown);
        EXPECT_EQ(w->requestPanel->requestTimeBox->toolTip(), "");
        typeInto(w->requestPanel->contentBox, "只改报修内容");
        ui::press(w->requestPanel->saveButton);
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
        const RecordSet o = order(c.number);
        EXPECT_EQ(o.text(0, "报修内容"), "只改报修内容");
        EXPECT_EQ(o.text(0, "报修时间"), c.requested);
        EXPECT_EQ(o.text(0, "预约时间"), c.appointed);
    }
}

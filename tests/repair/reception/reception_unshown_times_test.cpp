#include "../reception_fixture.h"
#include "app/repair_order.h"
#include <QToolTip>

// Times another program stored that the program cannot show: dates before the common era, years
// past 9999 and 'infinity' (which the server's time columns hold), and on the embedded database
// also an integer. They show empty with the stored text on hover, and stay stored as they are.

namespace {
// Texts as each database hands them back (the server's own forms).
const char* const kUnshownTimes[] = {"4713-01-01 00:00:00 BC", "294276-12-31 23:59:59", "infinity"};

QString storedText(const QString& number, const char* column)
{
    return gConn.query(QStringLiteral("SELECT %1 FROM PG派工单 WHERE 编号 = ?").arg(QString::fromUtf8(column)), {number})
        .text(0, QString::fromUtf8(column));
}

bool isNull(const QString& number, const char* column)
{
    return gConn
               .scalar(QStringLiteral("SELECT COUNT(*) FROM PG派工单 WHERE 编号 = ? AND %1 IS NULL").arg(QString::fromUtf8(column)),
                       {number})
               .toInt()
        == 1;
}
}

// A request's 报修时间 or 预约时间 the program cannot show is told in the list and in its box, and a
// save with nothing touched, or with another field changed, leaves it as stored.
TEST_F(ReceptionTest, ATimeTheProgramCannotShowIsToldAndKeptByASave)
{
    open();
    const struct {
        const char* column;
        int listCol;
        TextBox* box;
    } columns[] = {
        {"报修时间", 7, w->requestPanel->requestTimeBox},
        {"预约时间", 10, w->requestPanel->appointmentBox},
    };
    for (const auto& c : columns) {
        for (const char* stored : kUnshownTimes) {
            SCOPED_TRACE(std::string(c.column) + " " + stored);
            gConn.execute(QStringLiteral("UPDATE PG派工单 SET %1 = ? WHERE 编号 = ?").arg(QString::fromUtf8(c.column)),
                          {QString::fromUtf8(stored), QString("00000008")});
            EXPECT_EQ(storedText("00000008", c.column), QString::fromUtf8(stored));
            // The order read afresh by a click, its line with it.
            click("00000002");
            click("00000008");
            const QString tip = QString::fromUtf8(c.column) + "不是有效的日期时间：" + QString::fromUtf8(stored);
            FlexGrid* g = w->workList;
            const int row = rowOf("00000008");
            EXPECT_EQ(g->TextMatrix(row, c.listCol), "");
            ui::hover(g->viewport(), g->cellRect(row, c.listCol).center());
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text(), tip);
            EXPECT_EQ(c.box->text(), "");
            EXPECT_EQ(c.box->toolTip(), tip);
            ASSERT_TRUE(w->requestPanel->saveButton->isEnabled());
            ui::press(w->requestPanel->saveButton);
            EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
            EXPECT_FALSE(isNull("00000008", c.column));
            EXPECT_EQ(storedText("00000008", c.column), QString::fromUtf8(stored));
            // Shown again as stored after the save.
            EXPECT_EQ(c.box->toolTip(), tip);
            typeInto(w->requestPanel->phoneBox, "13800000000");
            ui::press(w->requestPanel->saveButton);
            EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
            EXPECT_EQ(order("00000008").text(0, "联系电话"), "13800000000");
            EXPECT_EQ(storedText("00000008", c.column), QString::fromUtf8(stored));
            typeInto(w->requestPanel->phoneBox, "0571-86001201");
            ui::press(w->requestPanel->saveButton);
        }
        gConn.execute(QStringLiteral("UPDATE PG派工单 SET %1 = ? WHERE 编号 = ?").arg(QString::fromUtf8(c.column)),
                      {testorders::at(13, 8), QString("00000008")});
    }
}

// 派工日期 holding what is no time (an integer another program wrote as a Unix time, or a time the
// program cannot show) is a dispatch as the save's guard reads it: the list shows the request
// dispatched with the stored value on hover, and 确定 and 派工 stay grey instead of being refused
// as if another desk had dispatched it meanwhile.
TEST_F(ReceptionTest, ADispatchTimeThatIsNoTimeShowsTheRequestDispatched)
{
    QList<QVariant> values = {QString("infinity")};
    if (!testingOnPostgres())
        values.prepend(qint64(1700000000));
    for (const QVariant& v : values) {
        SCOPED_TRACE(v.toString().toStdString());
        gConn.execute("UPDATE PG派工单 SET 派工日期 = ?, 派工人 = ?, 维修人 = ? WHERE 编号 = ?",
                      {v, QString("张伟"), QString("0104"), QString("00000008")});
        open();
        FlexGrid* g = w->workList;
        const int row = rowOf("00000008");
        ASSERT_GT(row, 0);
        EXPECT_EQ(w->rowState(row), 1);
        ui::hover(g->viewport(), g->cellRect(row, 12).center());
        EXPECT_EQ(QToolTip::text(), "派工时间不是有效的日期时间：" + v.toString());
        click("00000008");
        EXPECT_FALSE(w->requestPanel->saveButton->isEnabled());
        EXPECT_FALSE(w->requestPanel->dispatchButton->isEnabled());
        // Clicked all the same, it does nothing.
        for (int click = 0; click < 2; ++click)
            ui::mouseClick(w->requestPanel->saveButton, w->requestPanel->saveButton->rect().center());
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
        EXPECT_EQ(storedText("00000008", "派工日期"), v.toString());
        w->Unload();
    }
}

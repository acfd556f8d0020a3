// A request ticked "由上级派工" but never handed up, by the two people who handle it: the
// receptionist (0102) at 报修接待及派工 and the superior dispatcher (0103) at 派工处理.
#include "../reception_fixture.h"
#include "app/globals.h"
#include "repair/dispatch/dispatch_window.h"
#include "widgets/staff_picker.h"

namespace {

const QDateTime kNow(QDate(2026, 12, 13), QTime(10, 0));

// What the list and the editor show of an order after a click on its row.
struct Shown {
    QString dispatchCell;
    int picture;
    bool save, dispatch;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* os)
{
    *os << '"' << s.dispatchCell.toStdString() << "\" picture " << s.picture << " save " << s.save << " dispatch "
        << s.dispatch;
}

class HandUpTest : public ReceptionTest {
protected:
    void SetUp() override
    {
        ReceptionTest::SetUp();
        // Stored by an earlier version: the box ticked at the first save, no time of handing up.
        add("00000010", {{"报修人", "钱多多"}, {"报修时间", testorders::at(12, 9)}, {"报修内容", "卫生间漏水"},
                         {"上级派工", 1}});
        add("00000011", {{"报修人", "孙小美"}, {"报修时间", testorders::at(12, 9)}, {"报修内容", "门锁坏了"},
                         {"上级派工", 1}});
        setIdentity({"0102", "李秀英", "D01", "工程部", "P0102", "报修接待员", "C1", "职能部门", "G2", "操作岗"});
    }
    Shown clicked(const QString& number)
    {
        click(number);
        const int row = rowOf(number);
        return {w->workList->TextMatrix(row, 12), w->rowState(row), w->requestPanel->saveButton->isEnabled(),
                w->requestPanel->dispatchButton->isEnabled()};
    }
    QStringList dispatcherList(DispatchWindow* d) const
    {
        QStringList out;
        for (int r = 1; r < d->workList->Rows(); ++r)
            out << d->workList->TextMatrix(r, DispatchWindow::ColNumber);
        return out;
    }
};

}

TEST_F(HandUpTest, ATickedRequestIsHandedUpWithItsTimeAndDispatchedUpstairs)
{
    open();
    // A new request ticked before its first save: stored with the tick, still waiting at the desk.
    ui::press(w->requestPanel->newButton);
    typeInto(w->requestPanel->requesterBox, "丁一");
    typeInto(w->requestPanel->contentBox, "热水器不出热水");
    ui::press(w->requestPanel->handUpCheck);
    ui::press(w->requestPanel->saveButton);
    ASSERT_EQ(w->requestPanel->numberBox->text(), "00000012");
    RecordSet o = order("00000012");
    EXPECT_EQ(o.toInt(0, "上级派工"), 1);
    EXPECT_TRUE(o.isNull(0, "提交上级派工日期"));
    EXPECT_TRUE(w->requestPanel->handUpCheck->isChecked());
    EXPECT_TRUE(w->requestPanel->dispatchButton->isEnabled());

    // That order and the one stored the old way show as new: savable and ready to hand up.
    const Shown waiting{"", 0, true, true};
    EXPECT_EQ(clicked("00000012"), waiting);
    EXPECT_EQ(clicked("00000010"), waiting);
    EXPECT_TRUE(w->requestPanel->handUpCheck->isChecked());

    // 派工/提交上级 with the box ticked hands each up, with the time.
    for (const char* number : {"00000012", "00000010"}) {
        SCOPED_TRACE(number);
        click(number);
        ui::press(w->requestPanel->dispatchButton);
        o = order(number);
        EXPECT_EQ(o.dateTime(0, "提交上级派工日期"), kNow);
        EXPECT_EQ(o.toInt(0, "上级派工"), 1);
        EXPECT_TRUE(o.isNull(0, "派工日期"));
        EXPECT_EQ(clicked(number), (Shown{"提交2026/12/13 10:00", 3, false, false}));
    }

    // The other old order: the box cleared and a repairman chosen, the desk dispatches it itself.
    click("00000011");
    ui::press(w->requestPanel->handUpCheck);
    chooseStaff("0104");
    ui::press(w->requestPanel->dispatchButton);
    o = order("00000011");
    EXPECT_EQ(o.dateTime(0, "派工日期"), kNow);
    EXPECT_EQ(o.text(0, "维修人"), "0104");
    EXPECT_EQ(o.text(0, "派工人"), "李秀英");
    EXPECT_EQ(o.toInt(0, "上级派工"), 0);
    EXPECT_TRUE(o.isNull(0, "提交上级派工日期"));
    EXPECT_EQ(clicked("00000011"), (Shown{"2026/12/13 10:00", 1, false, false}));
    EXPECT_FALSE(w->requestPanel->handUpCheck->isChecked());
    ui::press(w->requestPanel->exitButton);

    // The superior dispatcher finds the two handed up and dispatches the new one.
    setIdentity({"0103", "张伟", "D01", "工程部", "P0103", "派工调度员", "C1", "职能部门", "G2", "操作岗"});
    auto* d = Forms::show<DispatchWindow>();
    d->resize(1280, 780);
    d->activateWindow();
    QApplication::processEvents();
    const QStringList listed = dispatcherList(d);
    EXPECT_TRUE(listed.contains("00000012"));
    EXPECT_TRUE(listed.contains("00000010"));
    EXPECT_FALSE(listed.contains("00000011"));
    const int row = listed.indexOf("00000012") + 1;
    ASSERT_GT(row, 0);
    ui::clickCell(d->workList, row, DispatchWindow::ColNumber);
    ui::press(d->repairmanButton);
    ui::clickNode(d->staffPicker->tree, d->staffPicker->tree->node("Y0105@01"));
    ui::press(d->dispatchButton);
    o = order("00000012");
    EXPECT_EQ(o.dateTime(0, "派工日期"), kNow);
    EXPECT_EQ(o.text(0, "维修人"), "0105");
    EXPECT_EQ(o.text(0, "派工人"), "张伟");
    EXPECT_EQ(o.toInt(0, "上级派工"), 1);
    EXPECT_EQ(o.dateTime(0, "提交上级派工日期"), kNow);
}

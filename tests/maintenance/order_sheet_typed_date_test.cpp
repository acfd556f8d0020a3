// A date typed into the order sheet's calendar, whose days are those of the window's month, on the
// workstation's Chinese short date: a day of the month in the program's forms is taken by Enter or
// Tab, any other is refused with the box as it was; the arrows' moves are given up by Esc.
#include "order_fixture.h"
#include <QCalendarWidget>
#include <QLabel>
#include <QTest>

namespace {
class ChineseShortDate {
public:
    ChineseShortDate() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }
    ~ChineseShortDate() { QLocale::setDefault(QLocale::c()); }
};
}

TEST_F(OrderWindowTest, ADateTypedIntoTheSheetsCalendarIsTakenOrRefused)
{
    ChineseShortDate desk;
    OrderWindow* w = openGeneratedOrder();
    QCalendarWidget* calendar = w->sheet->calendar;
    QWidget* dateBox = w->sheet->box(WorkDate);
    const auto told = [calendar] {
        QString text;
        for (const QLabel* l : calendar->findChildren<QLabel*>())
            if (l->isVisible())
                text += l->text();
        return text;
    };
    const auto typeAndEnd = [&](const char* typed, Qt::Key end) {
        dateBox->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dateBox, Qt::Key_F4);
        EXPECT_TRUE(calendar->isVisible());
        for (const char c : QByteArray(typed))
            QTest::keyClick(QApplication::focusWidget(), c);
        QTest::keyClick(QApplication::focusWidget(), end);
        QApplication::processEvents();
    };
    const struct {
        const char* typed;
        Qt::Key end;
        const char* held;
        const char* refusal;   // what the calendar tells; empty: taken or given up
    } cases[] = {
        {"2026/12/20", Qt::Key_Return, "2026-12-20", ""},
        {"20261221", Qt::Key_Tab, "2026-12-21", ""},
        {"2026-12-22", Qt::Key_Escape, "2026-12-21", ""},
        // Outside the month, a year alone: refused saying why, the calendar left open on its day.
        {"2027/3/15", Qt::Key_Return, "2026-12-21", "维保日期只能是2026-12-01至2026-12-31的日期"},
        {"20270315", Qt::Key_Tab, "2026-12-21", "维保日期只能是2026-12-01至2026-12-31的日期"},
        {"2021", Qt::Key_Return, "2026-12-21", "不是有效的日期"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        typeAndEnd(c.typed, c.end);
        EXPECT_TRUE(box(w, WorkDate).startsWith(c.held)) << box(w, WorkDate).toStdString();
        if (*c.refusal) {
            EXPECT_TRUE(calendar->isVisible());
            EXPECT_TRUE(told().contains(QString::fromUtf8(c.refusal))) << "told: " << told().toStdString();
        }
        for (int i = 0; i < 2 && calendar->isVisible(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(calendar->isVisible());
        EXPECT_TRUE(w->sheetPanel->isVisible()) << "Esc closed the sheet";
    }
    // The arrows' moves given up by Esc.
    dateBox->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dateBox, Qt::Key_F4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(box(w, WorkDate).startsWith("2026-12-21"));
}

// A day after the month typed into 完成时间's calendar is refused naming the box and the days the
// calendar offers, the box left as it was.
TEST_F(OrderWindowTest, ADayTheCalendarDoesNotOfferIsRefusedSayingWhy)
{
    OrderWindow* w = openDispatchedOrder();
    QCalendarWidget* calendar = w->sheet->calendar;
    QWidget* done = w->sheet->box(DoneDate);
    const QString before = box(w, DoneDate);
    done->setFocus(Qt::TabFocusReason);
    QTest::keyClick(done, Qt::Key_F4);
    ASSERT_TRUE(calendar->isVisible());
    for (const char c : QByteArray("20270105"))
        QTest::keyClick(QApplication::focusWidget(), c);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    auto* frame = calendar->findChild<QLabel*>("typedDate");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->text(), "20270105\n完成时间只能是2026-12-01至2026-12-31的日期");
    EXPECT_EQ(box(w, DoneDate), before);
}

// A click on a day 完成时间's calendar shows grey, after or before the month, is refused as a typed
// one is, the box left as it was and the keys in the calendar; Esc takes back what it says alone,
// and a day of the month is then taken by a click.
TEST_F(OrderWindowTest, AGreyDayClickedIsRefusedSayingWhy)
{
    OrderWindow* w = openDispatchedOrder();
    QCalendarWidget* calendar = w->sheet->calendar;
    QWidget* done = w->sheet->box(DoneDate);
    const QString before = box(w, DoneDate);
    for (const QDate grey : {QDate(2027, 1, 5), QDate(2026, 11, 30)}) {
        SCOPED_TRACE(grey.toString(Qt::ISODate).toStdString());
        done->setFocus(Qt::TabFocusReason);
        QTest::keyClick(done, Qt::Key_F4);
        ASSERT_TRUE(calendar->isVisible());
        ui::clickShownDay(calendar, grey);
        auto* frame = calendar->findChild<QLabel*>("typedDate");
        ASSERT_NE(frame, nullptr) << "refused without a word";
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(frame->text(), grey.toString(Qt::ISODate) + "\n完成时间只能是2026-12-01至2026-12-31的日期");
        EXPECT_TRUE(calendar->isVisible());
        EXPECT_TRUE(calendar->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(box(w, DoneDate), before);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(frame->isVisible());
        EXPECT_TRUE(calendar->isVisible()) << "Esc took back what was told alone";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(calendar->isVisible());
        EXPECT_EQ(box(w, DoneDate), before);
    }
    done->setFocus(Qt::TabFocusReason);
    QTest::keyClick(done, Qt::Key_F4);
    ui::clickShownDay(calendar, QDate(2026, 12, 20));
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_TRUE(box(w, DoneDate).startsWith("2026-12-20")) << box(w, DoneDate).toStdString();
}

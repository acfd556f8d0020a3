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
        bool refused;
    } cases[] = {
        {"2026/12/20", Qt::Key_Return, "2026-12-20", false},
        {"20261221", Qt::Key_Tab, "2026-12-21", false},
        {"2026-12-22", Qt::Key_Escape, "2026-12-21", false},
        // Outside the month, a year alone: refused, the calendar left open on its day.
        {"2027/3/15", Qt::Key_Return, "2026-12-21", true},
        {"20270315", Qt::Key_Tab, "2026-12-21", true},
        {"2021", Qt::Key_Return, "2026-12-21", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        typeAndEnd(c.typed, c.end);
        EXPECT_TRUE(box(w, WorkDate).startsWith(c.held)) << box(w, WorkDate).toStdString();
        if (c.refused) {
            EXPECT_TRUE(calendar->isVisible());
            bool told = false;
            for (const QLabel* l : calendar->findChildren<QLabel*>())
                told = told || (l->isVisible() && l->text().contains("不是有效的日期"));
            EXPECT_TRUE(told) << "the refusal is not told";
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

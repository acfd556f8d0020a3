/*
 * Drives the closing window's date and time picker with synthetic mouse clicks and key presses,
 * checking where it opens, what it writes back and when it goes away. The fixture selects one demo
 * order and opens its closing panel, and both tests then open the picker through a time box and
 * the button beside it. Window activation must come before those clicks, because the checks read
 * the application's focus widget.
 */
#include "platform/flexgrid.h"
#include "repair/closing_window.h"
#include "support/db_fixture.h"
#include "widgets/datetime_picker.h"
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QScreen>

namespace {

// The closing panel of an order open at the closing desk, its time boxes reached with real
// clicks (the focus moves as the user's does).
class ClosingTimePickerTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"01", "02", "20", "21", "22", "30", "33", "34", "40", "41"});
        w = Forms::show<frm报修销单>();
        // Inside the screen, as the maximised window is.
        w->resize(w->screen()->availableGeometry().size() - QSize(10, 10));
        w->show();
        w->activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus checks in openPicker would fail without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        // Row 0 is the header, so the search starts at 1, and a missing order leaves -1 and stops
        // the set-up before anything is clicked.
        int row = -1;
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            if (w->MSFlexGrid1->TextMatrix(r, 1) == "00000301")
                row = r;
        ASSERT_GT(row, 0);
        QTest::mouseClick(w->MSFlexGrid1->viewport(), Qt::LeftButton, {}, w->MSFlexGrid1->cellRect(row, 1).center());
        ASSERT_TRUE(w->Command26->isEnabled());
        QTest::mouseClick(w->Command26, Qt::LeftButton);
        ASSERT_TRUE(w->Picture8->isVisible());
    }
    void TearDown() override
    {
        // The QPointer turns null once the window is destroyed, so a window a test has already
        // unloaded and deleted is not touched again.
        if (w)
            w->Unload();
        DbTest::TearDown();
    }
    // Clicks into the time box, then on the "…" button that shows beside it.
    void openPicker(QLineEdit* box, QPushButton* button)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), box);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(w->Picture4->isVisible());
    }
    // Brings widgets with different parents into the window's coordinates so their rectangles can
    // be compared; mapTo needs x to be a descendant of w.
    QRect inWindow(const QWidget* x) const { return QRect(x->mapTo(w, QPoint(0, 0)), x->size()); }
    QPointer<frm报修销单> w;
};

}

TEST_F(ClosingTimePickerTest, OpensUnderItsButtonWholeAndClearOfThePanelsTitle)
{
    QLabel* title = nullptr;
    for (QLabel* l : w->Picture8->findChildren<QLabel*>())
        if (l->text() == "维修记录")
            title = l;
    ASSERT_NE(title, nullptr);
    for (auto [box, button] : {std::pair{w->Text2(0), w->Command9}, std::pair{w->Text2(1), w->Command10}}) {
        SCOPED_TRACE(button == w->Command9 ? "到达时间" : "完成时间");
        openPicker(box, button);
        const QRect picker = inWindow(w->Picture4);
        // QRect::bottom() is top + height - 1: a button at 100, 24 high, has bottom 123, and the
        // picker must start at 124.
        const QRect under = inWindow(button);
        // On the button's left edge, unless that would run past the window's right edge.
        EXPECT_EQ(picker.top(), under.bottom() + 1);
        EXPECT_EQ(picker.left(), std::min(under.left(), w->width() - picker.width()));
        EXPECT_TRUE(picker.width() >= w->Picture4->sizeHint().width() && picker.height() >= w->Picture4->sizeHint().height())
            << picker.width() << "x" << picker.height();
        EXPECT_TRUE(w->rect().contains(picker));
        EXPECT_FALSE(picker.intersects(inWindow(title)));
        // The focus is in the picker's value box: Esc is its 取消.
        EXPECT_EQ(QApplication::focusWidget(), w->Picture4->Text3);
        // Esc must close the picker alone, as the next pass needs the panel still open to reach
        // the second box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(w->Picture4->isVisible());
        EXPECT_TRUE(w->Picture8->isVisible());
    }
}

TEST_F(ClosingTimePickerTest, APickedTimeFillsItsBoxAndClosingThePanelOrTheWindowClosesThePicker)
{
    openPicker(w->Text2(1), w->Command10);
    QTest::mouseClick(w->Picture4->Label2(16), Qt::LeftButton);
    QTest::mouseClick(w->Picture4->Command7, Qt::LeftButton);
    EXPECT_FALSE(w->Picture4->isVisible());
    // Only the hour clicked is checked, the date part being left open.
    EXPECT_TRUE(w->Text2(1)->text().endsWith(" 16:00")) << w->Text2(1)->text().toStdString();

    openPicker(w->Text2(0), w->Command9);
    QTest::mouseClick(w->Command27, Qt::LeftButton);
    EXPECT_FALSE(w->Picture8->isVisible());
    EXPECT_FALSE(w->Picture4->isVisible());

    QTest::mouseClick(w->Command26, Qt::LeftButton);
    openPicker(w->Text2(0), w->Command9);
    // Taken before Unload, since the picker can't be reached through w once the window is gone.
    QPointer<DateTimePicker> picker = w->Picture4;
    w->Unload();
    // Deferred deletions wait for the event loop, which isn't running here, so they are delivered
    // by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(picker.isNull());
}

/*
 * Drives the closing desk's window with real mouse clicks to check the pop-up in which a date and
 * time are picked for the record panel's arrival and completion boxes. The fixture loads demo
 * rows, selects order 00000301 and opens its record panel, so each test starts with that panel
 * showing. From there a helper goes from box to button to picker. The tests check where the picker
 * lands, what Escape and its OK button do, and that it goes away with the panel and with the
 * window.
 */
#include "platform/flexgrid.h"
#include "repair/closing/closing_record_panel.h"
#include "repair/closing/closing_window.h"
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
        w = Forms::show<ClosingWindow>();
        // Inside the screen, as the maximised window is.
        w->resize(w->screen()->availableGeometry().size() - QSize(10, 10));
        w->show();
        w->activateWindow();
        // Focus is checked later, and no widget has it until the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        int row = -1;
        // Row 0 is the heading, so the search starts at 1 and a row left at -1 means the order is
        // not listed.
        for (int r = 1; r < w->workList->Rows(); ++r)
            if (w->workList->TextMatrix(r, 1) == "00000301")
                row = r;
        ASSERT_GT(row, 0);
        QTest::mouseClick(w->workList->viewport(), Qt::LeftButton, {}, w->workList->cellRect(row, 1).center());
        ASSERT_TRUE(w->closeOrderButton->isEnabled());
        QTest::mouseClick(w->closeOrderButton, Qt::LeftButton);
        ASSERT_TRUE(w->recordPanel->isVisible());
    }
    void TearDown() override
    {
        // A QPointer turns null once its window is destroyed, so a test may unload the window
        // itself.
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
        ASSERT_TRUE(w->recordPanel->timePicker->isVisible());
    }
    // Maps a widget's rectangle into window coordinates, so that widgets with different parents
    // can be compared.
    QRect inWindow(const QWidget* x) const { return QRect(x->mapTo(w, QPoint(0, 0)), x->size()); }
    QPointer<ClosingWindow> w;
};

}

TEST_F(ClosingTimePickerTest, OpensUnderItsButtonWholeAndClearOfThePanelsTitle)
{
    QLabel* title = nullptr;
    for (QLabel* l : w->recordPanel->findChildren<QLabel*>())
        if (l->text() == "维修记录")
            title = l;
    ASSERT_NE(title, nullptr);
    for (auto [box, button] : {std::pair{w->recordPanel->arrivalTimeBox, w->recordPanel->arrivalPickButton}, std::pair{w->recordPanel->completionTimeBox, w->recordPanel->completionPickButton}}) {
        SCOPED_TRACE(button == w->recordPanel->arrivalPickButton ? "到达时间" : "完成时间");
        openPicker(box, button);
        const QRect picker = inWindow(w->recordPanel->timePicker);
        const QRect under = inWindow(button);
        // On the button's left edge, unless that would run past the window's or the screen's
        // right edge (the window may be wider than the little screen of these tests).
        const int rightEdge = std::min(w->width(), w->mapFromGlobal(w->screen()->availableGeometry().topRight()).x() + 1);
        // QRect::bottom() is the last row inside the rectangle, so the first free row below the
        // button is bottom() + 1.
        EXPECT_EQ(picker.top(), under.bottom() + 1);
        // With the button at 900, the edge at 1000 and a picker 240 wide, the left edge is
        // min(900, 760) = 760.
        EXPECT_EQ(picker.left(), std::min(under.left(), rightEdge - picker.width()));
        EXPECT_TRUE(picker.width() >= w->recordPanel->timePicker->sizeHint().width() && picker.height() >= w->recordPanel->timePicker->sizeHint().height())
            << picker.width() << "x" << picker.height();
        EXPECT_TRUE(w->rect().contains(picker));
        EXPECT_FALSE(picker.intersects(inWindow(title)));
        // The focus is in the picker's value box: Esc is its 取消.
        EXPECT_EQ(QApplication::focusWidget(), w->recordPanel->timePicker->valueBox);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(w->recordPanel->timePicker->isVisible());
        EXPECT_TRUE(w->recordPanel->isVisible());
    }
}

TEST_F(ClosingTimePickerTest, APickedTimeFillsItsBoxAndClosingThePanelOrTheWindowClosesThePicker)
{
    openPicker(w->recordPanel->completionTimeBox, w->recordPanel->completionPickButton);
    QTest::mouseClick(w->recordPanel->timePicker->hourButtons(16), Qt::LeftButton);
    QTest::mouseClick(w->recordPanel->timePicker->okButton, Qt::LeftButton);
    EXPECT_FALSE(w->recordPanel->timePicker->isVisible());
    // Comparing the ending alone leaves open which day the picker filled in.
    EXPECT_TRUE(w->recordPanel->completionTimeBox->text().endsWith(" 16:00")) << w->recordPanel->completionTimeBox->text().toStdString();

    openPicker(w->recordPanel->arrivalTimeBox, w->recordPanel->arrivalPickButton);
    QTest::mouseClick(w->recordPanel->closeButton, Qt::LeftButton);
    EXPECT_FALSE(w->recordPanel->isVisible());
    EXPECT_FALSE(w->recordPanel->timePicker->isVisible());

    QTest::mouseClick(w->closeOrderButton, Qt::LeftButton);
    openPicker(w->recordPanel->arrivalTimeBox, w->recordPanel->arrivalPickButton);
    QPointer<DateTimePicker> picker = w->recordPanel->timePicker;
    w->Unload();
    // Deferred deletions wait for an event loop, which does not run here, so they are delivered by
    // hand before the pointer is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(picker.isNull());
}

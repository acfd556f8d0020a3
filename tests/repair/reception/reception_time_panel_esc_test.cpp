// The date and time panel put away by Esc gives the keys back to the time box with its text
// selected, as Tab reaches a box: a key typed next replaces the time, it never goes in front of
// it (a "7" made "72026-12-12 08:06").
#include "../reception_fixture.h"
#include "repair/reception/reception_request_panel.h"
#include "repair/text_box.h"
#include "widgets/datetime_picker.h"
#include <QTest>

namespace {

class ReceptionTimePanelEscTest : public ReceptionTest {
protected:
    void SetUp() override
    {
        ReceptionTest::SetUp();
        setIdentity({"0102", "李秀英", "D01", "工程部", "P0102", "报修接待员", "C1", "职能部门", "G2", "操作岗"});
    }
};

}

TEST_F(ReceptionTimePanelEscTest, EscGivesTheBoxBackWithItsTextSelected)
{
    open();
    ReceptionRequestPanel* p = w->requestPanel;
    ui::press(p->newButton);
    for (TextBox* box : {p->requestTimeBox, p->appointmentBox})
        for (const char* reached : {"Tab", "a click before the text", "a click after it"}) {
            SCOPED_TRACE(std::string(reached));
            QLineEdit* line = box->line();
            box->setText("2026-12-12 08:06");
            const std::string how = reached;
            if (how == "Tab") {
                line->setFocus(Qt::TabFocusReason);
            } else {
                const QPoint at(how == "a click before the text" ? 2 : line->width() - 4, line->height() / 2);
                QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, at);
            }
            QApplication::processEvents();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
            ASSERT_TRUE(w->timePicker->isVisible());
            // Something typed in the panel, then given up.
            QTest::keyClicks(QApplication::focusWidget(), "2026");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            // The panel goes and hands the keys back as the event loop next runs.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !w->timePicker->isVisible() && QApplication::focusWidget() == line; }, 5000));
            EXPECT_FALSE(w->timePicker->isVisible());
            ASSERT_EQ(QApplication::focusWidget(), line);
            EXPECT_EQ(line->text(), "2026-12-12 08:06");
            EXPECT_EQ(line->selectedText(), "2026-12-12 08:06");
            QTest::keyClick(line, '7');
            EXPECT_EQ(line->text(), "7");
        }
    dialogs->answers.enqueue(vbYes);
}

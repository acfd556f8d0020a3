// The signer box of the closing panel: ticking "有报修人签字" offers the requester's name, and
// what the closer types next replaces it rather than adding to it.
#include "platform/flexgrid.h"
#include "repair/closing/closing_record_panel.h"
#include "repair/closing/closing_window.h"
#include "support/db_fixture.h"
#include "../ui_driver.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Puts the test at the closing panel of order 00000301 from the demo data, with the window laid
// out and active so that clicks and keys reach real widgets.
class ClosingSignerTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"01", "02", "20", "21", "22", "30", "33", "34", "40", "41"});
        w = Forms::show<ClosingWindow>();
        w->resize(1400, 900);
        w->show();
        w->activateWindow();
        // Row 0 holds the headings. The order is found by its number, so the sort order of the
        // list does not matter.
        for (int r = 1; r < w->workList->Rows(); ++r)
            if (w->workList->TextMatrix(r, 1) == "00000301")
                ui::clickCell(w->workList, r, 1);
        ui::press(w->closeOrderButton);
    }
    void TearDown() override
    {
        // The window is unloaded before the base class tears the database down. It stays null when
        // SetUp stops before the window is shown.
        if (w)
            w->Unload();
        DbTest::TearDown();
    }
    // Keys typed go where the window's focus is.
    void typeOn(const QString& text)
    {
        QWidget* focus = w->focusWidget();
        ASSERT_NE(focus, nullptr);
        ui::type(focus, text);
    }
    ClosingWindow* w = nullptr;
};
}

TEST_F(ClosingSignerTest, TickingOffersTheRequesterAndTypingReplacesIt)
{
    ASSERT_TRUE(w->recordPanel->signedCheck->isVisible());
    ASSERT_EQ(w->requesterBox->text(), "钱美玲");
    // Typing nothing leaves the offered name, typing the same name must not double it, and another
    // name takes its place.
    const struct {
        const char* typed;
        const char* signer;
    } cases[] = {{"", "钱美玲"}, {"钱美玲", "钱美玲"}, {"钱小玲", "钱小玲"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // From the second round on the box is still ticked, and unticking it has to empty the
        // signer again.
        if (w->recordPanel->signedCheck->isChecked())
            ui::press(w->recordPanel->signedCheck);
        EXPECT_EQ(w->recordPanel->signerBox->text(), "");
        ui::press(w->recordPanel->signedCheck);
        EXPECT_EQ(w->recordPanel->signerBox->text(), "钱美玲");
        typeOn(QString::fromUtf8(c.typed));
        EXPECT_EQ(w->recordPanel->signerBox->text(), QString::fromUtf8(c.signer));
    }

    // A name typed before ticking is kept.
    ui::press(w->recordPanel->signedCheck);
    w->recordPanel->signerBox->setFocus();
    ui::type(w->recordPanel->signerBox, "钱");
    ui::press(w->recordPanel->signedCheck);
    EXPECT_EQ(w->recordPanel->signerBox->text(), "钱");
}

// The calendar beside the payment plan's date cell: the first day picked with the mouse in the
// window just opened goes into the cell, as every later one does.
#include "platform/flexgrid.h"
#include "projects/transactions/transaction_panel.h"
#include "projects/transactions/transaction_plan.h"
#include "projects/transactions/transaction_team_page.h"
#include "projects/transactions/transaction_window.h"
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include "support/ui_actions.h"
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
class PlanDateCalendarTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
};
}

TEST_F(PlanDateCalendarTest, TheFirstDayPickedGoesIntoTheCell)
{
    auto* w = openMenuWindow<TransactionWindow>("事务处理", 1600, 1000);
    int row = 0;
    for (int r = 1; r < w->projectGrid->Rows() && !row; ++r)
        if (w->projectGrid->TextMatrix(r, 2) == "GG-01(2026)-00000021")
            row = r;
    ASSERT_GT(row, 0);
    ui::clickCell(w->projectGrid, row, 10);
    auto* team = dynamic_cast<transactions::TeamPage*>(w->panel->page("施工队伍确定"));
    ASSERT_NE(team, nullptr);
    ui::press(team->withoutContract);
    transactions::PlanFrame* plan = team->plan;
    ui::press(plan->newLineButton);
    for (const QDate day : {QDate(2026, 11, 20), QDate(2026, 12, 24), QDate(2027, 1, 6)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        if (plan->cellDateBox->isHidden())
            ui::clickCell(plan->planGrid, 1, 1);
        ui::pickDate(plan->cellDateBox, day);
        EXPECT_EQ(plan->cellDateBox->text(), day.toString(Qt::ISODate));
        ui::pressEnter(plan->cellDateBox);
        EXPECT_EQ(plan->planGrid->TextMatrix(1, 1), day.toString(Qt::ISODate));
    }
}

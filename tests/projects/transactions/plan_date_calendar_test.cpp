// The calendar beside the payment plan's date cell: the first day picked with the mouse in the
// window just opened goes into the cell, as every later one does.
#include "platform/flexgrid.h"
#include "projects/transactions/transaction_panel.h"
#include "projects/transactions/transaction_plan.h"
#include "projects/transactions/transaction_team_page.h"
#include "projects/transactions/transaction_window.h"
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include "support/payment_plan.h"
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
    transactions::PlanFrame* plan = openPaymentPlanWithNewLine();
    ASSERT_NE(plan, nullptr);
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

#pragma once
// The payment plan of project GG-01(2026)-00000021 in 事务处理 (demo data), as the user reaches it:
// the project's 施工队伍确定 link, 无合同, 新增 a line.
#include "platform/flexgrid.h"
#include "projects/transactions/transaction_panel.h"
#include "projects/transactions/transaction_plan.h"
#include "projects/transactions/transaction_team_page.h"
#include "projects/transactions/transaction_window.h"
#include "support/menu_windows.h"
#include "support/ui_actions.h"
#include <QRadioButton>

// The plan with its new line; nullptr (and a failure) when it could not be reached.
inline transactions::PlanFrame* openPaymentPlanWithNewLine()
{
    auto* w = openMenuWindow<TransactionWindow>("事务处理", 1600, 1000);
    if (!w)
        return nullptr;
    int row = 0;
    for (int r = 1; r < w->projectGrid->Rows() && !row; ++r)
        if (w->projectGrid->TextMatrix(r, 2) == "GG-01(2026)-00000021")
            row = r;
    EXPECT_GT(row, 0);
    if (row == 0)
        return nullptr;
    ui::clickCell(w->projectGrid, row, 10);
    auto* team = dynamic_cast<transactions::TeamPage*>(w->panel->page("施工队伍确定"));
    EXPECT_NE(team, nullptr);
    if (!team)
        return nullptr;
    ui::press(team->withoutContract);
    ui::press(team->plan->newLineButton);
    return team->plan;
}

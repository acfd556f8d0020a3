// The confirmation window's budget as the confirmer and the funder read it: in capitals beside
// 预算报价 RMB, every amount the money rule takes reading its own digits; in the funder's pane in
// cents, as everywhere else; and named as the sheet names it when it is refused.
#include "projects/confirmation/confirmation_pane.h"
#include "projects/confirmation/confirmation_sheet.h"
#include "projects/confirmation/confirmation_window.h"
#include "projects/application_lists.h"
#include "platform/flexgrid.h"
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include "support/ui_actions.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace confirmation;

namespace {

class ConfirmationAmountsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"0", "1", "2", "3", "4", "5", "60_", "61_", "62_", "63_", "65_"});
    }
    ProjectConfirmationWindow* open()
    {
        auto* w = openMenuWindow<ProjectConfirmationWindow>("项目确认", 1500, 950);
        ui::press(w->categoryButton);
        ui::clickItem(w->categoryList, "公共设施维修");
        return w;
    }
    // Opens a project of a list by its command cell.
    void openFrom(ProjectConfirmationWindow* w, ListState s, const QString& number, int col)
    {
        ui::press(w->navButtons[int(s)]);
        FlexGrid* g = w->lists[int(s)]->grid;
        int row = -1;
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 2) == number)
                row = r;
        ASSERT_GT(row, 0) << number.toStdString();
        ui::clickCell(g, row, col);
    }
};

TEST_F(ConfirmationAmountsTest, TheBudgetInCapitalsReadsItsOwnDigits)
{
    auto* w = open();
    openFrom(w, ListState::Waiting, "GG-01(2026)-00000010", 9);
    ConfirmationSheet* s = w->sheet;
    ASSERT_TRUE(s->isVisible());
    const std::pair<const char*, const char*> cases[] = {
        {"9999999999999.99", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分"},
        {"9999999999999.98", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角捌分"},
        {"9999999999999.97", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角柒分"},
        {"9999999999999.95", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角伍分"},
        {"999999999999.99", "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分"},
        {"0.01", "壹分"},
        {"1.01", "壹圆零壹分"},
        {"0", ""},
    };
    for (const auto& [typed, words] : cases) {
        ui::replaceText(s->budgetBox, QString::fromUtf8(typed));
        EXPECT_EQ(s->budgetWords->text(), QString::fromUtf8(words)) << typed;
    }
}

// A refusal of the budget names it as the sheet does, 预算报价; "工程预算" is nowhere on it.
TEST_F(ConfirmationAmountsTest, ABudgetRefusedIsNamedAsTheSheetNamesIt)
{
    auto* w = open();
    openFrom(w, ListState::Waiting, "GG-01(2026)-00000010", 9);
    ConfirmationSheet* s = w->sheet;
    ui::replaceText(s->funderBox, "翠湖花园业主委员会");
    const std::pair<const char*, const char*> cases[] = {
        {"", "请输入预算报价"},
        {"0", "请输入预算报价"},
    };
    for (const auto& [typed, told] : cases) {
        ui::replaceText(s->budgetBox, QString::fromUtf8(typed));
        dialogs->clear();
        ui::press(s->saveButton);
        EXPECT_EQ(dialogs->texts(), QStringList{QString::fromUtf8(told)}) << typed;
    }
    dialogs->clear();
    ui::replaceText(s->budgetBox, "");
    ui::type(s->budgetBox, "12.345");
    EXPECT_EQ(dialogs->texts(), QStringList{"预算报价只能输入最多两位小数的金额"});
}

// The funder's pane shows the budget as the lists and the sheet do, in cents.
TEST_F(ConfirmationAmountsTest, TheFundersPaneShowsTheBudgetInCents)
{
    exec("UPDATE 零星工程确认单 SET 预算 = 50.5 WHERE 工程编号 = 'GG-01(2026)-00000012'");
    auto* w = open();
    openFrom(w, ListState::InConfirmation, "GG-01(2026)-00000012", 10);
    ASSERT_TRUE(w->confirmPane->isVisible());
    EXPECT_EQ(w->confirmPane->budgetLabel->text(), "50.50");
}

}

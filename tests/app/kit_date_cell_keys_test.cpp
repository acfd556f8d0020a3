// A date cell's editor shows a ▼ for its calendar: F4 and Alt+Down open it as a click on the ▼
// does, from the open editor and from the grid, and the calendar takes the focus, so that the
// arrows and Enter pick a day.
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "repair/settings/settings_labour_prices.h"
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include "support/payment_plan.h"
#include "support/ui_actions.h"
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <utility>

namespace {
class DateCellPickerTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }

    // Each key from the editor and from the grid: the calendar opens with the focus, Esc puts
    // it away; Enter on a day the arrows reached writes it into the box.
    static void expectKeysOpenTheCalendar(FlexGrid* grid, QLineEdit* box, int row, int col)
    {
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            bool fromGrid;
        } cases[] = {
            {Qt::Key_F4, Qt::NoModifier, false},
            {Qt::Key_Down, Qt::AltModifier, false},
            {Qt::Key_F4, Qt::NoModifier, true},
            {Qt::Key_Down, Qt::AltModifier, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.key == Qt::Key_F4 ? "F4" : "Alt+Down") + (c.fromGrid ? " on the grid" : " in the editor"));
            grid->setFocus(Qt::OtherFocusReason);
            grid->setRow(row);
            grid->setCol(col);
            QWidget* at = grid;
            if (!c.fromGrid) {
                ui::clickCell(grid, row, col);
                ASSERT_FALSE(box->isHidden()) << "the click opened no editor";
                at = box;
            }
            ASSERT_TRUE(at->hasFocus());
            QTest::keyClick(at, c.key, c.mods);
            QApplication::processEvents();
            auto* calendar = box->findChild<QCalendarWidget*>();
            ASSERT_NE(calendar, nullptr) << "no calendar opened";
            ASSERT_TRUE(calendar->isVisible()) << "no calendar opened";
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus && (focus == calendar || calendar->isAncestorOf(focus))) << "the calendar has not got the focus";
            const QDate next = calendar->selectedDate().addDays(1);
            QTest::keyClick(focus, Qt::Key_Right);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_FALSE(calendar->isVisible());
            EXPECT_EQ(box->text(), next.toString(Qt::ISODate));
            EXPECT_TRUE(box->hasFocus());
        }
    }
};
}

TEST_F(DateCellPickerTest, LabourPricesStartAndEndDates)
{
    auto* f = openMenuWindow<LabourPriceSettingsWindow>("工时收费标准设置");
    ui::clickNode(f->officeTree, "02G");
    SCOPED_TRACE("执行日期");
    expectKeysOpenTheCalendar(f->priceGrid, f->cellDateBox, 1, 2);
    // An end date is edited once 终止 has set it.
    ui::clickCell(f->priceGrid, 1, 1);
    dialogs->answers.enqueue(vbYes);
    ui::press(f->endButton);
    ASSERT_FALSE(f->priceGrid->TextMatrix(1, 3).isEmpty());
    SCOPED_TRACE("终止日期");
    expectKeysOpenTheCalendar(f->priceGrid, f->cellDateBox, 1, 3);
    // The days picked are shown and not saved: closing the window asks, and they are dropped.
    dialogs->answers.enqueue(vbYes);
    Forms::unloadAll();
    EXPECT_TRUE(dialogs->last().contains("还没有保存")) << dialogs->last().toStdString();
}

TEST_F(DateCellPickerTest, PaymentPlanDate)
{
    transactions::PlanFrame* plan = openPaymentPlanWithNewLine();
    ASSERT_NE(plan, nullptr);
    expectKeysOpenTheCalendar(plan->planGrid, plan->cellDateBox, 1, 1);
}

// A day typed into a date cell in another of its forms shows, once the cell is left, as every
// date shows: 2027-3-15 reads 2027-03-15 before anything is saved.
TEST_F(DateCellPickerTest, ADayTypedIntoACellShowsAsDatesShow)
{
    struct Case {
        const char* name;
        std::function<std::pair<FlexGrid*, QLineEdit*>()> open;
        int row, col;
    };
    const Case cases[] = {
        {"付款计划's 日期",
         [] {
             transactions::PlanFrame* plan = openPaymentPlanWithNewLine();
             return plan ? std::pair{plan->planGrid, plan->cellDateBox} : std::pair<FlexGrid*, QLineEdit*>{};
         },
         1, 1},
        {"工时收费标准's 执行日期",
         [] {
             auto* f = openMenuWindow<LabourPriceSettingsWindow>("工时收费标准设置");
             ui::clickNode(f->officeTree, "02G");
             return std::pair{f->priceGrid, f->cellDateBox};
         },
         1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [grid, box] = c.open();
        ASSERT_NE(grid, nullptr);
        ui::clickCell(grid, c.row, c.col);
        ASSERT_FALSE(box->isHidden()) << "the click opened no editor";
        box->selectAll();
        ui::key(box, Qt::Key_Delete);
        ui::type(box, "2027-3-15");
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(grid->TextMatrix(c.row, c.col), "2027-03-15");
        dialogs->answers.enqueue(vbYes);
        dialogs->answers.enqueue(vbYes);
        Forms::unloadAll();
        dialogs->answers.clear();
    }
}

// A date cell's calendar open as its window is moved (by the window manager) goes, as a combo
// box's list does, instead of staying behind where the window was; the keys go back to the box.
TEST_F(DateCellPickerTest, AnOpenCalendarGoesAsItsWindowMoves)
{
    transactions::PlanFrame* plan = openPaymentPlanWithNewLine();
    ASSERT_NE(plan, nullptr);
    ui::clickCell(plan->planGrid, 1, 1);
    ASSERT_FALSE(plan->cellDateBox->isHidden());
    QTest::keyClick(plan->cellDateBox, Qt::Key_F4);
    QApplication::processEvents();
    auto* calendar = plan->cellDateBox->findChild<QCalendarWidget*>();
    ASSERT_TRUE(calendar && calendar->isVisible());
    QWidget* window = plan->window();
    window->move(window->pos() + QPoint(40, 30));
    QApplication::processEvents();
    EXPECT_FALSE(calendar->isVisible()) << "the calendar stayed where the window was";
    EXPECT_TRUE(plan->cellDateBox->hasFocus());
}

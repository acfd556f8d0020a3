// A child window left by Ctrl+Tab comes back as it was left: the panel open in it, with what was
// typed there and the keys in it; a cell's editor open with its typed text and the keys. A
// calendar or list that lies over a window goes with it when another one comes in front.
#include "child_windows.h"
#include "day_states.h"
#include "app/main_window.h"
#include "repair/dispatch/dispatch_window.h"
#include "repair/dispatch_orders.h"
#include "repair/followup/followup_window.h"
#include "repair/reception/reception_request_panel.h"
#include "repair/reception/reception_window.h"
#include "repair/settings/settings_labour_prices.h"
#include "platform/flexgrid.h"
#include "platform/treeview.h"
#include "widgets/datetime_picker.h"
#include "widgets/staff_picker.h"
#include "support/row_names.h"
#include <QCalendarWidget>
#include <QLineEdit>

using children::ChildWindowsTest;

namespace {

// Whether `w` is shown over `other`'s part of the screen: on it, and not inside a child window
// that lies behind it (drawn under it).
bool floatsOver(const QWidget* w, const QWidget* other)
{
    if (!w->isVisible() || !QRect(w->mapToGlobal(QPoint()), w->size()).intersects(QRect(other->mapToGlobal(QPoint()), other->size())))
        return false;
    const QMdiSubWindow* own = nullptr;
    for (const QWidget* a = w; a && !own; a = a->parentWidget())
        own = qobject_cast<const QMdiSubWindow*>(a);
    const auto* front = qobject_cast<const QMdiSubWindow*>(other);
    if (!own || !front || own == front || !own->mdiArea())
        return true;
    const QList<QMdiSubWindow*> stack = own->mdiArea()->subWindowList(QMdiArea::StackingOrder);
    return stack.indexOf(const_cast<QMdiSubWindow*>(own)) > stack.indexOf(const_cast<QMdiSubWindow*>(front));
}

// As the engineering manager, who sees every office.
class ManagerKeptWindowsTest : public children::ManagerChildWindowsTest {
protected:
    // 工时收费标准设置 given a labour price in its first office, opened before `other`, brought
    // back by Ctrl+Tab, the office shown and the cell of the price's line at `col` clicked.
    LabourPriceSettingsWindow* openOnCell(const QString& other, int col)
    {
        sub = open("工时收费标准设置");
        auto* prices = form<LabourPriceSettingsWindow>("工时收费标准设置");
        if (!sub || !prices)
            return nullptr;
        open(other);
        ctrlTab();
        expectWorkingIn(sub, "back in 工时收费标准设置");
        if (prices->officeTree->topLevelItemCount() == 0)
            return nullptr;
        const QString office = TreeView::key(prices->officeTree->topLevelItem(0)).chopped(1);
        gConn.execute("INSERT INTO PG维修工时收费标准设置 (管理处代号, 工时单价, 设置日期) VALUES (?, 45, '2026-11-17')", {office});
        ui::clickNode(prices->officeTree, office + "G");
        if (prices->priceGrid->Rows() < 2)
            return nullptr;
        ui::clickCell(prices->priceGrid, 1, col);
        return prices;
    }
    QMdiSubWindow* sub = nullptr;
};

}

TEST_F(ChildWindowsTest, ReceptionsTimePanelKeepsWhatWasTypedAndTheKeys)
{
    QMdiSubWindow* sub = open("报修接待及派工");
    auto* reception = form<ReceptionWindow>("报修接待及派工");
    ASSERT_TRUE(sub && reception);
    open("工时收费标准设置");
    ctrlTab();
    expectWorkingIn(sub, "back in reception");
    QAbstractButton* newRequest = day::buttonCaptioned(reception, {"新报修"});
    ASSERT_TRUE(newRequest && newRequest->isEnabled());
    ui::press(newRequest);
    settle();
    ui::press(reception->requestPanel->appointmentButton);
    DateTimePicker* panel = reception->timePicker;
    ASSERT_TRUE(panel->isVisible());
    panel->valueBox->setFocus(Qt::TabFocusReason);
    panel->valueBox->selectAll();
    ui::type(panel->valueBox, "2026");
    ASSERT_EQ(panel->valueBox->text(), "2026");

    awayAndBack(sub);
    EXPECT_TRUE(panel->isVisible()) << "the time panel closed";
    EXPECT_EQ(panel->valueBox->text(), "2026");
    EXPECT_EQ(QApplication::focusWidget(), panel->valueBox) << children::named(QApplication::focusWidget()).toStdString();
    // The keys go on where they were.
    key(Qt::Key_1);
    EXPECT_EQ(panel->valueBox->text(), "20261");
}

TEST_F(ChildWindowsTest, DispatchsStaffPanelStaysOpenWithTheKeys)
{
    testorders::add("00009901", {{"上级派工", 1}, {"提交上级派工日期", testorders::at(13, 8)}});
    open("报修接待及派工");
    QMdiSubWindow* sub = open("派工处理");
    auto* dispatch = form<DispatchWindow>("派工处理");
    ASSERT_TRUE(sub && dispatch);
    FlexGrid* g = dispatch->workList;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, DispatchWindow::ColNumber) == "00009901")
            ui::clickCell(g, r, DispatchWindow::ColNumber);
    ASSERT_TRUE(dispatch->repairmanButton->isEnabled());
    ui::press(dispatch->repairmanButton);
    settle();
    StaffPicker* panel = dispatch->staffPicker;
    ASSERT_TRUE(panel->isVisible());
    QWidget* keys = QApplication::focusWidget();
    ASSERT_TRUE(keys && panel->isAncestorOf(keys)) << children::named(keys).toStdString();
    const QString firstDate = g->TextMatrix(g->FixedRows(), 1);

    awayAndBack(sub, [&] { EXPECT_FALSE(floatsOver(panel, w->mdiArea->activeSubWindow())) << "维修人员选择 floats over the next window"; });
    EXPECT_TRUE(panel->isVisible()) << "维修人员选择 closed";
    EXPECT_EQ(QApplication::focusWidget(), keys) << children::named(QApplication::focusWidget()).toStdString();
    key(Qt::Key_5);
    EXPECT_EQ(g->TextMatrix(g->FixedRows(), 1), firstDate);
}

namespace {
// Every kind of cell of the price grid, of a stored price and of the new row: its editor comes
// back open with what was typed and the keys, and nothing else of the window moves.
struct OpenCell {
    const char* name;
    bool newRow;   // the row 新增 adds, else the stored price
    int col;       // 1 price, 2 start date, 4 remark
    const char* typed;
};
const OpenCell kOpenCells[] = {
    {"StoredRemark", false, 4, "夜间"},
    {"StoredPrice", false, 1, "42.5"},
    {"StoredStartDate", false, 2, "2026-12-01"},
    {"NewPrice", true, 1, "42.5"},
    {"NewStartDate", true, 2, "2026-12-01"},
    {"NewRemark", true, 4, "夜间"},
};

class KeptCellEditorTest : public ManagerKeptWindowsTest, public ::testing::WithParamInterface<OpenCell> {};
}

TEST_P(KeptCellEditorTest, AnOpenCellEditorKeepsItsTypedTextAndTheKeys)
{
    const OpenCell& c = GetParam();
    LabourPriceSettingsWindow* prices = openOnCell("报修接待及派工", c.newRow ? 3 : c.col);
    ASSERT_NE(prices, nullptr) << "no price line to edit";
    const int rows = prices->priceGrid->Rows();
    if (c.newRow) {
        ui::press(prices->addButton);
        settle();
        ASSERT_EQ(prices->priceGrid->Rows(), rows + 1) << "no new row";
        if (c.col != 1)
            ui::clickCell(prices->priceGrid, rows, c.col);
    }
    QLineEdit* editor = c.col == 2 ? prices->cellDateBox : prices->cellTextBox;
    ASSERT_TRUE(editor->isVisible()) << "no editor on the cell";
    ASSERT_EQ(QApplication::focusWidget(), editor) << children::named(QApplication::focusWidget()).toStdString();
    editor->selectAll();
    ui::type(editor, c.typed);
    const QString typed = editor->text();
    ASSERT_EQ(typed, QString::fromUtf8(c.typed));
    const int row = prices->priceGrid->Row();

    awayAndBack(sub);
    EXPECT_TRUE(editor->isVisible()) << "the cell's editor closed";
    EXPECT_EQ(editor->text(), typed);
    EXPECT_EQ(QApplication::focusWidget(), editor) << children::named(QApplication::focusWidget()).toStdString();
    EXPECT_EQ(prices->priceGrid->Row(), row);
    EXPECT_EQ(prices->priceGrid->Col(), c.col);
    EXPECT_FALSE(prices->cellDateBox->isVisible() && c.col != 2) << "a date editor opened";
    EXPECT_EQ(prices->priceGrid->Rows(), c.newRow ? rows + 1 : rows);
    key(Qt::Key_Backspace);
    EXPECT_EQ(editor->text(), typed.chopped(1));
    EXPECT_FALSE(prices->showEndedCheck->isChecked());

    // Another window opened from the menu, and this one brought forward by the menu again.
    open("台帐管理");
    ASSERT_NE(w->mdiArea->activeSubWindow(), sub);
    ui::chooseMenuItem(w->menuItem("工时收费标准设置"));
    settle();
    expectWorkingIn(sub, "brought forward by the menu", editor);
    EXPECT_TRUE(editor->isVisible()) << "the cell's editor closed";
    EXPECT_EQ(editor->text(), typed.chopped(1));
}

INSTANTIATE_TEST_SUITE_P(PriceCells, KeptCellEditorTest, ::testing::ValuesIn(kOpenCells), RowNamed<OpenCell>());

TEST_F(ManagerKeptWindowsTest, ACalendarGoesWithItsWindow)
{
    LabourPriceSettingsWindow* prices = openOnCell("台帐管理", 2);
    ASSERT_NE(prices, nullptr) << "no price line to edit";
    ASSERT_TRUE(prices->cellDateBox->isVisible()) << "no date editor";
    QTest::keyClick(prices->cellDateBox, Qt::Key_Down, Qt::AltModifier);
    settle();
    auto* calendar = prices->cellDateBox->findChild<QCalendarWidget*>();
    ASSERT_TRUE(calendar && calendar->isVisible()) << "no calendar opened";

    awayAndBack(sub, [&] { EXPECT_FALSE(calendar->isVisible()) << "the calendar floats over " << w->mdiArea->activeSubWindow()->windowTitle().toStdString(); });
    // The window itself is back as it was left, the date's editor open with the keys.
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_TRUE(prices->cellDateBox->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), prices->cellDateBox) << children::named(QApplication::focusWidget()).toStdString();
}

TEST_F(ManagerKeptWindowsTest, TheVisitRecordsCellEditorsKeepWhatWasTypedAndTheKeys)
{
    ASSERT_TRUE(open("工时收费标准设置"));
    QMdiSubWindow* visits = open("维修任务单回访");
    auto* f = form<FollowUpWindow>("维修任务单回访");
    ASSERT_TRUE(visits && f);
    ASSERT_TRUE(QTest::qWaitFor([f] { return f->orderList->Rows() > 1; }, 5000)) << "no order to visit";
    ui::clickCell(f->orderList, 1, FollowUpWindow::ColNumber);
    ui::press(f->visitButton);
    ASSERT_TRUE(f->visitPanel->isVisible());
    const struct {
        int row, col;
        QWidget* editor;
        std::function<QString()> text;
    } cells[] = {
        {10, FollowUpWindow::QAnswer, f->answerEditor, [f] { return f->answerEditor->text(); }},
        {4, FollowUpWindow::QOpinion, f->opinionEditor, [f] { return f->opinionEditor->toPlainText(); }},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.col);
        ui::clickCell(f->answerGrid, c.row, c.col);
        ASSERT_TRUE(c.editor->isVisible());
        key(Qt::Key_7);
        ASSERT_TRUE(c.text().endsWith("7")) << c.text().toStdString();
        const QString typed = c.text();

        awayAndBack(visits);
        EXPECT_TRUE(c.editor->isVisible()) << "the editor closed";
        EXPECT_EQ(c.text(), typed);
        EXPECT_EQ(QApplication::focusWidget(), c.editor) << children::named(QApplication::focusWidget()).toStdString();
        key(Qt::Key_8);
        EXPECT_EQ(c.text(), typed + "8");
    }
}

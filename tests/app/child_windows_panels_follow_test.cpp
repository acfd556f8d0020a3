// A panel open in a child window follows the window as the clerk changes it: restored, maximised
// or minimised by its buttons and brought back, moved partly below the work area, the window left
// for another and the main window minimised and shown again. The panel stays over the box it was
// opened from, inside the part of the window in sight, and the keys stay in it: a key typed lands
// in the panel, not in the window under it.
#include "child_windows.h"
#include "day_states.h"
#include "window_changes.h"
#include "app/main_window.h"
#include "projects/approval/approval_sheet.h"
#include "projects/approval/approval_window.h"
#include "projects/transactions/transaction_panel.h"
#include "projects/transactions/transaction_window.h"
#include "repair/dispatch/dispatch_window.h"
#include "repair/dispatch_orders.h"
#include "repair/reception/reception_request_panel.h"
#include "repair/reception/reception_window.h"
#include "platform/flexgrid.h"
#include "widgets/datetime_picker.h"
#include <QScreen>

using namespace window_changes;

namespace {

class PanelsFollowWindowsTest : public children::ChildWindowsTest {};
class ManagerPanelsFollowWindowsTest : public children::ManagerChildWindowsTest {};

// The whole main window on the screen, as on the clerk's desk.
void fillTheScreen(MainWindow* w)
{
    w->showNormal();
    w->setGeometry(w->screen()->availableGeometry());
    settled();
}

// A change of the child window's shape as the clerk makes it; false when it could not be made.
struct Change {
    const char* name;
    bool openedMaximised;
    std::function<bool(QMdiSubWindow*)> make;
};

const QList<Change>& changes()
{
    static const QList<Change> all = {
        {"opened maximised, restored by the menu bar's button", true,
         [](QMdiSubWindow* sub) { return clickWindowButton(sub, QStyle::SC_MdiNormalButton); }},
        {"opened restored, maximised by its title bar's button", false,
         [](QMdiSubWindow* sub) { return !sub->isMaximized() && clickWindowButton(sub, QStyle::SC_TitleBarMaxButton); }},
        {"opened restored, moved till its lower third lies below the work area", false,
         [](QMdiSubWindow* sub) {
             sub->move(sub->x(), sub->mdiArea()->viewport()->height() - sub->height() * 2 / 3);
             return true;
         }},
        {"minimised by the menu bar's button, back by its title bar's restore button", true,
         [](QMdiSubWindow* sub) {
             if (!sub->isMaximized() || !clickWindowButton(sub, QStyle::SC_MdiMinButton))
                 return false;
             settled();
             return sub->isMinimized() && clickWindowButton(sub, QStyle::SC_TitleBarNormalButton);
         }},
        {"the main window minimised and shown again", true,
         [](QMdiSubWindow* sub) {
             backFromTheTaskBar(sub->window());
             return true;
         }},
    };
    return all;
}

// The child window in the state the change starts from: maximised, or restored at its least size
// in the work area's corner (the list rows then far from where a maximised window shows them).
void startAs(QMdiSubWindow* sub, bool maximised)
{
    // The one in front (a window that maximises itself as it comes in front has done so).
    sub->mdiArea()->setActiveSubWindow(sub);
    settled();
    if (maximised) {
        sub->showMaximized();
    } else {
        sub->showNormal();
        sub->setGeometry(QRect(QPoint(0, 0), sub->minimumSizeHint()));
    }
    settled();
}

}

TEST_F(PanelsFollowWindowsTest, TheTimePanelsStayOverTheirDotsWithTheKeysWhateverBecomesOfTheirWindow)
{
    testorders::add("00009901", {{"上级派工", 1}, {"提交上级派工日期", testorders::at(13, 8)}});
    fillTheScreen(w);
    struct TimeBox {
        QString item;
        std::function<QAbstractButton*(Form*)> ready;   // the "…" of the box, ready to be pressed
    };
    const QList<TimeBox> boxes = {
        {"报修接待及派工",
         [](Form* f) -> QAbstractButton* {
             auto* reception = dynamic_cast<ReceptionWindow*>(f);
             if (!reception->requestPanel->requestTimeButton->isEnabled())
                 ui::press(reception->requestPanel->newButton);
             return reception->requestPanel->requestTimeButton;
         }},
        {"派工处理",
         [](Form* f) -> QAbstractButton* {
             auto* dispatch = dynamic_cast<DispatchWindow*>(f);
             FlexGrid* g = dispatch->workList;
             for (int r = g->FixedRows(); r < g->Rows(); ++r)
                 if (g->TextMatrix(r, DispatchWindow::ColNumber) == "00009901")
                     ui::clickCell(g, r, DispatchWindow::ColNumber);
             return dispatch->appointmentButton;
         }},
    };
    for (const TimeBox& box : boxes) {
        QMdiSubWindow* sub = open(box.item);
        ASSERT_TRUE(sub) << box.item.toStdString();
        auto* form = qobject_cast<Form*>(sub->widget());
        auto* panel = form->findChild<DateTimePicker*>();
        ASSERT_TRUE(panel);
        for (const Change& change : changes()) {
            const std::string at = box.item.toStdString() + " | " + change.name;
            SCOPED_TRACE(at);
            startAs(sub, change.openedMaximised);
            QAbstractButton* dots = box.ready(form);
            ASSERT_TRUE(dots->isEnabled());
            ui::press(dots);
            settled();
            ASSERT_TRUE(panel->isVisible());
            ASSERT_TRUE(change.make(sub));
            settled();
            const QStringList seen = sightFaults(panel, form, dots);
            EXPECT_TRUE(seen.isEmpty()) << seen.join("; ").toStdString();
            // "Q" typed on the keyboard lands in the panel's 日期及时间, in sight.
            QWidget* typedInto = keyLandsOn(w, Qt::Key_Q);
            EXPECT_TRUE(typedInto && panel->isAncestorOf(typedInto)) << over::named(typedInto).toStdString();
            EXPECT_TRUE(panel->valueBox->text().endsWith("Q", Qt::CaseInsensitive)) << panel->valueBox->text().toStdString();
            ui::keyOnFocus(Qt::Key_Escape);
            settled();
            EXPECT_FALSE(panel->isVisible()) << "Esc closes the panel";
        }
        sub->showMaximized();
        settled();
    }
}

TEST_F(ManagerPanelsFollowWindowsTest, AProjectsPanelTakesTheKeysAsItOpensAndHoldsThemWhateverBecomesOfItsWindow)
{
    fillTheScreen(w);
    open("工时收费标准设置");
    QMdiSubWindow* sub = open("事务处理");
    auto* transactions = form<TransactionWindow>("事务处理");
    ASSERT_TRUE(sub && transactions);
    FlexGrid* g = transactions->projectGrid;
    ASSERT_GE(g->Rows(), 2) << "a project to open";
    QList<Change> ways = changes();
    ways.append({"Ctrl+Tab to the other window and back", true, [this](QMdiSubWindow* s) {
                     awayAndBack(s);
                     return true;
                 }});
    // The link cell 事务处理 of the first project, clicked, or reached by the keys and Enter.
    const QList<std::pair<const char*, std::function<void()>>> openings = {
        {"clicked", [g] { ui::clickCell(g, 1, 10); }},
        {"Enter", [g] {
             day::backOnCell(g, 1, 10);
             ui::key(g, Qt::Key_Return, "\r");
         }},
    };
    // Opened as the program comes back from the task bar (its windows not yet active again): the
    // panel takes the keys on its first stop, never leaving them in the list under it.
    for (const auto& [opening, openPanel] : openings) {
        SCOPED_TRACE(std::string(opening) + " as the program comes back");
        startAs(sub, true);
        backFromTheTaskBar(w);
        openPanel();
        settled();
        ASSERT_TRUE(transactions->panel->isVisible());
        QWidget* typedInto = keyLandsOn(w);
        EXPECT_TRUE(typedInto && transactions->panel->isAncestorOf(typedInto)) << over::named(typedInto).toStdString();
        ui::keyOnFocus(Qt::Key_Escape);
        settled();
        EXPECT_FALSE(transactions->panel->isVisible()) << "Esc closes the panel";
    }
    for (const auto& [opening, openPanel] : openings)
        for (const Change& way : ways) {
            SCOPED_TRACE(std::string(opening) + " | " + way.name);
            startAs(sub, way.openedMaximised);
            openPanel();
            settled();
            ASSERT_TRUE(transactions->panel->isVisible());
            QWidget* typedInto = keyLandsOn(w);
            EXPECT_TRUE(typedInto && transactions->panel->isAncestorOf(typedInto)) << "as it opened: " << over::named(typedInto).toStdString();
            ASSERT_TRUE(way.make(sub));
            settled();
            const QStringList seen = sightFaults(transactions->panel, transactions, nullptr);
            EXPECT_TRUE(seen.isEmpty()) << seen.join("; ").toStdString();
            typedInto = keyLandsOn(w);
            EXPECT_TRUE(typedInto && transactions->panel->isAncestorOf(typedInto)) << over::named(typedInto).toStdString();
            ui::keyOnFocus(Qt::Key_Escape);
            settled();
            EXPECT_FALSE(transactions->panel->isVisible()) << "Esc closes the panel";
        }
}

// 立项审批's sheet open, the keys put back on the list it was opened from beside it, another window
// in front and Ctrl+Tab back: the sheet holds the keys again, on a control to work with, never on
// one of its boxes that only show the application (the toolkit moves them there as the window
// comes back).
TEST_F(ManagerPanelsFollowWindowsTest, APanelGetsTheKeysBackOnAControlToWorkWithNeverOnABoxThatOnlyShows)
{
    fillTheScreen(w);
    QMdiSubWindow* sub = open("立项审批");
    auto* approval = form<ProjectApprovalWindow>("立项审批");
    ASSERT_TRUE(sub && approval);
    sub->showMaximized();
    settled();
    FlexGrid* pending = approval->pendingList->grid;
    ASSERT_GE(pending->Rows(), 3) << "an application to open";
    ui::doubleClickCell(pending, 2, 5);
    settled();
    ASSERT_TRUE(approval->sheet->isVisible());
    auto* corner = pending->findChild<QAbstractButton*>();
    ASSERT_TRUE(corner && corner->isVisible()) << "the list's corner beside the sheet";
    ui::mouseClick(corner, corner->rect().center());
    settled();
    ASSERT_FALSE(approval->sheet->isAncestorOf(QApplication::focusWidget())) << "the keys left on the list";
    open("关于软件");
    ctrlTab();
    settled();
    ASSERT_EQ(sub->mdiArea()->activeSubWindow(), sub);
    QWidget* at = QApplication::focusWidget();
    EXPECT_TRUE(at && approval->sheet->isAncestorOf(at) && Keys::keysMayLandOn(at)) << over::named(at).toStdString();
}

// A list keeps its marked row in sight as the room it has grows less: a printed file named under
// the work area makes every child window shorter, and the row just printed (a new request at the
// foot of reception's list) stays in view.
#include "child_windows.h"
#include "support/ui_actions.h"
#include "platform/flexgrid.h"
#include "repair/reception/reception_request_panel.h"
#include "repair/reception/reception_window.h"
#include "services/print_dialog.h"
#include <QMdiSubWindow>
#include <QStatusBar>

namespace {

class MarkedRowInSightTest : public children::ManagerChildWindowsTest {};

// Whether the row lies wholly in the part of the list in sight.
bool rowInView(FlexGrid* g, int row)
{
    const QRect r = g->cellRect(row, 1);
    return r.top() >= 0 && r.bottom() < g->viewport()->height();
}

}

TEST_F(MarkedRowInSightTest, APrintedFileNamedBelowTheWorkAreaLeavesTheMarkedRowInSight)
{
    w->resize(w->width(), 620);
    settle();
    QMdiSubWindow* sub = open("报修接待及派工");
    auto* reception = form<ReceptionWindow>("报修接待及派工");
    ASSERT_TRUE(sub && reception);
    FlexGrid* g = reception->workList;
    const int last = g->Rows() - 1;
    ASSERT_GT(last, g->FixedRows());
    ui::clickCell(g, last, 1);
    settle();
    ASSERT_EQ(g->Row(), last);
    ASSERT_TRUE(rowInView(g, last));
    ASSERT_FALSE(rowInView(g, g->FixedRows())) << "the list shows all its rows: nothing to scroll";

    // 打印 through the department's format, its dialog's 打印 pressed: the file is named below
    // the work area while reception stays in front.
    Forms::setModalHook([](Form* f) {
        if (auto* d = dynamic_cast<PrintControlWindow*>(f); d && d->printButton->isEnabled())
            ui::press(d->printButton);
    });
    ui::press(reception->requestPanel->printButton);
    Forms::setModalHook(nullptr);
    settle();
    ASSERT_NE(w->statusBar()->findChild<QWidget*>("printedFile"), nullptr) << dialogs->texts().join("|").toStdString();
    ASSERT_TRUE(w->statusBar()->isVisible());
    ASSERT_EQ(w->mdiArea->activeSubWindow(), sub);
    EXPECT_EQ(g->Row(), last);
    EXPECT_TRUE(rowInView(g, last)) << "the printed row lies out of sight below the list";
}

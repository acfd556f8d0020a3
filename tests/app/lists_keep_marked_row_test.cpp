// A list keeps its marked row in sight as the room it has grows less: a printed file named under
// the work area makes every child window shorter, and the row just printed (a new request at the
// foot of reception's list) stays in view.
#include "child_windows.h"
#include "support/ui_actions.h"
#include "platform/flexgrid.h"
#include "repair/reception/reception_request_panel.h"
#include "repair/reception/reception_window.h"
#include "repair/task_sheet_print_window.h"
#include "services/print_dialog.h"
#include <QAction>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

using namespace children;

namespace {

// Whether the row lies wholly in the part of the list in sight.
bool rowInView(FlexGrid* g, int row)
{
    const QRect r = g->cellRect(row, 1);
    return r.top() >= 0 && r.bottom() < g->viewport()->height();
}

}

TEST_F(ManagerChildWindowsTest, APrintedFileNamedBelowTheWorkAreaLeavesTheMarkedRowInSight)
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

    // 打印: through the department's format, or the task sheet's own 打印.
    Forms::setModalHook([](Form* f) {
        if (auto* d = dynamic_cast<PrintControlWindow*>(f); d && d->printButton->isEnabled())
            ui::press(d->printButton);
    });
    ui::press(reception->requestPanel->printButton);
    Forms::setModalHook(nullptr);
    if (auto* sheet = Forms::instance<TaskSheetPrintWindow>()) {
        for (QAction* a : sheet->toolbar->actions())
            if (a->text() == "打印")
                ui::press(qobject_cast<QToolButton*>(sheet->toolbar->widgetForAction(a)));
        sheet->Unload();
    }
    settle();
    ASSERT_NE(w->statusBar()->findChild<QWidget*>("printedFile"), nullptr);
    ASSERT_TRUE(w->statusBar()->isVisible());
    EXPECT_EQ(g->Row(), last);
    EXPECT_TRUE(rowInView(g, last)) << "the printed row lies out of sight below the list";
}

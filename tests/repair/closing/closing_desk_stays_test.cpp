// What the closing desk shows once a closing is over: a successful 销单 leaves the desk in front
// among the other windows of the work area, the keys within it; a closing refused because the
// order was closed elsewhere shows the order's cost account as stored.
#include "closing_desk.h"
#include "support/row_views.h"
#include "repair/closing/closing_material_panel.h"
#include "repair/closing/closing_record_panel.h"
#include "repair/reception/reception_window.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

const QString kDeskOrder = QStringLiteral("00000301");

class ClosingDeskStaysTest : public ClosingDeskFixture {
protected:
    void TearDown() override
    {
        if (area) {
            Forms::unloadAll();
            Forms::setMdiArea(nullptr);
            w = nullptr;
        }
        ClosingDeskFixture::TearDown();
    }
    // The order's closing panel with its times typed.
    void openClosing()
    {
        ui::press(w->closeOrderButton);
        type(w->recordPanel->arrivalTimeBox, "2026-12-13 09:00");
        type(w->recordPanel->completionTimeBox, "2026-12-13 09:40");
    }
    // The window of the work area that holds the keyboard.
    static QString frameOfFocus()
    {
        QWidget* f = QApplication::focusWidget();
        for (QWidget* p = f; p; p = p->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(p))
                return sub->windowTitle();
        return f ? QStringLiteral("outside the windows") : QStringLiteral("nowhere");
    }
    int closed() { return gConn.scalar("SELECT 是否销单 FROM PG派工单 WHERE 编号 = ?", {kDeskOrder}).toInt(); }

    QWidget desk;   // the main window's work area, as the program frames its windows
    QMdiArea* area = nullptr;
};

}

// 报修接待及派工 open first, then the closing desk: after a successful 销单 the closing desk stays
// the active window, the keys on its work list, and only the closing panel is gone.
TEST_F(ClosingDeskStaysTest, AClosedOrderLeavesTheDeskInFront)
{
    area = new QMdiArea(&desk);
    area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    desk.resize(1500, 950);
    area->resize(desk.size());
    desk.show();
    Forms::setMdiArea(area);
    Forms::show<ReceptionWindow>();
    w = Forms::show<ClosingWindow>();
    QApplication::processEvents();
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(area->subWindowList().size(), 2);
    ASSERT_EQ(area->activeSubWindow(), frame);

    open(kDeskOrder);
    openClosing();
    dialogs->answers << vbYes;
    ui::press(w->recordPanel->okButton);
    QApplication::processEvents();
    ASSERT_EQ(closed(), 1) << dialogs->texts().join('|').toStdString();
    EXPECT_FALSE(w->recordPanel->isVisible());
    EXPECT_EQ(area->activeSubWindow(), frame);
    EXPECT_EQ(frameOfFocus(), frame->windowTitle());
    EXPECT_EQ(QApplication::focusWidget(), w->workList);
}

// Refused because another desk closed the order meanwhile, the closing stores no cost account,
// and the order's panels close with it: the list, read again without it, shows its first order
// in its place; a use chosen while the order was closed elsewhere stores nothing either.
TEST_F(ClosingDeskStaysTest, ARefusedClosingStoresNoCostAccountAndShowsTheFirstOrder)
{
    open(kDeskOrder);
    // The material panel stays open behind the closing panel.
    ui::press(w->materialsButton);
    ASSERT_EQ(w->materialPanel->accountBox->currentText(), "无对应科目");
    openClosing();
    secondConnection()->execute("UPDATE PG派工单 SET 是否销单 = 1 WHERE 编号 = '00000301'");
    dialogs->answers << vbYes;
    ui::press(w->recordPanel->okButton);
    EXPECT_EQ(dialogs->texts(), QStringList({"本任务单已经销单或已作废，不能再次销单"}));
    EXPECT_TRUE(gConn.scalar("SELECT 材料成本对应科目 FROM PG派工单 WHERE 编号 = ?", {kDeskOrder}).isNull());
    EXPECT_FALSE(w->materialPanel->isVisible());
    EXPECT_EQ(RowView(w->workList).marked(), QList<int>{1});
    EXPECT_EQ(w->numberBox->text(), w->workList->TextMatrix(1, 1));
    EXPECT_NE(w->numberBox->text(), kDeskOrder);
}

TEST_F(ClosingDeskStaysTest, AUseChosenForAnOrderClosedElsewhereStoresNothing)
{
    open(kDeskOrder);
    ui::press(w->materialsButton);
    ASSERT_EQ(w->materialPanel->accountBox->currentText(), "无对应科目");
    ASSERT_GT(w->materialPanel->useBox->count(), 1);
    secondConnection()->execute("UPDATE PG派工单 SET 是否销单 = 1 WHERE 编号 = '00000301'");
    ui::choose(w->materialPanel->useBox, 1);
    EXPECT_EQ(dialogs->texts(), QStringList({"本任务单已经销单或已作废，不能再修改材料成本对应科目"}));
    EXPECT_TRUE(gConn.scalar("SELECT 材料成本对应科目 FROM PG派工单 WHERE 编号 = ?", {kDeskOrder}).isNull());
    EXPECT_FALSE(w->materialPanel->isVisible());
    EXPECT_NE(w->numberBox->text(), kDeskOrder);
}

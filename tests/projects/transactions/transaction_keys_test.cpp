// 工程项目事务处理 worked from the keyboard: the arrows choose a project, Enter opens it, and
// the keys then stay in the project's panel, never in the list under it.
#include "projects/transactions/transaction_window.h"
#include "projects/transactions/transaction_panel.h"
#include "projects/transactions/transaction_views.h"
#include "platform/flexgrid.h"
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class TransactionKeysTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
};

QWidget* focused(QWidget* window)
{
    QWidget* f = QApplication::focusWidget();
    return f ? f : window->focusWidget();
}

}

TEST_F(TransactionKeysTest, ArrowsAndEnterOpenAProjectAndTabStaysInItsPanel)
{
    auto* w = openMenuWindow<TransactionWindow>("事务处理", 1600, 1000);
    ASSERT_NE(w, nullptr);
    FlexGrid* g = w->projectGrid;
    ASSERT_GE(g->Rows(), 3) << "two projects at least";
    // A click on a project's number only chooses it; Down goes to the next one, Enter opens it.
    ui::clickCell(g, 1, 2);
    EXPECT_FALSE(w->panel->isVisible());
    ui::key(g, Qt::Key_Down);
    ASSERT_EQ(g->Row(), 2);
    const QString number = g->TextMatrix(2, 2);
    ui::key(g, Qt::Key_Return, "\r");
    ASSERT_TRUE(w->panel->isVisible());
    EXPECT_TRUE(w->panel->projectLabel->text().contains(number)) << w->panel->projectLabel->text().toStdString();
    ASSERT_TRUE(w->panel->isAncestorOf(focused(w))) << "the keys go on in the project's panel";

    // Tab and Shift+Tab walk the panel round, never the list under it nor its highlight.
    for (bool back : {false, true}) {
        QList<QWidget*> seen;
        for (int i = 0; i < 120; ++i) {
            QWidget* at = focused(w);
            if (back)
                QTest::keyClick(at, Qt::Key_Backtab, Qt::ShiftModifier);
            else
                QTest::keyClick(at, Qt::Key_Tab);
            QWidget* now = focused(w);
            ASSERT_TRUE(now && w->panel->isAncestorOf(now)) << "Tab left the panel for "
                                                             << (now ? now->metaObject()->className() : "nothing");
            ASSERT_TRUE(now->isVisible());
            if (seen.contains(now))
                break;
            seen << now;
        }
        EXPECT_TRUE(seen.contains(w->panel->closeButton));
        EXPECT_EQ(g->Row(), 2);
    }
    // Enter on the cross closes the panel: the list has the keys again, on the project.
    for (int i = 0; i < 120 && focused(w) != w->panel->closeButton; ++i)
        QTest::keyClick(focused(w), Qt::Key_Tab);
    ASSERT_EQ(focused(w), w->panel->closeButton);
    QTest::keyClick(w->panel->closeButton, Qt::Key_Return);
    EXPECT_FALSE(w->panel->isVisible());
    EXPECT_EQ(focused(w), g);
    EXPECT_EQ(g->Row(), 2);
    closeForm(w);
}

// Space and Enter on a project's 事务处理 link press it as a click does: the project opens once.
TEST_F(TransactionKeysTest, TheLinkCellIsPressedBySpaceAndEnter)
{
    auto* w = openMenuWindow<TransactionWindow>("事务处理", 1600, 1000);
    ASSERT_NE(w, nullptr);
    FlexGrid* g = w->projectGrid;
    ASSERT_GE(g->Rows(), 3);
    ui::clickCell(g, 2, 2);
    ASSERT_FALSE(w->panel->isVisible());
    for (int i = 0; i < 12 && g->Col() < 10; ++i)
        QTest::keyClick(g, Qt::Key_Right);
    ASSERT_EQ(g->Col(), 10);
    const QString number = g->TextMatrix(2, 2);
    for (Qt::Key k : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(ui::named(k));
        QTest::keyClick(g, k);
        ASSERT_TRUE(w->panel->isVisible());
        EXPECT_TRUE(w->panel->projectLabel->text().contains(number));
        // Closed from the keys: the list has them again, on the link.
        for (int i = 0; i < 120 && focused(w) != w->panel->closeButton; ++i)
            QTest::keyClick(focused(w), Qt::Key_Tab);
        ASSERT_EQ(focused(w), w->panel->closeButton);
        QTest::keyClick(w->panel->closeButton, Qt::Key_Return);
        ASSERT_FALSE(w->panel->isVisible());
        ASSERT_EQ(focused(w), g);
        EXPECT_EQ(g->Row(), 2);
        EXPECT_EQ(g->Col(), 10);
    }
    closeForm(w);
}

// The sheets a project's panel shows over the window (立项申请单查看, 确认单查看) take the keys as
// they open, Tab walks them alone, and Esc closes each back on its button; Esc once more closes
// the panel.
TEST_F(TransactionKeysTest, TheSheetsOverThePanelTakeTheKeysAndCloseOnEsc)
{
    auto* w = openMenuWindow<TransactionWindow>("事务处理", 1600, 1000);
    ASSERT_NE(w, nullptr);
    FlexGrid* g = w->projectGrid;
    auto* p = w->panel;
    // The first project with a confirmation sheet.
    bool found = false;
    for (int row = 1; row < g->Rows() && !found; ++row) {
        ui::clickCell(g, row, 2);
        ui::key(g, Qt::Key_Return, "\r");
        ASSERT_TRUE(p->isVisible());
        p->confirmationButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(p->confirmationButton, Qt::Key_Return);
        found = p->confirmationView->isVisible();
        p->confirmationView->hide();
        p->hide();
    }
    ASSERT_TRUE(found) << "a project with a confirmation sheet";
    ui::key(g, Qt::Key_Return, "\r");
    ASSERT_TRUE(p->isVisible());
    struct Sheet {
        QPushButton* button;
        QWidget* view;
    };
    for (const Sheet& s : {Sheet{p->applicationButton, p->applicationView}, Sheet{p->confirmationButton, p->confirmationView}}) {
        SCOPED_TRACE(s.button->text().toStdString());
        s.button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(s.button, Qt::Key_Return);
        ASSERT_TRUE(s.view->isVisible());
        EXPECT_TRUE(s.view->isAncestorOf(focused(w)));
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(focused(w), Qt::Key_Tab);
            ASSERT_TRUE(s.view->isAncestorOf(focused(w))) << "Tab left the sheet for " << focused(w)->metaObject()->className();
        }
        QTest::keyClick(focused(w), Qt::Key_Escape);
        EXPECT_FALSE(s.view->isVisible());
        EXPECT_EQ(focused(w), s.button);
    }
    QTest::keyClick(focused(w), Qt::Key_Escape);
    EXPECT_FALSE(p->isVisible());
}

// Maximised child windows: the one in front owns the main window's title and the window buttons
// the work area puts into the menu bar; its restore button restores it (and leaves the keys where
// they were), its × closes it; a window opened over a maximised one fills the work area, whatever
// size it asks for, and is restored inside it.
#include "child_windows.h"

using children::ChildWindowsTest;

TEST_F(ChildWindowsTest, TheRestoreButtonRestoresTheWindowAndLeavesTheKeysWhereTheyWere)
{
    for (const QString& item : {QStringLiteral("报修接待及派工"), QStringLiteral("事务处理")}) {
        SCOPED_TRACE(item.toStdString());
        QMdiSubWindow* sub = open(item);
        ASSERT_NE(sub, nullptr);
        ASSERT_TRUE(sub->isMaximized()) << "it opens maximised";
        QWidget* left = tabOn(3);
        ASSERT_TRUE(left && sub->isAncestorOf(left));
        clickMenuBarButton(QStyle::SC_MdiNormalButton);
        settle();
        EXPECT_FALSE(sub->isMaximized()) << "the restore button maximised it again";
        EXPECT_EQ(w->windowTitle(), "Veltrane");
        expectWorkingIn(sub, "restored", left);
        Forms::unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        opened.clear();
    }
}

TEST_F(ChildWindowsTest, WithThreeMaximisedTheTitleAndTheButtonsAreTheFrontWindows)
{
    QMdiSubWindow* plans = open("保养计划管理");
    QMdiSubWindow* transactions = open("事务处理");
    QMdiSubWindow* confirmation = open("项目确认");
    ASSERT_TRUE(plans && transactions && confirmation);
    // The work area keeps one maximised at a time: the one in front.
    ASSERT_TRUE(confirmation->isMaximized());
    expectWorkingIn(confirmation, "three maximised");

    clickMenuBarButton(QStyle::SC_MdiNormalButton);
    settle();
    EXPECT_FALSE(confirmation->isMaximized());
    EXPECT_EQ(w->windowTitle(), "Veltrane") << "the title names a window behind";
    expectWorkingIn(confirmation, "the front restored");

    // Maximised again by its own title bar's button, then closed by the × in the menu bar.
    confirmation->showMaximized();
    settle();
    expectWorkingIn(confirmation, "maximised again");
    clickMenuBarButton(QStyle::SC_MdiCloseButton);
    settle();
    EXPECT_FALSE(opened.value("项目确认")) << "the × closed another window";
    EXPECT_TRUE(opened.value("事务处理") && opened.value("保养计划管理"));
    expectWorkingIn(transactions, "the front closed by its ×");
}

TEST_F(ChildWindowsTest, AWindowOpenedOverAMaximisedOneFillsTheWorkArea)
{
    const QList<QStringList> days = {
        {"报修接待及派工", "工时收费标准设置", "保养计划管理"},
        {"事务处理", "维修项目类别设置", "工程项目资金渠道设置"},
        {"项目确认", "台帐管理"},
    };
    for (const QStringList& day : days) {
        SCOPED_TRACE(day.join(" → ").toStdString());
        for (const QString& item : day) {
            QMdiSubWindow* sub = open(item);
            ASSERT_NE(sub, nullptr);
            EXPECT_TRUE(sub->isMaximized()) << item.toStdString();
            EXPECT_EQ(sub->geometry(), w->mdiArea->viewport()->rect()) << item.toStdString();
            expectWorkingIn(sub, "opened " + item);
        }
        // Nothing of the window behind shows beside it to be clicked.
        QList<QMdiSubWindow*> stack = w->mdiArea->subWindowList(QMdiArea::StackingOrder);
        const QRect front = stack.last()->geometry();
        for (QMdiSubWindow* s : stack)
            if (s != stack.last() && s->isVisible()) {
                EXPECT_TRUE(front.contains(s->geometry())) << s->windowTitle().toStdString() << " shows beside it";
            }
        // Restored, each lies inside the work area, none cut off past its edges.
        clickMenuBarButton(QStyle::SC_MdiNormalButton);
        const QRect area = w->mdiArea->viewport()->rect();
        for (QMdiSubWindow* s : w->mdiArea->subWindowList())
            EXPECT_TRUE(!s->isMaximized() && area.contains(s->geometry()))
                << s->windowTitle().toStdString() << " restored lies past the work area's edges";
        Forms::unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        opened.clear();
    }
}


// After 注销 the new session's windows come as the closed ones were shown: maximised when they
// were (a window that does not maximise itself too), restored when they were.
TEST_F(ChildWindowsTest, AfterLogOutTheWindowsOpenAsTheClosedOnesWereShown)
{
    for (const bool maximised : {true, false}) {
        SCOPED_TRACE(maximised ? "maximised before 注销" : "restored before 注销");
        ASSERT_NE(open("报修接待及派工"), nullptr);
        QMdiSubWindow* prices = open("工时收费标准设置");
        ASSERT_NE(prices, nullptr);
        ASSERT_TRUE(prices->isMaximized()) << "over a maximised window";
        if (!maximised) {
            clickMenuBarButton(QStyle::SC_MdiNormalButton);
            ASSERT_FALSE(prices->isMaximized());
        }
        logOutAndInAs(w, "0101", "123456");
        Forms::setModalHook(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        opened.clear();
        ASSERT_TRUE(Forms::openForms().isEmpty()) << "注销 closed every window";
        QMdiSubWindow* sub = open("工时收费标准设置");
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->isMaximized(), maximised);
        if (maximised) {
            EXPECT_EQ(sub->geometry(), w->mdiArea->viewport()->rect());
        }
        expectWorkingIn(sub, "opened after 注销");
        Forms::unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        opened.clear();
    }
}

// A window that maximises itself does so as it becomes the active child window, not as the main
// window comes back from another program's window or is moved: restored by the user, it stays so.
TEST_F(ChildWindowsTest, ARestoredWindowStaysRestoredAsTheMainWindowComesBackOrMoves)
{
    for (const QString& item : {QStringLiteral("报修接待及派工"), QStringLiteral("维修任务单销单")}) {
        SCOPED_TRACE(item.toStdString());
        QMdiSubWindow* sub = open(item);
        ASSERT_NE(sub, nullptr);
        ASSERT_TRUE(sub->isMaximized()) << "it opens maximised";
        clickMenuBarButton(QStyle::SC_MdiNormalButton);
        settle();
        ASSERT_FALSE(sub->isMaximized());
        const QRect restored = sub->geometry();

        // Another program's window in front (Alt+Tab, a click on it), then the main window again.
        for (int i = 0; i < 2; ++i) {
            toAnotherProgramAndBack();
            EXPECT_FALSE(sub->isMaximized()) << "maximised as the main window came back";
        }
        // The main window dragged by its title bar.
        w->move(w->pos() + QPoint(40, 30));
        settle();
        EXPECT_FALSE(sub->isMaximized()) << "maximised as the main window moved";
        EXPECT_EQ(sub->geometry(), restored);
        expectWorkingIn(sub, "the main window back");

        // Made the active child window again after another, it maximises.
        QMdiSubWindow* other = open("工时收费标准设置");
        ASSERT_NE(other, nullptr);
        ASSERT_EQ(w->mdiArea->activeSubWindow(), other);
        for (int i = 0; i < 3 && w->mdiArea->activeSubWindow() != sub && !HasFailure(); ++i)
            ctrlTab();
        ASSERT_EQ(w->mdiArea->activeSubWindow(), sub);
        EXPECT_TRUE(sub->isMaximized()) << "it did not maximise as it became the active child window";
        Forms::unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        opened.clear();
    }
}

// The main window's child windows as a clerk moves among them: a window the menu opens is the
// active one, in front, with the keys in it; Ctrl+Tab away and back, the main window left and
// activated again, a message and a window that closes leave the keys in the window the user works
// in, on the control where they were.
#include "child_windows.h"
#include <QMessageBox>

using children::ChildWindowsTest;

TEST_F(ChildWindowsTest, AWindowOpenedFromTheMenuIsTheActiveOneInFrontWithTheKeys)
{
    const QList<QStringList> days = {
        {"报修接待及派工", "工时收费标准设置", "工程项目资金渠道对应预算科目设置"},
        {"报修接待及派工", "工时收费标准设置", "工程项目类别及审批环节设置"},
        {"报修接待及派工", "工时收费标准设置", "事务处理"},
        {"工时收费标准设置", "报修接待及派工", "维修项目类别设置", "工时收费标准设置", "报修接待及派工"},
    };
    for (const QStringList& day : days) {
        SCOPED_TRACE(day.join(" → ").toStdString());
        for (const QString& item : day) {
            QMdiSubWindow* sub = open(item);
            expectWorkingIn(sub, "opened " + item);
            if (HasFatalFailure())
                return;
        }
        // Closed one by one, as the clerk does at the end of the day.
        while (QMdiSubWindow* front = w->mdiArea->activeSubWindow()) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : front, Qt::Key_F4, Qt::ControlModifier);
            settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ASSERT_TRUE(w->mdiArea->subWindowList().isEmpty());
        EXPECT_EQ(w->windowTitle(), "Veltrane");
        opened.clear();
    }
}

TEST_F(ChildWindowsTest, CtrlTabAwayAndBackAndAnActivationLeaveTheKeysWhereTheUserLeftThem)
{
    QMdiSubWindow* reception = open("报修接待及派工");
    QMdiSubWindow* prices = open("工时收费标准设置");
    expectWorkingIn(prices, "opened");
    QWidget* left = tabOn(2);
    ASSERT_TRUE(left && prices->isAncestorOf(left));
    expectWorkingIn(prices, "two Tabs on", left);

    ctrlTab();
    expectWorkingIn(reception, "Ctrl+Tab away");
    QWidget* leftInReception = tabOn(3);
    ctrlTab();
    expectWorkingIn(prices, "Ctrl+Tab back", left);
    ctrlTab();
    expectWorkingIn(reception, "Ctrl+Tab to the other again", leftInReception);
    ctrlTab();
    expectWorkingIn(prices, "and back again", left);

    // The main window left for another program's window and activated again (Alt+Tab, a click).
    toAnotherProgramAndBack();
    expectWorkingIn(prices, "the main window activated again", left);
}

TEST_F(ChildWindowsTest, AMessageGivesTheKeysBackToTheWindowThatRaisedIt)
{
    open("报修接待及派工");
    QMdiSubWindow* prices = open("工时收费标准设置");
    QWidget* left = tabOn(2);
    ASSERT_TRUE(left && prices->isAncestorOf(left));
    // The program's own message box, answered by Enter.
    setDialogHandler(nullptr);
    QTimer::singleShot(200, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    });
    MsgBox(QStringLiteral("该计划的这一环节已经审批过了"), vbInformation);
    setDialogHandler(dialogs);
    settle();
    expectWorkingIn(prices, "after the message", left);
}

TEST_F(ChildWindowsTest, AWindowThatClosesHandsTheKeysToTheOneActiveBeforeIt)
{
    open("报修接待及派工");
    QMdiSubWindow* categories = open("维修项目类别设置");
    QMdiSubWindow* prices = open("工时收费标准设置");
    QWidget* left = tabOn(2);
    // Opened from the one in use and closed again: by Ctrl+F4, and by its 退出.
    for (const QString& how : {QStringLiteral("Ctrl+F4"), QStringLiteral("退出")}) {
        QMdiSubWindow* other = open("设备设施类别设置");
        expectWorkingIn(other, "opened over " + prices->windowTitle());
        if (how == "Ctrl+F4") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
        } else {
            QPushButton* exit = nullptr;
            for (QPushButton* b : other->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("退出") && b->isVisible() && b->isEnabled())
                    exit = b;
            ASSERT_NE(exit, nullptr);
            ui::press(exit);
        }
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        expectWorkingIn(prices, "closed by " + how, left);
    }
    EXPECT_TRUE(categories->isVisible());
}

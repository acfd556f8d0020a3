// The main window's child windows as a clerk moves among them: a window the menu opens is the
// active one, in front, with the keys in it; Ctrl+Tab away and back, the main window left and
// activated again, a message and a window that closes leave the keys in the window the user works
// in, on the control where they were.
#include "app_fixture.h"
#include "support/ui_actions.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

QString named(const QWidget* w)
{
    if (!w)
        return "nothing";
    QString sub;
    for (const QWidget* a = w; a; a = a->parentWidget())
        if (auto* s = qobject_cast<const QMdiSubWindow*>(a))
            sub = s->windowTitle();
    return (sub.isEmpty() ? QString() : "[" + sub + "] ") + nameOf(w);
}

class ChildWindowsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        w = administratorInFront();
        ASSERT_NE(w, nullptr);
    }

    // Lets the deferred hand-overs of the keys run, as the event loop does between two keys.
    static void settle() { QTest::qWait(60); }

    // Opens the menu item's window and gives its frame.
    QMdiSubWindow* open(const QString& item)
    {
        const QList<Form*> before = Forms::openForms();
        ui::chooseMenuItem(w->menuItem(item));
        settle();
        for (Form* f : Forms::openForms())
            if (!before.contains(f))
                opened[item] = f;
        return opened.value(item) ? qobject_cast<QMdiSubWindow*>(opened.value(item)->parentWidget()) : nullptr;
    }

    // What the clerk sees: `sub` is the active child window, in front of the others, named by the
    // main window's title when maximized, and holds the keys (on `control` when given).
    void expectWorkingIn(QMdiSubWindow* sub, const QString& after, const QWidget* control = nullptr)
    {
        SCOPED_TRACE(after.toStdString());
        ASSERT_NE(sub, nullptr);
        const QString title = sub->windowTitle();
        QMdiSubWindow* active = w->mdiArea->activeSubWindow();
        EXPECT_EQ(active, sub) << "active: " << (active ? active->windowTitle().toStdString() : "none");
        QList<QMdiSubWindow*> stack = w->mdiArea->subWindowList(QMdiArea::StackingOrder);
        stack.removeIf([](QMdiSubWindow* s) { return !s->isVisible(); });
        EXPECT_EQ(stack.value(stack.size() - 1), sub)
            << "in front: " << (stack.isEmpty() ? "none" : stack.last()->windowTitle().toStdString());
        if (w->windowTitle().contains('[')) {
            EXPECT_TRUE(w->windowTitle().contains("[" + title + "]")) << w->windowTitle().toStdString();
        }
        QWidget* keys = QApplication::focusWidget();
        EXPECT_TRUE(keys && sub->isAncestorOf(keys)) << "the keys are on " << named(keys).toStdString();
        if (control) {
            EXPECT_EQ(keys, control) << "the keys are on " << named(keys).toStdString() << ", not on "
                                     << named(control).toStdString();
        }
    }

    // Tab pressed `n` times in the window; the control the keys reached.
    static QWidget* tabOn(int n)
    {
        for (int i = 0; i < n; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        return QApplication::focusWidget();
    }

    // Ctrl+Tab as the clerk types it: Ctrl held, Tab, Ctrl let go.
    static void ctrlTab()
    {
        QWidget* at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        QTest::keyPress(at, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control, Qt::NoModifier);
        settle();
    }

    MainWindow* w = nullptr;
    QHash<QString, QPointer<Form>> opened;
};

}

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
    QWidget elsewhere;
    elsewhere.setWindowTitle("elsewhere");
    elsewhere.resize(300, 200);
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere, 2000));
    settle();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, 2000));
    settle();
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

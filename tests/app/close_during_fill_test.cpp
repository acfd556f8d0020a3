// Closes that come while a window of the menu fills its first list: the main window's close
// (Alt+F4, as the window system asks it), a child window's close box, Ctrl+F4, 退出系统 and 注销.
// Each waits for the fill's end: nothing crashes or is written, and the window closes or the
// program ends once the fill is over.
#include "app_fixture.h"
#include "support/stored_rows.h"
#include "support/ui_actions.h"
#include "app/globals.h"
#include "platform/fill_wait.h"
#include "platform/forms.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleOption>
#include <QTest>

namespace {

enum class CloseBy { MainWindow, CloseBox, CtrlF4, Exit, LogOut };

const char* nameOf(CloseBy by)
{
    switch (by) {
    case CloseBy::MainWindow: return "the main window's close";
    case CloseBy::CloseBox: return "the close box";
    case CloseBy::CtrlF4: return "Ctrl+F4";
    case CloseBy::Exit: return "退出系统";
    case CloseBy::LogOut: return "注销";
    }
    return "";
}

// Where the close box of a child window is on the screen: in its title bar, or, maximized, in
// the work area's controls beside the menu.
std::pair<QWidget*, QPoint> closeBoxOf(QMdiSubWindow* sub)
{
    if (sub->isMaximized()) {
        for (QWidget* c : sub->window()->findChildren<QWidget*>())
            if (qstrcmp(c->metaObject()->className(), "QMdi::ControllerWidget") == 0 && c->isVisible()) {
                QStyleOptionComplex opt;
                opt.initFrom(c);
                opt.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
                return {c, c->style()->subControlRect(QStyle::CC_MdiControls, &opt, QStyle::SC_MdiCloseButton, c).center()};
            }
        return {nullptr, {}};
    }
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = int(sub->windowState());
    opt.rect = QRect(4, 4, sub->width() - 8, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub));
    return {sub, sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarCloseButton, sub).center()};
}

QMdiSubWindow* frameOf(const Form* f) { return f ? qobject_cast<QMdiSubWindow*>(f->parentWidget()) : nullptr; }

class CloseDuringFillTest : public AppTest {
protected:
    void TearDown() override
    {
        FillWait::onNextFill(nullptr);
        Forms::setModalHook(nullptr);
        AppTest::TearDown();
    }

    // The main window with only the about window open in it, as a window the user had before.
    MainWindow* mainWithAWindowOpen()
    {
        MainWindow* w = MainWindow::instance();
        if (!w || !w->isVisible()) {
            delete w;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // A clerk of the engineering department, every item of the menu open to her.
            logIn("0101", "123456");
            w = MainWindow::instance();
            if (!w)
                return nullptr;
            w->enableAllMenuItems();
            w->showNormal();
            w->setGeometry(0, 0, 1600, 1000);
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w, 2000));
        }
        ui::chooseMenuItem(w->menuItem("关于软件"));
        QApplication::processEvents();
        return w;
    }

    // Every row of every table, to show that nothing was written.
    QStringList stored()
    {
        QStringList out;
        for (const QString& t : testTables(gConn))
            out << t + ": " + gConn.scalar("SELECT COUNT(*) FROM \"" + t + "\"").toString();
        out.sort();
        return out;
    }

    // What the user does as the window's first fill runs, queued as the window system queues it.
    void closeMeanwhile(MainWindow* w, CloseBy by, const QList<Form*>& before)
    {
        switch (by) {
        case CloseBy::MainWindow:
            QCoreApplication::postEvent(w->windowHandle(), new QCloseEvent);
            break;
        case CloseBy::CloseBox: {
            // The filling window's frame when it has one yet, else the window in front.
            QMdiSubWindow* sub = w->mdiArea->activeSubWindow();
            for (Form* f : Forms::openForms())
                if (!before.contains(f) && frameOf(f))
                    sub = frameOf(f);
            clicked = sub;
            const auto [on, at] = closeBoxOf(sub);
            ASSERT_NE(on, nullptr);
            const QPointF global = on->mapToGlobal(QPointF(at));
            QCoreApplication::postEvent(on, new QMouseEvent(QEvent::MouseMove, QPointF(at), global, Qt::NoButton,
                                                            Qt::NoButton, Qt::NoModifier));
            QCoreApplication::postEvent(on, new QMouseEvent(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton,
                                                            Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(on, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(at), global,
                                                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
            break;
        }
        case CloseBy::CtrlF4: {
            QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : w;
            QCoreApplication::postEvent(keys, new QKeyEvent(QEvent::KeyPress, Qt::Key_F4, Qt::ControlModifier));
            QCoreApplication::postEvent(keys, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F4, Qt::ControlModifier));
            break;
        }
        case CloseBy::Exit:
            w->menuItem("退出系统")->trigger();
            break;
        case CloseBy::LogOut:
            w->menuItem("注销")->trigger();
            break;
        }
    }

    QPointer<QMdiSubWindow> clicked;
};

}

TEST_F(CloseDuringFillTest, ACloseDuringAWindowsFirstFillWaitsForItsEnd)
{
    MainWindow* w = mainWithAWindowOpen();
    ASSERT_NE(w, nullptr);
    // The close box where the test clicks it closes a window when no fill runs.
    {
        QMdiSubWindow* about = w->mdiArea->activeSubWindow();
        ASSERT_NE(about, nullptr);
        const auto [on, at] = closeBoxOf(about);
        ASSERT_NE(on, nullptr);
        QTest::mouseMove(on, at);
        QTest::mouseClick(on, Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        EXPECT_FALSE(about && about->isVisible());
    }
    bool loginAsked = false;
    Forms::setModalHook([&](Form* login) {
        loginAsked = true;
        login->Unload();
    });
    const QStringList before = stored();
    QStringList filling;
    QStringList items;
    for (QAction* a : w->menuItems())
        if (!a->isSeparator() && !a->menu() && Menu::has(a->objectName()) && a->objectName() != "关于软件")
            items << a->objectName();
    for (const QString& item : items)
        for (CloseBy by : {CloseBy::MainWindow, CloseBy::CloseBox, CloseBy::CtrlF4, CloseBy::Exit, CloseBy::LogOut}) {
            SCOPED_TRACE(item.toStdString() + ", closed by " + nameOf(by));
            w = mainWithAWindowOpen();
            ASSERT_NE(w, nullptr);
            const QPointer<Form> about = Forms::openForms().value(0);
            const QList<Form*> open = Forms::openForms();
            endedWith = -1;
            loginAsked = false;
            clicked = nullptr;
            bool filled = false;
            FillWait::onNextFill([&] {
                filled = true;
                closeMeanwhile(w, by, open);
            });
            ui::chooseMenuItem(w->menuItem(item));
            FillWait::onNextFill(nullptr);
            Form* opened = nullptr;
            for (Form* f : Forms::openForms())
                if (!open.contains(f))
                    opened = f;
            const QPointer<Form> window(opened);
            // Until the fill's code has returned, nothing is closed.
            if (filled) {
                EXPECT_EQ(endedWith, -1);
                EXPECT_TRUE(about && about->isVisible());
                EXPECT_NE(frameOf(window), nullptr) << "the window opened outside the work area";
            }
            QTest::qWait(120);
            // No window of the program stands alone outside the main window.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<Form*>(top)) {
                    EXPECT_FALSE(f->isVisible()) << f->objectName().toStdString() << " stands alone";
                }
            if (!filled) {
                // A window without a fill as it opens: nothing of this case to check.
                Forms::unloadAll();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                break;
            }
            if (by == CloseBy::MainWindow)
                filling << item;
            switch (by) {
            case CloseBy::MainWindow:
                EXPECT_EQ(endedWith, 0);
                EXPECT_TRUE(Forms::openForms().isEmpty());
                break;
            case CloseBy::Exit:
                EXPECT_EQ(endedWith, 0);
                break;
            case CloseBy::LogOut:
                EXPECT_TRUE(loginAsked);
                EXPECT_EQ(endedWith, 0);
                EXPECT_EQ(window, nullptr);
                EXPECT_EQ(about, nullptr);
                break;
            case CloseBy::CtrlF4:
                EXPECT_TRUE(window.isNull() || !window->isVisible()) << "the window stayed after Ctrl+F4";
                EXPECT_TRUE(about && about->isVisible());
                break;
            case CloseBy::CloseBox:
                EXPECT_TRUE(clicked.isNull() || !clicked->isVisible()) << "the clicked window stayed";
                break;
            }
            // The next case starts anew: the session as a new login leaves it, or the same main
            // window with its children closed.
            if (by == CloseBy::LogOut)
                w->close();
            Forms::unloadAll();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    EXPECT_EQ(stored(), before);
    // The windows that fill a list as they open, the follow-up visits' among them.
    EXPECT_TRUE(filling.contains("维修任务单回访")) << filling.join(' ').toStdString();
    EXPECT_GE(filling.size(), 10) << filling.join(' ').toStdString();
}

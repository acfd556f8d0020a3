// Closes that come while a window of the menu fills a list, as it opens or on one of its buttons:
// the main window's close (Alt+F4 or the window manager's close, as the window system asks it), a
// child window's close box in its title bar or, maximized, beside the menu, Ctrl+F4, and 退出系统
// and 注销 chosen from the menu by the mouse and by the keys. The user's input is queued as the
// window system queues it, to the main window, which hands it on once the fill lets it (a click in
// a menu to the menu's own window, once the menu shows). Each close
// waits for the fill's end: nothing crashes or is written, and the window closes or the program
// ends once the fill is over.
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
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyleOption>
#include <QTest>
#include <QWindow>
#include <span>

namespace {

enum class CloseBy { MainWindow, TitleBarBox, MenuBarBox, CtrlF4, ExitByKeys, LogOutByKeys, ExitByMouse, LogOutByMouse };
const CloseBy kEveryWay[] = {CloseBy::MainWindow, CloseBy::TitleBarBox,  CloseBy::MenuBarBox,  CloseBy::CtrlF4,
                             CloseBy::ExitByKeys, CloseBy::LogOutByKeys, CloseBy::ExitByMouse, CloseBy::LogOutByMouse};

const char* nameOf(CloseBy by)
{
    switch (by) {
    case CloseBy::MainWindow: return "the main window's close";
    case CloseBy::TitleBarBox: return "the close box of the title bar";
    case CloseBy::MenuBarBox: return "the close box beside the menu";
    case CloseBy::CtrlF4: return "Ctrl+F4";
    case CloseBy::ExitByKeys: return "退出系统 by the keys";
    case CloseBy::LogOutByKeys: return "注销 by the keys";
    case CloseBy::ExitByMouse: return "退出系统 by the mouse";
    case CloseBy::LogOutByMouse: return "注销 by the mouse";
    }
    return "";
}

bool ends(CloseBy by) { return by == CloseBy::MainWindow || by == CloseBy::ExitByKeys || by == CloseBy::ExitByMouse; }
bool logsOut(CloseBy by) { return by == CloseBy::LogOutByKeys || by == CloseBy::LogOutByMouse; }
bool byMouseInTheMenu(CloseBy by) { return by == CloseBy::ExitByMouse || by == CloseBy::LogOutByMouse; }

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

// Input as the window system queues it while the program is busy: to the top-level window, which
// hands it to the widget under the mouse or with the keys (an open menu's when one is open).
void queueClick(QWidget* top, QPoint global)
{
    QWindow* win = top->windowHandle();
    const QPointF at(top->mapFromGlobal(global));
    for (auto [type, button, buttons] : {std::tuple{QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons()},
                                         std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
                                         std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons()}})
        QCoreApplication::postEvent(win, new QMouseEvent(type, at, at, QPointF(global), button, buttons, Qt::NoModifier));
}
void queueKey(QWidget* top, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QCoreApplication::postEvent(top->windowHandle(), new QKeyEvent(QEvent::KeyPress, k, mods));
    QCoreApplication::postEvent(top->windowHandle(), new QKeyEvent(QEvent::KeyRelease, k, mods));
}

QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// The menu of the menu bar that holds `item`, and its title there.
std::pair<QAction*, QMenu*> menuHolding(QMainWindow* w, QAction* item)
{
    for (QAction* top : w->menuBar()->actions())
        if (top->menu() && top->menu()->actions().contains(item))
            return {top, top->menu()};
    ADD_FAILURE() << "no menu holds " << item->text().toStdString();
    return {nullptr, nullptr};
}

// A click on the title of the menu holding `item`, queued to the main window, then one on the
// item once its menu shows: the user clicks what she sees, so the window system queues the
// item's click to the menu's own window only when there is one.
class ClickThroughMenu : public QObject {
public:
    ClickThroughMenu(QMainWindow* w, QAction* item) : QObject(w), m_item(item)
    {
        const auto [title, menu] = menuHolding(w, item);
        if (!menu)
            return;
        menu->installEventFilter(this);
        QMenuBar* bar = w->menuBar();
        queueClick(w, bar->mapToGlobal(bar->actionGeometry(title).center()));
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            auto* menu = static_cast<QMenu*>(o);
            menu->removeEventFilter(this);
            queueClick(menu, menu->mapToGlobal(menu->actionGeometry(m_item).center()));
            deleteLater();
        }
        return false;
    }

private:
    QAction* m_item;
};

// The keys from F10 to an item of the menu, learnt by walking there once with no fill running.
QList<Qt::Key> keysTo(QMainWindow* w, QAction* item)
{
    QList<Qt::Key> keys;
    QMenu* menu = menuHolding(w, item).second;
    if (!menu)
        return keys;
    QMenuBar* bar = w->menuBar();
    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_F10);
    keys << Qt::Key_F10;
    for (int i = 0; i < 20 && openMenu() && openMenu() != menu; ++i) {
        QTest::keyClick(openMenu(), Qt::Key_Left);
        keys << Qt::Key_Left;
    }
    for (int i = 0; i < 20 && openMenu() == menu && menu->activeAction() != item; ++i) {
        QTest::keyClick(menu, Qt::Key_Down);
        keys << Qt::Key_Down;
    }
    EXPECT_EQ(menu->activeAction(), item) << "the keys did not reach " << item->text().toStdString();
    keys << Qt::Key_Return;
    QTest::keyClick(menu, Qt::Key_Escape);
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !openMenu() && !bar->hasFocus(); }, 5000)) << "the menu stayed";
    return keys;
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

    // What the user does as the fill runs, queued as the window system queues it.
    void closeMeanwhile(MainWindow* w, CloseBy by, const QList<Form*>& before)
    {
        switch (by) {
        case CloseBy::MainWindow:
            QCoreApplication::postEvent(w->windowHandle(), new QCloseEvent);
            break;
        case CloseBy::TitleBarBox:
        case CloseBy::MenuBarBox: {
            // The filling window's frame when it has one yet, else the window in front.
            QMdiSubWindow* sub = w->mdiArea->activeSubWindow();
            for (Form* f : Forms::openForms())
                if (!before.contains(f) && frameOf(f))
                    sub = frameOf(f);
            // Beside the menu, the box closes the maximized window in front.
            clicked = sub->isMaximized() ? w->mdiArea->activeSubWindow() : sub;
            const auto [on, at] = closeBoxOf(sub);
            ASSERT_NE(on, nullptr);
            queueClick(w, on->mapToGlobal(at));
            break;
        }
        case CloseBy::CtrlF4:
            queueKey(w, Qt::Key_F4, Qt::ControlModifier);
            break;
        case CloseBy::ExitByKeys:
        case CloseBy::LogOutByKeys:
            for (Qt::Key k : by == CloseBy::ExitByKeys ? keysToExit : keysToLogOut)
                queueKey(w, k);
            break;
        case CloseBy::ExitByMouse:
        case CloseBy::LogOutByMouse:
            menuClick = new ClickThroughMenu(w, w->menuItem(by == CloseBy::ExitByMouse ? "退出系统" : "注销"));
            break;
        }
    }

    // The window `item` opened, not among `before`.
    static Form* openedSince(const QList<Form*>& before)
    {
        Form* opened = nullptr;
        for (Form* f : Forms::openForms())
            if (!before.contains(f))
                opened = f;
        return opened;
    }

    // The buttons of `f` that read its list anew, by their captions, as the user finds them.
    static QList<QPushButton*> listButtons(Form* f)
    {
        QList<QPushButton*> out;
        for (QPushButton* b : f->findChildren<QPushButton*>())
            if (b->isVisible() && b->isEnabled() && QStringList{"查询", "确定", "刷新"}.contains(b->text()))
                out << b;
        return out;
    }

    // After the fill: the close that came during it has happened.
    void expectClosedAfter(CloseBy by, const QPointer<Form>& window, const QPointer<Form>& about)
    {
        if (ends(by)) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return endedWith != -1; }, 5000)) << "the program went on";
            EXPECT_EQ(endedWith, 0);
        } else if (logsOut(by)) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return loginAsked; }, 5000)) << "no login asked";
            EXPECT_EQ(endedWith, 0);
            EXPECT_EQ(window, nullptr);
            EXPECT_EQ(about, nullptr);
        } else if (by == CloseBy::CtrlF4) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull() || !window->isVisible(); }, 5000))
                << "the window stayed after Ctrl+F4";
            EXPECT_TRUE(about && about->isVisible());
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return clicked.isNull() || !clicked->isVisible(); }, 5000))
                << "the clicked window stayed";
        }
        if (by == CloseBy::MainWindow) {
            EXPECT_TRUE(Forms::openForms().isEmpty());
        }
    }

    // The next case starts anew: after a program's end or a logout with a new login (the test
    // keeps the program running), else the same main window with its children closed.
    void startAnew(CloseBy by)
    {
        delete menuClick;
        MainWindow* w = MainWindow::instance();
        if ((logsOut(by) || ends(by)) && w && w->isVisible())
            w->close();
        Forms::unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QPointer<QMdiSubWindow> clicked;
    QPointer<ClickThroughMenu> menuClick;
    bool loginAsked = false;
    QList<Qt::Key> keysToExit, keysToLogOut;
};

}

TEST_F(CloseDuringFillTest, ACloseDuringAWindowsFillWaitsForItsEnd)
{
    MainWindow* w = mainWithAWindowOpen();
    ASSERT_NE(w, nullptr);
    // The close box where the test clicks it closes a window when no fill runs, in the title bar
    // and beside the menu.
    for (bool maximized : {false, true}) {
        const QPointer<QMdiSubWindow> about = w->mdiArea->activeSubWindow();
        ASSERT_NE(about, nullptr);
        if (maximized)
            about->showMaximized();
        const auto [on, at] = closeBoxOf(about);
        ASSERT_NE(on, nullptr);
        QTest::mouseMove(on, at);
        QTest::mouseClick(on, Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        EXPECT_FALSE(about && about->isVisible());
        w = mainWithAWindowOpen();
    }
    keysToExit = keysTo(w, w->menuItem("退出系统"));
    keysToLogOut = keysTo(w, w->menuItem("注销"));
    ASSERT_FALSE(HasFailure());
    Forms::setModalHook([&](Form* login) {
        loginAsked = true;
        login->Unload();
    });
    const QStringList before = stored();
    QStringList filling, buttonsFilling;
    QStringList items;
    for (QAction* a : w->menuItems())
        if (!a->isSeparator() && !a->menu() && Menu::has(a->objectName()) && a->objectName() != "关于软件")
            items << a->objectName();
    // One case: the window of `item` opened, its list filled as it opens (no `button`) or by the
    // button of that caption, and closed meanwhile. False when no fill ran.
    const auto closedDuringFill = [&](const QString& item, const QString& button, CloseBy by) {
        SCOPED_TRACE(item.toStdString() + (button.isEmpty() ? ", opening" : ", " + button.toStdString()) + ", closed by "
                     + nameOf(by));
        w = mainWithAWindowOpen();
        if (!w) {
            ADD_FAILURE() << "no main window";
            return false;
        }
        if (by == CloseBy::MenuBarBox)
            w->mdiArea->activeSubWindow()->showMaximized();
        const QPointer<Form> about = Forms::openForms().value(0);
        QList<Form*> open = Forms::openForms();
        QPointer<Form> window;
        QPushButton* press = nullptr;
        if (!button.isEmpty()) {
            ui::chooseMenuItem(w->menuItem(item));
            // The window as the user sees it before pressing: placed, and maximized if it does so.
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            window = openedSince(open);
            for (QPushButton* b : window ? listButtons(window) : QList<QPushButton*>())
                if (b->text() == button)
                    press = b;
            if (!press) {
                ADD_FAILURE() << "the button is gone";
                return false;
            }
            open = Forms::openForms();
        }
        endedWith = -1;
        loginAsked = false;
        clicked = nullptr;
        bool filled = false;
        FillWait::onNextFill([&] {
            filled = true;
            closeMeanwhile(w, by, open);
        });
        if (press)
            ui::press(press);
        else
            ui::chooseMenuItem(w->menuItem(item));
        FillWait::onNextFill(nullptr);
        if (!press)
            window = openedSince(open);
        // Until the fill's code has returned, nothing is closed.
        if (filled) {
            EXPECT_EQ(endedWith, -1);
            EXPECT_FALSE(loginAsked);
            EXPECT_TRUE(about && about->isVisible());
            EXPECT_TRUE(window && window->isVisible());
            EXPECT_NE(frameOf(window), nullptr) << "the window opened outside the work area";
            // The item was clicked in its menu during the fill, not after it.
            if (byMouseInTheMenu(by)) {
                EXPECT_EQ(openMenu(), nullptr) << "the menu is still open";
            }
            expectClosedAfter(by, window, about);
        }
        // No window of the program stands alone outside the main window.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<Form*>(top)) {
                EXPECT_FALSE(f->isVisible()) << f->objectName().toStdString() << " stands alone";
            }
        startAnew(by);
        return filled;
    };
    for (const QString& item : items) {
        // A window that fills as it opens fills so each time.
        if (closedDuringFill(item, {}, kEveryWay[0])) {
            filling << item;
            for (CloseBy by : std::span(kEveryWay).subspan(1))
                EXPECT_TRUE(closedDuringFill(item, {}, by)) << item.toStdString() << " filled nothing this time";
        }
        // The buttons that read the list anew, on the window as it opened.
        w = mainWithAWindowOpen();
        ASSERT_NE(w, nullptr);
        const QList<Form*> open = Forms::openForms();
        ui::chooseMenuItem(w->menuItem(item));
        // A button reads the list when its press fills it and asks nothing (a 确定 that saves
        // asks first, and is told 否 here).
        QStringList captions;
        if (const QPointer<Form> window = openedSince(open))
            for (QPushButton* b : listButtons(window)) {
                bool fills = false;
                FillWait::onNextFill([&] { fills = true; });
                const int asked = MessagesShown();
                const QString caption = b->text();
                for (int answer : {vbNo, vbNo, vbCancel})
                    dialogs->answers.enqueue(answer);
                ui::press(b);
                FillWait::onNextFill(nullptr);
                dialogs->answers.clear();
                dialogs->clear();
                if (fills && MessagesShown() == asked)
                    captions << caption;
                if (!window)
                    break;
            }
        Forms::unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QString& caption : captions) {
            buttonsFilling << item + " " + caption;
            for (CloseBy by : kEveryWay)
                EXPECT_TRUE(closedDuringFill(item, caption, by)) << caption.toStdString() << " filled nothing this time";
        }
    }
    EXPECT_EQ(stored(), before);
    // The windows that fill a list as they open, the follow-up visits' among them, and those whose
    // buttons fill it again: the statistics' 查询, reception's and dispatch's 确定.
    EXPECT_TRUE(filling.contains("维修任务单回访")) << filling.join(' ').toStdString();
    EXPECT_GE(filling.size(), 10) << filling.join(' ').toStdString();
    for (const char* b : {"报修统计 查询", "报修接待及派工 确定", "派工处理 确定"})
        EXPECT_TRUE(buttonsFilling.contains(b)) << buttonsFilling.join(", ").toStdString();
}

#include "app_fixture.h"
#include "support/ui_actions.h"
#include "app/admin_login.h"
#include "app/about_window.h"
#include "app/globals.h"
#include "app/launcher.h"
#include "platform/apppath.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "platform/window_frame.h"
#include "app/connection.h"
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QPointer>
#include <QScreen>

namespace {
const QSet<QString> kAlways = {"注销", "关于", "关于软件", "联系我们", "退出", "退出系统", "其它模块",
                               "H11", "H20140423", "H20131104", "H21", "h222", "H20130427", "H201304",
                               "H20131031", "H201404", "H20150208"};

QSet<QString> withAlways(std::initializer_list<const char*> names)
{
    QSet<QString> s = kAlways;
    for (const char* n : names)
        s << QString::fromUtf8(n);
    return s;
}
}

class MenuTest : public AppTest {};

TEST_F(MenuTest, MenuHoldsEveryItemInOrderNamedByCaption)
{
    MainWindow w;
    QStringList names;
    for (QAction* a : w.menuItems()) {
        names << a->objectName();
        if (!a->isSeparator()) {
            EXPECT_EQ(a->objectName(), a->text());
        }
    }
    const QStringList expected = {
        "维修服务管理", "报修接待及派工", "维修任务单销单", "维修任务单回访", "维修任务单完成确认", "H11", "派工处理",
        "H20140423", "维修材料领用单查询", "H20131104", "报修统计",
        "工程项目管理", "立项申请", "立项审批", "项目确认", "事务处理", "统计汇总",
        "设备管理", "台帐管理", "保养计划管理", "保养单管理", "运行计划管理", "运行记录", "设备监控", "备品备件",
        "资料档案", "保养计划审批", "H21", "完好率统计", "保养计划完成率", "设备信息统计",
        "设置", "维修项目类别设置", "维修项目工时设置", "工时收费标准设置", "维修材料单价设置", "h222",
        "设备设施类别设置", "H20130427", "养护计划审批流程设置", "H201304", "工程维护人员设置", "H20131031",
        "维修服务回访内容设置", "H201404", "维修费对应收费项目设置", "H20150208", "工程项目资金渠道对应预算科目设置",
        "工程项目类别及审批环节设置", "工程项目施工检查内容设置", "工程项目资金渠道设置",
        "其它模块", "退出", "退出系统", "注销", "关于", "关于软件", "联系我们"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(w.windowTitle(), "Veltrane");
    EXPECT_EQ(w.menuItem("其它模块")->menu(), nullptr);
}

TEST_F(MenuTest, RightsOfThePostDecideTheEnabledItems)
{
    // P0202 has no rows; P0901 grants an item without its group; P0902 has 0 and 1 for the same
    // item; P0903 names items in another letter case; P0904 has an ungranted group.
    exec("INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('R-REPAIR', 'P0904', 0);");
    grantRows("P0901", {"G-ITEM|报修统计|1"});
    grantRows("P0902", {"G-OFF|维修服务管理|1", "G-OFF|派工处理|0", "G-ON|派工处理|1", "G-OFF2|报修统计|0"});
    grantRows("P0903", {"G-CASE|h11|0", "G-CASE|H222|0", "G-CASE|H21|0"});
    struct Case { QString post; QSet<QString> enabled; };
    const Case cases[] = {
        {"P0202", kAlways},
        {"P0904", kAlways},
        {"P0901", withAlways({"报修统计"})},
        {"P0902", withAlways({"维修服务管理", "派工处理"})},
        {"P0903", kAlways - QSet<QString>{"H21"}},
        {"P0102", withAlways({"维修服务管理", "报修接待及派工", "维修任务单销单", "维修任务单回访",
                              "维修材料领用单查询", "报修统计"})},
    };
    MainWindow w;
    for (const Case& c : cases) {
        w.enableAllMenuItems();
        gPostCode = c.post;
        w.applyPostRights();
        QSet<QString> enabled;
        for (QAction* a : w.menuItems())
            if (a->isEnabled())
                enabled << a->objectName();
        EXPECT_EQ(enabled, c.enabled) << c.post.toStdString();
    }
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(MenuTest, DisabledItemsAndGroupsCannotBeOpened)
{
    grantRows("P0901", {"G-ITEM|报修统计|1", "G-ITEM|关于软件|0"});
    gPostCode = "P0901";
    MainWindow* w = MainWindow::showMain();
    EXPECT_TRUE(w->menuItem("报修统计")->isEnabled());
    EXPECT_FALSE(w->itemReachable("报修统计"));   // its group stays disabled
    EXPECT_FALSE(w->openItem("关于软件"));
    EXPECT_FALSE(Menu::open("关于软件"));        // the registry asks the main window too
    EXPECT_EQ(Forms::instance<AboutWindow>(), nullptr);

    w->enableAllMenuItems();
    EXPECT_TRUE(w->openItem("关于软件"));
    AboutWindow* about = Forms::instance<AboutWindow>();
    ASSERT_NE(about, nullptr);
    // Twice: the same window again.
    EXPECT_TRUE(w->openItem("关于软件"));
    EXPECT_EQ(Forms::instance<AboutWindow>(), about);
    EXPECT_EQ(w->mdiArea->subWindowList().size(), 1);
    // Items without a window do nothing.
    EXPECT_FALSE(w->openItem("统计汇总"));
}

TEST_F(MenuTest, RightsErrorsAreReportedAndLeaveTheMenuDisabled)
{
    MainWindow w;
    gPostCode = "P0101";
    exec("INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-REPAIR', '设备管理', NULL);");
    w.applyPostRights();
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].text, "错误号：94\r\n错误描述：无效使用 Null");
    EXPECT_EQ(dialogs->messages[0].title, "提示");
    EXPECT_EQ(dialogs->messages[0].flags, vbInformation);
    QSet<QString> enabled;
    for (QAction* a : w.menuItems())
        if (a->isEnabled())
            enabled << a->objectName();
    EXPECT_EQ(enabled, kAlways);

    dialogs->clear();
    w.enableAllMenuItems();
    exec("DROP TABLE GroupPrivilege;");
    w.applyPostRights();
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages[0].text.startsWith("错误号："));
    EXPECT_TRUE(dialogs->messages[0].text.contains("\r\n错误描述："));
    EXPECT_EQ(dialogs->messages[0].title, "提示");
    EXPECT_FALSE(w.menuItem("维修服务管理")->isEnabled());
}

class MainWindowKeysTest : public AppTest {
protected:
    MainWindow* administrator() { return administratorInFront(); }
    static QWidget* focused(QWidget* w)
    {
        QWidget* f = QApplication::focusWidget();
        return f ? f : w->focusWidget() ? w->focusWidget() : w;
    }
};

// Ctrl+F4 closes the child window in front, as Ctrl+W does, whatever shortcuts the desktop
// binds (the key reaches the focused control as a key, not through a shortcut of the desktop's
// scheme); the one behind stays open, and so do both when Ctrl+F4 has no window in front.
TEST_F(MainWindowKeysTest, CtrlF4ClosesTheActiveChildWindow)
{
    MainWindow* w = administrator();
    ASSERT_NE(w, nullptr);
    const auto ctrlF4 = [](QWidget* at) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F4, Qt::ControlModifier);
        QApplication::sendEvent(at, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F4, Qt::ControlModifier);
        QApplication::sendEvent(at, &release);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto openTitles = [w] {
        QStringList open;
        for (QMdiSubWindow* sub : w->mdiArea->subWindowList())
            if (sub->isVisible())
                open << sub->widget()->windowTitle();
        return open;
    };
    ui::chooseMenuItem(w->menuItem("维修项目类别设置"));
    ui::chooseMenuItem(w->menuItem("设备设施类别设置"));
    QApplication::processEvents();
    const QStringList both = openTitles();
    ASSERT_EQ(both.size(), 2);
    for (int closed = 1; closed <= 2; ++closed) {
        QMdiSubWindow* front = w->mdiArea->activeSubWindow();
        ASSERT_NE(front, nullptr);
        const QString title = front->widget()->windowTitle();
        ctrlF4(focused(w));
        EXPECT_FALSE(openTitles().contains(title)) << title.toStdString() << " closed";
        EXPECT_EQ(openTitles().size(), 2 - closed);
    }
    ctrlF4(focused(w));
    EXPECT_TRUE(w->isVisible()) << "the main window stays";
}

// F10 opens the menu on its first title; Alt alone shows the first title active without
// opening it, and the arrows and Enter go on from there.
TEST_F(MainWindowKeysTest, F10OpensTheMenuAndAltShowsItsFirstTitleActive)
{
    MainWindow* w = administrator();
    ASSERT_NE(w, nullptr);
    ui::chooseMenuItem(w->menuItem("维修项目类别设置"));
    QApplication::processEvents();
    QMenuBar* bar = w->menuBar();
    QAction* first = bar->actions().value(0);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->text(), "维修服务管理");

    QTest::keyClick(focused(w), Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_EQ(bar->activeAction(), first);
    ASSERT_NE(first->menu(), nullptr);
    EXPECT_TRUE(first->menu()->isVisible()) << "F10 opened the first menu";
    // Esc closes the menu and leaves its title active; a second Esc leaves the menu bar.
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    if (bar->activeAction())
        QTest::keyClick(focused(w), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(bar->activeAction(), nullptr);

    // Alt pressed and let go alone: the first title is active, and drawn so, no menu open;
    // Down opens it.
    const QImage atRest = bar->grab(bar->actionGeometry(first)).toImage();
    QWidget* at = focused(w);
    QTest::keyPress(at, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(at, Qt::Key_Alt);
    QApplication::processEvents();
    EXPECT_EQ(bar->activeAction(), first) << "Alt makes the first title active";
    EXPECT_NE(bar->grab(bar->actionGeometry(first)).toImage(), atRest) << "the active title is seen";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(focused(w), Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_TRUE(first->menu()->isVisible()) << "Down opened the active title's menu";
    for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i)
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
}

// As a dispatcher with 派工处理 open, the menu bar's arrows walk the titles that can be chosen
// round in both directions, passing the grey 设置, and never reach the window under the menu: its
// options and focus stay as they were. F10 opens the first menu on its first enabled entry, so
// Enter takes it; a menu whose entries all end (退出: 退出系统, 注销) opens on none of them.
class DispatcherMenuTest : public MainWindowKeysTest {
protected:
    void SetUp() override
    {
        MainWindowKeysTest::SetUp();
        LoginWindow* login = logIn("0103", "123456");
        ASSERT_FALSE(login->postList->isHidden());
        ui::doubleClickRow(login->postList, 0);
        w = MainWindow::instance();
        ASSERT_NE(w, nullptr);
        w->resize(1600, 1000);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w, 2000));
        ui::chooseMenuItem(w->menuItem("派工处理"));
        QApplication::processEvents();
        dispatch = w->mdiArea->activeSubWindow();
        ASSERT_NE(dispatch, nullptr);
        bar = w->menuBar();
    }
    static void press(Qt::Key k)
    {
        QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
        ASSERT_NE(to, nullptr);
        QTest::keyClick(to, k);
        QApplication::processEvents();
    }
    // The entry a menu opened by the keys is on: its first enabled one that neither ends nor destroys.
    static QAction* firstToLandOn(QMenu* m)
    {
        for (QAction* a : m->actions())
            if (a->isEnabled() && !a->isSeparator() && a->text() != "退出系统" && a->text() != "注销")
                return a;
        return nullptr;
    }
    MainWindow* w = nullptr;
    QMdiSubWindow* dispatch = nullptr;
    QMenuBar* bar = nullptr;
};

TEST_F(DispatcherMenuTest, TheMenuBarsArrowsWalkTheTitlesThatCanBeChosenRoundAndNoFurther)
{
    QWidget* focusBefore = QApplication::focusWidget();
    ASSERT_TRUE(focusBefore && dispatch->isAncestorOf(focusBefore));
    const auto windowState = [this] {
        QStringList out;
        for (QAbstractButton* b : dispatch->findChildren<QAbstractButton*>())
            if (b->isCheckable())
                out << nameOf(b) + (b->isChecked() ? "=1" : "=0");
        return out.join(' ').toStdString();
    };
    const std::string stateBefore = windowState();
    const QList<QAction*> titles = bar->actions();
    ASSERT_EQ(titles.size(), 7);
    ASSERT_FALSE(w->menuItem("设置")->isEnabled());
    // The titles the arrows stop on, in order: every one but the grey 设置.
    QList<QAction*> chosen;
    for (QAction* t : titles)
        if (t->isEnabled())
            chosen << t;
    ASSERT_EQ(chosen.size(), 6);
    // What the bar shows at a title: that title active, its menu open on its first entry the keys
    // may land on when it has one, no menu open when it has none (其它模块).
    const auto expectAt = [&](QAction* t) {
        SCOPED_TRACE(t->text().toStdString());
        EXPECT_EQ(bar->activeAction(), t);
        if (t->menu()) {
            EXPECT_TRUE(t->menu()->isVisible());
            EXPECT_EQ(t->menu()->activeAction(), firstToLandOn(t->menu()));
        } else {
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        }
        EXPECT_EQ(windowState(), stateBefore) << "a key reached the window under the menu";
    };

    press(Qt::Key_F10);
    expectAt(chosen[0]);
    const qsizetype n = chosen.size();
    for (const Qt::Key k : {Qt::Key_Right, Qt::Key_Left}) {
        qsizetype at = 0;
        for (int step = 0; step < 2 * n + 1; ++step) {
            press(k);
            at = ((at + (k == Qt::Key_Right ? 1 : -1)) % n + n) % n;
            expectAt(chosen[at]);
            if (HasFatalFailure())
                return;
        }
        // Back to the first title the other way round.
        for (int i = 0; i < 8 && bar->activeAction() != titles[0]; ++i)
            press(k);
    }
    // Esc puts the menu away, a second Esc leaves the bar, the keys back where they were.
    press(Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(bar->activeAction(), titles[0]);
    press(Qt::Key_Escape);
    ASSERT_EQ(bar->activeAction(), nullptr);
    ASSERT_EQ(QApplication::focusWidget(), focusBefore);
    // Alt alone, then the arrows with no menu open (the toolkit's own walk): the same titles.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
    QApplication::processEvents();
    ASSERT_EQ(bar->activeAction(), titles[0]);
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    for (int step = 0; step < 2 * n + 1; ++step) {
        press(Qt::Key_Right);
        ASSERT_NE(bar->activeAction(), nullptr);
        EXPECT_TRUE(bar->activeAction()->isEnabled()) << "the arrows stopped on " << bar->activeAction()->text().toStdString();
    }
    for (int i = 0; i < 3 && (bar->activeAction() || QApplication::activePopupWidget()); ++i)
        press(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), focusBefore);

    // Esc on a title without a menu leaves the bar, the focus back in the window.
    press(Qt::Key_F10);
    for (int i = 0; i < 8 && bar->activeAction() != w->menuItem("其它模块"); ++i)
        press(Qt::Key_Right);
    press(Qt::Key_Escape);
    EXPECT_EQ(bar->activeAction(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), focusBefore);

    // Enter right after F10 and the arrows takes the highlighted entry.
    press(Qt::Key_F10);
    for (int i = 0; i < 8 && bar->activeAction() != w->menuItem("设备管理"); ++i)
        press(Qt::Key_Right);
    QAction* taken = firstToLandOn(w->menuItem("设备管理")->menu());
    ASSERT_NE(taken, nullptr);
    QSignalSpy triggered(taken, &QAction::triggered);
    const qsizetype open = w->mdiArea->subWindowList().size();
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(triggered.count(), 1) << "Enter took " << taken->text().toStdString();
    EXPECT_EQ(w->mdiArea->subWindowList().size(), open + 1);
    EXPECT_NE(w->mdiArea->activeSubWindow(), dispatch);
    EXPECT_EQ(endedWith, -1);
}

// The 退出 menu, reached by the arrows or opened by the toolkit's own keys, is on none of its
// entries: Enter at once ends nothing, Down reaches 退出系统 and then 注销, and a Down too many
// stays on 注销 (an Up too many on 退出系统) instead of going round to the other end.
TEST_F(DispatcherMenuTest, TheExitMenuOpensOnNoneOfItsEntriesAndItsArrowsDoNotGoRound)
{
    QAction* exitTitle = w->menuItem("退出");
    QMenu* exitMenu = exitTitle->menu();
    ASSERT_NE(exitMenu, nullptr);
    QAction* quit = w->menuItem("退出系统");
    QAction* logout = w->menuItem("注销");
    QSignalSpy quitTaken(quit, &QAction::triggered);
    QSignalSpy logoutTaken(logout, &QAction::triggered);
    // To the 退出 title from the first one, round to the left.
    const auto toExitTitle = [&] {
        for (int i = 0; i < 8 && bar->activeAction() != exitTitle; ++i)
            press(Qt::Key_Left);
        ASSERT_EQ(bar->activeAction(), exitTitle);
    };
    for (const bool byToolkit : {false, true}) {
        SCOPED_TRACE(byToolkit ? "Alt, the arrows and Down, the toolkit's own keys" : "F10 and the arrows");
        if (byToolkit) {
            QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
            QApplication::processEvents();
            toExitTitle();
            ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
            press(Qt::Key_Down);
            QTest::qWait(20);
        } else {
            press(Qt::Key_F10);
            toExitTitle();
        }
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(exitMenu->isVisible());
        EXPECT_EQ(exitMenu->activeAction(), nullptr) << "opened on " << exitMenu->activeAction()->text().toStdString();
        press(Qt::Key_Return);
        EXPECT_EQ(quitTaken.count(), 0);
        EXPECT_EQ(endedWith, -1);
        if (!exitMenu->isVisible()) {
            // Enter on no entry put the menu away: opened again by the arrows.
            press(Qt::Key_F10);
            toExitTitle();
        }
        ASSERT_TRUE(exitMenu->isVisible());
        if (exitMenu->activeAction() == nullptr)
            press(Qt::Key_Down);
        EXPECT_EQ(exitMenu->activeAction(), quit);
        press(Qt::Key_Down);
        EXPECT_EQ(exitMenu->activeAction(), logout);
        press(Qt::Key_Down);
        EXPECT_EQ(exitMenu->activeAction(), logout) << "a Down too many went round to 退出系统";
        press(Qt::Key_Up);
        EXPECT_EQ(exitMenu->activeAction(), quit);
        press(Qt::Key_Up);
        EXPECT_EQ(exitMenu->activeAction(), quit) << "an Up too many went round to 注销";
        for (int i = 0; i < 3 && (QApplication::activePopupWidget() || bar->activeAction()); ++i)
            press(Qt::Key_Escape);
        EXPECT_EQ(quitTaken.count(), 0);
        EXPECT_EQ(logoutTaken.count(), 0);
        EXPECT_EQ(endedWith, -1);
    }
}

class LogoutTest : public AppTest {};

TEST_F(LogoutTest, LauncherModeWritesCommandFileAndKeepsTheSession)
{
    const QStringList id = {"0102", "李秀英", "D01", "工程部", "P0102", "报修接待员", "C1", "职能部门", "G2", "操作岗"};
    QFile old(AppFile("Command.Dll"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(64, 'x'));
    old.close();

    SaveSetting(Store::App, "Veltrane", "LauncherMode", "1");
    openLogin(id.join(','));
    MainWindow* w = MainWindow::instance();
    ASSERT_NE(w, nullptr);
    w->openItem("关于软件");
    ASSERT_NE(Forms::instance<AboutWindow>(), nullptr);
    bool loginShown = false;
    Forms::setModalHook([&](Form*) { loginShown = true; });

    ui::chooseMenuItem(w->menuItem("注销"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QFile f(AppFile("Command.Dll"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray::fromHex("D7A2CFFA0D0A"));
    EXPECT_EQ(Forms::instance<AboutWindow>(), nullptr);
    EXPECT_FALSE(loginShown);
    EXPECT_EQ(MainWindow::instance(), w);
    EXPECT_EQ(identity(), id);
    EXPECT_EQ(endedWith, -1);

    // "其它模块" only goes back to the launcher.
    ui::chooseMenuItem(w->menuItem("其它模块"));
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(LogoutTest, ReLoginAppliesTheNewPostsRights)
{
    logIn("0101", "123456");
    MainWindow* w = MainWindow::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->menuItem("设备管理")->isEnabled());
    w->openItem("关于软件");

    bool switching = false;
    bool listHidden = false;
    bool passwordEmpty = false;
    Forms::setModalHook([&](Form* form) {
        auto* login = qobject_cast<LoginWindow*>(form);
        ASSERT_NE(login, nullptr);
        switching = login->mode() == LoginWindow::Mode::SwitchUser;
        listHidden = login->postList->isHidden();
        passwordEmpty = login->passwordBox->text().isEmpty();
        login->userBox->setText("0102");
        login->passwordBox->setText("123456");
        ui::press(login->okButton);
    });
    ui::chooseMenuItem(w->menuItem("注销"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(switching);
    EXPECT_TRUE(listHidden);
    EXPECT_TRUE(passwordEmpty);
    EXPECT_EQ(gPostCode, "P0102");
    EXPECT_EQ(MainWindow::instance(), w);
    EXPECT_EQ(Forms::instance<AboutWindow>(), nullptr);
    EXPECT_EQ(Forms::instance<LoginWindow>(), nullptr);
    EXPECT_EQ(enabledItems(), withAlways({"维修服务管理", "报修接待及派工", "维修任务单销单", "维修任务单回访",
                                          "维修材料领用单查询", "报修统计"}));
    EXPECT_FALSE(QFile::exists(AppPath() + "/Command.Dll"));
    EXPECT_TRUE(dialogs->messages.isEmpty());

    // Again, as the administrator: everything enabled.
    SaveSetting(Store::App, Store::Db, "AdminUser", "admin");
    SaveSetting(Store::App, Store::Db, "AdminPassword", AdminLogin::hashPassword("Adm1n!pw"));
    Forms::setModalHook([&](Form* form) {
        auto* login = static_cast<LoginWindow*>(form);
        login->userBox->setText("admin");
        login->passwordBox->setText("Adm1n!pw");
        ui::press(login->okButton);
    });
    ui::chooseMenuItem(w->menuItem("注销"));
    EXPECT_EQ(gUserCode, "超级用户");
    EXPECT_EQ(enabledItems().size(), w->menuItems().size());
    EXPECT_EQ(MainWindow::instance(), w);

    // Re-login with several posts: the choice closes the window.
    logOutAndInAs(w, "0103", "123456");
    EXPECT_EQ(gPostCode, "P0103");
    // The dispatcher also approves projects' first steps.
    EXPECT_EQ(enabledItems(), withAlways({"维修服务管理", "派工处理", "报修统计", "设备管理", "保养计划管理", "保养单管理",
                                          "工程项目管理", "立项审批"}));
    EXPECT_EQ(endedWith, -1);
}

// What the previous user had open or printed is gone from the main window after a new login.
TEST_F(LogoutTest, ALogoutClearsTheTitleAndThePrintedFileNotice)
{
    logIn("0101", "123456");
    MainWindow* w = MainWindow::instance();
    ASSERT_NE(w, nullptr);
    w->show();
    // Windows brought to the front again, as during a working day.
    for (const char* item : {"立项申请", "事务处理", "立项申请", "立项审批"}) {
        ui::chooseMenuItem(w->menuItem(item));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(w->windowTitle(), "Veltrane - [工程立项审批]");
    AnnounceFile("已打印到文件：", AppPath() + "/派工单.pdf");
    ASSERT_NE(w->statusBar()->findChild<QWidget*>("printedFile"), nullptr);

    // What the main window shows behind the login window, and after the new login.
    auto leftOver = [w] {
        QStringList shown;
        if (w->windowTitle() != "Veltrane")
            shown << w->windowTitle();
        if (w->findChild<QWidget*>("printedFile"))
            shown << "printed file";
        for (Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner})
            if (QWidget* c = w->menuBar()->cornerWidget(corner); c && c->isVisible())
                shown << "window buttons";
        return shown;
    };
    QStringList behindLogin;
    Forms::setModalHook([&](Form* form) {
        behindLogin = leftOver();
        auto* login = static_cast<LoginWindow*>(form);
        login->userBox->setText("0102");
        login->passwordBox->setText("123456");
        ui::press(login->okButton);
    });
    ui::chooseMenuItem(w->menuItem("注销"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(behindLogin, QStringList());
    EXPECT_EQ(leftOver(), QStringList());
    EXPECT_EQ(gUserCode, "0102");
    EXPECT_EQ(w->windowTitle(), "Veltrane");
    EXPECT_EQ(w->findChild<QWidget*>("printedFile"), nullptr);
    EXPECT_FALSE(w->statusBar()->isVisible());
    // The new user's window is the only one named.
    ui::chooseMenuItem(w->menuItem("报修统计"));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), "Veltrane - [报修统计]");
}

TEST_F(LogoutTest, ClosingTheReLoginWindowEndsTheProgram)
{
    logIn("0101", "123456");
    Forms::setModalHook([](Form* form) { form->Unload(); });
    ui::chooseMenuItem(MainWindow::instance()->menuItem("注销"));
    EXPECT_EQ(endedWith, 0);
}

TEST_F(LogoutTest, OtherModulesExitAndContact)
{
    logIn("0101", "123456");
    MainWindow* w = MainWindow::instance();
    ui::chooseMenuItem(w->menuItem("其它模块"));
    EXPECT_EQ(dialogs->texts(), QStringList{"对不起，您不属于多模块系统。"});
    EXPECT_EQ(dialogs->messages[0].flags, vbOKOnly);

    dialogs->clear();
    EXPECT_TRUE(MainWindow::contactUrl().startsWith("https://"));
    ui::chooseMenuItem(w->menuItem("联系我们"));
    EXPECT_TRUE(dialogs->messages.isEmpty());
    for (const QString& bad : {QString("http://www.example.com/"), QString("file:///etc/passwd"), QString("javascript:alert(1)")}) {
        dialogs->clear();
        SaveSetting(Store::App, "Veltrane", "ContactUrl", bad);
        ui::chooseMenuItem(w->menuItem("联系我们"));
        EXPECT_EQ(dialogs->texts(), QStringList{"联系我们的网址设置不正确：" + bad});
    }

    EXPECT_EQ(endedWith, -1);
    ui::chooseMenuItem(w->menuItem("退出系统"));
    EXPECT_EQ(endedWith, 0);
}

// A launcher command line refused at the start (launcher mode off) is told once: the logins
// after 注销 are the ordinary ones.
TEST_F(LogoutTest, ACommandLineRefusedAtTheStartIsNotToldAgainAtALogout)
{
    LoginWindow* f = openLogin("0101,王建国,D01,工程部,P0101,工程部经理,C1,职能部门,G1,管理岗");
    EXPECT_EQ(dialogs->texts(), QStringList{"启动程序传入的登录身份无效，请输入用户名和密码登录。"});
    f->userBox->setText("0101");
    f->passwordBox->setText("123456");
    ui::press(f->okButton);
    MainWindow* w = MainWindow::instance();
    ASSERT_NE(w, nullptr);
    for (const char* user : {"0102", "0101"}) {
        SCOPED_TRACE(user);
        dialogs->clear();
        Forms::setModalHook([user](Form* form) {
            auto* login = static_cast<LoginWindow*>(form);
            login->userBox->setText(user);
            login->passwordBox->setText("123456");
            ui::press(login->okButton);
        });
        ui::chooseMenuItem(w->menuItem("注销"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
        EXPECT_EQ(gUserCode, user);
        EXPECT_EQ(MainWindow::instance(), w);
    }
    Forms::setModalHook(nullptr);
    EXPECT_EQ(endedWith, -1);
}

class MainWindowPlaceTest : public AppTest {};

// The main window opens maximised; restored by the window manager it takes a normal size with
// its frame and title bar inside the screen's available area, not the whole area at its corner.
TEST_F(MainWindowPlaceTest, RestoredItLiesInsideTheScreenWithItsTitleBar)
{
    // The frame the window manager drew round the login window (offscreen runs draw none).
    const QMargins frame(4, 28, 4, 4);
    WindowFrame::note(frame);
    logIn("0101", "123456");
    WindowFrame::note(QMargins());
    MainWindow* w = MainWindow::instance();
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(w->isMaximized());
    const QRect area = w->screen()->availableGeometry();
    // Restored, as by the window manager's button.
    w->showNormal();
    QApplication::processEvents();
    const QRect framed = w->geometry().marginsAdded(frame);
    EXPECT_TRUE(area.contains(framed)) << "framed " << framed.x() << "," << framed.y() << " " << framed.width() << "x"
                                       << framed.height() << " on an area of " << area.width() << "x" << area.height();
    EXPECT_GT(w->width(), area.width() / 2);
    EXPECT_GT(w->height(), area.height() / 2);
}

// The same under a window manager that frames, maximises and restores the main window itself
// (run by scripts/with-window-manager.sh: the offscreen runs have none). Restored by it, the
// window comes back at a normal size with its frame, title bar and all, inside the screen.
TEST_F(MainWindowPlaceTest, DISABLED_RestoredByTheWindowManagerItLiesInsideTheScreen)
{
    // The login window framed and in front, as a user sees it before typing.
    LoginWindow* login = openLogin();
    login->show();
    login->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([login] { return login->isActiveWindow() && login->frameGeometry() != login->geometry(); }))
        << "no window manager framed the login window";
    login->userBox->setText("0101");
    login->passwordBox->setText("123456");
    ui::press(login->okButton);
    MainWindow* w = MainWindow::instance();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->isMaximized() && w->frameGeometry() != w->geometry(); }))
        << "no window manager maximised and framed the main window";
    const QRect area = w->screen()->availableGeometry();
    // Asks the window manager to restore it, as its title bar's button does.
    w->showNormal();
    const auto inside = [w, area] {
        return !w->isMaximized() && area.contains(w->frameGeometry()) && w->frameGeometry() != w->geometry()
               && w->width() > area.width() / 2 && w->height() > area.height() / 2 && w->frameGeometry().size() != area.size();
    };
    const bool restoredInside = QTest::qWaitFor(inside);
    const QRect framed = w->frameGeometry();
    EXPECT_TRUE(restoredInside) << "restored, framed " << framed.x() << "," << framed.y() << " " << framed.width() << "x"
                                         << framed.height() << " on an area of " << area.width() << "x" << area.height();
}

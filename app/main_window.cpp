#include "app/main_window.h"
#include "app/banner.h"
#include "app/globals.h"
#include "app/connection.h"
#include "app/db_errors.h"
#include "app/staff_store.h"
#include "app/launcher.h"
#include "app/login_window.h"
#include "app/program.h"
#include "platform/apppath.h"
#include "platform/db.h"
#include "platform/fill_wait.h"
#include "platform/forms.h"
#include "platform/menu_keys.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "platform/window_frame.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <QSet>

namespace {
enum class Kind { Open, OpenHourglass, Nothing, Separator, Special };

struct MenuRow {
    const char* group;
    const char* item;   // the item's caption, or the separator's name
    Kind kind;
};

// The menu in display order.
const MenuRow kMenu[] = {
    {"维修服务管理", "报修接待及派工", Kind::Open},
    {"维修服务管理", "维修任务单销单", Kind::Open},
    {"维修服务管理", "维修任务单回访", Kind::Open},
    {"维修服务管理", "维修任务单完成确认", Kind::Open},
    {"维修服务管理", "H11", Kind::Separator},
    {"维修服务管理", "派工处理", Kind::Open},
    {"维修服务管理", "H20140423", Kind::Separator},
    {"维修服务管理", "维修材料领用单查询", Kind::Open},
    {"维修服务管理", "H20131104", Kind::Separator},
    {"维修服务管理", "报修统计", Kind::Open},
    {"工程项目管理", "立项申请", Kind::Open},
    {"工程项目管理", "立项审批", Kind::Open},
    {"工程项目管理", "项目确认", Kind::Open},
    {"工程项目管理", "事务处理", Kind::OpenHourglass},
    {"工程项目管理", "统计汇总", Kind::Nothing},
    {"设备管理", "台帐管理", Kind::OpenHourglass},
    {"设备管理", "保养计划管理", Kind::OpenHourglass},
    {"设备管理", "保养单管理", Kind::OpenHourglass},
    {"设备管理", "运行计划管理", Kind::OpenHourglass},
    {"设备管理", "运行记录", Kind::OpenHourglass},
    {"设备管理", "设备监控", Kind::Open},
    {"设备管理", "备品备件", Kind::OpenHourglass},
    {"设备管理", "资料档案", Kind::OpenHourglass},
    {"设备管理", "保养计划审批", Kind::OpenHourglass},
    {"设备管理", "H21", Kind::Separator},
    {"设备管理", "完好率统计", Kind::Nothing},
    {"设备管理", "保养计划完成率", Kind::Nothing},
    {"设备管理", "设备信息统计", Kind::Open},
    {"设置", "维修项目类别设置", Kind::Open},
    {"设置", "维修项目工时设置", Kind::Open},
    {"设置", "工时收费标准设置", Kind::Open},
    {"设置", "维修材料单价设置", Kind::Open},
    {"设置", "h222", Kind::Separator},
    {"设置", "设备设施类别设置", Kind::Open},
    {"设置", "H20130427", Kind::Separator},
    {"设置", "养护计划审批流程设置", Kind::Open},
    {"设置", "H201304", Kind::Separator},
    {"设置", "工程维护人员设置", Kind::OpenHourglass},
    {"设置", "H20131031", Kind::Separator},
    {"设置", "维修服务回访内容设置", Kind::Open},
    {"设置", "H201404", Kind::Separator},
    {"设置", "维修费对应收费项目设置", Kind::Open},
    {"设置", "H20150208", Kind::Separator},
    {"设置", "工程项目资金渠道对应预算科目设置", Kind::Open},
    {"设置", "工程项目类别及审批环节设置", Kind::Open},
    {"设置", "工程项目施工检查内容设置", Kind::Open},
    {"设置", "工程项目资金渠道设置", Kind::Open},
    {"其它模块", nullptr, Kind::Special},
    {"退出", "退出系统", Kind::Special},
    {"退出", "注销", Kind::Special},
    {"关于", "关于软件", Kind::Open},
    {"关于", "联系我们", Kind::Special},
};

// Items the rights never disable (besides the separators).
const QSet<QString>& alwaysAvailable()
{
    static const QSet<QString> s = {"注销", "关于", "关于软件", "联系我们", "退出", "退出系统", "其它模块"};
    return s;
}

bool isHourglassItem(const QString& caption)
{
    for (const MenuRow& r : kMenu)
        if (r.item && caption == QString::fromUtf8(r.item))
            return r.kind == Kind::OpenHourglass;
    return false;
}

QPointer<MainWindow>& mainSlot()
{
    static QPointer<MainWindow> m;
    return m;
}

const QString kDefaultContactUrl = QStringLiteral("https://www.example.com/veltrane/");

// Where the main window lies before it is maximised, and where the window manager puts it back as
// it is restored: `size` or less, in the middle of the available area, with the frame the window
// manager draws round it (its title bar too) inside that area. Where no window manager has framed
// a window of the program, nothing will maximise it either: it takes the whole area itself.
QRect normalPlace(const QRect& area, const QMargins& frame, const QSize& size)
{
    if (frame.isNull())
        return area;
    const QSize framed = (size + QSize(frame.left() + frame.right(), frame.top() + frame.bottom())).boundedTo(area.size());
    QRect outer(QPoint(), framed);
    outer.moveCenter(area.center());
    return outer.marginsRemoved(frame);
}
}

MainWindow::MainWindow()
{
    setObjectName("MDIForm1");
    setWindowTitle(AppTitle());
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    banner = new BannerStrip(central);
    mdiArea = new QMdiArea(central);
    mdiArea->setObjectName("MDIClient");
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A window that closes hands the front back to the one the user had before it (a window
    // opened from another returns to its opener), not to the first one opened.
    mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    layout->addWidget(banner);
    layout->addWidget(mdiArea, 1);
    setCentralWidget(central);
    mdiArea->viewport()->installEventFilter(this);
    buildMenu();
    // F10 opens the menu on its first title that can be chosen; the arrows go on from there.
    MenuKeys::install(menuBar());
    Forms::setMdiArea(mdiArea);
    mainSlot() = this;
    Menu::setGuard([](const QString& name) {
        MainWindow* m = MainWindow::instance();
        if (!m || !m->menuItem(name))
            return true;
        return m->itemReachable(name);
    });
    resize(1024, 700);
}

MainWindow::~MainWindow()
{
    if (mainSlot() == this) {
        Menu::setGuard(nullptr);
        Forms::setMdiArea(nullptr);
    }
}

MainWindow* MainWindow::instance() { return mainSlot(); }

MainWindow* MainWindow::showMain()
{
    MainWindow* m = mainSlot();
    if (!m) {
        m = new MainWindow();
        m->setAttribute(Qt::WA_DeleteOnClose, true);
        m->loadSession();
        if (QScreen* screen = m->screen())
            m->setGeometry(normalPlace(screen->availableGeometry(), WindowFrame::expected(m), m->size()));
    }
    m->showMaximized();
    m->raise();
    m->activateWindow();
    return m;
}

void MainWindow::buildMenu()
{
    QMenu* group = nullptr;
    QString groupName;
    for (const MenuRow& row : kMenu) {
        const QString g = QString::fromUtf8(row.group);
        if (!row.item) {
            // A top-level item without sub-items.
            QAction* a = menuBar()->addAction(g);
            a->setObjectName(g);
            connect(a, &QAction::triggered, this, [this] { openOtherModules(); });
            group = nullptr;
            groupName.clear();
            continue;
        }
        if (g != groupName) {
            group = menuBar()->addMenu(g);
            group->setObjectName(g);
            group->menuAction()->setObjectName(g);
            groupName = g;
        }
        const QString item = QString::fromUtf8(row.item);
        if (row.kind == Kind::Separator) {
            QAction* s = group->addSeparator();
            s->setObjectName(item);
            continue;
        }
        QAction* a = group->addAction(item);
        a->setObjectName(item);
        switch (row.kind) {
        case Kind::Open:
        case Kind::OpenHourglass:
            connect(a, &QAction::triggered, this, [this, item] { openItem(item); });
            break;
        case Kind::Special:
            if (item == "退出系统")
                connect(a, &QAction::triggered, this, [this] { exitProgram(); });
            else if (item == "注销")
                connect(a, &QAction::triggered, this, [this] { logOut(); });
            else if (item == "联系我们")
                connect(a, &QAction::triggered, this, [this] { openContactPage(); });
            break;
        default:
            break;
        }
    }
}

QList<QAction*> MainWindow::menuItems() const
{
    QList<QAction*> out;
    for (QAction* top : menuBar()->actions()) {
        out << top;
        if (QMenu* m = top->menu())
            out << m->actions();
    }
    return out;
}

QAction* MainWindow::menuItem(const QString& name) const
{
    for (QAction* a : menuItems())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

bool MainWindow::itemReachable(const QString& name) const
{
    QAction* a = menuItem(name);
    if (!a || !a->isEnabled())
        return false;
    for (QAction* top : menuBar()->actions())
        if (top->menu() && top->menu()->actions().contains(a))
            return top->isEnabled();
    return true;
}

void MainWindow::loadSession()
{
    if (gUserCode != Launcher::SuperUser)
        applyPostRights();
    LoadHandCursor();
    if (LoginWindow* login = Forms::instance<LoginWindow>())
        login->Unload();
}

void MainWindow::applyPostRights()
{
    for (QAction* a : menuItems())
        if (!a->isSeparator() && !alwaysAvailable().contains(a->objectName()))
            a->setEnabled(false);
    try {
        const QList<MenuRight> rights = StaffStore::menuRights(gConn, gPostCode);
        for (const MenuRight& r : rights)
            if (!r.complete)
                throw DbError(QStringLiteral("无效使用 Null"), QStringLiteral("94"));
        for (const MenuRight& r : rights)
            if (QAction* a = menuItem(r.formName))
                a->setEnabled(r.enabled);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberCrLf);
    }
}

void MainWindow::enableAllMenuItems()
{
    for (QAction* a : menuItems())
        a->setEnabled(true);
}

bool MainWindow::openItem(const QString& caption)
{
    // Chosen from the menu during a list's fill: the window opens once the fill is over.
    if (FillWait::postponed(this, [this, caption] { openItem(caption); }))
        return true;
    if (!itemReachable(caption))
        return false;
    if (isHourglassItem(caption)) {
        WaitCursor wait;
        return Menu::open(caption);
    }
    return Menu::open(caption);
}

void MainWindow::openOtherModules()
{
    if (!gCommandLine.isEmpty())
        Launcher::activate();
    else
        MsgBox(QStringLiteral("对不起，您不属于多模块系统。"));
}

void MainWindow::exitProgram()
{
    if (!FillWait::postponed(this, [this] { exitProgram(); }))
        Program::end();
}

void MainWindow::logOut()
{
    // Not under a list's fill: the windows close once it is over.
    if (FillWait::postponed(this, [this] { logOut(); }))
        return;
    // The new session's windows come as this one's were shown: maximised if they were.
    bool maximised = false;
    for (QMdiSubWindow* sub : mdiArea->subWindowList())
        maximised = maximised || (sub->isVisible() && sub->isMaximized());
    // A child window that refused to close keeps the session as it is.
    if (!Forms::unloadAll())
        return;
    for (QMdiSubWindow* sub : mdiArea->subWindowList())
        if (sub->isVisible())
            return;
    // Nothing of the previous user's windows or output stays on show: the closed windows go
    // now, not after the login (their frames' buttons stay in the menu bar until then), and
    // the toolkit's title, left naming one of them when they close all at once, is the
    // program's own again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setWindowTitle(AppTitle());
    WithdrawFileNotice(this);
    if (!gCommandLine.isEmpty()) {
        Launcher::signalLogout();
        return;
    }
    LoginWindow* login = Forms::load<LoginWindow>();
    login->prepareToSwitchUser();
    login->showModal();
    if (!LoginWindow::identityChosen()) {
        // Closing the re-login window must not leave the previous user's session open.
        Program::end();
        return;
    }
    if (gUserCode == Launcher::SuperUser)
        enableAllMenuItems();
    else
        applyPostRights();
    Forms::maximiseNextPlaced(maximised);
}

QString MainWindow::contactUrl()
{
    return GetSetting(Store::App, QStringLiteral("Veltrane"), QStringLiteral("ContactUrl"), kDefaultContactUrl).trimmed();
}

void MainWindow::openContactPage()
{
    const QString address = contactUrl();
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != "https" || url.host().isEmpty()) {
        MsgBox(QStringLiteral("联系我们的网址设置不正确：") + address, vbInformation);
        return;
    }
    if (!OpenWithDefaultProgram(url.toString()))
        MsgBox(QStringLiteral("无法打开网页：") + url.toString(), vbInformation);
}

void MainWindow::paintBackground()
{
    const QSize size = mdiArea->viewport()->size();
    const QPixmap picture(AppPath() + "/MDI.BMP");
    if (picture.isNull() || size.isEmpty())
        mdiArea->setBackground(palette().brush(QPalette::Window));
    else
        mdiArea->setBackground(QBrush(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

bool MainWindow::eventFilter(QObject* o, QEvent* e)
{
    if (o == mdiArea->viewport() && e->type() == QEvent::Resize)
        paintBackground();
    return QMainWindow::eventFilter(o, e);
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    // A close that comes during a list's fill (Alt+F4 while a window opens) waits for its end.
    if (FillWait::postponed(this, [this] { close(); })) {
        e->ignore();
        return;
    }
    // Each window with unsaved work asks in front; the first refusal keeps every window open.
    if (!Forms::mayCloseAll()) {
        e->ignore();
        return;
    }
    mdiArea->closeAllSubWindows();
    for (QMdiSubWindow* sub : mdiArea->subWindowList())
        if (sub->isVisible()) {
            e->ignore();
            return;
        }
    e->accept();
    Program::end();
}

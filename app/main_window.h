#pragma once
#include <QMainWindow>
#include <QStringList>

class BannerStrip;
class QAction;
class QMdiArea;
class QMenu;

// The main window (object name MDIForm1): the menu opens every business window as a child
// inside it; the chosen post's rights decide which items are enabled.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // The one main window, or nullptr.
    static MainWindow* instance();
    // Creates the main window when missing (its load applies the rights and closes the login
    // window), shows it maximized and brings it to the front.
    static MainWindow* showMain();

    BannerStrip* banner;   // the strip above the work area
    QMdiArea* mdiArea;

    // The session starts: the post's rights apply and the login window closes.
    void loadSession();
    // Disables everything but the always-available items, then enables what the post's
    // rights grant (a later row wins).
    void applyPostRights();
    void enableAllMenuItems();

    // The click of an item that opens a window; refused while the item (or its group) is disabled.
    bool openItem(const QString& caption);

    // Menu items in the window's control order: each group followed by its items.
    QList<QAction*> menuItems() const;
    // The first item of this name (exact, case matters), or nullptr.
    QAction* menuItem(const QString& name) const;
    // Whether an item and the group that holds it are enabled.
    bool itemReachable(const QString& name) const;

    // The address of "联系我们" ("Veltrane"/"ContactUrl"; a placeholder by default).
    static QString contactUrl();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildMenu();
    // 其它模块: the launcher brings its module list forward.
    void openOtherModules();
    // 退出系统
    void exitProgram();
    // 注销: every window closes and the login window asks for a user again.
    void logOut();
    // 联系我们: the contact page in the default browser.
    void openContactPage();
    // Repaints the background from MDI.BMP stretched to the client area.
    void paintBackground();
    QMenu* m_currentGroup = nullptr;
};

#pragma once
#include <QMainWindow>
#include <QStringList>

class BannerStrip;
class QAction;
class QMdiArea;
class QMenu;

// The main window: the menu opens every business window as a child inside it; the chosen
// post's rights decide which items are enabled.
class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    MDIForm1();
    ~MDIForm1() override;

    // The one main window, or nullptr.
    static MDIForm1* instance();
    // Creates the main window when missing (its load applies the rights and closes the login
    // window), shows it maximized and brings it to the front.
    static MDIForm1* showMain();

    BannerStrip* Picture1;
    QMdiArea* mdiArea;

    void MDIForm_Load();
    // Disables everything but the always-available items, then enables what the post's
    // rights grant (a later row wins).
    void 权限设置();
    void enableAllMenuItems();

    void 其它模块_Click();
    void 退出系统_Click();
    void 注销_Click();
    void 联系我们_Click();
    // The click of an item that opens a window; refused while the item (or its group) is disabled.
    bool openItem(const QString& caption);

    // Menu items in the window's control order: each group followed by its items.
    QList<QAction*> menuItems() const;
    // The first item of this name (exact, case matters), or nullptr.
    QAction* menuItem(const QString& name) const;
    // Whether an item and the group that holds it are enabled.
    bool itemReachable(const QString& name) const;

    // Repaints the background from MDI.BMP stretched to the client area.
    void MDIForm_Resize();

    // The address of "联系我们" ("Veltrane"/"ContactUrl"; a placeholder by default).
    static QString contactUrl();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildMenu();
    QMenu* m_currentGroup = nullptr;
};

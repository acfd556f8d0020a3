// A panel laid over a child window that needs more room than the part of the window in sight (a
// small main window, a large scale): every control of it can be brought into sight, by the keys
// (Tab brings what it reaches into view) and by the mouse (the wheel over the panel scrolls it),
// and a scroll stays where the user left it as the work area and the main window change; a window
// wider than the work area opens with its first stop in sight. Judged from outside: what a click
// at a control's corners and middle reaches, as the user sees it.
#include "app_fixture.h"
#include "day_states.h"
#include "window_changes.h"
#include "support/ui_actions.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/panel_follow.h"
#include "repair/closing/closing_material_panel.h"
#include "repair/closing/closing_window.h"
#include "projects/transactions/transaction_inspection_page.h"
#include "projects/transactions/transaction_panel.h"
#include "projects/transactions/transaction_window.h"
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

class PanelsInSightTest : public AppTest {
protected:
    // The menu item's window opened in a main window of `size`.
    template <class W> W* openIn(const QSize& size, const QString& item)
    {
        if (!main) {
            logIn("0101", "123456");
            main = MainWindow::instance();
            if (!main)
                return nullptr;
            day::bringToFront(main);
        }
        Forms::unloadAll();
        QApplication::processEvents();
        main->setGeometry(QRect(QPoint(40, 40), size));
        window_changes::settled();
        ui::chooseMenuItem(main->menuItem(item));
        window_changes::settled();
        QMdiSubWindow* sub = main->mdiArea->activeSubWindow();
        return sub ? qobject_cast<W*>(sub->widget()) : nullptr;
    }

    // The closing desk opened from the menu in a main window of `size`, its first order chosen
    // and its material lines laid over it by 材料清单.
    MaterialLinesPanel* materialsIn(const QSize& size)
    {
        desk = openIn<ClosingWindow>(size, QStringLiteral("维修任务单销单"));
        if (!desk || desk->workList->Rows() < 2) {
            ADD_FAILURE() << "no closing desk with orders";
            return nullptr;
        }
        ui::clickCell(desk->workList, 1, 1);
        ui::press(desk->materialsButton);
        window_changes::settled();
        return desk->materialPanel->isVisible() ? desk->materialPanel : nullptr;
    }

    // The room the work area shows a child window in.
    QSize room() const { return main->mdiArea->viewport()->size(); }

    // Whether a click reaches `c` at the corners and the middle of as much of it as the work area
    // could show (less a scroll bar each way): nothing lies over it there, and it is not cut off.
    QString outOfSight(QWidget* c) const
    {
        QWidget* top = c->window();
        const int bar = c->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, c);
        const QRect r(c->mapTo(top, QPoint(0, 0)), c->size().boundedTo(room() - QSize(2 * bar, 2 * bar)));
        const QRect inner = r.adjusted(2, 2, -3, -3);
        for (const QPoint p : {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight(), inner.center()}) {
            QWidget* hit = top->childAt(p);
            if (hit != c && !c->isAncestorOf(hit))
                return QString("%1 at %2,%3 is %4").arg(nameOf(c)).arg(p.x() - r.x()).arg(p.y() - r.y())
                    .arg(hit ? "under " + nameOf(hit) : QStringLiteral("off the window"));
        }
        return {};
    }

    // One notch of the wheel where the mouse is over `at` of `w`, delivered as the window system
    // delivers it: to the widget under the mouse, going on to those it lies in while none takes it.
    static void wheel(QWidget* w, const QPoint& at, const QPoint& notch)
    {
        QWidget* top = w->window();
        const QPoint inTop = w->mapTo(top, at);
        QWidget* under = top->childAt(inTop);
        if (!under)
            under = top;
        const QPointF local = under->mapFrom(top, inTop);
        QWheelEvent e(local, top->mapToGlobal(inTop), QPoint(), notch, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&e);
        QApplication::instance()->notify(under, &e);
        QApplication::processEvents();
    }

    // Wheels over the panel, down and then across, till `c` is in sight (a user looking for it).
    bool wheelTill(QWidget* panel, QWidget* c)
    {
        for (const QPoint notch : {QPoint(0, -120), QPoint(-120, 0)})
            for (int i = 0; i < 30; ++i) {
                if (outOfSight(c).isEmpty())
                    return true;
                // Over the panel's own margin, in sight.
                const QRect shown = Keys::visiblePart(panel);
                wheel(panel, QPoint(shown.left() + 3, shown.center().y()), notch);
            }
        return outOfSight(c).isEmpty();
    }

    MainWindow* main = nullptr;
    ClosingWindow* desk = nullptr;
};

const QList<QSize> kSmallMainWindows = {QSize(1100, 400), QSize(800, 500)};

}

// A window wider than the work area opens with the keys on its first stop in sight: the work area
// scrolls to it once the window has its room (the closing desk's 刷新 at its right edge, on the
// explorer's screen and a smaller one).
TEST_F(PanelsInSightTest, AWindowWiderThanTheWorkAreaOpensWithItsFirstStopInSight)
{
    for (const QSize& size : {QSize(796, 796), QSize(800, 500)}) {
        SCOPED_TRACE(QString("main window %1x%2").arg(size.width()).arg(size.height()).toStdString());
        desk = openIn<ClosingWindow>(size, QStringLiteral("维修任务单销单"));
        ASSERT_NE(desk, nullptr);
        ASSERT_GT(desk->width(), room().width()) << "the desk fits the work area: nothing to scroll";
        ASSERT_EQ(QApplication::focusWidget(), desk->refreshButton);
        EXPECT_EQ(outOfSight(desk->refreshButton).toStdString(), "");
    }
}

// Tab walks every control of the material lines, each in sight as it takes the keys, and none laid
// over another; with the stock materials' tree open at the grid's right edge, its 关闭 too.
TEST_F(PanelsInSightTest, TabBringsEveryControlOfAPanelIntoSight)
{
    for (const QSize& size : kSmallMainWindows) {
        SCOPED_TRACE(QString("main window %1x%2").arg(size.width()).arg(size.height()).toStdString());
        MaterialLinesPanel* p = materialsIn(size);
        ASSERT_NE(p, nullptr);
        // What the panel holds keeps the room it needs: nothing cut, nothing over another.
        QList<QWidget*> controls;
        for (QWidget* c : p->findChildren<QWidget*>())
            if (c->isVisibleTo(p) && (qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c)
                                      || qobject_cast<FlexGrid*>(c)) && !qobject_cast<QComboBox*>(c->parentWidget()))
                controls << c;
        for (QWidget* a : controls)
            for (QWidget* b : controls)
                if (a < b && QRect(a->mapTo(p, QPoint()), a->size()).intersects(QRect(b->mapTo(p, QPoint()), b->size())))
                    ADD_FAILURE() << nameOf(a).toStdString() << " and " << nameOf(b).toStdString() << " lie over each other";

        QSet<QWidget*> reached;
        QWidget* first = QApplication::focusWidget();
        ASSERT_TRUE(p->isAncestorOf(first));
        for (QWidget* at = first; at && !reached.contains(at); at = ui::keyOnFocus(Qt::Key_Tab)) {
            reached.insert(at);
            EXPECT_EQ(outOfSight(at).toStdString(), "") << "as Tab reached it";
        }
        for (QWidget* c : {static_cast<QWidget*>(p->totalBox), static_cast<QWidget*>(p->addButton), static_cast<QWidget*>(p->closeButton)})
            EXPECT_TRUE(reached.contains(c)) << nameOf(c).toStdString() << " is never reached";

        // A new line, and the stock materials opened from its "…".
        p->addButton->setFocus(Qt::TabFocusReason);
        ui::pressEnter(p->addButton);
        window_changes::settled();
        ui::press(p->materialPickButton);
        window_changes::settled();
        ASSERT_TRUE(p->materialTreeBox->isVisible());
        QWidget* at = QApplication::focusWidget();
        for (int i = 0; i < 20 && at != p->closeMaterialTreeButton; ++i)
            at = ui::keyOnFocus(Qt::Key_Tab);
        ASSERT_EQ(at, p->closeMaterialTreeButton) << "Tab never reaches the stock materials' 关闭";
        EXPECT_EQ(outOfSight(at), QString());
    }
}

// The wheel over the panel scrolls it till each button of its foot is in sight, and it stays so as
// the work area is scrolled and the main window moved; 关闭 is clicked where it is seen.
TEST_F(PanelsInSightTest, TheWheelScrollsAPanelToEachButtonAndTheScrollStays)
{
    for (const QSize& size : kSmallMainWindows) {
        SCOPED_TRACE(QString("main window %1x%2").arg(size.width()).arg(size.height()).toStdString());
        MaterialLinesPanel* p = materialsIn(size);
        ASSERT_NE(p, nullptr);
        for (QWidget* c : {static_cast<QWidget*>(p->materialGrid), static_cast<QWidget*>(p->totalBox), static_cast<QWidget*>(p->addButton),
                           static_cast<QWidget*>(p->okButton), static_cast<QWidget*>(p->deleteButton), static_cast<QWidget*>(p->closeButton)})
            EXPECT_TRUE(wheelTill(p, c)) << outOfSight(c).toStdString();
        ASSERT_EQ(outOfSight(p->closeButton), QString());

        // The work area scrolled by the wheel over its own bars, the main window moved.
        for (QScrollBar* bar : {main->mdiArea->verticalScrollBar(), main->mdiArea->horizontalScrollBar()})
            if (bar->isVisible())
                wheel(bar, bar->rect().center(), QPoint(0, 120));
        main->move(main->pos() + QPoint(30, 20));
        window_changes::settled();
        EXPECT_EQ(outOfSight(p->closeButton), QString()) << "the scroll was not kept";

        QWidget* top = p->window();
        const QPoint middle = p->closeButton->mapTo(top, p->closeButton->rect().center());
        ASSERT_EQ(top->childAt(middle), p->closeButton);
        ui::mouseClick(p->closeButton, p->closeButton->rect().center());
        EXPECT_FALSE(p->isVisible());
    }
}

// 事务处理 with a project's panel open, restored by its button in the little work area a large
// font leaves (a 1366 x 768 screen at 144 DPI): the window lies inside the work area, and Tab
// brings each control of the panel into sight there.
TEST_F(PanelsInSightTest, ARestoredWindowLiesInsideTheWorkAreaAndItsPanelScrolls)
{
    auto* window = openIn<TransactionWindow>(QSize(910, 520), QStringLiteral("事务处理"));
    ASSERT_NE(window, nullptr);
    ASSERT_GT(window->projectGrid->Rows(), 1);
    ui::clickCell(window->projectGrid, 1, 1);
    ui::keyOnFocus(Qt::Key_Return);
    window_changes::settled();
    ASSERT_TRUE(window->panel->isVisible());
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_TRUE(sub && sub->isMaximized());
    ASSERT_TRUE(window_changes::clickWindowButton(sub, QStyle::SC_MdiNormalButton));
    window_changes::settled();
    ASSERT_FALSE(sub->isMaximized());
    const QRect room = main->mdiArea->viewport()->rect();
    EXPECT_TRUE(room.contains(sub->geometry())) << "the window lies at " << sub->x() << "," << sub->y() << " " << sub->width()
                                                << "x" << sub->height() << " in a work area of " << room.width() << "x"
                                                << room.height();
    QSet<QWidget*> reached;
    for (QWidget* at = QApplication::focusWidget(); at && window->panel->isAncestorOf(at) && !reached.contains(at);
         at = ui::keyOnFocus(Qt::Key_Tab)) {
        reached.insert(at);
        EXPECT_EQ(outOfSight(at).toStdString(), "") << "as Tab reached it";
    }
    EXPECT_GT(reached.size(), 3);
}

// An inspection's detail laid over 事务处理's results keeps the size its window gave it through a
// spell behind another maximised window (the drafts window opened from it, then closed): it does
// not come back shrunk over the results list.
TEST_F(PanelsInSightTest, APanelComesBackAtItsSizeAfterAnotherWindowWasInFront)
{
    exec("INSERT INTO 检查记录 (分类标识, 类别标识, 内容编号, 内容名称, 检查情况, 检查人, 检查时间) VALUES "
         "('工程项目', 'GG-01(2026)-00000021', 'AQ001', '施工围挡', '北侧围挡缺失约五米', '李娜', '2026-12-12 15:00:00')");
    auto* window = openIn<TransactionWindow>(QSize(1400, 900), QStringLiteral("事务处理"));
    ASSERT_NE(window, nullptr);
    int row = 0;
    for (int r = 1; r < window->projectGrid->Rows() && !row; ++r)
        if (window->projectGrid->TextMatrix(r, 2) == "GG-01(2026)-00000021")
            row = r;
    ASSERT_GT(row, 0);
    ui::clickCell(window->projectGrid, row, 10);
    window_changes::settled();
    auto* page = qobject_cast<transactions::InspectionPage*>(window->panel->page(QStringLiteral("施工管理记录")));
    ASSERT_NE(page, nullptr);
    ui::press(window->panel->commandButton(QStringLiteral("施工管理记录")));
    window_changes::settled();
    ASSERT_GT(page->resultGrid->Rows(), 1);
    ui::clickCell(page->resultGrid, 1, 5);
    window_changes::settled();
    ASSERT_TRUE(page->detailFrame->isVisible());
    const QRect before = page->detailFrame->geometry();

    // Another window maximised in front, then closed: 事务处理 is the front window again.
    ui::chooseMenuItem(main->menuItem(QStringLiteral("工时收费标准设置")));
    window_changes::settled();
    QMdiSubWindow* other = main->mdiArea->activeSubWindow();
    ASSERT_TRUE(other && other->widget() != window);
    other->close();
    window_changes::settled();
    ASSERT_EQ(main->mdiArea->activeSubWindow(), window->parentWidget());
    ASSERT_TRUE(page->detailFrame->isVisible());
    EXPECT_EQ(page->detailFrame->geometry(), before) << "the detail came back at " << page->detailFrame->width() << "x"
                                                     << page->detailFrame->height() << ", not " << before.width() << "x"
                                                     << before.height();
}

// A child window whose controls need more room than a small main window's work area leaves them
// (the statistics' filters, the About box), maximised or restored, with the keys on its last
// control as the main window is made small: that control is brought into sight, and so is each
// control Tab reaches after it.
TEST_F(PanelsInSightTest, AWindowKeepsTheKeysInSightAsTheMainWindowIsMadeSmall)
{
    for (const QString& item : {QStringLiteral("报修统计"), QStringLiteral("关于软件")})
        for (const bool restored : {false, true})
            for (const QSize& size : kSmallMainWindows) {
                SCOPED_TRACE(QString("%1%2 in a main window made %3x%4")
                                 .arg(item, restored ? " restored" : "")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .toStdString());
                auto* window = openIn<QWidget>(QSize(1400, 900), item);
                ASSERT_NE(window, nullptr);
                auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
                ASSERT_NE(sub, nullptr);
                if (restored && sub->isMaximized()) {
                    ASSERT_TRUE(window_changes::clickWindowButton(sub, QStyle::SC_MdiNormalButton));
                    window_changes::settled();
                }
                ASSERT_TRUE(window->isAncestorOf(QApplication::focusWidget()));
                QWidget* last = ui::keyOnFocus(Qt::Key_Backtab, Qt::ShiftModifier);
                ASSERT_TRUE(window->isAncestorOf(last));
                main->resize(size);
                window_changes::settled();
                ASSERT_EQ(QApplication::focusWidget(), last);
                EXPECT_EQ(outOfSight(last).toStdString(), "") << "holding the keys as the main window was made small";
                QSet<QWidget*> reached{last};
                for (QWidget* at = ui::keyOnFocus(Qt::Key_Tab); at && window->isAncestorOf(at) && !reached.contains(at);
                     at = ui::keyOnFocus(Qt::Key_Tab)) {
                    reached.insert(at);
                    EXPECT_EQ(outOfSight(at).toStdString(), "") << "as Tab reached it";
                }
                EXPECT_GT(reached.size(), 1);
            }
}

// A window opened maximised in a small main window at a size the work area cannot hold (the
// closing desk at 800 wide): the control the keys land on as it opens is in sight.
TEST_F(PanelsInSightTest, TheKeysAWindowOpensWithAreInSight)
{
    for (const QString& item : {QStringLiteral("维修任务单销单"), QStringLiteral("报修统计"), QStringLiteral("关于软件")})
        for (const QSize& size : kSmallMainWindows) {
            SCOPED_TRACE(QString("%1 in a main window %2x%3").arg(item).arg(size.width()).arg(size.height()).toStdString());
            auto* window = openIn<QWidget>(size, item);
            ASSERT_NE(window, nullptr);
            QWidget* keys = QApplication::focusWidget();
            ASSERT_TRUE(window->isAncestorOf(keys));
            EXPECT_EQ(outOfSight(keys).toStdString(), "");
        }
}

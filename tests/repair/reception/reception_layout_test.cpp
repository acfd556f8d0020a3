// The reception desk on a small screen: laid out in the work area of a screen scaled one and a
// half times, its pickers kept off its status bar, and a row's height after a dispatch.
#include "../reception_fixture.h"
#include "app/main_window.h"
#include <QMdiArea>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>

namespace {
QRect inWindow(QWidget* c, QWidget* window) { return {c->mapTo(window, QPoint(0, 0)), c->size()}; }

// The desk opened from a main window of the work area's size, as the menu opens it.
ReceptionWindow* showInMainWindow(MainWindow& main, const QSize& screen)
{
    main.resize(screen);
    main.show();
    QApplication::processEvents();
    auto* desk = Forms::show<ReceptionWindow>();
    QApplication::processEvents();
    return desk;
}
}

// At one and a half times the size, a 1366 × 768 screen leaves the main window 910 × 512 pixels
// and a 1920 × 1080 one 1280 × 720. The desk fills the work area without scroll bars around it:
// its buttons in sight, the list with room for three rows, nothing over its status bar, and
// each picker opened above that bar.
TEST_F(ReceptionTest, TheDeskIsUsableInTheWorkAreaOfAScaledScreen)
{
    for (const QSize screen : {QSize(910, 512), QSize(1280, 720)}) {
        SCOPED_TRACE(screen.width());
        MainWindow main;
        w = showInMainWindow(main, screen);
        ASSERT_NE(w, nullptr);
        QMdiArea* area = main.mdiArea;
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
        EXPECT_LE(w->minimumSizeHint().height(), area->viewport()->height());
        EXPECT_LE(w->minimumSizeHint().width(), area->viewport()->width());
        const QRect shown = QRect(w->mapTo(area->viewport(), QPoint(0, 0)), w->size()) & area->viewport()->rect();
        const QRect status = inWindow(w->statusBar, w);
        ReceptionRequestPanel* p = w->requestPanel;
        for (QWidget* c : std::initializer_list<QWidget*>{w->filterBar->okButton, p->newButton, p->saveButton, p->printButton,
                                                          p->dispatchButton, p->voidButton, p->printBlankButton, p->exitButton,
                                                          p->repairmanButton, w->statusPanels(7)}) {
            SCOPED_TRACE(c->metaObject()->className());
            ASSERT_TRUE(c->isVisible());
            const QRect at = inWindow(c, w).translated(w->mapTo(area->viewport(), QPoint(0, 0)));
            EXPECT_TRUE(shown.contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
        }
        // Nothing of the window lies over its status bar.
        for (QWidget* c : std::initializer_list<QWidget*>{w->filterBar->parentWidget(), w->workList, p})
            EXPECT_FALSE(inWindow(c, w).intersects(status)) << c->metaObject()->className();
        EXPECT_LE(status.bottom(), w->height() - 1);
        // Room for three rows of the list under its header.
        FlexGrid* g = w->workList;
        EXPECT_GE(g->viewport()->height(), 3 * g->verticalHeader()->defaultSectionSize());
        EXPECT_GE(g->cellRect(1, 2).top(), 0);

        // The pickers open above the status bar.
        ui::press(p->newButton);
        const auto aboveStatus = [&](QWidget* picker, QAbstractButton* button) {
            SCOPED_TRACE(button->text().toStdString());
            ui::press(button);
            ASSERT_TRUE(picker->isVisible());
            EXPECT_FALSE(inWindow(picker, w).intersects(status))
                << inWindow(picker, w).bottom() << " over " << status.top();
            ASSERT_TRUE(picker->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_FALSE(picker->isVisible());
        };
        focusOn(p->addressBox);
        aboveStatus(w->addressPicker, p->addressButton);
        aboveStatus(w->repairmanPicker, p->repairmanButton);
        aboveStatus(w->timePicker, p->appointmentButton);
        ui::press(p->newButton);   // 取消
        Forms::unloadAll();
        QApplication::processEvents();
    }
}

// There the list shows five orders whole, and the editor's boxes scroll above its buttons where
// the window has no room for them all: every box the keys reach is brought into view. In the
// larger work area the boxes show whole.
TEST_F(ReceptionTest, TheListShowsFiveRowsInTheWorkAreaOfAScaledScreen)
{
    gConn.execute("DELETE FROM PG派工单");
    for (int day = 1; day <= 6; ++day)
        add(QString("0000002%1").arg(day), {{"报修人", "李娟"}, {"地址", "翠湖花园1幢102室"}, {"报修时间", testorders::at(day)},
                                             {"报修内容", "厨房下水道堵塞"}});
    for (const QSize screen : {QSize(910, 512), QSize(1280, 720)}) {
        SCOPED_TRACE(screen.width());
        MainWindow main;
        w = showInMainWindow(main, screen);
        ASSERT_NE(w, nullptr);
        FlexGrid* g = w->workList;
        ASSERT_EQ(g->Rows(), 7);
        int whole = 0;
        for (int r = 1; r < g->Rows(); ++r)
            whole += g->cellRect(r, 2).top() >= 0 && g->cellRect(r, 2).bottom() < g->viewport()->height();
        EXPECT_GE(whole, 5);

        auto* fields = w->requestPanel->findChild<QScrollArea*>("requestFields");
        ASSERT_NE(fields, nullptr);
        if (screen.height() > 512) {
            EXPECT_FALSE(fields->verticalScrollBar()->isVisible()) << "the boxes show whole";
        }
        // Tab from the first box to the buttons: each stop in sight in the boxes' area.
        ui::press(w->requestPanel->newButton);
        fields->verticalScrollBar()->setValue(0);
        focusOn(w->requestPanel->requesterBox);
        QStringList reached;
        QWidget* last = nullptr;
        for (QWidget* at = QApplication::focusWidget(); at && fields->isAncestorOf(at); at = QApplication::focusWidget()) {
            last = at;
            reached << at->metaObject()->className();
            const QRect shown(at->mapTo(fields->viewport(), QPoint(0, 0)), at->size());
            EXPECT_TRUE(fields->viewport()->rect().contains(shown))
                << reached.last().toStdString() << " at " << shown.y() << " below " << fields->viewport()->height();
            ASSERT_LT(reached.size(), 40) << "the walk never leaves the boxes";
            QTest::keyClick(at, Qt::Key_Tab);
        }
        EXPECT_EQ(last, w->requestPanel->repairmanButton) << reached.join(",").toStdString();
        if (screen.height() == 512) {
            EXPECT_GT(fields->verticalScrollBar()->value(), 0) << "the last boxes scrolled into view";
        }
        ui::press(w->requestPanel->newButton);   // 取消
        Forms::unloadAll();
        QApplication::processEvents();
    }
}

// A long one-line content grows its row as a fill does, and a dispatch, which puts the order's
// line in again, leaves it at that height; so does a click on it and the next fill.
TEST_F(ReceptionTest, ARowOfALongContentKeepsItsHeightWhenItsOrderIsDispatched)
{
    add("00000010", {{"报修人", "钱多多"}, {"地址", "翠湖花园2幢301室"},
                     {"报修时间", testorders::at(13, 9)},
                     {"报修内容", QString("卫生间地漏返水，楼下天花板有水渍，请尽快上门查看并处理，").repeated(6)}});
    open();
    FlexGrid* g = w->workList;
    const auto height = [&] { return g->cellRect(rowOf("00000010"), 8).height(); };
    ASSERT_GT(rowOf("00000010"), 0) << listedNumbers().join(",").toStdString();
    const int filled = height();
    ASSERT_GT(filled, g->cellRect(rowOf("00000008"), 8).height()) << "grown to its wrapped lines";
    click("00000010");
    EXPECT_EQ(height(), filled) << "clicked";
    chooseStaff("0104");
    ui::press(w->requestPanel->dispatchButton);
    ASSERT_EQ(order("00000010").text(0, "维修人"), "0104");
    EXPECT_EQ(height(), filled) << "dispatched";
    ui::press(w->filterBar->okButton);
    EXPECT_EQ(height(), filled) << "filled again";
}

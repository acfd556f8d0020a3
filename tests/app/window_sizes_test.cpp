// Every window of the menu opens at a size the clerk can work in, on the screen of 1600 x 1000.
#include "app_fixture.h"
#include "support/ui_actions.h"
#include "app/admin_login.h"
#include "app/connection.h"
#include "platform/forms.h"
#include "platform/settings.h"
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTableView>

namespace {

class WindowSizeTest : public AppTest {};

// What is wrong with the controls of a window as it opened: a button or a list outside the
// window or squeezed below its size, a grid too small to show its columns and a few rows.
QStringList unusable(Form* form)
{
    QStringList faults;
    const QRect inside = form->rect().adjusted(-1, -1, 1, 1);
    const auto name = [](const QWidget* w) {
        QString n = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            n += " \"" + b->text() + '"';
        return n;
    };
    // Controls inside a list or a scrolled area are that area's business.
    const auto inScrollArea = [form](const QWidget* w) {
        for (const QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
            if (qobject_cast<const QAbstractScrollArea*>(p))
                return true;
        return false;
    };
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if ((!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QAbstractItemView*>(w)) || !w->isVisibleTo(form)
            || inScrollArea(w))
            continue;
        const QRect at(w->mapTo(form, QPoint(0, 0)), w->size());
        if (!inside.contains(at))
            faults << name(w) + " lies outside the window";
        if (const auto* b = qobject_cast<const QAbstractButton*>(w);
            b && (at.width() < b->fontMetrics().horizontalAdvance(b->text().remove('&')) + 4 || at.height() < b->fontMetrics().height()))
            faults << name(w) + " is too small for its caption";
        if (auto* grid = qobject_cast<QTableView*>(w)) {
            // Room for the columns (or a good part of them) and a few rows beside the headings.
            const int columns = grid->horizontalHeader()->length();
            const int rows = 4 * grid->verticalHeader()->defaultSectionSize();
            if (grid->viewport()->width() < std::min(columns, 560) || grid->viewport()->height() < rows)
                faults << QString("%1 shows %2 x %3 of its data").arg(name(w)).arg(grid->viewport()->width()).arg(grid->viewport()->height());
        }
    }
    return faults;
}

}

TEST_F(WindowSizeTest, EveryMenuWindowOpensAtAUsableSizeOnTheScreen)
{
    MainWindow* w = administratorOnTheClerksScreen();
    ASSERT_NE(w, nullptr);
    const QRect screen(0, 0, 1600, 1000);

    // Each window opens while a small one is open already: the work area cascades it below.
    const QString first = QStringLiteral("维修项目类别设置");
    int opened = 0;
    for (QAction* item : w->menuItems()) {
        const QString caption = item->objectName();
        if (item->isSeparator() || item->menu() || !Menu::has(caption))
            continue;
        SCOPED_TRACE(caption.toStdString());
        ASSERT_TRUE(w->itemReachable(caption)) << "the user holds every right";
        if (caption != first)
            ui::chooseMenuItem(w->menuItem(first));
        ui::chooseMenuItem(item);
        QApplication::processEvents();
        QMdiSubWindow* sub = w->mdiArea->activeSubWindow();
        ASSERT_NE(sub, nullptr) << "a window opened";
        auto* form = qobject_cast<Form*>(sub->widget());
        ASSERT_NE(form, nullptr);
        const QRect onScreen(sub->mapTo(w, QPoint(0, 0)), sub->size());
        EXPECT_TRUE(screen.contains(onScreen)) << "at " << onScreen.x() << "," << onScreen.y() << " " << onScreen.width()
                                               << " x " << onScreen.height();
        EXPECT_TRUE(w->mdiArea->viewport()->rect().contains(sub->geometry())) << "inside the work area";
        const QStringList faults = unusable(form);
        EXPECT_TRUE(faults.isEmpty()) << form->width() << " x " << form->height() << ": " << faults.join("; ").toStdString();
        // Every list and text opens at its first column: 序 and the start of each line in view.
        for (const QAbstractScrollArea* area : form->findChildren<QAbstractScrollArea*>())
            if (area->isVisibleTo(form)) {
                EXPECT_EQ(area->horizontalScrollBar()->value(), area->horizontalScrollBar()->minimum())
                    << area->metaObject()->className() << " " << area->objectName().toStdString();
            }
        Forms::unloadAll();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ++opened;
    }
    EXPECT_GE(opened, 35);
}

// The lists that are read at length open with room for a screenful of their lines, as tall as
// the work area lets them: not a few lines in a small window.
TEST_F(WindowSizeTest, ListsOpenWithRoomForAScreenfulOfLines)
{
    MainWindow* w = administratorOnTheClerksScreen();
    ASSERT_NE(w, nullptr);
    for (const char* caption : {"维修材料领用单查询", "报修统计", "设备信息统计"}) {
        SCOPED_TRACE(caption);
        ui::chooseMenuItem(w->menuItem(QString::fromUtf8(caption)));
        QApplication::processEvents();
        QMdiSubWindow* sub = w->mdiArea->activeSubWindow();
        ASSERT_NE(sub, nullptr);
        QTableView* list = nullptr;
        for (QTableView* g : sub->widget()->findChildren<QTableView*>())
            if (g->isVisibleTo(sub) && (!list || g->height() > list->height()))
                list = g;
        ASSERT_NE(list, nullptr);
        const int lines = list->viewport()->height() / list->verticalHeader()->defaultSectionSize();
        EXPECT_GE(lines, 15) << sub->width() << " x " << sub->height();
        EXPECT_GE(sub->height(), w->mdiArea->viewport()->height() * 3 / 4) << "of the work area's " << w->mdiArea->viewport()->height();
        Forms::unloadAll();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

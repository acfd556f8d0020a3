// Every list of a menu window whose rows its buttons act on: the row the arrow keys highlight is
// the row 删除 or 终止 acts on, as it is after a click on it. The lists and their buttons are
// found in the windows themselves: a window that lists nothing until something is chosen has its
// tree's nodes and its drop-down lists' entries tried in turn; one whose demo rows are too few has
// rows seeded (below).
#include "day_states.h"
#include "support/row_views.h"
#include "support/ui_actions.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/treeview.h"
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItemIterator>

namespace {

class RowButtonsTest : public AppTest {};

// What a button that acts on a row says on it.
const QStringList kRowActions = {"删除", "终止", "删除计划"};

QList<RowView> listsOf(Form* form);

// A window that lists nothing until a node of its tree or an entry of a drop-down list is
// chosen: its nodes clicked, its entries chosen in turn until one lists two rows.
void chooseNodeWithRows(Form* form)
{
    for (QComboBox* box : form->findChildren<QComboBox*>()) {
        if (!listsOf(form).isEmpty() || !box->isVisible() || !box->isEnabled() || box->isEditable())
            break;
        for (int i = 0; i < box->count() && listsOf(form).isEmpty(); ++i)
            ui::choose(box, i);
    }
    for (QTreeWidget* t : form->findChildren<QTreeWidget*>()) {
        if (!listsOf(form).isEmpty() || !t->isVisible())
            return;
        // The nodes in sight from the top, each branch opened after its node's click. A click or
        // an opening may rebuild the tree (a lazy branch drops its placeholder): no node is held
        // across one, each is found afresh by its place.
        const auto nodeAt = [t](int i) {
            QTreeWidgetItem* n = t->topLevelItemCount() ? t->topLevelItem(0) : nullptr;
            for (int k = 0; k < i && n; ++k)
                n = t->itemBelow(n);
            return n;
        };
        for (int i = 0; i < 1000 && nodeAt(i); ++i) {
            ui::clickNode(t, nodeAt(i));
            if (!listsOf(form).isEmpty())
                return;
            if (QTreeWidgetItem* n = nodeAt(i); n && n->childCount() > 0 && !n->isExpanded())
                n->setExpanded(true);
        }
    }
}

// The lists of a window a user sees with two rows at least.
QList<RowView> listsOf(Form* form)
{
    QList<RowView> out;
    for (FlexGrid* g : form->findChildren<FlexGrid*>())
        if (g->isVisible() && g->isEnabled() && g->Rows() - g->FixedRows() >= 2)
            out << RowView(g);
    for (QListWidget* l : form->findChildren<QListWidget*>())
        if (l->isVisible() && l->isEnabled() && l->count() >= 2)
            out << RowView(l);
    return out;
}

QList<QPushButton*> rowButtons(Form* form)
{
    QList<QPushButton*> out;
    for (QPushButton* b : form->findChildren<QPushButton*>())
        if (kRowActions.contains(b->text()) && b->isVisible() && b->isEnabled())
            out << b;
    return out;
}


}

TEST_F(RowButtonsTest, EveryButtonThatActsOnARowActsOnTheRowTheKeysHighlight)
{
    // The engineering manager of the demo company: every office is his.
    logIn("0101", "123456");
    MainWindow* w = MainWindow::instance();
    ASSERT_NE(w, nullptr);
    w->showNormal();
    w->setGeometry(0, 0, 1600, 1000);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, 2000));
    QStringList checked;
    QStringList faults;
    for (QAction* item : w->menuItems()) {
        const QString caption = item->objectName();
        if (item->isSeparator() || item->menu() || !Menu::has(caption) || !w->itemReachable(caption))
            continue;
        SCOPED_TRACE(caption.toStdString());
        if (day::seeds().contains(caption))
            exec(day::seeds().value(caption));
        // Each list and each of its buttons, in a window opened afresh.
        for (int list = 0;; ++list) {
            bool more = false;
            for (int button = 0;; ++button) {
                ui::chooseMenuItem(item);
                QApplication::processEvents();
                QMdiSubWindow* sub = w->mdiArea->activeSubWindow();
                Form* form = sub ? qobject_cast<Form*>(sub->widget()) : nullptr;
                ASSERT_NE(form, nullptr);
                chooseNodeWithRows(form);
                const QList<RowView> lists = listsOf(form);
                more = list < lists.size();
                bool tried = false;
                if (more) {
                    const RowView view = lists[list];
                    // The first row chosen with the mouse enables the buttons that act on a row.
                    if (view.click(view.first())) {
                        const QList<QPushButton*> buttons = rowButtons(form);
                        if (button < buttons.size()) {
                            tried = true;
                            QPushButton* act = buttons[button];
                            const QString name = caption + " " + view.widget()->objectName() + " " + act->text();
                            view.click(view.first());
                            // From the list itself: a cell the click opened is closed by Esc.
                            if (QApplication::focusWidget() != view.widget())
                                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                            const int highlighted = view.current();
                            if (highlighted != view.first() + 1) {
                                faults << name + ": Down did not move the highlight";
                            } else {
                                const QString shown = view.text(highlighted);
                                const QStringList before = view.texts();
                                for (int i = 0; i < 4; ++i)
                                    dialogs->answers.enqueue(vbYes);
                                ui::press(act);
                                QApplication::processEvents();
                                dialogs->answers.clear();
                                const QStringList touched = rowsGone(before, view.texts());
                                if (!touched.isEmpty()) {
                                    checked << name;
                                    if (touched != QStringList{shown})
                                        faults << name + ": acted on " + touched.join(" / ") + ", highlighted " + shown;
                                }
                            }
                        }
                    }
                }
                // What a button left shown and unsaved (终止's end date) is dropped as the window closes.
                dialogs->answers.enqueue(vbYes);
                Forms::unloadAll();
                dialogs->answers.clear();
                QApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                if (!tried)
                    break;
            }
            if (!more)
                break;
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    // The lists found and worked: a window lost to the search would go unchecked unseen.
    for (const char* worked : {"工时收费标准设置  删除", "工时收费标准设置  终止", "维修材料单价设置  删除",
                                  "维修材料单价设置  终止", "工程维护人员设置  终止", "维修项目类别设置  删除"})
        EXPECT_TRUE(checked.contains(QString::fromUtf8(worked))) << worked << " not worked; worked: " << checked.join(", ").toStdString();
}

#pragma once
// Driving the equipment windows as a user does: pressing enabled buttons, clicking tree
// nodes and grid cells with the mouse, typing keys.
#include "app/globals.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/treeview.h"
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>
#include <ostream>

#include "support/qt_print.h"

// Presses a button the user can press; a disabled one fails the test.
#define PRESS(button)                                                                                    \
    do {                                                                                                 \
        ASSERT_TRUE((button)->isVisible()) << #button " is not visible";                                 \
        ASSERT_TRUE((button)->isEnabled()) << #button " is disabled";                                    \
        QTest::mouseClick((button), Qt::LeftButton);                                                     \
    } while (0)

// Opens every branch of a tree, as a user looking for a node would.
using ui::openBranches;

// Clicks the node with this key, opening its parents first as the user would.
#define CLICK_NODE(tree, key)                                                                            \
    do {                                                                                                 \
        if (!(tree)->node(key))                                                                          \
            openBranches(tree);                                                                          \
        QTreeWidgetItem* node_ = (tree)->node(key);                                                      \
        ASSERT_NE(node_, nullptr) << "no node " << QString(key).toStdString();                           \
        ASSERT_TRUE((tree)->isEnabled()) << "the tree is disabled";                                      \
        for (QTreeWidgetItem* p_ = node_->parent(); p_; p_ = p_->parent())                               \
            p_->setExpanded(true);                                                                       \
        (tree)->scrollToItem(node_);                                                                     \
        const QRect r_ = (tree)->visualItemRect(node_);                                                  \
        ASSERT_TRUE(r_.isValid()) << "node not on screen";                                               \
        QTest::mouseClick((tree)->viewport(), Qt::LeftButton, {}, QPoint(r_.left() + 30, r_.center().y())); \
    } while (0)

// Clicks a data cell of a grid.
#define CLICK_CELL(grid, row, col)                                                                       \
    do {                                                                                                 \
        (grid)->scrollTo((grid)->model()->index((row) - (grid)->FixedRows(), (col) - (grid)->FixedCols())); \
        const QRect r_ = (grid)->cellRect((row), (col));                                                 \
        ASSERT_TRUE(r_.isValid()) << "cell not on screen";                                               \
        QTest::mouseClick((grid)->viewport(), Qt::LeftButton, {}, r_.center());                          \
    } while (0)

// A Ctrl+click on a row or node takes its mark away, as the list of the original does.
inline void ctrlClickAt(QAbstractItemView* view, const QRect& at)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, at.center());
}
inline void ctrlClickRow(FlexGrid* g, int row) { ctrlClickAt(g, g->cellRect(row, 1)); }
inline void ctrlClickNode(TreeView* t, const QString& key) { ctrlClickAt(t, t->visualItemRect(t->node(key))); }

// Key presses carrying the characters (Chinese included), as an input method delivers them.
inline void typeText(QWidget* w, const QString& text)
{
    w->setFocus();
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// Replaces a box's text by typing.
inline void retype(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    typeText(box, text);
}

// The tree as indented lines "text", children two blanks deeper.
inline QStringList outline(const QTreeWidgetItem* item, int depth = 0)
{
    QStringList out{QString(depth * 2, ' ') + item->text(0)};
    for (int i = 0; i < item->childCount(); ++i)
        out << outline(item->child(i), depth + 1);
    return out;
}

inline QStringList outline(const TreeView* tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << outline(tree->topLevelItem(i));
    return out;
}

// A window shown at a size where every control can be clicked.
template <class F> F* openWindow(int w = 1100, int h = 760)
{
    F* f = Forms::show<F>();
    f->resize(w, h);
    f->show();
    QApplication::processEvents();
    return f;
}

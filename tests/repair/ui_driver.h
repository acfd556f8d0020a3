#pragma once
// Driving windows as a user does: press a button (it must be there and enabled), click a grid
// cell, a tree node or a list item with the mouse, type keys.
#include "platform/flexgrid.h"
#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace ui {

inline void mouseClick(QWidget* viewport, const QPoint& p)
{
    const QPointF local(p);
    const QPointF global(viewport->mapToGlobal(p));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

// Presses a button; fails the test when the user could not.
inline void press(QAbstractButton* b)
{
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isVisibleTo(b->window())) << b->text().toStdString() << " is hidden";
    ASSERT_TRUE(b->isEnabled()) << b->text().toStdString() << " is disabled";
    b->click();
}

// Clicks a cell of a grid shown on screen.
inline void clickCell(FlexGrid* g, int row, int col)
{
    ASSERT_TRUE(g->isVisible());
    const QModelIndex i = g->model()->index(row - g->FixedRows(), col);
    ASSERT_TRUE(i.isValid()) << "row " << row;
    g->scrollTo(i);
    const QRect r = g->visualRect(i);
    ASSERT_FALSE(r.isEmpty()) << "cell " << row << "," << col << " is not on screen";
    mouseClick(g->viewport(), r.center());
}

inline void key(QWidget* w, int k, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Types text into the widget that has it, one key at a time.
inline void type(QWidget* w, const QString& text)
{
    for (const QChar ch : text)
        key(w, 0, QString(ch));
}

// Empties a text box as a user would (select all, delete), then types.
inline void retype(QWidget* w, const QString& text)
{
    QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(w, &all);
    key(w, Qt::Key_Delete);
    type(w, text);
}

// Replaces a box's text by typing: select all, delete, then the keys ("\n" is Enter).
inline void replaceText(QWidget* w, const QString& text)
{
    w->setFocus();
    QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(w, &all);
    key(w, Qt::Key_Delete);
    for (const QChar ch : text) {
        if (ch == '\n')
            key(w, Qt::Key_Return, "\r");
        else
            key(w, 0, QString(ch));
    }
}

// Clicks a node of a tree shown on screen (its parents opened first).
inline void clickNode(QTreeWidget* t, QTreeWidgetItem* item)
{
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(t->isVisible());
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    t->scrollToItem(item);
    const QRect r = t->visualItemRect(item);
    ASSERT_FALSE(r.isEmpty()) << item->text(0).toStdString();
    mouseClick(t->viewport(), r.center());
}

// Clicks the first item of a list shown on screen whose text starts with `start`.
inline void clickItem(QListWidget* l, const QString& start)
{
    ASSERT_TRUE(l->isVisible());
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->text().startsWith(start)) {
            l->scrollToItem(l->item(i));
            mouseClick(l->viewport(), l->visualItemRect(l->item(i)).center());
            return;
        }
    FAIL() << "no item " << start.toStdString();
}

}

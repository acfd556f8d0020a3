#pragma once
// A user's hand on the windows: buttons are pressed only when they can be, items are
// reached through the widget that shows them.
#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

// Asserts the button is enabled, then clicks it.
inline void pressButton(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString() << " is disabled";
    button->click();
}

// Asserts the menu item is enabled, then chooses it.
inline void chooseMenuItem(QAction* item)
{
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled()) << item->text().toStdString() << " is disabled";
    item->trigger();
}

// Double-clicks a row of the list: the click selects it, then the list reports the double
// click on that item (row -1: nothing is selected and no item is hit).
inline void doubleClickRow(QListWidget* list, int row)
{
    list->setCurrentRow(row);
    if (row < 0) {
        list->clearSelection();
        return;
    }
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr);
    emit list->itemDoubleClicked(item);
}

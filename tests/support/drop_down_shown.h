#pragma once
// How a box's drop-down list shows, seen from outside: under its box (moved left only where the
// screen's edge asks), inside its window, every entry whole, with the focus in it.
#include "support/ui_actions.h"
#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QStringList>

inline QStringList dropDownFaults(QWidget* window, QListWidget* list, QWidget* box)
{
    if (!list->isVisible())
        return {"not shown"};
    QStringList faults;
    if (QApplication::focusWidget() != list)
        faults << "shown without the focus";
    const QRect at(list->mapTo(window, QPoint(0, 0)), list->size());
    const QPoint under = box->mapTo(window, QPoint(0, box->height()));
    if (at.top() != under.y() || at.left() > under.x())
        faults << QString("at %1,%2, not under its box at %3,%4").arg(at.left()).arg(at.top()).arg(under.x()).arg(under.y());
    if (!window->rect().contains(at))
        faults << "past the window's edge";
    for (int i = 0; i < list->count(); ++i)
        if (list->visualItemRect(list->item(i)).right() > list->viewport()->width())
            faults << list->item(i)->text() + " cut";
    return faults;
}

// Opens the list by its button, checks it as dropDownFaults() does and that it holds `entries`
// entries, then presses the button of another page: the list goes away and the page is chosen.
inline QStringList pageButtonPutsAwayFaults(QWidget* window, QAbstractButton* button, QListWidget* list, QWidget* box,
                                            int entries, QAbstractButton* page)
{
    ui::press(button);
    QStringList faults = dropDownFaults(window, list, box);
    if (list->count() != entries)
        faults << QString("%1 entries, not %2").arg(list->count()).arg(entries);
    ui::press(page);
    if (list->isVisible())
        faults << "still shown over the page";
    if (!page->isChecked())
        faults << "page not chosen";
    return faults;
}

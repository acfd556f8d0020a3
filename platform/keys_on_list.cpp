#include "platform/keys.h"
#include <QApplication>
#include <QWidget>

namespace Keys {

void onList(QWidget* list)
{
    if (!list || !list->isVisible() || !list->isEnabled())
        return;
    QWidget* at = QApplication::focusWidget();
    if (!at && !list->isActiveWindow())
        return;
    // Only while its window holds the keys and no panel lies open over the list.
    if (!tabStops(tabScope(at ? at : list)).contains(list))
        return;
    if (at != list && !list->isAncestorOf(at))
        list->setFocus(Qt::OtherFocusReason);
}

}

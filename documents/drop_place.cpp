#include "documents/drop_place.h"
#include "widgets/picker_panel.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

// The part of the popup's parent that is on the screen, in the parent's coordinates; the whole
// parent when none of it is.
QRect dropArea(const QWidget* popup)
{
    const QWidget* host = popup->parentWidget();
    QRect area = host->rect();
    if (const QScreen* s = host->screen()) {
        const QRect screen = s->availableGeometry();
        const QRect onScreen = area & QRect(host->mapFromGlobal(screen.topLeft()), screen.size());
        if (!onScreen.isEmpty())
            area = onScreen;
    }
    return area;
}

// A start in [lo, hi + 1 - size], or lo when the size does not fit.
int fitInto(int wanted, int size, int lo, int hi)
{
    return std::max(lo, std::min(wanted, hi + 1 - size));
}

// Shown in front; a list or tree takes the focus on its current (or first) entry.
void showInFront(QWidget* popup)
{
    popup->show();
    popup->raise();
    if (auto* view = qobject_cast<QAbstractItemView*>(popup))
        focusFirstEntry(view);
}

}

void closesAsDropDown(QWidget* popup, QWidget* button)
{
    if (!popup)
        return;
    QPointer<QWidget> back = button;
    closeOnPressOutside(popup, [popup] { popup->hide(); }, [back] { return back.data(); });
    closeOnEscape(popup, [popup, back] {
        popup->hide();
        if (back && back->isVisible())
            back->setFocus(Qt::OtherFocusReason);
    }, [back] { return back.data(); });
}

void dropRightAligned(QWidget* popup, QWidget* anchor, DropSide side)
{
    if (!popup || !popup->parentWidget() || !anchor)
        return;
    placeRightAligned(popup, anchor, side);
    showInFront(popup);
}

void placeRightAligned(QWidget* popup, QWidget* anchor, DropSide side)
{
    QWidget* host = popup ? popup->parentWidget() : nullptr;
    if (!host || !anchor)
        return;
    const QRect area = dropArea(popup);
    const QRect at(host->mapFromGlobal(anchor->mapToGlobal(QPoint())), anchor->size());
    const int above = at.top() - popup->height();
    const int below = at.bottom() + 1;
    const bool roomAbove = above >= area.top();
    const bool roomBelow = below + popup->height() <= area.bottom() + 1;
    const bool up = side == DropSide::Above ? roomAbove || !roomBelow : roomAbove && !roomBelow;
    popup->move(fitInto(at.right() + 1 - popup->width(), popup->width(), area.left(), area.right()),
                fitInto(up ? above : below, popup->height(), area.top(), area.bottom()));
}

void dropUnder(QWidget* popup, QWidget* anchor)
{
    placeUnder(popup, anchor);
    showInFront(popup);
}

void keepInView(QWidget* popup)
{
    if (!popup || !popup->parentWidget())
        return;
    const QRect area = dropArea(popup);
    popup->move(fitInto(popup->x(), popup->width(), area.left(), area.right()),
                fitInto(popup->y(), popup->height(), area.top(), area.bottom()));
}

void closeBackTo(QWidget* popup, QWidget* back)
{
    if (!popup)
        return;
    // The focus goes back before the panel hides: Qt would hand it to whatever follows.
    QWidget* focus = QApplication::focusWidget();
    if (back && back->isVisible() && focus && (focus == popup || popup->isAncestorOf(focus)))
        back->setFocus(Qt::OtherFocusReason);
    popup->hide();
}

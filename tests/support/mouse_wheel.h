#pragma once
// The mouse wheel turned over a widget as the window system sends it: to the control under the
// mouse, which hands what it does not take on to its parents.
#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

namespace ui {

// `notches` of the wheel over `pos` of `w` (towards the user when negative: down a list), to the
// deepest control shown there.
inline void turnWheel(QWidget* w, const QPoint& pos, int notches)
{
    QWidget* under = w->childAt(pos);
    if (!under)
        under = w;
    const QPointF at(under->mapFrom(w, pos));
    const QPointF global(w->mapToGlobal(pos));
    QWheelEvent e(at, global, QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(under, &e);
    QApplication::processEvents();
}

// Over the middle of `w`.
inline void turnWheel(QWidget* w, int notches) { turnWheel(w, w->rect().center(), notches); }

}

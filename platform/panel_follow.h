#pragma once
// A panel laid over its window (a picker, a drop-down, a sheet shown by Keys::showPanel) stays
// over the box it belongs to and in sight while it is open, whatever happens to the window around
// it: restored, maximised, moved, resized, minimised and shown again.
#include <QRect>
#include <functional>

class QWidget;

namespace Keys {

// The part of `w` that can be seen: its rectangle cut by every widget it lies in up to its
// window (a child window of the work area lying partly past the work area's edge is cut there),
// in its own coordinates.
QRect visiblePart(const QWidget* w);

// While `panel` (a child widget) is open, every move, resize or change of state of `box`, of the
// panel's parent or of anything they lie in up to the top-level window lays it anew, once the
// change has settled: by `place` when given (the picker's own placing under its button), else by
// moving it into the visible part of its parent (and no larger than that part). A restored child
// window of the work area too small to show the panel whole grows first (and moves into the work
// area), as far as the area allows. Following ends as the panel is put away; a later call
// replaces the earlier one. Without `place` the panel is also laid so as it shows, and one whose
// controls need more room than that part keeps the room they need and scrolls inside the part:
// bars of its own at its edges, the wheel over it, and bringIntoSight().
void followBox(QWidget* panel, QWidget* box, std::function<void()> place = {});

// From now on a pop-up window (a date box's or a date cell's calendar, a combo box's list) goes as
// the window it was opened from is moved, resized or changes state, as a combo box's list does,
// rather than staying behind where that window was; the keys go back to what it dropped down from.
// Keys::install() calls it.
void putPopupsAwayWithTheirWindow();

// Brings `w` into sight as it takes the keys: the panels it lies in scrolled (followBox()), and
// the work area scrolled over a child window larger than the area, also once the area has laid a
// window given its room just then.
void bringIntoSight(QWidget* w);

}

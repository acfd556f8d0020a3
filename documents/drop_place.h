#pragma once
// Where the drafts window's own drop-downs open (the lists, trees and small panels a button or a
// field shows): beside the control, moved only as far as they must to stay inside the widget that
// holds them and on the screen, in front; a list or tree takes the focus on its current or first
// entry. Pickers derived from PickerPanel place themselves the same way.
//
//     connect(dropButton, &QPushButton::clicked, this, [this] {
//         dropRightAligned(tree, deptBox, DropSide::Above);   // ends where the box ends
//     });
//     dropUnder(list, box);                                    // starts where the box starts
//     closesAsDropDown(list, dropButton);                      // once, when the list is made
class QWidget;

enum class DropSide { Below, Above };

// Shows `popup` (a child widget) on `side` of `anchor` with its right edge on the anchor's; on
// the other side when only that one has room.
void dropRightAligned(QWidget* popup, QWidget* anchor, DropSide side);
// Places `popup` as dropRightAligned() does, without showing it (a panel then shown as one).
void placeRightAligned(QWidget* popup, QWidget* anchor, DropSide side);
// Shows `popup` under `anchor` with its left edge on the anchor's (above it when there is no room
// below).
void dropUnder(QWidget* popup, QWidget* anchor);
// Moves `popup` only as far as it must to lie inside its parent and on the screen.
void keepInView(QWidget* popup);
// Makes `popup` close as a combo box's list does: at a press of the mouse anywhere outside it
// and outside `button` (which opens and closes it itself), and at Esc with the focus inside it or
// on the button (the focus then goes back to the button).
void closesAsDropDown(QWidget* popup, QWidget* button);
// Hides `popup`; the focus, when it was inside, goes back to `back` (the button that opened it),
// never on to whatever control follows.
void closeBackTo(QWidget* popup, QWidget* back);

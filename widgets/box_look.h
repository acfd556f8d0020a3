#pragma once
// The one look of a box the user cannot type into, filled by a picker, a tree or the window:
// read-only and drawn on the window's face rather than white, so it does not look as if it
// took typing, and showing the start of whatever it is filled with. Every such box in every window
// gets it here.
class QLineEdit;
class QString;

void lookReadOnly(QLineEdit* box);

// Never laid narrower than `sample` needs, in the box's own font at any scale: the longest value
// it shows (a time, a number, a name) stays whole however little its window is.
void holdsWhole(QLineEdit* box, const QString& sample);

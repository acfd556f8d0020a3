#pragma once
// The one look of a box the user cannot type into, filled by a picker, a tree or the window:
// read-only and drawn on the window's face rather than white, so it does not look as if it
// took typing, and showing the start of whatever it is filled with. Every such box in every window
// gets it here.
class QLineEdit;

void lookReadOnly(QLineEdit* box);

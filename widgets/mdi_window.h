#pragma once
// Child windows of the main window's work area that keep to a shape of their own.
class Form;

namespace widgets {

// The window becomes maximised each time it is the active child window again.
void maximiseWhenActivated(Form* form);

}

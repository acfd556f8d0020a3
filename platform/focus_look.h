#pragma once
// Where the keys are can be seen: the program's one style draws the focus frame on every control
// that has the focus, those with a style sheet of their own (the coloured buttons of the project
// windows) too, whether the focus came by a key or a click; and Alt alone shows the menu bar
// active, as F10 opens it; a drop-down list opens below its box.

namespace FocusLook {

// Puts the style in place for the whole application (once; later calls do nothing).
void install();

}

#pragma once
// The mouse wheel changes only the control that has the keys. Over a drop-down, a spin or date
// box, a slider or a tab bar that does not have them, it scrolls what lies under that control
// instead (its nearest scrollable parent: a scroll area, a list, a grid), so that a value the
// user never chose is never changed, nor stored by a later save. Nor does the wheel move the keys
// to the control under it.

class QObject;

namespace KeysWheel {
// Puts the rule in place for every window of the application (Keys::install() calls it).
void install(QObject* application);
}

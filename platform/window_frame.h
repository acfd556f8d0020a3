#pragma once
// The frame the window system draws round a top-level window: its title bar and edges. It is known
// only once the window has been shown and framed, so a window the program places before it shows
// counts the frame it has seen round its other windows, and is placed again with its own as soon
// as that is known, so that no strip of it lies outside the room it was placed in.
#include <QMargins>
#include <functional>

class QWidget;

namespace WindowFrame {

// `window`'s own frame once the window system has framed it; until then the last one seen round a
// window of the program in its own shape; none where no window was framed (the offscreen runs).
QMargins expected(const QWidget* window);

// Takes note of the frame round a framed window (every top-level window as it is activated); a
// maximised or full-screen one is no guide, the window system may draw it without its edges. The
// second form takes the frame itself (none: nothing framed seen).
void note(const QWidget* window);
void note(const QMargins& frame);

// Places `window` by `place` with the frame expected now, and once more with its own frame when the
// window system has framed it, if that differs. A later call replaces the earlier one.
void placeNowAndWhenFramed(QWidget* window, std::function<void(const QMargins&)> place);

}

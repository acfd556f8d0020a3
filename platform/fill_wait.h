#pragma once
// Input made while a list is filled. A window takes no input during a fill: what the user clicks
// or types meanwhile waits in the window system's queue and would run once the fill is over (a
// second 查询 filling the list once more). A fill shows the busy cursor, and when a fill that kept
// the window busy ends, the input made during it is taken from the queue and dropped. Fills nest:
// the outermost one counts.
//
// A close that comes during a fill waits for it: the fill's window may be half made (a window
// fills its list before it is placed in the work area) and the code that ran the fill goes on
// after it. A request to close a window (Ctrl+F4, Ctrl+W, a child window's close box in its title
// bar or beside the menu, found under the mouse as the main window hands the click on) taken from
// the queue runs once that code has returned to the event loop, as does a close of a window or of
// the program asked for meanwhile (the main window's close, 退出系统, 注销: `postponed()`). The
// menu's input is not dropped, by the keys (F10, Alt, and the keys in the menu they open) or the
// mouse (a press on a title of the menu bar, and the clicks in the menu it opens): the menu is
// walked after the fill, and what is chosen there waits for the fill's end.
#include <QObject>
#include <functional>

class FillWait {
public:
    FillWait() { begin(); }
    ~FillWait() { end(); }
    FillWait(const FillWait&) = delete;
    FillWait& operator=(const FillWait&) = delete;
    static void begin();
    // `dropInput` false: only the cursor goes back (a grid going away in the middle of a fill).
    static void end(bool dropInput = true);
    // A fill this long keeps the window busy: input made during a shorter one is no double
    // click a user could have meant, and is left alone.
    static constexpr int kBusyMs = 200;

    // Whether a fill runs at this level of the event loop, or the input made during one is
    // being taken from the queue (the code that ran it has not returned yet).
    static bool running();
    // While running(): keeps `step` to run once the fill is over and its code has returned to the
    // event loop (not while `owner` is gone), and returns true; otherwise returns false and the
    // caller goes on at once.
    static bool postponed(QObject* owner, std::function<void()> step);

    // Tests: `hook` runs once as the next fill begins, and that fill counts as one that kept the
    // window busy (what the hook queues is taken as made during it).
    static void onNextFill(std::function<void()> hook);
};

#pragma once
// Input made while a list is filled. A window takes no input during a fill: what the user clicks
// or types meanwhile waits in the window system's queue and would run once the fill is over (a
// second 查询 filling the list once more). A fill shows the busy cursor, and when a fill that kept
// the window busy ends, the input made during it is taken from the queue and dropped, except a
// request to close the window (Ctrl+F4, Ctrl+W), which goes on and closes it. Fills nest: the
// outermost one counts.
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
};

#pragma once
// The keyboard conventions every window keeps, held once for the whole program: Tab and
// Shift+Tab walk the controls of the active window in the order of its layout (top to bottom,
// left to right), never into another window nor a hidden or covered control; a grid or a list is
// one stop that Tab leaves (the arrows move inside it); a multi-line box never takes a Tab as
// text; Enter presses the focused button; the arrows choose among option buttons; Ctrl+F4 closes
// the active child window.
#include <QList>

class QAbstractButton;
class QWidget;

class QCalendarWidget;

namespace Keys {

// Puts the conventions in place for the whole application, the style that shows the focus
// with them (once; later calls do nothing).
void install();

// The window whose controls Tab walks from `w`: the child window of the work area it lies in, an
// open picker panel, or its top-level window. With nothing of a child window focused, the main
// window hands the keys to its active child window.
QWidget* tabScope(QWidget* w);

// The controls Tab reaches in `scope`, in the order it reaches them: those that take the focus
// by the keys, are enabled, shown and not covered by a control laid over them; a grid, a list, a
// combo box, a spin or date box and a text box are one stop each.
QList<QWidget*> tabStops(QWidget* scope);

// Moves the focus from `from` to the next (or previous) stop of its window, wrapping around;
// returns the control that took it (null when the window has none).
QWidget* moveFocusOn(QWidget* from, bool forward);

// Marks a panel laid over its window that works like a dialog while open: as it shows it takes
// the focus (its first stop, unless the window put the focus inside), Tab walks it alone, Esc
// that no control inside takes presses `exit` (hides the panel when it has none), and as it
// hides the focus goes back to where it was when it opened.
void markOverlay(QWidget* overlay, QAbstractButton* exit = nullptr);

// The one way to show a panel over its window (a sheet, a pane, a palette, a lines panel): marks
// it as markOverlay() does, raises it above what it covers and shows it, so that it takes the
// focus on its first stop (also when it was shown already and the focus is behind it), holds
// Tab, presses `exit` on Esc and gives the focus back to what opened it as it hides.
void showPanel(QWidget* panel, QAbstractButton* exit = nullptr);

// For a window's first showEvent (Form's own calls it): once the window is shown, its first stop
// takes the focus while nothing else has it but the window or its frame (the work area activates
// a child window's frame, not a control in it, and a window that maximizes itself as it shows is
// left with none) and, for a child window, while it is still the active one; a control of its own
// or of another window brought to the front meanwhile keeps it.
void focusFirstStopOnceShown(QWidget* window);

// Where the program puts the keys by itself (a window's opening, a control gone grey or hidden, a
// panel put away, a message answered) it passes over what ends or destroys and what only shows:
// a button that closes the window, ends the program or gives up what is shown (退出, 关闭, 返回,
// 取消, 注销), one that deletes, voids, ends, scraps or undoes a record (删除, 作废, 终止, 报废,
// 撤销), and a read-only box with nothing to drop down. Tab still reaches them all.
bool keysMayLandOn(QWidget* w);
// Moves the focus from `from` on to the next stop of its window the keys may land on (any stop
// when there is none); `from` may be gone grey or hidden. Returns the control that took it.
QWidget* handKeysOn(QWidget* from, bool forward = true);
// The first stop of `scope` the keys may land on (null when none).
QWidget* firstLanding(QWidget* scope);
// Whether a caption names what ends or destroys (a button's, a menu entry's): 退出, 关闭, 返回,
// 取消, 注销 at its start, 删除, 作废, 终止, 报废, 撤销 anywhere.
bool captionEndsOrDestroys(QString caption);
// The keys back on the list the window's next record is chosen from, whatever control they were
// left on (a button gone grey hands them on to its neighbour): after a message that another desk
// changed what the window showed, its list read again and the record marked, and after a step of
// the window's own that leaves the next record to be chosen. Only while the list's window holds
// the keys and no panel lies open over the list.
void onList(QWidget* list);
// The button a click, Enter or Space is pressing now (null when none): what a message it raises
// answers.
QAbstractButton* buttonBeingPressed();

// A month calendar that serves several boxes names the one it is open for: a real day typed into
// it that it does not offer is refused naming that box and the days it offers.
void nameCalendarFor(QCalendarWidget* calendar, const QString& name);

// Whether `w` is a month calendar's day table (or the calendar) that shows a typed date it refused:
// Esc there gives the typing up and nothing more, whatever the calendar lies in.
bool showsRefusedTypedDate(const QWidget* w);

}

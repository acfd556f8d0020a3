#pragma once
// What every picker shares: it opens under the button that asked for it and closes with Esc.
//
//     auto* picker = new StaffPicker(this);            // a hidden child of the window
//     connect(staffButton, &QPushButton::clicked, this, [this] { picker->openUnder(staffButton); });
//     connect(picker, &StaffPicker::picked, this, [this](const StaffPick& p) { ... });
//
// openUnder() sizes the panel to what it holds (no larger than the part of the window on the
// screen), puts it below the button with its left edge on the button's (moved only as far as it
// must to stay in view: the window it lies in above its status bar, and the screen), shows it in front with the focus inside, and keeps it open only while the panel the
// button lies on is shown: closing that panel, or the window, closes the picker. Esc closes it
// wherever the focus is inside it (or on its button), and the focus goes back to the button; so
// does a pick, unless the host then puts the focus where its window wants it.
#include <QFrame>
#include <QPointer>
#include <QRect>
#include <functional>

class QAbstractButton;
class QAbstractItemView;

// Places a panel (a child widget, made no larger than the room) or a window (a top-level
// dialog) under a button as above; with `above`, its lower edge on the button's upper edge where
// there is room for it there.
void placeUnder(QWidget* panel, QWidget* button, bool above = false);

// Enter on the current entry of a pick list or tree picks it as a click does, and so does a
// double click on an entry: `pickCurrent` takes the view's current entry and answers whether it
// was one to pick. Enter on a tree's node that is none (a group) opens or closes it instead. The
// key goes no further than the view.
void pickOnEnter(QAbstractItemView* view, std::function<bool()> pickCurrent);

// The same for a drop-down list or tree of a window (no picker panel) that the host puts away on
// a pick, where a click on an entry picks too. After a pick the focus goes where the host put it,
// else back to `button`, the one that opened the list; after a click or key that picked nothing
// it stays in the view.
void pickFromDropDown(QAbstractItemView* view, QWidget* button, std::function<bool()> pickCurrent);

// A window's own pick list or tree opening: it takes the focus on its current entry, the first
// shown when none is current (or the current one is hidden), highlighted and scrolled into view,
// so that the arrow keys move from there at once and Enter takes what is seen, as in a picker
// panel. A drop-down opened by pickFromDropDown's button (or grid) starts on the entry its box or
// grid cell holds, on its first shown when it holds none the list has (never where another line
// left it), and Tab puts it away and moves on from that button.
void focusFirstEntry(QAbstractItemView* view);

// F4 or Alt+Down in `box` calls `open`, as a press of the box's picker button does; the key goes
// no further. Lives as long as the box.
void openOnPickerKey(QWidget* box, std::function<void()> open);

// The one way a box's "…" or ▾ opens what it drops down (a picker panel, a list, a tree, a
// calendar): a click on `button`, and F4 or Alt+Down in `box` or on `button`, call `open`.
void opensByButtonAndKeys(QWidget* box, QAbstractButton* button, std::function<void()> open);

// Where a window's own drop-down lies: under `cell` (in the box's coordinates; the whole box
// when empty), or above it when `above` asks and there is room. `height` 0 shows up to twelve
// entries of a list or tree (a calendar its own size); `minWidth` is the least width wanted.
struct DropDownPlace {
    QRect cell;
    int height = 0;
    int minWidth = 0;
    bool above = false;
};

// The width a list or tree needs to show each of its entries whole when `rowsShown` rows are in
// view (a scroll bar's room counted when it holds more).
int entriesWidth(const QAbstractItemView* view, int rowsShown);

// Shows a window's own drop-down list, tree or calendar (a hidden child of the window) under
// `box`: at least as wide as the box (or cell), wider when its entries need it to be read whole,
// within the part of the window on the screen; in front, with the focus on its entry (a list
// that follows what is typed in its box leaves the focus there, see pickFromDropDown).
void showDropDown(QWidget* list, QWidget* box, const DropDownPlace& place = {});

// The one call that makes `list` the drop-down of `box`: a click on `button`, F4 or Alt+Down in
// the box or on the button open it by showDropDown() (a click while it is open puts it away);
// the focus going on to another control of the window puts it away too.
// `prepare` runs first (fills it, answers false when there is nothing to show); `place`, when
// given, tells where at each opening.
void dropDownOf(QWidget* list, QWidget* box, QAbstractButton* button, std::function<bool()> prepare = {},
                std::function<DropDownPlace()> place = {});

// Calls `close` when Esc is pressed in the widget (or one of its children, or on the widget
// `alsoOn` names at that moment) while it is shown. Lives as long as the widget.
void closeOnEscape(QWidget* w, std::function<void()> close, std::function<QWidget*()> alsoOn = {});

// Calls `close` at a press of the mouse anywhere outside the widget (its own popups, such as a
// calendar's month menu, count as inside) and outside the widget `alsoOn` names at that moment,
// while it is shown, as a combo box's list closes; the press goes on to what it was meant for.
// Lives as long as the widget.
void closeOnPressOutside(QWidget* w, std::function<void()> close, std::function<QWidget*()> alsoOn = {});

// Another record is shown in the window `w` works in: every picker open there was opened for
// the record shown before, and is put away without a pick and without a word (no signal; the keys
// stay where they are), so that nothing it holds reaches the record now shown
// (RecordEditor::show() and showNew() call it).
void putAwayPickersOf(QWidget* w);

class PickerPanel : public QFrame {
    Q_OBJECT
public:
    explicit PickerPanel(QWidget* parent = nullptr);

    // Opens under the button (see above).
    void openUnder(QWidget* button);
    // The same with its lower edge on the button's upper edge, where the room above allows: a box
    // whose panel below would lie over the window's command buttons. Else under it.
    void openAbove(QWidget* button);
    // The button the picker was last opened under; null when none (or it is gone).
    QWidget* button() const { return m_button; }

signals:
    // Closed without a pick: by Esc, because the panel it belongs to closed, or (a picker that
    // closes so) by a press of the mouse outside it.
    void dismissed();

protected:
    // What Esc does: hides the panel. A picker with a cancel of its own runs that instead.
    virtual void dismiss();
    // Closes the panel for a pick and runs `announce` (emits the picked signal). The focus does
    // not go on to whatever follows the panel in the window: the host may put it where its window
    // wants it, and when it does not, it goes back to the button.
    void closeForPick(const std::function<void()>& announce);
    bool eventFilter(QObject* o, QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void openAt(QWidget* button, bool above);
    // Holds one list, tree or calendar to pick from, and buttons at most.
    bool isPickList() const;
    void watchButtonPanels();
    void forgetButtonPanels();
    QPointer<QWidget> m_button;
    QList<QPointer<QWidget>> m_watched;   // the button's ancestors inside the picker's parent
    bool m_picking = false;               // closeForPick() is at work
};

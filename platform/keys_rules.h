#pragma once
// What the rules of the keyboard (platform/keys_*.cpp) share among themselves. Each rule is an
// event filter of its own, which Keys::install() puts in place; windows use platform/keys.h.
#include <QList>
#include <optional>

class QAbstractButton;
class QAbstractItemView;
class QCalendarWidget;
class QKeyEvent;
class QObject;
class QWidget;

// A button shown grey as the mouse is pressed on it does nothing; Enter presses the focused
// button; the button being pressed is known (keys_buttons.cpp).
namespace KeysButtons {
void install(QObject* application);
}

// A list of one choice keeps its marked row marked (keys_marked_row.cpp).
namespace KeysMarkedRow {
void install(QObject* application);
// A list of one choice: a view whose rows are chosen one at a time.
QAbstractItemView* singleChoice(QWidget* view);
}

// A date typed into a month calendar, read by the program (keys_typed_date.cpp).
namespace KeysTypedDate {
void install(QObject* application);
// The calendar whose day table `w` is.
QCalendarWidget* calendarOfTable(QWidget* w);
// Whether a date is being typed into the calendar.
bool typing(const QCalendarWidget* calendar);
// A key typed into the calendar's day table; true when the typing took it.
bool typedDateKey(QCalendarWidget* calendar, QKeyEvent* k);
// The typed date onto the calendar's day; false (the frame telling it) when it is no date the
// calendar can show.
bool takeTypedDate(QCalendarWidget* calendar);
}

// A date box's calendar drops down from it (keys_date_box.cpp).
namespace KeysDateBox {
void install(QObject* application);
}

// F4 and Alt+Down press the button that drops something down (keys_drop_button.cpp).
namespace KeysDropButton {
void install(QObject* application);
// A button that drops something down, by its look: "…", ▼, ▾, ☰ or a down arrow.
bool looksLikeDropButton(const QWidget* w);
// The drop-down button F4 and Alt+Down press for the focused control (null when none).
QAbstractButton* dropButtonOf(QWidget* focus);
}

// A panel laid over its window works like a dialog while open (keys_panels.cpp).
namespace KeysPanels {
void install(QObject* application);
}

// The stops Tab walks and their order (keys_stops.cpp).
namespace KeysStops {
// A web page moves the focus among its own fields.
bool inWebPage(const QWidget* w);
// Qt's own dialogs and popups keep Qt's order among their parts.
bool qtOwnWindow(const QWidget* scope);
bool takesTab(const QWidget* w);
// The stops of `parent` in reading order; `also` counts as a stop where it lies.
QList<QWidget*> stopsIn(QWidget* parent, const QWidget* also = nullptr);
// The stop `w` belongs to: itself, or the grid, list or box it is a part of.
QWidget* stopOf(QWidget* w, const QList<QWidget*>& stops, QWidget* scope);
}

// Tab and Shift+Tab walk the stops; Ctrl+F4 closes the active child window (keys_tab.cpp).
namespace KeysTab {
void install(QObject* application);
}

// Where the program never puts the keys by itself (keys_landing.cpp).
namespace KeysLanding {
bool keysNeverLandOn(QWidget* w);
}

// The arrows choose among option buttons; Tab reaches a set on its chosen one (keys_options.cpp).
namespace KeysOptions {
void install(QObject* application);
// Whether Tab reaches `w`, an option of a set; null when it is none.
std::optional<bool> optionTakesTab(const QWidget* w);
}

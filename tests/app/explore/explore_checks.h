#pragma once
// The invariants the explorer checks after every step, each named by its letter:
//   a  no crash, no step that keeps the program busy past its limit
//   b  every row written follows a press of a button or a 是 to a question; a save of a record with
//      nothing changed since it was shown writes no column differently (but the press's own time
//      and user)
//   c  a button grey when pressed does nothing
//   d  where the program put the keys itself, they are on a visible, enabled control of the front
//      window that neither ends, destroys nor only shows
//   e  a control that takes the keys is in sight, and every control of an open panel lies in sight
//      or in a part that scrolls; the main window restored lies inside the screen, frame and all,
//      smaller than it (judged where a window manager restores it: the offscreen screen has
//      none; scripts/with-window-manager.sh tests it with one)
//   f  after a message that another desk changed a record, the keys are on the list
//   g  a value no key or paste chose never changes: the wheel changes only what has the keys, and a
//      panel opened for one record does not stay open over another
//   h  no message blames another desk that did nothing, and a message naming a record names the
//      one shown
//   i  a number typed into a number box is kept as typed, or refused with a word to answer
//   j  a stored value the program cannot show is told where its record is shown
// To add one: a member that notes what it needs in before(), a check in after() returning the
// finding, and its line above.
#include "explore_db.h"
#include "explore_walk.h"
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>

namespace explore {

// What a step did, as the checks need it.
struct StepInfo {
    Act act = Act::Key;
    QPointer<QWidget> keyed;       // the control a key, a word or a paste went to
    int key = 0;
    QString keyName;
    QPointer<QWidget> typedInto;
    QString typed;
    bool pasted = false;
    QPointer<QWidget> mouseOn;     // the widget under the mouse
    QPointer<QWidget> aimed;       // the control the mouse was aimed at
    bool greyPress = false;
    QString menuItem;
    QPointer<QWidget> frameChanged;
    bool mainFrame = false;
    bool mainRestored = false;
    int busyMs = 0;
    QStringList messages, notices;
    bool answeredYes = false;
};

class Checks {
public:
    void begin(const Post& post);
    void before(const StepInfo& info);
    std::optional<Finding> after(const StepInfo& info, Connection& deskB);

    // The repair order the front window shows: its number in a box, else on its list's marked row.
    QString shownOrder() const;
    void otherDeskActed(const QString& order);

    QList<OddValue> odd;

private:
    Post m_post;
    QPointer<QWidget> m_focusBefore;
    QString m_orderBefore;
    QPointer<QWidget> m_formBefore;
    QHash<QWidget*, QString> m_valuesBefore;
    QSet<QWidget*> m_shownBefore;
    QList<QPointer<QWidget>> m_panelsBefore;
    QString m_typedBoxBefore;
    // Per window: the record it showed and its values as they were when it showed it.
    struct Shown {
        QString order;
        QHash<QWidget*, QString> values;
    };
    QHash<QWidget*, Shown> m_shown;
    bool m_otherDeskActed = false;
    // Per window (a child window of the work area or a window of its own): where the keys were
    // when it was last left, where they come back to.
    QHash<QWidget*, QPointer<QWidget>> m_keysLeftIn;
};

// Takes the step (explore_walk.cpp).
QString perform(const Step& s, StepInfo& info, Connection& deskB, Checks& checks);

}

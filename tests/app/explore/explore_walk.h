#pragma once
// The explorer: a seeded walk through the real program, as a user of one post works it — menu
// windows opened from the menu, keys, typing, pastes, the mouse on any control, cell, fixed cell,
// heading and frame button, windows moved, made small, maximised and minimised, questions
// answered 是 or 否, and a second desk on its own connection acting on the record shown — with
// every invariant checked after every step. A walk is a list of steps; each step is an action
// and a number that picks, from what the screen shows at that moment, where and what it does,
// so that the same list walks the same way and any part of it can be walked again on its own.
#include "app/main_window.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>

namespace explore {

enum class Act : std::uint8_t {
    Key,          // a key of the keyboard on the control that has the keys
    Type,         // a word typed there, key by key
    Paste,        // a text pasted there (Ctrl+V)
    Click,        // the left button on a control, cell, fixed cell or heading in sight
    DoubleClick,
    Drag,         // press, move, release within a control
    Wheel,        // the wheel over a control in sight
    RightClick,
    Menu,         // a window opened from the menu
    ChildFrame,   // the front child window maximised, restored, minimised, moved or made small
    MainFrame,    // the main window likewise
    OtherDesk,    // the second desk changes, voids, dispatches, closes, visits, confirms or deletes the record shown
    Count
};

struct Step {
    Act act = Act::Key;
    std::uint32_t r = 0;
    bool operator==(const Step&) const = default;
};

// "Key.12 Click.40001 …": what a failure prints and a test's table row holds.
QString encode(const QList<Step>& steps);
QList<Step> decode(const QString& text);

// The posts of the demo staff, every one in turn: a seed walks as posts()[seed % size].
struct Post {
    QString user;
    int choice = -1;   // the row of the login window's post list; -1 without one
    QString name() const;
};
const QList<Post>& posts();

struct Finding {
    QString invariant;   // its letter and name, e.g. "d keys placed by the program"
    int step = -1;       // the step after which it was seen (0-based); -1 at the start
    QString what;
};

// What the walk hands the explorer's questions: answers derived from the step, files and inputs
// cancelled, and every text kept for the invariants.
class WalkDialogs : public DialogHandler {
public:
    int message(const QString& text, int flags, const QString& title) override;
    bool input(const QString&, const QString&, QString&) override { return false; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    bool printerSetup(QPrinter&) override { return false; }
    void notice(QWidget* box, const QString& text) override;

    std::uint32_t answerBits = 0;   // bit n: the n-th question of the step answered 是
    int asked = 0;
    int yes = 0;                    // questions answered 是 in the step
    QStringList messages;           // of the step
    QStringList notices;            // of the step
};

struct WalkSpec {
    Post post;
    std::uint64_t seed = 0;
    int length = 60;             // steps drawn from the seed when `steps` is empty
    QList<Step> steps;           // walked as given when not empty
    bool odd = true;             // records stored as another program may store them
    std::function<void(int, const Step&)> onStep;   // told before each step is taken
    // A finding this says is still open (a fault found and not mended yet) is noted and the walk
    // goes on.
    std::function<bool(const Finding&)> stillOpen;
};

struct WalkResult {
    QList<Step> steps;           // the steps walked, up to and with the failing one
    QStringList trail;           // what each step did, for the report
    std::optional<Finding> finding;
    QStringList stillOpen;       // the findings passed over as still open
    int walked = 0;
};

// One walk in this program: the database of the running test (with the demo company) must be
// on gConn and `deskB` a second connection to it; the login, the walk and the invariants are the
// explorer's. Leaves the program logged out.
WalkResult walk(const WalkSpec& spec, Connection& deskB, const std::shared_ptr<WalkDialogs>& dialogs);

// The steps a seed draws.
QList<Step> draw(std::uint64_t seed, int length);

// Shortens a failing walk: steps are taken out while `fails` still says the same invariant fails.
// `fails` walks the given steps afresh and returns the invariant seen, or an empty string.
QList<Step> shrink(const QList<Step>& failing, const QString& invariant,
                   const std::function<QString(const QList<Step>&)>& fails, int budget = 120);

// The report of a finding: seed, post, invariant, the shrunk steps with what each did, and a
// table row for a test.
QString report(const WalkSpec& spec, const Finding& f, const QList<Step>& shrunk, const QStringList& trail);

}

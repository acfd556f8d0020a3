#pragma once
// Two desks on one record: desk B opens the record in its window, desk A (another workstation,
// or another program on the same database) saves a change meanwhile, then desk B changes
// something else and saves. B must be refused with a message and A's change must stay stored.
// One table over every editor two desks can save; each area lists its rows in a file of its
// own (tests/app/two_desks_<area>_test.cpp) with INSTANTIATE_TEST_SUITE_P(<Area>, TwoDesksTest, ...).
//
// The same rows at one desk: another program stored odd but valid values in the record (a time
// with seconds behind a date, CR LF and trailing blanks, Null, four decimals, the largest
// amount); B changes one other field and saves. Nothing is refused, and every column B did not
// change is stored exactly as it was.
#include "platform/db.h"
#include "platform/forms.h"
#include "support/db_fixture.h"
#include "support/row_names.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <string>
#include <gtest/gtest.h>

class TwoDesksTest;

struct DeskEditor {
    const char* name;
    // Stores the record both desks open.
    std::function<void(TwoDesksTest&)> arrange;
    // The statements whose rows are compared after A's save and after B's refused save.
    QStringList stored;
    // Desk B opens the record in its window (before A saves).
    std::function<void(TwoDesksTest&)> openAtB;
    // Desk A saves a change on its own connection (through the store, or as a plain UPDATE of
    // another program).
    std::function<void(Connection& a)> saveAtA;
    // Desk B changes another value in its window and presses the save button.
    std::function<void(TwoDesksTest&)> saveAtB;
    // What B is told (the whole message).
    QString refusal;

    // Stores odd but valid values into the record, as another program writes them (statements
    // separated by ";" and a line feed; a CR LF inside a value stays).
    QString odd;
    // The stored columns B's save changes (the field it changes, and what a save stamps); every
    // other column of `stored` must read as it did.
    QStringList changes;
    // B changes one field and saves, when that is not saveAtB (whose field holds an odd value or
    // which checks what the refused desk shows); none: saveAtB.
    std::function<void(TwoDesksTest&)> changeAtB;
    // What B's save that goes through tells (whole messages, in order); empty: nothing.
    QStringList told;
    // The statements whose rows are compared around that save, when not `stored` (a save that
    // adds rows elsewhere).
    QStringList kept;
};

inline void PrintTo(const DeskEditor& e, std::ostream* os) { *os << e.name; }

class TwoDesksTest : public DbTest, public ::testing::WithParamInterface<DeskEditor> {
public:
    template <class W>
    W* show()
    {
        return ui::showWindow<W>();
    }
    using DbTest::dialogs;
    using DbTest::exec;
    using DbTest::loadDemo;
    using DbTest::secondConnection;
};

// gtest names a row by its index; the name says which editor failed.
using DeskEditorName = RowNamed<DeskEditor>;

// ---- Deleted at the other desk
// The same editor, desk A deleting the record instead (`sql`, statements separated by ";\n"):
// desk B's save must be told `refusal` (that it was deleted) and write nothing. `thenAtB`, when
// given, checks B's window after the save (the record gone from it).
inline DeskEditor deletedAtA(const DeskEditor& e, const char* name, const QString& sql, const QString& refusal,
                             const std::function<void(TwoDesksTest&)>& thenAtB = {})
{
    DeskEditor d;
    d.name = name;
    d.arrange = e.arrange;
    d.stored = e.stored;
    d.openAtB = e.openAtB;
    d.saveAtA = [sql](Connection& a) {
        for (const QString& statement : sql.split(QStringLiteral(";\n")))
            a.execute(statement);
    };
    d.saveAtB = thenAtB ? std::function<void(TwoDesksTest&)>([save = e.saveAtB, thenAtB](TwoDesksTest& t) {
        save(t);
        thenAtB(t);
    })
                        : e.saveAtB;
    d.refusal = refusal;
    return d;
}

// The row of that name in an area's table.
template <std::size_t N>
const DeskEditor& rowNamed(const DeskEditor (&rows)[N], const char* name)
{
    for (const DeskEditor& e : rows)
        if (std::string(e.name) == name)
            return e;
    throw std::logic_error(std::string("no two-desk row ") + name);
}

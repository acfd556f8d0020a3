#pragma once
// What the server did, as far as a message about a database failure can tell the user: a
// connection the server ended itself, a statement it stopped; and what the failure left: the rows
// of a list read before it, a save it failed.
#include "platform/db.h"
#include <exception>

// A lost connection the server ended itself (the session terminated, the server shut down or
// restarted, an idle time-out), rather than a network that went away.
bool connectionEndedByServer(const DbError& e);

enum class StatementStop {
    None,
    TimeLimit,   // it ran past the server's time limit for a statement
    Cancelled,   // someone cancelled it on the server
};
// A statement the server stopped while it ran; the connection stays open.
StatementStop statementStoppedByServer(const DbError& e);

// A list's read that failed after some rows: the list shows the rows read before the failure,
// and the message says that it is not whole and how many rows it shows.
class ListReadCut : public DbError {
public:
    ListReadCut(const DbError& e, int rowsShown) : DbError(e), m_rows(rowsShown) {}
    int rowsShown() const { return m_rows; }

private:
    int m_rows;
};
// The failure of a list read after `rowsShown` rows: cut when it shows any, else as it is.
[[noreturn]] void throwListReadFailure(const DbError& e, qsizetype rowsShown);
// The same for what a read threw, if anything: a database error as above, anything else as it is.
void rethrowListReadFailure(const std::exception_ptr& failure, qsizetype rowsShown);

// A failure inside a save, a read of it included, is the save's: told as a save that failed,
// never as a list that could not be read.
DbError asSaveFailure(const DbError& e);

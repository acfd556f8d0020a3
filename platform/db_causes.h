#pragma once
// What the server did, as far as a message about a database failure can tell the user: a
// connection the server ended itself, a statement it stopped.
#include "platform/db.h"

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

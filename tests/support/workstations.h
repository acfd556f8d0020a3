#pragma once
#include "platform/db.h"
#include <QStringList>
#include <functional>

// Two workstations ("甲" and "乙"), each on its own connection and thread, each running `write`
// `times` times at once with the other. Returns what the writes returned; a failed connection or
// a database error of a write lands in *problems.
QStringList writeFromTwoWorkstations(const ConnectionSettings& settings, int times,
                                     const std::function<QString(Connection&, const QString& who)>& write,
                                     QStringList* problems);

// Two workstations ("甲" and "乙") running `write` once each at the same moment, both held up
// behind a third connection: `blocker` runs `hold` (what locks what both need) in an open
// transaction and ends it only once both wait for it (on PostgreSQL, once both connections wait
// on a lock; on SQLite, whose writers queue from the start of their transactions, after a moment).
// So on PostgreSQL each write has read what it reads before the other one has written. Returns
// what the writes returned, in the order they came back.
QStringList writeTogetherBehindAHold(const ConnectionSettings& settings, Connection& blocker,
                                     const std::function<void(Connection&)>& hold,
                                     const std::function<QString(Connection&, const QString& who)>& write,
                                     QStringList* problems);

#pragma once
// The explorer's view of the database: the database's own record of every row written (a trigger
// on every table, on both engines), the records another program stored oddly, and the second desk.
#include "platform/db.h"
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace explore {

struct RowChange {
    QString table;
    QChar op;                     // 'I', 'U' or 'D'
    QMap<QString, QVariant> before, after;
    QStringList changedColumns() const;
};

// Puts a trigger on every table of the connection's schema that writes each inserted, updated or
// deleted row into a log table of its own.
void recordChanges(Connection& c);
// The rows written since the last call (none before recordChanges()).
QList<RowChange> changesSince(Connection& c);

// A value as another program stored it, in a record the walk may show.
struct OddValue {
    QString order;     // the repair order's 编号
    QString column;
    QString stored;    // as the database reads it back as text
    bool unreadable = false;   // no date or time the program can show
};
// Stores, by the seed, odd but possible values in a few repair orders: times with a zone or
// milliseconds, impossible days, times the toolkit cannot hold (PostgreSQL: before Christ,
// beyond year 9999, infinity), an integer in a time column (SQLite), long and multi-line texts,
// 15-digit, sub-cent and negative amounts.
QList<OddValue> storeOddValues(Connection& c, std::uint64_t seed);

// The second desk acts on a repair order, chosen by `r`; returns what it did, empty when it
// could not (the order is gone).
QString actAtOtherDesk(Connection& deskB, const QString& order, std::uint32_t r);
bool orderExists(Connection& c, const QString& order);

}

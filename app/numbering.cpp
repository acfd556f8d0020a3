/*
 * Finds the next running number of a table by locking it, reading the largest number in use and
 * stepping past codes already taken. The lock is useful only inside a transaction that the caller
 * keeps open until its new row is written.
 */
#include "app/numbering.h"

namespace Numbering {

// SQLite's write transaction already queues the writers; the unique index on the code stays the
// last word for writers outside this program.
void lockForNumbering(Connection& c, const QString& table, const QString& serialColumn)
{
    switch (c.dialect().driver()) {
    case DbDriver::Postgres:
        c.execute("LOCK TABLE " + table + " IN SHARE ROW EXCLUSIVE MODE");
        break;
    case DbDriver::Odbc:
        // The value read is discarded; the statement is run for its lock hints, and HOLDLOCK keeps
        // the lock until the transaction ends.
        c.scalar("SELECT MAX(" + serialColumn + ") FROM " + table + " WITH (UPDLOCK, HOLDLOCK)");
        break;
    case DbDriver::Sqlite:
        break;
    }
}

qint64 nextSerial(Connection& c, const QString& table, const QString& codeColumn,
                  const std::function<QString(qint64)>& codeOf, const QString& serialColumn)
{
    return nextSerialWithin(c, table, QString(), {}, codeColumn, codeOf, serialColumn);
}

qint64 nextSerialWithin(Connection& c, const QString& table, const QString& scope, const QVariantList& scopeValues,
                        const QString& codeColumn, const std::function<QString(qint64)>& codeOf,
                        const QString& serialColumn)
{
    lockForNumbering(c, table, serialColumn);
    const QVariant max =
        c.scalar("SELECT MAX(" + serialColumn + ") FROM " + table + (scope.isEmpty() ? QString() : " WHERE " + scope), scopeValues);
    qint64 n = max.isNull() ? 1 : max.toLongLong() + 1;
    // The code is looked up in the whole table, even when the maximum came from a scope. With a
    // maximum of 41 and the code of 42 taken, the result is 43.
    while (c.scalar("SELECT COUNT(*) FROM " + table + " WHERE " + codeColumn + " = ?", {codeOf(n)}).toInt() > 0)
        ++n;
    return n;
}

}

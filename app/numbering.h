#pragma once
// Running numbers (流水号) of the tables whose codes the program numbers itself.
#include "platform/db.h"
#include <QString>
#include <functional>

namespace Numbering {

// Takes the numbering lock of `table` for the caller's transaction (nothing more when it is held
// already): other numbering workstations wait until the transaction ends; readers are not held
// up. A transaction that also changes rows of the table takes it before the first change, so
// that two such transactions queue instead of each holding a row the other's lock waits for.
void lockForNumbering(Connection& c, const QString& table,
                      const QString& serialColumn = QStringLiteral("流水号"));

// The next running number of `table`, inside the caller's transaction and under its numbering
// lock: the largest `serialColumn` + 1, raised while `codeOf` gives a code `codeColumn` holds
// already (written by some other means). The table and columns are the program's own names,
// never input.
qint64 nextSerial(Connection& c, const QString& table, const QString& codeColumn,
                  const std::function<QString(qint64)>& codeOf,
                  const QString& serialColumn = QStringLiteral("流水号"));

// The same for numbers that run within a part of the table (a category's own sequence): the
// largest `serialColumn` of the rows `scope` selects (a condition of the program's own, its values
// bound) + 1, under the whole table's numbering lock.
qint64 nextSerialWithin(Connection& c, const QString& table, const QString& scope, const QVariantList& scopeValues,
                        const QString& codeColumn, const std::function<QString(qint64)>& codeOf,
                        const QString& serialColumn = QStringLiteral("流水号"));

}

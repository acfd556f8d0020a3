#pragma once
// Running numbers (流水号) of the tables whose codes the program numbers itself.
#include "platform/db.h"
#include <QString>
#include <functional>

namespace Numbering {

// The next running number of `table`, inside the caller's transaction: the largest + 1, raised
// while `codeOf` gives a code `codeColumn` holds already (written by some other means). Other
// numbering workstations wait until the transaction ends; readers are not held up. The table
// and column are the program's own names, never input.
qint64 nextSerial(Connection& c, const QString& table, const QString& codeColumn,
                  const std::function<QString(qint64)>& codeOf);

}

#include "repair/numbering.h"

namespace Numbering {

qint64 nextSerial(Connection& c, const QString& table, const QString& codeColumn,
                  const std::function<QString(qint64)>& codeOf)
{
    // SQLite's write transaction already queues the writers; the unique index on the code
    // stays the last word for writers outside this program.
    QString maxSql = "SELECT MAX(流水号) FROM " + table;
    if (c.dialect().driver() == DbDriver::Postgres)
        c.execute("LOCK TABLE " + table + " IN SHARE ROW EXCLUSIVE MODE");
    else if (c.dialect().driver() == DbDriver::Odbc)
        maxSql += " WITH (UPDLOCK, HOLDLOCK)";
    const QVariant max = c.scalar(maxSql);
    qint64 n = max.isNull() ? 1 : max.toLongLong() + 1;
    while (c.scalar("SELECT COUNT(*) FROM " + table + " WHERE " + codeColumn + " = ?", {codeOf(n)}).toInt() > 0)
        ++n;
    return n;
}

}

#pragma once
// A save from a desk that read a row a while ago: the row is held, read again the way the desk
// read it, and written only when it is still what the desk read. A desk whose view is out of
// date never writes over another desk's save; it is told and reads the row again.
#include "platform/db.h"
#include "platform/db_causes.h"
#include <functional>
#include <optional>

enum class DeskSave { Saved, ChangedElsewhere, Gone };

// `reread` reads the row with the same read the desk's window used (nullopt: gone); `write`
// writes it and returns false when a guard of its own found the row moved on. One transaction.
template <class Row>
DeskSave saveAsRead(Connection& c, const QString& table, const QString& keyColumn, const QVariant& key,
                    const Row& asRead, const std::function<std::optional<Row>()>& reread,
                    const std::function<bool()>& write)
{
    try {
        Transaction t(c);
        if (!holdRow(c, table, keyColumn, key))
            return DeskSave::Gone;
        const std::optional<Row> now = reread();
        if (!now)
            return DeskSave::Gone;
        if (!(*now == asRead))
            return DeskSave::ChangedElsewhere;
        if (!write())
            return DeskSave::ChangedElsewhere;
        t.commit();
        return DeskSave::Saved;
    } catch (const DbError& e) {
        // The read again fails the save as its write would.
        throw asSaveFailure(e);
    }
}

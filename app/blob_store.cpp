/*
 * Reads or replaces one column of the row with a given ID. Table and column names cannot be bound,
 * so they are checked before being joined into the SQL, while the ID and the bytes go in as bound
 * values.
 */
#include "app/blob_store.h"
#include "platform/db.h"
#include <QRegularExpression>

namespace {
// Only names written in the code reach these statements; refuse anything else.
void checkIdentifier(const QString& name)
{
    // Letters and digits of every script pass, but a dot does not, so a qualified name such as a.b
    // throws.
    static const QRegularExpression re(QStringLiteral("^[\\p{L}\\p{N}_]+$"));
    if (!re.match(name).hasMatch())
        throw DbError(QStringLiteral("无效的名称：") + name);
}
}

std::optional<QVariant> BlobStore::read(Connection& c, const QString& table, const QString& column, qint64 id)
{
    checkIdentifier(table);
    checkIdentifier(column);
    const RecordSet rs = c.query("SELECT " + column + " FROM " + table + " WHERE ID = ?", {id});
    // Nothing means no such row; a null column still comes back as a QVariant.
    if (rs.isEmpty())
        return std::nullopt;
    return rs.value(0, 0);
}

int BlobStore::write(Connection& c, const QString& table, const QString& column, qint64 id, const QByteArray& bytes)
{
    checkIdentifier(table);
    checkIdentifier(column);
    return c.execute("UPDATE " + table + " SET " + column + " = ? WHERE ID = ?", {bytes, id});
}

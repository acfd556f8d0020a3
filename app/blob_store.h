#pragma once
// Files kept in a column of a table row (by ID). Table and column are names written in the
// program; anything else is refused.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

class Connection;

namespace BlobStore {
// The column's value, or nothing when the row does not exist.
std::optional<QVariant> read(Connection& c, const QString& table, const QString& column, qint64 id);
// Replaces the column's value; returns the number of rows written (0: no such row).
int write(Connection& c, const QString& table, const QString& column, qint64 id, const QByteArray& bytes);
}

#pragma once
#include <QString>
#include <QHash>
#include <QStringList>
#include <QVariantList>

// The rows a query selects with every column as exact text (column name, then the value; a Null
// reads "<null>", a number all its digits, a time to the millisecond), for comparing what is
// stored before and after a window's save.
QStringList storedRows(const QString& sql, const QVariantList& params = {});

// Every row of every table ("table: row"), for showing what a press wrote. A table is read again
// only when its mark of change differs from the last call's: on PostgreSQL its row count and the
// digest of its rows' text, computed by the server; on SQLite the database's own counters of the
// rows this connection changed and of commits and schema changes made by others.
class StoredEverywhere {
public:
    QStringList operator()();

private:
    QStringList marks(const QStringList& tables) const;

    QStringList m_tables;
    QStringList m_marks;
    QHash<QString, QStringList> m_rows;
};

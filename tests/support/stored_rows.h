#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

// The rows a query selects with every column as exact text (column name, then the value; a Null
// reads "<null>", a number all its digits, a time to the millisecond), for comparing what is
// stored before and after a window's save.
QStringList storedRows(const QString& sql, const QVariantList& params = {});

struct ConnectionSettings;
// The tables of the test's database (on PostgreSQL those of its schema).
QStringList storedTables(const ConnectionSettings& settings, const QString& pgSchema);

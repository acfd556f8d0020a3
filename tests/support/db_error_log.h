#pragma once
// The lines of this month's database error log (app/db_errors.h), one failure each.
#include "app/db_errors.h"
#include <QFile>
#include <QStringList>

inline QStringList dbErrorLogLines()
{
    QFile log(dbErrorLogFile());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split("\r\n", Qt::SkipEmptyParts);
}

#pragma once
// How the running-record grid paints one piece of equipment: a row per recorded clock time
// between "00:00" and "24:00", a column per day, each cell the state in force at that moment,
// up to the present (and down to the last record, when one was entered for later today).
#include "operation/operation_store.h"
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QVector>

namespace operation {

// "00:00", the distinct times of the records other than "00:00" and "24:00" in order, "24:00".
QStringList timeRows(const QList<RunRecord>& records);

// State of each cell, row by row as the grid shows them: cell (time row t, day d) at
// t * days.size() + d; -1 where nothing is painted. `days` are consecutive; `initial` is the
// state in force before the first day; `records` are ordered by day and time.
QVector<qint8> paintStates(const QList<QDate>& days, const QStringList& times, int initial,
                           const QList<RunRecord>& records, const QDateTime& now);

}

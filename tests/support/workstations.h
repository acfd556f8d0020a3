#pragma once
#include "platform/db.h"
#include <QStringList>
#include <functional>

// Two workstations ("甲" and "乙"), each on its own connection and thread, each running `write`
// `times` times at once with the other. Returns what the writes returned; a failed connection or
// a database error of a write lands in *problems.
QStringList writeFromTwoWorkstations(const ConnectionSettings& settings, int times,
                                     const std::function<QString(Connection&, const QString& who)>& write,
                                     QStringList* problems);

#pragma once
// What a store answers a write: the text of its refusal (the program's own words, as the user is
// shown them), the driver's words of a failure the database reported, or "written".
#include "platform/db.h"
#include <QString>
#include <functional>

inline QString storeAnswer(const std::function<void()>& write)
{
    try {
        write();
    } catch (const DbError& e) {
        return e.hasProgramText() ? e.message() : QStringLiteral("database: ") + e.driverText();
    }
    return QStringLiteral("written");
}

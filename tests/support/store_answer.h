#pragma once
// What a store answers a write: the text of its refusal (the program's own words, as the user is
// shown them), the driver's words of a failure the database reported, or "written".
#include "app/globals.h"
#include "platform/db.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>

inline QString storeAnswer(const std::function<void()>& write)
{
    try {
        write();
    } catch (const DbError& e) {
        return e.hasProgramText() ? e.message() : QStringLiteral("database: ") + e.driverText();
    }
    return QStringLiteral("written");
}

// A write the store must refuse: the refusal expected, and a query whose rows the refused write
// leaves as they were.
struct RefusedWrite {
    const char* what;
    std::function<void()> write;
    QString refusal;
    QString stateSql;
};

inline QString storedState(const QString& sql)
{
    const RecordSet rs = gConn.query(sql);
    QStringList cells;
    for (int r = 0; r < rs.count(); ++r)
        cells << rs.text(r, 0);
    return cells.join('|');
}

inline void expectRefused(std::initializer_list<RefusedWrite> writes)
{
    for (const RefusedWrite& w : writes) {
        SCOPED_TRACE(w.what);
        const QString before = storedState(w.stateSql);
        EXPECT_EQ(storeAnswer(w.write), w.refusal);
        EXPECT_EQ(storedState(w.stateSql), before);
    }
}

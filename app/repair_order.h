#pragma once
// The repair order row (PG派工单) shared by every repair window: its running number, the
// insert of a new order and the stage changes, each guarded by the stage it expects.
//
// Stages follow from filled columns:
//   new        派工日期, 提交上级派工日期 and 撤消时间 all Null (上级派工 may be 1: the desk means to
//              hand it up, and still does so with its time, or dispatches it itself)
//   submitted  提交上级派工日期 set, 上级派工 = 1, 派工日期 Null
//   dispatched 派工日期 set
//   closed     是否销单 = 1         visited 是否回访 = 1        confirmed 确认时间 set
//   void       撤消时间 set
#include "platform/db.h"
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

namespace RepairOrder {

using Fields = QList<QPair<QString, QVariant>>;

// 编号 of a running number: eight digits at least, never cut ("00000042", "123456789").
QString formatNumber(qint64 serial);

// The next free running number, inside the caller's transaction (other numbering
// workstations wait until it ends).
qint64 nextSerial(Connection& c);

struct Created {
    qint64 id = 0;
    qint64 serial = 0;
    QString number;
};

// Numbers and inserts one order in one transaction: the next running number is the largest
// 流水号 + 1 (1 for an empty table), raised while its 编号 exists. The unique index on 编号
// stops two workstations from taking the same number; the loser retries with a fresh number,
// at most `attempts` times, then the DbError goes to the caller. `fields` are the other
// columns. `beforeInsert` (tests) runs with the chosen number just before the insert.
Created insertNew(Connection& c, const Fields& fields, int attempts = 5,
                  const std::function<void(const QString& number)>& beforeInsert = {});

// WHERE conditions of the stages (no values in them).
extern const char* const kIsNew;            // editable request: not submitted, dispatched or void
extern const char* const kNotDispatched;    // superior dispatcher: not dispatched and not void
extern const char* const kVoidable;         // not void and not closed

// A list filter condition (no leading AND) and the values it binds.
struct Condition {
    QString sql;
    QVariantList params;
    // Adds " AND condition" to `where` and the values to `values`.
    void andInto(QString& where, QVariantList& values) const
    {
        where += " AND " + sql;
        values += params;
    }
};

// The list's usual period: this month's requests, every one not yet dispatched and the open
// ones dispatched today. `prefix` qualifies the columns ("PG派工单." under a join that needs it).
Condition currentPeriod(const QDate& today, const QString& prefix = {});
// Requests of the whole months from..to: the days of the two dates play no part.
Condition wholeMonths(const QDate& from, const QDate& to, const QString& prefix = {});

// Said when a guarded change found the order in another stage.
extern const char* const kChangedElsewhere;
// Said when a change found the order voided at another desk.
extern const char* const kVoidedElsewhere;
// Said when the order was deleted at another desk and has left the list.
QString deletedElsewhere(const QString& number);

// Stage changes; each returns the rows changed (0: the order was not in the expected stage).
// Reception dispatches new orders only (and clears 上级派工); the superior dispatcher also
// submitted ones.
int dispatch(Connection& c, qint64 id, const QString& repairman, const QString& contractor,
             const QString& dispatcher, const QDateTime& when, bool alsoSubmitted = false);
int submit(Connection& c, qint64 id, const QDateTime& when);
int voidOrder(Connection& c, const QString& number, const QString& user, const QDateTime& when);

}

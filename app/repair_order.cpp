/*
 * Creates repair orders and moves them between stages. Each stage change is one UPDATE whose WHERE
 * clause repeats the expected stage, so the check and the change cannot be separated by another
 * user's write, and the row count tells the caller whether it took effect. New orders get their
 * number and their row in the same transaction.
 */
#include "app/repair_order.h"
#include "app/numbering.h"

namespace RepairOrder {

const char* const kIsNew = "派工日期 IS NULL AND 提交上级派工日期 IS NULL AND 撤消时间 IS NULL";
const char* const kNotDispatched = "派工日期 IS NULL AND 撤消时间 IS NULL";
// The parentheses keep the OR together when this text is appended after another condition with
// AND.
const char* const kVoidable = "撤消时间 IS NULL AND (是否销单 IS NULL OR 是否销单 = 0)";
const char* const kChangedElsewhere = "这份报修单刚被其他用户处理过，已重新读入它的当前状态。";
const char* const kVoidedElsewhere = "这份报修单已被其他用户作废。";

QString deletedElsewhere(const QString& number) { return "任务单 " + number + " 已被其他用户删除，列表已刷新。"; }

static QDateTime startOf(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

Condition currentPeriod(const QDate& today, const QString& prefix)
{
    const QDate month(today.year(), today.month(), 1);
    const QString& p = prefix;
    // The outer parentheses let andInto() add this OR chain to other conditions. The values below
    // follow the order of the question marks: month start, next month start, today, tomorrow.
    return {"((" + p + "报修时间 >= ? AND " + p + "报修时间 < ?) OR " + p + "派工日期 IS NULL OR (" + p + "是否销单 = 0 AND "
                + p + "派工日期 >= ? AND " + p + "派工日期 < ?))",
            {startOf(month), startOf(month.addMonths(1)), startOf(today), startOf(today.addDays(1))}};
}

Condition wholeMonths(const QDate& from, const QDate& to, const QString& prefix)
{
    // The upper bound is the first day after the last month and is excluded: 20 March to 5 April
    // covers 1 March up to, but not including, 1 May.
    return {prefix + "报修时间 >= ? AND " + prefix + "报修时间 < ?",
            {startOf(QDate(from.year(), from.month(), 1)), startOf(QDate(to.year(), to.month(), 1).addMonths(1))}};
}

QString formatNumber(qint64 serial) { return QString("%1").arg(serial, 8, 10, QChar('0')); }

qint64 nextSerial(Connection& c)
{
    return Numbering::nextSerial(c, QStringLiteral("PG派工单"), QStringLiteral("编号"), formatNumber);
}

Created insertNew(Connection& c, const Fields& fields, int attempts,
                  const std::function<void(const QString&)>& beforeInsert)
{
    for (int attempt = 1;; ++attempt) {
        try {
            // Opened inside the try block, so a failed attempt's transaction is destroyed before
            // the next one starts. It must precede nextSerial(), whose lock lasts as long as the
            // transaction.
            Transaction t(c);
            const qint64 n = nextSerial(c);
            const QString number = formatNumber(n);
            if (beforeInsert)
                beforeInsert(number);
            Fields all;
            all << qMakePair(QStringLiteral("编号"), QVariant(number))
                << qMakePair(QStringLiteral("流水号"), QVariant(n));
            all += fields;
            const qint64 id = c.insert("PG派工单", all);
            t.commit();
            return {id, n, number};
        } catch (const DbError& e) {
            // Any unique violation is retried, not just one on 编号. With 5 attempts the fifth
            // violation is rethrown; other database errors are rethrown at once.
            if (!e.isUniqueViolation() || attempt >= attempts)
                throw;
        }
    }
}

int dispatch(Connection& c, qint64 id, const QString& repairman, const QString& contractor,
             const QString& dispatcher, const QDateTime& when, bool alsoSubmitted)
{
    // Reception dispatches a new order itself: whatever its 由上级派工 tick said, it is not handed up.
    const QString stage = QString::fromUtf8(alsoSubmitted ? kNotDispatched : kIsNew);
    const QString handUp = alsoSubmitted ? QString() : QStringLiteral(", 上级派工 = 0");
    // An empty contractor is stored as NULL, bound as a null of string type.
    return c.execute("UPDATE PG派工单 SET 派工日期 = ?, 维修人 = ?, 维修单位 = ?, 派工人 = ?" + handUp + " WHERE ID = ? AND " + stage,
                     {when, repairman, contractor.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(contractor),
                      dispatcher, id});
}

int submit(Connection& c, qint64 id, const QDateTime& when)
{
    // A second submit changes no row, since the first filled 提交上级派工日期, and the original time
    // stays.
    return c.execute(QString("UPDATE PG派工单 SET 提交上级派工日期 = ?, 上级派工 = 1 WHERE ID = ? AND ") + kIsNew, {when, id});
}

int voidOrder(Connection& c, const QString& number, const QString& user, const QDateTime& when)
{
    // Dispatched orders can still be voided. Voiding twice returns 0 and keeps the first user and
    // time.
    return c.execute(QString("UPDATE PG派工单 SET 撤消时间 = ?, 撤消人 = ? WHERE 编号 = ? AND ") + kVoidable,
                     {when, user, number});
}

}

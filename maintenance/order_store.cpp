/*
 * Reads and writes the rows of 设备维保单 and moves each order from open to dispatched and closed, or
 * to voided. Reads share one SELECT and one row mapper, so the orders they return are filled
 * alike. A move puts the expected state into the WHERE of its UPDATE and takes the count of
 * changed rows as the answer, so check and write are one step. Edits and closings first hold the
 * row and compare it with what the desk read. Plan lines and orders are tied through 维保ID:
 * generation flags a line and stores its ID, and voiding follows that ID back to clear the flag.
 */
#include "maintenance/order_store.h"
#include "app/numbering.h"
#include "platform/changed_columns.h"
#include "platform/input_limits.h"
#include <QSet>

namespace orderstore {

namespace {

// The column order is a contract with orderAt, which reads by position: a column added in the
// middle shifts every index after it. The text ends before any WHERE, so callers append their own
// condition and order.
const QString kSelect = QStringLiteral(
    "SELECT ID, 维保单编号, Serial_number, 维保日期, 部门, 年月, 设备, 设备名称, 维保人, 维保内容, 维保情况, "
    "维保计划编号, 维保ID, 完成人, 完成日期, 验收人, 派单人, 派单日期, 销单人, 销单日期, 作废日期 FROM 设备维保单");

// These two conditions are the SQL side of stateOf and must change together with it. They contain
// no bound values, so they can be appended after the last placeholder of a statement.
const char* const kIsOpen = "派单日期 IS NULL AND 销单日期 IS NULL AND 作废日期 IS NULL";
const char* const kIsDispatched = "派单日期 IS NOT NULL AND 销单日期 IS NULL AND 作废日期 IS NULL";

// A row of kSelect.
Order orderAt(const RowCursor& r)
{
    Order o;
    o.id = r.toLongLong(0);
    o.number = r.text(1);
    o.serial = r.toLongLong(2);
    o.workDate = toDateTime(r.value(3));
    o.dept = r.text(4);
    o.month = r.text(5);
    o.equipment = r.text(6);
    o.equipmentName = r.text(7);
    o.worker = r.text(8);
    o.content = r.text(9);
    o.result = r.text(10);
    o.planNumber = r.text(11);
    // Null becomes 0 here, so a row without a plan line compares equal on both readings in
    // storedAsRead.
    o.planLine = r.isNull(12) ? 0 : r.toLongLong(12);
    o.doneBy = r.text(13);
    o.doneDate = toDateTime(r.value(14));
    o.acceptedBy = r.text(15);
    o.issuedBy = r.text(16);
    o.issuedDate = toDateTime(r.value(17));
    o.closedBy = r.text(18);
    o.closedDate = toDateTime(r.value(19));
    o.voidedAt = toDateTime(r.value(20));
    return o;
}

// An invalid time becomes a null that still carries the date-time type, so the column is stored
// empty.
QVariant dateOrNull(const QDateTime& t) { return t.isValid() ? QVariant(t) : QVariant(QMetaType(QMetaType::QDateTime)); }

const QString kTable = QStringLiteral("设备维保单");
const QString kNumberColumn = QStringLiteral("维保单编号");
const QString kSerialColumn = QStringLiteral("Serial_number");

// The WBD numbers stored already, read once.
QSet<QString> storedNumbers(Connection& c)
{
    QSet<QString> taken;
    for (RowCursor r = c.rows("SELECT 维保单编号 FROM 设备维保单 WHERE 维保单编号 LIKE 'WBD%'",
                              {});
         r.next();)
        taken.insert(r.text(0));
    return taken;
}

}

const GenerationSql& generationSql()
{
    static const GenerationSql sql{
        QStringLiteral("SELECT d.ID, p.计划编号, p.部门, p.年月, d.设备编号, e.名称, d.内容"
                       " FROM 设备年度养护计划详细 d"
                       " JOIN 设备年度维护计划 p ON p.计划编号 = d.计划编号"
                       " JOIN 设备 e ON e.编号 = d.设备编号"
                       " WHERE p.年度 = 0 AND p.年月 = ? AND (d.维保单 IS NULL OR d.维保单 = 0)"
                       " ORDER BY p.计划编号, d.ID"),
        // The flag first: a line flagged by another run since it was read is not ordered twice.
        QStringLiteral("UPDATE 设备年度养护计划详细 SET 维保单 = 1 WHERE ID = ? AND (维保单 IS NULL OR 维保单 = 0)"),
        QStringLiteral("INSERT INTO 设备维保单 (维保单编号, Serial_number, 部门, 年月, 设备, 设备名称, 维保内容, 维保计划编号, 维保ID)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
    };
    return sql;
}

State stateOf(const Order& o)
{
    // The order of the tests matters because the dates accumulate: a closed order still has its
    // 派单日期, so testing that date first would report it as dispatched.
    if (o.voidedAt.isValid())
        return State::Voided;
    if (o.closedDate.isValid())
        return State::Closed;
    if (o.issuedDate.isValid())
        return State::Dispatched;
    return State::Open;
}

// Six is a minimum width, not a limit: 42 gives WBD000042, while 1234567 gives WBD1234567 with
// nothing cut off.
QString formatNumber(qint64 serial) { return QStringLiteral("WBD%1").arg(serial, 6, 10, QLatin1Char('0')); }

QString monthText(const QDate& d) { return QStringLiteral("%1年%2月").arg(d.year()).arg(d.month()); }

qint64 nextSerial(Connection& c)
{
    Transaction t(c);
    const qint64 n = Numbering::nextSerial(c, kTable, kNumberColumn, formatNumber, kSerialColumn);
    t.commit();
    return n;
}

std::optional<Order> order(Connection& c, qint64 id)
{
    return mapFirstRow(c, kSelect + " WHERE ID = ?", {id}, orderAt);
}

QList<Order> departmentOrders(Connection& c, const QString& dept, const QString& month, bool openOnly)
{
    // Unclosed means without 销单日期, so dispatched orders stay in the list beside the open ones.
    return mapRows(c,
                   kSelect + " WHERE 部门 = ? AND 年月 = ? AND 作废日期 IS NULL" + (openOnly ? " AND 销单日期 IS NULL" : "")
                       + " ORDER BY 维保单编号",
                   {dept, month}, orderAt);
}

QList<Order> monthOrders(Connection& c, const QString& month)
{
    return mapRows(c, kSelect + " WHERE 年月 = ? ORDER BY 维保单编号", {month}, orderAt);
}

int generate(Connection& c, const QString& month)
{
    Transaction t(c);
    // Taken before the reads below: the highest serial and the stored numbers are read once and
    // then counted on in memory for the whole run.
    Numbering::lockForNumbering(c, kTable, kSerialColumn);
    struct Line {
        qint64 id;
        QString plan, dept, month, equipment, name, content;
    };
    const GenerationSql& sql = generationSql();
    const QList<Line> lines = mapRows(c, sql.lines, {month}, [](const RowCursor& r) {
        return Line{r.toLongLong(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6)};
    });
    if (lines.isEmpty())
        return 0;
    // MAX over an empty table gives Null, which starts the numbering at 1; a highest serial of 41
    // gives 42.
    const QVariant max = c.scalar("SELECT MAX(Serial_number) FROM 设备维保单");
    qint64 serial = max.isNull() ? 1 : max.toLongLong() + 1;
    const QSet<QString> taken = storedNumbers(c);
    int written = 0;
    for (const Line& l : lines) {
        // No changed row means the line was flagged since it was read; it is skipped before a
        // serial is used, so it leaves no gap.
        if (c.execute(sql.flag, {l.id}) != 1)
            continue;
        // A stored number may be ahead of its serial column. With serial 42 and both WBD000042 and
        // WBD000043 stored, the order gets 44. The set needs no update in the loop, because the
        // serial rises after each insert.
        while (taken.contains(formatNumber(serial)))
            ++serial;
        c.execute(sql.insert, {formatNumber(serial), serial, l.dept, l.month, l.equipment, l.name, l.content, l.plan, l.id});
        ++serial;
        ++written;
    }
    t.commit();
    return written;
}

// The typed texts of an open order, against their columns (named as the sheet names them).
static void requireOpenFits(const Order& o)
{
    requireFit({{"维保人", o.worker, "设备维保单", "维保人"},
                {"设备名称", o.equipmentName, "设备维保单", "设备名称"},
                {"维保内容", o.content, "设备维保单", "维保内容"}});
}

Order insertOrder(Connection& c, Order o, const std::function<void(const QString&)>& beforeInsert)
{
    requireOpenFits(o);
    constexpr int kAttempts = 5;
    // Each attempt opens its own transaction and computes the serial afresh. A unique violation in
    // attempts 1 to 4 leads to another round; the fifth one, or any other database error at once,
    // goes to the caller.
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction t(c);
            o.serial = Numbering::nextSerial(c, kTable, kNumberColumn, formatNumber, kSerialColumn);
            o.number = formatNumber(o.serial);
            if (beforeInsert)
                beforeInsert(o.number);
            o.id = c.insert("设备维保单", {{"维保单编号", o.number},
                                            {"Serial_number", o.serial},
                                            {"维保日期", dateOrNull(o.workDate)},
                                            {"部门", o.dept},
                                            {"年月", o.month},
                                            {"设备", o.equipment},
                                            {"设备名称", o.equipmentName},
                                            {"维保人", o.worker},
                                            {"维保内容", o.content}});
            t.commit();
            return o;
        } catch (const DbError& e) {
            if (!e.isUniqueViolation() || attempt >= kAttempts)
                throw;
        }
    }
}

namespace {
// Holds the order's row and tells whether it is still stored as the desk read it.
bool storedAsRead(Connection& c, const Order& asRead)
{
    // The row is held before it is read, so that it cannot change between the comparison and the
    // caller's UPDATE. The comparison covers every field of Order, dates included, so a change of
    // state also counts as a difference.
    if (!holdRow(c, kTable, QStringLiteral("ID"), asRead.id))
        return false;
    const std::optional<Order> now = order(c, asRead.id);
    return now && *now == asRead;
}
}

bool updateOpen(Connection& c, const Order& asRead, const Order& o)
{
    requireOpenFits(o);
    Transaction t(c);
    if (!storedAsRead(c, asRead))
        return false;
    // A text left empty keeps the Null that generation left (the sheet shows both as empty); a
    // time left as read keeps what is stored, to the letter.
    const auto text = [](const char* column) { return setKeepingNull(QString::fromUtf8(column), QLatin1StringView("''")); };
    ChangedColumns time;
    time.change(QStringLiteral("维保日期"), asRead.workDate, o.workDate, dateOrNull(o.workDate));
    // The values must follow the SET list: each text column made by setKeepingNull takes its value
    // twice, 设备 takes it once, and the ID comes last. The comma is added only when the date
    // changed, otherwise the list would begin with one.
    if (c.execute(QString("UPDATE 设备维保单 SET ") + (time.isEmpty() ? QString() : time.sql() + ", ") + text("维保人")
                      + ", 设备 = ?, " + text("设备名称") + ", " + text("维保内容") + " WHERE ID = ? AND " + kIsOpen,
                  time.values({o.worker, o.worker, o.equipment, o.equipmentName, o.equipmentName, o.content, o.content, o.id}))
        != 1)
        return false;
    t.commit();
    return true;
}

bool dispatch(Connection& c, qint64 id, const QString& issuedBy, const QDateTime& issued)
{
    // There is no comparison with an earlier reading here: only the state counts, so a second
    // dispatch of the same order matches no row and returns false.
    return c.execute(QString("UPDATE 设备维保单 SET 派单人 = ?, 派单日期 = ? WHERE ID = ? AND ") + kIsOpen,
                     {issuedBy, issued, id}) == 1;
}

bool close(Connection& c, const Order& asRead, const Order& o)
{
    requireFit({{"维保情况", o.result, "设备维保单", "维保情况"},
                {"完成人", o.doneBy, "设备维保单", "完成人"},
                {"验收人", o.acceptedBy, "设备维保单", "验收人"},
                {"销单人", o.closedBy, "设备维保单", "销单人"}});
    Transaction t(c);
    // The row is compared first, and the UPDATE is skipped when that fails. Both dates are bound
    // without dateOrNull; OrderWindow::closeShown refuses invalid ones before it calls this.
    if (!storedAsRead(c, asRead)
        || c.execute(QString("UPDATE 设备维保单 SET 维保情况 = ?, 完成日期 = ?, 完成人 = ?, 验收人 = ?, 销单人 = ?, 销单日期 = ?"
                             " WHERE ID = ? AND ") +
                         kIsDispatched,
                     {o.result, o.doneDate, o.doneBy, o.acceptedBy, o.closedBy, o.closedDate, o.id}) != 1)
        return false;
    t.commit();
    return true;
}

bool voidOrder(Connection& c, qint64 id, const QDateTime& when)
{
    Transaction t(c);
    // The order must be voided before the plan line is released: the NOT EXISTS below would
    // otherwise still find this order live and keep the flag.
    if (c.execute(QString("UPDATE 设备维保单 SET 作废日期 = ? WHERE ID = ? AND ") + kIsOpen, {when, id}) != 1)
        return false;
    const QVariant line = c.scalar("SELECT 维保ID FROM 设备维保单 WHERE ID = ?", {id});
    // A hand-made order has no line to release. Flag 0 puts the line back among those generate
    // picks up, so the next run for its month can order it again.
    if (!line.isNull())
        c.execute("UPDATE 设备年度养护计划详细 SET 维保单 = 0 WHERE ID = ? AND NOT EXISTS"
                  " (SELECT 1 FROM 设备维保单 WHERE 维保ID = ? AND 作废日期 IS NULL)",
                  {line, line});
    t.commit();
    return true;
}

QList<Equipment> departmentEquipment(Connection& c, const QString& dept, const QDate& since)
{
    // The bound is midnight at the start of the day, so that whole day counts. With 2015-01-01,
    // equipment scrapped on 2015-03-10 is listed and equipment scrapped on 2014-12-31 is not.
    return mapRows(c, "SELECT 编号, 名称 FROM 设备 WHERE 部门编号 = ? AND (报废日期 IS NULL OR 报废日期 >= ?) ORDER BY 编号",
                   {dept, QDateTime(since, QTime(0, 0))}, [](const RowCursor& r) { return Equipment{r.text(0), r.text(1)}; });
}

bool departmentHasLiveEquipment(Connection& c, const QString& dept, const QDate& since)
{
    return !departmentEquipment(c, dept, since).isEmpty();
}

}

/*
 * Triggers put into the test database log each row written as JSON, and the log is then read back
 * in slices, so the caller learns what was written by any program or desk. recordChanges() has to
 * run first: it creates the log table and the triggers that changesSince() depends on, and both
 * share one read position. The rest writes to PG派工单 directly in SQL: storeOddValues() plants
 * unusual values and reports them as the database reads them back, and actAtOtherDesk() changes
 * one order through a second connection. With the triggers in place, those writes are logged too.
 */
#include "explore_db.h"
#include "support/db_fixture.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <random>

namespace explore {

namespace {

bool onSqlite(Connection& c) { return c.dialect().driver() == DbDriver::Sqlite; }

// Doubles an embedded double quote so it cannot end the identifier: a"b becomes "a""b".
QString quoted(const QString& name) { return "\"" + QString(name).replace("\"", "\"\"") + "\""; }
// Same idea for a string literal: it's becomes 'it''s'.
QString literal(const QString& text) { return "'" + QString(text).replace("'", "''") + "'"; }

constexpr auto kLog = "explore_changes";

// Turns one logged row into a map from column to value. A NULL, the missing side of an insert or a
// delete, gives an empty map, as does text that is not a JSON object.
QMap<QString, QVariant> fromJson(const QVariant& v)
{
    QMap<QString, QVariant> out;
    if (v.isNull())
        return out;
    const QJsonObject o = QJsonDocument::fromJson(v.toString().toUtf8()).object();
    for (auto it = o.begin(); it != o.end(); ++it)
        out.insert(it.key(), it.value().toVariant());
    return out;
}

// The last change read, per connection's database.
qint64& lastSeen()
{
    // One position for the whole process, whichever connection is passed; it is returned by
    // reference so that callers can move it.
    static qint64 seen = 0;
    return seen;
}

}

// Walks the columns of the new row only. An insert has an empty before, so its logged columns all
// count as changed; a delete has an empty after and yields an empty list, so tell it by op.
QStringList RowChange::changedColumns() const
{
    QStringList out;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key()) || before.value(it.key()) != it.value())
            out << it.key();
    return out;
}

// Call it once per database: the plain CREATE statements fail if the log is already there. Tables
// created afterwards get no trigger, so writes to them go unlogged.
void recordChanges(Connection& c)
{
    // Identifiers cannot be bound: the names come from the database's own catalogue, quoted.
    const QStringList tables = testTables(c);
    if (onSqlite(c)) {
        c.execute(QString("CREATE TABLE %1 (seq INTEGER PRIMARY KEY AUTOINCREMENT, tbl TEXT, op TEXT, old TEXT, new TEXT)").arg(kLog));
        for (const QString& t : tables) {
            // SQLite has no row_to_json, so the column names are read now and spelled out in each
            // trigger; a column added later would not be logged.
            const RecordSet cols = c.query("SELECT name FROM pragma_table_info(?)", {t});
            QStringList oldPairs, newPairs;
            for (int i = 0; i < cols.count(); ++i) {
                const QString col = cols.text(i, 0);
                // Each entry is a key and a value for json_object: the name as a string, then the
                // column of the old row.
                oldPairs << literal(col) + ", OLD." + quoted(col);
                newPairs << literal(col) + ", NEW." + quoted(col);
            }
            // A function takes at most 127 arguments: objects of 50 columns at most, joined.
            const auto object = [](const QStringList& pairs) {
                QString json;
                // A pair is two arguments, so 50 pairs make 100, under the limit. With 120 columns
                // the slices are 50, 50 and 20, nested as json_patch(json_patch(a, b), c).
                for (qsizetype at = 0; at < pairs.size(); at += 50) {
                    const QString part = "json_object(" + pairs.mid(at, 50).join(", ") + ")";
                    json = json.isEmpty() ? part : "json_patch(" + json + ", " + part + ")";
                }
                return json.isEmpty() ? QString("json_object()") : json;
            };
            const QString oldJson = object(oldPairs);
            const QString newJson = object(newPairs);
            // SQLite trigger names are shared across the whole database, so each carries a hash of
            // its table's name.
            const QString name = QString::number(qHash(t));
            c.execute(QString("CREATE TRIGGER explore_i_%1 AFTER INSERT ON %2 BEGIN INSERT INTO %3 (tbl, op, old, new) VALUES (%4, 'I', NULL, %5); END")
                          .arg(name, quoted(t), kLog, literal(t), newJson));
            c.execute(QString("CREATE TRIGGER explore_u_%1 AFTER UPDATE ON %2 BEGIN INSERT INTO %3 (tbl, op, old, new) VALUES (%4, 'U', %5, %6); END")
                          .arg(name, quoted(t), kLog, literal(t), oldJson, newJson));
            c.execute(QString("CREATE TRIGGER explore_d_%1 AFTER DELETE ON %2 BEGIN INSERT INTO %3 (tbl, op, old, new) VALUES (%4, 'D', %5, NULL); END")
                          .arg(name, quoted(t), kLog, literal(t), oldJson));
        }
    } else {
        c.execute(QString("CREATE TABLE %1 (seq BIGSERIAL PRIMARY KEY, tbl TEXT, op TEXT, old TEXT, new TEXT)").arg(kLog));
        // One function serves all tables, since PostgreSQL supplies the table name and operation.
        // The first letter of TG_OP gives the same I, U and D as the SQLite triggers, and a CASE
        // without ELSE leaves the missing side NULL. The result of an AFTER row trigger is
        // ignored, hence RETURN NULL.
        c.execute(QString("CREATE FUNCTION explore_log() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                          "INSERT INTO %1 (tbl, op, old, new) VALUES (TG_TABLE_NAME, substr(TG_OP, 1, 1), "
                          "CASE WHEN TG_OP <> 'INSERT' THEN row_to_json(OLD)::text END, "
                          "CASE WHEN TG_OP <> 'DELETE' THEN row_to_json(NEW)::text END); RETURN NULL; END $$")
                      .arg(kLog));
        for (const QString& t : tables)
            c.execute(QString("CREATE TRIGGER explore_log AFTER INSERT OR UPDATE OR DELETE ON %1 FOR EACH ROW EXECUTE FUNCTION explore_log()")
                          .arg(quoted(t)));
    }
    // The log is new and its seq starts at 1, so 0 lets the first read begin with its first row.
    lastSeen() = 0;
}

QList<RowChange> changesSince(Connection& c)
{
    QList<RowChange> out;
    const RecordSet r = c.query(QString("SELECT seq, tbl, op, old, new FROM %1 WHERE seq > ? ORDER BY seq").arg(kLog), {lastSeen()});
    for (int i = 0; i < r.count(); ++i) {
        // Moving the position past each row read keeps the next call from returning it again.
        lastSeen() = std::max(lastSeen(), r.value(i, 0).toLongLong());
        RowChange ch;
        ch.table = r.text(i, 1);
        ch.op = r.text(i, 2).isEmpty() ? QChar() : r.text(i, 2).at(0);
        ch.before = fromJson(r.value(i, 3));
        ch.after = fromJson(r.value(i, 4));
        out << ch;
    }
    return out;
}

QList<OddValue> storeOddValues(Connection& c, std::uint64_t seed)
{
    // The constant gives a different random sequence from the one draw() makes out of an equal
    // seed.
    std::mt19937_64 rng(seed ^ 0x5eedf00dULL);
    const bool sqlite = onSqlite(c);
    // Orders by stage: not dispatched, dispatched and open, closed and not visited, visited and
    // not confirmed.
    const QStringList stages = {
        "派工日期 IS NULL AND 撤消时间 IS NULL",
        "派工日期 IS NOT NULL AND 撤消时间 IS NULL AND (是否销单 IS NULL OR 是否销单 = 0)",
        "是否销单 = 1 AND 撤消时间 IS NULL AND (是否回访 IS NULL OR 是否回访 = 0)",
        "是否回访 = 1 AND 撤消时间 IS NULL AND 确认时间 IS NULL",
    };
    QList<OddValue> out;
    // The index wraps round the orders found: with 5 orders, nth 6 takes row 1. A stage without
    // orders gives an empty number, which store() skips.
    const auto orderOf = [&](int stage, int nth) -> QString {
        const RecordSet r = c.query("SELECT 编号 FROM PG派工单 WHERE " + stages[stage] + " ORDER BY 编号");
        return r.count() ? r.text(nth % r.count(), 0) : QString();
    };
    // When sqlValue is given it is put into the statement as it stands and value is ignored;
    // otherwise value is bound.
    const auto store = [&](const QString& order, const QString& column, const QVariant& value, bool unreadable,
                           const QString& sqlValue = {}) {
        if (order.isEmpty())
            return;
        // A value the driver cannot bind as such (an impossible day kept as text by SQLite, a
        // PostgreSQL time beyond the toolkit) goes in as the database's own literal.
        if (!sqlValue.isEmpty())
            c.execute(QString("UPDATE PG派工单 SET %1 = %2 WHERE 编号 = ?").arg(quoted(column), sqlValue), {order});
        else
            c.execute(QString("UPDATE PG派工单 SET %1 = ? WHERE 编号 = ?").arg(quoted(column)), {value, order});
        // The text is read back after the write, so the entry holds what the column kept, which
        // may differ in form from what was sent.
        const QString back = c.query(QString("SELECT CAST(%1 AS TEXT) FROM PG派工单 WHERE 编号 = ?").arg(quoted(column)), {order}).text(0, 0);
        out << OddValue{order, column, back, unreadable};
    };
    const auto pick = [&](int n) { return int(rng() % std::uint64_t(n)); };
    // Each kind of odd value lands in an order of its stage the seed picks.
    const int first = pick(4);
    // Neighbouring indexes give three different orders when the stage has at least three: with 5
    // orders and first 3, rows 3, 4 and 0.
    const QString waiting[] = {orderOf(0, first), orderOf(0, first + 1), orderOf(0, first + 2)};
    if (sqlite) {
        store(waiting[0], "预约时间", {}, true, "'2015-02-30 08:00:00'");
        store(waiting[1], "预约时间", {}, false, "'2026-12-19T08:28:00.250+08:00'");
        // A filled 派工日期 takes this order out of stage 0, so the stage 1 query below may find it.
        store(waiting[2], "派工日期", {}, false, "1765000000");
    } else {
        store(waiting[0], "预约时间", {}, true, "'4713-01-01 00:00:00 BC'");
        store(waiting[1], "预约时间", {}, true, "'294276-12-31 23:59:59'");
        store(waiting[2], "预约时间", {}, true, "'infinity'");
    }
    store(orderOf(3, pick(4)), "回访时间", {}, true, sqlite ? "'2026-13-45 10:00:00'" : "'infinity'");
    store(orderOf(1, pick(4)), "报修人", QString("第一行\r\n第二行") + QString(90, QChar(0x957f)), false);
    const QStringList amounts = {"123456789012345.6789", "0.005", "-0.02", "9999999999999.9999"};
    // The amount goes in as a bare number in the SQL, not through a C++ double, which cannot hold
    // all 19 digits of the first one.
    store(orderOf(2, pick(4)), "人工费", {}, false, amounts[pick(amounts.size())]);
    return out;
}

bool orderExists(Connection& c, const QString& order)
{
    return c.query("SELECT 编号 FROM PG派工单 WHERE 编号 = ?", {order}).count() > 0;
}

QString actAtOtherDesk(Connection& deskB, const QString& order, std::uint32_t r)
{
    if (!orderExists(deskB, order))
        return {};
    // A fixed time instead of the clock, so a repeated step writes the same value.
    const QString now = "2026-12-13 10:00:30";
    struct Act {
        const char* what;
        const char* sql;
    };
    // The remainder of r picks the entry: r = 9 with these seven gives index 2, the dispatch. An
    // entry with two placeholders must take the time first and the order second.
    static const Act acts[] = {
        {"changes its 报修内容", "UPDATE PG派工单 SET 报修内容 = COALESCE(报修内容, '') || '（乙改）' WHERE 编号 = ?"},
        {"voids it", "UPDATE PG派工单 SET 撤消时间 = ?, 撤消人 = '乙' WHERE 编号 = ?"},
        {"dispatches it", "UPDATE PG派工单 SET 派工日期 = ?, 派工人 = '乙', 维修人 = '0104' WHERE 编号 = ? AND 派工日期 IS NULL"},
        {"closes it", "UPDATE PG派工单 SET 是否销单 = 1, 销单日期 = ?, 消单人 = '乙' WHERE 编号 = ?"},
        {"visits it", "UPDATE PG派工单 SET 是否回访 = 1, 回访时间 = ?, 回访人 = '乙' WHERE 编号 = ?"},
        {"confirms it", "UPDATE PG派工单 SET 确认时间 = ?, 确认人 = '乙' WHERE 编号 = ?"},
        {"deletes it", "DELETE FROM PG派工单 WHERE 编号 = ?"},
    };
    const Act& a = acts[r % std::size(acts)];
    const QString sql = a.sql;
    // The number of question marks decides what is bound, so a question mark inside a text of the
    // statement would be counted as well.
    if (sql.count('?') == 2)
        deskB.execute(sql, {deskB.dialect().bind(QDateTime::fromString(now, "yyyy-MM-dd HH:mm:ss")), order});
    else
        deskB.execute(sql, {order});
    return QString("desk B %1 (%2)").arg(a.what, order);
}

}

// Generating a month's maintenance orders from monthly plans that cover 10,000 pieces of
// equipment, in one transaction, on SQLite and on PostgreSQL.
//
//   Generate/<db>   the store's generation (lines read, each flagged and ordered, numbered past
//                   the stored numbers) against the engine alone doing the same: the same
//                   statements prepared once on its own client library, run in one transaction,
//                   row by row. Each run is rolled back, so every pair orders the same lines.
#include "bench_engine.h"
#include "maintenance/order_store.h"
#include <QApplication>
#include <QTemporaryDir>
#include <memory>

namespace {
// Times the creation of a month's orders by orderstore::generate() against the same work done
// directly on sqlite3 or libpq. main() has the databases filled by fillPlans() and registers one
// benchmark per database; BM_Generate() then pairs EngineGeneration::run() with the store's call.
// The engine side takes its line, flag and insert statements from orderstore::generationSql() and
// does the numbering itself. A successful run on either side ends in a rollback, which leaves the
// same plan lines open for the next one.
constexpr int kEquipment = 10000;
constexpr int kDepartments = 10;
const QString kMonth = QStringLiteral("2026年12月");

// 10,000 pieces of equipment in ten departments, each department's monthly plan of the month
// with one line per piece; a yearly plan and last month's plan beside them.
void fillPlans()
{
    Connection& c = gConn;
    Transaction t(c);
    // Yields 0 up to one less than the bound value, so its placeholder comes first in the
    // statements built on it. With ten departments, number 13 becomes equipment EQ000013 of
    // department D03.
    const QString numbers = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) ";
    c.execute(numbers + "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) SELECT printf('D%02d', i % ?), '01', printf('EQ%06d', i),"
                        " '设备' || i FROM n",
              {kEquipment, kDepartments});
    for (int d = 0; d < kDepartments; ++d) {
        const QString dept = QString("D%1").arg(d, 2, 10, QChar('0'));
        const QString plan = "YHJH" + dept + "202612" + QString("%1").arg(d + 1, 6, 10, QChar('0'));
        c.insert("设备年度维护计划", {{"计划编号", plan}, {"部门", dept}, {"年度", 0}, {"年月", kMonth}, {"Serial_number", d + 1}});
        // The condition i % 10 = d picks the department's own equipment, which makes 1,000 lines
        // per plan and 10,000 over the ten plans.
        c.execute(numbers + "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用)"
                            " SELECT ?, printf('EQ%06d', i), '12月', '检查紧固，清洁润滑，试运行' || i, 120 FROM n WHERE i % ? = ?",
                  {kEquipment, plan, kDepartments, d});
    }
    c.insert("设备年度维护计划", {{"计划编号", "YHJHD002026000011"}, {"部门", "D00"}, {"年度", 1}, {"年月", "2026"}, {"Serial_number", 11}});
    c.execute(numbers + "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用)"
                        " SELECT 'YHJHD002026000011', printf('EQ%06d', i), '12月', '年度', 120 FROM n",
              {kEquipment});
    t.commit();
}

// The same statements on the engine's own client library, prepared once, in one transaction
// that is rolled back. Returns the orders written, -1 on failure.
class EngineGeneration {
public:
    // Opens a connection of its own and prepares the five statements; the first failure is kept in
    // m_error and stops the rest. The caller has to check error() before run(), which uses the
    // handles unchecked.
    EngineGeneration(const BenchDatabases& dbs, BenchDb db) : m_db(db)
    {
        const orderstore::GenerationSql& sql = orderstore::generationSql();
        // The position in this array identifies the statement from here on: m_st[i] for SQLite,
        // the name "s" + i on the server. The parameter counts further down follow the same order.
        const QString statements[] = {sql.lines, "SELECT MAX(Serial_number) FROM 设备维保单",
                                      "SELECT 维保单编号 FROM 设备维保单 WHERE 维保单编号 LIKE 'WBD%'", sql.flag, sql.insert};
        if (db == BenchDb::Sqlite) {
            if (sqlite3_open_v2(QFile::encodeName(dbs.sqliteFile()).constData(), &m_lite, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
                m_error = "cannot open the file";
            for (int i = 0; i < 5 && m_error.isEmpty(); ++i) {
                const QByteArray s = statements[i].toUtf8();
                if (sqlite3_prepare_v2(m_lite, s.constData(), int(s.size()), &m_st[i], nullptr) != SQLITE_OK)
                    m_error = QString::fromUtf8(sqlite3_errmsg(m_lite));
            }
            return;
        }
        m_pg = connectBenchServer(dbs.serverSchema());
        if (!m_pg) {
            m_error = "cannot reach the bench server";
            return;
        }
        const int params[] = {1, 0, 0, 1, 9};
        for (int i = 0; i < 5 && m_error.isEmpty(); ++i) {
            PGresult* r = PQprepare(m_pg, ("s" + std::to_string(i)).c_str(), numberedPlaceholders(statements[i]).constData(), params[i], nullptr);
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                m_error = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
        }
    }
    ~EngineGeneration()
    {
        // Statements go before the connection, since sqlite3_close refuses while prepared ones
        // remain. Handles that were not set are null, which both calls accept, so a constructor
        // that stopped halfway or chose the server needs no special case.
        for (sqlite3_stmt* s : m_st)
            sqlite3_finalize(s);
        sqlite3_close(m_lite);
        if (m_pg)
            PQfinish(m_pg);
    }
    const QString& error() const { return m_error; }

    int run() { return m_db == BenchDb::Sqlite ? runSqlite() : runServer(); }

private:
    struct Line {
        QByteArray id, plan, dept, month, equipment, name, content;
    };

    int runSqlite()
    {
        // Asks for the write lock at the start, so that the numbers read below can't be changed by
        // another connection before the orders are inserted.
        sqlite3_exec(m_lite, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        auto text = [](sqlite3_stmt* s, int c) {
            return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
        };
        QList<Line> lines;
        sqlite3_reset(m_st[0]);
        const QByteArray month = kMonth.toUtf8();
        sqlite3_bind_text(m_st[0], 1, month.constData(), int(month.size()), SQLITE_STATIC);
        while (sqlite3_step(m_st[0]) == SQLITE_ROW)
            lines << Line{text(m_st[0], 0), text(m_st[0], 1), text(m_st[0], 2), text(m_st[0], 3),
                          text(m_st[0], 4), text(m_st[0], 5), text(m_st[0], 6)};
        sqlite3_reset(m_st[1]);
        // MAX over an empty table still gives one row, holding NULL; numbering then starts at 1,
        // otherwise one past the highest serial.
        qint64 serial = sqlite3_step(m_st[1]) == SQLITE_ROW && sqlite3_column_type(m_st[1], 0) != SQLITE_NULL
                            ? sqlite3_column_int64(m_st[1], 0) + 1
                            : 1;
        QSet<QByteArray> taken;
        sqlite3_reset(m_st[2]);
        while (sqlite3_step(m_st[2]) == SQLITE_ROW)
            taken.insert(text(m_st[2], 0));
        int written = 0;
        for (const Line& l : lines) {
            sqlite3_reset(m_st[3]);
            sqlite3_bind_int64(m_st[3], 1, l.id.toLongLong());
            // A line is ordered only if flagging it changed exactly one row; otherwise it is
            // passed over and uses up no serial.
            if (sqlite3_step(m_st[3]) != SQLITE_DONE || sqlite3_changes(m_lite) != 1)
                continue;
            QByteArray number;
            // Skips numbers already stored: with a highest serial of 41 and the number for 42
            // taken, the order gets 43. The set isn't extended in the loop, as serial moves on
            // after each insert.
            while (taken.contains(number = orderstore::formatNumber(serial).toUtf8()))
                ++serial;
            sqlite3_stmt* s = m_st[4];
            sqlite3_reset(s);
            sqlite3_bind_text(s, 1, number.constData(), int(number.size()), SQLITE_STATIC);
            sqlite3_bind_int64(s, 2, serial);
            // Parameters 3 to 8; the plan comes last here although it is the second field of Line.
            // SQLITE_STATIC makes SQLite keep the pointers without copying, so the byte arrays
            // must live until the step below.
            const QByteArray* texts[] = {&l.dept, &l.month, &l.equipment, &l.name, &l.content, &l.plan};
            for (int i = 0; i < 6; ++i)
                sqlite3_bind_text(s, 3 + i, texts[i]->constData(), int(texts[i]->size()), SQLITE_STATIC);
            sqlite3_bind_int64(s, 9, l.id.toLongLong());
            if (sqlite3_step(s) != SQLITE_DONE)
                return -1;
            ++serial;
            ++written;
        }
        sqlite3_exec(m_lite, "ROLLBACK", nullptr, nullptr, nullptr);
        return written;
    }

    // Values travel as null-terminated text, which the server converts to the parameter types, and
    // must stay alive during the call. The caller owns the result and has to clear it.
    PGresult* exec(int i, const std::vector<const char*>& values)
    {
        return PQexecPrepared(m_pg, ("s" + std::to_string(i)).c_str(), int(values.size()), values.data(), nullptr, nullptr, 0);
    }

    int runServer()
    {
        PQclear(PQexec(m_pg, "BEGIN"));
        // Keeps other sessions from writing to the table until the transaction ends while they can
        // still read it, so the highest serial and the taken numbers stay valid.
        PQclear(PQexec(m_pg, "LOCK TABLE 设备维保单 IN SHARE ROW EXCLUSIVE MODE"));
        const QByteArray month = kMonth.toUtf8();
        PGresult* r = exec(0, {month.constData()});
        QList<Line> lines;
        for (int i = 0; i < PQntuples(r); ++i)
            lines << Line{PQgetvalue(r, i, 0), PQgetvalue(r, i, 1), PQgetvalue(r, i, 2), PQgetvalue(r, i, 3),
                          PQgetvalue(r, i, 4), PQgetvalue(r, i, 5), PQgetvalue(r, i, 6)};
        PQclear(r);
        r = exec(1, {});
        qint64 serial = PQgetisnull(r, 0, 0) ? 1 : QByteArray(PQgetvalue(r, 0, 0)).toLongLong() + 1;
        PQclear(r);
        QSet<QByteArray> taken;
        r = exec(2, {});
        for (int i = 0; i < PQntuples(r); ++i)
            taken.insert(PQgetvalue(r, i, 0));
        PQclear(r);
        int written = 0;
        for (const Line& l : lines) {
            r = exec(3, {l.id.constData()});
            const bool flagged = QByteArray(PQcmdTuples(r)) == "1";
            PQclear(r);
            if (!flagged)
                continue;
            QByteArray number;
            while (taken.contains(number = orderstore::formatNumber(serial).toUtf8()))
                ++serial;
            const QByteArray serialText = QByteArray::number(serial);
            r = exec(4, {number.constData(), serialText.constData(), l.dept.constData(), l.month.constData(),
                         l.equipment.constData(), l.name.constData(), l.content.constData(), l.plan.constData(), l.id.constData()});
            const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
            if (!ok)
                return -1;
            ++serial;
            ++written;
        }
        PQclear(PQexec(m_pg, "ROLLBACK"));
        return written;
    }

    BenchDb m_db;
    QString m_error;
    sqlite3* m_lite = nullptr;
    sqlite3_stmt* m_st[5] = {};
    PGconn* m_pg = nullptr;
};

BenchDatabases* plans = nullptr;

void BM_Generate(benchmark::State& state, BenchDb db)
{
    // The store works on gConn and the engine on its own connection, so the database has to be
    // chosen before either side runs.
    if (!plans->useDatabase(db)) {
        state.SkipWithError("cannot open the database");
        return;
    }
    // Built outside the paired runs, so connecting and preparing aren't part of them.
    EngineGeneration engine(*plans, db);
    if (!engine.error().isEmpty()) {
        state.SkipWithError(engine.error().toStdString().c_str());
        return;
    }
    runPaired(state, [&] { return engine.run(); },
              [] {
                  // The run's own transaction inside one that is undone: every pair orders the same lines.
                  Transaction undone(gConn);
                  return orderstore::generate(gConn, kMonth);
              });
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared before dbs and so destroyed after it: the folder the databases are built in
    // outlasts the object that uses it.
    QTemporaryDir dir;
    benchSetUp(dir);
    BenchDatabases dbs("maintenance_orders");
    plans = &dbs;
    if (!dbs.build(dir.path(), fillPlans))
        return 1;
    for (BenchDb db : dbs.databases())
        pairedBenchmark(std::string("Generate/") + benchDbName(db), [db](benchmark::State& s) { BM_Generate(s, db); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gConn.close();
    return 0;
}

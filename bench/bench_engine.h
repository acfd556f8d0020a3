#pragma once
// The engine's own time as every benchmark's baseline, on both databases.
//
// BenchDatabases builds a benchmark's data once in an SQLite file (kept in VELTRANE_BENCH_DIR
// when that is set) and, when VELTRANE_BENCH_PG names a server (the form of VELTRANE_TEST_PG:
// "host=...;port=...;user=...;password=...;dbname=..."), copies it row for row into a schema of
// its own there, dropped at the end. useDatabase() points gConn at one of the two.
//
// EngineQuery runs one of the program's statements with the engine alone: the same SQL and the
// same values, prepared once, then per run bound, every row stepped and every column read with
// the engine's own calls (sqlite3_step and sqlite3_column_*; PQexecPrepared and PQgetvalue).
//
// runPaired() takes the engine and the program in turns, one pair per iteration, and reports
// the medians and the spread of the pairs' ratios: this shared machine's speed drifts by more
// than the margin between separate runs.
#include "bench_support.h"
#include "platform/db.h"
#include "platform/schema.h"
#include <QDir>
#include <QSqlDriver>
#include <QFile>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

enum class BenchDb { Sqlite, Postgres };

inline const char* benchDbName(BenchDb db) { return db == BenchDb::Sqlite ? "sqlite" : "postgres"; }

// The server's fields from VELTRANE_BENCH_PG; empty when it is not set.
inline QList<QPair<QByteArray, QByteArray>> benchServerFields()
{
    QList<QPair<QByteArray, QByteArray>> fields;
    for (const QString& part : qEnvironmentVariable("VELTRANE_BENCH_PG").split(';', Qt::SkipEmptyParts)) {
        const QString k = part.section('=', 0, 0).trimmed();
        const QString v = part.section('=', 1).trimmed();
        if (k == "host" || k == "port" || k == "user" || k == "password" || k == "dbname")
            fields << qMakePair(k.toUtf8(), v.toUtf8());
    }
    return fields;
}

// A libpq connection to the bench server, its search path set to `schema` when given.
inline PGconn* connectBenchServer(const QString& schema)
{
    QList<QPair<QByteArray, QByteArray>> fields = benchServerFields();
    if (!schema.isEmpty())
        fields << qMakePair(QByteArray("options"), ("-csearch_path=" + schema).toUtf8());
    std::vector<const char*> keys, values;
    for (const auto& f : fields) {
        keys.push_back(f.first.constData());
        values.push_back(f.second.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* c = PQconnectdbParams(keys.data(), values.data(), 0);
    if (PQstatus(c) != CONNECTION_OK) {
        fprintf(stderr, "bench server: %s\n", PQerrorMessage(c));
        PQfinish(c);
        return nullptr;
    }
    return c;
}

// A statement without values that must succeed.
inline bool pgRun(PGconn* c, const QString& sql, const QList<QByteArray>& values = {})
{
    std::vector<const char*> v;
    for (const QByteArray& b : values)
        v.push_back(b.constData());
    PGresult* r = PQexecParams(c, sql.toUtf8().constData(), int(v.size()), nullptr, v.data(), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        fprintf(stderr, "%s: %s\n", qPrintable(sql.left(80)), PQresultErrorMessage(r));
    PQclear(r);
    return ok;
}

class BenchDatabases {
public:
    // `name` names the SQLite file and the server schema.
    explicit BenchDatabases(const QString& name) : m_name(name) {}
    ~BenchDatabases() { dropServer(); }

    // Builds the SQLite file with `fill` (on gConn, after the schema) unless it is kept from an
    // earlier run, gathers its statistics, and copies it to the server when one is named.
    bool build(const QString& folder, const std::function<void()>& fill)
    {
        m_file = qEnvironmentVariable("VELTRANE_BENCH_DIR", folder) + "/" + m_name + ".db";
        QDir().mkpath(QFileInfo(m_file).path());
        const bool fresh = !QFile::exists(m_file);
        if (!openGlobal(BenchDb::Sqlite))
            return false;
        if (fresh) {
            fprintf(stderr, "%s: building %s ...\n", qPrintable(m_name), qPrintable(m_file));
            applySchema(gConn);
            fill();
            updateStatistics(gConn);
        }
        if (benchServerFields().isEmpty())
            return true;
        return copyToServer();
    }
    // The databases another process built: the SQLite file and the server's schema (empty: none),
    // left as they are when this object goes.
    void attach(const QString& file, const QString& schema)
    {
        m_file = file;
        m_schema = schema;
        m_attached = true;
    }
    bool hasServer() const { return !m_schema.isEmpty(); }
    QList<BenchDb> databases() const
    {
        return hasServer() ? QList<BenchDb>{BenchDb::Sqlite, BenchDb::Postgres} : QList<BenchDb>{BenchDb::Sqlite};
    }
    const QString& sqliteFile() const { return m_file; }
    const QString& serverSchema() const { return m_schema; }

    // Points gConn at one of the two databases (nothing when it already is).
    bool useDatabase(BenchDb db)
    {
        return (gConn.isOpen() && globalKey() == key(db)) || openGlobal(db);
    }

    ConnectionSettings settings(BenchDb db) const
    {
        ConnectionSettings s;
        if (db == BenchDb::Sqlite) {
            s.database = m_file;
            return s;
        }
        s.driver = DbDriver::Postgres;
        for (const auto& f : benchServerFields()) {
            const QString v = QString::fromUtf8(f.second);
            if (f.first == "host") s.server = v;
            else if (f.first == "port") s.port = v.toInt();
            else if (f.first == "user") s.user = v;
            else if (f.first == "password") s.password = v;
            else if (f.first == "dbname") s.database = v;
        }
        s.options = "options=-csearch_path=" + m_schema;
        return s;
    }

private:
    bool openGlobal(BenchDb db)
    {
        QString err;
        if (!gConn.open(settings(db), &err)) {
            fprintf(stderr, "%s\n", qPrintable(err));
            return false;
        }
        globalKey() = key(db);
        return true;
    }
    QString key(BenchDb db) const { return db == BenchDb::Sqlite ? m_file : m_schema; }
    // What gConn was last opened on, whichever object opened it.
    static QString& globalKey()
    {
        static QString k;
        return k;
    }

    // The schema on the server, then every table's rows by COPY, the user triggers off while
    // they load (the rows already hold what the triggers keep).
    bool copyToServer()
    {
        m_schema = "bench_" + m_name + "_" + QUuid::createUuid().toString(QUuid::Id128).left(8);
        PGconn* admin = connectBenchServer(QString());
        if (!admin)
            return false;
        const bool made = pgRun(admin, "CREATE SCHEMA " + m_schema);
        PQfinish(admin);
        if (!made)
            return false;
        ConnectionSettings pg = settings(BenchDb::Postgres);
        {
            Connection c;
            QString err;
            if (!c.open(pg, &err)) {
                fprintf(stderr, "%s\n", qPrintable(err));
                return false;
            }
            applySchema(c);
        }
        sqlite3* lite = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(m_file).constData(), &lite, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return false;
        PGconn* c = connectBenchServer(m_schema);
        bool ok = c != nullptr;
        sqlite3_stmt* tables = nullptr;
        sqlite3_prepare_v2(lite, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name", -1,
                           &tables, nullptr);
        qint64 rows = 0;
        QStringList copied;
        while (ok && sqlite3_step(tables) == SQLITE_ROW) {
            copied << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(tables, 0)));
            ok = copyTable(lite, c, copied.last(), rows);
        }
        sqlite3_finalize(tables);
        sqlite3_close(lite);
        // Each copied table on its own: the whole database's ANALYZE meets schemas that other
        // runs on the server drop meanwhile, and fails.
        for (const QString& table : copied)
            ok = ok && pgRun(c, "ANALYZE " + table);
        if (c)
            PQfinish(c);
        fprintf(stderr, "%s: %lld rows copied to the server (schema %s)\n", qPrintable(m_name), rows, qPrintable(m_schema));
        return ok;
    }

    static void appendCopyText(QByteArray& out, const char* s, int n)
    {
        for (int i = 0; i < n; ++i) {
            const char ch = s[i];
            switch (ch) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += ch;
            }
        }
    }

    static bool copyTable(sqlite3* lite, PGconn* c, const QString& table, qint64& total)
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray select = ("SELECT * FROM \"" + table + "\"").toUtf8();
        if (sqlite3_prepare_v2(lite, select.constData(), -1, &st, nullptr) != SQLITE_OK)
            return false;
        const int n = sqlite3_column_count(st);
        QStringList columns;
        bool hasId = false;
        for (int i = 0; i < n; ++i) {
            columns << QString::fromUtf8(sqlite3_column_name(st, i));
            hasId = hasId || columns.last() == "ID";
        }
        // Names as the schema wrote them, unquoted, so the server folds them the same way.
        bool ok = pgRun(c, "ALTER TABLE " + table + " DISABLE TRIGGER USER");
        PGresult* r = PQexec(c, ("COPY " + table + " (" + columns.join(", ") + ") FROM STDIN").toUtf8().constData());
        ok = ok && PQresultStatus(r) == PGRES_COPY_IN;
        PQclear(r);
        QByteArray buf;
        qint64 rows = 0;
        while (ok && sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) {
                if (i)
                    buf += '\t';
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_NULL: buf += "\\N"; break;
                case SQLITE_BLOB: {
                    const QByteArray hex = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)).toHex();
                    buf += "\\\\x" + hex;
                    break;
                }
                default:
                    appendCopyText(buf, reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
                }
            }
            buf += '\n';
            ++rows;
            if (buf.size() > (1 << 20)) {
                ok = PQputCopyData(c, buf.constData(), int(buf.size())) == 1;
                buf.clear();
            }
        }
        sqlite3_finalize(st);
        if (ok && !buf.isEmpty())
            ok = PQputCopyData(c, buf.constData(), int(buf.size())) == 1;
        ok = PQputCopyEnd(c, nullptr) == 1 && ok;
        while ((r = PQgetResult(c)) != nullptr) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK) {
                fprintf(stderr, "copy %s: %s\n", qPrintable(table), PQresultErrorMessage(r));
                ok = false;
            }
            PQclear(r);
        }
        ok = ok && pgRun(c, "ALTER TABLE " + table + " ENABLE TRIGGER USER");
        // The identity goes on after the copied rows.
        if (ok && hasId && rows > 0)
            ok = pgRun(c, "SELECT setval(pg_get_serial_sequence($1, 'id'), (SELECT MAX(ID) FROM " + table + "))",
                       {table.toLower().toUtf8()});
        total += rows;
        return ok;
    }

public:
    // Drops the server's copy (also when the object goes); closes gConn.
    void dropServer()
    {
        if (m_schema.isEmpty() || m_attached)
            return;
        gConn.close();
        if (PGconn* c = connectBenchServer(QString())) {
            pgRun(c, "DROP SCHEMA " + m_schema + " CASCADE");
            PQfinish(c);
        }
        m_schema.clear();
    }

private:
    QString m_name;
    QString m_file;
    QString m_schema;
    bool m_attached = false;
};

// "?" placeholders as "$1", "$2", ... outside quoted text (the server's prepared form).
inline QByteArray numberedPlaceholders(const QString& sql)
{
    QString out;
    bool quoted = false;
    int n = 0;
    for (QChar ch : sql) {
        if (ch == '\'')
            quoted = !quoted;
        if (ch == '?' && !quoted)
            out += "$" + QString::number(++n);
        else
            out += ch;
    }
    return out.toUtf8();
}

// One of the program's statements run by the engine alone.
class EngineQuery {
public:
    EngineQuery(const BenchDatabases& dbs, BenchDb db, const QString& sql, const QVariantList& values) : m_db(db)
    {
        if (db == BenchDb::Sqlite)
            openSqlite(dbs.sqliteFile(), sql, values);
        else
            openServer(dbs.serverSchema(), sql, values);
    }
    ~EngineQuery()
    {
        sqlite3_finalize(m_st);
        sqlite3_close(m_lite);
        if (m_pg)
            PQfinish(m_pg);
    }
    EngineQuery(const EngineQuery&) = delete;
    EngineQuery& operator=(const EngineQuery&) = delete;

    const QString& error() const { return m_error; }

    // Rows of one run, every column read; -1 on failure.
    int run() { return m_db == BenchDb::Sqlite ? runSqlite() : runServer(); }
    // The same statement with other values.
    int run(const QVariantList& values)
    {
        setValues(values);
        return run();
    }
    // A statement without values on the same connection (BEGIN, ROLLBACK).
    bool command(const char* sql)
    {
        if (m_db == BenchDb::Sqlite)
            return m_lite && sqlite3_exec(m_lite, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        PGresult* r = m_pg ? PQexec(m_pg, sql) : nullptr;
        const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        return ok;
    }

private:
    // Values in the form the program's connection hands them to the database.
    static QByteArray text(const QVariant& v)
    {
        switch (v.typeId()) {
        case QMetaType::QDateTime: return dbDateText(v.toDateTime()).toUtf8();
        case QMetaType::QDate: return dbDateText(QDateTime(v.toDate(), QTime(0, 0))).toUtf8();
        case QMetaType::Bool: return v.toBool() ? "1" : "0";
        case QMetaType::Double: return QByteArray::number(v.toDouble(), 'g', 17);
        default: return v.toString().toUtf8();
        }
    }

    void openSqlite(const QString& file, const QString& sql, const QVariantList& values)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_lite, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            m_error = "cannot open " + file;
            return;
        }
        const QByteArray s = sql.toUtf8();
        if (sqlite3_prepare_v2(m_lite, s.constData(), int(s.size()), &m_st, nullptr) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_lite));
            return;
        }
        setValues(values);
    }

    void setValues(const QVariantList& values)
    {
        m_null.clear();
        m_kind.clear();
        m_values.clear();
        for (const QVariant& v : values) {
            m_null << v.isNull();
            m_kind << (v.isNull() ? QMetaType::UnknownType : v.typeId());
            m_values << text(v);
        }
    }

    int runSqlite()
    {
        if (!m_st)
            return -1;
        sqlite3_reset(m_st);
        for (int i = 0; i < m_values.size(); ++i) {
            const int at = i + 1;
            if (m_null[i])
                sqlite3_bind_null(m_st, at);
            else if (m_kind[i] == QMetaType::Int || m_kind[i] == QMetaType::LongLong || m_kind[i] == QMetaType::Bool)
                sqlite3_bind_int64(m_st, at, m_values[i].toLongLong());
            else if (m_kind[i] == QMetaType::Double)
                sqlite3_bind_double(m_st, at, m_values[i].toDouble());
            else
                sqlite3_bind_text(m_st, at, m_values[i].constData(), int(m_values[i].size()), SQLITE_STATIC);
        }
        const int n = sqlite3_column_count(m_st);
        int rows = 0;
        int rc;
        while ((rc = sqlite3_step(m_st)) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(m_st, c)) {
                case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(m_st, c)); break;
                case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(m_st, c)); break;
                case SQLITE_NULL: break;
                default:
                    benchmark::DoNotOptimize(sqlite3_column_text(m_st, c));
                    benchmark::DoNotOptimize(sqlite3_column_bytes(m_st, c));
                }
            }
            ++rows;
        }
        return rc == SQLITE_DONE ? rows : -1;
    }

    void openServer(const QString& schema, const QString& sql, const QVariantList& values)
    {
        m_pg = connectBenchServer(schema);
        if (!m_pg) {
            m_error = "cannot reach the bench server";
            return;
        }
        setValues(values);
        PGresult* r = PQprepare(m_pg, "q", numberedPlaceholders(sql).constData(), int(values.size()), nullptr);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            m_error = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
    }

    int runServer()
    {
        if (!m_pg || !m_error.isEmpty())
            return -1;
        std::vector<const char*> v;
        for (int i = 0; i < m_values.size(); ++i)
            v.push_back(m_null[i] ? nullptr : m_values[i].constData());
        PGresult* r = PQexecPrepared(m_pg, "q", int(v.size()), v.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            m_error = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
            return -1;
        }
        const int rows = PQntuples(r);
        const int n = PQnfields(r);
        for (int i = 0; i < rows; ++i)
            for (int c = 0; c < n; ++c) {
                benchmark::DoNotOptimize(PQgetvalue(r, i, c));
                benchmark::DoNotOptimize(PQgetlength(r, i, c));
            }
        PQclear(r);
        return rows;
    }

    BenchDb m_db;
    QString m_error;
    sqlite3* m_lite = nullptr;
    sqlite3_stmt* m_st = nullptr;
    PGconn* m_pg = nullptr;
    QList<QByteArray> m_values;
    QList<bool> m_null;
    QList<int> m_kind;
};

// Several of the program's statements as one piece of the engine's work: each prepared once (an
// EngineQuery of its own), run in the order added, once per value list it was given.
class EngineQueries {
public:
    EngineQueries(const BenchDatabases& dbs, BenchDb db) : m_dbs(dbs), m_db(db) {}

    // `counted`: its rows (of its last run) are what run() returns.
    void add(const QString& sql, const QList<QVariantList>& runs, bool counted = false)
    {
        m_steps.push_back({std::make_unique<EngineQuery>(m_dbs, m_db, sql, runs.value(0)), runs, counted});
    }
    // The first statement's error that failed to prepare; empty when none did.
    QString error() const
    {
        for (const Step& s : m_steps)
            if (!s.query->error().isEmpty())
                return s.query->error();
        return {};
    }
    // Statements one run() runs.
    int statements() const
    {
        int n = 0;
        for (const Step& s : m_steps)
            n += int(s.runs.size());
        return n;
    }
    // The counted statement's rows; -1 when any run failed.
    int run()
    {
        int counted = 0;
        for (Step& s : m_steps)
            for (int i = 0; i < s.runs.size(); ++i) {
                const int rows = s.runs.size() == 1 ? s.query->run() : s.query->run(s.runs[i]);
                if (rows < 0)
                    return -1;
                if (s.counted)
                    counted = rows;
            }
        return counted;
    }

private:
    struct Step {
        std::unique_ptr<EngineQuery> query;
        QList<QVariantList> runs;
        bool counted;
    };
    const BenchDatabases& m_dbs;
    BenchDb m_db;
    std::vector<Step> m_steps;
};

// The statements the program's SQLite connection (gConn) starts while `work` runs; -1 on the
// other databases.
inline int programStatements(const std::function<void()>& work)
{
    const QVariant h = gConn.database().driver() ? gConn.database().driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return -1;
    sqlite3* lite = *static_cast<sqlite3* const*>(h.constData());
    int n = 0;
    const auto count = [](unsigned, void* n, void*, void*) {
        ++*static_cast<int*>(n);
        return 0;
    };
    sqlite3_trace_v2(lite, SQLITE_TRACE_STMT, count, &n);
    work();
    sqlite3_trace_v2(lite, 0, nullptr, nullptr);
    return n;
}

// Pairs per benchmark: VELTRANE_BENCH_PAIRS, at least five.
inline int benchPairs()
{
    const int asked = qEnvironmentVariableIntValue("VELTRANE_BENCH_PAIRS");
    return asked > 0 ? std::max(5, asked) : 9;
}

// The engine's work and the program's in turns, one pair per iteration; each run twice and the
// second run timed, so that each meets the caches its own work left, not the other's (runs of
// over a quarter second are not repeated: their own work refills the caches early on). Both
// return their row count; a pair whose counts differ (the two did not read the same rows) stops
// the benchmark, unless `program` returns -1 (a count of something else, e.g. tree nodes).
// Reported: the program's median time (as the benchmark's time), the engine's median, the
// median of the pairs' ratios and their lowest and highest. `beforeProgram`, when given, runs
// untimed before each run of the program (e.g. a window opened afresh for a first fill).
inline void runPaired(benchmark::State& state, const std::function<int()>& engine, const std::function<int()>& program,
                      const std::function<void()>& beforeProgram = {})
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> engineMs, programMs, ratios;
    int rows = 0;
    constexpr double kLong = 250;   // ms
    for (auto _ : state) {
        if (engineMs.empty() || engineMs.back() < kLong)
            engine();
        const auto t0 = Clock::now();
        const int engineRows = engine();
        const auto t1 = Clock::now();
        if (programMs.empty() || programMs.back() < kLong) {
            if (beforeProgram)
                beforeProgram();
            program();
        }
        if (beforeProgram)
            beforeProgram();
        const auto t2 = Clock::now();
        const int programRows = program();
        const auto t3 = Clock::now();
        if (engineRows < 0) {
            state.SkipWithError("the engine's query failed");
            return;
        }
        if (programRows >= 0 && programRows != engineRows) {
            state.SkipWithError(("rows differ: engine " + std::to_string(engineRows) + ", program " + std::to_string(programRows)).c_str());
            return;
        }
        rows = engineRows;
        const double e = std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double p = std::chrono::duration<double, std::milli>(t3 - t2).count();
        state.SetIterationTime(p / 1000.0);
        engineMs.push_back(e);
        programMs.push_back(p);
        ratios.push_back(p / e);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    state.counters["rows"] = rows;
    state.counters["ms"] = median(programMs);
    state.counters["engine_ms"] = median(engineMs);
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_lo"] = ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_hi"] = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
}

// A paired benchmark's registration: manual time, milliseconds, benchPairs() pairs.
inline benchmark::internal::Benchmark* pairedBenchmark(const std::string& name, const std::function<void(benchmark::State&)>& fn)
{
    return benchmark::RegisterBenchmark(name.c_str(), fn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchPairs());
}

// The start every database benchmark shares, after its QApplication: the scratch folder and
// the data, built or kept from an earlier run (`ready` false when that failed).
struct DatabaseBenchStart {
    QTemporaryDir dir;
    BenchDatabases databases;
    bool ready = false;
    DatabaseBenchStart(const QString& name, const std::function<void()>& fill) : databases(name)
    {
        benchSetUp(dir);
        ready = databases.build(dir.path(), fill);
    }

    // Registers `fn` once per database, as "<name>/sqlite" and "<name>/postgres".
    void perDatabase(const std::string& name, const std::function<void(benchmark::State&, BenchDb)>& fn)
    {
        for (BenchDb db : databases.databases())
            pairedBenchmark(name + "/" + benchDbName(db), [fn, db](benchmark::State& s) { fn(s, db); });
    }

    // Runs what was registered, then `done`, then drops the server's copy.
    int run(int& argc, char** argv, const std::function<void()>& done = {})
    {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        if (done)
            done();
        databases.dropServer();
        return 0;
    }
};

// The same data at several sizes of history, "<name>_<orders>" each, built as BenchDatabases
// builds (the demo company's organisation, then `fill(orders)`); empty when one failed.
inline std::map<int, std::unique_ptr<BenchDatabases>> buildHistories(const QString& name, const QString& folder,
                                                                     const std::vector<int>& sizes,
                                                                     const std::function<void(int)>& fill)
{
    std::map<int, std::unique_ptr<BenchDatabases>> out;
    for (int orders : sizes) {
        auto dbs = std::make_unique<BenchDatabases>(QString("%1_%2").arg(name).arg(orders));
        if (!dbs->build(folder, [&] {
                applyDemo(gConn, {"01"});
                fill(orders);
            }))
            return {};
        out[orders] = std::move(dbs);
    }
    return out;
}

// The reception list as history grows: 20,000, 200,000 and 1,000,000 stored orders, of which the
// same 2,000 (this month's) are shown. For each size it compares
//   Fill/N     the window filling its grid (query, values, grid texts, row heights), and
//   Query/N    the program's query alone (Connection::query into a RecordSet),
//   Engine/N   SQLite alone running the same SQL with the same values: prepare once, then per
//              run bind, step through every row and read every column as text,
// so the ratio Fill/Engine shows the program's own cost, and Fill/1000000 against Fill/20000 shows
// whether the list still grows with history. FillOverEngine/N takes Fill and Engine in turns and
// reports the median ratio of the pairs.
//
// The databases are built once into VELTRANE_BENCH_DIR (default: a temporary folder) and their
// statistics gathered the way the program does at start.
#include "bench_support.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/schema.h"
#include "repair/order_store.h"
#include "repair/reception_window.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <algorithm>
#include <chrono>
#include <vector>

namespace {
constexpr int kShown = 2000;
const int kSizes[] = {20000, 200000, 1000000};

QString gFolder;
ReceptionWindow* window = nullptr;
int openSize = 0;

QString databaseFile(int orders) { return gFolder + QString("/reception-%1.db").arg(orders); }

// Older orders spread over the previous years (a quarter in another department), all closed;
// this month's in every stage.
void fillDatabase(int orders)
{
    const QDateTime now = Clock::now();
    const QDate monthStart(now.date().year(), now.date().month(), 1);
    const QStringList contents = {"水龙头漏水", "客厅空调不制冷，外机有异响", "楼道灯不亮",
                                  "卫生间地漏堵塞\r\n地面积水\r\n请尽快处理", "门禁刷卡无反应"};
    Transaction t(gConn);
    const QString sql = "INSERT INTO PG派工单 (编号, 流水号, 部门编号, 部门名称, 管理处, 报修人, 地址, 联系电话, 报修来源, 报修部位,"
                        " 报修时间, 报修内容, 预约时间, 接待人, 保修, 费用自理, 上级派工, 派工日期, 派工人, 维修人, 是否销单, 销单日期, 维修完成)"
                        " VALUES (?, ?, ?, '工程部', '01', ?, ?, '13905710001', '业户报修', '自用部位', ?, ?, ?, '李秀英', 0, 1, 0,"
                        " ?, '张伟', ?, ?, ?, ?)";
    const QVariant noTime{QMetaType(QMetaType::QDateTime)};
    for (int i = 1; i <= orders; ++i) {
        const bool recent = i > orders - kShown;
        const QDateTime reported = recent ? QDateTime(monthStart, QTime(8, 0)).addSecs(qint64(i % 9000) * 60)
                                          : QDateTime(monthStart.addDays(-1 - (i % 1500)), QTime(9, 0));
        const bool dispatched = !recent || i % 3 != 0;
        const bool closed = !recent || i % 5 == 0;
        gConn.execute(sql, {QString("%1").arg(i, 8, 10, QChar('0')), i, !recent && i % 4 == 0 ? "D02" : "D01",
                            QString("业主%1").arg(i % 5000), QString("翠湖花园%1幢%2室").arg(i % 30 + 1).arg(i % 1800 + 101),
                            reported, contents[i % contents.size()], reported.addSecs(3600),
                            dispatched ? QVariant(reported.addSecs(1800)) : noTime,
                            dispatched ? QVariant(QString(i % 4 ? "0104" : "维保单位")) : QVariant(QMetaType(QMetaType::QString)),
                            closed ? 1 : 0, closed ? QVariant(reported.addDays(1)) : noTime, closed ? 1 : 0});
    }
    t.commit();
}

bool useDatabase(int orders, benchmark::State& state)
{
    if (openSize == orders)
        return true;
    ConnectionSettings s;
    s.database = databaseFile(orders);
    const bool fresh = !QFile::exists(s.database);
    QString err;
    if (!gConn.open(s, &err)) {
        state.SkipWithError(err.toStdString().c_str());
        return false;
    }
    if (fresh) {
        fprintf(stderr, "building %d orders ...\n", orders);
        applySchema(gConn);
        applyDemo(gConn, {"01"});
        fillDatabase(orders);
    }
    // As at the program's start.
    refreshStatistics(gConn);
    openSize = orders;
    return true;
}

void BM_Fill(benchmark::State& state)
{
    if (!useDatabase(int(state.range(0)), state))
        return;
    for (auto _ : state) {
        window->fillList();
        benchmark::DoNotOptimize(window->workList->Rows());
    }
    state.counters["rows"] = window->workList->Rows() - 1;
}

// The SQL and values the window fills its list with.
QString listQuery(QVariantList& params)
{
    OrderFilter f;
    window->listFilter(f);
    return OrderStore::listSql(f, params);
}

// The program's query alone (values as QVariants in a RecordSet), to split the fill's time.
void BM_Query(benchmark::State& state)
{
    if (!useDatabase(int(state.range(0)), state))
        return;
    QVariantList params;
    const QString sql = listQuery(params);
    int rows = 0;
    for (auto _ : state)
        rows = gConn.query(sql, params).count();
    state.counters["rows"] = rows;
}

// SQLite alone on the list's SQL: prepared once, then per run bound, stepped through every row
// with every column read as text.
class EngineRun {
public:
    bool open(int orders, benchmark::State& state)
    {
        QVariantList params;
        const QString sql = listQuery(params);
        if (sqlite3_open_v2(QFile::encodeName(databaseFile(orders)).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr)
            != SQLITE_OK) {
            state.SkipWithError("cannot open the database");
            return false;
        }
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_st, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(m_db));
            return false;
        }
        // The values as the program binds them: date-times as stored text.
        for (const QVariant& v : params)
            m_values << (v.typeId() == QMetaType::QDateTime ? dbDateText(v.toDateTime()) : v.toString()).toUtf8();
        return true;
    }
    ~EngineRun()
    {
        sqlite3_finalize(m_st);
        sqlite3_close(m_db);
    }
    int run()
    {
        sqlite3_reset(m_st);
        for (int i = 0; i < m_values.size(); ++i)
            sqlite3_bind_text(m_st, i + 1, m_values[i].constData(), int(m_values[i].size()), SQLITE_STATIC);
        int rows = 0;
        const int n = sqlite3_column_count(m_st);
        while (sqlite3_step(m_st) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(m_st, c));
            ++rows;
        }
        return rows;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_st = nullptr;
    QList<QByteArray> m_values;
};

void BM_Engine(benchmark::State& state)
{
    if (!useDatabase(int(state.range(0)), state))
        return;
    EngineRun engine;
    if (!engine.open(int(state.range(0)), state))
        return;
    int rows = 0;
    for (auto _ : state)
        rows = engine.run();
    state.counters["rows"] = rows;
}

// Fill and Engine taken in turns, a few milliseconds apart: this machine's speed drifts by more
// than the margin between separate runs. Each is run twice and the second run timed, so that
// each meets the caches its own work left (as in its separate benchmark), not the other's.
// Reports the fill's time and the median of the pairs' ratios.
void BM_FillOverEngine(benchmark::State& state)
{
    if (!useDatabase(int(state.range(0)), state))
        return;
    EngineRun engine;
    if (!engine.open(int(state.range(0)), state))
        return;
    using Clock = std::chrono::steady_clock;
    auto fill = [] {
        window->fillList();
        benchmark::DoNotOptimize(window->workList->Rows());
    };
    std::vector<double> ratios;
    double engineTotal = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.run());
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(engine.run());
        const auto t1 = Clock::now();
        fill();
        const auto t2 = Clock::now();
        fill();
        const auto t3 = Clock::now();
        const double e = std::chrono::duration<double>(t1 - t0).count();
        const double f = std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(f);
        engineTotal += e;
        ratios.push_back(f / e);
    }
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    state.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["engine_ms"] = ratios.empty() ? 0 : engineTotal * 1000 / double(ratios.size());
}
}

// Each size's pair runs together, on the same open database.
BENCHMARK(BM_Engine)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Fill)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Query)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Engine)->Arg(200000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Fill)->Arg(200000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Query)->Arg(200000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Engine)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Fill)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Query)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FillOverEngine)->Arg(20000)->Arg(200000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    benchSetUp(dir);
    gFolder = qEnvironmentVariable("VELTRANE_BENCH_DIR", dir.path());
    QDir().mkpath(gFolder);
    // The window loads its lookups from the smallest database.
    ConnectionSettings s;
    s.database = databaseFile(kSizes[0]);
    if (!QFile::exists(s.database)) {
        QString err;
        if (!gConn.open(s, &err)) {
            fprintf(stderr, "%s\n", qPrintable(err));
            return 1;
        }
        applySchema(gConn);
        applyDemo(gConn, {"01"});
        fillDatabase(kSizes[0]);
        refreshStatistics(gConn);
        gConn.close();
    }
    QString err;
    if (!gConn.open(s, &err)) {
        fprintf(stderr, "%s\n", qPrintable(err));
        return 1;
    }
    openSize = kSizes[0];
    window = Forms::load<ReceptionWindow>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window->Unload();
    return 0;
}

// The first fill of a big list in a program just started: the repair statistics and the
// reception list of a department's whole history (300,000 orders of three years, a seventh with
// a 报修内容 wider than its column, a fiftieth with one of three lines), on SQLite and on
// PostgreSQL. Each measurement runs in a process started for it, as a user's first list runs in
// a program just opened: the benchmark starts itself again per run.
//
//   FirstFill/<list>/<db>   a pair per iteration, in turns: a process running the list's
//                           statement with the engine alone (every row stepped, every column
//                           read), then a process opening the window, pressing its search button
//                           (timed until the window has handled what the fill left for it: row
//                           heights, scroll range, painting), pressing it twice more in the same
//                           window (the refills), and closing the window.
//                           Reported: ms (first fill), engine_ms, ratio (first over engine, median
//                           of the pairs, ratio_lo/ratio_hi), refill_ms (the second refill),
//                           refill_ratio (over the engine), first_refill (first over refill, median
//                           of the pairs, first_refill_hi the highest); memory of the last pair:
//                           text_MB (the list's cells, UTF-16), fill_MB (resident growth of the
//                           first fill), growth (fill_MB / text_MB), refill_MB (what the refills
//                           add), kept_MB (resident memory after closing the window over the
//                           memory before opening it).
//   Windows/<db>            one process opening the statistics and the reception lists of the whole
//                           history, filling each twice, then the follow-up window (its list of
//                           the 100,000 closed orders not yet visited fills as it opens), and
//                           closing all three: start_MB, open_MB (all three open), closed_MB (all
//                           closed), kept_MB (closed - start), followup_rows.
//
// VELTRANE_BENCH_LOOK naming a folder: before the benchmarks, a process per list and database
// saves pictures of the window there (the first list, the refill, and Down held after it).
#include "bench_engine.h"
#include "order_history.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "repair/followup/followup_window.h"
#include "repair/lookups.h"
#include "repair/order_list.h"
#include "repair/order_store.h"
#include "repair/reception/reception_window.h"
#include "repair/statistics/statistics_store.h"
#include "repair/statistics/statistics_window.h"
#include <QApplication>
#include <QDateTimeEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <chrono>

namespace {
constexpr int kOrders = 300000;
const QDate kFirst(2024, 1, 1);
const QDate kLast(2026, 12, 31);

void fillDatabase()
{
    applyDemo(gConn, {"01"});
    fillOrderHistory(kOrders, kFirst, kLast);
}

enum class List { Statistics, Reception };
const char* listName(List l) { return l == List::Statistics ? "statistics" : "reception"; }

// The list's statement and values, as its window builds them.
QString listSql(List l, QVariantList& values)
{
    if (l == List::Statistics) {
        statistics::Filter f;
        f.deptCode = "D01";
        statistics::dayRange(f, kFirst, kLast);
        return statistics::listSql(f, values);
    }
    OrderFilter f;
    f.kind = OrderFilter::Months;
    f.today = Clock::today();
    f.from = kFirst;
    f.to = kLast;
    f.deptCode = RepairLookups::hasReceptionRight(gConn, currentIdentity()) ? QString() : gDeptCode;
    return OrderStore::listSql(f, values);
}

// A window of the list opened and shown, its period the whole history; its search button and grid.
struct ShownList {
    Form* window = nullptr;
    QPushButton* search = nullptr;
    FlexGrid* grid = nullptr;
};

ShownList openList(List l)
{
    ShownList s;
    if (l == List::Statistics) {
        auto* w = Forms::load<RepairStatisticsWindow>();
        w->resize(1600, 900);
        w->show();
        w->dateRangeOption->setChecked(true);
        w->fromBox->setDate(kFirst);
        w->toBox->setDate(kLast);
        s = {w, w->searchButton, w->orderGrid};
    } else {
        auto* w = Forms::load<ReceptionWindow>();
        w->resize(1600, 900);
        w->show();
        w->filterBar->options(1)->setChecked(true);
        w->filterBar->dates(0)->setDate(kFirst);
        w->filterBar->dates(1)->setDate(kLast);
        s = {w, w->filterBar->okButton, w->workList};
    }
    QCoreApplication::processEvents();
    return s;
}

void closeList(ShownList& s)
{
    s.window->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    s = {};
}

// The search button pressed, until the window has done what the fill left for it; ms.
double pressSearch(const ShownList& s)
{
    const auto t0 = std::chrono::steady_clock::now();
    s.search->click();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The UTF-16 size of every cell's text below the header, MB.
double textMb(const FlexGrid* g)
{
    qint64 units = 0;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        for (int c = 0; c < g->Cols(); ++c)
            units += g->TextMatrix(r, c).size();
    return double(units) * 2 / (1 << 20);
}

// ---- the processes measured -------------------------------------------------------------------

// The child's figures, one "name=value" each on a line of its own.
void tell(const char* name, double value) { printf("%s=%.3f\n", name, value); }

int runEngine(BenchDatabases& dbs, BenchDb db, List l)
{
    QVariantList values;
    const QString sql = listSql(l, values);
    EngineQuery engine(dbs, db, sql, values);
    if (!engine.error().isEmpty()) {
        fprintf(stderr, "%s\n", qPrintable(engine.error()));
        return 1;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const int rows = engine.run();
    tell("engine_ms", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    tell("rows", rows);
    return rows < 0 ? 1 : 0;
}

// `refills` false: the first fill alone (for a profile of it).
int runProgram(List l, bool refills = true)
{
    const double before = residentMb();
    ShownList s = openList(l);
    const double opened = residentMb();
    tell("first_ms", pressSearch(s));
    const double filled = residentMb();
    if (!refills)
        return 0;
    tell("rows", s.grid->Rows() - s.grid->FixedRows());
    tell("refill1_ms", pressSearch(s));
    tell("refill_ms", pressSearch(s));
    tell("refill_MB", residentMb() - filled);
    tell("text_MB", textMb(s.grid));
    tell("fill_MB", filled - opened);
    closeList(s);
    tell("kept_MB", residentMb() - before);
    return 0;
}

int runWindows()
{
    const double start = residentMb();
    ShownList a = openList(List::Statistics);
    pressSearch(a);
    ShownList b = openList(List::Reception);
    pressSearch(b);
    pressSearch(a);
    pressSearch(b);
    auto* f = Forms::load<FollowUpWindow>();
    f->resize(1600, 900);
    f->show();
    QCoreApplication::processEvents();
    ShownList c{f, nullptr, f->orderList};
    tell("followup_rows", c.grid->Rows() - c.grid->FixedRows());
    tell("open_MB", residentMb());
    closeList(a);
    closeList(b);
    closeList(c);
    const double closed = residentMb();
    tell("start_MB", start);
    tell("closed_MB", closed);
    tell("kept_MB", closed - start);
    return 0;
}

// The list filled, then filled again with Down held over a few hundred lines, as pictures of the
// window (VELTRANE_BENCH_LOOK names the folder): to look at the widths, heights and pictures.
int runLook(List l, BenchDb db)
{
    ShownList s = openList(l);
    pressSearch(s);
    const QString folder = qEnvironmentVariable("VELTRANE_BENCH_LOOK", "/tmp");
    const QString name = folder + "/" + listName(l) + "-" + benchDbName(db);
    s.window->grab().save(name + "-first.png");
    pressSearch(s);
    s.window->grab().save(name + "-refill.png");
    s.grid->setFocus();
    for (int i = 0; i < 300; ++i) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(s.grid, &down);
    }
    QCoreApplication::processEvents();
    s.window->grab().save(name + "-down.png");
    closeList(s);
    return 0;
}

// "--measure=<what>:<list>:<db>:<sqlite file>:<schema>": one measurement in this process.
int measure(const QString& arg)
{
    const QStringList p = arg.split(':');
    if (p.size() < 5)
        return 2;
    const List l = p[1] == "reception" ? List::Reception : List::Statistics;
    const BenchDb db = p[2] == "postgres" ? BenchDb::Postgres : BenchDb::Sqlite;
    BenchDatabases dbs("first_fill");
    dbs.attach(p[3], p[4]);
    if (!dbs.useDatabase(db))
        return 1;
    Clock::setFixed(QDateTime(kLast, QTime(18, 0)));
    if (p[0] == "engine")
        return runEngine(dbs, db, l);
    if (p[0] == "windows")
        return runWindows();
    if (p[0] == "look")
        return runLook(l, db);
    return runProgram(l, p[0] != "first");
}

// ---- the benchmark, in the starting process ---------------------------------------------------

QString self;

// One measuring process; its figures by name (empty when it failed).
std::map<QString, double> measured(const QString& what, List l, BenchDb db, const BenchDatabases& dbs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(self, {"--measure=" + QStringList{what, listName(l), benchDbName(db), dbs.sqliteFile(), dbs.serverSchema()}.join(':')});
    std::map<QString, double> out;
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return out;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (const qsizetype eq = line.indexOf('='); eq > 0)
            out[QString::fromUtf8(line.left(eq))] = line.mid(eq + 1).toDouble();
    return out;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_FirstFill(benchmark::State& state, const BenchDatabases& dbs, List l, BenchDb db)
{
    std::vector<double> first, engine, refill, ratios, refillRatios, firstRefill;
    std::map<QString, double> last;
    for (auto _ : state) {
        const auto e = measured("engine", l, db, dbs);
        const auto p = measured("program", l, db, dbs);
        if (e.empty() || p.empty()) {
            state.SkipWithError("a measuring process failed");
            return;
        }
        if (e.at("rows") != p.at("rows")) {
            state.SkipWithError("rows differ");
            return;
        }
        state.SetIterationTime(p.at("first_ms") / 1000.0);
        first.push_back(p.at("first_ms"));
        engine.push_back(e.at("engine_ms"));
        refill.push_back(p.at("refill_ms"));
        ratios.push_back(first.back() / engine.back());
        refillRatios.push_back(refill.back() / engine.back());
        firstRefill.push_back(first.back() / refill.back());
        last = p;
    }
    state.counters["rows"] = last["rows"];
    state.counters["ms"] = median(first);
    state.counters["engine_ms"] = median(engine);
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_lo"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_hi"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["refill_ms"] = median(refill);
    state.counters["refill_ratio"] = median(refillRatios);
    state.counters["first_refill"] = median(firstRefill);
    state.counters["first_refill_hi"] = *std::max_element(firstRefill.begin(), firstRefill.end());
    state.counters["text_MB"] = last["text_MB"];
    state.counters["fill_MB"] = last["fill_MB"];
    state.counters["growth"] = last["text_MB"] > 0 ? last["fill_MB"] / last["text_MB"] : 0;
    state.counters["refill_MB"] = last["refill_MB"];
    state.counters["kept_MB"] = last["kept_MB"];
}

void BM_Windows(benchmark::State& state, const BenchDatabases& dbs, BenchDb db)
{
    std::map<QString, double> m;
    for (auto _ : state) {
        m = measured("windows", List::Statistics, db, dbs);
        if (m.empty()) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        state.SetIterationTime(0.001);
    }
    for (const char* k : {"start_MB", "open_MB", "closed_MB", "kept_MB", "followup_rows"})
        state.counters[k] = m[k];
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--measure=")) {
            QTemporaryDir dir;
            benchSetUp(dir);
            return measure(QString::fromLocal8Bit(argv[i] + 10));
        }
    self = QCoreApplication::applicationFilePath();
    DatabaseBenchStart start("first_fill", fillDatabase);
    if (!start.ready)
        return 1;
    Clock::setFixed(QDateTime(kLast, QTime(18, 0)));
    fprintf(stderr, "orders: %d\n", kOrders);
    const BenchDatabases& dbs = start.databases;
    // Close the global connection: each measuring process opens its own.
    gConn.close();
    if (qEnvironmentVariableIsSet("VELTRANE_BENCH_LOOK"))
        for (BenchDb db : dbs.databases())
            for (List l : {List::Statistics, List::Reception})
                measured("look", l, db, dbs);
    for (BenchDb db : dbs.databases()) {
        // Pairs of processes: VELTRANE_BENCH_PAIRS, else three (a reception pair takes a minute).
        const int pairs = qEnvironmentVariableIsSet("VELTRANE_BENCH_PAIRS") ? benchPairs() : 3;
        for (List l : {List::Statistics, List::Reception})
            pairedBenchmark(std::string("FirstFill/") + listName(l) + "/" + benchDbName(db),
                            [&dbs, l, db](benchmark::State& s) { BM_FirstFill(s, dbs, l, db); })
                ->Iterations(pairs);
        benchmark::RegisterBenchmark((std::string("Windows/") + benchDbName(db)).c_str(),
                                     [&dbs, db](benchmark::State& s) { BM_Windows(s, dbs, db); })
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
    }
    return start.run(argc, argv);
}

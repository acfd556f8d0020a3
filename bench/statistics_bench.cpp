// The statistics list over one year of a large company: 1,000,000 orders of ten departments,
// 100,000 of them the chosen department's, on SQLite and on PostgreSQL.
//
//   Fill/<db>   the window filling its grid (query, stage texts, timeliness, row heights)
//               against the engine running the list's statement with the same values,
//               stepping every row and reading every column; resident memory after the run.
//               Before the pairs, the memory of the list: `text_MB` the texts its lines show
//               (UTF-16), `fill_MB` the resident growth of one fill after an empty list, `growth`
//               the one over the other, `refill_MB` what three more fills add.
//
// VELTRANE_BENCH_ONCE set: no pairs, one engine run and one fill per database, for counting
// instructions: under valgrind --tool=callgrind --collect-atstart=no each of the two is counted
// alone and written to a file of its own (callgrind.out.<pid>.<n>, "<db> engine" / "<db> fill").
#include "bench_engine.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "repair/statistics/statistics_store.h"
#include "repair/statistics/statistics_window.h"
#include <QApplication>
#include <QDateTimeEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {
constexpr int kOrders = 1000000;
constexpr int kDepartments = 10;
const QDate kYear(2026, 1, 1);

QString dept(int i) { return QString("D%1").arg(i % kDepartments + 1, 2, 10, QChar('0')); }

void fillDatabase()
{
    const QStringList contents = {"水龙头漏水", "客厅空调不制冷，外机有异响，业主希望下午上门", "楼道灯不亮",
                                  "卫生间地漏堵塞，地面积水，请尽快处理", "门禁刷卡无反应"};
    const QStringList places = {"自用部位", "公共部位", "电梯厅"};
    Transaction t(gConn);
    for (int d = 0; d < kDepartments; ++d)
        gConn.execute("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES (?, ?, ?)",
                      {dept(d), QString("第%1工程部").arg(d + 1), d});
    const QString sql =
        "INSERT INTO PG派工单 (编号, 流水号, 部门编号, 管理处, 报修人, 地址, 联系电话, 报修来源, 报修部位, 报修时间,"
        " 报修内容, 预约时间, 接待人, 派工日期, 派工人, 维修人, 维修开始时间, 是否销单, 销单日期, 维修完成, 是否回访,"
        " 回访时间, 评价, 回访结果, 撤消时间, 跟随单编号, 备注)"
        " VALUES (?, ?, ?, '01', ?, ?, '13905710001', ?, ?, ?, ?, ?, '李秀英', ?, '张伟', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const QVariant noTime(QMetaType(QMetaType::QDateTime));
    const QVariant noText(QMetaType(QMetaType::QString));
    for (int i = 1; i <= kOrders; ++i) {
        // Spread evenly over the year.
        const qint64 minute = qint64(i) * 365 * 24 * 60 / kOrders;
        const QDateTime reported = QDateTime(kYear, QTime(0, 0)).addSecs(minute * 60);
        const bool voided = i % 50 == 0;
        const bool dispatched = !voided && i % 7 != 0;
        const bool started = dispatched && i % 5 != 0;
        const bool closed = started && i % 3 != 0;
        const bool visited = closed && i % 2 == 0;
        const QDateTime start = reported.addSecs(60 * (10 + i % 60));
        // Some requesters and remarks run past the width laid out for their columns, which
        // widen to them.
        const QString requester = i % 70 == 0 ? QString("翠湖花园%1幢业主委员会").arg(i % 30 + 1) : QString("业主%1").arg(i % 5000);
        const QVariant remark = i % 130 == 0 ? QVariant(QString("业主不在家，约定%1日再上门").arg(i % 28 + 1)) : QVariant(noText);
        gConn.execute(sql, {QString("%1").arg(i, 8, 10, QChar('0')), i, dept(i), requester,
                            QString("翠湖花园%1幢%2室").arg(i % 30 + 1).arg(i % 1800 + 101),
                            i % 4 ? "业户报修" : "内部报修", places[i % places.size()], reported,
                            contents[i % contents.size()], i % 3 ? QVariant(reported.addSecs(3600)) : noTime,
                            dispatched ? QVariant(reported.addSecs(600)) : noTime,
                            dispatched ? QVariant(QString(i % 4 ? "0104" : "维保单位")) : noText,
                            started ? QVariant(start) : noTime, closed ? 1 : 0,
                            closed ? QVariant(QDateTime(reported.date().addDays(1), QTime(0, 0))) : noTime,
                            closed ? QVariant(i % 11 ? 1 : 0) : QVariant(QMetaType(QMetaType::Int)), visited ? 1 : 0,
                            visited ? QVariant(reported.addDays(2)) : noTime, closed ? QVariant("满意") : noText,
                            visited ? QVariant("很满意") : noText, voided ? QVariant(reported.addSecs(300)) : noTime,
                            noText, remark});
    }
    t.commit();
}

RepairStatisticsWindow* window = nullptr;

// The texts of the list's lines, in MB of UTF-16.
double shownTextMb(FlexGrid* g)
{
    qint64 units = 0;
    for (int r = 1; r < g->Rows(); ++r)
        for (int c = 0; c < g->Cols(); ++c)
            units += g->TextMatrix(r, c).size();
    return double(units) * 2 / (1024 * 1024);
}

// Lists the year, or an empty year when `empty`, as the user asks for it.
void listYear(bool empty)
{
    const QDate first = empty ? kYear.addYears(5) : kYear;
    window->fromBox->setDate(first);
    window->toBox->setDate(first.addYears(1).addDays(-1));
    window->listOrders();
}
statistics::Filter filter;
BenchDatabases* dbs = nullptr;

// `work` counted alone under callgrind, its counts written out as `name`; nothing elsewhere.
template <class Work>
auto counted(const std::string& name, Work&& work)
{
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    auto result = work();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(name.c_str());
    return result;
}

void BM_Fill(benchmark::State& state, BenchDb db)
{
    if (!dbs->useDatabase(db)) {
        state.SkipWithError("cannot open the database");
        return;
    }
    QVariantList values;
    const QString sql = statistics::listSql(filter, values);
    EngineQuery engine(*dbs, db, sql, values);
    if (!engine.error().isEmpty()) {
        state.SkipWithError(engine.error().toStdString().c_str());
        return;
    }
    listYear(true);
    const double before = residentMb();
    listYear(false);
    const double filled = residentMb();
    for (int i = 0; i < 3; ++i)
        listYear(false);
    const double refilled = residentMb();
    const double text = shownTextMb(window->orderGrid);
    runPaired(state, [&] { return engine.run(); },
              [] {
                  window->listOrders();
                  return window->orderGrid->Rows() - 1;
              });
    state.counters["rss_MB"] = residentMb();
    state.counters["text_MB"] = text;
    state.counters["fill_MB"] = filled - before;
    state.counters["growth"] = (filled - before) / text;
    state.counters["refill_MB"] = refilled - filled;
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    benchSetUp(dir);
    BenchDatabases databases("statistics");
    dbs = &databases;
    if (!databases.build(dir.path(), fillDatabase))
        return 1;
    Clock::setFixed(QDateTime(QDate(2026, 12, 31), QTime(18, 0)));
    setIdentity({"0101", "王建国", "D01", "第1工程部", "P0101", "工程部经理", "C1", "职能部门", "G1", "管理岗"});
    const double before = residentMb();
    window = Forms::load<RepairStatisticsWindow>();
    window->dateRangeOption->setChecked(true);
    filter.deptCode = "D01";
    statistics::dayRange(filter, kYear, QDate(2026, 12, 31));
    fprintf(stderr, "orders: %d, resident before the window: %.1f MB\n", kOrders, before);
    if (qEnvironmentVariableIsSet("VELTRANE_BENCH_ONCE")) {
        for (BenchDb db : databases.databases()) {
            if (!databases.useDatabase(db))
                continue;
            QVariantList values;
            const QString sql = statistics::listSql(filter, values);
            EngineQuery engine(databases, db, sql, values);
            listYear(true);
            const int engineRows = counted(std::string(benchDbName(db)) + " engine", [&] { return engine.run(); });
            counted(std::string(benchDbName(db)) + " fill", [] {
                listYear(false);
                return 0;
            });
            fprintf(stderr, "%s: engine %d rows, list %d\n", benchDbName(db), engineRows, window->orderGrid->Rows() - 1);
        }
        window->Unload();
        databases.dropServer();
        return 0;
    }
    for (BenchDb db : databases.databases())
        pairedBenchmark(std::string("Fill/") + benchDbName(db), [db](benchmark::State& s) { BM_Fill(s, db); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window->Unload();
    databases.dropServer();
    return 0;
}

// The statistics list of a department's whole history, 300,000 orders of three years listed at
// once, a seventh of them with a 报修内容 wider than its column and a fiftieth with one of three
// lines (lines of their own heights), on SQLite and on PostgreSQL.
//
//   FirstFill/<db>  查询 pressed in a window just opened and shown, timed until the window has
//                   handled what the fill left for it (row heights, scroll range, painting),
//                   against the engine running the list's statement with the same values,
//                   stepping every row and reading every column
//   Refill/<db>     查询 pressed again in the same window, timed the same way
//
// The first fill must stay as near a refill as the lists' targets ask: a window that sets the
// heights of its lines row by row, each finding its place again, is slow only the first time.
#include "bench_engine.h"
#include "order_history.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "repair/statistics/statistics_store.h"
#include "repair/statistics/statistics_window.h"
#include <QApplication>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
constexpr int kOrders = 300000;
const QDate kFirst(2024, 1, 1);
const QDate kLast(2026, 12, 31);

void fillDatabase()
{
    gConn.execute("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('D01', '第1工程部', 0)");
    fillOrderHistory(kOrders, kFirst, kLast);
}

RepairStatisticsWindow* window = nullptr;

// A window opened afresh and shown, its period the whole history.
void openWindow()
{
    if (window) {
        window->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    window = Forms::load<RepairStatisticsWindow>();
    window->resize(1600, 900);
    window->show();
    window->dateRangeOption->setChecked(true);
    window->fromBox->setDate(kFirst);
    window->toBox->setDate(kLast);
    QCoreApplication::processEvents();
}

// 查询 pressed, until the window has done what the fill left for it; the lines listed.
int listHistory()
{
    window->searchButton->click();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return window->orderGrid->Rows() - 1;
}

void BM_List(benchmark::State& state, BenchDatabases& dbs, BenchDb db, bool first)
{
    if (!dbs.useDatabase(db)) {
        state.SkipWithError("cannot open the database");
        return;
    }
    statistics::Filter filter;
    filter.deptCode = "D01";
    statistics::dayRange(filter, kFirst, kLast);
    QVariantList values;
    const QString sql = statistics::listSql(filter, values);
    EngineQuery engine(dbs, db, sql, values);
    if (!engine.error().isEmpty()) {
        state.SkipWithError(engine.error().toStdString().c_str());
        return;
    }
    openWindow();
    if (!first)
        listHistory();
    runPaired(state, [&] { return engine.run(); }, listHistory, first ? openWindow : std::function<void()>());
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DatabaseBenchStart start("statistics_history", fillDatabase);
    if (!start.ready)
        return 1;
    Clock::setFixed(QDateTime(kLast, QTime(18, 0)));
    setIdentity({"0101", "王建国", "D01", "第1工程部", "P0101", "工程部经理", "C1", "职能部门", "G1", "管理岗"});
    fprintf(stderr, "orders: %d\n", kOrders);
    BenchDatabases& dbs = start.databases;
    start.perDatabase("FirstFill", [&dbs](benchmark::State& s, BenchDb db) { BM_List(s, dbs, db, true); });
    start.perDatabase("Refill", [&dbs](benchmark::State& s, BenchDb db) { BM_List(s, dbs, db, false); });
    return start.run(argc, argv, [] {
        if (window)
            window->Unload();
    });
}

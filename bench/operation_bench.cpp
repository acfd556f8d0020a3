// The monitoring board at size: 2,000 monitored items (500 pieces of four items each) with
// today's day rows entered up to the current hour. Compares filling the board with running
// its two queries bare (every row stepped, every column read), in the same run; resident
// memory is reported.
#include "app/globals.h"
#include "operation/monitoring_board.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include "bench_support.h"
#include <benchmark/benchmark.h>

namespace {
constexpr int kPieces = 500;
constexpr int kItemsPerPiece = 4;

void fillDatabase()
{
    Transaction t(gConn);
    gConn.execute("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('D01', '工程部', 1)");
    const QDateTime today(Clock::today(), QTime(0, 0));
    for (int i = 1; i <= kPieces; ++i) {
        const QString code = QString("EQ%1").arg(i, 5, 10, QChar('0'));
        gConn.execute("INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 安放地点) VALUES ('D01', ?, ?, ?, ?)",
                      {QString("0%1").arg(i % 8 + 1), code, QString("设备%1号").arg(i), QString("%1号设备房").arg(i % 30 + 1)});
        for (int k = 0; k < kItemsPerPiece; ++k) {
            const qint64 item = gConn.insert("设备监控项目", {{"设备编号", code}, {"监控项目", QString("监控项目%1").arg(k + 1)}});
            QList<QPair<QString, QVariant>> row{{"项目ID", item}, {"日期", today}};
            for (int h = 0; h <= Clock::now().time().hour(); ++h)
                row << qMakePair(QString("状态%1").arg(h, 2, 10, QChar('0')), QVariant(int((item + h) % 4)));
            gConn.insert("设备监控表", row);
        }
    }
    t.commit();
}

MonitoringBoard* board = nullptr;

void BM_BoardBareQueries(benchmark::State& state)
{
    QStringList hours;
    for (int h = 0; h < 24; ++h)
        hours << QString("设备监控表.状态%1").arg(h, 2, 10, QChar('0'));
    const QString items = "SELECT 设备监控项目.ID, 设备监控项目.设备编号, 设备.名称, 设备监控项目.监控项目, 设备.安放地点"
                          " FROM 设备监控项目 INNER JOIN 设备 ON 设备监控项目.设备编号 = 设备.编号"
                          " WHERE 设备.部门编号 = ? ORDER BY 设备.类型, 设备.编号, 设备监控项目.ID";
    const QString days = "SELECT 设备监控表.ID, 设备监控表.项目ID, 设备监控表.日期, " + hours.join(", ") +
                         " FROM 设备监控表 INNER JOIN 设备监控项目 ON 设备监控表.项目ID = 设备监控项目.ID"
                         " INNER JOIN 设备 ON 设备监控项目.设备编号 = 设备.编号"
                         " WHERE 设备.部门编号 = ? AND 设备监控表.日期 = ?";
    const QDateTime today(Clock::today(), QTime(0, 0));
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const auto& [sql, values] : {std::pair{items, QVariantList{"D01"}}, std::pair{days, QVariantList{"D01", today}}}) {
            RowCursor r = gConn.rows(sql, values);
            const int n = r.columns().size();
            while (r.next()) {
                for (int c = 0; c < n; ++c)
                    benchmark::DoNotOptimize(r.value(c));
                ++rows;
            }
        }
    }
    state.counters["rows"] = rows;
}

void BM_BoardFill(benchmark::State& state)
{
    for (auto _ : state) {
        emit board->departmentBox->activated(0);
        benchmark::DoNotOptimize(board->lampGrid->Rows());
    }
    state.counters["rows"] = board->lampGrid->Rows() - MonitoringBoard::FirstItemRow;
    state.counters["rss_MB"] = residentMb();
}

}

BENCHMARK(BM_BoardBareQueries)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BoardFill)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!openBenchDatabase(dir, "operation_bench.db", fillDatabase))
        return 1;
    board = Forms::load<MonitoringBoard>();
    board->resize(1400, 800);
    if (board->departmentBox->count() == 0)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

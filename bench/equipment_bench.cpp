// The equipment register at size: 100,000 pieces in 2,000 categories (three levels). Compares
// building the ledger's tree with its two bare queries, and filling the statistics grid with
// its bare query, in the same run; resident memory is reported.
#include "app/department_tree.h"
#include "app/globals.h"
#include "equipment/equipment_store.h"
#include "equipment/ledger_window.h"
#include "equipment/statistics_window.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/schema.h"
#include "platform/treeview.h"
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include "bench_support.h"
#include <benchmark/benchmark.h>

namespace {
constexpr int kPieces = 100000;
constexpr int kTop = 20, kMiddle = 9, kLeaf = 10;   // 20 + 180 + 1,800 = 2,000 categories

void fillDatabase()
{
    Transaction t(gConn);
    gConn.execute("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('D01', '工程部', 1)");
    gConn.execute("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('D02', '客户服务部', 2)");
    QStringList leaves;
    const QString cat = "INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES (?, ?, ?, ?)";
    for (int a = 1; a <= kTop; ++a) {
        const QString top = QString("%1").arg(a, 2, 10, QChar('0'));
        gConn.execute(cat, {top, QString("系统%1").arg(a), QVariant(QMetaType(QMetaType::QString)), 0});
        for (int b = 1; b <= kMiddle; ++b) {
            const QString mid = top + QString::number(b);
            gConn.execute(cat, {mid, QString("设备组%1").arg(mid), top, 1});
            for (int c = 0; c < kLeaf; ++c) {
                const QString leaf = mid + QString::number(c);
                gConn.execute(cat, {leaf, QString("设备类%1").arg(leaf), mid, 2});
                leaves << leaf;
            }
        }
    }
    const QString sql = "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 型号, 规格, 品牌, 安放地点, 设备状态, 启用日期,"
                        " 所属设备编号, 报废日期, 设备供应商) VALUES ('D01', ?, ?, ?, 'ISG65-160', '标准型', '恒达', ?, ?, ?, ?, ?, '杭州设备公司')";
    for (int i = 1; i <= kPieces; ++i) {
        // Every tenth piece is a part of the piece before it; every fiftieth is scrapped.
        const bool part = i % 10 == 0;
        const bool scrapped = i % 50 == 7;
        gConn.execute(sql, {leaves[i % leaves.size()], QString("EQ%1").arg(i, 6, 10, QChar('0')),
                            QString("设备%1号").arg(i), QString("翠湖花园%1幢设备房").arg(i % 30 + 1),
                            scrapped ? "报废" : "正常", QDateTime(QDate(2019, 5, 1), QTime(0, 0)),
                            part ? QVariant(QString("EQ%1").arg(i - 1, 6, 10, QChar('0'))) : QVariant(QMetaType(QMetaType::QString)),
                            scrapped ? QVariant(QDateTime(QDate(2024, 1, 1), QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime))});
    }
    t.commit();
    refreshStatistics(gConn);
}

EquipmentLedgerWindow* ledger = nullptr;
EquipmentStatisticsWindow* stats = nullptr;

void BM_LedgerBareQueries(benchmark::State& state)
{
    int rows = 0;
    for (auto _ : state) {
        const RecordSet cats = gConn.query("SELECT 编号, 名称, 上级编号, 级别, 说明 FROM 设备类别 ORDER BY 级别, length(编号), 编号");
        const RecordSet eq = gConn.query("SELECT 编号, 名称, 类型, 所属设备编号, 报废日期 FROM 设备 WHERE 部门编号 = ? ORDER BY ID", {"D01"});
        rows = cats.count() + eq.count();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

void BM_LedgerTree(benchmark::State& state)
{
    QTreeWidgetItem* dept = ledger->departmentTree->node("$D01");
    for (auto _ : state) {
        ledger->chooseDepartment(dept);
        benchmark::DoNotOptimize(ledger->equipmentTree->nodeCount());
    }
    state.counters["nodes"] = ledger->equipmentTree->nodeCount();
    state.counters["rss_MB"] = residentMb();
}

void BM_StatisticsBareQuery(benchmark::State& state)
{
    equipment::StatisticsFilter f;
    f.departments = {"D01", "D02"};
    int rows = 0;
    for (auto _ : state) {
        const RecordSet rs = equipment::statistics(gConn, f);
        rows = rs.count();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

void BM_StatisticsGrid(benchmark::State& state)
{
    for (auto _ : state) {
        stats->countButton->click();
        benchmark::DoNotOptimize(stats->resultGrid->Rows());
    }
    state.counters["rows"] = stats->resultGrid->Rows() - 1;
    state.counters["rss_MB"] = residentMb();
}
}

BENCHMARK(BM_LedgerBareQueries)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LedgerTree)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StatisticsBareQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StatisticsGrid)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!openBenchDatabase(dir, "equipment.db", fillDatabase))
        return 1;
    const double before = residentMb();
    ledger = Forms::load<EquipmentLedgerWindow>();
    stats = Forms::load<EquipmentStatisticsWindow>();
    stats->allDepartmentsCheck->click();   // every department
    fprintf(stderr, "pieces: %d, categories: %d, resident before the windows: %.1f MB, after opening: %.1f MB\n",
            kPieces, kTop * (1 + kMiddle * (1 + kLeaf)), before, residentMb());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The equipment register at size: 100,000 pieces in 2,000 categories (three levels), on SQLite
// and on PostgreSQL.
//
//   Ledger/<db>       the ledger building its tree of the department's pieces against the
//                     engine running the tree's two statements (categories, pieces)
//   Statistics/<db>   the statistics grid of every department against the engine running the
//                     grid's statement with its values
// each stepping every row and reading every column; resident memory after the run.
#include "bench_engine.h"
#include "app/department_tree.h"
#include "app/globals.h"
#include "equipment/equipment_store.h"
#include "equipment/ledger_window.h"
#include "equipment/statistics_window.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/treeview.h"
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>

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
}

EquipmentLedgerWindow* ledger = nullptr;
EquipmentStatisticsWindow* stats = nullptr;
BenchDatabases* dbs = nullptr;

// The statistics' statement for both departments, a copy of the one the store builds inside its
// read: the grid's rows are counted against the engine's, so a drift stops the benchmark.
const char* const kStatistics =
    "SELECT SL.名称 AS 设备类型, SB.编号, SB.名称, SB.型号, SB.规格, SB.品牌, SB.主要技术指标, SB.安放地点, SB.启用日期,"
    " SB.保修截止日期, SB.使用年限, SB.保养周期, SB.保养周期单位, SB.设备状态, SB.设备供应商"
    " FROM 设备 SB INNER JOIN 设备类别 SL ON SB.类型 = SL.编号 WHERE SB.部门编号 IN (?, ?) ORDER BY SB.ID";

void BM_Ledger(benchmark::State& state, BenchDb db)
{
    if (!dbs->useDatabase(db)) {
        state.SkipWithError("cannot open the database");
        return;
    }
    // The tree's two statements as the store runs them.
    QVariantList pieceValues;
    const QString piecesSql = equipment::departmentEquipmentSql("D01", {}, pieceValues);
    EngineQuery categories(*dbs, db, equipment::categoriesSql(gConn), {});
    EngineQuery pieces(*dbs, db, piecesSql, pieceValues);
    if (!categories.error().isEmpty() || !pieces.error().isEmpty()) {
        state.SkipWithError((categories.error() + pieces.error()).toStdString().c_str());
        return;
    }
    QTreeWidgetItem* dept = ledger->departmentTree->node("$D01");
    runPaired(state, [&] { return categories.run() + pieces.run(); },
              [&] {
                  ledger->chooseDepartment(dept);
                  return -1;   // tree nodes, not rows: the statements above are the store's own
              });
    state.counters["nodes"] = ledger->equipmentTree->nodeCount();
    state.counters["rss_MB"] = residentMb();
}

void BM_Statistics(benchmark::State& state, BenchDb db)
{
    if (!dbs->useDatabase(db)) {
        state.SkipWithError("cannot open the database");
        return;
    }
    EngineQuery engine(*dbs, db, kStatistics, {"D01", "D02"});
    if (!engine.error().isEmpty()) {
        state.SkipWithError(engine.error().toStdString().c_str());
        return;
    }
    runPaired(state, [&] { return engine.run(); },
              [] {
                  stats->countButton->click();
                  return stats->resultGrid->Rows() - 1;
              });
    state.counters["rss_MB"] = residentMb();
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    benchSetUp(dir);
    BenchDatabases databases("equipment");
    dbs = &databases;
    if (!databases.build(dir.path(), fillDatabase))
        return 1;
    const double before = residentMb();
    ledger = Forms::load<EquipmentLedgerWindow>();
    stats = Forms::load<EquipmentStatisticsWindow>();
    stats->allDepartmentsCheck->click();   // every department
    fprintf(stderr, "pieces: %d, categories: %d, resident before the windows: %.1f MB, after opening: %.1f MB\n",
            kPieces, kTop * (1 + kMiddle * (1 + kLeaf)), before, residentMb());
    for (BenchDb db : databases.databases()) {
        pairedBenchmark(std::string("Ledger/") + benchDbName(db), [db](benchmark::State& s) { BM_Ledger(s, db); });
        pairedBenchmark(std::string("Statistics/") + benchDbName(db), [db](benchmark::State& s) { BM_Statistics(s, db); });
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    databases.dropServer();
    return 0;
}

// Closing an order with 20 warehouse lines against a stock ledger of 50,000 and of 500,000
// receipt-detail lines (the same run, two databases), and the requisition list of a department
// with 100,000 open requisitions compared with its bare query.
//
// The larger ledger is the smaller one ten times over: ten times the materials, each with the
// same history of 50 receipt lines of which 45 are used up. The look-ups of a closing then stay
// as cheap as the indexes make them, whatever the size of the whole ledger.
#include "bench_support.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/schema.h"
#include "repair/closing_store.h"
#include "repair/requisition_window.h"
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kLotsPerMaterial = 50;
constexpr int kUsedUp = 45;
constexpr int kLinesPerOrder = 20;
constexpr int kRequisitions = 100000;

QString material(int m) { return QString("M%1").arg(m, 6, 10, QChar('0')); }

// A ledger of `materials` x 50 receipt-detail lines in two warehouses.
void fillLedger(Connection& c, int materials)
{
    Transaction t(c);
    c.execute("INSERT INTO KC仓库设置 (仓库编号, 仓库名称) VALUES ('K01', '工程部仓库')");
    c.execute("INSERT INTO KC仓库设置 (仓库编号, 仓库名称) VALUES ('K02', '备件库')");
    c.execute("INSERT INTO 编码规则 (编号, 名称, 文头, 是否含年, 是否含月, 流水号位数) VALUES ('物资管理', '领用单', 'LY', 1, 1, 6)");
    const QDate start(2020, 1, 1);
    for (int m = 0; m < materials; ++m) {
        c.execute("INSERT INTO KC材料设置 (材料编号, 材料名称, 规格型号, 计量单位) VALUES (?, ?, 'X', '个')",
                  {material(m), QString("材料%1").arg(m)});
        for (int l = 0; l < kLotsPerMaterial; ++l) {
            const QString receipt = QString("R%1-%2").arg(m).arg(l);
            c.execute("INSERT INTO KC入库单 (入库单编号, 仓库编号, 材料编号, 入库日期) VALUES (?, ?, ?, ?)",
                      {receipt, m % 2 ? QString("K02") : QString("K01"), material(m), QDateTime(start.addDays(l * 30), QTime(8, 0))});
            c.execute("INSERT INTO KC入库单详细 (入库单编号, 统一采购, 数量, 领用, 单价) VALUES (?, 1, 1000, ?, ?)",
                      {receipt, l < kUsedUp ? 1000 : 0, 5.0 + (l % 7) * 0.25});
        }
    }
    t.commit();
}

struct Ledger {
    std::unique_ptr<Connection> conn;
    int materials = 0;
    int nextOrder = 1;
};
Ledger ledgers[2];

// A dispatched order with 20 warehouse lines of different materials.
qint64 newOrder(Ledger& l, QString& number)
{
    const int n = l.nextOrder++;
    number = QString("%1").arg(n, 8, 10, QChar('0'));
    Connection& c = *l.conn;
    Transaction t(c);
    const qint64 id = c.insert("PG派工单", {{"编号", number}, {"流水号", n}, {"部门编号", "D01"}, {"报修人", "业主"},
                                            {"派工日期", QDateTime(QDate(2026, 12, 1), QTime(9, 0))}, {"维修人", "0104"},
                                            {"是否销单", 0}, {"是否回访", 0}});
    for (int i = 0; i < kLinesPerOrder; ++i) {
        const int m = (n * 37 + i * 101) % l.materials;
        c.execute("INSERT INTO PG维修材料清单 (派工单编号, 材料来源, 材料编号, 材料名称, 数量, 仓库) VALUES (?, '仓库领用', ?, ?, 1, ?)",
                  {number, material(m), QString("材料%1").arg(m), m % 2 ? QString("K02 备件库") : QString("K01 工程部仓库")});
    }
    t.commit();
    return id;
}

void BM_CloseOrder(benchmark::State& state)
{
    Ledger& l = ledgers[state.range(0)];
    Identity who;
    who.userCode = "0101";
    who.deptCode = "D01";
    who.deptName = "工程部";
    for (auto _ : state) {
        state.PauseTiming();
        Closing::ClosingInput in;
        in.orderId = newOrder(l, in.number);
        in.finish = QDateTime(QDate(2026, 12, 13), QTime(9, 0));
        in.today = QDate(2026, 12, 13);
        in.assessment.fundSource = "物业公司承担";
        in.worker = "0104";
        state.ResumeTiming();
        const Closing::ClosingOutcome out = Closing::closeOrder(*l.conn, in, who);
        if (out.kind != Closing::ClosingOutcome::Closed || out.requisitions.size() != kLinesPerOrder)
            state.SkipWithError("the order was not closed");
    }
    state.counters["detail_lines"] = l.materials * kLotsPerMaterial;
}

RequisitionWindow* listWindow = nullptr;

void BM_RequisitionBareQuery(benchmark::State& state)
{
    Requisitions::Filter f;
    f.dept = "D01";
    QVariantList values;
    const QString sql = Requisitions::listSql(f, values);
    int rows = 0;
    for (auto _ : state) {
        const RecordSet rs = gConn.query(sql, values);
        rows = rs.count();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

void BM_RequisitionRows(benchmark::State& state)
{
    Requisitions::Filter f;
    f.dept = "D01";
    for (auto _ : state)
        benchmark::DoNotOptimize(Requisitions::list(gConn, f).size());
}

void BM_RequisitionList(benchmark::State& state)
{
    for (auto _ : state) {
        listWindow->search();
        benchmark::DoNotOptimize(listWindow->requisitionGrid->Rows());
    }
    state.counters["rows"] = listWindow->requisitionGrid->Rows() - 1;
}

void fillRequisitions(Connection& c)
{
    Transaction t(c);
    c.execute("INSERT INTO 员工档案 (工号, 姓名) VALUES ('0104', '刘洋')");
    for (int i = 1; i <= kRequisitions + 20000; ++i) {
        // A fifth of the other department's slips are in the same table.
        const bool ours = i <= kRequisitions;
        c.execute("INSERT INTO KC领用单 (领用单编号, 流水号, 仓库编号, 部门编号, 领用人工号, 材料编号, 材料名称, 规格, 单位, 领出数量,"
                  " 维修单编号, 提交日期) VALUES (?, ?, 'K01', ?, '0104', ?, ?, 'X', '个', 2, ?, ?)",
                  {QString("LY-202612-%1").arg(i, 6, 10, QChar('0')), i, ours ? QString("D01") : QString("D02"), material(i % 1000),
                   QString("材料%1").arg(i % 1000), QString("%1").arg(i / 3, 8, 10, QChar('0')),
                   QDateTime(QDate(2026, 1, 1).addDays(i % 340), QTime(0, 0))});
    }
    t.commit();
}
}

BENCHMARK(BM_CloseOrder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RequisitionBareQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RequisitionRows)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RequisitionList)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    benchSetUp(dir);
    const int sizes[2] = {1000, 10000};   // materials: 50,000 and 500,000 detail lines
    for (int i = 0; i < 2; ++i) {
        ConnectionSettings s;
        s.database = dir.path() + QString("/ledger%1.db").arg(i);
        ledgers[i].conn = std::make_unique<Connection>();
        QString err;
        if (!ledgers[i].conn->open(s, &err)) {
            fprintf(stderr, "%s\n", qPrintable(err));
            return 1;
        }
        applySchema(*ledgers[i].conn);
        ledgers[i].materials = sizes[i];
        fillLedger(*ledgers[i].conn, sizes[i]);
        fprintf(stderr, "ledger %d: %d receipt-detail lines\n", i,
                ledgers[i].conn->scalar("SELECT COUNT(*) FROM KC入库单详细").toInt());
    }
    ConnectionSettings s;
    s.database = dir.path() + "/requisitions.db";
    QString err;
    if (!gConn.open(s, &err)) {
        fprintf(stderr, "%s\n", qPrintable(err));
        return 1;
    }
    applySchema(gConn);
    fillRequisitions(gConn);
    listWindow = Forms::load<RequisitionWindow>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    listWindow->Unload();
    return 0;
}

// Closing an order of 20 warehouse lines as the stock history grows, and the requisition list of
// a department with 100,000 open requisitions, on SQLite and on PostgreSQL.
//
//   Closing/<db>        the same order closed on two ledgers of 1,000 materials, one with 50
//                       receipt lines per material and one with 500 (45 and 495 used up, five
//                       in stock each), in turns: the median ratio 500/50 and its spread show
//                       whether a closing still grows with the history of used-up lots.
//   Lots/<lots>/<db>    the closing's look-up of the 20 materials' lots in stock (the store's
//                       statement through the program's connection) against the engine alone.
//   Requisitions/<db>   the list window filling its grid against the engine running the list's
//                       statement with its values.
#include "bench_engine.h"
#include "app/globals.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "repair/closing/closing_store.h"
#include "repair/closing/requisition_store.h"
#include "repair/closing/requisition_window.h"
#include "repair/closing/stock_store.h"
#include <QApplication>
#include <QTemporaryDir>
#include <memory>

namespace {
constexpr int kMaterials = 1000;
constexpr int kInStock = 5;
constexpr int kLinesPerOrder = 20;
constexpr int kRequisitions = 100000;
const int kLots[2] = {50, 500};

QString material(int m) { return QString("M%1").arg(m, 6, 10, QChar('0')); }
QString warehouseOf(int m) { return m % 2 ? QStringLiteral("K02") : QStringLiteral("K01"); }

// 1,000 materials in two warehouses, each with `lots` receipts a month apart of which the last
// five are in stock. A receipt's lines come in receipt order, all materials at a time, so a
// material's lines lie scattered over the table as a real history's do.
void fillLedger(int lots)
{
    Connection& c = gConn;
    Transaction t(c);
    c.execute("INSERT INTO KC仓库设置 (仓库编号, 仓库名称) VALUES ('K01', '工程部仓库')");
    c.execute("INSERT INTO KC仓库设置 (仓库编号, 仓库名称) VALUES ('K02', '备件库')");
    c.execute("INSERT INTO 编码规则 (编号, 名称, 文头, 是否含年, 是否含月, 流水号位数) VALUES ('物资管理', '领用单', 'LY', 1, 1, 6)");
    const QString numbers = "WITH RECURSIVE m(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM m WHERE i + 1 < ?) ";
    c.execute(numbers + "INSERT INTO KC材料设置 (材料编号, 材料名称, 规格型号, 计量单位)"
                        " SELECT printf('M%06d', i), '材料' || i, 'X', '个' FROM m",
              {kMaterials});
    const QDate start(1990, 1, 1);
    for (int l = 0; l < lots; ++l) {
        const QString tag = QString("-%1").arg(l);
        c.execute(numbers + "INSERT INTO KC入库单 (入库单编号, 仓库编号, 材料编号, 入库日期)"
                            " SELECT 'R' || i || ?, CASE i % 2 WHEN 1 THEN 'K02' ELSE 'K01' END, printf('M%06d', i), ? FROM m",
                  {kMaterials, tag, QDateTime(start.addMonths(l), QTime(8, 0))});
        c.execute(numbers + "INSERT INTO KC入库单详细 (入库单编号, 统一采购, 数量, 领用, 单价)"
                            " SELECT 'R' || i || ?, 1, 1000, ?, ? FROM m",
                  {kMaterials, tag, l < lots - kInStock ? 1000 : 0, 5.0 + (l % 7) * 0.25});
    }
    t.commit();
}

struct Ledger {
    std::unique_ptr<BenchDatabases> dbs;
    std::unique_ptr<Connection> conn[2];   // sqlite, postgres
};
Ledger ledgers[2];
// The next order's number on both ledgers (kept databases hold the orders of earlier runs).
int nextOrder = 1;

Connection& ledgerConnection(int ledger, BenchDb db) { return *ledgers[ledger].conn[db == BenchDb::Sqlite ? 0 : 1]; }

// The materials of order n: 20 different ones, the same on both ledgers.
int orderMaterial(int n, int i) { return (n * 37 + i * 101) % kMaterials; }

// A dispatched order with 20 warehouse lines; its closing input.
Closing::ClosingInput newOrder(Connection& c, int n)
{
    Closing::ClosingInput in;
    in.number = QString("%1").arg(n, 8, 10, QChar('0'));
    Transaction t(c);
    in.orderId = c.insert("PG派工单", {{"编号", in.number}, {"流水号", n}, {"部门编号", "D01"}, {"报修人", "业主"},
                                       {"派工日期", QDateTime(QDate(2026, 12, 1), QTime(9, 0))}, {"维修人", "0104"},
                                       {"是否销单", 0}, {"是否回访", 0}});
    for (int i = 0; i < kLinesPerOrder; ++i) {
        const int m = orderMaterial(n, i);
        c.execute("INSERT INTO PG维修材料清单 (派工单编号, 材料来源, 材料编号, 材料名称, 数量, 仓库) VALUES (?, '仓库领用', ?, ?, 1, ?)",
                  {in.number, material(m), QString("材料%1").arg(m), warehouseOf(m) + (m % 2 ? " 备件库" : " 工程部仓库")});
    }
    t.commit();
    in.finish = QDateTime(QDate(2026, 12, 13), QTime(9, 0));
    in.today = QDate(2026, 12, 13);
    in.assessment.fundSource = "物业公司承担";
    in.worker = "0104";
    return in;
}

Identity closer()
{
    Identity who;
    who.userCode = "0101";
    who.deptCode = "D01";
    who.deptName = "工程部";
    return who;
}

// The same order (same number, same materials) closed on the short and on the long history.
void BM_Closing(benchmark::State& state, BenchDb db)
{
    using Clock = std::chrono::steady_clock;
    const Identity who = closer();
    std::vector<double> ms[2], ratios;
    for (auto _ : state) {
        double took[2] = {0, 0};
        const int n = nextOrder++;
        for (int l = 0; l < 2; ++l) {
            Connection& c = ledgerConnection(l, db);
            const Closing::ClosingInput in = newOrder(c, n);
            const auto t0 = Clock::now();
            const Closing::ClosingOutcome out = Closing::closeOrder(c, in, who);
            took[l] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            if (out.kind != Closing::ClosingOutcome::Closed || out.requisitions.size() != kLinesPerOrder) {
                state.SkipWithError(("the order was not closed: " + out.message.toStdString()).c_str());
                return;
            }
            ms[l].push_back(took[l]);
        }
        state.SetIterationTime(took[1] / 1000.0);
        ratios.push_back(took[1] / took[0]);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["ms_50"] = median(ms[0]);
    state.counters["ms_500"] = median(ms[1]);
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_lo"] = ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_hi"] = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
}

// The lots in stock of one order's 20 materials, read in a transaction as the closing reads
// them (and rolled back): the program's connection against the engine.
void BM_Lots(benchmark::State& state, int ledger, BenchDb db)
{
    Connection& c = ledgerConnection(ledger, db);
    const QString sql = Stock::lotsSql(c.dialect().driver());
    QList<QVariantList> values;
    for (int i = 0; i < kLinesPerOrder; ++i) {
        const int m = orderMaterial(1, i);
        values << QVariantList{material(m), warehouseOf(m)};
    }
    EngineQuery engine(*ledgers[ledger].dbs, db, sql, values.first());
    if (!engine.error().isEmpty()) {
        state.SkipWithError(engine.error().toStdString().c_str());
        return;
    }
    runPaired(
        state,
        [&] {
            int rows = 0;
            engine.command("BEGIN");
            for (const QVariantList& v : values)
                rows += engine.run(v);
            engine.command("ROLLBACK");
            return rows;
        },
        [&] {
            int rows = 0;
            Transaction t(c);
            for (const QVariantList& v : values)
                rows += c.query(sql, v).count();
            return rows;
        });
}

BenchDatabases* requisitionDbs = nullptr;
RequisitionWindow* listWindow = nullptr;

void fillRequisitions()
{
    Transaction t(gConn);
    gConn.execute("INSERT INTO 员工档案 (工号, 姓名) VALUES ('0104', '刘洋')");
    for (int i = 1; i <= kRequisitions + 20000; ++i) {
        // A fifth of the other department's slips are in the same table.
        const bool ours = i <= kRequisitions;
        gConn.execute("INSERT INTO KC领用单 (领用单编号, 流水号, 仓库编号, 部门编号, 领用人工号, 材料编号, 材料名称, 规格, 单位, 领出数量,"
                      " 维修单编号, 提交日期) VALUES (?, ?, 'K01', ?, '0104', ?, ?, 'X', '个', 2, ?, ?)",
                      {QString("LY-202612-%1").arg(i, 6, 10, QChar('0')), i, ours ? QString("D01") : QString("D02"),
                       material(i % 1000), QString("材料%1").arg(i % 1000), QString("%1").arg(i / 3, 8, 10, QChar('0')),
                       QDateTime(QDate(2026, 1, 1).addDays(i % 340), QTime(0, 0))});
    }
    t.commit();
}

void BM_Requisitions(benchmark::State& state, BenchDb db)
{
    if (!requisitionDbs->useDatabase(db)) {
        state.SkipWithError("cannot open the database");
        return;
    }
    Requisitions::Filter f;
    f.dept = "D01";
    QVariantList values;
    const QString sql = Requisitions::listSql(f, values);
    EngineQuery engine(*requisitionDbs, db, sql, values);
    if (!engine.error().isEmpty()) {
        state.SkipWithError(engine.error().toStdString().c_str());
        return;
    }
    runPaired(state, [&] { return engine.run(); },
              [] {
                  listWindow->search();
                  return listWindow->requisitionGrid->Rows() - 1;
              });
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    benchSetUp(dir);
    for (int l = 0; l < 2; ++l) {
        ledgers[l].dbs = std::make_unique<BenchDatabases>(QString("closing_lots%1").arg(kLots[l]));
        if (!ledgers[l].dbs->build(dir.path(), [l] { fillLedger(kLots[l]); }))
            return 1;
        gConn.close();
        for (BenchDb db : ledgers[l].dbs->databases()) {
            auto& c = ledgers[l].conn[db == BenchDb::Sqlite ? 0 : 1];
            c = std::make_unique<Connection>();
            QString err;
            if (!c->open(ledgers[l].dbs->settings(db), &err)) {
                fprintf(stderr, "%s\n", qPrintable(err));
                return 1;
            }
        }
        nextOrder = std::max(nextOrder, ledgers[l].conn[0]->scalar("SELECT MAX(流水号) FROM PG派工单").toInt() + 1);
    }
    BenchDatabases requisitions("requisitions");
    requisitionDbs = &requisitions;
    if (!requisitions.build(dir.path(), fillRequisitions))
        return 1;
    listWindow = Forms::load<RequisitionWindow>();

    for (BenchDb db : requisitions.databases()) {
        const std::string name = benchDbName(db);
        benchmark::RegisterBenchmark(("Closing/" + name).c_str(), BM_Closing, db)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(std::max(15, benchPairs()));
        for (int l = 0; l < 2; ++l)
            pairedBenchmark("Lots/" + std::to_string(kLots[l]) + "/" + name, [l, db](benchmark::State& s) { BM_Lots(s, l, db); });
        pairedBenchmark("Requisitions/" + name, [db](benchmark::State& s) { BM_Requisitions(s, db); });
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    listWindow->Unload();
    for (Ledger& l : ledgers) {
        l.conn[0].reset();
        l.conn[1].reset();
        l.dbs->dropServer();
    }
    return 0;
}

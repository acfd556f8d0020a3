// The repair work lists of a department as history grows: 20,000 and 1,000,000 stored orders, of
// which the same 5,000 wait for closing, 5,000 for their follow-up visit and 5,000 for the
// manager's confirmation, on SQLite and on PostgreSQL.
//
//   Closing/<orders>/<db>        the closing window's work list (刷新) filling its grid
//   FollowUp/<orders>/<db>       the follow-up window's list of unvisited orders filling its grid
//   Confirmation/<orders>/<db>   the confirmation window's list of unconfirmed orders filling its grid
//
// each against the engine running the same statements with the same values, stepping every row
// and reading every column; <1000000> against <20000> shows whether a list grows with history.
// For the follow-up and confirmation lists the engine runs the list's statement alone. 刷新 of
// the closing window reads its look-ups, then the list, then the push address; the engine runs,
// each prepared once and taken from the store that runs it: the repair staff, the labour price,
// the repair item categories and items, the stock materials and their categories, the
// warehouses, the material uses and their accounts, the closers, the repair fee item, the
// receipt books of the department and of each department sharing its books (found once before
// the pairs, as the store finds them; none in this data), the sharing itself, the list, the push
// address: 15 statements, as many as the server logs for one 刷新. On SQLite each case first
// counts the statements one 刷新 starts and stops when the engine's are not as many (a look-up
// added to the window and not here). The pair compares the list's rows; a look-up that fails
// stops the benchmark.
#include "bench_engine.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "repair/closing/closing_store.h"
#include "repair/closing/closing_window.h"
#include "repair/confirmation/confirm_window.h"
#include "repair/followup/followup_store.h"
#include "repair/followup/followup_window.h"
#include "repair/order_store.h"
#include "widgets/material_lookups.h"
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <memory>

namespace {
constexpr int kWaiting = 5000;   // in each of the three lists
// VELTRANE_BENCH_ORDERS names one of them to build and run alone.
std::vector<int> sizes()
{
    const std::vector<int> all = {20000, 1000000};
    const int one = qEnvironmentVariableIntValue("VELTRANE_BENCH_ORDERS");
    return std::find(all.begin(), all.end(), one) != all.end() ? std::vector<int>{one} : all;
}
const std::vector<int> kSizes = sizes();

std::map<int, std::unique_ptr<BenchDatabases>> databases;

// Orders by stage: the last 15,000 wait in turns for closing, visit and confirmation; the older
// ones are confirmed history, a quarter of them another department's.
void fillDatabase(int orders)
{
    const QStringList contents = {"水龙头漏水", "客厅空调不制冷，外机有异响", "楼道灯不亮",
                                  "卫生间地漏堵塞\r\n地面积水\r\n请尽快处理", "门禁刷卡无反应"};
    Transaction t(gConn);
    const QString sql =
        "INSERT INTO PG派工单 (编号, 流水号, 部门编号, 部门名称, 管理处, 报修人, 地址, 联系电话, 报修来源, 报修部位, 报修时间,"
        " 报修内容, 预约时间, 接待人, 保修, 费用自理, 上级派工, 派工日期, 派工人, 维修人, 维修开始时间, 维修结束时间, 是否销单,"
        " 销单日期, 维修完成, 未完成原因, 是否签字, 评价, 建议, 人工费, 材料费, 发票号码, 是否回访, 回访时间, 回访人, 回访方式,"
        " 回访结果, 确认时间)"
        " VALUES (?, ?, ?, '工程部', '01', ?, ?, '13905710001', ?, '自用部位', ?, ?, ?, '李秀英', 0, ?, 0, ?, '张伟', ?, ?, ?, ?,"
        " ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const QVariant noTime{QMetaType(QMetaType::QDateTime)};
    const QVariant noText{QMetaType(QMetaType::QString)};
    const QVariant noNumber{QMetaType(QMetaType::Double)};
    const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
    for (int i = 1; i <= orders; ++i) {
        const bool waiting = i > orders - 3 * kWaiting;
        const int stage = waiting ? i % 3 : 3;   // 0 closing, 1 visit, 2 confirmation, 3 done
        const QDateTime reported = start.addSecs(qint64(i) * 900);
        const QDateTime dispatched = reported.addSecs(1800);
        const bool closed = stage > 0;
        const bool visited = stage > 1;
        const bool done = i % 9 != 0;
        gConn.execute(sql, {QString("%1").arg(i, 8, 10, QChar('0')), i, !waiting && i % 4 == 0 ? "D02" : "D01",
                            QString("业主%1").arg(i % 5000), QString("翠湖花园%1幢%2室").arg(i % 30 + 1).arg(i % 1800 + 101),
                            i % 5 ? "业户报修" : "内部报修", reported, contents[i % contents.size()], reported.addSecs(3600),
                            i % 2, dispatched, i % 4 ? QVariant("0104") : QVariant("维保单位"), dispatched.addSecs(3600),
                            closed ? QVariant(dispatched.addSecs(7200)) : noTime, closed ? 1 : 0,
                            closed ? QVariant(dispatched.addDays(1)) : noTime, closed ? QVariant(done ? 1 : 0) : QVariant(),
                            closed && !done ? QVariant("缺少配件") : noText, closed ? 1 : 0, closed ? QVariant("满意") : noText,
                            closed && i % 7 == 0 ? QVariant("希望提前电话联系") : noText,
                            closed ? QVariant(30.0 + i % 5 * 10) : noNumber, closed ? QVariant(12.5 + i % 3) : noNumber,
                            closed && i % 2 ? QVariant(QString("FP%1").arg(i)) : noText, visited ? 1 : 0,
                            visited ? QVariant(dispatched.addDays(2)) : noTime, visited ? QVariant("王建国") : noText,
                            visited ? QVariant("电话回访") : noText, visited ? QVariant("很满意") : noText,
                            stage == 3 ? QVariant(dispatched.addDays(3)) : noTime});
    }
    t.commit();
}

ClosingWindow* closing = nullptr;
FollowUpWindow* followUp = nullptr;
ConfirmationWindow* confirmation = nullptr;

// The list's statement alone, its rows counted.
template <QString (*sql)(const QString& dept, QVariantList& values)>
void listOnly(EngineQueries& q)
{
    QVariantList values;
    const QString text = sql(gDeptCode, values);
    q.add(text, {values}, true);
}

// What one 刷新 of the closing window reads, on gConn's database.
void closingRefresh(EngineQueries& q)
{
    const QString& dept = gDeptCode;
    const QDate today = Clock::today();
    QVariantList v;
    const auto add = [&](const QString& sql, bool counted = false) {
        q.add(sql, {v}, counted);
        v.clear();
    };
    add(Closing::repairStaffSql(dept, v));
    add(Closing::labourPriceSql(dept, today, v));
    add(Closing::repairCategoriesSql(gConn.dialect()));
    add(Closing::repairItemsSql(gConn.dialect(), today, v));
    add(MaterialLookups::materialsSql());
    add(MaterialLookups::categoriesSql());
    add(Closing::warehousesSql(dept, v));
    add(Closing::usesSql());
    add(Closing::useAccountsSql());
    add(Closing::closersSql(dept, v));
    add(Closing::repairFeeItemSql());
    QList<QVariantList> books;
    const QString booksSql = Closing::receiptBooksSql(dept, v);
    books << v;
    const QString sharingSql = Closing::receiptSharingSql(dept, v);
    const RecordSet shared = gConn.query(sharingSql, v);
    for (int i = 0; i < shared.count(); ++i)
        books << QVariantList{shared.text(i, "领用部门编号")};
    q.add(booksSql, books);
    add(sharingSql);
    add(Closing::openOrdersSql(dept, v), true);
    add(Closing::pushAddressSql(v));
}

// A list: the statements its window runs to fill it, and the window filling its grid (the grid
// filled).
struct WorkList {
    const char* name;
    void (*statements)(EngineQueries& q);
    FlexGrid* (*fill)();
    bool everyStatement = false;   // the engine runs every statement the fill runs, not only the list's
};
const WorkList kLists[] = {
    {"Closing", closingRefresh,
     [] {
         closing->refreshButton->click();
         return closing->workList;
     },
     true},
    {"FollowUp", listOnly<followup::unvisitedSql>,
     [] {
         followUp->loadOrders();
         return followUp->orderList;
     }},
    {"Confirmation", listOnly<OrderStore::awaitingConfirmationSql>,
     [] {
         confirmation->Form_Load();
         return confirmation->orderList;
     }},
};

void BM_List(benchmark::State& state, const WorkList& list, int orders, BenchDb db)
{
    BenchDatabases& dbs = *databases[orders];
    if (!dbs.useDatabase(db)) {
        state.SkipWithError("cannot open the database");
        return;
    }
    EngineQueries engine(dbs, db);
    try {
        list.statements(engine);
    } catch (const DbError& e) {
        state.SkipWithError(e.what());
        return;
    }
    if (!engine.error().isEmpty()) {
        state.SkipWithError(engine.error().toStdString().c_str());
        return;
    }
    if (list.everyStatement && db == BenchDb::Sqlite) {
        const int ran = programStatements([&] { list.fill(); });
        if (ran != engine.statements()) {
            state.SkipWithError(("the program ran " + std::to_string(ran) + " statements, the engine "
                                 + std::to_string(engine.statements()))
                                    .c_str());
            return;
        }
    }
    runPaired(state, [&] { return engine.run(); },
              [&] {
                  const FlexGrid* g = list.fill();
                  return g->Rows() - g->FixedRows();
              });
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    benchSetUp(dir);
    databases = buildHistories("work_lists", dir.path(), kSizes, fillDatabase);
    if (databases.empty())
        return 1;
    // The windows load their lookups from the smallest SQLite file; the lists are read from each
    // database in turn.
    databases[kSizes[0]]->useDatabase(BenchDb::Sqlite);
    closing = Forms::load<ClosingWindow>();
    followUp = Forms::load<FollowUpWindow>();
    confirmation = Forms::load<ConfirmationWindow>();
    for (int orders : kSizes)
        for (BenchDb db : databases[orders]->databases())
            for (const WorkList& list : kLists)
                pairedBenchmark(std::string(list.name) + "/" + std::to_string(orders) + "/" + benchDbName(db),
                                [&list, orders, db](benchmark::State& s) { BM_List(s, list, orders, db); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closing->Unload();
    followUp->Unload();
    confirmation->Unload();
    for (auto& d : databases)
        d.second->dropServer();
    return 0;
}

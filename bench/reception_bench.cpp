// The reception list as history grows: 20,000, 200,000 and 1,000,000 stored orders, of which the
// same 2,000 (this month's) are shown, on SQLite and on PostgreSQL.
//
//   Fill/<orders>/<db>   the window filling its grid (query, values, grid texts, row heights)
//                        against the engine running the list's statement with the same values,
//                        stepping every row and reading every column
//
// so the ratio shows the program's own cost, and Fill/1000000 against Fill/20000 shows whether
// the list still grows with history.
#include "bench_engine.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "repair/order_store.h"
#include "repair/reception/reception_window.h"
#include <QApplication>
#include <QTemporaryDir>
#include <map>
#include <memory>

namespace {
constexpr int kShown = 2000;
const std::vector<int> kSizes = {20000, 200000, 1000000};

ReceptionWindow* window = nullptr;
std::map<int, std::unique_ptr<BenchDatabases>> databases;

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

// The SQL and values the window fills its list with.
QString listQuery(QVariantList& params)
{
    OrderFilter f;
    window->listFilter(f);
    return OrderStore::listSql(f, params);
}

void BM_Fill(benchmark::State& state, int orders, BenchDb db)
{
    BenchDatabases& dbs = *databases[orders];
    if (!dbs.useDatabase(db)) {
        state.SkipWithError("cannot open the database");
        return;
    }
    QVariantList params;
    const QString sql = listQuery(params);
    EngineQuery engine(dbs, db, sql, params);
    if (!engine.error().isEmpty()) {
        state.SkipWithError(engine.error().toStdString().c_str());
        return;
    }
    runPaired(state, [&] { return engine.run(); },
              [] {
                  window->fillList();
                  return window->workList->Rows() - 1;
              });
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    benchSetUp(dir);
    databases = buildHistories("reception", dir.path(), kSizes, fillDatabase);
    if (databases.empty())
        return 1;
    // The window loads its lookups from the smallest database.
    databases[kSizes[0]]->useDatabase(BenchDb::Sqlite);
    window = Forms::load<ReceptionWindow>();
    for (int orders : kSizes)
        for (BenchDb db : databases[orders]->databases())
            pairedBenchmark("Fill/" + std::to_string(orders) + "/" + benchDbName(db),
                            [orders, db](benchmark::State& s) { BM_Fill(s, orders, db); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window->Unload();
    for (auto& d : databases)
        d.second->dropServer();
    return 0;
}

// The reception list over a large order table: 200,000 orders, 20,000 of them reported in
// the shown month. Compares filling the grid with running the bare query of the same filter.
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/schema.h"
#include "repair/order_store.h"
#include "repair/reception_window.h"
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kOrders = 200000;
constexpr int kThisMonth = 20000;

class QuietDialogs : public DialogHandler {
public:
    int message(const QString&, int, const QString&) override { return vbOK; }
    bool input(const QString&, const QString&, QString&) override { return false; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    bool printerSetup(QPrinter&) override { return false; }
};

double residentMb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void fillDatabase()
{
    const QDateTime now = Clock::now();
    const QDate monthStart(now.date().year(), now.date().month(), 1);
    const QStringList contents = {"水龙头漏水", "客厅空调不制冷，外机有异响", "楼道灯不亮",
                                  "卫生间地漏堵塞\r\n地面积水\r\n请尽快处理", "门禁刷卡无反应"};
    Transaction t(gConn);
    const QString sql = "INSERT INTO PG派工单 (编号, 流水号, 部门编号, 部门名称, 管理处, 报修人, 地址, 联系电话, 报修来源, 报修部位,"
                        " 报修时间, 报修内容, 预约时间, 接待人, 保修, 费用自理, 上级派工, 派工日期, 派工人, 维修人, 是否销单, 销单日期, 维修完成)"
                        " VALUES (?, ?, 'D01', '工程部', '01', ?, ?, '13905710001', '业户报修', '自用部位', ?, ?, ?, '李秀英', 0, 1, 0,"
                        " ?, '张伟', ?, ?, ?, ?)";
    for (int i = 1; i <= kOrders; ++i) {
        const bool recent = i > kOrders - kThisMonth;
        // Older orders spread over the previous years, all closed; this month's in every stage.
        const QDateTime reported = recent ? QDateTime(monthStart, QTime(8, 0)).addSecs(qint64(i % 9000) * 60)
                                          : QDateTime(monthStart.addDays(-1 - (i % 1500)), QTime(9, 0));
        const bool dispatched = !recent || i % 3 != 0;
        const bool closed = !recent || i % 5 == 0;
        gConn.execute(sql, {QString("%1").arg(i, 8, 10, QChar('0')), i, QString("业主%1").arg(i % 5000),
                            QString("翠湖花园%1幢%2室").arg(i % 30 + 1).arg(i % 1800 + 101), reported,
                            contents[i % contents.size()], reported.addSecs(3600),
                            dispatched ? QVariant(reported.addSecs(1800)) : QVariant(QMetaType(QMetaType::QDateTime)),
                            dispatched ? QVariant(QString(i % 4 ? "0104" : "维保单位")) : QVariant(QMetaType(QMetaType::QString)),
                            closed ? 1 : 0,
                            closed ? QVariant(reported.addDays(1)) : QVariant(QMetaType(QMetaType::QDateTime)), closed ? 1 : 0});
    }
    t.commit();
}

frm报修接待* window = nullptr;
int listedRows = 0;

void BM_BareQuery(benchmark::State& state)
{
    OrderFilter f;
    window->listFilter(f);
    QVariantList params;
    const QString sql = OrderStore::listSql(f, params);
    for (auto _ : state) {
        const RecordSet rs = gConn.query(sql, params);
        benchmark::DoNotOptimize(rs.count());
        listedRows = rs.count();
    }
    state.counters["rows"] = listedRows;
}

void BM_FillGrid(benchmark::State& state)
{
    for (auto _ : state) {
        window->FillGrid1();
        benchmark::DoNotOptimize(window->MSFlexGrid1->Rows());
    }
    state.counters["rows"] = window->MSFlexGrid1->Rows() - 1;
    state.counters["rss_MB"] = residentMb();
}
}

BENCHMARK(BM_BareQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FillGrid)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("VELTRANE_HOME", (dir.path() + "/home").toLocal8Bit());
    setDialogHandler(std::make_shared<QuietDialogs>());
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    setIdentity({"0101", "王建国", "D01", "工程部", "P0101", "工程部经理", "C1", "职能部门", "G1", "管理岗"});
    // VELTRANE_BENCH_DB keeps the database between runs (it is filled when it does not exist).
    ConnectionSettings s;
    s.database = qEnvironmentVariable("VELTRANE_BENCH_DB", dir.path() + "/bench.db");
    const bool fresh = !QFile::exists(s.database);
    QString err;
    if (!gConn.open(s, &err)) {
        fprintf(stderr, "%s\n", qPrintable(err));
        return 1;
    }
    if (fresh) {
        applySchema(gConn);
        fillDatabase();
    }
    const double before = residentMb();
    window = Forms::load<frm报修接待>();
    fprintf(stderr, "orders: %d, resident before the window: %.1f MB\n", kOrders, before);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window->Unload();
    return 0;
}

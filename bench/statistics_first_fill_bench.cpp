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
    const QStringList contents = {"水龙头漏水", "楼道灯不亮", "门禁刷卡无反应", "窗户关不严"};
    const QString wide = "客厅空调不制冷，外机有异响，业主希望下午上门查看";
    const QString threeLines = "卫生间地漏堵塞\n地面积水\n请尽快处理";
    Transaction t(gConn);
    gConn.execute("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('D01', '第1工程部', 0)");
    const QString sql =
        "INSERT INTO PG派工单 (编号, 流水号, 部门编号, 管理处, 报修人, 地址, 联系电话, 报修来源, 报修部位, 报修时间,"
        " 报修内容, 预约时间, 接待人, 派工日期, 派工人, 维修人, 维修开始时间, 是否销单, 销单日期, 维修完成, 是否回访,"
        " 回访时间, 评价, 回访结果)"
        " VALUES (?, ?, 'D01', '01', ?, ?, '13905710001', '业户报修', '自用部位', ?, ?, ?, '李秀英', ?, '张伟', '0104', ?,"
        " ?, ?, ?, ?, ?, ?, ?)";
    const QVariant noTime(QMetaType(QMetaType::QDateTime));
    const QVariant noText(QMetaType(QMetaType::QString));
    const qint64 minutes = qint64(kFirst.daysTo(kLast) + 1) * 24 * 60;
    for (int i = 1; i <= kOrders; ++i) {
        const QDateTime reported = QDateTime(kFirst, QTime(0, 0)).addSecs(qint64(i) * minutes / kOrders * 60);
        const QString content = i % 7 == 0 ? wide : i % 50 == 1 ? threeLines : contents[i % contents.size()];
        const bool closed = i % 3 != 0;
        const bool visited = closed && i % 2 == 0;
        gConn.execute(sql, {QString("%1").arg(i, 8, 10, QChar('0')), i, QString("业主%1").arg(i % 5000),
                            QString("翠湖花园%1幢%2室").arg(i % 30 + 1).arg(i % 1800 + 101), reported, content,
                            i % 3 ? QVariant(reported.addSecs(3600)) : noTime, reported.addSecs(600),
                            reported.addSecs(1800), closed ? 1 : 0,
                            closed ? QVariant(QDateTime(reported.date().addDays(1), QTime(0, 0))) : noTime,
                            closed ? QVariant(1) : QVariant(QMetaType(QMetaType::Int)), visited ? 1 : 0,
                            visited ? QVariant(reported.addDays(2)) : noTime, closed ? QVariant("满意") : noText,
                            visited ? QVariant("很满意") : noText});
    }
    t.commit();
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

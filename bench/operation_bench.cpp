// Equipment operation at size, on SQLite and on PostgreSQL:
//
//   RecordGrid/<db>   the running-record grid of a quarter whose December holds a record every
//                     hour of every day for 200 pieces (148,800 records), against the engine
//                     running the grid's statements (the planned pieces, then per piece its
//                     records and the state before the quarter) with the same values
//   Board/<db>        the monitoring board over 2,000 monitored items (500 pieces of four) with
//                     today's day rows entered up to the current hour, against the engine
//                     running its two statements (items, day rows)
// each stepping every row and reading every column; resident memory after the run.
#include "bench_engine.h"
#include "app/globals.h"
#include "operation/monitoring_board.h"
#include "operation/operation_store.h"
#include "operation/running_record_window.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>

namespace {
constexpr int kRecordPieces = 200;
constexpr int kBoardPieces = 500;
constexpr int kItemsPerPiece = 4;
// The clock stays put, so that the board never carries a new hour forward between runs.
const QDateTime kNow(QDate(2026, 12, 13), QTime(10, 30));
const int kRecordYear = kNow.date().year() - 1;   // a past December: every cell is painted

QString recordPiece(int i) { return QString("R%1").arg(i, 4, 10, QChar('0')); }

void fillDatabase()
{
    Transaction t(gConn);
    gConn.execute("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('D01', '工程部', 1)");
    const QDateTime today(kNow.date(), QTime(0, 0));
    for (int i = 1; i <= kBoardPieces; ++i) {
        const QString code = QString("EQ%1").arg(i, 5, 10, QChar('0'));
        gConn.execute("INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 安放地点) VALUES ('D01', ?, ?, ?, ?)",
                      {QString("0%1").arg(i % 8 + 1), code, QString("设备%1号").arg(i), QString("%1号设备房").arg(i % 30 + 1)});
        for (int k = 0; k < kItemsPerPiece; ++k) {
            const qint64 item = gConn.insert("设备监控项目", {{"设备编号", code}, {"监控项目", QString("监控项目%1").arg(k + 1)}});
            QList<QPair<QString, QVariant>> row{{"项目ID", item}, {"日期", today}};
            for (int h = 0; h <= kNow.time().hour(); ++h)
                row << qMakePair(QString("状态%1").arg(h, 2, 10, QChar('0')), QVariant(int((item + h) % 4)));
            gConn.insert("设备监控表", row);
        }
    }
    for (int i = 1; i <= kRecordPieces; ++i) {
        const QString code = recordPiece(i);
        gConn.execute("INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '09', ?, ?)", {code, QString("运行设备%1号").arg(i)});
        const qint64 slot = gConn.insert("设备运行时段设置", {{"设备", code}, {"开始时间", "00:00"}, {"结束时间", "00:00"},
                                                            {"计划内容", "全天运行"}, {"运行控制", "连续运行"}});
        gConn.execute("INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID) VALUES (?, ?, 12, 1, 31, ?)",
                      {code, kRecordYear, slot});
        gConn.execute("INSERT INTO 设备运行记录 (设备编号, 年, 月, 日, 时间, 状态, 记录人) VALUES (?, ?, 9, 30, '22:00', 1, '刘洋')",
                      {code, kRecordYear});
        for (int d = 1; d <= 31; ++d)
            for (int h = 0; h < 24; ++h)
                gConn.execute("INSERT INTO 设备运行记录 (设备编号, 年, 月, 日, 时间, 状态, 状态说明, 记录人, 记录时间) VALUES (?, ?, 12, ?, ?, ?, ?, '刘洋', ?)",
                              {code, kRecordYear, d, QString("%1:00").arg(h, 2, 10, QChar('0')), (i + d + h) % 4, "巡检记录",
                               QDateTime(QDate(kRecordYear, 12, d), QTime(h, 5))});
    }
    t.commit();
}

BenchDatabases* dbs = nullptr;
RunningRecordWindow* records = nullptr;
MonitoringBoard* board = nullptr;

void BM_RecordGrid(benchmark::State& state, BenchDb db)
{
    if (!dbs->useDatabase(db)) {
        state.SkipWithError("cannot open the database");
        return;
    }
    // The grid's statements as the store runs them: the planned pieces of the fourth quarter, then
    // per piece its states and the state before the quarter.
    const int y = kRecordYear;
    const QDate quarter(y, 10, 1);
    QVariantList planned, states, stateBefore;
    const QString plannedSql = operation::plannedEquipmentSql("D01", y, 10, 12, planned);
    const QString statesSql = operation::periodStatesSql(recordPiece(1), y, 10, 12, states);
    const QString beforeSql = operation::stateBeforeSql(gConn, recordPiece(1), quarter, stateBefore);
    EngineQuery pieces(*dbs, db, plannedSql, planned);
    EngineQuery periodRecords(*dbs, db, statesSql, states);
    EngineQuery before(*dbs, db, beforeSql, stateBefore);
    if (!pieces.error().isEmpty() || !periodRecords.error().isEmpty() || !before.error().isEmpty()) {
        state.SkipWithError((pieces.error() + periodRecords.error() + before.error()).toStdString().c_str());
        return;
    }
    records->yearBox->setCurrentIndex(0);
    records->periodBox->setCurrentIndex(4);
    emit records->periodBox->activated(4);
    runPaired(state,
              [&] {
                  int rows = pieces.run();
                  QVariantList values;
                  for (int i = 1; i <= kRecordPieces; ++i) {
                      operation::periodStatesSql(recordPiece(i), y, 10, 12, values);
                      rows += periodRecords.run(values);
                      operation::stateBeforeSql(gConn, recordPiece(i), quarter, values);
                      rows += before.run(values);
                  }
                  return rows;
              },
              [] {
                  emit records->departmentBox->activated(0);
                  return -1;   // grid rows, not rows read: the statements above are the store's own
              });
    state.counters["grid_rows"] = records->recordGrid->Rows() - RunningRecordWindow::FirstDataRow;
    state.counters["grid_cols"] = records->recordGrid->Cols();
    state.counters["rss_MB"] = residentMb();
}

void BM_Board(benchmark::State& state, BenchDb db)
{
    if (!dbs->useDatabase(db)) {
        state.SkipWithError("cannot open the database");
        return;
    }
    // The board's two statements as the store runs them.
    QVariantList itemValues, dayValues;
    const QString items = operation::monitoredItemsSql("D01", itemValues);
    const QString days = operation::departmentDayRowsSql("D01", kNow.date(), dayValues);
    EngineQuery itemQuery(*dbs, db, items, itemValues);
    EngineQuery dayQuery(*dbs, db, days, dayValues);
    if (!itemQuery.error().isEmpty() || !dayQuery.error().isEmpty()) {
        state.SkipWithError((itemQuery.error() + dayQuery.error()).toStdString().c_str());
        return;
    }
    runPaired(state, [&] { return itemQuery.run() + dayQuery.run(); },
              [] {
                  emit board->departmentBox->activated(0);
                  return -1;   // grid rows, not rows read: the statements above are the store's own
              });
    state.counters["items"] = board->lampGrid->Rows() - MonitoringBoard::FirstItemRow;
    state.counters["rss_MB"] = residentMb();
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    benchSetUp(dir);
    Clock::setFixed(kNow);
    BenchDatabases databases("operation");
    dbs = &databases;
    if (!databases.build(dir.path(), fillDatabase))
        return 1;
    const double before = residentMb();
    records = Forms::load<RunningRecordWindow>();
    records->resize(1400, 800);
    board = Forms::load<MonitoringBoard>();
    board->resize(1400, 800);
    if (records->departmentBox->count() == 0 || board->departmentBox->count() == 0)
        return 1;
    fprintf(stderr, "records: %d pieces x 24 hours x 31 days, board: %d items; resident before the windows: %.1f MB, after opening: %.1f MB\n",
            kRecordPieces, kBoardPieces * kItemsPerPiece, before, residentMb());
    for (BenchDb db : databases.databases()) {
        pairedBenchmark(std::string("RecordGrid/") + benchDbName(db), [db](benchmark::State& s) { BM_RecordGrid(s, db); });
        pairedBenchmark(std::string("Board/") + benchDbName(db), [db](benchmark::State& s) { BM_Board(s, db); });
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    databases.dropServer();
    return 0;
}

// The project application lists over a large office: 100,000 projects of one office in every
// state, with their approval paths and opened steps and the confirmation sheets of the
// approved ones, on SQLite and on PostgreSQL.
//
//   Fill/<db>   the window reading the office's projects into its five lists and drawing the
//               grids, against the engine running the lists' statement with the same value,
//               stepping every row and reading every column; resident memory after the run.
#include "bench_engine.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "projects/application_lists.h"
#include "projects/application_store.h"
#include "projects/application/application_window.h"
#include <QApplication>
#include <QTemporaryDir>

namespace {
constexpr int kProjects = 100000;
// Each project picks its category with i % 3, so the list needs at least three entries. Settled
// projects have i % 3 == 0 and therefore all fall in the first one.
const QStringList kCategories = {"公共设施维修", "房屋本体维修", "绿化改造"};

// Fills one database inside a single transaction: lookups first, then the projects with their
// dependent rows. Everything derives from the loop counter, so each build holds the same data. The
// 100,000 projects bring 352,000 path and step rows and 146,000 confirmation sheets.
void fillDatabase()
{
    Transaction t(gConn);
    gConn.execute("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '工程部')");
    gConn.execute("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 工号) VALUES ('P0101', '工程部经理', 'D01', '0101')");
    gConn.execute("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号, 商用物业) VALUES ('01', '翠湖花园管理处', 'D01', 0)");
    gConn.execute("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号, 商用物业) VALUES ('02', '锦江苑管理处', 'D01', 0)");
    for (const QString& k : kCategories)
        gConn.execute("INSERT INTO 零星工程项目类别 (类别, 字, 平行) VALUES (?, 'GG', 0)", {k});
    const QString sql =
        "INSERT INTO 零星工程立项记录 (立项编号, 流水号, 工程名称, 对应管理处, 对应部门, 申报人, 申报日期, 工程期限, 工程类别,"
        " 急修项目, 工程地址, 工程介绍, 业委会要求, CzyDH, UpdateDate, 提交审批日期, 作废日期, 审批日期, 审批通过, 进度,"
        " 开工日期, 结算日期, 结算金额, 备注) VALUES (?, ?, ?, '01', 'D01', '王建国', ?, '15天', ?, ?, ?, ?, ?, '0101', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const QString step = "INSERT INTO 零星工程审批表 (编号, 序, 部门, 岗位, 决策, 审批人, 审批日期, 同意, 审批意见) VALUES (?, ?, 'D01', 'P0101', ?, ?, ?, ?, ?)";
    const QString path = "INSERT INTO 零星工程审批路径 (编号, 序, 部门, 岗位, 决策) VALUES (?, ?, 'D01', 'P0101', ?)";
    // Null values that still carry a column type, bound wherever a project has not reached the
    // stage that would fill the column.
    const QVariant noTime(QMetaType(QMetaType::QDateTime)), noText(QMetaType(QMetaType::QString)),
        noInt(QMetaType(QMetaType::Int)), noMoney(QMetaType(QMetaType::Double));
    const QDateTime base(QDate(2024, 1, 1), QTime(9, 0));
    for (int i = 1; i <= kProjects; ++i) {
        const QString number = QString("GG-01(2026)-%1").arg(i, 8, 10, QChar('0'));
        // Applications lie ten minutes apart, so the last one falls on 25 November 2025 at 19:40.
        const QDateTime applied = base.addSecs(qint64(i) * 600);
        // One in ten new, one in ten in approval, one in twenty rejected, one in fifty voided;
        // the rest approved, a third of those settled.
        const int kind = i % 100;
        // The ranges must not overlap, since the flags below build on them. For example, i = 127
        // gives kind 27, past the rejected range, so it is approved; 127 % 3 is 1, so it stays
        // unsettled.
        const bool voided = kind < 2, fresh = kind >= 2 && kind < 12, waiting = kind >= 12 && kind < 22,
                   rejected = kind >= 22 && kind < 27;
        const bool submitted = !voided && !fresh, ended = submitted && !waiting, approved = ended && !rejected;
        const bool settled = approved && i % 3 == 0;
        // Values bind by position: the 19 here must keep the order of the question marks in sql,
        // whose other five columns are literals.
        gConn.execute(sql, {number, i, QString("%1幢屋面防水修补").arg(i % 40 + 1), QDateTime(applied.date(), QTime(0, 0)),
                            kCategories[i % 3], i % 4 ? QVariant("给排水") : noText, QString("翠湖花园%1幢").arg(i % 40 + 1),
                            QString("顶层住户反映雨天渗水，编号%1。").arg(i), i % 5 ? noText : QVariant("雨季前完工"), applied,
                            submitted ? QVariant(applied.addDays(1)) : noTime, voided ? QVariant(applied.addDays(1)) : noTime,
                            ended ? QVariant(applied.addDays(5)) : noTime, ended ? QVariant(approved ? 1 : 0) : noInt,
                            approved && !settled ? QVariant("施工队伍确定，合同签署") : noText,
                            approved ? QVariant(QDateTime(applied.date().addDays(20), QTime(0, 0))) : noTime,
                            settled ? QVariant(QDateTime(applied.date().addDays(60), QTime(0, 0))) : noTime,
                            settled ? QVariant(1234.5 + i % 100) : noMoney, settled ? QVariant("已结算") : noText});
        // New and voided projects never entered approval, so they get neither path nor steps.
        if (!submitted)
            continue;
        // Step 1 is always decided and agreed. Step 2, the deciding one, stays open with nulls
        // while a project waits, and carries the refusal when it is rejected. Decisions fall on
        // days 3 and 4 after the application, before the closing date on day 5.
        for (int s = 1; s <= 2; ++s) {
            gConn.execute(path, {number, s, s == 2 ? 1 : 0});
            const bool decided = ended || s == 1;
            if (s == 2 || decided)
                gConn.execute(step, {number, s, s == 2 ? 1 : 0, decided ? QVariant("王建国") : noText,
                                     decided ? QVariant(applied.addDays(2 + s)) : noTime,
                                     decided ? QVariant(rejected && s == 2 ? 0 : 1) : noInt,
                                     decided ? QVariant("同意") : noText});
        }
        // Two sheets per project, so a plain join to them would double its rows. Their budgets add
        // up to 1234.5, the base of the settled amounts.
        if (approved) {
            gConn.execute("INSERT INTO 零星工程确认单 (工程编号, 预算) VALUES (?, ?)", {number, 1000});
            gConn.execute("INSERT INTO 零星工程确认单 (工程编号, 预算) VALUES (?, ?)", {number, 234.5});
        }
    }
    t.commit();
}

// Both pointers are set in main before the benchmarks run; being globals, they are reachable from
// the captureless lambda in BM_Fill.
ProjectApplicationWindow* window = nullptr;
BenchDatabases* dbs = nullptr;

void BM_Fill(benchmark::State& state, BenchDb db)
{
    if (!dbs->useDatabase(db)) {
        // SkipWithError only marks the run as failed and does not leave the function, hence the
        // return.
        state.SkipWithError("cannot open the database");
        return;
    }
    // Every generated project belongs to 01; office 02 exists but owns none.
    EngineQuery engine(*dbs, db, application::projectListSql(), {QStringLiteral("01")});
    if (!engine.error().isEmpty()) {
        state.SkipWithError(engine.error().toStdString().c_str());
        return;
    }
    runPaired(state, [&] { return engine.run(); },
              [] {
                  window->loadProjects();
                  int rows = 0;
                  // One row of each grid is not a project, so an empty list adds nothing to the
                  // count.
                  for (auto* l : window->lists)
                      rows += l->grid->Rows() - 1;
                  return rows;
              });
    state.counters["rss_MB"] = residentMb();
}
}

int main(int argc, char** argv)
{
    // Qt reads the platform name while QApplication is constructed, so this has to come first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DatabaseBenchStart start("projects", fillDatabase);
    if (!start.ready)
        return 1;
    dbs = &start.databases;
    const double before = residentMb();
    window = Forms::load<ProjectApplicationWindow>();
    // Goes to stderr, which keeps it out of the benchmark report on stdout.
    fprintf(stderr, "projects: %d, resident before the window: %.1f MB\n", kProjects, before);
    start.perDatabase("Fill", BM_Fill);
    return start.run(argc, argv, [] { window->Unload(); });
}

// The project approval inbox of an approver over 100,000 projects: each project's first step
// at one of four posts, its deciding second step at the manager's post; two of the four posts
// are delegated to the manager today, one delegation has ended. Most steps are decided, one
// project in ten waits at each step. On SQLite and on PostgreSQL.
//
//   Fill/<db>   the window reading the manager's posts and inbox and drawing both lists, against
//               the engine running the inbox's statement with the same values, stepping every
//               row and reading every column; resident memory after the run.
#include "bench_engine.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "projects/application_lists.h"
#include "projects/approval/approval_store.h"
#include "projects/approval/approval_window.h"
#include <QApplication>
#include <QTemporaryDir>

namespace {
constexpr int kProjects = 100000;
const QStringList kCategories = {"公共设施维修", "房屋本体维修", "绿化改造"};
// The position in this list is picked by project number modulo 4, so order and length decide which
// posts the waiting projects fall on.
const QStringList kFirstPosts = {"P0103", "P0104", "P0201", "P0202"};

void fillDatabase()
{
    // One transaction holds the whole fill of about 490,000 project, path and step rows;
    // committing each insert by itself would take far longer.
    Transaction t(gConn);
    gConn.execute("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '工程部')");
    gConn.execute("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D02', '客户服务部')");
    const QStringList posts = QStringList{"P0101"} + kFirstPosts;
    // Posts starting with P01 belong to D01, the others to D02. The staff codes count up from
    // 0101, which goes to P0101, the post and user that BM_Fill reads the inbox for.
    for (int i = 0; i < posts.size(); ++i)
        gConn.execute("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 工号) VALUES (?, ?, ?, ?)",
                      {posts[i], QString("岗位%1").arg(i), posts[i].startsWith("P01") ? "D01" : "D02", QString("01%1").arg(i + 1, 2, 10, QChar('0'))});
    gConn.execute("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号, 商用物业) VALUES ('01', '翠湖花园管理处', 'D01', 0)");
    gConn.execute("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号, 商用物业) VALUES ('02', '锦江苑管理处', 'D01', 0)");
    for (int i = 0; i < kCategories.size(); ++i)
        gConn.execute("INSERT INTO 零星工程项目类别 (类别, 字, 平行) VALUES (?, 'GG', ?)", {kCategories[i], i == 1 ? 1 : 0});
    // The delegations are placed around this fixed day, while BM_Fill asks with Clock::today().
    // The two must agree, or a different set of posts is in force.
    const QDateTime today(QDate(2026, 12, 13), QTime(0, 0));
    const QString delegation = "INSERT INTO 权限委托设置 (岗位, 受委托岗位, 委托类型, 委托开始日期, 委托结束日期) VALUES (?, 'P0101', '工程立项审批', ?, ?)";
    gConn.execute(delegation, {"P0103", today.addDays(-3), today.addDays(4)});
    gConn.execute(delegation, {"P0201", today.addDays(-30), today.addDays(30)});
    // Ends at midnight of the day itself. With an exclusive end it no longer counts, so P0104 adds
    // nothing to the manager's posts.
    gConn.execute(delegation, {"P0104", today.addDays(-30), today});
    const QString project =
        "INSERT INTO 零星工程立项记录 (立项编号, 流水号, 工程名称, 对应管理处, 对应部门, 申报人, 申报日期, 工程期限, 工程类别,"
        " 急修项目, 工程地址, 工程介绍, 业委会要求, CzyDH, UpdateDate, 提交审批日期, 审批日期, 审批通过)"
        " VALUES (?, ?, ?, ?, 'D01', '王建国', ?, '15天', ?, ?, ?, ?, ?, '0101', ?, ?, ?, ?)";
    const QString path = "INSERT INTO 零星工程审批路径 (编号, 序, 部门, 岗位, 决策) VALUES (?, ?, ?, ?, ?)";
    const QString step = "INSERT INTO 零星工程审批表 (编号, 序, 部门, 岗位, 决策, 审批人, 审批人工号, 审批日期, 同意, 审批意见)"
                         " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // Nulls with a type, so that an empty date, text or number is bound as the kind of value its
    // column holds.
    const QVariant noTime(QMetaType(QMetaType::QDateTime)), noText(QMetaType(QMetaType::QString)), noInt(QMetaType(QMetaType::Int));
    const QDateTime base(QDate(2023, 1, 1), QTime(9, 0));
    for (int i = 1; i <= kProjects; ++i) {
        // Padding to eight digits, as in GG-01(2026)-00000001, makes the text order equal the
        // numeric order.
        const QString number = QString("GG-01(2026)-%1").arg(i, 8, 10, QChar('0'));
        // One project every 15 minutes: 100,000 of them span about 1,042 days, from January 2023
        // to early November 2025.
        const QDateTime applied = base.addSecs(qint64(i) * 900);
        // One in ten waits at its first step, one in ten at the second, one in twenty was rejected.
        const int kind = i % 20;
        // Of each 20 projects, remainders 0 and 1 wait at the first step, 2 and 3 at the second, 4
        // is rejected and 5 to 19 are approved. That makes 10,000, 10,000, 5,000 and 75,000 in
        // all.
        const bool atFirst = kind < 2, atSecond = kind >= 2 && kind < 4, rejected = kind == 4;
        const bool ended = !atFirst && !atSecond;
        // As 20 is a multiple of 4, the remainders above also fix the post: projects waiting at
        // their first step lie at P0103 or P0104, 5,000 each. Changing either number shifts how
        // many rows the inbox finds.
        const QString first = kFirstPosts[i % kFirstPosts.size()];
        const QString firstDept = first.startsWith("P01") ? "D01" : "D02";
        gConn.execute(project, {number, i, QString("%1幢屋面防水修补").arg(i % 40 + 1), i % 3 ? "01" : "02",
                                QDateTime(applied.date(), QTime(0, 0)), kCategories[i % 3], i % 4 ? QVariant("给排水") : noText,
                                QString("翠湖花园%1幢").arg(i % 40 + 1), QString("顶层住户反映雨天渗水，编号%1。").arg(i),
                                i % 5 ? noText : QVariant("雨季前完工"), applied, applied.addDays(1),
                                ended ? QVariant(applied.addDays(4)) : noTime, ended ? QVariant(rejected ? 0 : 1) : noInt});
        // Both path rows exist from the start, whatever the project's state; the step rows below
        // show how far it has come.
        gConn.execute(path, {number, 1, firstDept, first, 0});
        gConn.execute(path, {number, 2, "D01", "P0101", 1});
        const QVariant firstDay = atFirst ? noTime : QVariant(applied.addDays(2));
        gConn.execute(step, {number, 1, firstDept, first, 0, atFirst ? noText : QVariant("张伟"), atFirst ? noText : QVariant("0103"),
                             firstDay, atFirst ? noInt : QVariant(1), atFirst ? noText : QVariant("同意")});
        // The second step gets its row only after the first is decided. It stays without approver,
        // date and verdict while it waits, and otherwise carries the same date and verdict as the
        // project row.
        if (!atFirst)
            gConn.execute(step, {number, 2, "D01", "P0101", 1, ended ? QVariant("王建国") : noText, ended ? QVariant("0101") : noText,
                                 ended ? QVariant(applied.addDays(4)) : noTime, ended ? QVariant(rejected ? 0 : 1) : noInt,
                                 ended ? QVariant(rejected ? "不同意，请重新报价" : "同意") : noText});
    }
    t.commit();
}

// Both pointers are set in main() before the benchmarks run; BM_Fill and the lambdas without
// captures reach the window and the databases through them.
ProjectApprovalWindow* window = nullptr;
BenchDatabases* dbs = nullptr;

void BM_Fill(benchmark::State& state, BenchDb db)
{
    if (!dbs->useDatabase(db)) {
        state.SkipWithError("cannot open the database");
        return;
    }
    // Looked up for each database after switching to it, outside the measured pair. The number of
    // posts shapes the statement, so the statement and its values must come from the same list.
    const QStringList posts = approval::approverPosts(gConn, QStringLiteral("0101"), Clock::today());
    QVariantList values = boundValues(posts);
    // The user code comes after the posts, in the order the statement expects its values.
    values << QStringLiteral("0101");
    EngineQuery engine(*dbs, db, approval::inboxSql(posts.size()), values);
    if (!engine.error().isEmpty()) {
        state.SkipWithError(engine.error().toStdString().c_str());
        return;
    }
    runPaired(state, [&] { return engine.run(); },
              [] {
                  // One call refills both lists. Row 0 of each grid is its header, so 1 is taken
                  // off each count.
                  window->loadInbox();
                  return window->pendingList->grid->Rows() - 1 + window->decidedList->grid->Rows() - 1;
              });
    state.counters["rss_MB"] = residentMb();
}
}

int main(int argc, char** argv)
{
    // Qt reads this when the application object is created, so it has to be set before that; the
    // run then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DatabaseBenchStart start("approval", fillDatabase);
    if (!start.ready)
        return 1;
    // `start` owns the databases and lives until main() returns, so the pointer stays valid for
    // the whole run.
    dbs = &start.databases;
    // Measured before the window is loaded, as a base for the rss_MB counter taken after each run.
    const double before = residentMb();
    window = Forms::load<ProjectApprovalWindow>();
    fprintf(stderr, "projects: %d, resident before the window: %.1f MB\n", kProjects, before);
    start.perDatabase("Fill", BM_Fill);
    return start.run(argc, argv, [] { window->Unload(); });
}

// The department and post trees of a draft's route at size: 2,000 departments in three levels
// and 20,000 posts (ten a department, each with its holder), on SQLite and on PostgreSQL.
//
//   Departments/<db>  the tree built from the department statement, against the engine running
//                     that statement
//   Posts/<db>        the departments, then every department's posts read by ticking the top
//                     departments (the whole organisation checked), against the engine running
//                     the department statement and the post statement once per department
// each stepping every row and reading every column; resident memory after the run.
#include "bench_engine.h"
#include "app/department_tree.h"
#include "widgets/org_check_tree.h"
#include "widgets/org_lookups.h"
#include <QApplication>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {
constexpr int kTop = 20, kMiddle = 9, kLeaf = 10;   // 20 + 180 + 1,800 = 2,000 departments
constexpr int kPostsEach = 10;

QStringList gDepartments;   // every department code
BenchDatabases* dbs = nullptr;
OrgCheckTree* tree = nullptr;

void fillDatabase()
{
    Transaction t(gConn);
    gConn.execute("INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('C1', '职能部门')");
    gConn.execute("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('G1', '管理岗')");
    const QString dept = "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 简称, 职能部门类别代号, 显示协调位置) VALUES (?, ?, ?, 'C1', ?)";
    const QString parent = "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES (?, ?, ?)";
    const QString post = "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管) VALUES (?, ?, ?, 'G1', ?, ?)";
    const QString staff = "INSERT INTO 员工档案 (工号, 姓名, 英文名) VALUES (?, ?, ?)";
    const QDateTime since(QDate(2020, 1, 1), QTime(0, 0));
    int position = 0, person = 0;
    auto addDepartment = [&](const QString& code, const QString& above) {
        gConn.execute(dept, {code, QString("部门%1").arg(code), QString("B%1").arg(code), ++position});
        gConn.execute(parent, {code, above.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(above), since});
        // An older parent row the latest one replaces.
        if (position % 7 == 0)
            gConn.execute(parent, {code, QStringLiteral("T01"), since.addYears(-3)});
        for (int k = 0; k < kPostsEach; ++k) {
            const QString staffCode = QString("E%1").arg(++person, 6, 10, QChar('0'));
            // Every tenth post is vacant.
            const bool vacant = person % 10 == 3;
            if (!vacant)
                gConn.execute(staff, {staffCode, QString("员工%1").arg(person), QString("Staff %1").arg(person)});
            gConn.execute(post, {QString("P%1%2").arg(code).arg(k), QString("岗位%1").arg(k), code,
                                 vacant ? QVariant(QMetaType(QMetaType::QString)) : QVariant(staffCode), k == 0 ? 1 : 0});
        }
        gDepartments << code;
    };
    for (int a = 1; a <= kTop; ++a) {
        const QString top = QString("T%1").arg(a, 2, 10, QChar('0'));
        addDepartment(top, QString());
        for (int b = 1; b <= kMiddle; ++b) {
            const QString mid = top + QString::number(b);
            addDepartment(mid, top);
            for (int c = 0; c < kLeaf; ++c)
                addDepartment(mid + QString::number(c), mid);
        }
    }
    t.commit();
}

void BM_Departments(benchmark::State& state, BenchDb db)
{
    if (!dbs->useDatabase(db)) {
        state.SkipWithError("cannot open the database");
        return;
    }
    EngineQuery engine(*dbs, db, loadDepartmentsSql(), {});
    if (!engine.error().isEmpty()) {
        state.SkipWithError(engine.error().toStdString().c_str());
        return;
    }
    runPaired(state, [&] { return engine.run(); },
              [] {
                  tree->load(gConn);
                  return tree->nodeCount();
              });
    state.counters["nodes"] = tree->nodeCount();
    state.counters["rss_MB"] = residentMb();
}

void BM_Posts(benchmark::State& state, BenchDb db)
{
    if (!dbs->useDatabase(db)) {
        state.SkipWithError("cannot open the database");
        return;
    }
    EngineQuery departments(*dbs, db, loadDepartmentsSql(), {});
    EngineQuery posts(*dbs, db, OrgLookups::departmentPostsSql(), {gDepartments.first()});
    if (!departments.error().isEmpty() || !posts.error().isEmpty()) {
        state.SkipWithError((departments.error() + posts.error()).toStdString().c_str());
        return;
    }
    runPaired(state,
              [&] {
                  int rows = departments.run();
                  for (const QString& d : gDepartments)
                      rows += posts.run({d});
                  return rows;
              },
              [] {
                  tree->load(gConn);
                  for (int i = 0; i < tree->topLevelItemCount(); ++i)
                      tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
                  return tree->nodeCount();
              });
    state.counters["nodes"] = tree->nodeCount();
    state.counters["ticked"] = tree->checkedPosts().size();
    state.counters["rss_MB"] = residentMb();
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DatabaseBenchStart start("route_trees", fillDatabase);
    if (!start.ready)
        return 1;
    dbs = &start.databases;
    if (gDepartments.isEmpty()) {
        // Kept from an earlier run: the codes as the database holds them.
        RowCursor r = gConn.rows("SELECT 职能部门编号 FROM 职能部门new ORDER BY 显示协调位置");
        while (r.next())
            gDepartments << r.text(0);
    }
    // The tree as the route panel shows it: on screen, with check boxes (a parallel route).
    QWidget window;
    window.resize(420, 700);
    tree = new OrgCheckTree(OrgCheckTree::Pick::Click, &window);
    (new QVBoxLayout(&window))->addWidget(tree);
    tree->setCheckable(true);
    window.show();
    fprintf(stderr, "departments: %lld, posts: %lld\n", qlonglong(gDepartments.size()),
            qlonglong(gDepartments.size()) * kPostsEach);
    start.perDatabase("Departments", BM_Departments);
    start.perDatabase("Posts", BM_Posts);
    return start.run(argc, argv);
}

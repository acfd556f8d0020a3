// The receivables and apportionment ledger over a large company: 10,000 confirmed projects, two
// confirmation sheets each and 100,000 funding shares, three channels in five without an account,
// half the projects with their ledger lines saved, on SQLite and on PostgreSQL.
//
//   Fill/<db>   the ledger page reading and drawing the ledger of 200 projects in turn, against
//               the engine running the ledger's statement with the same values, stepping every
//               row and reading every column; resident memory after the run.
//   Store/<db>  the same ledgers read by the store alone, against the engine.
#include "app/globals.h"
#include "bench_engine.h"
#include "platform/flexgrid.h"
#include "projects/transactions/transaction_ledger_page.h"
#include "projects/transactions/transaction_records_store.h"
#include <QApplication>
#include <QTemporaryDir>

namespace {
constexpr int kProjects = 10000;
constexpr int kSharesPerSheet = 5;
constexpr int kShown = 200;
const QStringList kChannels = {"业主分摊", "公共维修金", "开发商保修金", "物业费", "专项维修资金"};

QString projectNumber(int i) { return QString("GG-01(2026)-%1").arg(i, 8, 10, QChar('0')); }

void fillDatabase()
{
    Transaction t(gConn);
    const QString project = "INSERT INTO 零星工程立项记录 (立项编号, 流水号, 工程名称, 对应管理处, 对应部门, 申报人, 申报日期, 工程类别, "
                            "审批日期, 审批通过, 确认日期, 确认) VALUES (?, ?, ?, '01', 'D01', '王建国', '2026-01-05', '土建工程', "
                            "'2026-01-10', 1, '2026-01-20', 1)";
    const QString sheet = "INSERT INTO 零星工程确认单 (编号, 流水号, 工程编号, 预算) VALUES (?, ?, ?, ?)";
    const QString share = "INSERT INTO 零星工程资金 (确认单编号, 资金, 按比例, 金额, 对应科目, 科目名称) VALUES (?, ?, 0, ?, ?, ?)";
    const QString line = "INSERT INTO 零星工程应收应分摊台账 (工程项目编号, 管理处, 部门, 台账资金, 对方单位, 是否分摊, 金额) "
                         "VALUES (?, '01', 'D01', ?, ?, ?, ?)";
    const QVariant noText(QMetaType(QMetaType::QString));
    int sheetSerial = 0;
    for (int i = 1; i <= kProjects; ++i) {
        const QString number = projectNumber(i);
        gConn.execute(project, {number, i, QString("%1幢外墙修补").arg(i % 40 + 1)});
        for (int s = 0; s < 2; ++s) {
            const QString sheetNo = QString("QR-%1").arg(++sheetSerial, 8, 10, QChar('0'));
            gConn.execute(sheet, {sheetNo, sheetSerial, number, 5000 + i % 100});
            for (int k = 0; k < kSharesPerSheet; ++k) {
                const bool account = k >= 3;
                gConn.execute(share, {sheetNo, kChannels[k], 100.05 * (k + 1) + s + i % 7,
                                      account ? QVariant("6602") : noText, account ? QVariant("维修费") : noText});
            }
        }
        if (i % 2 == 0)
            for (int k = 0; k < 3; ++k)
                gConn.execute(line, {number, kChannels[k], "锦江苑业委会", k == 0 ? 1 : 0, 200.1 * (k + 1) + 2 + i % 7 * 2});
    }
    t.commit();
}

BenchDatabases* dbs = nullptr;
transactions::LedgerPage* ledgerPage = nullptr;

// page: the page reads and draws each ledger; otherwise the store alone reads it.
void BM_Fill(benchmark::State& state, BenchDb db, bool page)
{
    if (!dbs->useDatabase(db)) {
        state.SkipWithError("cannot open the database");
        return;
    }
    QList<transactions::ProjectRecord> projects;
    for (int i = 0; i < kShown; ++i) {
        transactions::ProjectRecord r;
        r.number = projectNumber(1 + i * (kProjects / kShown));
        r.office = "01";
        r.dept = "D01";
        projects << r;
    }
    EngineQuery engine(*dbs, db, projects::records::receivablesSql(), {projects[0].number, projects[0].number});
    if (!engine.error().isEmpty()) {
        state.SkipWithError(engine.error().toStdString().c_str());
        return;
    }
    const Identity user = currentIdentity();
    runPaired(
        state,
        [&] {
            int rows = 0;
            for (const auto& p : projects)
                rows += engine.run({p.number, p.number});
            return rows;
        },
        [&] {
            int rows = 0;
            for (const auto& p : projects) {
                if (!page) {
                    rows += int(projects::records::receivables(gConn, p.number).size());
                    continue;
                }
                const transactions::CommandContext context{gConn, p, user, nullptr, {}, {}};
                ledgerPage->showProject(context);
                rows += ledgerPage->ledgerGrid->Rows() - 1;
            }
            return rows;
        });
    state.counters["rss_MB"] = residentMb();
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DatabaseBenchStart start("transaction_ledger", fillDatabase);
    if (!start.ready)
        return 1;
    dbs = &start.databases;
    const double before = residentMb();
    ledgerPage = new transactions::LedgerPage;
    ledgerPage->resize(1100, 600);
    ledgerPage->show();
    fprintf(stderr, "projects: %d, shares: %d, resident before the page: %.1f MB\n", kProjects,
            kProjects * 2 * kSharesPerSheet, before);
    start.perDatabase("Fill", [](benchmark::State& s, BenchDb db) { BM_Fill(s, db, true); });
    start.perDatabase("Store", [](benchmark::State& s, BenchDb db) { BM_Fill(s, db, false); });
    return start.run(argc, argv, [] { delete ledgerPage; });
}

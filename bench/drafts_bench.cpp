// The drafts window reopening a stored document with 50 attachments and a 40-step route, among
// 5,000 other documents of the department with their own attachments and routes, on SQLite and
// on PostgreSQL.
//
//   Reopen/<db>         the reads of reopening (the document with its body, the route's steps
//                       with their names, the recipient, the attachment list) through the stores,
//                       against the engine running the same four statements with the same
//                       values, stepping every row and reading every column.
//   ReopenWindow/<db>   the whole reopening in the window against the same engine work: the
//                       reads, and the rich text laid out, the route's cards and the grid drawn.
#include "bench_engine.h"
#include "documents/drafts/draft_attachment_panel.h"
#include "documents/drafts/draft_header_panel.h"
#include "documents/drafts/draft_store.h"
#include "documents/drafts/draft_window.h"
#include "documents/route_panel.h"
#include "documents/route_store.h"
#include "platform/forms.h"
#include "platform/html_body.h"
#include <QApplication>
#include <QTemporaryDir>

namespace {
constexpr int kOthers = 5000;
constexpr int kSteps = 40;
constexpr int kAttachments = 50;
// The other documents end in 0001 to 5000, so this number belongs to one document and a lookup by
// it has a single match.
const QString kNumber = QStringLiteral("QS工程2026-9999");

// Two bytes per UTF-16 unit in the machine's byte order, without a byte order mark or terminator:
// six characters give twelve bytes. The QByteArray copies them, so the result does not depend on
// the string's lifetime.
QByteArray utf16(const QString& s)
{
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

// The text stays plain ASCII because the Chinese characters are written as escaped bytes of the
// code page named in the header. The paragraph count sets the size: 20 for the other documents,
// 400 for the measured one.
QString rtfBody(int paragraphs)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\n"
                                 "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs24 Request\n");
    for (int p = 0; p < paragraphs; ++p)
        rtf += QStringLiteral("\\par Pump room %1: \\'b9\\'a9\\'cb\\'ae\\'b1\\'c3\\'d7\\'e9 inspection and repair.\n").arg(p);
    return rtf + QStringLiteral("\\par }");
}

void fillDatabase()
{
    // One transaction covers all the inserts, which spares a commit per row and leaves nothing
    // behind unless the end is reached.
    Transaction t(gConn);
    gConn.execute("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 简称) VALUES ('D01', '工程部', '工程')");
    gConn.execute("INSERT INTO 员工档案 (工号, 姓名, 英文名) VALUES ('0101', '王建国', 'Wang Jianguo')");
    // Each step of the long route gets its own post and holder, padded to four digits: p = 7 gives
    // P0007 and E0007.
    for (int p = 1; p <= kSteps; ++p) {
        const QString post = QString("P%1").arg(p, 4, 10, QChar('0'));
        const QString holder = QString("E%1").arg(p, 4, 10, QChar('0'));
        gConn.execute("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 工号) VALUES (?, ?, 'D01', ?)",
                      {post, QString("岗位%1").arg(p), holder});
        gConn.execute("INSERT INTO 员工档案 (工号, 姓名, 英文名) VALUES (?, ?, ?)", {holder, QString("员工%1").arg(p), QString("Staff %1").arg(p)});
    }
    gConn.execute("INSERT INTO 岗位员工new (岗位代号, 员工代号) VALUES ('P0001', '0101')");
    gConn.execute("INSERT INTO XZ文件类型 (类型名称, 类型编号) VALUES ('行政公文', 'XZ')");
    gConn.execute("INSERT INTO XZ文件名称 (文件编号, 文件名称, 文件类型, 流程类型) VALUES ('QS', '请示', 'XZ', '多级')");
    gConn.execute("INSERT INTO 编码规则 (编号, 文头, 是否部门简称, 是否含年, 流水号位数) VALUES ('QS', 'QS', 1, 1, 4)");
    gConn.execute("INSERT INTO XZ紧急程度 (紧急程度, 序) VALUES ('普通', 1)");
    // The six placeholders are number, serial number, title, body, draft date and recipient post.
    // Both value lists below must keep this order.
    const QString docSql =
        "INSERT INTO XZ文件记录 (文头, 年, 月, 日, 编号, 流水号, 文件类型, 文件标题, 模板类型, 文件内容, 部门, 岗位, 拟稿人, 拟稿日期,"
        " 紧急程度, 流转类型, 收件岗位, 是否发送) VALUES ('QS', 2026, 12, 1, ?, ?, 'QS', ?, 'RTF', ?, 'D01', 'P0001', '0101', ?, '普通', '多级', ?, 0)";
    const QString attSql = "INSERT INTO XZ文件附件 (行政文件ID, 附件标题, 扩展名, 附件内容, 模板附件, 编辑人) VALUES (?, ?, 'pdf', ?, 0, '0101')";
    const QString stepSql = "INSERT INTO XZ文件流转路径 (文件ID, 部门, 岗位, 顺序, 是否主送, 显示收件人, 部门主管审批) VALUES (?, 'D01', ?, ?, 1, 0, 0)";
    const QByteArray small = utf16(rtfBody(20));
    const QByteArray smallFile(2048, 'x');
    const QDateTime day(QDate(2026, 12, 1), QTime(0, 0));
    for (int i = 1; i <= kOthers; ++i) {
        gConn.execute(docSql, {QString("QS工程2026-%1").arg(i, 4, 10, QChar('0')), i, QString("请示%1").arg(i), small, day, QString("P0002")});
        // The new row's id is read back as the highest one, which relies on ids growing with each
        // insert and on nobody else writing meanwhile. The attachments and steps below hang on it.
        const qint64 id = gConn.scalar("SELECT MAX(UniqueID) FROM XZ文件记录").toLongLong();
        // Over all the other documents this makes 15,000 attachments and 25,000 route steps that
        // the measured reads have to pick their rows from.
        for (int a = 0; a < 3; ++a)
            gConn.execute(attSql, {id, QString("附件%1").arg(a), smallFile});
        for (int s = 1; s <= 5; ++s)
            gConn.execute(stepSql, {id, QString("P%1").arg(s, 4, 10, QChar('0')), s});
    }
    // P0040 is the last post created above and is also the value given to the engine's recipient
    // statement, so kSteps must not fall below 40 and the two places must change together.
    gConn.execute(docSql, {kNumber, 9999, QString("关于更换水泵的请示"), utf16(rtfBody(400)), day, QString("P0040")});
    const qint64 id = gConn.scalar("SELECT MAX(UniqueID) FROM XZ文件记录").toLongLong();
    // Fifty files of 20 KB put about 1 MB of attachment content behind the measured document.
    const QByteArray file(20 * 1024, 'y');
    for (int a = 1; a <= kAttachments; ++a)
        gConn.execute(attSql, {id, QString("现场照片%1").arg(a), file});
    for (int s = 1; s <= kSteps; ++s)
        gConn.execute(stepSql, {id, QString("P%1").arg(s, 4, 10, QChar('0')), s});
    t.commit();
}

// Points into the DatabaseBenchStart object in main, which sets it before the benchmarks run and
// outlives them.
BenchDatabases* dbs = nullptr;

// Runs one pair: the engine's four statements against either the store calls or the window. Both
// sides return a row count, so a side that reads less than the other can be noticed.
void BM_Reopen(benchmark::State& state, BenchDb db, bool inWindow)
{
    if (!dbs->useDatabase(db)) {
        state.SkipWithError("cannot open the database");
        return;
    }
    // Looked up anew for the chosen database, so nothing assumes that both gave the document the
    // same id.
    const qint64 id = gConn.scalar("SELECT UniqueID FROM XZ文件记录 WHERE 编号 = ?", {kNumber}).toLongLong();
    // The SQL comes from the stores themselves, so the engine runs their current statements
    // without a copy to keep in step.
    EngineQuery document(*dbs, db, draftstore::documentSql(), {kNumber});
    EngineQuery route(*dbs, db, routestore::documentRouteSql(), {id});
    EngineQuery recipient(*dbs, db, routestore::recipientSql(), {QStringLiteral("P0040")});
    EngineQuery attachments(*dbs, db, draftstore::attachmentsSql(), {id});
    // A statement with an error ends the run here, before any timing starts.
    for (EngineQuery* q : {&document, &route, &recipient, &attachments})
        if (!q->error().isEmpty()) {
            state.SkipWithError(q->error().toStdString().c_str());
            return;
        }
    // With the data above this adds up to 1 document, 40 steps, 1 recipient and 50 attachments, or
    // 92 rows.
    const auto engine = [&] { return document.run() + route.run() + recipient.run() + attachments.run(); };
    if (!inWindow) {
        runPaired(state, engine, [&] {
            // The document must be read first: its id selects the route and the attachments, and
            // its recipient post selects the recipient.
            const auto doc = draftstore::documentByNumber(gConn, kNumber);
            const auto steps = routestore::documentRoute(gConn, doc->id);
            const auto to = routestore::recipient(gConn, doc->recipientPost);
            const auto files = draftstore::attachments(gConn, doc->id);
            return 1 + int(steps.size()) + int(to.has_value()) + int(files.size());
        });
        state.counters["rss_MB"] = residentMb();
        return;
    }
    // Loaded once outside the timed pair, so creating the window is not counted as reopening.
    DraftWindow* window = Forms::load<DraftWindow>();
    runPaired(state, engine, [&] {
        window->openFor({kNumber, {}}, nullptr);
        // Rebuilds the engine's count from what the window now holds: one for a loaded document,
        // the steps, one for a recipient that is filled in, and the attachment rows.
        return int(window->documentId() != 0) + int(window->routePanel->route().steps.size())
               + int(!window->recipientPanel->postCode().isEmpty()) + window->header->attachments->rowCount();
    });
    // Memory is read after the unload, so this figure describes what remains once the window has
    // been unloaded.
    window->Unload();
    state.counters["rss_MB"] = residentMb();
}
}

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Chosen before any window is loaded, since DraftWindow is first created inside a benchmark
    // run.
    setWindowHtmlBackend(HtmlBackend::TextModel);
    DatabaseBenchStart start("drafts", fillDatabase);
    if (!start.ready)
        return 1;
    dbs = &start.databases;
    // Both registrations share one function, and the flag alone decides whether the stores or the
    // window are measured.
    start.perDatabase("Reopen", [](benchmark::State& s, BenchDb db) { BM_Reopen(s, db, false); });
    start.perDatabase("ReopenWindow", [](benchmark::State& s, BenchDb db) { BM_Reopen(s, db, true); });
    return start.run(argc, argv);
}

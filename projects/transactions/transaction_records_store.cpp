/*
 * Reads and writes what the database keeps for one project: its start-work notice, other records,
 * inspection results, receivables ledger and QR labels. saveNotice creates the notice row;
 * issueNotice, saveReceipt and confirmStart then fill further columns of that same row, and
 * issuing and confirming also move the project's own row on. Nothing is remembered between calls:
 * a save that takes `asRead` reads the stored data again inside its transaction and writes only if
 * it still equals what the desk had read. recordHandling also files an other record through
 * addOtherRecord, so that the handling and its record are committed together.
 */
#include "projects/transactions/transaction_records_store.h"

#include "app/money.h"
#include "app/numbering.h"
#include "app/text_values.h"
#include "platform/changed_columns.h"
#include "platform/clock.h"
#include "platform/input_limits.h"
#include "platform/vb.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace projects::records {

namespace {

const QString kNotices = QStringLiteral("零星工程开工通知");
const QString kRecords = QStringLiteral("零星工程其他记录");
const QString kLedger = QStringLiteral("零星工程应收应分摊台账");
const QString kInspections = QStringLiteral("检查记录");

// An invalid date becomes a Null that still carries the date type, so the bound value keeps its
// type.
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }

// The time of day is dropped here, so two notices that differ only in a stored time compare as
// equal.
QDate storedDate(const QVariant& v)
{
    const QDateTime t = storedTime(v);
    return t.isValid() ? t.date() : QDate();
}

// "from|to"; a text without "|" is all "from".
void splitPeriod(const QString& stored, QString* from, QString* to)
{
    // Only the first bar splits: "3月1日|4月15日" gives both ends, "30天" gives "30天" and an empty end.
    // As saves always join with a bar, "30天" and "30天|" read back the same and do not count as a
    // change.
    const int bar = stored.indexOf('|');
    *from = bar < 0 ? stored : stored.left(bar);
    *to = bar < 0 ? QString() : stored.mid(bar + 1);
}

QString nowText() { return Clock::now().toString("yyyy-MM-dd HH:mm:ss"); }

} // namespace

// ---- start-work notice

QString noticeNumber(int year, qint64 serial)
{
    // Year 2024 and serial 37 give "KT-(2024)00000037". The serial is padded to eight digits, and
    // a longer one is not cut.
    return QStringLiteral("KT-(%1)%2").arg(year).arg(serial, 8, 10, QLatin1Char('0'));
}

// The receipt's fields and the confirmation day sit in the same row as the notice, so one read
// gives the whole state the saves compare. If a project has several rows, the one with the lowest
// ID is its notice.
std::optional<Notice> noticeOf(Connection& c, const QString& projectNo)
{
    const RecordSet rs = c.query("SELECT ID, 编号, 开工日期, 施工期限, 签发部门, 签发人, 签发日期, 备注, 日期, 期限, "
                                 "负责人, 联系方式, 回执备注, 名称, 确认日期 FROM 零星工程开工通知 "
                                 "WHERE 工程编号 = ? ORDER BY ID",
                                 {projectNo});
    if (rs.isEmpty())
        return std::nullopt;
    Notice n;
    n.id = rs.value(0, "ID").toLongLong();
    n.number = rs.text(0, "编号");
    n.startDate = storedDate(rs.value(0, "开工日期"));
    splitPeriod(rs.text(0, "施工期限"), &n.periodFrom, &n.periodTo);
    n.issuerDept = rs.text(0, "签发部门");
    n.issuer = rs.text(0, "签发人");
    n.remark = rs.text(0, "备注");
    n.issued = storedDate(rs.value(0, "签发日期"));
    n.fileName = rs.text(0, "名称");
    n.receiptDate = storedDate(rs.value(0, "日期"));
    if (!rs.isNull(0, "期限"))
        splitPeriod(rs.text(0, "期限"), &n.receiptFrom, &n.receiptTo);
    n.manager = rs.text(0, "负责人");
    n.contact = rs.text(0, "联系方式");
    n.receiptRemark = rs.text(0, "回执备注");
    n.confirmed = storedDate(rs.value(0, "确认日期"));
    return n;
}

// Creates the project's notice or updates it, and returns it as stored. No value means the save
// was refused, and `gone` is set only then. An `asRead` with ID 0 says that the desk found no
// notice when it read.
std::optional<Notice> saveNotice(Connection& c, const Project& p, const Notice& asRead, const Notice& n,
                                 const QString& userCode, int year, bool* gone)
{
    Transaction t(c);
    // The project's notice is looked for under the numbering lock: two workstations saving the
    // first notice of a project at once queue, and the second, which read no notice, is refused.
    Numbering::lockForNumbering(c, kNotices);
    const std::optional<Notice> existing = noticeOf(c, p.number);
    // Another desk saved the notice (or made the first one) since this desk read it.
    if (existing ? *existing != asRead : asRead.id != 0) {
        // Tells the two refusals apart. Read ID 5 and now none, or now ID 9: the notice the desk
        // had is gone. Read ID 5 and still ID 5 with other contents, or read none and now ID 9:
        // not gone, only changed by someone else.
        if (gone)
            *gone = asRead.id != 0 && (!existing || existing->id != asRead.id);
        return std::nullopt;
    }
    // Built for both ways: the fit check below uses the list in either case, the insert stores it,
    // while the update picks its own columns.
    QList<QPair<QString, QVariant>> fields = {
        {"开工日期", dateOrNull(n.startDate)},
        {"施工期限", n.periodFrom + "|" + n.periodTo},
        {"备注", textOrNull(n.remark)},
    };
    // Without an issuing department the issuer is not written either, so an existing notice keeps
    // both as stored.
    if (!n.issuerDept.isEmpty()) {
        fields.append({"签发部门", n.issuerDept});
        fields.append({"签发人", n.issuer});
    }
    requireFit(kNotices, fields, {{"签发部门", "通知签发部门"}, {"签发人", "通知签发人"}});
    if (existing) {
        // Only what the desk changed is written: a day left as read keeps its stored time.
        ChangedColumns set;
        // The two ends of the period share one column, so they are compared and written as one
        // joined text: a change of either end rewrites both.
        set.change("开工日期", asRead.startDate, n.startDate, dateOrNull(n.startDate))
            .change("施工期限", asRead.periodFrom + "|" + asRead.periodTo, n.periodFrom + "|" + n.periodTo, n.periodFrom + "|" + n.periodTo)
            .change("备注", asRead.remark, n.remark, textOrNull(n.remark));
        if (!n.issuerDept.isEmpty())
            set.change("签发部门", asRead.issuerDept, n.issuerDept, n.issuerDept).change("签发人", asRead.issuer, n.issuer, n.issuer);
        // With nothing changed there is no column to name after SET, and the statement would not
        // be valid SQL.
        if (!set.isEmpty())
            c.execute("UPDATE 零星工程开工通知 SET " + set.sql() + " WHERE ID = ? AND 工程编号 = ?", set.values({existing->id, p.number}));
    } else {
        const auto codeOf = [year](qint64 s) { return noticeNumber(year, s); };
        // The number and 流水号 must come from the same serial, taken under the lock above. The year
        // is the caller's, not the clock's.
        const qint64 serial = Numbering::nextSerial(c, kNotices, "编号", codeOf);
        fields.append({"编号", noticeNumber(year, serial)});
        fields.append({"流水号", serial});
        fields.append({"工程编号", p.number});
        fields.append({"CZYDH", userCode});
        fields.append({"UpdateDate", nowText()});
        c.insert(kNotices, fields);
    }
    // What the desk compares with at its next save is the notice as stored.
    const std::optional<Notice> now = noticeOf(c, p.number);
    // The notice was read back before the commit, in the same transaction as the write, so the
    // desk gets its own save and not a later one by another desk.
    t.commit();
    return now;
}

// Stores the document and the issue day in the notice, then the progress in the project. The
// condition on an empty 签发日期 lets a notice be issued once: a second call finds no row to change.
bool issueNotice(Connection& c, const Project& p, const QString& number, const QString& fileName,
                 const QByteArray& document, const QDate& day)
{
    requireFit({{"开工通知书文件名", fileName, kNotices, "名称"}});
    Transaction t(c);
    const int changed = c.execute("UPDATE 零星工程开工通知 SET 名称 = ?, 内容 = ?, 签发日期 = ? "
                                  "WHERE 编号 = ? AND 工程编号 = ? AND 签发日期 IS NULL",
                                  {fileName, document, day, number, p.number});
    // Zero rows means that the project has no notice of this number or that it is already issued;
    // the caller is not told which. The project's row has not been touched at this point.
    if (changed != 1)
        return false;
    c.execute("UPDATE 零星工程立项记录 SET 进度 = '已签发开工通知书', 开工单生成日期 = ? WHERE 立项编号 = ?",
              {day, p.number});
    t.commit();
    return true;
}

std::optional<StoredFile> noticeDocument(Connection& c, const QString& projectNo, const QString& number)
{
    const RecordSet rs = c.query("SELECT 名称, 内容 FROM 零星工程开工通知 WHERE 编号 = ? AND 工程编号 = ?",
                                 {number, projectNo});
    // A Null content means that no document was stored. A content that is empty but not Null still
    // gives a file, with no bytes.
    if (rs.isEmpty() || rs.isNull(0, "内容"))
        return std::nullopt;
    return StoredFile{rs.text(0, "名称"), rs.value(0, "内容").toByteArray()};
}

// Writes the receipt's part of the notice row. The whole notice is compared, so a change another
// desk made to the issuing part refuses the receipt too.
std::optional<Notice> saveReceipt(Connection& c, const QString& projectNo, const Notice& asRead, const Notice& r,
                                  bool* gone)
{
    requireFit({{"施工期限", r.receiptFrom + "|" + r.receiptTo, kNotices, "期限"},
                {"现场负责人", r.manager, kNotices, "负责人"},
                {"联系方式", r.contact, kNotices, "联系方式"},
                {"备注", r.receiptRemark, kNotices, "回执备注"}});
    Transaction t(c);
    // The row is held before it is read, so it cannot change between the comparison and the
    // update. It is held by ID but read by project number; the two can be different rows, which is
    // why `gone` also compares the IDs.
    const std::optional<Notice> stored = holdRow(c, kNotices, "ID", asRead.id) ? noticeOf(c, projectNo) : std::nullopt;
    if (!stored || *stored != asRead) {
        if (gone)
            *gone = !stored || stored->id != asRead.id;
        return std::nullopt;
    }
    // Only what the desk changed is written (a day left as read keeps its time, a Null stays).
    const QString period = r.receiptFrom + "|" + r.receiptTo;
    ChangedColumns set;
    set.change("日期", asRead.receiptDate, r.receiptDate, dateOrNull(r.receiptDate))
        .change("期限", asRead.receiptFrom + "|" + asRead.receiptTo, period, period)
        .change("负责人", asRead.manager, r.manager, textOrNull(r.manager))
        .change("联系方式", asRead.contact, r.contact, textOrNull(r.contact))
        .change("回执备注", asRead.receiptRemark, r.receiptRemark, textOrNull(r.receiptRemark));
    // The row is found by its number here, so `r` must carry the 编号 of the notice that was read,
    // not just the receipt's fields.
    if (!set.isEmpty())
        c.execute("UPDATE 零星工程开工通知 SET " + set.sql() + " WHERE 编号 = ? AND 工程编号 = ?", set.values({r.number, projectNo}));
    const std::optional<Notice> now = noticeOf(c, projectNo);
    t.commit();
    return now;
}

// Works once per notice, as issueNotice does: only a row whose 确认日期 is still Null is changed, so
// the first confirmed day stands.
StartOutcome confirmStart(Connection& c, const Project& p, const QString& number, const QDate& day)
{
    Transaction t(c);
    const int changed = c.execute("UPDATE 零星工程开工通知 SET 确认日期 = ? "
                                  "WHERE 编号 = ? AND 工程编号 = ? AND 确认日期 IS NULL",
                                  {day, number, p.number});
    if (changed != 1) {
        // The update cannot say why it changed nothing, so the notice is counted without the date
        // condition: if it is there, it was already confirmed.
        const bool stored = c.scalar("SELECT COUNT(*) FROM 零星工程开工通知 WHERE 编号 = ? AND 工程编号 = ?",
                                     {number, p.number}).toInt() > 0;
        return stored ? StartOutcome::AlreadyConfirmed : StartOutcome::NoticeGone;
    }
    // The day goes into the project twice: in the progress text, such as "2024-03-05 开始施工", and as
    // 开工日期, which is null until a start is recorded.
    c.execute("UPDATE 零星工程立项记录 SET 进度 = ?, 开工日期 = ? WHERE 立项编号 = ?",
              {day.toString("yyyy-MM-dd") + " 开始施工", day, p.number});
    t.commit();
    return StartOutcome::Confirmed;
}

QStringList staffOfDepartment(Connection& c, const QString& deptCode)
{
    // Staff numbers are texts, so they are sorted by length first: "9" then comes before "10",
    // where plain text order would reverse them.
    return mapRows(c,
                   "SELECT 员工档案.姓名 FROM 员工档案 INNER JOIN 岗位信息New ON 员工档案.工号 = 岗位信息New.工号 "
                   "WHERE 岗位信息New.职能部门代号 = ? ORDER BY LENGTH(员工档案.工号), 员工档案.工号",
                   {deptCode}, [](const RowCursor& r) { return r.text(0); });
}

// ---- other records

QString otherRecordNumber(qint64 serial) { return QStringLiteral("GJ-%1").arg(serial, 8, 10, QLatin1Char('0')); }

// Newest day first, the later ID first within a day. Only the file's name is read; its bytes are
// fetched by otherRecordFile when one is wanted.
QList<OtherRecord> otherRecords(Connection& c, const QString& projectNo)
{
    return mapRows(c,
                   "SELECT ID, 记录编号, 日期, 记录名称, 记录人, 记录文件名 FROM 零星工程其他记录 "
                   "WHERE 工程编号 = ? ORDER BY 日期 DESC, ID DESC",
                   {projectNo}, [](const RowCursor& r) {
                       return OtherRecord{r.toLongLong(0), r.text(1), dateText(r.value(2)), r.text(3), r.text(4), r.text(5)};
                   });
}

// recordHandling calls this while its own transaction is open, so the Transaction below must also
// work inside another one.
OtherRecord addOtherRecord(Connection& c, const QString& projectNo, const QDate& day, const QString& name,
                           const QString& author, const QString& userCode, const std::optional<StoredFile>& file)
{
    requireFit({{"记录名称", name, kRecords, "记录名称"},
                {"记录人", author, kRecords, "记录人"},
                {"记录原始件", file ? file->name : QString(), kRecords, "记录文件名"}});
    Transaction t(c);
    const qint64 serial = Numbering::nextSerial(c, kRecords, "记录编号", otherRecordNumber);
    // The returned record is built from the values given, not read back; its ID stays 0 until the
    // insert supplies it.
    OtherRecord r{0, otherRecordNumber(serial), day.toString("yyyy-MM-dd"), name, author,
                  file ? file->name : QString()};
    QList<QPair<QString, QVariant>> fields = {
        {"记录编号", r.number}, {"流水号", serial},   {"工程编号", projectNo}, {"日期", day},
        {"记录名称", name},     {"记录人", author},   {"CzyDH", userCode},    {"updatedate", nowText()},
    };
    // Without a file both file columns are left out of the insert.
    if (file) {
        fields.append({"记录文件名", file->name});
        fields.append({"记录内容", file->bytes});
    }
    r.id = c.insert(kRecords, fields);
    t.commit();
    return r;
}

// No value has two meanings, which `gone` separates: true when the project has no such record,
// false when the record is there without a stored file.
std::optional<StoredFile> otherRecordFile(Connection& c, const QString& projectNo, qint64 id, bool* gone)
{
    const RecordSet rs = c.query("SELECT 记录文件名, 记录内容 FROM 零星工程其他记录 WHERE ID = ? AND 工程编号 = ?",
                                 {id, projectNo});
    if (gone)
        *gone = rs.isEmpty();
    if (rs.isEmpty() || rs.isNull(0, "记录内容"))
        return std::nullopt;
    return StoredFile{rs.text(0, "记录文件名"), rs.value(0, "记录内容").toByteArray()};
}

// ---- inspection results

namespace {
// Ends inside its WHERE clause so that callers can append a further condition or an order.
// inspectionAt reads the columns by position, so both must change together.
const QString kInspectionSelect = QStringLiteral(
    "SELECT ID, 内容编号, 内容名称, 检查情况, 检查人, 检查时间, 异常处理方式, 异常处理人, "
    "异常处理时间, 异常处理内容 FROM 检查记录 WHERE 分类标识 = '工程项目' AND 类别标识 = ?");

Inspection inspectionAt(const RowCursor& r)
{
    Inspection i;
    i.id = r.toLongLong(0);
    i.itemCode = r.text(1);
    i.itemName = r.text(2);
    i.findings = r.text(3);
    i.inspector = r.text(4);
    const QDateTime checked = storedTime(r, 5);
    // A time that cannot be read as one is shown as its stored text. Readable times are cut to the
    // minute, so a change in the seconds alone goes unnoticed when recordHandling compares.
    i.time = checked.isValid() ? checked.toString("yyyy-MM-dd HH:mm") : r.text(5);
    i.handlingMode = r.text(6);
    i.handler = r.text(7);
    i.handlingTime = r.text(8);
    i.handlingContent = r.text(9);
    return i;
}
}

QList<Inspection> inspections(Connection& c, const QString& projectNo)
{
    return mapRows(c, kInspectionSelect + " ORDER BY 检查时间 DESC, ID DESC", {projectNo}, inspectionAt);
}

std::optional<Inspection> inspection(Connection& c, const QString& projectNo, qint64 id)
{
    // The project number stays in the condition, so an ID that belongs to another project finds
    // nothing.
    return mapFirstRow(c, kInspectionSelect + " AND ID = ?", {projectNo, id}, inspectionAt);
}

QList<Medium> media(Connection& c, qint64 inspectionId)
{
    // Reads the bytes of every attachment of the inspection at once.
    return mapRows(c, "SELECT ID, 类别, 文件名, 后缀名, 内容 FROM 检查记录附件 WHERE 记录ID = ? ORDER BY ID", {inspectionId},
                   [](const RowCursor& r) {
                       return Medium{r.toLongLong(0), r.text(1), r.text(2), r.text(3), r.value(4).toByteArray()};
                   });
}

// Stores how an inspection result was handled and, if `h.recordName` is given, files an other
// record for it. `document` is called with the new record's number while the transaction is still
// open, and may return no file: the record then stays without one and the handling is saved all
// the same.
HandlingResult recordHandling(Connection& c, const QString& projectNo, const Inspection& asRead, const Handling& h,
                              const QString& userCode, const QDate& day,
                              const std::function<std::optional<StoredFile>(const QString& recordNo)>& document)
{
    requireFit({{"处置方式", h.mode, kInspections, "异常处理方式"},
                {"内容", h.content, kInspections, "异常处理内容"},
                {"处理人", h.handler, kInspections, "异常处理人"}});
    Transaction t(c);
    if (!holdRow(c, kInspections, "ID", asRead.id))
        return {HandlingOutcome::Deleted};
    const std::optional<Inspection> stored = inspection(c, projectNo, asRead.id);
    // The row exists and is held, but is no longer an inspection of this project.
    if (!stored)
        return {HandlingOutcome::Gone};
    // Another desk handled the result (or the inspection client changed it) since this desk read it.
    if (*stored != asRead)
        return {HandlingOutcome::ChangedElsewhere};
    c.execute("UPDATE 检查记录 SET 异常处理方式 = ?, 异常处理时间 = ?, 异常处理内容 = ?, 异常处理人 = ? WHERE ID = ?",
              {h.mode, h.time, h.content, h.handler, asRead.id});
    QString number;
    // Without a record name no record is made, and the result carries an empty number.
    if (!h.recordName.isEmpty()) {
        const OtherRecord r = addOtherRecord(c, projectNo, day, h.recordName, h.handler, userCode);
        number = r.number;
        if (document) {
            if (const std::optional<StoredFile> file = document(r.number)) {
                // The document can only be made once the number is known, so its file is added by
                // a second statement. addOtherRecord was called without a file and has not checked
                // this name.
                requireFit({{"记录原始件", file->name, kRecords, "记录文件名"}});
                c.execute("UPDATE 零星工程其他记录 SET 记录文件名 = ?, 记录内容 = ? WHERE ID = ?",
                          {file->name, file->bytes, r.id});
            }
        }
    }
    t.commit();
    return {HandlingOutcome::Saved, number};
}

// ---- receivables and apportionment ledger

QString receivablesSql()
{
    // Amounts are summed in cents so that the sum is exact on every database.
    return QStringLiteral(
        "SELECT QD.资金, QD.预算, TZ.ID, TZ.台账资金, TZ.是否分摊, TZ.金额, TZ.对方单位 FROM "
        "(SELECT f.资金, SUM(ROUND(f.金额 * 100)) AS 预算 FROM 零星工程资金 f "
        "INNER JOIN 零星工程确认单 s ON f.确认单编号 = s.编号 "
        "WHERE f.对应科目 IS NULL AND s.工程编号 = ? GROUP BY f.资金) QD "
        "LEFT JOIN 零星工程应收应分摊台账 TZ ON TZ.台账资金 = QD.资金 AND TZ.工程项目编号 = ? "
        "ORDER BY QD.资金, TZ.ID");
}

// Each funding channel of the confirmation sheets gives its ledger lines or, if it has none yet,
// one proposed line with ID 0 and the channel's budget sum. A ledger line whose channel is in no
// sheet is not listed.
QList<Receivable> receivables(Connection& c, const QString& projectNo)
{
    return mapRows(c, receivablesSql(), {projectNo, projectNo}, [](const RowCursor& r) {
        Receivable line;
        if (r.isNull(2)) {
            line.channel = r.text(0);
            // The SQL has already turned this sum into cents, while the ledger's amount below is
            // multiplied by 100 here: 123.45 becomes 12345, rounded because the product of a
            // double may fall just beside it. A Null leaves `cents` unset, which is not the same
            // as 0.
            if (!r.isNull(1))
                line.cents = std::llround(r.value(1).toDouble());
        } else {
            line.id = r.toLongLong(2);
            line.channel = r.text(3);
            line.apportioned = r.value(4).toInt() != 0;
            if (!r.isNull(5))
                line.cents = std::llround(r.value(5).toDouble() * 100);
            line.party = r.text(6);
        }
        return line;
    });
}

// Lines with ID 0 are inserted; for the others only the party and the apportioned mark are
// written, so a stored line's channel and amount never change here. One refusal leaves all lines
// unsaved.
LedgerOutcome saveReceivables(Connection& c, const Project& p, const QList<Receivable>& asRead, const QList<Receivable>& lines)
{
    // A sum is held to the rule of a typed amount: what the ledger shows is what it stores.
    for (const Receivable& line : lines)
        if (line.id == 0 && line.cents && !Money::cents(vb::centsText(*line.cents), true))
            return LedgerOutcome::AmountRefused;
    QList<FieldText> texts;
    for (const Receivable& line : lines)
        texts.append({"应收单位", line.party, kLedger, "对方单位"});
    requireFit(texts);
    Transaction t(c);
    // The project's lines are held by its row; they must read as this desk read them.
    if (!holdRow(c, "零星工程立项记录", "立项编号", p.number))
        return LedgerOutcome::ChangedElsewhere;
    // Comparing the whole list also keeps a channel from being stored twice: once another desk has
    // saved a proposed line, it reads back with a real ID and no longer equals the one with ID 0.
    const QList<Receivable> now = receivables(c, p.number);
    if (now != asRead) {
        // A line the desk read with a real ID that is missing now is reported as gone; any other
        // difference, such as a new line or a changed party, counts as a change elsewhere.
        for (const Receivable& read : asRead)
            if (read.id != 0 && std::none_of(now.begin(), now.end(), [&](const Receivable& l) { return l.id == read.id; }))
                return LedgerOutcome::LineGone;
        return LedgerOutcome::ChangedElsewhere;
    }
    for (const Receivable& line : lines) {
        const qint64 id = line.id;
        if (id != 0) {
            c.execute("UPDATE 零星工程应收应分摊台账 SET 对方单位 = ?, 是否分摊 = ? WHERE ID = ? AND 工程项目编号 = ?",
                      {line.party, line.apportioned ? 1 : 0, id, p.number});
            continue;
        }
        // 12345 cents are stored as 123.45; an unset amount is stored as Null, not as 0, so that
        // it reads back unset.
        const QVariant amount = line.cents ? QVariant(double(*line.cents) / 100) : QVariant(QMetaType(QMetaType::Double));
        c.execute("INSERT INTO 零星工程应收应分摊台账 (工程项目编号, 管理处, 部门, 台账资金, 对方单位, 是否分摊, 金额) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?)",
                  {p.number, p.office, p.dept, line.channel, line.party, line.apportioned ? 1 : 0, amount});
    }
    t.commit();
    return LedgerOutcome::Saved;
}

ReceivableTotals totals(const QList<Receivable>& lines)
{
    // The apportioned sum is a part of the receivable sum, not an addition to it: 10000 cents
    // apportioned and 5000 not give 15000 and 10000. An unset amount counts as 0.
    ReceivableTotals s;
    for (const Receivable& l : lines) {
        const qint64 cents = l.cents.value_or(0);
        s.receivable += cents;
        if (l.apportioned)
            s.apportioned += cents;
    }
    return s;
}

// ---- QR labels

QList<CheckItem> checkItems(Connection& c, const QString& category)
{
    // Items with an end date are left out, whether that day has passed or not.
    return mapRows(c,
                   "SELECT 项目标识, 编号, 内容名称 FROM 零星工程检查内容 "
                   "WHERE 工程类别 = ? AND 终止日期 IS NULL ORDER BY 项目标识, 编号",
                   {category}, [](const RowCursor& r) { return CheckItem{r.text(0), r.text(1), r.text(2)}; });
}

QList<StoredLabel> labels(Connection& c, const QString& projectNo)
{
    return mapRows(c, "SELECT ID, 生成日期, 标题, 项目 FROM 零星工程二维码标签 WHERE 工程编号 = ? ORDER BY ID", {projectNo},
                   [](const RowCursor& r) { return StoredLabel{r.toLongLong(0), dateText(r.value(1)), r.text(2), r.text(3)}; });
}

// A single insert, so no transaction is opened; the result is what the insert returns, as for the
// ID in addOtherRecord.
qint64 addLabel(Connection& c, const QString& projectNo, const QString& title, const QString& items,
                const QDate& day, const QString& userCode)
{
    requireFit({{"标题", title, "零星工程二维码标签", "标题"}, {"巡查项目", items, "零星工程二维码标签", "项目"}});
    return c.insert("零星工程二维码标签", {{"工程编号", projectNo},
                                           {"标题", title},
                                           {"项目", items},
                                           {"生成日期", day},
                                           {"CZYDH", userCode},
                                           {"UpdateDate", nowText()}});
}

}

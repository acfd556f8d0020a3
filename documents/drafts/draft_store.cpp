/*
 * Reads and writes the administrative documents: the kinds and seals to choose from, the draft
 * with its attachments, and its sending. saveDraft numbers or checks the row, updates it, stores
 * the files and runs the caller's extra writes in one transaction, then reads the document back so
 * that the next save can be compared with it. sendDocument sets the sent flag before it writes the
 * deliveries, and that same flag makes saveDraft and deleteAttachments refuse afterwards. Bodies
 * are kept as raw UTF-16 bytes, so writing and reading them must go through the same pair of
 * helpers.
 */
#include "documents/drafts/draft_store.h"

#include "app/numbering.h"
#include "platform/changed_columns.h"
#include "platform/clock.h"
#include "platform/input_limits.h"

namespace draftstore {

namespace {
// A Null value gives an empty array, which utf16Text turns into an empty string.
QByteArray bytesOf(const QVariant& v)
{
    return v.typeId() == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray();
}

// Two bytes per UTF-16 unit in the machine's own byte order, with no mark or terminator: 中 (4E2D)
// is stored as 2D 4E on a little-endian machine.
QByteArray utf16Bytes(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QString utf16Text(const QByteArray& b)
{
    // The length is passed because the stored bytes have no terminator; the division drops an odd
    // last byte.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2);
}

// The Null still carries the text type, so it is bound as a text value.
QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

bool flag(const RecordSet& rs, int r, const QString& col)
{
    return !rs.isNull(r, col) && rs.toInt(r, col) != 0;
}

bool flag(const RowCursor& r, int col) { return !r.isNull(col) && r.toLongLong(col) != 0; }

// The date of a stored date-time; null for Null.
QDate dateOf(const RowCursor& r, int col)
{
    // The call fills both parts, but only the day is used here; a value it cannot split is
    // converted as a whole below.
    QDate date;
    QTime time;
    if (r.storedDateTime(col, date, time))
        return date;
    return r.isNull(col) ? QDate() : toDateTime(r.value(col)).date();
}

// The document may be written by this user: unsent, and drafted by him or kept by one of his
// departments.
QString writeRefusal(Connection& c, qint64 id, const QString& user, const QStringList& userDepts)
{
    // The sent flag is tested before the ownership, so a drafter who opens his own sent document
    // is told that it was sent. For the rest one match is enough: the drafter may write from any
    // department, and a colleague may write when the stored department is among his.
    const RecordSet rs = c.query(QStringLiteral("SELECT 是否发送, 拟稿人, 部门 FROM XZ文件记录 WHERE UniqueID = ?"), {id});
    if (rs.isEmpty())
        return QStringLiteral("未知错误，保存失败");
    if (flag(rs, 0, QStringLiteral("是否发送")))
        return QStringLiteral("该文件已经发送，不能再修改。");
    if (rs.text(0, QStringLiteral("拟稿人")) != user && !userDepts.contains(rs.text(0, QStringLiteral("部门"))))
        return QStringLiteral("该文件不是您或您所在部门起草的，不能修改。");
    return {};
}
}

QList<KindGroup> kindGroups(Connection& c)
{
    QList<KindGroup> groups;
    const RecordSet g = c.query(QStringLiteral("SELECT 类型名称, 类型编号 FROM XZ文件类型 ORDER BY ID"));
    for (int i = 0; i < g.count(); ++i)
        groups.append({g.text(i, QStringLiteral("类型名称")), g.text(i, QStringLiteral("类型编号")), {}});
    // One rule per kind, the first when two share a code: a bad rule row hides no kind.
    const RecordSet k = c.query(QStringLiteral(
        "SELECT k.ID, k.文件编号, k.文件名称, k.文件类型, k.流程类型, k.是否公告, k.是否通知, k.印章名称, k.审批文件,"
        " r.文头, r.是否部门简称, r.是否含年, r.是否含月, r.流水号位数"
        " FROM XZ文件名称 k LEFT JOIN 编码规则 r ON r.编号 = k.文件编号 ORDER BY k.ID"));
    QList<int> seen;
    for (int i = 0; i < k.count(); ++i) {
        Kind kind;
        kind.id = k.toInt(i, QStringLiteral("ID"));
        if (seen.contains(kind.id))
            continue;
        seen.append(kind.id);
        kind.code = k.text(i, QStringLiteral("文件编号"));
        kind.name = k.text(i, QStringLiteral("文件名称"));
        kind.flowType = k.text(i, QStringLiteral("流程类型"));
        kind.seal = k.text(i, QStringLiteral("印章名称"));
        kind.notice = flag(k, i, QStringLiteral("是否通知"));
        kind.announcement = flag(k, i, QStringLiteral("是否公告"));
        kind.approval = flag(k, i, QStringLiteral("审批文件"));
        kind.head = k.text(i, QStringLiteral("文头"));
        kind.withDeptAbbreviation = flag(k, i, QStringLiteral("是否部门简称"));
        kind.withYear = flag(k, i, QStringLiteral("是否含年"));
        kind.withMonth = flag(k, i, QStringLiteral("是否含月"));
        const int width = k.isNull(i, QStringLiteral("流水号位数")) ? 0 : k.toInt(i, QStringLiteral("流水号位数"));
        // A Null, zero or negative width becomes 6, so the serial is padded even under a rule that
        // leaves the width out.
        kind.width = width <= 0 ? 6 : width;
        // A kind goes to the first group with its type code, and one whose code matches no group
        // is left out of the result. Groups without kinds stay in the list, empty.
        const QString group = k.text(i, QStringLiteral("文件类型"));
        for (KindGroup& kg : groups)
            if (kg.code == group) {
                kg.kinds.append(kind);
                break;
            }
    }
    return groups;
}

bool customKindOffered(Connection& c)
{
    const RecordSet rs = c.query(QStringLiteral("SELECT Value FROM SystemSetup WHERE Code = ?"), {QStringLiteral("自定义文件")});
    return rs.isEmpty() || rs.text(0, 0) != QStringLiteral("否");
}

// Built in code, not read from the kinds table, so its id stays 0 and `custom` tells it apart.
Kind customKind()
{
    Kind k;
    k.code = QStringLiteral("自定义文件");
    k.name = QStringLiteral("自定义文件");
    k.head = QStringLiteral("(自)");
    k.withDeptAbbreviation = k.withYear = k.withMonth = true;
    k.width = 6;
    k.custom = true;
    return k;
}

QList<Seal> sealsInUse(Connection& c)
{
    QList<Seal> seals;
    // A seal with an end date is not offered. sendDocument repeats this test, because a seal can
    // be ended between the choice and the sending.
    const RecordSet rs = c.query(QStringLiteral("SELECT ID, 名称 FROM XZ印章设置 WHERE 作废日期 IS NULL ORDER BY 名称"));
    for (int i = 0; i < rs.count(); ++i)
        seals.append({rs.toInt(i, QStringLiteral("ID")), rs.text(i, QStringLiteral("名称"))});
    return seals;
}

QString englishName(Connection& c, const QString& userCode)
{
    return c.scalar(QStringLiteral("SELECT 英文名 FROM 员工档案 WHERE 工号 = ?"), {userCode}).toString();
}

// With all three flags, head (自), abbreviation 财务 and a date in March 2024 the result is
// (自)财务202403-; with none it is the head and the dash.
QString numberPrefix(const Kind& k, const QString& deptAbbreviation, const QDate& serverDate)
{
    QString prefix = k.head;
    if (k.withDeptAbbreviation)
        prefix += deptAbbreviation;
    if (k.withYear)
        prefix += QString::number(serverDate.year()).rightJustified(4, '0');
    if (k.withMonth)
        prefix += QString::number(serverDate.month()).rightJustified(2, '0');
    return prefix + '-';
}

// Serial 42 at width 6 becomes 000042. A longer serial is not cut: 1234567 keeps its seven digits.
QString formatNumber(const QString& prefix, qint64 serial, int width)
{
    return prefix + QString::number(serial).rightJustified(width, '0');
}

// 报告.v2.docx gives 报告.v2 and docx. README gives an empty title and README as the extension, which
// StoredAttachment::fileName turns back into README.
QPair<QString, QString> splitFileName(const QString& name)
{
    const int dot = name.lastIndexOf('.');
    if (dot < 0)
        return {QString(), name};
    return {name.left(dot), name.mid(dot + 1)};
}

namespace {
// A new row numbered under the numbering lock: the largest serial of the head + 1, raised while
// another document holds the number.
void numberNewRow(Connection& c, const SaveRequest& r, SaveResult& out)
{
    // The lock has to come before the reads below: two desks that read the same maximum would form
    // the same number.
    Numbering::lockForNumbering(c, QStringLiteral("XZ文件记录"));
    // The date comes from the database server, so the year and month in a number do not depend on
    // the desk's clock.
    const QDate server = toDateTime(c.scalar("SELECT " + c.dialect().now())).date();
    const Kind& k = r.fields.kind;
    const QString prefix = numberPrefix(k, r.deptAbbreviation, server);
    // The maximum is taken over the head alone, so the serial runs on through new months, years
    // and departments: after 41 comes 42, even if the prefix has changed. With no document under
    // the head, MAX is Null and the serial starts at 1.
    const QVariant max = c.scalar(QStringLiteral("SELECT MAX(流水号) FROM XZ文件记录 WHERE 文头 = ?"), {k.head});
    qint64 serial = max.isNull() ? 1 : max.toLongLong() + 1;
    // Different heads can form the same number: head 甲 with department 乙 and head 甲乙 without one
    // both lead to 甲乙-000001 when the other parts are off. The second of them then moves on to 2.
    while (c.scalar(QStringLiteral("SELECT COUNT(*) FROM XZ文件记录 WHERE 编号 = ?"), {formatNumber(prefix, serial, k.width)})
               .toInt() > 0)
        ++serial;
    out.number = formatNumber(prefix, serial, k.width);
    // This row holds the number, the kind and the starting flags; the UPDATE in saveDraft fills in
    // the rest. That UPDATE leaves these columns alone, so the kind and the approval flag stay as
    // the first save set them.
    out.id = c.insert(QStringLiteral("XZ文件记录"),
                      {{QStringLiteral("文头"), k.head},
                       {QStringLiteral("年"), server.year()},
                       {QStringLiteral("月"), server.month()},
                       {QStringLiteral("日"), server.day()},
                       {QStringLiteral("编号"), out.number},
                       {QStringLiteral("流水号"), serial},
                       {QStringLiteral("文件类型"), k.code},
                       {QStringLiteral("审批文件"), r.fields.approval ? 1 : 0},
                       {QStringLiteral("是否通知"), k.notice ? 1 : 0},
                       {QStringLiteral("是否公告"), k.announcement ? 1 : 0},
                       {QStringLiteral("是否回复"), 0},
                       {QStringLiteral("是否发送"), 0},
                       {QStringLiteral("是否作废"), 0},
                       {QStringLiteral("是否结束"), 0}},
                      QStringLiteral("UniqueID"));
}
}

FieldText titleText(const QString& title)
{
    return {QStringLiteral("文件标题"), title.trimmed(), QStringLiteral("XZ文件记录"), QStringLiteral("文件标题")};
}

SaveResult saveDraft(Connection& c, const SaveRequest& r, const QStringList& userDepts)
{
    const QString documents = QStringLiteral("XZ文件记录"), attachments = QStringLiteral("XZ文件附件");
    // The texts are checked before the transaction opens, so no lock is held and no number is
    // taken at this point. File names are split here just as they are for the insert below, so
    // what is checked is what gets stored.
    QList<FieldText> texts = {titleText(r.fields.title), {QStringLiteral("印章"), r.fields.seal, documents, QStringLiteral("印章名称")}};
    for (const FileToStore& file : r.files) {
        const QPair<QString, QString> name = splitFileName(file.name);
        texts << FieldText{QStringLiteral("附件"), name.first, attachments, QStringLiteral("附件标题")}
              << FieldText{QStringLiteral("附件"), name.second, attachments, QStringLiteral("扩展名")};
    }
    requireFit(texts);
    // Two workstations numbering at once queue on the numbering lock; the unique number stops
    // any other writer, and the whole save is then rolled back.
    SaveResult out;
    Transaction t(c);
    if (r.id == 0) {
        numberNewRow(c, r, out);
    } else {
        // Comes before the two checks, because what they find must still hold when the UPDATE
        // runs.
        holdRow(c, QStringLiteral("XZ文件记录"), QStringLiteral("UniqueID"), r.id);
        // The drafter in the request stands for the current user. When a colleague from the
        // department passes this check, the UPDATE below makes him the drafter of the row.
        out.refusal = writeRefusal(c, r.id, r.fields.drafter, userDepts);
        if (!out.refusal.isEmpty())
            return out;
        // The comparison covers every field of StoredDocument, the route included, and a number
        // that finds no document counts as changed too. Without `read` the check is skipped.
        if (r.read && documentByNumber(c, r.number) != *r.read) {
            out.refusal = QStringLiteral("这份文件的草稿刚被其他用户保存过，已重新读入，请核对后再修改。");
            out.changedElsewhere = true;
            return out;
        }
        out.id = r.id;
        out.number = r.number;
    }
    // `body` must be set, as it is called without a test, unlike alsoStore. It runs after
    // numbering so that a new document's text can contain its number.
    const QPair<QString, QString> body = r.body(r.id == 0 ? out.number : QString());
    const DraftFields& f = r.fields;
    const QDateTime now = Clock::now();
    // A due day left as it was read keeps the time stored with it.
    ChangedColumns set;
    // These columns are written at each save, changed or not. 拟稿日期 is therefore the day of the
    // latest save, not the day of the first.
    set.always(QStringLiteral("文件标题"), f.title.trimmed())
        .always(QStringLiteral("模板类型"), body.first)
        .always(QStringLiteral("文件内容"), utf16Bytes(body.second))
        .always(QStringLiteral("部门"), f.dept)
        .always(QStringLiteral("岗位"), f.post)
        .always(QStringLiteral("拟稿人"), f.drafter)
        .always(QStringLiteral("拟稿日期"), QDateTime(now.date(), QTime(0, 0)))
        .always(QStringLiteral("紧急程度"), f.urgency)
        .always(QStringLiteral("印章名称"), textOrNull(f.seal))
        .always(QStringLiteral("流转类型"), f.flowType)
        .always(QStringLiteral("允许修改"), f.approversMayEdit ? 1 : 0)
        .always(QStringLiteral("收件岗位"), textOrNull(f.recipientPost))
        .always(QStringLiteral("CzyDH"), f.drafter)
        .always(QStringLiteral("updatedate"), now);
    // Only days are compared. If 5 March 14:30 is stored and the day is still 5 March, the column
    // is left out and 14:30 survives; a move to 6 March stores midnight. A new document has no
    // `read`, so its due date is written, as Null when there is none.
    if (!r.read || r.read->dueDate != f.dueDate)
        set.always(QStringLiteral("到期日期"),
                   f.dueDate.isValid() ? QVariant(QDateTime(f.dueDate, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime)));
    c.execute(QStringLiteral("UPDATE XZ文件记录 SET ") + set.sql() + QStringLiteral(" WHERE UniqueID = ?"), set.values({out.id}));
    for (const FileToStore& file : r.files) {
        const QPair<QString, QString> name = splitFileName(file.name);
        const qint64 key = c.insert(QStringLiteral("XZ文件附件"),
                                    {{QStringLiteral("行政文件ID"), out.id},
                                     {QStringLiteral("附件标题"), name.first},
                                     {QStringLiteral("扩展名"), name.second},
                                     {QStringLiteral("附件内容"), file.bytes},
                                     {QStringLiteral("模板附件"), file.fromTemplate ? 1 : 0},
                                     {QStringLiteral("编辑人"), f.drafter},
                                     {QStringLiteral("CzyDH"), f.drafter},
                                     {QStringLiteral("updatedate"), now}},
                                    QStringLiteral("UniqueID"));
        // The new row is in before the one it replaces goes.
        if (file.replaces > 0)
            c.execute(QStringLiteral("DELETE FROM XZ文件附件 WHERE UniqueID = ? AND 行政文件ID = ?"), {file.replaces, out.id});
        // The replaced row is gone by now, so a later save that replaces this file again must name
        // the new key.
        out.storedFiles.append({file.row, key});
    }
    if (r.alsoStore)
        r.alsoStore(c, out.id, body.second);
    // Read after alsoStore, so that a route written there is part of the copy; otherwise the next
    // save would take the user's own route for someone else's change.
    out.stored = documentByNumber(c, out.number);
    t.commit();
    return out;
}

QString sendDocument(Connection& c, const SendRequest& r)
{
    Transaction t(c);
    // Shows whether the document exists, and supplies the body that the non-HTML branch copies.
    const RecordSet doc = c.query(QStringLiteral("SELECT 文件内容 FROM XZ文件记录 WHERE UniqueID = ?"), {r.id});
    if (doc.isEmpty())
        return QStringLiteral("未知错误，发送失败");
    // The document is claimed before anything is delivered: of two workstations sending it at
    // once, the second finds it sent and writes nothing.
    const QDateTime now = Clock::now();
    // Drops the milliseconds: 14:30:15.678 is stored as 14:30:15.
    const QDateTime sent(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    // For HTML both bodies come from the request and replace what is stored. Otherwise 文件内容 stays
    // and its bytes are copied to 文件修改内容. A Null sent flag counts as unsent in both statements, as
    // it does in flag().
    const int claimed = r.html
        ? c.execute(QStringLiteral("UPDATE XZ文件记录 SET 是否发送 = 1, 发送日期 = ?, 文件修改内容 = ?, 文件内容 = ?"
                                   " WHERE UniqueID = ? AND (是否发送 = 0 OR 是否发送 IS NULL)"),
                    {sent, utf16Bytes(r.modifiedBody), utf16Bytes(r.frozenBody), r.id})
        : c.execute(QStringLiteral("UPDATE XZ文件记录 SET 是否发送 = 1, 发送日期 = ?, 文件修改内容 = ?"
                                   " WHERE UniqueID = ? AND (是否发送 = 0 OR 是否发送 IS NULL)"),
                    {sent, bytesOf(doc.value(0, QStringLiteral("文件内容"))), r.id});
    // The row was found above, so a count of 0 means that the sent flag was already set.
    if (claimed != 1)
        return QStringLiteral("该文件已经发送。");
    QList<Delivery> deliveries = r.deliveries;
    // A sealed document goes to the seal's keeper first and to nobody else yet. If the seal has
    // been ended, the function returns before the commit, so the claim above is not committed
    // either.
    if (!r.sealName.isEmpty()) {
        const RecordSet seal = c.query(
            QStringLiteral("SELECT 部门, 岗位 FROM XZ印章设置 WHERE 名称 = ? AND 作废日期 IS NULL ORDER BY ID"), {r.sealName});
        if (seal.isEmpty())
            return QStringLiteral("你所要加盖的") + r.sealName + QStringLiteral("印章未找到，可能已经被终止使用了，请选择新的印章。");
        // The order -1 lies below 0, the default of a Delivery, and 盖章环节 marks the row as the
        // sealing step.
        c.insert(QStringLiteral("XZ文件流转情况"),
                 {{QStringLiteral("文件ID"), r.id},
                  {QStringLiteral("部门"), seal.text(0, QStringLiteral("部门"))},
                  {QStringLiteral("岗位"), seal.text(0, QStringLiteral("岗位"))},
                  {QStringLiteral("顺序"), -1},
                  {QStringLiteral("是否主送"), 1},
                  {QStringLiteral("是否查阅"), 0},
                  {QStringLiteral("盖章环节"), 1},
                  {QStringLiteral("送达时间"), now}});
        // Leaves the loop below nothing to write, so the keeper's row is the only delivery.
        deliveries.clear();
    }
    for (const Delivery& d : deliveries)
        c.insert(QStringLiteral("XZ文件流转情况"),
                 {{QStringLiteral("文件ID"), r.id},
                  {QStringLiteral("部门"), d.dept},
                  {QStringLiteral("岗位"), d.post},
                  {QStringLiteral("顺序"), d.order},
                  {QStringLiteral("是否主送"), d.reply ? 1 : 0},
                  {QStringLiteral("是否查阅"), 0},
                  {QStringLiteral("送达时间"), now},
                  {QStringLiteral("CzyDH"), r.sender},
                  {QStringLiteral("updatedate"), QDateTime(now.date(), QTime(0, 0))}});
    t.commit();
    return {};
}

QString documentSql()
{
    // documentRow reads these columns by position, so a column added, removed or moved here needs
    // the same change in its enum.
    return QStringLiteral("SELECT UniqueID, 编号, 文件类型, 文件标题, 文件内容, 文件修改内容, 模板类型, 流转类型, 紧急程度,"
                          " 审批文件, 允许修改, 印章名称, 部门, 岗位, 拟稿人, 拟稿日期, 到期日期, 收件岗位, 是否发送"
                          " FROM XZ文件记录 WHERE 编号 = ?");
}

QString attachmentsSql()
{
    // attachments() reads these columns as positions 0 to 3, so their order must not change alone.
    return QStringLiteral("SELECT UniqueID, 附件标题, 扩展名, 模板附件 FROM XZ文件附件 WHERE 行政文件ID = ? ORDER BY UniqueID");
}

namespace {
std::optional<StoredDocument> documentRow(Connection& c, const QString& number)
{
    // Positions as documentSql lists the columns.
    enum { Id, Number, Kind, Title, Body, ModifiedBody, BodyType, FlowType, Urgency, Approval, MayEdit, Seal, Dept,
           Post, Drafter, DraftDate, DueDate, RecipientPost, Sent };
    RowCursor r = c.rows(documentSql(), {number});
    if (!r.next())
        return std::nullopt;
    StoredDocument d;
    d.id = r.toLongLong(Id);
    d.number = r.text(Number);
    d.kindCode = r.text(Kind);
    d.title = r.text(Title);
    d.bodyType = r.text(BodyType);
    // A sent HTML body shows as it was sent.
    const bool html = !d.bodyType.isEmpty() && d.bodyType != QStringLiteral("RTF");
    // An HTML draft that has not been sent normally has Null in 文件修改内容 and falls back to 文件内容.
    d.body = utf16Text(bytesOf(r.value(html && !r.isNull(ModifiedBody) ? ModifiedBody : Body)));
    d.flowType = r.text(FlowType);
    d.urgency = r.text(Urgency);
    d.seal = r.text(Seal);
    d.dept = r.text(Dept);
    d.post = r.text(Post);
    d.drafter = r.text(Drafter);
    d.recipientPost = r.text(RecipientPost);
    d.draftDate = dateOf(r, DraftDate);
    d.dueDate = dateOf(r, DueDate);
    d.approval = flag(r, Approval);
    d.approversMayEdit = flag(r, MayEdit);
    d.sent = flag(r, Sent);
    return d;
}
}

std::optional<StoredDocument> documentByNumber(Connection& c, const QString& number)
{
    // documentRow has returned and its cursor is gone before the route is read, so the two reads
    // do not overlap on the connection.
    std::optional<StoredDocument> d = documentRow(c, number);
    if (d)
        d->route = routestore::storedRouteRows(c, d->id);
    return d;
}

QList<StoredAttachment> attachments(Connection& c, qint64 documentId)
{
    QList<StoredAttachment> list;
    RowCursor r = c.rows(attachmentsSql(), {documentId});
    while (r.next())
        list.append({r.toLongLong(0), r.text(1), r.text(2), flag(r, 3)});
    return list;
}

std::optional<QByteArray> attachmentBytes(Connection& c, qint64 documentId, qint64 attachmentId)
{
    // Both keys must match, so an attachment key belonging to another document finds nothing.
    const RecordSet rs = c.query(QStringLiteral("SELECT 附件内容 FROM XZ文件附件 WHERE UniqueID = ? AND 行政文件ID = ?"),
                                 {attachmentId, documentId});
    // Content that is stored but empty is not Null and comes back as an empty array, not as
    // nullopt.
    if (rs.isEmpty() || rs.isNull(0, QStringLiteral("附件内容")))
        return std::nullopt;
    return bytesOf(rs.value(0, QStringLiteral("附件内容")));
}

bool deleteAttachments(Connection& c, qint64 documentId, const QList<qint64>& ids)
{
    Transaction t(c);
    // A Null flag converts to 0 and counts as unsent.
    if (c.scalar(QStringLiteral("SELECT 是否发送 FROM XZ文件记录 WHERE UniqueID = ?"), {documentId}).toInt() != 0)
        return false;
    // Each DELETE also names the document, so a key from another document removes nothing. An
    // empty list still commits and returns true.
    for (qint64 id : ids)
        c.execute(QStringLiteral("DELETE FROM XZ文件附件 WHERE UniqueID = ? AND 行政文件ID = ?"), {id, documentId});
    t.commit();
    return true;
}

QList<AttachmentTemplate> attachmentTemplates(Connection& c, const QString& kindCode)
{
    QList<AttachmentTemplate> list;
    // The content column is left out, so listing the templates does not load their files;
    // attachmentTemplateBytes fetches one when it is needed.
    const RecordSet rs = c.query(
        QStringLiteral("SELECT ID, 模板标题, 模板文件类型 FROM XZ文件附件模板 WHERE 文件编号 = ? ORDER BY ID"), {kindCode});
    for (int i = 0; i < rs.count(); ++i)
        list.append({rs.toInt(i, QStringLiteral("ID")), rs.text(i, QStringLiteral("模板标题")), rs.text(i, QStringLiteral("模板文件类型"))});
    return list;
}

std::optional<QByteArray> attachmentTemplateBytes(Connection& c, int templateId)
{
    const RecordSet rs = c.query(QStringLiteral("SELECT 模板内容 FROM XZ文件附件模板 WHERE ID = ?"), {templateId});
    // A template that has been removed and one without content give the same answer, nullopt.
    if (rs.isEmpty() || rs.isNull(0, QStringLiteral("模板内容")))
        return std::nullopt;
    return bytesOf(rs.value(0, QStringLiteral("模板内容")));
}

}

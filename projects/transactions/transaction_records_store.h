#pragma once
// What the transactions panel records for a project after its contract: the start-work notice,
// the inspection results and their handling, other records, the receivables and apportionment
// ledger and the QR labels. Every function takes the connection it works on and the project it
// acts on; writes are single transactions guarded by that project; failures throw DbError.
#include "platform/db.h"
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace projects::records {

// The project a pane acts on, captured when the panel was opened for it.
struct Project {
    qint64 id = 0;
    QString number;     // 立项编号
    QString name;       // 工程名称
    QString address;    // 工程地址
    QString company;    // 施工单位
    QString category;   // 工程类别
    QString office;     // 对应管理处
    QString dept;       // 对应部门
    QString startDate;  // 开工日期 as shown ("yyyy-MM-dd"), empty before the start
};

// ---- start-work notice (零星工程开工通知)
struct Notice {
    qint64 id = 0;          // 0: not stored yet
    QString number;         // 编号 "KT-(yyyy)nnnnnnnn"
    QDate startDate;        // 开工日期
    QString periodFrom, periodTo;   // 施工期限 "from|to"
    QString issuerDept;     // 签发部门 (code); empty for Null
    QString issuer;         // 签发人
    QString remark;         // 备注
    QDate issued;           // 签发日期: invalid = not issued
    QString fileName;       // 名称
    QDate receiptDate;      // 日期
    QString receiptFrom, receiptTo;   // 期限
    QString manager, contact, receiptRemark;   // 负责人, 联系方式, 回执备注
    QDate confirmed;        // 确认日期: invalid = start not recorded
    bool operator==(const Notice&) const = default;
};
QString noticeNumber(int year, qint64 serial);
std::optional<Notice> noticeOf(Connection& c, const QString& projectNo);
// Inserts a new notice under the next number of `year` (one transaction, numbering lock) or
// updates the stored one of this project; issuer department and issuer are written only when a
// department is given. The notice as stored; nullopt (nothing written) when the stored notice no
// longer reads as `asRead` (id 0: the desk read none, and another desk made one meanwhile);
// `gone` tells whether that is because the notice the desk read was deleted.
std::optional<Notice> saveNotice(Connection& c, const Project& p, const Notice& asRead, const Notice& n,
                                 const QString& userCode, int year, bool* gone = nullptr);
// Stores the issued document and moves the project to "已签发开工通知书", only while the notice
// is not issued yet. False when it was issued meanwhile (nothing written).
bool issueNotice(Connection& c, const Project& p, const QString& number, const QString& fileName,
                 const QByteArray& document, const QDate& day);
// The issued document (name and bytes); nullopt without one.
struct StoredFile {
    QString name;
    QByteArray bytes;
};
std::optional<StoredFile> noticeDocument(Connection& c, const QString& projectNo, const QString& number);
// The notice as stored; nullopt (nothing written) when it no longer reads as `asRead`, `gone`
// telling whether it was deleted.
std::optional<Notice> saveReceipt(Connection& c, const QString& projectNo, const Notice& asRead, const Notice& receipt,
                                  bool* gone = nullptr);
// Records the start on the notice and the project ("<date> 开始施工", 开工日期) in one
// transaction, only while no start is recorded. Nothing is written when the start was recorded
// meanwhile (AlreadyConfirmed) or the notice was deleted (NoticeGone).
enum class StartOutcome { Confirmed, AlreadyConfirmed, NoticeGone };
StartOutcome confirmStart(Connection& c, const Project& p, const QString& number, const QDate& day);

// The names of a department's staff (the notice's issuers), by staff number.
QStringList staffOfDepartment(Connection& c, const QString& deptCode);

// ---- other records (零星工程其他记录)
struct OtherRecord {
    qint64 id = 0;
    QString number;     // 记录编号 "GJ-nnnnnnnn"
    QString date;       // 日期 as shown
    QString name;       // 记录名称
    QString author;     // 记录人
    QString fileName;   // 记录文件名; empty without a file
};
QString otherRecordNumber(qint64 serial);
// Newest first.
QList<OtherRecord> otherRecords(Connection& c, const QString& projectNo);
// Adds a record under the next number (numbering lock); the record with its number and ID.
// To be called inside the caller's transaction when it belongs to a larger step.
OtherRecord addOtherRecord(Connection& c, const QString& projectNo, const QDate& day, const QString& name,
                           const QString& author, const QString& userCode,
                           const std::optional<StoredFile>& file = std::nullopt);
// The stored file of the project's record; nullopt when it holds none, `gone` telling whether the
// record itself is no longer there.
std::optional<StoredFile> otherRecordFile(Connection& c, const QString& projectNo, qint64 id, bool* gone = nullptr);

// ---- inspection results (检查记录, 检查记录附件)
struct Inspection {
    qint64 id = 0;
    QString itemCode, itemName;   // 内容编号, 内容名称
    QString findings;             // 检查情况
    QString inspector;            // 检查人
    QString time;                 // 检查时间 as shown
    QString handlingMode, handler, handlingTime, handlingContent;   // 异常处理*
    bool handled() const { return !handlingTime.isEmpty(); }
    bool operator==(const Inspection&) const = default;
};
// The project's results, newest first.
QList<Inspection> inspections(Connection& c, const QString& projectNo);
// One result of the project read as the list reads it; nullopt when it is not the project's.
std::optional<Inspection> inspection(Connection& c, const QString& projectNo, qint64 id);
struct Medium {
    qint64 id = 0;
    QString kind;        // 类别: 图片, 视频, 音频 or other
    QString fileName;    // 文件名
    QString extension;   // 后缀名
    QByteArray bytes;    // 内容
};
// The result's media in their stored order (by ID).
QList<Medium> media(Connection& c, qint64 inspectionId);
// What a handling writes and the other record it adds.
struct Handling {
    QString mode;        // 出具整改通知书, 责令停工整顿, 提交上级处置
    QString content;     // 异常处理内容
    QString handler;     // 异常处理人
    QString time;        // 异常处理时间
    QString recordName;  // the other record added: 整改通知, 停工整顿通知, 提交行政文件。编号：...
};
// One transaction: the result's four handling columns and, when `h.recordName` is given, the
// other record with, when `document` makes one for the record's number, its file. `document`
// returning nullopt means "no file"; throwing undoes everything. Nothing is written when the
// result is no longer the project's (Gone) or no longer reads as `asRead` (ChangedElsewhere: another
// desk handled it meanwhile).
// Deleted: the result was deleted meanwhile.
enum class HandlingOutcome { Saved, ChangedElsewhere, Gone, Deleted };
struct HandlingResult {
    HandlingOutcome outcome = HandlingOutcome::Saved;
    QString recordNumber;   // the other record added; empty without one
};
HandlingResult recordHandling(Connection& c, const QString& projectNo, const Inspection& asRead, const Handling& h,
                              const QString& userCode, const QDate& day,
                              const std::function<std::optional<StoredFile>(const QString& recordNo)>& document);

// ---- receivables and apportionment ledger (零星工程应收应分摊台账)
struct Receivable {
    qint64 id = 0;            // the ledger line's ID; 0 = no line yet
    QString channel;          // 台账资金 or the funding channel's 资金
    QString party;            // 对方单位
    bool apportioned = false; // 是否分摊
    std::optional<qint64> cents;   // 金额, or the channel's summed funding; nullopt when none
    bool operator==(const Receivable&) const = default;
};
// Every funding channel of the project without an account, with its ledger line where one exists.
QList<Receivable> receivables(Connection& c, const QString& projectNo);
QString receivablesSql();
// One transaction: a line without ID is added (with the channel and amount shown); a line with ID
// changes only party and mark, and only when it is the project's. Nothing is written when the
// project's ledger no longer reads as `asRead` (a line changed or added by another desk), nor when a
// new line's amount (a channel's funding summed over the sheets) lies beyond what an amount may
// hold (AmountRefused: at most 13 digits before the point).
// LineGone: a line this desk read was deleted meanwhile.
enum class LedgerOutcome { Saved, ChangedElsewhere, LineGone, AmountRefused };
LedgerOutcome saveReceivables(Connection& c, const Project& p, const QList<Receivable>& asRead, const QList<Receivable>& lines);
// Totals of the lines in cents: what is to be received and what of it is apportioned.
struct ReceivableTotals {
    qint64 receivable = 0, apportioned = 0;
};
ReceivableTotals totals(const QList<Receivable>& lines);

// ---- QR labels (零星工程二维码标签, 零星工程检查内容)
struct LabelItem {
    QString code, name;
};
struct CheckItem {
    QString kind;   // 项目标识
    QString code, name;
};
// Live items of the category, by kind and code.
QList<CheckItem> checkItems(Connection& c, const QString& category);
struct StoredLabel {
    qint64 id = 0;
    QString made;    // 生成日期
    QString title;
    QString items;   // 项目: "code|name" CR LF per line
};
QList<StoredLabel> labels(Connection& c, const QString& projectNo);
qint64 addLabel(Connection& c, const QString& projectNo, const QString& title, const QString& items,
                const QDate& day, const QString& userCode);

}

#pragma once
// What the closing window reads and writes: the department's orders waiting to be closed, the
// saved repair record, the order's labour and material lines, the look-up lists, and the
// closing itself (requisitions, receipt, receivable, follow-up order and closing record in one
// transaction, guarded by the order still being open).
#include "app/globals.h"
#include "app/text_values.h"
#include "platform/db.h"
#include "platform/row_handoff.h"
#include "repair/closing/stock_store.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace Closing {

// A dispatched, open, not voided order of the department.
struct OrderRow {
    qint64 id = 0;
    QString number, source, requester, address, phone, content, place, receptionist;
    QDateTime reported, appointment, dispatched, closedOn, visited;
    QString repairman;       // 维修人: employee number, "维保单位" or empty
    bool done = false;
    QString office, dispatcher, account, owner, customer, platformNumber;
    bool warranty = false;
    bool closed = false, voided = false;   // 是否销单, 撤消时间 set: never so for an order listed
    bool closedOrVoided() const { return closed || voided; }
    ImpossibleTimes impossibleTimes;   // stored times that are no real date, by column
};
QList<OrderRow> openOrders(Connection& c, const QString& dept);
// One order as stored, open or not; none when it is gone.
std::optional<OrderRow> storedOrder(Connection& c, qint64 id);
// The open orders, handed over as they are read (RowGrid::refillAlongside()).
void openOrders(Connection& c, const QString& dept, RowHandoff<OrderRow>& into);
// The statement openOrders() runs, with its values.
QString openOrdersSql(const QString& dept, QVariantList& values);

// The order's repair record as last saved.
struct Record {
    QDateTime start, finish;
    QString fault, repair, materials, unfinishedReason, signer, advice, fixedReceipts;
    bool received = false, signedByRequester = false, warranty = false, paid = false;
    QString repairman, contractor, rating, fundSource, place;
    std::optional<double> labour, material;
    ImpossibleTimes impossibleTimes;   // stored times that are no real date, by column
    bool operator==(const Record&) const = default;
};
std::optional<Record> loadRecord(Connection& c, qint64 orderId);

// The columns an interim save and the first write of a closing share.
struct RepairRecord {
    QDateTime start;
    QString repairman;    // employee number or "维保单位"
    QString contractor;   // written only with "维保单位"
    QString fault, repair, materials;
};
// What the requester and the closer said; written by the interim save and the closing.
struct Assessment {
    bool signedByRequester = false;
    QString signer, rating, advice;
    QString fundSource;   // caption of the fund source, empty for none
    QString closer;
};
// What a save of the record came to. A desk saves over the record as it read it (or last saved
// it): when the stored record is no longer that one, whoever changed it, nothing is written and
// the desk gets the record as it is now.
struct RecordSave {
    enum Kind { Saved, ChangedElsewhere, Closed, Deleted } kind = Closed;   // Closed: closed or voided
    std::optional<Record> record;   // as stored now: after the save, or as the other desk left it
};
RecordSave saveInterim(Connection& c, qint64 orderId, const Record& read, const RepairRecord& r, const Assessment& a);
// The record's 材料消耗 names the order's lines as stored (`number`), whatever `r` holds.
RecordSave saveRepairRecord(Connection& c, qint64 orderId, const QString& number, const Record& read, const RepairRecord& r);
// Stores the material-cost account (empty: none) on an open order of the department; the rows
// written: 0 when the order was closed or voided meanwhile.
int setCostAccount(Connection& c, qint64 orderId, const QString& dept, const QString& account);

// Lines keep the texts of their grid cells; an empty text is stored as Null.
struct MaterialLine {
    qint64 id = 0;
    QString code, name, spec, source, warehouse, price, buyPrice, quantity, amount;
    bool operator==(const MaterialLine&) const = default;
};
QList<MaterialLine> materialLines(Connection& c, const QString& orderNumber);
// One line of the order as materialLines() reads it; none when it is gone.
std::optional<MaterialLine> materialLine(Connection& c, const QString& orderNumber, qint64 id);
// Line writes act only while the order is open: checked in the write's own transaction, with
// the order's row held so that a closing elsewhere waits for the write. They throw
// Stock::Refused, with the message to show, for a price or quantity that is no number or below
// zero (one the desk read and left as it was is stored again as it is); OrderClosedElsewhere for
// an order closed or voided meanwhile; LineMoved when the line is no longer as the desk read it.
//
// Inserts (id 0) or changes a line of an open order over the line as the desk read it (`read`,
// unused for a new line); returns the line as now stored. Also refused: a warehouse line without
// a warehouse or with a quantity of 0 or less.
MaterialLine saveMaterialLine(Connection& c, const QString& orderNumber, const MaterialLine& line, const QString& userCode,
                              const QDateTime& now, const MaterialLine& read = {});
// Deletes the line as the desk read it. The rows deleted: 0 when the line was gone already.
int deleteMaterialLine(Connection& c, const QString& orderNumber, const MaterialLine& read);

// A column of a line as the desk holds it alike with the stored one: texts with the blanks around
// them aside (a Null as empty), numbers by value ("1" and "1.00", an empty one, a Null, as 0).
bool sameLineText(const QString& a, const QString& b);
bool sameLineNumber(const QString& a, const QString& b);

struct LabourLine {
    qint64 id = 0;
    QString itemCode, item, hours, price, quantity, charge, remark;
    bool operator==(const LabourLine&) const = default;
};
QList<LabourLine> labourLines(Connection& c, const QString& orderNumber);
std::optional<LabourLine> labourLine(Connection& c, const QString& orderNumber, qint64 id);
LabourLine saveLabourLine(Connection& c, const QString& orderNumber, const LabourLine& line, const LabourLine& read = {});
int deleteLabourLine(Connection& c, const QString& orderNumber, const LabourLine& read);

// A line write refused because the line is no longer as the desk read it: another desk changed
// or deleted it meanwhile. The desk shows the line as stored.
class LineMoved : public Stock::Refused {
public:
    using Stock::Refused::Refused;
};
// A line write refused because the order was closed or voided meanwhile. The desk shows the order
// as stored.
class OrderClosedElsewhere : public Stock::Refused {
public:
    using Stock::Refused::Refused;
};

// The order's lines as a closing desk read them (or last stored them).
struct LinesRead {
    QList<LabourLine> labour;
    QList<MaterialLine> materials;
};

// The sources the customer pays for (taken from a warehouse or bought in), never the customer's own.
bool chargedSource(const QString& source);

// Look-up lists: a code and a name, shown as "code name".
struct Choice {
    QString code, name;
    QString text() const { return name.isEmpty() ? code : code + " " + name; }
};
// Each look-up's statement (…Sql, with its values) is the one the look-up itself runs.
QList<Choice> repairStaff(Connection& c, const QString& dept);
QString repairStaffSql(const QString& dept, QVariantList& values);
QStringList closers(Connection& c, const QString& dept);
QString closersSql(const QString& dept, QVariantList& values);
QList<Choice> warehouses(Connection& c, const QString& dept);
QString warehousesSql(const QString& dept, QVariantList& values);
QList<Choice> uses(Connection& c);
QString usesSql();
struct UseAccount {
    QString account, accountName, use;   // use: "编号 用途"
};
QList<UseAccount> useAccounts(Connection& c);
QString useAccountsSql();
struct ChargeItem {
    QString code, name, account;
    bool isSet() const { return !code.isEmpty(); }
};
ChargeItem repairFeeItem(Connection& c);
QString repairFeeItemSql();
double labourPrice(Connection& c, const QString& dept, const QDate& today);
QString labourPriceSql(const QString& dept, const QDate& today, QVariantList& values);
// The department's own books, then those of each department it shares books of: the books'
// statement once for `dept`, then the sharing statement, then the books' once per department found.
QList<Choice> receiptBooks(Connection& c, const QString& dept);
QString receiptBooksSql(const QString& dept, QVariantList& values);
QString receiptSharingSql(const QString& dept, QVariantList& values);
struct Receipt {
    qint64 id = 0;
    QString number;
};
QList<Receipt> blankReceipts(Connection& c, const QString& book);
struct RepairItem {
    QString code, name;
    double hours = 0;
};
struct ItemCategory {
    QString code, name;
    QList<RepairItem> items;
};
// Two statements: the categories, then the items valid today.
QList<ItemCategory> repairItems(Connection& c, const QDate& today);
QString repairCategoriesSql(const Dialect& d);
QString repairItemsSql(const Dialect& d, const QDate& today, QVariantList& values);
// "临时-" and the running number, at least eight digits.
QString temporaryCode(qint64 serial);
// Stores a material the stock staff have not numbered yet, under the next free temporary code,
// without a category; returns the code. Numbered and stored in one transaction: a code another
// workstation took meanwhile is numbered again.
QString addTemporaryMaterial(Connection& c, const QString& name, const QString& spec, const QString& unit);
// The paid-service price of a material at an office, valid today.
struct Price {
    QString code, name, unit, method, price;
};
QList<Price> prices(Connection& c, const QString& office, const QDate& today);
QString pushAddress(Connection& c);
QString pushAddressSql(QVariantList& values);

enum class ReceiptKind { None, Fixed, Issue };

struct ClosingInput {
    qint64 orderId = 0;
    QString number;
    QDateTime finish;
    QString finishText;     // the completion time as entered (receivable remark)
    QDate today;
    Assessment assessment;
    bool received = false;
    ReceiptKind receipt = ReceiptKind::None;
    QString fixedReceipts;
    qint64 labourCents = 0, materialCents = 0, totalCents = 0;
    bool unfinished = false;
    QString unfinishedReason;
    // Requisitions.
    QString useCode, accountCode;
    QString worker;          // employee number of the repair worker, empty for the contractor
    // Receivable and receipt.
    ChargeItem charge;
    QString owner, customer;
    QString book, receiptNumber, payer, cashier;
    // The record as the closing desk last saved it; the closing is refused when the stored one
    // differs. None: nothing to compare (a closing with no desk, as a batch).
    std::optional<Record> record;
    // The lines the desk's fees come from; the closing is refused when the stored ones differ,
    // and the fees must be those of the stored lines. None: the fees are taken as given.
    std::optional<LinesRead> lines;
};

struct ClosingOutcome {
    enum Kind { Closed, AlreadyClosed, Deleted, Refused, ChangedElsewhere } kind = Refused;
    QString message;                 // why it was refused
    std::optional<Record> record;    // ChangedElsewhere: the record as stored now (none: the lines changed)
    QString followUp;                // number of the follow-up order of an unfinished repair
    QList<Stock::Issued> requisitions;
    qint64 receivableId = 0;         // 0: none booked
};

// Why fees cannot be booked: below zero, or beyond what the money rule takes; empty when they can.
QString feesRefusal(qint64 labourCents, qint64 materialCents);

// Closes an order: one transaction that starts with the guarded closing record, then issues
// the requisitions, fills the receipt and books the receivable of a paid repair (none for a
// total of 0; a receipt for 0 is refused), creates the follow-up order of an unfinished one.
// Any refusal or database failure undoes all of it; fees feesRefusal() refuses are refused before.
// The record the desk saved and the lines it read are compared first (ChangedElsewhere, nothing
// written); what it writes from lines (fees, 材料消耗, requisitions, receivable) is formed from the
// lines it reads with the order's row held. A race lost to another workstation (a number taken, a lock cycle broken by the server) is run again
// and, when it keeps losing, refused in Chinese; any other DbError reaches the caller.
ClosingOutcome closeOrder(Connection& c, const ClosingInput& in, const Identity& who);

// The closing's refusal of fees that are not those of the stored lines (a line typed but not
// stored).
extern const char* const kUnsavedLines;

// "维修任务单编号：… 完成日期为：… 签字确认：…"
QString receivableRemark(const QString& number, const QString& finishText, const QString& signer);

}

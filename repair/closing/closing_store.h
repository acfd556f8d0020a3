#pragma once
// What the closing window reads and writes: the department's orders waiting to be closed, the
// saved repair record, the order's labour and material lines, the look-up lists, and the
// closing itself (requisitions, receipt, receivable, follow-up order and closing record in one
// transaction, guarded by the order still being open).
#include "app/globals.h"
#include "app/text_values.h"
#include "platform/db.h"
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
    ImpossibleTimes impossibleTimes;   // stored times that are no real date, by column
};
QList<OrderRow> openOrders(Connection& c, const QString& dept);
// The same, appended to `into`.
void openOrders(Connection& c, const QString& dept, QList<OrderRow>& into);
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
    enum Kind { Saved, ChangedElsewhere, Closed } kind = Closed;   // Closed: closed, voided or gone
    std::optional<Record> record;   // as stored now: after the save, or as the other desk left it
};
RecordSave saveInterim(Connection& c, qint64 orderId, const Record& read, const RepairRecord& r, const Assessment& a);
RecordSave saveRepairRecord(Connection& c, qint64 orderId, const Record& read, const RepairRecord& r);
// Stores the material-cost account (empty: none) on an open order of the department.
int setCostAccount(Connection& c, qint64 orderId, const QString& dept, const QString& account);

// Lines keep the texts of their grid cells; an empty text is stored as Null.
struct MaterialLine {
    qint64 id = 0;
    QString code, name, spec, source, warehouse, price, buyPrice, quantity, amount;
};
QList<MaterialLine> materialLines(Connection& c, const QString& orderNumber);
// Line writes act only while the order is open: checked in the write's own transaction, with
// the order's row held so that a closing elsewhere waits for the write. They throw
// Stock::Refused, with the message to show, for an order closed or voided meanwhile, a line
// deleted meanwhile, a price or quantity that is no number or below zero.
//
// Inserts (id 0) or updates a line of an open order; returns its id. Also refused: a warehouse
// line without a warehouse or with a quantity of 0 or less.
qint64 saveMaterialLine(Connection& c, const QString& orderNumber, const MaterialLine& line, const QString& userCode,
                        const QDateTime& now);
// The rows deleted: 0 when the line was gone already.
int deleteMaterialLine(Connection& c, const QString& orderNumber, qint64 id);

struct LabourLine {
    qint64 id = 0;
    QString itemCode, item, hours, price, quantity, charge, remark;
};
QList<LabourLine> labourLines(Connection& c, const QString& orderNumber);
qint64 saveLabourLine(Connection& c, const QString& orderNumber, const LabourLine& line);
int deleteLabourLine(Connection& c, const QString& orderNumber, qint64 id);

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
};

struct ClosingOutcome {
    enum Kind { Closed, AlreadyClosed, Refused, ChangedElsewhere } kind = Refused;
    QString message;                 // why it was refused
    std::optional<Record> record;    // ChangedElsewhere: the record as stored now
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
// The record the desk saved is compared first (ChangedElsewhere, nothing written). A race
// lost to another workstation (a number taken, a lock cycle broken by the server) is run again
// and, when it keeps losing, refused in Chinese; any other DbError reaches the caller.
ClosingOutcome closeOrder(Connection& c, const ClosingInput& in, const Identity& who);

// "维修任务单编号：… 完成日期为：… 签字确认：…"
QString receivableRemark(const QString& number, const QString& finishText, const QString& signer);

}

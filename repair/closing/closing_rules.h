#pragma once
// The closing desk's rules, apart from its widgets: what a labour or material line costs, the
// fees the lines add up to, how a material line is priced from its source and its warehouse,
// the checks of the closing record, the receipt rule and the closing input and platform
// message built from the record. The panels show and read; these decide.
#include "repair/closing/closing_push.h"
#include "repair/closing/closing_store.h"
#include <QDateTime>
#include <QList>
#include <QString>

namespace Closing {

// The repairman choice that stands for the outside maintenance contractor.
inline const QString kContractor = QStringLiteral("维保单位");
// Material sources of a line.
inline const QString kFromStock = QStringLiteral("仓库领用");
inline const QString kBought = QStringLiteral("代购");
inline const QString kOwn = QStringLiteral("客户自备");
// The fund source of a repair the customer pays for.
inline const QString kPaid = QStringLiteral("有偿服务");
// Stock of a line's warehouse below its quantity.
inline const QString kShortStock = QStringLiteral("库存不足");
// The requester's ratings and the fund sources, as the closing stores them.
inline const QStringList kRatings = {QStringLiteral("很满意"), QStringLiteral("满意"), QStringLiteral("不满意"),
                                     QStringLiteral("很不满意")};
inline const QStringList kFundSources = {kPaid, QStringLiteral("产权单位承担"), QStringLiteral("维修基金或小区创收"),
                                         QStringLiteral("物业公司承担")};

// ---- money ----

qint64 cents(const QString& text);
QString moneyText(qint64 cents);
// A typed number with two decimals ("3" -> "3.00"); what is no number reads as 0.
QString twoDecimals(const QString& text);

// A typed hours or quantity cell as the line keeps it: every digit it holds, at least two
// decimals ("3" -> "3.00", "1.125" -> "1.125"); what is no number stays as typed, for the
// line's check to refuse.
QString wholeNumber(const QString& text);
// A typed price as the line keeps it: an amount by the money rule as money text ("35" ->
// "35.00"); anything else (a part of a cent among it) stays as typed, for the money rule to
// refuse at the save rather than round away or read as 0.
QString wholeAmount(const QString& text);
// Whether a typed cell reads as what it holds (an amount by the money rule, else a number): only
// then is it put in its format and worked into its line.
bool typedCellReads(const QString& text, bool amount);

// The labour charge of a line: hours × hour price × quantity as the line's cells hold them (the
// numbers a save stores), worked out exactly and rounded to the cent once, halves away from zero;
// two decimals. Empty until all three are there, while a cell is no number by its rule (the
// grid's number rule, the money rule for the price) and when the charge is beyond what the money
// rule takes. `storedPrice`: the price is the line's as stored, nobody typed over it; it counts
// with every decimal it holds (a stored 30.1234), not by the money rule that typing follows.
QString labourCharge(const LabourLine& l, bool storedPrice = false);
// Why a line's charge cannot be taken: hours or quantity so large that the charge is beyond the
// money rule ("数量过大，人工费不能超过9999999999999.99"); empty otherwise.
QString labourChargeRefusal(const LabourLine& l, bool storedPrice = false);
// The amount of a material line: price × quantity, worked out the same way (an empty price or
// quantity counts as 0). Empty while the price is no amount by the money rule, the quantity no
// number, or the amount beyond the money rule.
QString materialAmount(const MaterialLine& l);
// Why a material line's amount cannot be taken: a quantity so large that price × quantity is
// beyond the money rule; empty otherwise.
QString materialAmountRefusal(const MaterialLine& l);

// What an order's lines come to: the labour charges and the amounts the customer pays for
// (taken from a warehouse or bought in, never the customer's own), in cents. Each of the two is
// its lines' amounts added as stored, every digit, and rounded once to the cent (halves away
// from zero: 0.005, -0.02 and 0 come to -0.02); the total is the two added, so that the fees
// booked add up. `labourBeyond`, `materialBeyond`: a line's amount or the sum is more than the
// money rule takes; that sum and the total are then not shown, and the order is not closed
// (`beyond`: either; nor is it closed with a total past the rule).
struct Fees {
    qint64 labour = 0, material = 0;
    bool labourBeyond = false, materialBeyond = false, beyond = false;
    qint64 total() const { return labour + material; }
    bool operator==(const Fees&) const = default;
};
enum class FeePart { Labour, Material, Total };
// A fee as the desk shows it: money text, empty when it is beyond the money rule.
QString feeText(const Fees& f, FeePart part);
// Why the fees cannot be booked: below zero or beyond the money rule; empty when they can.
QString feesRefusal(const Fees& f);
Fees feesOf(const QList<LabourLine>& labour, const QList<MaterialLine>& materials);

// 材料消耗 as the closing stores it: "name[quantity]" per line, comma-separated.
QString consumptionText(const QList<MaterialLine>& lines);

// A line as the desk holds it is the line as stored: alike in every column a save writes, texts
// as shown (blanks around them aside, Null as empty), numbers by value ("1" and "1.00"; an empty
// number, a Null, as 0, which is how the grid shows it).
bool sameLine(const LabourLine& a, const LabourLine& b);
bool sameLine(const MaterialLine& a, const MaterialLine& b);
// A new line nothing was typed or picked into.
bool blankLine(const LabourLine& l);
bool blankLine(const MaterialLine& l);

// What a closing that stopped once the repair record was written left stored and what it did
// not write, said after its refusal or failure; `recordKept` false when the record another desk
// saved since stands instead.
QString closingStopped(bool recordKept);

// ---- pricing of a material line ----

// A material line as the desk handles it: the stored line, the stock found for it and the
// price ratio of a material priced on its cost.
struct MaterialEntry : MaterialLine {
    QString stock;   // free stock of its warehouse, "库存不足" below the quantity; empty: not looked up
    QString ratio;   // the price setting's ratio to the average cost; empty: a fixed or no price
};

// The price setting of a material: fixed (固定牌价) or a ratio to the cost.
bool fixedPrice(const Price& p);
// Takes a source other than a warehouse: no warehouse, no stock; a bought-in material priced
// on its cost keeps the ratio.
void takeOutsideSource(MaterialEntry& line, const QString& source, const Price* price);
// Takes the warehouse source: a fixed price is the line's price, a cost-based one leaves the
// price to the warehouse's cost.
void takeWarehouseSource(MaterialEntry& line, const Price* price);
// The stock of the line's warehouse, as the line shows it against its quantity.
QString stockMark(double quantity, double stock);
// Prices a line from its warehouse's average cost: with a ratio the cost is the buy price and
// ratio × cost the price, the amount follows; without, no buy price.
void priceFromCost(MaterialEntry& line, double averageCost);

// ---- purchase requests ----

// A line of a purchase request as the desk draws it up (requests are not stored here).
struct RequestLine {
    QString code;   // 材料编号 of the material chosen; empty for a name typed
    QString name, spec, unit, price, quantity, supplier, remark;
};
// Quantity × price with only the decimals it needs.
QString requestAmount(const RequestLine& l);

// ---- the closing record ----

// What the closing panel shows and the closer fills in.
struct ClosingForm {
    QString arrival, completion;   // 到达时间, 完成时间 as typed
    QString repairman;             // 工号, "维保单位", or empty when none is chosen
    QString workerName;            // the worker's name beside his 工号
    QString contractor;            // 维保单位名称, with "维保单位"
    QString fault, process, consumption;
    bool unfinished = false;
    QString unfinishedReason;
    bool signedByRequester = false;
    QString signer, rating, advice;
    bool warranty = false;
    QString fundSource;            // caption of the fund source; empty for none
    bool received = false;         // 确认已收费
    ReceiptKind receipt = ReceiptKind::Issue;
    QString book;                  // 票据簿 as listed: "code name"
    QString receiptNumber, fixedReceipts, payer;
    QString closer;
    Fees fees;                     // the fees the closing books

    bool paid() const { return fundSource == kPaid; }
    bool byContractor() const { return repairman == kContractor; }
};

// The form with the order's record as last saved: times, texts, repairman, signature, rating,
// fund source (none for a warranty repair unless another was stored), the fee received only for
// a paid repair (then the order's payer is offered) and the stored fees where there are any.
// The receipt choices, the unfinished tick and the closer stay as the form has them.
ClosingForm storedForm(ClosingForm f, const Record& r, const OrderRow& order);
// 有偿服务 may be chosen for the record: an own part (or no part named) and no warranty.
bool paidOffered(const Record& r);

// The time a box stands for: the stored time when the box still shows it as it was shown (the
// boxes show minutes, the stored time keeps its seconds), else the time read from the box.
QDateTime keptTime(const QString& shown, const QDateTime& stored, const QDateTime& typed);

// What a fee box shows: the amount, or, beyond what the money rule takes, why there is none
// (the box's tooltip says it in full).
struct FeeShown {
    QString text, why;
};
FeeShown feeShown(const Fees& f, FeePart part);

// The first refusal of the record's entries ("开始时间有误", ...); empty when it may be saved.
// `start` and `finish` receive the times read (finish stays invalid when none was typed).
QString entryRefusal(const ClosingForm& f, QDateTime& start, QDateTime& finish);

// The customer of the order gets an issued receipt: a paid repair with its fee item set, for
// an owner or a customer, the fee received and "开具票据" chosen.
bool issuesReceipt(const ClosingForm& f, const OrderRow& order, const ChargeItem& charge);

// The payer a receipt names by default: the order's address and requester.
QString defaultPayer(const OrderRow& order);

RepairRecord repairRecordOf(const ClosingForm& f, const QDateTime& start);
Assessment assessmentOf(const ClosingForm& f);

// Where the material requisitions of the closing are booked.
struct MaterialBooking {
    QString useCode, accountCode;   // empty: none chosen
};
ClosingInput closingInput(const ClosingForm& f, const OrderRow& order, const ChargeItem& charge,
                          const MaterialBooking& booking, const QDateTime& finish, const QDate& today);

// The message the outside repair platform receives about the closed order.
ClosingMessage platformMessage(const ClosingForm& f, const OrderRow& order);

}

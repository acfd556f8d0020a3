/*
 * Turns the texts of labour and material cells into exact amounts, and the closing form into the
 * records and messages built from it. A cell is read into decimal digits and a power of ten, the
 * factors are multiplied in whole numbers, and the product becomes a money text or a refusal.
 * feesOf then adds up the amount texts the lines already hold, so a line has to be worked out
 * before the fees are. closingInput and platformMessage take the resulting Fees from the form,
 * while entryRefusal supplies the parsed times that the record and the closing need. Nothing is
 * kept between calls; what a function changes, it changes through its arguments.
 */
#include "repair/closing/closing_rules.h"
#include "app/money.h"
#include "platform/grid_edit.h"
#include "platform/vb.h"
#include "widgets/date_time_text.h"
#include "widgets/number_text.h"
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace Closing {

// Cannot report a text that is no number. Where that matters, as in priceCell and wholeAmount,
// Money::cents is used instead, whose empty result marks the refusal.
qint64 cents(const QString& text) { return vb::toCents(vb::Val(text)); }
QString moneyText(qint64 cents) { return vb::centsText(cents); }
QString twoDecimals(const QString& text) { return vb::FormatNumber(vb::Val(text), "0.00"); }

QString wholeNumber(const QString& text)
{
    double v = 0;
    if (!gridedit::parseNumber(text, &v))
        return text;
    // More digits than a double keeps: shown as typed, never as the nearest double.
    qsizetype digits = 0;
    // Zeros count as digits too: "1." followed by fifteen zeros has 16 digits and is therefore
    // kept as typed.
    for (const QChar ch : text)
        digits += ch.isDigit() ? 1 : 0;
    return digits > 15 ? text.trimmed() : widgets::storedNumberText(v, 2);
}
QString wholeAmount(const QString& text)
{
    const std::optional<qint64> c = Money::cents(text, true);
    return c ? moneyText(*c) : text;
}
// Uses the same two readers as wholeAmount and wholeNumber. If one of them changes, this must
// change with it, or a cell would pass here and still not be put in its format.
bool typedCellReads(const QString& text, bool amount)
{
    return amount ? Money::cents(text, true).has_value() : gridedit::parseNumber(text);
}

namespace {
using WideInt = __int128;

// A number as digits × 10^exponent, read from the shortest text that reads back as it: 1.125 is
// 1125 × 10^-3 and 0.1 is 1 × 10^-1, the decimal that was typed or stored, not the long binary
// tail of the double nearest to it.
struct DecimalDigits {
    WideInt digits = 0;
    int exponent = 0;
};
// Example: 35 prints as "3.5e+01", which gives digits 35, one decimal and exponent 1 - 1 = 0;
// 1.125 gives digits 1125 and exponent 0 - 3 = -3. The shortest form has at most 17 digits, so the
// digits fit easily. The value must be finite, since "inf" and "nan" hold no digits and would come
// out as 0.
DecimalDigits decimalDigitsOf(double v)
{
    const QString t = QString::number(v, 'e', QLocale::FloatingPointShortest);   // "1.125e+00"
    DecimalDigits d;
    bool negative = false;
    int decimals = 0;
    bool afterPoint = false;
    qsizetype i = 0;
    for (; i < t.size() && t[i] != 'e'; ++i) {
        if (t[i] == '-')
            negative = true;
        else if (t[i] == '.')
            afterPoint = true;
        else if (t[i].isDigit()) {
            d.digits = d.digits * 10 + t[i].digitValue();
            decimals += afterPoint ? 1 : 0;
        }
    }
    d.exponent = (i < t.size() ? t.mid(i + 1).toInt() : 0) - decimals;
    if (negative)
        d.digits = -d.digits;
    return d;
}

// The product in cents, rounded once, halves away from zero; nothing when it is beyond what the
// arithmetic holds.
std::optional<qint64> exactProductCents(const QList<DecimalDigits>& factors)
{
    // Example: 1.125 hours at 30.00, quantity 1, multiplies to 1125 × 3000 × 1 = 3375000 with
    // exponent 2 - 3 - 2 = -3. Divided by 1000 that is 3375 cents, or 33.75.
    WideInt digits = 1;
    int exponent = 2;   // in cents
    for (const DecimalDigits& d : factors) {
        if (__builtin_mul_overflow(digits, d.digits, &digits))
            return std::nullopt;
        exponent += d.exponent;
    }
    // A positive exponent means whole tens are still to be multiplied in. A huge number such as
    // 1e300 overflows after a few dozen steps and ends the loop early.
    for (; exponent > 0; --exponent)
        if (__builtin_mul_overflow(digits, WideInt(10), &digits))
            return std::nullopt;
    // Digits below 1.7 × 10^38 are under half of 10^39.
    if (exponent < -38)
        return 0;
    // The exponent is at least -38 here, and 10^38 is the largest power of ten a signed 128-bit
    // integer holds.
    WideInt unit = 1;
    for (int k = exponent; k < 0; ++k)
        unit *= 10;
    WideInt whole = digits / unit;
    const WideInt rest = digits % unit;   // with the sign of digits
    // Compares rest with unit - rest because doubling rest could overflow when unit is 10^38.
    // Example: 0.125 is 125 with unit 10, so whole is 12 and rest 5; 5 >= 10 - 5 rounds it up to
    // 13 cents. The other branch takes -0.125 to -13 in the same way.
    if (rest > 0 && rest >= unit - rest)
        ++whole;
    else if (rest < 0 && -rest >= unit + rest)
        --whole;
    // Has to come before the narrowing below, which would silently drop the upper bits.
    if (whole > std::numeric_limits<qint64>::max() || whole < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return qint64(whole);
}

// A number cell by the grid's number rule (empty: `empty`); nothing for what is no number.
std::optional<DecimalDigits> numberCell(const QString& text, std::optional<DecimalDigits> empty = std::nullopt)
{
    if (text.trimmed().isEmpty())
        return empty;
    double v = 0;
    // Infinity and NaN are turned away here because decimalDigitsOf would read them as 0.
    if (!gridedit::parseNumber(text, &v) || !std::isfinite(v))
        return std::nullopt;
    return decimalDigitsOf(v);
}
// A price cell by the money rule (a minus left for the save to refuse).
std::optional<DecimalDigits> priceCell(const QString& text, std::optional<DecimalDigits> empty = std::nullopt)
{
    if (text.trimmed().isEmpty())
        return empty;
    const std::optional<qint64> c = Money::cents(text, true);
    if (!c)
        return std::nullopt;
    // The cents serve directly as digits: "30.00" is 3000 × 10^-2.
    return DecimalDigits{*c, -2};
}

// What a line's numbers come to: nothing yet (a cell missing or no number), an amount the
// money rule takes, or one beyond it.
struct LineSum {
    enum Kind { None, Amount, Beyond } kind = None;
    qint64 cents = 0;
};
// One missing factor makes the result None before anything is multiplied, so Beyond is reported
// only when every factor was read.
LineSum productOf(std::initializer_list<std::optional<DecimalDigits>> factors)
{
    QList<DecimalDigits> taken;
    for (const std::optional<DecimalDigits>& f : factors) {
        if (!f)
            return {};
        taken << *f;
    }
    const std::optional<qint64> c = exactProductCents(taken);
    if (!c || *c > Money::kMostCents || *c < -Money::kMostCents)
        return {LineSum::Beyond};
    return {LineSum::Amount, *c};
}
// What an empty price or quantity of a material line counts as, and a neutral quantity for testing
// the hours and price alone.
const DecimalDigits kZero{0, 0};
const DecimalDigits kOne{1, 0};

// None and Beyond both come out as an empty text; a caller that has to tell them apart looks at
// the kind, as the refusal functions do.
QString amountText(const LineSum& s) { return s.kind == LineSum::Amount ? moneyText(s.cents) : QString(); }
QString beyondText(const char* field, const char* amount)
{
    return QString::fromUtf8(field) + QStringLiteral("过大，") + QString::fromUtf8(amount) + QStringLiteral("不能超过")
           + moneyText(Money::kMostCents);
}

// No default is given for an empty cell, so any gap leaves the charge at None. A stored price goes
// through the number rule to keep its decimals: 10 hours at 30.1234 come to 301.23, where a price
// rounded first would give 301.20.
LineSum chargeOf(const LabourLine& l, bool storedPrice)
{
    return productOf({numberCell(l.hours), storedPrice ? numberCell(l.price) : priceCell(l.price), numberCell(l.quantity)});
}
LineSum amountOf(const MaterialLine& l)
{
    return productOf({priceCell(l.price, kZero), numberCell(l.quantity, kZero)});
}
// A stored or worked-out amount of a line, rounded to the cent.
LineSum amountCell(const QString& text) { return productOf({numberCell(text, kZero)}); }
}

QString labourCharge(const LabourLine& l, bool storedPrice)
{
    // A line still missing one of its three numbers has no charge yet, rather than "0.00".
    if (l.hours.trimmed().isEmpty() || l.price.trimmed().isEmpty() || l.quantity.trimmed().isEmpty())
        return {};
    // The numbers as a save stores them; never the charge of a rounded text.
    return amountText(chargeOf(l, storedPrice));
}

QString labourChargeRefusal(const LabourLine& l, bool storedPrice)
{
    if (chargeOf(l, storedPrice).kind != LineSum::Beyond)
        return {};
    // The hours alone at their price already too much, or the quantity taking it past.
    const bool hours =
        productOf({numberCell(l.hours), storedPrice ? numberCell(l.price) : priceCell(l.price), kOne}).kind == LineSum::Beyond;
    // Example: 1 hour at 9000000000000 is within the limit, so with quantity 2 the quantity is
    // blamed. Had hours × price alone passed the limit, the hours would be.
    return beyondText(hours ? "维修工时" : "数量", "人工费");
}

QString materialAmount(const MaterialLine& l) { return amountText(amountOf(l)); }

// A price or quantity that cannot be read is None and gives no refusal here; the empty amount is
// its only sign.
QString materialAmountRefusal(const MaterialLine& l)
{
    return amountOf(l).kind == LineSum::Beyond ? beyondText("数量", "金额") : QString();
}

// The total goes blank when either part is beyond the rule, while the other part still shows its
// own amount. The limit is tested again on the figure itself, since two parts that each fit can
// add up to more than the rule takes.
QString feeText(const Fees& f, FeePart part)
{
    const bool beyond = part == FeePart::Labour ? f.labourBeyond : part == FeePart::Material ? f.materialBeyond : f.beyond;
    const qint64 cents = part == FeePart::Labour ? f.labour : part == FeePart::Material ? f.material : f.total();
    return beyond || cents > Money::kMostCents || cents < -Money::kMostCents ? QString() : moneyText(cents);
}

FeeShown feeShown(const Fees& f, FeePart part)
{
    const QString text = feeText(f, part);
    if (!text.isEmpty())
        return {text, {}};
    return {"超过" + vb::centsText(Money::kMostCents), feesRefusal(f)};
}

// feesOf leaves a sum beyond the rule at 0, which would look like a fee that can be booked. The
// flag therefore has to be tested before the two sums are.
QString feesRefusal(const Fees& f)
{
    // Beyond: told as the store tells a sum past the rule.
    return f.beyond ? feesRefusal(Money::kMostCents + 1, 0) : feesRefusal(f.labour, f.material);
}

Fees feesOf(const QList<LabourLine>& labour, const QList<MaterialLine>& materials)
{
    Fees f;
    // Each amount is held to the money rule; the sum is of the amounts as stored, rounded once.
    auto sum = [](const QStringList& amounts, qint64& cents, bool& beyond) {
        // A single line beyond the rule marks the whole sum, even where a negative line would
        // bring it back within the limit.
        beyond = std::any_of(amounts.begin(), amounts.end(), [](const QString& a) { return amountCell(a).kind == LineSum::Beyond; });
        const std::optional<qint64> c = Money::roundedCents(widgets::amountSum(amounts));
        beyond = beyond || !c || *c > Money::kMostCents || *c < -Money::kMostCents;
        // The 0 is a placeholder and not a fee of nothing; readers must look at the flag first.
        cents = beyond ? 0 : *c;
    };
    QStringList labourAmounts, materialAmounts;
    for (const LabourLine& l : labour)
        labourAmounts << l.charge;
    for (const MaterialLine& m : materials)
        if (chargedSource(m.source))
            materialAmounts << m.amount;
    sum(labourAmounts, f.labour, f.labourBeyond);
    sum(materialAmounts, f.material, f.materialBeyond);
    f.beyond = f.labourBeyond || f.materialBeyond;
    return f;
}

// Takes the lines of every source, the customer's own included, unlike feesOf. Names and
// quantities go in as they stand, so an empty quantity gives "name[]".
QString consumptionText(const QList<MaterialLine>& lines)
{
    QStringList parts;
    for (const MaterialLine& l : lines)
        parts << l.name + "[" + l.quantity + "]";
    return parts.join(",");
}

namespace {
// A line stored without a price reads "" and shows "0": the same line either way.
bool sameText(const QString& a, const QString& b) { return sameLineText(a, b); }
bool sameNumber(const QString& a, const QString& b) { return sameLineNumber(a, b); }
bool allBlank(std::initializer_list<const QString*> texts)
{
    return std::all_of(texts.begin(), texts.end(), [](const QString* t) { return t->trimmed().isEmpty(); });
}
}

bool sameLine(const LabourLine& a, const LabourLine& b)
{
    return a.id == b.id && sameText(a.itemCode, b.itemCode) && sameText(a.item, b.item) && sameNumber(a.hours, b.hours)
           && sameNumber(a.price, b.price) && sameNumber(a.quantity, b.quantity) && sameNumber(a.charge, b.charge)
           && sameText(a.remark, b.remark);
}

// A MaterialEntry can be passed too, but its stock and ratio are not compared, since the
// parameters see only the stored part.
bool sameLine(const MaterialLine& a, const MaterialLine& b)
{
    return a.id == b.id && sameText(a.code, b.code) && sameText(a.name, b.name) && sameText(a.spec, b.spec)
           && sameText(a.source, b.source) && sameText(a.warehouse, b.warehouse) && sameNumber(a.price, b.price)
           && sameNumber(a.buyPrice, b.buyPrice) && sameNumber(a.quantity, b.quantity) && sameNumber(a.amount, b.amount);
}

// The charge is left out because it is worked out from the other cells and is not typed.
bool blankLine(const LabourLine& l) { return allBlank({&l.itemCode, &l.item, &l.hours, &l.price, &l.quantity, &l.remark}); }

// A source or a warehouse picked on its own already makes the line count as filled. The amount is
// not looked at.
bool blankLine(const MaterialLine& l)
{
    return allBlank({&l.code, &l.name, &l.spec, &l.source, &l.warehouse, &l.price, &l.buyPrice, &l.quantity});
}

QString closingStopped(bool recordKept)
{
    const QString notWritten = QStringLiteral("本单没有销单：完成时间、费用、领用单和应收帐都没有写入");
    return recordKept ? notWritten + QStringLiteral("；维修记录（到达时间、维修人、现象及故障原因、维修过程、材料消耗）已经保存。")
                      : notWritten + QStringLiteral("。");
}

bool fixedPrice(const Price& p) { return p.method == QStringLiteral("固定牌价"); }

// Price and amount stay as they were. The ratio is overwritten only for a bought-in material
// priced on its cost.
void takeOutsideSource(MaterialEntry& line, const QString& source, const Price* price)
{
    line.source = source;
    line.warehouse.clear();
    line.stock.clear();
    if (source == kBought && price && !fixedPrice(*price))
        line.ratio = price->price;
}

// Sets neither warehouse nor amount. With a ratio the price is emptied until priceFromCost fills
// it, so this has to run first; without a price setting only the source changes.
void takeWarehouseSource(MaterialEntry& line, const Price* price)
{
    line.source = kFromStock;
    if (!price)
        return;
    const bool fixed = fixedPrice(*price);
    line.price = fixed ? vb::FormatNumber(vb::Val(price->price), "0.00") : QString();
    line.ratio = fixed ? QString() : price->price;
}

// A stock equal to the quantity is enough: quantity 5 against stock 5 shows "5", quantity 6 shows
// the shortage mark.
QString stockMark(double quantity, double stock) { return quantity > stock ? kShortStock : QString::number(stock); }

// Example: ratio "1.2", average cost 10.5 and quantity 2 give buy price "10.5", price "12.60" and
// amount "25.20". Without a ratio the price and amount are left alone, so a fixed price survives.
void priceFromCost(MaterialEntry& line, double averageCost)
{
    if (line.ratio.isEmpty()) {
        line.buyPrice.clear();
        return;
    }
    line.buyPrice = QString::number(averageCost);
    line.price = vb::FormatNumber(vb::Val(line.ratio) * averageCost, "0.00");
    // Must follow the new price, which materialAmount reads from the line.
    line.amount = materialAmount(line);
}

QString requestAmount(const RequestLine& l) { return widgets::plainNumber(vb::Val(l.quantity) * vb::Val(l.price)); }

// storedForm fills the time boxes with this text and keptTime compares against it. Both must use
// the same format, or an untouched box would look retyped and the stored seconds would be lost.
static QString listTime(const QDateTime& t) { return t.isValid() ? t.toString("yyyy-MM-dd HH:mm") : QString(); }

// The form comes in by value and only the fields assigned below change; the rest return as the
// caller had them.
ClosingForm storedForm(ClosingForm f, const Record& r, const OrderRow& order)
{
    f.arrival = listTime(r.start);
    f.completion = listTime(r.finish);
    f.fault = r.fault;
    f.process = r.repair;
    f.consumption = r.materials;
    f.unfinishedReason = r.unfinishedReason;
    f.signer = r.signer;
    f.advice = r.advice;
    f.fixedReceipts = r.fixedReceipts;
    f.signedByRequester = r.signedByRequester;
    f.repairman = r.repairman;
    f.contractor = r.repairman == kContractor ? r.contractor : QString();
    f.rating = kRatings.contains(r.rating) ? r.rating : QString();
    // A record that is paid and under warranty gets no fund source. Neither does an unpaid one
    // stored with the paid caption, because mid(1) leaves that first entry out of the list
    // searched.
    f.fundSource = r.paid && !r.warranty                             ? kPaid
                   : !r.paid && kFundSources.mid(1).contains(r.fundSource) ? r.fundSource
                                                                    : QString();
    f.warranty = r.warranty;
    // paid() reads the fund source, so this has to come after it is set; the payer in turn depends
    // on this flag.
    f.received = r.received && f.paid();
    f.payer = f.received ? defaultPayer(order) : QString();
    // Where no amount is stored, the fee already in the form stays.
    if (r.labour)
        f.fees.labour = cents(vb::FormatNumber(*r.labour, "0.00"));
    if (r.material)
        f.fees.material = cents(vb::FormatNumber(*r.material, "0.00"));
    return f;
}

// Example: a stored time of 08:15:42 shows as 08:15. While the box still reads 08:15 the stored
// time is returned, seconds included; once it reads 08:20 the typed time is.
QDateTime keptTime(const QString& shown, const QDateTime& stored, const QDateTime& typed)
{
    return stored.isValid() && shown == listTime(stored) ? stored : typed;
}

bool paidOffered(const Record& r) { return (r.place.isEmpty() || r.place == QStringLiteral("自用部位")) && !r.warranty; }

// The first failing check decides the message. finish is not touched when no completion time was
// typed, so the caller has to pass it in invalid for that case to be recognised.
QString entryRefusal(const ClosingForm& f, QDateTime& start, QDateTime& finish)
{
    start = parseRepairDateTime(f.arrival);
    if (!start.isValid())
        return QStringLiteral("开始时间有误");
    // The reason for unfinished work and the signer's name are demanded only along with a
    // completion time; without one the record can be saved while they are still missing.
    if (!f.completion.isEmpty()) {
        finish = parseRepairDateTime(f.completion);
        if (!finish.isValid())
            return QStringLiteral("完成时间有误");
        if (f.unfinished && f.unfinishedReason.isEmpty())
            return QStringLiteral("请输入未完成原因");
        if (f.signedByRequester && f.signer.trimmed().isEmpty())
            return QStringLiteral("请输入签字人姓名");
    }
    if (f.repairman.isEmpty())
        return QStringLiteral("请输维修人员姓名");
    return {};
}

bool issuesReceipt(const ClosingForm& f, const OrderRow& order, const ChargeItem& charge)
{
    return f.paid() && charge.isSet() && !(order.owner.isEmpty() && order.customer.isEmpty()) && f.received
           && f.receipt == ReceiptKind::Issue;
}

QString defaultPayer(const OrderRow& order) { return order.address + " " + order.requester; }

// The start is the time already parsed, not the form's text, so entryRefusal or keptTime has to
// come before.
RepairRecord repairRecordOf(const ClosingForm& f, const QDateTime& start)
{
    RepairRecord r;
    r.start = start;
    r.repairman = f.repairman;
    // A contractor name left in the form after a worker was chosen is not carried into the record.
    if (f.byContractor())
        r.contractor = f.contractor;
    r.fault = f.fault;
    r.repair = f.process;
    r.materials = f.consumption;
    return r;
}

Assessment assessmentOf(const ClosingForm& f)
{
    Assessment a;
    a.signedByRequester = f.signedByRequester;
    a.signer = f.signer;
    a.rating = f.rating;
    a.advice = f.advice;
    a.fundSource = f.fundSource;
    a.closer = f.closer;
    return a;
}

ClosingInput closingInput(const ClosingForm& f, const OrderRow& order, const ChargeItem& charge,
                          const MaterialBooking& booking, const QDateTime& finish, const QDate& today)
{
    // False for the contractor and also when no repairman is chosen; in both cases the worker
    // stays empty and the closer becomes the cashier.
    const bool worker = !f.repairman.isEmpty() && !f.byContractor();
    ClosingInput in;
    in.orderId = order.id;
    in.number = order.number;
    in.finish = finish;
    in.finishText = f.completion;
    in.today = today;
    in.assessment = assessmentOf(f);
    in.received = f.paid() && f.received;
    in.receipt = f.receipt;
    in.fixedReceipts = f.fixedReceipts;
    // Only the figures are passed on, not the beyond flags. The fees must have been checked with
    // feesRefusal beforehand, or a sum beyond the rule would arrive here as 0.
    in.labourCents = f.fees.labour;
    in.materialCents = f.fees.material;
    in.totalCents = f.fees.total();
    in.unfinished = f.unfinished;
    in.unfinishedReason = f.unfinishedReason;
    in.useCode = booking.useCode;
    in.accountCode = booking.accountCode;
    in.worker = worker ? f.repairman : QString();
    in.charge = charge;
    in.owner = order.owner;
    in.customer = order.customer;
    // The list shows the code and the name together: "A12 name" gives "A12", and a text without a
    // blank is taken whole.
    const int blank = f.book.indexOf(' ');
    in.book = blank < 0 ? f.book : f.book.left(blank);
    in.receiptNumber = f.receiptNumber;
    in.payer = f.payer;
    // The worker collects the fee; the closer when the contractor did the repair.
    in.cashier = worker ? Choice{f.repairman, f.workerName}.text() : f.closer;
    return in;
}

ClosingMessage platformMessage(const ClosingForm& f, const OrderRow& order)
{
    ClosingMessage m;
    m.orderSn = order.platformNumber;
    m.finishTime = f.completion;
    m.faultCause = f.fault;
    m.process = f.process;
    m.wastage = f.consumption;
    m.unfinished = f.unfinished;
    m.notFinishReason = f.unfinishedReason;
    m.signedByRequester = f.signedByRequester;
    m.signMan = f.signer;
    m.labour = moneyText(f.fees.labour);
    m.material = moneyText(f.fees.material);
    m.total = moneyText(f.fees.total());
    // The book goes out as listed, code and name together, whereas closingInput cuts it down to
    // the code.
    m.pjBook = f.book;
    m.pj = f.receiptNumber;
    m.pjCode = f.fixedReceipts;
    m.payManDetail = f.payer;
    m.destoryMan = f.closer;
    m.contractor = f.byContractor();
    // The contractor's name if the contractor did the repair, else the worker's name, and his
    // number when no name is known.
    m.repairmanName = m.contractor ? f.contractor.trimmed() : f.workerName.isEmpty() ? f.repairman : f.workerName;
    // Holds for any place text that contains the caption, while paidOffered asks for exactly that
    // caption or an empty place.
    m.ownPart = order.place.contains(QStringLiteral("自用部位"));
    return m;
}

}

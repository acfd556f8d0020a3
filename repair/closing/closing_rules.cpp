#include "repair/closing/closing_rules.h"
#include "platform/vb.h"
#include "widgets/date_time_text.h"
#include "widgets/number_text.h"

namespace Closing {

qint64 cents(const QString& text) { return vb::toCents(vb::Val(text)); }
QString moneyText(qint64 cents) { return vb::centsText(cents); }
QString twoDecimals(const QString& text) { return vb::FormatNumber(vb::Val(text), "0.00"); }

QString labourCharge(const LabourLine& l)
{
    // A line still missing one of its three numbers has no charge yet, rather than "0.00".
    if (l.hours.trimmed().isEmpty() || l.price.trimmed().isEmpty() || l.quantity.trimmed().isEmpty())
        return {};
    return vb::FormatNumber(vb::Val(l.hours) * vb::Val(l.price) * vb::Val(l.quantity), "0.00");
}

QString materialAmount(const MaterialLine& l) { return vb::FormatNumber(vb::Val(l.price) * vb::Val(l.quantity), "0.00"); }

Fees feesOf(const QList<LabourLine>& labour, const QList<MaterialLine>& materials)
{
    Fees f;
    for (const LabourLine& l : labour)
        f.labour += cents(l.charge);
    for (const MaterialLine& m : materials)
        if (chargedSource(m.source))
            f.material += cents(m.amount);
    return f;
}

QString consumptionText(const QList<MaterialLine>& lines)
{
    QStringList parts;
    for (const MaterialLine& l : lines)
        parts << l.name + "[" + l.quantity + "]";
    return parts.join(",");
}

bool fixedPrice(const Price& p) { return p.method == QStringLiteral("固定牌价"); }

void takeOutsideSource(MaterialEntry& line, const QString& source, const Price* price)
{
    line.source = source;
    line.warehouse.clear();
    line.stock.clear();
    if (source == kBought && price && !fixedPrice(*price))
        line.ratio = price->price;
}

void takeWarehouseSource(MaterialEntry& line, const Price* price)
{
    line.source = kFromStock;
    if (!price)
        return;
    const bool fixed = fixedPrice(*price);
    line.price = fixed ? vb::FormatNumber(vb::Val(price->price), "0.00") : QString();
    line.ratio = fixed ? QString() : price->price;
}

QString stockMark(double quantity, double stock) { return quantity > stock ? kShortStock : QString::number(stock); }

void priceFromCost(MaterialEntry& line, double averageCost)
{
    if (line.ratio.isEmpty()) {
        line.buyPrice.clear();
        return;
    }
    line.buyPrice = QString::number(averageCost);
    line.price = vb::FormatNumber(vb::Val(line.ratio) * averageCost, "0.00");
    line.amount = materialAmount(line);
}

QString requestAmount(const RequestLine& l) { return widgets::plainNumber(vb::Val(l.quantity) * vb::Val(l.price)); }

static QString listTime(const QDateTime& t) { return t.isValid() ? t.toString("yyyy-MM-dd HH:mm") : QString(); }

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
    f.fundSource = r.paid && !r.warranty                             ? kPaid
                   : !r.paid && kFundSources.mid(1).contains(r.fundSource) ? r.fundSource
                                                                    : QString();
    f.warranty = r.warranty;
    f.received = r.received && f.paid();
    f.payer = f.received ? defaultPayer(order) : QString();
    if (r.labour)
        f.fees.labour = cents(vb::FormatNumber(*r.labour, "0.00"));
    if (r.material)
        f.fees.material = cents(vb::FormatNumber(*r.material, "0.00"));
    return f;
}

bool paidOffered(const Record& r) { return (r.place.isEmpty() || r.place == QStringLiteral("自用部位")) && !r.warranty; }

QString entryRefusal(const ClosingForm& f, QDateTime& start, QDateTime& finish)
{
    start = parseRepairDateTime(f.arrival);
    if (!start.isValid())
        return QStringLiteral("开始时间有误");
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

RepairRecord repairRecordOf(const ClosingForm& f, const QDateTime& start)
{
    RepairRecord r;
    r.start = start;
    r.repairman = f.repairman;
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
    m.pjBook = f.book;
    m.pj = f.receiptNumber;
    m.pjCode = f.fixedReceipts;
    m.payManDetail = f.payer;
    m.destoryMan = f.closer;
    m.contractor = f.byContractor();
    m.repairmanName = m.contractor ? f.contractor.trimmed() : f.workerName.isEmpty() ? f.repairman : f.workerName;
    m.ownPart = order.place.contains(QStringLiteral("自用部位"));
    return m;
}

}

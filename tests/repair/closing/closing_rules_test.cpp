// The closing desk's rules without a window: fees from typed lines, material pricing, the
// checks of the closing record, the receipt rule and what the closing and the platform get.
#include "repair/closing/closing_rules.h"
#include <gtest/gtest.h>
#include <functional>

using namespace Closing;

namespace {

LabourLine labour(const char* hours, const char* price, const char* quantity)
{
    LabourLine l;
    l.hours = hours;
    l.price = price;
    l.quantity = quantity;
    l.charge = labourCharge(l);
    return l;
}

MaterialLine material(const QString& source, const char* price, const char* quantity)
{
    MaterialLine m;
    m.name = "水龙头";
    m.source = source;
    m.price = price;
    m.quantity = quantity;
    m.amount = materialAmount(m);
    return m;
}

// A worker's repair, finished, paid for, received, with a receipt to issue.
ClosingForm paidForm()
{
    ClosingForm f;
    f.arrival = "2026-12-13 09:00";
    f.completion = "2026-12-13 09:40";
    f.repairman = "0104";
    f.workerName = "刘洋";
    f.fundSource = kPaid;
    f.received = true;
    f.receipt = ReceiptKind::Issue;
    f.book = "PJ2026001 2026年收据";
    f.receiptNumber = "00108804";
    f.payer = "翠湖花园 钱美玲";
    f.closer = "王建国";
    f.fees = {3000, 11800};
    return f;
}

OrderRow ownerOrder()
{
    OrderRow o;
    o.id = 7;
    o.number = "00000301";
    o.owner = "ZH0602";
    o.address = "翠湖花园2幢1单元602室";
    o.requester = "钱美玲";
    o.place = "自用部位";
    o.platformNumber = "SV1";
    return o;
}

ChargeItem feeItem() { return {"9", "有偿维修费", "600102"}; }

}

TEST(ClosingRules, FeesAreSummedExactlyFromTheLinesTheCustomerPaysFor)
{
    // Three tenths in cents are 30, never 29.999...
    const QList<LabourLine> labourLines = {labour("0.1", "1", "1"), labour("0.2", "1", "1"), labour("0.50", "35.00", "3")};
    const QList<MaterialLine> materials = {material(kFromStock, "68", "1"), material(kBought, "16.5", "3"),
                                           material(kOwn, "20", "1"), material("", "5", "1")};
    EXPECT_EQ(labourLines[2].charge, "52.50");
    EXPECT_EQ(materials[1].amount, "49.50");
    const Fees f = feesOf(labourLines, materials);
    EXPECT_EQ(f.labour, 30 + 5250);
    EXPECT_EQ(f.material, 6800 + 4950);
    EXPECT_EQ(moneyText(f.total()), "170.30");
    EXPECT_EQ(consumptionText(materials), "水龙头[1],水龙头[3],水龙头[1],水龙头[1]");
    EXPECT_EQ(feesOf({}, {}), Fees{});
}

TEST(ClosingRules, ALabourLineHasAChargeOnlyOnceHoursPriceAndQuantityAreThere)
{
    const struct {
        const char *hours, *price, *quantity, *charge;
    } cases[] = {
        {"0.50", "", "", ""},   {"", "35.00", "", ""},   {"", "", "2", ""},       {"0.50", "35.00", "", ""},
        {"0.50", "", "2", ""},  {"", "35.00", "2", ""},  {" ", "35.00", "2", ""}, {"0.50", "35.00", "3", "52.50"},
        {"0", "35.00", "3", "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labour(c.hours, c.price, c.quantity).charge, c.charge) << c.hours << "|" << c.price << "|" << c.quantity;
}

TEST(ClosingRules, ALabourChargeIsTheExactProductOfTheStoredNumbersRoundedToTheCentOnce)
{
    const struct {
        const char *hours, *price, *quantity, *charge;
    } cases[] = {
        // The hours as the setting holds them, never 1.13.
        {"1.125", "35.00", "2.00", "78.75"},
        {"1.125", "35.00", "3.00", "118.13"},
        // Halves go away from zero, on the exact product...
        {"1.1255", "35.00", "2.00", "78.79"},
        {"0.145", "35.00", "1.00", "5.08"},
        {"1.005", "1.00", "1.00", "1.01"},
        // ... and what is short of a half stays below, however close.
        {"1.0049999999995", "1.00", "1.00", "1.00"},
        {"0.0625", "35.00", "3.00", "6.56"},
        {"0.0000001", "35.00", "1.00", "0.00"},
        {"0.1", "0.10", "0.1", "0.00"},
        {"1000000", "99999.99", "100", "9999999000000.00"},
        {"1.125", "-35.00", "2.00", "-78.75"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labour(c.hours, c.price, c.quantity).charge, c.charge) << c.hours << "|" << c.price << "|" << c.quantity;
}

TEST(ClosingRules, ATypedLabourCellKeepsEveryDigitAndWhatIsNoNumberStaysForTheCheck)
{
    const struct {
        const char *typed, *hours, *price;
    } cases[] = {
        {"3", "3.00", "3.00"},
        {"1.125", "1.125", "1.125"},   // a part of a cent stays, for the money rule to refuse
        {"35.", "35.00", "35.00"},
        {".5", "0.50", "0.50"},
        {"-35", "-35.00", "-35.00"},
        {"abc", "abc", "abc"},         // never read as 0
        {"12abc", "12abc", "12abc"},   // never read as far as it goes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Closing::wholeNumber(c.typed), c.hours) << c.typed;
        EXPECT_EQ(Closing::wholeAmount(c.typed), c.price) << c.typed;
    }
}

TEST(ClosingRules, AMaterialLineIsPricedFromItsSourceAndWarehouse)
{
    const Price fixed{"M1", "水龙头", "个", "固定牌价", "68"};
    const Price onCost{"M1", "水龙头", "个", "成本加成", "1.2"};

    MaterialEntry e;
    takeWarehouseSource(e, &fixed);
    EXPECT_EQ(e.source, kFromStock);
    EXPECT_EQ(e.price, "68.00");
    EXPECT_EQ(e.ratio, "");

    e = {};
    e.quantity = "3";
    takeWarehouseSource(e, &onCost);
    EXPECT_EQ(e.price, "");
    EXPECT_EQ(e.ratio, "1.2");
    // The warehouse's average cost is the buy price, the price 1.2 times it.
    priceFromCost(e, 12.5);
    EXPECT_EQ(e.buyPrice, "12.5");
    EXPECT_EQ(e.price, "15.00");
    EXPECT_EQ(e.amount, "45.00");
    EXPECT_EQ(stockMark(3, 22), "22");
    EXPECT_EQ(stockMark(23, 22), "库存不足");

    // Bought in: no warehouse, no stock; a cost-based price keeps its ratio, a fixed one none.
    e.warehouse = "K01 工程部仓库";
    e.stock = "22";
    e.ratio.clear();
    takeOutsideSource(e, kBought, &onCost);
    EXPECT_EQ(e.warehouse, "");
    EXPECT_EQ(e.stock, "");
    EXPECT_EQ(e.ratio, "1.2");
    MaterialEntry own;
    takeOutsideSource(own, kOwn, &onCost);
    EXPECT_EQ(own.source, kOwn);
    EXPECT_EQ(own.ratio, "");
    // Without a ratio the cost sets nothing but clears the buy price.
    MaterialEntry plain;
    plain.price = "20.00";
    plain.buyPrice = "18";
    priceFromCost(plain, 12.5);
    EXPECT_EQ(plain.buyPrice, "");
    EXPECT_EQ(plain.price, "20.00");
}

TEST(ClosingRules, EntriesAreCheckedInTurn)
{
    struct Case {
        const char* name;
        std::function<void(ClosingForm&)> change;
        const char* refusal;
    };
    const Case cases[] = {
        {"complete", [](ClosingForm&) {}, ""},
        {"no arrival", [](ClosingForm& f) { f.arrival.clear(); }, "开始时间有误"},
        {"impossible arrival", [](ClosingForm& f) { f.arrival = "2026-12-32 09:00"; }, "开始时间有误"},
        {"arrival as a date", [](ClosingForm& f) { f.arrival = "2026/12/13"; }, ""},
        {"impossible completion", [](ClosingForm& f) { f.completion = "2026-12-13 25:00"; }, "完成时间有误"},
        {"unfinished without a reason", [](ClosingForm& f) { f.unfinished = true; }, "请输入未完成原因"},
        {"signed without a signer", [](ClosingForm& f) {
             f.signedByRequester = true;
             f.signer = "  ";
         }, "请输入签字人姓名"},
        // An interim save asks neither for the reason nor for the signer.
        {"interim, unfinished and signed", [](ClosingForm& f) {
             f.completion.clear();
             f.unfinished = f.signedByRequester = true;
         }, ""},
        {"no repairman", [](ClosingForm& f) { f.repairman.clear(); }, "请输维修人员姓名"},
        {"bad arrival before no repairman", [](ClosingForm& f) {
             f.repairman.clear();
             f.arrival = "x";
         }, "开始时间有误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClosingForm f = paidForm();
        c.change(f);
        QDateTime start, finish;
        EXPECT_EQ(entryRefusal(f, start, finish), QString::fromUtf8(c.refusal));
    }
    QDateTime start, finish;
    ASSERT_EQ(entryRefusal(paidForm(), start, finish), "");
    EXPECT_EQ(start, QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    EXPECT_EQ(finish, QDateTime(QDate(2026, 12, 13), QTime(9, 40)));
}

TEST(ClosingRules, AReceiptIsIssuedOnlyForAPaidReceivedRepairOfACustomer)
{
    struct Case {
        const char* name;
        std::function<void(ClosingForm&, OrderRow&, ChargeItem&)> change;
        bool issues;
    };
    const Case cases[] = {
        {"paid, received, issue", [](ClosingForm&, OrderRow&, ChargeItem&) {}, true},
        {"a customer instead of an owner", [](ClosingForm&, OrderRow& o, ChargeItem&) {
             o.owner.clear();
             o.customer = "KH01";
         }, true},
        {"neither owner nor customer", [](ClosingForm&, OrderRow& o, ChargeItem&) { o.owner.clear(); }, false},
        {"not paid", [](ClosingForm& f, OrderRow&, ChargeItem&) { f.fundSource = "物业公司承担"; }, false},
        {"no fee item", [](ClosingForm&, OrderRow&, ChargeItem& c) { c = {}; }, false},
        {"not received", [](ClosingForm& f, OrderRow&, ChargeItem&) { f.received = false; }, false},
        {"fixed receipts", [](ClosingForm& f, OrderRow&, ChargeItem&) { f.receipt = ReceiptKind::Fixed; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClosingForm f = paidForm();
        OrderRow o = ownerOrder();
        ChargeItem charge = feeItem();
        c.change(f, o, charge);
        EXPECT_EQ(issuesReceipt(f, o, charge), c.issues);
    }
}

TEST(ClosingRules, TheClosingInputAndThePlatformMessageComeFromTheRecord)
{
    const QDateTime finish(QDate(2026, 12, 13), QTime(9, 40));
    ClosingForm f = paidForm();
    ClosingInput in = closingInput(f, ownerOrder(), feeItem(), {"01", "6001"}, finish, QDate(2026, 12, 14));
    EXPECT_EQ(in.orderId, 7);
    EXPECT_EQ(in.number, "00000301");
    EXPECT_EQ(in.finishText, "2026-12-13 09:40");
    EXPECT_EQ(in.worker, "0104");
    // The worker collects the fee; the receipt book goes by its code.
    EXPECT_EQ(in.cashier, "0104 刘洋");
    EXPECT_EQ(in.book, "PJ2026001");
    EXPECT_TRUE(in.received);
    EXPECT_EQ(in.totalCents, 14800);
    EXPECT_EQ(in.useCode, "01");
    EXPECT_EQ(in.accountCode, "6001");
    EXPECT_EQ(in.owner, "ZH0602");
    EXPECT_EQ(in.assessment.closer, "王建国");
    ClosingMessage m = platformMessage(f, ownerOrder());
    EXPECT_EQ(m.orderSn, "SV1");
    EXPECT_EQ(m.repairmanName, "刘洋");
    EXPECT_FALSE(m.contractor);
    EXPECT_TRUE(m.ownPart);
    EXPECT_EQ(m.labour, "30.00");
    EXPECT_EQ(m.total, "148.00");

    // The contractor's repair: no worker, the closer collects, the fee counts as received only
    // for a paid repair.
    f.repairman = kContractor;
    f.workerName.clear();
    f.contractor = " 恒通维保 ";
    f.fundSource = "产权单位承担";
    in = closingInput(f, ownerOrder(), feeItem(), {}, finish, QDate(2026, 12, 14));
    EXPECT_EQ(in.worker, "");
    EXPECT_EQ(in.cashier, "王建国");
    EXPECT_FALSE(in.received);
    EXPECT_EQ(repairRecordOf(f, finish).contractor, " 恒通维保 ");
    m = platformMessage(f, ownerOrder());
    EXPECT_TRUE(m.contractor);
    EXPECT_EQ(m.repairmanName, "恒通维保");
}

TEST(ClosingRules, TheStoredRecordShowsWithItsFundSourceReceiptAndFees)
{
    Record r;
    r.start = QDateTime(QDate(2026, 12, 13), QTime(9, 0));
    r.repairman = kContractor;
    r.contractor = "恒通维保";
    r.rating = "满意";
    r.paid = true;
    r.received = true;
    r.labour = 30.006;
    ClosingForm now = paidForm();
    now.fees = {1000, 2000};

    ClosingForm f = storedForm(now, r, ownerOrder());
    EXPECT_EQ(f.arrival, "2026-12-13 09:00");
    EXPECT_EQ(f.completion, "");
    EXPECT_EQ(f.contractor, "恒通维保");
    EXPECT_EQ(f.rating, "满意");
    EXPECT_EQ(f.fundSource, kPaid);
    EXPECT_TRUE(f.received);
    EXPECT_EQ(f.payer, "翠湖花园2幢1单元602室 钱美玲");
    // A stored fee replaces the lines' one; without one the lines' fee stays.
    EXPECT_EQ(f.fees, (Fees{3001, 2000}));
    // The receipt choices and the closer stay as they are.
    EXPECT_EQ(f.receiptNumber, "00108804");
    EXPECT_EQ(f.closer, "王建国");
    EXPECT_TRUE(paidOffered(r));

    // A warranty repair is not paid for: nothing received, no payer; a rating of no option shows none.
    r.warranty = true;
    r.rating = "一般";
    f = storedForm(now, r, ownerOrder());
    EXPECT_EQ(f.fundSource, "");
    EXPECT_FALSE(f.received);
    EXPECT_EQ(f.payer, "");
    EXPECT_EQ(f.rating, "");
    EXPECT_FALSE(paidOffered(r));
    // Another stored fund source shows; an unknown one does not.
    r.warranty = r.paid = false;
    r.fundSource = "物业公司承担";
    EXPECT_EQ(storedForm(now, r, ownerOrder()).fundSource, "物业公司承担");
    r.fundSource = "其他";
    EXPECT_EQ(storedForm(now, r, ownerOrder()).fundSource, "");
    r.place = "公共部位";
    EXPECT_FALSE(paidOffered(r));
}

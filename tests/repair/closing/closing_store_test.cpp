/*
 * Checks how stock is costed and numbered and how a repair order is closed, down to the rows left
 * in the database. The first two tests call the Stock functions on plain values. The others build
 * orders, lots and lines through the fixture, pass an input to Closing::closeOrder or to one of
 * the line writers, and read the tables back over gConn. A closing reports a broken rule as a
 * Refused outcome, the line writers throw Stock::Refused, and database failures arrive as DbError.
 * Tests that need a second workstation open further connections and use gConn for setup and
 * checks.
 */
#include "closing_fixture.h"
#include "support/workstations.h"
#include <QElapsedTimer>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

using Closing::ClosingOutcome;

// Quantities are in thousandths of a unit and money is in cents, so that no rounding creeps in
// before the final amount. A lot is given as id, quantity left and price per unit.
TEST(StockCosting, OldestLotsFirstExactInCents)
{
    struct Case {
        const char* name;
        QList<Stock::Lot> lots;
        qint64 need;
        QList<qint64> taken;
        bool met;
        qint64 cost, unit;
    };
    // In the first case 3 at 200 and 2 at 300 make 1200, and 1200 over 5 is 240. With fractions,
    // 0.5 at 1999 and 0.25 at 2001 make 1499.75, rounded once at the end to 1500; rounding per lot
    // is not what is expected here. When the lots run out, the cost covers the 1 unit taken, but
    // the unit price of 250 is 500 divided by the 2 units needed.
    const Case cases[] = {
        {"two lots", {{1, 3000, 200}, {2, 4000, 300}}, 5000, {3000, 2000}, true, 1200, 240},
        {"one lot exactly", {{1, 3000, 200}, {2, 4000, 300}}, 3000, {3000}, true, 600, 200},
        {"spent lot skipped", {{1, 0, 100}, {2, 2500, 333}}, 2000, {2000}, true, 666, 333},
        // 1 at 0.10 and 2 at 0.15: 0.40 over 3 gives 0.13 a unit, the amount stays 0.40.
        {"unit price rounded, amount exact", {{1, 1000, 10}, {2, 5000, 15}}, 3000, {1000, 2000}, true, 40, 13},
        {"fractional quantities", {{1, 500, 1999}, {2, 1000, 2001}}, 750, {500, 250}, true, 1500, 2000},
        {"lots run out", {{1, 1000, 500}}, 2000, {1000}, false, 500, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Stock::Allocation a = Stock::allocateFifo(c.lots, c.need);
        QList<qint64> taken;
        // A lot with nothing left must produce no draw at all, not a draw of zero, so the lists
        // are compared at full length.
        for (const Stock::Draw& d : a.draws)
            taken << d.milli;
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(a.met, c.met);
        EXPECT_EQ(a.costCents, c.cost);
        EXPECT_EQ(a.unitCents, c.unit);
    }
}

// A requisition number is a prefix built from the rule, the day and the department, followed by
// the running number. The two are made by separate calls, because the prefix does not depend on
// the running number.
TEST(StockNumbering, PrefixFromTheRule)
{
    struct Case {
        Stock::NumberRule rule;
        const char* number;
    };
    const QDate day(2026, 3, 7);
    // Marks the rule as found, which sets it apart from the default-constructed rule in the first
    // case: that one falls back to the head LL and no date, even though a day is passed in.
    auto rule = [](const char* head, bool dept, bool y, bool m, bool d, int digits) {
        Stock::NumberRule r;
        r.found = true;
        r.head = QString::fromUtf8(head);
        r.deptPart = dept;
        r.year = y;
        r.month = m;
        r.day = d;
        r.digits = digits;
        return r;
    };
    // The digits are a minimum width. 123 becomes 000123 with six and 0123 with four, and stays
    // 123 with two or zero, never cut short. Parts that are switched off or empty do not take all
    // their dashes with them, as the LY---000123 case fixes.
    const Case cases[] = {
        {Stock::NumberRule{}, "LL-000123"},
        {rule("LY", false, true, true, false, 6), "LY-202603-000123"},
        {rule("LY", false, true, true, true, 6), "LY-20260307-000123"},
        {rule("LY", false, false, true, false, 4), "LY-03-0123"},
        {rule("LY", false, false, false, false, 6), "LY---000123"},
        {rule("LY", true, true, false, false, 0), "LY-0104-2026-123"},
        {rule("", false, true, false, false, 2), "-2026-123"},
    };
    for (const Case& c : cases) {
        const QString prefix = Stock::requisitionPrefix(c.rule, day, "0104");
        EXPECT_EQ(Stock::requisitionNumber(prefix, 123, c.rule.digits), QString::fromUtf8(c.number));
    }
    // The running part is what follows the last dash. A number without any dash is returned whole.
    EXPECT_EQ(Stock::runningPart("LY-202603-000123"), "000123");
    EXPECT_EQ(Stock::runningPart("AB12"), "AB12");
}

// Follows one closing through every table it touches: lots, requisition, link to the material
// line, draws per lot, and the order itself.
TEST_F(ClosingStoreTest, ClosingIssuesRequisitionsCostedOldestLotFirst)
{
    const qint64 order = addOrder("00000301");
    // The newer lot is inserted first: the receipt date decides, not the row order.
    const qint64 newer = addLot("RK2", "M1", QDate(2026, 11, 20), 4, 0, 3.00);
    // 10 received and 7 already used leave 3 here, so a line of 5 has to take 3 from this lot and
    // the other 2 from the newer one.
    const qint64 older = addLot("RK1", "M1", QDate(2026, 10, 1), 10, 7, 2.00);
    const qint64 line = addLine("00000301", 5);
    addLine("00000301", 2, "代购");
    // The existing requisition has another head but running number 41, so the next must be 42: the
    // count goes on from the stored running number and does not start again for a new prefix.
    exec("INSERT INTO 编码规则 (编号, 名称, 文头, 是否含年, 是否含月, 流水号位数) VALUES ('物资管理', '领用单', 'LY', 1, 1, 6);\n"
         "INSERT INTO KC领用单 (领用单编号, 流水号) VALUES ('OLD-000041', 41);");

    Closing::ClosingInput in = input(order, "00000301");
    in.accountCode = "640101";
    in.assessment.fundSource = "物业公司承担";
    const ClosingOutcome out = Closing::closeOrder(gConn, in, who);
    ASSERT_EQ(out.kind, ClosingOutcome::Closed) << out.message.toStdString();

    // The older lot is used up at 10 of 10 before the newer one gives 2 of its 4.
    EXPECT_DOUBLE_EQ(used(older), 10);
    EXPECT_DOUBLE_EQ(used(newer), 2);
    const RecordSet req = gConn.query("SELECT 领用单编号, 流水号, 仓库编号, 部门编号, 领用用途, 材料编号, 规格, 领出数量, 维修单编号,"
                                      " 领用人工号, 科目代号, 预算, 单价, 金额, 提交日期, 领用日期 FROM KC领用单 WHERE 维修单编号 = ?",
                                      {QString("00000301")});
    ASSERT_EQ(req.count(), 1);   // the bought-in line is no requisition
    // The month in the number is December, the month of the closing, although the repair ended in
    // November. The account code comes from the input.
    expectTexts(req, {{"领用单编号", "LY-202612-000042"}, {"仓库编号", "K01"}, {"部门编号", "D01"}, {"领用用途", "01"},
                      {"规格", "DN15"}, {"领用人工号", "0104"}, {"科目代号", "640101"}});
    EXPECT_EQ(req.toInt(0, "流水号"), 42);
    EXPECT_DOUBLE_EQ(req.toDouble(0, "领出数量"), 5);
    EXPECT_EQ(req.toInt(0, "预算"), 1);
    // 3 at 2.00 and 2 at 3.00.
    EXPECT_DOUBLE_EQ(req.toDouble(0, "金额"), 12.00);
    // The unit price is the average over both lots, 12.00 over 5, and matches neither lot's own
    // price.
    EXPECT_DOUBLE_EQ(req.toDouble(0, "单价"), 2.40);
    EXPECT_EQ(req.dateTime(0, "提交日期").date(), QDate(2026, 12, 13));
    // Closing moves the used quantity of the lots at once, yet the requisition is only submitted:
    // its date of issue stays null.
    EXPECT_TRUE(req.isNull(0, "领用日期"));

    // The link row ties the requisition to the material line it was made from. Again only the
    // warehouse line has one, not the bought-in line.
    const RecordSet link = gConn.query("SELECT ID, 清单编号, 清单ID, 清单类别, 申请数量, 单价, 金额 FROM KC领用单对应清单");
    ASSERT_EQ(link.count(), 1);
    EXPECT_EQ(link.value(0, "清单ID").toLongLong(), line);
    EXPECT_EQ(link.text(0, "清单类别"), "维修");
    EXPECT_DOUBLE_EQ(link.toDouble(0, "金额"), 12.00);
    // One row per lot drawn from, oldest first. The rows refer to the link row's ID, not to the
    // requisition number, so cost can be traced from a material line back to each lot.
    const RecordSet draws = gConn.query("SELECT 领用清单ID, 申领清单ID, 对应入库单详细ID, 领用数 FROM KC领用申领对应 ORDER BY ID");
    ASSERT_EQ(draws.count(), 2);
    EXPECT_EQ(draws.value(0, "对应入库单详细ID").toLongLong(), older);
    EXPECT_DOUBLE_EQ(draws.toDouble(0, "领用数"), 3);
    EXPECT_EQ(draws.value(1, "对应入库单详细ID").toLongLong(), newer);
    EXPECT_DOUBLE_EQ(draws.toDouble(1, "领用数"), 2);
    EXPECT_EQ(draws.value(1, "领用清单ID").toLongLong(), link.value(0, "ID").toLongLong());

    const RecordSet o = gConn.query("SELECT 是否销单, 销单日期, 维修结束时间, 维修完成, 消单人, 经费来源, 费用自理, 跟随单编号"
                                    " FROM PG派工单 WHERE ID = ?", {order});
    EXPECT_EQ(o.toInt(0, "是否销单"), 1);
    // The closing date is stored as a plain day at midnight, while the end of the repair keeps the
    // time given in the input. The two are independent.
    EXPECT_EQ(o.dateTime(0, "销单日期"), QDateTime(QDate(2026, 12, 13), QTime(0, 0)));
    EXPECT_EQ(o.dateTime(0, "维修结束时间"), QDateTime(QDate(2026, 11, 30), QTime(16, 30)));
    EXPECT_EQ(o.toInt(0, "维修完成"), 1);
    EXPECT_EQ(o.text(0, "消单人"), "王建国");
    EXPECT_EQ(o.text(0, "经费来源"), "物业公司承担");
    EXPECT_EQ(o.toInt(0, "费用自理"), 0);
    EXPECT_TRUE(o.isNull(0, "跟随单编号"));
}

// Each case must be refused with its own message and leave lots, requisitions, lines and order
// exactly as they were. A line that passes on its own must not be issued before the others have
// been checked.
TEST_F(ClosingStoreTest, ShortStockOrBadLinesChangeNothing)
{
    struct Case {
        const char* name;
        QList<double> lines;          // quantities of two warehouse lines of M1
        const char* warehouse;
        const char* message;
    };
    // Stock counts per warehouse: the K02 case asks for just 1 and is refused although 6 are left
    // in the lot. Zero and negative quantities get a message of their own instead of passing as a
    // need that is easily met.
    const Case cases[] = {
        // Each line fits alone, together they need 7 of the 6 left.
        {"sum over the stock", {4, 3}, "K01 工程部仓库", "M1 水龙头库存不足，请核对实际领用数量！"},
        {"quantity 0", {0}, "K01 工程部仓库", "水龙头的领用数量必须大于0，请核对！"},
        {"negative quantity", {-2}, "K01 工程部仓库", "水龙头的领用数量必须大于0，请核对！"},
        {"no warehouse", {1}, "", "请选择仓库"},
        {"other warehouse", {1}, "K02 备件库", "M1 水龙头库存不足，请核对实际领用数量！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order number is the same in each case, so orders, lines and lots of the case before
        // have to go first, or their quantities would be added in.
        exec("DELETE FROM PG派工单;\nDELETE FROM PG维修材料清单;\nDELETE FROM KC入库单;\nDELETE FROM KC入库单详细;");
        const qint64 order = addOrder("00000301");
        const qint64 lot = addLot("RK1", "M1", QDate(2026, 10, 1), 10, 4, 2.00);
        for (double q : c.lines)
            addLine("00000301", q, "仓库领用", "M1", QString::fromUtf8(c.warehouse));
        const ClosingOutcome out = Closing::closeOrder(gConn, input(order, "00000301"), who);
        EXPECT_EQ(out.kind, ClosingOutcome::Refused);
        EXPECT_EQ(out.message, QString::fromUtf8(c.message));
        EXPECT_DOUBLE_EQ(used(lot), 4);
        EXPECT_EQ(count("KC领用单"), 0);
        EXPECT_EQ(count("KC领用申领对应"), 0);
        EXPECT_EQ(count("PG维修材料清单"), c.lines.size());
        EXPECT_EQ(gConn.scalar("SELECT 是否销单 FROM PG派工单 WHERE ID = ?", {order}).toInt(), 0);
        // The repair's end time is part of the input, so a null here shows that the record was not
        // saved ahead of the refusal.
        EXPECT_TRUE(gConn.query("SELECT 维修结束时间 FROM PG派工单 WHERE ID = ?", {order}).isNull(0, "维修结束时间"));
    }
}

// The requisitions are written before the receivable, so a failure there shows whether both belong
// to one transaction.
TEST_F(ClosingStoreTest, AFailureAfterTheRequisitionsUndoesTheWholeClosing)
{
    const qint64 order = addOrder("00000301", "ZH0602");
    const qint64 lot = addLot("RK1", "M1", QDate(2026, 10, 1), 10, 0, 2.00);
    addLine("00000301", 3);
    // The receivable's table refuses the insert.
    gConn.execute("ALTER TABLE WYZJ RENAME TO WYZJ_gone");
    Closing::ClosingInput in = input(order, "00000301");
    // A paid repair with an account and a total above zero is needed here. Without these no
    // receivable is attempted and the renamed table would never be touched.
    in.assessment.fundSource = "有偿服务";
    in.charge = {"9", "有偿维修费", "600102"};
    in.owner = "ZH0602";
    in.totalCents = 6000;
    // A database failure reaches the caller as an exception, not as an outcome. EXPECT rather than
    // ASSERT lets the test run on to the line that gives the table its name back.
    EXPECT_THROW(Closing::closeOrder(gConn, in, who), DbError);
    gConn.execute("ALTER TABLE WYZJ_gone RENAME TO WYZJ");

    EXPECT_DOUBLE_EQ(used(lot), 0);
    EXPECT_EQ(count("KC领用单"), 0);
    EXPECT_EQ(count("KC领用单对应清单"), 0);
    EXPECT_EQ(count("KC领用申领对应"), 0);
    EXPECT_EQ(gConn.scalar("SELECT 是否销单 FROM PG派工单 WHERE ID = ?", {order}).toInt(), 0);

    // Closed again once the table is back: issued once, not twice.
    const ClosingOutcome out = Closing::closeOrder(gConn, in, who);
    ASSERT_EQ(out.kind, ClosingOutcome::Closed) << out.message.toStdString();
    // 3 and not 6: nothing of the failed attempt may still count against the lot.
    EXPECT_DOUBLE_EQ(used(lot), 3);
    EXPECT_EQ(count("KC领用单"), 1);
    EXPECT_EQ(count("WYZJ"), 1);
}

// The closed state has to be read from the database at the moment of closing, since the second
// workstation's screen can be out of date. The second attempt gets AlreadyClosed, an outcome
// separate from Refused.
TEST_F(ClosingStoreTest, ASecondClosingIsRefused)
{
    const qint64 order = addOrder("00000301");
    const qint64 lot = addLot("RK1", "M1", QDate(2026, 10, 1), 10, 0, 2.00);
    addLine("00000301", 3);
    ASSERT_EQ(Closing::closeOrder(gConn, input(order, "00000301"), who).kind, ClosingOutcome::Closed);
    // The other workstation still shows the order and closes it too.
    auto other = secondConnection();
    const ClosingOutcome again = Closing::closeOrder(*other, input(order, "00000301"), who);
    EXPECT_EQ(again.kind, ClosingOutcome::AlreadyClosed);
    EXPECT_EQ(again.message, "本任务单已经销单或已作废，不能再次销单");
    EXPECT_DOUBLE_EQ(used(lot), 3);
    EXPECT_EQ(count("KC领用单"), 1);
    // Nor can an interim save reopen or change it.
    const std::optional<Closing::Record> read = Closing::loadRecord(*other, order);
    // A closed order can still be read. Passing on the record just read rules out stale data as
    // the reason, so the save is turned down for the closing alone.
    ASSERT_TRUE(read);
    EXPECT_EQ(Closing::saveInterim(*other, order, *read, {QDateTime(QDate(2026, 12, 1), QTime(9, 0)), "0104", {}, "x", "y", "z"}, {}).kind,
              Closing::RecordSave::Closed);
    // The new fault text x serves as the marker: had the interim save got through, one order would
    // carry it.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG派工单 WHERE 故障现象 = 'x'").toInt(), 0);
}

// A receivable needs a paid repair and an account to book it on, and a receipt is filled in only
// if the money has been received and a receipt is to be issued. Each case turns one of these
// conditions.
TEST_F(ClosingStoreTest, ReceivableAndReceiptOfAPaidRepair)
{
    // Three receipts of book PJ1. The third already has an issue date, which is what marks a
    // receipt as used.
    exec("INSERT INTO 票据 (票据编号, 入库单编号) VALUES ('00108803', 'PJ1');\n"
         "INSERT INTO 票据 (票据编号, 入库单编号) VALUES ('00108804', 'PJ1');\n"
         "INSERT INTO 票据 (票据编号, 入库单编号, 开票日期) VALUES ('00108805', 'PJ1', '2026-12-01 00:00:00');");
    struct Case {
        const char* name;
        const char* owner;
        const char* customer;
        const char* fund;
        bool received;
        Closing::ReceiptKind kind;
        const char* receipt;
        bool booked;          // a receivable is written
        const char* account;  // on ZH_ID or 客户编号
        bool receiptData;     // 票据入库单编号 / 发票号码 / the receipt filled in
        const char* refused;
    };
    using K = Closing::ReceiptKind;
    // The first case gives both an owner and a customer, and the owner's account wins; the
    // customer is used only without an owner. Where nothing is booked, the receipt number is
    // ignored: 00108804 is passed twice and must stay unused. The receipt checks refuse the whole
    // closing, not just the receipt.
    const Case cases[] = {
        {"issued receipt", "ZH0602", "KH1", "有偿服务", true, K::Issue, "00108803", true, "ZH0602", true, nullptr},
        {"not yet received", "", "KH1", "有偿服务", false, K::Issue, "", true, "KH1", false, nullptr},
        {"fixed receipts", "ZH0602", "", "有偿服务", true, K::Fixed, "", true, "ZH0602", false, nullptr},
        {"not a paid repair", "ZH0602", "", "物业公司承担", true, K::Issue, "00108804", false, nullptr, false, nullptr},
        {"no account", "", "", "有偿服务", true, K::Issue, "00108804", false, nullptr, false, nullptr},
        {"no receipt number", "ZH0602", "", "有偿服务", true, K::Issue, "", false, nullptr, false, "请确定发票编号"},
        {"receipt already issued", "ZH0602", "", "有偿服务", true, K::Issue, "00108805", false, nullptr, false,
         "票据00108805不是票据簿PJ1中未使用的票据，请重新选择"},
        {"receipt of another book", "ZH0602", "", "有偿服务", true, K::Issue, "99999999", false, nullptr, false,
         "票据99999999不是票据簿PJ1中未使用的票据，请重新选择"},
    };
    int n = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts up from 00000401, so each case has its own order and the tables need not be
        // emptied in between.
        const QString number = QString("%1").arg(++n, 8, 10, QChar('0'));
        const qint64 order = addOrder(number, QString::fromUtf8(c.owner), QString::fromUtf8(c.customer));
        Closing::ClosingInput in = input(order, number);
        in.assessment.fundSource = QString::fromUtf8(c.fund);
        in.assessment.signer = "钱美玲";
        in.received = c.received;
        in.receipt = c.kind;
        in.fixedReceipts = "A1|A2";
        in.book = "PJ1";
        in.receiptNumber = QString::fromUtf8(c.receipt);
        in.payer = "翠湖花园2幢602室 钱美玲";
        in.cashier = "0104 刘洋";
        in.owner = QString::fromUtf8(c.owner);
        in.customer = QString::fromUtf8(c.customer);
        in.charge = {"9", "有偿维修费", "600102"};
        // Labour 30.00 and material 118.50 make the 148.50 expected below, in figures and in
        // Chinese capital numerals.
        in.labourCents = 3000;
        in.materialCents = 11850;
        in.totalCents = 14850;
        // Receivables of earlier cases remain in the table, so only the difference counts.
        const int before = count("WYZJ");
        const ClosingOutcome out = Closing::closeOrder(gConn, in, who);
        if (c.refused) {
            EXPECT_EQ(out.kind, ClosingOutcome::Refused);
            EXPECT_EQ(out.message, QString::fromUtf8(c.refused));
            EXPECT_EQ(gConn.scalar("SELECT 是否销单 FROM PG派工单 WHERE ID = ?", {order}).toInt(), 0);
            EXPECT_EQ(count("WYZJ"), before);
            continue;
        }
        ASSERT_EQ(out.kind, ClosingOutcome::Closed) << out.message.toStdString();
        EXPECT_EQ(count("WYZJ"), before + (c.booked ? 1 : 0));
        const RecordSet o = gConn.query("SELECT 收款确认, 发票号码, 人工费, 材料费, 费用自理 FROM PG派工单 WHERE ID = ?", {order});
        EXPECT_DOUBLE_EQ(o.toDouble(0, "人工费"), 30.00);
        EXPECT_DOUBLE_EQ(o.toDouble(0, "材料费"), 118.50);
        // The flags on the order follow the source of funds first: a repair that is not paid for
        // is not marked as received, even when the input says so.
        const bool paid = QString::fromUtf8(c.fund) == "有偿服务";
        EXPECT_EQ(o.toInt(0, "费用自理"), paid ? 1 : 0);
        EXPECT_EQ(o.toInt(0, "收款确认"), paid && c.received ? 1 : 0);
        // Fixed receipt numbers are kept on the order itself. The number of an issued receipt goes
        // to the receivable instead, so this field stays empty then.
        EXPECT_EQ(o.text(0, "发票号码"), paid && c.received && c.kind == K::Fixed ? "A1|A2" : "");
        if (!c.booked) {
            // Zero stands for no receivable, on a closing that otherwise succeeded.
            EXPECT_EQ(out.receivableId, 0);
            continue;
        }
        const RecordSet r = gConn.query("SELECT ZH_ID, 客户编号, ZJ_CNY, ZJ_je, ZJ_LX, ZJ_DX, 备注, ZJ_SKRQ, 票据入库单编号, 发票号码"
                                        " FROM WYZJ WHERE ZJ_ID = ?", {out.receivableId});
        ASSERT_EQ(r.count(), 1);
        // Exactly one of the two account columns is filled. With owner ZH0602 the customer column
        // is empty even though KH1 was given.
        EXPECT_EQ(r.text(0, "ZH_ID"), QString::fromUtf8(c.owner).isEmpty() ? "" : c.account);
        EXPECT_EQ(r.text(0, "客户编号"), QString::fromUtf8(c.owner).isEmpty() ? c.account : "");
        // The month of completion, not of the closing.
        EXPECT_EQ(r.text(0, "ZJ_CNY"), "202611");
        EXPECT_DOUBLE_EQ(r.toDouble(0, "ZJ_je"), 148.50);
        EXPECT_EQ(r.text(0, "ZJ_LX"), "9");
        EXPECT_EQ(r.text(0, "ZJ_DX"), "壹佰肆拾捌圆伍角");
        EXPECT_EQ(r.text(0, "备注"), "维修任务单编号：" + number + " 完成日期为：2026-11-30 16:30 签字确认：钱美玲");
        // The date of payment is set only when the money is in; an open receivable keeps it null.
        EXPECT_EQ(r.isNull(0, "ZJ_SKRQ"), !c.received);
        EXPECT_EQ(r.text(0, "票据入库单编号"), c.receiptData ? "PJ1" : "");
        EXPECT_EQ(r.text(0, "发票号码"), c.receiptData ? QString::fromUtf8(c.receipt) : "");
        if (c.receiptData) {
            const RecordSet p = gConn.query("SELECT ID, 付款人, 金额, 收款日期, 开票人, 收款人, 收款方式, 开票部门编号, 开票日期"
                                            " FROM 票据 WHERE 票据编号 = ?", {QString::fromUtf8(c.receipt)});
            expectTexts(p, {{"付款人", "翠湖花园2幢602室 钱美玲"}, {"开票人", "王建国"}, {"收款人", "0104 刘洋"},
                            {"收款方式", "现金"}, {"开票部门编号", "D01"}});
            EXPECT_DOUBLE_EQ(p.toDouble(0, "金额"), 148.50);
            EXPECT_EQ(p.dateTime(0, "开票日期").date(), QDate(2026, 12, 13));
            // No condition is needed, because only the first case issues a receipt and the table
            // therefore holds a single line.
            const RecordSet line = gConn.query("SELECT 票据编号, 摘要, 数量, 单价, 单位, 金额, 科目代号, 票据id, 入库单编号, 收费项目代号, 项目"
                                               " FROM 票据开票数据");
            ASSERT_EQ(line.count(), 1);
            EXPECT_EQ(line.text(0, "摘要"), "维修任务单编号：" + number);
            EXPECT_EQ(line.text(0, "单位"), "次");
            EXPECT_DOUBLE_EQ(line.toDouble(0, "金额"), 148.50);
            EXPECT_EQ(line.text(0, "科目代号"), "600102");
            EXPECT_EQ(line.value(0, "票据id").toLongLong(), p.value(0, "ID").toLongLong());
            EXPECT_EQ(line.text(0, "项目"), "有偿维修费");
        }
    }
    // Only the one receipt was filled in.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NOT NULL").toInt(), 2);
}

// The unfinished order is closed all the same, and the remaining work moves to a new order that
// the closing creates in the same step.
TEST_F(ClosingStoreTest, AnUnfinishedRepairGetsAFollowUpOrder)
{
    const qint64 order = addOrder("00000301", "ZH0602");
    // The highest running number belongs to another department. The follow-up must still get 501,
    // so numbers are counted across departments.
    exec("INSERT INTO PG派工单 (编号, 流水号, 部门编号) VALUES ('00000500', 500, 'D02');");
    Closing::ClosingInput in = input(order, "00000301");
    in.unfinished = true;
    in.unfinishedReason = "配件缺货，到货后再修";
    // The new order's department name comes from the person closing, so it is set before the call.
    who.deptName = "工程部";
    const ClosingOutcome out = Closing::closeOrder(gConn, in, who);
    ASSERT_EQ(out.kind, ClosingOutcome::Closed) << out.message.toStdString();
    EXPECT_EQ(out.followUp, "00000501");
    const RecordSet old = gConn.query("SELECT 维修完成, 跟随单编号, 未完成原因, 是否销单 FROM PG派工单 WHERE ID = ?", {order});
    // The old order points forward to its follow-up and the new one points back in 原任务单编号. The
    // reason is stored on both, as the remark on the new one.
    EXPECT_EQ(old.toInt(0, "维修完成"), 0);
    EXPECT_EQ(old.text(0, "跟随单编号"), "00000501");
    EXPECT_EQ(old.text(0, "未完成原因"), "配件缺货，到货后再修");
    const RecordSet f = gConn.query("SELECT * FROM PG派工单 WHERE 编号 = '00000501'");
    ASSERT_EQ(f.count(), 1);
    EXPECT_EQ(f.toInt(0, "流水号"), 501);
    EXPECT_EQ(f.text(0, "部门编号"), "D01");
    EXPECT_EQ(f.text(0, "部门名称"), "工程部");
    EXPECT_EQ(f.text(0, "原任务单编号"), "00000301");
    EXPECT_EQ(f.text(0, "备注"), "配件缺货，到货后再修");
    EXPECT_EQ(f.text(0, "报修人"), "钱美玲");
    EXPECT_EQ(f.text(0, "管理处"), "01");
    EXPECT_EQ(f.dateTime(0, "报修时间"), QDateTime(QDate(2026, 12, 1), QTime(9, 15)));
    EXPECT_EQ(f.text(0, "报修部位"), "自用部位");
    // A new request: not dispatched, not closed, and the owner account is not carried over.
    EXPECT_TRUE(f.isNull(0, "派工日期"));
    EXPECT_TRUE(f.isNull(0, "维修人"));
    EXPECT_TRUE(f.isNull(0, "ZH_ID"));
    EXPECT_EQ(f.toInt(0, "是否销单"), 0);
}

// Checking the stock and drawing from it must be one step under a lock. If two closings could both
// read the same remainder, more than 10 would be issued.
TEST_F(ClosingStoreTest, TwoWorkstationsNeverIssueMoreThanTheStock)
{
    // Eight orders each want 3 of a lot of 10: at most three can be closed, whoever wins.
    const qint64 lot = addLot("RK1", "M1", QDate(2026, 10, 1), 10, 0, 2.00);
    QList<qint64> ids;
    for (int i = 1; i <= 8; ++i) {
        const QString number = QString("%1").arg(600 + i, 8, 10, QChar('0'));
        ids << addOrder(number);
        addLine(number, 3);
    }
    // Both threads write these counters. Results are only collected there and asserted on the main
    // thread after the joins.
    std::atomic<int> closed{0}, refused{0}, errors{0};
    std::mutex lock;
    QStringList problems;
    // Each thread opens its own connection, as a workstation would. Starting at 0 or 1 and
    // stepping by 2, the threads share out the eight orders without overlap.
    auto station = [&](int first) {
        Connection c;
        if (!c.open(settings)) {
            ++errors;
            return;
        }
        for (int i = first; i < 8; i += 2) {
            try {
                // Index 0 is order 00000601, hence 601 + i here against 600 + i in the loop above,
                // which starts at 1.
                const auto out = Closing::closeOrder(c, input(ids[i], QString("%1").arg(601 + i, 8, 10, QChar('0'))), who);
                if (out.kind == ClosingOutcome::Closed)
                    ++closed;
                else
                    ++refused;
            } catch (const DbError& e) {
                // A lock conflict that surfaces as a database error is no valid way to lose the
                // race: the loser must get a proper refusal.
                ++errors;
                std::lock_guard<std::mutex> g(lock);
                problems << e.message();
            }
        }
        c.close();
    };
    std::thread a(station, 0), b(station, 1);
    a.join();
    b.join();
    EXPECT_EQ(errors.load(), 0) << problems.join("; ").toStdString();
    // Three closings use 9 of the 10. The 1 left cannot meet another need of 3, so the other five
    // are refused in whatever order they come.
    EXPECT_EQ(closed.load(), 3);
    EXPECT_EQ(refused.load(), 5);
    EXPECT_DOUBLE_EQ(used(lot), 9);
    EXPECT_EQ(count("KC领用单"), 3);
    // Requisition numbers are handed out under the same contention and must not repeat.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(DISTINCT 领用单编号) FROM KC领用单").toInt(), 3);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG派工单 WHERE 是否销单 = 1").toInt(), 3);
}

// A temporary code is the largest running number plus one, moved on past any code already in use,
// and the number is stored with the material.
TEST_F(ClosingStoreTest, TemporaryMaterialsTakeTheNextFreeNumber)
{
    // The fixture's material has no running number.
    struct Case {
        // With 41 as the largest, the next is 42. If a material without a running number already
        // has that code, 43 is taken. After 99999999 the code grows to nine digits, since eight is
        // only the minimum width.
        const char* name;
        const char* rows;   // stored beforehand
        const char* code;
        qint64 serial;
    } cases[] = {
        {"no running number yet", "", "临时-00000001", 1},
        {"after the largest", "INSERT INTO KC材料设置 (材料编号, 材料名称, 流水号) VALUES ('DQ9', '灯泡', 41);", "临时-00000042", 42},
        {"past a code taken without a number",
         "INSERT INTO KC材料设置 (材料编号, 材料名称, 流水号) VALUES ('DQ9', '灯泡', 41);\n"
         "INSERT INTO KC材料设置 (材料编号, 材料名称) VALUES ('临时-00000042', '插座');",
         "临时-00000043", 43},
        {"more than eight digits", "INSERT INTO KC材料设置 (材料编号, 材料名称, 流水号) VALUES ('DQ9', '灯泡', 99999999);",
         "临时-100000000", 100000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the fixture's own material stays, so each case counts from the rows it adds itself.
        exec("DELETE FROM KC材料设置 WHERE 材料编号 <> 'M1';");
        if (*c.rows)
            exec(QString::fromUtf8(c.rows));
        // The spaces around DN20 are deliberate: the specification is stored exactly as typed.
        EXPECT_EQ(Closing::addTemporaryMaterial(gConn, "三通", " DN20 ", "个"), QString::fromUtf8(c.code));
        const RecordSet rs = gConn.query("SELECT 材料名称, 规格型号, 计量单位, 终止, 所属类别ID, 流水号 FROM KC材料设置 WHERE 材料编号 = ?",
                                         {QString::fromUtf8(c.code)});
        ASSERT_EQ(rs.count(), 1);
        expectTexts(rs, {{"材料名称", "三通"}, {"规格型号", " DN20 "}, {"计量单位", "个"}, {"所属类别ID", ""}});
        EXPECT_EQ(rs.toInt(0, "终止"), 0);
        EXPECT_EQ(rs.value(0, "流水号").toLongLong(), c.serial);
    }
}

// Ten materials from each of two workstations must take the codes 1 to 20 with no repeat, no gap
// and no error.
TEST_F(ClosingStoreTest, TwoWorkstationsNeverShareATemporaryCode)
{
    QStringList problems;
    QStringList codes = writeFromTwoWorkstations(settings, 10, [](Connection& c, const QString& name) {
        return Closing::addTemporaryMaterial(c, name, "-", "个");
    }, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
    // The order in which the two interleave is open. Padding to equal width makes sorting as text
    // the same as sorting by number.
    codes.sort();
    QStringList expected;
    for (int n = 1; n <= 20; ++n)
        expected << QString("临时-%1").arg(n, 8, 10, QChar('0'));
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(DISTINCT 流水号) FROM KC材料设置 WHERE 材料编号 LIKE '临时-%'").toInt(), 20);
}

// The line writers must look at the order's state in the database on each write, because another
// workstation can close or void it while its lines are still on screen.
TEST_F(ClosingStoreTest, LineWritesOfAnOrderClosedOrVoidedElsewhereAreRefused)
{
    using Closing::LabourLine;
    using Closing::MaterialLine;
    const QString material = "本任务单已经销单或已作废，不能再修改材料清单";
    const QString labour = "本任务单已经销单或已作废，不能再修改人工费清单";
    const QDateTime now(QDate(2026, 12, 13), QTime(10, 0));
    struct Case {
        const char* name;
        const char* change;   // what the other workstation did to the order
    } cases[] = {
        {"closed", "UPDATE PG派工单 SET 是否销单 = 1 WHERE 编号 = '00000301'"},
        {"voided", "UPDATE PG派工单 SET 撤消时间 = '2026-12-13 09:00:00' WHERE 编号 = '00000301'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same order number is used in both cases, so the order and its lines from the round
        // before are removed.
        exec("DELETE FROM PG派工单;\nDELETE FROM PG维修材料清单;\nDELETE FROM PG维修人工费清单;");
        addOrder("00000301");
        // While the order is open every write goes through.
        const Closing::MaterialLine m =
            Closing::saveMaterialLine(gConn, "00000301", {0, "M1", "水龙头", "DN15", "代购", "", "68", "", "1", "68"}, "0101", now);
        const Closing::LabourLine first = Closing::saveLabourLine(gConn, "00000301", {0, "101", "更换水龙头", "1", "30", "1", "30", ""});
        const qint64 id = first.id;
        // Changing a line also passes the line as last read. The result comes back as stored, 2 as
        // 2.00, so later changes start from the returned line and not from what was typed.
        const Closing::LabourLine l = Closing::saveLabourLine(gConn, "00000301", {id, "101", "更换水龙头", "2", "30", "1", "60", ""}, first);
        EXPECT_EQ(l.id, id);
        EXPECT_EQ(l.hours, "2.00");
        // The change goes through a separate connection, and nothing tells gConn about it.
        auto other = secondConnection();
        other->execute(QString::fromUtf8(c.change));

        // All six writes start from valid values and, where a line exists, from its current state
        // m or l. Only the state of the order is left as a reason to refuse.
        const std::pair<const char*, std::function<void()>> writes[] = {
            {"new material line", [&] { Closing::saveMaterialLine(gConn, "00000301", {0, "", "生料带", "", "客户自备", "", "", "", "1", ""}, "0101", now); }},
            {"changed material line", [&] { Closing::saveMaterialLine(gConn, "00000301", {m.id, "M1", "水龙头", "DN15", "代购", "", "68", "", "5", "340"}, "0101", now, m); }},
            {"deleted material line", [&] { Closing::deleteMaterialLine(gConn, "00000301", m); }},
            {"new labour line", [&] { Closing::saveLabourLine(gConn, "00000301", {0, "", "疏通", "1", "30", "1", "30", ""}); }},
            {"changed labour line", [&] { Closing::saveLabourLine(gConn, "00000301", {id, "101", "更换水龙头", "9", "30", "1", "270", ""}, l); }},
            {"deleted labour line", [&] { Closing::deleteLabourLine(gConn, "00000301", l); }},
        };
        for (const auto& [what, write] : writes) {
            SCOPED_TRACE(what);
            try {
                write();
                // Reached only if the write returned normally. Any exception other than
                // Stock::Refused escapes the catch and fails the test too.
                ADD_FAILURE() << "not refused";
            } catch (const Stock::Refused& e) {
                // The names of the cases decide which message is expected: material or labour.
                EXPECT_EQ(e.message(), QString(what).contains("material") ? material : labour);
            }
        }
        // The one material line and the one labour line saved while the order was open are still
        // there, with quantity 1 and not 5, and 2 hours and not 9.
        EXPECT_EQ(count("PG维修材料清单"), 1);
        EXPECT_EQ(count("PG维修人工费清单"), 1);
        EXPECT_DOUBLE_EQ(gConn.scalar("SELECT 数量 FROM PG维修材料清单").toDouble(), 1);
        EXPECT_DOUBLE_EQ(gConn.scalar("SELECT 维修工时 FROM PG维修人工费清单").toDouble(), 2);
    }
}

// Cells arrive as text and are checked when the line is saved, so bad figures never reach the
// totals of a closing.
TEST_F(ClosingStoreTest, LinePricesAndQuantitiesAreNumbersNotBelowZero)
{
    addOrder("00000301");
    const QDateTime now(QDate(2026, 12, 13), QTime(10, 0));
    using Closing::LabourLine;
    using Closing::MaterialLine;
    struct Case {
        const char* name;
        std::function<void()> save;
        const char* refusal;
    };
    // A material line ends in price, bought-in price, quantity and amount; a labour line has
    // hours, price, quantity and amount after the name. The bad value sits in one input cell per
    // case, and the message names that column. A price of 20.005 is refused instead of being
    // rounded to 20.01, even when the amount already is.
    const Case cases[] = {
        {"bought-in quantity -1",
         [&] { Closing::saveMaterialLine(gConn, "00000301", {0, "M1", "水龙头", "", "代购", "", "20", "", "-1", "-20"}, "0101", now); },
         "数量不能为负数"},
        {"own material price -5",
         [&] { Closing::saveMaterialLine(gConn, "00000301", {0, "", "生料带", "", "客户自备", "", "-5", "", "1", "-5"}, "0101", now); },
         "单价不能为负数"},
        {"stock line bought-in price -2",
         [&] {
             Closing::saveMaterialLine(gConn, "00000301", {0, "M1", "水龙头", "", "仓库领用", "K01 工程部仓库", "20", "-2", "1", "20"},
                                       "0101", now);
         },
         "代购单价不能为负数"},
        {"stock line quantity -3",
         [&] {
             Closing::saveMaterialLine(gConn, "00000301", {0, "M1", "水龙头", "", "仓库领用", "K01 工程部仓库", "20", "", "-3", "-60"},
                                       "0101", now);
         },
         "数量不能为负数"},
        {"price not a number",
         [&] { Closing::saveMaterialLine(gConn, "00000301", {0, "M1", "水龙头", "", "代购", "", "1.2.3a", "", "1", "0"}, "0101", now); },
         "单价只能输入数字和小数点"},
        {"price with parts of a cent",
         [&] { Closing::saveMaterialLine(gConn, "00000301", {0, "M1", "水龙头", "", "代购", "", "20.005", "", "1", "20.01"}, "0101", now); },
         "单价只能输入最多两位小数的金额"},
        {"labour price with parts of a cent",
         [&] { Closing::saveLabourLine(gConn, "00000301", {0, "", "疏通", "1", "30.005", "1", "30.01", ""}); },
         "工时单价只能输入最多两位小数的金额"},
        {"labour hours -1", [&] { Closing::saveLabourLine(gConn, "00000301", {0, "", "疏通", "-1", "30", "1", "-30", ""}); },
         "维修工时不能为负数"},
        {"labour price -30", [&] { Closing::saveLabourLine(gConn, "00000301", {0, "", "疏通", "1", "-30", "1", "-30", ""}); },
         "工时单价不能为负数"},
        {"labour quantity -2", [&] { Closing::saveLabourLine(gConn, "00000301", {0, "", "疏通", "1", "30", "-2", "-60", ""}); },
         "数量不能为负数"},
        {"labour quantity abc", [&] { Closing::saveLabourLine(gConn, "00000301", {0, "", "疏通", "1", "30", "abc", "0", ""}); },
         "数量只能是数字"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.save();
            ADD_FAILURE() << "not refused";
        } catch (const Stock::Refused& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.refusal));
        }
    }
    // The check runs before the insert, so none of the refused lines leaves a row behind.
    EXPECT_EQ(count("PG维修材料清单"), 0);
    EXPECT_EQ(count("PG维修人工费清单"), 0);
    // Zero and empty cells are no refusal.
    Closing::saveMaterialLine(gConn, "00000301", {0, "", "生料带", "", "客户自备", "", "", "", "0", ""}, "0101", now);
    // Zero hours with a price and an amount of 0 are allowed: the limit is below zero, not at
    // zero.
    Closing::saveLabourLine(gConn, "00000301", {0, "", "检查", "0", "30", "1", "0", ""});
    EXPECT_EQ(count("PG维修材料清单"), 1);
    EXPECT_EQ(count("PG维修人工费清单"), 1);
}

// Closing checks the amounts itself and does not rely on the lines having been checked when they
// were saved.
TEST_F(ClosingStoreTest, NothingIsOwedOrReceiptedBelowOrAtZero)
{
    exec("INSERT INTO 票据 (票据编号, 入库单编号) VALUES ('00108803', 'PJ1');");
    struct Case {
        const char* name;
        qint64 labour, material;
        Closing::ReceiptKind kind;
        const char* refused;   // nullptr: closed, without receivable
    };
    using K = Closing::ReceiptKind;
    // Labour of -10.00 and material of 30.00 make a total of 20.00, yet this is refused: each part
    // is checked, not just the sum. A total of zero closes normally without a receivable, unless a
    // receipt is asked for.
    const Case cases[] = {
        {"negative total", 0, -2000, K::None, "维修费用不能为负数，请核对人工费清单和材料清单"},
        {"negative labour, positive total", -1000, 3000, K::None, "维修费用不能为负数，请核对人工费清单和材料清单"},
        {"receipt for nothing", 0, 0, K::Issue, "维修费用为0，不能开具票据"},
        {"nothing to book", 0, 0, K::None, nullptr},
    };
    int n = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString number = QString("%1").arg(++n, 8, 10, QChar('0'));
        const qint64 order = addOrder(number, "ZH0602");
        Closing::ClosingInput in = input(order, number);
        in.assessment.fundSource = "有偿服务";
        // Payment, book, receipt number and account are all valid, so the amounts alone decide the
        // outcome.
        in.received = true;
        in.receipt = c.kind;
        in.book = "PJ1";
        in.receiptNumber = "00108803";
        in.owner = "ZH0602";
        in.charge = {"9", "有偿维修费", "600102"};
        in.labourCents = c.labour;
        in.materialCents = c.material;
        in.totalCents = c.labour + c.material;
        const ClosingOutcome out = Closing::closeOrder(gConn, in, who);
        if (c.refused) {
            EXPECT_EQ(out.kind, ClosingOutcome::Refused);
            EXPECT_EQ(out.message, QString::fromUtf8(c.refused));
        } else {
            EXPECT_EQ(out.kind, ClosingOutcome::Closed) << out.message.toStdString();
        }
        EXPECT_EQ(gConn.scalar("SELECT 是否销单 FROM PG派工单 WHERE ID = ?", {order}).toInt(), c.refused ? 0 : 1);
        EXPECT_EQ(out.receivableId, 0);
    }
    EXPECT_EQ(count("WYZJ"), 0);
    // The same receipt was offered in each case and must still be undated at the end.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NULL").toInt(), 1);
}

namespace {
// Ungranted locks on the order table (PostgreSQL): closings waiting in line.
int waitingOnOrders(Connection& c)
{
    // Counts waits for a lock on the table itself; a wait for another transaction to end has no
    // relation in pg_locks and is not seen. Both pg_locks and regclass exist only on PostgreSQL,
    // so callers must check for it first.
    return c.scalar("SELECT COUNT(*) FROM pg_locks WHERE NOT granted AND relation = 'PG派工单'::regclass").toInt();
}
}

// Closing an unfinished repair updates one order and inserts another into the same table. Two such
// closings must queue up for this and not deadlock or take the same number for their follow-ups.
TEST_F(ClosingStoreTest, TwoWorkstationsClosingUnfinishedRepairsAtOnceBothGetThrough)
{
    QList<qint64> ids;
    QStringList numbers;
    for (int i = 1; i <= 12; ++i) {
        numbers << QString("%1").arg(800 + i, 8, 10, QChar('0'));
        ids << addOrder(numbers.last());
    }
    addLot("RK1", "M1", QDate(2026, 10, 1), 100, 0, 2.00);
    // Orders 0 and 1 get no material line, so they close without touching the stock. The other ten
    // take 1 each from a lot of 100, so that stock is never the reason for a refusal.
    for (int i = 2; i < 12; ++i)
        addLine(numbers[i], 1);
    // Used by the blocking workstation alone, so that its update changes none of the orders being
    // closed.
    addOrder("00000899");
    std::atomic<int> closed{0};
    std::mutex lock;
    QStringList problems;
    // Runs on the worker threads. Anything but a closed order is noted with its number under the
    // lock, for the main thread to report.
    auto close = [&](Connection& c, int i) {
        Closing::ClosingInput in = input(ids[i], numbers[i]);
        in.unfinished = true;
        in.unfinishedReason = "配件缺货";
        try {
            const ClosingOutcome out = Closing::closeOrder(c, in, who);
            if (out.kind == ClosingOutcome::Closed) {
                ++closed;
                return;
            }
            std::lock_guard<std::mutex> g(lock);
            problems << numbers[i] + ": " + out.message;
        } catch (const DbError& e) {
            std::lock_guard<std::mutex> g(lock);
            problems << numbers[i] + ": " + e.message();
        }
    };
    // Each workstation closes its orders on its own connection; nothing waits unbounded.
    auto station = [&](const QList<int>& mine) {
        Connection c;
        if (!c.open(settings)) {
            std::lock_guard<std::mutex> g(lock);
            problems << "no connection";
            return;
        }
        // A wait of over 20 seconds ends as a database error and shows up in the problems, where
        // it would otherwise hang the test.
        if (testingOnPostgres())
            c.execute("SET lock_timeout = '20s'");
        for (int i : mine)
            close(c, i);
        c.close();
    };
    QElapsedTimer clock;
    clock.start();

    // Both closings held up at the same moment, each having written what it writes first: a
    // third workstation keeps the order table busy until both wait.
    auto blocker = secondConnection();
    {
        // The uncommitted update holds its locks for as long as this transaction stays open.
        Transaction hold(*blocker);
        blocker->execute("UPDATE PG派工单 SET 备注 = '占用' WHERE 编号 = '00000899'");
        std::thread a(station, QList<int>{0}), b(station, QList<int>{1});
        if (testingOnPostgres()) {
            QElapsedTimer waited;
            waited.start();
            // Waits until both closings are seen queuing, for 5 seconds at most, and then goes on
            // either way. Other databases offer no such view here, so a fixed pause has to do.
            while (waitingOnOrders(gConn) < 2 && waited.elapsed() < 5000)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        // The commit has to come before the joins. Otherwise this thread would wait for two
        // closings that are themselves waiting for its lock.
        hold.commit();
        a.join();
        b.join();
    }
    // Then ten more, with stock requisitions, as fast as they come.
    std::thread a(station, QList<int>{2, 4, 6, 8, 10}), b(station, QList<int>{3, 5, 7, 9, 11});
    a.join();
    b.join();

    // The time covers both rounds, so closings that get through only after long lock waits fail
    // here.
    EXPECT_LT(clock.elapsed(), 60000);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    EXPECT_EQ(closed.load(), 12);
    // Each of the 12 closed orders has a follow-up of its own, and no two share a number.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG派工单 WHERE 原任务单编号 IS NOT NULL").toInt(), 12);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(DISTINCT 跟随单编号) FROM PG派工单 WHERE 是否销单 = 1").toInt(), 12);
    // Ten and not twelve, because the first two orders had no material.
    EXPECT_EQ(count("KC领用单"), 10);
}

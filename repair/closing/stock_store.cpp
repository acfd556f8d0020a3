/*
 * Issues stock for a work order's materials, oldest receipts first, and works out requisition
 * numbers, free stock and costs. issueRequisitions() drives the rest: it reads the order's lines,
 * locks the lots of each material and warehouse and checks them against the summed need, then per
 * line splits the quantity over the lots, takes a serial, writes the requisition with its links
 * and draws the lots down. Quantities are reckoned in whole thousandths and money in whole cents,
 * and are turned back into doubles when written.
 */
#include "repair/closing/stock_store.h"
#include "app/numbering.h"
#include "platform/vb.h"
#include <QMap>
#include <algorithm>
#include <cmath>

namespace Stock {

// Whole thousandths keep sums and comparisons exact where doubles would drift: 2.5 becomes 2500.
// Anything finer than a thousandth is rounded, so 0.0004 becomes 0.
qint64 toMilli(double quantity) { return std::llround(quantity * 1000.0); }
double fromMilli(qint64 milli) { return static_cast<double>(milli) / 1000.0; }
double fromCents(qint64 cents) { return static_cast<double>(cents) / 100.0; }

// Rounds a/b to the nearest whole number, halves away from zero (b > 0).
static qint64 divRound(qint64 a, qint64 b)
{
    // Integer division cuts towards zero, so half the divisor is added first and negatives are
    // worked on as positives: 1500 / 1000 gives 2, 1499 gives 1, and -1500 gives -2.
    return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

// Takes from the lots in the order given, so the caller's sorting decides what is oldest. Needing
// 3000 from lots of 2000 at 150 cents and 5000 at 200 cents draws 2000 and 1000; the cost is
// 500000 / 1000 = 500 cents and the unit price 500000 / 3000, rounded to 167.
Allocation allocateFifo(const QList<Lot>& lots, qint64 needMilli)
{
    Allocation a;
    qint64 need = needMilli;
    qint64 costMilliCents = 0;   // cents x thousandths
    for (const Lot& lot : lots) {
        if (need <= 0)
            break;
        if (lot.freeMilli <= 0)
            continue;
        const qint64 take = std::min(lot.freeMilli, need);
        a.draws << Draw{lot.id, take};
        costMilliCents += take * lot.unitCents;
        need -= take;
    }
    // When the lots run out, the draws and cost cover just the part that was found, so met must be
    // checked before they are used.
    a.met = need <= 0;
    a.costCents = divRound(costMilliCents, 1000);
    // Divided from the unrounded sum, not from costCents, so rounding happens once. Unit price
    // times quantity can therefore differ from the cost: 3 x 167 is 501, against 500.
    a.unitCents = needMilli > 0 ? divRound(costMilliCents, needMilli) : 0;
    return a;
}

NumberRule readNumberRule(Connection& c)
{
    NumberRule r;
    const RecordSet rs = c.query("SELECT 文头, 是否部门简称, 是否含年, 是否含月, 是否含日, 流水号位数 FROM 编码规则"
                                 " WHERE 编号 = ? AND 名称 = ?",
                                 {QStringLiteral("物资管理"), QStringLiteral("领用单")});
    // found stays false, which makes requisitionPrefix() fall back to "LL".
    if (rs.isEmpty())
        return r;
    r.found = true;
    r.head = rs.text(0, "文头");
    r.deptPart = rs.toInt(0, "是否部门简称") != 0;
    r.year = rs.toInt(0, "是否含年") != 0;
    r.month = rs.toInt(0, "是否含月") != 0;
    r.day = rs.toInt(0, "是否含日") != 0;
    r.digits = rs.isNull(0, "流水号位数") ? 6 : rs.toInt(0, "流水号位数");
    return r;
}

// With all parts on, the result is head-worker-yyyyMMdd. Without the year a lone dash takes its
// place (head-worker-MMdd), and without year and month there are two (head-worker--dd). The serial
// and its own dash are added by requisitionNumber().
QString requisitionPrefix(const NumberRule& rule, const QDate& today, const QString& workerCode)
{
    if (!rule.found)
        return QStringLiteral("LL");
    QString p = rule.head;
    if (rule.deptPart)
        p += "-" + workerCode;
    if (rule.year)
        p += "-" + today.toString("yyyy");
    if (!rule.year)
        p += "-";
    if (rule.month)
        p += today.toString("MM");
    if (!rule.year && !rule.month)
        p += "-";
    if (rule.day)
        p += today.toString("dd");
    return p;
}

// Pads with zeros but never cuts: serial 42 with 6 digits after "LL" gives "LL-000042", and a
// longer serial simply makes the number longer. A negative digit count is taken as 0.
QString requisitionNumber(const QString& prefix, qint64 serial, int digits)
{
    return prefix + "-" + QString("%1").arg(serial, std::max(digits, 0), 10, QChar('0'));
}

QString runningPart(const QString& number)
{
    // The last dash counts, since the prefix can hold several; a number without one is returned
    // whole.
    const int dash = number.lastIndexOf('-');
    return dash < 0 ? number : number.mid(dash + 1);
}

// Cuts "01 主仓库" down to "01"; a text without a blank is taken as the code itself, and blank text
// gives an empty code.
QString warehouseCode(const QString& text)
{
    const QString t = text.trimmed();
    const int blank = t.indexOf(' ');
    return blank < 0 ? t : t.left(blank);
}

// Binds the warehouse first and the material second, the reverse of lotsSql().
static const char* const kLotJoin =
    " FROM KC入库单详细 INNER JOIN KC入库单 ON KC入库单详细.入库单编号 = KC入库单.入库单编号"
    " WHERE KC入库单详细.统一采购 = 1 AND KC入库单.入库日期 IS NOT NULL"
    " AND KC入库单.仓库编号 = ? AND KC入库单.材料编号 = ?";

double freeStock(Connection& c, const QString& material, const QString& warehouse)
{
    const QVariant v = c.scalar(QString("SELECT SUM(KC入库单详细.数量 - KC入库单详细.领用) AS KC") + kLotJoin,
                                {warehouse, material});
    // SUM over no rows is NULL, which counts as no stock.
    return v.isNull() ? 0.0 : v.toDouble();
}

// The mean price weighted by what is left in each lot, rounded to three decimals: 2 at 1.50 and 3
// at 2.00 give 9 / 5 = 1.8. With nothing left it is 0, which also avoids dividing by zero.
double averageCost(Connection& c, const QString& material, const QString& warehouse)
{
    const RecordSet rs = c.query(QString("SELECT KC入库单详细.数量 - KC入库单详细.领用 AS KC, KC入库单详细.单价") + kLotJoin
                                     + " AND KC入库单.在库 = 1 AND KC入库单详细.数量 > KC入库单详细.领用",
                                 {warehouse, material});
    double value = 0, quantity = 0;
    for (int i = 0; i < rs.count(); ++i) {
        value += rs.toDouble(i, "KC") * rs.toDouble(i, "单价");
        quantity += rs.toDouble(i, "KC");
    }
    return quantity > 0 ? std::round(value / quantity * 1000.0) / 1000.0 : 0.0;
}

QString shortStockMessage(const QString& code, const QString& name)
{
    return code + " " + name + "库存不足，请核对实际领用数量！";
}

// The same lots under each driver, with that database's own way of locking the rows read. The sort
// is what makes allocateFifo() first in, first out; ID settles receipts of the same day, so the
// order is fixed.
QString lotsSql(DbDriver driver)
{
    QString detail = "KC入库单详细";
    QString tail;
    switch (driver) {
    case DbDriver::Postgres: tail = " FOR UPDATE OF KC入库单详细"; break;
    case DbDriver::Odbc: detail += " WITH (UPDLOCK, ROWLOCK)"; break;
    case DbDriver::Sqlite: break;   // the write transaction already holds the database
    }
    // 在库 = 1 leaves the used-up receipts of a long history out of the index walk.
    return "SELECT KC入库单详细.ID, KC入库单详细.数量, KC入库单详细.领用, KC入库单详细.单价 FROM " + detail
        + " INNER JOIN KC入库单 ON KC入库单详细.入库单编号 = KC入库单.入库单编号"
          " WHERE KC入库单.材料编号 = ? AND KC入库单.仓库编号 = ? AND KC入库单.在库 = 1 AND KC入库单.入库日期 IS NOT NULL"
          " AND KC入库单详细.统一采购 = 1 AND KC入库单详细.数量 > KC入库单详细.领用"
          " ORDER BY KC入库单.入库日期, KC入库单详细.ID"
        + tail;
}

// The lots of a material in a warehouse, oldest receipt first, locked against other closings
// until the transaction ends.
static QList<Lot> lockLots(Connection& c, const QString& material, const QString& warehouse)
{
    const RecordSet rs = c.query(lotsSql(c.dialect().driver()), {material, warehouse});
    // Both quantities are rounded to thousandths before subtracting, so the free amount is a
    // difference of whole numbers.
    QList<Lot> lots;
    for (int i = 0; i < rs.count(); ++i)
        lots << Lot{rs.value(i, "ID").toLongLong(), toMilli(rs.toDouble(i, "数量")) - toMilli(rs.toDouble(i, "领用")),
                    vb::toCents(rs.toDouble(i, "单价"))};
    return lots;
}

namespace {
// A material line as stored: milli is what the stock reckoning uses, quantity the untouched value
// written to the requisition. warehouse may carry a name after the code, so it goes through
// warehouseCode() before use.
struct StoredLine {
    qint64 id = 0;
    QString code, name, spec, warehouse;
    qint64 milli = 0;
    double quantity = 0;
};
}

// Returns one Issued per stored line, or an empty list when the order takes nothing from the
// warehouse. It opens and commits no transaction itself: the caller must hold one, for the locks
// to last and so that a Refused thrown after the first inserts can be rolled back.
QList<Issued> issueRequisitions(Connection& c, const IssueContext& ctx)
{
    const RecordSet rs = c.query("SELECT ID, 材料编号, 材料名称, 规格型号, 数量, 仓库 FROM PG维修材料清单"
                                 " WHERE 派工单编号 = ? AND 材料来源 = ? ORDER BY ID",
                                 {ctx.orderNumber, QStringLiteral("仓库领用")});
    QList<StoredLine> lines;
    // Checked per material and warehouse over the same stored lines that are issued below.
    QMap<QPair<QString, QString>, qint64> need;
    QMap<QPair<QString, QString>, QString> nameOf;
    for (int i = 0; i < rs.count(); ++i) {
        StoredLine l;
        l.id = rs.value(i, "ID").toLongLong();
        l.code = rs.text(i, "材料编号").trimmed();
        l.name = rs.text(i, "材料名称");
        l.spec = rs.text(i, "规格型号");
        l.warehouse = rs.text(i, "仓库");
        l.quantity = rs.toDouble(i, "数量");
        l.milli = toMilli(l.quantity);
        // Tested after rounding, so a quantity below half a thousandth is refused as well as NULL,
        // zero and negative ones.
        if (rs.isNull(i, "数量") || l.milli <= 0)
            throw Refused(l.name + "的领用数量必须大于0，请核对！");
        if (warehouseCode(l.warehouse).isEmpty())
            throw Refused(QStringLiteral("请选择仓库"));
        // Lines of the same material and warehouse draw on the same lots, so their needs are
        // summed: lines of 3 and 4 must find 7000 free together, though 5000 would satisfy each
        // alone.
        const auto key = qMakePair(l.code, warehouseCode(l.warehouse));
        need[key] += l.milli;
        if (!nameOf.contains(key))
            nameOf[key] = l.name;
        lines << l;
    }
    if (lines.isEmpty())
        return {};

    // Groups are locked in key order, so two closings never wait on each other crosswise.
    QMap<QPair<QString, QString>, QList<Lot>> lots;
    for (auto it = need.cbegin(); it != need.cend(); ++it) {
        // A line without a material code gets no lots; as its need is above zero, the check below
        // refuses it.
        QList<Lot> group = it.key().first.isEmpty() ? QList<Lot>() : lockLots(c, it.key().first, it.key().second);
        qint64 free = 0;
        for (const Lot& l : group)
            free += l.freeMilli;
        if (free < it.value())
            throw Refused(shortStockMessage(it.key().first, nameOf.value(it.key())));
        lots.insert(it.key(), group);
    }

    const NumberRule rule = readNumberRule(c);
    const QString prefix = requisitionPrefix(rule, ctx.today, ctx.workerCode);
    // An empty text is stored as NULL, typed as a string so that the parameter still has a type.
    const auto null = [](const QString& s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); };
    QList<Issued> issued;
    for (const StoredLine& l : lines) {
        const auto key = qMakePair(l.code, warehouseCode(l.warehouse));
        // A reference, not a copy: what this line draws is taken off below, and the next line with
        // the same key carries on from there.
        QList<Lot>& group = lots[key];
        const Allocation a = allocateFifo(group, l.milli);
        if (!a.met)
            throw Refused(shortStockMessage(l.code, l.name));
        const qint64 serial = Numbering::nextSerial(c, QStringLiteral("KC领用单"), QStringLiteral("领用单编号"),
                                         [&](qint64 n) { return requisitionNumber(prefix, n, rule.digits); });
        const QString number = requisitionNumber(prefix, serial, rule.digits);
        // 领用日期 is not among the values written here; it is the column that the requisition list
        // tests for NULL to find unconfirmed slips.
        c.insert("KC领用单", {{"领用单编号", number},
                              {"流水号", serial},
                              {"仓库编号", key.second},
                              {"部门编号", ctx.deptCode},
                              {"领用用途", null(ctx.useCode)},
                              {"材料编号", l.code},
                              {"材料名称", l.name},
                              {"规格", null(l.spec)},
                              {"领出数量", l.quantity},
                              {"维修单编号", ctx.orderNumber},
                              {"领用人工号", ctx.requester},
                              {"科目代号", null(ctx.accountCode)},
                              {"预算", ctx.budget ? 1 : 0},
                              {"单价", fromCents(a.unitCents)},
                              {"金额", fromCents(a.costCents)},
                              {"提交日期", QDateTime(ctx.today, QTime(0, 0))}});
        // The returned ID ties each draw written below to this link row.
        const qint64 linkId = c.insert("KC领用单对应清单", {{"领用单编号", number},
                                                            {"清单编号", ctx.orderNumber},
                                                            {"清单ID", l.id},
                                                            {"清单类别", QStringLiteral("维修")},
                                                            {"申请数量", l.quantity},
                                                            {"已领用", l.quantity},
                                                            {"领用数量", l.quantity},
                                                            {"单价", fromCents(a.unitCents)},
                                                            {"金额", fromCents(a.costCents)}});
        for (const Draw& d : a.draws) {
            c.insert("KC领用申领对应", {{"领用清单ID", linkId}, {"申领清单ID", l.id}, {"对应入库单详细ID", d.lotId},
                                        {"领用数", fromMilli(d.milli)}});
            // The lock makes this hold; the condition is the last word if a writer outside
            // the program took stock meanwhile.
            const int changed = c.execute("UPDATE KC入库单详细 SET 领用 = 领用 + ? WHERE ID = ? AND 数量 - 领用 >= ?",
                                          {fromMilli(d.milli), d.lotId, fromMilli(d.milli) - 0.0005});
            // No changed row means the lot no longer holds enough. The bound is half a thousandth
            // below the draw, 1.4995 for 1.5, so binary fractions in the stored columns do not
            // refuse a lot that is just sufficient.
            if (changed != 1)
                throw Refused(shortStockMessage(l.code, l.name));
            for (Lot& lot : group)
                if (lot.id == d.lotId)
                    lot.freeMilli -= d.milli;
        }
        issued << Issued{number, l.id, a.unitCents, a.costCents};
    }
    return issued;
}

}

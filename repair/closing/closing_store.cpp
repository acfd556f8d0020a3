#include "repair/closing/closing_store.h"
#include "platform/grid_edit.h"
#include "repair/closing/closing_rules.h"
#include "app/numbering.h"
#include "widgets/number_text.h"
#include "app/money.h"
#include "platform/input_limits.h"
#include "platform/vb.h"
#include "repair/order_fields.h"
#include "app/repair_order.h"
#include <functional>

namespace Closing {

static QVariant numberOrNull(const QString& s)
{
    return s.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(vb::Val(s));
}
// A stored number of a line with two decimals, and every further digit it holds: a line saved
// again stores what it held (a quantity of 1.125 stays 1.125; an amount longer than a double, read
// as its decimal's text, whole).
static QString cell(const RecordSet& rs, int row, const char* col)
{
    if (rs.isNull(row, col))
        return QString();
    const QVariant v = rs.value(row, col);
    return v.typeId() == QMetaType::QString ? widgets::exactAmountText(v) : widgets::storedNumberText(v.toDouble(), 2);
}

namespace {
const OrderFields<OrderRow>& openOrderFields()
{
    using C = OrderColumn;
    using R = OrderRow;
    static const OrderFields<R> fields = {
        {C::Id, &R::id}, {C::Number, &R::number}, {C::Source, &R::source}, {C::Requester, &R::requester},
        {C::Address, &R::address}, {C::Phone, &R::phone}, {C::RequestTime, &R::reported}, {C::Content, &R::content},
        {C::Place, &R::place}, {C::Appointment, &R::appointment}, {C::Receptionist, &R::receptionist},
        {C::Dispatched, &R::dispatched}, {C::Repairman, &R::repairman}, {C::Done, &R::done},
        {C::Closed, &R::closedOn}, {C::Visited, &R::visited}, {C::Office, &R::office},
        {C::Dispatcher, &R::dispatcher}, {C::Warranty, &R::warranty}, {C::Account, &R::account},
        {C::Owner, &R::owner}, {C::Customer, &R::customer}, {C::PlatformNumber, &R::platformNumber},
        {C::ClosedFlag, &R::closed}, OrderFields<R>::Field::present(C::Voided, &R::voided)};
    return fields;
}
}

QString openOrdersSql(const QString& dept, QVariantList& values)
{
    values = {dept};
    return openOrderFields().select()
        + " WHERE 部门编号 = ? AND 派工日期 IS NOT NULL AND 是否销单 = 0 AND 撤消时间 IS NULL ORDER BY 编号";
}

QList<OrderRow> openOrders(Connection& c, const QString& dept)
{
    return openOrderFields().rows(c, [&](QVariantList& values) { return openOrdersSql(dept, values); });
}

void openOrders(Connection& c, const QString& dept, RowHandoff<OrderRow>& into)
{
    openOrderFields().read(c, [&](QVariantList& values) { return openOrdersSql(dept, values); }, into);
}

std::optional<OrderRow> storedOrder(Connection& c, qint64 id)
{
    const QList<OrderRow> rows = openOrderFields().rows(c, [id](QVariantList& values) {
        values = {id};
        return openOrderFields().select() + " WHERE PG派工单.ID = ?";
    });
    return rows.isEmpty() ? std::nullopt : std::optional(rows.first());
}

std::optional<Record> loadRecord(Connection& c, qint64 orderId)
{
    const RecordSet rs = c.query(
        "SELECT 维修开始时间, 维修结束时间, 故障现象, 维修情况, 材料消耗, 人工费, 材料费, 费用自理, 发票号码, 维修人,"
        " 未完成原因, 是否签字, 签字人, 评价, 建议, 维修单位, 保修, 经费来源, 报修部位, 收款确认 FROM PG派工单 WHERE ID = ?",
        {orderId});
    if (rs.isEmpty())
        return std::nullopt;
    Record r;
    r.start = storedTime(rs.value(0, "维修开始时间"), "维修开始时间", r.impossibleTimes);
    r.finish = storedTime(rs.value(0, "维修结束时间"), "维修结束时间", r.impossibleTimes);
    r.fault = rs.text(0, "故障现象");
    r.repair = rs.text(0, "维修情况");
    r.materials = rs.text(0, "材料消耗");
    r.unfinishedReason = rs.text(0, "未完成原因");
    r.signer = rs.text(0, "签字人");
    r.advice = rs.text(0, "建议");
    r.fixedReceipts = rs.text(0, "发票号码");
    r.received = rs.toInt(0, "收款确认") != 0;
    r.signedByRequester = rs.toInt(0, "是否签字") != 0;
    r.warranty = rs.toInt(0, "保修") != 0;
    r.paid = rs.toInt(0, "费用自理") != 0;
    r.repairman = rs.text(0, "维修人");
    r.contractor = rs.text(0, "维修单位");
    r.rating = rs.text(0, "评价");
    r.fundSource = rs.text(0, "经费来源");
    r.place = rs.text(0, "报修部位");
    if (!rs.isNull(0, "人工费"))
        r.labour = rs.toDouble(0, "人工费");
    if (!rs.isNull(0, "材料费"))
        r.material = rs.toDouble(0, "材料费");
    return r;
}

static const char* const kOpen = " AND 是否销单 = 0 AND 撤消时间 IS NULL";

// "col = ?" pieces and their values.
struct Sets {
    QStringList cols;
    QVariantList values;
    void add(const QString& col, const QVariant& v)
    {
        cols << col + " = ?";
        values << v;
    }
};

// A stored time the desk left as it read it is not written: what another program wrote stays to
// the letter ("T", milliseconds, a zone).
static void addTime(Sets& s, const QString& col, const QDateTime& now, const QDateTime& read)
{
    if (!(read.isValid() && now == read))
        s.add(col, now);
}

static void addRepair(Sets& s, const RepairRecord& r, const Record& read)
{
    addTime(s, "维修开始时间", r.start, read.start);
    s.add("维修人", r.repairman);
    if (r.repairman == QStringLiteral("维保单位"))
        s.add("维修单位", r.contractor);
    s.add("故障现象", textOrNull(r.fault));
    s.add("维修情况", textOrNull(r.repair));
    s.add("材料消耗", textOrNull(r.materials));
}

static void addAssessment(Sets& s, const Assessment& a)
{
    s.add("是否签字", a.signedByRequester ? 1 : 0);
    s.add("签字人", textOrNull(a.signer));
    if (!a.rating.isEmpty())
        s.add("评价", a.rating);
    s.add("建议", textOrNull(a.advice));
    if (!a.fundSource.isEmpty()) {
        s.add("经费来源", a.fundSource);
        s.add("费用自理", a.fundSource == QStringLiteral("有偿服务") ? 1 : 0);
    }
    s.add("消单人", a.closer);
}

static int updateOpen(Connection& c, qint64 orderId, const Sets& s)
{
    QVariantList values = s.values;
    values << orderId;
    return c.execute("UPDATE PG派工单 SET " + s.cols.join(", ") + " WHERE ID = ?" + kOpen, values);
}

static bool isOpen(Connection& c, qint64 orderId)
{
    return !c.query(QString("SELECT ID FROM PG派工单 WHERE ID = ?") + kOpen, {orderId}).isEmpty();
}

// The order's row held, then the record read again as the desk reads it: the stored record when
// it is no longer what the desk read; nothing when the desk's view holds.
static std::optional<Record> changedSince(Connection& c, qint64 orderId, const Record& read)
{
    holdRow(c, QStringLiteral("PG派工单"), QStringLiteral("ID"), orderId);
    std::optional<Record> now = loadRecord(c, orderId);
    if (now && *now == read)
        return std::nullopt;
    return now;
}

// Writes the record's columns (`sets`, formed inside the transaction) over the record the desk
// read, on an open order only.
static RecordSave saveOver(Connection& c, qint64 orderId, const Record& read, const std::function<Sets()>& sets)
{
    RecordSave out;
    Transaction t(c);
    if (!holdRow(c, QStringLiteral("PG派工单"), QStringLiteral("ID"), orderId)) {
        out.kind = RecordSave::Deleted;
        return out;
    }
    if (!isOpen(c, orderId))
        return out;
    if (std::optional<Record> now = changedSince(c, orderId, read)) {
        out.kind = RecordSave::ChangedElsewhere;
        out.record = std::move(now);
        return out;
    }
    if (updateOpen(c, orderId, sets()) != 1)
        return out;
    out.record = loadRecord(c, orderId);
    t.commit();
    out.kind = RecordSave::Saved;
    return out;
}

RecordSave saveInterim(Connection& c, qint64 orderId, const Record& read, const RepairRecord& r, const Assessment& a)
{
    return saveOver(c, orderId, read, [&] {
        Sets s;
        addRepair(s, r, read);
        addAssessment(s, a);
        return s;
    });
}

RecordSave saveRepairRecord(Connection& c, qint64 orderId, const QString& number, const Record& read, const RepairRecord& r)
{
    return saveOver(c, orderId, read, [&] {
        // 材料消耗 names the lines as stored, read with the order's row held.
        RepairRecord stored = r;
        stored.materials = consumptionText(materialLines(c, number));
        Sets s;
        addRepair(s, stored, read);
        return s;
    });
}

int setCostAccount(Connection& c, qint64 orderId, const QString& dept, const QString& account)
{
    return c.execute(QString("UPDATE PG派工单 SET 材料成本对应科目 = ? WHERE ID = ? AND 部门编号 = ?") + kOpen,
                     {textOrNull(account), orderId, dept});
}

bool chargedSource(const QString& source)
{
    return source == QStringLiteral("仓库领用") || source == QStringLiteral("代购");
}

// The order's material lines, or the one of `id` (not 0).
static QList<MaterialLine> readMaterialLines(Connection& c, const QString& orderNumber, qint64 id)
{
    QVariantList values{orderNumber};
    if (id)
        values << id;
    const RecordSet rs = c.query(QStringLiteral("SELECT ID, 材料编号, 材料名称, 规格型号, 材料来源, 仓库, 单价, 代购单价, 数量, 金额"
                                                " FROM PG维修材料清单 WHERE 派工单编号 = ?")
                                     + (id ? QStringLiteral(" AND ID = ?") : QString()) + QStringLiteral(" ORDER BY ID"),
                                 values);
    QList<MaterialLine> lines;
    for (int i = 0; i < rs.count(); ++i)
        lines << MaterialLine{rs.value(i, "ID").toLongLong(), rs.text(i, "材料编号"), rs.text(i, "材料名称"),
                              rs.text(i, "规格型号"), rs.text(i, "材料来源"), rs.text(i, "仓库"), cell(rs, i, "单价"),
                              cell(rs, i, "代购单价"), cell(rs, i, "数量"), cell(rs, i, "金额")};
    return lines;
}

QList<MaterialLine> materialLines(Connection& c, const QString& orderNumber) { return readMaterialLines(c, orderNumber, 0); }

std::optional<MaterialLine> materialLine(Connection& c, const QString& orderNumber, qint64 id)
{
    const QList<MaterialLine> lines = readMaterialLines(c, orderNumber, id);
    return lines.isEmpty() ? std::nullopt : std::optional(lines.first());
}

// Holds the order open until the caller's transaction ends: its row is read under a share lock,
// so a closing elsewhere waits for the line write (and then counts the line) or has already
// closed the order, which refuses the write.
static void holdOpenOrder(Connection& c, const QString& orderNumber, const QString& refusal)
{
    QString sql = QStringLiteral("SELECT ID FROM PG派工单");
    QString tail;
    switch (c.dialect().driver()) {
    case DbDriver::Postgres: tail = QStringLiteral(" FOR SHARE"); break;
    case DbDriver::Odbc: sql += QStringLiteral(" WITH (HOLDLOCK, ROWLOCK)"); break;
    case DbDriver::Sqlite: break;   // the write transaction already holds the database
    }
    if (c.query(sql + " WHERE 编号 = ?" + kOpen + tail, {orderNumber}).isEmpty())
        throw OrderClosedElsewhere(refusal);
}

// A number cell of a line: empty, or a number not below zero.
static void checkAmount(const QString& text, const QString& what)
{
    if (text.trimmed().isEmpty())
        return;
    if (!vb::IsNumeric(text))
        throw Stock::Refused(what + "只能是数字");
    if (vb::Val(text) < 0)
        throw Stock::Refused(what + "不能为负数");
}

// A price cell of a line: empty, or an amount by the money rule not below zero.
static void checkPrice(const QString& text, const QString& what)
{
    if (text.trimmed().isEmpty() || Money::cents(text))
        return;
    throw Stock::Refused(Money::refusal(what, text));
}

struct LineTable {
    const char* table;
    const char* orderColumn;
    bool trimmed;      // the lines carry the order number trimmed
    QString gone;      // the line was deleted elsewhere meanwhile
    QString closed;    // the order was closed or voided elsewhere meanwhile
    QString kind;      // the line, as the refusals name it
    QString key(const QString& orderNumber) const { return trimmed ? orderNumber.trimmed() : orderNumber; }
    // Another desk saved the line since this desk read it.
    QString changed(const QString& before) const { return kind + "刚被其他用户保存过，已重新读入，请核对后再" + before + "。"; }
};
static const LineTable kMaterialLines{"PG维修材料清单", "派工单编号", false, QStringLiteral("这条材料记录已被其他用户删除"),
                                      QStringLiteral("本任务单已经销单或已作废，不能再修改材料清单"), QStringLiteral("这条材料记录")};
static const LineTable kLabourLines{"PG维修人工费清单", "任务单编号", true, QStringLiteral("这条人工费记录已被其他用户删除"),
                                    QStringLiteral("本任务单已经销单或已作废，不能再修改人工费清单"), QStringLiteral("这条人工费记录")};

template <class Line>
using LineReader = std::optional<Line> (*)(Connection&, const QString&, qint64);

// Inside the write's transaction: the line held and read again as the desk reads it; refused
// when it is gone or no longer what the desk read.
template <class Line>
static void requireAsRead(Connection& c, const LineTable& t, const QString& orderNumber, const Line& read, LineReader<Line> reader,
                          const QString& before)
{
    holdRow(c, QString::fromUtf8(t.table), QStringLiteral("ID"), read.id);
    const std::optional<Line> now = reader(c, orderNumber, read.id);
    if (!now)
        throw LineMoved(t.gone);
    if (!(*now == read))
        throw LineMoved(t.changed(before));
}

// A line of an order's list: inserted with its order when new (id 0), else updated by its ID
// over the line as the desk read it, while the order is open. Returns the line as stored.
template <class Line>
static Line saveLine(Connection& c, const LineTable& t, const QString& orderNumber, const QList<QPair<QString, QVariant>>& fields,
                     qint64 id, const Line& read, LineReader<Line> reader)
{
    requireFit(QString::fromUtf8(t.table), fields);
    Transaction tx(c);
    holdOpenOrder(c, orderNumber, t.closed);
    if (id == 0) {
        auto all = fields;
        all.prepend({QString::fromUtf8(t.orderColumn), t.key(orderNumber)});
        id = c.insert(QString::fromUtf8(t.table), all);
    } else {
        Line asRead = read;
        asRead.id = id;
        requireAsRead(c, t, orderNumber, asRead, reader, QStringLiteral("修改"));
        Sets s;
        for (const auto& f : fields)
            s.add(f.first, f.second);
        QVariantList values = s.values;
        values << id << t.key(orderNumber);
        // Nothing changed: the line stands as read.
        if (!s.cols.isEmpty()
            && c.execute(QString("UPDATE %1 SET %2 WHERE ID = ? AND %3 = ?")
                             .arg(QString::fromUtf8(t.table), s.cols.join(", "), QString::fromUtf8(t.orderColumn)),
                         values)
                   != 1)
            throw LineMoved(t.gone);
    }
    // What the desk now holds is the line as stored, read in the write's own transaction.
    const std::optional<Line> stored = reader(c, orderNumber, id);
    if (!stored)
        throw LineMoved(t.gone);
    tx.commit();
    return *stored;
}

bool sameLineText(const QString& a, const QString& b) { return a.trimmed() == b.trimmed(); }

bool sameLineNumber(const QString& a, const QString& b)
{
    // An empty number (a Null) is 0, as the grid shows a Null amount.
    const auto value = [](const QString& t, double* v) {
        *v = 0;
        return t.trimmed().isEmpty() || gridedit::parseNumber(t, v);
    };
    double x = 0, y = 0;
    if (value(a, &x) && value(b, &y))
        return x == y;
    return sameLineText(a, b);
}

// The columns of a line write: on a change, only those the desk changed from the line it read,
// so that a column left as read keeps what is stored (a Null, an empty text, a Null amount the
// desk showed as 0).
class LineFields {
public:
    explicit LineFields(bool change) : m_change(change) {}
    LineFields& text(const char* column, const QString& value, const QString& read)
    {
        if (!m_change || !sameLineText(value, read))
            m_fields.append({QString::fromUtf8(column), textOrNull(value)});
        return *this;
    }
    LineFields& number(const char* column, const QString& value, const QString& read)
    {
        if (!m_change || !sameLineNumber(value, read))
            m_fields.append({QString::fromUtf8(column), numberOrNull(value)});
        return *this;
    }
    LineFields& always(const char* column, const QVariant& value)
    {
        m_fields.append({QString::fromUtf8(column), value});
        return *this;
    }
    const QList<QPair<QString, QVariant>>& fields() const { return m_fields; }

private:
    bool m_change;
    QList<QPair<QString, QVariant>> m_fields;
};

// Deletes the line as the desk read it; one deleted meanwhile is gone as wanted (0 rows).
template <class Line>
static int deleteLine(Connection& c, const LineTable& t, const QString& orderNumber, const Line& read, LineReader<Line> reader)
{
    Transaction tx(c);
    holdOpenOrder(c, orderNumber, t.closed);
    if (!reader(c, orderNumber, read.id))
        return 0;
    requireAsRead(c, t, orderNumber, read, reader, QStringLiteral("删除"));
    const int n = c.execute(QString("DELETE FROM %1 WHERE ID = ? AND %2 = ?").arg(QString::fromUtf8(t.table), QString::fromUtf8(t.orderColumn)),
                            {read.id, t.key(orderNumber)});
    tx.commit();
    return n;
}

MaterialLine saveMaterialLine(Connection& c, const QString& orderNumber, const MaterialLine& l, const QString& userCode,
                              const QDateTime& now, const MaterialLine& read)
{
    checkPrice(l.price, QStringLiteral("单价"));
    checkPrice(l.buyPrice, QStringLiteral("代购单价"));
    checkAmount(l.quantity, QStringLiteral("数量"));
    // The amount is worked out by the desk; it too stays within the money rule.
    checkPrice(l.amount, QStringLiteral("金额"));
    if (l.source == QStringLiteral("仓库领用")) {
        if (l.warehouse.trimmed().isEmpty())
            throw Stock::Refused(QStringLiteral("请选择仓库"));
        if (!vb::IsNumeric(l.quantity) || Stock::toMilli(vb::Val(l.quantity)) <= 0)
            throw Stock::Refused(QStringLiteral("从仓库领用的数量必须大于0"));
    }
    LineFields f(l.id != 0 && l.id == read.id);
    f.text("材料编号", l.code, read.code).text("材料名称", l.name, read.name).text("规格型号", l.spec, read.spec);
    f.text("材料来源", l.source, read.source).text("仓库", l.warehouse, read.warehouse);
    f.number("单价", l.price, read.price).number("代购单价", l.buyPrice, read.buyPrice);
    f.number("数量", l.quantity, read.quantity).number("金额", l.amount, read.amount);
    f.always("UpdateDate", now).always("CzyDH", userCode);
    return saveLine<MaterialLine>(c, kMaterialLines, orderNumber, f.fields(), l.id, read, materialLine);
}

int deleteMaterialLine(Connection& c, const QString& orderNumber, const MaterialLine& read)
{
    return deleteLine<MaterialLine>(c, kMaterialLines, orderNumber, read, materialLine);
}

static QList<LabourLine> readLabourLines(Connection& c, const QString& orderNumber, qint64 id)
{
    QVariantList values{orderNumber.trimmed()};
    if (id)
        values << id;
    const RecordSet rs = c.query(QStringLiteral("SELECT ID, 维修项目代号, 维修项目, 维修工时, 工时单价, 数量, 人工费, 备注"
                                                " FROM PG维修人工费清单 WHERE 任务单编号 = ?")
                                     + (id ? QStringLiteral(" AND ID = ?") : QString()) + QStringLiteral(" ORDER BY ID"),
                                 values);
    QList<LabourLine> lines;
    for (int i = 0; i < rs.count(); ++i)
        lines << LabourLine{rs.value(i, "ID").toLongLong(), rs.text(i, "维修项目代号"), rs.text(i, "维修项目"),
                            cell(rs, i, "维修工时"), cell(rs, i, "工时单价"), cell(rs, i, "数量"), cell(rs, i, "人工费"),
                            rs.text(i, "备注")};
    return lines;
}

QList<LabourLine> labourLines(Connection& c, const QString& orderNumber) { return readLabourLines(c, orderNumber, 0); }

std::optional<LabourLine> labourLine(Connection& c, const QString& orderNumber, qint64 id)
{
    const QList<LabourLine> lines = readLabourLines(c, orderNumber, id);
    return lines.isEmpty() ? std::nullopt : std::optional(lines.first());
}

LabourLine saveLabourLine(Connection& c, const QString& orderNumber, const LabourLine& l, const LabourLine& read)
{
    checkAmount(l.hours, QStringLiteral("维修工时"));
    // A price or charge the desk read and left as it was (a stored 30.1234) is stored again as it is.
    const bool asRead = l.id != 0 && l.id == read.id;
    if (!asRead || l.price != read.price)
        checkPrice(l.price, QStringLiteral("工时单价"));
    checkAmount(l.quantity, QStringLiteral("数量"));
    if (!asRead || l.charge != read.charge)
        checkPrice(l.charge, QStringLiteral("人工费"));
    LineFields f(asRead);
    f.text("维修项目代号", l.itemCode, read.itemCode);
    // The item is required: stored as typed, never Null.
    if (!asRead || !sameLineText(l.item, read.item))
        f.always("维修项目", l.item);
    f.number("维修工时", l.hours, read.hours).number("工时单价", l.price, read.price).number("数量", l.quantity, read.quantity);
    f.number("人工费", l.charge, read.charge).text("备注", l.remark, read.remark);
    return saveLine<LabourLine>(c, kLabourLines, orderNumber, f.fields(), l.id, read, labourLine);
}

int deleteLabourLine(Connection& c, const QString& orderNumber, const LabourLine& read)
{
    return deleteLine<LabourLine>(c, kLabourLines, orderNumber, read, labourLine);
}

static QList<Choice> choices(const RecordSet& rs, const char* code, const char* name)
{
    QList<Choice> out;
    for (int i = 0; i < rs.count(); ++i)
        out << Choice{rs.text(i, code), rs.text(i, name)};
    return out;
}

QString repairStaffSql(const QString& dept, QVariantList& values)
{
    values = {dept};
    return QStringLiteral("SELECT 工号, 姓名 FROM PG维修人员 WHERE 终止日期 IS NULL AND 管理处 IN"
                          " (SELECT GYD_DH FROM 设置管理处 WHERE 对应部门代号 = ?) ORDER BY 管理处, 工号");
}

QList<Choice> repairStaff(Connection& c, const QString& dept)
{
    QVariantList values;
    const QString sql = repairStaffSql(dept, values);
    return choices(c.query(sql, values), "工号", "姓名");
}

QString closersSql(const QString& dept, QVariantList& values)
{
    values = {dept};
    return QStringLiteral("SELECT 员工档案.姓名 FROM 岗位信息new INNER JOIN 员工档案 ON 岗位信息new.工号 = 员工档案.工号"
                          " WHERE 岗位信息new.职能部门代号 = ? ORDER BY 岗位信息new.岗位代号");
}

QStringList closers(Connection& c, const QString& dept)
{
    QVariantList values;
    const QString sql = closersSql(dept, values);
    const RecordSet rs = c.query(sql, values);
    QStringList names;
    for (int i = 0; i < rs.count(); ++i)
        names << rs.text(i, "姓名");
    return names;
}

QString warehousesSql(const QString& dept, QVariantList& values)
{
    values = {dept};
    return QStringLiteral("SELECT KC仓库对应服务部门.仓库编号, KC仓库设置.仓库名称 FROM KC仓库对应服务部门"
                          " INNER JOIN KC仓库设置 ON KC仓库对应服务部门.仓库编号 = KC仓库设置.仓库编号"
                          " WHERE KC仓库对应服务部门.部门编号 = ? ORDER BY KC仓库对应服务部门.仓库编号");
}

QList<Choice> warehouses(Connection& c, const QString& dept)
{
    QVariantList values;
    const QString sql = warehousesSql(dept, values);
    return choices(c.query(sql, values), "仓库编号", "仓库名称");
}

QString usesSql() { return QStringLiteral("SELECT 编号, 用途 FROM KC领用用途 WHERE 工程维修 = 1 ORDER BY 编号"); }

QList<Choice> uses(Connection& c) { return choices(c.query(usesSql()), "编号", "用途"); }

QString useAccountsSql()
{
    return QStringLiteral(
        "SELECT KC领用用途对应科目.科目编号, 财务科目.科目名称, KC领用用途.编号, KC领用用途.用途"
        " FROM KC领用用途 INNER JOIN KC领用用途对应科目 ON KC领用用途.ID = KC领用用途对应科目.用途ID"
        " INNER JOIN 财务科目 ON KC领用用途对应科目.科目编号 = 财务科目.科目代号"
        " WHERE KC领用用途.工程维修 = 1 ORDER BY KC领用用途.编号, KC领用用途对应科目.科目编号");
}

QList<UseAccount> useAccounts(Connection& c)
{
    const RecordSet rs = c.query(useAccountsSql());
    QList<UseAccount> out;
    for (int i = 0; i < rs.count(); ++i)
        out << UseAccount{rs.text(i, "科目编号"), rs.text(i, "科目名称"), rs.text(i, "编号") + " " + rs.text(i, "用途")};
    return out;
}

QString repairFeeItemSql() { return QStringLiteral("SELECT DH, XM, 对应科目 FROM SetupSFXM WHERE 维修费对应 = 1 ORDER BY ID"); }

ChargeItem repairFeeItem(Connection& c)
{
    const RecordSet rs = c.query(repairFeeItemSql());
    if (rs.isEmpty())
        return {};
    return {rs.text(0, "DH"), rs.text(0, "XM"), rs.text(0, "对应科目")};
}

QString labourPriceSql(const QString& dept, const QDate& today, QVariantList& values)
{
    const QDateTime start(today, QTime(0, 0));
    values = {dept, start.addDays(1), start};
    return QStringLiteral(
        "SELECT A.工时单价 FROM PG维修工时收费标准设置 A INNER JOIN 设置管理处 B ON A.管理处代号 = B.GYD_DH"
        " WHERE B.对应部门代号 = ? AND A.设置日期 < ? AND (A.终止日期 IS NULL OR A.终止日期 >= ?)"
        " ORDER BY A.管理处代号, A.设置日期 DESC");
}

double labourPrice(Connection& c, const QString& dept, const QDate& today)
{
    QVariantList values;
    const QString sql = labourPriceSql(dept, today, values);
    const RecordSet rs = c.query(sql, values);
    return rs.isEmpty() ? 0.0 : rs.toDouble(0, "工时单价");
}

QString receiptBooksSql(const QString& dept, QVariantList& values)
{
    values = {dept};
    return QStringLiteral(
        "SELECT 票据领用清单.入库单编号, 票据类型.票据类型 FROM 票据领用记录"
        " INNER JOIN 票据领用清单 ON 票据领用记录.票据领用记录编号 = 票据领用清单.领用记录编号"
        " INNER JOIN 票据入库单 ON 票据领用清单.入库单编号 = 票据入库单.入库单编号"
        " INNER JOIN 票据类型 ON 票据入库单.票据类型编号 = 票据类型.票据类型代号"
        " WHERE 票据领用清单.核销日期 IS NULL AND 票据领用清单.归还日期 IS NULL AND 票据类型.定额 = 0"
        " AND 票据领用记录.领用部门代号 = ? ORDER BY 票据领用清单.入库单编号");
}

QString receiptSharingSql(const QString& dept, QVariantList& values)
{
    values = {dept};
    return QStringLiteral("SELECT 领用部门编号 FROM 票据共用设置 WHERE 共用部门编号 = ? ORDER BY ID");
}

QList<Choice> receiptBooks(Connection& c, const QString& dept)
{
    const auto books = [&c](const QString& of) {
        QVariantList values;
        const QString sql = receiptBooksSql(of, values);
        return choices(c.query(sql, values), "入库单编号", "票据类型");
    };
    QList<Choice> out = books(dept);
    QVariantList values;
    const QString sharing = receiptSharingSql(dept, values);
    const RecordSet shared = c.query(sharing, values);
    for (int i = 0; i < shared.count(); ++i)
        out += books(shared.text(i, "领用部门编号"));
    return out;
}

QList<Receipt> blankReceipts(Connection& c, const QString& book)
{
    const RecordSet rs = c.query("SELECT ID, 票据编号 FROM 票据 WHERE 开票日期 IS NULL AND 作废日期 IS NULL AND 入库单编号 = ?"
                                 " ORDER BY 票据编号",
                                 {book});
    QList<Receipt> out;
    for (int i = 0; i < rs.count(); ++i)
        out << Receipt{rs.value(i, "ID").toLongLong(), rs.text(i, "票据编号")};
    return out;
}

// Codes go by length, then code: 2 before 10.
static QString byCode(const Dialect& d) { return " ORDER BY " + d.length("编号") + ", 编号"; }

QString repairCategoriesSql(const Dialect& d) { return "SELECT 编号, 名称 FROM 维修项目类别" + byCode(d); }

QString repairItemsSql(const Dialect& d, const QDate& today, QVariantList& values)
{
    const QDateTime start(today, QTime(0, 0));
    values = {start.addDays(1), start};
    return "SELECT 类别编号, 编号, 名称, 工时 FROM 维修项目工时设置 WHERE 设置日期 < ? AND (终止日期 IS NULL OR 终止日期 >= ?)"
        + byCode(d);
}

QList<ItemCategory> repairItems(Connection& c, const QDate& today)
{
    const RecordSet cats = c.query(repairCategoriesSql(c.dialect()));
    QVariantList values;
    const QString itemsSql = repairItemsSql(c.dialect(), today, values);
    const RecordSet items = c.query(itemsSql, values);
    QList<ItemCategory> out;
    for (int i = 0; i < cats.count(); ++i) {
        ItemCategory cat{cats.text(i, "编号"), cats.text(i, "名称"), {}};
        for (int j = 0; j < items.count(); ++j)
            if (items.text(j, "类别编号") == cat.code)
                cat.items << RepairItem{items.text(j, "编号"), items.text(j, "名称"), items.toDouble(j, "工时")};
        out << cat;
    }
    return out;
}

QString temporaryCode(qint64 serial) { return QStringLiteral("临时-") + vb::FormatNumber(double(serial), "00000000"); }

QString addTemporaryMaterial(Connection& c, const QString& name, const QString& spec, const QString& unit)
{
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction t(c);
            const qint64 n = Numbering::nextSerial(c, QStringLiteral("KC材料设置"), QStringLiteral("材料编号"), temporaryCode);
            const QString code = temporaryCode(n);
            c.insert("KC材料设置", {{"材料编号", code}, {"材料名称", name}, {"规格型号", spec}, {"计量单位", unit}, {"流水号", n}},
                     QString());
            t.commit();
            return code;
        } catch (const DbError& e) {
            if (!e.isUniqueViolation() || attempt >= 5)
                throw;
        }
    }
}

QList<Price> prices(Connection& c, const QString& office, const QDate& today)
{
    const QDateTime start(today, QTime(0, 0));
    const RecordSet rs = c.query("SELECT 材料编号, 材料名称, 单位, 计价方式, 牌价 FROM PG有偿服务材料牌价"
                                 " WHERE 管理处 = ? AND (终止日期 IS NULL OR 终止日期 >= ?) AND 执行日期 < ? ORDER BY ID",
                                 {office, start.addDays(1), start.addDays(1)});
    QList<Price> out;
    for (int i = 0; i < rs.count(); ++i)
        out << Price{rs.text(i, "材料编号"), rs.text(i, "材料名称"), rs.text(i, "单位"), rs.text(i, "计价方式"),
                     rs.text(i, "牌价")};
    return out;
}

QString pushAddressSql(QVariantList& values)
{
    values = {QStringLiteral("报修销单推送接口URL")};
    return QStringLiteral("SELECT 值 FROM 系统设置表 WHERE 名称 = ?");
}

QString pushAddress(Connection& c)
{
    QVariantList values;
    const QString sql = pushAddressSql(values);
    return c.scalar(sql, values).toString();
}

const char* const kUnsavedLines = "人工费清单或材料清单中有尚未保存的修改，请先按“确定”保存，再销单。";

QString receivableRemark(const QString& number, const QString& finishText, const QString& signer)
{
    return "维修任务单编号：" + number + " 完成日期为：" + finishText + " 签字确认：" + signer;
}

// Fills the chosen blank receipt and adds its printed line; the receipt is found by the number
// typed, within the chosen book, and must still be blank.
static void issueReceipt(Connection& c, const ClosingInput& in, const Identity& who)
{
    const QString amount = vb::centsText(in.totalCents);
    const RecordSet rs = c.query("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?", {in.book, in.receiptNumber});
    const QString notBlank = "票据" + in.receiptNumber + "不是票据簿" + in.book + "中未使用的票据，请重新选择";
    if (rs.isEmpty())
        throw Stock::Refused(notBlank);
    const qint64 receiptId = rs.value(0, "ID").toLongLong();
    const QDateTime today(in.today, QTime(0, 0));
    const int changed = c.execute(
        "UPDATE 票据 SET 付款人 = ?, 金额 = ?, 收款日期 = ?, 开票人 = ?, 收款人 = ?, 收款方式 = ?, 开票部门编号 = ?, 开票日期 = ?"
        " WHERE ID = ? AND 开票日期 IS NULL AND 作废日期 IS NULL",
        {in.payer, vb::Val(amount), today, in.assessment.closer, in.cashier, QStringLiteral("现金"), who.deptCode, today,
         receiptId});
    if (changed != 1)
        throw Stock::Refused(notBlank);
    c.insert("票据开票数据", {{"票据编号", in.receiptNumber},
                             {"摘要", "维修任务单编号：" + in.number},
                             {"数量", 1},
                             {"单价", vb::Val(amount)},
                             {"单位", QStringLiteral("次")},
                             {"金额", vb::Val(amount)},
                             {"科目代号", textOrNull(in.charge.account)},
                             {"票据id", receiptId},
                             {"入库单编号", in.book},
                             {"收费项目代号", in.charge.code},
                             {"项目", in.charge.name}});
}

// The receivable of a paid repair with an owner account or a customer; 0 when none is due.
static qint64 bookReceivable(Connection& c, const ClosingInput& in, const Identity& who)
{
    if (in.owner.isEmpty() && in.customer.isEmpty())
        return 0;
    if (in.assessment.fundSource != QStringLiteral("有偿服务") || !in.charge.isSet())
        return 0;
    const bool issue = in.received && in.receipt == ReceiptKind::Issue;
    // Nothing is owed for nothing: no receipt is filled and no receivable booked.
    if (in.totalCents <= 0) {
        if (issue)
            throw Stock::Refused(QStringLiteral("维修费用为0，不能开具票据"));
        return 0;
    }
    const QString amount = vb::centsText(in.totalCents);
    const std::optional<QString> capitals = MoneyToChinese(amount);
    if (!capitals)
        throw Stock::Refused("维修费用" + amount + "无法写成大写金额，不能生成应收帐");
    if (issue) {
        if (in.receiptNumber.isEmpty())
            throw Stock::Refused(QStringLiteral("请确定发票编号"));
        issueReceipt(c, in, who);
    }
    QList<QPair<QString, QVariant>> f;
    if (!in.owner.isEmpty())
        f << qMakePair(QStringLiteral("ZH_ID"), QVariant(in.owner));
    else
        f << qMakePair(QStringLiteral("客户编号"), QVariant(in.customer));
    f << qMakePair(QStringLiteral("ZJ_CNY"), QVariant(in.finish.toString("yyyyMM")));
    if (in.received) {
        if (issue) {
            f << qMakePair(QStringLiteral("票据入库单编号"), QVariant(in.book));
            f << qMakePair(QStringLiteral("发票号码"), QVariant(in.receiptNumber));
        }
        f << qMakePair(QStringLiteral("ZJ_SKRQ"), QVariant(QDateTime(in.today, QTime(0, 0))));
    }
    f << qMakePair(QStringLiteral("ZJ_je"), QVariant(vb::Val(amount)));
    f << qMakePair(QStringLiteral("ZJ_LX"), QVariant(in.charge.code));
    f << qMakePair(QStringLiteral("ZJ_DX"), QVariant(*capitals));
    f << qMakePair(QStringLiteral("备注"), QVariant(receivableRemark(in.number, in.finishText, in.assessment.signer)));
    return c.insert("WYZJ", f, "ZJ_ID");
}

// The follow-up order of an unfinished repair: the request carried forward, not dispatched.
static QString createFollowUp(Connection& c, const ClosingInput& in, const Identity& who)
{
    const RecordSet old = c.query("SELECT 管理处, 报修人, 地址, 联系电话, 报修内容, 报修时间, 接待人, 报修来源, 报修部位"
                                  " FROM PG派工单 WHERE ID = ?",
                                  {in.orderId});
    const qint64 serial = RepairOrder::nextSerial(c);
    const QString number = RepairOrder::formatNumber(serial);
    QList<QPair<QString, QVariant>> f{{"编号", number},           {"流水号", serial},
                                      {"部门编号", who.deptCode}, {"部门名称", who.deptName},
                                      {"原任务单编号", in.number}, {"备注", in.unfinishedReason}};
    for (const char* col : {"管理处", "报修人", "地址", "联系电话", "报修内容", "报修时间", "接待人", "报修来源", "报修部位"})
        f << qMakePair(QString::fromUtf8(col), old.value(0, QString::fromUtf8(col)));
    c.insert("PG派工单", f);
    return number;
}

static ClosingOutcome closeOnce(Connection& c, const ClosingInput& in, const Identity& who)
{
    ClosingOutcome out;
    Transaction t(c);
    // The follow-up order is numbered under the order table's numbering lock. Taken first, before
    // the guarded update holds the order's row: a closing that took its row first then waits for
    // nothing this one holds, and two closings never each hold what the other waits for.
    if (in.unfinished)
        Numbering::lockForNumbering(c, QStringLiteral("PG派工单"));
    // The order's row is held first, so that no line is written until the closing ends (a line
    // write holds the row too): what the closing writes from the lines is formed from the lines
    // as they are read here.
    if (!holdRow(c, QStringLiteral("PG派工单"), QStringLiteral("ID"), in.orderId)) {
        out.kind = ClosingOutcome::Deleted;
        out.message = RepairOrder::deletedElsewhere(in.number);
        return out;
    }
    const bool open = isOpen(c, in.orderId);
    // The desk closes the record it saved and bills the lines it read: changed since, by anyone,
    // they are shown again instead.
    if (open && in.record) {
        if (std::optional<Record> now = changedSince(c, in.orderId, *in.record)) {
            out.kind = ClosingOutcome::ChangedElsewhere;
            out.message = QString::fromUtf8(RepairOrder::kChangedElsewhere);
            out.record = std::move(now);
            return out;
        }
    }
    const QList<MaterialLine> materials = materialLines(c, in.number);
    qint64 labourCents = in.labourCents, materialCents = in.materialCents, totalCents = in.totalCents;
    if (open && in.lines) {
        const QList<LabourLine> labour = labourLines(c, in.number);
        if (labour != in.lines->labour || materials != in.lines->materials) {
            out.kind = ClosingOutcome::ChangedElsewhere;
            out.message = QString::fromUtf8(RepairOrder::kChangedElsewhere);
            return out;
        }
        // What is billed is what the stored lines come to, the fees the desk asked about.
        const Fees fees = feesOf(labour, materials);
        if (fees.beyond || fees.labour != in.labourCents || fees.material != in.materialCents || fees.total() != in.totalCents) {
            out.message = QString::fromUtf8(kUnsavedLines);
            return out;
        }
        labourCents = fees.labour;
        materialCents = fees.material;
        totalCents = fees.total();
    }
    Sets s;
    addTime(s, "维修结束时间", in.finish, in.record ? in.record->finish : QDateTime());
    s.add("是否销单", 1);
    const bool paid = in.assessment.fundSource == QStringLiteral("有偿服务");
    if (paid && in.received) {
        s.add("收款确认", 1);
        if (in.receipt == ReceiptKind::Fixed)
            s.add("发票号码", in.fixedReceipts);
    }
    s.add("人工费", vb::Val(vb::centsText(labourCents)));
    s.add("材料费", vb::Val(vb::centsText(materialCents)));
    // Written again with the closing: the closed order names the lines it was closed with.
    s.add("材料消耗", textOrNull(consumptionText(materials)));
    s.add("维修完成", in.unfinished ? 0 : 1);
    if (in.unfinished)
        s.add("未完成原因", in.unfinishedReason);
    addAssessment(s, in.assessment);
    s.add("销单日期", QDateTime(in.today, QTime(0, 0)));
    // The guard: a second closing (here or on another workstation) changes nothing.
    if (updateOpen(c, in.orderId, s) != 1) {
        out.kind = ClosingOutcome::AlreadyClosed;
        out.message = QStringLiteral("本任务单已经销单或已作废，不能再次销单");
        return out;
    }
    Stock::IssueContext ctx;
    ctx.orderNumber = in.number;
    ctx.deptCode = who.deptCode;
    ctx.useCode = in.useCode;
    ctx.requester = in.worker.isEmpty() ? who.userCode : in.worker;
    ctx.accountCode = in.accountCode;
    ctx.budget = in.assessment.fundSource == QStringLiteral("物业公司承担");
    ctx.workerCode = in.worker;
    ctx.today = in.today;
    try {
        out.requisitions = Stock::issueRequisitions(c, ctx);
        ClosingInput billed = in;
        billed.labourCents = labourCents;
        billed.materialCents = materialCents;
        billed.totalCents = totalCents;
        out.receivableId = bookReceivable(c, billed, who);
        if (in.unfinished) {
            out.followUp = createFollowUp(c, in, who);
            c.execute("UPDATE PG派工单 SET 跟随单编号 = ? WHERE ID = ?", {out.followUp, in.orderId});
        }
    } catch (const Stock::Refused& r) {
        out.kind = ClosingOutcome::Refused;
        out.message = r.message();
        return out;
    }
    t.commit();
    out.kind = ClosingOutcome::Closed;
    return out;
}

// The closing lost a race it can simply run again: a number taken meanwhile (by a writer outside
// the program), or the server chose it to break a lock cycle or a serialisation conflict.
static bool lostRace(const DbError& e)
{
    static const QStringList retried{"40P01", "40001", "1205"};
    return e.isUniqueViolation() || retried.contains(e.nativeCode().trimmed());
}

QString feesRefusal(qint64 labourCents, qint64 materialCents)
{
    if (labourCents < 0 || materialCents < 0)
        return QStringLiteral("维修费用不能为负数，请核对人工费清单和材料清单");
    // Each at most the money rule's largest amount, so their sum cannot wrap.
    if (labourCents > Money::kMostCents || materialCents > Money::kMostCents || labourCents + materialCents > Money::kMostCents)
        return "维修费用不能超过" + vb::centsText(Money::kMostCents) + "，请核对人工费清单和材料清单";
    return {};
}

ClosingOutcome closeOrder(Connection& c, const ClosingInput& in, const Identity& who)
{
    const QString refusal = feesRefusal(in.labourCents, in.materialCents);
    if (!refusal.isEmpty() || in.totalCents < 0) {
        ClosingOutcome out;
        out.message = refusal.isEmpty() ? feesRefusal(-1, 0) : refusal;
        return out;
    }
    constexpr int attempts = 5;
    for (int attempt = 1;; ++attempt) {
        try {
            return closeOnce(c, in, who);
        } catch (const DbError& e) {
            if (!lostRace(e))
                throw;
            if (attempt >= attempts) {
                ClosingOutcome out;
                out.message = QStringLiteral("其他工作站正在同时销单，本单未能销单，请稍后再试。");
                return out;
            }
        }
    }
}

}

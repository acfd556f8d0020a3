/*
 * Reads repair orders from PG派工单 for the lists, the confirmation sheet and the desk, and writes
 * the desk's changes back. One column map per row type supplies both the SELECT and the reading of
 * its rows, so a query and the struct it fills stay in step. A filter becomes SQL text plus a
 * parameter list, whose order has to match the question marks. Saves pass saveAsRead() the row as
 * the user saw it, a way to read it again, and a write that succeeds only if exactly one row
 * changed.
 */
#include "repair/order_store.h"
#include "app/text_values.h"
#include "repair/order_fields.h"
#include "platform/row_handoff.h"

namespace {

using C = OrderColumn;

// The columns of the order lists, with the repairman's name.
const OrderFields<OrderRow>& listFields()
{
    using R = OrderRow;
    // Built on the first call and shared afterwards. Lists, byId() and rowsOf() all read through
    // this map, so a column added here reaches each of them, and a cursor given to rowsOf() has to
    // come from a matching SELECT.
    static const OrderFields<R> fields = {
        {C::Id, &R::id}, {C::Number, &R::number}, {C::Dept, &R::deptCode}, {C::Requester, &R::requester},
        {C::Address, &R::address}, {C::Phone, &R::phone}, {C::Source, &R::source}, {C::Place, &R::place},
        {C::RequestTime, &R::requestTime}, {C::Content, &R::content}, {C::Appointment, &R::appointment},
        {C::Dispatched, &R::dispatchedAt}, {C::ClosedFlag, &R::closed}, {C::Closed, &R::closedAt},
        {C::Repairman, &R::repairman}, {C::VisitedFlag, &R::visited}, {C::Visited, &R::visitedAt},
        {C::Confirmed, &R::confirmedAt}, {C::Done, &R::done}, {C::Receptionist, &R::receptionist},
        {C::Office, &R::office}, {C::Dispatcher, &R::dispatcher}, {C::Remark, &R::remark}, {C::Voided, &R::voidedAt},
        {C::Contractor, &R::contractor}, {C::EquipmentId, &R::equipmentId}, {C::EquipmentName, &R::equipmentName},
        {C::Warranty, &R::warranty}, {C::Owner, &R::ownerId}, {C::RepairmanName, &R::repairmanName},
        {C::Paid, &R::paid}, {C::Submitted, &R::submittedAt}, {C::HandedUp, &R::handedUp}};
    return fields;
}

// The columns both the confirmation list and its task sheet read.
const OrderFields<ConfirmOrder>& confirmFields()
{
    using R = ConfirmOrder;
    static const OrderFields<R> fields = {
        {C::Id, &R::id}, {C::Number, &R::number}, notNull(C::Remark, &R::followUpOrder),
        {C::Requester, &R::requester}, {C::Address, &R::address}, {C::Phone, &R::phone},
        {C::RequestTime, &R::requestTime}, {C::Content, &R::content}, {C::Place, &R::place},
        {C::Appointment, &R::appointment}, {C::Dispatched, &R::dispatchedAt}, {C::Dispatcher, &R::dispatcher},
        {C::Started, &R::startedAt}, {C::Finished, &R::finishedAt}, {C::Done, &R::done},
        {C::UnfinishedReason, &R::unfinishedReason}, {C::Repairman, &R::repairman},
        {C::RepairmanName, &R::repairmanName}, {C::Fault, &R::fault}, {C::RepairDone, &R::repairDone},
        {C::Materials, &R::materialsUsed}, {C::Signed, &R::signedOnSite}, {C::Evaluation, &R::evaluation},
        {C::Advice, &R::advice}, {C::Labour, &R::labour}, {C::Material, &R::material}, {C::Paid, &R::paidByOwner},
        {C::Invoice, &R::invoiceNumber}, {C::FollowNumber, &R::followUpNumber}, {C::VisitWay, &R::visitWay},
        {C::Visitor, &R::visitor}, {C::Visited, &R::visitedAt}};
    return fields;
}

}

// The order of the tests decides, latest stage first: an order with both a dispatch and a closing
// time is Closed, and a voided one is Void whatever else it carries.
OrderStage OrderRow::stage() const
{
    if (isVoided())
        return OrderStage::Void;
    // Either sign is enough: the flag without a time, or a time without the flag.
    if (closed || hasClosedTime())
        return OrderStage::Closed;
    if (isDispatched())
        return OrderStage::Dispatched;
    // The 由上级派工 tick alone is only the desk's choice: the order waits upstairs once handed up.
    if (isSubmitted())
        return OrderStage::Submitted;
    return OrderStage::New;
}

QString ConfirmOrder::repairmanText() const
{
    // The contractor's fixed text stands alone, and a missing name adds no trailing space;
    // otherwise both are joined, "017" and "王工" giving "017 王工".
    if (repairman.isEmpty() || repairman == QStringLiteral("维保单位") || repairmanName.isEmpty())
        return repairman;
    return repairman + " " + repairmanName;
}

QString OrderRow::repairmanText() const
{
    if (repairman.isEmpty())
        return {};
    return repairman == QStringLiteral("维保单位") ? repairman : repairman + " " + repairmanName;
}

namespace OrderStore {

// Returns the statement and fills `params` with its values. Whatever the caller had in `params` is
// dropped, since a leftover value would shift all the others.
QString listSql(const OrderFilter& f, QVariantList& params)
{
    params.clear();
    // The condition that is true for every row lets each later one start with AND, whichever of
    // them apply.
    QString sql = listFields().select() + " WHERE 1 = 1";
    const QString p = QStringLiteral("PG派工单.");
    // An empty department code means no restriction, so orders of all departments are listed.
    if (!f.deptCode.isEmpty()) {
        sql += " AND PG派工单.部门编号 = ?";
        params << f.deptCode;
    }
    if (!f.withVoided)
        sql += " AND PG派工单.撤消时间 IS NULL";
    if (f.handedUpOnly)
        sql += " AND PG派工单.提交上级派工日期 IS NOT NULL";
    // One kind applies at a time, and its values follow the department's: department "03" with
    // source "电话" gives the parameters "03", "电话", in the order of their question marks.
    switch (f.kind) {
    case OrderFilter::CurrentPeriod:
        // The period is reckoned from the filter's own day, not from the clock; andInto() gets
        // both the text and the values, to extend them together.
        RepairOrder::currentPeriod(f.today, p).andInto(sql, params);
        break;
    case OrderFilter::Months:
        RepairOrder::wholeMonths(f.from, f.to, p).andInto(sql, params);
        break;
    case OrderFilter::Source:
        sql += " AND PG派工单.报修来源 = ?";
        params << f.source;
        break;
    case OrderFilter::Requester:
        sql += " AND PG派工单.报修人 = ?";
        params << f.requester;
        break;
    }
    sql += " ORDER BY 编号";
    return sql;
}

QList<OrderRow> rowsOf(RowCursor&& r) { return listFields().rows(std::move(r)); }

QList<OrderRow> list(Connection& c, const OrderFilter& f)
{
    return listFields().rows(c, [&](QVariantList& params) { return listSql(f, params); });
}

void list(Connection& c, const OrderFilter& f, QList<OrderRow>& into)
{
    listFields().read(c, [&](QVariantList& params) { return listSql(f, params); }, into);
}

// Hands the orders over one by one without building a list. The same OrderRow is refilled each
// time, so `each` must copy what it wants to keep; it runs while the cursor on `c` is still open.
void list(Connection& c, const OrderFilter& f, const std::function<void(const OrderRow&)>& each)
{
    QVariantList params;
    const QString sql = listSql(f, params);
    RowCursor r = c.rows(sql, params);
    OrderRow row;
    while (r.next()) {
        // The row object is reused, so marks left by the previous order would otherwise show on
        // this one.
        row.impossibleTimes = {};
        listFields().readRow(r, row);
        each(row);
    }
}

// Finds voided orders too, unlike a list without `withVoided`; nullopt means that no row has this
// ID.
std::optional<OrderRow> byId(Connection& c, qint64 id)
{
    const QList<OrderRow> rows = rowsOf(c.rows(listFields().select() + " WHERE PG派工单.ID = ?", {id}));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

bool exists(Connection& c, qint64 id) { return c.scalar("SELECT COUNT(*) FROM PG派工单 WHERE ID = ?", {id}).toInt() > 0; }

DeskSave updateRequest(Connection& c, const OrderRow& read, const RepairOrder::Fields& fields,
                       std::optional<OrderRow>* stored)
{
    QStringList sets;
    QVariantList params;
    // A tick left off over a flag another writer left Null keeps the Null: both read as not set,
    // and a request saved without a change stays as it was stored.
    static const QStringList kFlags = {QStringLiteral("保修"), QStringLiteral("上级派工")};
    // Column names go into the SQL text itself and only the values are bound, so `fields` must
    // carry real column names.
    for (const auto& [col, v] : fields) {
        if (kFlags.contains(col)) {
            // This clause takes the value twice. For 报修人 = "A" and 保修 = 0 the parameters become
            // "A", 0, 0, then the ID.
            sets << setKeepingNull(col, QLatin1StringView("0"));
            params << v << v;
            continue;
        }
        sets << col + " = ?";
        params << v;
    }
    // Last, because the ID's question mark stands in the WHERE, after all the SET clauses.
    params << read.id;
    return saveAsRead<OrderRow>(c, "PG派工单", "ID", read.id, read, [&] { return byId(c, read.id); }, [&] {
        // The stage is tested in the UPDATE itself: an order that is no longer new by then matches
        // no row, and the write reports false.
        if (c.execute("UPDATE PG派工单 SET " + sets.join(", ") + " WHERE ID = ? AND " + RepairOrder::kIsNew, params) != 1)
            return false;
        // Read back only after the update took hold; on a failed write `*stored` is left as it
        // was.
        if (stored)
            *stored = byId(c, read.id);
        return true;
    });
}

DeskSave dispatch(Connection& c, const OrderRow& read, const QString& repairman, const QString& contractor,
                  const QString& dispatcher, const QDateTime& when, bool alsoSubmitted)
{
    return saveAsRead<OrderRow>(c, "PG派工单", "ID", read.id, read, [&] { return byId(c, read.id); }, [&] {
        return RepairOrder::dispatch(c, read.id, repairman, contractor, dispatcher, when, alsoSubmitted) == 1;
    });
}

RepairOrder::Fields requesterFields(const RequesterTerms& t)
{
    RepairOrder::Fields f;
    // An edit (readKey set) writes the key only when it is filled and changed: "A1" over "A1"
    // writes nothing, "A2" does, and an emptied key keeps the stored one. A new request writes it
    // only for own premises.
    const bool write = t.readKey ? !t.key.isEmpty() && t.key != *t.readKey : t.ownPremises && !t.key.isEmpty();
    // The key goes to one of two columns by `commercial`; the other is not cleared.
    if (write)
        f << qMakePair(t.commercial ? QStringLiteral("客户编号") : QStringLiteral("ZH_ID"), QVariant(t.key));
    // A new request under warranty leaves 费用自理 unwritten (Null); an edit under warranty makes it 0.
    if (t.readKey || !t.warranty)
        f << qMakePair(QStringLiteral("费用自理"), QVariant(!t.warranty && t.paid ? 1 : 0));
    return f;
}

// Finds the order by its number, not its ID, at whatever stage it is; the result is the count of
// rows changed, 0 for an unknown number.
int setPlatformNumber(Connection& c, const QString& number, const QString& platformNumber)
{
    return c.execute("UPDATE PG派工单 SET Solvik报修单编号 = ? WHERE 编号 = ?", {platformNumber, number});
}

// Awaiting means dispatched, closed and visited, but without a confirmation time. `values` is
// replaced, not extended.
QString awaitingConfirmationSql(const QString& deptCode, QVariantList& values)
{
    values = {deptCode};
    return confirmFields().select()
        + " WHERE 部门编号 = ? AND 派工日期 IS NOT NULL AND 是否销单 = 1 AND 是否回访 = 1 AND 确认时间 IS NULL ORDER BY 编号";
}

QList<ConfirmOrder> awaitingConfirmation(Connection& c, const QString& deptCode)
{
    return confirmFields().rows(c, [&](QVariantList& values) { return awaitingConfirmationSql(deptCode, values); });
}

void awaitingConfirmation(Connection& c, const QString& deptCode, RowHandoff<ConfirmOrder>& into)
{
    confirmFields().read(c, [&](QVariantList& values) { return awaitingConfirmationSql(deptCode, values); }, into);
}

// Looks at the number alone, not the stage, so confirm() can still read an order that someone else
// has confirmed meanwhile.
std::optional<ConfirmOrder> sheet(Connection& c, const QString& number)
{
    const QList<ConfirmOrder> rows = confirmFields().rows(c.rows(confirmFields().select() + " WHERE PG派工单.编号 = ?", {number}));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QList<FollowUpAnswer> followUpAnswers(Connection& c, const QString& number)
{
    const RecordSet rs =
        c.query("SELECT 回访内容, 选项, 意见 FROM PG维修回访记录 WHERE 任务单编号 = ? ORDER BY ID", {number});
    QList<FollowUpAnswer> out;
    for (int i = 0; i < rs.count(); ++i)
        out << FollowUpAnswer{rs.text(i, "回访内容"), rs.text(i, "选项"), rs.text(i, "意见")};
    return out;
}

DeskSave confirm(Connection& c, const ConfirmOrder& read, const QString& user, const QDateTime& when,
                 const QString& remark)
{
    return saveAsRead<ConfirmOrder>(c, "PG派工单", "ID", read.id, read, [&] { return sheet(c, read.number); }, [&] {
        // The conditions of the waiting list are repeated here so that a second confirmation
        // matches no row and returns false, instead of overwriting the first one's user, time and
        // remark.
        return c.execute("UPDATE PG派工单 SET 确认人 = ?, 确认时间 = ?, 确认情况 = ?"
                         " WHERE ID = ? AND 是否销单 = 1 AND 是否回访 = 1 AND 确认时间 IS NULL",
                         {user, when, remark, read.id})
            == 1;
    });
}

}

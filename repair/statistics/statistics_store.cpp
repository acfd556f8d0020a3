/*
 * Reads repair orders from PG派工单 for lists and statistics. listSql() turns a Filter into SQL with
 * bound values, eachOrder() runs it and hands over row by row, and list() collects those rows. The
 * column map in fields() serves both the SELECT and the reading, so the filtered lists and
 * followUp() yield the same kind of Order. sheetOrder() goes its own way and returns one order as
 * a RecordSet with a wider set of columns.
 */
#include "repair/statistics/statistics_store.h"
#include "app/staff_store.h"
#include "repair/order_fields.h"

namespace statistics {

namespace {

using C = OrderColumn;

// The list's columns; the department's name comes with an order of a department on file only.
const OrderFields<Order>& fields()
{
    using R = Order;
    // Built once, on the first call. A column added here is both selected and read, so the two
    // cannot drift apart.
    static const OrderFields<R> f = {
        {C::Id, &R::id}, {C::Number, &R::number}, {C::Dept, &R::deptCode}, {C::DeptName, &R::deptName},
        {C::Requester, &R::requester}, {C::Address, &R::address}, {C::Phone, &R::phone}, {C::Source, &R::source},
        {C::Place, &R::place}, {C::RequestTime, &R::requested}, {C::Content, &R::content},
        {C::Appointment, &R::appointment}, {C::Dispatched, &R::dispatched}, {C::Closed, &R::closedOn},
        {C::Repairman, &R::repairman}, {C::FollowNumber, &R::followNumber}, {C::Visited, &R::visitedAt},
        {C::Done, &R::done}, {C::Receptionist, &R::receptionist}, {C::Office, &R::office},
        {C::Dispatcher, &R::dispatcher}, {C::Remark, &R::remark}, {C::Evaluation, &R::appraisal},
        {C::VisitResult, &R::result}, {C::Started, &R::started}, {C::Voided, &R::voided}};
    return f;
}

std::vector<Order> read(RowCursor&& r)
{
    std::vector<Order> out;
    fields().read(std::move(r), out);
    return out;
}

// Makes the user's text match literally anywhere in a value: 50% becomes %50\%%. The backslash is
// doubled first; done last, it would also double those just put before % and _.
QString likeText(const QString& text)
{
    QString t = text;
    t.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
    return '%' + t + '%';
}

}

// Runs from the first of the month to midnight of the next first, with that instant included: any
// day in December gives 1 December 00:00 up to and including 1 January 00:00.
void currentMonth(Filter& f, const QDate& today)
{
    const QDate first(today.year(), today.month(), 1);
    f.from = QDateTime(first, QTime(0, 0));
    f.until = QDateTime(first.addMonths(1), QTime(0, 0));
    f.untilIncluded = true;
}

// Both days count in full, because the end is the midnight after the last day and is itself
// excluded. From 3 to 5 March covers everything before 6 March 00:00; equal days give one whole
// day.
void dayRange(Filter& f, const QDate& from, const QDate& to)
{
    f.from = QDateTime(from, QTime(0, 0));
    f.until = QDateTime(to.addDays(1), QTime(0, 0));
    f.untilIncluded = false;
}

// Each condition with a question mark must append its value at the same step, since values are
// bound by position. What the caller had in values is replaced.
QString listSql(const Filter& f, QVariantList& values)
{
    QString sql = fields().select() + " WHERE 部门编号 = ? AND 报修时间 >= ? AND 报修时间 "
        + (f.untilIncluded ? "<= ?" : "< ?");
    values = {f.deptCode, f.from, f.until};
    if (!f.source.isEmpty()) {
        sql += " AND 报修来源 = ?";
        values << f.source;
    }
    if (!f.place.isEmpty()) {
        sql += " AND 报修部位 = ?";
        values << f.place;
    }
    // The stages are not exclusive: Unfinished is a part of Closed, and Visited tests its own flag
    // without looking at either date.
    switch (f.stage) {
    case Stage::Any: break;
    case Stage::Reported: sql += " AND 派工日期 IS NULL"; break;
    case Stage::Dispatched: sql += " AND 派工日期 IS NOT NULL AND 销单日期 IS NULL"; break;
    case Stage::Closed: sql += " AND 销单日期 IS NOT NULL"; break;
    case Stage::Visited: sql += " AND 是否回访 = 1"; break;
    case Stage::Unfinished: sql += " AND 销单日期 IS NOT NULL AND 维修完成 = 0"; break;
    }
    if (f.withFollowUps)
        sql += " AND 跟随单编号 IS NOT NULL";
    if (f.search != Search::None) {
        // After C++ unescaping, the SQL names a single backslash as the escape character, the one
        // likeText() writes.
        sql += f.search == Search::Address ? " AND 地址 LIKE ? ESCAPE '\\'" : " AND 维修人 LIKE ? ESCAPE '\\'";
        values << likeText(f.text);
    }
    sql += " ORDER BY PG派工单.ID";
    return sql;
}

std::vector<Order> list(Connection& c, const Filter& f)
{
    std::vector<Order> out;
    eachOrder(c, f, [&out](const Order& o) { out.push_back(o); });
    return out;
}

// One Order is reused for all rows, so the result is never held in memory as a whole. The callback
// must copy what it wants to keep, as list() does, because the next row overwrites the object.
void eachOrder(Connection& c, const Filter& f, const std::function<void(const Order&)>& each)
{
    QVariantList values;
    const QString sql = listSql(f, values);
    RowCursor r = c.rows(sql, values);
    Order o;
    while (r.next()) {
        // Every other member is written by the read; these only where a time is no real date.
        if (!o.impossibleTimes.isEmpty())
            o.impossibleTimes.clear();
        fields().readRow(r, o);
        each(o);
    }
}

std::vector<Order> followUp(Connection& c, const QString& number, const std::optional<QStringList>& departments)
{
    QString sql = fields().select() + " WHERE PG派工单.编号 = ?";
    QVariantList values = {number};
    // No value means no restriction by department, while an empty list means that none is allowed
    // and returns without a query. Two departments give IN (?, ?), their values following the
    // number.
    if (departments) {
        // A department the user may not choose is not read at all.
        if (departments->isEmpty())
            return {};
        QStringList marks;
        for (const QString& d : *departments) {
            marks << QStringLiteral("?");
            values << d;
        }
        sql += " AND 部门编号 IN (" + marks.join(", ") + ")";
    }
    return read(c.rows(sql, values));
}

// The two fixed places are left out. Orders without a place drop out too, because in SQL a
// comparison with NULL is not true.
QStringList places(Connection& c, const QString& deptCode)
{
    const RecordSet rs = c.query(
        "SELECT DISTINCT 报修部位 FROM PG派工单 WHERE 部门编号 = ? AND 报修部位 <> ? AND 报修部位 <> ? ORDER BY 报修部位",
        {deptCode, QStringLiteral("自用部位"), QStringLiteral("公共部位")});
    QStringList out;
    for (int i = 0; i < rs.count(); ++i)
        out << rs.text(i, 0);
    return out;
}

bool hasSpecialRight(Connection& c, const QString& deptCode, const QString& postCode)
{
    return StaffStore::hasSpecialRight(c, QStringLiteral("报修统计"), deptCode, postCode);
}

RecordSet sheetOrder(Connection& c, qint64 id)
{
    RecordSet rs = c.query(
        "SELECT PG派工单.ID, 编号, 报修人, 地址, 联系电话, 报修来源, 报修部位, 报修时间, 报修内容, 预约时间, 接待人,"
        " 维修开始时间, 维修结束时间, 故障现象, 维修情况, 材料消耗, 人工费, 材料费, 费用自理, 发票号码, 维修人, 维修完成,"
        " 未完成原因, 是否签字, 签字人, 评价, 建议, 撤消时间, 回访人, 回访时间, 回访方式, 回访结果, 发票确认, 确认人, 管理处"
        " FROM PG派工单 WHERE ID = ?",
        {id});
    // An unknown ID gives back an empty set, without the added column.
    if (rs.isEmpty())
        return rs;
    // The office's name, when the order names an office that exists.
    rs.columns << QStringLiteral("Gyd_name");
    QString name;
    const QString office = rs.text(0, "管理处");
    if (!office.isEmpty()) {
        const RecordSet o = c.query("SELECT Gyd_name FROM 设置管理处 WHERE GYD_DH = ?", {office});
        if (!o.isEmpty())
            name = o.text(0, 0);
    }
    // Appended even when no office was found, then as an empty text, so that the row keeps as many
    // cells as there are columns.
    rs.rows[0].append(name);
    return rs;
}

}

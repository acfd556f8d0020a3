/*
 * Reads a department's closed orders that wait for a follow-up visit and writes the visit back.
 * One field table and one condition text serve both the list and the re-read inside save(), so the
 * order the desk holds and the order stored are compared on the same columns. save() checks the
 * texts against their columns first, then hands the re-read and the writes to saveAsRead().
 */
#include "repair/followup/followup_store.h"
#include "repair/order_fields.h"
#include "platform/input_limits.h"
#include "platform/row_handoff.h"

namespace followup {

namespace {
using C = OrderColumn;
using R = Order;
const OrderFields<R>& unvisitedFields()
{
    static const OrderFields<R> fields = {
        {C::Id, &R::id}, {C::Number, &R::number}, notNull(C::Remark, &R::followUp),
        {C::Requester, &R::requester}, {C::Address, &R::address}, {C::Phone, &R::phone},
        {C::RequestTime, &R::requested}, {C::Content, &R::content}, {C::Place, &R::place},
        {C::Appointment, &R::appointment}, {C::Started, &R::arrived}, {C::Finished, &R::finished},
        {C::Done, &R::done}, {C::UnfinishedReason, &R::reason}, {C::Repairman, &R::repairman},
        {C::Signed, &R::signedOff}, {C::Evaluation, &R::appraisal}, {C::Advice, &R::advice},
        {C::Labour, &R::labour}, {C::Material, &R::material}, {C::Paid, &R::selfPaid}, {C::Invoice, &R::invoice},
        {C::FollowNumber, &R::followNumber}};
    return fields;
}
}

namespace {
// Takes two values in this order: the department and the one request source to leave out. A
// comparison with NULL is not true in SQL, so orders without a source need the IS NULL branch to
// be listed. save() appends two more conditions, whose values follow these two.
const char* const kUnvisited = " WHERE 部门编号 = ? AND 派工日期 IS NOT NULL AND 是否销单 = 1 AND 是否回访 = 0"
                               " AND (报修来源 <> ? OR 报修来源 IS NULL)";
}

QString unvisitedSql(const QString& deptCode, QVariantList& values)
{
    values = {deptCode, QStringLiteral("内部报销")};
    return unvisitedFields().select() + kUnvisited + " ORDER BY 编号";
}

QList<Order> unvisited(Connection& c, const QString& deptCode)
{
    return unvisitedFields().rows(c, [&](QVariantList& values) { return unvisitedSql(deptCode, values); });
}

void unvisited(Connection& c, const QString& deptCode, RowHandoff<Order>& into)
{
    unvisitedFields().read(c, [&](QVariantList& values) { return unvisitedSql(deptCode, values); }, into);
}

QStringList visitors(Connection& c, const QString& deptCode)
{
    // The inner join drops a post whose 工号 has no employee record.
    const RecordSet rs = c.query(
        "SELECT 岗位信息new.职能部门代号, 员工档案.姓名, 岗位信息new.岗位代号"
        " FROM 岗位信息new INNER JOIN 员工档案 ON 岗位信息new.工号 = 员工档案.工号"
        " WHERE 岗位信息new.职能部门代号 = ?"
        " ORDER BY 岗位信息new.岗位代号",
        {deptCode});
    QStringList out;
    for (int i = 0; i < rs.count(); ++i)
        out << rs.text(i, "姓名");
    return out;
}

QList<FieldText> visitTexts(const Visit& v)
{
    // Two texts for the visit and two for each answer, so three answers give 2 + 3 * 2 = 8
    // entries. The question text is not among them.
    QList<FieldText> texts = {{QStringLiteral("回访人"), v.visitor, QStringLiteral("PG派工单"), QStringLiteral("回访人")},
                              {QStringLiteral("回访方式"), v.method, QStringLiteral("PG派工单"), QStringLiteral("回访方式")}};
    for (const Answer& a : v.answers)
        texts << FieldText{QStringLiteral("选项或回访情况"), a.option, QStringLiteral("PG维修回访记录"), QStringLiteral("选项")}
              << FieldText{QStringLiteral("意见建议"), a.opinion, QStringLiteral("PG维修回访记录"), QStringLiteral("意见")};
    return texts;
}

DeskSave save(Connection& c, const QString& deptCode, const Order& read, const Visit& v)
{
    requireFit(visitTexts(v));
    // No row means the order has stopped meeting the conditions; that is passed on as nullopt
    // rather than as an empty Order.
    const auto stillWaiting = [&]() -> std::optional<Order> {
        const QList<Order> rows = unvisitedFields().rows(c.rows(
            unvisitedFields().select() + kUnvisited + " AND ID = ? AND 编号 = ?",
            {deptCode, QStringLiteral("内部报销"), v.orderId, v.number}));
        return rows.isEmpty() ? std::nullopt : std::optional<Order>(rows.first());
    };
    return saveAsRead<Order>(c, "PG派工单", "ID", v.orderId, read, stillWaiting, [&] {
        // Setting 是否回访 to 1 takes the order out of kUnvisited, so a second save of the same order
        // finds no row to re-read.
        c.execute("UPDATE PG派工单 SET 是否回访 = 1, 回访时间 = ?, 回访人 = ?, 回访方式 = ? WHERE ID = ?",
                  {v.when, v.visitor, v.method, v.orderId});
        // The answers keep empty texts, never Null.
        auto text = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };
        // Answers hang on the order by its number, not its ID. The window passes a null QString
        // for an opinion not entered, which text() turns into an empty one.
        for (const Answer& a : v.answers)
            c.insert("PG维修回访记录", {{"任务单编号", v.number}, {"回访内容", text(a.question)},
                                        {"选项", text(a.option)}, {"意见", text(a.opinion)}});
        return true;
    });
}

}

/*
 * Reads and writes follow-up visits in PG派工单. unvisited lists a department's orders that still
 * need a visit, visitors supplies the names to choose from, and save marks one order visited and
 * stores its answers in a single transaction. save repeats most of the list's conditions in its
 * UPDATE, so an order that has left the list since it was read is turned away.
 */
#include "repair/followup_store.h"

namespace followup {

QList<Order> unvisited(Connection& c, const QString& deptCode)
{
    // The IS NULL arm keeps orders without a 报修来源: in SQL, Null <> ? is unknown, so the first test
    // alone would drop them.
    const RecordSet rs = c.query(
        "SELECT ID, 编号, 备注, 报修人, 地址, 联系电话, 报修时间, 报修内容, 报修部位, 预约时间, 维修开始时间, "
        "维修结束时间, 维修完成, 未完成原因, 维修人, 是否签字, 评价, 建议, 人工费, 材料费, 费用自理, 发票号码, 跟随单编号"
        " FROM PG派工单"
        " WHERE 部门编号 = ? AND 派工日期 IS NOT NULL AND 是否销单 = 1 AND 是否回访 = 0"
        " AND (报修来源 <> ? OR 报修来源 IS NULL)"
        " ORDER BY 编号",
        {deptCode, QStringLiteral("内部报销")});
    QList<Order> out;
    out.reserve(rs.count());
    // Null counts as false here.
    auto flag = [&](int i, const char* col) { return !rs.isNull(i, col) && rs.toInt(i, col) != 0; };
    for (int i = 0; i < rs.count(); ++i) {
        Order o;
        o.id = rs.value(i, "ID").toLongLong();
        o.number = rs.text(i, "编号");
        o.followUp = !rs.isNull(i, "备注");
        o.requester = rs.text(i, "报修人");
        o.address = rs.text(i, "地址");
        o.phone = rs.text(i, "联系电话");
        o.content = rs.text(i, "报修内容");
        o.place = rs.text(i, "报修部位");
        o.requested = storedTime(rs.value(i, "报修时间"), "报修时间", o.impossibleTimes);
        o.appointment = storedTime(rs.value(i, "预约时间"), "预约时间", o.impossibleTimes);
        o.arrived = storedTime(rs.value(i, "维修开始时间"), "维修开始时间", o.impossibleTimes);
        o.finished = storedTime(rs.value(i, "维修结束时间"), "维修结束时间", o.impossibleTimes);
        o.done = flag(i, "维修完成");
        o.reason = rs.text(i, "未完成原因");
        o.repairman = rs.text(i, "维修人");
        o.signedOff = flag(i, "是否签字");
        o.appraisal = rs.text(i, "评价");
        o.advice = rs.text(i, "建议");
        o.labour = rs.value(i, "人工费");
        o.material = rs.value(i, "材料费");
        o.selfPaid = flag(i, "费用自理");
        o.invoice = rs.text(i, "发票号码");
        o.followNumber = rs.text(i, "跟随单编号");
        out.append(o);
    }
    return out;
}

QStringList visitors(Connection& c, const QString& deptCode)
{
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

bool save(Connection& c, const QString& deptCode, const Visit& v)
{
    Transaction t(c);
    // The WHERE clause is the guard against two desks saving one order. The first changes 1 row
    // and sets 是否回访 to 1; the second then matches 0 rows and gets false before any answer is
    // inserted.
    const int changed = c.execute(
        "UPDATE PG派工单 SET 是否回访 = 1, 回访时间 = ?, 回访人 = ?, 回访方式 = ?"
        " WHERE ID = ? AND 编号 = ? AND 部门编号 = ? AND 派工日期 IS NOT NULL AND 是否销单 = 1 AND 是否回访 = 0",
        {v.when, v.visitor, v.method, v.orderId, v.number, deptCode});
    if (changed != 1)
        return false;   // the transaction rolls back
    // The answers keep empty texts, never Null.
    auto text = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };
    // Answers refer to the order by its 编号, not its ID. An insert that throws skips the commit, so
    // the visited mark is undone too.
    for (const Answer& a : v.answers)
        c.insert("PG维修回访记录", {{"任务单编号", v.number}, {"回访内容", text(a.question)}, {"选项", text(a.option)},
                                    {"意见", text(a.opinion)}});
    t.commit();
    return true;
}

}

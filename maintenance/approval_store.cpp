/*
 * Reads and writes the approval paths of maintenance plans and moves a submitted plan along its
 * path. planDepartments, departmentTree and postsOf supply the choices for editing a path; pathOf
 * loads one and savePath replaces it, calling pathOf again to detect a change made since loading.
 * On the inbox side, approverPosts yields the posts that inboxOf filters by, and decide works the
 * same posts out again before it closes a step. An agreed step leads decide back to the stored
 * path, from which it opens the next step or closes the plan.
 */
#include "maintenance/approval_store.h"
#include "platform/clock.h"
#include <algorithm>
#include "app/staff_store.h"
#include "platform/input_limits.h"

namespace maintenance {

// EXISTS gives a department one row however many pieces of equipment it has. The scrapping date is
// inclusive: with `since` 2026-01-01, equipment scrapped that day still counts, one scrapped on
// 2025-12-31 does not.
QList<NamedCode> planDepartments(Connection& c, const QDate& since)
{
    return mapRows(c,
                   "SELECT d.职能部门编号, d.职能部门名称 FROM 职能部门new d WHERE d.终止日期 IS NULL AND EXISTS"
                   " (SELECT 1 FROM 设备 e WHERE e.部门编号 = d.职能部门编号 AND (e.报废日期 IS NULL OR e.报废日期 >= ?))"
                   " ORDER BY d.职能部门编号",
                   {QDateTime(since, QTime(0, 0))}, [](const RowCursor& r) { return NamedCode{r.text(0), r.text(1)}; });
}

QList<DeptNode> departmentTree(Connection& c)
{
    const RecordSet rs = c.query(
        "SELECT d.职能部门编号, d.职能部门名称, u.上级部门编号, u.起始日期 FROM 职能部门new d"
        " LEFT JOIN 上级部门new u ON u.职能部门编号 = d.职能部门编号"
        " WHERE d.终止日期 IS NULL ORDER BY d.显示协调位置, d.职能部门编号, u.起始日期");
    // The last parent row of a department (latest 起始日期) is its parent.
    QList<DeptNode> out;
    for (int r = 0; r < rs.count(); ++r) {
        const QString code = rs.text(r, 0);
        // Comparing with the last node is enough because the query sorts by code ahead of the
        // start date, which keeps a department's rows adjacent. Rows (A, P1), (A, P2) become one
        // node A with parent P2.
        if (!out.isEmpty() && out.last().code == code)
            out.last().parent = rs.text(r, 2);
        else
            out << DeptNode{code, rs.text(r, 1), rs.text(r, 2)};
    }
    return out;
}

QList<NamedCode> postsOf(Connection& c, const QString& dept, const QDate& day)
{
    // Dates are compared with the day's midnight. A post ending on `day` is no longer listed (>),
    // while a holder leaving on `day` still is (>=).
    const QDateTime start(day, QTime(0, 0));
    return mapRows(c,
        "SELECT p.岗位代号, p.岗位名称, e.姓名 FROM 岗位信息new p INNER JOIN 岗位员工new w ON w.岗位代号 = p.岗位代号"
        " INNER JOIN 员工档案 e ON e.工号 = w.员工代号"
        " WHERE p.职能部门代号 = ? AND (p.起始日期 IS NULL OR p.起始日期 <= ?) AND (p.终止日期 IS NULL OR p.终止日期 > ?)"
        " AND w.入岗日期 <= ? AND (w.离岗日期 IS NULL OR w.离岗日期 >= ?)"
        " ORDER BY p.部门主管 DESC, p.岗位代号",
        {dept, start, start, start, start},
        [](const RowCursor& r) { return NamedCode{r.text(0), r.text(1) + "(" + r.text(2) + ")"}; });
}

QList<PathStep> pathOf(Connection& c, const QString& planDept, const QDate& day)
{
    // The holder comes from a MIN subquery, not a join, so a post with two holders still gives one
    // step. Its two dates are bound before the department because the subquery stands first in the
    // statement.
    const QDateTime start(day, QTime(0, 0));
    // Every step is listed, also one whose post nobody holds today: it still is a step.
    return mapRows(c,
        "SELECT s.ID, s.环节号, s.部门, d.职能部门名称, s.岗位, p.岗位名称,"
        " (SELECT MIN(e.姓名) FROM 岗位员工new w INNER JOIN 员工档案 e ON e.工号 = w.员工代号"
        "   WHERE w.岗位代号 = s.岗位 AND w.入岗日期 <= ? AND (w.离岗日期 IS NULL OR w.离岗日期 >= ?)) AS 姓名"
        " FROM 设备养护计划审批流程 s"
        " LEFT JOIN 职能部门new d ON d.职能部门编号 = s.部门 LEFT JOIN 岗位信息new p ON p.岗位代号 = s.岗位"
        " WHERE s.计划部门 = ? ORDER BY s.环节号",
        {start, start, planDept}, [](const RowCursor& r) {
            return PathStep{r.toLongLong(0), int(r.toLongLong(1)), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6)};
        });
}

bool savePath(Connection& c, const QString& planDept, const QList<PathStep>& asRead, const QList<PathStep>& steps)
{
    Transaction t(c);
    // The hold precedes the re-read, so that the comparison below works on rows read under it.
    holdRow(c, "设备养护计划审批流程", "计划部门", planDept);
    const QList<PathStep> now = pathOf(c, planDept, Clock::today());
    // Names and holder are left out: they come from other tables, and a change of staff is not a
    // change of the path.
    const auto same = [](const PathStep& a, const PathStep& b) {
        return a.id == b.id && a.step == b.step && a.dept == b.dept && a.post == b.post;
    };
    // The four-iterator form also fails on different lengths, so a step added or removed by
    // another desk is noticed.
    if (!std::equal(now.begin(), now.end(), asRead.begin(), asRead.end(), same))
        return false;
    // The values must follow the order of the question marks: the department first, then one id
    // per mark.
    QVariantList kept{planDept};
    QStringList keptMarks;
    for (const PathStep& s : steps)
        if (s.id != 0) {
            kept << s.id;
            keptMarks << "?";
        }
    // Without kept ids the NOT IN part is dropped, since an empty list is not valid SQL, and the
    // department's whole path is deleted.
    c.execute("DELETE FROM 设备养护计划审批流程 WHERE 计划部门 = ?"
                  + (keptMarks.isEmpty() ? QString() : " AND ID NOT IN (" + keptMarks.join(", ") + ")"),
              kept);
    // Numbers below zero first, so that no two kept steps hold one number on the way.
    for (int i = 0; i < steps.size(); ++i)
        if (steps[i].id != 0)
            c.execute("UPDATE 设备养护计划审批流程 SET 环节号 = ? WHERE ID = ? AND 计划部门 = ?", {-1 - i, steps[i].id, planDept});
    // Swapping ids 7 and 9, stored as 1 and 2, first gives 9 the number -1 and 7 the number -2,
    // then 1 and 2. New steps are inserted only in this pass, when no kept step holds an old
    // number any more.
    for (int i = 0; i < steps.size(); ++i) {
        if (steps[i].id != 0)
            c.execute("UPDATE 设备养护计划审批流程 SET 环节号 = ?, 部门 = ?, 岗位 = ? WHERE ID = ? AND 计划部门 = ?",
                      {i + 1, steps[i].dept, steps[i].post, steps[i].id, planDept});
        else
            c.insert("设备养护计划审批流程",
                     {{"计划部门", planDept}, {"环节号", i + 1}, {"部门", steps[i].dept}, {"岗位", steps[i].post}});
    }
    t.commit();
    return true;
}

QStringList approverPosts(Connection& c, const QString& ownPost, const QDate& day)
{
    // A user without a post gets no posts at all, so inboxOf returns nothing and decide answers
    // NotYours.
    if (ownPost.isEmpty())
        return {};
    return QStringList{ownPost} + StaffStore::delegatedPosts(c, QString::fromUtf8(kApprovalDelegation), {ownPost}, day);
}

QList<InboxItem> inboxOf(Connection& c, const QStringList& posts)
{
    // An empty list would produce "IN ()", which is not valid SQL.
    if (posts.isEmpty())
        return {};
    return mapRows(c,
        "SELECT a.ID, a.计划编号, a.环节, a.岗位, p.部门, d.职能部门名称, p.年度, p.年月, p.预算, p.提交日期"
        " FROM 设备养护计划审批 a INNER JOIN 设备年度维护计划 p ON p.计划编号 = a.计划编号"
        " INNER JOIN 职能部门new d ON d.职能部门编号 = p.部门"
        " WHERE a.审批时间 IS NULL AND p.审批日期 IS NULL AND a.岗位 IN (" + placeholders(posts.size()) + ")"
        " ORDER BY p.提交日期, a.ID",
        boundValues(posts), [](const RowCursor& r) {
            // A Null budget becomes an invalid QVariant, which keeps "no budget" distinct from 0.
            return InboxItem{r.toLongLong(0), r.text(1), int(r.toLongLong(2)), r.text(3), r.text(4), r.text(5),
                             r.toLongLong(6) == 1, r.text(7), r.isNull(8) ? QVariant() : r.value(8),
                             toDateTime(r.value(9))};
        });
}

Verdict decide(Connection& c, qint64 stepId, const QString& ownPost, const QString& userName,
               const QString& opinion, bool agree, const QDateTime& when)
{
    requireFit({{"审批意见", opinion, "设备养护计划审批", "审批意见"}, {"姓名", userName, "设备养护计划审批", "姓名"}});
    Transaction t(c);
    // Only the plan is tested for being open here; whether the step itself is still pending is
    // left to the UPDATE below, which tests and writes in one statement.
    const RecordSet row = c.query("SELECT a.计划编号, a.环节, p.部门, a.岗位 FROM 设备养护计划审批 a"
                                  " INNER JOIN 设备年度维护计划 p ON p.计划编号 = a.计划编号"
                                  " WHERE a.ID = ? AND p.审批日期 IS NULL",
                                  {stepId});
    if (row.isEmpty())
        return Verdict::AlreadyDecided;
    // The posts as they stand now, not as when the inbox was filled: a delegation may have ended.
    const QStringList posts = approverPosts(c, ownPost, when.date());
    // Past this check `posts` has at least one entry, so the IN list below cannot be empty.
    if (!posts.contains(row.text(0, "岗位")))
        return Verdict::NotYours;
    const QString plan = row.text(0, "计划编号");
    // An empty opinion is stored as an empty text, never as Null: the step is decided.
    QVariantList params{userName, opinion.isNull() ? QString("") : opinion, when, agree ? 1 : 0, stepId};
    // The posts go last, after the four SET values and the step id, as their marks do in the
    // statement.
    params += boundValues(posts);
    // Only a step still pending and still addressed to the user's posts is closed.
    if (c.execute("UPDATE 设备养护计划审批 SET 姓名 = ?, 审批意见 = ?, 审批时间 = ?, 同意 = ?"
                  " WHERE ID = ? AND 审批时间 IS NULL AND 岗位 IN (" + placeholders(posts.size()) + ")",
                  params)
        != 1)
        return Verdict::AlreadyDecided;
    Verdict v = Verdict::Rejected;
    if (agree) {
        // The path is read as stored now, not as at submission. After step 2 of a three-step path,
        // step 3 is opened; had the path been cut to two steps meanwhile, the plan would be
        // approved.
        const RecordSet next = c.query("SELECT 环节号, 部门, 岗位 FROM 设备养护计划审批流程 WHERE 计划部门 = ? AND 环节号 > ?"
                                       " ORDER BY 环节号",
                                       {row.text(0, "部门"), row.toInt(0, "环节")});
        if (!next.isEmpty()) {
            c.insert("设备养护计划审批", {{"计划编号", plan},
                                          {"环节", next.toInt(0, "环节号")},
                                          {"部门", next.text(0, "部门")},
                                          {"岗位", next.text(0, "岗位")}});
            // The plan's own 审批日期 stays Null here, which keeps the plan open for the step just
            // added.
            t.commit();
            return Verdict::NextStep;
        }
        v = Verdict::Approved;
    }
    // Reached on a refusal or on the last agreement. If the plan was closed meanwhile, returning
    // before the commit also drops the verdict just written to the step.
    if (c.execute("UPDATE 设备年度维护计划 SET 审批日期 = ?, 通过 = ? WHERE 计划编号 = ? AND 审批日期 IS NULL",
                  {when, agree ? 1 : 0, plan})
        != 1)
        return Verdict::AlreadyDecided;
    t.commit();
    return v;
}

}

/*
 * Reads and writes document routes and users' saved routes over the connection the caller passes
 * in, keeping no state of its own. Reads map rows by column index, so a select list and the lambda
 * or helper that reads it must change together. Each change to an existing saved route opens a
 * transaction and checks the stored owner; all but appending a step then hold the route's row and
 * compare the stored data with what the editor read. A refusal returns its Saved value before the
 * commit, and the changes report Done only after it.
 */
#include "documents/route_store.h"
#include "platform/input_limits.h"

using routes::RouteStep;

namespace routestore {

namespace {

// Names typed into the organisation's forms may carry line breaks; a card shows one line each.
QString oneLine(QString s) { return s.remove(QStringLiteral("\r\n")); }

// Null counts as false and any number but 0 as true.
bool flag(const RowCursor& r, int col) { return !r.isNull(col) && r.toLongLong(col) != 0; }

// The route exists and belongs to the user: the guard of every change of a saved route.
// Done when the route is the user's; Gone when it is no longer stored.
Saved ownership(Connection& c, const QString& user, qint64 routeId)
{
    const RecordSet rs = c.query("SELECT 工号 FROM XZ自定义流转路径设置 WHERE ID = ?", {routeId});
    if (rs.isEmpty())
        return Saved::Gone;
    // A shared route is stored under kSharedOwner, so any other user code gets NotOwner for it.
    return rs.text(0, 0) == user ? Saved::Done : Saved::NotOwner;
}

// exceptId leaves one route out of the count: a rename passes the route's own ID, so keeping its
// name is no clash, and a new route passes 0.
bool ownNameTaken(Connection& c, const QString& user, const QString& name, qint64 exceptId)
{
    return c.scalar("SELECT COUNT(*) FROM XZ自定义流转路径设置 WHERE 工号 = ? AND 路径名称 = ? AND ID <> ?",
                    {user, name, exceptId})
               .toInt()
           > 0;
}

}

KindRules kindRules(Connection& c, const QString& kindCode)
{
    RowCursor r = c.rows("SELECT 修改路径, 流程类型, 部门主管审批, 审批文件 FROM XZ文件名称 WHERE 文件编号 = ?", {kindCode});
    KindRules k;
    // A kind without a row keeps the defaults, so it comes back as editable, whereas a row whose
    // 修改路径 is Null comes back as not editable.
    if (!r.next())
        return k;
    k.found = true;
    k.editable = flag(r, 0);
    k.parallel = r.text(1) == QStringLiteral("单级");
    k.headStep = flag(r, 2);
    k.approval = flag(r, 3);
    return k;
}

// The left join keeps a step whose post has no holder. The stored 环节序号 only sorts the rows and is
// not copied into the steps, so the list order carries the sequence.
QList<RouteStep> defaultSteps(Connection& c, const QString& kindCode)
{
    return mapRows(c,
        "SELECT s.部门编号, d.职能部门名称, s.岗位编号, p.岗位名称, e.姓名, s.需要回复"
        " FROM XZ文件默认流转路径设置 s INNER JOIN 职能部门new d ON s.部门编号 = d.职能部门编号"
        " INNER JOIN 岗位信息new p ON s.岗位编号 = p.岗位代号"
        " LEFT OUTER JOIN 员工档案 e ON p.工号 = e.工号"
        " WHERE s.文件编号 = ? ORDER BY s.环节序号",
        {kindCode}, [](const RowCursor& r) {
            RouteStep s;
            s.dept = oneLine(r.text(0));
            s.deptName = oneLine(r.text(1));
            s.post = oneLine(r.text(2));
            s.postName = oneLine(r.text(3));
            s.holder = oneLine(r.text(4));
            s.reply = flag(r, 5);
            return s;
        });
}

std::optional<HeadPost> departmentHead(Connection& c, const QString& deptCode)
{
    // Two head posts in one department: the smaller post code, so that it is always the same one.
    return mapFirstRow(c,
                       "SELECT p.岗位代号, p.岗位名称, e.姓名, e.英文名 FROM 岗位信息new p"
                       " LEFT JOIN 员工档案 e ON p.工号 = e.工号"
                       " WHERE p.职能部门代号 = ? AND p.部门主管 = 1 AND p.终止日期 IS NULL ORDER BY p.岗位代号",
                       {deptCode}, [](const RowCursor& r) { return HeadPost{r.text(0), r.text(1), r.text(2), r.text(3)}; });
}

// The first six columns must stay in the order storedStep reads them; documentRoute takes the
// three names from columns 6 to 8.
QString documentRouteSql()
{
    return QStringLiteral(
        "SELECT r.部门, r.岗位, r.顺序, r.是否主送, r.部门主管审批, r.显示收件人, d.职能部门名称, p.岗位名称, e.姓名"
        " FROM XZ文件流转路径 r INNER JOIN 职能部门new d ON r.部门 = d.职能部门编号"
        " INNER JOIN 岗位信息new p ON r.岗位 = p.岗位代号"
        " LEFT JOIN 员工档案 e ON p.工号 = e.工号"
        " WHERE r.文件ID = ? ORDER BY r.顺序");
}

namespace {
// A step's stored columns, the first six of the row: 部门, 岗位, 顺序, 是否主送, 部门主管审批, 显示收件人.
RouteStep storedStep(const RowCursor& r)
{
    RouteStep s;
    s.dept = r.text(0);
    s.post = r.text(1);
    s.order = int(r.toLongLong(2));
    s.reply = flag(r, 3);
    s.deptHead = flag(r, 4);
    s.recipient = flag(r, 5);
    return s;
}
}

QList<RouteStep> documentRoute(Connection& c, qint64 documentId)
{
    return mapRows(c, documentRouteSql(), {documentId}, [](const RowCursor& r) {
        RouteStep s = storedStep(r);
        s.deptName = r.text(6);
        s.postName = r.text(7);
        s.holder = r.text(8);
        return s;
    });
}

// There are no joins here, so a row whose department or post no longer exists still comes back,
// unlike in documentRoute, and the name fields stay unset.
QList<RouteStep> storedRouteRows(Connection& c, qint64 documentId)
{
    return mapRows(c,
                   "SELECT 部门, 岗位, 顺序, 是否主送, 部门主管审批, 显示收件人 FROM XZ文件流转路径 WHERE 文件ID = ?"
                   " ORDER BY 顺序, 部门, 岗位, 是否主送, 部门主管审批, 显示收件人",
                   {documentId}, storedStep);
}

// Old rows are deleted and new ones inserted in one transaction, so a failure between the two does
// not leave the document with half a route. An empty route just removes the rows.
void storeRoute(Connection& c, qint64 documentId, const routes::Route& route)
{
    Transaction t(c);
    c.execute("DELETE FROM XZ文件流转路径 WHERE 文件ID = ?", {documentId});
    for (int i = 0; i < route.steps.size(); ++i) {
        const RouteStep& s = route.steps[i];
        // The place comes from the list index, not from the step's own order: three steps of a
        // sequential route get 1, 2, 3, while those of a parallel route all get 0.
        c.execute("INSERT INTO XZ文件流转路径 (文件ID, 部门, 岗位, 顺序, 是否主送, 显示收件人, 部门主管审批)"
                  " VALUES (?, ?, ?, ?, ?, ?, ?)",
                  {documentId, s.dept, s.post, route.sequential() ? i + 1 : 0, int(s.reply), int(s.recipient),
                   int(s.deptHead)});
    }
    t.commit();
}

QString recipientSql()
{
    return QStringLiteral("SELECT p.岗位名称, d.职能部门名称, e.姓名, e.英文名 FROM 岗位信息new p"
                          " INNER JOIN 职能部门new d ON p.职能部门代号 = d.职能部门编号"
                          " LEFT JOIN 员工档案 e ON p.工号 = e.工号 WHERE p.岗位代号 = ?");
}

std::optional<routes::Recipient> recipient(Connection& c, const QString& postCode)
{
    // The statement yields the post name before the department name, but Recipient starts with the
    // department, hence the crossed indexes. The post code is the caller's own, as the query does
    // not select it.
    return mapFirstRow(c, recipientSql(), {postCode}, [&postCode](const RowCursor& r) {
        return routes::Recipient{r.text(1), postCode, r.text(0), r.text(2), r.text(3)};
    });
}

namespace {
// Shared by the list, the single read and the re-read in a rename, so that routeAt fits all of
// them and their results can be compared field by field.
const QString kRouteSelect = QStringLiteral("SELECT ID, 工号, 路径名称, 单级 FROM XZ自定义流转路径设置");
SavedRoute routeAt(const RowCursor& r) { return SavedRoute{r.toLongLong(0), r.text(1), r.text(2), flag(r, 3)}; }
}

QList<SavedRoute> savedRoutes(Connection& c, const QString& user)
{
    return mapRows(c, kRouteSelect + " WHERE 工号 = ? OR 工号 = ? ORDER BY ID", {user, kSharedOwner}, routeAt);
}

// ID breaks ties between equal 序号, which gives a fixed order; stepsAsRead compares two such lists
// position by position and depends on it.
QList<SavedStepRow> savedSteps(Connection& c, qint64 routeId)
{
    return mapRows(c,
                   "SELECT ID, 序号, 部门编号, 部门名称, 岗位编号, 岗位名称, 审批人, 审批人Eng"
                   " FROM XZ自定义流转路径详细 WHERE LJID = ? ORDER BY 序号, ID",
                   {routeId}, [](const RowCursor& r) {
                       // Line breaks are taken out of the codes and names on every read, so a
                       // later comparison sees the same cleaned text on both sides.
                       return SavedStepRow{r.toLongLong(0), int(r.toLongLong(1)),
                                           {oneLine(r.text(2)), oneLine(r.text(3)), oneLine(r.text(4)), oneLine(r.text(5)),
                                            r.text(6), r.text(7)}};
                   });
}

std::optional<SavedRoute> savedRoute(Connection& c, qint64 routeId)
{
    return mapFirstRow(c, kRouteSelect + " WHERE ID = ?", {routeId}, routeAt);
}

Saved deleteSavedRoute(Connection& c, const QString& user, const SavedRoute& read)
{
    Transaction t(c);
    if (const Saved owned = ownership(c, user, read.id); owned != Saved::Done)
        return owned;
    holdRow(c, QStringLiteral("XZ自定义流转路径设置"), QStringLiteral("ID"), read.id);
    // The re-read comes after the row is held, so the comparison applies to the state the deletes
    // will meet. A route that has vanished since the ownership check reads as none, which also
    // differs from `read`.
    if (savedRoute(c, read.id) != read)
        return Saved::ChangedElsewhere;
    // The steps refer to the route through LJID, so they go first; no step is left pointing to a
    // deleted route.
    c.execute("DELETE FROM XZ自定义流转路径详细 WHERE LJID = ?", {read.id});
    c.execute("DELETE FROM XZ自定义流转路径设置 WHERE ID = ? AND 工号 = ?", {read.id, user});
    t.commit();
    return Saved::Done;
}

Saved createSavedRoute(Connection& c, const QString& user, const QString& name, bool parallel, qint64* id)
{
    // Trimming serves only this blank test; the name is checked and stored as typed, outer spaces
    // included.
    if (name.trimmed().isEmpty())
        return Saved::NoName;
    requireFit({{QStringLiteral("名称"), name, QStringLiteral("XZ自定义流转路径设置"), QStringLiteral("路径名称")}});
    Transaction t(c);
    // This catches the usual duplicate before the insert; the unique violation handled below
    // covers a name taken between the count and the insert.
    if (ownNameTaken(c, user, name, 0))
        return Saved::NameTaken;
    qint64 newId = 0;
    try {
        newId = c.insert("XZ自定义流转路径设置", {{"工号", user}, {"路径名称", name}, {"单级", int(parallel)}});
    } catch (const DbError& e) {
        // Another workstation of the same user took the name meanwhile.
        if (e.isUniqueViolation())
            return Saved::NameTaken;
        throw;
    }
    t.commit();
    // The caller's id is written only once the route is committed; on every refusal it keeps its
    // old value.
    if (id)
        *id = newId;
    return Saved::Done;
}

// The checks run from owner to unchanged state to free name, so a user whose view is outdated
// hears ChangedElsewhere before NameTaken.
Saved renameSavedRoute(Connection& c, const QString& user, const SavedRoute& read, const QString& name, bool parallel)
{
    if (name.trimmed().isEmpty())
        return Saved::NoName;
    requireFit({{QStringLiteral("名称"), name, QStringLiteral("XZ自定义流转路径设置"), QStringLiteral("路径名称")}});
    const qint64 routeId = read.id;
    Transaction t(c);
    if (const Saved owned = ownership(c, user, routeId); owned != Saved::Done)
        return owned;
    holdRow(c, QStringLiteral("XZ自定义流转路径设置"), QStringLiteral("ID"), routeId);
    if (mapFirstRow(c, kRouteSelect + " WHERE ID = ?", {routeId}, routeAt) != read)
        return Saved::ChangedElsewhere;
    if (ownNameTaken(c, user, name, routeId))
        return Saved::NameTaken;
    // The owner is repeated in the condition, and any row count but 1 returns without the commit.
    if (c.execute("UPDATE XZ自定义流转路径设置 SET 路径名称 = ?, 单级 = ? WHERE ID = ? AND 工号 = ?",
                  {name, int(parallel), routeId, user})
        != 1)
        return Saved::NotOwner;
    t.commit();
    return Saved::Done;
}

namespace {
// A holder or English name that is empty is stored as Null.
QVariant orNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
}

Saved addSavedStep(Connection& c, const QString& user, qint64 routeId, const routes::SavedStep& s)
{
    Transaction t(c);
    if (const Saved owned = ownership(c, user, routeId); owned != Saved::Done)
        return owned;
    // The new place is the number of stored steps plus one: three steps give 4, and an empty route
    // gives 1.
    const int next = c.scalar("SELECT COUNT(*) FROM XZ自定义流转路径详细 WHERE LJID = ?", {routeId}).toInt() + 1;
    c.insert("XZ自定义流转路径详细", {{"LJID", routeId},
                                      {"序号", next},
                                      {"部门编号", s.dept},
                                      {"部门名称", s.deptName},
                                      {"岗位编号", s.post},
                                      {"岗位名称", s.postName},
                                      {"审批人", orNull(s.holder)},
                                      {"审批人Eng", orNull(s.holderEnglish)}});
    t.commit();
    return Saved::Done;
}

namespace {
// Call this inside the caller's transaction and before its first write. It holds the route's row
// rather than the step rows, so replacing, deleting and swapping steps of one route all meet at
// the same row. The lists are equal only if count, order, IDs, places and contents all agree.
bool stepsAsRead(Connection& c, qint64 routeId, const QList<SavedStepRow>& read)
{
    holdRow(c, QStringLiteral("XZ自定义流转路径设置"), QStringLiteral("ID"), routeId);
    return savedSteps(c, routeId) == read;
}
}

Saved replaceSavedStep(Connection& c, const QString& user, qint64 routeId, const QList<SavedStepRow>& read, qint64 stepId,
                       const routes::SavedStep& s)
{
    Transaction t(c);
    if (const Saved owned = ownership(c, user, routeId); owned != Saved::Done)
        return owned;
    if (!stepsAsRead(c, routeId, read))
        return Saved::ChangedElsewhere;
    // 序号 is not among the set columns, which is how the step keeps its place. LJID in the
    // condition ties the step to the checked route: a step ID from another route matches no row
    // and is refused.
    if (c.execute("UPDATE XZ自定义流转路径详细 SET 部门编号 = ?, 部门名称 = ?, 岗位编号 = ?, 岗位名称 = ?, 审批人 = ?,"
                  " 审批人Eng = ? WHERE ID = ? AND LJID = ?",
                  {s.dept, s.deptName, s.post, s.postName, orNull(s.holder), orNull(s.holderEnglish), stepId, routeId})
        != 1)
        return Saved::NotOwner;
    t.commit();
    return Saved::Done;
}

Saved deleteSavedStep(Connection& c, const QString& user, qint64 routeId, const QList<SavedStepRow>& read, qint64 stepId)
{
    Transaction t(c);
    if (const Saved owned = ownership(c, user, routeId); owned != Saved::Done)
        return owned;
    if (!stepsAsRead(c, routeId, read))
        return Saved::ChangedElsewhere;
    if (c.execute("DELETE FROM XZ自定义流转路径详细 WHERE ID = ? AND LJID = ?", {stepId, routeId}) != 1)
        return Saved::NotOwner;
    const QList<SavedStepRow> rest = savedSteps(c, routeId);
    // Only rows whose place is off are written. Deleting the second of 1, 2, 3, 4 leaves 1, 3, 4:
    // the first row stays, 3 becomes 2 and 4 becomes 3.
    for (int i = 0; i < rest.size(); ++i)
        if (rest[i].position != i + 1)
            c.execute("UPDATE XZ自定义流转路径详细 SET 序号 = ? WHERE ID = ?", {i + 1, rest[i].id});
    t.commit();
    return Saved::Done;
}

Saved swapSavedSteps(Connection& c, const QString& user, qint64 routeId, const QList<SavedStepRow>& read, qint64 stepA,
                     qint64 stepB)
{
    Transaction t(c);
    if (const Saved owned = ownership(c, user, routeId); owned != Saved::Done)
        return owned;
    if (!stepsAsRead(c, routeId, read))
        return Saved::ChangedElsewhere;
    // The places as the editor shows them: 1, 2, 3 … in 序号 order, whatever gaps were stored.
    const QList<SavedStepRow> steps = savedSteps(c, routeId);
    int a = -1, b = -1;
    for (int i = 0; i < steps.size(); ++i) {
        if (steps[i].id == stepA)
            a = i;
        if (steps[i].id == stepB)
            b = i;
    }
    // The stored steps equal `read` at this point, so a missing ID was not in the editor's list
    // either.
    if (a < 0 || b < 0)
        return Saved::NotOwner;
    for (int i = 0; i < steps.size(); ++i) {
        // Each of the two steps takes the other's place and the rest are numbered by index,
        // closing gaps on the way. With 1, 3, 4 stored, swapping the first and last writes 3, 2,
        // 1. Passing the same step twice just renumbers.
        const int place = i == a ? b + 1 : i == b ? a + 1 : i + 1;
        if (steps[i].position != place)
            c.execute("UPDATE XZ自定义流转路径详细 SET 序号 = ? WHERE ID = ?", {place, steps[i].id});
    }
    t.commit();
    return Saved::Done;
}

// The department comes from the post, not from the employee's record; posts with a 离岗日期 are left
// out as no longer held.
QList<DrafterDepartment> drafterDepartments(Connection& c, const QString& user)
{
    return mapRows(c,
                   "SELECT d.职能部门编号, d.职能部门名称, d.简称 FROM 岗位员工new s"
                   " INNER JOIN 岗位信息new p ON s.岗位代号 = p.岗位代号"
                   " INNER JOIN 职能部门new d ON d.职能部门编号 = p.职能部门代号"
                   " WHERE s.离岗日期 IS NULL AND s.员工代号 = ? ORDER BY s.ID",
                   {user}, [](const RowCursor& r) { return DrafterDepartment{r.text(0), r.text(1), r.text(2)}; });
}

// Uses the same joins and order as drafterDepartments, so a department code listed there finds its
// posts here.
QList<routes::CodeName> drafterPosts(Connection& c, const QString& user, const QString& deptCode)
{
    return mapRows(c,
                   "SELECT s.岗位代号, p.岗位名称 FROM 岗位员工new s"
                   " INNER JOIN 岗位信息new p ON s.岗位代号 = p.岗位代号"
                   " INNER JOIN 职能部门new d ON d.职能部门编号 = p.职能部门代号"
                   " WHERE s.离岗日期 IS NULL AND s.员工代号 = ? AND d.职能部门编号 = ? ORDER BY s.ID",
                   {user, deptCode}, [](const RowCursor& r) { return routes::CodeName{r.text(0), r.text(1)}; });
}

// ID settles the order of levels that share the same 序.
QStringList urgencyLevels(Connection& c)
{
    return mapRows(c, "SELECT 紧急程度 FROM XZ紧急程度 ORDER BY 序, ID", {}, [](const RowCursor& r) { return r.text(0); });
}

}

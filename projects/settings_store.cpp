/*
 * Reads and writes the settings tables for project categories, approval steps, funding channels,
 * their accounts and inspection items. Updates and deletes take the record as the window read it;
 * inside a transaction the row is held, read again and compared, and a difference ends the call
 * with an outcome in place of a write. Texts are checked against their columns before the
 * transaction begins. Several tables refer to a category by its name and not its ID, which is why
 * renaming and deleting one also touch other tables.
 */
#include "projects/settings_store.h"

#include "app/numbering.h"
#include "app/text_values.h"
#include "platform/changed_columns.h"
#include "platform/input_limits.h"
#include <algorithm>

namespace projects {

namespace {

const QString kCategorySelect = QStringLiteral("SELECT ID, 类别, 字, 平行 FROM 零星工程项目类别");

// A row of kCategorySelect.
Category categoryAt(const RowCursor& r) { return {r.toLongLong(0), r.text(1), r.text(2), r.toLongLong(3) != 0}; }

// Inside a save's transaction: holds the row `read` came from and reads it again as the window
// reads it (`again`); Saved when it is still as read.
template <class Row, class Again>
LineSave stillAsRead(Connection& c, const QString& table, const Row& read, Again again)
{
    // The row is held before it is read again, so that the comparison still stands when the caller
    // writes. Reading first would leave a gap in which another desk could save.
    if (!holdRow(c, table, QStringLiteral("ID"), read.id))
        return LineSave::Gone;
    const std::optional<Row> stored = again(read.id);
    if (!stored)
        return LineSave::Gone;
    // Saved here means that the caller may go on; nothing has been written yet.
    return *stored == read ? LineSave::Saved : LineSave::ChangedElsewhere;
}

// Another category row than `id` keeps the name.
bool nameKeptByOther(Connection& c, const QString& name, qint64 id)
{
    // Names may be shared by several category rows, so callers use this before they touch rows in
    // other tables that are tied to a name.
    return c.scalar("SELECT COUNT(*) FROM 零星工程项目类别 WHERE 类别 = ? AND ID <> ?", {name, id}).toInt() > 0;
}

}

QList<Category> categories(Connection& c)
{
    return mapRows(c, kCategorySelect + " ORDER BY ID", {}, categoryAt);
}

std::optional<Category> categoryById(Connection& c, qint64 id)
{
    return mapFirstRow(c, kCategorySelect + " WHERE ID = ?", {id}, categoryAt);
}

bool categoryNameTaken(Connection& c, const QString& name, qint64 exceptId)
{
    return nameKeptByOther(c, name, exceptId);
}

int projectsOfCategory(Connection& c, const QString& name)
{
    // Projects carry the category's name, so the count covers the projects of all categories with
    // that name.
    return c.scalar("SELECT COUNT(*) FROM 零星工程立项记录 WHERE 工程类别 = ?", {name}).toInt();
}

static void requireCategoryFits(const Category& k)
{
    requireFit({{"工程类别名称", k.name, "零星工程项目类别", "类别"}, {"编号字", k.letters, "零星工程项目类别", "字"}});
}

qint64 insertCategory(Connection& c, const Category& k)
{
    requireCategoryFits(k);
    // Letters go through textOrNull() and the parallel flag is stored as 1 or 0, which
    // categoryAt() reads back as "not 0".
    return c.insert("零星工程项目类别",
                    {{"类别", k.name}, {"字", textOrNull(k.letters)}, {"平行", k.parallel ? 1 : 0}});
}

LineSave updateCategory(Connection& c, const Category& read, const Category& k)
{
    requireCategoryFits(k);
    Transaction t(c);
    // This has to run inside the transaction opened above, and an outcome other than Saved leaves
    // before anything is written.
    if (const LineSave held = stillAsRead(c, "零星工程项目类别", read, [&](qint64 id) { return categoryById(c, id); });
        held != LineSave::Saved)
        return held;
    const QString old = read.name;
    // Only what the desk changed is written: a Null 平行 or 字 left as it was read stays Null.
    ChangedColumns set;
    // Each change() gets the value as read, the new value and the form to store. When all three
    // pairs agree the set stays empty and the UPDATE is skipped.
    set.change("类别", read.name, k.name, k.name)
        .change("字", read.letters, k.letters, textOrNull(k.letters))
        .change("平行", read.parallel, k.parallel, k.parallel ? 1 : 0);
    if (!set.isEmpty())
        c.execute("UPDATE 零星工程项目类别 SET " + set.sql() + " WHERE ID = ?", set.values({k.id}));
    // The settings rows know the category by name, so a rename from "A" to "B" is carried into
    // these three tables in the same transaction. If another category row is still called "A",
    // they stay with it, since the name cannot tell whose they are.
    if (old != k.name && !nameKeptByOther(c, old, k.id)) {
        c.execute("UPDATE 零星工程立项审批环节设置 SET 类别 = ? WHERE 类别 = ?", {k.name, old});
        c.execute("UPDATE 零星工程检查内容 SET 工程类别 = ? WHERE 工程类别 = ?", {k.name, old});
        c.execute("UPDATE 零星工程资金与科目关系设置 SET 工程类别 = ? WHERE 工程类别 = ?", {k.name, old});
    }
    t.commit();
    return LineSave::Saved;
}

DeleteResult deleteCategory(Connection& c, const Category& read)
{
    Transaction t(c);
    switch (stillAsRead(c, "零星工程项目类别", read, [&](qint64 id) { return categoryById(c, id); })) {
    case LineSave::Gone: return DeleteResult::Gone;
    case LineSave::ChangedElsewhere: return DeleteResult::ChangedElsewhere;
    case LineSave::Saved: break;
    }
    const qint64 id = read.id;
    const QString name = read.name;
    // The use is counted after the row is held and before the first DELETE, so a category with
    // projects is refused with nothing removed.
    if (projectsOfCategory(c, name) > 0)
        return DeleteResult::InUse;
    // Approval steps are tied to the name; they go with the category unless another row of the
    // same name still needs them.
    if (!nameKeptByOther(c, name, id))
        c.execute("DELETE FROM 零星工程立项审批环节设置 WHERE 类别 = ?", {name});
    c.execute("DELETE FROM 零星工程项目类别 WHERE ID = ?", {id});
    t.commit();
    return DeleteResult::Deleted;
}

namespace {
// The inner joins list a step when both its department and its post exist. The employee is joined
// from the left, so a post that nobody holds still appears, without a person's name.
const QString kStepSelect = QStringLiteral("SELECT s.ID, s.序, s.部门, s.岗位, s.决策, d.职能部门名称, p.岗位名称, e.姓名"
                                           " FROM 零星工程立项审批环节设置 s"
                                           " JOIN 职能部门new d ON s.部门 = d.职能部门编号"
                                           " JOIN 岗位信息new p ON s.岗位 = p.岗位代号"
                                           " LEFT JOIN 员工档案 e ON p.工号 = e.工号");
ApprovalStep stepAt(const RowCursor& r)
{
    // The indexes follow the SELECT list, not the order of the fields: codes come from 2 and 3,
    // their names from 5 and 6, the holder from 7 and the decision flag from 4.
    return ApprovalStep{r.toLongLong(0), int(r.toLongLong(1)), r.text(2), r.text(5), r.text(3), r.text(6), r.text(7),
                        r.toLongLong(4) != 0};
}
}

QList<ApprovalStep> approvalSteps(Connection& c, const QString& category)
{
    return mapRows(c, kStepSelect + " WHERE s.类别 = ? ORDER BY s.序, s.ID", {category}, stepAt);
}

ApprovalStep addApprovalStep(Connection& c, const QString& category, const ApprovalStep& s)
{
    Transaction t(c);
    ApprovalStep added = s;
    // Two desks adding a step to one category at once queue: each step its own place.
    Numbering::lockForNumbering(c, QStringLiteral("零星工程立项审批环节设置"), QStringLiteral("序"));
    // The lock above has to come before this read. The new step goes last: after places 1 to 3 it
    // gets 4, and in a category without steps COALESCE turns the Null maximum into 0, giving 1.
    added.order = c.scalar("SELECT COALESCE(MAX(序), 0) FROM 零星工程立项审批环节设置 WHERE 类别 = ?", {category})
                      .toInt() + 1;
    added.id = c.insert("零星工程立项审批环节设置", {{"类别", category}, {"序", added.order}, {"部门", s.dept},
                                                     {"岗位", s.post}, {"决策", s.decides ? 1 : 0}});
    t.commit();
    return added;
}

LineSave updateApprovalStep(Connection& c, const ApprovalStep& read, const ApprovalStep& s)
{
    Transaction t(c);
    if (const LineSave held = stillAsRead(c, "零星工程立项审批环节设置", read,
                                          [&](qint64 id) { return mapFirstRow(c, kStepSelect + " WHERE s.ID = ?", {id}, stepAt); });
        held != LineSave::Saved)
        return held;
    // 序 is not in the list, so a step keeps its place when its department, post or decision
    // changes.
    c.execute("UPDATE 零星工程立项审批环节设置 SET 部门 = ?, 岗位 = ?, 决策 = ? WHERE ID = ?",
              {s.dept, s.post, s.decides ? 1 : 0, read.id});
    t.commit();
    return LineSave::Saved;
}

QList<Post> departmentPosts(Connection& c, const QString& dept)
{
    // The left join keeps posts without a matching employee in the choice.
    return mapRows(c,
                   "SELECT p.岗位代号, p.岗位名称, e.姓名 FROM 岗位信息new p"
                   " LEFT JOIN 员工档案 e ON p.工号 = e.工号"
                   " WHERE p.职能部门代号 = ? ORDER BY p.岗位代号",
                   {dept}, [](const RowCursor& r) { return Post{r.text(0), r.text(1), r.text(2)}; });
}

namespace {
Channel channelAt(const RowCursor& r) { return Channel{r.toLongLong(0), r.text(1)}; }
}

QList<Channel> channels(Connection& c)
{
    return mapRows(c, "SELECT ID, 渠道 FROM 零星工程资金渠道 ORDER BY ID", {}, channelAt);
}

bool channelNameTaken(Connection& c, const QString& name, qint64 exceptId)
{
    // Passing the channel's own id as `exceptId` lets it keep its name without counting as a
    // clash.
    return c.scalar("SELECT COUNT(*) FROM 零星工程资金渠道 WHERE 渠道 = ? AND ID <> ?", {name, exceptId}).toInt() > 0;
}

qint64 insertChannel(Connection& c, const QString& name)
{
    requireFit({{"资金渠道名称", name, "零星工程资金渠道", "渠道"}});
    return c.insert("零星工程资金渠道", {{"渠道", name}});
}

LineSave renameChannel(Connection& c, const Channel& read, const QString& name)
{
    requireFit({{"资金渠道名称", name, "零星工程资金渠道", "渠道"}});
    Transaction t(c);
    if (const LineSave held = stillAsRead(c, "零星工程资金渠道", read, [&](qint64 id) {
            // Read with the same columns and the same channelAt() as the list, so that equal rows
            // compare equal.
            return mapFirstRow(c, "SELECT ID, 渠道 FROM 零星工程资金渠道 WHERE ID = ?", {id}, channelAt);
        });
        held != LineSave::Saved)
        return held;
    c.execute("UPDATE 零星工程资金渠道 SET 渠道 = ? WHERE ID = ?", {name, read.id});
    t.commit();
    return LineSave::Saved;
}

QList<Department> budgetDepartments(Connection& c)
{
    // Lists departments that at least one 设置管理处 row without an end date points to; IN keeps a
    // department single even if several rows name it.
    return mapRows(c,
                   "SELECT 职能部门编号, 职能部门名称 FROM 职能部门new WHERE 职能部门编号 IN"
                   " (SELECT 对应部门代号 FROM 设置管理处 WHERE 终止日期 IS NULL)"
                   " ORDER BY 职能部门编号",
                   {}, [](const RowCursor& r) { return Department{r.text(0), r.text(1)}; });
}

namespace {
const QString kAccountSelect = QStringLiteral("SELECT ID, 资金渠道, 对应科目, 对应科目名称, 预算科目, 预算科目名称"
                                              " FROM 零星工程资金与科目关系设置");
ChannelAccount accountAt(const RowCursor& r)
{
    return ChannelAccount{r.toLongLong(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5)};
}
}

QList<ChannelAccount> channelAccounts(Connection& c, const QString& dept, const QString& category)
{
    return mapRows(c, kAccountSelect + " WHERE 对应部门 = ? AND 工程类别 = ? ORDER BY ID", {dept, category}, accountAt);
}

LineSave saveChannelAccounts(Connection& c, const QString& dept, const QString& category, const QList<ChannelAccount>& read,
                             QList<ChannelAccount>& rows, qint64* conflict)
{
    const QString table = QStringLiteral("零星工程资金与科目关系设置");
    QList<FieldText> texts;
    for (const ChannelAccount& a : rows)
        texts << FieldText{"资金渠道", a.channel, table, "资金渠道"} << FieldText{"对应报销科目", a.accountCode, table, "对应科目"}
              << FieldText{"对应报销科目", a.accountName, table, "对应科目名称"}
              << FieldText{"资金冻结科目", a.freezeCode, table, "预算科目"}
              << FieldText{"资金冻结科目", a.freezeName, table, "预算科目名称"};
    // The texts of all rows are gathered and checked in one go, before the transaction begins.
    requireFit(texts);
    Transaction t(c);
    // This first pass only checks. Since the UPDATEs wait for the second loop, one changed row
    // stops the save before any row is written. Rows with id 0 are new and have nothing to
    // compare.
    for (const ChannelAccount& a : rows) {
        if (a.id == 0)
            continue;
        // A row that has an id but no counterpart in `read` cannot be compared, so it counts as
        // changed elsewhere.
        const auto was = std::find_if(read.cbegin(), read.cend(), [&](const ChannelAccount& r) { return r.id == a.id; });
        const LineSave held = was == read.cend() ? LineSave::ChangedElsewhere : stillAsRead(c, table, *was, [&](qint64 id) {
            return mapFirstRow(c, kAccountSelect + " WHERE ID = ?", {id}, accountAt);
        });
        if (held != LineSave::Saved) {
            // The id tells the caller which row stopped the save; callers that do not need it may
            // pass null.
            if (conflict)
                *conflict = a.id;
            return held;
        }
    }
    for (ChannelAccount& a : rows) {
        const QVariant freeze = textOrNull(a.freezeCode);
        // Without a freeze code its name is stored as Null even if one was given, so no name
        // stands without its code.
        const QVariant freezeName = a.freezeCode.isEmpty() ? QVariant() : textOrNull(a.freezeName);
        if (a.id == 0) {
            // The new id goes back into the caller's list, so a later save of the same list
            // updates this row and does not insert it twice.
            a.id = c.insert("零星工程资金与科目关系设置",
                            {{"对应部门", dept}, {"工程类别", category}, {"资金渠道", a.channel},
                             {"对应科目", a.accountCode}, {"对应科目名称", a.accountName},
                             {"预算科目", freeze}, {"预算科目名称", freezeName}});
        } else {
            c.execute("UPDATE 零星工程资金与科目关系设置 SET 资金渠道 = ?, 对应科目 = ?, 对应科目名称 = ?,"
                      " 预算科目 = ?, 预算科目名称 = ? WHERE ID = ?",
                      {a.channel, a.accountCode, a.accountName, freeze, freezeName, a.id});
        }
    }
    t.commit();
    return LineSave::Saved;
}

namespace {
const QString kItemSelect = QStringLiteral("SELECT ID, 工程类别, 项目标识, 编号, 内容名称, 作业指导, 指标参数, 流水号, 终止日期"
                                           " FROM 零星工程检查内容");
InspectionItem itemAt(const RowCursor& r)
{
    return InspectionItem{r.toLongLong(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5),
                          r.text(6), int(r.toLongLong(7)), storedTime(r.value(8))};
}
LineSave itemStillAsRead(Connection& c, const InspectionItem& read)
{
    // Both changes to an item, of its texts and of its end time, compare the whole row read
    // through kItemSelect, so either kind of save notices the other.
    return stillAsRead(c, "零星工程检查内容", read,
                       [&](qint64 id) { return mapFirstRow(c, kItemSelect + " WHERE ID = ?", {id}, itemAt); });
}
}

QList<InspectionItem> inspectionItems(Connection& c, const QString& category, const QString& kind)
{
    return mapRows(c, kItemSelect + " WHERE 工程类别 = ? AND 项目标识 = ? ORDER BY 流水号, ID", {category, kind}, itemAt);
}

QString inspectionCode(const QString& prefix, int n)
{
    // Six digits is the least width, not a limit: prefix "AB" with 12 gives AB-000012, and 1234567
    // is written in full as AB-1234567.
    return prefix + "-" + QString("%1").arg(n, 6, 10, QChar('0'));
}

static void requireInspectionFits(const QString& name, const QString& guidance, const QString& indicators)
{
    requireFit({{"名称", name, "零星工程检查内容", "内容名称"},
                {"指导", guidance, "零星工程检查内容", "作业指导"},
                {"指标参数", indicators, "零星工程检查内容", "指标参数"}});
}

InspectionItem addInspectionItem(Connection& c, InspectionItem item, const QString& prefix)
{
    requireInspectionFits(item.name, item.guidance, item.indicators);
    for (int attempt = 0;; ++attempt) {
        try {
            // The transaction lives inside the try block, so each attempt has its own and the
            // failed one is over before the next begins.
            Transaction t(c);
            // The serial runs within one category and kind. The callback turns a candidate number
            // into its code and must build it just as the insert below does, or the number would
            // be looked up under another code than the one stored.
            const int n = int(Numbering::nextSerialWithin(
                c, QStringLiteral("零星工程检查内容"), QStringLiteral("工程类别 = ? AND 项目标识 = ?"), {item.category, item.kind},
                QStringLiteral("编号"), [&prefix](qint64 s) { return inspectionCode(prefix, int(s)); }));
            item.number = n;
            item.code = inspectionCode(prefix, n);
            item.id = c.insert("零星工程检查内容",
                               {{"工程类别", item.category}, {"项目标识", item.kind}, {"编号", item.code},
                                {"内容名称", item.name}, {"作业指导", textOrNull(item.guidance)},
                                {"指标参数", textOrNull(item.indicators)}, {"流水号", n}});
            t.commit();
            return item;
        } catch (const DbError& e) {
            // Stored by other means than this program between the look and the insert.
            if (!e.isUniqueViolation() || attempt >= 5)
                throw;
        }
    }
}

LineSave updateInspectionTexts(Connection& c, const InspectionItem& read, const QString& guidance, const QString& indicators)
{
    requireInspectionFits(QString(), guidance, indicators);
    Transaction t(c);
    if (const LineSave held = itemStillAsRead(c, read); held != LineSave::Saved)
        return held;
    // 编号 and 内容名称 are left out, so an item keeps the code and name it was added with.
    c.execute("UPDATE 零星工程检查内容 SET 作业指导 = ?, 指标参数 = ? WHERE ID = ?",
              {textOrNull(guidance), textOrNull(indicators), read.id});
    t.commit();
    return LineSave::Saved;
}

LineSave setInspectionItemEnded(Connection& c, const InspectionItem& read, const QDateTime& when)
{
    Transaction t(c);
    if (const LineSave held = itemStillAsRead(c, read); held != LineSave::Saved)
        return held;
    // An invalid time is written as Null, which is how an ended item is taken up again.
    c.execute("UPDATE 零星工程检查内容 SET 终止日期 = ? WHERE ID = ?", {when.isValid() ? QVariant(when) : QVariant(), read.id});
    t.commit();
    return LineSave::Saved;
}

}

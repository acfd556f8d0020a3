#pragma once
// The project settings: categories with their number letters, approval mode and approval
// steps; funding channels; each channel's finance accounts per budget department and category;
// construction inspection items per category and kind. Every function takes the connection it
// works on; failures throw DbError.
#include "platform/db.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace projects {

// A save of a stored row that checks it against the row as its desk read it: Saved, or nothing
// written because another desk saved the row since (ChangedElsewhere) or deleted it (Gone).
enum class LineSave { Saved, ChangedElsewhere, Gone };

// ---- categories (零星工程项目类别)
struct Category {
    qint64 id = 0;
    QString name;      // 类别: other tables name the category by it
    QString letters;   // 字: empty for Null
    bool parallel = false;   // 平行: all steps open at once
    bool operator==(const Category&) const = default;
};
// In the order they were added.
QList<Category> categories(Connection& c);
std::optional<Category> categoryById(Connection& c, qint64 id);
// Another category row (not `exceptId`) bears the name.
bool categoryNameTaken(Connection& c, const QString& name, qint64 exceptId = 0);
// Projects of any state that name the category (零星工程立项记录.工程类别).
int projectsOfCategory(Connection& c, const QString& name);
qint64 insertCategory(Connection& c, const Category& k);
// Writes name, letters and mode by ID while the row is as `read`. A new name carries the
// category's own settings along (its steps, inspection items and account rows) when no other
// row keeps the old name; projects keep the name they were raised under. One transaction.
LineSave updateCategory(Connection& c, const Category& read, const Category& k);
enum class DeleteResult { Deleted, InUse, Gone, ChangedElsewhere };
// Deletes the category row as `read` by ID; its steps go with it when no other row keeps the
// name. Refused (InUse) when a project names it, checked in the same transaction; refused
// (ChangedElsewhere) when the row was saved since it was read.
DeleteResult deleteCategory(Connection& c, const Category& read);

// ---- approval steps (零星工程立项审批环节设置)
struct ApprovalStep {
    qint64 id = 0;
    int order = 0;        // 序: set once, never renumbered
    QString dept;         // 职能部门编号
    QString deptName;
    QString post;         // 岗位代号
    QString postName;
    QString holderName;   // the post's holder; empty for a vacant post
    bool decides = false; // 决策
    bool operator==(const ApprovalStep&) const = default;
};
// The category's steps by 序, with their department, post and holder names; a step whose
// department or post no longer exists is left out.
QList<ApprovalStep> approvalSteps(Connection& c, const QString& category);
// Adds a step after every stored step of the category (序 = the largest + 1, also past steps
// the list leaves out); the step with its 序 and ID.
ApprovalStep addApprovalStep(Connection& c, const QString& category, const ApprovalStep& s);
// Department, post and decision flag by ID while the step is stored as `read`; 类别 and 序 stay.
LineSave updateApprovalStep(Connection& c, const ApprovalStep& read, const ApprovalStep& s);

struct Post {
    QString code;
    QString name;
    QString holderName;   // empty for a vacant post
};
// Every post of the department, in the order they were set up.
QList<Post> departmentPosts(Connection& c, const QString& dept);

// ---- funding channels (零星工程资金渠道)
struct Channel {
    qint64 id = 0;
    QString name;   // 渠道
    bool operator==(const Channel&) const = default;
};
QList<Channel> channels(Connection& c);
// Another channel (not `exceptId`) bears exactly this name.
bool channelNameTaken(Connection& c, const QString& name, qint64 exceptId = 0);
qint64 insertChannel(Connection& c, const QString& name);
// Renames the channel while it is stored as `read`.
LineSave renameChannel(Connection& c, const Channel& read, const QString& name);

// ---- channel accounts (零星工程资金与科目关系设置)
struct Department {
    QString code;
    QString name;
};
// Departments that own a current management office, by code.
QList<Department> budgetDepartments(Connection& c);

struct ChannelAccount {
    qint64 id = 0;
    QString channel;       // 资金渠道
    QString accountCode;   // 对应科目: the reimbursement account
    QString accountName;
    QString freezeCode;    // 预算科目: the fund-freeze account; empty for none
    QString freezeName;
    bool operator==(const ChannelAccount&) const = default;
};
// The department's rows of the category, in the order they were added.
QList<ChannelAccount> channelAccounts(Connection& c, const QString& dept, const QString& category);
// Writes rows in one transaction: rows without ID are inserted for the department and category
// (their IDs are set), the others updated by ID, each only while it is stored as the row of its
// ID in `read` (the rows as the desk read them); else nothing is written and *conflict (when
// given) holds the ID of the first row that is not.
LineSave saveChannelAccounts(Connection& c, const QString& dept, const QString& category, const QList<ChannelAccount>& read,
                             QList<ChannelAccount>& rows, qint64* conflict = nullptr);

// ---- inspection items (零星工程检查内容)
struct InspectionKind {
    const char* name;      // 项目标识
    const char* letters;   // in the item codes
};
inline constexpr InspectionKind kInspectionKinds[] = {
    {"进度检查", "JJ"}, {"质量检查", "ZJ"}, {"安全检查", "AJ"}, {"环境检查", "HJ"}, {"其他检查", "QT"}};

struct InspectionItem {
    qint64 id = 0;
    QString category;    // 工程类别
    QString kind;        // 项目标识
    QString code;        // 编号
    QString name;        // 内容名称
    QString guidance;    // 作业指导: Null when empty
    QString indicators;  // 指标参数: Null when empty
    int number = 0;      // 流水号
    QDateTime ended;     // 终止日期: invalid while live
    bool operator==(const InspectionItem&) const = default;
};
// The items of the category and kind, live and ended, by 流水号.
QList<InspectionItem> inspectionItems(Connection& c, const QString& category, const QString& kind);
// Numbers and stores a new item: 流水号 = the largest of its category and kind + 1; the code is
// `prefix` + "-" + the number (at least six digits), the number raised while the code is taken
// anywhere in the table. One transaction under the table's numbering lock (two workstations
// adding at once queue), tried again when a code was stored by other means meanwhile. The item
// with its ID, number and code.
InspectionItem addInspectionItem(Connection& c, InspectionItem item, const QString& prefix);
// Guidance and indicators only, while the item is stored as `read`.
LineSave updateInspectionTexts(Connection& c, const InspectionItem& read, const QString& guidance, const QString& indicators);
// Ends the item at `when`, or makes it live again with an invalid time, while it is stored as `read`.
LineSave setInspectionItemEnded(Connection& c, const InspectionItem& read, const QDateTime& when);
// The code of number n: prefix-000001; the number is never cut.
QString inspectionCode(const QString& prefix, int n);

}

#pragma once
// The approval of maintenance plans: each plan department's path of posts
// (设备养护计划审批流程) and the verdicts of the inbox (设备养护计划审批). Every function takes
// the connection it works on; failures throw DbError.
#include "platform/db.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace maintenance {

// The delegation type under which a post hands its plan approvals to another.
inline constexpr const char* kApprovalDelegation = "保养计划审批";

// ---- the path
struct PathStep {
    qint64 id = 0;
    int step = 0;   // 环节号
    QString dept;
    QString deptName;
    QString post;
    QString postName;
    QString holder;   // a current holder's name; empty when nobody holds the post on the day
};
struct NamedCode {
    QString code;
    QString name;
};
// Departments that own equipment in service on or after `since` (the first day of the year).
QList<NamedCode> planDepartments(Connection& c, const QDate& since);
// Current departments in display order, each with its latest parent (empty for none).
struct DeptNode {
    QString code;
    QString name;
    QString parent;
};
QList<DeptNode> departmentTree(Connection& c);
// The department's posts held on `day`, heads of department first: one per holder, the name
// "岗位名称(姓名)".
QList<NamedCode> postsOf(Connection& c, const QString& dept, const QDate& day);
// The department's path, by step, with a holder of each post on `day`.
QList<PathStep> pathOf(Connection& c, const QString& planDept, const QDate& day);
// Stores `steps` as the department's whole path, numbered 1, 2, 3 ... in list order, in one
// transaction: stored steps keep their ids, new ones (id 0) are added, the others deleted. Only
// while the path is stored as the desk read it (`asRead`, each step's id, number, department and
// post as pathOf() reads them); false, nothing written, when another desk changed it meanwhile.
[[nodiscard]] bool savePath(Connection& c, const QString& planDept, const QList<PathStep>& asRead,
                            const QList<PathStep>& steps);

// ---- the inbox
struct InboxItem {
    qint64 stepId = 0;
    QString plan;
    int step = 0;
    QString post;        // the post the step waits for (the user's own or one delegated to him)
    QString planDept;
    QString planDeptName;
    bool yearly = true;
    QString period;
    QVariant budget;
    QDateTime submitted;
};
// The posts a user of `ownPost` decides for on `day`: his own, then those that delegated their
// plan approvals to it that day.
QStringList approverPosts(Connection& c, const QString& ownPost, const QDate& day);
// The pending steps waiting for one of `posts`, oldest plan first.
QList<InboxItem> inboxOf(Connection& c, const QStringList& posts);

enum class Verdict {
    NextStep,       // agreed; the next step of the path is open
    Approved,       // agreed at the last step: the plan passed
    Rejected,       // refused: the plan did not pass
    AlreadyDecided, // the step was decided meanwhile: nothing written
    NotYours        // the step's post is no longer one the user decides for (a delegation ended): nothing written
};
// Decides the pending step `stepId` for the user of `ownPost`, in one transaction that works
// the posts he decides for out again for the day of `when`.
Verdict decide(Connection& c, qint64 stepId, const QString& ownPost, const QString& userName,
               const QString& opinion, bool agree, const QDateTime& when);

}

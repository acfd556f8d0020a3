#pragma once
// All SQL of document routes: a kind's route rules and default steps, the head of a
// department, a document's stored route, the recipient post, the saved personal routes and
// their steps (changed only by their owner), the drafter's departments and posts, and the
// urgency levels. Every function takes the connection it works on and throws DbError.
#include "documents/routes/route_rules.h"
#include "platform/db.h"
#include <QList>
#include <QString>
#include <optional>

namespace routestore {

// The kind's route rules (XZ文件名称); `found` false when the kind has no row.
struct KindRules {
    bool found = false;
    bool editable = true;     // 修改路径
    bool parallel = false;    // 流程类型 "单级"
    bool headStep = false;    // 部门主管审批
    bool approval = false;    // 审批文件
};
KindRules kindRules(Connection& c, const QString& kindCode);
// The kind's default steps by 环节序号 (only those whose department and post exist).
QList<routes::RouteStep> defaultSteps(Connection& c, const QString& kindCode);

// The head post of a department (部门主管 = 1, current); none when it has none.
struct HeadPost {
    QString code, name, holder, holderEnglish;
};
std::optional<HeadPost> departmentHead(Connection& c, const QString& deptCode);

// A document's stored steps in 顺序 order (steps whose department or post is gone are left out).
QList<routes::RouteStep> documentRoute(Connection& c, qint64 documentId);
// The statement documentRoute runs (one value: the document's key).
QString documentRouteSql();
// The document's route rows as stored, every one, with only their stored columns (no names):
// what a draft's save compares, so that a route changed elsewhere is never written over. In an
// order of all their columns, as a parallel route's steps share their 顺序.
QList<routes::RouteStep> storedRouteRows(Connection& c, qint64 documentId);
// Replaces the document's route rows by the route's steps (one transaction, or a part of the
// caller's).
void storeRoute(Connection& c, qint64 documentId, const routes::Route& route);

// The recipient post with its department and holder; none when the post does not exist.
std::optional<routes::Recipient> recipient(Connection& c, const QString& postCode);
// The statement recipient runs (one value: the post code).
QString recipientSql();

// Saved personal routes. "00000000" owns the routes shared with everybody.
inline const QString kSharedOwner = QStringLiteral("00000000");
struct SavedRoute {
    qint64 id = 0;
    QString owner, name;
    bool parallel = false;    // 单级
    bool shared() const { return owner == kSharedOwner; }
    bool operator==(const SavedRoute&) const = default;
};
// The user's own routes and the shared ones, by ID.
QList<SavedRoute> savedRoutes(Connection& c, const QString& user);
struct SavedStepRow {
    qint64 id = 0;
    int position = 0;         // 序号
    routes::SavedStep step;
    bool operator==(const SavedStepRow&) const = default;
};
// A route's steps by 序号.
QList<SavedStepRow> savedSteps(Connection& c, qint64 routeId);

// ChangedElsewhere: the route or its steps are no longer as the editor read them (another desk
// saved them since); Gone: the route is no longer stored (deleted at another desk). Nothing is
// written then.
enum class Saved { Done, NameTaken, NotOwner, NoName, ChangedElsewhere, Gone };
// The route as stored; none when it was deleted.
std::optional<SavedRoute> savedRoute(Connection& c, qint64 routeId);
// Deletes the user's route `read` (as the editor read it) with its steps.
Saved deleteSavedRoute(Connection& c, const QString& user, const SavedRoute& read);
// A new empty route of the user's; refused when one of his routes has the name, or the name is
// empty or blank (NoName).
Saved createSavedRoute(Connection& c, const QString& user, const QString& name, bool parallel, qint64* id = nullptr);
// Renames the user's route `read` (as the editor read it) and sets its kind; refused when another
// of his routes has the name, or the name is empty or blank.
Saved renameSavedRoute(Connection& c, const QString& user, const SavedRoute& read, const QString& name, bool parallel);
// Appends a step to the user's route (序号 one past the last).
Saved addSavedStep(Connection& c, const QString& user, qint64 routeId, const routes::SavedStep& step);
// The changes of a route's steps below act only while its steps are stored as `read` (the steps
// as the editor read them).
// Puts another post into a step of the user's route; it keeps its place.
Saved replaceSavedStep(Connection& c, const QString& user, qint64 routeId, const QList<SavedStepRow>& read, qint64 stepId,
                       const routes::SavedStep& step);
// Deletes a step of the user's route and numbers the rest 1, 2, 3 … in their order.
Saved deleteSavedStep(Connection& c, const QString& user, qint64 routeId, const QList<SavedStepRow>& read, qint64 stepId);
// Exchanges the places of two steps of the user's route.
Saved swapSavedSteps(Connection& c, const QString& user, qint64 routeId, const QList<SavedStepRow>& read, qint64 stepA,
                     qint64 stepB);

// The departments of the user's current posts, one entry per post (a department where he
// holds two posts is listed twice), in the order the posts were given.
struct DrafterDepartment {
    QString code, name, abbreviation;
};
QList<DrafterDepartment> drafterDepartments(Connection& c, const QString& user);
// The user's current posts in a department.
QList<routes::CodeName> drafterPosts(Connection& c, const QString& user, const QString& deptCode);
// The urgency levels by 序.
QStringList urgencyLevels(Connection& c);

}

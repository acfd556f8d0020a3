#pragma once
// A draft's route as typed data and the rules that change it, free of widgets: numbering a
// sequential route, inserting at a position, moving, deleting, the one show-as-recipient step,
// saved routes added by overwriting or appending, finding a step.
#include <QList>
#include <QString>

namespace routes {

enum class RouteForm { Sequential, Parallel };   // 逐级流转, 平行流转

// One step (a row of XZ文件流转路径).
struct RouteStep {
    QString dept, deptName;   // 部门, 职能部门名称; empty in a head step before a department is chosen
    QString post, postName;   // 岗位, 岗位名称; "Z" / "请确定主管岗位" while the head's post is unknown
    QString holder;           // the post holder's 姓名, empty when none
    int order = 0;            // 顺序: the position in a sequential route, 0 in a parallel one
    bool reply = false;       // 是否主送: must reply (or approve, in an approval document)
    bool deptHead = false;    // 部门主管审批: the drafting department head's step
    bool recipient = false;   // 显示收件人: at most one step of a route
    bool operator==(const RouteStep&) const = default;
};

struct Route {
    QList<RouteStep> steps;
    RouteForm form = RouteForm::Sequential;
    bool approval = false;    // 审批文件: the reply flag reads 审批环节 / 非审批环节
    bool editable = true;     // the kind lets the user change the route
    bool sequential() const { return form == RouteForm::Sequential; }
};

// The post code of a head step whose post is not known yet, and its name.
inline const QString kUnknownHeadPost = QStringLiteral("Z");
inline const QString kUnknownHeadPostName = QStringLiteral("请确定主管岗位");

// The recipient of a draft (收件岗位 and what is shown of it).
struct Recipient {
    QString deptName, postCode, postName, holder, holderEnglish;
    bool isEmpty() const { return postCode.isEmpty() && postName.isEmpty(); }
};

// Order numbers 1, 2, 3 … in a sequential route, 0 in a parallel one.
void renumber(Route& r);
// Inserts before position `position` (1-based) of a sequential route, or appends when the
// position is past the last step; a position below 1 inserts first.
void insertAt(Route& r, int position, RouteStep step);
// Moves step `index` (0-based) to `position` (1-based, 1 to the number of steps).
void moveTo(Route& r, int index, int position);
void removeAt(Route& r, int index);
// Makes step `index` the only show-as-recipient step (or clears its flag).
void setRecipientStep(Route& r, int index, bool on);
// Every step's reply flag.
void setAllReply(Route& r, bool reply);

// A step of a saved personal route.
struct SavedStep {
    QString dept, deptName, post, postName, holder, holderEnglish;
    bool operator==(const SavedStep&) const = default;
};
// Adds a saved route's steps (reply 1, no head or recipient mark): replacing every step, or
// after the last. The route keeps its form.
void addSaved(Route& r, const QList<SavedStep>& saved, bool overwrite);

// The first step whose department name, post name and holder contain the non-empty texts
// (case-sensitive), or -1.
int find(const Route& r, const QString& dept, const QString& post, const QString& holder);

// The card text of step `index`: the position line in a sequential route, then department,
// post, holder and the reply wording, each line after four blanks.
QString cardText(const Route& r, int index);
QString replyWording(bool approval, bool reply);

// "code name" texts: the code is the text before the first blank, the name the rest (a post's
// name up to " [", its holder inside the brackets).
struct CodeName {
    QString code, name;
};
CodeName splitCodeName(const QString& text);
struct PostText {
    QString code, name, holder;
};
PostText splitPostText(const QString& text);
QString postText(const QString& code, const QString& name, const QString& holder);

}

#pragma once
// All SQL of the project approval inbox: the posts an approver acts for (his own and those
// delegated to one of them on the day), the steps that concern him with their projects, who
// he acts as on a step, the verdict with the next step or the end of the approval, the saved
// opinion and the approvers' files. Each function takes the connection it works on and
// throws DbError.
#include "platform/db.h"
#include "projects/application_store.h"
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace approval {

// The delegation type under which a post hands its project approvals to another.
inline constexpr const char* kDelegation = "工程立项审批";

// The posts the user holds, then the posts delegated on `day` to one of them (start day
// counted, end day not). Empty for a user who holds no post.
QStringList approverPosts(Connection& c, const QString& userCode, const QDate& day);

// One approval step with its project: the project's texts as the application lists read
// them, and the step's own fields.
struct InboxRow : application::Project {
    qint64 stepId = 0;
    int step = 0;             // 序
    bool deciding = false;    // 决策
    QString stepDept, post;   // 部门, 岗位 of the step
    QString opinion;          // the step's 审批意见
    QString decided;          // the step's 审批日期, empty while it is open
    bool ended = false;       // the project's approval has ended (审批日期 set)
    bool passed = false;      // ... and it passed
};
}
Q_DECLARE_TYPEINFO(approval::InboxRow, Q_RELOCATABLE_TYPE);
namespace approval {
struct Inbox {
    QList<InboxRow> pending;   // open steps, in the order they were opened
    QList<InboxRow> decided;   // decided steps, latest verdict first
};
// The steps of `posts` and the steps recorded under `userCode`. With no post only the latter.
Inbox inbox(Connection& c, const QStringList& posts, const QString& userCode);
// The same, read into `into` over what it held (its lists' room kept for the next reading);
// left empty when the read fails.
void inbox(Connection& c, const QStringList& posts, const QString& userCode, Inbox& into);
// The statement inbox() runs for that many posts; its values: the posts, then the user code.
QString inboxSql(qsizetype postCount);

// Who the user acts as on a step of `post`: himself when he holds it (by employee number) or
// when the post or its department is unknown; otherwise its holder, named in the caption
// "你现在的审批身份：部门 岗位 姓名".
struct Acting {
    bool own = true;
    QString caption;
    QString holderName, holderCode;   // empty for a post nobody holds
};
Acting actingAs(Connection& c, const QString& post, const QString& userCode);

struct Verdict {
    qint64 stepId = 0;
    bool agree = true;
    QString opinion;   // as typed
    QString userCode, userName;
    QDateTime at;
};
enum class Outcome {
    NextStep,        // recorded; the next step of the path is open
    Waiting,         // recorded; other parallel steps are still open
    Approved,        // recorded; the project passed
    Rejected,        // recorded; the project did not pass, its open steps are gone
    AlreadyDecided,  // the step was decided or removed meanwhile: nothing written
    Ended,           // the project's approval has ended meanwhile: nothing written
    NotYours         // the step's post is no longer one the user acts for today: nothing written
};
// Records the verdict on one open step and moves the project along its path, in one
// transaction; the posts are worked out again for the verdict's day. A delegated verdict is
// stored under the post's holder with the acting user's note after the opinion, and the acting
// user in 经办人工号.
Outcome decide(Connection& c, const Verdict& v);
// The note a delegated verdict carries.
QString delegationNote(const QString& userName);

// Keeps an opinion on a step that is still open (Null for an empty text); false when it was
// decided meanwhile.
bool saveOpinion(Connection& c, qint64 stepId, const QString& opinion);

// Stores an approver's file (性质 "审批") at the step, while the step is open; its ID, or 0
// when the step was decided meanwhile.
qint64 addFile(Connection& c, qint64 stepId, const QString& name, const QByteArray& bytes);

}

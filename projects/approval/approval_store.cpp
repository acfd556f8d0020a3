/*
 * Reads the approval inbox and records what approvers do. 零星工程审批表 holds the steps opened so far,
 * 零星工程审批路径 the path they are taken from, and 零星工程立项记录 the project with its final outcome. A null
 * 审批日期 marks a step or a project as still open, and the writes depend on it, so that of two
 * workstations only one can decide a step. decide() joins all this in one transaction: it checks
 * the step, stores the verdict, then ends the approval, waits for parallel steps or opens the next
 * one.
 */
#include "projects/approval/approval_store.h"
#include "app/staff_store.h"
#include "platform/input_limits.h"

namespace approval {

namespace {

// The null keeps the string type, so the parameter is still bound as text.
QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

// Ends the approval of a project that is still in approval; false when it ended meanwhile.
bool endApproval(Connection& c, const QString& number, bool passed, const QDateTime& at)
{
    // The row count is the answer: 1 when this call ended the approval, 0 when an end date was
    // already set.
    return c.execute("UPDATE 零星工程立项记录 SET 审批日期 = ?, 审批通过 = ? WHERE 立项编号 = ? AND 审批日期 IS NULL",
                     {at, passed ? 1 : 0, number})
           == 1;
}

}

QStringList approverPosts(Connection& c, const QString& userCode, const QDate& day)
{
    QStringList posts;
    RowCursor r = c.rows("SELECT 岗位代号 FROM 岗位信息new WHERE 工号 = ? ORDER BY 岗位代号", {userCode});
    while (r.next())
        posts << r.text(0);
    // Delegations are looked up from the user's own posts. Without any the list stays empty, and
    // decide() answers NotYours for an open step.
    if (!posts.isEmpty())
        posts += StaffStore::delegatedPosts(c, QString::fromUtf8(kDelegation), posts, day);
    return posts;
}

QString inboxSql(qsizetype postCount)
{
    // Two posts need three values: both post codes, then the staff number. Without posts the IN
    // list is left out, since an empty one is not valid SQL.
    const QString who = postCount > 0 ? "A.岗位 IN (" + placeholders(postCount) + ") OR A.审批人工号 = ?"
                                      : QStringLiteral("A.审批人工号 = ?");
    // Both tables have ID, and both have 审批日期; the step's are renamed because readInbox() finds
    // its columns by name. The order puts the latest verdicts first and, among open steps, the
    // lowest ID.
    return "SELECT A.ID AS 环节ID, A.序, A.部门 AS 环节部门, A.岗位, A.决策, A.审批日期 AS 环节审批日期, A.审批意见, "
           "P.ID, P.立项编号, P.工程名称, P.工程地址, P.工程类别, P.对应管理处, P.对应部门, P.工程期限, P.工程介绍, "
           "P.业委会要求, P.急修项目, P.申报人, P.申报日期, P.审批日期, P.审批通过"
           " FROM 零星工程审批表 A INNER JOIN 零星工程立项记录 P ON A.编号 = P.立项编号"
           // An open step of a project whose approval has ended is no step to decide.
           " WHERE (" + who + ") AND (A.审批日期 IS NOT NULL OR P.审批日期 IS NULL) ORDER BY A.审批日期 DESC, A.ID";
}

namespace {
void readInbox(Connection& c, const QStringList& posts, const QString& userCode, Inbox& out)
{
    QVariantList values = boundValues(posts);
    values << userCode;
    RowCursor r = c.rows(inboxSql(posts.size()), values);
    // Column positions are looked up once here, before the loop, rather than by name for every
    // row.
    const application::SheetReader sheet(r);
    const int stepId = r.column(u"环节ID"), step = r.column(u"序"), stepDept = r.column(u"环节部门"),
              post = r.column(u"岗位"), deciding = r.column(u"决策"), decided = r.column(u"环节审批日期"),
              opinion = r.column(u"审批意见"), ended = r.column(u"审批日期"), passed = r.column(u"审批通过");
    application::DateTexts decidedTexts;
    while (r.next()) {
        const bool open = r.isNull(decided);
        InboxRow& row = open ? out.pending.emplaceBack() : out.decided.emplaceBack();
        sheet.read(r, row);
        // No end date gives InApproval; with an end date, 审批通过 = 1 gives Underway and 0 gives
        // Rejected.
        row.state = r.isNull(ended) ? application::State::InApproval
                    : r.toLongLong(passed) != 0 ? application::State::Underway
                                                : application::State::Rejected;
        row.stepId = r.toLongLong(stepId);
        row.step = int(r.toLongLong(step));
        row.deciding = !r.isNull(deciding) && r.toLongLong(deciding) != 0;
        row.opinion = r.text(opinion);
        row.ended = !r.isNull(ended);
        row.passed = row.ended && !r.isNull(passed) && r.toLongLong(passed) != 0;
        // Only open rows get department and post, and only decided rows a date text. The sheet
        // needs the post of a pending row to find out whom the user acts for.
        if (open) {
            row.stepDept = r.text(stepDept);
            row.post = r.text(post);
        } else {
            // Rows come sorted by this date, so equal dates are neighbours and share one text.
            row.decided = decidedTexts.read(r, decided);
        }
    }
}
}

Inbox inbox(Connection& c, const QStringList& posts, const QString& userCode)
{
    Inbox out;
    inbox(c, posts, userCode, out);
    return out;
}

void inbox(Connection& c, const QStringList& posts, const QString& userCode, Inbox& out)
{
    // Clearing keeps the lists' room for the refill, where assigning new lists would give it up.
    out.pending.clear();
    out.decided.clear();
    try {
        readInbox(c, posts, userCode, out);
    } catch (...) {
        // A read that fails midway has already added rows; both lists are emptied so that the
        // caller never shows half an inbox.
        out.pending.clear();
        out.decided.clear();
        throw;
    }
}

Acting actingAs(Connection& c, const QString& post, const QString& userCode)
{
    // The LEFT JOIN keeps a post whose holder has no staff record or that has no holder; the name
    // is then empty, and the user still counts as acting for someone else.
    const RecordSet rs = c.query("SELECT G.岗位名称, D.职能部门名称, E.姓名, G.工号 FROM 岗位信息new G"
                                 " INNER JOIN 职能部门new D ON G.职能部门代号 = D.职能部门编号"
                                 " LEFT JOIN 员工档案 E ON G.工号 = E.工号 WHERE G.岗位代号 = ?",
                                 {post});
    Acting a;
    // The untouched Acting stands for the user's own post; a post not found is treated the same
    // way.
    if (rs.isEmpty() || rs.text(0, 3) == userCode)
        return a;
    a.own = false;
    a.holderName = rs.text(0, 2);
    a.holderCode = rs.text(0, 3);
    a.caption = "你现在的审批身份：" + rs.text(0, 1) + " " + rs.text(0, 0) + " " +
                (a.holderName.isEmpty() ? QStringLiteral(" ") : a.holderName);
    return a;
}

QString delegationNote(const QString& userName)
{
    return "由" + userName + "经授权代为审批";
}

// Take steps 1, 2 and 3, with 3 deciding, in a category that is not parallel. Agreeing at 1 opens
// 2, and so does disagreeing, because only a deciding step can reject. At 3 an agreement approves
// the project and a disagreement rejects it.
Outcome decide(Connection& c, const Verdict& v)
{
    Transaction t(c);
    const RecordSet rs = c.query("SELECT A.编号, A.序, A.决策, A.岗位, A.审批日期, P.审批日期, P.工程类别"
                                 " FROM 零星工程审批表 A INNER JOIN 零星工程立项记录 P ON A.编号 = P.立项编号 WHERE A.ID = ?",
                                 {v.stepId});
    // A step that no longer exists gives the same answer as one already decided.
    if (rs.isEmpty() || !rs.value(0, 4).isNull())
        return Outcome::AlreadyDecided;
    if (!rs.value(0, 5).isNull())
        return Outcome::Ended;
    const QString number = rs.text(0, 0), post = rs.text(0, 3), category = rs.text(0, 6);
    const int step = rs.value(0, 1).toInt();
    const bool deciding = rs.value(0, 2).toInt() != 0;
    // The posts are worked out again for the day of the verdict, since a delegation may have ended
    // after the inbox was read.
    const QStringList posts = approverPosts(c, v.userCode, v.at.date());
    if (!posts.contains(post))
        return Outcome::NotYours;

    const Acting acting = actingAs(c, post, v.userCode);
    QString opinion = v.opinion;
    if (v.agree && opinion.isEmpty())
        opinion = QStringLiteral("同意");
    if (!acting.own)
        opinion += "\r\n" + delegationNote(v.userName);
    // Stored with the delegation note the store adds: the whole must fit.
    requireFit({{QStringLiteral("审批意见"), opinion, QStringLiteral("零星工程审批表"), QStringLiteral("审批意见")}});
    // 审批人 is the post's holder and 经办人工号 the user who acted; they are the same person unless the
    // user acts for someone else. The order must match the placeholders, with the posts last for
    // the IN list.
    QVariantList values{acting.own ? QVariant(v.userName) : textOrNull(acting.holderName),
                        acting.own ? QVariant(v.userCode) : textOrNull(acting.holderCode),
                        v.at, v.agree ? 1 : 0, opinion, v.userCode, v.stepId};
    values += boundValues(posts);
    // Only a step still open and still addressed to one of the user's posts takes the verdict.
    if (c.execute("UPDATE 零星工程审批表 SET 审批人 = ?, 审批人工号 = ?, 审批日期 = ?, 同意 = ?, 审批意见 = ?, 经办人工号 = ?"
                  " WHERE ID = ? AND 审批日期 IS NULL AND 岗位 IN (" + placeholders(posts.size()) + ")",
                  values)
        != 1)
        return Outcome::AlreadyDecided;

    // An ended approval leaves no open step behind (a parallel step of a post the approver
    // also acts for, say): nobody could decide it any more.
    auto finish = [&](bool passed) {
        // Returns before commit(), as a project that ended meanwhile takes no verdict.
        if (!endApproval(c, number, passed, v.at))
            return Outcome::Ended;
        c.execute("DELETE FROM 零星工程审批表 WHERE 编号 = ? AND 审批日期 IS NULL", {number});
        t.commit();
        return passed ? Outcome::Approved : Outcome::Rejected;
    };
    // Tested before the parallel branch, so a deciding disagreement ends a parallel approval too,
    // whatever steps are still open.
    if (!v.agree && deciding)
        return finish(false);

    // The lowest ID wins when a category is stored twice; an unknown category counts as not
    // parallel.
    const RecordSet kind = c.query("SELECT 平行 FROM 零星工程项目类别 WHERE 类别 = ? ORDER BY ID", {category});
    const bool parallel = !kind.isEmpty() && kind.value(0, 0).toInt() != 0;
    if (parallel) {
        // An agreement counts the open steps of other people's posts; a disagreement every open step.
        QString sql = QStringLiteral("SELECT COUNT(*) FROM 零星工程审批表 WHERE 编号 = ? AND 审批日期 IS NULL");
        QVariantList params{number};
        if (v.agree) {
            sql += " AND 岗位 NOT IN (" + placeholders(posts.size()) + ")";
            params += boundValues(posts);
        }
        // Say the user holds posts A and B, both open, and C is decided. Agreeing at A counts 0
        // and approves, and finish() removes the step of B. Disagreeing at A without the deciding
        // right counts B and waits.
        if (c.scalar(sql, params).toInt() > 0) {
            t.commit();
            return Outcome::Waiting;
        }
        return finish(true);
    }
    if (v.agree && deciding)
        return finish(true);
    // Takes the next higher 序 rather than step + 1, so gaps do no harm: after 1 in a path of 1 and
    // 3 comes 3.
    const RecordSet next = c.query("SELECT 序, 部门, 岗位, 决策 FROM 零星工程审批路径 WHERE 编号 = ? AND 序 > ? ORDER BY 序",
                                   {number, step});
    if (next.isEmpty())
        return finish(true);
    // 审批日期 is not given, which leaves the new step open for its post.
    c.execute("INSERT INTO 零星工程审批表 (编号, 序, 部门, 岗位, 决策) VALUES (?, ?, ?, ?, ?)",
              {number, next.value(0, 0).toInt(), next.text(0, 1), next.text(0, 2), next.value(0, 3).toInt() != 0 ? 1 : 0});
    t.commit();
    return Outcome::NextStep;
}

bool saveOpinion(Connection& c, qint64 stepId, const QString& opinion)
{
    requireFit({{QStringLiteral("审批意见"), opinion, QStringLiteral("零星工程审批表"), QStringLiteral("审批意见")}});
    // An emptied opinion is stored as NULL. False means that no open step with this ID was left to
    // write to.
    return c.execute("UPDATE 零星工程审批表 SET 审批意见 = ? WHERE ID = ? AND 审批日期 IS NULL",
                     {textOrNull(opinion), stepId})
           == 1;
}

// Returns the new attachment's ID, or 0 when the step or the project's approval is closed.
qint64 addFile(Connection& c, qint64 stepId, const QString& name, const QByteArray& bytes)
{
    requireFit({{QStringLiteral("附件"), name, QStringLiteral("零星工程附件"), QStringLiteral("附件名称")}});
    Transaction t(c);
    const RecordSet rs = c.query("SELECT A.编号, A.序 FROM 零星工程审批表 A INNER JOIN 零星工程立项记录 P ON A.编号 = P.立项编号"
                                 " WHERE A.ID = ? AND A.审批日期 IS NULL AND P.审批日期 IS NULL",
                                 {stepId});
    if (rs.isEmpty())
        return 0;
    // Project number and 序 come from the step's row as read in this transaction, not from the
    // caller.
    const qint64 id = c.insert(QStringLiteral("零星工程附件"), {{QStringLiteral("编号"), rs.text(0, 0)},
                                                                {QStringLiteral("性质"), QStringLiteral("审批")},
                                                                {QStringLiteral("附件名称"), name},
                                                                {QStringLiteral("序"), rs.value(0, 1).toInt()},
                                                                {QStringLiteral("附件内容"), bytes}});
    t.commit();
    return id;
}

}

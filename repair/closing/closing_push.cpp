/*
 * Turns a closed order's data into a JSON text, posts it and sorts the answer into an outcome.
 * pushClosing has closingJson build the body, with plainAmount shaping the amounts. The outcome
 * starts as NotSent and changes once there is an answer or a failure; wherever it becomes Logged,
 * the body sent is written to the log beside the reason.
 */
#include "repair/closing/closing_push.h"
#include "platform/http.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "repair/repair_push.h"
#include <QStringList>

QString plainAmount(const QString& boxText)
{
    // Going through cents rounds the number to two decimals at most. The zeros go before the
    // point: "90.00" becomes "90." and then "90". The loop relies on centsText giving a point, or
    // the zeros of a whole amount would go too.
    QString t = vb::centsText(vb::toCents(vb::Val(boxText)));
    while (t.endsWith('0'))
        t.chop(1);
    if (t.endsWith('.'))
        t.chop(1);
    // A tiny negative amount can end as "-0", which is sent as plain "0".
    return t == "-0" ? QStringLiteral("0") : t;
}

QString closingJson(const ClosingMessage& m)
{
    // Worked out once, as the same total goes out under two keys.
    const QString total = plainAmount(m.total);
    const std::pair<const char*, QString> members[] = {
        {"order_sn", m.orderSn},
        {"orderStatus", QStringLiteral("已销单")},
        {"totalCost", total},
        {"finishTime", m.finishTime},
        {"faultCause", m.faultCause},
        {"process", m.process},
        {"wastage", m.wastage},
        {"isFinish", m.unfinished ? "1" : "0"},
        {"notFinishReason", m.notFinishReason},
        {"isSign", m.signedByRequester ? "1" : "0"},
        {"signMan", m.signMan},
        {"sureLabourCost", plainAmount(m.labour)},
        {"sureMaterialCost", plainAmount(m.material)},
        {"sureTotalCost", total},
        {"pjBook", m.pjBook},
        {"pj", m.pj},
        {"pjCode", m.pjCode},
        {"payManDetail", m.payManDetail},
        {"destoryMan", m.destoryMan},
        {"wxdw", m.contractor ? "2" : "1"},
        {"wxry_name", m.repairmanName},
        {"bxwz", m.ownPart ? "1" : "2"},
        {"wxlx", QStringLiteral("1")},
    };
    QStringList parts;
    for (const auto& [key, value] : members)
        parts << jsonString(QString::fromLatin1(key)) + ":" + jsonString(value);
    return "{" + parts.join(",") + "}";
}

ClosingPushOutcome pushClosing(const QString& url, const ClosingMessage& m, int timeoutMs)
{
    ClosingPushOutcome out;
    if (m.orderSn.isEmpty())
        return out;
    const QString body = closingJson(m);
    const HttpReply r = postJsonRequest(url, body, timeoutMs);
    const QString reply = QString::fromUtf8(r.body);
    if (!r.ok) {
        // Kept so that the result can be sent again; the closing itself stands.
        out.kind = ClosingPushOutcome::Logged;
        out.logFile = writePushLog(QStringLiteral("报修销单推送"), r.error, body);
        MsgBox(r.error, vbOKOnly);
        return out;
    }
    // A post that went through with an empty answer is neither logged nor told to the user.
    if (reply.isEmpty()) {
        out.kind = ClosingPushOutcome::NoReply;
        return out;
    }
    if (replyIsSuccess(reply)) {
        out.kind = ClosingPushOutcome::Confirmed;
        return out;
    }
    // Unlike a failed transport, a reply that is no success is only logged, with no message.
    out.kind = ClosingPushOutcome::Logged;
    out.logFile = writePushLog(QStringLiteral("报修销单推送"), reply, body);
    return out;
}

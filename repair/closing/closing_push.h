#pragma once
// Sending a closed order's result back to the outside repair platform: the JSON message (keys
// in the platform's order, every value a string), the post with a time-out, the reply check and
// the log of a reply that does not confirm success.
#include <QString>

struct ClosingMessage {
    QString orderSn;            // the platform's order number
    QString finishTime, faultCause, process, wastage;
    bool unfinished = false;    // sent as "isFinish":"1" (the platform's meaning of the flag)
    QString notFinishReason;
    bool signedByRequester = false;
    QString signMan;
    QString labour, material, total;   // amounts as the boxes show them
    QString pjBook, pj, pjCode, payManDetail, destoryMan;
    bool contractor = false;    // done by the maintenance contractor
    QString repairmanName;      // the contractor's or the worker's name
    bool ownPart = false;       // 报修部位 holds "自用部位"
};

// "90.00" → "90", "12.50" → "12.5": the number at the start of the text, no trailing zeros.
QString plainAmount(const QString& boxText);
QString closingJson(const ClosingMessage& m);

struct ClosingPushOutcome {
    enum Kind { NotSent, Confirmed, NoReply, Logged } kind = NotSent;
    QString logFile;
};
// Posts the message when the order came from the platform (orderSn not empty). A reply that
// does not confirm success, or a failed transport, is written to a "报修销单推送…" log.
ClosingPushOutcome pushClosing(const QString& url, const ClosingMessage& m, int timeoutMs = 30000);

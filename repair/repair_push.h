#pragma once
// Announcing a new repair order to the outside repair platform: the JSON message (keys in the
// platform's order, every value a string), the post with a time-out, the reply check and the
// failure log under the program folder.
#include <QString>

class Connection;

// A JSON string literal with the escapes of RFC 8259 (quote, reverse solidus, control
// characters), quotes included.
QString jsonString(const QString& value);

struct NewOrderMessage {
    QString taskNumber;     // 编号
    QString glcDh;          // 管理处
    QString orderMan;       // 报修人
    QString address;        // 地址
    QString telephone;      // 联系电话 as the editor shows it
    QString orderTime;      // 预约时间 as the list shows it
    QString receiveMan;     // 接待人
    QString repairContent;  // 报修内容
    QString roomId;         // S_ID of the requester's household, or empty
};

// {"taskNumber":"…","glcDh":"…","orderStatus":"未销单",…,"roomId":"…"} with no blanks.
QString newOrderJson(const NewOrderMessage& m);
// The same message with the requester's name, address and telephone blanked, for the log.
QString newOrderJsonForLog(const NewOrderMessage& m);

// The reply counts as success when one of its comma-separated pieces holds both "true" and
// "success" (case as written).
bool replyIsSuccess(const QString& reply);
// The platform's order number: the string value of "pay_order_sn" when the reply is a JSON
// object, else the text after the first ":" of the first piece naming it, without quotes,
// blanks and a closing brace. Empty when none, or when it is no plausible number (control
// characters, longer than 50).
QString replyOrderNumber(const QString& reply);

// Writes (appends to) <AppPath>/<folder>/<folder>yyyyMMddHHmmss.Log: the reply, two empty lines,
// the message, lines ended by CR LF; folder and file readable by their owner only.
QString writePushLog(const QString& folder, const QString& reply, const QString& message);

struct PushOutcome {
    enum Kind { NotSent, Stored, NoNumber, Failed } kind = NotSent;
    QString orderNumber;   // the platform's number stored on the order
    QString logFile;       // the log written for a failure
};

// Posts a new order to `url` and stores the platform's number on the order `m.taskNumber`
// (the number captured before posting, whatever the windows do meanwhile). Nothing is sent
// to an empty address. A failure is logged and reported ("报修推送失败，可能是服务器没有工作！"
// for a reply without success, the transport's reason otherwise).
PushOutcome pushNewOrder(Connection& c, const QString& url, const NewOrderMessage& m, int timeoutMs = 30000);

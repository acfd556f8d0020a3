/*
 * Carries a repair order to an outside platform over HTTP and brings back the number the platform
 * gives it. An order row becomes a NewOrderMessage, buildJson() writes that as text, and
 * pushNewOrder() posts it and judges the answer in steps: transport first, then the success words,
 * then the order number. Failing either of the first two leads to a log file and a message box,
 * while a missing number just gives the outcome NoNumber. The posted text and the masked text for
 * the log come from the same function, so their layout cannot drift apart.
 */
#include "repair/repair_push.h"
#include "repair/order_store.h"
#include "repair/lookups.h"
#include "repair/order_list.h"
#include "platform/apppath.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/http.h"
#include "platform/msgbox.h"
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

NewOrderMessage newOrderMessage(Connection& c, const OrderRow& order)
{
    NewOrderMessage m;
    m.taskNumber = order.number;
    m.glcDh = order.office;
    m.orderMan = order.requester;
    m.address = order.address;
    m.telephone = order.phone;
    m.orderTime = orderListTime(order.appointment);
    m.receiveMan = order.receptionist;
    m.repairContent = order.content;
    // An owner id of nothing but blanks skips the lookup; roomId then stays empty and still goes
    // out as an empty string.
    if (!order.ownerId.trimmed().isEmpty())
        m.roomId = RepairLookups::roomOfOwner(c, order.ownerId);
    return m;
}

QString jsonString(const QString& value)
{
    QString out;
    out.reserve(value.size() + 2);
    out += '"';
    // The loop goes by UTF-16 units, so Chinese text passes unescaped and a character outside the
    // basic plane passes as its two surrogates.
    for (const QChar ch : value) {
        switch (ch.unicode()) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (ch.unicode() < 0x20)
                out += QString("\\u%1").arg(ch.unicode(), 4, 16, QChar('0'));
            else
                out += ch;
        }
    }
    out += '"';
    return out;
}

namespace {
QString buildJson(const NewOrderMessage& m, bool forLog)
{
    // An empty value stays empty instead of turning into a star, so the log still shows that the
    // field was not filled in.
    auto masked = [forLog](const QString& v) { return forLog && !v.isEmpty() ? QStringLiteral("*") : v; };
    // A plain array keeps the keys in this order; a QJsonObject would sort them by name.
    // orderStatus and orderInterval are fixed here and do not depend on the order.
    const std::pair<const char*, QString> pairs[] = {
        {"taskNumber", m.taskNumber},
        {"glcDh", m.glcDh},
        {"orderStatus", QStringLiteral("未销单")},
        {"orderMan", masked(m.orderMan)},
        {"address", masked(m.address)},
        {"telephone", masked(m.telephone)},
        {"orderTime", m.orderTime},
        {"orderInterval", QString()},
        {"receiveMan", m.receiveMan},
        {"repairContent", m.repairContent},
        {"roomId", m.roomId},
    };
    QStringList parts;
    for (const auto& [key, value] : pairs)
        parts << jsonString(QString::fromLatin1(key)) + ":" + jsonString(value);
    return "{" + parts.join(",") + "}";
}
}

QString newOrderJson(const NewOrderMessage& m) { return buildJson(m, false); }
QString newOrderJsonForLog(const NewOrderMessage& m) { return buildJson(m, true); }

// Both words must stand in one piece: {"success":true,"code":1} passes on its first piece, while
// {"msg":"success","ok":true} fails because the comma parts them.
bool replyIsSuccess(const QString& reply)
{
    for (const QString& piece : reply.split(','))
        if (piece.contains("true") && piece.contains("success"))
            return true;
    return false;
}

QString replyOrderNumber(const QString& reply)
{
    QString number;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8());
    if (doc.isObject() && doc.object().contains("pay_order_sn")) {
        const QJsonValue v = doc.object().value("pay_order_sn");
        // toString() is empty for a JSON number, so a number goes through qint64. That also writes
        // 1234567 in full, where the default format for a double would give 1.23457e+06.
        number = v.isDouble() ? QString::number(qint64(v.toDouble())) : v.toString();
    } else {
        // Reached when the reply is no JSON object or lacks the key at its top level. From
        // {pay_order_sn:"A12"} the text after the colon is "A12"}, which loses its quotes, then
        // the brace, and ends as A12.
        for (const QString& piece : reply.split(',')) {
            if (!piece.contains("pay_order_sn"))
                continue;
            const int colon = piece.indexOf(':');
            number = colon < 0 ? QString() : piece.mid(colon + 1);
            number.remove('"');
            number = number.trimmed();
            while (number.endsWith('}'))
                number.chop(1);
            number = number.trimmed();
            break;
        }
    }
    // These checks cover both ways of reading the number. An empty result makes pushNewOrder()
    // report NoNumber and leave the order untouched.
    if (number.size() > 50)
        return QString();
    for (const QChar ch : number)
        if (ch.unicode() < 0x20 || ch == QChar(0x7f))
            return QString();
    return number;
}

QString writePushLog(const QString& folder, const QString& reply, const QString& message)
{
    const QString dir = AppFolder(folder);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString path = dir + "/" + folder + Clock::now().toString("yyyyMMddHHmmss") + ".Log";
    QFile f(path);
    // Two failures in the same second share the file: the second is added, not lost.
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // Access is narrowed before the text is written, so the content never sits in a file with
        // wider rights.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        f.write((reply + "\r\n\r\n\r\n" + message + "\r\n").toUtf8());
        f.close();
    }
    return path;
}

PushOutcome pushNewOrder(Connection& c, const QString& url, const NewOrderMessage& m, int timeoutMs)
{
    PushOutcome out;
    if (url.trimmed().isEmpty())
        return out;
    const QString body = newOrderJson(m);
    const HttpReply r = postJsonRequest(url, body, timeoutMs);
    const QString reply = QString::fromUtf8(r.body);
    if (!r.ok) {
        out.kind = PushOutcome::Failed;
        out.logFile = writePushLog(QStringLiteral("报修推送"), r.error + (reply.isEmpty() ? QString() : "\r\n" + reply),
                                   newOrderJsonForLog(m));
        MsgBox(QStringLiteral("报修推送失败：") + r.error, vbOKOnly | vbInformation, QStringLiteral("系统提示"));
        return out;
    }
    if (reply.isEmpty())
        return out;
    if (!replyIsSuccess(reply)) {
        out.kind = PushOutcome::Failed;
        out.logFile = writePushLog(QStringLiteral("报修推送"), reply, newOrderJsonForLog(m));
        MsgBox(QStringLiteral("报修推送失败，可能是服务器没有工作！"), vbOKOnly | vbInformation, QStringLiteral("系统提示"));
        return out;
    }
    out.orderNumber = replyOrderNumber(reply);
    if (out.orderNumber.isEmpty()) {
        out.kind = PushOutcome::NoNumber;
        return out;
    }
    // The number goes to the order named in the message, and the outcome becomes Stored after this
    // call has returned.
    OrderStore::setPlatformNumber(c, m.taskNumber, out.orderNumber);
    out.kind = PushOutcome::Stored;
    return out;
}

/*
 * Sends a JSON text by HTTP POST and blocks the caller in a local event loop until the reply
 * finishes or is aborted. PostJson builds on postJsonRequest: it turns a failed reply into a
 * message box and a good one into the form the mode asks for.
 */
#include "platform/http.h"
#include "platform/gbk.h"
#include "platform/msgbox.h"
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

HttpReply postJsonRequest(const QString& url, const QString& body, int timeoutMs)
{
    HttpReply r;
    const QUrl u(url.trimmed());
    if (!u.isValid() || (u.scheme() != "http" && u.scheme() != "https") || u.host().isEmpty()) {
        r.error = QStringLiteral("无效的地址：") + url;
        return r;
    }
    QNetworkAccessManager nam;
    QNetworkRequest req(u);
    const QByteArray bytes = body.toUtf8();
    req.setRawHeader("CONTENT-TYPE", "application/json");
    req.setHeader(QNetworkRequest::ContentLengthHeader, bytes.size());
    req.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = nam.post(req, bytes);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer guard;
    guard.setSingleShot(true);
    // Aborting also makes the reply emit finished, which ends the loop. With a timeoutMs of 30000
    // this total limit falls at 31000 ms, after the request's own transfer timeout has had its
    // chance.
    QObject::connect(&guard, &QTimer::timeout, reply, &QNetworkReply::abort);
    guard.start(timeoutMs + 1000);
    // A reply that has already finished would not emit the signal again, and the loop would wait
    // for nothing.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.body = reply->readAll();
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError) {
        r.error = QStringLiteral("请求超时");
    } else if (reply->error() != QNetworkReply::NoError && r.status == 0) {
        r.error = reply->errorString();
    } else if (r.status < 200 || r.status > 299) {
        r.error = QStringLiteral("服务器返回状态 %1").arg(r.status);
    } else {
        r.ok = true;
    }
    reply->deleteLater();
    return r;
}

QVariant PostJson(const QString& url, const QString& body, int mode, int timeoutMs)
{
    const HttpReply r = postJsonRequest(url, body, timeoutMs);
    if (!r.ok) {
        MsgBox(r.error);
        // An empty string whatever the mode, so a mode 2 caller gets a QString here and a
        // QByteArray on success.
        return QString();
    }
    switch (mode) {
    case 1: return QString::fromUtf8(r.body);
    case 2: return r.body;
    case 3: return BytesToBstr(r.body);
    default: return QString();
    }
}

QString BytesToBstr(const QByteArray& bytes) { return Gbk::decode(bytes); }

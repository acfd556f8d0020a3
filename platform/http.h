#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

struct HttpReply {
    bool ok = false;          // transport worked and the status was 2xx
    int status = 0;           // HTTP status, 0 when none arrived
    QByteArray body;
    QString error;            // why it failed (no credentials in it)
};

// Posts a JSON text as UTF-8 with "CONTENT-TYPE: application/json" and its byte length,
// waiting in a local event loop (paint and timer events run, user input to the windows
// does not) up to timeoutMs.
HttpReply postJsonRequest(const QString& url, const QString& body, int timeoutMs = 30000);

// The windows' call: mode 1 reply text, 2 reply bytes, 3 reply bytes read as GBK, other
// modes the empty text. Failures (transport, time-out, non-2xx) show one message with the
// reason and give the empty text.
QVariant PostJson(const QString& url, const QString& body, int mode = 1, int timeoutMs = 30000);

// Double-byte reply bytes in the legacy code page to text.
QString BytesToBstr(const QByteArray& bytes);

/*
 * Lets an HTTP client be tested against a local socket. Each connection gathers bytes until a
 * whole request is there, records its body, then sends the configured answer and closes. The work
 * runs in signal handlers, so an event loop must be running.
 */
#pragma once
// The outside repair platform in tests: a one-route HTTP server on 127.0.0.1.
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// A one-route HTTP server on 127.0.0.1: answers every POST with the set status and body, or
// keeps silent (time-out).
class FakePlatform : public QObject {
public:
    FakePlatform()
    {
        // Port 0 lets the system pick a free port, which url() reports.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                auto* buffer = new QByteArray;
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    *buffer += s->readAll();
                    const int end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    const QByteArray head = buffer->left(end);
                    int length = 0;
                    // Splitting at '\n' leaves a '\r' that trimmed() removes; "content-length:" is
                    // 15 characters long.
                    for (const QByteArray& line : head.split('\n'))
                        if (line.toLower().startsWith("content-length:"))
                            length = line.mid(15).trimmed().toInt();
                    // The body may arrive later than the head: a 100-byte head with length 20
                    // waits for 124 bytes, 4 of them the separator.
                    if (buffer->size() < end + 4 + length)
                        return;
                    // Stored before the silent check, so an unanswered request is recorded too.
                    bodies << QString::fromUtf8(buffer->mid(end + 4, length));
                    if (silent)
                        return;
                    // Content-Length must count UTF-8 bytes, not characters.
                    const QByteArray out = reply.toUtf8();
                    s->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\nContent-Length: "
                             + QByteArray::number(out.size()) + "\r\nConnection: close\r\n\r\n" + out);
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
                    delete buffer;
                    s->deleteLater();
                });
            }
        });
    }
    QString url() const { return QString("http://127.0.0.1:%1/repair/new").arg(server.serverPort()); }
    QTcpServer server;
    int status = 200;
    QString reply;
    bool silent = false;
    QStringList bodies;
};

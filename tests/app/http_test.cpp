/*
 * Checks PostJson against a small HTTP server inside the test process, and BytesToBstr directly on
 * byte strings. A test sets the stub's status, reply or silence first, calls PostJson, then reads
 * back the recorded request, the request count and the messages the dialogs collected. The stub's
 * slots run on the test's own thread, so it can answer only while events are processed during the
 * call.
 */
#include "platform/gbk.h"
#include "platform/http.h"
#include "support/db_fixture.h"
#include <QTcpServer>
#include <QTcpSocket>

namespace {
// A one-request-at-a-time HTTP server on 127.0.0.1 that records what it got.
class StubServer : public QObject {
public:
    int status = 200;
    QByteArray reply;
    bool silent = false;   // never answers
    QByteArray request;    // the last request as received (head and body)
    int requests = 0;

    StubServer()
    {
        // No port is given, so the system picks a free one; url() must therefore ask the server
        // for it.
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied.
            while (QTcpSocket* s = server.nextPendingConnection()) {
                // A request may arrive in pieces; each connection gathers its own until the
                // disconnected handler frees them.
                auto* buffer = new QByteArray;
                connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
                    buffer->append(s->readAll());
                    const int end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    // Without the header this is 0, and the request counts as complete once its
                    // head has ended.
                    const int length = header(buffer->left(end), "content-length").toInt();
                    // The 4 is the blank line's "\r\n\r\n": a head of 100 bytes with a length of 2
                    // needs 106.
                    if (buffer->size() < end + 4 + length)
                        return;
                    request = *buffer;
                    ++requests;
                    // A silent request is already recorded and counted here, which the timeout
                    // check relies on.
                    if (silent)
                        return;
                    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: "
                        + QByteArray::number(reply.size()) + "\r\nConnection: close\r\n\r\n" + reply;
                    s->write(out);
                    // Closes only after the bytes just written have gone out.
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
                    delete buffer;
                    s->deleteLater();
                });
            }
        });
    }
    QString url() const { return QString("http://127.0.0.1:%1/push").arg(server.serverPort()); }
    // The name must be given in lower case, since only the line's side is lowered. The first match
    // wins; trimming drops the "\r" left by the split.
    static QByteArray header(const QByteArray& head, const QByteArray& name)
    {
        for (const QByteArray& line : head.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name)
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
    // Shows a header sent twice, which header() would hide.
    int headerCount(const QByteArray& name) const
    {
        int n = 0;
        const QByteArray head = request.left(request.indexOf("\r\n\r\n"));
        for (const QByteArray& line : head.split('\n'))
            if (line.indexOf(':') > 0 && line.left(line.indexOf(':')).trimmed().toLower() == name)
                ++n;
        return n;
    }
    QByteArray body() const { return request.mid(request.indexOf("\r\n\r\n") + 4); }
    QTcpServer server;
};
}

class PostJsonTest : public UiTest {};

TEST_F(PostJsonTest, BodyGoesOutAsUtf8WithItsByteLength)
{
    StubServer s;
    s.reply = QString("{\"success\":true,\"pay_order_sn\":\"单号1\"}").toUtf8();
    const QString body = "{\"repairContent\":\"厨房水管漏水\",\"address\":\"翠湖路88号\"}";
    const QVariant r = PostJson(s.url(), body, 1, 5000);
    EXPECT_EQ(r.toString(), QString::fromUtf8(s.reply));
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join('|').toStdString();
    EXPECT_TRUE(s.request.startsWith("POST /push HTTP/1.1\r\n"));
    EXPECT_EQ(s.body(), body.toUtf8());
    const QByteArray head = s.request.left(s.request.indexOf("\r\n\r\n"));
    EXPECT_EQ(StubServer::header(head, "content-length").toInt(), body.toUtf8().size());
    // Keeps the length check meaningful: the ten Chinese characters take three bytes each, so the
    // byte length exceeds the character count by 20.
    EXPECT_NE(body.toUtf8().size(), body.size());
    EXPECT_EQ(StubServer::header(head, "content-type"), "application/json");
    EXPECT_EQ(s.headerCount("content-type"), 1);
    EXPECT_EQ(s.headerCount("content-length"), 1);
}

TEST_F(PostJsonTest, ReplyModes)
{
    StubServer s;
    s.reply = Gbk::encode("成功A");
    EXPECT_EQ(PostJson(s.url(), "{}", 2, 5000).toByteArray(), s.reply);
    EXPECT_EQ(PostJson(s.url(), "{}", 3, 5000).toString(), "成功A");
    s.reply = QString("成功").toUtf8();
    EXPECT_EQ(PostJson(s.url(), "{}", 1, 5000).toString(), "成功");
    // These modes return nothing, yet the request must still go out.
    for (int mode : {0, 4}) {
        const int before = s.requests;
        EXPECT_EQ(PostJson(s.url(), "{}", mode, 5000).toString(), QString()) << mode;
        EXPECT_EQ(s.requests, before + 1) << mode;   // the post was made
    }
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(PostJsonTest, FailuresGiveOneMessageAndAnEmptyResult)
{
    StubServer s;
    s.status = 500;
    s.reply = "<html>error</html>";
    EXPECT_EQ(PostJson(s.url(), "{}", 1, 5000).toString(), QString());
    EXPECT_EQ(dialogs->texts(), QStringList{"服务器返回状态 500"});
    EXPECT_EQ(dialogs->messages[0].flags, vbOKOnly);

    dialogs->clear();
    s.status = 200;
    s.silent = true;
    // The short limit of 300 keeps the wait for the silent stub brief.
    EXPECT_EQ(PostJson(s.url(), "{}", 1, 300).toString(), QString());
    EXPECT_EQ(dialogs->texts(), QStringList{"请求超时"});
    // One request for the status 500 and one for the timeout: neither failure was retried.
    EXPECT_EQ(s.requests, 2);

    // Nobody listens on a port just given up.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    dialogs->clear();
    EXPECT_EQ(PostJson(QString("http://127.0.0.1:%1/").arg(port), "{}", 1, 5000).toString(), QString());
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_FALSE(dialogs->messages[0].text.isEmpty());

    dialogs->clear();
    EXPECT_EQ(PostJson("ftp://127.0.0.1/x", "{}", 1, 5000).toString(), QString());
    EXPECT_EQ(dialogs->texts(), QStringList{"无效的地址：ftp://127.0.0.1/x"});
}

TEST(BytesToBstr, DoubleByteCodes)
{
    // 41 stands alone as "A", while C4 leads a pair with E3.
    EXPECT_EQ(BytesToBstr(QByteArray::fromHex("41C4E3")), QString("A你"));
    EXPECT_EQ(BytesToBstr(QByteArray::fromHex("D7A2CFFA")), QString("注销"));
    EXPECT_EQ(BytesToBstr(QByteArray()), QString());
    // A reply cut after a lead byte keeps what came before it.
    EXPECT_TRUE(BytesToBstr(QByteArray::fromHex("41C4")).startsWith("A"));
}

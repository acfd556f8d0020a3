/*
 * Exercises the push that tells an outside platform about a newly saved repair request. The first
 * two tests call the message and reply functions alone; the others go through the reception
 * window, with the configured address pointing at a fake platform or at a port where nobody
 * listens. Each window test opens the window before setUrl, saves a request through the editor,
 * then compares what the platform received with the stored order, the dialogs shown and the log
 * folder.
 */
#include "../reception_fixture.h"
#include "platform/apppath.h"
#include "repair/repair_push.h"
#include "../fake_platform.h"
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// The platform is a member, and the test framework builds a new fixture for each test, so the
// bodies counted are those of one test.
class PushTest : public ReceptionTest {
protected:
    // The window is already open when a test changes the address, so its activation is run again
    // by hand after the table is updated.
    void setUrl(const QString& url)
    {
        gConn.execute("UPDATE 系统设置表 SET 值 = ? WHERE 名称 = ?", {url, QString("新增报修推送接口URL")});
        w->Form_Activate();
    }
    // Saves a new request through the editor and gives its number.
    QString saveRequest()
    {
        ui::press(w->requestPanel->newButton);
        pickAddress("@10101 100001");
        // The quotes and the bare line break matter to the message: the success test expects the
        // quotes back unchanged and the break sent as "\r\n".
        typeInto(w->requestPanel->contentBox, "窗户玻璃\"裂了\"\n请带工具");
        typeInto(w->requestPanel->appointmentBox, "2026-12-14 09:30");
        ui::press(w->requestPanel->saveButton);
        return w->requestPanel->numberBox->text();
    }
    // A folder that doesn't exist gives an empty list, so this also serves where nothing was ever
    // logged.
    QStringList logFiles() const { return QDir(AppPath() + "/报修推送").entryList({"*.Log"}); }
    FakePlatform platform;
};
}

TEST(PushMessage, KeysInOrderEveryValueAnEscapedString)
{
    NewOrderMessage m;
    m.taskNumber = "00000010";
    m.glcDh = "01";
    m.orderMan = "张\"三\"";
    m.address = "C:\\路";
    // An empty value must still be sent as "", and so must orderInterval, which is not set here at
    // all.
    m.telephone = "";
    m.orderTime = "2026/12/14 09:30";
    m.receiveMan = "王建国";
    m.repairContent = "第一行\r\n第二行\t\x01";
    m.roomId = "10101";
    const QString json = newOrderJson(m);
    EXPECT_EQ(json, QString::fromUtf8(
        "{\"taskNumber\":\"00000010\",\"glcDh\":\"01\",\"orderStatus\":\"未销单\",\"orderMan\":\"张\\\"三\\\"\","
        "\"address\":\"C:\\\\路\",\"telephone\":\"\",\"orderTime\":\"2026/12/14 09:30\",\"orderInterval\":\"\","
        "\"receiveMan\":\"王建国\",\"repairContent\":\"第一行\\r\\n第二行\\t\\u0001\",\"roomId\":\"10101\"}"));
    // Reading the text back with Qt's own parser shows that the escapes restore the original
    // content, not just that they match the literal above.
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &err);
    ASSERT_EQ(err.error, QJsonParseError::NoError);
    EXPECT_EQ(doc.object().value("repairContent").toString(), m.repairContent);
    // The log keeps what support needs, not the requester's name, address and telephone.
    const QString logged = newOrderJsonForLog(m);
    // The two fragments come from orderMan and address. The task number has to stay, so that a log
    // entry can be traced to its order.
    EXPECT_FALSE(logged.contains("张"));
    EXPECT_FALSE(logged.contains("C:"));
    EXPECT_TRUE(logged.contains("00000010"));
}

TEST(PushReply, SuccessAndOrderNumber)
{
    struct Case {
        const char* reply;
        bool success;
        const char* number;
    };
    // Replies are matched leniently, not parsed as strict JSON: the third row is no JSON at all
    // and still counts. The unquoted word true must be the value of success, so "TRUE" in quotes,
    // true standing before success, and a true inside msg all fail. A number holding a control
    // character gives an empty one; bare digits are accepted.
    const Case cases[] = {
        {"{\"success\":true,\"pay_order_sn\":\"P20261213001\"}", true, "P20261213001"},
        {"{\"pay_order_sn\":\"P7\",\"success\":true}", true, "P7"},
        {"success=true, pay_order_sn: P8 }", true, "P8"},
        {"{\"success\":true}", true, ""},
        {"{\"success\":\"TRUE\"}", false, ""},
        {"true,success", false, ""},
        {"{\"success\":false,\"msg\":\"true\"}", false, ""},
        {"{\"success\":true,\"pay_order_sn\":\"x\\u0007y\"}", true, ""},
        {"{\"success\":true,\"pay_order_sn\":1234567}", true, "1234567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        const QString reply = QString::fromUtf8(c.reply);
        EXPECT_EQ(replyIsSuccess(reply), c.success);
        if (c.success) {
            EXPECT_EQ(replyOrderNumber(reply), QString::fromUtf8(c.number));
        }
    }
}

TEST_F(PushTest, SuccessStoresThePlatformNumberOnTheSavedOrder)
{
    open();
    setUrl(platform.url());
    platform.reply = "{\"success\":true,\"pay_order_sn\":\"SV-778\"}";
    const QString number = saveRequest();
    ASSERT_EQ(number, "00000010");
    // Stops here when nothing arrived, because the next line indexes the first body.
    ASSERT_EQ(platform.bodies.size(), 1);
    const QJsonObject sent = QJsonDocument::fromJson(platform.bodies[0].toUtf8()).object();
    EXPECT_EQ(sent.value("taskNumber").toString(), number);
    EXPECT_EQ(sent.value("glcDh").toString(), "01");
    EXPECT_EQ(sent.value("orderMan").toString(), "张晓明");
    EXPECT_EQ(sent.value("address").toString(), "翠湖花园1幢101室");
    EXPECT_EQ(sent.value("telephone").toString(), "0571-86001101 13905710001");
    EXPECT_EQ(sent.value("orderTime").toString(), "2026/12/14 09:30");
    EXPECT_EQ(sent.value("receiveMan").toString(), "王建国");
    EXPECT_EQ(sent.value("repairContent").toString(), "窗户玻璃\"裂了\"\r\n请带工具");
    EXPECT_EQ(sent.value("roomId").toString(), "10101");
    EXPECT_EQ(order(number).text(0, "Solvik报修单编号"), "SV-778");
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_TRUE(logFiles().isEmpty());
    // Editing makes no push.
    typeInto(w->requestPanel->contentBox, "改了");
    // The same order is still in the editor, so this save is an update and the count stays at 1.
    ui::press(w->requestPanel->saveButton);
    EXPECT_EQ(platform.bodies.size(), 1);
}

TEST_F(PushTest, FailuresAreLoggedAndReported)
{
    open();
    struct Case {
        const char* name;
        int status;
        const char* reply;
        bool silent;
        bool unreachable;
        const char* message;
    };
    const Case cases[] = {
        {"failure reply", 200, "{\"success\":false,\"msg\":\"busy\"}", false, false, "报修推送失败，可能是服务器没有工作！"},
        {"server error", 500, "oops", false, false, "报修推送失败：服务器返回状态 500"},
        {"time-out", 200, "", true, false, "报修推送失败：请求超时"},
        {"unreachable", 200, "", false, true, nullptr},
    };
    // Kept because the loop overwrites the window's limit for the silent case.
    const int usualLimit = w->pushTimeoutMs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case expects the same file name, so a log left by the previous case would spoil
        // the checks of the content.
        QDir(AppPath() + "/报修推送").removeRecursively();
        dialogs->clear();
        platform.status = c.status;
        platform.reply = QString::fromUtf8(c.reply);
        platform.silent = c.silent;
        // Only the silent server waits out a limit; a loaded machine must not turn an answer into one.
        w->pushTimeoutMs = c.silent ? 400 : usualLimit;
        if (c.unreachable) {
            // Port 0 lets the system choose a free port; once the server is closed, nothing
            // listens there and the connection fails.
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost, 0);
            const quint16 port = closed.serverPort();
            closed.close();
            setUrl(QString("http://127.0.0.1:%1/x").arg(port));
        } else {
            setUrl(platform.url());
        }
        const QString number = saveRequest();
        // The order stays stored and listed, without a platform number.
        EXPECT_EQ(order(number).count(), 1);
        EXPECT_TRUE(order(number).isNull(0, "Solvik报修单编号"));
        EXPECT_EQ(rowOf(number), w->workList->Rows() - 1);
        ASSERT_EQ(dialogs->messages.size(), 1);
        // The unreachable case has no message of its own: only the prefix is compared, so the
        // wording of the connection error is left open.
        if (c.message)
            EXPECT_EQ(dialogs->messages[0].text, QString::fromUtf8(c.message));
        else
            EXPECT_TRUE(dialogs->messages[0].text.startsWith("报修推送失败："));
        EXPECT_EQ(dialogs->messages[0].title, "系统提示");
        const QStringList logs = logFiles();
        ASSERT_EQ(logs.size(), 1);
        // The name ends in the date and time to the second: 2026-12-13 10:00:00 gives
        // 20261213100000. The check depends on the clock standing at that moment.
        EXPECT_EQ(logs[0], "报修推送20261213100000.Log");
        QFile f(AppPath() + "/报修推送/" + logs[0]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.contains("\r\n\r\n\r\n{\"taskNumber\":\"" + number + "\""));
        EXPECT_FALSE(text.contains("张晓明"));
        // With an empty reply, as in the last two cases, there is no text to look for.
        if (c.reply[0] && !c.silent) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.reply)));
        }
        EXPECT_EQ(f.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    }
}

// Both failures get the same file name, so the second must be added to the log without replacing
// the first.
TEST_F(PushTest, TwoFailuresInOneSecondShareOneLog)
{
    open();
    setUrl(platform.url());
    platform.reply = "{\"success\":false}";
    saveRequest();
    saveRequest();
    ASSERT_EQ(logFiles().size(), 1);
    QFile f(AppPath() + "/报修推送/" + logFiles()[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("00000010"));
    EXPECT_TRUE(text.contains("00000011"));
}

// An empty address turns the push off without a word, while a scheme that isn't accepted is
// reported as a failure. The first save leaves no message, so the single one counted at the end
// belongs to the second.
TEST_F(PushTest, NothingIsSentWithoutAnAddressOrToAnotherScheme)
{
    open();
    setUrl("");
    saveRequest();
    EXPECT_TRUE(platform.bodies.isEmpty());
    EXPECT_TRUE(dialogs->messages.isEmpty());
    setUrl("file:///etc/passwd");
    saveRequest();
    EXPECT_TRUE(platform.bodies.isEmpty());
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages[0].text.startsWith("报修推送失败："));
}

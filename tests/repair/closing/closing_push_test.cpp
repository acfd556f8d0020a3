/*
 * Checks the message that reports a closed order to the platform and what becomes of the reply.
 * closingJson is first compared with an exact text; pushClosing then sends the same sample to a
 * FakePlatform, which keeps the bodies it receives and answers with the reply the test sets. The
 * outcome returned tells whether the reply confirmed the closing, was logged, was empty, or
 * whether nothing was sent.
 */
#include "../fake_platform.h"
#include "platform/apppath.h"
#include "repair/closing/closing_push.h"
#include "support/db_fixture.h"
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// The fault holds quotes and a line break to exercise the escaping, and the three sums end in
// zeros that the JSON drops.
ClosingMessage sample()
{
    ClosingMessage m;
    m.orderSn = "SV20261213001";
    m.finishTime = "2026-12-13 16:30";
    m.faultCause = "地漏\"堵塞\"\r\n积水";
    m.process = "疏通地漏";
    m.wastage = "水龙头[1]";
    m.unfinished = true;
    m.notFinishReason = "待配件";
    m.signedByRequester = true;
    m.signMan = "孙浩";
    m.labour = "90.00";
    m.material = "12.50";
    m.total = "102.50";
    m.pjBook = "PJ2026001 服务业发票";
    m.pj = "00108803";
    m.pjCode = "A1|A2";
    m.payManDetail = "翠湖花园3幢101室 孙浩";
    m.destoryMan = "王建国";
    m.repairmanName = "陈静";
    m.ownPart = true;
    return m;
}

class ClosingPushTest : public UiTest {
protected:
    QStringList logs() const { return QDir(AppPath() + "/报修销单推送").entryList({"*.Log"}); }
    FakePlatform platform;
};
}

TEST(ClosingPushMessage, MembersInThePlatformsOrderAsStrings)
{
    const QString json = closingJson(sample());
    // Compared as text, because a parsed QJsonObject no longer shows the order of its members. The
    // total 102.50 goes out as "102.5" in both totalCost and sureTotalCost. isFinish follows the
    // unfinished flag, so its "1" here means not finished.
    EXPECT_EQ(json,
              "{\"order_sn\":\"SV20261213001\",\"orderStatus\":\"已销单\",\"totalCost\":\"102.5\","
              "\"finishTime\":\"2026-12-13 16:30\",\"faultCause\":\"地漏\\\"堵塞\\\"\\r\\n积水\",\"process\":\"疏通地漏\","
              "\"wastage\":\"水龙头[1]\",\"isFinish\":\"1\",\"notFinishReason\":\"待配件\",\"isSign\":\"1\",\"signMan\":\"孙浩\","
              "\"sureLabourCost\":\"90\",\"sureMaterialCost\":\"12.5\",\"sureTotalCost\":\"102.5\","
              "\"pjBook\":\"PJ2026001 服务业发票\",\"pj\":\"00108803\",\"pjCode\":\"A1|A2\","
              "\"payManDetail\":\"翠湖花园3幢101室 孙浩\",\"destoryMan\":\"王建国\",\"wxdw\":\"1\",\"wxry_name\":\"陈静\","
              "\"bxwz\":\"1\",\"wxlx\":\"1\"}");
    // One valid object whatever the boxes held.
    EXPECT_FALSE(QJsonDocument::fromJson(json.toUtf8()).isNull());

    ClosingMessage m = sample();
    m.unfinished = false;
    m.contractor = true;
    m.ownPart = false;
    m.labour = "0.00";
    // An empty total still goes out as "0", just as the labour of 0.00 does.
    m.total = "";
    const QJsonObject o = QJsonDocument::fromJson(closingJson(m).toUtf8()).object();
    EXPECT_EQ(o.value("isFinish").toString(), "0");
    EXPECT_EQ(o.value("wxdw").toString(), "2");
    EXPECT_EQ(o.value("bxwz").toString(), "2");
    EXPECT_EQ(o.value("sureLabourCost").toString(), "0");
    EXPECT_EQ(o.value("totalCost").toString(), "0");
}

TEST_F(ClosingPushTest, ReplyDecidesTheLog)
{
    struct Case {
        const char* reply;
        ClosingPushOutcome::Kind kind;
    };
    // Of these replies only a success of true confirms. A false one, the word success as another
    // member's value, and True, which is not valid JSON, are logged with what was sent.
    const Case cases[] = {
        {"{\"success\":true,\"msg\":\"ok\"}", ClosingPushOutcome::Confirmed},
        {"{\"success\":false,\"data\":true}", ClosingPushOutcome::Logged},
        {"{\"result\":\"success\",\"ok\":true}", ClosingPushOutcome::Logged},
        {"{\"success\":True}", ClosingPushOutcome::Logged},
        {"", ClosingPushOutcome::NoReply},
    };
    int logged = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        platform.reply = QString::fromUtf8(c.reply);
        // The bodies pile up over the cases, so one push is counted against the number before it.
        const int before = platform.bodies.size();
        const ClosingPushOutcome out = pushClosing(platform.url(), sample(), 5000);
        EXPECT_EQ(out.kind, c.kind);
        ASSERT_EQ(platform.bodies.size(), before + 1);
        EXPECT_EQ(platform.bodies.last(), closingJson(sample()));
        if (c.kind == ClosingPushOutcome::Logged) {
            ++logged;
            QFile f(out.logFile);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            // The file still holds the entries of earlier cases, so this one is looked for inside
            // the text.
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.reply) + "\r\n\r\n\r\n" + closingJson(sample())));
            EXPECT_TRUE(QFileInfo(out.logFile).fileName().startsWith("报修销单推送20261213"));
        }
    }
    // The clock stands still: every unconfirmed reply went into the one file of that second.
    EXPECT_EQ(logged, 3);
    EXPECT_EQ(logs().size(), 1);
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(ClosingPushTest, NothingIsSentForAnOrderOfOurOwn)
{
    ClosingMessage m = sample();
    // The empty platform number alone stops the push: the rest of the sample stays filled.
    m.orderSn.clear();
    EXPECT_EQ(pushClosing(platform.url(), m, 5000).kind, ClosingPushOutcome::NotSent);
    EXPECT_TRUE(platform.bodies.isEmpty());
    EXPECT_TRUE(logs().isEmpty());
}

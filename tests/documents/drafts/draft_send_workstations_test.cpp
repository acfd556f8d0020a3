// Two workstations sending the same draft at once: one sends it, the other is told and writes
// nothing.
#include "documents/drafts/draft_store.h"
#include "support/db_fixture.h"
#include "support/workstations.h"

namespace {

class DraftSendWorkstationsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"01", "68"});
    }
};

}

TEST_F(DraftSendWorkstationsTest, TheSameDraftSentFromTwoWorkstationsIsDeliveredOnce)
{
    const qint64 id = gConn.scalar("SELECT UniqueID FROM XZ文件记录 WHERE 编号 = 'QS工程2026-0001'").toLongLong();
    // A missing demo document reads as 0, which would leave both sends working on no row.
    ASSERT_GT(id, 0);
    auto blocker = secondConnection();
    QStringList problems;
    // The hold sets 是否发送 to its own value: the data stays as it was, but the row is locked, so
    // both sends meet at it instead of running one after the other.
    const QStringList outcomes = writeTogetherBehindAHold(
        settings, *blocker, [id](Connection& c) { c.execute("UPDATE XZ文件记录 SET 是否发送 = 是否发送 WHERE UniqueID = ?", {id}); },
        [&](Connection& c, const QString& who) {
            draftstore::SendRequest s;
            s.id = id;
            // Each workstation sends under its own code, so CzyDH in the stored deliveries tells
            // whose send went through.
            s.sender = who == "甲" ? "0101" : "0103";
            s.deliveries = {{"D01", "P0101", 0, true}, {"D02", "P0201", 0, true}};
            const QString refusal = draftstore::sendDocument(c, s);
            // An empty refusal means the send succeeded.
            return refusal.isEmpty() ? QStringLiteral("sent by ") + s.sender : refusal;
        },
        &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_EQ(outcomes.count("该文件已经发送。"), 1) << outcomes.join("; ").toStdString();
    // "sent by " is 8 characters, so "sent by 0101" gives "0101"; with no successful send the
    // value is empty and the next check stops the test.
    const QString sender = outcomes.filter("sent by ").value(0).mid(8);
    ASSERT_FALSE(sender.isEmpty()) << outcomes.join("; ").toStdString();
    // Every post of the route has it once, from the workstation that sent it.
    const RecordSet deliveries = gConn.query("SELECT 岗位, CzyDH FROM XZ文件流转情况 WHERE 文件ID = ? ORDER BY 岗位", {id});
    // Each request carries two deliveries, so a second send getting through would leave four rows.
    ASSERT_EQ(deliveries.count(), 2);
    EXPECT_EQ(deliveries.text(0, "岗位"), "P0101");
    EXPECT_EQ(deliveries.text(1, "岗位"), "P0201");
    EXPECT_EQ(deliveries.text(0, "CzyDH"), sender);
    EXPECT_EQ(deliveries.text(1, "CzyDH"), sender);
    EXPECT_EQ(gConn.scalar("SELECT 是否发送 FROM XZ文件记录 WHERE UniqueID = ?", {id}).toInt(), 1);
}

// Verdicts where two workstations meet: the manager and his delegate deciding the same steps at
// the same moment. Each step takes one verdict, and a sequential path opens its next step once.
#include "projects/approval/approval_store.h"
#include "support/db_fixture.h"
#include "support/workstations.h"
#include <map>

using namespace approval;

namespace {

class ApprovalStoreTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"01_", "62_"});
    }
};

const char* outcomeName(Outcome o)
{
    switch (o) {
    case Outcome::NextStep: return "next";
    case Outcome::Waiting: return "waiting";
    case Outcome::Approved: return "approved";
    case Outcome::Rejected: return "rejected";
    case Outcome::AlreadyDecided: return "already decided";
    case Outcome::Ended: return "ended";
    case Outcome::NotYours: return "not yours";
    }
    return "";
}

}

TEST_F(ApprovalStoreTest, TwoApproversDecidingTheSameStepsAtOnceRecordOneVerdictEach)
{
    // Ten projects waiting at the manager's step 1 (not deciding) of a path whose step 2 is customer service's.
    constexpr int kProjects = 10;
    QList<qint64> steps;
    for (int i = 1; i <= kProjects; ++i) {
        const QString number = QString("GG-01(2026)-%1").arg(i, 8, 10, QChar('0'));
        gConn.execute("INSERT INTO 零星工程立项记录 (立项编号, 流水号, 工程名称, 对应管理处, 对应部门, 工程类别, 提交审批日期)"
                      " VALUES (?, ?, '屋面修补', '01', 'D01', '公共设施维修', ?)",
                      {number, i, QDateTime(QDate(2026, 12, 12), QTime(9, 0))});
        gConn.execute("INSERT INTO 零星工程审批路径 (编号, 序, 部门, 岗位, 决策) VALUES (?, 1, 'D01', 'P0101', 0)", {number});
        gConn.execute("INSERT INTO 零星工程审批路径 (编号, 序, 部门, 岗位, 决策) VALUES (?, 2, 'D02', 'P0201', 1)", {number});
        steps << gConn.insert("零星工程审批表", {{"编号", number}, {"序", 1}, {"部门", "D01"}, {"岗位", "P0101"}, {"决策", 0}});
    }
    // 甲 is the manager, 乙 张伟 acting for him by today's delegation; each writer has its own counter.
    std::map<QString, int> next{{"甲", 0}, {"乙", 0}};
    QStringList problems;
    const QStringList results = writeFromTwoWorkstations(settings, kProjects, [&](Connection& c, const QString& who) {
        const qint64 step = steps[next.at(who)++];
        const bool manager = who == "甲";
        const Verdict v{step, true, QString(), manager ? "0101" : "0103", manager ? "王建国" : "张伟",
                        QDateTime(QDate(2026, 12, 13), QTime(10, 0))};
        return QString::fromUtf8(outcomeName(decide(c, v)));
    }, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
    EXPECT_EQ(results.count("next"), kProjects);
    EXPECT_EQ(results.count("already decided"), kProjects);
    // Every project: step 1 decided once by one of them, step 2 opened once.
    const RecordSet rs = gConn.query("SELECT 编号, COUNT(*), SUM(CASE WHEN 序 = 2 AND 审批日期 IS NULL THEN 1 ELSE 0 END),"
                                     " MAX(CASE WHEN 序 = 1 THEN 经办人工号 END) FROM 零星工程审批表 GROUP BY 编号 ORDER BY 编号");
    ASSERT_EQ(rs.count(), kProjects);
    for (int r = 0; r < rs.count(); ++r) {
        EXPECT_EQ(rs.value(r, 1).toInt(), 2) << r;
        EXPECT_EQ(rs.value(r, 2).toInt(), 1) << r;
        EXPECT_TRUE(rs.text(r, 3) == "0101" || rs.text(r, 3) == "0103") << r;
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程立项记录 WHERE 审批日期 IS NOT NULL").toInt(), 0);
}

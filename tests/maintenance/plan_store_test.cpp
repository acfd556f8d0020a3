// The plan store against a real database: the demo company's plans, numbering over all
// departments and kinds, a number taken meanwhile, and one live plan per period.
#include "maintenance/plan_store.h"
#include "platform/clock.h"
#include "support/db_fixture.h"

using namespace maintenance;

namespace {
// Adds no set-up of its own, so each test loads the demo data or inserts the rows it needs.
class PlanStoreTest : public DbTest {};
}

TEST_F(PlanStoreTest, TheDemoCompanyHasAPathAndPlansInEveryState)
{
    loadDemo();
    const QDate today = Clock::today();
    // Taking year and month from the shifted date keeps the periods right at the turn of the year:
    // in January, last falls in December of the year before.
    const QDate next = today.addMonths(1), last = today.addMonths(-1);
    // One text per plan in the order plansOf returns them, so each comparison below checks the
    // number of plans and their order as well as their states.
    const auto statuses = [](const QList<Plan>& plans) {
        QStringList s;
        for (const Plan& p : plans)
            s << statusText(p.status());
        return s;
    };
    // Month 0 stands for the yearly plan of that year.
    EXPECT_EQ(statuses(plansOf(gConn, "D01", {today.year(), 0})), QStringList{"审批通过"});
    EXPECT_EQ(statuses(plansOf(gConn, "D01", {today.year() + 1, 0})), QStringList{"审批中"});
    EXPECT_EQ(statuses(plansOf(gConn, "D01", {last.year(), last.month()})), QStringList{"审批通过"});
    // The rejected plan comes first and the one that replaced it second; the call to last()
    // further down relies on this order to get the plan in approval.
    EXPECT_EQ(statuses(plansOf(gConn, "D01", {today.year(), today.month()})), (QStringList{"审批未通过", "审批中"}));
    EXPECT_EQ(statuses(plansOf(gConn, "D01", {next.year(), next.month()})), QStringList{"未提交"});

    const Plan yearly = plansOf(gConn, "D01", {today.year(), 0}).first();
    EXPECT_EQ(yearly.number, planNumber("D01", {today.year(), 0}, 1));
    // The budget is the sum of the lines; monthly lines carry their plan's month.
    EXPECT_DOUBLE_EQ(yearly.budget.toDouble(),
                     gConn.scalar("SELECT SUM(费用) FROM 设备年度养护计划详细 WHERE 计划编号 = ?", {yearly.number}).toDouble());
    const Plan month = plansOf(gConn, "D01", {today.year(), today.month()}).last();
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备年度养护计划详细 WHERE 计划编号 = ? AND 月份 <> ?",
                           {month.number, QString("%1月").arg(today.month())}).toInt(), 0);
    // The count of strays above would also be 0 for a plan without lines, so this makes sure there
    // are some.
    EXPECT_GE(gConn.scalar("SELECT COUNT(*) FROM 设备年度养护计划详细 WHERE 计划编号 = ?", {month.number}).toInt(), 3);
    // Two steps, each held by a demo user; one plan waits at each of them.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备养护计划审批流程 WHERE 计划部门 = 'D01'").toInt(), 2);
    // The two waiting plans are next year's yearly one and this month's second one; a step still
    // open has no 审批时间.
    for (const char* post : {"P0101", "P0118"})
        EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备养护计划审批 WHERE 岗位 = ? AND 审批时间 IS NULL", {post}).toInt(), 1)
            << post;
}

TEST_F(PlanStoreTest, NumbersCountOverAllDepartmentsAndKindsAndSkipTakenNumbers)
{
    // The expected number is made of YHJH, department 01, year 2015 and the serial in six digits;
    // a yearly plan has no month part.
    const std::optional<Plan> a = createPlan(gConn, "01", {2015, 0});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->number, "YHJH012015000001");
    EXPECT_EQ(a->status(), PlanStatus::NotSubmitted);
    EXPECT_TRUE(a->budget.isNull());
    // Another department's monthly plan takes the next serial, its month in two digits.
    EXPECT_EQ(createPlan(gConn, "02", {2015, 8})->number, "YHJH02201508000002");
    EXPECT_EQ(createPlan(gConn, "02", {2015, 12})->number, "YHJH02201512000003");
    // Another workstation stored the next number with no serial: the one after it is taken.
    exec("INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, Serial_number) VALUES ('YHJH012017000004', '01', 1, '2017', NULL)");
    // The row stored above has no serial, yet it still occupies the period, being neither
    // submitted nor decided.
    const std::optional<Plan> d = createPlan(gConn, "01", {2017, 0});
    EXPECT_FALSE(d) << "2017 already has a live plan";
    // Rejecting the stored plan frees 2017 while its row, and so its number, stays in the table.
    gConn.execute("UPDATE 设备年度维护计划 SET 提交日期 = ?, 审批日期 = ?, 通过 = 0 WHERE 计划编号 = 'YHJH012017000004'",
                  {QDateTime(QDate(2017, 1, 2), QTime(9, 0)), QDateTime(QDate(2017, 1, 3), QTime(9, 0))});
    // The highest serial stored is 3, so 4 would be next, but YHJH012017000004 exists already;
    // number and serial both move on to 5.
    const std::optional<Plan> e = createPlan(gConn, "01", {2017, 0});
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number, "YHJH012017000005");
    EXPECT_EQ(e->serial, 5);
}

TEST_F(PlanStoreTest, OnlyARejectedPlanMakesRoomForANewOneOfItsPeriod)
{
    // An empty QVariant is bound as NULL, so {} leaves that column unset.
    struct Case {
        const char* what;
        QVariant submitted, decided, passed;
        bool room;
    };
    const QDateTime t(QDate(2026, 12, 1), QTime(9, 0));
    // The last case has a decision date but no verdict, and it makes room just as a rejection
    // does: only 通过 = 1 keeps a decided plan in the way.
    const Case cases[] = {
        {"unsubmitted", {}, {}, {}, false},
        {"in approval", t, {}, {}, false},
        {"approved", t, t, 1, false},
        {"rejected", t, t, 0, true},
        {"decided without verdict", t, t, {}, true},
    };
    for (const Case& c : cases) {
        // Plans left by the previous case would block the creations below, which use the same
        // periods and departments each time.
        exec("DELETE FROM 设备年度维护计划");
        const Plan p = *createPlan(gConn, "D01", {2026, 12});
        // The state is written straight into the row, since submitting and approving through the
        // store could not be relied on to give every combination, such as a decision without a
        // verdict.
        gConn.execute("UPDATE 设备年度维护计划 SET 提交日期 = ?, 审批日期 = ?, 通过 = ? WHERE ID = ?",
                      {c.submitted, c.decided, c.passed, p.id});
        EXPECT_EQ(createPlan(gConn, "D01", {2026, 12}).has_value(), c.room) << c.what;
        // Another period or department is never in the way.
        EXPECT_TRUE(createPlan(gConn, "D01", {2026, 11})) << c.what;
        EXPECT_TRUE(createPlan(gConn, "D02", {2026, 12})) << c.what;
    }
}

TEST(PlanPeriodTest, YearsAndMonthTexts)
{
    EXPECT_EQ((PlanPeriod{2015, 8}).text(), "2015年8月");
    EXPECT_EQ((PlanPeriod{2015, 0}).text(), "2015");
    EXPECT_EQ((PlanPeriod{2015, 12}).monthText(), "12月");
    // A year needs four digits and no sign; "0999" has four and is still refused, so length alone
    // does not decide.
    for (const char* bad : {"", "999", "20155", "2o15", "-2015", "0999"})
        EXPECT_FALSE(parsePlanYear(bad)) << bad;
    // Blanks around the year are ignored.
    EXPECT_EQ(parsePlanYear(" 2015 "), 2015);
    EXPECT_EQ(monthOfText("8月"), 8);
    // A month out of range and a number without 月 both give 0, which is no calendar month.
    EXPECT_EQ(monthOfText("13月"), 0);
    EXPECT_EQ(monthOfText("8"), 0);
}

TEST_F(PlanStoreTest, SubmissionHappensOnceAndAMonthlyCopyTakesItsTargetMonth)
{
    // A path with a single step, so one submission is expected to leave exactly one approval row.
    exec("INSERT INTO 设备 (部门编号, 编号, 名称) VALUES ('D01', 'P1', '1号水泵');\n"
         "INSERT INTO 设备养护计划审批流程 (计划部门, 环节号, 部门, 岗位) VALUES ('D01', 1, 'D01', 'P0101');\n");
    const Plan may = *createPlan(gConn, "D01", {2026, 5});
    PlanLine l;
    l.plan = may.number;
    l.equipment = "P1";
    l.month = "5月";
    l.content = "检查";
    l.cost = 12.5;
    // The nullopt says that no earlier line is being replaced, so this adds a line.
    ASSERT_EQ(saveLine(gConn, l, std::nullopt), Outcome::Done);
    const QDateTime t(QDate(2026, 5, 2), QTime(9, 0));
    // The plan in may was taken before its line was saved; submission is given the plan and lines
    // as they are stored now.
    const Plan read = *planByNumber(gConn, may.number);
    const QList<PlanLine> lines = shownLinesOf(gConn, read);
    EXPECT_EQ(submitPlan(gConn, read, lines, t), SubmitOutcome::Submitted);
    // The same copy is passed again and still says unsubmitted, so the refusal has to come from
    // the stored state. The later time would show below if the second call had written anything.
    EXPECT_EQ(submitPlan(gConn, read, lines, t.addSecs(60)), SubmitOutcome::NotUnsubmitted);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备养护计划审批 WHERE 计划编号 = ?", {may.number}).toInt(), 1);
    EXPECT_EQ(planByNumber(gConn, may.number)->submitted, t);
    // Its lines are closed now.
    l.cost = 99;
    // The three ways of changing a submitted plan are tried in turn: saving a line, deleting a
    // line and deleting the plan.
    EXPECT_EQ(saveLine(gConn, l, l), Outcome::Refused);
    EXPECT_EQ(deleteLine(gConn, may.number, l), Outcome::Refused);
    EXPECT_EQ(deletePlan(gConn, may.number), DeleteOutcome::Submitted);

    // A submitted plan can still be copied. The copy's line moves from 5月 to 6月, its budget is
    // 12.5 because the cost of 99 was never stored, and it starts out unsubmitted.
    const std::optional<Plan> june = copyPlan(gConn, may.number, {2026, 6});
    ASSERT_TRUE(june);
    EXPECT_EQ(gConn.scalar("SELECT 月份 FROM 设备年度养护计划详细 WHERE 计划编号 = ?", {june->number}).toString(), "6月");
    EXPECT_DOUBLE_EQ(june->budget.toDouble(), 12.5);
    EXPECT_EQ(june->status(), PlanStatus::NotSubmitted);
}

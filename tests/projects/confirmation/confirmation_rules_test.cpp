// The sheet's check and the share amounts: a table of sheets as typed, with the refusal each
// gets or the amounts it is stored with.
#include "projects/confirmation/confirmation_rules.h"
#include "app/money.h"
#include <gtest/gtest.h>

using namespace confirmation;

namespace {
// A percentage share starts with no amount, since the check under test works it out. Its
// percentage counts as given even when it is 0, which keeps a typed zero apart from an empty cell.
Share ratio(const QString& channel, double percent) { return Share{0, channel, true, percent, true, 0, {}, {}}; }
// The amount is in cents: 25000 stands for 250.00.
Share fixed(const QString& channel, qint64 cents) { return Share{0, channel, false, 0, true, cents, {}, {}}; }
}

TEST(ConfirmationRulesTest, SharesAreCheckedAndCoverTheBudgetToTheCent)
{
    // Only the flag differs from ratio("B", 0): a percentage not given is refused, while a given 0
    // is accepted in the last case of the table.
    Share noRatio = ratio("B", 0);
    noRatio.ratioGiven = false;
    struct Case {
        const char* name;
        QString funder, budget;
        QList<Share> shares;
        QString refusal;
        // One entry for each row that remains after the check, in row order, so a dropped row
        // shows up as a shorter list.
        QList<qint64> cents;   // when accepted
    } cases[] = {
        {"funder first", " ", "100", {ratio("A", 100)}, "请输入出资方", {}},
        {"budget", "业委会", "", {ratio("A", 100)}, "请输入预算报价", {}},
        {"no share", "业委会", "100", {}, "请确定资金渠道", {}},
        {"twice the same channel", "业委会", "100", {ratio("A", 50), ratio("A", 50)}, "A资金渠道重复", {}},
        {"a row without a channel but an amount", "业委会", "100", {ratio("A", 50), ratio("", 50)}, "请确定第2行的资金渠道", {}},
        {"a percentage share without percentage", "业委会", "100", {ratio("A", 100), noRatio}, "请确定第2行的资金渠道出资比例", {}},
        {"a fixed share without amount", "业委会", "100", {ratio("A", 100), fixed("B", 0)}, "请确定第2行的资金渠道出资额度", {}},
        {"percentages short of 100", "业委会", "1000", {ratio("A", 30), ratio("B", 60)}, "各资金渠道出资比例合计为90%，请核对", {}},
        {"only fixed shares", "业委会", "500", {fixed("A", 50000)}, "各资金渠道出资比例合计为0%，请核对", {}},
        {"fixed beyond the budget", "业委会", "1000", {fixed("A", 60000), fixed("B", 50000), ratio("C", 100)},
         "不按比例出资的出资额大于了预算报价，请核对", {}},
        {"a percentage below nothing", "业委会", "1000", {ratio("A", -20), ratio("B", 120)}, "请确定第1行的资金渠道出资比例", {}},
        {"a percentage beyond a hundred", "业委会", "1000", {ratio("A", 100), ratio("B", 100.5)},
         "请确定第2行的资金渠道出资比例", {}},
        {"a fixed share below nothing", "业委会", "1000", {fixed("A", -50000), ratio("B", 100)}, "请确定第1行的资金渠道出资额度", {}},
        {"a budget with parts of a cent", "业委会", "1000.005", {ratio("A", 100)}, "请输入预算报价", {}},
        {"halves", "业委会", "1000", {ratio("A", 50), ratio("B", 50)}, "", {50000, 50000}},
        {"fixed and percentages of the rest", "业委会", "1000", {fixed("A", 25000), ratio("B", 30), ratio("C", 70)}, "",
         {25000, 22500, 52500}},
        {"the last percentage takes the missing cent", "业委会", "100",
         {ratio("A", 33.333), ratio("B", 33.333), ratio("C", 33.334)}, "", {3333, 3333, 3334}},
        {"decimals that miss 100 in binary", "业委会", "1000", {ratio("A", 0.1), ratio("B", 64.1), ratio("C", 35.8)}, "",
         {100, 64100, 35800}},
        {"the whole share of a budget with its cent", "业委会", "1000.01", {fixed("A", 30001), ratio("B", 100)}, "",
         {30001, 70000}},
        {"an untouched last row is dropped", "业委会", "1000", {ratio("A", 100), ratio("", 0)}, "", {100000}},
        {"a zero percentage is allowed", "业委会", "800", {ratio("A", 100), ratio("B", 0)}, "", {80000, 0}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The check works on this list in place: it fills in the percentage shares' amounts and
        // removes an untouched last row. A copy leaves the table as written.
        QList<Share> lines = c.shares;
        // Typed budgets: none was read.
        EXPECT_EQ(shareRefusal(c.funder, budgetCents(c.budget, QString()), lines).toStdString(), c.refusal.toStdString());
        // After a refusal the amounts are not compared; the table expects none.
        if (!c.refusal.isEmpty())
            continue;
        QList<qint64> cents;
        for (const Share& s : lines)
            cents << s.amountCents;
        // Percentages apply to what the fixed shares leave: 1000.00 less 250.00 is 750.00, of
        // which 30% is 225.00 and 70% is 525.00. For 100.00 in near thirds, two shares round to
        // 33.33 and the last gets the remaining 33.34 rather than its own rounded 33.33.
        EXPECT_EQ(cents, c.cents);
    }
}

// The second argument is the text as it was read. An amount equal to it is rounded to the cent,
// while a changed one may have at most two decimals.
TEST(ConfirmationRulesTest, ABudgetLeftAsReadIsSplitToTheNearestCent)
{
    // Stored by another program with parts of a cent and left as it was shown: split as 40.12.
    EXPECT_EQ(budgetCents("40.1234", "40.1234"), 4012);
    // The largest amount must come out exact, with no cent lost to rounding on the way.
    EXPECT_EQ(budgetCents("9999999999999.99", "9999999999999.99"), Money::kMostCents);
    // Typed, the money rule holds.
    EXPECT_EQ(budgetCents("40.1234", "40.12"), std::nullopt);
    // Shortening the text that was read counts as typing, and two decimals pass.
    EXPECT_EQ(budgetCents("40.12", "40.1234"), 4012);
    // An empty budget is unchanged here too, yet it gives no value rather than zero cents, so the
    // check can ask for one.
    EXPECT_EQ(budgetCents("", ""), std::nullopt);
}

TEST(ConfirmationRulesTest, FundingTextAndPhotoSizes)
{
    // A percentage share shows its percentage and the amount worked out, a fixed share its amount
    // alone.
    EXPECT_EQ(fundingText({{0, "公共收益", true, 60, true, 600000, {}, {}}, {0, "业主", false, 0, true, 400000, {}, {}}}),
              "公共收益  出资比例 60% 计出资额 6000.00元；业主  出资额 4000.00元");
    // Landscape fills the width, portrait and square the height, the other side in proportion.
    EXPECT_EQ(reducedPhotoSize({2000, 1000}), QSize(979, 490));
    // The height becomes 734 and the width follows: 734 × 1000 / 2000 = 367.
    EXPECT_EQ(reducedPhotoSize({1000, 2000}), QSize(367, 734));
    // A picture smaller than the frame is enlarged to it.
    EXPECT_EQ(reducedPhotoSize({500, 500}), QSize(734, 734));
    // The printed file's name stays one part inside the program folder.
    EXPECT_EQ(outputFileName("../业委会\r\n/确认单"), "确认单.docx");
    // A blank name stays empty instead of becoming a bare extension, so a caller can tell that
    // none was given.
    EXPECT_EQ(outputFileName("  "), "");
    // Line ends become CR LF, the final one included, and the full-width punctuation is kept.
    EXPECT_EQ(agreementText("一、工期十天\n二、保修两年,三年\n"), "一、工期十天\r\n二、保修两年,三年\r\n");
}

#include "repair/row_grid.h"
#include "platform/db.h"
#include <gtest/gtest.h>
#include <atomic>

namespace {
struct Item {
    qint64 id = 0;
    QString name;
};

const RowGrid<Item>::Columns kColumns = {
    {.header = "序", .chars = 4},
    {.header = "名称", .text = [](const Item& r) { return r.name; }, .fit = ColumnFit::Widen},
    {.header = "", .text = [](const Item& r) { return QString::number(r.id); }, .hidden = true},
};

// Lines whose decoration fails at one line, as a grid that cannot take more would.
class FailingGrid : public RowGrid<Item> {
public:
    using RowGrid<Item>::RowGrid;
    int failAt = -1;

protected:
    void decorate(int gridRow, const Item&) override
    {
        if (gridRow == failAt)
            throw std::runtime_error("line refused");
    }
};

// Makes `count` items, throwing DbError after `failAfter` of them (never when negative).
auto items(int count, int failAfter = -1, std::atomic<int>* made = nullptr)
{
    return [=](const RowGrid<Item>::Sink& take) {
        for (int i = 1; i <= count; ++i) {
            if (i - 1 == failAfter)
                throw DbError(QStringLiteral("读取中断"));
            take(Item{i, QString("材料%1").arg(i)});
            if (made)
                ++*made;
        }
    };
}

QStringList lines(const FlexGrid& g, int col)
{
    QStringList out;
    for (int r = 1; r < g.Rows(); ++r)
        out << g.TextMatrix(r, col);
    return out;
}
}

TEST(RowGridFill, RowsReadOnAnotherThreadShowAsReadInOrder)
{
    for (bool onThread : {false, true}) {
        SCOPED_TRACE(onThread);
        FlexGrid g;
        RowGrid<Item> list(&g, kColumns);
        // More than one batch, and a last batch that is not full.
        list.fillFrom(items(1000), onThread);
        ASSERT_EQ(g.Rows(), 1001);
        ASSERT_EQ(list.rows().size(), 1000);
        for (int r : {1, 128, 129, 777, 1000}) {
            EXPECT_EQ(g.TextMatrix(r, 0), QString::number(r));
            EXPECT_EQ(g.TextMatrix(r, 1), QString("材料%1").arg(r));
            EXPECT_EQ(g.TextMatrix(r, 2), QString::number(r));
            EXPECT_EQ(list.rowAt(r)->id, r);
        }
        // The column widened to its longest text.
        EXPECT_GE(g.ColWidth(1), g.textWidthTwips("材料1000"));
        // Filled again with fewer rows: nothing of the first fill stays.
        list.fillFrom(items(3), onThread);
        EXPECT_EQ(lines(g, 1), QStringList({"材料1", "材料2", "材料3"}));
        list.fillFrom(items(0), onThread);
        EXPECT_EQ(g.Rows(), 1);
        EXPECT_TRUE(list.rows().isEmpty());
    }
}

TEST(RowGridFill, AFailedReadReachesTheCaller)
{
    const struct {
        bool onThread;
        int failAfter;
        QStringList left;   // the lines after the failure
    } cases[] = {
        // Read first, then shown: the lines stay as they were.
        {false, 0, {"材料1", "材料2"}},
        {false, 500, {"材料1", "材料2"}},
        // Shown while read: no half list is left.
        {true, 0, {}},
        {true, 500, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.onThread << "/" << c.failAfter);
        FlexGrid g;
        RowGrid<Item> list(&g, kColumns);
        list.fillFrom(items(2), c.onThread);
        try {
            list.fillFrom(items(1000, c.failAfter), c.onThread);
            FAIL() << "the failure was swallowed";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), "读取中断");
        }
        EXPECT_EQ(lines(g, 1), c.left);
        EXPECT_EQ(list.rows().size(), c.left.size());
        EXPECT_TRUE(g.Redraw());
    }
}

TEST(RowGridFill, ALineThatCannotGoInStopsTheReader)
{
    FlexGrid g;
    FailingGrid list(&g, kColumns);
    list.failAt = 200;
    std::atomic<int> made = 0;
    EXPECT_THROW(list.fillFrom(items(1000000, -1, &made), true), std::runtime_error);
    // The reader stopped soon after, instead of reading everything.
    EXPECT_LT(made.load(), 1000000);
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_TRUE(g.Redraw());
    // The list still fills afterwards.
    list.failAt = -1;
    list.fillFrom(items(5), true);
    EXPECT_EQ(g.Rows(), 6);
}

#include "repair/row_grid.h"
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
struct Item {
    qint64 id = 0;
    QString name;
};

RowGrid<Item>::Columns itemColumns()
{
    return {{.header = ""}, {.header = "名称", .field = &Item::name}};
}

void readItems(QList<Item>& into, std::initializer_list<const char*> names)
{
    qint64 id = 0;
    for (const char* n : names)
        into.append({++id, QString::fromUtf8(n)});
}
}

TEST(RowGridTest, ARefillShowsOnlyTheNewRowsAndAFailedReadLeavesNoLines)
{
    FlexGrid grid;
    RowGrid<Item> list(&grid, itemColumns());
    list.refill([](QList<Item>& rows) { readItems(rows, {"水泵", "电梯", "配电柜"}); });
    ASSERT_EQ(list.lineCount(), 3);

    // The rows of the former fill are handed over emptied: nothing of them is shown again.
    list.refill([](QList<Item>& rows) {
        EXPECT_TRUE(rows.isEmpty());
        readItems(rows, {"空调"});
    });
    ASSERT_EQ(list.lineCount(), 1);
    EXPECT_EQ(grid.TextMatrix(1, 1), "空调");
    ASSERT_NE(list.rowAt(1), nullptr);
    EXPECT_EQ(list.rowAt(1)->name, "空调");
    EXPECT_EQ(list.rowAt(2), nullptr);

    EXPECT_THROW(list.refill([](QList<Item>& rows) {
                     readItems(rows, {"半途"});
                     throw std::runtime_error("lost");
                 }),
                 std::runtime_error);
    EXPECT_EQ(list.lineCount(), 0);
    EXPECT_EQ(list.rowAt(1), nullptr);
}

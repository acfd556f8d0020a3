#include "platform/flexgrid.h"
#include "widgets/twips.h"
#include <gtest/gtest.h>
#include <functional>
#include <limits>

// Sizes past what an int holds (a width in twips of a huge pixel count) stop at its limits, never
// wrap to the other sign: the grid's and the layouts' conversions alike.
TEST(TwipsTest, ConversionsHoldAtTheLimitsOfAnInt)
{
    constexpr int top = std::numeric_limits<int>::max();
    FlexGrid grid;
    QWidget plain;
    struct Case {
        const char* name;
        std::function<int(int)> twips, px;
    };
    const Case cases[] = {
        {"grid", [&](int v) { return grid.pixelsToTwips(v); }, [&](int v) { return grid.twipsToPixels(v); }},
        {"layout", [&](int v) { return widgets::twips(&plain, v); }, [&](int v) { return widgets::px(&plain, v); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.twips(1), 15);
        EXPECT_EQ(c.px(15), 1);
        EXPECT_EQ(c.twips(top), top);
        EXPECT_EQ(c.twips(std::numeric_limits<int>::min()), -top);
        EXPECT_EQ(c.twips(top / 15 + 1), top);
        EXPECT_EQ(c.px(top), top / 15);
    }
}

// Rules of the application window that need no widget: project numbers, the address composed
// from ticked nodes, staged attachment names and the lines a long opinion needs.
#include "projects/application_progress.h"
#include "projects/application_rules.h"
#include "projects/application_store.h"
#include <gtest/gtest.h>

using namespace application;

TEST(ApplicationRules, ProjectNumbersPadButNeverCut)
{
    EXPECT_EQ(projectNumber("WX", "101", 2026, 123), "WX-101(2026)-00000123");
    EXPECT_EQ(projectNumber("", "01", 2026, 1), "LX-01(2026)-00000001");
    EXPECT_EQ(projectNumber("GG", "01", 2027, 123456789), "GG-01(2027)-123456789");
}

TEST(ApplicationRules, AddressGroupsRoomsUnderTheirBuilding)
{
    const struct {
        QList<TickedNode> ticked;
        QString address;
    } cases[] = {
        {{}, ""},
        {{{"X", "1"}, {"X", "2"}, {"Y", ""}}, "X(1,2),Y"},
        // rooms, a whole later building, rooms of a third: one ")" before the building
        {{{"X", "1"}, {"Y", ""}, {"Z", "3"}, {"Z", "4"}}, "X(1),Y,Z(3,4)"},
        // a building ticked with some of its own rooms is listed twice
        {{{"X", ""}, {"X", "1"}}, "X,X(1)"},
        // equal building texts met one after the other form one group
        {{{"X", "1"}, {"X", "9"}}, "X(1,9)"},
        {{{"X", ""}, {"Y", ""}}, "X,Y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(composeAddress(c.ticked), c.address) << c.address.toStdString();
}

TEST(ApplicationRules, StagedNamesStayOneSafeFileName)
{
    EXPECT_EQ(stagedName("../x"), "x");
    EXPECT_EQ(stagedName("..\\..\\evil.doc"), "evil.doc");
    EXPECT_EQ(stagedName("a:b"), "a_b");
    EXPECT_EQ(stagedName(".."), "file");
    EXPECT_EQ(stagedName("报价单.xlsx"), "报价单.xlsx");
    const QString longName = stagedName(QString(400, QChar(0x5DE5)) + ".pdf");
    EXPECT_LE(longName.toUtf8().size(), 200);
    EXPECT_TRUE(longName.endsWith(".pdf"));
    EXPECT_TRUE(runsAsProgram("a/setup.EXE"));
    EXPECT_TRUE(runsAsProgram("x.desktop"));
    EXPECT_FALSE(runsAsProgram("photo.jpg"));
}

TEST(ApplicationRules, OpinionLinesCountBreaksAndWrappedLines)
{
    auto width = [](const QString& t) { return int(t.size()) * 100; };
    // Everything fits: the row keeps its height.
    EXPECT_EQ(opinionLines("短\r\n也短", 1000, width), 0);
    // Three text lines, two too wide needing two display lines each: 2 + 2 + 2.
    const QString wide(15, 'x');   // 1500 + 90 over 1000: two lines
    EXPECT_EQ(opinionLines(wide + "\r\n" + "ok" + "\r\n" + wide, 1000, width), 6);
}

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

// A name over 200 bytes is cut between whole characters, never inside a pair of surrogates or
// between a letter and its accent; DEL goes with the other control characters.
TEST(ApplicationRules, StagedNamesAreCutAtWholeCharacters)
{
    const QString wide = QString::fromUcs4(U"\U00020000");        // 4 bytes, two UTF-16 units
    const QString accented = QString::fromUcs4(U"e\u0301");        // 3 bytes, one character
    const struct {
        const char* what;
        QString name;
        QString staged;
    } cases[] = {
        {"DEL", QString("a") + QChar(0x7f) + "b.txt", "a_b.txt"},
        {"surrogate pairs", wide.repeated(60) + ".pdf", wide.repeated(49) + ".pdf"},
        {"accents", accented.repeated(100) + ".doc", accented.repeated(65) + ".doc"},
        {"without extension", wide.repeated(60), wide.repeated(50)},
    };
    for (const auto& c : cases) {
        const QString staged = stagedName(c.name);
        EXPECT_EQ(staged.toStdString(), c.staged.toStdString()) << c.what;
        EXPECT_LE(staged.toUtf8().size(), 200) << c.what;
        EXPECT_EQ(QString::fromUtf8(staged.toUtf8()), staged) << c.what;
    }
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

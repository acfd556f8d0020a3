// Lines of a text fitted into a printed box: the room first (the lines close up), then a smaller
// font half a point at a time, then a cut with "…", and always the whole room of the box used.
#include "platform/printer.h"
#include "support/db_fixture.h"

namespace {

constexpr double kMmPerPoint = 25.4 / 72;
constexpr double kEps = 1e-6;

class FitLinesTest : public UiTest {
protected:
    // The line height of the printer's font at `size`.
    double heightAt(double size)
    {
        const double kept = printer.FontSize;
        printer.FontSize = size;
        const double h = printer.TextHeight(QStringLiteral("的"));
        printer.FontSize = kept;
        return h;
    }
    Printer printer;
};

}

TEST_F(FitLinesTest, TheRoomIsUsedBeforeTheFontIsMadeSmaller)
{
    printer.FontName = "宋体";
    const double h10 = heightAt(10), em10 = 10 * kMmPerPoint, designed10 = 1.3 * h10;
    const struct Case {
        const char* name;
        int lines;
        double room;
        enum { AsDesigned, ClosedUp, Smaller, Cut } how;
    } cases[] = {
        {"room for the designed pitch", 2, designed10 + h10 + 1, Case::AsDesigned},
        {"closed up just enough", 3, 2 * (em10 + 0.4) + h10, Case::ClosedUp},
        {"closed up as far as the characters", 3, 2 * em10 + h10, Case::ClosedUp},
        {"a smaller font", 12, 30, Case::Smaller},
        {"cut at the smallest font", 12, 9, Case::Cut},
        {"one line taller than its box", 1, 1, Case::Cut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer.FontSize = 10;
        QStringList text;
        for (int i = 1; i <= c.lines; ++i)
            text << QString("第%1行：卫生间地漏返水").arg(i);
        const FittedLines fitted = fitLines(
            printer, c.room, 150, [&] { return text; }, [&] { return 1.3 * printer.TextHeight(QStringLiteral("的")); });
        const double size = printer.FontSize;
        const double h = heightAt(size), em = size * kMmPerPoint;
        const qsizetype n = fitted.lines.size();
        ASSERT_GE(n, 1);
        // Inside the box (a line taller than the box excepted), never closer than the characters' height.
        if (c.room >= h) {
            EXPECT_LE((n - 1) * fitted.pitch + h, c.room + kEps);
        }
        EXPECT_GE(fitted.pitch, em - kEps);
        EXPECT_LE(fitted.pitch, 1.3 * h + kEps);
        switch (c.how) {
        case Case::AsDesigned:
            EXPECT_EQ(size, 10);
            EXPECT_NEAR(fitted.pitch, designed10, kEps);
            EXPECT_EQ(fitted.lines, text);
            break;
        case Case::ClosedUp:
            // The designed font, every line, the last one ending at the box's foot.
            EXPECT_EQ(size, 10);
            EXPECT_EQ(fitted.lines, text);
            EXPECT_LT(fitted.pitch, designed10);
            EXPECT_NEAR((n - 1) * fitted.pitch + h, c.room, kEps);
            break;
        case Case::Smaller: {
            // Every line at the largest half point whose closed-up lines fit, spread over the box.
            EXPECT_LT(size, 10);
            EXPECT_GE(size, 5);
            EXPECT_EQ(fitted.lines, text);
            EXPECT_NEAR((n - 1) * fitted.pitch + h, c.room, kEps);
            const double larger = size + 0.5;
            EXPECT_GT((n - 1) * larger * kMmPerPoint + heightAt(larger), c.room);
            break;
        }
        case Case::Cut:
            // The smallest font, closed up, as many lines as the box holds; the last says more follows.
            EXPECT_EQ(size, 5);
            EXPECT_NEAR(fitted.pitch, em, kEps);
            if (c.lines > 1) {
                EXPECT_LT(n, c.lines);
                EXPECT_GT(n * em + h, c.room);
                EXPECT_TRUE(fitted.lines.last().endsWith("…")) << fitted.lines.last().toStdString();
                for (qsizetype i = 0; i + 1 < n; ++i)
                    EXPECT_EQ(fitted.lines[i], text[i]);
            } else {
                EXPECT_EQ(fitted.lines, text);   // nothing left out, nothing to say
            }
            break;
        }
    }
}

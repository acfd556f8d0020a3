// The grid's headings as they are drawn: merged cells over their whole block and once, texts
// whole where the block has room, fixed columns ruled apart.
#include "platform/flexgrid.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QToolTip>

namespace {

class GridHeadingsTest : public UiTest {};

QImage shot(FlexGrid& g)
{
    QApplication::processEvents();
    const QImage img = g.grab().toImage();
    if (!qEnvironmentVariableIsEmpty("GRID_SHOTS"))
        img.save(qEnvironmentVariable("GRID_SHOTS") + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    return img;
}

bool ink(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 100; }

// The runs of columns holding ink inside `r`, gaps up to `gap` pixels joined (a text's glyphs
// are one run, two texts apart are two).
QList<QPair<int, int>> inkRuns(const QImage& img, const QRect& r, int gap = 4)
{
    QList<QPair<int, int>> runs;
    for (int x = r.left(); x <= r.right(); ++x) {
        bool any = false;
        for (int y = r.top(); y <= r.bottom() && !any; ++y)
            any = ink(img, x, y);
        if (!any)
            continue;
        if (!runs.isEmpty() && x - runs.last().second <= gap + 1)
            runs.last().second = x;
        else
            runs.append({x, x});
    }
    return runs;
}

// The rows holding ink inside `r`, as the first and last.
QPair<int, int> inkRows(const QImage& img, const QRect& r)
{
    int first = -1, last = -1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (ink(img, x, y)) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

// How wide a text's ink is when drawn alone in the grid's font.
int inkWidth(const FlexGrid& g, const QString& text)
{
    QImage img(200, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(g.font());
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 200, 60), Qt::AlignCenter, text);
    p.end();
    const auto runs = inkRuns(img, img.rect(), 100);
    return runs.isEmpty() ? 0 : runs.first().second - runs.first().first + 1;
}

// Where a heading of the fixed rows lies in the grid: the horizontal heading's part of row `row`
// of `rows` equal rows, over data columns first..last.
QRect headingCells(FlexGrid& g, int row, int rows, int first, int last)
{
    QHeaderView* h = g.horizontalHeader();
    const int x0 = g.frameWidth() + (g.verticalHeader()->isVisible() ? g.verticalHeader()->width() : 0);
    const int band = h->height() / rows;
    const int left = x0 + h->sectionViewportPosition(first - g.FixedCols());
    const int right = x0 + h->sectionViewportPosition(last - g.FixedCols()) + h->sectionSize(last - g.FixedCols());
    return QRect(left, g.frameWidth() + row * band + 1, right - left - 1, band - 2);
}

}

// A month over its days, as the running plans show it: the month's name once in the middle of
// its days, and the day numbers whole in their narrow columns.
TEST_F(GridHeadingsTest, MonthRowMergesOverItsDaysAndDayNumbersShowWhole)
{
    FlexGrid g;
    const int fixed = 1, days = 31 + 30;
    g.setRedraw(false);
    g.setCols(fixed + days);
    g.setRows(4);
    g.setFixedRows(3);
    g.setFixedCols(fixed);
    g.setColWidth(0, 900);
    for (int d = 0; d < days; ++d) {
        const int c = fixed + d;
        g.setTextMatrix(0, c, d < 31 ? "10月" : "11月");
        g.setTextMatrix(1, c, "日");
        g.setTextMatrix(2, c, QString::number(d < 31 ? d + 1 : d - 30));
        g.setColWidth(c, 270);
        g.setFixedAlignment(c, flexAlignCenterCenter);
    }
    g.setMergeRow(0, true);
    g.setMergeCells(true);
    g.setRedraw(true);
    g.resize(g.twipsToPixels(900 + 270 * days) + 60, 200);
    g.show();

    EXPECT_EQ(g.headingBlock(0, fixed + 12), QRect(fixed, 0, 31, 1));
    EXPECT_EQ(g.headingBlock(0, fixed + 40), QRect(fixed + 31, 0, 30, 1));
    EXPECT_EQ(g.headingBlock(2, fixed + 12), QRect(fixed + 12, 2, 1, 1)) << "the day row is not flagged";

    const QImage img = shot(g);
    struct Month {
        const char* name;
        int first, last;
    };
    for (const Month& m : {Month{"10月", fixed, fixed + 30}, Month{"11月", fixed + 31, fixed + 60}}) {
        SCOPED_TRACE(m.name);
        const QRect block = headingCells(g, 0, 3, m.first, m.last);
        const auto runs = inkRuns(img, block);
        ASSERT_EQ(runs.size(), 1) << "the month's name is drawn once";
        EXPECT_NEAR(runs[0].second - runs[0].first + 1, inkWidth(g, m.name), 2) << "and whole";
        EXPECT_NEAR((runs[0].first + runs[0].second) / 2, block.center().x(), 3) << "in the middle of its days";
    }
    const int whole = inkWidth(g, "10");
    for (int day : {10, 21, 31}) {
        SCOPED_TRACE(day);
        const int c = fixed + day - 1;
        const auto runs = inkRuns(img, headingCells(g, 2, 3, c, c), 3);
        ASSERT_EQ(runs.size(), 1);
        EXPECT_GE(runs[0].second - runs[0].first + 1, whole - 1) << "both digits in the column";
    }
}

// Fixed columns beside the data rows, as the running records show them: each column its own
// ruled cell, the titles over their three heading rows once, a piece's number and name once
// beside all its time rows, and a heading cut for want of room whole on hover.
TEST_F(GridHeadingsTest, FixedColumnsAreRuledApartAndMergeDownTheirRows)
{
    FlexGrid g;
    g.setRedraw(false);
    g.setCols(5);
    g.setRows(3 + 5);
    g.setFixedRows(3);
    g.setFixedCols(4);
    const char* titles[3] = {"序", "设备", "时间"};
    const char* rowTitles[3] = {"月份", "星期", "日期"};
    const int widths[4] = {300, 2500, 700, 500};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 3; ++r)
            g.setTextMatrix(r, c, c < 3 ? titles[c] : rowTitles[r]);
        g.setColWidth(c, widths[c]);
        g.setFixedAlignment(c, flexAlignCenterCenter);
        g.setColAlignment(c, flexAlignCenterCenter);
        g.setMergeCol(c, c < 3);
    }
    const struct {
        const char *number, *name, *time;
    } rows[5] = {{"1", "EQ10001 变频供水泵1", "00:00"}, {"1", "EQ10001 变频供水泵1", "08:00"},
                 {"1", "EQ10001 变频供水泵1", "18:00"}, {"2", "EQ10002 喷淋泵2", "00:00"},
                 {"2", "EQ10002 喷淋泵2", "拉丁文很长的时间说明"}};
    for (int i = 0; i < 5; ++i) {
        g.setTextMatrix(3 + i, 0, rows[i].number);
        g.setTextMatrix(3 + i, 1, rows[i].name);
        g.setTextMatrix(3 + i, 2, rows[i].time);
    }
    g.setColWidth(4, 600);
    g.setMergeRow(0, true);
    g.setMergeCells(true);
    g.setRedraw(true);
    g.resize(600, 320);
    g.show();

    EXPECT_EQ(g.headingBlock(1, 1), QRect(1, 0, 1, 3));
    EXPECT_EQ(g.headingBlock(1, 3), QRect(3, 1, 1, 1));
    EXPECT_EQ(g.headingBlock(4, 1), QRect(1, 3, 1, 3));
    EXPECT_EQ(g.headingBlock(4, 0), QRect(0, 3, 1, 3));
    EXPECT_EQ(g.headingBlock(4, 2), QRect(2, 4, 1, 1));

    const QImage img = shot(g);
    const int f = g.frameWidth();
    const int lineHeight = g.fontMetrics().height();
    QVector<int> lefts{f};
    for (int w : widths)
        lefts << lefts.last() + g.twipsToPixels(w);
    const int cornerHeight = g.horizontalHeader()->height();
    const int bottom = f + cornerHeight + g.rowHeight(0) * 5 - 1;
    // Rules between the fixed columns, through the corner and the row headings.
    const QColor rule(0xb8, 0xb8, 0xb8);
    for (int c = 1; c < 4; ++c) {
        SCOPED_TRACE(c);
        int ruled = 0;
        for (int y = f; y < bottom; ++y)
            ruled += QColor(img.pixel(lefts[c] - 1, y)) == rule;
        EXPECT_GE(ruled, (bottom - f) * 9 / 10);
    }
    // Each title once, in the middle of the three heading rows.
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(titles[c]);
        const QRect cell(lefts[c] + 1, f + 1, lefts[c + 1] - lefts[c] - 3, cornerHeight - 3);
        EXPECT_EQ(inkRuns(img, cell).size(), 1);
        const auto [top, low] = inkRows(img, cell);
        EXPECT_LE(low - top + 1, lineHeight) << "one line of text";
        EXPECT_NEAR((top + low) / 2, cell.center().y(), 3);
    }
    // The first piece's name once beside its three rows.
    const int dataTop = f + cornerHeight;
    const QRect nameBlock(lefts[1] + 1, dataTop, lefts[2] - lefts[1] - 3, 3 * g.rowHeight(0) - 2);
    const auto [top, low] = inkRows(img, nameBlock);
    EXPECT_LE(low - top + 1, lineHeight);
    EXPECT_NEAR((top + low) / 2, nameBlock.center().y(), 3);

    // The long time of the last row is cut in its narrow column; hovering shows it whole.
    const int lastRow = g.verticalHeader()->sectionViewportPosition(4) + g.rowHeight(4) / 2;
    ui::hover(g.verticalHeader()->viewport(), QPoint(lefts[1] + 10 - f, lastRow));
    EXPECT_FALSE(QToolTip::isVisible()) << "a name that fits has no tip";
    ui::hover(g.verticalHeader()->viewport(), QPoint(lefts[2] + 10 - f, lastRow));
    EXPECT_EQ(QToolTip::text(), "拉丁文很长的时间说明");
}

// Two fixed columns under one title, as the monitoring board heads its equipment and items.
TEST_F(GridHeadingsTest, CornerMergesAcrossAFlaggedRow)
{
    FlexGrid g;
    g.setCols(4);
    g.setRows(2 + 3);
    g.setFixedRows(2);
    g.setFixedCols(2);
    g.setTextMatrix(0, 0, "时间段");
    g.setTextMatrix(0, 1, "时间段");
    g.setTextMatrix(1, 0, "设备名称");
    g.setTextMatrix(1, 1, "监控项目");
    g.setColWidth(0, 2100);
    g.setColWidth(1, 1400);
    for (int c = 0; c < 4; ++c)
        g.setFixedAlignment(c, flexAlignCenterCenter);
    for (int r = 2; r < 5; ++r) {
        g.setTextMatrix(r, 0, "SB-001 1号生活水泵");
        g.setTextMatrix(r, 1, QString("项目%1").arg(r));
    }
    g.setMergeRow(0, true);
    g.setMergeCol(0, true);
    g.setMergeCells(true);
    g.resize(500, 300);
    g.show();

    EXPECT_EQ(g.headingBlock(0, 1), QRect(0, 0, 2, 1));
    EXPECT_EQ(g.headingBlock(1, 1), QRect(1, 1, 1, 1));
    EXPECT_EQ(g.headingBlock(3, 0), QRect(0, 2, 1, 3)) << "the equipment once beside its items";
    const QImage img = shot(g);
    const int f = g.frameWidth();
    const int band = g.horizontalHeader()->height() / 2;
    const QRect top(f + 1, f + 1, g.verticalHeader()->width() - 3, band - 2);
    const auto runs = inkRuns(img, top);
    ASSERT_EQ(runs.size(), 1) << "the title is drawn once";
    EXPECT_NEAR((runs[0].first + runs[0].second) / 2, top.center().x(), 3) << "over both columns";
    const QRect below(f + 1, f + band + 1, g.verticalHeader()->width() - 3, band - 2);
    EXPECT_EQ(inkRuns(img, below, 8).size(), 2) << "设备名称 and 监控项目 apart";
}

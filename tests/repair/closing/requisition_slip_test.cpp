/*
 * Checks the printed requisition slip at two levels. The barcode geometry is tested as plain
 * rectangles, with no printer or database. The other tests print a sample row through Slip::print
 * with a fixed date, then read the output file back for its text and barcode, or compare its text
 * layer with the drawing operations the printer recorded.
 */
#include "platform/printer.h"
#include "repair/closing/requisition_slip.h"
#include "support/db_fixture.h"
#include "slip_readback.h"
#include "support/printed_text.h"

namespace {
// The tests below match these values as literal text, 2.5 and 刘洋 among them, so change both
// together.
Requisitions::Row row(const QString& number)
{
    Requisitions::Row r;
    r.number = number;
    r.warehouseName = "工程部仓库";
    r.material = "SN001";
    r.materialName = "水嘴";
    r.model = "DN15 铜";
    r.unit = "个";
    r.quantity = 2.5;
    r.requester = "0104";
    r.requesterName = "刘洋";
    return r;
}

using SlipTest = UiTest;
}

TEST(SlipBarcode, CodabarGeometry)
{
    struct Case {
        const char* text;
        int bars;
        double end;   // right edge of the last bar, from x
    };
    // Each text is framed by A and B, four bars a character: "000123" gives 8 characters, 32 bars
    // and a right edge at 555.6 + 1455 = 2010.6.
    const Case cases[] = {
        {"000123", 8 * 4, 2 * 277.8 + 6 * 242.5},
        // Letters other than A and B and the dash take no room.
        {"x1-2", 4 * 4, 2 * 277.8 + 2 * 242.5},
        {"", 2 * 4, 2 * 277.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QList<QRectF> bars = Slip::codabarBars(QString::fromUtf8(c.text), 7800, 1320);
        ASSERT_EQ(bars.size(), c.bars);
        // A gap of 33 precedes each character, so the last bar ends exactly at the summed widths.
        EXPECT_NEAR(bars.first().left(), 7800 + 33, 1e-6);
        EXPECT_NEAR(bars.last().right(), 7800 + c.end, 1e-6);
        // The y passed in is the bottom edge; the bars rise 300 above it.
        EXPECT_NEAR(bars.first().top(), 1020, 1e-6);
        EXPECT_NEAR(bars.first().bottom(), 1320, 1e-6);
    }
    // "A": three narrow bars and a wide one; a narrow and two wide spaces.
    const QList<QRectF> a = Slip::codabarBars("", 0, 0);
    EXPECT_NEAR(a[0].width() + a[1].width() + a[2].width() + a[3].width(), 95, 1e-6);
    // 244.8 plus the leading gap of 33 makes the 277.8 used above.
    EXPECT_NEAR(a[3].right() - a[0].left(), 95 + 149.8, 1e-6);
}

TEST_F(SlipTest, PrintedSlipCarriesItsFieldsAndABarcodeOfTheRunningNumber)
{
    Printer p;
    Slip::print(p, row("LY-202612-000042"), QDate(2026, 12, 13));
    ASSERT_FALSE(p.outputFile().isEmpty());
    EXPECT_EQ(p.pagesOutput(), 1);

    const QString text = slipText(p.outputFile());
    for (const char* expected : {"物品领用单", "编号:", "仓库:工程部仓库", "物品名称水嘴", "铜", "单位个", "领用数量2.5",
                                 "领用人刘洋", "领用人签字", "发货人", "发货日期", "备注", "打印日期:2026-12-13"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
    // Only the serial 000042 is encoded, without the LY-202612 prefix.
    EXPECT_EQ(slipBarcode(p.outputFile()), "A000042B");
}

TEST_F(SlipTest, TheTextLayerReadsWhatThePageShows)
{
    Requisitions::Row r = row("LY-202612-000042");
    r.material = "DQ002";
    r.materialName = "LED灯管";
    r.model = "T8 1.2m";
    r.warehouseName = "B2车库工程部仓库";
    Printer p;
    Slip::print(p, r, QDate(2026, 12, 13));
    const QStringList drawn = printedtext::drawnTexts(p.ops());
    ASSERT_EQ(drawn.size(), 1);
    // The model is stored as "T8 1.2m" but expected without its blank.
    for (const char* code : {"LY-202612-000042", "DQ002", "LED灯管", "T81.2m", "B2车库工程部仓库", "2026-12-13"})
        EXPECT_TRUE(drawn[0].contains(QString::fromUtf8(code))) << code;
    EXPECT_EQ(printedtext::shown(printedtext::textLayer(p.outputFile())), printedtext::shown(drawn));
}

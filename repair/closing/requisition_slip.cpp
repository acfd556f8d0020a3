/*
 * Lays out a one-page goods requisition slip with a barcode and puts it on a printer or a painter.
 * The captions, values, ruled lines and bars come from shared functions that work in twips, and
 * print and paint both walk them in the same order, so a change to the layout reaches paper and
 * screen together. They differ only in the last step: print converts twips to millimetres, while
 * paint multiplies them by the caller's scale.
 */
#include "repair/closing/requisition_slip.h"
#include "platform/fonts.h"
#include "platform/printer.h"
#include "repair/closing/stock_store.h"
#include <QHash>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <utility>

namespace Slip {

// Element widths of each character, bar space bar space bar space bar; 1 = wide.
static const QHash<QChar, const char*>& codabarTable()
{
    // A pattern must have exactly seven characters, as codabarBars reads indexes 0 to 6 without a
    // length check. Even indexes are bars and odd ones spaces: "0000011" for 0 is three narrow
    // bars and a wide one, with only the last space wide.
    static const QHash<QChar, const char*> table{
        {'0', "0000011"}, {'1', "0000110"}, {'2', "0001001"}, {'3', "1100000"}, {'4', "0010010"},
        {'5', "1000010"}, {'6', "0100001"}, {'7', "0100100"}, {'8', "0110000"}, {'9', "1001000"},
        {'A', "0011010"}, {'B', "0101001"}};
    return table;
}

// Places the bars from left to right, with y as their foot. The text is framed by A and B as start
// and stop characters, so an empty text still gives eight bars. A digit has one wide bar and one
// wide space, which takes 95 + 114.5 = 209.5 twips, or 242.5 with its gap.
QList<QRectF> codabarBars(const QString& text, double x, double y)
{
    const double narrowBar = 16.5, wideBar = 45.5, narrowSpace = 26.4, wideSpace = 61.7, gap = 33, height = 300;
    QList<QRectF> bars;
    double at = x;
    for (const QChar ch : "A" + text + "B") {
        const char* pattern = codabarTable().value(ch, nullptr);
        // A character without a pattern adds neither bars nor a gap.
        if (!pattern)
            continue;
        for (int i = 0; i < 7; ++i) {
            const bool wide = pattern[i] == '1';
            if (i % 2 == 0) {
                // The gap goes before every character, the first included, so the first bar starts
                // at x + 33 and not at x.
                at += i == 0 ? gap : 0;
                const double w = wide ? wideBar : narrowBar;
                bars << QRectF(at, y - height, w, height);
                at += w;
            } else {
                at += wide ? wideSpace : narrowSpace;
            }
        }
    }
    return bars;
}

// Draws the bars one pixel high at ten pixels per twip, and the caller stretches the picture to
// the bar height. The tenfold scale turns widths such as 16.5 and 61.7 into the whole pixel counts
// 165 and 617, so rounding does not alter the ratio of wide to narrow.
QImage codabarPicture(const QList<QRectF>& bars)
{
    if (bars.isEmpty())
        return {};
    const double left = bars.first().left();
    const int width = int(std::lround((bars.last().right() - left) * 10));
    QImage img(width, 1, QImage::Format_Grayscale8);
    img.fill(255);
    for (const QRectF& b : bars)
        for (int px = int(std::lround((b.left() - left) * 10)); px < std::lround((b.right() - left) * 10) && px < width; ++px)
            img.scanLine(0)[px] = 0;
    return img;
}

QList<Text> texts(const Requisitions::Row& r, const QDate& printed)
{
    const QString song = QStringLiteral("宋体"), hei = QStringLiteral("黑体");
    // A field's box: from where it starts to its cell's right line less 60 twips and to the row's
    // foot less 30 (a field of the head to the barcode), so that a long value never runs over the
    // next caption, the frame or the page's edge.
    const auto box = [](double left, double top, double right, double foot) { return std::pair{right - 60 - left, foot - 30 - top}; };
    const auto [numberW, numberH] = box(1050, 870, kBarX, 1290);
    const auto [storeW, storeH] = box(1050, 1290, kBarX, 1620);
    // The right and foot values repeat the ruled lines in lines(), so a line moved there has to be
    // moved here too. This box is 3990 - 60 - 1530 = 2400 wide and 2070 - 30 - 1740 = 300 high.
    const auto [codeW, codeH] = box(1530, 1740, 3990, 2070);
    const auto [nameW, nameH] = box(5100, 1740, 11100, 2070);
    const auto [modelW, modelH] = box(1530, 2190, 7080, 2520);
    const auto [unitW, unitH] = box(7815, 2190, 8400, 2520);
    const auto [countW, countH] = box(10350, 2190, 11100, 2520);
    const auto [requesterW, requesterH] = box(1230, 2640, 2490, 2970);
    const auto [dateW, dateH] = box(8400, 4530, kWidth, 4890);
    // Captions carry no box, while each value carries the width and height worked out above. The
    // cells for 发货人, 发货日期, 备注 and 领用人签字 get a caption only and stay blank.
    return {
        {"物 品 领 用 单", 4380, 210, song, 18, true, false},
        {"编号：", 405, 870, hei, 10.5, true, false},
        {"仓库：", 405, 1290, hei, 10.5, true, false},
        {"物品编号", 405, 1740, hei, 10.5, true, false},
        {"物品名称", 4080, 1740, hei, 10.5, true, false},
        {"型号/规格", 405, 2190, hei, 10.5, true, false},
        {"单位", 7140, 2190, hei, 10.5, true, false},
        {"领用数量", 8490, 2190, hei, 10.5, true, false},
        {"领用人", 405, 2640, hei, 10.5, true, false},
        {"发货人", 5280, 2640, hei, 10.5, true, false},
        {"发货日期", 7740, 2640, hei, 10.5, true, false},
        {"备注", 420, 3090, hei, 10.5, true, false},
        {"打印日期：", 7350, 4530, hei, 10.5, true, false},
        {r.number, 1050, 870, song, 10.5, false, true, numberW, numberH},
        {r.warehouseName, 1050, 1290, song, 10.5, false, true, storeW, storeH},
        {r.material, 1530, 1740, song, 10.5, false, true, codeW, codeH},
        {r.materialName, 5100, 1740, song, 10.5, false, true, nameW, nameH},
        {r.model, 1530, 2190, song, 10.5, false, true, modelW, modelH},
        {r.unit, 7815, 2190, song, 10.5, false, true, unitW, unitH},
        {QString::number(r.quantity, 'g', 12), 10350, 2190, song, 10.5, false, true, countW, countH},
        {r.requesterName.isEmpty() ? r.requester : r.requesterName, 1230, 2640, song, 10.5, false, true, requesterW, requesterH},
        {printed.toString("yyyy-MM-dd"), 8400, 4530, song, 10.5, false, true, dateW, dateH},
        {"领用人签字", 2550, 2640, hei, 10.5, true, false},
    };
}

const QList<Line>& lines()
{
    static const QList<Line> l{
        {300, 1620, 11100, 1620, 2}, {300, 1600, 300, 4470, 2},    {11100, 1620, 11100, 4470, 2},
        {300, 4470, 11100, 4470, 2}, {1440, 1620, 1440, 2520, 1},  {3990, 1620, 3990, 2070, 1},
        {5030, 1620, 5030, 2085, 1}, {300, 2070, 11100, 2070, 1},  {300, 2520, 11100, 2520, 1},
        {7080, 2070, 7080, 2520, 1}, {7650, 2070, 7650, 2520, 1},  {8400, 2070, 8400, 2520, 1},
        {9450, 2070, 9450, 2520, 1}, {1140, 2520, 1140, 2970, 1},  {5220, 2520, 5220, 2970, 1},
        {6000, 2520, 6000, 2970, 1}, {8700, 2520, 8700, 2970, 1},  {7650, 2520, 7650, 2970, 1},
        {300, 2970, 11100, 2970, 1}, {3720, 2520, 3720, 2970, 1},  {2490, 2520, 2490, 2970, 1}};
    return l;
}

static double mm(double twips) { return twips * 25.4 / 1440.0; }

void print(Printer& p, const Requisitions::Row& r, const QDate& printed)
{
    for (const Text& t : texts(r, printed)) {
        p.CurrentX = mm(t.left);
        p.CurrentY = mm(t.top);
        p.FontName = t.font;
        p.FontSize = t.size;
        p.FontBold = t.bold;
        // Only a text with a box is held within it; a caption runs on from the current position.
        if (t.width > 0)
            printInBox(p, t.text, mm(t.left), mm(t.top), mm(t.width), mm(t.height));
        else
            p.PrintInline(t.text);
    }
    for (const Line& l : lines()) {
        // The frame, of width 2, prints at 8 and the inner lines at 4; the width is set back to 1
        // after the loop.
        p.DrawWidth = 4 * l.width;
        p.Line(mm(l.x1), mm(l.y1), mm(l.x2), mm(l.y2));
    }
    p.DrawWidth = 1;
    const QList<QRectF> bars = codabarBars(Stock::runningPart(r.number), kBarX, kBarY);
    // The picture starts at the first bar, so it is placed by that bar's left edge and not by
    // kBarX, which lies one gap before it.
    if (!bars.isEmpty())
        p.PaintPicture(codabarPicture(bars), mm(bars.first().left()), mm(bars.first().top()),
                       mm(bars.last().right() - bars.first().left()), mm(bars.first().height()));
    p.EndDoc();
}

// Draws the slip with scale as painter units per twip. Positions and boxes are scaled, but the
// font sizes and line widths are passed on as they are. The painter's own pen, font and clip come
// back at the end through save and restore.
void paint(QPainter& g, const Requisitions::Row& r, const QDate& printed, double scale)
{
    g.save();
    g.fillRect(QRectF(0, 0, kWidth * scale, kHeight * scale), Qt::white);
    for (const Text& t : texts(r, printed)) {
        const QFont f = makeFont(t.font, t.size, t.bold);
        g.setFont(f);
        g.setPen(t.field ? QColor(0, 0, 255) : QColor(Qt::black));
        const QFontMetricsF fm(f, g.device());
        // A field with a box shows within it, as it prints.
        g.setClipRect(QRectF(t.left * scale, t.top * scale, t.width * scale, t.height * scale));
        // Setting the clip rectangle also turns clipping on, and a caption's rectangle has no
        // width, so clipping must go off again or the caption would not show.
        g.setClipping(t.width > 0);
        // drawText takes the baseline, so the ascent is added to bring the top of the text to
        // t.top.
        g.drawText(QPointF(t.left * scale, t.top * scale + fm.ascent()), t.text);
        g.setClipping(false);
    }
    for (const Line& l : lines()) {
        g.setPen(QPen(Qt::black, l.width));
        g.drawLine(QPointF(l.x1 * scale, l.y1 * scale), QPointF(l.x2 * scale, l.y2 * scale));
    }
    for (const QRectF& b : codabarBars(Stock::runningPart(r.number), kBarX, kBarY))
        g.fillRect(QRectF(b.left() * scale, b.top() * scale, b.width() * scale, b.height() * scale), Qt::black);
    g.restore();
}

}

/*
 * Holds the order sheet's geometry in twips and the two layout calculations that go with it.
 * OrderSheet paints, places and prints from the same three tables, so a changed number moves both
 * the screen and the printout. lineCell derives a caption's cell from the rules instead of storing
 * it, and wrapLines breaks text by whatever width measure the caller passes.
 */
#include "maintenance/order_sheet_layout.h"
#include <QRegularExpression>
#include <algorithm>

namespace ordersheet {

namespace {

// Each rule is strictly horizontal or vertical; lineCell would ignore a slanted one. 1440 twips
// are an inch, so the frame from 120 to 11190 is about 195 mm wide.
constexpr Rule kRules[] = {
    {120, 180, 11190, 180},   {5970, 1170, 11190, 1170}, {120, 180, 120, 7230},    {5970, 180, 5970, 1500},
    {11190, 180, 11190, 7240}, {6840, 180, 6840, 510},   {5970, 510, 11190, 510},  {8340, 180, 8340, 510},
    {8790, 180, 8790, 510},   {7200, 510, 7200, 1170},   {5970, 840, 11190, 840},  {6810, 1170, 6810, 1500},
    {120, 1500, 11190, 1500}, {120, 4230, 11190, 4230},  {120, 6900, 11190, 6900}, {120, 7230, 11190, 7230},
    {3450, 6900, 3450, 7230}, {990, 6900, 990, 7230},    {4170, 6900, 4170, 7230}, {6720, 6900, 6720, 7230},
    {7410, 6900, 7410, 7230}, {120, 1830, 11190, 1830},  {120, 4500, 11190, 4500},
};

// A size of 0 means the sheet's default of 9 points. The first number is the key under which
// OrderSheet keeps the label and finds it again for printing.
constexpr Caption kCaptions[] = {
    {0, 2790, 330, "公司", 10.5, true},
    {1, 1470, 870, "设备、设施养护任务单", 15, true},
    {2, 1620, 660, " ", 12, true},
    {3, 6060, 270, "维保日期", 0, false},
    {4, 8400, 270, "编号", 0, false},
    {5, 6060, 600, "设备设施名称", 0, false},
    {6, 6060, 930, "维保人(单位)", 0, false},
    {7, 6030, 1260, "计划编号", 0, false},
    {8, 180, 1590, "维保内容及要求：", 0, false},
    {9, 180, 4290, "维保情况：", 0, false},
    {10, 210, 6990, "完成时间", 0, false},
    {11, 3540, 6990, "完成人", 0, false},
    {12, 6810, 6990, "验收人", 0, false},
    {13, 120, 7365, "出单人：", 0, false},
    {14, 2730, 7365, "出单日期：", 0, false},
    {15, 5640, 7365, "销单人：", 0, false},
    {16, 8370, 7365, "销单日期：", 0, false},
};

// Inside the frame a box ends at least 15 twips before the rule at its right: the work date ends
// at 6900 + 1425 = 8325, the rule stands at 8340.
constexpr Box kBoxes[] = {
    {WorkDate, 6900, 270, 1425, 210, false},     {Number, 8850, 270, 2325, 210, false},
    {EquipmentName, 7260, 600, 3885, 210, false}, {Worker, 7260, 930, 3915, 210, false},
    {PlanNumber, 6870, 1260, 4305, 210, false},  {Content, 210, 1890, 10965, 2325, true},
    {Result, 180, 4560, 10995, 2325, true},      {DoneDate, 1050, 6990, 2385, 210, false},
    {DoneBy, 4230, 6990, 2475, 210, false},      {AcceptedBy, 7470, 6990, 3705, 210, false},
    {IssuedBy, 810, 7365, 1845, 210, false},     {IssuedDate, 3600, 7365, 1965, 210, false},
    {ClosedBy, 6330, 7365, 1965, 210, false},    {ClosedDate, 9240, 7365, 1935, 210, false},
};

}

std::span<const Rule> rules() { return kRules; }
std::span<const Caption> captions() { return kCaptions; }
std::span<const Box> boxes() { return kBoxes; }

// Takes the nearest rule on each side of the caption's corner. "维保日期" at (6060, 270) gets left
// 5970, right 6840, top 180, bottom 510. "公司" lies between 180 and 1500, too high for one line,
// and the captions at 7365 have no rule below, so these get none.
std::optional<Cell> lineCell(const Caption& c)
{
    // A cell of one line is at most this high (the sheet's rows are 330 twips).
    constexpr double kLineCell = 600;
    // -1 marks a side not found yet, which works because no rule has a negative coordinate.
    Cell cell{-1, -1, -1, -1};
    for (const Rule& r : kRules) {
        // The end of a rule is exclusive, so a corner exactly where one rule stops and another
        // starts matches only the latter.
        if (r.y1 == r.y2 && std::min(r.x1, r.x2) <= c.left && std::max(r.x1, r.x2) > c.left) {
            if (r.y1 <= c.top && (cell.top < 0 || r.y1 > cell.top))
                cell.top = r.y1;
            if (r.y1 > c.top && (cell.bottom < 0 || r.y1 < cell.bottom))
                cell.bottom = r.y1;
        } else if (r.x1 == r.x2 && std::min(r.y1, r.y2) <= c.top && std::max(r.y1, r.y2) > c.top) {
            if (r.x1 <= c.left && (cell.left < 0 || r.x1 > cell.left))
                cell.left = r.x1;
            if (r.x1 > c.left && (cell.right < 0 || r.x1 < cell.right))
                cell.right = r.x1;
        }
    }
    if (cell.left < 0 || cell.top < 0 || cell.right < 0 || cell.bottom < 0 || cell.bottom - cell.top > kLineCell)
        return std::nullopt;
    return cell;
}

// Breaks between any two characters, not at words. Empty text gives no lines, but a blank line
// within a text is kept as an empty one.
QStringList wrapLines(const QString& text, double width, const std::function<double(const QString&)>& measure)
{
    QStringList out;
    if (text.isEmpty())
        return out;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n"));
    for (const QString& paragraph : text.split(lineBreak)) {
        if (measure(paragraph) <= width) {
            out << paragraph;
            continue;
        }
        qsizetype start = 0;
        for (qsizetype i = 0; i < paragraph.size(); ++i) {
            // With room for three equal characters, "abcdefg" gives "abc", "def" and, after the
            // loop, "g". The `i > start` test lets a character wider than the line stand alone
            // instead of adding an empty line before it.
            if (i > start && measure(paragraph.mid(start, i - start + 1)) > width) {
                out << paragraph.mid(start, i - start);
                start = i;
            }
        }
        out << paragraph.mid(start);
    }
    return out;
}

}

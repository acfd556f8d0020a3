/*
 * Builds the printable task sheet with its tear-off receipt and writes one request, or just the
 * company and office lines, into it. The constructor creates the ruled lines, captions and value
 * boxes once; a fill afterwards changes only texts, tick visibility, the place of one box and the
 * receipt's fonts. Both fills begin with resetLayout, because they set only what applies and count
 * on hidden ticks and empty boxes. They end with relayout, so that labels sized to their text
 * follow the new wording. The main part and the receipt share page->measureSize, which decides how
 * wide the content is taken to be.
 */
#include "repair/task_sheet_print_window.h"
#include "app/globals.h"
#include "repair/task_sheet_layout.h"
#include "widgets/date_time_text.h"

using namespace tasksheet;

namespace {
// Each row holds number, left, top, width, height, font size and bold; a width of -1 sizes the
// label to its text. Boxes 4 to 7 are the four content lines, 210 twips apart, and fill addresses
// them as first + i, so their numbers must stay consecutive from top to bottom.
const Box kPrintBoxes[] = {
    {0, 1710, 1830, 1800, 180, 10.5, false}, {1, 4350, 1830, 3510, 180, 10.5, false},
    {2, 1740, 3840, 1665, 180, 9, false},    {3, 9180, 1830, 1950, 180, 10.5, false},
    {4, 1710, 2160, 9480, 180, 9, false},    {5, 1710, 2370, 9480, 180, 9, false},
    {6, 1710, 2580, 9480, 180, 9, false},    {7, 1710, 2790, 9480, 180, 9, false},
    {8, 5880, 3300, 2655, 180, 9, false},    {9, 9780, 3300, 1380, 180, 9, false},
    {10, 1290, 600, 2655, 180, 9, false},    {11, 1290, 900, 2655, 180, 9, false},
    {12, 1620, 13680, 1830, 180, 9, false},  {13, 4680, 13680, 1770, 180, 9, false},
    {14, 7260, 13680, 3540, 180, 9, false},  {15, 2580, 14130, 2010, 180, 9, false},
    {16, 6570, 14040, 4590, 180, 9, false},  {17, 6570, 14220, 4590, 180, 9, false},
    {18, 1650, 1350, -1, 180, 9, false},     {19, 1740, 4050, -1, 180, 9, false},
    {20, 9810, 1380, 1380, 180, 9, true},    {21, 9390, 13290, 1380, 180, 9, true},
    {22, 1830, 3540, 2490, 180, 9, false},
};
}

TaskSheetPrintWindow::TaskSheetPrintWindow(QWidget* parent) : TaskSheetForm(17008, parent)
{
    setObjectName("frm维修服务任务单打印");
    setWindowTitle(QStringLiteral("维修服务任务单打印"));
    addToolButton(QStringLiteral("打印"));
    addToolButton(QStringLiteral("退出"));
    addPrintLines(page->rules);
    // Lines are keyed by number and an assignment replaces the line already stored under it, so
    // these come after addPrintLines.
    auto v = [&](int i, double x, double y1, double y2) { page->rules[i] = QLineF(x, y1, x, y2); };
    auto h = [&](int i, double y) { page->rules[i] = QLineF(570, y, 11190, y); };
    h(59, 13530);
    h(60, 13980);
    h(61, 14430);
    for (auto [i, x] : {std::pair{62, 570.0}, {63, 11190.0}, {67, 4620.0}, {66, 6480.0}})
        v(i, x, 13530, 14430);
    // 64 and 65 divide only the upper receipt row and 69 only the lower one, while the four
    // verticals of the loop run through both.
    v(64, 1560, 13530, 13980);
    v(65, 3510, 13530, 13980);
    v(69, 2520, 13980, 14430);

    for (const Caption& c : captionTable())
        addLabel(captions, c.index, c.left, c.top, -1, 180, c.text ? QString::fromUtf8(c.text) : longCaption(c.index),
                 c.size, c.bold);
    // Receipt.
    // The cut line spans the page as the layout's 93 half-width hyphens did (11160 twips),
    // however narrow a hyphen of the installed font is.
    QLabel* cut = addLabel(captions, 67, 0, 11340, -1, 240, repeat("-", 93), 12, true);
    QString dashes = cut->text();
    // A dash is added only while the longer line still fits 93 * 120 = 11160 twips, so the cut
    // line stops less than one dash short of that width. A font whose 93 dashes already reach it
    // gets no more.
    while (measureTwips(dashes + "-", designFont(cut)) <= 93 * 120)
        dashes += "-";
    cut->setText(dashes);
    addLabel(captions, 68, 5700, 12900, -1, 240, QStringLiteral("报修凭证"), 12, true);
    addLabel(captions, 72, 5430, 13170, -1, 180, QStringLiteral("Repair certificate"));
    addLabel(captions, 69, 9855, 12930, -1, 180, QStringLiteral("（报修人留存）"));
    addLabel(captions, 83, 9120, 13290, -1, 180, QStringLiteral("No."));
    addLabel(captions, 71, 720, 13590, -1, 180, QStringLiteral("报修日期"));
    addLabel(captions, 73, 660, 13770, -1, 180, QStringLiteral("Date/Time"));
    addLabel(captions, 75, 3810, 13590, -1, 180, QStringLiteral("报修人"));
    addLabel(captions, 74, 3600, 13770, -1, 180, QStringLiteral("Application"));
    addLabel(captions, 77, 6540, 13590, -1, 180, QStringLiteral("地址："));
    addLabel(captions, 76, 6540, 13770, -1, 180, QStringLiteral("Address:"));
    addLabel(captions, 79, 1110, 14040, -1, 180, QStringLiteral("报修部位"));
    addLabel(captions, 78, 630, 14220, -1, 180, QStringLiteral("Breakdown  Position"));
    addLabel(captions, 81, 5190, 14040, -1, 180, QStringLiteral("报修内容"));
    addLabel(captions, 80, 4710, 14220, -1, 180, QStringLiteral("Application Content"));
    // Foot lines under the receipt.
    addLabel(captions, 82, 555, 14520, -1, 180, QString());
    addLabel(captions, 84, 555, 14760, -1, 180, QString());
    addLabel(captions, 85, 555, 15000, -1, 180, QString());
    addLabel(captions, 89, 555, 15240, -1, 180, QString());
    // Ticks.
    addLabel(captions, 87, 1830, 3030, 180, 180, QStringLiteral("√"), 9, false, kTickColor);
    addLabel(captions, 88, 1830, 3270, 180, 180, QStringLiteral("√"), 9, false, kTickColor);

    // The boxes must exist before fitCaptions runs, since a neighbouring box narrows the cell a
    // caption has to fit. The placeholder text lasts only until resetLayout clears it.
    for (const Box& b : kPrintBoxes)
        addLabel(values, b.index, b.left, b.top, b.width, b.height, QStringLiteral("values"), b.size, b.bold,
                 kValueColor);
    fitCaptions();
    resetLayout();
}

void TaskSheetPrintWindow::resetLayout()
{
    captions(87)->hide();
    captions(88)->hide();
    for (auto& [i, l] : values)
        l->clear();
    // fill lowers box 16 relative to its current top, so the top has to return to 14040 first.
    // Otherwise a second one-line request would land at 14220 instead of 14130.
    setTwTop(values(16), 14040);
    setFontSize(values(16), 9);
    setFontSize(values(17), 9);
    page->measureSize = 9;
    relayout();
}

void TaskSheetPrintWindow::companyLines()
{
    captions(70)->setText(gCompanyName);
    captions(86)->setText(gCompanyNameEn);
    captions(82)->setText(gCompanyName + " " + gCompanyNameEn);
}

void TaskSheetPrintWindow::officeLines(bool hasOffice, const QString& name, const QString& address, const QString& tel)
{
    // Without an office the prefixes are dropped as well, so no bare address or telephone caption
    // stays at the foot.
    captions(84)->setText(hasOffice ? name : QString());
    captions(85)->setText(hasOffice ? QStringLiteral("地址：") + address : QString());
    captions(89)->setText(hasOffice ? QStringLiteral("联系电话：") + tel : QString());
}

void TaskSheetPrintWindow::fillBlank(bool hasOffice, const QString& officeName, const QString& officeAddress,
                                        const QString& officeTel)
{
    resetLayout();
    companyLines();
    officeLines(hasOffice, officeName, officeAddress, officeTel);
    values(18)->setText(hasOffice ? officeName : QString());
    relayout();
}

void TaskSheetPrintWindow::fill(const TaskSheetRequest& r)
{
    resetLayout();
    values(18)->setText(r.areaName);
    officeLines(r.hasOffice, r.officeName, r.officeAddress, r.officeTel);
    companyLines();
    values(20)->setText(r.number);
    values(21)->setText(r.number);
    values(0)->setText(r.requester);
    values(13)->setText(r.requester);
    values(8)->setText(r.requestTime);
    values(12)->setText(r.requestTime);
    values(1)->setText(r.address);
    values(14)->setText(r.address);
    values(3)->setText(r.phone);
    values(9)->setText(r.receptionist);
    // A valid appointment is split: its date goes to box 2 and its time to box 19, 210 twips
    // below.
    const QDateTime appointment = parseRepairDateTime(r.appointment);
    if (appointment.isValid()) {
        values(2)->setText(appointment.toString("yyyy-MM-dd"));
        values(19)->setText(appointment.toString("HH:mm"));
    } else {
        // Text that is no date prints as it stands.
        values(2)->setText(r.appointment);
    }
    // A written-out place suppresses both ticks, whatever placeOption says; without one, an option
    // other than 0 or 1 leaves the place blank.
    if (r.otherPlace.isEmpty()) {
        if (r.placeOption == 0) {
            captions(87)->show();
            values(15)->setText(QStringLiteral("自用部位"));
        } else if (r.placeOption == 1) {
            captions(88)->show();
            values(15)->setText(QStringLiteral("公共部位"));
        }
    } else {
        values(22)->setText(r.otherPlace);
        values(15)->setText(r.otherPlace);
    }

    // The sheet shows the content on one line each box; the caller's text stays as it is.
    QString content = r.content;
    // The pair goes first, so that a Windows line break becomes one blank and not two.
    content.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    content.replace(QChar('\n'), QChar(' '));
    content.replace(QChar('\r'), QChar(' '));

    // Main part: one or two lines sit in the middle of the four, three or four start at the top.
    page->measureSize = 9;
    const auto measure = [this](const QString& t) { return page->textWidth(t); };
    const double W = twWidth(values(4));
    const double w = measure(content);
    // Content that fits one line goes to box 5, the second of the four.
    if (w + kMargin <= W) {
        values(5)->setText(content);
    } else {
        const QStringList lines = splitSheetLines(content, W, 4, measure);
        // The estimate picks the starting box. With W = 9480, a text 12000 wide gives 12090 /
        // 9480, rounded up to 2, and fills boxes 5 and 6.
        int first = sheetLineCount(w, W) < 3 ? 5 : 4;
        // The greedy split can need more lines than the estimate. Four lines from box 5 would end
        // at 5 + 4 - 1 = 8, past the last box, so they start at 4 instead.
        if (first + lines.size() - 1 > 7)
            first = 4;
        for (int i = 0; i < lines.size(); ++i)
            values(first + i)->setText(lines[i]);
    }

    // Receipt: one line half a line lower, or two lines in a font made smaller step by step.
    const double W16 = twWidth(values(16));
    if (measure(content) + kMargin <= W16) {
        values(16)->setText(content);
        // Half of the 180 twip height puts the single line at 14130, midway between the two
        // receipt rows at 14040 and 14220.
        setTwTop(values(16), twTop(values(16)) + twHeight(values(16)) / 2);
        values(17)->clear();
    } else {
        page->measureSize = fontSize(values(16));
        // measure reads page->measureSize, so every step measures the text anew. With W16 = 4590,
        // a text 10000 wide at 9 pt counts as 3 lines; at 8 pt it is about 8890 wide and counts as
        // 2, which ends the loop. At the minimum size the split below cuts what is left over.
        while (sheetLineCount(measure(content), W16) >= 3 && page->measureSize - 1 >= kMinReceiptFont)
            page->measureSize -= 1;
        setFontSize(values(16), page->measureSize);
        setFontSize(values(17), page->measureSize);
        const QStringList lines = splitSheetLines(content, W16, 2, measure);
        // value() gives an empty string past the end of the list, so a missing second line simply
        // leaves box 17 empty.
        values(16)->setText(lines.value(0));
        values(17)->setText(lines.value(1));
    }
    relayout();
}

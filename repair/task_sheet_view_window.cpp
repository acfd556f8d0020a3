/*
 * Shows one order's whole course, from the report to the return visit, on a shorter variant of the
 * task sheet, and prints a void mark on it where needed. The constructor starts from the shared
 * lines and captions, moves them to this window's row heights, and adds boxes, hidden ticks and
 * the void stamp. fillFromOrder then reads one row of a record set by column name, writes the
 * texts and shows the matching ticks. setReason fits the reason for unfinished work into the space
 * inside its caption's brackets. printMarks draws the stamp from the on-screen frame's visibility
 * and geometry, so the frame carries the void state.
 */
#include "repair/task_sheet_view_window.h"
#include "app/globals.h"
#include "app/text_values.h"
#include "platform/db.h"
#include "platform/fonts.h"
#include "platform/printer.h"
#include "platform/vb.h"
#include "repair/task_sheet_layout.h"
#include "widgets/date_time_text.h"

using namespace tasksheet;

namespace {
// The view's rows above the detail block are shorter: captions move up with their row.
double viewTop(double top)
{
    // Takes a top from the shared caption table and returns the one used here. Each test relies on
    // the earlier ones having returned, so the bands must stay in ascending order: 3030 becomes
    // 2910, 4000 becomes 3760 and 5700 becomes 5610, while 6330 and below on the page stay put.
    if (top >= 6330 || top < 2970)
        return top;
    if (top < 3810)
        return top - 120;
    if (top < 4290)
        return top - 240;
    if (top < 4500)
        return top - 270;
    if (top < 5070)
        return top - 240;
    if (top < 5670)
        return top - 120;
    return top - 90;
}

// Same fields as the print layout's table, but the numbers mean different boxes: here 4 is one
// wrapped box 780 twips high for the whole content. Box 26 is not listed, because the constructor
// derives it from box 22.
const Box kViewBoxes[] = {
    {0, 1710, 1830, 1800, 180, 9, false},   {1, 4350, 1830, 3510, 180, 9, false},
    {2, 1740, 3600, 1665, 360, 9, false},   {3, 9180, 1830, 1950, 180, 9, false},
    {4, 1710, 2160, 9480, 780, 9, false},   {5, 2430, 4320, 8670, 570, 9, false},
    {6, 2400, 4980, 8730, 570, 9, false},   {7, 2430, 5610, 8700, 690, 9, false},
    {8, 5790, 3120, 2655, 180, 9, false},   {9, 9690, 3120, 1380, 180, 9, false},
    {10, 4440, 9870, 1995, 450, 9, false},  {11, 8310, 9990, 2655, 180, 9, false},
    {12, 6990, 3630, 1500, 360, 9, false},  {13, 9690, 3690, 1395, 180, 9, false},
    {14, 9420, 6780, 1605, 180, 9, false},  {15, 5910, 6780, 1425, 180, 9, false},
    {16, 5370, 7080, 1545, 180, 9, false},  {17, 9240, 7080, -1, 180, 9, false},
    {18, 2430, 1380, -1, 180, 9, false},    {19, 4500, 3630, 1590, 360, 9, false},
    {20, 9810, 1380, 1380, 180, 9, true},   {21, 2100, 9990, -1, 180, 9, false},
    {22, 4890, 7440, -1, 180, 9, false},    {23, 6720, 8220, -1, 180, 9, false},
    {24, 7320, 8760, -1, 180, 9, false},    {25, 1830, 3300, 2640, 180, 9, false},
};
}

TaskSheetViewWindow::TaskSheetViewWindow(QWidget* parent) : TaskSheetForm(11445, parent)
{
    setObjectName("frm维修服务任务单查看");
    setWindowTitle(QStringLiteral("维修服务任务单"));
    addToolButton(QStringLiteral("打印"));
    addToolButton(QStringLiteral("退出"));
    // The shared lines come first; the assignments that follow replace those whose number they
    // reuse, which is how rows are moved and verticals shortened.
    auto& L = page->rules;
    addPrintLines(L);
    auto h = [&](int i, double y) { L[i] = QLineF(570, y, 11190, y); };
    auto v = [&](int i, double x, double y1, double y2) { L[i] = QLineF(x, y1, x, y2); };
    h(8, 2850);
    h(10, 3540);
    h(15, 3570);
    h(17, 4020);
    h(25, 4260);
    h(26, 4950);
    h(28, 5580);
    v(9, 1680, 2100, 3570);
    v(11, 4410, 2870, 3570);
    v(12, 5730, 2870, 3540);
    v(13, 8550, 2870, 3540);
    v(14, 9615, 2870, 3540);
    v(18, 1680, 3570, 4020);
    for (auto [i, x] : {std::pair{19, 3450.0}, {20, 4440.0}, {22, 6120.0}, {21, 6945.0}, {24, 8550.0}})
        v(i, x, 3570, 4020);
    v(23, 9615, 3570, 4020);
    v(27, 2370, 4260, 6360);
    v(42, 4980, 7740, 8580);

    for (const Caption& c : captionTable()) {
        // Above 66 only 86 and 90 to 92 are taken from the table. This window uses other numbers
        // for labels of its own, such as 67 for the signature and 68 for a tick, so letting them
        // through would clash.
        if (c.index > 66 && c.index != 86 && (c.index < 90 || c.index > 92))
            continue;
        // The table's own size and bold are not used here: captions are 9 pt, except 0, which is
        // 12 pt bold, and 21, which is bold.
        double size = 9;
        bool bold = false;
        if (c.index == 0) {
            size = 12;
            bold = true;
        } else if (c.index == 21) {
            bold = true;
        }
        QString text = c.text ? QString::fromUtf8(c.text) : longCaption(c.index);
        if (c.index == 37)
            text = QStringLiteral("□ 无偿服务Free-charge Service");
        if (c.index == 53)
            text = "（建议Suggestion：" + repeat("_", 47) + "）";
        addLabel(captions, c.index, c.left, viewTop(c.top), -1, 180, text, size, bold);
    }
    addLabel(captions, 70, 6135, 10500, -1, 210, QStringLiteral("示范物业管理有限公司"), 10.5);
    addLabel(captions, 86, 6165, 10800, -1, 180, QStringLiteral("Demo Property Management Co., Ltd."), 9);
    // The names are read once, when the window is built. An empty global keeps the text the label
    // was created with, and a later fill does not touch either caption.
    captions(70)->setText(gCompanyName.isEmpty() ? captions(70)->text() : gCompanyName);
    captions(86)->setText(gCompanyNameEn.isEmpty() ? captions(86)->text() : gCompanyNameEn);
    auto* sign = addLabel(captions, 67, 2490, 8010, 1080, 300, QStringLiteral("无"), 14.25, true);
    sign->setAlignment(Qt::AlignCenter);

    for (const Box& b : kViewBoxes) {
        QLabel* l = addLabel(values, b.index, b.left, b.top, b.width, b.height, QString(), b.size, b.bold, kValueColor);
        // 180 twips is one line at 9 pt (9 * 20), so only taller boxes wrap; the others stay on a
        // single line.
        l->setWordWrap(b.height > 180);
        if (b.index >= 14 && b.index <= 16)
            l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    // The second line of a long 未完成原因.
    addLabel(values, 26, twLeft(values(22)), twTop(values(22)), -1, 180, QString(), 9, false, kValueColor);
    // Ticks follow their caption's fitted font.
    fitCaptions();

    // Ticks sit on the box ("□") of their caption.
    auto tickAt = [&](int index, int captionIndex, const QString& before) {
        const QLabel* c = captions(captionIndex);
        // The tick's place is the caption's left edge plus the width of the text in front of its
        // box, in the caption's own font. fitCaptions has to run earlier, because a tick is placed
        // once and would not follow a later change of that font. An empty prefix puts the tick at
        // the start of the caption.
        const double x = twLeft(c) + measureTwips(before, designFont(c));
        // The tick starts 30 twips (1.5 pt) above its caption and stays hidden until a fill shows
        // it.
        addLabel(captions, index, x, twTop(c) - 30, 180, 180, QStringLiteral("√"), 9, false, kTickColor)->hide();
    };
    tickAt(68, 37, QString());
    tickAt(69, 44, QString());
    tickAt(71, 38, QString());
    tickAt(72, 39, QString());
    tickAt(74, 50, QString());
    tickAt(75, 51, QString());
    tickAt(76, 52, QString());
    tickAt(77, 60, QString());
    tickAt(78, 59, QString());
    tickAt(79, 58, QString());
    // Captions 62 and 63 hold several boxes each, so the prefix repeats the caption up to the
    // wanted box. It must match that wording, blanks included, or the tick slips off its box.
    tickAt(80, 62, QStringLiteral("服务质量Quality： "));
    tickAt(81, 62, QStringLiteral("服务质量Quality： □很满意Excellent "));
    tickAt(82, 62, QStringLiteral("服务质量Quality： □很满意Excellent □满意Good    "));
    tickAt(83, 63, QStringLiteral("提供发票Invoice Offer：    "));
    tickAt(84, 63, QStringLiteral("提供发票Invoice Offer：    □是Yes  "));
    tickAt(87, 15, QString());
    tickAt(88, 16, QString());

    // Frame and stamp are children of the page, which deletes them. The stamp is created second
    // and so lies above the frame.
    voidFrame = new QWidget(page);
    voidFrame->setObjectName("voidFrame");
    voidFrame->setStyleSheet("border: 2px solid rgb(255,0,0);");
    // Both rectangles are converted from twips to pixels once, here; printMarks converts the
    // frame's back.
    const double k = page->pxPerTwip();
    voidFrame->setGeometry(qRound(4050 * k), qRound(3270 * k), qRound(1245 * k), qRound(585 * k));
    voidFrame->hide();
    voidStamp = new QLabel(QStringLiteral("作 废"), page);
    voidStamp->setFont(makeFont("宋体", 18, true));
    QPalette p = voidStamp->palette();
    p.setColor(QPalette::WindowText, kTickColor);
    voidStamp->setPalette(p);
    voidStamp->setAlignment(Qt::AlignCenter);
    voidStamp->setGeometry(qRound(4080 * k), qRound(3360 * k), qRound(1185 * k), qRound(465 * k));
    voidStamp->hide();
}

void TaskSheetViewWindow::fillFromOrder(const RecordSet& rs, int row)
{
    // A column the record set lacks reads as empty text here and as null in isNull, so a query
    // without it leaves its box blank or at its default.
    auto text = [&](const char* col) {
        const int c = rs.column(QString::fromUtf8(col));
        return c < 0 ? QString() : rs.text(row, c);
    };
    auto isNull = [&](const char* col) {
        const int c = rs.column(QString::fromUtf8(col));
        return c < 0 || rs.value(row, c).isNull();
    };
    // Null and a missing column count as not set, which decides the default tick of each pair
    // below.
    auto flag = [&](const char* col) { return !isNull(col) && rs.value(row, QString::fromUtf8(col)).toInt() != 0; };
    auto timeText = [&](const char* col) {
        const int c = rs.column(QString::fromUtf8(col));
        const QDateTime t = c < 0 ? QDateTime() : storedTime(rs.value(row, c));
        return t.isValid() ? vb::FormatDate(t, "yyyy/mm/dd hh:mm") : QString();
    };
    auto orNone = [](const QString& s) { return s.isEmpty() ? QStringLiteral("无") : s; };
    // A missing or null amount shows as 0.00.
    auto money = [&](const char* col) { return vb::FormatNumber(isNull(col) ? 0.0 : rs.value(row, QString::fromUtf8(col)).toDouble(), "0.00"); };

    // The code below mostly only shows ticks, so those of the previously shown order have to be
    // hidden first.
    for (int i : {87, 88, 68, 69, 71, 72, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84})
        captions(i)->hide();
    values(0)->setText(text("报修人"));
    values(1)->setText(orNone(text("地址")));
    values(2)->setText(orNone(timeText("预约时间")));
    values(3)->setText(orNone(text("联系电话")));
    values(4)->setText(orNone(text("报修内容")));
    values(5)->setText(orNone(text("故障现象")));
    values(6)->setText(orNone(text("维修情况")));
    values(7)->setText(orNone(text("材料消耗")));
    values(8)->setText(orNone(timeText("报修时间")));
    values(9)->setText(orNone(text("接待人")));
    values(10)->setText(timeText("回访时间"));
    values(11)->setText(text("确认人"));
    values(12)->setText(orNone(timeText("维修结束时间")));
    values(13)->setText(orNone(text("维修人")));
    values(14)->setText(money("材料费"));
    values(15)->setText(money("人工费"));
    // The amounts are added as whole cents, so 0.1 and 0.2 make 10 + 20 = 30 cents without a
    // binary remainder.
    const qint64 total = vb::toCents(isNull("人工费") ? 0 : rs.value(row, "人工费").toDouble())
        + vb::toCents(isNull("材料费") ? 0 : rs.value(row, "材料费").toDouble());
    values(16)->setText(vb::centsText(total));
    values(17)->setText(orNone(text("发票号码")));
    values(18)->setText(text("Gyd_name"));
    values(19)->setText(orNone(timeText("维修开始时间")));
    // A stored time that is no real date shows as none, the stored text on hover.
    const struct {
        // label is the value box, caption the wording for the hover text and stored the column;
        // the last two differ for boxes 12 and 19.
        int label;
        const char* caption;
        const char* stored;
    } times[] = {{2, "预约时间", "预约时间"}, {8, "报修时间", "报修时间"}, {10, "回访时间", "回访时间"},
                 {12, "完成时间", "维修结束时间"}, {19, "到达时间", "维修开始时间"}};
    for (const auto& t : times) {
        const int c = rs.column(QString::fromUtf8(t.stored));
        // Set on every fill, so a hint from the previous order does not linger.
        values(t.label)->setToolTip(c < 0 ? QString() : storedTimeTip(QString::fromUtf8(t.caption), rs.value(row, c)));
    }
    values(20)->setText(text("编号"));
    values(21)->setText(text("回访人"));
    setReason(text("未完成原因"));
    values(23)->setText(text("建议"));
    const QString way = text("回访方式");
    // Only 其他 is written out; the two named ways are shown by their tick alone.
    values(24)->setText(way == QStringLiteral("其他") ? way : QString());
    const QString place = text("报修部位");
    // The two standard places are ticked, so box 25 takes only a place worded differently.
    values(25)->setText(place != QStringLiteral("自用部位") && place != QStringLiteral("公共部位") ? place : QString());

    captions(87)->setVisible(place == QStringLiteral("自用部位"));
    captions(88)->setVisible(place == QStringLiteral("公共部位"));
    // An unset flag selects the second caption of the choice: 68, 72 and, further down, 84.
    captions(flag("费用自理") ? 69 : 68)->show();
    captions(flag("维修完成") ? 71 : 72)->show();
    const QString grade = text("评价");
    // An empty or unknown grade leaves all three ticks hidden, and the visit result below works
    // the same way.
    if (grade == QStringLiteral("很满意")) captions(74)->show();
    else if (grade == QStringLiteral("满意")) captions(75)->show();
    else if (grade == QStringLiteral("不满意")) captions(76)->show();
    // This group has a fallback: whatever is neither of the two named ways ticks 79.
    if (way == QStringLiteral("电话回访")) captions(77)->show();
    else if (way == QStringLiteral("上门回访")) captions(78)->show();
    else captions(79)->show();
    const QString result = text("回访结果");
    if (result == QStringLiteral("很满意")) captions(80)->show();
    else if (result == QStringLiteral("满意")) captions(81)->show();
    else if (result == QStringLiteral("不满意")) captions(82)->show();
    captions(flag("发票确认") ? 83 : 84)->show();
    // Three outcomes: not signed shows 未签字, signed shows the name, and signed without a stored
    // name shows 无.
    captions(67)->setText(flag("是否签字") ? orNone(text("签字人")) : QStringLiteral("未签字"));
    // The presence of a cancel time alone marks the order void; its value is not examined.
    const bool voided = !isNull("撤消时间");
    voidFrame->setVisible(voided);
    voidStamp->setVisible(voided);
    relayout();
}

void TaskSheetViewWindow::setReason(const QString& reason)
{
    // Labels 22 and 26 serve as the first and second line. Text, hint and top are reset at the
    // start, because an earlier long reason may have left a second line, a hint and a raised first
    // line.
    QLabel* first = values(22);
    QLabel* second = values(26);
    second->clear();
    first->setToolTip(QString());
    for (const Box& b : kViewBoxes)
        if (b.index == 22)
            setTwTop(first, b.top);
    // Room: from the box's place (or the end of "（原因Reason：" when that reaches further) to the
    // caption's closing bracket, inside the cell's rules.
    const QLabel* caption = captions(39);
    const QString text = caption->text();
    const QFont captionFont = designFont(caption);
    // The padding is taken off all four sides, so neither line touches the rules.
    const QRectF cell = cellOf(caption).adjusted(kCellPad, kCellPad, -kCellPad, -kCellPad);
    double left = twLeft(first);
    // The colon is included in the measured prefix, so the reason starts right after it; without a
    // colon the box's own left applies.
    if (const qsizetype colon = text.indexOf(QChar(0xFF1A)); colon >= 0)
        left = qMax(left, twLeft(caption) + measureTwips(text.left(colon + 1), captionFont));
    double right = cell.right();
    // The last closing bracket counts, and the text is measured up to but not including it.
    // Without one the padded cell edge is the limit.
    if (const qsizetype bracket = text.lastIndexOf(QChar(0xFF09)); bracket >= 0)
        right = qMin(right, twLeft(caption) + measureTwips(text.left(bracket), captionFont));
    first->setProperty("twLeft", left);
    second->setProperty("twLeft", left);
    const QFont font = designFont(first);
    const auto measure = [&](const QString& t) { return measureTwips(t, font); };
    const double width = right - left;
    // The margin test matches the one splitSheetLines applies to each line, so a reason that fails
    // it really needs the split.
    if (measure(reason) + kMargin <= width) {
        first->setText(reason);
        // Setting the property only stores the new left edge; place moves the label to it.
        place(first);
        place(second);
        return;
    }
    // Two lines filling the cell's height, the second cut when the reason needs more.
    const QStringList lines = splitSheetLines(reason, width, 2, measure);
    // A point is 20 twips, so 9 pt gives a pitch of 180 and two lines take 360. In a padded cell
    // 400 high the first line starts (400 - 360) / 2 = 20 below its top and the second at 200.
    const double pitch = fontSize(first) * 20;
    const double top = cell.top() + (cell.height() - 2 * pitch) / 2;
    first->setText(lines.value(0));
    second->setText(lines.value(1));
    setTwTop(first, top);
    setTwTop(second, top + pitch);
    // The joined lines differ from the reason once the second was cut, and then the full text is
    // offered on hover.
    if (lines.join(QString()) != reason)
        first->setToolTip(reason);
}

void TaskSheetViewWindow::printMarks(Printer& printer, double mm)
{
    // isHidden tells whether the frame itself was hidden, so the stamp also prints while the
    // window is not on screen; isVisible would be false then.
    if (voidFrame->isHidden())
        return;
    // The void stamp: its frame and "作 废" in the middle of it.
    const double k = page->pxPerTwip();
    // Dividing by the scale turns the frame's pixels back into twips, so the printed mark follows
    // the on-screen frame, including its rounding to whole pixels.
    const QRectF box(voidFrame->x() / k, voidFrame->y() / k, voidFrame->width() / k, voidFrame->height() / k);
    printer.DrawWidth = 2;
    printer.Line(box.left() * mm, box.top() * mm, box.right() * mm, box.top() * mm);
    printer.Line(box.right() * mm, box.top() * mm, box.right() * mm, box.bottom() * mm);
    printer.Line(box.right() * mm, box.bottom() * mm, box.left() * mm, box.bottom() * mm);
    printer.Line(box.left() * mm, box.bottom() * mm, box.left() * mm, box.top() * mm);
    // This font only measures the stamp. The printer's name, size and bold set below must match
    // it, or the text prints off centre.
    const QFont font = sheetFont(QStringLiteral("宋体"), 18, true);
    const QString stamp = voidStamp->text();
    printer.FontName = QStringLiteral("宋体");
    printer.FontSize = 18;
    printer.FontBold = true;
    printer.FontItalic = false;
    printer.CurrentX = (box.center().x() - measureTwips(stamp, font) / 2) * mm;
    // Half the 18 pt height is 18 * 20 / 2 = 180 twips. A frame from 3270 with height 585 has its
    // middle at 3562.5, so the text starts at 3382.5 less the baseline shift, before the
    // conversion to millimetres.
    printer.CurrentY = (box.center().y() - 18 * 20 / 2.0 - baselineShift(font)) * mm;
    printer.PrintInline(stamp);
}

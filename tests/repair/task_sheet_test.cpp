/*
 * Exercises the repair task sheet at three levels: how a text is split into lines, what the labels
 * hold after a fill, and where text lands on screen and in printed PDFs. The fixture loads a print
 * window before each test and supplies a complete request, which tests alter before calling
 * fill(); view windows are filled from a RecordSet row instead. Print checks read either the
 * recorded print operations, in millimetres, or the PDF itself through a text extractor. The
 * sheet's design positions are in twips, so both sides of a comparison are first brought to one
 * unit. A form has to be filled and printed before lastOps() and lastOutputFile() are read.
 */
#include "app/globals.h"
#include "platform/fonts.h"
#include "platform/forms.h"
#include "repair/task_sheet_print_window.h"
#include "repair/task_sheet_view_window.h"
#include "support/db_fixture.h"
#include "support/printed_text.h"
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QAction>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QToolBar>

namespace {
// Every character 100 twips wide: splits that can be worked out by hand.
double fixedWidth(const QString& t) { return 100.0 * t.size(); }

// Where a text drawn with its line's top left at `topLeft` leaves ink, in the units of `device`.
QRectF inkAt(const QString& text, const QFont& font, QPointF topLeft, const QPaintDevice* device)
{
    // Trailing blanks leave no ink but could widen the result, so they go first. The isEmpty()
    // test must stay in front of back(), which is undefined on an empty string; a text of blanks
    // alone ends up empty.
    QString t = text;
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    // The metrics are bound to the device because a point size becomes a different number of
    // pixels at each resolution. Without it the rectangle would be in screen units.
    const QFontMetricsF fm(font, device);
    // tightBoundingRect() is relative to the baseline origin, with ink above the baseline at
    // negative y. Adding the ascent moves the origin from the line's top to its baseline.
    return fm.tightBoundingRect(t).translated(topLeft.x(), topLeft.y() + fm.ascent());
}

// The sheet's "打印" on its toolbar.
QWidget* printButton(TaskSheetForm* f)
{
    // The button is found by its visible text, so renaming the action makes this return null.
    // Callers test for that before clicking.
    for (QAction* a : f->toolbar->actions())
        if (a->text() == "打印")
            return f->toolbar->widgetForAction(a);
    return nullptr;
}

// Compares the ink with the line's bounding box, which is exact for horizontal and vertical lines;
// a slanted line would count as crossing anywhere in its box. Touching edges count as crossing.
bool crosses(const QRectF& ink, const QLineF& line)
{
    // normalized() allows for lines drawn right to left or bottom to top. The comparison is
    // written out because a straight rule gives a rectangle of zero width or height, and
    // QRectF::intersects() reports false for those.
    const QRectF span = QRectF(line.p1(), line.p2()).normalized();
    return span.left() <= ink.right() && span.right() >= ink.left() && span.top() <= ink.bottom()
        && span.bottom() >= ink.top();
}

// Holds the print window under test and the helpers shared by the tests. View windows are loaded
// by the tests that need them, which also unload them if they showed them.
class TaskSheetTest : public UiTest {
protected:
    // The base set-up runs first, so that the form is loaded into an environment that is already
    // prepared.
    void SetUp() override
    {
        UiTest::SetUp();
        sheet = Forms::load<TaskSheetPrintWindow>();
    }
    // A request with every field used by the label checks set, so that an empty label in a test is
    // a result and not a gap in the data. It has the first place option, no other place, and an
    // office; tests for the other cases change the returned copy.
    TaskSheetRequest request(const QString& content)
    {
        TaskSheetRequest r;
        r.number = "00000042";
        r.requestTime = "2026-12-13 09:30";
        r.requester = "张三";
        r.address = "翠湖花园1幢101室";
        r.phone = "13800000000";
        r.content = content;
        r.appointment = "2026-12-14 15:05";
        r.receptionist = "李秀英";
        r.placeOption = 0;
        r.areaName = "翠湖花园管理处";
        r.hasOffice = true;
        r.officeName = "翠湖花园管理处";
        r.officeAddress = "翠湖路88号";
        r.officeTel = "0571-88880001";
        return r;
    }
    // The four content boxes are values 4 to 7, from top to bottom. Empty boxes stay in the list,
    // so position i always stands for label 4 + i.
    QStringList contentBoxes() const
    {
        QStringList out;
        for (int i = 4; i <= 7; ++i)
            out << sheet->values(i)->text();
        return out;
    }
    // The sheet's 打印 clicked on its toolbar: the one PDF it wrote (empty when none).
    static QString printFromToolbar(TaskSheetForm* f)
    {
        // The new file is found by comparing the directory before and after the click. The result
        // is also empty when there is no button, when several files appear, or when an existing
        // file is overwritten, since its name was already listed.
        const QDir out(qEnvironmentVariable("VELTRANE_PRINT_DIR"));
        const QStringList before = out.entryList({"*.pdf"});
        QWidget* button = printButton(f);
        if (!button)
            return QString();
        // The click is delivered synchronously, so the directory is listed again at once. Printing
        // therefore has to be finished when the click handler returns.
        QTest::mouseClick(button, Qt::LeftButton);
        QStringList added = out.entryList({"*.pdf"});
        for (const QString& file : before)
            added.removeAll(file);
        return added.size() == 1 ? out.filePath(added.first()) : QString();
    }
    // Null until SetUp() has run.
    TaskSheetPrintWindow* sheet = nullptr;
};
}

TEST(SheetLines, GreedySplitIsBoundedAndMarksTheCut)
{
    // One split to check: the text, the width available in twips, the most lines allowed and the
    // lines expected back.
    struct Case {
        QString text;
        double width;
        int maxLines;
        QStringList expected;
    };
    // Each line loses 90 twips of the width, so at 1000 nine characters fit (900 + 90 = 990) and
    // ten do not (1000 + 90 = 1090). Thirty characters in two lines overflow: the second keeps
    // eight and gives its ninth place to the "…". An empty text still yields one empty line.
    const Case cases[] = {
        {"ABCDEFGHI", 1000, 4, {"ABCDEFGHI"}},               // 900 + 90 fits exactly under 1000
        {"ABCDEFGHIJ", 1000, 4, {"ABCDEFGHI", "J"}},
        {"ABCDEFGHIJK", 990, 4, {"ABCDEFGHI", "JK"}},         // 990 is still room for nine
        {QString(20, 'x'), 1000, 2, {QString(9, 'x'), QString(9, 'x'), }},
        {QString(30, 'x'), 1000, 2, {QString(9, 'x'), QString(8, 'x') + "…"}},
        {"", 1000, 2, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QStringList got = splitSheetLines(c.text, c.width, c.maxLines, fixedWidth);
        if (c.text.size() == 20) {
            // Twenty characters need three lines of nine: the second is cut.
            ASSERT_EQ(got.size(), 2);
            EXPECT_EQ(got[0], QString(9, 'x'));
            EXPECT_EQ(got[1], QString(8, 'x') + "…");
            continue;
        }
        EXPECT_EQ(got, c.expected);
    }
    // The results match adding 90 once to the whole width and rounding up: 900 + 90 = 990 gives
    // one line, 911 + 90 = 1001 gives two, and 2910 + 90 = 3000 gives exactly three. Taking 90 off
    // every line would make the last one four.
    EXPECT_EQ(sheetLineCount(900, 1000), 1);
    EXPECT_EQ(sheetLineCount(911, 1000), 2);
    EXPECT_EQ(sheetLineCount(2910, 1000), 3);
}

TEST_F(TaskSheetTest, FillsTheLabelsOfARequest)
{
    sheet->fill(request("水龙头漏水"));
    // Several fields appear twice because the sheet carries a receipt that repeats them. The
    // appointment "2026-12-14 15:05" is split into its date in 2 and its time in 19, and a content
    // of one line goes to box 5, leaving box 4 above it empty.
    const std::pair<int, QString> expected[] = {
        {20, "00000042"}, {21, "00000042"}, {0, "张三"}, {13, "张三"},
        {8, "2026-12-13 09:30"}, {12, "2026-12-13 09:30"}, {1, "翠湖花园1幢101室"},
        {14, "翠湖花园1幢101室"}, {3, "13800000000"}, {9, "李秀英"}, {2, "2026-12-14"},
        {19, "15:05"}, {15, "自用部位"}, {18, "翠湖花园管理处"}, {5, "水龙头漏水"},
        {4, ""}, {6, ""}, {7, ""}, {10, ""}, {11, ""}, {22, ""}, {16, "水龙头漏水"}, {17, ""},
    };
    for (const auto& [index, text] : expected)
        EXPECT_EQ(sheet->values(index)->text(), text) << index;
    EXPECT_EQ(sheet->captions(70)->text(), gCompanyName);
    EXPECT_EQ(sheet->captions(86)->text(), gCompanyNameEn);
    EXPECT_EQ(sheet->captions(82)->text(), gCompanyName + " " + gCompanyNameEn);
    EXPECT_EQ(sheet->captions(84)->text(), "翠湖花园管理处");
    EXPECT_EQ(sheet->captions(85)->text(), "地址：翠湖路88号");
    EXPECT_EQ(sheet->captions(89)->text(), "联系电话：0571-88880001");
    // isHidden() reports a label's own hidden flag, so it works although this test never shows the
    // window; isVisible() would be false for both ticks.
    EXPECT_FALSE(sheet->captions(87)->isHidden());
    EXPECT_TRUE(sheet->captions(88)->isHidden());
    // A one-line receipt sits half a line lower, in the designed size.
    EXPECT_EQ(TaskSheetForm::twTop(sheet->values(16)), 14040 + 90);
    EXPECT_EQ(TaskSheetForm::fontSize(sheet->values(16)), 9);
}

TEST_F(TaskSheetTest, ContentLinesStartByCountAndNeverSpill)
{
    const QString unit = "空调外机噪音过大需检修";   // 11 characters
    // The content is the unit repeated; expected are the number of the first box used, how many
    // boxes are filled and whether the text is cut.
    struct Case {
        int repeats;
        int firstBox;
        int boxes;
        bool cut;
    };
    // With 11 characters a unit, these are 11, 88, 143, 198 and 660 characters. One or two lines
    // start in box 5; three or four start in box 4, because only then are there enough boxes. The
    // last case overflows all four and must end in "…".
    const Case cases[] = {{1, 5, 1, false}, {8, 5, 2, false}, {13, 4, 3, false}, {18, 4, 4, false}, {60, 4, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repeats);
        const QString content = unit.repeated(c.repeats);
        sheet->fill(request(content));
        const QStringList boxes = contentBoxes();
        int first = -1;
        int used = 0;
        for (int i = 0; i < 4; ++i)
            if (!boxes[i].isEmpty()) {
                if (first < 0)
                    first = 4 + i;
                ++used;
                // The same 90 twips of allowance as in the line splitting, here against a box 9480
                // wide, which leaves 9390 for the characters.
                EXPECT_LE(sheet->page->textWidth(boxes[i]) + 90, 9480);
            }
        EXPECT_EQ(first, c.firstBox);
        EXPECT_EQ(used, c.boxes);
        EXPECT_EQ(boxes.join("").endsWith("…"), c.cut);
        if (!c.cut) {
            // Joining the boxes must give back the content exactly, so no character is lost or
            // doubled where a line breaks.
            EXPECT_EQ(boxes.join(""), content);
        }
        // The boxes around the content keep their own values.
        EXPECT_EQ(sheet->values(8)->text(), "2026-12-13 09:30");
        EXPECT_EQ(sheet->values(9)->text(), "李秀英");
        EXPECT_EQ(sheet->values(18)->text(), "翠湖花园管理处");
        // Receipt: at most two lines, shrunk but not below five points.
        const double size = TaskSheetForm::fontSize(sheet->values(16));
        EXPECT_GE(size, 5);
        // Both receipt lines share one size, even when only the first holds text.
        EXPECT_EQ(size, TaskSheetForm::fontSize(sheet->values(17)));
        if (c.repeats > 1) {
            // From 88 characters on, the receipt starts at its designed top without the 90 twips
            // of centring, and is set smaller than nine points.
            EXPECT_EQ(TaskSheetForm::twTop(sheet->values(16)), 14040);
            EXPECT_LT(size, 9);
        }
    }
}

TEST_F(TaskSheetTest, LineBreaksPrintAsBlanksWithoutTouchingTheCaller)
{
    // The carriage return and line feed count as one break and become a single blank, not two. The
    // request is checked afterwards because fill() must not write its cleaned text back into it.
    TaskSheetRequest r = request("第一行\r\n第二行");
    sheet->fill(r);
    EXPECT_EQ(sheet->values(5)->text(), "第一行 第二行");
    EXPECT_EQ(r.content, "第一行\r\n第二行");
}

TEST_F(TaskSheetTest, EachFillShowsOnlyItsOwnTickAndPlace)
{
    // One hundred characters first, so that the receipt is shrunk and the first place is ticked.
    // The short request that follows shows whether fill() resets what the previous one left
    // behind.
    sheet->fill(request(QString("很长的内容").repeated(20)));
    TaskSheetRequest r = request("短");
    r.placeOption = 1;
    sheet->fill(r);
    EXPECT_TRUE(sheet->captions(87)->isHidden());
    EXPECT_FALSE(sheet->captions(88)->isHidden());
    EXPECT_EQ(sheet->values(15)->text(), "公共部位");
    EXPECT_EQ(TaskSheetForm::fontSize(sheet->values(16)), 9);
    // placeOption is still 1 here: a text in otherPlace takes precedence over it, so both ticks
    // disappear and the text stands in 15 as well as in 22.
    r.otherPlace = "楼顶水箱";
    sheet->fill(r);
    EXPECT_TRUE(sheet->captions(87)->isHidden());
    EXPECT_TRUE(sheet->captions(88)->isHidden());
    EXPECT_EQ(sheet->values(15)->text(), "楼顶水箱");
    EXPECT_EQ(sheet->values(22)->text(), "楼顶水箱");
}

TEST_F(TaskSheetTest, InternalRequestAndBlankSheet)
{
    TaskSheetRequest r = request("内部");
    r.areaName = "工程部";
    // The office name, address and telephone are still set in the request; the flag alone must
    // empty the three captions, including their "地址：" and "联系电话：" prefixes.
    r.hasOffice = false;
    r.appointment.clear();
    sheet->fill(r);
    EXPECT_EQ(sheet->values(18)->text(), "工程部");
    EXPECT_EQ(sheet->captions(84)->text(), "");
    EXPECT_EQ(sheet->captions(85)->text(), "");
    EXPECT_EQ(sheet->captions(89)->text(), "");
    EXPECT_EQ(sheet->values(2)->text(), "");
    EXPECT_EQ(sheet->values(19)->text(), "");

    // Called on a sheet that has just been filled, so every value of the request has to be
    // cleared. The area name in 18 is the one value a blank sheet keeps, and the tick that fill()
    // had set must go.
    sheet->fillBlank(true, "锦江苑管理处", "锦江大道16号", "0571-88880002");
    for (auto& [i, l] : sheet->values)
        if (i != 18) {
            EXPECT_EQ(l->text(), "") << i;
        }
    EXPECT_EQ(sheet->values(18)->text(), "锦江苑管理处");
    EXPECT_EQ(sheet->captions(85)->text(), "地址：锦江大道16号");
    EXPECT_TRUE(sheet->captions(87)->isHidden());
}

TEST_F(TaskSheetTest, PrintsThePageToPdfAndCancelPrintsNothing)
{
    sheet->fill(request("卫生间地漏堵塞"));
    // The queued answer makes the printer dialog report a cancel once. The second printSheet()
    // finds no queued answer and is expected to go ahead.
    dialogs->printerAnswers.enqueue(false);
    EXPECT_FALSE(sheet->printSheet());
    EXPECT_TRUE(QDir(qEnvironmentVariable("VELTRANE_PRINT_DIR")).entryList({"*.pdf"}).isEmpty());

    ASSERT_TRUE(sheet->printSheet());
    const QString pdf = sheet->lastOutputFile();
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    // Also false when pdftotext could not be started, so the tool has to be on the path for the
    // tests that run it. The "-" argument sends the text to standard output.
    ASSERT_TRUE(p.waitForFinished(20000));
    // The extractor hands some CJK characters back as their compatibility forms.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    for (const char* s : {"维修服务任务单", "00000042", "卫生间地漏堵塞", "报修凭证", "翠湖花园管理处", "李秀英"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    // The tick of the other place is hidden and not printed: only one "√".
    EXPECT_EQ(text.count("√"), 1);
}

TEST_F(TaskSheetTest, PrintedTextKeepsClearOfTheRuledLines)
{
    TaskSheetRequest r = request(QString("卫生间地漏堵塞，墙面渗水，").repeated(8));
    r.requester = "欧阳建国";
    r.address = "翠湖花园12幢2单元1101室";
    r.areaName = "翠湖花园管理处";
    // The sheet has to print before any fill as well. The operations measured below are read after
    // the second print, with the long values in place.
    ASSERT_TRUE(sheet->printSheet());
    sheet->fill(r);
    ASSERT_TRUE(sheet->printSheet());

    // The printer's own resolution, so that ink is measured as it was drawn.
    QImage device(1, 1, QImage::Format_RGB32);
    // QImage takes its resolution in dots per metre: 1200 dots per inch is 1200 / 0.0254, rounded
    // to 47244. The single pixel is never drawn on; the image only gives the font metrics their
    // resolution.
    device.setDotsPerMeterX(qRound(1200 / 0.0254));
    device.setDotsPerMeterY(qRound(1200 / 0.0254));
    const double pxPerMm = 1200 / 25.4;
    QList<QLineF> lines;
    QList<std::pair<QString, QRectF>> inks;
    for (const PrintOp& op : sheet->lastOps()) {
        if (op.kind == PrintOp::Line) {
            lines << QLineF(op.pos, op.end);
        } else if (op.kind == PrintOp::Text) {
            const QFont f = makeFont(op.fontName, op.fontSize, op.bold, op.italic);
            // Print positions are in millimetres, so they are scaled to pixels for measuring, at
            // about 47.24 pixels a millimetre, and the ink is scaled back. Lines and inks are then
            // both in millimetres.
            const QRectF px = inkAt(op.text, f, op.pos * pxPerMm, &device);
            inks.append({op.text, QRectF(px.topLeft() / pxPerMm, px.size() / pxPerMm)});
        }
    }
    // Without these floors the loops below would pass on an empty list of operations.
    ASSERT_GT(lines.size(), 50);
    ASSERT_GT(inks.size(), 100);
    for (const auto& [text, ink] : inks) {
        // The ink grows by 0.1 mm on each side, so text that merely comes that close to a rule
        // fails too.
        const QRectF room = ink.adjusted(-0.1, -0.1, 0.1, 0.1);
        for (const QLineF& line : lines)
            EXPECT_FALSE(crosses(room, line)) << text.toStdString() << " crosses the line at " << line.x1() << ","
                                              << line.y1() << " to " << line.x2() << "," << line.y2();
    }
    // Two-line captions and their neighbours do not run into each other either (a tick is
    // meant to sit on its box).
    for (qsizetype i = 0; i < inks.size(); ++i)
        for (qsizetype j = i + 1; j < inks.size(); ++j)
            if (inks[i].first != "√" && inks[j].first != "√") {
                EXPECT_FALSE(inks[i].second.intersects(inks[j].second))
                    << inks[i].first.toStdString() << " / " << inks[j].first.toStdString();
            }
}

TEST_F(TaskSheetTest, ShownTextKeepsClearOfTheRuledLines)
{
    sheet->fill(request(QString("卫生间地漏堵塞，墙面渗水，").repeated(3)));
    auto* view = Forms::load<TaskSheetViewWindow>();
    for (TaskSheetForm* form : {static_cast<TaskSheetForm*>(sheet), static_cast<TaskSheetForm*>(view)}) {
        SCOPED_TRACE(form->objectName().toStdString());
        SheetPage* page = form->page;
        // The page's rules are kept in twips while the labels are placed in pixels; k brings the
        // rules to the labels' scale.
        const double k = page->pxPerTwip();
        int checked = 0;
        for (ControlArray<QLabel>* array : {&form->captions, &form->values})
            for (auto& [i, l] : *array) {
                // inkAt() measures a single line, so labels that wrap are left out, as are those
                // that show nothing.
                if (l->isHidden() || l->text().isEmpty() || l->wordWrap())
                    continue;
                ++checked;
                // Glyph boxes and label places are rounded to whole pixels on screen.
                const QRectF ink = inkAt(l->text(), l->font(), l->geometry().topLeft(), page).adjusted(1, 1, -1, -1);
                for (const QLineF& line : page->rules)
                    EXPECT_FALSE(crosses(ink, QLineF(line.p1() * k, line.p2() * k)))
                        << l->text().toStdString() << " crosses the line at " << line.x1() << "," << line.y1();
            }
        // Guards against a pass in which nearly every label was skipped.
        EXPECT_GT(checked, 60);
    }
}

TEST_F(TaskSheetTest, ALongUnfinishedReasonStaysInsideItsFrameOnScreenAndInPrint)
{
    // Characters found nowhere else on the sheet.
    const QString reason = QString("缺少进口零件需等厂家寄来").repeated(6);
    // Pieces of the reason are recognised by their first character, both among the labels and
    // among the words of the PDF. A character shared with another text of the sheet would draw
    // that text into the checks.
    const QSet<QChar> reasonChars(reason.begin(), reason.end());
    RecordSet rs;
    rs.columns = QStringList{"编号", "报修人", "维修完成", "未完成原因"};
    // The order is marked unfinished with 0, and its reason is 72 characters long, more than the
    // cell can show.
    rs.rows = {{QString("00000042"), QString("张三"), 0, reason}};
    auto* view = Forms::load<TaskSheetViewWindow>();
    view->resize(1000, 800);
    view->show();
    view->fillFromOrder(rs, 0);
    // The reason's cell: the row under 完成情况's upper rule, from the row's left rule to the frame.
    const QRectF frame(QPointF(1710, 7320), QPointF(11190, 7710));

    // On screen: the reason is shown from its start, cut with "…", every line inside the cell.
    SheetPage* page = view->page;
    const double k = page->pxPerTwip();
    QList<const QLabel*> lines;
    for (auto& [i, l] : view->values)
        if (!l->isHidden() && !l->text().isEmpty() && reasonChars.contains(l->text().front()))
            lines << l;
    // The labels come in the order of the array, so they are sorted by height for the joined text
    // to read from top to bottom.
    std::sort(lines.begin(), lines.end(), [](const QLabel* a, const QLabel* b) { return a->y() < b->y(); });
    ASSERT_FALSE(lines.isEmpty());
    QString shown;
    for (const QLabel* l : lines) {
        SCOPED_TRACE(l->text().toStdString());
        shown += l->text();
        const QRectF ink = inkAt(l->text(), l->font(), l->geometry().topLeft(), page);
        const QRectF cell(frame.topLeft() * k, frame.bottomRight() * k);
        EXPECT_TRUE(cell.adjusted(-1, -1, 1, 1).contains(ink))
            << "ink " << ink.left() << "," << ink.top() << " " << ink.right() << "," << ink.bottom() << " cell "
            << cell.left() << "," << cell.top() << " " << cell.right() << "," << cell.bottom();
        // Clear of the caption's closing bracket as well.
        const QLabel* caption = view->captions(39);
        // The bracket's left edge is the caption's start plus the width of its text without the
        // last character. This holds while the caption is aligned to the left.
        const double bracket = caption->x()
                               + QFontMetricsF(caption->font(), page).horizontalAdvance(caption->text().chopped(1));
        EXPECT_LE(ink.right(), bracket + 1);
    }
    ASSERT_TRUE(shown.endsWith("…"));
    // Without the mark, the rest must be an unbroken beginning of the reason, at least 20
    // characters long. The full text stays available as the first line's tooltip.
    shown.chop(1);
    EXPECT_TRUE(reason.startsWith(shown));
    EXPECT_GE(shown.size(), 20);
    EXPECT_EQ(lines.first()->toolTip(), reason);

    // In print: the toolbar's 打印 writes the page, the reason inside the same cell.
    const QString pdf = printFromToolbar(view);
    ASSERT_FALSE(pdf.isEmpty()) << "nothing printed";
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    // Page points from the sheet's twips: the printer's 6.35 mm margins, 20 twips a point.
    const double margin = 6.35 / 25.4 * 72;
    // The margin is 6.35 / 25.4 * 72 = 18 points. The frame's left edge is then 1710 / 20 + 18 =
    // 103.5 and its top 7320 / 20 + 18 = 384, with a size of 474 by 19.5 points.
    const QRectF printedFrame(frame.left() / 20 + margin, frame.top() / 20 + margin, frame.width() / 20,
                              frame.height() / 20);
    // Captures the four edges of a word's box in points, then its text. The pattern follows the
    // attribute order that -bbox writes.
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QString printed;
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const auto w = m.next();
        const QString text = w.captured(5);
        if (text.isEmpty() || !reasonChars.contains(text.front()))
            continue;
        printed += text;
        const QRectF box(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                         QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()));
        // The extractor's word boxes are as tall as the font's whole line: their middles stand
        // for the lines.
        EXPECT_GE(box.left(), printedFrame.left() - 0.5) << text.toStdString();
        EXPECT_LE(box.right(), printedFrame.right() + 0.5) << text.toStdString();
        EXPECT_TRUE(printedFrame.contains(QPointF(box.center().x(), box.center().y())))
            << text.toStdString() << " at " << box.left() << "," << box.top() << " " << box.right() << ","
            << box.bottom();
    }
    // Also fails when no word of the reason was found, in which case the loop above checked
    // nothing.
    EXPECT_GE(printed.size(), 20);
    view->Unload();
}

TEST_F(TaskSheetTest, ViewPrintsTheOrderWithItsVoidStamp)
{
    auto* view = Forms::load<TaskSheetViewWindow>();
    view->resize(1000, 800);
    view->show();
    QWidget* button = printButton(view);
    ASSERT_NE(button, nullptr);
    // One view is filled and printed twice. An empty 撤消时间 means the order is in force; a date
    // there must bring the stamp.
    for (const bool voided : {false, true}) {
        SCOPED_TRACE(voided ? "voided" : "in force");
        RecordSet rs;
        rs.columns = QStringList{"编号", "报修人", "维修完成", "撤消时间"};
        rs.rows = {{QString("00000042"), QString("欧阳建国"), 1,
                    voided ? QVariant(QDateTime(QDate(2026, 12, 1), QTime(9, 0))) : QVariant()}};
        view->fillFromOrder(rs, 0);
        QTest::mouseClick(button, Qt::LeftButton);
        const QString pdf = view->lastOutputFile();
        ASSERT_TRUE(QFile::exists(pdf));
        QProcess p;
        p.start("pdftotext", {pdf, "-"});
        ASSERT_TRUE(p.waitForFinished(20000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        EXPECT_TRUE(text.contains("欧阳建国"));
        EXPECT_TRUE(text.contains("00000042"));
        // The extractor may put blanks or a line break between the stamp's two characters, so the
        // pattern allows for them.
        EXPECT_EQ(text.contains(QRegularExpression("作\\s*废")), voided);
    }
    view->Unload();
}

TEST_F(TaskSheetTest, TheTextLayerReadsWhatThePageShows)
{
    TaskSheetRequest r = request("B2车库LED灯管不亮，T8 1.2m两支");
    r.requester = "欧阳建国";
    r.address = "翠湖花园A3幢1101室";
    sheet->fill(r);
    sheet->show();
    auto* view = Forms::load<TaskSheetViewWindow>();
    view->resize(1000, 800);
    view->show();
    RecordSet order;
    order.columns = QStringList{"编号", "报修人", "地址", "维修完成", "撤消时间"};
    order.rows = {{QString("00000042"), QString("欧阳建国"), QString("翠湖花园A3幢1101室"), 1,
                   QVariant(QDateTime(QDate(2026, 12, 1), QTime(9, 0)))}};
    view->fillFromOrder(order, 0);
    // The sheet as reception prints it, and an order viewed with its void stamp.
    for (TaskSheetForm* form : std::initializer_list<TaskSheetForm*>{sheet, view}) {
        SCOPED_TRACE(form == sheet ? "print layout" : "voided order");
        QWidget* button = printButton(form);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        const QStringList drawn = printedtext::drawnTexts(form->lastOps());
        // An assertion and not an expectation, because drawn[0] is read next.
        ASSERT_EQ(drawn.size(), 1);
        for (const char* code : {"00000042", "欧阳建国", "翠湖花园A3幢1101室"})
            EXPECT_TRUE(drawn[0].contains(QString::fromUtf8(code))) << code;
        // Compares what was drawn with what the PDF gives back to a reader, both passed through
        // the same shown() so that they are in the same form.
        EXPECT_EQ(printedtext::shown(printedtext::textLayer(form->lastOutputFile())), printedtext::shown(drawn));
    }
    // The content was entered as "T8 1.2m" and is expected as "T81.2m": the drawn text is compared
    // without its blanks.
    EXPECT_TRUE(printedtext::drawnTexts(sheet->lastOps())[0].contains("B2车库LED灯管不亮，T81.2m两支"));
    EXPECT_TRUE(printedtext::drawnTexts(view->lastOps())[0].contains("作废"));
    view->Unload();
}

// A long name, an address with characters outside the basic plane and a content of twelve lines,
// printed from the view: each stays in its own cell of the page as the extractor reads it back,
// clear of the address, the telephone and the rows below, and the telephone reads whole.
TEST_F(TaskSheetTest, LongFieldsPrintInsideTheirOwnCells)
{
    // One hundred characters, far more than a cell 1860 twips (93 points) wide takes on one line.
    const QString name = QString("赵钱孙李周吴郑冯陈褚").repeated(10);
    // Two of the five characters are surrogate pairs, so each repeat takes seven UTF-16 units. A
    // cut made by counting units could split a pair.
    const QString address = QString("锦绣𠮷😀苑").repeated(12);
    QStringList contentLines;
    for (int i = 1; i <= 12; ++i)
        contentLines << QString("渗漏滴裂%1").arg(i);
    RecordSet rs;
    rs.columns = QStringList{"编号", "报修人", "地址", "联系电话", "报修内容", "维修完成"};
    rs.rows = {{QString("00000042"), name, address, QString("0571-88880001"), contentLines.join('\n'), 1}};
    auto* view = Forms::load<TaskSheetViewWindow>();
    view->resize(1000, 800);
    view->show();
    view->fillFromOrder(rs, 0);
    const QString pdf = printFromToolbar(view);
    ASSERT_FALSE(pdf.isEmpty()) << "nothing printed";
    const QList<printedtext::PrintedWord> words = printedtext::printedWords(pdf);
    ASSERT_FALSE(words.isEmpty());

    // Page points from the sheet's twips: the printer's 6.35 mm margins, 20 twips a point.
    const double margin = 6.35 / 25.4 * 72;
    const auto points = [margin](const QRectF& twips) {
        return QRectF(twips.left() / 20 + margin, twips.top() / 20 + margin, twips.width() / 20, twips.height() / 20);
    };
    // One field to find in the PDF: its name for messages, the characters its words can start
    // with, and its cell. The three sets share no character, so a word is never counted for two
    // fields.
    const struct Field {
        const char* what;
        QString chars;
        QRectF cell;   // twips, between the ruled lines
    } fields[] = {
        {"报修人", "赵钱孙李周吴郑冯陈褚", QRectF(QPointF(1680, 1680), QPointF(3540, 2130))},
        {"地址", "锦绣𠮷😀苑", QRectF(QPointF(3540, 1680), QPointF(7890, 2130))},
        {"报修内容", "渗漏滴裂", QRectF(QPointF(1680, 2130), QPointF(11190, 2970))},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.what);
        const QRectF cell = points(f.cell);
        int seen = 0;
        for (const printedtext::PrintedWord& w : words) {
            // A character outside the basic plane takes two units, so both are compared; the first
            // alone would match any character with the same leading half.
            if (w.text.isEmpty() || !f.chars.contains(w.text.left(w.text.front().isHighSurrogate() ? 2 : 1)))
                continue;
            ++seen;
            // Half a point, or ten twips, of tolerance at the sides. The height is judged by the
            // middle of the box, which may itself be taller than the visible ink.
            EXPECT_GE(w.box.left(), cell.left() - 0.5) << w.text.toStdString();
            EXPECT_LE(w.box.right(), cell.right() + 0.5) << w.text.toStdString();
            EXPECT_TRUE(cell.contains(w.box.center())) << w.text.toStdString() << " at " << w.box.left() << ","
                                                      << w.box.top() << " " << w.box.right() << "," << w.box.bottom();
        }
        EXPECT_GT(seen, 0) << "printed at all";
    }
    bool phone = false;
    // The number must come back as one word with its middle in its own cell, so a number broken up
    // by a neighbouring text fails even if all its digits are printed.
    for (const printedtext::PrintedWord& w : words)
        phone = phone || (w.text == "0571-88880001" && points(QRectF(QPointF(9120, 1680), QPointF(11190, 2130))).contains(w.box.center()));
    EXPECT_TRUE(phone) << "the telephone reads whole in its cell";
    view->Unload();
}

/*
 * Lays out a paper service form in twips and shows the same layout on screen and on the printer.
 * Rule lines live in the page's Line1 map and texts in the label arrays Label1 (captions, ticks)
 * and Label2 (values), each label carrying its place and font as dynamic properties. A constructor
 * adds rules and labels and then fits the captions into the cells the rules form, so rules and
 * labels have to exist first. Filling writes texts, shows ticks and ends in relayout(), which
 * turns twips into pixels. PrintSheet() reads the same properties and converts them to
 * millimetres, so it prints whatever was filled last.
 */
#include "repair/task_sheet.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "app/text_values.h"
#include "platform/db.h"
#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/vb.h"
#include "widgets/date_time_text.h"
#include <QAction>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {
// A twip is 1/1440 inch, 20 to the point, so this is half an em of the 9 pt text most boxes use (9
// * 20 = 180). Both splitSheetLines() and sheetLineCount() add it to the text width; change them
// together.
constexpr double kMargin = 90;         // twips a line must leave free
constexpr double kMinReceiptFont = 5;  // the receipt shrinks no further
// The sheet was drawn for 宋体, whose line is one em high with the baseline 0.86 em below its
// top. The installed substitute has a taller line, so text is drawn higher by the difference
// and the glyphs sit where the layout expects them.
constexpr double kDesignAscent = 0.86;
constexpr double kCellPad = 15;           // twips a caption's ink keeps from its cell's lines
constexpr double kMinCaptionScale = 0.75; // a caption shrinks to fit its cell no further
constexpr int kMinUnderscores = 4;        // a handwriting run keeps at least this much
constexpr double kLineGap = 10;           // twips between the ink of a caption's two lines
const QColor kValueColor(0, 0, 255);
const QColor kTickColor(255, 0, 0);

// A paint device of 1440 dots per inch: font metrics on it are twips.
const QPaintDevice* twipsDevice()
{
    // Built on first use and kept, since the font metrics made on it take a pointer to it. At 1440
    // dots per inch a 9 pt font has an em of 9 * 1440 / 72 = 180 units, which is its size in
    // twips.
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(1440 / 0.0254));
        i.setDotsPerMeterY(qRound(1440 / 0.0254));
        return i;
    }();
    return &img;
}

// Gives the advance width, so trailing blanks count here, while inkRect() drops them. The tick
// positions depend on the blanks being counted.
double measureTwips(const QString& text, const QFont& font)
{
    return QFontMetricsF(font, twipsDevice()).horizontalAdvance(text);
}

QString repeat(const QString& s, int n) { return s.repeated(n); }

// The page shows text at the widths it prints with: hinting at screen sizes would widen it.
QFont sheetFont(const QString& name, double size, bool bold)
{
    // Fitting, placing and printing all take their font from here through designFont(), so a
    // caption that fits its cell by calculation has the same width on paper.
    QFont f = makeFont(name, size, bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// In twips: a 9 pt font gives 0.86 * 9 * 20 = 154.8. The font must be set in points, because
// pointSizeF() is -1 for one set in pixels; pass the result of designFont(), not of screenFont().
double designAscent(const QFont& f) { return kDesignAscent * f.pointSizeF() * 20; }

// How far above its designed top a text's line is drawn in the installed font.
double baselineShift(const QFont& f) { return QFontMetricsF(f, twipsDevice()).ascent() - designAscent(f); }

// Ink of a text on the sheet whose designed top left is (left, top); trailing blanks leave none.
QRectF inkRect(QString text, const QFont& f, double left, double top)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    // The tight rectangle is measured from the baseline, with the glyphs above it at negative y.
    // Moving it down by top plus the design ascent puts the baseline where the layout expects it.
    return QFontMetricsF(f, twipsDevice()).tightBoundingRect(text).translated(left, top + designAscent(f));
}

// Removes one underscore from the last run of them; false when that run is already short.
bool shortenLastUnderscoreRun(QString& text)
{
    // Works on the last run alone, so in a caption with two runs the first keeps its length and
    // the second takes all of the shortening.
    const qsizetype end = text.lastIndexOf(QChar('_'));
    if (end < 0)
        return false;
    qsizetype start = end;
    while (start > 0 && text[start - 1] == QChar('_'))
        --start;
    // A run of five still loses one and becomes four; a run of four stays, and the false ends the
    // caller's loop.
    if (end - start + 1 <= kMinUnderscores)
        return false;
    text.remove(end, 1);
    return true;
}
}

// Fills each line character by character until the next one would leave less than kMargin free.
// With a width of 9480 and characters of 180 twips, 52 fit (9360 + 90) and the 53rd starts a new
// line. A maxLines of 0 or less means no limit. The result holds at least one line, an empty one
// for empty text.
QStringList splitSheetLines(const QString& text, double width, int maxLines,
                            const std::function<double(const QString&)>& measure)
{
    QStringList lines;
    QString line;
    for (const QChar ch : text) {
        // An empty line takes its character even when that alone is too wide; otherwise a narrow
        // box would put an empty line ahead of the text.
        if (measure(line + ch) + kMargin <= width || line.isEmpty()) {
            line += ch;
        } else {
            lines << line;
            line = ch;
        }
    }
    lines << line;
    // Text beyond the limit is dropped, and the last kept line gives up characters until the
    // ellipsis fits behind it. The result then no longer joins back to the input, which
    // setReason() uses to notice a cut.
    if (maxLines > 0 && lines.size() > maxLines) {
        lines = lines.mid(0, maxLines);
        QString& last = lines.last();
        while (!last.isEmpty() && measure(last + QStringLiteral("…")) + kMargin > width)
            last.chop(1);
        last += QStringLiteral("…");
    }
    return lines;
}

// Estimates the lines by dividing the whole width, rounded up: with a width of 9480, a text of
// 9390 gives 9480 / 9480 = 1 and one of 9391 gives 2. splitSheetLines() can need more, since it
// loses the unused end and the margin on each line: 157 characters of 180 twips count as 3 here
// but split into 4.
int sheetLineCount(double textWidth, double width)
{
    const qint64 w = std::llround(textWidth + kMargin);
    const qint64 W = std::llround(width);
    // Guards the division below; a box without a width counts as one line.
    if (W <= 0)
        return 1;
    return int(w / W + (w % W ? 1 : 0));
}

// ---- page ---------------------------------------------------------------------

SheetPage::SheetPage(double widthTw, double heightTw, QWidget* parent) : QWidget(parent), m_w(widthTw), m_h(heightTw)
{
    setObjectName("Picture2");
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    // The pixel size is fixed here from the twips. At 96 dpi a twip is 1/15 pixel, so a page 11925
    // twips wide becomes 795 pixels.
    setFixedSize(qRound(m_w * pxPerTwip()), qRound(m_h * pxPerTwip()));
}

double SheetPage::pxPerTwip() const { return logicalDpiX() / 1440.0; }

// Reads FontSize on each call, so the caller sets it before measuring. fill() makes use of this:
// it lowers FontSize in a loop and measures again with the same function.
double SheetPage::TextWidth(const QString& text) const { return measureTwips(text, makeFont("宋体", FontSize)); }

// Paints the rules alone. The texts are child labels that draw themselves on top, which is why
// moving a label needs place() and not a repaint here.
void SheetPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QPen(Qt::black, 1));
    const double k = pxPerTwip();
    for (auto it = Line1.cbegin(); it != Line1.cend(); ++it)
        p.drawLine(QLineF(it->p1() * k, it->p2() * k));
}

// ---- common frame -------------------------------------------------------------

TaskSheetForm::TaskSheetForm(double pageHeightTw, QWidget* parent) : Form(parent)
{
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName("Toolbar1");
    Picture1 = new QScrollArea(this);
    Picture1->setObjectName("Picture1");
    Picture1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Picture1->setBackgroundRole(QPalette::Dark);
    QPalette bp = Picture1->palette();
    bp.setColor(QPalette::Dark, QColor(128, 128, 128));
    Picture1->setPalette(bp);
    Picture2 = new SheetPage(11925, pageHeightTw);
    // The scroll area takes ownership of the page, which was created without a parent.
    Picture1->setWidget(Picture2);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(Toolbar1);
    lay->addWidget(Picture1, 1);
    resize(Picture2->width() + 40, 800);
}

void TaskSheetForm::showEvent(QShowEvent* e)
{
    Form::showEvent(e);
    // The sheet opens maximised inside the main window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (!sub->isMaximized())
            sub->showMaximized();
}

// The key is caption, object name and command in one. Toolbar1_ButtonClick() compares it
// literally, so a button with a new key does nothing until a branch for it is added there.
void TaskSheetForm::addToolButton(const QString& key)
{
    QAction* a = Toolbar1->addAction(key);
    a->setObjectName(key);
    connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
}

// The twips in these properties are the layout; the widget's pixel geometry is derived from them
// by place(). Code that writes a property directly must call place() or relayout() afterwards, or
// the screen keeps the old position while the printout already uses the new one.
double TaskSheetForm::twLeft(const QLabel* l) { return l->property("twLeft").toDouble(); }
double TaskSheetForm::twTop(const QLabel* l) { return l->property("twTop").toDouble(); }
double TaskSheetForm::twWidth(const QLabel* l) { return l->property("twWidth").toDouble(); }
double TaskSheetForm::twHeight(const QLabel* l) { return l->property("twHeight").toDouble(); }
double TaskSheetForm::fontSize(const QLabel* l) { return l->property("fontSize").toDouble(); }

void TaskSheetForm::setTwTop(QLabel* l, double top)
{
    l->setProperty("twTop", top);
    place(l);
}

void TaskSheetForm::setFontSize(QLabel* l, double size)
{
    // The property goes first because screenFont() and place() read the size from it; place()
    // comes last because an automatic width depends on the font.
    l->setProperty("fontSize", size);
    l->setFont(screenFont(l));
    place(l);
}

// Puts a text on the page at a position in twips. A negative width means as wide as the text, and
// it also marks the label as a caption for fitCaptions() when it goes into Label1. The page owns
// the label; the array holds it under its layout index, by which the fill code finds it.
QLabel* TaskSheetForm::addLabel(ControlArray<QLabel>& array, int index, double left, double top, double width,
                                double height, const QString& text, double size, bool bold, const QColor& color)
{
    auto* l = new QLabel(text, Picture2);
    // All properties are set before the font and the placing, since screenFont() and place() work
    // from them.
    l->setProperty("twLeft", left);
    l->setProperty("twTop", top);
    l->setProperty("twWidth", width);
    l->setProperty("twHeight", height);
    l->setProperty("fontName", QStringLiteral("宋体"));
    l->setProperty("fontSize", size);
    l->setProperty("bold", bold);
    l->setFont(screenFont(l));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    l->setForegroundRole(QPalette::WindowText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    array.set(index, l);
    place(l);
    return l;
}

void TaskSheetForm::place(QLabel* l)
{
    const double k = Picture2->pxPerTwip();
    // An automatic width is worked out from the current text, so a changed text shows in full only
    // after the label is placed again.
    double w = twWidth(l);
    if (w < 0)
        w = measureTwips(l->text(), designFont(l)) + 30;
    const double h = qMax(twHeight(l), QFontMetricsF(designFont(l), twipsDevice()).height());
    // The label's baseline goes where the layout's font puts it.
    const double baseline = (twTop(l) + designAscent(designFont(l))) * k;
    // A top-aligned label draws its baseline one ascent below its top edge, so the screen font's
    // own ascent is taken off. For a 10.5 pt caption at 1740 the design ascent is 180.6, so at 96
    // dpi the baseline lies at 1920.6 / 15 = 128.04 pixels, whatever font is installed.
    const int top = qRound(baseline - QFontMetricsF(l->font(), Picture2).ascent());
    l->setGeometry(qRound(twLeft(l) * k), top, qMax(1, qRound(w * k)), qMax(1, qRound(h * k)));
}

// Call after changing texts: setText() alone leaves the labels of automatic width at the size of
// their former text.
void TaskSheetForm::relayout()
{
    for (auto& [i, l] : Label1)
        place(l);
    for (auto& [i, l] : Label2)
        place(l);
}

// Finds the cell round a label's top left corner by taking the nearest rule on each side, then
// cuts it short at the next label in the row. In the print layout 报修人 at (765, 1740) lies between
// the rules at 1680 and 2130 and the verticals at 570 and 1680, which gives that rectangle.
// Slanting lines are ignored.
QRectF TaskSheetForm::cellOf(const QLabel* l) const
{
    const double x = twLeft(l);
    const double y = twTop(l);
    const double em = fontSize(l) * 20;
    const double mid = y + em / 2;
    // Outside the grid the page's edges stand in for missing lines.
    double top = 0, bottom = Picture2->heightTw(), left = 0, right = Picture2->widthTw();
    for (const QLineF& ln : Picture2->Line1) {
        if (ln.y1() == ln.y2()) {
            // A horizontal rule counts when it passes over or under the label's left edge; the
            // page has rules that cover just part of its width.
            if (x < qMin(ln.x1(), ln.x2()) || x > qMax(ln.x1(), ln.x2()))
                continue;
            if (ln.y1() <= y)
                top = qMax(top, ln.y1());
            else
                bottom = qMin(bottom, ln.y1());
        } else if (ln.x1() == ln.x2()) {
            // Verticals are tested at the middle of the text line, so a rule that ends at the
            // row's border does not count for the neighbouring row.
            if (mid < qMin(ln.y1(), ln.y2()) || mid > qMax(ln.y1(), ln.y2()))
                continue;
            if (ln.x1() <= x)
                left = qMax(left, ln.x1());
            else
                right = qMin(right, ln.x1());
        }
    }
    // A caption or value box further along the same row ends the cell too.
    auto bound = [&](const QLabel* o, double oHeight) {
        // The other label has to share at least 0.4 em of height to be in the same row.
        // Application at 1920 and Phone number's upper line 联系电话 at 1740 overlap by 30 twips, less
        // than the 72 needed at 9 pt, so the two lines of a caption do not cut each other off.
        const double overlap = qMin(y + em, twTop(o) + oHeight) - qMax(y, twTop(o));
        if (o != l && twLeft(o) > x + 1 && overlap >= 0.4 * em)
            right = qMin(right, twLeft(o));
    };
    for (const auto& [i, o] : Label1)
        if (o->text() != QStringLiteral("√"))
            bound(o, fontSize(o) * 20);
    // Values are written into a caption's runs of underscores or blanks, so they only end
    // captions without such runs.
    static const QRegularExpression fillIn(QStringLiteral("__|  \\S"));
    // Two blanks count as a gap to write in when text follows them. Blanks at the end, as after
    // □很满意Excellent, do not, so such a caption still ends at the value box beside it.
    if (!fillIn.match(l->text()).hasMatch())
        for (const auto& [i, o] : Label2)
            bound(o, twHeight(o));
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Uses the design font and not the screen font, so fitting gives one result for the page and the
// print.
QRectF TaskSheetForm::inkOf(const QLabel* l) { return inkRect(l->text(), designFont(l), twLeft(l), twTop(l)); }

QFont TaskSheetForm::designFont(const QLabel* l)
{
    return sheetFont(l->property("fontName").toString(), fontSize(l), l->property("bold").toBool());
}

QFont TaskSheetForm::screenFont(const QLabel* l) const
{
    // The screen draws whole pixel sizes; rounding up would widen a caption past its cell.
    QFont f = designFont(l);
    // Whole pixels, rounded down: at 96 dpi 9 pt is 12 pixels and 8.75 pt is 11.67, so 11. The
    // 0.01 keeps a size that should come out whole from dropping a pixel through floating-point
    // error.
    f.setPixelSize(qMax(1, int(std::floor(fontSize(l) * Picture2->logicalDpiY() / 72.0 + 0.01))));
    return f;
}

// Fits each caption into its cell in steps of growing cost: nudge it right, shorten its
// underscores, then shrink its font. A second pass separates captions that stand one above the
// other. It reads the rules and both label arrays through cellOf(), so it has to run after they
// are complete.
void TaskSheetForm::fitCaptions()
{
    // Keeps the padded cell of each caption treated in the first pass. The second pass pairs up
    // these captions alone and needs the cell to know how far one may rise.
    QHash<const QLabel*, QRectF> rooms;
    for (auto& [i, l] : Label1) {
        // Fixed-size labels (ticks, the signature box) and empty lines are not captions of a cell.
        if (twWidth(l) >= 0 || l->text().trimmed().isEmpty())
            continue;
        const QRectF room = cellOf(l).adjusted(kCellPad, kCellPad, -kCellPad, -kCellPad);
        rooms.insert(l, room);
        // A caption that starts on its cell's left line moves just clear of it.
        const double overLeft = room.left() - inkOf(l).left();
        // A start up to 30 twips left of the room is corrected by moving. A larger overhang is
        // left for the steps below.
        if (overLeft > 0 && overLeft <= 2 * kCellPad) {
            l->setProperty("twLeft", twLeft(l) + overLeft);
            place(l);
        }
        // Runs of underscores for handwriting end at the frame before the caption shrinks.
        QString text = l->text();
        // Takes one underscore at a time from the copy and writes it back until the ink fits or
        // the last run is down to its minimum.
        while (!room.contains(inkOf(l)) && shortenLastUnderscoreRun(text))
            l->setText(text);
        const double designed = fontSize(l);
        // Shrinks by quarter points, down to 75 % of the designed size: a 10.5 pt caption can
        // reach 8 pt, as 7.75 would be below 7.875. One that still does not fit stays at that
        // size.
        while (!room.contains(inkOf(l)) && fontSize(l) - 0.25 >= designed * kMinCaptionScale)
            setFontSize(l, fontSize(l) - 0.25);
    }
    // Two-line captions: the installed font's capitals rise higher than the layout allows for,
    // so the Chinese line moves up (within its cell) off the English line under it.
    for (auto lower = rooms.cbegin(); lower != rooms.cend(); ++lower)
        for (auto upper = rooms.cbegin(); upper != rooms.cend(); ++upper) {
            // The map's keys are const because cellOf() and inkOf() take const labels; the labels
            // themselves come from Label1 and may be moved.
            QLabel* u = const_cast<QLabel*>(upper.key());
            if (u == lower.key() || twTop(u) >= twTop(lower.key()))
                continue;
            const QRectF a = inkOf(u);
            const QRectF b = inkOf(lower.key());
            if (!a.adjusted(0, 0, 0, kLineGap).intersects(b))
                continue;
            // Rises by what the gap needs, but no further than the top of its own room. If 20
            // twips are needed and 8 are free above the ink, it moves 8. A result of zero or less
            // means there is no room, and the caption stays.
            const double up = qMin(a.bottom() + kLineGap - b.top(), a.top() - upper.value().top());
            if (up > 0)
                setTwTop(u, twTop(u) - up);
        }
}

void TaskSheetForm::Toolbar1_ButtonClick(const QString& key)
{
    if (key == QStringLiteral("打印"))
        PrintSheet();
    else if (key == QStringLiteral("退出"))
        Unload();
}

// Draws rules, then captions, then values, then the marks of the derived form. Returns true once
// the document has been ended, and false when the user cancels or printing throws, in which case
// the user sees a message.
bool TaskSheetForm::PrintSheet()
{
    // Millimetres per twip: the page width of 11925 becomes about 210 mm and the print form's
    // height of 17008 about 300 mm.
    constexpr double mm = 25.4 / 1440.0;
    Printer printer;
    printer.JobName = QStringLiteral("维修服务任务单");
    // Cancel in the printer dialog prints nothing.
    if (!dialogs().printerSetup(*printer.qprinter()))
        return false;
    try {
        printer.DrawWidth = 1;
        for (auto it = Picture2->Line1.cbegin(); it != Picture2->Line1.cend(); ++it)
            printer.Line(it->x1() * mm, it->y1() * mm, it->x2() * mm, it->y2() * mm);
        auto printLabel = [&](const QLabel* l) {
            if (l->text().isEmpty())
                return;
            // Boxes of a fixed width keep the alignment they show with.
            double x = twLeft(l);
            // The printer gets a starting point and no box, so alignment is worked out here. In a
            // box 1605 wide a text of 405 leaves 1200 free: right alignment adds all of it to x,
            // centring adds 600. Labels of automatic width have no free space and are passed over.
            if (twWidth(l) > 0 && (l->alignment() & (Qt::AlignHCenter | Qt::AlignRight))) {
                const double free = twWidth(l) - measureTwips(l->text(), designFont(l));
                x += (l->alignment() & Qt::AlignRight) ? free : free / 2;
            }
            printer.CurrentX = x * mm;
            printer.CurrentY = (twTop(l) - baselineShift(designFont(l))) * mm;
            printer.FontBold = l->font().bold();
            printer.FontName = l->property("fontName").toString();
            printer.FontItalic = l->font().italic();
            printer.FontSize = fontSize(l);
            printer.PrintInline(l->text());
        };
        // Tests isHidden() and not isVisible(), which would be false for every label while the
        // form itself is not on screen. This is how unchosen ticks stay off the paper. Values are
        // not hidden but emptied, and printLabel() skips empty texts.
        for (auto& [i, l] : Label1)
            if (!l->isHidden())
                printLabel(l);
        for (auto& [i, l] : Label2)
            printLabel(l);
        // Comes last because the marks change the printer's line width and font without restoring
        // them.
        printMarks(printer, mm);
        printer.EndDoc();
    } catch (const std::exception& e) {
        // Drops the unfinished job before the message box waits for the user.
        printer.KillDoc();
        MsgBox(QStringLiteral("打印失败：") + failureText(e), vbOKOnly | vbExclamation);
        return false;
    }
    // Set after a completed print, so after a cancelled or failed one these still describe the
    // print before.
    m_lastFile = printer.outputFile();
    m_lastOps = printer.ops();
    AnnouncePrintedFile(m_lastFile);
    return true;
}

// ---- print layout -------------------------------------------------------------

namespace {
// One caption of the layout, in twips and points. A null text means that longCaption() builds it
// from the index; an empty one is filled in later by code.
struct Caption {
    int index;
    double left, top, size;
    bool bold;
    const char* text;
};

// Captions of the print layout (the view reuses those up to 66, 86 and 90-92).
const Caption kCaptions[] = {
    {21, 9180, 60, 9, true, "Q/VRNT 2.2.2.7.1-2010"},
    {0, 5310, 450, 12, true, "维修服务任务单"},
    {1, 4725, 750, 9, false, "Maintenance (Service) Application"},
    {2, 600, 1200, 10.5, true, "项目名称"},
    {3, 600, 1440, 9, false, "Area Name:"},
    {4, 9420, 1350, 10.5, false, "No."},
    {5, 765, 1740, 10.5, true, "报修人"},
    {6, 630, 1920, 9, false, "Application"},
    {7, 3600, 1740, 10.5, true, "地址："},
    {8, 3600, 1920, 9, false, "Address:"},
    {9, 8040, 1740, 10.5, true, "联系电话"},
    {10, 7965, 1920, 9, false, "Phone number"},
    {11, 675, 2370, 10.5, false, "报修内容"},
    {12, 795, 2580, 9, false, "Content"},
    {13, 675, 3180, 10.5, false, "报修部位"},
    {14, 795, 3420, 9, false, "Items"},
    {15, 1830, 3060, 9, false, "□自用部位 Private Items"},
    {16, 1830, 3300, 9, false, "□公共部位 Public Items"},
    {17, 4410, 3180, 10.5, false, "报修日期/时间"},
    {18, 4680, 3420, 9, false, "Date/Time"},
    {19, 8655, 3180, 10.5, false, "接待/派工"},
    {20, 8715, 3420, 9, false, "Reception"},
    {22, 690, 3870, 10.5, false, "预约时间"},
    {23, 630, 4080, 9, false, "Appointment"},
    {24, 3555, 3870, 10.5, false, "到达时间"},
    {25, 3495, 4080, 9, false, "Start Time"},
    {26, 6135, 3870, 10.5, false, "完成时间"},
    {27, 6180, 4080, 9, false, "End Time"},
    {28, 8700, 3870, 10.5, false, "维修人员"},
    {29, 8670, 4080, 9, false, "ServiceMen"},
    {30, 600, 4320, 9, false, "完成情况概述（DetailDescription）"},
    {31, 945, 4590, 10.5, false, "现象及原因"},
    {32, 750, 4830, 9, false, "Phenomena/Reason"},
    {33, 1050, 5190, 10.5, false, "维修过程"},
    {90, 840, 5430, 9, false, "Repair Process"},
    {34, 1050, 5790, 10.5, false, "材料消耗"},
    {91, 660, 6030, 9, false, "Material Consuming"},
    {35, 690, 6690, 10.5, false, "完成情况"},
    {36, 660, 6960, 9, false, "Completion"},
    {38, 1875, 6510, 10.5, false, "□完成"},
    {41, 1800, 6810, 9, false, "Completed"},
    {37, 2760, 6450, 10.5, false, "□ 无偿服务"},
    {93, 3960, 6450, 9, false, "Free-charge Service"},
    {44, 2760, 6810, 10.5, false, "□有偿服务"},
    {45, 2760, 7050, 9, false, "Payable services"},
    {42, 4365, 6810, 9, false, nullptr},
    {43, 4380, 7110, 9, false, nullptr},
    {39, 1800, 7440, 10.5, false, nullptr},
    {49, 630, 8010, 10.5, false, "报修人签字"},
    {48, 750, 8280, 9, false, "Signature"},
    {47, 3660, 8010, 10.5, false, "报修人服务评价"},
    {46, 3990, 8280, 9, false, "Appraisal"},
    {50, 5370, 7860, 10.5, true, "□很满意Excellent    "},
    {51, 7860, 7860, 10.5, true, "□满意Good    "},
    {52, 9690, 7860, 10.5, true, "□不满意Poor"},
    {53, 5340, 8280, 10.5, false, nullptr},
    {57, 915, 8700, 10.5, false, "回访方式"},
    {54, 690, 8910, 9, false, "Recall method"},
    {60, 2145, 8790, 10.5, false, "□电话回访Recall  "},
    {59, 4125, 8790, 10.5, false, "□上门回访Visit   "},
    {58, 5970, 8790, 10.5, false, nullptr},
    {61, 900, 9270, 10.5, false, "回访记录"},
    {40, 675, 9510, 9, false, "Recall record"},
    {62, 2250, 9240, 10.5, false, "服务质量Quality： □很满意Excellent □满意Good    □不满意Poor"},
    {63, 2250, 9540, 10.5, false, "提供发票Invoice Offer：    □是Yes  □否No"},
    {64, 1005, 9900, 10.5, false, "回访人"},
    {55, 1140, 10140, 9, false, "C.S."},
    {65, 3405, 9900, 10.5, false, "回访时间"},
    {56, 3330, 10140, 9, false, "Recall Time"},
    {66, 6675, 9900, 10.5, false, "经理/设备主管"},
    {92, 6600, 10140, 9, false, "Manager/Executive"},
    {70, 6135, 10500, 10.5, true, ""},
    {86, 6165, 10800, 9, true, ""},
};

// Builds the captions that contain long runs to write in. fitCaptions() can shorten the
// underscores, but the blanks of caption 39 stay, and setReason() finds its room there by the
// full-width colon and closing bracket, so both have to remain in that text.
QString longCaption(int index)
{
    const QString u = QStringLiteral("_");
    switch (index) {
    case 42: return "人工费Labor fee：" + repeat(u, 16) + "； 材料费Material fee：" + repeat(u, 18);
    case 43: return "合计Total：" + repeat(u, 17) + " 发票号码 Invoice number：" + repeat(u, 20);
    case 39: return "□未完成Uncompleted （原因Reason：" + repeat(" ", 68) + "）";
    case 53: return "建议Suggestion：" + repeat(u, 39);
    case 58: return "□其他Other：" + repeat(u, 33);
    default: return QString();
    }
}

// Rules are stored by index, so a form can call this and then replace single ones by assigning to
// the same index; the view does so for its shorter rows. Horizontals run the full width from 570
// to 11190 unless told otherwise. Pairs such as 3780 and 3810 make a double rule.
void addPrintLines(QMap<int, QLineF>& L)
{
    auto h = [&](int i, double y, double x1 = 570, double x2 = 11190) { L[i] = QLineF(x1, y, x2, y); };
    auto v = [&](int i, double x, double y1, double y2) { L[i] = QLineF(x, y1, x, y2); };
    h(0, 1680);
    v(2, 570, 1680, 10350);
    v(3, 11190, 1680, 10350);
    h(55, 10350);
    const std::pair<int, double> full[] = {{1, 2130}, {8, 2970}, {10, 3780}, {15, 3810}, {17, 4290}, {25, 4500},
                                           {26, 5070}, {28, 5670}, {16, 6330}, {31, 7710}, {30, 7740}, {47, 8580},
                                           {49, 8610}, {52, 9150}, {53, 9810}};
    for (auto [i, y] : full)
        h(i, y);
    h(29, 6690, 2670);
    h(33, 7320, 1710);
    for (auto [i, x] : {std::pair{4, 1680.0}, {5, 3540.0}, {6, 7890.0}, {7, 9120.0}})
        v(i, x, 1680, 2130);
    v(9, 1680, 2100, 3780);
    for (auto [i, x] : {std::pair{11, 4350.0}, {12, 5820.0}, {13, 8550.0}, {14, 9660.0}})
        v(i, x, 2970, 3780);
    v(18, 1680, 3810, 4260);
    for (auto [i, x] : {std::pair{19, 3450.0}, {20, 4440.0}, {22, 6060.0}, {21, 7050.0}, {24, 8550.0}})
        v(i, x, 3810, 4290);
    v(23, 9660, 3780, 4290);
    v(27, 2370, 4500, 6330);
    v(32, 1710, 6330, 7710);
    v(34, 2670, 6330, 7320);
    v(37, 4290, 6690, 7320);
    for (auto [i, x] : {std::pair{44, 1710.0}, {43, 3570.0}, {42, 5190.0}})
        v(i, x, 7740, 8580);
    v(51, 2010, 8610, 10350);
    for (auto [i, x] : {std::pair{54, 3270.0}, {56, 4380.0}, {57, 6510.0}})
        v(i, x, 9810, 10350);
    v(58, 8250, 9810, 10380);
}

// A place for a value, in twips; a width of -1 makes the label as wide as its text.
struct Box {
    int index;
    double left, top, width, height, size;
    bool bold;
};

// Boxes 4 to 7 are four lines of equal width, 210 twips apart, which fill() addresses by counting
// up from the first; 16 and 17 are the receipt's two lines in the same way. Their indices have to
// stay consecutive.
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

frm维修服务任务单打印::frm维修服务任务单打印(QWidget* parent) : TaskSheetForm(17008, parent)
{
    setObjectName("frm维修服务任务单打印");
    setWindowTitle(QStringLiteral("维修服务任务单打印"));
    addToolButton(QStringLiteral("打印"));
    addToolButton(QStringLiteral("退出"));
    addPrintLines(Picture2->Line1);
    auto v = [&](int i, double x, double y1, double y2) { Picture2->Line1[i] = QLineF(x, y1, x, y2); };
    auto h = [&](int i, double y) { Picture2->Line1[i] = QLineF(570, y, 11190, y); };
    // The receipt's frame uses indices from 59 up, above the highest one addPrintLines() sets
    // (58), so it replaces none of the form's rules.
    h(59, 13530);
    h(60, 13980);
    h(61, 14430);
    for (auto [i, x] : {std::pair{62, 570.0}, {63, 11190.0}, {67, 4620.0}, {66, 6480.0}})
        v(i, x, 13530, 14430);
    v(64, 1560, 13530, 13980);
    v(65, 3510, 13530, 13980);
    v(69, 2520, 13980, 14430);

    for (const Caption& c : kCaptions)
        addLabel(Label1, c.index, c.left, c.top, -1, 180, c.text ? QString::fromUtf8(c.text) : longCaption(c.index),
                 c.size, c.bold);
    // Receipt.
    // The cut line spans the page as the layout's 93 half-width hyphens did (11160 twips),
    // however narrow a hyphen of the installed font is.
    QLabel* cut = addLabel(Label1, 67, 0, 11340, -1, 240, repeat("-", 93), 12, true);
    // Starts with 93 hyphens and adds more while the next one still fits into 93 * 120 = 11160
    // twips. With a hyphen of 80 twips it stops at 139, as 140 would take 11200.
    QString dashes = cut->text();
    while (measureTwips(dashes + "-", designFont(cut)) <= 93 * 120)
        dashes += "-";
    cut->setText(dashes);
    addLabel(Label1, 68, 5700, 12900, -1, 240, QStringLiteral("报修凭证"), 12, true);
    addLabel(Label1, 72, 5430, 13170, -1, 180, QStringLiteral("Repair certificate"));
    addLabel(Label1, 69, 9855, 12930, -1, 180, QStringLiteral("（报修人留存）"));
    addLabel(Label1, 83, 9120, 13290, -1, 180, QStringLiteral("No."));
    addLabel(Label1, 71, 720, 13590, -1, 180, QStringLiteral("报修日期"));
    addLabel(Label1, 73, 660, 13770, -1, 180, QStringLiteral("Date/Time"));
    addLabel(Label1, 75, 3810, 13590, -1, 180, QStringLiteral("报修人"));
    addLabel(Label1, 74, 3600, 13770, -1, 180, QStringLiteral("Application"));
    addLabel(Label1, 77, 6540, 13590, -1, 180, QStringLiteral("地址："));
    addLabel(Label1, 76, 6540, 13770, -1, 180, QStringLiteral("Address:"));
    addLabel(Label1, 79, 1110, 14040, -1, 180, QStringLiteral("报修部位"));
    addLabel(Label1, 78, 630, 14220, -1, 180, QStringLiteral("Breakdown  Position"));
    addLabel(Label1, 81, 5190, 14040, -1, 180, QStringLiteral("报修内容"));
    addLabel(Label1, 80, 4710, 14220, -1, 180, QStringLiteral("Application Content"));
    // Foot lines under the receipt.
    addLabel(Label1, 82, 555, 14520, -1, 180, QString());
    // The foot lines are empty while the form is built, so fitCaptions() passes over them.
    // companyLines() and officeLines() later write them at their designed size.
    addLabel(Label1, 84, 555, 14760, -1, 180, QString());
    addLabel(Label1, 85, 555, 15000, -1, 180, QString());
    addLabel(Label1, 89, 555, 15240, -1, 180, QString());
    // Ticks.
    addLabel(Label1, 87, 1830, 3030, 180, 180, QStringLiteral("√"), 9, false, kTickColor);
    addLabel(Label1, 88, 1830, 3270, 180, 180, QStringLiteral("√"), 9, false, kTickColor);

    for (const Box& b : kPrintBoxes)
        addLabel(Label2, b.index, b.left, b.top, b.width, b.height, QStringLiteral("Label2"), b.size, b.bold,
                 kValueColor);
    // Needs all rules, captions and boxes in place. The fit is done once per form and kept, since
    // resetLayout() restores just what a fill changes. That call also clears the placeholder texts
    // of the boxes and places the labels again.
    fitCaptions();
    resetLayout();
}

// Takes the form back to its unfilled state, so that one window can be filled repeatedly and
// nothing of the previous order remains.
void frm维修服务任务单打印::resetLayout()
{
    Label1(87)->hide();
    Label1(88)->hide();
    for (auto& [i, l] : Label2)
        l->clear();
    // Repeats the place and size from the box table, because fill() may move box 16 down by half
    // its height and shrink both lines. Without this a second short text would start from 14130
    // and land at 14220.
    setTwTop(Label2(16), 14040);
    setFontSize(Label2(16), 9);
    setFontSize(Label2(17), 9);
    Picture2->FontSize = 9;
    relayout();
}

void frm维修服务任务单打印::companyLines()
{
    Label1(70)->setText(gCompanyName);
    Label1(86)->setText(gCompanyNameEn);
    Label1(82)->setText(gCompanyName + " " + gCompanyNameEn);
}

// Without an office the lines are emptied, not left alone, so the office of an earlier fill
// disappears.
void frm维修服务任务单打印::officeLines(bool hasOffice, const QString& name, const QString& address, const QString& tel)
{
    Label1(84)->setText(hasOffice ? name : QString());
    Label1(85)->setText(hasOffice ? QStringLiteral("地址：") + address : QString());
    Label1(89)->setText(hasOffice ? QStringLiteral("联系电话：") + tel : QString());
}

// The sheet for filling in by hand: it carries the company, the office and the area name, and no
// order data.
void frm维修服务任务单打印::fillBlank(bool hasOffice, const QString& officeName, const QString& officeAddress,
                                        const QString& officeTel)
{
    resetLayout();
    companyLines();
    officeLines(hasOffice, officeName, officeAddress, officeTel);
    Label2(18)->setText(hasOffice ? officeName : QString());
    relayout();
}

void frm维修服务任务单打印::fill(const TaskSheetRequest& r)
{
    resetLayout();
    Label2(18)->setText(r.areaName);
    officeLines(r.hasOffice, r.officeName, r.officeAddress, r.officeTel);
    companyLines();
    Label2(20)->setText(r.number);
    // The receipt repeats values of the main part in boxes of its own: 21 the number, 13 the
    // requester, 12 the time, 14 the address. A change to one of them belongs in both places.
    Label2(21)->setText(r.number);
    Label2(0)->setText(r.requester);
    Label2(13)->setText(r.requester);
    Label2(8)->setText(r.requestTime);
    Label2(12)->setText(r.requestTime);
    Label2(1)->setText(r.address);
    Label2(14)->setText(r.address);
    Label2(3)->setText(r.phone);
    Label2(9)->setText(r.receptionist);
    const QDateTime appointment = parseRepairDateTime(r.appointment);
    // A valid appointment is split over two boxes, the date above the time.
    if (appointment.isValid()) {
        Label2(2)->setText(appointment.toString("yyyy-MM-dd"));
        Label2(19)->setText(appointment.toString("HH:mm"));
    } else {
        // Text that is no date prints as it stands.
        Label2(2)->setText(r.appointment);
    }
    // A free text for the place wins over the option, and then neither tick shows. An option other
    // than 0 or 1 leaves the ticks hidden and the receipt's place empty.
    if (r.otherPlace.isEmpty()) {
        if (r.placeOption == 0) {
            Label1(87)->show();
            Label2(15)->setText(QStringLiteral("自用部位"));
        } else if (r.placeOption == 1) {
            Label1(88)->show();
            Label2(15)->setText(QStringLiteral("公共部位"));
        }
    } else {
        Label2(22)->setText(r.otherPlace);
        Label2(15)->setText(r.otherPlace);
    }

    // The sheet shows the content on one line each box; the caller's text stays as it is.
    QString content = r.content;
    // The pair is replaced first so that a Windows line end becomes one blank and not two.
    content.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    content.replace(QChar('\n'), QChar(' '));
    content.replace(QChar('\r'), QChar(' '));

    // Main part: one or two lines sit in the middle of the four, three or four start at the top.
    Picture2->FontSize = 9;
    // Measures at the page's current FontSize at the moment of each call, so the receipt loop
    // below can shrink the font and go on using it.
    const auto measure = [this](const QString& t) { return Picture2->TextWidth(t); };
    const double W = twWidth(Label2(4));
    const double w = measure(content);
    if (w + kMargin <= W) {
        Label2(5)->setText(content);
    } else {
        const QStringList lines = splitSheetLines(content, W, 4, measure);
        // The four boxes are 4 to 7. With characters of 180 twips, 60 of them count as (10800 +
        // 90) / 9480, so 2 lines, and go to boxes 5 and 6; 120 count as 3 and start at box 4.
        int first = sheetLineCount(w, W) < 3 ? 5 : 4;
        // The count is an estimate and the split may give more lines. Box 8 holds the request
        // time, so a text that would run past 7 starts at 4 instead, where the limit of four lines
        // just fits.
        if (first + lines.size() - 1 > 7)
            first = 4;
        for (int i = 0; i < lines.size(); ++i)
            Label2(first + i)->setText(lines[i]);
    }

    // Receipt: one line half a line lower, or two lines in a font made smaller step by step.
    const double W16 = twWidth(Label2(16));
    if (measure(content) + kMargin <= W16) {
        Label2(16)->setText(content);
        // Half of 180 twips down, from 14040 to 14130, puts the single line in the middle of the
        // row.
        setTwTop(Label2(16), twTop(Label2(16)) + twHeight(Label2(16)) / 2);
        Label2(17)->clear();
    } else {
        Picture2->FontSize = fontSize(Label2(16));
        // Goes down a point at a time from 9, to 5 at the least, until the text counts as two
        // lines. Sixty full-width characters need 3 lines at 9 pt and at 8 pt; at 7 pt they take
        // (8400 + 90) / 4590, so 2, and the loop stops. Text too long even at 5 pt is cut with an
        // ellipsis by the split.
        while (sheetLineCount(measure(content), W16) >= 3 && Picture2->FontSize - 1 >= kMinReceiptFont)
            Picture2->FontSize -= 1;
        setFontSize(Label2(16), Picture2->FontSize);
        setFontSize(Label2(17), Picture2->FontSize);
        const QStringList lines = splitSheetLines(content, W16, 2, measure);
        // value() gives an empty text for a line that does not exist, so a split into fewer lines
        // is harmless.
        Label2(16)->setText(lines.value(0));
        Label2(17)->setText(lines.value(1));
    }
    relayout();
}

// ---- view ---------------------------------------------------------------------

namespace {
// The view's rows above the detail block are shorter: captions move up with their row.
double viewTop(double top)
{
    // Each limit is a rule of the print layout, and each offset is the distance by which the view
    // moves that rule: 2970 goes to 2850, so captions in that row rise by 120, and 3810 goes to
    // 3570, so the next row rises by 240. A caption at 3870 thus ends up at 3630. The rules set in
    // the view's constructor have to agree with these numbers.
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

// These tops are already the view's own and do not go through viewTop(). A height above 180 marks
// a box of several lines, which the constructor lets wrap.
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

frm维修服务任务单查看::frm维修服务任务单查看(QWidget* parent) : TaskSheetForm(11445, parent)
{
    setObjectName("frm维修服务任务单查看");
    setWindowTitle(QStringLiteral("维修服务任务单"));
    addToolButton(QStringLiteral("打印"));
    addToolButton(QStringLiteral("退出"));
    auto& L = Picture2->Line1;
    // Starts from the print form's rules; the assignments below overwrite those that differ, by
    // index, and the rest stay as printed.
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

    for (const Caption& c : kCaptions) {
        // Caption 93 is passed over because its English text is joined to caption 37 below.
        if (c.index > 66 && c.index != 86 && (c.index < 90 || c.index > 92))
            continue;
        // The table's sizes and weights belong to the print form. Here captions are 9 pt and
        // plain, except for the larger bold title and the bold form number.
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
        addLabel(Label1, c.index, c.left, viewTop(c.top), -1, 180, text, size, bold);
    }
    addLabel(Label1, 70, 6135, 10500, -1, 210, QStringLiteral("示范物业管理有限公司"), 10.5);
    addLabel(Label1, 86, 6165, 10800, -1, 180, QStringLiteral("Demo Property Management Co., Ltd."), 9);
    // An empty company name leaves the text given above in place, so these two lines are not
    // blank.
    Label1(70)->setText(gCompanyName.isEmpty() ? Label1(70)->text() : gCompanyName);
    Label1(86)->setText(gCompanyNameEn.isEmpty() ? Label1(86)->text() : gCompanyNameEn);
    // The signature box has a fixed size, so fitCaptions() leaves it alone, and its centring is
    // worked out again for the printer in PrintSheet().
    auto* sign = addLabel(Label1, 67, 2490, 8010, 1080, 300, QStringLiteral("无"), 14.25, true);
    sign->setAlignment(Qt::AlignCenter);

    for (const Box& b : kViewBoxes) {
        QLabel* l = addLabel(Label2, b.index, b.left, b.top, b.width, b.height, QString(), b.size, b.bold, kValueColor);
        l->setWordWrap(b.height > 180);
        if (b.index >= 14 && b.index <= 16)
            l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    // The second line of a long 未完成原因.
    addLabel(Label2, 26, twLeft(Label2(22)), twTop(Label2(22)), -1, 180, QString(), 9, false, kValueColor);
    // Ticks follow their caption's fitted font.
    fitCaptions();

    // Ticks sit on the box ("□") of their caption.
    auto tickAt = [&](int index, int captionIndex, const QString& before) {
        const QLabel* c = Label1(captionIndex);
        // Measured in the caption's fitted font, so the tick follows a caption that was moved or
        // shrunk. The text passed as before has to match the caption up to its box character for
        // character, blanks included, or the tick lands beside the box.
        const double x = twLeft(c) + measureTwips(before, designFont(c));
        addLabel(Label1, index, x, twTop(c) - 30, 180, 180, QStringLiteral("√"), 9, false, kTickColor)->hide();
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
    tickAt(80, 62, QStringLiteral("服务质量Quality： "));
    tickAt(81, 62, QStringLiteral("服务质量Quality： □很满意Excellent "));
    tickAt(82, 62, QStringLiteral("服务质量Quality： □很满意Excellent □满意Good    "));
    tickAt(83, 63, QStringLiteral("提供发票Invoice Offer：    "));
    tickAt(84, 63, QStringLiteral("提供发票Invoice Offer：    □是Yes  "));
    tickAt(87, 15, QString());
    tickAt(88, 16, QString());

    // The void stamp is placed in pixels directly, without the twip properties, so relayout() does
    // not touch it. printMarks() converts the pixels back. The label is created after the frame
    // and therefore lies above it.
    Shape1 = new QWidget(Picture2);
    Shape1->setObjectName("Shape1");
    Shape1->setStyleSheet("border: 2px solid rgb(255,0,0);");
    const double k = Picture2->pxPerTwip();
    Shape1->setGeometry(qRound(4050 * k), qRound(3270 * k), qRound(1245 * k), qRound(585 * k));
    Shape1->hide();
    Label3 = new QLabel(QStringLiteral("作 废"), Picture2);
    Label3->setFont(makeFont("宋体", 18, true));
    QPalette p = Label3->palette();
    p.setColor(QPalette::WindowText, kTickColor);
    Label3->setPalette(p);
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setGeometry(qRound(4080 * k), qRound(3360 * k), qRound(1185 * k), qRound(465 * k));
    Label3->hide();
}

// Shows one row of an order query on the view. Columns are looked up by name, and a missing one is
// treated like a null: empty text, false flag, zero amount. Every value is written again on each
// call, so the form can be reused for another order.
void frm维修服务任务单查看::fillFromOrder(const RecordSet& rs, int row)
{
    auto text = [&](const char* col) {
        const int c = rs.column(QString::fromUtf8(col));
        return c < 0 ? QString() : rs.text(row, c);
    };
    auto isNull = [&](const char* col) {
        const int c = rs.column(QString::fromUtf8(col));
        return c < 0 || rs.value(row, c).isNull();
    };
    // The null test comes first and also covers a missing column, so the value is read by name
    // just when the column is there.
    auto flag = [&](const char* col) { return !isNull(col) && rs.value(row, QString::fromUtf8(col)).toInt() != 0; };
    auto timeText = [&](const char* col) {
        const int c = rs.column(QString::fromUtf8(col));
        const QDateTime t = c < 0 ? QDateTime() : storedTime(rs.value(row, c));
        return t.isValid() ? vb::FormatDate(t, "yyyy/mm/dd hh:mm") : QString();
    };
    auto orNone = [](const QString& s) { return s.isEmpty() ? QStringLiteral("无") : s; };
    auto money = [&](const char* col) { return vb::FormatNumber(isNull(col) ? 0.0 : rs.value(row, QString::fromUtf8(col)).toDouble(), "0.00"); };

    // Lists all ticks the constructor makes. The code below merely shows ticks, apart from the two
    // for the place, so one missing here would stay on from the previous order.
    for (int i : {87, 88, 68, 69, 71, 72, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84})
        Label1(i)->hide();
    Label2(0)->setText(text("报修人"));
    Label2(1)->setText(orNone(text("地址")));
    Label2(2)->setText(orNone(timeText("预约时间")));
    Label2(3)->setText(orNone(text("联系电话")));
    Label2(4)->setText(orNone(text("报修内容")));
    Label2(5)->setText(orNone(text("故障现象")));
    Label2(6)->setText(orNone(text("维修情况")));
    Label2(7)->setText(orNone(text("材料消耗")));
    Label2(8)->setText(orNone(timeText("报修时间")));
    Label2(9)->setText(orNone(text("接待人")));
    Label2(10)->setText(timeText("回访时间"));
    Label2(11)->setText(text("确认人"));
    Label2(12)->setText(orNone(timeText("维修结束时间")));
    Label2(13)->setText(orNone(text("维修人")));
    Label2(14)->setText(money("材料费"));
    Label2(15)->setText(money("人工费"));
    // Each fee becomes whole cents before the addition: 0.10 and 0.20 are summed as 10 + 20 = 30,
    // with no binary fractions in the total. A null fee counts as 0.
    const qint64 total = vb::toCents(isNull("人工费") ? 0 : rs.value(row, "人工费").toDouble())
        + vb::toCents(isNull("材料费") ? 0 : rs.value(row, "材料费").toDouble());
    Label2(16)->setText(vb::centsText(total));
    Label2(17)->setText(orNone(text("发票号码")));
    Label2(18)->setText(text("Gyd_name"));
    Label2(19)->setText(orNone(timeText("维修开始时间")));
    // A stored time that is no real date shows as none, the stored text on hover.
    const struct {
        int label;
        const char* caption;
        const char* stored;
    } times[] = {{2, "预约时间", "预约时间"}, {8, "报修时间", "报修时间"}, {10, "回访时间", "回访时间"},
                 {12, "完成时间", "维修结束时间"}, {19, "到达时间", "维修开始时间"}};
    for (const auto& t : times) {
        const int c = rs.column(QString::fromUtf8(t.stored));
        Label2(t.label)->setToolTip(c < 0 ? QString() : storedTimeTip(QString::fromUtf8(t.caption), rs.value(row, c)));
    }
    Label2(20)->setText(text("编号"));
    Label2(21)->setText(text("回访人"));
    setReason(text("未完成原因"));
    Label2(23)->setText(text("建议"));
    const QString way = text("回访方式");
    // The way's text is written for exactly 其他, while the tick further down goes to that box for
    // anything but a phone call or a visit, an empty way included.
    Label2(24)->setText(way == QStringLiteral("其他") ? way : QString());
    const QString place = text("报修部位");
    // The two standard places are shown by their ticks; any other text is written out in the box.
    Label2(25)->setText(place != QStringLiteral("自用部位") && place != QStringLiteral("公共部位") ? place : QString());

    Label1(87)->setVisible(place == QStringLiteral("自用部位"));
    Label1(88)->setVisible(place == QStringLiteral("公共部位"));
    // One tick of each pair shows in any case, and a null flag counts as no: without 费用自理 the
    // service is marked as free, and without 维修完成 the work as uncompleted.
    Label1(flag("费用自理") ? 69 : 68)->show();
    Label1(flag("维修完成") ? 71 : 72)->show();
    const QString grade = text("评价");
    // A grade other than these three, or none, leaves all three boxes without a tick.
    if (grade == QStringLiteral("很满意")) Label1(74)->show();
    else if (grade == QStringLiteral("满意")) Label1(75)->show();
    else if (grade == QStringLiteral("不满意")) Label1(76)->show();
    if (way == QStringLiteral("电话回访")) Label1(77)->show();
    else if (way == QStringLiteral("上门回访")) Label1(78)->show();
    else Label1(79)->show();
    const QString result = text("回访结果");
    if (result == QStringLiteral("很满意")) Label1(80)->show();
    else if (result == QStringLiteral("满意")) Label1(81)->show();
    else if (result == QStringLiteral("不满意")) Label1(82)->show();
    Label1(flag("发票确认") ? 83 : 84)->show();
    Label1(67)->setText(flag("是否签字") ? orNone(text("签字人")) : QStringLiteral("未签字"));
    // Any stored value marks the order as void, even one that is no real date.
    const bool voided = !isNull("撤消时间");
    Shape1->setVisible(voided);
    Label3->setVisible(voided);
    relayout();
}

// Writes the reason into the gap of caption 39, on one line if it fits and otherwise on two. It
// may be called repeatedly, so it first undoes what an earlier reason left: the second line, the
// tooltip and the raised first line.
void frm维修服务任务单查看::setReason(const QString& reason)
{
    QLabel* first = Label2(22);
    QLabel* second = Label2(26);
    second->clear();
    first->setToolTip(QString());
    for (const Box& b : kViewBoxes)
        if (b.index == 22)
            setTwTop(first, b.top);
    // Room: from the box's place (or the end of "（原因Reason：" when that reaches further) to the
    // caption's closing bracket, inside the cell's rules.
    const QLabel* caption = Label1(39);
    const QString text = caption->text();
    const QFont captionFont = designFont(caption);
    const QRectF cell = cellOf(caption).adjusted(kCellPad, kCellPad, -kCellPad, -kCellPad);
    double left = twLeft(first);
    // The place just behind the colon is measured in the caption's fitted font, so the room
    // follows a caption that was shrunk or moved.
    if (const qsizetype colon = text.indexOf(QChar(0xFF1A)); colon >= 0)
        left = qMax(left, twLeft(caption) + measureTwips(text.left(colon + 1), captionFont));
    double right = cell.right();
    if (const qsizetype bracket = text.lastIndexOf(QChar(0xFF09)); bracket >= 0)
        right = qMin(right, twLeft(caption) + measureTwips(text.left(bracket), captionFont));
    // The second line starts at the same left edge as the first, so one width serves for splitting
    // both.
    first->setProperty("twLeft", left);
    second->setProperty("twLeft", left);
    const QFont font = designFont(first);
    const auto measure = [&](const QString& t) { return measureTwips(t, font); };
    const double width = right - left;
    if (measure(reason) + kMargin <= width) {
        first->setText(reason);
        place(first);
        place(second);
        return;
    }
    // Two lines filling the cell's height, the second cut when the reason needs more.
    const QStringList lines = splitSheetLines(reason, width, 2, measure);
    // One em per line: 180 twips at 9 pt. The cell lies between the rules at 7320 and 7710, which
    // leaves 7335 to 7695 after padding, exactly two lines, so the first starts at 7335 and the
    // second at 7515.
    const double pitch = fontSize(first) * 20;
    const double top = cell.top() + (cell.height() - 2 * pitch) / 2;
    first->setText(lines.value(0));
    second->setText(lines.value(1));
    setTwTop(first, top);
    setTwTop(second, top + pitch);
    // Splitting drops no characters, so a difference means the second line was cut with an
    // ellipsis; the full reason is then shown on hover.
    if (lines.join(QString()) != reason)
        first->setToolTip(reason);
}

// Called by PrintSheet() after all labels. The frame's visibility decides, as fillFromOrder()
// shows and hides it together with the stamp's text.
void frm维修服务任务单查看::printMarks(Printer& printer, double mm)
{
    if (Shape1->isHidden())
        return;
    // The void stamp: its frame and "作 废" in the middle of it.
    const double k = Picture2->pxPerTwip();
    // From pixels back to twips, so the printed frame matches the one on screen: at 96 dpi a top
    // of 218 pixels is 3270 again.
    const QRectF box(Shape1->x() / k, Shape1->y() / k, Shape1->width() / k, Shape1->height() / k);
    printer.DrawWidth = 2;
    printer.Line(box.left() * mm, box.top() * mm, box.right() * mm, box.top() * mm);
    printer.Line(box.right() * mm, box.top() * mm, box.right() * mm, box.bottom() * mm);
    printer.Line(box.right() * mm, box.bottom() * mm, box.left() * mm, box.bottom() * mm);
    printer.Line(box.left() * mm, box.bottom() * mm, box.left() * mm, box.top() * mm);
    // Has to be the same font as the printer is given below, since its width and ascent are used
    // to centre the stamp.
    const QFont font = sheetFont(QStringLiteral("宋体"), 18, true);
    const QString stamp = Label3->text();
    printer.FontName = QStringLiteral("宋体");
    printer.FontSize = 18;
    printer.FontBold = true;
    printer.FontItalic = false;
    printer.CurrentX = (box.center().x() - measureTwips(stamp, font) / 2) * mm;
    // Half of the 360 twip em above the centre gives the designed top; the shift then allows for
    // the installed font's taller line, as for the labels.
    printer.CurrentY = (box.center().y() - 18 * 20 / 2.0 - baselineShift(font)) * mm;
    printer.PrintInline(stamp);
}

#include "repair/task_sheet_page.h"
#include "app/db_errors.h"
#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "repair/task_sheet_layout.h"
#include <QAction>
#include <QFontMetricsF>
#include <QImage>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

using namespace tasksheet;

namespace {
// The sheet was drawn for 宋体, whose line is one em high with the baseline 0.86 em below its
// top. The installed substitute has a taller line, so text is drawn higher by the difference
// and the glyphs sit where the layout expects them.
constexpr double kDesignAscent = 0.86;
constexpr double kMinCaptionScale = 0.75; // a caption shrinks to fit its cell no further
constexpr int kMinUnderscores = 4;        // a handwriting run keeps at least this much
constexpr double kLineGap = 10;           // twips between the ink of a caption's two lines

// A paint device of 1440 dots per inch: font metrics on it are twips.
const QPaintDevice* twipsDevice()
{
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(1440 / 0.0254));
        i.setDotsPerMeterY(qRound(1440 / 0.0254));
        return i;
    }();
    return &img;
}

double designAscent(const QFont& f) { return kDesignAscent * f.pointSizeF() * 20; }

// Ink of a text on the sheet whose designed top left is (left, top); trailing blanks leave none.
QRectF inkRect(QString text, const QFont& f, double left, double top)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return QFontMetricsF(f, twipsDevice()).tightBoundingRect(text).translated(left, top + designAscent(f));
}

// Removes one underscore from the last run of them; false when that run is already short.
bool shortenLastUnderscoreRun(QString& text)
{
    const qsizetype end = text.lastIndexOf(QChar('_'));
    if (end < 0)
        return false;
    qsizetype start = end;
    while (start > 0 && text[start - 1] == QChar('_'))
        --start;
    if (end - start + 1 <= kMinUnderscores)
        return false;
    text.remove(end, 1);
    return true;
}
}

namespace tasksheet {

double measureTwips(const QString& text, const QFont& font)
{
    return QFontMetricsF(font, twipsDevice()).horizontalAdvance(text);
}

QFont sheetFont(const QString& name, double size, bool bold)
{
    QFont f = makeFont(name, size, bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double baselineShift(const QFont& f) { return QFontMetricsF(f, twipsDevice()).ascent() - designAscent(f); }

}

QStringList splitSheetLines(const QString& text, double width, int maxLines,
                            const std::function<double(const QString&)>& measure)
{
    QStringList lines;
    QString line;
    for (const QChar ch : text) {
        if (measure(line + ch) + kMargin <= width || line.isEmpty()) {
            line += ch;
        } else {
            lines << line;
            line = ch;
        }
    }
    lines << line;
    if (maxLines > 0 && lines.size() > maxLines) {
        lines = lines.mid(0, maxLines);
        QString& last = lines.last();
        while (!last.isEmpty() && measure(last + QStringLiteral("…")) + kMargin > width)
            last.chop(1);
        last += QStringLiteral("…");
    }
    return lines;
}

int sheetLineCount(double textWidth, double width)
{
    const qint64 w = std::llround(textWidth + kMargin);
    const qint64 W = std::llround(width);
    if (W <= 0)
        return 1;
    return int(w / W + (w % W ? 1 : 0));
}

// ---- page ---------------------------------------------------------------------

SheetPage::SheetPage(double widthTw, double heightTw, QWidget* parent) : QWidget(parent), m_w(widthTw), m_h(heightTw)
{
    setObjectName("page");
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    setFixedSize(qRound(m_w * pxPerTwip()), qRound(m_h * pxPerTwip()));
}

double SheetPage::pxPerTwip() const { return logicalDpiX() / 1440.0; }

double SheetPage::textWidth(const QString& text) const { return measureTwips(text, makeFont("宋体", measureSize)); }

void SheetPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QPen(Qt::black, 1));
    const double k = pxPerTwip();
    for (auto it = rules.cbegin(); it != rules.cend(); ++it)
        p.drawLine(QLineF(it->p1() * k, it->p2() * k));
}

// ---- common frame -------------------------------------------------------------

TaskSheetForm::TaskSheetForm(double pageHeightTw, QWidget* parent) : Form(parent)
{
    toolbar = new QToolBar(this);
    toolbar->setObjectName("toolbar");
    backdrop = new QScrollArea(this);
    backdrop->setObjectName("backdrop");
    backdrop->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    backdrop->setBackgroundRole(QPalette::Dark);
    QPalette bp = backdrop->palette();
    bp.setColor(QPalette::Dark, QColor(128, 128, 128));
    backdrop->setPalette(bp);
    page = new SheetPage(11925, pageHeightTw);
    backdrop->setWidget(page);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(toolbar);
    lay->addWidget(backdrop, 1);
    resize(page->width() + 40, 800);
}

void TaskSheetForm::showEvent(QShowEvent* e)
{
    Form::showEvent(e);
    // The sheet opens maximised inside the main window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (!sub->isMaximized())
            sub->showMaximized();
}

void TaskSheetForm::addToolButton(const QString& key)
{
    QAction* a = toolbar->addAction(key);
    a->setObjectName(key);
    connect(a, &QAction::triggered, this, [this, key] { toolbarClicked(key); });
}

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
    l->setProperty("fontSize", size);
    l->setFont(screenFont(l));
    place(l);
}

QLabel* TaskSheetForm::addLabel(ControlArray<QLabel>& array, int index, double left, double top, double width,
                                double height, const QString& text, double size, bool bold, const QColor& color)
{
    auto* l = new QLabel(text, page);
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
    const double k = page->pxPerTwip();
    double w = twWidth(l);
    if (w < 0)
        w = measureTwips(l->text(), designFont(l)) + 30;
    const double h = qMax(twHeight(l), QFontMetricsF(designFont(l), twipsDevice()).height());
    // The label's baseline goes where the layout's font puts it.
    const double baseline = (twTop(l) + designAscent(designFont(l))) * k;
    const int top = qRound(baseline - QFontMetricsF(l->font(), page).ascent());
    l->setGeometry(qRound(twLeft(l) * k), top, qMax(1, qRound(w * k)), qMax(1, qRound(h * k)));
}

void TaskSheetForm::relayout()
{
    for (auto& [i, l] : captions)
        place(l);
    for (auto& [i, l] : values)
        place(l);
}

QRectF TaskSheetForm::cellOf(const QLabel* l) const
{
    const double x = twLeft(l);
    const double y = twTop(l);
    const double em = fontSize(l) * 20;
    const double mid = y + em / 2;
    // Outside the grid the page's edges stand in for missing lines.
    double top = 0, bottom = page->heightTw(), left = 0, right = page->widthTw();
    for (const QLineF& ln : page->rules) {
        if (ln.y1() == ln.y2()) {
            if (x < qMin(ln.x1(), ln.x2()) || x > qMax(ln.x1(), ln.x2()))
                continue;
            if (ln.y1() <= y)
                top = qMax(top, ln.y1());
            else
                bottom = qMin(bottom, ln.y1());
        } else if (ln.x1() == ln.x2()) {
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
        const double overlap = qMin(y + em, twTop(o) + oHeight) - qMax(y, twTop(o));
        if (o != l && twLeft(o) > x + 1 && overlap >= 0.4 * em)
            right = qMin(right, twLeft(o));
    };
    for (const auto& [i, o] : captions)
        if (o->text() != QStringLiteral("√"))
            bound(o, fontSize(o) * 20);
    // Values are written into a caption's runs of underscores or blanks, so they only end
    // captions without such runs.
    static const QRegularExpression fillIn(QStringLiteral("__|  \\S"));
    if (!fillIn.match(l->text()).hasMatch())
        for (const auto& [i, o] : values)
            bound(o, twHeight(o));
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRectF TaskSheetForm::inkOf(const QLabel* l) { return inkRect(l->text(), designFont(l), twLeft(l), twTop(l)); }

QFont TaskSheetForm::designFont(const QLabel* l)
{
    return sheetFont(l->property("fontName").toString(), fontSize(l), l->property("bold").toBool());
}

QFont TaskSheetForm::screenFont(const QLabel* l) const
{
    // The screen draws whole pixel sizes; rounding up would widen a caption past its cell.
    QFont f = designFont(l);
    f.setPixelSize(qMax(1, int(std::floor(fontSize(l) * page->logicalDpiY() / 72.0 + 0.01))));
    return f;
}

void TaskSheetForm::fitCaptions()
{
    QHash<const QLabel*, QRectF> rooms;
    for (auto& [i, l] : captions) {
        // Fixed-size labels (ticks, the signature box) and empty lines are not captions of a cell.
        if (twWidth(l) >= 0 || l->text().trimmed().isEmpty())
            continue;
        const QRectF room = cellOf(l).adjusted(kCellPad, kCellPad, -kCellPad, -kCellPad);
        rooms.insert(l, room);
        // A caption that starts on its cell's left line moves just clear of it.
        const double overLeft = room.left() - inkOf(l).left();
        if (overLeft > 0 && overLeft <= 2 * kCellPad) {
            l->setProperty("twLeft", twLeft(l) + overLeft);
            place(l);
        }
        // Runs of underscores for handwriting end at the frame before the caption shrinks.
        QString text = l->text();
        while (!room.contains(inkOf(l)) && shortenLastUnderscoreRun(text))
            l->setText(text);
        const double designed = fontSize(l);
        while (!room.contains(inkOf(l)) && fontSize(l) - 0.25 >= designed * kMinCaptionScale)
            setFontSize(l, fontSize(l) - 0.25);
    }
    // Two-line captions: the installed font's capitals rise higher than the layout allows for,
    // so the Chinese line moves up (within its cell) off the English line under it.
    for (auto lower = rooms.cbegin(); lower != rooms.cend(); ++lower)
        for (auto upper = rooms.cbegin(); upper != rooms.cend(); ++upper) {
            QLabel* u = const_cast<QLabel*>(upper.key());
            if (u == lower.key() || twTop(u) >= twTop(lower.key()))
                continue;
            const QRectF a = inkOf(u);
            const QRectF b = inkOf(lower.key());
            if (!a.adjusted(0, 0, 0, kLineGap).intersects(b))
                continue;
            const double up = qMin(a.bottom() + kLineGap - b.top(), a.top() - upper.value().top());
            if (up > 0)
                setTwTop(u, twTop(u) - up);
        }
}

void TaskSheetForm::toolbarClicked(const QString& key)
{
    if (key == QStringLiteral("打印"))
        printSheet();
    else if (key == QStringLiteral("退出"))
        Unload();
}

bool TaskSheetForm::printSheet()
{
    constexpr double mm = 25.4 / 1440.0;
    Printer printer;
    printer.JobName = QStringLiteral("维修服务任务单");
    // Cancel in the printer dialog prints nothing.
    if (!dialogs().printerSetup(*printer.qprinter()))
        return false;
    try {
        printer.DrawWidth = 1;
        for (auto it = page->rules.cbegin(); it != page->rules.cend(); ++it)
            printer.Line(it->x1() * mm, it->y1() * mm, it->x2() * mm, it->y2() * mm);
        auto printLabel = [&](const QLabel* l, bool value) {
            if (l->text().isEmpty())
                return;
            printer.FontBold = l->font().bold();
            printer.FontName = l->property("fontName").toString();
            printer.FontItalic = l->font().italic();
            printer.FontSize = fontSize(l);
            const double top = (twTop(l) - baselineShift(designFont(l))) * mm;
            // A value stays in its box as the screen keeps it there: made smaller, wrapped, or cut
            // with a mark.
            if (value && twWidth(l) > 0
                && (l->text().contains(QChar('\n')) || printer.TextWidth(l->text()) > twWidth(l) * mm)) {
                printInBox(printer, l->text(), twLeft(l) * mm, top, twWidth(l) * mm, twHeight(l) * mm);
                return;
            }
            // Boxes of a fixed width keep the alignment they show with.
            double x = twLeft(l);
            if (twWidth(l) > 0 && (l->alignment() & (Qt::AlignHCenter | Qt::AlignRight))) {
                const double free = twWidth(l) - measureTwips(l->text(), designFont(l));
                x += (l->alignment() & Qt::AlignRight) ? free : free / 2;
            }
            printer.CurrentX = x * mm;
            printer.CurrentY = top;
            printer.PrintInline(l->text());
        };
        for (auto& [i, l] : captions)
            if (!l->isHidden())
                printLabel(l, false);
        for (auto& [i, l] : values)
            printLabel(l, true);
        printMarks(printer, mm);
        printer.EndDoc();
    } catch (const std::exception& e) {
        printer.KillDoc();
        MsgBox(QStringLiteral("打印失败：") + failureText(e), vbOKOnly | vbExclamation);
        return false;
    }
    m_lastFile = printer.outputFile();
    m_lastOps = printer.ops();
    AnnouncePrintedFile(m_lastFile);
    return true;
}

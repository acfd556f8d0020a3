#include "platform/printer.h"
#include "platform/apppath.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/shell.h"
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace {
// DrawWidth counts pixels of the 600 dpi office printers the formats were drawn for.
constexpr double kDrawWidthDpi = 600.0;
}

QString printOutputDir()
{
    const QString env = qEnvironmentVariable("VELTRANE_PRINT_DIR");
    if (env.isEmpty())
        return AppFolder(QStringLiteral("Print"));
    QDir().mkpath(env);
    return env;
}

Printer::Printer() = default;

Printer::~Printer()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

QPrinter* Printer::qprinter()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        const bool wantPdf = !qEnvironmentVariable("VELTRANE_PRINT_DIR").isEmpty() || QPrinterInfo::availablePrinters().isEmpty();
        if (!wantPdf && !DeviceName.isEmpty())
            m_printer->setPrinterName(DeviceName);
        if (wantPdf) {
            m_printer->setOutputFormat(QPrinter::PdfFormat);
            m_printer->setPageSize(QPageSize(QPageSize::A4));
            m_printer->setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
        }
        m_printer->setDocName(JobName);
        m_printer->setPageOrientation(Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        // The set-up dialog then shows a file that does not exist yet: no overwrite question.
        offerFreshFile(false);
    }
    return m_printer.get();
}

void Printer::offerFreshFile(bool always)
{
    QPrinter* p = qprinter();
    if (p->outputFormat() != QPrinter::PdfFormat)
        return;
    if (!always && !p->outputFileName().isEmpty() && p->outputFileName() != m_autoFile)
        return;
    static int serial = 0;
    QString base = JobName;
    // Chinese job names stay readable in the file name; separators and the like do not.
    base.replace(QRegularExpression("[^\\w\\-]", QRegularExpression::UseUnicodePropertiesOption), "_");
    m_autoFile = printOutputDir() + "/" + base + "-" + Clock::now().toString("yyyyMMdd-HHmmss") + "-"
        + QString::number(++serial) + ".pdf";
    p->setOutputFileName(m_autoFile);
}

void Printer::applyOrientation()
{
    qprinter()->setPageOrientation(Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void Printer::takeOrientationFromDevice()
{
    Orientation = qprinter()->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

double Printer::pxPerMm() { return qprinter()->resolution() / 25.4; }

QFont Printer::currentFont() const
{
    return makeFont(FontName, FontSize, FontBold, FontItalic, FontUnderline, FontStrikethru);
}

double Printer::TextWidth(const QString& text)
{
    QFontMetricsF fm(currentFont(), qprinter());
    double w = 0;
    for (const QString& line : text.split('\n'))
        w = qMax(w, fm.horizontalAdvance(line));
    return w / pxPerMm();
}

double Printer::TextHeight(const QString& text)
{
    QFontMetricsF fm(currentFont(), qprinter());
    const int lines = qMax<qsizetype>(1, text.split('\n').size());
    return fm.height() * lines / pxPerMm();
}

void Printer::ensurePage()
{
    QPrinter* p = qprinter();
    if (!m_started) {
        applyOrientation();
        p->setDocName(JobName);
        m_pdf = p->outputFormat() == QPrinter::PdfFormat;
        if (m_pdf && (p->outputFileName().isEmpty() || p->outputFileName() == m_autoFile))
            offerFreshFile(true);
        m_file = m_pdf ? p->outputFileName() : QString();
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(p)) {
            m_painter.reset();
            throw std::runtime_error("打印机不可用");
        }
        m_started = true;
        ++m_job;
        m_jobFirstOp = m_ops.size();
        m_page = 1;
        m_pagesStarted = 1;
        m_pageDrawn = true;
        return;
    }
    if (!m_pageDrawn) {
        applyOrientation();
        p->newPage();
        ++m_pagesStarted;
        m_pageDrawn = true;
    }
}

void Printer::record(PrintOp op)
{
    op.job = m_job;
    op.page = m_page;
    m_ops << op;
}

void Printer::PrintInline(const QString& text)
{
    ensurePage();
    const QFont f = currentFont();
    m_painter->setFont(f);
    m_painter->setPen(Qt::black);
    const double k = pxPerMm();
    const double w = TextWidth(text);
    const double h = TextHeight(text);
    m_painter->drawText(QRectF(CurrentX * k, CurrentY * k, w * k + 4, h * k + 2), Qt::AlignLeft | Qt::AlignTop, text);
    PrintOp op;
    op.kind = PrintOp::Text;
    op.pos = {CurrentX, CurrentY};
    op.size = {w, h};
    op.text = text;
    op.fontName = FontName;
    op.fontSize = FontSize;
    op.bold = FontBold;
    op.italic = FontItalic;
    op.underline = FontUnderline;
    op.strikethru = FontStrikethru;
    record(op);
    CurrentX += w;
}

void Printer::Print(const QString& text)
{
    const double h = TextHeight(text);
    PrintInline(text);
    CurrentX = 0;
    CurrentY += h;
}

void Printer::Line(double x1, double y1, double x2, double y2)
{
    ensurePage();
    const double k = pxPerMm();
    QPen pen(Qt::black);
    pen.setWidthF(qMax(1, DrawWidth) * qprinter()->resolution() / kDrawWidthDpi);
    pen.setCapStyle(Qt::FlatCap);
    switch (DrawStyle) {
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    case 4: pen.setStyle(Qt::DashDotDotLine); break;
    case 5: pen.setStyle(Qt::NoPen); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    m_painter->setPen(pen);
    m_painter->drawLine(QPointF(x1 * k, y1 * k), QPointF(x2 * k, y2 * k));
    PrintOp op;
    op.kind = PrintOp::Line;
    op.pos = {x1, y1};
    op.end = {x2, y2};
    op.drawStyle = DrawStyle;
    op.drawWidth = DrawWidth;
    record(op);
    CurrentX = x2;
    CurrentY = y2;
}

void Printer::PaintPicture(const QImage& picture, double x, double y, double widthMm, double heightMm)
{
    if (picture.isNull())
        return;
    ensurePage();
    const double k = pxPerMm();
    const double w = widthMm > 0 ? widthMm : picture.width() * 25.4 / 96.0;
    const double h = heightMm > 0 ? heightMm : picture.height() * 25.4 / 96.0;
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Pixel pictures (labels, codes) go into a PDF without lossy compression, so they stay sharp.
    m_painter->setRenderHint(QPainter::LosslessImageRendering, true);
    m_painter->drawImage(QRectF(x * k, y * k, w * k, h * k), picture);
    PrintOp op;
    op.kind = PrintOp::Picture;
    op.pos = {x, y};
    op.size = {w, h};
    record(op);
}

void Printer::NewPage()
{
    // The next page exists only once something is drawn on it; a page that received
    // nothing is never output.
    if (m_started && m_pageDrawn) {
        m_pageDrawn = false;
        ++m_page;
    }
    CurrentX = 0;
    CurrentY = 0;
}

void Printer::EndDoc()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    if (m_pdf && !m_file.isEmpty() && m_file == m_autoFile) {
        OwnerOnly(m_file);
        // The next set-up dialog is offered an unused name, not the file just written.
        offerFreshFile(false);
    }
    m_started = false;
    m_pageDrawn = false;
    m_page = 1;
    CurrentX = 0;
    CurrentY = 0;
}

void Printer::KillDoc()
{
    if (m_painter && m_painter->isActive()) {
        qprinter()->abort();
        m_painter->end();
    }
    m_painter.reset();
    if (m_started)
        m_ops.remove(m_jobFirstOp, m_ops.size() - m_jobFirstOp);
    m_started = false;
    m_pageDrawn = false;
    m_page = 1;
    m_pagesStarted = 0;
    if (m_pdf && !m_file.isEmpty())
        QFile::remove(m_file);
    m_file.clear();
    CurrentX = 0;
    CurrentY = 0;
}

double Printer::ScaleWidth()
{
    if (!m_started)
        applyOrientation();
    return qprinter()->pageLayout().paintRect(QPageLayout::Millimeter).width();
}

double Printer::ScaleHeight()
{
    if (!m_started)
        applyOrientation();
    return qprinter()->pageLayout().paintRect(QPageLayout::Millimeter).height();
}

void AnnouncePrintedFile(const QString& file)
{
    if (file.isEmpty())
        return;
    QMainWindow* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* m = qobject_cast<QMainWindow*>(w);
        if (m && (!main || (m->isVisible() && !main->isVisible())))
            main = m;
    }
    if (!main)
        return;
    QStatusBar* bar = main->statusBar();
    delete bar->findChild<QWidget*>(QStringLiteral("printedFile"));
    auto* notice = new QWidget(bar);
    notice->setObjectName(QStringLiteral("printedFile"));
    auto* row = new QHBoxLayout(notice);
    row->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(QStringLiteral("已打印到文件：") + QDir::toNativeSeparators(file), notice);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* open = new QPushButton(QStringLiteral("打开"), notice);
    QObject::connect(open, &QPushButton::clicked, notice, [file] { OpenWithDefaultProgram(file); });
    row->addWidget(text);
    row->addWidget(open);
    bar->addWidget(notice, 1);
    bar->show();
}

#include "platform/printer.h"
#include "platform/apppath.h"
#include "platform/clock.h"
#include "platform/db_files.h"
#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "platform/pdf_text_layer.h"
#include "platform/shell.h"
#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <fcntl.h>
#include <unistd.h>

namespace {
// DrawWidth counts pixels of the 600 dpi office printers the formats were drawn for.
constexpr double kDrawWidthDpi = 600.0;

// Shaped Latin text in the CJK fonts comes out as alternate glyphs, which the PDF's text layer
// cannot map back to characters: "LL-000123" would copy out as "LL". Latin and CJK need no
// shaping; the plain glyphs map back.
constexpr QFont::StyleStrategy kPrintStyle = QFont::PreferNoShaping;

// The job's file exists, the user's alone, before the PDF writer fills it. Returns whether
// it was created here.
bool createPrivateFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    OwnerOnly(path);
    return false;
}
}

namespace {
// A job's file that holds nothing was never written (the system refused the name, the folder or
// the disk): it is told, and never named as printed.
bool fileWritten(const QString& file)
{
    if (QFileInfo(file).size() > 0)
        return true;
    QFile::remove(file);
    MsgBox(QStringLiteral("无法写入文件：%1\n没有打印。").arg(QDir::toNativeSeparators(file)), vbExclamation);
    return false;
}
}

QString fittedFileName(const QString& base, const QString& tail)
{
    // What the file systems take of one name, counted in the bytes the name is stored in.
    constexpr qsizetype kNameBytes = 255;
    const qsizetype room = kNameBytes - QFile::encodeName(tail).size();
    qsizetype end = 0;
    qsizetype bytes = 0;
    while (end < base.size()) {
        const qsizetype next = end + (base[end].isHighSurrogate() && end + 1 < base.size() ? 2 : 1);
        const qsizetype size = QFile::encodeName(base.mid(end, next - end)).size();
        if (bytes + size > room)
            break;
        bytes += size;
        end = next;
    }
    return base.left(end) + tail;
}

QString printOutputDir()
{
    const QString env = qEnvironmentVariable("VELTRANE_PRINT_DIR");
    if (env.isEmpty())
        return AppFolder(QStringLiteral("Print"));
    QDir().mkpath(env);
    return env;
}

Printer::Printer()
{
    static int printers = 0;
    m_serial = ++printers;
}

Printer::~Printer()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

QPrinter* Printer::qprinter()
{
    // Whoever takes the device may show it in a set-up dialog: an unseen name is named afresh
    // now, and stays the job's once shown.
    pendingOutputFile();
    return device();
}

const QPrinter& Printer::settings() { return *device(); }

QPrinter* Printer::device()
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
    QPrinter* p = device();
    if (p->outputFormat() != QPrinter::PdfFormat)
        return;
    if (!always && !p->outputFileName().isEmpty() && p->outputFileName() != m_autoFile)
        return;
    // The next number of the session's files. A name offered ahead, for a set-up dialog that may
    // come, takes it only when shown or written (takeFileNumber()); unseen, it is named afresh
    // then, so every printer's files run on 1, 2, 3 ... without a gap.
    int number = sessionFileNumber();
    QString base = JobName;
    // Chinese job names stay readable in the file name, their pictographs (an emoji as much as a
    // rare character beyond the basic plane) too; separators, punctuation and blanks do not.
    base.replace(QRegularExpression("[^\\w\\-\\p{So}]", QRegularExpression::UseUnicodePropertiesOption), "_");
    const QString folder = printOutputDir();
    do {
        const QString tail = "-" + Clock::now().toString("yyyyMMdd-HHmmss") + "-" + QString::number(++number) + ".pdf";
        m_autoFile = folder + "/" + fittedFileName(base, tail);
    } while (QFileInfo::exists(m_autoFile));
    m_autoNumber = number;
    m_autoShown = false;
    p->setOutputFileName(m_autoFile);
}

int& Printer::sessionFileNumber()
{
    static int taken = 0;
    return taken;
}

void Printer::takeFileNumber()
{
    sessionFileNumber() = qMax(sessionFileNumber(), m_autoNumber);
}

void Printer::refreshOfferedFile()
{
    QPrinter* p = device();
    // A running job keeps its file.
    if (m_started || p->outputFormat() != QPrinter::PdfFormat)
        return;
    if (p->outputFileName().isEmpty())
        offerFreshFile(true);
    else if (p->outputFileName() == m_autoFile && (QFileInfo::exists(m_autoFile) || !m_autoShown))
        // Written already, or never shown: named now, for this job at this time.
        offerFreshFile(true);
}

QString Printer::pendingOutputFile()
{
    refreshOfferedFile();
    QPrinter* p = device();
    if (p->outputFormat() != QPrinter::PdfFormat)
        return QString();
    if (p->outputFileName() == m_autoFile) {
        m_autoShown = true;
        takeFileNumber();
    }
    return p->outputFileName();
}

bool Printer::setup()
{
    applyOrientation();
    pendingOutputFile();
    const bool accepted = dialogs().printerSetup(*device());
    if (accepted)
        takeOrientationFromDevice();
    return accepted;
}

void Printer::applyOrientation()
{
    device()->setPageOrientation(Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void Printer::takeOrientationFromDevice()
{
    Orientation = device()->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

double Printer::pxPerMm() { return device()->resolution() / 25.4; }

QFont Printer::currentFont() const
{
    QFont f = makeFont(FontName, FontSize, FontBold, FontItalic, FontUnderline, FontStrikethru);
    f.setStyleStrategy(kPrintStyle);
    return f;
}

double Printer::TextWidth(const QString& text)
{
    QFontMetricsF fm(currentFont(), device());
    double w = 0;
    for (const QString& line : text.split('\n'))
        w = qMax(w, fm.horizontalAdvance(line));
    return w / pxPerMm();
}

double Printer::TextHeight(const QString& text)
{
    QFontMetricsF fm(currentFont(), device());
    const int lines = qMax<qsizetype>(1, text.split('\n').size());
    return fm.height() * lines / pxPerMm();
}

void Printer::ensurePage()
{
    QPrinter* p = device();
    if (!m_started) {
        applyOrientation();
        p->setDocName(JobName);
        m_pdf = p->outputFormat() == QPrinter::PdfFormat;
        // The file the set-up dialog showed, unless another job wrote it meanwhile.
        if (m_pdf)
            refreshOfferedFile();
        m_file = m_pdf ? p->outputFileName() : QString();
        if (m_pdf && m_file == m_autoFile)
            takeFileNumber();
        bool created = false;
        if (m_pdf) {
            // Writing it would cut the database's locks and overwrite it.
            if (DatabaseFiles::isDatabaseFile(m_file)) {
                const QString file = m_file;
                m_file.clear();
                throw std::runtime_error(QStringLiteral("“%1”是本程序的数据库文件，不能打印到这个文件。")
                                             .arg(QDir::toNativeSeparators(file))
                                             .toStdString());
            }
            created = createPrivateFile(m_file);
        }
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(p)) {
            m_painter.reset();
            if (created)
                QFile::remove(m_file);
            m_file.clear();
            throw std::runtime_error("打印机不可用");
        }
        m_started = true;
        ++m_job;
        m_jobFirstOp = m_ops.size();
        m_jobFonts.clear();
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
    if (!m_jobFonts.contains(f))
        m_jobFonts << f;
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
    pen.setWidthF(qMax(1, DrawWidth) * device()->resolution() / kDrawWidthDpi);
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
    if (m_started && m_pdf && !m_file.isEmpty() && !fileWritten(m_file)) {
        m_file.clear();
    } else if (m_started && m_pdf && !m_file.isEmpty()) {
        // The text layer reads as the page shows.
        pdftext::repairFile(m_file, m_jobFonts);
        OwnerOnly(m_file);
        // The next set-up dialog is offered an unused name, not the file just written.
        if (m_file == m_autoFile)
            offerFreshFile(false);
        AnnouncePrintedFile(m_file, m_serial);
    }
    m_started = false;
    m_pageDrawn = false;
    m_page = 1;
    CurrentX = 0;
    CurrentY = 0;
}

bool Printer::printOnDevice(const std::function<bool(QPrinter*)>& draw)
{
    QPrinter* p = device();
    m_pdf = p->outputFormat() == QPrinter::PdfFormat;
    if (m_pdf)
        refreshOfferedFile();
    m_file = m_pdf ? p->outputFileName() : QString();
    bool created = false;
    if (m_pdf) {
        if (m_file == m_autoFile)
            takeFileNumber();
        if (DatabaseFiles::isDatabaseFile(m_file)) {
            MsgBox(QStringLiteral("“%1”是本程序的数据库文件，不能打印到这个文件。").arg(QDir::toNativeSeparators(m_file)),
                   vbExclamation);
            m_file.clear();
            return false;
        }
        created = createPrivateFile(m_file);
    }
    ++m_job;
    m_jobFirstOp = m_ops.size();
    m_pagesStarted = 0;
    if (!draw(p)) {
        if (created)
            QFile::remove(m_file);
        if (m_file == m_autoFile && sessionFileNumber() == m_autoNumber)
            --sessionFileNumber();
        m_file.clear();
        return false;
    }
    if (m_pdf && !m_file.isEmpty()) {
        if (!fileWritten(m_file)) {
            m_file.clear();
            return false;
        }
        OwnerOnly(m_file);
        // The next set-up dialog is offered an unused name, not the file just written.
        if (m_file == m_autoFile)
            offerFreshFile(false);
        AnnouncePrintedFile(m_file, m_serial);
    }
    return true;
}

void Printer::KillDoc()
{
    if (m_painter && m_painter->isActive()) {
        device()->abort();
        m_painter->end();
    }
    m_painter.reset();
    // Only a job under way wrote anything: a job that never started leaves the file of the one
    // before it, and any file the user named, alone.
    if (m_started) {
        m_ops.remove(m_jobFirstOp, m_ops.size() - m_jobFirstOp);
        if (m_pdf && !m_file.isEmpty()) {
            QFile::remove(m_file);
            // No file keeps its number: the next one takes it.
            if (m_file == m_autoFile && sessionFileNumber() == m_autoNumber)
                --sessionFileNumber();
        }
        m_file.clear();
        m_pagesStarted = 0;
    }
    m_started = false;
    m_pageDrawn = false;
    m_page = 1;
    CurrentX = 0;
    CurrentY = 0;
}

double Printer::ScaleWidth()
{
    if (!m_started)
        applyOrientation();
    return device()->pageLayout().paintRect(QPageLayout::Millimeter).width();
}

double Printer::ScaleHeight()
{
    if (!m_started)
        applyOrientation();
    return device()->pageLayout().paintRect(QPageLayout::Millimeter).height();
}

void AnnouncePrintedFile(const QString& file, int print) { AnnounceFile(QStringLiteral("已打印到文件："), file, nullptr, print); }

void PrintTextDocument(const QTextDocument& document, QPrinter* device)
{
    // A copy with the same parent, which finds its images as the shown one does.
    const std::unique_ptr<QTextDocument> copy(document.clone(document.parent()));
    QFont base = copy->defaultFont();
    base.setStyleStrategy(kPrintStyle);
    copy->setDefaultFont(base);
    QTextCursor all(copy.get());
    all.select(QTextCursor::Document);
    QTextCharFormat unshaped;
    unshaped.setFontStyleStrategy(kPrintStyle);
    all.mergeCharFormat(unshaped);
    copy->print(device);
    if (device->outputFormat() != QPrinter::PdfFormat || device->outputFileName().isEmpty())
        return;
    QList<QFont> fonts{base};
    for (QTextBlock b = copy->begin(); b.isValid(); b = b.next())
        for (auto f = b.begin(); !f.atEnd(); ++f) {
            const QFont font = f.fragment().charFormat().font().resolve(base);
            if (!fonts.contains(font))
                fonts << font;
        }
    pdftext::repairFile(device->outputFileName(), fonts);
}

FittedLines fitLines(Printer& p, double room, double width, const std::function<QStringList()>& layOut,
                     const std::function<double()>& lineStep)
{
    constexpr double kSmallest = 5;
    constexpr double kMmPerPoint = 25.4 / 72;
    constexpr double kSlack = 1e-9;
    const auto lineHeight = [&] { return p.TextHeight(QStringLiteral("的")); };
    // Closed up, one line follows the other at the height of the characters: an em.
    const auto closedUp = [&] { return qMin(lineStep(), p.FontSize * kMmPerPoint); };
    // The widest pitch, up to the designed one, at which the lines end inside the box; 0 when
    // they do not fit even closed up.
    const auto pitchFor = [&](const QStringList& lines) {
        const double designed = lineStep();
        if (lines.size() < 2)
            return lineHeight() <= room + kSlack ? designed : 0.0;
        const double spread = (room - lineHeight()) / double(lines.size() - 1);
        if (spread + kSlack >= designed)
            return designed;
        return spread + kSlack >= closedUp() ? spread : 0.0;
    };
    const double designed = p.FontSize;
    // The lines at the largest font they fit in; pitch 0 when they do not fit even at the smallest.
    const auto shrunkToFit = [&](const std::function<QStringList()>& lay) {
        p.FontSize = designed;
        FittedLines fitted{lay(), lineStep()};
        if (fitted.lines.isEmpty())
            return fitted;
        fitted.pitch = pitchFor(fitted.lines);
        while (fitted.pitch <= 0 && p.FontSize - 0.5 >= kSmallest) {
            p.FontSize -= 0.5;
            fitted.lines = lay();
            fitted.pitch = pitchFor(fitted.lines);
        }
        return fitted;
    };
    const auto blank = [](const QString& line) { return line.trimmed().isEmpty(); };
    FittedLines out = shrunkToFit(layOut);
    if (out.lines.isEmpty() || out.pitch > 0)
        return out;
    // Blank lines before the text would take the room of the text itself: a box too small for
    // them shows the text from its first line that is not blank.
    if (blank(out.lines.first())) {
        out = shrunkToFit([&] {
            QStringList lines = layOut();
            while (!lines.isEmpty() && blank(lines.first()))
                lines.removeFirst();
            return lines;
        });
        if (out.lines.isEmpty() || out.pitch > 0)
            return out;
    }
    // Cut: the closed-up lines the box holds, the last one saying that more follows.
    out.pitch = closedUp();
    const qsizetype fit = qMax<qsizetype>(1, qsizetype((room - lineHeight()) / out.pitch + kSlack) + 1);
    if (fit < out.lines.size()) {
        out.lines.resize(fit);
        QString& last = out.lines.last();
        // Whole characters go: a pair of surrogates is never cut in two.
        while (!last.isEmpty() && p.TextWidth(last + QStringLiteral("…")) > width)
            last.chop(last.size() >= 2 && last.back().isLowSurrogate() ? 2 : 1);
        last += QStringLiteral("…");
    }
    return out;
}

QStringList wrapToWidth(Printer& p, const QString& text, double width)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList out;
    for (const QString& paragraph : text.split(lineBreak)) {
        QString line;
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, paragraph);
        qsizetype from = 0;
        for (qsizetype to = characters.toNextBoundary(); to > 0; from = to, to = characters.toNextBoundary()) {
            const QString ch = paragraph.mid(from, to - from);
            if (!line.isEmpty() && p.TextWidth(line + ch) > width) {
                out << line;
                line.clear();
            }
            line += ch;
        }
        out << line;
    }
    while (out.size() > 1 && out.last().isEmpty())
        out.removeLast();
    return out;
}

void printInBox(Printer& p, const QString& text, double left, double top, double width, double height, bool centred)
{
    if (text.isEmpty())
        return;
    const double designed = p.FontSize;
    const auto step = [&p] { return p.TextHeight(QStringLiteral("的")); };
    FittedLines fitted{{text}, step()};
    if (text.contains(QChar('\n')) || text.contains(QChar('\r')) || p.TextWidth(text) > width)
        fitted = fitLines(p, qMax(height, step()), width, [&] { return wrapToWidth(p, text, width); }, step);
    double y = top;
    for (const QString& line : fitted.lines) {
        p.CurrentX = centred ? left + (width - p.TextWidth(line)) / 2 : left;
        p.CurrentY = y;
        if (!line.isEmpty())
            p.PrintInline(line);
        y += fitted.pitch;
    }
    p.FontSize = designed;
}

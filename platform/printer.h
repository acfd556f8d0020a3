#pragma once
#include <QFont>
#include <QImage>
#include <QList>
#include <functional>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>

class QPrinter;
class QPainter;
class QTextDocument;

// One drawing call of a job, kept so that layouts can be checked without a device.
struct PrintOp {
    enum Kind { Text, Line, Picture } kind = Text;
    int job = 1;             // 1-based, per Printer object
    int page = 1;            // 1-based page of the job as it comes out
    QPointF pos;             // mm from the printable area's top left (text: its top left)
    QPointF end;             // line end point
    QSizeF size;             // picture size, text extent
    QString text;
    QString fontName;
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethru = false;
    int drawStyle = 0;
    int drawWidth = 1;
};

// The printer object the windows print with: millimetres from the top left of the
// printable area, a current position, a font, text measuring, text, lines and pictures,
// new pages (a page only exists once something is drawn on it) and the end of the job.
// Without a printer, or when VELTRANE_PRINT_DIR is set, each job becomes a PDF there
// (a new file per job, under the name the set-up dialog showed, the user's alone, announced
// in the main window's status bar). The orientation applies from the next page of a job.
class Printer {
public:
    Printer();
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    QString DeviceName;          // empty: the default printer
    int Orientation = 1;         // 1 portrait, 2 landscape
    QString JobName = QStringLiteral("Veltrane");

    double CurrentX = 0;
    double CurrentY = 0;
    QString FontName = QStringLiteral("宋体");
    double FontSize = 9;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    bool FontStrikethru = false;
    int DrawStyle = 0;           // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 invisible, 6 inside solid
    int DrawWidth = 1;           // pixels of a 600 dpi printer, as the office printers were

    double TextWidth(const QString& text);
    double TextHeight(const QString& text = QStringLiteral("Ag"));
    // Prints at the current position (text's top left) and moves to the next line.
    void Print(const QString& text);
    // Prints and leaves the position right after the text.
    void PrintInline(const QString& text);
    void Line(double x1, double y1, double x2, double y2);
    // At its natural size (pixels at 96 dpi) unless a size in mm is given.
    void PaintPicture(const QImage& picture, double x, double y, double widthMm = -1, double heightMm = -1);
    void NewPage();
    // Ends the job; the file (PDF) written, if any, is outputFile().
    void EndDoc();
    // A job the device draws itself (a rich-text document, a web page) after a set-up dialog
    // showed qprinter(): its PDF goes to the name the dialog showed (a new one in Print unless
    // the user typed one), is the user's alone and is announced, as a job drawn here. `draw`
    // returns whether it printed; a failed job removes the file only when it made it.
    bool printOnDevice(const std::function<bool(QPrinter*)>& draw);
    // Abandons the job under way: nothing of it is printed or kept (the file it wrote and its ops()
    // go). Without a job under way it removes nothing: the last job's file stays.
    void KillDoc();

    double ScaleWidth();
    double ScaleHeight();
    // The page the next drawing goes to.
    int Page() const { return m_page; }
    // Pages of the current (or last) job that came out.
    int pagesOutput() const { return m_pagesStarted; }
    const QList<PrintOp>& ops() const { return m_ops; }
    // The PDF of the current (or last) job; empty when printed on a printer or killed.
    QString outputFile() const { return m_file; }
    bool toPdf() const { return m_pdf; }
    // The device, e.g. for the printer set-up dialog: its PDF file, unless shown before, is named
    // now and stays the next job's (as pendingOutputFile()).
    QPrinter* qprinter();
    // The device to read (its printer, PDF or not); reading it names nothing.
    const QPrinter& settings();
    // Shows the printer set-up dialog with the orientation; false when cancelled. The PDF file
    // it offers is the one the next job writes.
    bool setup();
    // The PDF file the next job writes (empty when it goes to a printer). Once shown, the name
    // stays the job's, whatever JobName becomes meanwhile; a name never shown is given at the
    // job's start, with its time.
    QString pendingOutputFile();
    // Hands Orientation to the device (before a set-up dialog shows it).
    void applyOrientation();
    // Takes the orientation from the device (after the set-up dialog changed it).
    void takeOrientationFromDevice();
    // Jobs started so far; PrintOp::job of the current (or last) job.
    int jobCount() const { return m_job; }

private:
    QPrinter* device();
    void ensurePage();
    // PDF output: names a new file in printOutputDir() (always, or only while the output is
    // unset or the program's own last file).
    void offerFreshFile(bool always);
    // The offered name, unless it was written already or named for another job unseen.
    void refreshOfferedFile();
    // The last number a file of the session took, whichever printer named it.
    static int& sessionFileNumber();
    // The offered name's number is taken: it was shown, or a job writes it.
    void takeFileNumber();
    void record(PrintOp op);
    QFont currentFont() const;
    double pxPerMm();
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    QList<PrintOp> m_ops;
    QString m_file;
    bool m_pdf = false;
    QString m_autoFile;
    int m_autoNumber = 0;       // the session's file number in m_autoFile
    bool m_autoShown = false;   // m_autoFile was shown to the user
    bool m_started = false;
    bool m_pageDrawn = false;
    int m_page = 1;
    int m_pagesStarted = 0;
    int m_job = 0;
    int m_serial = 0;           // this printer among all: its PDFs of one press are one print
    qsizetype m_jobFirstOp = 0;
    QList<QFont> m_jobFonts;    // the fonts the job drew text with
};

// Lines fitted into a box: the lines to print, and the pitch from the top of one to the next.
struct FittedLines {
    QStringList lines;
    double pitch = 0;
};

// Fits the lines of a text of several lines into a box `room` mm high and `width` mm wide, using
// the room before making the print smaller. The lines (`layOut`, at the printer's font) keep their
// pitch (`lineStep`) while they fit; else they close up, as far as the characters' own height (an
// em, without the font's leading), just so far that the last one ends at the box's foot; else the
// font is made smaller half a point at a time, down to 5 points (as the task sheet's receipt),
// the lines again spread over the box; what still does not fit is cut, as many closed-up lines
// kept as the box holds, the last ending with "…". Blank lines at the start that leave no room
// for the text are left out before anything is cut, so that a cut never leaves only the "…".
// The printer keeps the font the lines fit in. A text line printed at y takes TextHeight() below it.
FittedLines fitLines(Printer& p, double room, double width, const std::function<QStringList()>& layOut,
                     const std::function<double()>& lineStep);
// A text's lines (line breaks kept) broken where the next character would pass `width` mm at the
// printer's font; a break never falls inside a character (a surrogate pair, a letter with its marks).
QStringList wrapToWidth(Printer& p, const QString& text, double width);
// Prints a field's text inside its box, `width` by `height` mm at (left, top): on one line as it
// is when it fits; else wrapped and fitted (fitLines, in at least one line's height), so that
// nothing passes the box, what still does not fit cut with "…". `centred`: each line centred in
// the box. The printer's font is left as it was.
void printInBox(Printer& p, const QString& text, double left, double top, double width, double height,
                bool centred = false);

// Folder of PDF jobs: VELTRANE_PRINT_DIR, else <AppPath>/Print.
QString printOutputDir();
// The file name base + tail, base cut on a character's boundary so that the name takes no more
// bytes than a file system allows one name (255).
QString fittedFileName(const QString& base, const QString& tail);
// Names a written PDF in the main window's status bar, with a button "打开" that opens it.
// Every job that ends as a PDF is announced so.
// Files of one print (the same non-zero `print`) are named together.
void AnnouncePrintedFile(const QString& file, int print = 0);

// Prints a rich-text document on a device the print dialog set up, as the printer prints its
// jobs: Latin text unshaped and, for a PDF file, a text layer that reads as the pages show. The
// document itself is left as it is.
void PrintTextDocument(const QTextDocument& document, QPrinter* device);

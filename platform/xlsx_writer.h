#pragma once
#include <QString>
#include <QStringView>
#include <memory>
#include <string>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// Look of a cell. Equal looks share one workbook format (XlsxWriter::format caches them).
struct XlsxCellStyle {
    enum HAlign { HGeneral, HLeft, HCenter, HRight };
    enum VAlign { VBottom, VTop, VCenter };

    QString numberFormat;   // empty: general; "@" text; "0.00_ " ...
    QString fontName;       // empty: the workbook's default font
    double fontSize = 0;    // 0: default size
    bool bold = false;
    HAlign hAlign = HGeneral;
    VAlign vAlign = VBottom;
    bool border = false;    // thin continuous line on all four sides

    bool operator==(const XlsxCellStyle&) const = default;
};

// A new .xlsx workbook written through libxlsxwriter. Cells are addressed from 0.
//
// The workbook is written to a temporary file beside the target and renamed over the
// target only when close() succeeds, so a failed export never leaves half a file where
// the user's old one was. With constantMemory each row is streamed to disk when a later
// row is started: rows must then be written top to bottom, and a row once left cannot be
// written again.
class XlsxWriter {
public:
    struct Options {
        bool constantMemory = false;
    };
    using Format = lxw_format*;

    XlsxWriter();
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // Largest sheet: rows and columns a worksheet can hold.
    static constexpr int maxRows = 1048576;
    static constexpr int maxCols = 16384;
    static constexpr int maxTextLength = 32767;

    // Why a worksheet name cannot be used; empty when it can.
    static QString sheetNameProblem(const QString& name);

    bool open(const QString& path, const Options& options);
    bool open(const QString& path) { return open(path, Options()); }
    bool addSheet(const QString& name);

    // One workbook format per distinct style; nullptr with an error when none is open.
    Format format(const XlsxCellStyle& style);

    // Width in the sheet's character units; 0 hides the column.
    bool setColumnWidth(int col, double width);
    // Height in points, with an optional format for the whole row.
    bool setRow(int row, double height, Format f = nullptr);

    bool writeText(int row, int col, QStringView text, Format f = nullptr);
    // A NUL-terminated UTF-8 text.
    bool writeUtf8(int row, int col, const char* text, Format f = nullptr);
    bool writeNumber(int row, int col, double value, Format f = nullptr);
    // An empty cell that still shows its format (borders).
    bool writeBlank(int row, int col, Format f);
    // Marks the area as one merged cell. The cells themselves are written as usual (the
    // top-left one holds the value); marking writes nothing, so it also works for areas
    // that reach back over rows already streamed in constant-memory mode.
    bool markMerged(int firstRow, int firstCol, int lastRow, int lastCol);

    // Writes the file; false with errorText() set. The writer is finished either way.
    bool close();
    // Drops the workbook without touching the target.
    void discard();

    bool isOpen() const { return m_book != nullptr; }
    QString errorText() const { return m_error; }
    QString path() const { return m_path; }

private:
    bool fail(const QString& text);
    bool check(int err, int row, int col);
    const char* utf8(QStringView text);
    void release();

    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    QString m_path;
    QString m_tempPath;
    QString m_error;
    std::vector<std::pair<XlsxCellStyle, Format>> m_formats;
    std::string m_buffer;
};

// Reads a cell text as a number the way a sheet takes a typed entry: blanks around it
// allowed, a leading "+", decimal point ".", exponent; no grouping. False when the text
// is not a finite number.
bool parseSheetNumber(QStringView text, double& value);

#pragma once
// Rich text of the document bodies (the RTF a rich-text box writes on a Chinese system:
// one paragraph per line ending in "\par", Chinese characters as GBK byte escapes) to
// HTML: paragraphs with their alignment, runs as spans with font, size, colour, weight,
// slant and line decoration, and table rows as cells of the given widths.
//
// The document driver splits the RTF into lines, creates one RtfHtmlConverter per document with
// the document's font and colour tables, passes each body line to ConvertRtfParagraph and
// each table row to ConvertRtfTableRow, and reads gRtfAlignment after a line to place its
// tables.
//
// Output: text is HTML-escaped (&, <, >); font names keep only letters, digits, blanks,
// "-" and "_", colours only six hex digits, so nothing read from the document reaches an
// attribute unchecked. Line decoration is written as valid CSS ("text-decoration:
// underline line-through;"), which every browser renders.
#include <QString>
#include <QStringList>
#include <QVector>

namespace gbk {
// 0..15 for 0-9, a-f, A-F; -1 for anything else.
int HexDigitValue(QChar c);
// "A".."F" for 10..15, otherwise "".
QString HexLetter(int n);
// Two upper-case hex digits for 0..255 (clamped).
QString ToHex(int n);
// A colour-table entry "\red255\green0\blue128" to "FF0080"; a missing part counts as 0.
QString ParseRtfColor(const QString& entry);
// Decodes consecutive byte-escape tokens as the line gives them, apostrophe first
// ("'c4", "'e3 world"): the bytes are read as GBK (hex in either case), a lead byte whose
// trail byte was written as a plain character ("'81@") takes that character, and the
// text after an escape follows the characters decoded so far. A token that is no escape
// is kept as text.
QString DecodeGbkEscapes(const QStringList& tokens);
// RTF handed over as bytes (a clipboard's) as the text the RTF readers take: plain 8-bit bytes
// are characters of the code page the document declares (\ansicpg; GBK, the system's, when it
// declares none) and are written as the \'xx escapes of those bytes, so that they are read as
// escapes are, a double-byte character's trail byte with its lead whatever byte it is. \bin
// data is left as it is.
QString RtfTextOfBytes(const QByteArray& rtf);
}

// The converter and its format state for one document.
class RtfHtmlConverter {
public:
    explicit RtfHtmlConverter(const QStringList& fontTable = {}, const QStringList& colorTable = {});
    // A new document: every format state back to its start, with the document's tables.
    void beginDocument(const QStringList& fontTable, const QStringList& colorTable);

    QString ConvertRtfParagraph(const QString& line);
    // The cells of one table row (without the row tags); newTable when the row carries
    // the cell boundaries of a new table.
    QString ConvertRtfTableRow(const QString& row, bool newTable);
    // One control word without its backslash ("fs24", "b0", "qc").
    void ApplyRtfControlWord(const QString& word);
    // The opening span tag for the current format.
    QString BuildSpanStyle() const;

    static QString defaultParagraphTag();
    // "center", "right", "left".
    static QString alignedParagraphTag(const QString& align);

    // Filled by the driver before the first line.
    QStringList gRtfFontTable;
    QStringList gRtfColorTable;   // six hex digits; "cf" n takes entry n - 1
    // Current format.
    QString gRtfFontFamily;
    QString gRtfFontSize;
    QString gRtfColor;
    QString gRtfFontWeight;
    QString gRtfFontStyle;
    QString gRtfDecoration;
    // The result of the last conversion.
    QString gRtfParagraph;
    // Opening tag a new paragraph gets.
    QString gRtfParagraphStart;
    // Last alignment set: "居中", "右对齐" or "左对齐".
    QString gRtfAlignment;
    int gRtfLeadingBlanks = 0;
    QVector<int> gRtfCellWidths;   // twips

private:
    struct Token {
        QString text;
        bool escape = false;   // begins with an apostrophe and two hex digits
    };
    static QList<Token> tokenize(const QString& line);
    // Walks tokens[from..]: runs, escapes and control words; returns the index after the
    // last token used (table rows stop at their cell words).
    void handleToken(const QList<Token>& tokens, int& i);
    void appendRun(const QString& text, int leadingBlanks);
    void closeParagraph();
    void setParagraphTag(const QString& tag);
    void refreshDecoration();

    bool m_inTable = false;
    bool m_underline = false;
    bool m_strike = false;
    int m_unicodeSkip = 1;
    QString m_openTag;    // the paragraph under construction
    QString m_runs;
    bool m_hasRuns = false;
    QString m_out;
};

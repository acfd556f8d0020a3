/*
 * Turns RTF text into HTML line by line, relying on a fixed line layout: fonts on the first line,
 * colours on the second, and one paragraph or table row per line after that. convert fills both
 * tables and hands them to the converter before the first paragraph, since runs refer to them. It
 * then walks the lines and passes control to convertTable at a row with its own definition, which
 * moves the shared line index past the rows it used. Both methods append to output, which is also
 * the return value.
 */
#include "documents/bodies/rich_text_html.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// "{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}" pieces to names.
QString fontName(const QString& piece)
{
    const int charset = piece.indexOf(QStringLiteral("fcharset"));
    QString name = charset < 0 ? piece : piece.mid(charset + 1);
    const int blank = name.indexOf(u' ');
    name = blank < 0 ? QString() : name.mid(blank + 1);
    const int semi = name.indexOf(u';');
    if (semi >= 0)
        name = name.left(semi);
    // A name without backslashes is plain text. Otherwise \'cb\'ce is split into 'cb and 'ce, the
    // form handed to the GBK decoder.
    if (!name.contains(u'\\'))
        return name;
    QStringList escapes;
    for (const QString& part : name.remove(u'\\').split(u'\'', Qt::SkipEmptyParts))
        escapes << u'\'' + part;
    return gbk::DecodeGbkEscapes(escapes);
}

}

QString RichTextHtml::convert(const QString& rtfText)
{
    // These defaults stay in use when the header has no font or colour table.
    fontTable = QStringList{QString()};
    colorTable = QStringList{QStringLiteral("000000")};
    const QStringList lines = rtfText.split(kCrLf);

    const QString header = lines.value(0);
    const int f0 = header.indexOf(QStringLiteral("{\\f0\\"));
    if (f0 >= 0) {
        fontTable.clear();
        // One piece per font, so the list position matches the font number when the fonts are
        // numbered in order from 0.
        for (const QString& piece : header.mid(f0 + 1).split(QStringLiteral("}{")))
            fontTable << fontName(piece);
    }
    const QString colours = lines.value(1);
    if (colours.contains(QStringLiteral("colortbl")) && colours.size() >= 2) {
        // Cuts the closing ";}" so that the split leaves no empty entry at the end. What stands
        // before the first ";" is dropped as well: {\colortbl ;\red255\green0\blue0;} gives one
        // entry, so the list starts with colour 1.
        QString entries = colours.left(colours.size() - 2);
        entries = entries.mid(entries.indexOf(u';') + 1);
        colorTable.clear();
        for (const QString& entry : entries.split(u';'))
            colorTable << gbk::ParseRtfColor(entry);
    }
    m_converter.gRtfFontTable = fontTable;
    m_converter.gRtfColorTable = colorTable;

    output = QStringLiteral("<div id=\"GZimgdiv\" style=\"background-image: url('印章位置.yzwz'); width:21cm; "
                            "background-repeat: no-repeat;background-position: right bottom; margin-right: auto; "
                            "margin-left: auto;\">")
             + kCrLf;
    // Finds the last line that is not empty, and the loop stops before it, so that line is not
    // converted. Empty input gives 0 and thus just the empty page block.
    int last = int(lines.size()) - 1;
    while (last > 0 && lines[last].isEmpty())
        --last;
    for (int line = 0; line < last; ++line) {
        const QString& text = lines[line];
        const bool row = text.endsWith(QStringLiteral("\\row"));
        const bool definition = text.contains(QStringLiteral("\\trowd"));
        // A row without a definition does not start a table here; it is converted only when it
        // directly follows one that does.
        if (row && definition)
            convertTable(lines, line, last);
        else if (text.contains(QStringLiteral("\\par")) && !row && !definition)
            output += m_converter.ConvertRtfParagraph(text) + kCrLf;
    }
    output += QStringLiteral("</div>") + kCrLf;
    return output;
}

void RichTextHtml::convertTable(const QStringList& lines, int& line, int last)
{
    const QStringList fragments = lines[line].split(u'\\');
    // The last match wins, which is the right edge of the last cell found and so the table's
    // width. If none is found, the width of the table before stays in force. \cellx2800 gives 2800
    // / 14 = 200 pixels.
    for (int k = 0; k + 3 < fragments.size(); ++k)
        if (fragments[k].contains(QStringLiteral("cellx")))
            tableWidth = fragments[k].mid(5).toInt();
    const QString w = QString::number(tableWidth / 14);
    if (m_converter.gRtfAlignment == QStringLiteral("居中"))
        output += QStringLiteral("<div style=\"margin-right: auto; margin-left: auto; width:") + w + QStringLiteral("px;\">");
    else if (m_converter.gRtfAlignment == QStringLiteral("右对齐"))
        output += QStringLiteral("<div style=\"margin-right: 0px; margin-left: auto; width:") + w + QStringLiteral("px;\">");
    else
        output += QStringLiteral("<div style=\"width:") + w + QStringLiteral("px;\">");
    output += kCrLf;
    const int first = line;
    int r = line;
    for (; r < last && lines[r].endsWith(QStringLiteral("\\row")); ++r) {
        output += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\" Style = \"border-width: 1px; width:") + w
                  + (r == first ? QStringLiteral("px;border-top-style: solid; border-bottom-style: solid;border-right-style: solid;\"")
                                : QStringLiteral("px; border-bottom-style: solid;border-right-style: solid;\""))
                  + QStringLiteral(" Align = \"left\" > ") + kCrLf;
        output += QStringLiteral("<tr>") + kCrLf
                  + m_converter.ConvertRtfTableRow(lines[r], lines[r].contains(QStringLiteral("\\trowd"))) + kCrLf
                  + QStringLiteral("</tr>") + kCrLf + QStringLiteral("</table>") + kCrLf;
    }
    output += QStringLiteral("</div>") + kCrLf;
    line = r - 1;
}

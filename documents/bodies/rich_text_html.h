#pragma once
// A rich-text body (RTF in the line shape rtf::write keeps) as one HTML page block: the
// paragraphs and table rows through the shared converter, each table row a one-row table of
// its own stacked in a block aligned like the paragraph before it, the seal image as the
// page block's background. The converter's state (run style, alignment, table width) carries
// over from one conversion to the next, as the office programs expect.
#include "services/rtf_html.h"
#include <QString>
#include <QStringList>

class RichTextHtml {
public:
    QString convert(const QString& rtfText);

    QStringList fontTable;
    QStringList colorTable;
    int tableWidth = 0;   // twips
    QString output;

private:
    void convertTable(const QStringList& lines, int& line, int last);
    RtfHtmlConverter m_converter;
};

// A rich-text body as the writer writes it, converted to the HTML page block.
#include "documents/bodies/rich_text_html.h"
#include "widgets/rtf_document.h"
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {
QString writtenBody(Qt::Alignment before)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat f;
    f.setAlignment(before);
    c.setBlockFormat(f);
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    red.setFontFamilies({QString::fromUtf8("黑体")});
    c.insertText(QString::fromUtf8("维修<明细>"), red);
    QTextTableFormat tf;
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 200), QTextLength(QTextLength::FixedLength, 400)});
    QTextTable* t = c.insertTable(3, 2, tf);   // edges at 3000 and 9000 twips
    t->cellAt(2, 1).firstCursorPosition().insertText("1200.00");
    return rtf::write(&doc);
}
}

TEST(RichTextHtmlTest, ParagraphsAndTableRowsBecomeThePageBlock)
{
    RichTextHtml converter;
    const QString html = converter.convert(writtenBody(Qt::AlignHCenter));
    const QStringList lines = html.split("\r\n");
    EXPECT_TRUE(lines[0].startsWith("<div id=\"GZimgdiv\" style=\"background-image: url('印章位置.yzwz');"));
    EXPECT_EQ(converter.fontTable.value(1), QString::fromUtf8("黑体"));
    EXPECT_EQ(converter.colorTable, QStringList{"FF0000"});
    EXPECT_TRUE(lines[1].startsWith("<p align=\"center\""));
    EXPECT_TRUE(lines[1].contains(QString::fromUtf8("color:#FF0000;")));
    EXPECT_TRUE(lines[1].contains(QString::fromUtf8("维修&lt;明细&gt;")));
    EXPECT_EQ(lines[2], "<div style=\"margin-right: auto; margin-left: auto; width:642px;\">");
    EXPECT_EQ(html.count("<table "), 3);
    EXPECT_EQ(html.count("border-top-style: solid; "), 1);
    EXPECT_EQ(html.count("width:642px;"), 4);
    EXPECT_TRUE(html.contains("1200.00</span></td>"));
    EXPECT_TRUE(html.contains("</table>\r\n</div>\r\n<p "));   // the paragraph the editor keeps after a table
    EXPECT_TRUE(html.endsWith("</p>\r\n</div>\r\n"));
    EXPECT_EQ(converter.tableWidth, 9000);

    // The alignment carries over: a body whose table has no alignment word before it
    // is placed as the last conversion left it.
    const QString again = converter.convert(writtenBody(Qt::AlignLeft));
    EXPECT_TRUE(again.contains("<div style=\"margin-right: auto; margin-left: auto; width:642px;\">"));
}

TEST(RichTextHtmlTest, BodyWithoutColoursOrTables)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("one");
    c.insertBlock();
    c.insertText("two");
    RichTextHtml converter;
    const QStringList lines = converter.convert(rtf::write(&doc)).split("\r\n");
    EXPECT_EQ(lines.size(), 5);   // page block, two paragraphs, its end, and nothing after the last CR LF
    EXPECT_EQ(lines[3], "</div>");
    EXPECT_EQ(converter.colorTable, QStringList{"000000"});
}

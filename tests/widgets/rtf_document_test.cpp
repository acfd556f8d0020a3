// RTF bodies: what the writer writes reads back the same, in the line shape the office
// programs read, with unknown groups untouched; and another program reads it too.
#include "widgets/rtf_document.h"
#include "widgets/selection_format.h"
#include <QFile>
#include "support/office_convert.h"
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// Builds one character format for the samples. The weight, italic, underline and offset are set
// even at their defaults, so two runs differ only in what the caller varies. The offset counts in
// twips, twentieths of a point: 60 is 3 points up, -60 is 3 points down.
QTextCharFormat run(const char* font, double size, QColor color = {}, bool bold = false, bool italic = false,
                    bool underline = false, int offset = 0)
{
    QTextCharFormat f;
    f.setFontFamilies({QString::fromUtf8(font)});
    f.setFontPointSize(size);
    // An invalid colour, the default, leaves the foreground unset, so the text has no colour of
    // its own to be put into the colour table.
    if (color.isValid())
        f.setForeground(color);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    f.setFontUnderline(underline);
    rtf::setCharOffset(f, offset);
    return f;
}

// A body with every format the toolbar gives, a table and characters GBK lacks.
void fillSample(QTextDocument* doc)
{
    // The order of the paragraphs here is fixed by the tests: they step through the blocks one
    // after another and check the written lines by number, so inserting a paragraph shifts their
    // expectations. The first format is set on the block an empty document already has;
    // insertBlock would leave an empty paragraph ahead of the heading.
    QTextCursor c(doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    c.insertText(QString::fromUtf8("关于设备检修的请示"), run("黑体", 16, QColor(255, 0, 0), true));
    QTextBlockFormat body;
    // The values are the first line's indent, the later lines' offset from it and the right
    // indent, in twips. The later lines start at 480 - 480 = 0, so this is a paragraph with only
    // its first line moved in, by 24 points.
    rtf::setIndents(body, {480, -480, 240});
    c.insertBlock(body);
    // Braces and the backslash are RTF's own syntax and have to be escaped in the written text.
    c.insertText(QString::fromUtf8("一、检修范围 {含} \\ 水泵"), run("宋体", 10.5));
    // With the text before it, this paragraph makes six runs. "H" and the last run share a format
    // but stay apart because the lowered "2" lies between them; neighbours of equal format would
    // merge into one.
    c.insertText("m", run("Arial", 12, QColor(0, 128, 0), false, true, true));
    c.insertText("2", run("Arial", 12, QColor(0, 128, 0), false, true, true, 60));
    c.insertText("H", run("Arial", 12));
    c.insertText("2", run("Arial", 12, {}, false, false, false, -60));
    c.insertText(QString::fromUtf8("O 😀"), run("Arial", 12));
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.insertBlock(right);
    c.insertText(QString::fromUtf8("二〇二六年十二月"), run("宋体", 12));
    QTextTableFormat tf;
    // The widths are in pixels. At 15 twips to the pixel, 100 and 200 give the right edges 1500
    // and 1500 + 3000 = 4500 that the line test looks for.
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 200)});
    QTextTable* t = c.insertTable(2, 2, tf);
    const char* cells[] = {"项目", "金额", "水泵", "1200.00"};
    for (int k = 0; k < 4; ++k)
        t->cellAt(k / 2, k % 2).firstCursorPosition().insertText(QString::fromUtf8(cells[k]), run("宋体", 10.5));
    // The last cursor position of the table is still inside its last cell. Moving to the next
    // block leaves the table; without it the closing sentence would join "1200.00".
    c = t->lastCursorPosition();
    c.movePosition(QTextCursor::NextBlock);
    c.insertText(QString::fromUtf8("以上妥否，请批示。"), run("宋体", 10.5));
}

// Text and format are copied out of the fragment, so a list of these can be kept after the
// iterator is gone.
struct Seen {
    QString text;
    QTextCharFormat f;
};
// Qt joins neighbouring characters of equal format into one fragment, so the length of the list
// tells how often the format changes within the paragraph.
QList<Seen> fragments(const QTextBlock& b)
{
    QList<Seen> out;
    for (auto it = b.begin(); !it.atEnd(); ++it)
        out.append({it.fragment().text(), it.fragment().charFormat()});
    return out;
}



// Returns the path, or an empty string if the file cannot be opened. The file is closed when the
// function returns, so its bytes are on disk before the caller gives the path to another program.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    return path;
}

// A stretch of text as the office suite holds it, with its character style's properties
// ("font-name-asian", "font-size-asian", "font-weight-asian", "color", ...); the asian font
// as the family name its font declaration gives.
struct OfficeSpan {
    QString text;
    QHash<QString, QString> props;
};
// Reads the flat file in one pass. That works because such a document declares its fonts and
// styles ahead of its body, so a span finds its style already filled. A file that cannot be opened
// gives an empty list, which the caller notices when its text is not found.
QList<OfficeSpan> officeSpans(const QString& flatXml)
{
    QFile f(flatXml);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, QString> faces;
    QHash<QString, QHash<QString, QString>> styles;
    QList<OfficeSpan> spans;
    // Name of the style element met last. The element with the text properties carries no name
    // itself, so its attributes are filed under this one.
    QString style;
    // Only the outermost span starts an entry; text of spans nested in it is added to the same
    // entry. The test for a span comes before the increment in the condition, so other elements
    // leave the count alone.
    int depth = 0;   // inside a span
    QXmlStreamReader x(&f);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            // Properties are stored by local name, without prefix: style:font-name-asian becomes
            // "font-name-asian" and fo:color becomes "color".
            const QXmlStreamAttributes a = x.attributes();
            if (x.qualifiedName() == u"style:font-face")
                faces[a.value("style:name").toString()] = a.value("svg:font-family").toString().remove('\'');
            else if (x.qualifiedName() == u"style:style")
                style = a.value("style:name").toString();
            else if (x.qualifiedName() == u"style:text-properties")
                for (const QXmlStreamAttribute& p : a)
                    styles[style][p.name().toString()] = p.value().toString();
            else if (x.qualifiedName() == u"text:span" && depth++ == 0)
                spans.append({{}, styles.value(a.value("text:style-name").toString())});
        } else if (x.isEndElement() && x.qualifiedName() == u"text:span") {
            --depth;
        } else if (x.isCharacters() && depth > 0) {
            // Appended, not assigned, because a nested span can break one stretch of text into
            // several pieces.
            spans.last().text += x.text();
        }
    }
    // Turns the name of a font declaration into the family it stands for; a name that was not
    // declared is kept. Fonts are resolved only for properties that are present, as the []
    // operator would otherwise add an empty one.
    for (OfficeSpan& s : spans)
        for (const char* key : {"font-name", "font-name-asian"})
            if (s.props.contains(key))
                s.props[key] = faces.value(s.props[key], s.props[key]);
    return spans;
}
}

// Takes the sample through write and read and compares the new document with what fillSample put
// in, block by block. The size is asserted before the fragments are indexed, so a run split or
// merged on the way stops the test with a plain message.
TEST(RtfDocumentTest, ReadBackKeepsTextFontsColoursIndentsAndTables)
{
    QTextDocument doc;
    fillSample(&doc);
    const QString written = rtf::write(&doc);

    QTextDocument back;
    rtf::read(&back, written);
    QTextBlock b = back.begin();
    auto f = fragments(b);
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].text, QString::fromUtf8("关于设备检修的请示"));
    EXPECT_EQ(f[0].f.fontFamilies().toStringList(), QStringList{QString::fromUtf8("黑体")});
    EXPECT_EQ(f[0].f.fontPointSize(), 16);
    EXPECT_EQ(f[0].f.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(f[0].f.fontWeight(), QFont::Bold);
    // The mask drops the vertical flags, which can be set beside the horizontal ones.
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    b = b.next();
    // The file holds only \ri240 and \fi480 for this paragraph. Reading has to turn them back: the
    // later lines start at 0, the first at 0 + 480, so the indent is 480 and the hanging part 0 -
    // 480 = -480.
    const rtf::Indents in = rtf::indents(b.blockFormat());
    EXPECT_EQ(in.indent, 480);
    EXPECT_EQ(in.hanging, -480);
    EXPECT_EQ(in.right, 240);
    f = fragments(b);
    ASSERT_EQ(f.size(), 6);
    EXPECT_EQ(f[0].text, QString::fromUtf8("一、检修范围 {含} \\ 水泵"));
    EXPECT_EQ(f[0].f.fontPointSize(), 10.5);
    EXPECT_EQ(f[1].text, "m");
    EXPECT_TRUE(f[1].f.fontItalic());
    EXPECT_TRUE(f[1].f.fontUnderline());
    EXPECT_EQ(f[1].f.foreground().color(), QColor(0, 128, 0));
    // The exact amount must survive, and the matching vertical alignment must be set as well so
    // that Qt draws the character raised.
    EXPECT_EQ(rtf::charOffset(f[2].f), 60);
    EXPECT_EQ(f[2].f.verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(rtf::charOffset(f[4].f), -60);
    EXPECT_EQ(f[5].text, QString::fromUtf8("O 😀"));
    EXPECT_EQ(f[5].f.fontFamilies().toStringList(), QStringList{"Arial"});

    b = b.next();
    EXPECT_EQ(b.text(), QString::fromUtf8("二〇二六年十二月"));
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // The sample has a single table, so the loop may simply keep the last child frame it sees. The
    // cast gives null for a frame that is not a table.
    QTextTable* table = nullptr;
    for (QTextFrame* child : back.rootFrame()->childFrames())
        table = qobject_cast<QTextTable*>(child);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(table->cellAt(1, 1).firstCursorPosition().block().text(), "1200.00");
    EXPECT_EQ(table->cellAt(1, 0).firstCursorPosition().block().text(), QString::fromUtf8("水泵"));
    EXPECT_EQ(back.lastBlock().text(), QString::fromUtf8("以上妥否，请批示。"));

    // Writing what was read gives the same text again.
    EXPECT_EQ(rtf::write(&back), written);
}

TEST(RtfDocumentTest, LinesHaveTheShapeTheOfficeProgramsRead)
{
    QTextDocument doc;
    fillSample(&doc);
    const QString written = rtf::write(&doc);
    ASSERT_TRUE(written.endsWith("\\par }\r\n"));
    // Looks for a line feed without a carriage return before it: one such line end would also
    // upset the split below.
    EXPECT_FALSE(written.contains(QRegularExpression("[^\r]\n")));
    const QStringList lines = written.split("\r\n");
    EXPECT_TRUE(lines[0].startsWith("{\\rtf1\\ansi\\ansicpg936"));
    // Code page 936 is GBK, so each Chinese character becomes two bytes, each written as \' and
    // two hex digits. 宋体 has number 0 although the heading in 黑体 comes first in the document.
    EXPECT_TRUE(lines[0].contains("{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"));
    EXPECT_TRUE(lines[0].contains("\\fcharset134 \\'ba\\'da\\'cc\\'e5;}"));   // 黑体
    EXPECT_TRUE(lines[0].contains("\\fcharset0 Arial;}"));
    // The empty entry before the first semicolon is colour 0, the automatic one. Red is therefore
    // colour 1 and green colour 2, in the order the document uses them.
    EXPECT_EQ(lines[1], "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}");
    EXPECT_TRUE(lines[2].startsWith("\\viewkind4\\uc1\\pard\\qc "));
    EXPECT_TRUE(lines[2].contains("\\'b9\\'d8\\'d3\\'da"));   // 关于
    // indent 480 with a first line two characters in: \li0 is not written, \fi480 is
    EXPECT_TRUE(lines[3].startsWith("\\par\\pard\\ri240\\fi480 "));
    EXPECT_TRUE(lines[3].contains("\\{\\'ba\\'ac\\} \\\\"));
    EXPECT_TRUE(lines[3].contains("\\up6 2"));
    EXPECT_TRUE(lines[3].contains("\\dn6 2"));
    EXPECT_TRUE(lines[3].contains("\\u-10179?\\u-8704?"));   // outside GBK
    EXPECT_TRUE(lines[4].startsWith("\\par\\pard\\qr "));
    // Elsewhere \par opens the next paragraph's line. Before a table it ends the line instead, as
    // the next line has to start with the row's \trowd.
    EXPECT_TRUE(lines[4].endsWith("\\par"));
    // \cellx gives the right edge of a cell from the table's left, not its width, so the second
    // value is the sum of both columns.
    EXPECT_TRUE(lines[5].startsWith("\\trowd\\trgaph108\\trleft0\\cellx1500\\cellx4500\\pard\\intbl"));
    EXPECT_TRUE(lines[5].endsWith("\\row"));
    EXPECT_TRUE(lines[6].startsWith("\\trowd"));
    // \pard resets the paragraph and with it \intbl; otherwise the text after the table would
    // still count as part of it.
    EXPECT_TRUE(lines[7].startsWith("\\pard "));
    // The last line ends the closing paragraph and the document. The split leaves one more, empty
    // element after it because the text ends in a line break.
    EXPECT_EQ(lines[8], "\\par }");
}

TEST(RtfDocumentTest, UnknownGroupsAreWrittenBackByteForByte)
{
    // Three kinds of groups: one ahead of the body, a field whose result is ordinary text, and a
    // picture with a line break inside its data. The break must stay where it is, as the picture
    // is compared as one string.
    const QString header = "{\\*\\generator Riched20 10.0.19041;}";
    const QString field = "{\\field{\\*\\fldinst{HYPERLINK \"http://x/\"}}{\\fldrslt{\\ul\\cf1 link}}}";
    const QString picture = "{\\pict{\\*\\picprop}\\wmetafile8\\picw100\\pich100 0100090000 03\r\nab}";
    const QString text = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
                         + header + "\r\n\\viewkind4\\uc1\\pard\\f0\\fs24 a " + field + " b\r\n\\par " + picture
                         + "\r\n\\par }\r\n";
    QTextDocument doc;
    rtf::read(&doc, text);
    // A field shows its result; its instruction is written back around it.
    EXPECT_EQ(doc.begin().text(), "a link b");
    const QString once = rtf::write(&doc);
    EXPECT_TRUE(once.contains(header));
    // Only the start of the result group is checked: its text belongs to the document and is
    // written anew with the document's own formatting, while the instruction in front of it has to
    // match exactly.
    EXPECT_TRUE(once.contains("{\\field{\\*\\fldinst{HYPERLINK \"http://x/\"}}{\\fldrslt ")) << once.toStdString();
    EXPECT_TRUE(once.contains(picture));
    // The first save may reword the source, so the text compared is the first output against the
    // second: from there on, saving must change nothing.
    QTextDocument again;
    rtf::read(&again, once);
    EXPECT_EQ(rtf::write(&again), once);
}

TEST(RtfDocumentTest, SelectionShowsMixedValuesAsNone)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("bold", run("宋体", 12, {}, true));
    c.insertText("plain", run("Arial", 14));
    c.setPosition(0);
    // "bold" takes positions 0 to 4 and "plain" 4 to 9, so this selection spans both runs. Weight,
    // font and size differ and come back empty; italic and offset agree and hold a value. An empty
    // optional never equals false or 0, so those two checks also prove that a value is there.
    c.setPosition(9, QTextCursor::KeepAnchor);
    SelectionFormat s = selectionFormat(c);
    EXPECT_FALSE(s.bold.has_value());
    EXPECT_FALSE(s.fontName.has_value());
    EXPECT_FALSE(s.fontSize.has_value());
    EXPECT_EQ(s.italic, false);
    EXPECT_EQ(s.offset, 0);
    // Positions 1 to 3 lie inside the first run, so every property has one value again.
    c.setPosition(1);
    c.setPosition(3, QTextCursor::KeepAnchor);
    s = selectionFormat(c);
    EXPECT_EQ(s.bold, true);
    EXPECT_EQ(s.fontName, QString::fromUtf8("宋体"));
    EXPECT_EQ(s.fontSize, 12.0);
    // Raising a selection and lowering it back leaves no offset behind.
    setSelectionOffset(c, 60);
    EXPECT_EQ(selectionFormat(c).offset, 60);
    setSelectionOffset(c, 0);
    // Widened to the whole word, which adds characters 0 and 3 that were never raised. Had the two
    // in the middle kept a trace of the offset, the selection would be mixed and give no value.
    c.setPosition(0);
    c.setPosition(4, QTextCursor::KeepAnchor);
    EXPECT_EQ(selectionFormat(c).offset, 0);
}

// The office suite's own reader takes what we write: every text, cell and font is in place.
TEST(RtfDocumentTest, AnotherProgramReadsWhatIsWritten)
{
    QTemporaryDir dir;
    QTextDocument doc;
    fillSample(&doc);
    const QString file = dir.filePath("body.rtf");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The writer escapes Chinese and other characters outside ASCII, so the conversion to Latin-1
    // has nothing to lose.
    f.write(rtf::write(&doc).toLatin1());
    // Closing writes out what is still buffered before the other program opens the file.
    f.close();
    QString error;
    // Gives the path of the converted file, or an empty string with the reason in `error`.
    const QString converted = officeConvert(file, "html", dir.path(), &error);
    ASSERT_FALSE(converted.isEmpty()) << error.toStdString();
    QFile html(converted);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString out = QString::fromUtf8(html.readAll());
    // The page's text without its markup; the exporter wraps long lines at blanks.
    const QString text = QString(out).remove(QRegularExpression("<[^>]*>")).replace('\n', ' ');
    // Searching the text without tags lets a value be found even where the exporter put markup
    // between its characters.
    for (const char* value : {"关于设备检修的请示", "一、检修范围 {含} \\ 水泵", "二〇二六年十二月", "项目", "金额",
                              "1200.00", "以上妥否，请批示。", "😀"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(value))) << value;
    // Fonts and colours stand in the markup itself, so these checks use the whole page and not the
    // stripped text.
    for (const char* face : {"宋体", "Arial"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(face))) << face;
    EXPECT_TRUE(out.contains("#ff0000", Qt::CaseInsensitive));
    EXPECT_TRUE(out.contains("#008000", Qt::CaseInsensitive));
    // The exporter may put further tags between the raised or lowered element and its digit, so
    // the pattern lets any number of them pass.
    EXPECT_TRUE(out.contains(QRegularExpression("<sup>(<[^>]*>)*2<")));
    EXPECT_TRUE(out.contains(QRegularExpression("<sub>(<[^>]*>)*2<")));
    EXPECT_TRUE(out.contains("<b>"));
    EXPECT_TRUE(out.contains("<i><u>"));
}

// A body template a word processor saved gives its Chinese heading size, weight and font through
// the associated properties of double-byte text; Western words beside Chinese keep their own font.
TEST(RtfDocumentTest, ChineseTextTakesTheFormatAWordProcessorGaveIt)
{
    QTemporaryDir dir;
    // The source is written by hand as a flat document and then converted, so the RTF under test
    // has the office suite's own form and not our writer's. Both styles name Arial for Western
    // text and another font for Chinese, which shows at once if the reader takes the wrong one of
    // the pair.
    const QByteArray flat = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls><style:font-face style:name="黑体" svg:font-family="黑体"/><style:font-face style:name="楷体" svg:font-family="楷体"/><style:font-face style:name="Arial" svg:font-family="Arial"/></office:font-face-decls>
<office:automatic-styles>
<style:style style:name="T1" style:family="text"><style:text-properties fo:color="#ff0000" style:font-name="Arial" fo:font-size="16pt" fo:font-weight="bold" style:font-name-asian="黑体" style:font-size-asian="16pt" style:font-weight-asian="bold"/></style:style>
<style:style style:name="T2" style:family="text"><style:text-properties style:font-name="Arial" fo:font-size="14pt" fo:font-style="italic" style:font-name-asian="楷体" style:font-size-asian="14pt" style:font-style-asian="italic"/></style:style>
</office:automatic-styles>
<office:body><office:text><text:p><text:span text:style-name="T1">关于设备检修的请示</text:span></text:p><text:p><text:span text:style-name="T2">泵房 Pump 检修</text:span></text:p></office:text></office:body></office:document>
)";
    const QString source = writeFile(dir.filePath("heading.fodt"), flat);
    ASSERT_FALSE(source.isEmpty());
    QString error;
    const QString converted = officeConvert(source, "rtf", dir.path(), &error);
    ASSERT_FALSE(converted.isEmpty()) << error.toStdString();
    QFile rtfFile(converted);
    ASSERT_TRUE(rtfFile.open(QIODevice::ReadOnly));
    // Latin-1 maps each byte to one character, so the reader gets the file's bytes unchanged.
    const QString written = QString::fromLatin1(rtfFile.readAll());
    // Makes sure that the file really uses the double-byte properties. Without them the checks
    // below could pass while the part of the reader they are meant for never ran.
    ASSERT_TRUE(written.contains("\\dbch")) << written.toStdString();

    QTextDocument doc;
    rtf::read(&doc, written);
    const auto heading = fragments(doc.begin());
    ASSERT_EQ(heading.size(), 1) << doc.begin().text().toStdString();
    EXPECT_EQ(heading[0].text, QString::fromUtf8("关于设备检修的请示"));
    EXPECT_EQ(heading[0].f.fontFamilies().toStringList(), QStringList{QString::fromUtf8("黑体")});
    EXPECT_EQ(heading[0].f.fontPointSize(), 16);
    EXPECT_EQ(heading[0].f.fontWeight(), QFont::Bold);
    EXPECT_EQ(heading[0].f.foreground().color(), QColor(255, 0, 0));

    // The source has this text in one span with one style. Reading must split it in three by
    // script, with each blank staying in the run before it: "泵房 " and "Pump ".
    const struct {
        const char* text;
        const char* font;
    } expected[] = {{"泵房 ", "楷体"}, {"Pump ", "Arial"}, {"检修", "楷体"}};
    const auto body = fragments(doc.begin().next());
    ASSERT_EQ(body.size(), 3) << doc.begin().next().text().toStdString();
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(body[k].text, QString::fromUtf8(expected[k].text)) << k;
        EXPECT_EQ(body[k].f.fontFamilies().toStringList(), QStringList{QString::fromUtf8(expected[k].font)}) << k;
        EXPECT_EQ(body[k].f.fontPointSize(), 14) << k;
        EXPECT_TRUE(body[k].f.fontItalic()) << k;
    }

    // The next save keeps it: what is written reads back the same.
    QTextDocument again;
    // Our writer has no need to use the same control words as the office suite; what counts is
    // that font, size, weight and the three runs are still there after one more round.
    rtf::read(&again, rtf::write(&doc));
    const auto saved = fragments(again.begin());
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].f.fontFamilies().toStringList(), QStringList{QString::fromUtf8("黑体")});
    EXPECT_EQ(saved[0].f.fontPointSize(), 16);
    EXPECT_EQ(saved[0].f.fontWeight(), QFont::Bold);
    EXPECT_EQ(fragments(again.begin().next()).size(), 3);
}

// The office suite sets our Chinese text in the font the document names, not in a default of
// its own, and reads Chinese written in a Western font as the same characters.
TEST(RtfDocumentTest, AnotherProgramShowsTheChineseFontWritten)
{
    QTemporaryDir dir;
    QTextDocument doc;
    QTextCursor c(&doc);
    // The first two runs name Chinese fonts. The last mixes both scripts in Arial, and its Chinese
    // part must arrive as the same characters in one piece with the rest.
    c.insertText(QString::fromUtf8("关于设备检修的请示"), run("黑体", 16, QColor(255, 0, 0), true));
    c.insertBlock();
    c.insertText(QString::fromUtf8("检修范围"), run("宋体", 10.5));
    c.insertText(QString::fromUtf8("Pump 水泵"), run("Arial", 12));
    const QString file = writeFile(dir.filePath("body.rtf"), rtf::write(&doc).toLatin1());
    ASSERT_FALSE(file.isEmpty());
    QString error;
    const QString converted = officeConvert(file, "fodt", dir.path(), &error);
    ASSERT_FALSE(converted.isEmpty()) << error.toStdString();

    // Sizes and weights are compared as the flat file spells them, unit included. "normal" has to
    // be stated in the style: a property that is absent reads as an empty string and fails the
    // check.
    const struct {
        const char* text;
        const char* font;
        const char* size;
        const char* weight;
    } expected[] = {
        {"关于设备检修的请示", "黑体", "16pt", "bold"},
        {"检修范围", "宋体", "10.5pt", "normal"},
        {"Pump 水泵", "Arial", "12pt", "normal"},
    };
    const QList<OfficeSpan> spans = officeSpans(converted);
    for (const auto& e : expected) {
        // The whole text has to match, so a run that the office suite cut into several spans is
        // reported as not found, even if each piece has the right font.
        const auto span = std::find_if(spans.begin(), spans.end(),
                                       [&](const OfficeSpan& s) { return s.text == QString::fromUtf8(e.text); });
        ASSERT_NE(span, spans.end()) << e.text;
        EXPECT_EQ(span->props.value("font-name-asian"), QString::fromUtf8(e.font)) << e.text;
        EXPECT_EQ(span->props.value("font-size-asian"), e.size) << e.text;
        EXPECT_EQ(span->props.value("font-weight-asian"), e.weight) << e.text;
    }
}

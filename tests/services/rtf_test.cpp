/*
 * Checks the conversion of RTF into HTML in layers: hex, colour and GBK helpers first, then single
 * control words, then whole paragraphs and table rows, and last the raw bytes before they become
 * RTF text. A converter holds the font and colour tables and the current formatting in its fields;
 * control words change those fields, and the text that follows is wrapped in a span built from
 * them. That state outlives a call, so the order of calls inside a test is part of what it checks.
 * Expected values are complete HTML strings, where a changed blank or semicolon already fails.
 */
#include "services/rtf_html.h"
#include <gtest/gtest.h>

namespace {

// The opening tag of a paragraph without alignment; aligned ones are compared with
// alignedParagraphTag instead.
const QString P = QStringLiteral("<p style=\"margin-top:5px; margin-bottom:5px;\">");

// An empty style still gives a style attribute with nothing in it, since unformatted text is
// expected inside a span too.
QString span(const QString& style, const QString& text)
{
    return "<span style=\"" + style + "\">" + text + "</span>";
}

TEST(RtfHexTest, HexHelpersAndColours)
{
    EXPECT_EQ(gbk::ToHex(0), "00");
    EXPECT_EQ(gbk::ToHex(15), "0F");
    EXPECT_EQ(gbk::ToHex(171), "AB");
    EXPECT_EQ(gbk::ToHex(255), "FF");
    EXPECT_EQ(gbk::HexLetter(12), "C");
    EXPECT_EQ(gbk::HexLetter(9), "");
    EXPECT_EQ(gbk::HexDigitValue('b'), 11);
    EXPECT_EQ(gbk::HexDigitValue('B'), 11);
    EXPECT_EQ(gbk::HexDigitValue('7'), 7);
    EXPECT_EQ(gbk::HexDigitValue('g'), -1);
    // Two hex digits per part in the order red, green, blue: 255, 0, 128 gives FF, 00, 80.
    EXPECT_EQ(gbk::ParseRtfColor("\\red255\\green0\\blue128"), "FF0080");
    EXPECT_EQ(gbk::ParseRtfColor("\\red16\\green32\\blue48;"), "102030");
    // A part above 255 is held at 255 rather than wrapped (300 would wrap to 2C), and the missing
    // green counts as 0.
    EXPECT_EQ(gbk::ParseRtfColor("\\red300\\blue1"), "FF0001");
}

TEST(RtfGbkTest, EscapesDecodeEveryCharacter)
{
    // Tokens are escapes without their leading backslash. A character of two bytes usually spans
    // two tokens, so c4 must wait for e3 before 你 can be made, while 41 and 42 are below 80 and
    // stand alone. An escape that is not hex stays as text.
    const struct { QStringList tokens; const char* want; } cases[] = {
        {{"'c4", "'e3", "'ba", "'c3"}, "你好"},
        {{"'C4", "'E3"}, "你"},                       // hex in upper case
        {{"'c4", "'e3 world"}, "你 world"},           // text after the last escape
        {{"'c4", "'e3, ", "'ba", "'c3"}, "你, 好"},    // text between characters
        {{"'81@"}, "丂"},                             // lead 81, trail written as "@"
        {{"'81", "'80"}, "亐"},                       // lead below A0, trail escaped
        {{"'81\\x"}, "乗x"},                          // trail byte is a backslash
        {{"'41", "'42"}, "AB"},
        {{"'zz"}, "'zz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gbk::DecodeGbkEscapes(c.tokens), QString::fromUtf8(c.want)) << c.tokens.join('|').toStdString();
    // A lead byte without its trail is shown as unreadable rather than silently dropped.
    EXPECT_EQ(gbk::DecodeGbkEscapes({"'c4", "'e3", "'ba"}), QString::fromUtf8("你\uFFFD"));
}

TEST(RtfFormatTest, ControlWordsMakeTheSpanStyle)
{
    // Fonts count from 0 and colours from 1: f1 is the second font, cf2 the second colour, and cf0
    // means the default colour.
    RtfHtmlConverter c({"宋体", "Times New Roman"}, {"FF0000", "00FF00"});
    for (const char* w : {"b", "i", "ul"})
        c.ApplyRtfControlWord(w);
    // No font, size or colour word has been applied yet, so those parts are absent rather than
    // written empty.
    EXPECT_EQ(c.BuildSpanStyle(),
              "<span style=\"font-weight:bold;font-style:italic;text-decoration: underline;\">");
    c.ApplyRtfControlWord("strike");
    EXPECT_EQ(c.gRtfDecoration, "text-decoration: underline line-through;");
    // Underline and strike share one decoration value, so switching one off must leave the other
    // in place; strike0 below checks the opposite direction.
    c.ApplyRtfControlWord("ulnone");
    EXPECT_EQ(c.gRtfDecoration, "text-decoration: line-through;");
    c.ApplyRtfControlWord("ul");
    c.ApplyRtfControlWord("strike0");
    EXPECT_EQ(c.gRtfDecoration, "text-decoration: underline;");
    for (const char* w : {"b0", "i0", "ulnone", "f1", "cf2"})
        c.ApplyRtfControlWord(w);
    EXPECT_EQ(c.BuildSpanStyle(), "<span style=\"font-family:Times New Roman;color:#00FF00;\">");
    c.ApplyRtfControlWord("cf0");
    EXPECT_EQ(c.gRtfColor, "");
    c.ApplyRtfControlWord("cf9");   // beyond the table: default colour
    EXPECT_EQ(c.gRtfColor, "");
    // The table has two fonts, so index 7 must clear the family instead of keeping Times New Roman
    // from f1.
    c.ApplyRtfControlWord("f7");
    EXPECT_EQ(c.gRtfFontFamily, "");

    // RTF sizes are half points and the result matches pixels at 96 per inch, a factor of 2/3: 36
    // gives 24 and 22 gives 14.67. By that factor fs10 would be 6.67, but small sizes are raised
    // to 12.
    const struct { const char* word; const char* size; } sizes[] = {
        {"fs18", "12"}, {"fs10", "12"}, {"fs36", "24"}, {"fs24", "16"}, {"fs22", "14.6666666666667"},
    };
    for (const auto& s : sizes) {
        c.ApplyRtfControlWord(s.word);
        EXPECT_EQ(c.gRtfFontSize, s.size) << s.word;
    }
}

TEST(RtfFormatTest, DocumentValuesCannotLeaveTheirAttribute)
{
    RtfHtmlConverter c({"x\";onclick=alert(1)//"}, {"red\"><b"});
    c.ApplyRtfControlWord("f0");
    c.ApplyRtfControlWord("cf1");
    const QString html = c.ConvertRtfParagraph("\\f0\\cf1 a & b\\par");
    // The font name loses its quote, semicolon, equals sign, brackets and slashes, leaving
    // xonclickalert1. The colour is not hex, so it is left out entirely, and the ampersand in the
    // text is escaped.
    EXPECT_EQ(html, P + span("font-family:xonclickalert1;", "a &amp; b") + "</p>");
}

TEST(RtfParagraphTest, Lines)
{
    const QStringList fonts = {"宋体"};
    const struct { const char* name; const char* line; QString want; } cases[] = {
        {"first body line", "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs18 \\'c4\\'e3\\'ba\\'c3 world\\par",
         P + span("font-family:宋体;font-size:12;", "你好 world") + "</p>"},
        {"runs survive the closing par", "\\b hello\\b0  world\\par",
         P + span("font-weight:bold;", "hello") + span("", "&nbsp;world") + "</p>"},
        {"three leading blanks", "\\b0    x\\par", P + span("", "&nbsp;&nbsp;&nbsp;x") + "</p>"},
        {"text before the first backslash", "abc\\par", P + span("", "abc") + "</p>"},
        {"empty paragraph", "\\par", P + span("", "&nbsp;") + "</p>"},
        {"text after par", "\\par abc", P + span("", "abc") + "</p>"},
        {"two paragraphs on one line", "a\\par b\\par", P + span("", "a") + "</p>" + P + span("", "b") + "</p>"},
        {"markup in the text", "\\b0 if a<b & c>d\\par", P + span("", "if a&lt;b &amp; c&gt;d") + "</p>"},
        {"escaped symbols", "a\\\\b\\{c\\}\\par", P + span("", "a\\b{c}") + "</p>"},
        {"word ended by punctuation", "\\b0, next\\par", P + span("", ", next") + "</p>"},
        {"character outside the code page", "\\uc1\\u20320?\\u22909?\\par", P + span("", "你") + span("", "好") + "</p>"},
        {"upper-case escapes", "\\'C4\\'E3\\par", P + span("", "你") + "</p>"},
        {"group braces", "{\\b x}\\par", P + span("font-weight:bold;", "x") + "</p>"},
    };
    for (const auto& c : cases) {
        // A new converter for each case, because bold or a font left on by one line would show up
        // in the next.
        RtfHtmlConverter conv(fonts);
        EXPECT_EQ(conv.ConvertRtfParagraph(QString::fromUtf8(c.line)), c.want) << c.name;
        // The result is also kept in the field, which must equal the returned text.
        EXPECT_EQ(conv.gRtfParagraph, c.want) << c.name;
    }
}

TEST(RtfParagraphTest, AlignmentHoldsUntilPard)
{
    RtfHtmlConverter c;
    const QString centre = RtfHtmlConverter::alignedParagraphTag("center");
    EXPECT_EQ(c.ConvertRtfParagraph("\\pard\\qc \\'b1\\'ea\\'cc\\'e2\\par"), centre + span("", "标题") + "</p>");
    EXPECT_EQ(c.gRtfAlignment, "居中");
    // This line has neither pard nor qc, so its centring can only come from the call before.
    EXPECT_EQ(c.ConvertRtfParagraph("sub\\par"), centre + span("", "sub") + "</p>");
    EXPECT_EQ(c.ConvertRtfParagraph("\\pard body\\par"), P + span("", "body") + "</p>");
    // An alignment set after some text still applies to the paragraph it is in.
    EXPECT_EQ(c.ConvertRtfParagraph("\\pard x\\qr\\par"),
              RtfHtmlConverter::alignedParagraphTag("right") + span("", "x") + "</p>");
    EXPECT_EQ(c.gRtfAlignment, "右对齐");
}

TEST(RtfParagraphTest, EachDocumentStartsFresh)
{
    RtfHtmlConverter c({"黑体"}, {"FF0000"});
    c.ConvertRtfParagraph("\\pard\\qc\\f0\\cf1\\b\\i\\ul\\strike\\fs36 open\\par");
    // The next line has no pard, so clearing the alignment, font, colour, size and styles left on
    // above is up to this call alone.
    c.beginDocument({}, {});
    EXPECT_EQ(c.ConvertRtfParagraph("plain\\par"), P + span("", "plain") + "</p>");
    EXPECT_EQ(c.gRtfAlignment, "");
    EXPECT_TRUE(c.gRtfCellWidths.isEmpty());
}

TEST(RtfTableTest, RowsBecomeCells)
{
    RtfHtmlConverter c;
    const QString td = "<td style=\"width:%1px;overflow: auto; border-width: 1px;  border-left-style: solid;\"> &nbsp;";
    // Each cellx is the right edge of a cell, not its width: 1400, 2800, 4200 make three cells of
    // 1400. The negative trleft does not widen the first one.
    const QString row = "\\trowd\\trgaph108\\trleft-108\\cellx1400\\cellx2800\\cellx4200\\pard\\intbl a\\cell "
                        "\\b \\'c4\\'e3\\b0\\cell c\\cell\\row";
    // Pixels are the width divided by 14, so 1400 gives 100. Bold ends before the second cell
    // closes, which leaves the third unstyled.
    EXPECT_EQ(c.ConvertRtfTableRow(row, true),
              td.arg(100) + span("", "a") + "</td>" + td.arg(100) + span("font-weight:bold;", "你") + "</td>"
                  + td.arg(100) + span("", "c") + "</td>");
    EXPECT_EQ(c.gRtfCellWidths, (QVector<int>{1400, 1400, 1400}));
    // A following row of the same table keeps the widths; each cell may restate intbl.
    EXPECT_EQ(c.ConvertRtfTableRow("\\intbl x\\cell\\intbl y\\cell\\row", false),
              td.arg(100) + span("", "x") + "</td>" + td.arg(100) + span("", "y") + "</td>");
    // A new table with uneven boundaries.
    c.ConvertRtfTableRow("\\trowd\\cellx700\\cellx2800\\pard\\intbl p\\cell q\\cell\\row", true);
    // The widths replace the three of the earlier table instead of being added to them; the second
    // is 2800 - 700 = 2100, shown as 150 pixels below.
    EXPECT_EQ(c.gRtfCellWidths, (QVector<int>{700, 2100}));
    EXPECT_EQ(c.ConvertRtfTableRow("\\trowd\\cellx700\\cellx2800\\pard\\intbl p\\cell q\\cell\\row", true),
              td.arg(50) + span("", "p") + "</td>" + td.arg(150) + span("", "q") + "</td>");
    // A line that holds no cells gives an empty text, not an empty cell.
    EXPECT_EQ(c.ConvertRtfTableRow("no table here\\par", false), "");
}

} // namespace

namespace {
// RTF bytes as a clipboard hands them over: plain 8-bit bytes become the escapes of the declared
// code page's characters, a double-byte character's two bytes together whatever its trail byte
// is; binary data stays as it is.
TEST(RtfBytesTest, PlainBytesBecomeEscapesOfTheDeclaredCodePage)
{
    // Under code page 936 the byte 81 takes the next byte with it, even a backslash; the second
    // backslash then still starts par. Under 1252 e9 stands alone and the @ stays plain. The
    // number after bin says how many bytes to pass over: three here, after which escaping resumes
    // with b3.
    const struct {
        QByteArray bytes;
        const char* want;
    } cases[] = {
        {"{\\rtf1\\ansi\\ansicpg936 \xd4\xca}", "{\\rtf1\\ansi\\ansicpg936 \\'d4\\'ca}"},
        {"{\\rtf1\\ansi\\ansicpg936 \x81\\\\par}", "{\\rtf1\\ansi\\ansicpg936 \\'81\\'5c\\par}"},   // trail "\"
        {"{\\rtf1\\ansi\\ansicpg936 \x81@x}", "{\\rtf1\\ansi\\ansicpg936 \\'81\\'40x}"},            // trail "@"
        {"{\\rtf1\\ansi \xb9\xa4}", "{\\rtf1\\ansi \\'b9\\'a4}"},                                    // none declared: GBK
        {"{\\rtf1\\ansi\\ansicpg1252 \xe9@}", "{\\rtf1\\ansi\\ansicpg1252 \\'e9@}"},                 // one byte each
        {"{\\rtf1\\ansi\\ansicpg936 {\\pict\\bin3 \xff\xfe\x80}\xb3\xcc}",
         "{\\rtf1\\ansi\\ansicpg936 {\\pict\\bin3 \xff\xfe\x80}\\'b3\\'cc}"},                        // binary data kept
        {"{\\rtf1 plain \\'c4\\'e3}", "{\\rtf1 plain \\'c4\\'e3}"},
    };
    // Latin-1 maps each byte to one character, so the binary bytes ff, fe and 80 can be compared
    // unchanged; read as UTF-8 they would be invalid.
    for (const auto& c : cases)
        EXPECT_EQ(gbk::RtfTextOfBytes(c.bytes), QString::fromLatin1(c.want)) << c.bytes.toStdString();
}
}

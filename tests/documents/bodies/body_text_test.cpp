// Capturing a filled page through the text model, freezing it for sending, the placeholders,
// images and insertable rows of a body.
#include "documents/bodies/body_text.h"
#include "platform/apppath.h"
#include "platform/html_body.h"
#include "support/db_fixture.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace bodytext;

namespace {

// Takes a template page through the text model: written to disk, opened, its fields filled, read
// back as serialized markup, then frozen into plain text for sending. The later tests call the
// string functions directly on short literals for freezing, placeholders, image names and
// insertable rows. The page here has four fields, and the first test addresses them by their order
// in the markup: 0 the text input, 1 the check box, 2 the list, 3 the text area. Moving a field
// means changing those indexes.
const QString kPage = QString::fromUtf8(
    "<html><head><title>请示</title></head><body>\n"
    "<p>申请人：<input name=\"who\" style=\"font-size:12pt; color:red\" value=\"\"></p>\n"
    "<p><input type=\"checkbox\" name=\"ok\"> 同意</p>\n"
    "<select name=\"level\">\n  <option value=\"1\" selected>一般</option>\n  <option value=\"2\">紧急</option>\n</select>\n"
    "<textarea name=\"note\" style=\"font-family:宋体;height:40px\"></textarea>\n"
    "</body></html>");

class CaptureTest : public UiTest {};

}

TEST_F(CaptureTest, TypedTickedChosenAndAreaTextComeOutInTheSerializedForm)
{
    // The page has to be written under the HTMLTemplate folder, since navigate refuses a file
    // outside the program's folder, as the next test shows.
    const QString file = QDir(AppFolder("HTMLTemplate")).filePath(QString::fromUtf8("请示模板"));
    ASSERT_TRUE(htmlpage::write(file, kPage));
    auto body = makeHtmlBody(nullptr, HtmlBackend::TextModel);
    ASSERT_TRUE(body->navigate(file));
    iehtml::FormPage* page = body->form();
    ASSERT_EQ(page->fieldCount(), 4);
    // The quote, ampersand and angle brackets check escaping: they must come back as entities
    // inside the value attribute instead of ending it early.
    page->setText(0, QString::fromUtf8("张三 <b>\"&"));
    page->setTicked(1, true);
    page->chooseOption(2, 1);
    page->setText(3, QString::fromUtf8("第一行\n第二  行"));

    // The capture holds only what is inside the body element, normalized: upper-case tags and
    // style names, the tick as CHECKED, "selected" moved to option 2, and the line break typed in
    // the area turned into CR LF.
    const QString captured = body->bodyHtml();
    EXPECT_EQ(captured, QString::fromUtf8(
        "\n<P>申请人：<INPUT name=\"who\" style=\"FONT-SIZE: 12pt; COLOR: red\" value=\"张三 &lt;b&gt;&quot;&amp;\"></P>\n"
        "<P><INPUT type=checkbox name=\"ok\" CHECKED> 同意</P>\n"
        "<SELECT name=\"level\"> <OPTION value=\"1\">一般</OPTION><OPTION value=\"2\" selected>紧急</OPTION></SELECT>\n"
        "<TEXTAREA name=\"note\" style=\"FONT-FAMILY: 宋体; HEIGHT: 40px\">第一行\r\n第二  行</TEXTAREA>\n"));

    // Frozen for sending: the typed markup stays text, the tick stays a live box.
    EXPECT_EQ(freeze(captured), QString::fromUtf8(
        "\n<P>申请人：<SPAN style=\"FONT-SIZE: 12pt; COLOR: red\">张三 &lt;b&gt;&quot;&amp;</SPAN></P>\n"
        "<P><INPUT type=checkbox name=\"ok\" CHECKED> 同意</P>\n"
        "<SPAN name=\"level\"> 紧急</SPAN>\n"
        "<P style=\"PADDING-BOTTOM: 1.5mm; PADDING-TOP: 1.5mm; BORDER-RIGHT-WIDTH: 0px; PADDING-LEFT: 1.5mm; "
        "PADDING-RIGHT: 1.5mm; WIDTH: 100%; FONT-FAMILY: 宋体;\">第一行<br />第二&nbsp;&nbsp;行<br /></P>\n"));

    // What is captured is a copy: typing on afterwards does not change a frozen body.
    const QString frozen = freeze(captured);
    // Only the live page changes here. The captured string is frozen again below and must give the
    // same result, while a new capture shows the new name.
    page->setText(0, QString::fromUtf8("李四"));
    EXPECT_EQ(freeze(captured), frozen);
    EXPECT_TRUE(body->bodyHtml().contains(QString::fromUtf8("value=\"李四\"")));
}

TEST_F(CaptureTest, OnlyPagesInsideTheProgramFolderAreShown)
{
    auto body = makeHtmlBody(nullptr, HtmlBackend::TextModel);
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("x.html");
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<p>x</p>");
    // Closed before navigating, so the page exists with its content on disk and the refusal is
    // about where it lies.
    f.close();
    EXPECT_FALSE(body->navigate(outside));
    EXPECT_FALSE(htmlpage::write(outside, "<p>y</p>"));
    // This path starts with the permitted folder but climbs two levels above it, so comparing only
    // the beginning of the path would not be enough to refuse it.
    EXPECT_FALSE(body->navigate(AppFolder("HTMLTemplate") + "/../../" + QFileInfo(outside).fileName()));
    EXPECT_EQ(body->bodyHtml(), QString());
}

TEST(FreezeTest, FieldsOfEveryShape)
{
    // Each row is a body before and after freezing. Inputs become spans holding their value, even
    // hidden and button ones, but check boxes stay. A field without a style still leaves the blank
    // after the tag name, and a list or area that is never closed is left as it was.
    const struct { const char* name; const char* in; const char* out; } cases[] = {
        {"nothing to freeze", "<P>正文</P>", "<P>正文</P>"},
        {"input without value or style", "a<INPUT name=\"x\">b", "a<SPAN >" "</SPAN>b"},
        {"hidden and button inputs", "<INPUT type=hidden value=\"h\"><INPUT type=button value=\"b\">",
         "<SPAN >h</SPAN><SPAN >b</SPAN>"},
        {"single-quoted value", "<INPUT value='v 1'>", "<SPAN >v 1</SPAN>"},
        {"unquoted value", "<INPUT value=abc>", "<SPAN >abc</SPAN>"},
        {"check box between fields", "<INPUT value=\"1\"><INPUT type=checkbox CHECKED><INPUT value=\"2\">",
         "<SPAN >1</SPAN><INPUT type=checkbox CHECKED><SPAN >2</SPAN>"},
        {"empty text area", "<TEXTAREA></TEXTAREA>", "<P ></P>"},
        {"list without a chosen option", "<SELECT name=\"l\"> <OPTION>a</OPTION></SELECT>x", "<SPAN name=\"l\"> </SPAN>x"},
        {"list without closing tag", "<SELECT> <OPTION>a</OPTION>", "<SELECT> <OPTION>a</OPTION>"},
        {"area without closing tag", "<TEXTAREA>a", "<TEXTAREA>a"},
        {"area keeps family, size and colour only",
         "<TEXTAREA style=\"HEIGHT: 9px; FONT-SIZE: 14px; BACKGROUND-COLOR: red\">x</TEXTAREA>",
         "<P style=\"PADDING-BOTTOM: 1.5mm; PADDING-TOP: 1.5mm; BORDER-RIGHT-WIDTH: 0px; PADDING-LEFT: 1.5mm; "
         "PADDING-RIGHT: 1.5mm; WIDTH: 100%; FONT-SIZE: 14px; COLOR: red;\">x<br /></P>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(freeze(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.name;
}

TEST(PlaceholderTest, NumberAndSendValuesAreFilledAndEscaped)
{
    EXPECT_EQ(fillNumber(QString::fromUtf8("《编号自动生成》与《编号自动生成》"), "XZ-202612-001"),
              "XZ-202612-001" + QString::fromUtf8("与") + "XZ-202612-001");
    // An empty number removes the placeholder instead of leaving it in the text.
    EXPECT_EQ(fillNumber(QString::fromUtf8("号：《编号自动生成》"), ""), QString::fromUtf8("号："));

    SendValues v;
    // The title carries markup and another placeholder. The markup comes out escaped, and the
    // placeholder is filled with the urgency too, so the result depends on the title going in
    // before the urgency does.
    v.title = QString::fromUtf8("<script>alert(1)</script>《紧急程度》");
    v.urgency = QString::fromUtf8("特急");
    v.attachmentCount = QString::fromUtf8("3件");
    v.recipient = "A & B \"C\"";
    const QString out = fillSendPlaceholders(QString::fromUtf8("<P>《标题》|《附件数量》|《审批人》|《审批人Eng》</P>"), v);
    // Nothing was set for the last placeholder, so it vanishes and the line ends in a bare bar.
    EXPECT_EQ(out, QString::fromUtf8("<P>&lt;script&gt;alert(1)&lt;/script&gt;特急|3件|A &amp; B &quot;C&quot;|</P>"));
}

TEST(ImageTest, SourcesAndTheFilesTheyMayName)
{
    // The image without a source is skipped, while the last one counts although its quote and tag
    // are never closed.
    EXPECT_EQ(imageSources("<IMG src=\"fileimg/a.jpg\"><IMG alt=x><P>x</P><IMG src=\"b.png"),
              (QStringList{"fileimg/a.jpg", "b.png"}));
    QTemporaryDir dir;
    const QString folder = dir.filePath("HTMLTemplate");
    QDir().mkpath(folder + "/fileimg");
    // No a.jpg is created, only its folder, so the answer comes from the path alone and not from
    // the file being there.
    EXPECT_EQ(imageFile(folder, "fileimg/a.jpg"), QDir::cleanPath(folder + "/fileimg/a.jpg"));
    for (const char* bad : {"../../etc/passwd", "/etc/passwd", "http://example.com/a.png", "C:\\a.png",
                            "file:///etc/passwd", "fileimg/../../x.png", ""})
        EXPECT_EQ(imageFile(folder, bad), QString()) << bad;
}

TEST(InsertRowTest, NamedRowsAreListedAndCopiedAboveThemselves)
{
    const QString body = QString::fromUtf8(
        "<TABLE><TBODY><TR><TD>头</TD></TR>"
        "<TR name=\"明细\"><TD><INPUT value=\"\"></TD></TR>"
        "<tr name=\"小计\"><TD>计</TD></TR>"
        "<TR name=bare><TD>x</TD></TR>"
        "<TR name=\"嵌套\"><TD><TABLE><TR><TD>内</TD></TR></TABLE></TD></TR></TBODY></TABLE>");
    // Three of the five outer rows are listed: the heading has no name and the name "bare" is not
    // in quotes. The lower-case tag is accepted.
    const QList<InsertableRow> rows = insertableRows(body);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].name, QString::fromUtf8("明细"));
    EXPECT_EQ(rows[1].name, QString::fromUtf8("小计"));
    // The content runs to the first closing TR, here the inner table's, with the name attribute
    // taken out.
    EXPECT_EQ(rows[2].content, QString::fromUtf8("<TR ><TD><TABLE><TR><TD>内</TD></TR>"));

    QString page = body;
    // The row listed from the original page is used again on the page as it grows; each copy lands
    // above the named row, so three stand together before it.
    for (int k = 0; k < 3; ++k)
        page = insertRow(page, rows[0]);
    const QString copy = QString::fromUtf8("<TR ><TD><INPUT value=\"\"></TD></TR>");
    EXPECT_TRUE(page.contains(copy + copy + copy + QString::fromUtf8("<TR name=\"明细\">")));
    EXPECT_EQ(insertableRows(page).size(), 3);   // the copies carry no name
    // A page that does not hold the row comes back unchanged.
    EXPECT_EQ(insertRow(QString::fromUtf8("<P>别的页</P>"), rows[0]), QString::fromUtf8("<P>别的页</P>"));
}

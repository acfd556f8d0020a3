// The body component in its host window: a kind's template loaded, edited, captured and
// converted as the drafter does it (the page through the text model; the engine has a suite
// of its own).
#include "documents/bodies/body_host_window.h"
#include "documents/document_body.h"
#include "documents/bodies/html_body_panel.h"
#include "documents/rich_text_panel.h"
#include "documents/bodies/template_store.h"
#include "platform/apppath.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include "widgets/rtf_document.h"
#include "widgets/selection_format.h"
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>

namespace {

const QString kTemplatePage = QString::fromUtf8(
    "<p align=\"center\"><img src=\"fileimg/seal.png\"> 文号：《编号自动生成》</p>\n"
    "<table><tr><td>项目</td><td>金额</td></tr>"
    "<tr name=\"明细\"><td><input name=\"item\" value=\"\"></td><td><input name=\"sum\" value=\"\"></td></tr>"
    "</table>\n<p>说明：<textarea name=\"note\"></textarea></p>");

QByteArray pngBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
const QByteArray kPng = pngBytes();

class DocumentBodyTest : public DbTest {
protected:
    void addTemplate(int kind, const QString& title, const QString& type, const QString& content)
    {
        gConn.execute("INSERT INTO XZ文件模板 (行政文件ID, 文件编号, 模板标题, 模板文件类型, 模板内容) VALUES (?, ?, ?, ?, ?)",
                      {kind, "QS", title, type, content.toUtf8()});
    }
    void addImage(int templateId, const QString& name, const QByteArray& bytes)
    {
        gConn.execute("INSERT INTO XZ文件模板图片 (TemplatID, ImageName, Image) VALUES (?, ?, ?)", {templateId, name, bytes});
    }
    void load(BodyHostWindow& w, int kind)
    {
        ui::replaceText(w.kindBox, QString::number(kind));
        ui::press(w.loadButton);
    }
    static QString folder() { return AppFolder("HTMLTemplate"); }
};

}

TEST_F(DocumentBodyTest, HtmlTemplateIsStagedFilledWithRowsAndCaptured)
{
    addTemplate(7, QString::fromUtf8("请示单"), "HTML", kTemplatePage);
    addImage(1, "fileimg/seal.png", kPng);
    addImage(1, "tiny.png", "1234");
    addImage(1, "../escape.png", kPng);
    BodyHostWindow w(HtmlBackend::TextModel);
    w.show();
    load(w, 7);
    EXPECT_EQ(w.body->formatLabel->text(), QString::fromUtf8("模板格式：HTML格式"));
    EXPECT_EQ(w.body->templateType(), "HTML");
    EXPECT_TRUE(QFile::exists(QDir(folder()).filePath(QString::fromUtf8("请示单"))));   // no extension added
    QFile seal(folder() + "/fileimg/seal.png");
    ASSERT_TRUE(seal.open(QIODevice::ReadOnly));
    EXPECT_EQ(seal.readAll(), kPng);
    EXPECT_FALSE(QFile::exists(folder() + "/tiny.png"));
    EXPECT_FALSE(QFile::exists(AppPath() + "/escape.png"));

    HtmlBodyPanel* panel = w.body->htmlPanel;
    ASSERT_EQ(panel->rowBox->count(), 1);
    EXPECT_EQ(panel->rowBox->itemText(0), QString::fromUtf8("明细"));
    EXPECT_FALSE(panel->insertRowButton->isEnabled());
    ui::choose(panel->rowBox, 0);
    ui::press(panel->insertRowButton);
    ui::press(panel->insertRowButton);
    EXPECT_TRUE(QFile::exists(folder() + "/lingshihtml.htm"));

    // The drafter fills the first copy and the note.
    iehtml::FormPage* page = panel->body()->form();
    ASSERT_EQ(page->fieldCount(), 7);
    page->setText(0, QString::fromUtf8("水泵"));
    page->setText(1, "1200.00");
    page->setText(6, QString::fromUtf8("<b>请批示</b>"));
    ui::replaceText(w.titleBox, QString::fromUtf8("检修请示 "));
    ui::replaceText(w.numberBox, "QS-202612-001");
    ui::press(w.captureButton);
    const QString captured = w.resultView->toPlainText();
    EXPECT_TRUE(captured.contains(QString::fromUtf8("<IMG src=\"fileimg/seal.png\"> 文号：QS-202612-001</P>")));
    EXPECT_EQ(captured.count("<TR>"), 3);   // the heading and two copies without a name
    EXPECT_EQ(captured.count("<TR name="), 1);
    EXPECT_TRUE(captured.contains(QString::fromUtf8("<INPUT name=\"item\" value=\"水泵\">")));
    EXPECT_TRUE(captured.contains(QString::fromUtf8("<TEXTAREA name=\"note\">&lt;b&gt;请批示&lt;/b&gt;</TEXTAREA>")));
    EXPECT_TRUE(QFile::exists(QDir(folder()).filePath(QString::fromUtf8("检修请示QS-202612-001.Html"))));
    EXPECT_EQ(panel->body()->loadedFile(), QDir(folder()).filePath(QString::fromUtf8("检修请示QS-202612-001.Html")));

    // Sent: the fields are static text, the typed markup still text.
    ui::press(w.freezeButton);
    const QString frozen = w.resultView->toPlainText();
    EXPECT_TRUE(frozen.contains(QString::fromUtf8("<SPAN >水泵</SPAN>")));
    EXPECT_TRUE(frozen.contains(QString::fromUtf8("<P >&lt;b&gt;请批示&lt;/b&gt;<br /></P>")));
    EXPECT_FALSE(frozen.contains("<INPUT"));

    // Printed through the print set-up.
    const QString pdf = QDir(dir->path()).filePath("body.pdf");
    dialogs->printerChoice = [pdf](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    };
    ui::press(w.printButton);
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains("QS-202612-001"));

    // The images it refers to are stored with the document.
    w.body->storeBodyImages(gConn, 42, captured);
    const auto images = templatestore::bodyImages(gConn, 42);
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].name, "fileimg/seal.png");
    EXPECT_EQ(images[0].bytes, kPng);
}

TEST_F(DocumentBodyTest, KindsWithoutAnHtmlTemplateGetRichText)
{
    BodyHostWindow w(HtmlBackend::TextModel);
    w.show();
    load(w, 3);
    EXPECT_EQ(w.body->formatLabel->text(), QString::fromUtf8("模板格式：(默认格式)RTF格式"));
    EXPECT_EQ(w.body->templateType(), "RTF");
    EXPECT_EQ(w.body->richTextPanel->plainText(), "");

    addTemplate(4, "t", "html", "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n"
                                "\\viewkind4\\uc1\\pard\\f0\\fs24 \\'c4\\'e3\\'ba\\'c3\r\n\\par }\r\n");
    load(w, 4);
    EXPECT_EQ(w.body->formatLabel->text(), QString::fromUtf8("模板格式：RTF格式"));
    EXPECT_EQ(w.body->templateType(), "");
    EXPECT_EQ(w.body->richTextPanel->plainText(), QString::fromUtf8("你好"));
    EXPECT_TRUE(w.convertButton->isEnabled());
    ui::press(w.convertButton);
    EXPECT_TRUE(w.resultView->toPlainText().startsWith("<div id=\"GZimgdiv\""));
    EXPECT_TRUE(w.resultView->toPlainText().contains(QString::fromUtf8(">你好</span></p>")));
}

TEST(PagePlacementTest, PageIsCentredOrScrolledSideways)
{
    // a panel 12000 twips wide inside with a strip of 1500
    PagePlacement p = placePage(10500, 6000, 10200, 255);
    EXPECT_EQ(p.left, 150);
    EXPECT_FALSE(p.scroll);
    EXPECT_EQ(p.height, 5910);
    p = placePage(10500, 6000, 15880, 255);
    EXPECT_EQ(p.left, 0);
    EXPECT_TRUE(p.scroll);
    EXPECT_EQ(p.scrollMax, 5380);
    EXPECT_EQ(p.height, 5655);
    EXPECT_FALSE(placePage(20000, 6000, 15880, 255).scroll);
}

namespace {

class ToolbarTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        panel = std::make_unique<RichTextPanel>();
        panel->resize(900, 500);
        panel->show();
        QTextCursor c(panel->editor->document());
        QTextCharFormat plain;
        plain.setFontFamilies({QString::fromUtf8("宋体")});
        plain.setFontPointSize(12);
        QTextCharFormat bold = plain;
        bold.setFontWeight(QFont::Bold);
        bold.setFontFamilies({"Arial"});
        c.insertText(QString::fromUtf8("设备"), bold);
        c.insertText(QString::fromUtf8("检修请示"), plain);
    }
    // The user selects the first paragraph with the keyboard.
    void selectAll()
    {
        panel->editor->setFocus();
        ui::key(panel->editor, Qt::Key_Home);
        QKeyEvent shiftEnd(QEvent::KeyPress, Qt::Key_End, Qt::ShiftModifier);
        QApplication::sendEvent(panel->editor, &shiftEnd);
    }
    SelectionFormat shown() const { return selectionFormat(panel->editor->textCursor()); }
    std::unique_ptr<RichTextPanel> panel;
};

}

TEST_F(ToolbarTest, ToggleButtonsFollowAndFormatTheSelection)
{
    selectAll();
    EXPECT_FALSE(panel->boldButton->isChecked());   // mixed
    EXPECT_EQ(panel->fontNameBox->text(), "");
    EXPECT_EQ(panel->fontSizeBox->text(), "12");
    ui::press(panel->boldButton);
    EXPECT_EQ(shown().bold, true);

    ui::press(panel->subscriptButton);
    EXPECT_EQ(shown().offset, -60);
    ui::press(panel->superscriptButton);
    EXPECT_FALSE(panel->subscriptButton->isChecked());
    EXPECT_EQ(shown().offset, 60);
    ui::press(panel->superscriptButton);
    EXPECT_EQ(shown().offset, 0);

    ui::press(panel->centreAlignOption);
    EXPECT_EQ(shown().alignment, 2);

    ui::press(panel->colorSwatch);
    ASSERT_TRUE(panel->palette->isVisible());
    ui::press(panel->swatches[7]);
    EXPECT_FALSE(panel->palette->isVisible());
    EXPECT_EQ(shown().color, QColor(255, 0, 0));
    ui::press(panel->colorSwatch);
    ui::press(panel->swatches[30]);
    EXPECT_EQ(shown().color, QColor(0, 0, 0));

    // A cancelled font choice changes nothing; a confirmed one formats the selection.
    panel->chooseFont = [](QFont&) { return false; };
    ui::press(panel->fontButton);
    EXPECT_FALSE(shown().fontName.has_value());
    panel->chooseFont = [](QFont& f) {
        f = QFont(QString::fromUtf8("黑体"));
        f.setPointSizeF(16);
        f.setItalic(true);
        return true;
    };
    ui::press(panel->fontButton);
    EXPECT_EQ(shown().fontName, QString::fromUtf8("黑体"));
    EXPECT_EQ(shown().fontSize, 16.0);
    EXPECT_EQ(shown().italic, true);
    EXPECT_EQ(panel->fontSizeBox->text(), "16");
    // A size out of the toolbar's range from the dialog is refused like a typed one.
    panel->chooseFont = [](QFont& f) {
        f.setPointSizeF(96);
        return true;
    };
    ui::press(panel->fontButton);
    EXPECT_EQ(dialogs->last(), "字号“96”不能用：请输入 5 到 72 之间的整数或半磅（如 10.5）。");
    EXPECT_EQ(shown().fontSize, 16.0);
    EXPECT_EQ(panel->fontSizeBox->text(), "16");

    // A read-only body takes no toggles.
    panel->editor->setReadOnly(true);
    ui::press(panel->underlineButton);
    EXPECT_EQ(shown().underline, false);
}

// A size typed into the size box and Enter sizes the selection: whole or half points from 5 to
// 72. Any other size is refused with a message naming it and the range; the selection keeps its
// size and the box shows it again, as it does when the user leaves the box without Enter.
TEST_F(ToolbarTest, EnterInTheSizeBoxSizesTheSelection)
{
    QLineEdit* box = panel->fontSizeBox;
    const auto typeSize = [&](const QString& keys) {
        ui::mouseClick(box, box->rect().center());
        ui::replaceText(box, keys);
    };
    selectAll();
    typeSize("16\n");
    EXPECT_EQ(shown().fontSize, 16.0);
    EXPECT_EQ(box->text(), "16");
    EXPECT_EQ(panel->focusWidget(), panel->editor);   // typing goes on in the text
    for (const char* bound : {"5", "72", "10.5"}) {
        typeSize(QString(bound) + "\n");
        EXPECT_EQ(box->text(), bound);
        EXPECT_EQ(shown().fontSize, QString(bound).toDouble());
    }
    EXPECT_TRUE(dialogs->messages.isEmpty());

    for (const char* refused : {"99999", "-1", "1.5", "4.5", "72.5", "10.3", "0", "abc", "1e3"}) {
        SCOPED_TRACE(refused);
        dialogs->clear();
        typeSize(QString(refused) + "\n");
        EXPECT_EQ(dialogs->texts(), QStringList{QString("字号“%1”不能用：请输入 5 到 72 之间的整数或半磅（如 10.5）。").arg(refused)});
        EXPECT_EQ(shown().fontSize, 10.5);
        EXPECT_EQ(box->text(), "10.5");
    }
    // Enter in the emptied box asks nothing and changes nothing.
    dialogs->clear();
    typeSize("\n");
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_EQ(shown().fontSize, 10.5);
    EXPECT_EQ(box->text(), "10.5");
    // Typed without Enter, then another box clicked: nothing changes.
    typeSize("30");
    ui::mouseClick(panel->fontNameBox, panel->fontNameBox->rect().center());
    EXPECT_EQ(shown().fontSize, 10.5);
    EXPECT_EQ(box->text(), "10.5");

    // At the caret the size is the next typed text's.
    panel->editor->setFocus();
    ui::key(panel->editor, Qt::Key_End);
    typeSize("20\n");
    ui::type(panel->editor, QString::fromUtf8("稿"));
    EXPECT_EQ(panel->editor->toPlainText(), QString::fromUtf8("设备检修请示稿"));
    EXPECT_EQ(shown().fontSize, 20.0);

    // A read-only body takes no size.
    panel->editor->setReadOnly(true);
    typeSize("16\n");
    EXPECT_EQ(shown().fontSize, 20.0);
    EXPECT_EQ(box->text(), "20");
}

TEST_F(ToolbarTest, ParagraphPanelSetsIndentsInCharacters)
{
    selectAll();
    QFont f(QString::fromUtf8("宋体"));
    f.setPointSizeF(12);
    const double w = characterWidthTwips(f);
    ASSERT_GT(w, 0);
    ui::press(panel->paragraphButton);
    ASSERT_TRUE(panel->paragraphPanel->isVisible());
    EXPECT_EQ(panel->leftIndentBox->text(), QString::fromUtf8("0字符"));
    ui::press(panel->leftIndentDownButton);
    EXPECT_EQ(panel->leftIndentBox->text(), QString::fromUtf8("0字符"));
    ui::press(panel->leftIndentUpButton);
    ui::press(panel->leftIndentUpButton);
    ui::press(panel->rightIndentUpButton);
    ui::press(panel->firstLineBox);
    ASSERT_EQ(panel->firstLineBox->checkState(), Qt::PartiallyChecked);
    ui::press(panel->firstLineBox);
    ASSERT_EQ(panel->firstLineBox->checkState(), Qt::Checked);
    ui::press(panel->paragraphOkButton);
    EXPECT_FALSE(panel->paragraphPanel->isVisible());
    const int cw = qRound(w);
    EXPECT_EQ(shown().indent, 2 * cw);
    EXPECT_EQ(shown().rightIndent, cw);
    EXPECT_EQ(shown().hanging, -2 * cw);

    // Opened again it shows what is set; a first-line indent of one character shows grey.
    QTextCursor c = panel->editor->textCursor();
    setSelectionIndents(c, cw + 10, 0, -cw);
    panel->editor->setTextCursor(c);
    ui::press(panel->paragraphButton);
    EXPECT_EQ(panel->leftIndentBox->text(), QString::fromUtf8("2字符"));
    EXPECT_EQ(panel->firstLineBox->checkState(), Qt::PartiallyChecked);
    // Grey removes the first-line indent; a box that holds no count leaves its indent.
    ui::replaceText(panel->rightIndentBox, "abc");
    ui::press(panel->paragraphOkButton);
    EXPECT_EQ(shown().hanging, 0);
    EXPECT_EQ(shown().rightIndent, 0);

    // What the panel set is what the stored text says.
    QTextDocument back;
    rtf::read(&back, panel->rtfText());
    EXPECT_EQ(rtf::indents(back.begin().blockFormat()).indent, 2 * cw);
}

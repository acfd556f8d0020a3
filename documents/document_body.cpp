/*
 * Shows one document body in a two-page stack, rich text or HTML, and moves it between the
 * database, the staged files and the editor. m_type records the format and decides how the body
 * prints. HTML pages and their images share one template folder: images are staged there before
 * the page is shown, and storing the images of a saved body reads them back from there. For rich
 * text, the text as stored and the editor's own rendering of it are kept as a pair, which lets an
 * unedited body be saved unchanged.
 */
#include "documents/document_body.h"

#include "documents/bodies/html_body_panel.h"
#include "documents/rich_text_panel.h"
#include "documents/bodies/template_store.h"
#include "platform/apppath.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
QString templateFolder()
{
    return AppFolder(QStringLiteral("HTMLTemplate"));
}
}

DocumentBody::DocumentBody(HtmlBackend backend, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("documentBody"));
    formatLabel = new QLabel(this);
    panels = new QStackedWidget(this);
    htmlPanel = new HtmlBodyPanel(backend, panels);
    richTextPanel = new RichTextPanel(panels);
    // The first widget added becomes the current one, so an empty rich-text editor shows until a
    // body is loaded.
    panels->addWidget(richTextPanel);
    panels->addWidget(htmlPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(formatLabel);
    layout->addWidget(panels, 1);
}

bool DocumentBody::loadTemplate(Connection& c, int kindId, QString* error)
{
    const WaitCursor wait;
    // Forget the last stored body. Otherwise rtfToStore could hand it back in place of a template
    // that the editor happens to write the same way.
    m_storedRtf.clear();
    m_storedRtfShown.clear();
    const std::optional<templatestore::BodyTemplate> t = templatestore::bodyTemplate(c, kindId);
    if (!t) {
        showRichText({}, QStringLiteral("模板格式：(默认格式)RTF格式"), QStringLiteral("RTF"));
        return true;
    }
    if (t->type != QStringLiteral("HTML")) {
        showRichText(t->content, QStringLiteral("模板格式：RTF格式"), QString());
        return true;
    }
    panels->setCurrentWidget(htmlPanel);
    formatLabel->setText(QStringLiteral("模板格式：HTML格式"));
    m_type = QStringLiteral("HTML");
    // Images go to disk before the page, because the page refers to them by names relative to its
    // folder and would load without them.
    if (!stageImages(c, t->id, error))
        return false;
    const QString page = QDir(templateFolder()).filePath(SafeFileName(t->title));
    if (!htmlpage::write(page, t->content)) {
        *error = QStringLiteral("无法写入模板文件：") + QFileInfo(page).fileName();
        return false;
    }
    htmlPanel->showPage(page);
    return true;
}

void DocumentBody::showRichText(const QString& rtf, const QString& caption, const QString& type)
{
    panels->setCurrentWidget(richTextPanel);
    richTextPanel->setRtfText(rtf);
    formatLabel->setText(caption);
    m_type = type;
}

bool DocumentBody::stageImages(Connection& c, int templateId, QString* error)
{
    const QString folder = templateFolder();
    if (!QDir().mkpath(folder + QStringLiteral("/fileimg"))) {
        *error = QStringLiteral("无法建立模板图片文件夹");
        return false;
    }
    for (const templatestore::Image& image : templatestore::templateImages(c, templateId)) {
        if (image.bytes.size() < 8)
            continue;   // nothing worth a file; an earlier one stays
        const QString file = bodytext::imageFile(folder, image.name);
        if (file.isEmpty())
            continue;   // a name that would leave the folder
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        // A write that takes fewer bytes than the image holds counts as a failure, just like a
        // file that cannot be opened.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(image.bytes) != image.bytes.size()) {
            *error = QStringLiteral("无法写入模板图片：") + image.name;
            return false;
        }
        // Closing flushes the buffered bytes before OwnerOnly works on the file by its path.
        f.close();
        OwnerOnly(file);
    }
    return true;
}

DocumentBody::Capture DocumentBody::captureHtml(const QString& number, const QString& title)
{
    Capture r;
    r.body = bodytext::fillNumber(htmlPanel->body()->bodyHtml(), number);
    // The title is trimmed before the number is joined on: " 通知 " with number "12" gives
    // "通知12.Html", which SafeFileName then makes usable as a file name.
    const QString page = QDir(templateFolder()).filePath(SafeFileName(title.trimmed() + number + QStringLiteral(".Html")));
    // The page holds the body exactly: a line break added to the file would come back with the
    // next capture and grow the stored body at every save.
    if (!htmlpage::write(page, r.body)) {
        r.error = QStringLiteral("正文页面文件无法保存，请检查文件标题。");
        return r;
    }
    // Loading the page just written keeps the view in step with the body returned for the save,
    // filled number included.
    htmlPanel->showPage(page);
    r.ok = true;
    return r;
}

void DocumentBody::storeBodyImages(Connection& c, int documentId, const QString& body)
{
    // Deleting first makes the rows mirror the body, so images it no longer refers to disappear.
    // No transaction is opened here; making the delete and the inserts one unit is up to the
    // caller.
    templatestore::deleteBodyImages(c, documentId);
    const QString folder = templateFolder();
    for (const QString& name : bodytext::imageSources(body)) {
        QByteArray bytes;
        const QString file = bodytext::imageFile(folder, name);
        QFile f(file);
        // An empty path means the name would lead out of the folder. Such an image, like an
        // unreadable one, is reported and still gets its row, with the name but no bytes.
        if (!file.isEmpty() && f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        else
            MsgBox(QStringLiteral("无法读取图片文件：") + name, vbInformation, QStringLiteral("写图像数据出错!"));
        templatestore::insertBodyImage(c, documentId, name, bytes);
    }
}

bool DocumentBody::showStored(Connection& c, int documentId, const QString& type, const QString& text, QString* error)
{
    m_storedRtf.clear();
    m_storedRtfShown.clear();
    if (type.isEmpty() || type == QStringLiteral("RTF")) {
        showRichText(text, QStringLiteral("模板格式：RTF格式"), QStringLiteral("RTF"));
        m_storedRtf = text;
        // Must follow showRichText: this reads the text back from the editor, whose RTF can differ
        // from the stored RTF even before any edit.
        m_storedRtfShown = rtfText();
        return true;
    }
    panels->setCurrentWidget(htmlPanel);
    formatLabel->setText(QStringLiteral("模板格式：HTML格式"));
    m_type = QStringLiteral("HTML");
    const QString folder = templateFolder();
    // Unlike the staging of a template, an image that cannot be written here is passed over and
    // the page still opens; only a failed page write makes the call return false.
    for (const templatestore::Image& image : templatestore::bodyImages(c, documentId)) {
        const QString file = bodytext::imageFile(folder, image.name);
        if (file.isEmpty() || image.bytes.size() < 8)
            continue;
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(image.bytes) == image.bytes.size()) {
            f.close();
            OwnerOnly(file);
        }
    }
    const QString page = QDir(folder).filePath(QStringLiteral("关联拟稿.Html"));
    if (!htmlpage::write(page, text)) {   // as stored, so that a save stores it again as it was
        *error = QStringLiteral("无法写入正文页面文件：关联拟稿.Html");
        return false;
    }
    htmlPanel->showPage(page);
    return true;
}

void DocumentBody::fillRichTextPlaceholders(const QList<QPair<QString, QString>>& values)
{
    QTextDocument* doc = richTextPanel->editor->document();
    for (const auto& [placeholder, value] : values) {
        // Each search starts again at the top of the document and, by default, ignores case, so a
        // later placeholder can also match text inserted for an earlier one.
        QTextCursor found = doc->find(placeholder);
        if (found.isNull())
            continue;
        // The found placeholder is the cursor's selection, so inserting replaces it and leaves the
        // cursor in the same paragraph for the centring below.
        found.insertText(value);
        QTextBlockFormat centred = found.blockFormat();
        centred.setAlignment(Qt::AlignHCenter);
        found.setBlockFormat(centred);
    }
}

QString DocumentBody::richPlainText() const
{
    return richTextPanel->plainText();
}

QPair<QString, QString> DocumentBody::forSending(const QString& body, const bodytext::SendValues& values)
{
    // Filling comes before freezing so that the frozen text contains the values; the first of the
    // pair is the filled text before freezing.
    const QString modified = bodytext::fillSendPlaceholders(body, values);
    return {modified, bodytext::freeze(modified)};
}

QString DocumentBody::rtfText() const
{
    return richTextPanel->rtfText();
}

QString DocumentBody::rtfToStore() const
{
    // Two editor outputs are compared, never the editor's output with m_storedRtf, because the
    // editor writes RTF in its own way and an untouched body would then look edited. With no
    // stored text, as after loading a template, the current text is returned.
    const QString now = rtfText();
    // Another program's shape of the same text is kept, and so is a text the editor could not
    // show whole.
    return !m_storedRtf.isEmpty() && now == m_storedRtfShown ? m_storedRtf : now;
}

QString DocumentBody::convertToHtml()
{
    // Converts what the editor holds now, edits included, with the same converter object that
    // converter() hands out.
    return m_converter.convert(rtfText());
}

bool DocumentBody::print(const QString& jobName)
{
    Printer printer;
    printer.JobName = jobName;
    if (!dialogs().printerSetup(*printer.qprinter()))
        return false;
    return printer.printOnDevice([this](QPrinter* device) {
        if (isHtml())
            return htmlPanel->body()->print(device);
        const QTextCursor selection = richTextPanel->editor->textCursor();
        if (!selection.hasSelection()) {
            PrintTextDocument(*richTextPanel->editor->document(), device);
            return true;
        }
        // The selection is copied through HTML into a temporary document, so the routine that
        // prints a whole body can print a part of it too.
        QTextDocument part;
        part.setHtml(selection.selection().toHtml());
        PrintTextDocument(part, device);
        return true;
    });
}

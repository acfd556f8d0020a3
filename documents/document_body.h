#pragma once
// A document's body as the drafts window holds it: the kind's template loaded as a live HTML
// page (with its images and insertable rows) or as rich text, the HTML body captured for a
// save with its number filled in and its images stored, the frozen form for sending, and the
// rich text converted to HTML.
#include "documents/bodies/body_text.h"
#include "documents/bodies/rich_text_html.h"
#include "platform/html_body.h"
#include <QFrame>

class Connection;
class HtmlBodyPanel;
class QLabel;
class QStackedWidget;
class RichTextPanel;

class DocumentBody : public QFrame {
    Q_OBJECT
public:
    explicit DocumentBody(HtmlBackend backend = HtmlBackend::Engine, QWidget* parent = nullptr);

    // The kind's template (XZ文件名称.ID). Throws DbError; false with `error` set when a
    // staged file cannot be written.
    bool loadTemplate(Connection& c, int kindId, QString* error);
    // "HTML", "RTF" (no template: the default rich text) or empty (a rich-text template).
    QString templateType() const { return m_type; }
    bool isHtml() const { return m_type == QStringLiteral("HTML"); }

    struct Capture {
        bool ok = false;
        QString body;
        QString error;
    };
    // The HTML body for a save: live values in place, "《编号自动生成》" filled with the number,
    // written to the page file named after the title and number and shown from there.
    Capture captureHtml(const QString& number, const QString& title);
    // One row per image the body refers to (the rows stored before go); a file that cannot be
    // read is stored without bytes.
    void storeBodyImages(Connection& c, int documentId, const QString& body);

    // A stored body shown again: rich text, or the page (as "关联拟稿.Html" with the document's
    // stored images beside it). False with `error` set when a file cannot be written.
    bool showStored(Connection& c, int documentId, const QString& type, const QString& text, QString* error);
    // The rich text's placeholders, the first of each replaced by its value with its paragraph
    // centred.
    void fillRichTextPlaceholders(const QList<QPair<QString, QString>>& values);
    QString richPlainText() const;

    // The body as sent: placeholders filled (the modified text) and fields frozen (the stored text).
    static QPair<QString, QString> forSending(const QString& body, const bodytext::SendValues& values);

    QString rtfText() const;
    // The rich text a save stores: a stored body shown again and left as it was goes back
    // as it was read, byte for byte; anything edited is written anew.
    QString rtfToStore() const;
    QString convertToHtml();
    RichTextHtml& converter() { return m_converter; }

    // Prints the body through the print set-up (a rich-text body's selection when it has one):
    // as every printed job, a PDF goes to a new name in Print unless the user typed one, and is
    // named in the main window's status bar. False when cancelled or not printed.
    bool print(const QString& jobName);

    QLabel* formatLabel;          // "模板格式：..."
    QStackedWidget* panels;
    HtmlBodyPanel* htmlPanel;
    RichTextPanel* richTextPanel;

private:
    bool stageImages(Connection& c, int templateId, QString* error);
    void showRichText(const QString& rtf, const QString& caption, const QString& type);

    QString m_type;
    RichTextHtml m_converter;
    QString m_storedRtf;        // the stored rich text shown, as read
    QString m_storedRtfShown;   // that text as the editor writes it right after showing it
};

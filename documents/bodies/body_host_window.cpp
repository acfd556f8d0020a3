/*
 * Lets a user load a document body, edit it and see as plain text what each way of taking it out
 * yields. The button slots read the input fields at click time and hand the work to DocumentBody,
 * and the text results go to one read-only pane, each replacing the last. Whether a button can be
 * used depends on two things, the kind box parsing as an integer and the body being HTML, and
 * updateActions works out both again.
 */
#include "documents/bodies/body_host_window.h"

#include "app/db_errors.h"
#include "documents/document_body.h"
#include "documents/bodies/html_body_panel.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

BodyHostWindow::BodyHostWindow(HtmlBackend backend, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bodyHostWindow"));
    setWindowTitle(QStringLiteral("正文"));
    body = new DocumentBody(backend, this);
    kindBox = new QLineEdit(this);
    loadButton = new QPushButton(QStringLiteral("载入模板"), this);
    titleBox = new QLineEdit(this);
    numberBox = new QLineEdit(this);
    captureButton = new QPushButton(QStringLiteral("取得正文"), this);
    freezeButton = new QPushButton(QStringLiteral("发送形式"), this);
    convertButton = new QPushButton(QStringLiteral("转换"), this);
    printButton = new QPushButton(QStringLiteral("打印"), this);
    resultView = new QPlainTextEdit(this);
    resultView->setReadOnly(true);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("文件种类"), this));
    top->addWidget(kindBox);
    top->addWidget(loadButton);
    top->addWidget(new QLabel(QStringLiteral("标题"), this));
    top->addWidget(titleBox, 1);
    top->addWidget(new QLabel(QStringLiteral("文号"), this));
    top->addWidget(numberBox);
    for (QPushButton* b : {captureButton, freezeButton, convertButton, printButton})
        top->addWidget(b);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(body);
    split->addWidget(resultView);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);

    connect(loadButton, &QPushButton::clicked, this, &BodyHostWindow::loadTemplate);
    connect(captureButton, &QPushButton::clicked, this, &BodyHostWindow::captureBody);
    connect(freezeButton, &QPushButton::clicked, this, &BodyHostWindow::showFrozenBody);
    connect(convertButton, &QPushButton::clicked, this, &BodyHostWindow::convertBody);
    connect(printButton, &QPushButton::clicked, this, &BodyHostWindow::printBody);
    connect(kindBox, &QLineEdit::textChanged, this, &BodyHostWindow::updateActions);
    // Sets the first button state by hand, since no edit has fired the signal yet. It reads body
    // and the buttons, so it has to come after they are created.
    updateActions();
}

void BodyHostWindow::updateActions()
{
    bool number = false;
    // The flag is false for empty text, letters or a number too large for int: "12" enables
    // loading, while "" and "12a" do not.
    kindBox->text().toInt(&number);
    loadButton->setEnabled(number);
    const bool html = body->isHtml();
    freezeButton->setEnabled(html);
    printButton->setEnabled(html);
    convertButton->setEnabled(!html);
}

void BodyHostWindow::loadTemplate()
{
    QString error;
    try {
        if (!body->loadTemplate(gConn, kindBox->text().toInt(), &error))
            MsgBox(error, vbInformation);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    // Runs after a failure too, so the buttons match whichever form the body has now.
    updateActions();
}

void BodyHostWindow::captureBody()
{
    // Rich text is shown as its RTF source, and the number and title boxes play no part in it.
    if (!body->isHtml()) {
        resultView->setPlainText(body->rtfText());
        return;
    }
    const DocumentBody::Capture c = body->captureHtml(numberBox->text(), titleBox->text());
    if (!c.ok) {
        MsgBox(c.error, vbInformation);
        return;
    }
    resultView->setPlainText(c.body);
}

// Depends on updateActions enabling its button for HTML bodies alone, because htmlPanel is used
// here without a check. The number goes in first, then forSending gets the filled text with just
// the title set and the other send values left empty.
void BodyHostWindow::showFrozenBody()
{
    bodytext::SendValues v;
    v.title = titleBox->text().trimmed();
    const QString captured = bodytext::fillNumber(body->htmlPanel->body()->bodyHtml(), numberBox->text());
    resultView->setPlainText(DocumentBody::forSending(captured, v).second);
}

void BodyHostWindow::convertBody()
{
    resultView->setPlainText(body->convertToHtml());
}

void BodyHostWindow::printBody()
{
    body->print(QStringLiteral("正文"));
}

// The browser engine behind a body: a real page filled with the mouse and keys, captured in
// the serialized form, printed; its own scripts and remote addresses go nowhere.
#include "platform/apppath.h"
#include "platform/html_body.h"
#include "support/db_fixture.h"
#include "support/page_state.h"
#include "support/printed_text.h"
#include "support/ui_actions.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QTcpServer>
#include <QWebEngineView>

namespace {

class WebBodyTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(720, 500);
        body = makeHtmlBody(host.get(), HtmlBackend::Engine);
        ASSERT_NE(qobject_cast<QWebEngineView*>(body->widget()), nullptr) << "the engine is not in use";
        body->widget()->setGeometry(0, 0, 700, 480);
        host->show();
    }
    QString stage(const QString& name, const QString& html)
    {
        const QString file = QDir(AppFolder("HTMLTemplate")).filePath(name);
        EXPECT_TRUE(htmlpage::write(file, html));
        return file;
    }
    // Keys go where the engine's view takes them.
    QWidget* input() const { return body->widget()->focusProxy() ? body->widget()->focusProxy() : body->widget(); }
    bool pageComesTo(const QString& script)
    {
        return page_state::comesTo(qobject_cast<QWebEngineView*>(body->widget()), script);
    }
    // A click on the field at `at`, which then holds the keys.
    void clickAt(const QPoint& at)
    {
        QTest::mouseClick(input(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_TRUE(pageComesTo(QString("document.activeElement === document.elementFromPoint(%1, %2)").arg(at.x()).arg(at.y())))
            << "the click on " << at.x() << "," << at.y() << " left the keys elsewhere";
    }
    // Typed into the field holding the keys, which then ends with it.
    void typeKeys(const QString& text)
    {
        for (const QChar ch : text) {
            if (ch == '\n')
                QTest::keyClick(input(), Qt::Key_Return);
            else
                QTest::keyClick(input(), ch.toLatin1());
        }
        QString typed = text;
        typed.replace("\n", "\\n");
        EXPECT_TRUE(pageComesTo("document.activeElement.value.endsWith(\"" + typed + "\")")) << "not typed: " << text.toStdString();
    }
    std::unique_ptr<QWidget> host;
    std::unique_ptr<HtmlBody> body;
};

const char* kForm =
    "<html><head><style>input,select,textarea{position:absolute;left:10px;margin:0}</style></head><body>"
    "<input name=\"who\" style=\"top:10px;width:200px;height:24px;font-size:12pt\" value=\"\">"
    "<input type=\"checkbox\" name=\"ok\" style=\"top:50px;width:20px;height:20px\">"
    "<select name=\"level\" style=\"top:90px;width:120px;height:24px\"><option value=\"1\" selected>A</option>"
    "<option value=\"2\">B</option></select>"
    "<textarea name=\"note\" style=\"top:130px;width:200px;height:60px\"></textarea>"
    "</body></html>";

}

TEST_F(WebBodyTest, WhatTheUserFillsIsCapturedInTheSerializedForm)
{
    ASSERT_TRUE(body->navigate(stage(QString::fromUtf8("表单"), QString::fromUtf8(kForm))));
    clickAt({60, 22});
    typeKeys("Zhang San");
    clickAt({20, 60});
    clickAt({60, 160});
    typeKeys("line 1\nline  2");
    // the list: focused by the keyboard from the text area backwards, then moved down one option
    QTest::keyClick(input(), Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(input(), Qt::Key_Down);
    ASSERT_TRUE(pageComesTo("document.activeElement.name === 'level' && document.activeElement.value === '2'"));

    const QString captured = body->bodyHtml();
    EXPECT_EQ(captured,
              "<INPUT name=\"who\" style=\"TOP: 10px; WIDTH: 200px; HEIGHT: 24px; FONT-SIZE: 12pt\" value=\"Zhang San\">"
              "<INPUT type=checkbox name=\"ok\" style=\"TOP: 50px; WIDTH: 20px; HEIGHT: 20px\" CHECKED>"
              "<SELECT name=\"level\" style=\"TOP: 90px; WIDTH: 120px; HEIGHT: 24px\"> <OPTION value=\"1\">A</OPTION>"
              "<OPTION value=\"2\" selected>B</OPTION></SELECT>"
              "<TEXTAREA name=\"note\" style=\"TOP: 130px; WIDTH: 200px; HEIGHT: 60px\">line 1\r\nline  2</TEXTAREA>");

    // Printed through the print set-up: a PDF holding what was typed.
    const QString pdf = QDir(dir->path()).filePath("body.pdf");
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(body->print(&printer));
    // The engine prints its pages as pictures: the first page must show the filled form.
    QProcess render;
    render.start("pdftoppm", {"-f", "1", "-l", "1", "-r", "60", "-png", pdf, QDir(dir->path()).filePath("page")});
    ASSERT_TRUE(render.waitForFinished(30000));
    QImage page(QDir(dir->path()).filePath("page-1.png"));
    ASSERT_FALSE(page.isNull());
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100);
}

// Printed to a PDF file, the page's text is in the file's text layer as the page shows it.
TEST_F(WebBodyTest, APdfOfThePageReadsAsThePageShows)
{
    ASSERT_TRUE(body->navigate(stage(QString::fromUtf8("文字"), QString::fromUtf8(
        "<html><body><p>LY-202612-000042号 B2车库门厅</p><p>DN15铜管 一二 工人</p></body></html>"))));
    const QString pdf = QDir(dir->path()).filePath("page.pdf");
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(body->print(&printer));
    EXPECT_EQ(printedtext::shown(printedtext::textLayer(pdf)), "LY-202612-000042号B2车库门厅DN15铜管一二工人");
}

TEST_F(WebBodyTest, PagesRunNoScriptOfTheirOwnAndReachNoRemoteAddress)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        ++connections;
        delete server.nextPendingConnection();
    });
    const QString remote = QString("http://127.0.0.1:%1/").arg(server.serverPort());
    const QString page = "<html><head><link rel=\"stylesheet\" href=\"" + remote + "a.css\"></head><body>"
                         "<p id=\"x\">before</p><img src=\"" + remote + "seal.png\">"
                         "<script>document.getElementById('x').textContent = 'SCRIPT RAN';"
                         "location.href = '" + remote + "away';</script>"
                         "<iframe src=\"" + remote + "frame\"></iframe></body></html>";
    ASSERT_TRUE(body->navigate(stage("hostile.html", page)));
    QTest::qWait(1000);
    const QString captured = body->bodyHtml();
    EXPECT_TRUE(captured.contains("<P id=\"x\">before</P>")) << captured.toStdString();
    EXPECT_FALSE(captured.contains(">SCRIPT RAN<"));
    EXPECT_EQ(connections, 0);
    EXPECT_TRUE(body->loadedFile().endsWith("hostile.html"));

    // A page outside the program folder is not shown at all.
    EXPECT_FALSE(body->navigate("/etc/hostname"));
}

// Document bodies: a 2 MB rich-text body read into the editor, against the toolkit's own HTML
// import of the same content; and a page of 200 fields captured in the serialized form,
// through the text model and through the browser engine.
#include "bench_support.h"
#include "platform/apppath.h"
#include "platform/html_body.h"
#include "widgets/rtf_document.h"
#include <QApplication>
#include <QDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

// main fills these strings before the benchmarks start, and the benchmark bodies only read them,
// so the order in which benchmarks run does not matter.
QString gRtf;
QString gHtml;
QString gFormPage;
// main resets both pointers itself, because a QWidget must be gone before the QApplication is, and
// globals are otherwise destroyed after main returns.
std::unique_ptr<HtmlBody> gEngine;
std::unique_ptr<QWidget> gHost;

// A body of formatted paragraphs and a table every fifty, until the RTF is 2 MB.
void buildBody()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    const QString sentence = QString::fromUtf8("根据年度检修计划，对一号楼给水泵房的水泵、阀门及控制柜进行检查和保养，");
    QTextCharFormat plain;
    plain.setFontFamilies({QString::fromUtf8("宋体")});
    plain.setFontPointSize(12);
    QTextCharFormat strong = plain;
    strong.setFontWeight(QFont::Bold);
    strong.setForeground(QColor(192, 0, 0));
    QTextCharFormat latin = plain;
    latin.setFontFamilies({"Arial"});
    // The size is tested between rounds, so the body always ends on a complete table and may pass
    // the limit by part of one round. It counts UTF-16 units of the RTF string.
    for (int k = 0; gRtf.size() < 2 * 1024 * 1024; ++k) {
        for (int p = 0; p < 50; ++p) {
            c.insertBlock();
            c.insertText(sentence, plain);
            c.insertText(QString::fromUtf8("重点检查"), strong);
            // The number runs on across rounds: k = 2 and p = 3 give Pump-103.
            c.insertText(QStringLiteral(" Pump-%1 ").arg(k * 50 + p), latin);
            c.insertText(sentence + sentence, plain);
        }
        QTextTable* t = c.insertTable(3, 3);
        // Cells are filled row by row: cell 5 is row 1, column 2.
        for (int cell = 0; cell < 9; ++cell)
            t->cellAt(cell / 3, cell % 3).firstCursorPosition().insertText(QString::fromUtf8("项目%1").arg(cell), plain);
        // The table's last position is still inside its last cell. Moving one block on leaves the
        // table, so the next round's paragraphs follow it instead of nesting in the cell.
        c = t->lastCursorPosition();
        c.movePosition(QTextCursor::NextBlock);
        // The whole document is written again each round and replaces the string, so the loop
        // condition sees the full size.
        gRtf = rtf::write(&doc);
    }
    gHtml = doc.toHtml();
}

void BM_ReadRtfBody(benchmark::State& state)
{
    for (auto _ : state) {
        // A fresh document for every iteration keeps earlier content out of the read; its
        // construction and destruction are therefore part of the time, as they are in the HTML
        // benchmark.
        QTextDocument doc;
        rtf::read(&doc, gRtf);
        benchmark::DoNotOptimize(doc.blockCount());
    }
    state.counters["MB"] = gRtf.toLatin1().size() / 1048576.0;
}
BENCHMARK(BM_ReadRtfBody)->Unit(benchmark::kMillisecond);

// The yardstick: the same content through the toolkit's own HTML reader.
void BM_ImportSameContentAsHtml(benchmark::State& state)
{
    for (auto _ : state) {
        QTextDocument doc;
        doc.setHtml(gHtml);
        benchmark::DoNotOptimize(doc.blockCount());
    }
    // UTF-8 bytes are counted here, three for each common Chinese character, while the RTF counter
    // takes one byte per character.
    state.counters["MB"] = gHtml.toUtf8().size() / 1048576.0;
}
BENCHMARK(BM_ImportSameContentAsHtml)->Unit(benchmark::kMillisecond);

void BM_WriteRtfBody(benchmark::State& state)
{
    // Reading happens before the loop, so the time covers writing alone.
    QTextDocument doc;
    rtf::read(&doc, gRtf);
    for (auto _ : state)
        benchmark::DoNotOptimize(rtf::write(&doc).size());
}
BENCHMARK(BM_WriteRtfBody)->Unit(benchmark::kMillisecond);

QString formPage()
{
    QString html = QStringLiteral("<html><body><table>");
    // The rows cycle through four kinds of field, fifty of each, named f0 to f199. For example, k
    // = 5 gives the checkbox f5. A single arg call replaces every %1 in the row.
    for (int k = 0; k < 200; ++k) {
        switch (k % 4) {
        case 0: html += QStringLiteral("<tr><td>项目%1</td><td><input name=\"f%1\" style=\"font-size:12pt\" value=\"值%1\"></td></tr>").arg(k); break;
        case 1: html += QStringLiteral("<tr><td>确认%1</td><td><input type=\"checkbox\" name=\"f%1\" checked></td></tr>").arg(k); break;
        case 2: html += QStringLiteral("<tr><td>级别%1</td><td><select name=\"f%1\"><option>一般</option><option selected>紧急</option></select></td></tr>").arg(k); break;
        default: html += QStringLiteral("<tr><td>说明%1</td><td><textarea name=\"f%1\">第一行\n第二行</textarea></td></tr>").arg(k); break;
        }
    }
    return html + QStringLiteral("</table></body></html>");
}

void BM_CaptureFormPage_TextModel(benchmark::State& state)
{
    iehtml::FormPage page;
    page.setHtml(gFormPage);
    for (auto _ : state)
        benchmark::DoNotOptimize(page.bodyHtml().size());
    // Reported so that a change in how many of the generated fields the model recognises shows up
    // beside the timing.
    state.counters["fields"] = page.fieldCount();
}
BENCHMARK(BM_CaptureFormPage_TextModel)->Unit(benchmark::kMicrosecond);

void BM_CaptureFormPage_Engine(benchmark::State& state)
{
    for (auto _ : state) {
        const QString body = gEngine->bodyHtml();
        // An empty body marks the run as failed, so that a missing answer does not pass as a fast
        // capture.
        if (body.isEmpty())
            state.SkipWithError("the engine did not answer");
        benchmark::DoNotOptimize(body.size());
    }
}
BENCHMARK(BM_CaptureFormPage_Engine)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while the QApplication is constructed, so the variable must
    // be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    prepareHtmlEngine();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    benchSetUp(dir);
    buildBody();
    gFormPage = formPage();
    const QString file = QDir(AppFolder("HTMLTemplate")).filePath("form200");
    // The engine opens a file while the text model takes the string, so the same page is written
    // out for it.
    htmlpage::write(file, gFormPage);
    gHost = std::make_unique<QWidget>();
    gEngine = makeHtmlBody(gHost.get(), HtmlBackend::Engine);
    if (!gEngine->navigate(file))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gEngine.reset();
    gHost.reset();
    return 0;
}

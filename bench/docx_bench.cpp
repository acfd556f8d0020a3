// Filling a ten-page document from its template, beside what an outside word processor takes to
// turn the filled file into a PDF (the step a reader of the document waits for anyway).
// Fill_Plain: placeholders only; Fill_Protected: also read-only protection with a password
// (100,000 hash rounds); Convert_Pdf: the headless word processor on the filled file.

#include "platform/docx_template.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QList<docx::Value> kValues = {
    {"确认单编号", "QR-2026-00000042"}, {"出资方", "公共收益 业主"}, {"工程编号", "GC-2026-0153"},
    {"工程地址", "滨江花园7号楼屋面"}, {"工程名称", "7号楼屋面防水翻新"},
    {"资金渠道", "公共收益  出资比例 60% 计出资额 7200.00元；业主  出资额 4800.00元"},
    {"施工队伍", "招标选定"}, {"主材选用", "SBS改性沥青防水卷材"}, {"人工单价", "按市场价"},
    {"其他约定", "一、工期十天\r\n二、保修五年\r\n三、验收合格后付款"}, {"预算", "12000.00元"},
    {"预算大写", "壹万贰仟元整"}};

// About 40 paragraphs and a table a page, the keys spread over every page, some split over runs.
const QByteArray& tenPages()
{
    static const QByteArray bytes = [] {
        docx::Builder b;
        for (int page = 0; page < 10; ++page) {
            docx::Paragraph title{{docx::Run{QString("第%1页 工程确认单 ").arg(page + 1), true, 32},
                                   docx::Run{"{确认", true, 32}, docx::Run{"单编号}", true, 32}},
                                  true, page > 0};
            b.paragraph(title);
            for (int i = 0; i < 36; ++i) {
                const docx::Value& v = kValues[(page * 36 + i) % kValues.size()];
                b.paragraph(docx::Paragraph{{docx::Run{QString("第%1条 %2：").arg(i + 1).arg(v.key)},
                                             docx::Run{"{" + v.key.left(1)}, docx::Run{v.key.mid(1) + "}"},
                                             docx::Run{"。双方按本确认单执行，未尽事宜另行协商，本条文字用于撑满版面。"}}});
            }
            b.table(docx::Table{{{"工程编号", "{工程编号}"}, {"工程名称", "{工程名称}"}, {"预算", "{预算}（{预算大写}）"}}});
        }
        return b.bytes();
    }();
    return bytes;
}

void BM_Fill_Plain(benchmark::State& state)
{
    QByteArray out;
    for (auto _ : state) {
        if (!docx::fill(tenPages(), kValues, {}, &out).ok())
            state.SkipWithError("fill failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["template_kB"] = double(tenPages().size()) / 1024;
}
BENCHMARK(BM_Fill_Plain)->Unit(benchmark::kMillisecond);

void BM_Fill_Protected(benchmark::State& state)
{
    QByteArray out;
    for (auto _ : state) {
        if (!docx::fill(tenPages(), kValues, {true, "口令"}, &out).ok())
            state.SkipWithError("fill failed");
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Fill_Protected)->Unit(benchmark::kMillisecond);

void BM_Convert_Pdf(benchmark::State& state)
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty()) {
        state.SkipWithError("no headless word processor installed");
        return;
    }
    QTemporaryDir dir;
    QByteArray filled;
    docx::fill(tenPages(), kValues, {true, {}}, &filled);
    QFile f(dir.path() + "/filled.docx");
    f.open(QIODevice::WriteOnly);
    f.write(filled);
    f.close();
    const QStringList args{"-env:UserInstallation=file://" + dir.path() + "/profile", "--headless", "--convert-to", "pdf",
                           "--outdir", dir.path(), f.fileName()};
    QProcess::execute(soffice, args);   // the first start builds the profile: not timed
    for (auto _ : state)
        if (QProcess::execute(soffice, args) != 0)
            state.SkipWithError("conversion failed");
}
BENCHMARK(BM_Convert_Pdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}

BENCHMARK_MAIN();

// Grid export to a workbook: the export path (grid → sheet with formats, merges and the
// number check) against a bare libxlsxwriter loop writing the same cells.
//
//   bench_export_bench                      timings, 100,000 rows x 28 columns
//   bench_export_bench --rows=50000         another row count
//   bench_export_bench --rss=50000          peak memory of one export of that many rows
//
// Before the timings it reports the grid's own footprint: resident memory of the process before
// the grid is made and once it holds all its texts (the bare loop's copies come after).
#include "platform/flexgrid.h"
#include "platform/xlsx_writer.h"
#include "services/grid_export.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
// Builds one grid of generated cells and writes it to a workbook in two ways, so that the cost of
// the export over the bare library can be read off. source() makes the grid and keeps beside it
// the same cells already converted, which bareLoop() writes directly while exportPath() goes
// through writeGridWorkbook(). main() either hands over to measureRss() for the peak memory of one
// export, or prints the grid's footprint and then runs the timed benchmarks. Both routes share the
// static Source, whose building stays outside the timed loops.
constexpr int kCols = 28;
int gRows = 100000;

// Right-aligned money columns; the rest are text (codes, dates, names, addresses).
bool isMoney(int c) { return c >= 20; }

// The text follows from r and c alone, so repeated runs write the same cells. Row 0 is the header,
// over the money columns too. For example, row 1, column 20 gives (37 + 220) % 100000 / 100.0 =
// 2.57, and row 13, column 1 gives 2026/02/14 10:13.
QString cellText(int r, int c)
{
    static const char* names[] = {"翠湖花园", "锦江苑", "环球商务中心", "王建国", "李秀英", "水泵检修", "更换阀门"};
    if (r == 0)
        return QStringLiteral("列%1").arg(c + 1);
    if (isMoney(c))
        return QString::number((r * 37 + c * 11) % 100000 / 100.0, 'f', 2);
    switch (c % 5) {
    case 0: return QStringLiteral("%1").arg(r, 8, 10, QChar('0'));
    case 1: return QStringLiteral("2026/%1/%2 10:%3").arg(1 + r % 12, 2, 10, QChar('0')).arg(1 + r % 28, 2, 10, QChar('0')).arg(r % 60, 2, 10, QChar('0'));
    case 2: return QString::fromUtf8(names[(r + c) % 7]) + QString::number(r % 100);
    case 3: return QString::fromUtf8(names[(r * 3 + c) % 7]) + QStringLiteral("1号楼%1室").arg(r % 900 + 100);
    default: return QString();   // empty cells occur in real lists too
    }
}

struct Source {
    std::unique_ptr<FlexGrid> grid;
    // What the bare loop writes: the same cells, already UTF-8 or parsed.
    std::vector<std::string> text;
    std::vector<double> number;
    std::vector<char> kind;   // 0 blank, 1 text, 2 number
    int rows = 0;
    long rssBeforeKb = 0;
    long rssWithGridKb = 0;
};

long statusKb(const char* field);

// The static is rebuilt when another row count is asked for, which also changes what earlier
// references see. The stored count includes the header row, hence the comparison with rows + 1.
Source& source(int rows)
{
    static Source s;
    if (s.rows == rows + 1)
        return s;
    s = Source();
    s.rows = rows + 1;
    // This reading and the one after the fill must enclose the grid alone: taken any later, the
    // second would count the converted copies too.
    s.rssBeforeKb = statusKb("VmRSS");
    s.grid = std::make_unique<FlexGrid>();
    FlexGrid& g = *s.grid;
    g.setRedraw(false);
    g.setFixedCols(0);
    g.setCols(kCols);
    g.setRows(s.rows);
    g.setFixedRows(1);
    for (int c = 0; c < kCols; ++c) {
        g.setColAlignment(c, isMoney(c) ? flexAlignRightCenter : flexAlignLeftCenter);
        g.setColWidth(c, 1200);
    }
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < kCols; ++c)
            g.setTextMatrix(r, c, cellText(r, c));
    g.setRedraw(true);
    s.rssWithGridKb = statusKb("VmRSS");
    s.text.resize(size_t(s.rows) * kCols);
    s.number.resize(size_t(s.rows) * kCols);
    s.kind.resize(size_t(s.rows) * kCols);
    for (int r = 0; r < s.rows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const QString t = g.TextMatrix(r, c);
            const size_t i = size_t(r) * kCols + c;
            double v;
            // A header over a money column reaches the parser as well; text that it rejects is
            // kept as a string, so kind 2 is set only together with a parsed value.
            if (t.isEmpty())
                s.kind[i] = 0;
            else if (isMoney(c) && parseSheetNumber(t, v)) {
                s.kind[i] = 2;
                s.number[i] = v;
            } else {
                s.kind[i] = 1;
                s.text[i] = t.toStdString();
            }
        }
    }
    return s;
}

QString outPath(const char* name)
{
    static QTemporaryDir dir;
    return dir.filePath(QString::fromLatin1(name));
}

bool exportPath(const Source& s, const QString& path)
{
    QVector<int> cols(kCols);
    for (int c = 0; c < kCols; ++c)
        cols[c] = c;
    GridSheet sheet{s.grid.get(), cols, QStringLiteral("报修统计"), QString(), QStringLiteral("打印日期：2026年12月13日"),
                    QStringLiteral("报修统计")};
    QString error;
    return writeGridWorkbook(path, sheet, &error);
}

bool bareLoop(const Source& s, const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options o = {};
    // In this mode the library keeps just the current row in memory and flushes it when a later
    // row begins, so cells have to be written in row order: the three merged title rows first,
    // then the grid's rows.
    o.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(file.constData(), &o);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "报修统计");
    lxw_format* title = workbook_add_format(wb);
    format_set_font_size(title, 18);
    format_set_align(title, LXW_ALIGN_CENTER);
    lxw_format* text = workbook_add_format(wb);
    format_set_num_format(text, "@");
    format_set_border(text, LXW_BORDER_THIN);
    format_set_font_size(text, 10.5);
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "0.00_ ");
    format_set_border(money, LXW_BORDER_THIN);
    format_set_font_size(money, 10.5);
    for (int c = 0; c < kCols; ++c)
        worksheet_set_column(ws, c, c, 12, nullptr);
    worksheet_merge_range(ws, 0, 0, 0, kCols - 1, "报修统计", title);
    worksheet_merge_range(ws, 1, 0, 1, kCols - 1, "", title);
    worksheet_merge_range(ws, 2, 0, 2, kCols - 1, "打印日期：2026年12月13日", title);
    for (int r = 0; r < s.rows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const size_t i = size_t(r) * kCols + c;
            // Blanks carry a format too: the library drops a blank cell without one, and its
            // border would be missing.
            lxw_format* f = isMoney(c) ? money : text;
            // The title rows shift the grid by three, so its header, r = 0, lands on sheet row 3
            // counted from zero.
            if (s.kind[i] == 2)
                worksheet_write_number(ws, r + 3, c, s.number[i], f);
            else if (s.kind[i] == 1)
                worksheet_write_string(ws, r + 3, c, s.text[i].c_str(), f);
            else
                worksheet_write_blank(ws, r + 3, c, f);
        }
    }
    // Closing is what assembles the file and frees the workbook with its formats, so it belongs to
    // the timed work and decides the result.
    return workbook_close(wb) == LXW_NO_ERROR;
}

void BM_ExportPath(benchmark::State& state)
{
    const Source& s = source(gRows);
    for (auto _ : state)
        if (!exportPath(s, outPath("export.xlsx")))
            state.SkipWithError("export failed");
    state.SetItemsProcessed(state.iterations() * int64_t(s.rows) * kCols);
}

void BM_BareLoop(benchmark::State& state)
{
    const Source& s = source(gRows);
    for (auto _ : state)
        if (!bareLoop(s, outPath("bare.xlsx")))
            state.SkipWithError("bare loop failed");
    state.SetItemsProcessed(state.iterations() * int64_t(s.rows) * kCols);
}

// Alternate the two so that neither profits from a warmer machine.
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_ExportPath)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

// Finds a line such as "VmRSS:   2048 kB" by its prefix, steps over the name and the colon, and
// lets atol skip the blanks and stop before the unit, giving 2048. The result is -1 when the file
// can't be opened or has no such line.
long statusKb(const char* field)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0)
            kb = std::atol(line + n + 1);
    std::fclose(f);
    return kb;
}

int measureRss(int rows)
{
    const Source& s = source(rows);
    // Taken after source() returns, so that the grid and the converted copies count as the base
    // and not as the export's share.
    const long before = statusKb("VmRSS");
    // Reset the peak to what is in use now, so the peak below is the export's.
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    const bool ok = exportPath(s, outPath("rss.xlsx"));
    const long peak = statusKb("VmHWM");
    std::printf("rows %d: %s, RSS with the grid %ld kB, peak during export %ld kB, export adds %ld kB\n", rows,
                ok ? "written" : "FAILED", before, peak, peak - before);
    return ok ? 0 : 1;
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<char*> rest;
    // Starts at 0 because the benchmark library expects the program name in first place. --rss
    // ends the program inside the loop with its own row count, so arguments after it are not read.
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rss=", 6) == 0)
            return measureRss(std::atoi(argv[i] + 6));
        if (std::strncmp(argv[i], "--rows=", 7) == 0)
            gRows = std::atoi(argv[i] + 7);
        else
            rest.push_back(argv[i]);
    }
    const Source& s = source(gRows);
    std::printf("grid %d x %d: resident %.1f MB before the grid, %.1f MB with it (the grid holds %.1f MB)\n", s.rows - 1, kCols,
                s.rssBeforeKb / 1024.0, s.rssWithGridKb / 1024.0, (s.rssWithGridKb - s.rssBeforeKb) / 1024.0);
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

/*
 * Checks the export of a list to a workbook: the helpers for cell names, numbers and sheet names,
 * the export window worked as a user does, and the workbook writer on its own. For the window
 * tests makeGrid builds the source list, configure opens the window on it with a file in the
 * test's folder, and a press on okButton starts the export. The result is read back with readXlsx,
 * so the checks are made on the stored file. The list sheets have three title rows, then the
 * header rows from row 4, then the data, and the cell names in the checks follow from that.
 */
#include "support/export_xlsx_read.h"
#include "platform/apppath.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/xlsx_writer.h"
#include "services/grid_export.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <memory>

namespace {

// A source grid: rows of tab-separated texts, its fixed rows, per-column alignment and width.
std::unique_ptr<FlexGrid> makeGrid(const QStringList& rows, int fixedRows, const QVector<int>& align,
                                   const QVector<int>& widths)
{
    // The grid gets one row more than its fixed rows before these are set, so that a row that is
    // not fixed is there at that moment; two header rows start with three rows. Only then does it
    // take its real size, which may be the header alone.
    auto g = std::make_unique<FlexGrid>();
    g->setFixedCols(0);
    g->setCols(align.size());
    g->setRows(fixedRows + 1);
    g->setFixedRows(fixedRows);
    g->setRows(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        // Empty parts are kept, so "0014\t\t8" gives three cells with an empty one in the middle
        // and the 8 stays in its column.
        const QStringList cells = rows[r].split('\t');
        for (int c = 0; c < cells.size(); ++c)
            g->setTextMatrix(r, c, cells[c]);
    }
    for (int c = 0; c < align.size(); ++c) {
        g->setColAlignment(c, align[c]);
        // The header is centred whatever the data's alignment is, so the two can be told apart in
        // the sheet.
        g->setFixedAlignment(c, flexAlignCenterCenter);
        g->setColWidth(c, widths[c]);
    }
    return g;
}

class GridExportTest : public UiTest {
protected:
    QString file(const QString& name) const { return dir->path() + "/" + name; }

    ExportWindow* configure(FlexGrid* g, const QString& name, const QString& title = "报修统计")
    {
        // The source is set between loading and showing, so the window already has its columns and
        // titles when it appears. The grid stays with the caller, which must keep it alive until
        // the export is done.
        auto* f = Forms::load<ExportWindow>();
        f->setSource(g, title, title);
        Forms::show<ExportWindow>();
        ui::replaceText(f->fileBox, file(name));
        return f;
    }
    static bool windowGone()
    {
        // Windows closed here are deleted by a posted event. No event loop runs between the steps
        // of a test, so the deletions are delivered by hand before asking whether the window still
        // exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return Forms::instance<ExportWindow>() == nullptr;
    }
};

TEST(RangeNomTest, ColumnLettersAndRow)
{
    // Columns count from 0 and rows from 1. The letters have no zero digit: 25 is Z, 26 is AA, 701
    // is ZZ and 702 starts three letters with AAA. 16383 is the last column a sheet can have, and
    // a negative column gives an empty name.
    const struct { int col, row; const char* want; } cases[] = {
        {0, 4, "A4"}, {25, 1, "Z1"}, {26, 7, "AA7"}, {27, 12, "AB12"}, {155, 3, "EZ3"},
        {156, 3, "FA3"}, {701, 1, "ZZ1"}, {702, 9, "AAA9"}, {16383, 2, "XFD2"}, {-1, 5, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RangeNom(c.col, c.row), QString(c.want)) << c.col;
}

TEST(SheetNumberTest, TextsTakenAsNumbers)
{
    // Blanks around the number and an exponent are accepted, thousands separators are not. "inf"
    // and "nan" need refusing on purpose, since Qt's own conversion takes them as numbers. "007"
    // is a number at this level; keeping it as text is left to the export, as the next test shows.
    const struct { const char* text; bool ok; double value; } cases[] = {
        {"1234.5", true, 1234.5}, {" -0.25 ", true, -0.25}, {"+3", true, 3}, {"1e3", true, 1000},
        {"007", true, 7}, {"", false, 0}, {"12a", false, 0}, {"1,234.5", false, 0}, {"inf", false, 0},
        {"nan", false, 0}, {"二", false, 0}, {"2026/12/13", false, 0},
    };
    for (const auto& c : cases) {
        // Starts at a value that no case expects, so a call that reports success without storing a
        // result is noticed.
        double v = -99;
        EXPECT_EQ(parseSheetNumber(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST_F(GridExportTest, CodesWithLeadingZerosStayTextInNumberColumns)
{
    // One column is right-aligned and the other has the general alignment; in both, a text that
    // reads as a number is stored as one.
    auto g = makeGrid({"任务单编号\t金额", "00001103\t0.5", "1103\t0", " 007 \t08.50"}, 1,
                      {flexAlignRightCenter, flexAlignGeneral}, {1300, 1300});
    auto* f = configure(g.get(), "codes.xlsx");
    ui::press(f->okButton);
    const XlsxRead x = readXlsx(file("codes.xlsx"));
    ASSERT_TRUE(x.ok) << x.error.toStdString();
    // Row 5 is the first data row. A zero followed by another digit marks a code, so 00001103 and
    // 08.50 stay text, while 0.5 and a lone 0 are numbers. A code is stored exactly as it reads,
    // with the blanks of " 007 " too.
    const struct { const char* ref; bool number; const char* text; double value; } cases[] = {
        {"A5", false, "00001103", 0}, {"B5", true, "", 0.5}, {"A6", true, "", 1103},
        {"B6", true, "", 0},          {"A7", false, " 007 ", 0}, {"B7", false, "08.50", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(x.cells[c.ref].isNumber, c.number) << c.ref;
        if (c.number)
            EXPECT_DOUBLE_EQ(x.cells[c.ref].number, c.value) << c.ref;
        else
            EXPECT_EQ(x.text(c.ref), QString::fromUtf8(c.text)) << c.ref;
    }
}

TEST_F(GridExportTest, OneHeaderRowSheetLayout)
{
    // The data holds a code with leading zeros, a name with characters that have a meaning in XML,
    // a word in the amount column and an empty name.
    auto g = makeGrid({"编号\t名称\t金额", "0012\t水泵 A<型>\t1234.5", "0013\t阀门\t未定", "0014\t\t8"}, 1,
                      {flexAlignLeftCenter, flexAlignCenterCenter, flexAlignRightCenter}, {1000, 2450, 1300});
    auto* f = configure(g.get(), "out.xlsx");
    ui::press(f->okButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_TRUE(windowGone());

    const XlsxRead x = readXlsx(file("out.xlsx"));
    ASSERT_TRUE(x.ok) << x.error.toStdString();
    EXPECT_EQ(x.sheetNames, QStringList{"报修统计"});
    EXPECT_EQ(x.text("A1"), "报修统计");
    EXPECT_EQ(x.text("A2"), "");
    EXPECT_EQ(x.text("A3"), "打印日期：2026年12月13日");
    // The three title rows are each merged over the exported columns, here A to C.
    EXPECT_EQ(x.merges, (QStringList{"A1:C1", "A2:C2", "A3:C3"}));
    EXPECT_EQ(x.style("A1").fontSize, 18);
    EXPECT_EQ(x.style("A1").hAlign, "center");
    EXPECT_EQ(x.style("A3").fontSize, 10);
    EXPECT_EQ(x.style("A3").hAlign, "right");

    // Header in row 4, data from row 5; text columns keep leading zeros, right-aligned
    // columns become numbers with two decimals where the text is one.
    EXPECT_EQ(x.text("A4"), "编号");
    EXPECT_EQ(x.text("C4"), "金额");
    EXPECT_EQ(x.style("B4").hAlign, "center");
    EXPECT_EQ(x.text("A5"), "0012");
    EXPECT_FALSE(x.cells["A5"].isNumber);
    EXPECT_EQ(x.style("A5").numberFormat, "@");
    EXPECT_EQ(x.text("B5"), "水泵 A<型>");
    EXPECT_EQ(x.style("B5").numberFormat, "@");
    EXPECT_TRUE(x.cells["C5"].isNumber);
    EXPECT_DOUBLE_EQ(x.cells["C5"].number, 1234.5);
    EXPECT_EQ(x.style("C5").numberFormat, "0.00_ ");
    EXPECT_EQ(x.text("C6"), "未定");
    EXPECT_FALSE(x.cells["C6"].isNumber);
    // Three title rows, one header row and three data rows make seven.
    EXPECT_EQ(x.lastRow, 7);
    for (const char* ref : {"A4", "C4", "A5", "C6", "B7", "C7"}) {
        EXPECT_TRUE(x.style(ref).border) << ref;
        EXPECT_EQ(x.style(ref).fontSize, 10.5) << ref;
    }
    // B7 is the empty name of 0014. It must be stored all the same, as a cell left out would leave
    // a gap in the table's lines.
    EXPECT_TRUE(x.has("B7")) << "an empty cell keeps its borders";
    EXPECT_EQ(x.style("A5").hAlign, "");

    // Widths: twips / 100 (the file stores them with the sheet's cell padding added).
    const double want[] = {10.0, 24.5, 13.0};
    // The stored width may exceed the wanted one by less than a character: 2450 twips give 24.5,
    // and anything below 25.5 passes.
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(x.widths.value(c), want[c]) << c;
        EXPECT_LT(x.widths.value(c), want[c] + 1) << c;
    }
}

TEST_F(GridExportTest, TwoHeaderRowsMergeAcrossAndDown)
{
    // Equal neighbours in the upper header row are to merge across, as 费用 does, and a text that is
    // the same in both rows is to merge down, as 编号 and 日期 do. 备注 over 说明 differs and stays two
    // cells.
    auto g = makeGrid({"编号\t费用\t费用\t备注\t日期", "编号\t人工\t材料\t说明\t日期", "A1\t10\t20\tx\t2026/12/01"}, 2,
                      {flexAlignLeftCenter, flexAlignRightCenter, flexAlignRightCenter, flexAlignLeftCenter,
                       flexAlignLeftCenter},
                      {900, 900, 900, 900, 1500});
    auto* f = configure(g.get(), "two.xlsx");
    // The chooser names a column by both header rows where they differ.
    EXPECT_EQ(f->columnGrid->TextMatrix(0, 0), "编号");
    EXPECT_EQ(f->columnGrid->TextMatrix(0, 1), "费用(人工)");
    EXPECT_EQ(f->columnGrid->TextMatrix(0, 3), "备注(说明)");
    ui::press(f->okButton);
    EXPECT_TRUE(windowGone());

    const XlsxRead x = readXlsx(file("two.xlsx"));
    ASSERT_TRUE(x.ok);
    // The order counts in this comparison: title rows first, then merges across, then merges down.
    EXPECT_EQ(x.merges, (QStringList{"A1:E1", "A2:E2", "A3:E3", "B4:C4", "A4:A5", "E4:E5"}));
    EXPECT_EQ(x.text("A4"), "编号");
    // Only the first cell of a merged range carries the text; the others stay empty.
    EXPECT_EQ(x.text("A5"), "");
    EXPECT_EQ(x.text("B4"), "费用");
    EXPECT_EQ(x.text("C4"), "");
    EXPECT_EQ(x.text("B5"), "人工");
    EXPECT_EQ(x.text("C5"), "材料");
    EXPECT_EQ(x.text("D4"), "备注");
    EXPECT_EQ(x.text("D5"), "说明");
    EXPECT_TRUE(x.style("C4").border) << "cells inside a merged header keep their borders";
    // With two header rows the data starts at row 6.
    EXPECT_DOUBLE_EQ(x.cells["C6"].number, 20);
}

TEST_F(GridExportTest, ChooserDecidesTheColumns)
{
    // The second column has data but no header text.
    auto g = makeGrid({"编号\t\t名称\t金额", "01\thidden\t甲\t5"}, 1,
                      {flexAlignLeftCenter, flexAlignLeftCenter, flexAlignLeftCenter, flexAlignRightCenter},
                      {800, 800, 800, 800});
    auto* f = configure(g.get(), "cols.xlsx");
    // A column without a header is neither offered nor exported.
    EXPECT_EQ(f->columnGrid->ColWidth(1), 0);
    EXPECT_EQ(f->columnGrid->TextMatrix(1, 1), "");
    // These are the source grid's column numbers, so the column without a header leaves a gap at
    // 1.
    EXPECT_EQ(f->chosenColumns(), (QVector<int>{0, 2, 3}));
    EXPECT_GT(f->columnGrid->ColWidth(0), 90);
    // A double click clears a mark, a click sets it again; "名称" stays cleared.
    ui::doubleClickCell(f->columnGrid, 1, 2);
    EXPECT_EQ(f->columnGrid->TextMatrix(1, 2), "");
    ui::doubleClickCell(f->columnGrid, 1, 0);
    EXPECT_EQ(f->columnGrid->TextMatrix(1, 0), "");
    ui::clickCell(f->columnGrid, 1, 0);
    EXPECT_EQ(f->columnGrid->ColAlignment(0), flexAlignCenterCenter);
    ui::press(f->okButton);
    const XlsxRead x = readXlsx(file("cols.xlsx"));
    ASSERT_TRUE(x.ok);
    EXPECT_EQ(x.text("A4"), "编号");
    // 金额 is column 3 of the source but lands in B, because columns left out take up no room in the
    // sheet.
    EXPECT_EQ(x.text("B4"), "金额");
    EXPECT_FALSE(x.has("C4"));
    // The title is merged over the two columns written, not over the four of the source.
    EXPECT_EQ(x.merges.first(), "A1:B1");
}

TEST_F(GridExportTest, OneMessagePerCause)
{
    auto g = makeGrid({"编号\t金额", "1\t2"}, 1, {flexAlignLeftCenter, flexAlignRightCenter}, {800, 800});
    // Each case spoils one setting of an otherwise valid export, so the single message can only
    // come from that setting. The sheet name of 32 characters is one over the limit of 31.
    const struct {
        const char* name;
        std::function<void(ExportWindow*)> prepare;
        const char* message;
    } cases[] = {
        {"empty title", [](ExportWindow* f) { ui::replaceText(f->titleBox, ""); }, "请输入标题内容"},
        {"empty sheet name", [](ExportWindow* f) { ui::replaceText(f->sheetNameBox, ""); }, "请输入标题内容"},
        {"no file name", [](ExportWindow* f) { ui::replaceText(f->fileBox, "  "); }, "请确定输出的文件名"},
        {"nothing marked",
         [](ExportWindow* f) {
             // Both columns are marked at the start, so each needs its double click to leave none.
             for (int c = 0; c < 2; ++c)
                 ui::doubleClickCell(f->columnGrid, 1, c);
         },
         "请选择要输出的列：在列下打“√”"},
        {"sheet name too long", [](ExportWindow* f) { ui::replaceText(f->sheetNameBox, QString(32, 'x')); },
         "输出到Execl失败: 工作表名称不能超过31个字符"},
        {"sheet name with a slash", [](ExportWindow* f) { ui::replaceText(f->sheetNameBox, "2026/12"); },
         "输出到Execl失败: 工作表名称不能包含以下字符：[ ] : * ? / \\"},
        {"missing folder", [this](ExportWindow* f) { ui::replaceText(f->fileBox, file("nowhere/out.xlsx")); },
         "输出到Execl失败: 文件夹不存在："},
    };
    for (const auto& c : cases) {
        // Cleared for each case, as the count below must cover this press alone.
        dialogs->clear();
        auto* f = configure(g.get(), "msg.xlsx");
        c.prepare(f);
        ui::press(f->okButton);
        ASSERT_EQ(dialogs->messages.size(), 1) << c.name;
        // Only the beginning is compared, because the message about the folder goes on after the
        // colon.
        EXPECT_TRUE(dialogs->last().startsWith(QString::fromUtf8(c.message))) << c.name << ": " << dialogs->last().toStdString();
        EXPECT_FALSE(QFile::exists(file("msg.xlsx"))) << c.name;
        EXPECT_FALSE(windowGone()) << c.name << ": the window stays open with its settings";
        f->Unload();
        // Called for its effect: it deletes the unloaded window, so that the next case starts with
        // a new one.
        windowGone();
    }
    // A refused export must leave no partial file behind; hidden files are looked at too.
    EXPECT_TRUE(QDir(dir->path()).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(GridExportTest, ExistingFileReplacedOnlyWhenTheUserAgrees)
{
    auto g = makeGrid({"编号", "1"}, 1, {flexAlignLeftCenter}, {800});
    QFile old(file("old.xlsx"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the user's own workbook");
    old.close();

    auto* f = configure(g.get(), "old.xlsx");
    // The answer has to be queued before the press, since the question is asked and answered while
    // the press is being handled.
    dialogs->answers.enqueue(vbNo);
    ui::press(f->okButton);
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages[0].text.contains("已存在"));
    // The lowest three bits of the flags give the set of buttons; the mask drops the rest, such as
    // the icon.
    EXPECT_EQ(dialogs->messages[0].flags & 0x7, vbYesNo);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the user's own workbook"));
    old.close();
    // The window has to survive the refusal, because the second try below presses the same button
    // again.
    EXPECT_FALSE(windowGone());

    dialogs->answers.enqueue(vbYes);
    ui::press(f->okButton);
    // Two in all, one question for each press, as the list was not cleared in between.
    EXPECT_EQ(dialogs->messages.size(), 2);
    EXPECT_TRUE(windowGone());
    const XlsxRead x = readXlsx(file("old.xlsx"));
    ASSERT_TRUE(x.ok);
    EXPECT_EQ(x.text("A5"), "1");
}

TEST_F(GridExportTest, OldWorkbookNameBecomesXlsx)
{
    auto g = makeGrid({"编号", "1"}, 1, {flexAlignLeftCenter}, {800});
    // An .xls ending is replaced whatever its case, .xlsx is kept, and any other name gets .xlsx
    // added, so e.txt becomes e.txt.xlsx and keeps its own ending.
    const struct { const char* typed; const char* written; } cases[] = {
        {"a.xls", "a.xlsx"}, {"b.XLS", "b.xlsx"}, {"c.xlsx", "c.xlsx"}, {"d", "d.xlsx"}, {"e.txt", "e.txt.xlsx"},
    };
    for (const auto& c : cases) {
        auto* f = configure(g.get(), c.typed);
        ui::press(f->okButton);
        EXPECT_TRUE(windowGone()) << c.typed;
        EXPECT_TRUE(readXlsx(file(c.written)).ok) << c.typed;
    }
    EXPECT_FALSE(QFile::exists(file("a.xls")));

    // A bare name lands in the program folder, and the box shows where.
    auto* f = configure(g.get(), "x");
    // Replaces the full path that configure typed with a name that has no folder.
    ui::replaceText(f->fileBox, "月报.xls");
    ui::press(f->okButton);
    EXPECT_TRUE(readXlsx(AppPath() + "/月报.xlsx").ok);
}

TEST_F(GridExportTest, SourceClosedBeforeExport)
{
    auto g = makeGrid({"编号", "1"}, 1, {flexAlignLeftCenter}, {800});
    auto* f = configure(g.get(), "gone.xlsx");
    // Destroys the grid while the export window still refers to it. The export has to notice this
    // and report it instead of reading the grid.
    g.reset();
    ui::press(f->okButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"输出到Execl失败: 要输出的表格已关闭"});
}

TEST_F(GridExportTest, LongListStreamsEveryRow)
{
    const int n = 3000;
    // Starts with the header alone and is then enlarged, so the rows can be filled in a loop.
    auto g = makeGrid({"编号\t金额"}, 1, {flexAlignLeftCenter, flexAlignRightCenter}, {800, 800});
    g->setRows(n + 1);
    for (int r = 1; r <= n; ++r) {
        // Pads the number to six digits, so row 3000 reads 003000 and shows in the file that the
        // zeros were kept.
        g->setTextMatrix(r, 0, QString("%1").arg(r, 6, 10, QChar('0')));
        g->setTextMatrix(r, 1, QString::number(r * 0.5));
    }
    GridSheet s{g.get(), {0, 1}, "长表", "", "打印日期：", "长表"};
    QString error;
    // Calls the writing function directly, without the window, and passes the source columns 0 and
    // 1 in the sheet description.
    ASSERT_TRUE(writeGridWorkbook(file("long.xlsx"), s, &error)) << error.toStdString();
    const XlsxRead x = readXlsx(file("long.xlsx"));
    ASSERT_TRUE(x.ok);
    // Three title rows and one header row come on top of the 3000, so the last row is 3004, and
    // its amount is 3000 * 0.5 = 1500.
    EXPECT_EQ(x.lastRow, n + 4);
    EXPECT_EQ(x.text(RangeNom(0, n + 4)), "003000");
    EXPECT_DOUBLE_EQ(x.cells[RangeNom(1, n + 4)].number, 1500);
}

TEST(XlsxWriterTest, SheetNames)
{
    // 31 characters are allowed and 32 are not. An apostrophe is refused at either end but allowed
    // inside, as in 它's. "history" is refused because Excel reserves that name.
    const struct { QString name; bool ok; } cases[] = {
        {"报修统计", true}, {QString(31, 'a'), true}, {QString(32, 'a'), false}, {"", false}, {"  ", false},
        {"a[1]", false}, {"a:b", false}, {"a*", false}, {"a?", false}, {"a\\b", false}, {"'a", false},
        {"a'", false}, {"history", false}, {"它's", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XlsxWriter::sheetNameProblem(c.name).isEmpty(), c.ok) << c.name.toStdString();
}

TEST(XlsxWriterTest, StreamedRowsCannotBeRevisitedAndMergesMayNotOverlap)
{
    QTemporaryDir d;
    XlsxWriter w;
    ASSERT_TRUE(w.open(d.filePath("w.xlsx"), {true}));
    ASSERT_TRUE(w.addSheet("S"));
    EXPECT_TRUE(w.writeText(0, 0, u"a"));
    EXPECT_TRUE(w.writeText(1, 0, u"b"));
    // Row and column both count from 0, so this is B1. Writing A2 has already moved on to the
    // second row, and a row left behind takes no more cells.
    EXPECT_FALSE(w.writeText(0, 1, u"late"));
    EXPECT_TRUE(w.markMerged(0, 0, 1, 0)) << "a merge may reach back over streamed rows";
    // Would cover A2 to C2, but A2 already belongs to the merge above.
    EXPECT_FALSE(w.markMerged(1, 0, 1, 2));
    // A merge needs more than one cell.
    EXPECT_FALSE(w.markMerged(3, 3, 3, 3));
    // Rows count from 0, so maxRows itself is the first one past the end.
    EXPECT_FALSE(w.writeNumber(XlsxWriter::maxRows, 0, 1));
    // The refused calls must not spoil the file: closing still succeeds and the accepted cells are
    // in it.
    ASSERT_TRUE(w.close()) << w.errorText().toStdString();
    const XlsxRead x = readXlsx(d.filePath("w.xlsx"));
    EXPECT_EQ(x.merges, QStringList{"A1:A2"});
    EXPECT_EQ(x.text("A2"), "b");
    EXPECT_FALSE(x.has("B1"));
}

TEST(XlsxWriterTest, DiscardLeavesTheTargetAlone)
{
    QTemporaryDir d;
    const QString target = d.filePath("keep.xlsx");
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    {
        // The writer leaves this block without being closed, which has to discard what it wrote.
        XlsxWriter w;
        ASSERT_TRUE(w.open(target));
        ASSERT_TRUE(w.addSheet("S"));
        w.writeText(0, 0, u"new");
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    // Counts hidden files too, so a temporary file left behind would make it two.
    EXPECT_EQ(QDir(d.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

} // namespace

// A long export tells in the status bar how many rows it has written as it goes, and leaves
// nothing of it there once done.
TEST_F(GridExportTest, ALongExportTellsTheRowsWrittenAsItGoes)
{
    QMainWindow main;
    main.show();
    QStringList said;
    // Connected before the export, so that each change of the message is recorded, the final
    // clearing included.
    QObject::connect(main.statusBar(), &QStatusBar::messageChanged, [&said](const QString& m) { said << m; });
    // Two and a half times 10000, the step between reports: the rows written are told at 10000 and
    // 20000, and the end brings an empty message instead of a third count.
    const int n = 25000;
    auto g = makeGrid({"编号\t名称"}, 1, {flexAlignLeftCenter, flexAlignLeftCenter}, {800, 800});
    g->setRows(n + 1);
    for (int r = 1; r <= n; ++r) {
        g->setTextMatrix(r, 0, QString::number(r));
        g->setTextMatrix(r, 1, "水泵");
    }
    auto* f = configure(g.get(), "long.xlsx");
    ui::press(f->okButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(said, (QStringList{"正在输出到Excel：已写 10000 行，共 25000 行", "正在输出到Excel：已写 20000 行，共 25000 行", ""}));
    EXPECT_EQ(main.statusBar()->currentMessage(), "");
    const XlsxRead x = readXlsx(file("long.xlsx"));
    ASSERT_TRUE(x.ok);
    EXPECT_EQ(x.lastRow, n + 4);
}

// The list's row numbers (序, 序号) are numbers in the sheet, shown whole; what is no row number
// in that column (a total's caption, a code with leading zeros) stays text as it reads.
TEST_F(GridExportTest, RowNumbersAreStoredAsNumbers)
{
    for (const char* header : {"序", "序号"}) {
        SCOPED_TRACE(header);
        // The number column is centred, and "合计" and "007" stand among its row numbers to show
        // that the header alone does not turn a text into a number.
        auto g = makeGrid({QString(header) + "\t名称", "1\t水泵", "2\t阀门", "10\t灯具", "合计\t", "007\t编码"}, 1,
                          {flexAlignCenterCenter, flexAlignLeftCenter}, {500, 2000});
        ui::press(configure(g.get(), "rows.xlsx")->okButton);
        ASSERT_TRUE(windowGone());
        const XlsxRead x = readXlsx(file("rows.xlsx"));
        ASSERT_TRUE(x.ok) << x.error.toStdString();
        EXPECT_EQ(x.text("A4"), header);
        EXPECT_FALSE(x.cells["A4"].isNumber);
        const struct { const char* ref; bool number; double value; const char* text; } cases[] = {
            {"A5", true, 1, ""}, {"A6", true, 2, ""}, {"A7", true, 10, ""}, {"A8", false, 0, "合计"},
            {"A9", false, 0, "007"}, {"B5", false, 0, "水泵"},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(x.cells[c.ref].isNumber, c.number) << c.ref;
            if (c.number) {
                EXPECT_DOUBLE_EQ(x.cells[c.ref].number, c.value) << c.ref;
                // The format without decimals shows row 1 as 1; the amounts' format, 0.00, would
                // show it as 1.00.
                EXPECT_EQ(x.style(c.ref).numberFormat, "0") << c.ref;
                EXPECT_EQ(x.style(c.ref).hAlign, "center") << c.ref;
                EXPECT_TRUE(x.style(c.ref).border) << c.ref;
            } else {
                EXPECT_EQ(x.text(c.ref), QString::fromUtf8(c.text)) << c.ref;
            }
        }
        dialogs->answers.enqueue(vbYes);   // the next round replaces the file
    }
}

#include "print_test_support.h"
#include "services/print_engine.h"
#include "support/db_fixture.h"
#include "support/printed_text.h"
#include <QFile>

using namespace printtest;

namespace {

double widthIn(Printer& p, const PrintItem& it, const QString& text)
{
    p.FontName = it.字体;
    p.FontSize = it.字号.isEmpty() ? 9 : it.字号.toDouble();
    p.FontBold = it.粗体;
    p.FontItalic = it.斜体;
    p.FontUnderline = it.下划线;
    p.FontStrikethru = it.删除线;
    return p.TextWidth(text);
}

QList<PrintOp> onPage(const QList<PrintOp>& ops, int page, PrintOp::Kind kind)
{
    QList<PrintOp> out;
    for (const PrintOp& op : ops)
        if (op.page == page && op.kind == kind)
            out << op;
    return out;
}

// Header band 30 mm, rows every 50 mm, bottom band 20 mm: on A4 portrait (284.3 mm printable)
// the band is 234 mm, so a page holds 4 rows.
PrintFormat listFormat()
{
    PrintFormat f;
    f.格式名称 = "测试";
    f.Sql = "SELECT 编号, 名称, 说明, 日期 FROM 测试单";
    f.LSql = "SELECT 单号, 品名, 金额, 备注 FROM 测试明细 ORDER BY ID";
    f.头部 = 30;
    f.列表 = 50;
    f.底部 = 20;
    return f;
}

}

class PrintEngineTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createDocumentTables();
    }
    // Prints the documents in one job and ends it.
    void printJob(const PrintFormat& f, const QList<PrintItem>& items, const QStringList& numbers)
    {
        PrintEngine engine(printer, f, items);
        for (const QString& no : numbers) {
            engine.打印(PrintCondition("编号", no), PrintCondition("单号", no));
            printer.NewPage();
        }
        printer.EndDoc();
    }
    Printer printer;
};

TEST(PrintArithmetic, RowsPerPageRoundsBandAndPitchToWholeMillimetres)
{
    const struct {
        double pageHeight, head, row, bottom;
        int rowsPerPage;
    } cases[] = {
        {287, 50, 8, 50, 22},     // 187 mm at 8 mm: 23 rows, the last 176 mm below the band's top
        {290, 20, 6.5, 20, 40},   // 6.5 rounds to 6: 41 rows, reaching into the bottom band
        {290, 20, 7.5, 20, 30},   // 7.5 rounds to 8: 31 rows
        {290, 20, 0, 20, 0},      // no pitch: one row a page
        {100, 40, 30, 40, -1},    // a row taller than the band: still one row a page
        {284.3, 30, 50, 20, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listRowsPerPage(c.pageHeight, c.head, c.row, c.bottom), c.rowsPerPage)
            << c.pageHeight << " " << c.head << " " << c.row << " " << c.bottom;
}

// A value of a print query as its field shows it without a format: every digit a stored amount
// holds, never an exponent form or a double's rounding of a longer decimal.
TEST(PrintValues, StoredAmountsPrintEveryDigit)
{
    const struct {
        QVariant value;
        const char* printed;
    } cases[] = {
        {QVariant(QString("9999999999999.9999")), "9999999999999.9999"},
        {123456789012345.67, "123456789012345.67"},
        {1e15, "1000000000000000"},
        {12.5, "12.5"},
        {0.1 + 0.2, "0.3"},
        {0.0, "0"},
        {QVariant(QMetaType(QMetaType::Double)), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printValueText(c.value).toStdString(), c.printed);
}

TEST_F(PrintEngineTest, ListRowsRunOnAcrossPagesWithHeaderAndBottomOnEveryPage)
{
    const double pageHeight = printer.ScaleHeight();
    ASSERT_NEAR(pageHeight, 284.3, 0.01);
    const QList<PrintItem> items = {
        item("文字", 5, 10, 40, 0, "表头"),
        item("页码", 5, 100, 10, 0, {}, "0"),
        item("页数", 5, 120, 10, 0, {}, "0"),
        item("底部文字", 5, 10, 40, 0, "表尾"),
        item("序号", 2, 10, 10, 0, {}, "0"),
        item("列表字段", 2, 30, 40, 0, "品名"),
        line("列表线段", 50, 0, 50, 1),    // vertical: L = W
        line("列表线段", 0, 1, 190, 1),    // horizontal, 1 mm below each row's top
    };
    const struct {
        int rows;
        int pages;
    } cases[] = {{0, 1}, {1, 1}, {4, 1}, {5, 2}, {9, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        const QString no = QString("N%1").arg(c.rows);
        addDocument(no, "单据", c.rows);
        printJob(listFormat(), items, {no});
        const QList<PrintOp> ops = opsOfJob(printer, printer.jobCount());
        EXPECT_EQ(printer.pagesOutput(), c.pages);   // no empty last page
        for (int page = 1; page <= c.pages; ++page) {
            SCOPED_TRACE(page);
            const QList<PrintOp> texts = onPage(ops, page, PrintOp::Text);
            auto at = [&](const QString& text) {
                for (const PrintOp& op : texts)
                    if (op.text == text)
                        return op.pos;
                return QPointF(-1, -1);
            };
            EXPECT_EQ(at("表头"), QPointF(10, 5));
            EXPECT_NEAR(at("表尾").y(), pageHeight - 20 + 5, 1e-9);
            EXPECT_EQ(at(QString::number(page)), QPointF(100, 5));
            int counts = 0;
            for (const PrintOp& op : texts)
                counts += op.text == QString::number(c.pages) && op.pos == QPointF(120, 5);
            EXPECT_EQ(counts, 1);
            // The rows of this page, numbered across pages, one every 50 mm below the header band.
            const int first = (page - 1) * 4;
            const int last = qMin(c.rows, page * 4);
            for (int r = first; r < last; ++r) {
                const QString name = QString("单据第%1项").arg(r + 1);
                EXPECT_EQ(at(name), QPointF(30, 30 + 2 + (r - first) * 50.0)) << name.toStdString();
            }
            const QList<PrintOp> lines = onPage(ops, page, PrintOp::Line);
            // The column line runs down the whole band on every page, then one rule per row.
            ASSERT_EQ(lines.size(), 1 + (last - first));
            EXPECT_EQ(lines[0].pos, QPointF(50, 30));
            EXPECT_NEAR(lines[0].end.y(), pageHeight - 20, 1e-9);
            for (int r = first; r < last; ++r)
                EXPECT_EQ(lines[1 + r - first].pos, QPointF(0, 30 + (r - first) * 50.0 + 1));
        }
        EXPECT_TRUE(onPage(ops, c.pages + 1, PrintOp::Text).isEmpty());
    }
}

TEST_F(PrintEngineTest, RunningNumbersNumbersAndAlignment)
{
    addDocument("A1", "单据", 7, 12.5);
    PrintFormat f = listFormat();
    f.列表 = 8;   // all seven rows on one page
    PrintItem padded = item("序号", 0, 10, 10, 0, {}, "000");
    PrintItem plainRight = item("序号", 0, 30, 20, 0, {}, {}, 1);
    plainRight.字号 = "14";
    PrintItem amount = item("列表字段", 0, 60, 30, 0, "金额", "0.00", 2);
    PrintItem pageRight = item("页码", 5, 150, 20, 0, {}, {}, 1);
    PrintItem pageDigits = item("页码", 12, 150, 20, 0, {}, "0", 1);
    printJob(f, {padded, plainRight, amount, pageRight, pageDigits}, {"A1"});
    const QList<PrintOp> ops = opsOfJob(printer, printer.jobCount());

    ASSERT_EQ(textsWith(ops, "007").size(), 1);
    EXPECT_DOUBLE_EQ(textsWith(ops, "007")[0].pos.y(), 30 + 6 * 8.0);
    // Without a pattern a number prints after the place of its sign, and alignment measures
    // only the digits: the digits end one blank right of the box.
    ASSERT_EQ(textsWith(ops, " 7").size(), 1);
    const PrintOp seven = textsWith(ops, " 7")[0];
    EXPECT_NEAR(seven.pos.x(), 50 - widthIn(printer, plainRight, "7"), 1e-9);
    EXPECT_EQ(seven.fontSize, 14);   // a list item prints in its own font
    ASSERT_EQ(textsWith(ops, "12.50").size(), 7);
    EXPECT_NEAR(textsWith(ops, "12.50")[0].pos.x(), 60 + (30 - widthIn(printer, amount, "12.50")) / 2, 1e-9);
    ASSERT_EQ(textsWith(ops, " 1").size(), 2);   // the page number, then the first row's number
    EXPECT_NEAR(textsWith(ops, " 1")[0].pos.x(), 170 - widthIn(printer, pageRight, "1"), 1e-9);
    ASSERT_EQ(textsWith(ops, "1").size(), 1);
    EXPECT_NEAR(textsWith(ops, "1")[0].pos.x(), 170 - widthIn(printer, pageDigits, "1"), 1e-9);
}

TEST_F(PrintEngineTest, TotalsAndCapitalsCoverAllRowsOnEveryPage)
{
    exec("INSERT INTO 测试单 (编号, 名称) VALUES ('T1', '合计单');\n"
         "INSERT INTO 测试明细 (单号, 品名, 金额) VALUES ('T1', 'a', 1000);\n"
         "INSERT INTO 测试明细 (单号, 品名, 金额) VALUES ('T1', 'b', 234.5);\n"
         "INSERT INTO 测试明细 (单号, 品名, 金额) VALUES ('T1', 'c', NULL);\n"
         "INSERT INTO 测试明细 (单号, 品名, 金额) VALUES ('T1', 'd', 0);\n"
         "INSERT INTO 测试明细 (单号, 品名, 金额) VALUES ('T1', 'e', 0);\n"
         "INSERT INTO 测试单 (编号, 名称) VALUES ('T2', '小数');\n"
         "INSERT INTO 测试明细 (单号, 品名, 金额) VALUES ('T2', 'a', 0.1);\n"
         "INSERT INTO 测试明细 (单号, 品名, 金额) VALUES ('T2', 'b', 0.2);\n");
    const QList<PrintItem> items = {
        item("合计", 5, 10, 30, 0, "金额", "0.00", 1),
        item("合计", 12, 10, 30, 0, "金额"),
        item("大写", 5, 60, 100, 0, "金额"),
        item("底部合计", 2, 10, 30, 0, "金额", "#,##0.00"),
        item("底部大写", 2, 60, 100, 0, "金额"),
        item("合计", 20, 10, 30, 0, {}),   // no column: prints nothing
        item("列表字段", 2, 10, 40, 0, "品名"),
    };
    printJob(listFormat(), items, {"T1", "T2"});
    const QList<PrintOp> ops = opsOfJob(printer, printer.jobCount());
    const double bottomY = printer.ScaleHeight() - 20 + 2;
    // T1 has five rows: two pages, the same totals on both.
    for (int page : {1, 2}) {
        SCOPED_TRACE(page);
        QStringList texts;
        for (const PrintOp& op : onPage(ops, page, PrintOp::Text))
            texts << op.text;
        EXPECT_EQ(texts.count("1234.50"), 1);
        EXPECT_EQ(texts.count(" 1234.5"), 1);
        EXPECT_EQ(texts.count("壹仟贰佰叁拾肆圆伍角"), 2);
        EXPECT_EQ(texts.count("1,234.50"), 1);
    }
    for (const PrintOp& op : textsWith(ops, "1,234.50"))
        EXPECT_DOUBLE_EQ(op.pos.y(), bottomY);
    // T2 on page 3: the sum of 0.1 and 0.2 is 0.3, also in capitals.
    QStringList third;
    for (const PrintOp& op : onPage(ops, 3, PrintOp::Text))
        third << op.text;
    EXPECT_TRUE(third.contains("0.30"));
    EXPECT_TRUE(third.contains(" 0.3"));
    EXPECT_EQ(third.count("叁角"), 2);
    EXPECT_EQ(printer.pagesOutput(), 3);
}

// The capitals of a total read every digit the rows hold: 9999999999999.9998 and 0.0001 are
// 9999999999999.9999, not the ten trillion a double makes of it.
TEST_F(PrintEngineTest, CapitalsOfATotalReadEveryStoredDigit)
{
    exec("INSERT INTO 测试单 (编号, 名称) VALUES ('M1', '大额');\n"
         "INSERT INTO 测试明细 (单号, 品名, 金额) VALUES ('M1', 'a', 9999999999999.9998);\n"
         "INSERT INTO 测试明细 (单号, 品名, 金额) VALUES ('M1', 'b', 0.0001);");
    printJob(listFormat(), {item("大写", 12, 10, 150, 0, "金额")}, {"M1"});
    QStringList texts;
    for (const PrintOp& op : onPage(opsOfJob(printer, printer.jobCount()), 1, PrintOp::Text))
        texts << op.text;
    // The embedded database keeps the double nearest to the first amount: ten trillion.
    const QString capitals = testingOnPostgres() ? "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分玖厘玖毫"
                                                 : "壹拾万亿圆零壹毫";
    EXPECT_TRUE(texts.contains(capitals)) << texts.join("|").toStdString();
}

TEST_F(PrintEngineTest, ATotalBelowZeroPrintsNoCapitals)
{
    // The capitals have no sign: a refund of 20 must not read as a charge of 贰拾圆整.
    exec("INSERT INTO 测试单 (编号, 名称) VALUES ('R1', '退款');\n"
         "INSERT INTO 测试明细 (单号, 品名, 金额) VALUES ('R1', 'a', -20);");
    printJob(listFormat(), {item("合计", 5, 10, 30, 0, "金额", "0.00"), item("大写", 12, 10, 100, 0, "金额")}, {"R1"});
    QStringList texts;
    for (const PrintOp& op : onPage(opsOfJob(printer, printer.jobCount()), 1, PrintOp::Text))
        texts << op.text;
    EXPECT_TRUE(texts.contains("-20.00"));
    EXPECT_FALSE(texts.join("|").contains("贰拾")) << texts.join("|").toStdString();
}

TEST_F(PrintEngineTest, TotalsWithoutListFieldsPrintNoBandAndOnePage)
{
    addDocument("S1", "单据", 9, 5);
    const QList<PrintItem> items = {item("合计", 5, 10, 30, 0, "金额", "0.00"), line("列表线段", 50, 0, 50, 1),
                                    item("列表字段", 2, 10, 40, 0, {})};
    printJob(listFormat(), items, {"S1"});
    const QList<PrintOp> ops = opsOfJob(printer, printer.jobCount());
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops[0].text, "45.00");
    EXPECT_EQ(printer.pagesOutput(), 1);
}

TEST_F(PrintEngineTest, ListFieldsWithoutListQueryStillRuleTheBand)
{
    addDocument("E1", "单据", 3);
    PrintFormat f = listFormat();
    f.LSql.clear();
    printJob(f, {item("列表字段", 2, 10, 40, 0, "品名"), line("列表线段", 50, 0, 50, 1), item("页数", 5, 10, 10)}, {"E1"});
    const QList<PrintOp> ops = opsOfJob(printer, printer.jobCount());
    ASSERT_EQ(ops.size(), 2);
    EXPECT_EQ(ops[0].text, " 1");
    EXPECT_EQ(ops[1].kind, PrintOp::Line);
}

TEST_F(PrintEngineTest, HeaderWithoutRowPrintsNothing)
{
    addDocument("H1", "单据", 2);
    PrintEngine engine(printer, listFormat(), {item("字段", 5, 10, 40, 0, "名称"), item("文字", 10, 10, 40, 0, "固定"),
                                               item("列表字段", 2, 10, 40, 0, "品名")});
    EXPECT_FALSE(engine.打印(PrintCondition("编号", "nothing"), PrintCondition("单号", "H1")));
    printer.NewPage();
    printer.EndDoc();
    EXPECT_TRUE(printer.ops().isEmpty());
    EXPECT_EQ(printer.jobCount(), 0);
    EXPECT_TRUE(printer.outputFile().isEmpty());
}

TEST_F(PrintEngineTest, FieldsFormatsAndWrapping)
{
    gConn.insert("测试单", {{"编号", "W1"}, {"名称", "名"}, {"日期", QDateTime(QDate(2026, 12, 1), QTime(8, 30))},
                            {"说明", QString("一二三四五六七八九十甲乙丙丁戊\r\n\r\n己庚")}});
    PrintItem wrapped = item("字段", 40, 20, 20, 0, "说明");
    wrapped.换行 = true;
    wrapped.行间距 = 1.5;
    const QList<PrintItem> items = {item("字段", 5, 10, 40, 0, "日期", "yyyy年mm月dd日"), item("字段", 12, 10, 40, 0, "日期"),
                                    item("底部字段", 5, 10, 40, 0, "名称"), wrapped,
                                    item("字段", 20, 10, 40, 0, {}), item("字段", 25, 10, 40, 0, "名称")};
    printJob(listFormat(), items, {"W1"});
    const QList<PrintOp> ops = opsOfJob(printer, printer.jobCount());
    EXPECT_EQ(textsWith(ops, "2026年12月01日").size(), 1);
    EXPECT_EQ(textsWith(ops, "2026-12-01 08:30:00").size(), 1);
    for (const PrintOp& op : ops)
        EXPECT_NE(op.pos.y(), 20) << "a field without a column prints nothing";
    ASSERT_EQ(textsWith(ops, "名").size(), 2);
    EXPECT_NEAR(textsWith(ops, "名")[0].pos.y(), printer.ScaleHeight() - 20 + 5, 1e-9);

    // Wrapped pieces: each full piece includes the character that reached the width.
    QList<PrintOp> pieces;
    for (const PrintOp& op : ops)
        if (op.pos.x() == 20 && op.pos.y() >= 40)
            pieces << op;
    ASSERT_GE(pieces.size(), 3);
    QString joined;
    for (const PrintOp& op : pieces)
        joined += op.text;
    EXPECT_EQ(joined, "一二三四五六七八九十甲乙丙丁戊己庚");
    widthIn(printer, wrapped, "");
    const double step = printer.TextHeight("的") * 1.5;
    for (int i = 0; i + 1 < pieces.size() - 1; ++i) {
        EXPECT_GE(widthIn(printer, wrapped, pieces[i].text), 20);
        EXPECT_LT(widthIn(printer, wrapped, pieces[i].text.chopped(1)), 20);
        EXPECT_NEAR(pieces[i + 1].pos.y() - pieces[i].pos.y(), step, 1e-9);
    }
    // The empty source line leaves one blank line before the last part (and a full piece
    // ending its line leaves one more).
    const PrintOp last = pieces.last();
    EXPECT_EQ(last.text, "己庚");
    const int lastFullLine = pieces.size() - 2;
    const bool endedFull = widthIn(printer, wrapped, pieces[lastFullLine].text) >= 20;
    EXPECT_NEAR(last.pos.y() - pieces[lastFullLine].pos.y(), step * (endedFull ? 3 : 2), 1e-9);
}

TEST_F(PrintEngineTest, LinesTakeStoredStylesAndUnusableOnesDrawSolidOnePixel)
{
    addDocument("L1", "单据", 1);
    const QList<PrintItem> items = {
        line("线段", 0, 10, 100, 10, "3", "1"),       // dot, 4 pixels
        line("线段", 0, 20, 100, 25, "", ""),          // no style, no width
        line("线段", 0, 30, 100, 30, "9", "0.1"),      // unknown style, width rounds to 0
        line("底部线段", 0, 2, 100, 2, "2", "2"),      // dash, 8 pixels, in the bottom band
        line("列表线段", 10, 0, 60, 5, "1", "1"),      // slanted: no list line
        line("列表线段", 70, 3, 70, 3, "1", "1"),      // a point: a column line
        item("列表字段", 2, 10, 40, 0, "品名"),
    };
    printJob(listFormat(), items, {"L1"});
    QList<PrintOp> lines;
    for (const PrintOp& op : opsOfJob(printer, printer.jobCount()))
        if (op.kind == PrintOp::Line)
            lines << op;
    const double h = printer.ScaleHeight();
    ASSERT_EQ(lines.size(), 5);
    const struct {
        QPointF from, to;
        int style, width;
    } expected[] = {
        {{0, 10}, {100, 10}, 2, 4},
        {{0, 20}, {100, 25}, 0, 1},
        {{0, 30}, {100, 30}, 0, 1},
        {{0, h - 20 + 2}, {100, h - 20 + 2}, 1, 8},
        {{70, 30}, {70, h - 20}, 0, 4},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(lines[i].pos.x(), expected[i].from.x(), 1e-9);
        EXPECT_NEAR(lines[i].pos.y(), expected[i].from.y(), 1e-9);
        EXPECT_NEAR(lines[i].end.x(), expected[i].to.x(), 1e-9);
        EXPECT_NEAR(lines[i].end.y(), expected[i].to.y(), 1e-9);
        EXPECT_EQ(lines[i].drawStyle, expected[i].style);
        EXPECT_EQ(lines[i].drawWidth, expected[i].width);
    }
}

TEST(PrintPicture, ColourNumbersBecomePixels)
{
    // Rows end with a blank after each number; the last two pieces are never drawn.
    const QImage img = 显示图片("255 0 \r\n-1 65280 \r\n\r\n", 30, 30);
    ASSERT_EQ(img.size(), QSize(2, 2));
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(0, 1), qRgb(255, 255, 255));   // untouched
    EXPECT_EQ(img.pixel(1, 1), qRgb(0, 255, 0));
    // Three rows without a closing line break: only the first is drawn; a number without
    // a blank after it is not drawn either.
    const QImage three = 显示图片("16711680 16711680\r\n255 255 \r\n255 255 ", 45, 45);
    EXPECT_EQ(three.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(three.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(three.pixel(0, 1), qRgb(255, 255, 255));
    // Numbers outside the picture's size are dropped; no size, no picture.
    EXPECT_EQ(显示图片("0 0 0 \n\n\n", 15, 15).size(), QSize(1, 1));
    EXPECT_TRUE(显示图片("0 \n\n", 0, 15).isNull());
}

TEST_F(PrintEngineTest, PicturesPrintAtTheirSizeInTheirBand)
{
    addDocument("P1", "单据", 0);
    printJob(listFormat(),
             {item("图片", 4, 10, 1440, 720, "255 255 \n255 255 \n\n"), item("底部图片", 3, 100, 720, 720, "0 \n\n")},
             {"P1"});
    const QList<PrintOp> ops = opsOfJob(printer, printer.jobCount());
    ASSERT_EQ(ops.size(), 2);
    EXPECT_EQ(ops[0].kind, PrintOp::Picture);
    EXPECT_EQ(ops[0].pos, QPointF(10, 4));
    EXPECT_NEAR(ops[0].size.width(), 25.4, 1e-9);   // 1440 twips is one inch
    EXPECT_NEAR(ops[0].size.height(), 12.7, 1e-9);
    EXPECT_NEAR(ops[1].pos.y(), printer.ScaleHeight() - 20 + 3, 1e-9);
}

TEST_F(PrintEngineTest, UnusableFormatsAndConditionsAreRefused)
{
    addDocument("X1", "单据", 2);
    PrintFormat deleting = listFormat();
    deleting.Sql = "DELETE FROM 测试单";
    PrintFormat twoStatements = listFormat();
    twoStatements.LSql = "SELECT 品名 FROM 测试明细; DELETE FROM 测试明细";
    PrintFormat missingTable = listFormat();
    missingTable.LSql = "SELECT 品名 FROM 没有这个表";
    PrintItem badSize = item("文字", 5, 10, 40, 0, "x");
    badSize.字号 = "大";
    const struct {
        const char* name;
        PrintFormat format;
        QList<PrintItem> items;
        PrintCondition header;
    } cases[] = {
        {"delete", deleting, {item("字段", 5, 10, 40, 0, "名称")}, PrintCondition("编号", "X1")},
        {"two statements", twoStatements, {item("列表字段", 5, 10, 40, 0, "品名")}, PrintCondition("编号", "X1")},
        {"missing column", listFormat(), {item("字段", 5, 10, 40, 0, "没有")}, PrintCondition("编号", "X1")},
        {"missing list column", listFormat(), {item("列表字段", 5, 10, 40, 0, "没有")}, PrintCondition("编号", "X1")},
        {"font size", listFormat(), {badSize}, PrintCondition("编号", "X1")},
        {"total of text", listFormat(), {item("合计", 5, 10, 40, 0, "品名")}, PrintCondition("编号", "X1")},
        {"column name", listFormat(), {item("字段", 5, 10, 40, 0, "名称")}, PrintCondition("编号 = 编号 OR 1", "x")},
        // A table the query names and the database lacks: the format's query, not a passing trouble.
        {"missing table", missingTable, {item("列表字段", 5, 10, 40, 0, "品名")}, PrintCondition("编号", "X1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrintEngine engine(printer, c.format, c.items);
        EXPECT_THROW(engine.打印(c.header, PrintCondition("单号", "X1")), PrintError);
        printer.KillDoc();
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 测试单").toInt(), 1);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 测试明细").toInt(), 2);
}

TEST_F(PrintEngineTest, SeveralDocumentsInOneJobReadBackFromThePdf)
{
    addDocument("M1", "甲单", 5);
    addDocument("M3", "丙单", 2);
    const QList<PrintItem> items = {
        item("文字", 5, 10, 40, 0, "测试单据"),  item("字段", 5, 80, 40, 0, "名称"),
        item("页码", 12, 10, 10, 0, {}, "0"),    item("页数", 12, 30, 10, 0, {}, "0"),
        item("序号", 2, 10, 10, 0, {}, "00"),    item("列表字段", 2, 30, 60, 0, "品名"),
        item("底部文字", 5, 10, 40, 0, "底部说明"),
    };
    // The second document has no header row: it prints nothing and leaves no empty page.
    printJob(listFormat(), items, {"M1", "M2", "M3"});
    const QString file = printer.outputFile();
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(pdfPageCount(file), 3);
    const QStringList pages = pdfPages(file);
    ASSERT_EQ(pages.size(), 3);
    const struct {
        const char* name;
        QStringList rows;
        const char* pageNo;
        const char* pages;
    } expected[] = {
        {"甲单", {"01", "甲单第1项", "04", "甲单第4项"}, "1", "2"},
        {"甲单", {"05", "甲单第5项"}, "2", "2"},
        {"丙单", {"01", "丙单第1项", "02", "丙单第2项"}, "1", "1"},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString& text = pages[i];
        EXPECT_TRUE(text.contains("测试单据")) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected[i].name)));
        EXPECT_TRUE(text.contains("底部说明"));
        for (const QString& r : expected[i].rows)
            EXPECT_TRUE(text.contains(r)) << r.toStdString();
        // The page number and the page count stand on one line.
        EXPECT_TRUE(text.contains(QRegularExpression(QString("\\n\\s*%1\\s+%2\\s*\\n").arg(expected[i].pageNo, expected[i].pages))))
            << text.toStdString();
    }
    EXPECT_FALSE(pages[1].contains("甲单第4项"));
    // The bottom band stands below the list on the page.
    EXPECT_GT(pages[0].indexOf("底部说明"), pages[0].indexOf("甲单第4项"));
}

TEST_F(PrintEngineTest, LandscapePagesHoldFewerRows)
{
    addDocument("R1", "单据", 3);
    printer.Orientation = 2;
    const double h = printer.ScaleHeight();
    ASSERT_NEAR(h, 210 - 12.7, 0.01);
    // 147 mm between the bands at 50 mm a row: two rows a page.
    printJob(listFormat(), {item("列表字段", 2, 10, 40, 0, "品名")}, {"R1"});
    EXPECT_EQ(printer.pagesOutput(), 2);
    const QStringList size = pdfPageSize(printer.outputFile()).split(" x ");
    ASSERT_EQ(size.size(), 2);
    EXPECT_NEAR(size[0].toDouble(), 842, 1);   // A4 landscape in points
    EXPECT_NEAR(size[1].toDouble(), 595, 1);
}

// A format's document over two pages, in the fonts formats name: each page's text layer reads
// the texts drawn on it, codes with their digits.
TEST_F(PrintEngineTest, TheTextLayerReadsWhatEachPageShows)
{
    addDocument("LL-202612-000123", "B2车库LED灯管", 5);
    PrintItem number = item("字段", 5, 10, 60, 0, "编号");
    number.字体 = "黑体";
    number.粗体 = true;
    PrintItem name = item("字段", 12, 10, 80, 0, "名称");
    name.字体 = "Arial";
    PrintItem total = item("底部文字", 5, 10, 60, 0, "工程部 人工费 T8×2");
    total.字体 = "楷体";
    total.斜体 = true;
    printJob(listFormat(), {number, name, item("页码", 5, 100, 10, 0, {}, "0"), total, item("列表字段", 2, 30, 80, 0, "品名")},
             {"LL-202612-000123"});

    const QStringList drawn = printedtext::drawnTexts(printer.ops());
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_TRUE(drawn[0].contains("LL-202612-000123B2车库LED灯管")) << printedtext::shown(drawn);
    EXPECT_TRUE(drawn[1].contains("B2车库LED灯管第5项")) << printedtext::shown(drawn);
    EXPECT_EQ(printedtext::shown(printedtext::textLayer(printer.outputFile())), printedtext::shown(drawn));
}

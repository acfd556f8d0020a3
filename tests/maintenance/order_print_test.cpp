// The printed order sheet: what the screen shows, unsaved edits included, at the sheet's
// designed places, the several-line boxes wrapped to their width; read back from the PDF.
#include "order_fixture.h"
#include "services/print_test_support.h"
#include "support/printed_text.h"
#include "widgets/twips.h"
#include <QFile>

using namespace ordersheet;

namespace {
// The PDF's text comes back folded to compatibility forms ("：" as ":").
QString nfkc(const QString& s) { return s.normalized(QString::NormalizationForm_KC); }
}

TEST(OrderSheetWrap, LinesBreakAtParagraphsAndBeforeTheCharacterThatOverflows)
{
    // Every character 10 wide.
    const auto measure = [](const QString& s) { return 10.0 * s.size(); };
    struct Case {
        const char* text;
        double width;
        QStringList lines;
    };
    const Case cases[] = {
        {"", 50, {}},
        {"甲乙\r\n丙丁", 50, {"甲乙", "丙丁"}},
        {"甲\r\n\r\n乙", 50, {"甲", "", "乙"}},
        {"甲\n乙", 50, {"甲", "乙"}},
        {"一二三四五", 50, {"一二三四五"}},              // exactly the width: one line
        {"一二三四五六", 50, {"一二三四五", "六"}},      // one character over: it starts the next line
        {"一二三四五六七八九十一二", 50, {"一二三四五", "六七八九十", "一二"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapLines(QString::fromUtf8(c.text), c.width, measure), c.lines) << c.text;
}

TEST_F(OrderWindowTest, ThePrintedSheetIsTheSheetOnScreen)
{
    plan("YHJH01202612000001", "D01", 0, "2026年12月", {"EQ1"});
    orderstore::generate(gConn, "2026年12月");
    OrderWindow* w = open();
    clickRow(w, 0);
    EXPECT_FALSE(w->printButton->isEnabled()) << "printing needs the sheet open";
    ui::press(w->viewButton);
    // An edit not saved yet is printed as shown; a long line wraps inside its box.
    typeInto(w, Worker, "华力机电维保公司");
    const QString longLine = QString("检查水泵机械密封有无渗漏，").repeated(12);
    typeInto(w, Content, "第一段：停泵挂牌\n" + longLine);
    dialogs->printerAnswers.enqueue(false);   // a cancelled set-up still prints
    ui::press(w->printButton);

    const QString pdf = w->lastPrintFile();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(printtest::pdfPageCount(pdf), 1);
    const QString text = printtest::pdfPages(pdf).join('\n');
    for (const char* s : {"设备、设施养护任务单", "示范物业管理有限公司", "WBD000001", "1号生活水泵", "华力机电维保公司",
                          "YHJH01202612000001", "第一段：停泵挂牌", "维保内容及要求：", "销单日期：", "王建国"})
        EXPECT_TRUE(text.contains(nfkc(QString::fromUtf8(s)))) << s;
    EXPECT_EQ(orderstore::order(gConn, orderstore::monthOrders(gConn, "2026年12月")[0].id)->worker, "");

    // The long paragraph came out on several lines, none wider than its box, each starting
    // at the box's left edge.
    QString compact = text;
    compact.remove(QRegularExpression("\\s"));
    EXPECT_TRUE(compact.contains(nfkc(longLine))) << "no character lost in the wrap";
    int wrapped = 0;
    for (const QString& line : text.split('\n'))
        if (line.contains("机械密封"))
            ++wrapped;
    EXPECT_GE(wrapped, 2);

    // Screen and paper come from the one table: each box lies at its designed place on the
    // sheet, and each caption and single-line box prints there (millimetres from twips).
    const double mm = 25.4 / 1440;
    const auto near = [](const QPointF& a, const QPointF& b) { return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01; };
    const QList<PrintOp>& ops = w->lastPrintOps();
    for (const Caption& c : captions()) {
        SCOPED_TRACE(c.text);
        const auto printed = printtest::textsWith(ops, w->sheet->captions(c.index)->text());
        ASSERT_FALSE(printed.isEmpty());
        EXPECT_TRUE(near(printed.first().pos, QPointF(c.left * mm, c.top * mm)));
    }
    for (const Box& b : boxes()) {
        SCOPED_TRACE(b.index);
        EXPECT_EQ(w->sheet->box(b.index)->pos(), QPoint(widgets::px(w->sheet, int(b.left)), widgets::px(w->sheet, int(b.top))));
        if (b.multiLine || box(w, b.index).isEmpty())
            continue;
        const auto printed = printtest::textsWith(ops, box(w, b.index));
        ASSERT_FALSE(printed.isEmpty());
        EXPECT_TRUE(near(printed.first().pos, QPointF(b.left * mm, b.top * mm)));
    }
    // The first line of 维保内容 at the box's corner, the next one line lower at the same left.
    const auto first = printtest::textsWith(ops, "第一段：停泵挂牌");
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(near(first.first().pos, QPointF(210 * mm, 1890 * mm)));
    int lines = 0;
    for (const PrintOp& op : ops)
        if (op.kind == PrintOp::Text && op.text.startsWith(QStringLiteral("检查水泵")) && std::abs(op.pos.x() - 210 * mm) < 0.01) {
            EXPECT_GT(op.pos.y(), first.first().pos.y());
            EXPECT_LE(op.size.width(), 10965 * mm + 0.01);
            ++lines;
        }
    EXPECT_GE(lines, 1);
}

TEST_F(OrderWindowTest, TheTextLayerReadsWhatTheSheetShows)
{
    exec("UPDATE 设备 SET 名称 = 'B2车库1号生活水泵' WHERE 编号 = 'EQ1'");
    plan("YHJH01202612000001", "D01", 0, "2026年12月", {"EQ1"});
    orderstore::generate(gConn, "2026年12月");
    OrderWindow* w = open();
    clickRow(w, 0);
    ui::press(w->viewButton);
    typeInto(w, Content, "检查DN80闸阀、Y型过滤器，\n更换6205轴承，关好泵房门");
    ui::press(w->printButton);

    const QStringList drawn = printedtext::drawnTexts(w->lastPrintOps());
    ASSERT_EQ(drawn.size(), 1);
    for (const char* code : {"YHJH01202612000001", "WBD000001", "B2车库1号生活水泵", "检查DN80闸阀、Y型过滤器，", "更换6205轴承，关好泵房门"})
        EXPECT_TRUE(drawn[0].contains(QString::fromUtf8(code))) << code;
    EXPECT_EQ(printedtext::shown(printedtext::textLayer(w->lastPrintFile())), printedtext::shown(drawn));
}

// On the screen each caption of a one-line cell sits in the middle of its cell's height, clear
// of its rules: not on the bottom line, "设备设施名称" not against the rule at its right.
TEST_F(OrderWindowTest, CaptionsSitInTheMiddleOfTheirCellsClearOfTheRules)
{
    OrderWindow* w = openGeneratedOrder();
    ASSERT_TRUE(w->sheet->isVisible());
    const auto px = [w](double twips) { return widgets::px(w->sheet, int(twips)); };
    int placed = 0;
    for (const Caption& c : captions()) {
        const std::optional<Cell> cell = lineCell(c);
        if (!cell)
            continue;
        SCOPED_TRACE(c.text);
        const QRect label = w->sheet->captions(c.index)->geometry();
        // Between the rules (drawn at the cell's edges), clear of each.
        EXPECT_GT(label.left(), px(cell->left) + 1);
        EXPECT_LT(label.right(), px(cell->right) - 3);
        EXPECT_GT(label.top(), px(cell->top));
        EXPECT_LT(label.bottom(), px(cell->bottom));
        EXPECT_NEAR(label.center().y(), (px(cell->top) + px(cell->bottom)) / 2, 1);
        EXPECT_EQ(w->sheet->captions(c.index)->sizeHint().width(), label.width()) << "the caption whole";
        ++placed;
    }
    EXPECT_EQ(placed, 10);
}

// A 维保内容 of many lines prints inside its box, clear of 维保情况 below it, and uses the box's
// room before its font is made smaller: twenty lines close up and all print, the last ending at
// the box's foot; forty go down to the smallest font, and what then does not fit is cut with "…".
TEST_F(OrderWindowTest, AContentOfManyLinesPrintsInsideItsBox)
{
    plan("YHJH01202612000001", "D01", 0, "2026年12月", {"EQ1"});
    orderstore::generate(gConn, "2026年12月");
    OrderWindow* w = open();
    clickRow(w, 0);
    ui::press(w->viewButton);
    const double mm = 25.4 / 1440;
    double contentBottom = 0, resultTop = 1e9;
    for (const Box& b : boxes()) {
        if (b.index == Content)
            contentBottom = (b.top + b.height) * mm;
        if (b.index == Result)
            resultTop = b.top * mm;
    }
    EXPECT_LT(contentBottom, resultTop);
    for (const int count : {20, 40}) {
        SCOPED_TRACE(count);
        QStringList paragraphs;
        for (int i = 1; i <= count; ++i)
            paragraphs << QString("第%1项：检查水泵机械密封有无渗漏").arg(i);
        typeInto(w, Content, paragraphs.join('\n'));
        dialogs->printerAnswers.enqueue(true);
        ui::press(w->printButton);
        QList<PrintOp> lines;
        for (const PrintOp& op : w->lastPrintOps())
            if (op.kind == PrintOp::Text && op.text.startsWith(QStringLiteral("第")))
                lines << op;
        ASSERT_GE(lines.size(), 2);
        const double size = lines.first().fontSize;
        const double em = size * 25.4 / 72;
        const double pitch = lines[1].pos.y() - lines[0].pos.y();
        for (const PrintOp& op : lines) {
            EXPECT_LE(op.pos.y() + op.size.height(), contentBottom + 0.01) << op.text.toStdString();
            EXPECT_EQ(op.fontSize, size);
        }
        EXPECT_GE(pitch, em - 1e-6);   // closed up no further than the characters' height
        const PrintOp& last = lines.last();
        if (count == 20) {
            EXPECT_EQ(lines.size(), 20);
            EXPECT_GT(size, 5);
            EXPECT_NEAR(last.pos.y() + last.size.height(), contentBottom, 0.05);
            EXPECT_EQ(last.text, "第20项：检查水泵机械密封有无渗漏");
        } else {
            EXPECT_EQ(size, 5);
            EXPECT_NEAR(pitch, em, 1e-6);
            EXPECT_GT(last.pos.y() + pitch + last.size.height(), contentBottom);   // no room for one more
            EXPECT_TRUE(last.text.endsWith(QStringLiteral("…"))) << last.text.toStdString();
        }
        EXPECT_TRUE(nfkc(printtest::pdfPages(w->lastPrintFile()).join('\n')).contains(nfkc("第1项：检查水泵机械密封有无渗漏")));
    }
}

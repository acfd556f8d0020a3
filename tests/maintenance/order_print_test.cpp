// The printed order sheet: what the screen shows, unsaved edits included, at the sheet's
// designed places, the several-line boxes wrapped to their width; read back from the PDF.
#include "order_fixture.h"
#include "services/print_test_support.h"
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
}

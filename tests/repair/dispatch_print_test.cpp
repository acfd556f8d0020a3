#include "dispatch_fixture.h"
#include "ui_driver.h"
#include "repair/task_sheet_print_window.h"
#include "services/print_dialog.h"
#include "support/printed_text.h"
#include <QComboBox>
#include <QListWidget>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>

using testorders::at;

namespace {

class DispatchPrintTest : public DispatchTest {
protected:
    // Prints the sheet the dispatch window filled and reads the page back as laid-out text.
    QStringList printedLines()
    {
        auto* sheet = Forms::instance<TaskSheetPrintWindow>();
        EXPECT_NE(sheet, nullptr);
        if (!sheet || !sheet->printSheet())
            return {};
        QProcess p;
        p.start("pdftotext", {"-layout", sheet->lastOutputFile(), "-"});
        EXPECT_TRUE(p.waitForFinished(20000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        return text.split(QChar(10));
    }
    struct Pos {
        int line = -1;
        int col = -1;
    };
    // Where a text first stands on the page from a text line on (-1 when nowhere).
    static Pos find(const QStringList& lines, const QString& text, int from = 0)
    {
        for (int i = qMax(0, from); i < lines.size(); ++i) {
            const int c = int(lines[i].indexOf(text));
            if (c >= 0)
                return {i, c};
        }
        return {};
    }
};

}

TEST_F(DispatchPrintTest, FixedSheetCarriesTheEditorsValuesInTheirBoxes)
{
    handedUp("00000007", {{"报修人", "吴晓明"}, {"地址", "翠湖花园3幢501室"}, {"联系电话", "13805710001"},
                          {"报修时间", at(13, 7, 45)}, {"预约时间", at(14, 15, 30)},
                          {"报修内容", "卫生间地漏返水\r\n楼下有水渍"}});
    auto* f = open();
    click(f, "00000007");
    ui::press(f->printButton);
    auto* sheet = Forms::instance<TaskSheetPrintWindow>();
    ASSERT_NE(sheet, nullptr);
    // The editor keeps its line break; only the sheet shows a blank.
    EXPECT_EQ(f->contentBox->toPlainText(), "卫生间地漏返水\n楼下有水渍");

    const QStringList lines = printedLines();
    ASSERT_FALSE(lines.isEmpty());
    const int receipt = find(lines, "报修凭证").line;
    ASSERT_GT(receipt, 0);
    // Each value stands beside (right of, on the same or the next text line as) its caption, and
    // left of the caption that follows it on the sheet.
    struct Case {
        QString value, caption, before;
        bool onReceipt;
    };
    const Case cases[] = {
        {"翠湖花园管理处", "Area Name", "No.", false},
        {"00000007", "No.", "", false},
        {"吴晓明", "报修人", "地址", false},
        {"翠湖花园3幢501室", "地址:", "联系电话", false},
        {"13805710001", "Phone", "", false},
        {"卫生间地漏返水 楼下有水渍", "报修内容", "", false},
        {"2026/12/13 07:45", "报修日期/时间", "接待/派工", false},
        {"李秀英", "接待/派工", "", false},
        {"2026-12-14", "预约时间", "到达时间", false},
        {"15:30", "Appointment", "Start Time", false},
        {"2026/12/13 07:45", "Date/Time", "Application", true},
        {"吴晓明", "Application", "Address", true},
        {"翠湖花园3幢501室", "地址:", "", true},
        {"00000007", "No.", "", true},
        {"自用部位", "Breakdown", "Application Content", true},
        {"卫生间地漏返水 楼下有水渍", "Application Content", "", true},
        {"翠湖花园管理处", "Demo Property", "", true},
        {"地址:翠湖路88号", "翠湖花园管理处", "", true},
        {"联系电话:0571-88880001", "地址:翠湖路88号", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.value + " / " + c.caption).toStdString());
        const int from = c.onReceipt ? receipt : 0;
        const Pos caption = find(lines, c.caption, from);
        ASSERT_GE(caption.line, 0);
        const Pos value = find(lines, c.value, caption.line - 1);
        ASSERT_GE(value.line, 0);
        ASSERT_LE(value.line, caption.line + 1);
        if (value.line == caption.line && c.caption != c.value) {
            EXPECT_GT(value.col, caption.col);
        }
        if (!c.before.isEmpty()) {
            const int at = lines[value.line].indexOf(c.before);
            const Pos next = at >= 0 ? Pos{value.line, int(at)} : find(lines, c.before, value.line - 1);
            if (next.line == value.line) {
                EXPECT_LT(value.col, next.col);
            }
        }
    }
    EXPECT_EQ(lines.mid(0, receipt).filter("√").size(), 1);   // the place tick, nothing else
}

TEST_F(DispatchPrintTest, LongContentStaysInItsBoxes)
{
    const QString content = QString(400, QChar(0x6F0F));   // far more than four lines and the receipt
    handedUp("00000008", {{"报修内容", content}, {"报修来源", "内部报修"}, {"报修部位", "公共部位"}});
    auto* f = open();
    click(f, "00000008");
    ui::press(f->printButton);
    auto* sheet = Forms::instance<TaskSheetPrintWindow>();
    ASSERT_NE(sheet, nullptr);
    // Internal request: the department as 项目名称, no office lines.
    EXPECT_EQ(sheet->values(18)->text(), "工程部");
    EXPECT_EQ(sheet->captions(85)->text(), "");
    EXPECT_EQ(sheet->values(8)->text(), "2026/12/13 08:00");   // the box after the last content line
    EXPECT_EQ(sheet->values(18)->text(), "工程部");
    QString shown;
    for (int i = 4; i <= 7; ++i)
        shown += sheet->values(i)->text();
    EXPECT_TRUE(shown.endsWith("…"));
    EXPECT_LT(shown.size(), content.size());
    EXPECT_GE(TaskSheetForm::fontSize(sheet->values(16)), 5.0);
    EXPECT_LT(TaskSheetForm::fontSize(sheet->values(16)), 9.0);

    const QStringList lines = printedLines();
    ASSERT_FALSE(lines.isEmpty());
    // No printed line runs past the sheet: each content line fits its box width.
    const QRegularExpression run(QString(QChar(0x6F0F)) + "+");
    int longest = 0;
    for (const QString& l : lines) {
        auto it = run.globalMatch(l);
        while (it.hasNext())
            longest = qMax(longest, int(it.next().capturedLength()));
    }
    EXPECT_GT(longest, 10);
    EXPECT_LT(longest, 120);
    EXPECT_EQ(f->contentBox->toPlainText(), content);
}

TEST_F(DispatchPrintTest, DepartmentFormatGoesThroughThePrintDialog)
{
    handedUp("00000009");
    const QString insert = "INSERT INTO 自定义打印格式 (格式名称, 使用部门, 窗体名称, Sql, LSql) VALUES (?, ?, ?, ?, ?)";
    const QString sql = "SELECT 编号, 报修人 FROM PG派工单";
    // Only the department's formats that name this window, among others or alone.
    gConn.execute(insert, {"乙格式", "D01 工程部", "frm报修接待,frm报修派工", sql, sql});
    gConn.execute(insert, {"甲格式", "D01 工程部", "frm报修派工", sql, sql});
    gConn.execute(insert, {"其他部门", "D02 客户服务部", "frm报修派工", sql, sql});
    gConn.execute(insert, {"其他窗口", "D01 工程部", "frm报修销单", sql, sql});
    auto* f = open();
    click(f, "00000009");
    QString tag;
    QStringList headers, lists, formats;
    Forms::setModalHook([&](Form* dialog) {
        auto* d = dynamic_cast<PrintControlWindow*>(dialog);
        ASSERT_NE(d, nullptr);
        tag = d->callerWindow();
        headers = d->headerDescriptions();
        lists = d->listDescriptions();
        for (int i = 0; i < d->formatBox->count(); ++i)
            formats << d->formatBox->itemText(i);
    });
    ui::press(f->printButton);
    EXPECT_EQ(tag, "frm报修派工");
    EXPECT_EQ(headers, QStringList({"编号 = 00000009"}));
    EXPECT_EQ(lists, QStringList({"编号 = 00000009"}));
    // The department's formats for this window, and only those (their order is the dialog's).
    QStringList expected = {"甲格式", "乙格式"};
    formats.sort();
    expected.sort();
    EXPECT_EQ(formats, expected);
    // No fixed sheet on this path.
    EXPECT_EQ(Forms::instance<TaskSheetPrintWindow>(), nullptr);

    // A department without a format of its own for this window gets the fixed sheet.
    setIdentity({"0108", "钱七", "D03", "物业部", "P0301", "调度员", "C1", "职能部门", "G2", "操作岗"});
    tag.clear();
    ui::press(f->printButton);
    EXPECT_TRUE(tag.isEmpty());
    ASSERT_NE(Forms::instance<TaskSheetPrintWindow>(), nullptr);
    EXPECT_EQ(Forms::instance<TaskSheetPrintWindow>()->values(20)->text(), "00000009");
}

// A requester whose name follows blank lines (typed so at another desk) is printed by name on the
// sheet and on its receipt, not as a lone "…" in its box.
TEST_F(DispatchPrintTest, ANameAfterBlankLinesPrintsItsName)
{
    const struct {
        const char* number;
        QString name;
    } cases[] = {{"00000007", "\n\n王先生"}, {"00000008", "\r\n \r\n王先生"}, {"00000009", " \n\n\n\n\n王先生"}};
    for (const auto& c : cases)
        handedUp(c.number, {{"报修人", c.name}});
    auto* f = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        click(f, c.number);
        ui::press(f->printButton);
        auto* sheet = Forms::instance<TaskSheetPrintWindow>();
        ASSERT_NE(sheet, nullptr);
        QToolButton* print = nullptr;
        for (QAction* a : sheet->toolbar->actions())
            if (a->text() == "打印")
                print = qobject_cast<QToolButton*>(sheet->toolbar->widgetForAction(a));
        ASSERT_NE(print, nullptr);
        ui::press(print);
        const QString page = printedtext::textLayer(sheet->lastOutputFile()).join(QString());
        EXPECT_EQ(page.count("王先生"), 2) << page.toStdString();
        for (const PrintOp& op : sheet->lastOps())
            EXPECT_NE(op.kind == PrintOp::Text ? op.text.trimmed() : QString(), "…");
        sheet->Unload();
    }
}

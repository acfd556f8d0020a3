// The department's task sheet printed from reception through its print format, read back from
// the PDF.
#include "../reception_fixture.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "support/printed_text.h"
#include "repair/task_sheet_print_window.h"
#include "services/print_dialog.h"
#include <QToolBar>
#include <QToolButton>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

namespace {

class ReceptionPrintTest : public ReceptionTest {
protected:
    // 打印 of the editor, and 打印 of the print dialog for the department's format.
    QString printShown()
    {
        Forms::setModalHook([](Form* f) {
            if (auto* d = dynamic_cast<PrintControlWindow*>(f)) {
                EXPECT_TRUE(d->printButton->isEnabled());
                ui::press(d->printButton);
            }
        });
        ui::press(w->requestPanel->printButton);
        Forms::setModalHook(nullptr);
        return PrintControlWindow::printer().outputFile();
    }
    // The texts of the last job, each where it leaves its mark on the page.
    static QList<std::pair<QString, QRectF>> printedTexts()
    {
        Printer& p = PrintControlWindow::printer();
        QList<std::pair<QString, QRectF>> out;
        for (const PrintOp& op : p.ops())
            if (op.job == p.jobCount() && op.kind == PrintOp::Text && !op.text.trimmed().isEmpty())
                out.append({op.text, QRectF(op.pos, op.size)});
        return out;
    }
    // The font size of each text of the last job.
    static QHash<QString, double> printedSizes()
    {
        Printer& p = PrintControlWindow::printer();
        QHash<QString, double> out;
        for (const PrintOp& op : p.ops())
            if (op.job == p.jobCount() && op.kind == PrintOp::Text)
                out.insert(op.text, op.fontSize);
        return out;
    }
    // 00000008 printed with this 报修人 (and 地址, when given): the PDF written.
    QString printedWithName(const QString& name, const QString& address = {})
    {
        gConn.execute("UPDATE PG派工单 SET 报修人 = ? WHERE 编号 = ?", {name, QString("00000008")});
        if (!address.isEmpty())
            gConn.execute("UPDATE PG派工单 SET 地址 = ? WHERE 编号 = ?", {address, QString("00000008")});
        open();
        click("00000008");
        return printShown();
    }
    // Where the last job printed `text` (null when it did not).
    static QRectF printedAt(const QList<std::pair<QString, QRectF>>& texts, const QString& text)
    {
        for (const auto& [t, at] : texts)
            if (t == text)
                return at;
        return {};
    }
    // Whether a printed text is a piece of `source` (a cut one ending with "…").
    static bool pieceOf(QString printed, const QString& source)
    {
        if (printed.endsWith("…"))
            printed.chop(1);
        printed = printed.trimmed();
        return !printed.isEmpty() && source.contains(printed);
    }
    static QString pdfText(const QString& pdf)
    {
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    }
};

}

// A content of several lines prints inside its own box: every line above 预收费用 and 大写, none
// over another text of the sheet; a content too long for its box is made smaller, then cut with
// "…".
TEST_F(ReceptionPrintTest, AContentOfSeveralLinesPrintsInsideItsOwnBox)
{
    const QString threeLines = "1号客梯运行时有异响\n轿厢门关闭缓慢\n请维保单位尽快检查";
    const QString many = QString("卫生间地漏返水，楼下天花板有水渍，").repeated(6) + "\n" + threeLines + "\n" + threeLines;
    for (const QString& content : {threeLines, many}) {
        SCOPED_TRACE(content.left(12).toStdString());
        gConn.execute("UPDATE PG派工单 SET 报修内容 = ? WHERE 编号 = ?", {content, QString("00000008")});
        open();
        click("00000008");
        const QString pdf = printShown();
        ASSERT_TRUE(QFileInfo::exists(pdf));
        const auto texts = printedTexts();
        double feeTop = -1;
        for (const auto& [text, at] : texts)
            if (text == "预收费用：")
                feeTop = at.top();
        ASSERT_GT(feeTop, 0);
        // The content's lines: in its box above 预收费用, and in the list's row.
        QString oneLine = content;
        oneLine.replace('\n', ' ');
        const auto fromContent = [&](QString t) {
            if (t.endsWith("…"))
                t.chop(1);
            return content.contains(t) || oneLine.contains(t);
        };
        int contentLines = 0;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (!fromContent(texts[i].first))
                continue;
            if (texts[i].second.top() < feeTop) {
                ++contentLines;
                EXPECT_LE(texts[i].second.bottom(), feeTop) << texts[i].first.toStdString();
            }
            for (qsizetype j = 0; j < texts.size(); ++j) {
                if (j == i)
                    continue;
                // The content's own lines may close up, as far as the height of their characters.
                if (fromContent(texts[j].first) && texts[i].second.left() == texts[j].second.left()) {
                    const double em = printedSizes().value(texts[i].first) * 25.4 / 72;
                    EXPECT_GE(std::abs(texts[i].second.top() - texts[j].second.top()), em - 1e-6)
                        << texts[i].first.toStdString() << " / " << texts[j].first.toStdString();
                    continue;
                }
                EXPECT_FALSE(texts[i].second.intersects(texts[j].second))
                    << texts[i].first.toStdString() << " / " << texts[j].first.toStdString();
            }
        }
        EXPECT_GE(contentLines, 2);
        const QString page = pdfText(pdf);
        // Three short lines keep all their words in the box; a long content is cut, and says so.
        const QString box = page.section("报修内容", 1, 1).section("预收费用", 0, 0);
        if (content == threeLines)
            for (const char* line : {"1号客梯运行时有异响", "轿厢门关闭缓慢", "请维保单位尽快检查"})
                EXPECT_TRUE(box.contains(QString::fromUtf8(line))) << line << "\n" << page.toStdString();
        else
            EXPECT_TRUE(box.contains("...")) << page.toStdString();   // "…" as the extractor reads it
        w->close();
    }
}

// The content's box (from 报修内容 down to 预收费用, 9 mm) is used before the print gets smaller:
// two lines close up and keep the format's 10 pt; three close up and shrink only as far as they
// must, the last ending at the box's foot; twelve go down to 5 pt and the box holds as many
// closed-up lines as fit, the last ending with "…".
TEST_F(ReceptionPrintTest, TheContentUsesItsBoxBeforeItsPrintIsMadeSmaller)
{
    const double boxTop = 74, boxFoot = 83;
    const struct {
        int lines;
        double size;   // 0: smaller than 10, larger than 5
        bool cut;
    } cases[] = {{2, 10, false}, {3, 0, false}, {12, 5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        QStringList content;
        for (int i = 1; i <= c.lines; ++i)
            content << QString("第%1行：卫生间地漏返水").arg(i);
        gConn.execute("UPDATE PG派工单 SET 报修内容 = ? WHERE 编号 = ?", {content.join("\r\n"), QString("00000008")});
        open();
        click("00000008");
        printShown();
        QList<PrintOp> lines;
        Printer& p = PrintControlWindow::printer();
        for (const PrintOp& op : p.ops())
            if (op.job == p.jobCount() && op.kind == PrintOp::Text && op.text.startsWith("第") && op.pos.y() >= boxTop
                && op.pos.y() < boxFoot)
                lines << op;
        ASSERT_GE(lines.size(), 2);
        const double size = lines.first().fontSize;
        const double em = size * 25.4 / 72;
        const double pitch = lines[1].pos.y() - lines[0].pos.y();
        const PrintOp& last = lines.last();
        EXPECT_GE(pitch, em - 1e-6);
        EXPECT_LE(last.pos.y() + last.size.height(), boxFoot + 1e-6);
        if (c.size > 0)
            EXPECT_EQ(size, c.size);
        else
            EXPECT_TRUE(size > 5 && size < 10) << size;
        if (!c.cut) {
            EXPECT_EQ(lines.size(), c.lines);
            EXPECT_NEAR(last.pos.y() + last.size.height(), boxFoot, 0.05);
        } else {
            EXPECT_LT(lines.size(), c.lines);
            EXPECT_GT(last.pos.y() + pitch + last.size.height(), boxFoot);   // no room for one more
            EXPECT_TRUE(last.text.endsWith("…")) << last.text.toStdString();
        }
        w->close();
    }
}

// 打印控制 opens with the focus on 打印 (not in the read-only printer box): Enter prints, Esc
// cancels without printing.
TEST_F(ReceptionPrintTest, ThePrintDialogAnswersEnterAndEscape)
{
    open();
    click("00000008");
    Printer& printer = PrintControlWindow::printer();
    const struct {
        const char* name;
        Qt::Key key;
        bool prints;
    } cases[] = {{"Esc", Qt::Key_Escape, false}, {"Enter", Qt::Key_Return, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int jobs = printer.jobCount();
        QPointer<PrintControlWindow> dialog;
        QString focusedAt;
        Forms::setModalHook([&](Form* f) {
            dialog = dynamic_cast<PrintControlWindow*>(f);
            if (!dialog)
                return;
            dialog->show();
            dialog->activateWindow();
            QApplication::processEvents();
            QWidget* focused = QApplication::focusWidget();
            focusedAt = focused == dialog->printButton ? "打印" : focused ? focused->metaObject()->className() : "nothing";
            if (focused)
                ui::key(focused, c.key);
        });
        ui::press(w->requestPanel->printButton);
        Forms::setModalHook(nullptr);
        QApplication::processEvents();
        EXPECT_EQ(focusedAt, "打印");
        EXPECT_TRUE(!dialog || !dialog->isVisible());
        EXPECT_EQ(printer.jobCount(), jobs + (c.prints ? 1 : 0));
        if (c.prints) {
            EXPECT_TRUE(pdfText(printer.outputFile()).contains("00000008"));
        }
        if (dialog)
            dialog->Unload();
    }
}

// Each print is a file of its own, named with the time it was printed.
TEST_F(ReceptionPrintTest, EachPrintIsNamedWithItsOwnTime)
{
    open();
    click("00000008");
    Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(21, 4, 58)));
    const QString first = printShown();
    EXPECT_TRUE(QFileInfo(first).fileName().contains("-20261215-210458-")) << first.toStdString();
    Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(22, 11, 48)));
    const QString again = printShown();
    EXPECT_TRUE(QFileInfo(again).fileName().contains("-20261215-221148-")) << again.toStdString();
    EXPECT_NE(first, again);
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(pdfText(again).contains("00000008"));
}

// The desk's printed files are numbered on, 1, 2, 3 ..., whether the sheet went through the
// print format or the blank task sheet printed between: no number is skipped.
TEST_F(ReceptionPrintTest, PrintedFilesAreNumberedWithoutAGap)
{
    open();
    click("00000008");
    auto numberOf = [](const QString& file) {
        const QString name = QFileInfo(file).completeBaseName();
        return name.section('-', -1).toInt();
    };
    QStringList files;
    files << printShown() << printShown();
    ui::press(w->requestPanel->printBlankButton);
    auto* sheet = Forms::instance<TaskSheetPrintWindow>();
    ASSERT_NE(sheet, nullptr);
    QWidget* sheetPrint = nullptr;
    for (QAction* a : sheet->toolbar->actions())
        if (a->text() == "打印")
            sheetPrint = sheet->toolbar->widgetForAction(a);
    ASSERT_NE(sheetPrint, nullptr);
    ui::press(qobject_cast<QToolButton*>(sheetPrint));
    files << sheet->lastOutputFile();
    sheet->Unload();
    files << printShown();
    for (const QString& f : files)
        ASSERT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    for (int i = 1; i < files.size(); ++i)
        EXPECT_EQ(numberOf(files[i]), numberOf(files[0]) + i) << files.join("\n").toStdString();
}

// A name longer than its field's box is printed inside that box (made smaller, wrapped, cut with
// "…"), never over 联系电话 nor off the page; read back from the PDF as well.
TEST_F(ReceptionPrintTest, ALongNameStaysInItsBoxBesideTheTelephone)
{
    const QString name = QString("赵钱孙李周吴郑冯陈褚").repeated(10);
    const QString pdf = printedWithName(name, QString("锦绣𠮷😀苑").repeated(3));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const auto texts = printedTexts();
    const QRectF phoneCaption = printedAt(texts, "联系电话：");
    ASSERT_FALSE(phoneCaption.isNull());
    const auto fromName = [&](const QString& t) { return pieceOf(t, name); };
    int pieces = 0;
    for (const auto& [text, at] : texts) {
        if (!fromName(text))
            continue;
        ++pieces;
        // The field's box of the format: 28 mm from the left, 70 mm wide, on the caption's line.
        EXPECT_GE(at.left(), 28 - 0.01) << text.toStdString();
        EXPECT_LE(at.right(), 28 + 70 + 0.01) << text.toStdString();
        EXPECT_FALSE(at.intersects(phoneCaption)) << text.toStdString();
    }
    EXPECT_GT(pieces, 0);
    // As the extractor reads the page: the name's words end left of 联系电话.
    double phoneLeft = -1;
    const auto words = printedtext::printedWords(pdf);
    for (const auto& w : words)
        if (w.text.startsWith("联系电话"))
            phoneLeft = w.box.left();
    ASSERT_GT(phoneLeft, 0);
    for (const auto& w : words)
        if (!w.text.isEmpty() && QString("赵钱孙李周吴郑冯陈褚").contains(w.text.front())) {
            EXPECT_LT(w.box.right(), phoneLeft) << w.text.toStdString();
        }
}

// A name of 255 characters on several lines, each of them narrower than its field's box, prints on
// the field's own line inside its box, never over the texts below it.
TEST_F(ReceptionPrintTest, ANameOfSeveralLinesStaysOnItsLine)
{
    const QString chars = "甲乙丙丁戊己庚辛壬癸";
    QString name;
    while (name.size() < 255)
        name += chars + "\n";
    // The server holds the column to its 100 characters; the embedded database keeps what
    // another program wrote.
    name = name.left(testingOnPostgres() ? 100 : 255);
    ASSERT_TRUE(QFileInfo::exists(printedWithName(name)));
    const auto texts = printedTexts();
    const QRectF caption = printedAt(texts, "报修人：");
    ASSERT_FALSE(caption.isNull());
    // Printed on one line: its line breaks as blanks.
    const auto fromName = [&](const QString& t) { return pieceOf(t, QString(name).replace('\n', ' ')); };
    int pieces = 0;
    for (const auto& [text, at] : texts) {
        if (!fromName(text))
            continue;
        ++pieces;
        EXPECT_GE(at.top(), caption.top() - 1) << text.toStdString();
        EXPECT_LE(at.bottom(), caption.bottom() + 1) << text.toStdString() << " runs below its line";
        for (const auto& [other, there] : texts)
            if (!fromName(other)) {
                EXPECT_FALSE(at.intersects(there)) << text.toStdString() << " over " << other.toStdString();
            }
    }
    EXPECT_GT(pieces, 0);
}

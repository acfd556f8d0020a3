// The department's task sheet printed from reception through its print format, read back from
// the PDF.
#include "../reception_fixture.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "services/print_dialog.h"
#include <QFileInfo>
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
            for (qsizetype j = 0; j < texts.size(); ++j)
                if (j != i)
                    EXPECT_FALSE(texts[i].second.intersects(texts[j].second))
                        << texts[i].first.toStdString() << " / " << texts[j].first.toStdString();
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

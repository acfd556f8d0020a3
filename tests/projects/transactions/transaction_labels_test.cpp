#include "platform/gbk.h"
#include "projects/transactions/transaction_labels_page.h"
#include "projects/transactions/transaction_labels_text.h"
#include "../transaction_records_support.h"
#include "support/printed_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using transactions::LabelsPage;

namespace {

// The bytes of the QR symbol on the printed page (rendered at 300 dpi, read without a charset guess).
QByteArray printedSymbol(const QString& pdf)
{
    QTemporaryDir dir;
    QProcess render;
    render.start("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, dir.filePath("label")});
    render.waitForFinished(60000);
    QProcess zbar;
    zbar.start("zbarimg", {"--raw", "-q", "-Sbinary", "--oneshot", dir.filePath("label.png")});
    zbar.waitForFinished(60000);
    return zbar.readAllStandardOutput();
}

QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

QTreeWidgetItem* nodeOf(QTreeWidget* tree, const QString& code)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(code + " ", Qt::MatchStartsWith | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

class LabelsTest : public TransactionRecordsTest {
protected:
    void SetUp() override
    {
        TransactionRecordsTest::SetUp();
        project.builder = "宏达建筑";
        project.started = QDate(2026, 12, 1);
        exec("INSERT INTO 零星工程检查内容 (工程类别, 项目标识, 编号, 内容名称, 流水号) VALUES ('土建工程', '质量检查', 'ZL001', '墙面 平整度', 1);\n"
             "INSERT INTO 零星工程检查内容 (工程类别, 项目标识, 编号, 内容名称, 流水号) VALUES ('土建工程', '安全检查', 'AQ001', '围挡|北侧', 2);\n"
             "INSERT INTO 零星工程检查内容 (工程类别, 项目标识, 编号, 内容名称, 流水号, 终止日期) VALUES ('土建工程', '安全检查', 'AQ002', '旧条目', 3, '2026-01-01');\n"
             "INSERT INTO 零星工程检查内容 (工程类别, 项目标识, 编号, 内容名称, 流水号) VALUES ('绿化工程', '进度检查', 'LH001', '苗木', 4)");
    }

    // Clicks the item grid's row, then the item in the tree that opens.
    void pick(LabelsPage* p, int row, const QString& code)
    {
        ui::clickCell(p->itemGrid, row, 1);
        ASSERT_TRUE(p->itemTree->isVisible());
        QTreeWidgetItem* node = nodeOf(p->itemTree, code);
        ASSERT_NE(node, nullptr) << code.toStdString();
        node->parent()->setExpanded(true);
        ui::clickNode(p->itemTree, node);
    }
};

TEST_F(LabelsTest, ALabelIsPickedStoredReloadedAndPrintedAsTheClientReadsIt)
{
    LabelsPage* p = openPage<LabelsPage>("巡查标签生成");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->itemTree->topLevelItemCount(), 5);
    EXPECT_EQ(nodeOf(p->itemTree, "AQ002"), nullptr) << "an ended item is not offered";
    EXPECT_EQ(nodeOf(p->itemTree, "LH001"), nullptr) << "another category's item is not offered";

    ui::replaceText(p->titleBox, "外墙巡查");
    pick(p, 1, "ZL001");
    EXPECT_FALSE(p->itemTree->isVisible());
    pick(p, 2, "AQ001");
    ASSERT_EQ(p->itemGrid->Rows(), 4);
    EXPECT_EQ(p->itemGrid->TextMatrix(1, 2), "墙面 平整度") << "a name with a blank is kept whole";
    // The same item again in another row is refused, also when it stands in the last filled row.
    pick(p, 3, "ZL001");
    EXPECT_EQ(dialogs->last(), "ZL001 墙面 平整度 已经在列表之中");
    EXPECT_EQ(p->itemGrid->TextMatrix(3, 1), "");

    ui::press(p->storeButton);
    const QString lines = "ZL001|墙面 平整度\r\nAQ001|围挡|北侧\r\n|\r\n";
    EXPECT_EQ(gConn.scalar("SELECT 项目 FROM 零星工程二维码标签 WHERE 工程编号 = ? AND 标题 = '外墙巡查'", {project.number})
                  .toString(),
              lines);
    ASSERT_EQ(p->labelList->Rows(), 2);

    ui::replaceText(p->sizeBox, "50");
    EXPECT_EQ(p->sizeCaption->text(), "×50毫米");
    ui::press(p->printButton);
    ASSERT_FALSE(p->lastPrintFile().isEmpty());
    const QString payload = "外墙巡查\r\n工程项目\r\n工程编号:GG-01(2026)-00000101\r\n工程名称:3幢外墙修补\r\n"
                            "施工单位:宏达建筑\r\n开工日期:2026-12-01\r\n//\r\n" + lines;
    EXPECT_EQ(printedSymbol(p->lastPrintFile()), Gbk::encode(payload)) << "the client reads GBK bytes";
    EXPECT_TRUE(pdfText(p->lastPrintFile()).contains("外墙巡查"));

    // A new label, then the stored one reloaded: the same rows, and it cannot be stored again.
    ui::press(p->newButton);
    EXPECT_TRUE(p->titleBox->text().isEmpty());
    EXPECT_EQ(p->itemGrid->Rows(), 2);
    ui::clickCell(p->labelList, 1, 2);
    EXPECT_EQ(p->titleBox->text(), "外墙巡查");
    ASSERT_EQ(p->itemGrid->Rows(), 4);
    EXPECT_EQ(p->itemGrid->TextMatrix(2, 2), "围挡|北侧");
    EXPECT_EQ(p->itemGrid->TextMatrix(3, 1), "");
    EXPECT_FALSE(p->storeButton->isEnabled());
    EXPECT_FALSE(p->previewSymbol->pixmap().isNull());
}

// Under the symbol (a picture) the page shows the title alone; the text layer reads it whole.
TEST_F(LabelsTest, TheTextLayerReadsTheTitleThePageShows)
{
    LabelsPage* p = openPage<LabelsPage>("巡查标签生成");
    ASSERT_NE(p, nullptr);
    const QString title = "3幢A01区门厅巡查 GG-01(2026)";
    ui::replaceText(p->titleBox, title);
    pick(p, 1, "ZL001");
    ui::replaceText(p->sizeBox, "50");
    ui::press(p->printButton);
    ASSERT_FALSE(p->lastPrintFile().isEmpty());
    EXPECT_EQ(printedtext::shown(printedtext::textLayer(p->lastPrintFile())),
              printedtext::shown({printedtext::withoutBlanks(title)}));
}

TEST_F(LabelsTest, TenItemsAtMostAndTheSizeMustBeANumber)
{
    for (int i = 0; i < 11; ++i)
        exec(QString("INSERT INTO 零星工程检查内容 (工程类别, 项目标识, 编号, 内容名称, 流水号) VALUES ('土建工程', '进度检查', 'JD%1', '第%1项', %2)")
                 .arg(i, 2, 10, QChar('0'))
                 .arg(10 + i));
    LabelsPage* p = openPage<LabelsPage>("巡查标签生成");
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 10; ++i)
        pick(p, i + 1, QString("JD%1").arg(i, 2, 10, QChar('0')));
    ASSERT_EQ(p->itemGrid->Rows(), 11) << "ten items, no eleventh row";
    pick(p, 10, "JD10");
    EXPECT_EQ(p->itemGrid->Rows(), 11);
    EXPECT_EQ(p->itemGrid->TextMatrix(10, 1), "JD10") << "a further pick writes over the tenth";

    for (const QString& size : QStringList{"", "0", "-5", "abc"}) {
        dialogs->clear();
        ui::replaceText(p->sizeBox, size);
        ui::press(p->printButton);
        EXPECT_EQ(dialogs->last(), "请输入正确的二维码标签打印尺寸") << size.toStdString();
        EXPECT_TRUE(p->lastPrintFile().isEmpty());
        // What is typed after the message replaces the refused size.
        ui::type(QApplication::focusWidget() ? QApplication::focusWidget() : p->focusWidget(), "8");
        EXPECT_EQ(p->sizeBox->text(), "8") << size.toStdString();
    }
}

}

// The stored labels follow the arrow keys as they follow a click.
TEST_F(LabelsTest, TheArrowKeysTakeUpTheStoredLabelAsAClickDoes)
{
    LabelsPage* p = openPage<LabelsPage>("巡查标签生成");
    ASSERT_NE(p, nullptr);
    for (const auto& [title, code] : {std::pair{"外墙巡查", "ZL001"}, std::pair{"围挡巡查", "AQ001"}}) {
        ui::press(p->newButton);
        ui::replaceText(p->titleBox, title);
        pick(p, 1, code);
        ui::press(p->storeButton);
    }
    ASSERT_EQ(p->labelList->Rows(), 3);
    ui::clickCell(p->labelList, 1, 2);
    const QString first = p->titleBox->text();
    QTest::keyClick(p->labelList, Qt::Key_Down);
    ASSERT_EQ(p->labelList->Row(), 2);
    EXPECT_EQ(p->titleBox->text(), p->labelList->TextMatrix(2, 2));
    EXPECT_NE(p->titleBox->text(), first);
    EXPECT_EQ(p->itemGrid->TextMatrix(1, 1), p->titleBox->text() == "外墙巡查" ? "ZL001" : "AQ001");
    EXPECT_FALSE(p->storeButton->isEnabled());
}

// A title longer than the label is wide prints under the symbol within the label's width, wrapped
// and made smaller as it must, never cut at the page's edge; the page reads it from its start.
TEST_F(LabelsTest, ALongTitleStaysWithinTheLabelsWidth)
{
    LabelsPage* p = openPage<LabelsPage>("巡查标签生成");
    ASSERT_NE(p, nullptr);
    const QString title = QString("三幢东侧外墙脚手架围挡巡查").repeated(4);
    ui::replaceText(p->titleBox, title);
    pick(p, 1, "ZL001");
    ui::replaceText(p->sizeBox, "40");
    ui::press(p->printButton);
    ASSERT_FALSE(p->lastPrintFile().isEmpty());
    // Page points: the printer's 6.35 mm margins; the label is 40 mm wide.
    const double margin = 6.35 / 25.4 * 72, mm = 72 / 25.4;
    QString read;
    for (const printedtext::PrintedWord& w : printedtext::printedWords(p->lastPrintFile())) {
        read += w.text;
        EXPECT_GE(w.box.left(), margin - 0.5) << w.text.toStdString();
        EXPECT_LE(w.box.right(), margin + 40 * mm + 0.5) << w.text.toStdString();
        EXPECT_GE(w.box.top(), margin + 75 * mm - 1) << "under the symbol";
    }
    read.remove("…");
    EXPECT_GE(read.size(), 20) << read.toStdString();
    EXPECT_TRUE(title.startsWith(read)) << read.toStdString();
}

// A label past the printable area prints a blank page or a corner of the symbol without its
// title: refused with the bound the equipment ledger's labels keep, nothing printed; the largest
// side that fits prints a symbol that reads, its title under it.
TEST_F(LabelsTest, ALabelLargerThanThePrintablePageIsRefusedAsTheLedgerRefusesIt)
{
    LabelsPage* p = openPage<LabelsPage>("巡查标签生成");
    ASSERT_NE(p, nullptr);
    ui::replaceText(p->titleBox, "外墙巡查");
    pick(p, 1, "ZL001");
    for (const QString size : {"99999", "300", "197.4"}) {
        SCOPED_TRACE(size.toStdString());
        ui::replaceText(p->sizeBox, size);
        dialogs->clear();
        ui::press(p->printButton);
        EXPECT_EQ(dialogs->texts(),
                  QStringList{"二维码标签打印尺寸不能超过197.3毫米（纸张的可打印范围），请输入正确的二维码标签打印尺寸"});
        EXPECT_TRUE(p->lastPrintFile().isEmpty());
        EXPECT_TRUE(p->sizeBox->hasFocus());
    }
    ui::replaceText(p->sizeBox, "197");
    dialogs->clear();
    ui::press(p->printButton);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
    ASSERT_FALSE(p->lastPrintFile().isEmpty());
    EXPECT_TRUE(printedSymbol(p->lastPrintFile()).startsWith(Gbk::encode("外墙巡查\r\n工程项目\r\n")));
    EXPECT_TRUE(pdfText(p->lastPrintFile()).contains("外墙巡查"));
}

// The item tree worked by the keys alone: F4 on a row's 编号 drops it down with the focus in it,
// the arrows reach an item, Enter or Space writes it into the row and puts the tree away; Esc puts
// it away back on the cell, writing nothing.
TEST_F(LabelsTest, TheItemTreeOpensOnF4AndPicksOnEnterOrSpace)
{
    LabelsPage* p = openPage<LabelsPage>("巡查标签生成");
    ASSERT_NE(p, nullptr);
    FlexGrid* g = p->itemGrid;
    // A click on a row's content drops the tree down too; Esc puts it away.
    ui::clickCell(g, 1, 2);
    ASSERT_TRUE(p->itemTree->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_EQ(QApplication::focusWidget(), g);
    const struct {
        Qt::Key pick;
        QList<Qt::Key> walk;   // from the first group to the item
        QString code, name;
    } cases[] = {
        {Qt::Key_Return, {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down}, "ZL001", "墙面 平整度"},
        {Qt::Key_Space, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down}, "AQ001", "围挡|北侧"},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const int row = i + 1;
        ASSERT_EQ(g->Row(), row);
        for (int k = 0; k < 3 && g->Col() != 1; ++k)
            QTest::keyClick(g, g->Col() < 1 ? Qt::Key_Right : Qt::Key_Left);
        QTest::keyClick(g, Qt::Key_F4);
        ASSERT_TRUE(p->itemTree->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), p->itemTree) << "the tree did not take the keys";
        p->itemTree->collapseAll();
        p->itemTree->setCurrentItem(p->itemTree->topLevelItem(0));
        for (Qt::Key k : cases[i].walk)
            QTest::keyClick(p->itemTree, k);
        ASSERT_NE(p->itemTree->currentItem(), nullptr);
        ASSERT_TRUE(p->itemTree->currentItem()->text(0).startsWith(cases[i].code));
        QTest::keyClick(p->itemTree, cases[i].pick);
        EXPECT_FALSE(p->itemTree->isVisible());
        EXPECT_EQ(g->TextMatrix(row, 1), cases[i].code);
        EXPECT_EQ(g->TextMatrix(row, 2), cases[i].name);
        EXPECT_EQ(QApplication::focusWidget(), g);
    }
    // Esc: away, back on the next row's cell, nothing written.
    QTest::keyClick(g, Qt::Key_F4);
    ASSERT_TRUE(p->itemTree->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(p->itemTree->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), g);
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(g->TextMatrix(3, 1), "");
}

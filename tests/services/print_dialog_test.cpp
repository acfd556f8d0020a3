/*
 * Drives the print dialog PrintControlWindow from stored formats to finished PDF files. A test
 * stores formats and documents in the database, opens the dialog with one header and one list
 * condition per document, chooses a format, presses its buttons and then reads back the PDF, the
 * dialogs shown and the tables. The printer is reached through a static function and outlives each
 * dialog, so its orientation, output name and job count carry over from one use to the next. A
 * successful print closes the dialog, while a refused or failed one leaves it open.
 */
#include "print_test_support.h"
#include "platform/forms.h"
#include "services/print_dialog.h"
#include "support/db_error_log.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QStatusBar>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

using namespace printtest;

class PrintDialogTest : public DbTest {
protected:
    // The base set-up has to run first, as the tables are created on the connection it prepares.
    // The orientation is set to 1, portrait, because the printer is shared and a test run before
    // may have turned it.
    void SetUp() override
    {
        DbTest::SetUp();
        createDocumentTables();
        PrintControlWindow::printer().Orientation = 1;
    }
    void TearDown() override
    {
        // Puts portrait back even when a test stopped at a failed ASSERT after choosing landscape,
        // so tests outside this fixture find it too.
        PrintControlWindow::printer().Orientation = 1;
        DbTest::TearDown();
    }
    // Stores one format and its items and returns the format's id. The format row goes in first
    // because the items are stored under the id it gets. The defaults fit sheetItems(): the header
    // query delivers 名称 and the list query 品名, the columns those items print. The parameter
    // windows may hold several window names separated by commas.
    qint64 addFormat(const QString& name, const QString& windows, const QList<PrintItem>& items,
                     const QString& sql = "SELECT 编号, 名称 FROM 测试单",
                     const QString& lsql = "SELECT 单号, 品名, 备注 FROM 测试明细 ORDER BY ID", const QString& dept = "D01 工程部")
    {
        PrintFormat f;
        f.格式名称 = name;
        f.使用部门 = dept;
        f.窗体名称 = windows;
        f.Sql = sql;
        f.LSql = lsql;
        f.头部 = 30;
        f.列表 = 50;
        f.底部 = 20;
        const qint64 id = insertFormat(f);
        for (const PrintItem& it : items)
            insertItem(id, it);
        return id;
    }
    // One fixed text, one header field and one list field. A format that uses these items needs 名称
    // in its header query and 品名 in its list query, or the job is refused; the test of failed jobs
    // relies on that.
    QList<PrintItem> sheetItems() const
    {
        return {item("文字", 5, 10, 40, 0, "测试单据"), item("字段", 5, 80, 40, 0, "名称"), item("列表字段", 2, 30, 60, 0, "品名")};
    }
    // Builds the two condition lists in step, so entry i of both belongs to the same document:
    // header rows are found by 编号 and list rows by 单号. Documents are printed in the order of
    // numbers. The dialog is returned ready for use but may already have shown a message if its
    // only format was refused.
    PrintControlWindow* open(const QStringList& numbers, const QString& window = "frm报修接待")
    {
        QList<PrintCondition> header, list;
        for (const QString& no : numbers) {
            header << PrintCondition("编号", no);
            list << PrintCondition("单号", no);
        }
        auto* f = Forms::load<PrintControlWindow>();
        f->setDocuments(window, header, list);
        return f;
    }
    QStringList pdfFiles() const { return QDir(printOutputDir()).entryList({"*.pdf"}, QDir::Files); }
    static bool isOpen() { return Forms::instance<PrintControlWindow>() != nullptr; }
};

TEST_F(PrintDialogTest, OffersTheFormatsOfTheWindowAndDepartment)
{
    // B is stored before A yet expected after it, so the order in the box cannot come from the
    // order of insertion. 客服 names the same window but department D02, and must not be offered.
    addFormat("B 派工与接待", "frm报修派工,frm报修接待", sheetItems());
    addFormat("A 接待", "frm报修接待", sheetItems());
    addFormat("派工", "frm报修派工", sheetItems());
    addFormat("客服", "frm报修接待", sheetItems(), "SELECT 编号 FROM 测试单", "", "D02 客户服务部");

    PrintControlWindow* f = open({"1"});
    EXPECT_EQ(f->callerWindow(), "frm报修接待");
    ASSERT_EQ(f->formatBox->count(), 2);
    EXPECT_EQ(f->formatBox->itemText(0), "A 接待");
    EXPECT_EQ(f->formatBox->itemText(1), "B 派工与接待");
    // With several formats none is chosen, and printing waits for a choice.
    EXPECT_EQ(f->formatBox->currentIndex(), -1);
    EXPECT_FALSE(f->printButton->isEnabled());
    // Choosing a format loads its items, here the three of sheetItems(), and only then may the
    // button be used.
    f->formatBox->setCurrentIndex(1);
    EXPECT_EQ(f->mItems.size(), 3);
    EXPECT_TRUE(f->printButton->isEnabled());

    // The only format of a window is chosen at once.
    f->setDocuments("frm报修派工", {PrintCondition("编号", "1")}, {});
    // This window still has two formats: 派工, and B through the second name in its list.
    ASSERT_EQ(f->formatBox->count(), 2);
    f->setDocuments("frm其它", {PrintCondition("编号", "1")}, {});
    EXPECT_EQ(f->formatBox->count(), 0);
    EXPECT_FALSE(f->printButton->isEnabled());
    addFormat("唯一", "frm其它", sheetItems());
    // The formats are read when setDocuments runs, so the format just added shows up only after
    // this second call on the open dialog.
    f->setDocuments("frm其它", {PrintCondition("编号", "1")}, {});
    EXPECT_EQ(f->formatBox->currentIndex(), 0);
    EXPECT_EQ(f->mItems.size(), 3);
    EXPECT_TRUE(f->printButton->isEnabled());

    EXPECT_TRUE(PrintControlWindow::hasFormatFor("frm报修接待", "D01", "工程部"));
    EXPECT_TRUE(PrintControlWindow::hasFormatFor("frm报修接待", "D02", "客户服务部"));
    // Code and name of the department have to match together: D02 has a format for this window,
    // but under the name 客户服务部.
    EXPECT_FALSE(PrintControlWindow::hasFormatFor("frm报修接待", "D02", "工程部"));
    EXPECT_FALSE(PrintControlWindow::hasFormatFor("frm设备台账", "D01", "工程部"));
}

TEST_F(PrintDialogTest, WithoutAFormatNothingPrints)
{
    addDocument("1", "单据", 1);
    PrintControlWindow* f = open({"1"});
    // The printer counts jobs across the whole program, so the test compares with the count taken
    // here instead of with 0.
    const int jobs = PrintControlWindow::printer().jobCount();
    EXPECT_FALSE(f->printButton->isEnabled());
    // Qt ignores click() on a disabled button, so this must neither start a job nor show a
    // message.
    f->printButton->click();
    // Nor does Enter, which would press the dialog's default button.
    ui::pressEnter(f->formatBox);
    EXPECT_EQ(PrintControlWindow::printer().jobCount(), jobs);
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(PrintDialogTest, StoredQueriesOtherThanOneSelectAreRefused)
{
    addDocument("1", "单据", 1);
    addFormat("删除", "frm报修接待", sheetItems(), "DELETE FROM 测试单");
    addFormat("两句", "frm报修接待", sheetItems(), "SELECT 编号, 名称 FROM 测试单", "SELECT 品名 FROM 测试明细; DROP TABLE 测试明细");
    // With two formats none is chosen at opening, so no message appears yet. Each setCurrentIndex
    // below is a real change of choice, from -1 to 0 and from 0 to 1, and brings exactly one
    // refusal.
    PrintControlWindow* f = open({"1"});
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        dialogs->clear();
        f->formatBox->setCurrentIndex(i);
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_TRUE(dialogs->last().contains("只允许一条SELECT语句")) << dialogs->last().toStdString();
        EXPECT_FALSE(f->printButton->isEnabled());
    }
    // The one header row and one list row added above are still there, so neither the DELETE nor
    // the DROP TABLE behind the semicolon reached the database.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 测试单").toInt(), 1);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 测试明细").toInt(), 1);
}

// A stored query the program itself refuses is named as the database's refusals name it (表头 or
// 列表), with its one reason: no rule tacked on that the reason does not break.
TEST_F(PrintDialogTest, AQueryRefusedBeforeItRunsIsNamedWithItsReason)
{
    addDocument("1", "单据", 1);
    // Each case breaks one rule in one of the two queries, and the message must name that query.
    // The second case has a parenthesis inside quotes and then two closing ones that were never
    // opened.
    const struct {
        const char* sql;
        const char* lsql;
        const char* told;
    } cases[] = {
        {"SELECT 编号, 名称 FROM 测试单 WHERE (编号 = '1'", "SELECT 单号, 品名 FROM 测试明细",
         "打印格式“格式”的表头查询语句不能执行：括号不成对。"},
        {"SELECT 编号, 名称 FROM 测试单", "SELECT 单号, 品名 FROM 测试明细 WHERE 品名 = ')'))",
         "打印格式“格式”的列表查询语句不能执行：括号不成对。"},
        {"SELECT 编号, 名称 FROM 测试单", "SELECT 品名 FROM 测试明细; DROP TABLE 测试明细",
         "打印格式“格式”的列表查询语句不能执行：只允许一条SELECT语句。"},
        {"DELETE FROM 测试单", "SELECT 单号, 品名 FROM 测试明细", "打印格式“格式”的表头查询语句不能执行：只允许一条SELECT语句。"},
        {"SELECT 编号, 名称 FROM 测试单 -- 注释", "SELECT 单号, 品名 FROM 测试明细",
         "打印格式“格式”的表头查询语句不能执行：不能含有注释。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        // Leaves a single format in each round, which the dialog chooses by itself; the refusal
        // therefore comes during open(), and the messages have to be cleared before it.
        gConn.execute("DELETE FROM 自定义打印格式");
        addFormat("格式", "frm报修接待", sheetItems(), QString::fromUtf8(c.sql), QString::fromUtf8(c.lsql));
        dialogs->clear();
        PrintControlWindow* f = open({"1"});
        // Comparing the whole list, not just the last text, also fails if a second message is
        // shown for the same query.
        EXPECT_EQ(dialogs->texts(), QStringList{QString::fromUtf8(c.told)});
        EXPECT_FALSE(f->printButton->isEnabled());
        // The refusal leaves the dialog open, so it is closed here before the next round loads one
        // for its own format.
        f->Unload();
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 测试单").toInt(), 1);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 测试明细").toInt(), 1);
}

TEST_F(PrintDialogTest, PrintsEveryDocumentInOneJobAndCloses)
{
    addDocument("1", "甲单", 5);
    addDocument("2", "乙单", 1);
    addDocument("3", "丙单", 2);
    addFormat("单据", "frm报修接待", sheetItems());
    PrintControlWindow* f = open({"1", "2", "3"});
    ASSERT_EQ(f->headerDescriptions().size(), 3);
    // Index 2 is the third number passed to open(), which shows that the descriptions keep the
    // order of the documents.
    EXPECT_EQ(f->headerDescriptions()[2], "编号 = 3");
    EXPECT_EQ(f->listDescriptions()[2], "单号 = 3");
    f->printButton->click();
    // The dialog is gone after a successful print, so f must not be used from here on; the file is
    // asked from the printer instead.
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(dialogs->messages.isEmpty());
    const QString file = PrintControlWindow::printer().outputFile();
    // Three documents, one file: a job per document would have left three PDFs in the folder.
    EXPECT_EQ(pdfFiles(), QStringList({QFileInfo(file).fileName()}));
    // Five rows of the first document take two pages; each document starts a new page.
    const QStringList pages = pdfPages(file);
    ASSERT_EQ(pages.size(), 4);
    EXPECT_EQ(pdfPageCount(file), 4);
    const char* names[] = {"甲单", "甲单", "乙单", "丙单"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pages[i].contains(QString::fromUtf8(names[i]))) << i;
    // The fifth row has run over to the second page, which repeats the document's name in its
    // header as checked above.
    EXPECT_TRUE(pages[1].contains("甲单第5项"));
    EXPECT_TRUE(pages[3].contains("丙单第2项"));
    EXPECT_FALSE(pages[3].contains("乙单第1项"));
}

TEST_F(PrintDialogTest, FormatsFilterOnColumnsTheirQueriesDoNotList)
{
    // Formats written for the old program: the header query lists the department only, the
    // list query the names only, and each document is chosen by its number all the same.
    for (const char* no : {"00000001", "00000002"})
        gConn.insert("PG派工单", {{"编号", QString(no)}, {"流水号", QString(no).toInt()}, {"部门编号", QString("070%1").arg(no[7])}});
    addDocument("00000001", "甲单", 2);
    addDocument("00000002", "乙单", 1);
    // Neither query lists the column its condition filters on, 编号 and 单号. The OR in the list query
    // matters too: AND binds more tightly, so a condition simply appended as AND would apply to
    // the last part alone and let in rows of the other document with 金额 > 0.
    addFormat("任务单", "frm报修接待", {item("字段", 5, 80, 40, 0, "部门编号"), item("列表字段", 2, 30, 60, 0, "品名")},
              "SELECT 部门编号 FROM PG派工单", "SELECT 品名 FROM 测试明细 WHERE 金额 > 0 OR 备注 IS NOT NULL ORDER BY ID");
    // The higher number is asked for first, so the pages have to follow the caller's order and not
    // that of the table.
    PrintControlWindow* f = open({"00000002", "00000001"});
    ui::press(f->printButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_FALSE(isOpen());
    const QStringList pages = pdfPages(PrintControlWindow::printer().outputFile());
    ASSERT_EQ(pages.size(), 2);
    // The department code was built from the last digit of the number, no[7], so 00000002 carries
    // 0702 and 00000001 carries 0701.
    EXPECT_TRUE(pages[0].contains("0702"));
    EXPECT_TRUE(pages[0].contains("乙单第1项"));
    EXPECT_FALSE(pages[0].contains("甲单"));
    EXPECT_TRUE(pages[1].contains("0701"));
    EXPECT_TRUE(pages[1].contains("甲单第2项"));
    EXPECT_FALSE(pages[1].contains("乙单"));
}

TEST_F(PrintDialogTest, TheWrittenFileIsNamedAndTheSetUpNeverOffersAnExistingOne)
{
    addDocument("1", "甲单", 1);
    addFormat("单据", "frm报修接待", sheetItems());
    // The notice about the written file appears in the status bar of a main window, so one has to
    // be on screen before printing.
    QMainWindow main;
    main.show();
    QStringList written;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        PrintControlWindow* f = open({"1"});
        QString offered;
        // Stands in for the user in the printer set-up: it notes the file name the set-up starts
        // with and changes nothing.
        dialogs->printerChoice = [&](QPrinter& p) { offered = p.outputFileName(); };
        ASSERT_TRUE(f->printerButton->isEnabled());
        f->printerButton->click();
        // A file the job will write, not one that exists (which would draw an overwrite question).
        EXPECT_TRUE(offered.endsWith(".pdf")) << offered.toStdString();
        EXPECT_FALSE(QFile::exists(offered)) << offered.toStdString();
        // The second round prints while the file of the first still exists, which is when an
        // offered name could clash with it.
        ui::press(f->printButton);
        EXPECT_TRUE(dialogs->messages.isEmpty());
        const QString file = PrintControlWindow::printer().outputFile();
        ASSERT_TRUE(QFile::exists(file));
        written << file;
        auto* notice = main.statusBar()->findChild<QWidget*>("printedFile");
        ASSERT_NE(notice, nullptr);
        const QList<QLabel*> labels = notice->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0]->text(), "已打印到文件：" + file);
        auto* openButton = notice->findChild<QPushButton*>();
        ASSERT_NE(openButton, nullptr);
        EXPECT_EQ(openButton->text(), "打开");
        EXPECT_TRUE(openButton->isEnabled());
    }
    // The second job got a name of its own; had it reused the first, the earlier print would have
    // been overwritten.
    EXPECT_NE(written[0], written[1]);
    // Only the latest print is named.
    EXPECT_EQ(main.statusBar()->findChildren<QWidget*>("printedFile").size(), 1);
}

// Run alone, in a program of its own, by the test below: the session's first job. The print
// window read its printer before the job was named.
TEST_F(PrintDialogTest, DISABLED_TheSessionsFirstJob)
{
    addDocument("1", "甲单", 1);
    addFormat("维修服务任务单", "frm报修接待", sheetItems());
    PrintControlWindow* f = open({"1"});
    ui::press(f->printButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    const QString file = QFileInfo(PrintControlWindow::printer().outputFile()).fileName();
    // The name starts with the name of the format and ends with the number of the file within the
    // session.
    EXPECT_TRUE(file.startsWith("维修服务任务单-") && file.endsWith("-1.pdf")) << file.toStdString();
    EXPECT_EQ(pdfFiles(), QStringList{file});
}

// The files of a session are numbered from 1: the first printed is "…-1.pdf", not "…-2.pdf"
// beside no "…-1.pdf".
TEST_F(PrintDialogTest, TheSessionsFirstPrintedFileIsNumberedOne)
{
    // The numbering lives as long as the program, and other tests may have printed before this
    // one. Only a new process has a first job, so the test program starts itself with a filter for
    // the single disabled test above.
    QProcess session;
    // Error output is merged in so that a failure in the child shows up complete in the message of
    // this test.
    session.setProcessChannelMode(QProcess::MergedChannels);
    // The filter repeats the fixture and test name as text, so renaming the test above means
    // changing it here as well.
    session.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_filter=PrintDialogTest.DISABLED_TheSessionsFirstJob", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(session.waitForFinished(120000));
    const QString out = QString::fromUtf8(session.readAll());
    EXPECT_EQ(session.exitCode(), 0) << out.toStdString();
    // Exit code 0 is not enough: googletest also returns 0 when the filter matches no test, and
    // then reports 0 tests passed.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

TEST_F(PrintDialogTest, NoDocumentsEndsTheJobAtOnce)
{
    addFormat("单据", "frm报修接待", sheetItems());
    // With no conditions there is nothing to draw: the click closes the dialog as after a print,
    // but no file is left behind.
    PrintControlWindow* f = open({});
    f->printButton->click();
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(pdfFiles().isEmpty());
}

TEST_F(PrintDialogTest, AFailedRunPrintsNothingAndCanBeRepeated)
{
    addDocument("1", "甲单", 1);
    addDocument("2", "乙单", 1);
    // Text that is no number in the second document's rows only, so the failure comes after the
    // first document could already be drawn.
    gConn.execute("UPDATE 测试明细 SET 备注 = ? WHERE 单号 = ?", {"不是数", "2"});
    QList<PrintItem> items = sheetItems();
    // Totals 备注 over a document's list rows and prints the sum with two decimals, so the 7 stored
    // later comes out as 7.00.
    items << item("合计", 12, 10, 30, 0, "备注", "0.00");
    addFormat("单据", "frm报修接待", items);
    PrintControlWindow* f = open({"1", "2"});
    f->printButton->click();
    // The second document cannot be totalled: the run stops, the first document's page
    // is not printed either, and the dialog stays open with its choice.
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->last().contains("不是数字")) << dialogs->last().toStdString();
    EXPECT_EQ(dialogs->messages[0].title, AppTitle());
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(pdfFiles().isEmpty());
    EXPECT_TRUE(f->printButton->isEnabled());

    // With the data corrected, the same dialog is used again without choosing anew. The click has
    // to run the queries again, as rows kept from the failed run would still hold the bad text.
    gConn.execute("UPDATE 测试明细 SET 备注 = ? WHERE 单号 = ?", {"7", "2"});
    f->printButton->click();
    EXPECT_FALSE(isOpen());
    ASSERT_EQ(pdfFiles().size(), 1);
    const QStringList pages = pdfPages(printOutputDir() + "/" + pdfFiles()[0]);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("0.00"));
    EXPECT_TRUE(pages[1].contains("7.00"));
}

TEST_F(PrintDialogTest, OrientationFromTheOptionsOrThePrinterSetup)
{
    addDocument("1", "单据", 1);
    addFormat("单据", "frm报修接待", sheetItems());
    PrintControlWindow* f = open({"1"});
    EXPECT_TRUE(f->portraitOption->isChecked());

    // A cancelled set-up changes nothing.
    dialogs->printerChoice = [](QPrinter& p) { p.setPageOrientation(QPageLayout::Landscape); };
    // One refusal is queued for the first set-up only; the second click finds the queue empty and
    // counts as accepted, with the same landscape choice.
    dialogs->printerAnswers.enqueue(false);
    f->printerButton->click();
    EXPECT_TRUE(f->portraitOption->isChecked());
    EXPECT_EQ(PrintControlWindow::printer().Orientation, 1);

    f->printerButton->click();
    EXPECT_TRUE(f->landscapeOption->isChecked());
    // Orientation is 1 for portrait and 2 for landscape, and the option buttons have to follow
    // what the set-up chose.
    EXPECT_EQ(PrintControlWindow::printer().Orientation, 2);
    f->printButton->click();
    const QStringList size = pdfPageSize(PrintControlWindow::printer().outputFile()).split(" x ");
    ASSERT_EQ(size.size(), 2);
    // The size reads as width x height, so landscape shows as the first number being larger; this
    // checks the paper in the file, not just the setting.
    EXPECT_GT(size[0].toDouble(), size[1].toDouble());

    // The printer keeps the orientation for the next use; the options change it back.
    f = open({"1"});
    EXPECT_TRUE(f->landscapeOption->isChecked());
    f->portraitOption->click();
    EXPECT_EQ(PrintControlWindow::printer().Orientation, 1);
    f->printButton->click();
    const QStringList portrait = pdfPageSize(PrintControlWindow::printer().outputFile()).split(" x ");
    ASSERT_EQ(portrait.size(), 2);
    EXPECT_LT(portrait[0].toDouble(), portrait[1].toDouble());
}

TEST_F(PrintDialogTest, CancelClosesWithoutPrinting)
{
    addDocument("1", "单据", 1);
    addFormat("单据", "frm报修接待", sheetItems());
    PrintControlWindow* f = open({"1"});
    f->cancelButton->click();
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(pdfFiles().isEmpty());
}

TEST_F(PrintDialogTest, DemoTaskSheetPrintsAnOrderForReceptionAndDispatch)
{
    loadDemo();
    try {
        // WHERE 1 = 0 fetches no rows; the query is run just to see whether the table exists, as
        // it throws DbError if not.
        gConn.query("SELECT 编号 FROM PG派工单 WHERE 1 = 0");
    } catch (const DbError&) {
        // The repair tables are not part of this build: the columns the sheet reads.
        applyScript(gConn,
                    "CREATE TABLE PG派工单 (ID AUTOID, 编号 VARCHAR(20), 流水号 INTEGER, 部门编号 VARCHAR(20), 部门名称 VARCHAR(50),"
                    " 管理处 VARCHAR(20), 报修人 VARCHAR(50), 地址 VARCHAR(200), 联系电话 VARCHAR(50), 报修来源 VARCHAR(20),"
                    " 报修部位 VARCHAR(50), 报修时间 DATETIME, 报修内容 TEXT, 预约时间 DATETIME, 接待人 VARCHAR(50),"
                    " 维修人 VARCHAR(20), 派工日期 DATETIME);\n",
                    true);
    }
    // Two orders that differ in number and in the last character of 报修人, so that a row of the
    // wrong order would show on the sheet of 00000042.
    for (const char* no : {"00000041", "00000042"})
        gConn.insert("PG派工单", {{"编号", QString(no)}, {"流水号", QString(no).toInt()}, {"部门编号", "D01"}, {"部门名称", "工程部"},
                                 {"管理处", "01"}, {"报修人", "赵先生" + QString(no).right(1)}, {"地址", "翠湖花园3幢2单元501"},
                                 {"联系电话", "13800001234"}, {"报修来源", "业户报修"}, {"报修部位", "自用部位"},
                                 {"报修时间", QDateTime(QDate(2026, 12, 13), QTime(9, 15))},
                                 {"报修内容", "厨房水龙头漏水，关闭后仍有滴水，请尽快上门维修。"},
                                 {"预约时间", QDateTime(QDate(2026, 12, 14), QTime(14, 0))}, {"接待人", "李秀英"},
                                 {"维修人", "0104"}, {"派工日期", QDateTime(QDate(2026, 12, 13), QTime(9, 40))}});
    for (const QString window : {"frm报修接待", "frm报修派工"}) {
        SCOPED_TRACE(window.toStdString());
        ASSERT_TRUE(PrintControlWindow::hasFormatFor(window, "D01", "工程部"));
        // printDocuments shows the dialog modally and would wait for a user. The hook is called
        // with that form and presses its print button, which closes it; the cast holds because no
        // other form is opened modally here.
        Forms::setModalHook([](Form* f) { static_cast<PrintControlWindow*>(f)->printButton->click(); });
        PrintControlWindow::printDocuments(window, {PrintCondition("编号", "00000042")}, {PrintCondition("编号", "00000042")});
        EXPECT_FALSE(isOpen());
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
        const QString file = PrintControlWindow::printer().outputFile();
        // If the variable holds a path, the sheet is kept there to be looked at. QFile::copy does
        // not replace an existing file, so the sheet of the first window stays.
        if (!qEnvironmentVariable("VELTRANE_KEEP_SHEET").isEmpty())
            QFile::copy(file, qEnvironmentVariable("VELTRANE_KEEP_SHEET"));
        const QStringList pages = pdfPages(file);
        ASSERT_EQ(pages.size(), 1);
        // The order goes in with QDateTime values, and the sheet has to show them formatted, for
        // example 9:15 as 09:15 behind the date.
        for (const char* text : {"维修服务任务单", "00000042", "赵先生2", "翠湖花园3幢2单元501", "2026-12-13 09:15", "2026-12-14 14:00",
                                 "李秀英", "关闭后仍有滴水", "001", "12-14 14:00", "□完成", "2026年12月13日", "2026-12-13 10:00",
                                 "0.00", "0104", "刘洋", "2026-12-13 09:40", "翠湖花园管理处"})
            EXPECT_TRUE(pages[0].contains(QString::fromUtf8(text))) << text;
        EXPECT_FALSE(pages[0].contains("赵先生1"));
        // The office by its name, not its code.
        EXPECT_FALSE(QRegularExpression("管理处：\\s*01\\b").match(pages[0]).hasMatch()) << pages[0].toStdString();
    }
    EXPECT_FALSE(PrintControlWindow::hasFormatFor("frm报修接待", "D02", "客户服务部"));
}

// A failed job removes only what it wrote itself: the file of the job before it stays, and so
// does a file the user named in the set-up, and the status bar still names the last file.
TEST_F(PrintDialogTest, AFailedJobLeavesTheFilesOfTheJobsBeforeIt)
{
    addDocument("1", "甲单", 1);
    addFormat("单据", "frm报修接待", sheetItems());
    // Its header query lacks the column 名称 a field prints: refused before anything is drawn.
    addFormat("缺列单据", "frm报修派工", sheetItems(), "SELECT 编号 FROM 测试单");
    QMainWindow main;
    main.show();
    // Gives an empty text when there is no notice, so a notice that has vanished fails the
    // comparison instead of ending the test program.
    const auto named = [&main] {
        auto* notice = main.statusBar()->findChild<QWidget*>("printedFile");
        return notice ? notice->findChild<QLabel*>()->text() : QString();
    };
    // This path is chosen by the user, not by the job, so the failed job must leave this file
    // alone even though it did not get its name from the printer's own numbering.
    const QString mine = QDir(dir->path()).filePath("我的任务单.pdf");
    const struct {
        const char* what;
        QString file;   // named in the printer set-up, or the job's own name in Print
    } cases[] = {{"a new name in Print", {}}, {"a file the user named", mine}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrintControlWindow* f = open({"1"});
        if (!c.file.isEmpty()) {
            dialogs->printerChoice = [&c](QPrinter& p) { p.setOutputFileName(c.file); };
            ui::press(f->printerButton);
            dialogs->printerChoice = nullptr;
        }
        ui::press(f->printButton);
        ASSERT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
        const QString printed = PrintControlWindow::printer().outputFile();
        if (!c.file.isEmpty()) {
            EXPECT_EQ(printed, c.file);
        }
        ASSERT_TRUE(QFile::exists(printed));
        EXPECT_EQ(named(), "已打印到文件：" + QDir::toNativeSeparators(printed));
        // The list of files as the good job left it; comparing with it later shows both a deleted
        // file and a leftover of the failed job.
        const QStringList before = pdfFiles();

        f = open({"1"}, "frm报修派工");
        ui::press(f->printButton);
        ASSERT_EQ(dialogs->texts().size(), 1);
        EXPECT_EQ(dialogs->last(), "打印格式的查询结果中没有列“名称”。");
        ui::press(f->cancelButton);
        dialogs->clear();
        EXPECT_TRUE(QFile::exists(printed));
        // Existing is not enough, as the failed job could have emptied or rewritten the file.
        // value(0) gives an empty text when no page can be read, so the check fails cleanly.
        EXPECT_TRUE(pdfPages(printed).value(0).contains("甲单"));
        EXPECT_EQ(pdfFiles(), before);
        EXPECT_EQ(named(), "已打印到文件：" + QDir::toNativeSeparators(printed));
    }
    // The program's printer goes on with names of its own for the tests after this one.
    PrintControlWindow::printer().qprinter()->setOutputFileName(QString());
}

// A stored query that tries to write is stopped by the read-only transaction it runs in: told as
// the format's query that cannot run, like the other refusals of stored queries, not as a
// read-only database; nothing is written and nothing printed.
TEST_F(PrintDialogTest, AQueryThatTriesToWriteIsRefusedAsTheFormatsQuery)
{
    if (!testingOnPostgres())
        GTEST_SKIP() << "server functions that write";
    addDocument("1", "甲单", 1);
    // The function inserts a row as a side effect of being called from a plain SELECT, so the text
    // of the query gives no hint of the write.
    gConn.execute("CREATE OR REPLACE FUNCTION writes_a_row() RETURNS int LANGUAGE sql AS "
                  "$$ INSERT INTO 测试单 (编号, 名称) VALUES ('W1', '写入') RETURNING 1 $$");
    // The first query writes through the function, called in its WHERE. The second writes nothing
    // but tries to switch the transaction from read-only to writable, and has to end in the same
    // refusal.
    const struct {
        const char* format;
        const char* sql;
    } cases[] = {
        {"写入函数", "SELECT 编号, 名称 FROM 测试单 WHERE writes_a_row() = 1"},
        {"改为可写", "SELECT 编号, 名称, set_config('transaction_read_only', 'off', false) AS 模式 FROM 测试单"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        gConn.execute("DELETE FROM 自定义打印格式");
        addFormat(QString::fromUtf8(c.format), "frm报修接待", sheetItems(), QString::fromUtf8(c.sql));
        PrintControlWindow* f = open({"1"});
        // Both queries pass the check of their text when the format is chosen; the refusal comes
        // only when printing runs them.
        ASSERT_TRUE(f->printButton->isEnabled());
        dialogs->clear();
        ui::press(f->printButton);
        EXPECT_EQ(dialogs->texts(), QStringList{"打印格式“" + QString::fromUtf8(c.format)
                                                + "”的表头查询语句不能执行（查询要写入数据库）：只允许只读的SELECT语句。"});
        ui::press(f->cancelButton);
        EXPECT_TRUE(pdfFiles().isEmpty());
        // Still only the document added above: the row W1 of the function was not stored.
        EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 测试单").toInt(), 1);
    }
}

// A format whose query the database cannot run as written is the format's fault, not a passing
// trouble of the database: the format and the query are named and no retry is suggested; the
// driver's text goes to the log alone; nothing is printed.
TEST_F(PrintDialogTest, AQueryTheDatabaseCannotRunIsToldAsTheFormatsQuery)
{
    addDocument("1", "甲单", 1);
    const QString tail = "：请检查打印格式中的查询语句；问题仍在时请告诉系统管理员。";
    // Three cases are mistakes in the SQL itself: an unknown column, a doubled = and an unknown
    // function. The fourth is valid SQL that the read-only database user may not run, and is told
    // with a different reason.
    const struct {
        bool postgresOnly;
        const char* format;
        const char* sql;    // header query
        const char* lsql;   // list query
        QString told;
    } cases[] = {
        {false, "缺列", "SELECT 编号, 名称, 无此列 FROM 测试单", "SELECT 单号, 品名 FROM 测试明细",
         "打印格式“缺列”的表头查询语句不能执行（查询语句有错误）" + tail},
        {false, "语法", "SELECT 编号, 名称 FROM 测试单", "SELECT 单号, 品名 FROM 测试明细 WHERE 品名 = = '甲'",
         "打印格式“语法”的列表查询语句不能执行（查询语句有错误）" + tail},
        {false, "无此函数", "SELECT 编号, 名称, 无此函数(编号) AS x FROM 测试单", "SELECT 单号, 品名 FROM 测试明细",
         "打印格式“无此函数”的表头查询语句不能执行（查询语句有错误）" + tail},
        {true, "读文件", "SELECT 编号, 名称, pg_read_file('/etc/hostname') AS x FROM 测试单", "SELECT 单号, 品名 FROM 测试明细",
         "打印格式“读文件”的表头查询语句不能执行（只读数据库用户不能使用查询中的表或函数）" + tail},
    };
    for (const auto& c : cases) {
        // pg_read_file is a PostgreSQL function, so on another database its case would fail for a
        // different reason.
        if (c.postgresOnly && !testingOnPostgres())
            continue;
        SCOPED_TRACE(c.format);
        gConn.execute("DELETE FROM 自定义打印格式");
        addFormat(QString::fromUtf8(c.format), "frm报修接待", sheetItems(), QString::fromUtf8(c.sql), QString::fromUtf8(c.lsql));
        // The log may already hold lines from earlier rounds, so its length is noted here and one
        // more line is expected after the failed print.
        const QStringList logged = dbErrorLogLines();
        PrintControlWindow* f = open({"1"});
        // A query with one well-formed SELECT can be chosen; whether its columns and functions
        // exist comes out only when the database runs it.
        ASSERT_TRUE(f->printButton->isEnabled());
        dialogs->clear();
        ui::press(f->printButton);
        EXPECT_EQ(dialogs->texts(), QStringList{c.told});
        EXPECT_EQ(dbErrorLogLines().size(), logged.size() + 1);
        ui::press(f->cancelButton);
        EXPECT_TRUE(pdfFiles().isEmpty());
    }
}

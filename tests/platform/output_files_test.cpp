// Output the user can find: printed PDFs under the name the set-up dialog showed, announced,
// private, with a text layer that reads as the page; files handed to the desktop report when
// nothing opens them.
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/shell.h"
#include "support/db_fixture.h"
#include "support/printed_text.h"
#include "support/ui_actions.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <sys/stat.h>

namespace {

// Texts as the failure output should show them.
std::string u8(const QString& s) { return s.toStdString(); }

int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class PrintedFileTest : public UiTest {
protected:
    QString printDir() const { return qEnvironmentVariable("VELTRANE_PRINT_DIR"); }
    // The file the set-up dialog showed each time it was accepted.
    QStringList shown;
    void watchSetupDialog()
    {
        dialogs->printerChoice = [this](QPrinter& device) { shown << device.outputFileName(); };
    }
};

TEST_F(PrintedFileTest, JobGoesToTheFileTheSetupDialogShowed)
{
    watchSetupDialog();
    // A window that names its job first, then shows the dialog itself.
    {
        Printer p;
        p.JobName = "维修服务任务单";
        ASSERT_TRUE(dialogs->printerSetup(*p.qprinter()));
        p.Print("第一页");
        p.EndDoc();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(u8(p.outputFile()), u8(shown[0]));
        EXPECT_TRUE(QFileInfo(shown[0]).fileName().startsWith("维修服务任务单-"));
        EXPECT_TRUE(QFileInfo::exists(shown[0]));
    }
    // A printer kept from job to job, its dialog shown before the job is named.
    Printer p;
    ASSERT_TRUE(p.setup());
    ASSERT_EQ(shown.size(), 2);
    p.JobName = "派工单";
    p.Print("x");
    p.EndDoc();
    EXPECT_EQ(u8(p.outputFile()), u8(shown[1]));

    // The next job, without the dialog: a new file named for it; the first stays as it was.
    const QString first = p.outputFile();
    const QString offered = p.pendingOutputFile();
    EXPECT_NE(u8(offered), u8(first));
    p.Print("y");
    p.EndDoc();
    EXPECT_EQ(u8(p.outputFile()), u8(offered));
    EXPECT_TRUE(QFileInfo(offered).fileName().startsWith("派工单-"));
    EXPECT_TRUE(pdfText(first).contains("x"));
    EXPECT_FALSE(pdfText(first).contains("y"));

    // A name the user typed in the dialog is used as typed.
    dialogs->printerChoice = [this](QPrinter& device) { device.setOutputFileName(dir->path() + "/我的报表.pdf"); };
    ASSERT_TRUE(p.setup());
    p.Print("z");
    p.EndDoc();
    EXPECT_EQ(u8(p.outputFile()), u8(dir->path() + "/我的报表.pdf"));
}

TEST_F(PrintedFileTest, EveryPdfIsAnnouncedAndTheUsersAlone)
{
    QMainWindow main;
    main.show();
    const struct {
        QString typed;   // a name typed in the set-up dialog; empty: the offered one
    } cases[] = {{""}, {"我的标签.pdf"}};
    for (const auto& c : cases) {
        Printer p;
        p.JobName = "设备二维码";
        if (!c.typed.isEmpty()) {
            dialogs->printerChoice = [&](QPrinter& device) { device.setOutputFileName(dir->path() + "/" + c.typed); };
            ASSERT_TRUE(p.setup());
        }
        p.Print("LL-000123");
        p.EndDoc();
        const QString file = p.outputFile();
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(modeOf(file), 0600) << file.toStdString();
        auto* notice = main.statusBar()->findChild<QWidget*>("printedFile");
        ASSERT_NE(notice, nullptr);
        auto* text = notice->findChild<QLabel*>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(u8(text->text()), u8("已打印到文件：" + QDir::toNativeSeparators(file)));
        EXPECT_TRUE(text->isVisibleTo(&main));
    }
}

TEST_F(PrintedFileTest, TextLayerReadsAsThePage)
{
    const QStringList texts = {"LL-000123", "A000042B", "设备编号LL-000123", "Tel 0571-88886666", "No.12楼3单元",
                               "PG派工单00000001", "QR-2026-12"};
    for (const QString font : {"宋体", "微软雅黑", "黑体", "Arial"}) {
        Printer p;
        p.JobName = "文字";
        p.FontName = font;
        p.FontSize = 10.5;
        for (const QString& t : texts)
            p.Print(t);
        p.EndDoc();
        const QString read = pdfText(p.outputFile());
        for (const QString& t : texts)
            EXPECT_TRUE(read.contains(t)) << font.toStdString() << ": " << t.toStdString() << " read as\n"
                                          << read.toStdString();
    }
}

// Ideographs the CJK fonts share a glyph with a radical read as themselves: alone, among
// others, and in runs whose radicals follow each other (女子, 水火 and the first Kangxi
// radicals one after the other), in both CJK fonts and through a Latin font's fallback.
// No glyph reads as a control character (the blank is the tab's glyph too).
TEST_F(PrintedFileTest, TextLayerNamesIdeographsNotTheirRadicals)
{
    const QStringList texts = {"B2车库门厅", "女子宿舍", "水火无情", "一丨丶丿乙亅二亠人儿入八冂冖",
                               "讠贝车钅门页风飞饣马鸟鱼麦龙齿龟韦见长纟", "尢幺長食鬼 見車金門", "物 品 领 用 单"};
    for (const QString font : {"宋体", "黑体", "Arial"}) {
        SCOPED_TRACE(font.toStdString());
        Printer p;
        p.FontName = font;
        for (const QString& t : texts)
            p.Print(t);
        p.EndDoc();
        EXPECT_EQ(printedtext::shown(printedtext::textLayer(p.outputFile())), printedtext::shown(printedtext::drawnTexts(p.ops())));
        QFile pdf(p.outputFile());
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        // A character in a list, or ending a line of one glyph or a run.
        const QRegularExpression control("\\[[^\\]\\n]*<00(0[1-9A-F]|1[0-9A-F])>|> <00(0[1-9A-F]|1[0-9A-F])>\\n");
        EXPECT_FALSE(control.match(QString::fromLatin1(bytes)).hasMatch());
        EXPECT_EQ(QProcess::execute("pdfinfo", {p.outputFile()}), 0) << "a well-formed file";
    }
}

class OpenerTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        if (IsSkipped())
            return;
        qunsetenv("VELTRANE_NO_OPEN");
        path = qgetenv("PATH");
        bin = dir->path() + "/bin";
        QDir().mkpath(bin);
        qputenv("PATH", (bin + ":" + path).toLocal8Bit());
        file = dir->path() + "/报表.xlsx";
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    void TearDown() override
    {
        if (!path.isEmpty())
            qputenv("PATH", path);
        UiTest::TearDown();
    }
    // The desktop's opener, as a script.
    void opener(const QString& body)
    {
        QFile f(bin + "/xdg-open");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("#!/bin/sh\necho \"$1\" > " + dir->path() + "/asked\n" + body + "\n").toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QByteArray path;
    QString bin;
    QString file;
};

TEST_F(OpenerTest, ReportsWhetherAProgramTookTheFile)
{
    const struct {
        const char* script;
        bool opened;
    } cases[] = {
        {"exit 0", true},                                       // handed to the desktop
        {"echo 'xdg-open: no method available' >&2; exit 3", false},   // no program for the file
        {"exit 4", false},                                      // the program failed to start
        {"sleep 30", true},                                     // runs the program itself and stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        opener(c.script);
        QFile::remove(dir->path() + "/asked");
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(OpenWithDefaultProgram(file), c.opened);
        EXPECT_LT(t.elapsed(), 8000);
        QFile asked(dir->path() + "/asked");
        ASSERT_TRUE(asked.open(QIODevice::ReadOnly));
        EXPECT_EQ(u8(QString::fromUtf8(asked.readAll()).trimmed()), u8(file));
    }
}

TEST_F(OpenerTest, StatusBarNoticeOpensTheFileAndItsFolder)
{
    QMainWindow main;
    main.show();
    AnnounceFile("已打印到文件：", file);
    auto* notice = main.statusBar()->findChild<QWidget*>("printedFile");
    ASSERT_NE(notice, nullptr);
    QPushButton* openFile = nullptr;
    QPushButton* openFolder = nullptr;
    for (QPushButton* b : notice->findChildren<QPushButton*>())
        (b->text() == "打开" ? openFile : openFolder) = b;
    ASSERT_NE(openFolder, nullptr);
    EXPECT_EQ(u8(openFolder->text()), "打开文件夹");

    opener("exit 0");
    ui::press(openFolder);
    QFile asked(dir->path() + "/asked");
    ASSERT_TRUE(asked.open(QIODevice::ReadOnly));
    EXPECT_EQ(u8(QString::fromUtf8(asked.readAll()).trimmed()), u8(dir->path()));
    EXPECT_TRUE(dialogs->messages.isEmpty());

    opener("exit 3");
    ui::press(openFile);
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(u8(dialogs->messages[0].text),
              u8("文件已保存在：\n" + file + "\n但没有程序能打开它，请用相应的程序打开这个文件。"));
}

// One press that prints two slips, each to its own PDF: the status bar names both files, each
// opened by its own "打开"; a later print replaces them. A path longer than the bar is cut with
// "…" in the middle, the whole of it on hover.
TEST_F(OpenerTest, TheFilesOfOnePrintAreNamedTogetherAndLongPathsCut)
{
    QMainWindow main;
    main.resize(1000, 300);
    auto* printSlips = new QPushButton("打印确定");
    main.setCentralWidget(printSlips);
    Printer printer;
    printer.JobName = "物品领用单";
    QStringList printed;
    QObject::connect(printSlips, &QPushButton::clicked, &main, [&] {
        for (const char* slip : {"LY-000001", "LY-000002"}) {
            printer.Print(slip);
            printer.EndDoc();
            printed << printer.outputFile();
        }
    });
    main.show();
    ui::activateWindowOf(&main);
    ui::press(printSlips);
    ASSERT_EQ(printed.size(), 2);
    ASSERT_NE(printed[0], printed[1]);
    auto* notice = main.statusBar()->findChild<QWidget*>("printedFile");
    ASSERT_NE(notice, nullptr);
    const QList<QLabel*> names = notice->findChildren<QLabel*>("writtenFileName");
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(u8(names[0]->text()), u8("已打印到文件：" + QDir::toNativeSeparators(printed[0])));
    EXPECT_EQ(u8(names[1]->text()), u8(QDir::toNativeSeparators(printed[1])));
    QList<QPushButton*> opens;
    for (QPushButton* b : notice->findChildren<QPushButton*>())
        if (b->text() == "打开")
            opens << b;
    ASSERT_EQ(opens.size(), 2);
    opener("exit 0");
    for (int i = 0; i < 2; ++i) {
        ui::press(opens[i]);
        QFile asked(dir->path() + "/asked");
        ASSERT_TRUE(asked.open(QIODevice::ReadOnly));
        EXPECT_EQ(u8(QString::fromUtf8(asked.readAll()).trimmed()), u8(printed[i])) << i;
    }
    EXPECT_TRUE(dialogs->messages.isEmpty());

    // The next press prints one slip: its file alone is named.
    printed.clear();
    QObject::disconnect(printSlips, nullptr, &main, nullptr);
    QObject::connect(printSlips, &QPushButton::clicked, &main, [&] {
        printer.Print("LY-000003");
        printer.EndDoc();
        printed << printer.outputFile();
    });
    ui::press(printSlips);
    notice = main.statusBar()->findChild<QWidget*>("printedFile");
    ASSERT_NE(notice, nullptr);
    ASSERT_EQ(notice->findChildren<QLabel*>("writtenFileName").size(), 1);
    EXPECT_EQ(u8(notice->findChild<QLabel*>("writtenFileName")->text()), u8("已打印到文件：" + QDir::toNativeSeparators(printed[0])));

    // A path wider than the bar: drawn cut with "…", whole in the tooltip.
    const QString deep = dir->path() + "/" + QString("很长的文件夹名称").repeated(12) + "/维修任务单-0001.pdf";
    main.resize(600, 300);
    AnnounceFile("已打印到文件：", deep);
    QApplication::processEvents();
    auto* name = main.statusBar()->findChild<QLabel*>("writtenFileName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(u8(name->toolTip()), u8(QDir::toNativeSeparators(deep)));
    EXPECT_LE(main.width(), 600) << "the path widened the window";
    EXPECT_LT(name->width(), name->fontMetrics().horizontalAdvance(name->text()));
    // What is drawn is the path cut in the middle: the same label holding that cut text looks alike.
    QLabel cut(name->fontMetrics().elidedText(name->text(), Qt::ElideMiddle, name->contentsRect().width()));
    EXPECT_TRUE(cut.text().contains("…"));
    EXPECT_TRUE(cut.text().endsWith(".pdf"));
    cut.setFont(name->font());
    cut.setPalette(name->palette());
    cut.setAlignment(name->alignment());
    cut.resize(name->size());
    const auto drawn = [](QWidget* w) {
        QImage image(w->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    EXPECT_EQ(drawn(&cut), drawn(name));
}

} // namespace

// Printing through the print control as the user meets it: the dialog open over its window,
// the printer set-up showing the file, the job written to that file, and the window that
// printed in front again afterwards.
#include "print_test_support.h"
#include "platform/forms.h"
#include "services/print_dialog.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>

using namespace printtest;

namespace {

std::string u8(const QString& s) { return s.toStdString(); }

// The window that prints, and one opened before it.
class ReceptionLike : public Form {
public:
    ReceptionLike() { setObjectName("frm报修接待"); }
};
class OtherWindow : public Form {
public:
    OtherWindow() { setObjectName("frm其他"); }
};

class PrintOutputTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createDocumentTables();
        addDocument("LL-000123", "甲单", 1);
        PrintFormat f;
        f.格式名称 = "派工单";
        f.使用部门 = "D01 工程部";
        f.窗体名称 = "frm报修接待";
        f.Sql = "SELECT 编号, 名称 FROM 测试单";
        f.LSql = "SELECT 单号, 品名 FROM 测试明细 ORDER BY ID";
        f.头部 = 30;
        f.列表 = 50;
        f.底部 = 20;
        const qint64 id = insertFormat(f);
        insertItem(id, item("字段", 5, 10, 60, 0, "编号"));
        insertItem(id, item("列表字段", 2, 30, 60, 0, "品名"));

        main = std::make_unique<QMainWindow>();
        area = new QMdiArea(main.get());
        main->setCentralWidget(area);
        main->show();
        main->activateWindow();
        QCoreApplication::processEvents();
        Forms::setMdiArea(area);
        Forms::show<OtherWindow>();
        caller = Forms::show<ReceptionLike>();
        // The dialog runs its own wait, as in the program.
        Forms::setModalHook(nullptr);
    }
    void TearDown() override
    {
        Forms::unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Forms::setMdiArea(nullptr);
        main.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<QMainWindow> main;
    QMdiArea* area = nullptr;
    ReceptionLike* caller = nullptr;
};

TEST_F(PrintOutputTest, JobGoesToTheShownFileAndThePrintingWindowStaysInFront)
{
    ASSERT_EQ(QApplication::activeWindow(), main.get());
    ASSERT_EQ(area->activeSubWindow()->widget(), caller);
    QString offered;
    dialogs->printerChoice = [&](QPrinter& p) { offered = p.outputFileName(); };
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* f = Forms::instance<PrintControlWindow>();
        ASSERT_NE(f, nullptr);
        shown = f->isVisible();
        ui::press(f->printerButton);   // 打印机: the set-up dialog shows the file
        ui::press(f->printButton);   // 打印
    });
    PrintControlWindow::printDocuments("frm报修接待", {PrintCondition("编号", "LL-000123")}, {PrintCondition("单号", "LL-000123")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown);
    EXPECT_EQ(Forms::instance<PrintControlWindow>(), nullptr);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << u8(dialogs->texts().join('|'));

    const QString file = PrintControlWindow::printer().outputFile();
    EXPECT_FALSE(offered.isEmpty());
    EXPECT_EQ(u8(file), u8(offered));
    EXPECT_TRUE(pdfPages(file).value(0).contains("LL-000123"));
    auto* notice = main->statusBar()->findChild<QWidget*>("printedFile");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(u8(notice->findChild<QLabel*>()->text()), u8("已打印到文件：" + QDir::toNativeSeparators(file)));

    // Back in front: the program's window, and in it the window that printed.
    EXPECT_EQ(QApplication::activeWindow(), main.get());
    ASSERT_NE(area->activeSubWindow(), nullptr);
    EXPECT_EQ(area->activeSubWindow()->widget(), caller);
}

} // namespace

// Where an exported workbook goes and what the user is told: the file is the user's alone and
// named in the status bar, a workbook no program opens is reported, and the window whose list
// was exported is in front again afterwards.
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "services/grid_export.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QVBoxLayout>
#include <sys/stat.h>

namespace {

std::string u8(const QString& s) { return s.toStdString(); }

int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// A window with a list to export, like the statistics windows.
class ListWindow : public Form {
public:
    ListWindow()
    {
        setObjectName("frm列表");
        setCaption("列表");
        grid = new FlexGrid(this);
        grid->setFixedCols(0);
        grid->setCols(2);
        grid->setRows(2);
        grid->setFixedRows(1);
        grid->setTextMatrix(0, 0, "编号");
        grid->setTextMatrix(0, 1, "名称");
        grid->setTextMatrix(1, 0, "LL-000123");
        grid->setTextMatrix(1, 1, "水泵");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(grid);
    }
    FlexGrid* grid = nullptr;
};

// Another window opened before it.
class OtherWindow : public Form {
public:
    OtherWindow() { setObjectName("frm其他"); }
};

class ExportOutputTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        if (IsSkipped())
            return;
        main = std::make_unique<QMainWindow>();
        area = new QMdiArea(main.get());
        main->setCentralWidget(area);
        main->show();
        Forms::setMdiArea(area);
        Forms::show<OtherWindow>();
        list = Forms::show<ListWindow>();
    }
    void TearDown() override
    {
        Forms::unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Forms::setMdiArea(nullptr);
        main.reset();
        UiTest::TearDown();
    }
    // The export window as the list's button opens it, a file name typed.
    ExportWindow* openExport(const QString& file)
    {
        auto* f = Forms::load<ExportWindow>();
        f->setSource(list->grid, "列表", "列表");
        Forms::show<ExportWindow>();
        f->fileBox->setText(file);
        return f;
    }
    QWidget* front() const
    {
        QMdiSubWindow* sub = area->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }
    std::unique_ptr<QMainWindow> main;
    QMdiArea* area = nullptr;
    ListWindow* list = nullptr;
};

TEST_F(ExportOutputTest, WorkbookIsTheUsersAloneAndNamedInTheStatusBar)
{
    const QString file = dir->path() + "/列表.xlsx";
    ExportWindow* f = openExport(file);
    ui::press(f->okButton);
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(modeOf(file), 0600);
    // Replacing an earlier workbook, with the user's consent, leaves it private too.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    dialogs->answers.enqueue(vbYes);
    ui::press(openExport(file)->okButton);
    EXPECT_EQ(modeOf(file), 0600);

    auto* notice = main->statusBar()->findChild<QWidget*>("printedFile");
    ASSERT_NE(notice, nullptr);
    auto* text = notice->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(u8(text->text()), u8("已输出到文件：" + QDir::toNativeSeparators(file)));
}

TEST_F(ExportOutputTest, ListWindowIsInFrontAfterTheExport)
{
    // Written, and left with 退出: each time the list's window is the one in front.
    ExportWindow* f = openExport(dir->path() + "/列表.xlsx");
    ASSERT_EQ(front(), f);
    ui::press(f->okButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Forms::instance<ExportWindow>(), nullptr);
    EXPECT_EQ(front(), list);

    f = openExport(dir->path() + "/另一个.xlsx");
    ASSERT_EQ(front(), f);
    ui::press(f->exitButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(front(), list);
}

TEST_F(ExportOutputTest, WorkbookNoProgramOpensIsReported)
{
    // The desktop's opener finds no program for the workbook.
    qunsetenv("VELTRANE_NO_OPEN");
    const QByteArray path = qgetenv("PATH");
    const QString bin = dir->path() + "/bin";
    QDir().mkpath(bin);
    QFile opener(bin + "/xdg-open");
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", (bin + ":").toLocal8Bit() + path);

    const QString file = dir->path() + "/列表.xlsx";
    ExportWindow* f = openExport(file);
    f->openAfterCheck->setChecked(true);
    ui::press(f->okButton);
    qputenv("PATH", path);
    EXPECT_TRUE(QFileInfo::exists(file));
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(u8(dialogs->messages[0].text),
              u8("文件已保存在：\n" + QDir::toNativeSeparators(file) + "\n但没有程序能打开它，请用相应的程序打开这个文件。"));
    EXPECT_EQ(dialogs->messages[0].flags, vbExclamation);
}

} // namespace

// The notice of a workbook stays while the window whose list was exported is open, other windows
// coming and going, and goes with it; the status bar is then put away.
TEST_F(ExportOutputTest, TheFileNoticeGoesWithTheWindowWhoseListWasExported)
{
    const QString file = dir->path() + "/列表.xlsx";
    ui::press(openExport(file)->okButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto notice = [this] { return main->statusBar()->findChild<QWidget*>("printedFile"); };
    ASSERT_NE(notice(), nullptr) << "the export window closed, the list's window still open";
    // Closed from its frame, as its title bar's close button does.
    auto closeFrame = [](Form* f) {
        auto* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        ASSERT_NE(frame, nullptr);
        frame->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    closeFrame(Forms::instance<OtherWindow>());
    EXPECT_NE(notice(), nullptr) << "another window closed";
    EXPECT_TRUE(main->statusBar()->isVisible());
    closeFrame(list);
    EXPECT_EQ(notice(), nullptr);
    EXPECT_FALSE(main->statusBar()->isVisible());
}

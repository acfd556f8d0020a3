#include "app/about_window.h"
#include "first_start_fixture.h"
#include "support/ui_actions.h"
#include "app/admin_login.h"
#include "app/banner.h"
#include "app/connection.h"
#include "app/globals.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/setup.h"
#include "platform/apppath.h"
#include "platform/schema.h"
#include "platform/settings.h"
#include "support/db_fixture.h"
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextStream>
#include <QCalendarWidget>
#include <QDir>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QTranslator>
#include "platform/printer.h"
#include <sys/stat.h>

TEST(Banner, PiecesFollowTheWidth)
{
    const QSize banner(15420, 810);
    struct Case { int width; QList<int> sliceXs; };
    const Case cases[] = {
        {13150, {}},              // 13150 - 4000 = 9150: not greater, no slice
        {13151, {9150}},
        {13450, {9150}},
        {13451, {9150, 9450}},
        {13750, {9150, 9450}},
        {13751, {9150, 9450, 9750}},
    };
    // Narrower than the left part and the right end need: the left part narrowed to meet the
    // right end, which starts with the picture where the left part ends.
    const QVector<BannerPiece> narrow = bannerPieces(8000, 810, banner);
    ASSERT_EQ(narrow.size(), 2);
    EXPECT_EQ(narrow.first().source, QRect(0, 0, 8850, 810));
    EXPECT_EQ(narrow.first().target, QRect(0, 0, 4000, 810));
    EXPECT_EQ(narrow.last().source, QRect(8850, 0, 15420 - 8850, 810));
    EXPECT_EQ(narrow.last().target, QRect(4000, 0, 4000, 810));
    for (const Case& c : cases) {
        const QVector<BannerPiece> p = bannerPieces(c.width, 810, banner);
        ASSERT_EQ(p.size(), c.sliceXs.size() + 2) << c.width;
        EXPECT_EQ(p.first().source, QRect(0, 0, 15420, 810));
        EXPECT_EQ(p.first().target, QRect(0, 0, 15420, 810));
        for (int i = 0; i < c.sliceXs.size(); ++i) {
            EXPECT_EQ(p[i + 1].source, QRect(8850, 0, 300, 810));
            EXPECT_EQ(p[i + 1].target, QRect(c.sliceXs[i], 0, 300, 810));
        }
        EXPECT_EQ(p.last().source, QRect(8850, 0, 15420 - 8850, 810));
        EXPECT_EQ(p.last().target, QRect(c.width - 4000, 0, 4000, 810));
    }
}

class MainWindowLookTest : public UiTest {};

// A main window too narrow for the banner's left part and its right end (a small window, a large
// scale): the picture runs on where the right end begins, no step of colour there.
TEST_F(MainWindowLookTest, ANarrowBannerShowsNoSeam)
{
    MainWindow w;
    for (const int width : {420, 560, 700}) {
        w.resize(width, 400);
        w.show();
        QApplication::processEvents();
        const QImage shown = w.banner->grab().toImage();
        ASSERT_FALSE(shown.isNull());
        const int joint = w.banner->twipsToPixels(w.banner->pixelsToTwips(w.banner->width()) - 4000);
        const int y = shown.height() / 2;
        const auto step = [&](int x) {
            const QColor a = shown.pixelColor(x - 1, y), b = shown.pixelColor(x + 1, y);
            return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
        };
        // At most as much as a step of the picture elsewhere in the strip.
        int elsewhere = 0;
        for (int x = 2; x < shown.width() - 2; x += 7)
            if (std::abs(x - joint) > 3)
                elsewhere = std::max(elsewhere, step(x));
        EXPECT_LE(step(joint), elsewhere + 2) << "a seam at " << joint << " px of " << width;
    }
}

TEST_F(MainWindowLookTest, BackgroundIsStretchedToTheClientArea)
{
    MainWindow w;
    w.resize(900, 600);
    w.show();
    EXPECT_EQ(w.banner->height(), w.banner->twipsToPixels(810));
    const QSize first = w.mdiArea->viewport()->size();
    EXPECT_EQ(w.mdiArea->background().texture().size(), first);
    w.resize(1200, 800);
    const QSize second = w.mdiArea->viewport()->size();
    ASSERT_NE(first, second);
    EXPECT_EQ(w.mdiArea->background().texture().size(), second);
    // The picture is read at every resize: without it the plain window colour shows.
    ASSERT_TRUE(QFile::remove(AppPath() + "/MDI.BMP"));
    w.resize(1000, 700);
    EXPECT_TRUE(w.mdiArea->background().texture().isNull());
    EXPECT_EQ(w.mdiArea->background().style(), Qt::SolidPattern);
}

TEST_F(MainWindowLookTest, AboutBoxShowsVersionAndCompany)
{
    MainWindow w;
    w.resize(1200, 800);
    w.show();
    ASSERT_TRUE(w.openItem("关于软件"));
    AboutWindow* f = Forms::instance<AboutWindow>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "关于Orvane系统2011版");
    EXPECT_EQ(f->titleLabel->text(), "Orvane系统2011版的一部分");
    EXPECT_EQ(f->versionCaption->text(), "版本");
    EXPECT_EQ(f->versionLabel->text(), "Veltrane系统1.0.0");
    EXPECT_EQ(f->companyLabel->text(), "示范物业管理有限公司");
    EXPECT_EQ(f->companyEnLabel->text(), "Demo Property Management Co., Ltd.");
    EXPECT_EQ(f->okButton->text(), "确定");
    EXPECT_EQ(f->systemInfoButton->text(), "系统信息");
    // Centred in the client area.
    auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_NE(sub, nullptr);
    const QSize area = w.mdiArea->viewport()->size();
    EXPECT_NEAR(sub->geometry().center().x(), area.width() / 2, 2);
    EXPECT_NEAR(sub->geometry().center().y(), area.height() / 2, 2);

    QString info;
    Forms::setModalHook([&](Form* shown) {
        auto* s = qobject_cast<SystemInfoWindow*>(shown);
        ASSERT_NE(s, nullptr);
        info = s->infoText->toPlainText();
    });
    ui::press(f->systemInfoButton);
    EXPECT_TRUE(info.contains("操作系统："));
    EXPECT_TRUE(info.contains("程序文件夹：" + AppPath()));
    EXPECT_TRUE(dialogs->messages.isEmpty());

    ui::press(f->okButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Forms::instance<AboutWindow>(), nullptr);
}


TEST_F(FirstStartTest, NewUserCanLogInAtOnce)
{
    ASSERT_FALSE(settingsExist(Store::App));
    ASSERT_EQ(Setup::ensureFirstStart(), QString());
    const QString ini = settingsFile(Store::App);
    EXPECT_EQ(QFile::permissions(ini) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    EXPECT_EQ(Store::get(Store::Db, "Driver"), "sqlite");
    EXPECT_EQ(Store::get(Store::Db, "DBname"), AppPath() + "/Database/veltrane.db");
    EXPECT_EQ(Store::get(Store::Company, "Name"), "示范物业管理有限公司");
    EXPECT_TRUE(Store::get(Store::Db, AdminLogin::PasswordKey).isEmpty());

    // A second start leaves everything as it is.
    SaveSetting(Store::App, Store::Company, "Name", "改过的名字");
    ASSERT_EQ(Setup::ensureFirstStart(), QString());
    EXPECT_EQ(Store::get(Store::Company, "Name"), "改过的名字");

    Program::setEndHook([](int) {});
    setIdentity({});
    LoginWindow::setProgramCommandLine(QString());
    LoginWindow* f = Forms::load<LoginWindow>();
    f->userBox->setText("0101");
    f->passwordBox->setText("123456");
    ui::press(f->okButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join('|').toStdString();
    EXPECT_EQ(gPostCode, "P0101");
    EXPECT_NE(MainWindow::instance(), nullptr);
}

TEST_F(FirstStartTest, InitDbCreatesTheSchemaOnce)
{
    const QString file = dir->path() + "/fresh.db";
    Setup::writeDefaultSettings(file);
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    // The database file of the settings is created by the command.
    ASSERT_EQ(Setup::initDatabase(false, out, err), 0) << errText.toStdString();
    EXPECT_TRUE(outText.startsWith("数据库已建立："));
    ConnectionSettings s;
    s.database = file;
    Connection c;
    ASSERT_TRUE(c.open(s));
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM 员工档案").toInt(), 0);
    c.close();
    // Twice: the tables exist already, which is said; nothing is made or loaded again.
    errText.clear();
    outText.clear();
    EXPECT_EQ(Setup::initDatabase(true, out, err), 0);
    EXPECT_TRUE(errText.isEmpty()) << errText.toStdString();
    EXPECT_EQ(outText, "数据库早已建立，没有再建立：内嵌数据库 " + file + "\n");
    ASSERT_TRUE(c.open(s));
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM 员工档案").toInt(), 0);
    c.close();

    QFile::remove(file);
    ASSERT_EQ(Setup::initDatabase(true, out, err), 0);
    ASSERT_TRUE(c.open(s));
    EXPECT_GT(c.scalar("SELECT COUNT(*) FROM 员工档案").toInt(), 0);
    c.close();
}

namespace {
int modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}
}

TEST_F(FirstStartTest, ProgramFolderAndWhatItHoldsAreTheUsersAlone)
{
    // Left readable by everyone by an earlier version.
    const QString home = qEnvironmentVariable("VELTRANE_HOME");
    ASSERT_TRUE(QDir().mkpath(home + "/Temp/旧"));
    QFile old(home + "/Temp/旧/a.txt");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    for (const QString& p : {home, home + "/Temp", home + "/Temp/旧"})
        ::chmod(QFile::encodeName(p).constData(), 0755);
    ::chmod(QFile::encodeName(old.fileName()).constData(), 0644);

    ASSERT_EQ(Setup::ensureFirstStart(), QString());
    TightenAppPath();
    ConnectionSettings s;
    s.database = AppPath() + "/Database/veltrane.db";
    Connection c;
    ASSERT_TRUE(c.open(s));
    c.execute("UPDATE 员工档案 SET 姓名 = 姓名");
    const QString log = AppFolder("报修推送/日志");

    const struct {
        QString path;
        int mode;
    } cases[] = {
        {home, 0700},
        {home + "/Database", 0700},
        {home + "/Database/veltrane.db", 0600},
        {home + "/Database/veltrane.db-wal", 0600},
        {home + "/Database/veltrane.db-shm", 0600},
        {home + "/MDI.BMP", 0600},
        {home + "/Temp", 0700},
        {home + "/Temp/旧", 0700},
        {home + "/Temp/旧/a.txt", 0600},
        {home + "/报修推送", 0700},
        {log, 0700},
    };
    for (const auto& k : cases)
        EXPECT_EQ(modeOf(k.path), k.mode) << k.path.toStdString();
    c.close();

    if (!QPrinterInfo::availablePrinters().isEmpty())
        return;   // a real printer would take the job
    qunsetenv("VELTRANE_PRINT_DIR");
    Printer printer;
    printer.JobName = "文件权限";
    printer.Print("x");
    printer.EndDoc();
    EXPECT_EQ(QFileInfo(printer.outputFile()).path(), home + "/Print");
    EXPECT_EQ(modeOf(home + "/Print"), 0700);
    EXPECT_EQ(modeOf(printer.outputFile()), 0600);
}

TEST(ChineseLocale, ButtonsAndCalendarSpeakChinese)
{
    const QLocale before;
    QTranslator* translator = Setup::useChineseLocale();
    ASSERT_NE(translator, nullptr) << "Qt's Chinese translations are not installed";
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2026, 12, 13));
    const QStringList seen = {box.button(QMessageBox::Ok)->text(), box.button(QMessageBox::Yes)->text(),
                              box.button(QMessageBox::No)->text(), box.button(QMessageBox::Cancel)->text(),
                              calendar.locale().standaloneMonthName(12), calendar.locale().dayName(1, QLocale::ShortFormat)};
    QCoreApplication::removeTranslator(translator);
    delete translator;
    QLocale::setDefault(before);
    EXPECT_EQ(seen, QStringList({"确定", "是(&Y)", "否(&N)", "取消", "十二月", "周一"}));
}

#include "ledger_fixture.h"
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>

namespace {
// Prints nothing itself: rasterises a printed PDF and reads every QR symbol on it.
QByteArray readPrintedLabel(const QString& pdf, QString* error, QImage* page)
{
    QTemporaryDir dir;
    QProcess raster;
    raster.start("pdftoppm", {"-r", "300", "-gray", "-png", pdf, dir.filePath("page")});
    if (!raster.waitForFinished(60000) || raster.exitCode() != 0) {
        *error = "pdftoppm failed: " + QString(raster.readAllStandardError());
        return {};
    }
    QProcess zbar;
    zbar.start("zbarimg", {"--raw", "-q", "--oneshot", "-Sbinary", dir.filePath("page-1.png")});
    if (!zbar.waitForFinished(60000) || zbar.exitCode() != 0) {
        *error = "zbarimg found no symbol: " + QString(zbar.readAllStandardError());
        return {};
    }
    page->load(dir.filePath("page-1.png"));
    return zbar.readAllStandardOutput();
}

// Width in pixels of the dark part of a page.
int darkWidth(const QImage& page)
{
    int left = page.width(), right = -1;
    const QImage g = page.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < g.height(); ++y) {
        const uchar* line = g.constScanLine(y);
        for (int x = 0; x < g.width(); ++x)
            if (line[x] < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    }
    return right >= left ? right - left + 1 : 0;
}

class LabelTest : public LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        exec("INSERT INTO 设备监控项目 (设备编号, 监控项目, 数据类型) VALUES ('P1', '出口压力', 'Numeric');\n"
             "INSERT INTO 设备监控项目 (设备编号, 监控项目) VALUES ('P1', '运行状态');\n"
             "INSERT INTO 设备监控项目 (设备编号, 监控项目, 数据类型) VALUES ('P1', NULL, 'String')");
    }
};
}

TEST_F(LabelTest, LabelTextOfTheInspectionClient)
{
    exec("UPDATE 设备 SET 名称 = '1号水泵 东侧' WHERE 编号 = 'P1'");
    gConn.execute("INSERT INTO 设备监控项目 (设备编号, 监控项目, 数据类型) VALUES ('E1', ?, 'Numeric')",
                  {QString("门机\r\n电流\n值")});
    struct Case {
        QString key;
        QString text;
    } cases[] = {
        // A name with a blank gives its first word; a Null type reads String; a Null item is left out.
        {"SP1", "设备巡检\r\n管理处编号:D01\r\n设备编号:P1\r\n设备名称:1号水泵\r\n//\r\n出口压力|Numeric\r\n运行状态|String\r\n"},
        {"SP2", "设备巡检\r\n管理处编号:D01\r\n设备编号:P2\r\n设备名称:旧水泵\r\n//\r\n"},
        // A CR LF pair inside an item name goes; a lone line feed stays.
        {"SE1", "设备巡检\r\n管理处编号:D01\r\n设备编号:E1\r\n设备名称:客梯\r\n//\r\n门机电流\n值|Numeric\r\n"},
    };
    auto* f = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        CLICK_NODE(f->equipmentTree, c.key);
        PRESS(f->labelButton);
        EXPECT_TRUE(f->labelPanel->isVisible());
        EXPECT_EQ(f->labelText(), c.text);
        EXPECT_EQ(f->labelText().toUtf8().size(), c.text.toUtf8().size());
    }
    // Only a piece of equipment gets a label.
    CLICK_NODE(f->equipmentTree, "T0101");
    EXPECT_FALSE(f->labelButton->isEnabled());
    PRESS(f->closeLabelButton);
    EXPECT_FALSE(f->labelPanel->isVisible());
}

TEST_F(LabelTest, PrintedLabelReadsBackByteForByte)
{
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "SP1");
    PRESS(f->labelButton);
    EXPECT_EQ(f->labelSizeCaption->text(), "×70毫米");
    retype(f->labelSizeBox, "50");
    EXPECT_EQ(f->labelSizeCaption->text(), "×50毫米");
    PRESS(f->printLabelButton);
    const QString pdf = f->lastPrintFile();
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();

    QString error;
    QImage page;
    const QByteArray read = readPrintedLabel(pdf, &error, &page);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QByteArray expected = QString("设备巡检\r\n管理处编号:D01\r\n设备编号:P1\r\n设备名称:1号水泵\r\n//\r\n"
                                        "出口压力|Numeric\r\n运行状态|String\r\n").toUtf8();
    EXPECT_EQ(read.size(), expected.size());
    EXPECT_TRUE(read == expected) << read.toStdString();
    // The symbol with its quiet zone is a 50 mm square: its dark modules span all but the
    // four light modules on each side (300 dots per inch).
    const int side = f->labelPicture().width();
    ASSERT_GT(side, 8);
    const double expectedPx = 50.0 * (side - 8) / side / 25.4 * 300;
    EXPECT_NEAR(darkWidth(page), expectedPx, 3.0);
}

TEST_F(LabelTest, PrintSizeMustBeAPositiveNumber)
{
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "SE1");
    PRESS(f->labelButton);
    for (const QString size : {"", "0", "abc", "-5"}) {
        SCOPED_TRACE(size.toStdString());
        retype(f->labelSizeBox, size);
        dialogs->clear();
        PRESS(f->printLabelButton);
        EXPECT_EQ(dialogs->texts(), QStringList{"请输入正确的二维码标签打印尺寸"});
        EXPECT_TRUE(f->lastPrintFile().isEmpty());
        // What is typed after the message replaces the refused size.
        ui::type(QApplication::focusWidget() ? QApplication::focusWidget() : f->focusWidget(), "8");
        EXPECT_EQ(f->labelSizeBox->text(), "8");
    }
}

// A side past the printable area of the page would print a corner of the symbol that nothing
// reads: refused by the size box's name, nothing printed; the largest side that fits prints a
// label that reads back.
TEST_F(LabelTest, PrintSizeMustFitThePrintablePage)
{
    auto* f = open();
    CLICK_NODE(f->equipmentTree, "SP2");
    PRESS(f->labelButton);
    for (const QString size : {"99999", "198", "197.4"}) {
        SCOPED_TRACE(size.toStdString());
        retype(f->labelSizeBox, size);
        dialogs->clear();
        PRESS(f->printLabelButton);
        EXPECT_EQ(dialogs->texts(),
                  QStringList{"二维码标签打印尺寸不能超过197.3毫米（纸张的可打印范围），请输入正确的二维码标签打印尺寸"});
        EXPECT_TRUE(f->lastPrintFile().isEmpty());
        EXPECT_TRUE(f->labelSizeBox->hasFocus());
    }
    retype(f->labelSizeBox, "197");
    dialogs->clear();
    PRESS(f->printLabelButton);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
    QString error;
    QImage page;
    const QByteArray read = readPrintedLabel(f->lastPrintFile(), &error, &page);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(read, QString("设备巡检\r\n管理处编号:D01\r\n设备编号:P2\r\n设备名称:旧水泵\r\n//\r\n").toUtf8());
}

/*
 * Writes generated pictures with ToJpg::SaveJpeg into the fixture's folder and reads them back
 * through Qt to check format, size, colour and the effect of the quality value. Arguments that
 * must be refused are run against an existing file whose content has to survive, and a transparent
 * picture shows what happens to alpha.
 */
#include "services/jpeg.h"
#include "support/db_fixture.h"
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

class JpegTest : public UiTest {
protected:
    // A 24-bit picture with smooth colour changes, like a photo.
    static QImage photo()
    {
        QImage img(160, 120, QImage::Format_RGB888);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixelColor(x, y, QColor(x * 255 / 159, y * 255 / 119, (x + y) % 256));
        return img;
    }
    QString file(const QString& name) const { return dir->path() + "/" + name; }
};

TEST_F(JpegTest, WritesAReadableJpegOfTheQuality)
{
    ASSERT_TRUE(ToJpg::SaveJpeg(photo(), file("p64.jpg"), 64));
    QImageReader reader(file("p64.jpg"));
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage back = reader.read();
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(160, 120));
    // At (80, 60) the source has red 80 * 255 / 159 = 128 and green 60 * 255 / 119 = 128; the
    // margin of 12 allows for JPEG loss.
    const QColor c = back.pixelColor(80, 60);
    EXPECT_NEAR(c.red(), 128, 12);
    EXPECT_NEAR(c.green(), 128, 12);

    // The quality reaches the encoder: less quality, smaller file.
    ASSERT_TRUE(ToJpg::SaveJpeg(photo(), file("p5.jpg"), 5));
    ASSERT_TRUE(ToJpg::SaveJpeg(photo(), file("p100.jpg"), 100));
    EXPECT_LT(QFileInfo(file("p5.jpg")).size(), QFileInfo(file("p64.jpg")).size());
    EXPECT_LT(QFileInfo(file("p64.jpg")).size(), QFileInfo(file("p100.jpg")).size());
}

TEST_F(JpegTest, RefusedWithoutTouchingTheFile)
{
    QFile old(file("old.jpg"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // The cases aimed at old.jpg name a file that could be written, so a refusal that came only
    // after opening it for writing would have emptied it.
    const struct { const char* name; QImage picture; QString path; int quality; } cases[] = {
        {"missing folder", photo(), file("no/such/p.jpg"), 64},
        {"quality below 0", photo(), file("old.jpg"), -1},
        {"quality above 100", photo(), file("old.jpg"), 101},
        {"empty picture", QImage(), file("old.jpg"), 64},
        {"no file name", photo(), QString(), 64},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ToJpg::SaveJpeg(c.picture, c.path, c.quality)) << c.name;
    EXPECT_FALSE(QFile::exists(file("no/such/p.jpg")));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
}

TEST_F(JpegTest, TransparentPartsBecomeWhite)
{
    QImage img(20, 20, QImage::Format_ARGB32);
    // Qt::transparent is black with alpha 0, so merely dropping the alpha would give a black
    // picture.
    img.fill(Qt::transparent);
    ASSERT_TRUE(ToJpg::SaveJpeg(img, file("t.jpg"), 90));
    const QColor c = QImage(file("t.jpg")).pixelColor(10, 10);
    EXPECT_GT(c.lightness(), 245);
}

} // namespace

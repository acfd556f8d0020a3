/*
 * Encodes a picture as JPEG into a QSaveFile, flattening it first when it has an alpha channel.
 * The target name is touched only by the final commit, and the pixmap overload goes the same way.
 */
#include "services/jpeg.h"
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>

bool ToJpg::SaveJpeg(const QImage& picture, const QString& fileName, int quality)
{
    if (picture.isNull() || quality < 0 || quality > 100 || fileName.isEmpty())
        return false;
    // JPEG has no transparency: what is see-through lands on white, not on black.
    QImage image = picture;
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        // Without the same ratio the painter would scale: a 200-pixel-wide picture of ratio 2
        // would cover only 100 pixels.
        flat.setDevicePixelRatio(image.devicePixelRatio());
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, image);
        p.end();
        image = flat;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool ToJpg::SaveJpeg(const QPixmap& picture, const QString& fileName, int quality)
{
    return SaveJpeg(picture.toImage(), fileName, quality);
}

#pragma once
#include <QString>

class QImage;
class QPixmap;

// Saving pictures held in memory as JPEG files.
namespace ToJpg {
// Writes `picture` to `fileName` as a JPEG of the given quality (0 to 100). False, and an
// existing file left as it was, when the picture is empty, the quality is outside 0..100,
// no JPEG encoder is available or the file cannot be written.
bool SaveJpeg(const QImage& picture, const QString& fileName, int quality);
bool SaveJpeg(const QPixmap& picture, const QString& fileName, int quality);
}

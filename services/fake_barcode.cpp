/*
 * Copies a matrix of palette indices into an 8-bit indexed image with white margins around it.
 */
#include "services/fake_barcode.h"

#include <cstring>

namespace mdlFakeBarCode {

QImage PixelsToPicture(const uint8_t* firstPixel, int width, int height, int left, int top, int right,
                       int bottom)
{
    if (!firstPixel || width <= 0 || height <= 0 || left < 0 || top < 0 || right < 0 || bottom < 0)
        return {};
    QImage picture(width + left + right, height + top + bottom, QImage::Format_Indexed8);
    if (picture.isNull())
        return {};
    // All 256 entries are set, so that any byte value in the input has a colour.
    QList<QRgb> palette(256, qRgb(0, 0, 0));
    palette[0] = qRgb(255, 255, 255);
    palette[2] = qRgb(128, 128, 128);
    picture.setColorTable(palette);
    picture.fill(0);
    // Copied row by row because QImage pads its scan lines to 4 bytes: a picture 21 wide uses 24
    // bytes a line, while the source rows are packed.
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.scanLine(top + y) + left, firstPixel + static_cast<size_t>(y) * width, width);
    return picture;
}

} // namespace mdlFakeBarCode

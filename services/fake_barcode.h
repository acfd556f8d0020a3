#pragma once

// Turns a module matrix (one palette index per pixel) into a picture.

#include <QImage>

#include <cstdint>

namespace mdlFakeBarCode {

// width x height indices, rows top to bottom; index 0 is white, 1 black,
// 2 grey, every other index black. The margins (in pixels) are white.
// Returns a null image for a null pixel pointer, an empty size or a
// negative margin.
QImage PixelsToPicture(const uint8_t* firstPixel, int width, int height, int left, int top, int right,
                       int bottom);

} // namespace mdlFakeBarCode

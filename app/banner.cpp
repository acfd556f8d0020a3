/*
 * Works out in twips which parts of the banner picture go where on a strip, then paints them.
 * bannerPieces is plain geometry; paintEvent feeds it the widget's size in twips and converts
 * sources back at a fixed 15 twips per picture pixel, but targets at the screen's dpi. Pieces are
 * drawn in list order, so a later one covers an earlier one.
 */
#include "app/banner.h"
#include "platform/twips_round.h"
#include <QPainter>
#include <algorithm>

namespace {
constexpr int kSliceAt = 8850;
constexpr int kSliceWidth = 300;
constexpr int kRightEnd = 4000;
constexpr int kHeight = 810;
constexpr int kTwipsPerPicturePixel = 15;
}

QVector<BannerPiece> bannerPieces(int innerWidth, int innerHeight, QSize bannerSize)
{
    QVector<BannerPiece> out;
    // At width 10000 the right end starts at 6000, so the left 8850 twips are squeezed into 6000;
    // below 4000 nothing is left of them.
    if (innerWidth - kRightEnd < kSliceAt)
        out.append({QRect(0, 0, kSliceAt, bannerSize.height()), QRect(0, 0, std::max(0, innerWidth - kRightEnd), bannerSize.height())});
    else
        out.append({QRect(QPoint(0, 0), bannerSize), QRect(QPoint(0, 0), bannerSize)});
    // At width 14000 the right end starts at 10000: slices land at 9150, 9450 and 9750, and 10050
    // stops the loop. The last one overruns to 10050.
    for (int i = 1; i <= 10000; ++i) {
        const int x = kSliceAt + kSliceWidth * i;
        if (innerWidth - kRightEnd <= x)
            break;
        out.append({QRect(kSliceAt, 0, kSliceWidth, bannerSize.height()), QRect(x, 0, kSliceWidth, innerHeight)});
    }
    // Must come last, to cover the overrun of the final slice.
    out.append({QRect(kSliceAt, 0, bannerSize.width() - kSliceAt, bannerSize.height()),
                QRect(innerWidth - kRightEnd, 0, kRightEnd, innerHeight)});
    return out;
}

BannerStrip::BannerStrip(QWidget* parent) : QWidget(parent), m_picture(":/share/banner.png")
{
    setObjectName("banner");
    setFixedHeight(twipsToPixels(kHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize BannerStrip::sizeHint() const { return {400, twipsToPixels(kHeight)}; }

int BannerStrip::twipsToPixels(int twips) const
{
    const int dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return twipsToPixelsAt(twips, dpi);
}

int BannerStrip::pixelsToTwips(int px) const
{
    const int dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return pixelsToTwipsAt(px, dpi);
}

QSize BannerStrip::pictureTwips() const { return m_picture.size() * kTwipsPerPicturePixel; }

void BannerStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Painted first, so a missing picture still leaves a plain strip.
    p.fillRect(rect(), palette().window());
    if (m_picture.isNull())
        return;
    const auto toPicture = [](const QRect& t) {
        return QRectF(t.x() / double(kTwipsPerPicturePixel), t.y() / double(kTwipsPerPicturePixel),
                      t.width() / double(kTwipsPerPicturePixel), t.height() / double(kTwipsPerPicturePixel));
    };
    const auto toScreen = [this](const QRect& t) {
        return QRectF(twipsToPixels(t.x()), twipsToPixels(t.y()), twipsToPixels(t.width()), twipsToPixels(t.height()));
    };
    for (const BannerPiece& piece : bannerPieces(pixelsToTwips(width()), pixelsToTwips(height()), pictureTwips()))
        p.drawPixmap(toScreen(piece.target), m_picture, toPicture(piece.source));
}

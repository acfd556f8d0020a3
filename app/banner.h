#pragma once
#include <QPixmap>
#include <QRect>
#include <QVector>
#include <QWidget>

// One copy of a part of the banner picture onto the strip, both rectangles in twips.
struct BannerPiece {
    QRect source;
    QRect target;
};

// How the banner fills a strip of this inner size: the picture as it is, the 300-twip
// filler slice from x 8850 repeated from 9150 on while it stays short of the right end,
// and the right end (from x 8850 to the picture's edge) in the last 4000 twips. A strip too
// narrow for the left part (up to x 8850) before the right end has that part narrowed to end
// where the right end begins, so that the picture runs on without a seam.
QVector<BannerPiece> bannerPieces(int innerWidth, int innerHeight, QSize bannerSize);

// The strip along the main window's top edge (810 twips high).
class BannerStrip : public QWidget {
    Q_OBJECT
public:
    explicit BannerStrip(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    int twipsToPixels(int twips) const;
    int pixelsToTwips(int px) const;
    const QPixmap& picture() const { return m_picture; }
    // The banner picture in twips (one picture pixel is 15 twips, as designed).
    QSize pictureTwips() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPixmap m_picture;
};

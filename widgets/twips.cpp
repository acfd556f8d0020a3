/*
 * Converts between twips and pixels at the widget's horizontal logical DPI, or at 96 without a
 * widget.
 */
#include "widgets/twips.h"
#include "platform/twips_round.h"
#include <QFontMetrics>
#include <QWidget>

namespace widgets {

int px(const QWidget* w, int twips)
{
    const int dpi = w && w->logicalDpiX() > 0 ? w->logicalDpiX() : 96;
    return twipsToPixelsAt(twips, dpi);
}

int twips(const QWidget* w, int pixels)
{
    const int dpi = w && w->logicalDpiX() > 0 ? w->logicalDpiX() : 96;
    return pixelsToTwipsAt(pixels, dpi);
}

int lineHeightTwips(const QWidget* w, const QString& text)
{
    // Here w must not be null, unlike in px and twips.
    const QRect r = w->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text);
    return twips(w, r.height());
}

}

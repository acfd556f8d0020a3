#pragma once
// The merged month headings of the running grids as a user sees them while scrolling sideways:
// the grid is scrolled with its scroll bar's arrow until only the first (or last) days of a
// month are in view, and the heading row is looked at for the month's label there.
#include "platform/flexgrid.h"
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace monthheadings {

// Dark pixels (the label's text) in the first heading row between x0 and x1 of the header.
inline int labelPixels(FlexGrid* g, int x0, int x1, int headingRows)
{
    QHeaderView* h = g->horizontalHeader();
    const QImage img = h->viewport()->grab().toImage();
    const qreal ratio = img.devicePixelRatio();
    const int rowBottom = h->height() / headingRows;
    int dark = 0;
    for (int y = 2; y < rowBottom - 2; ++y)
        for (int x = x0 + 2; x < x1 - 2; ++x)
            if (qGray(img.pixel(int(x * ratio), int(y * ratio))) < 96)
                ++dark;
    return dark;
}

// Scrolls with the arrow of the scroll bar until `first`..`last` (the month's day columns)
// shows between 60 and 120 pixels at the right edge (or, `atLeft`, the left edge) of the
// grid, and says whether the month's label is drawn in that part.
inline void expectLabelInPartSeen(FlexGrid* g, int first, int last, int headingRows, bool atLeft)
{
    QScrollBar* bar = g->horizontalScrollBar();
    QHeaderView* h = g->horizontalHeader();
    const int fixed = g->FixedCols();
    bar->setValue(bar->minimum());
    QApplication::processEvents();
    int x0 = 0, x1 = 0;
    for (int steps = 0; steps <= bar->maximum() - bar->minimum(); ++steps) {
        const int left = h->sectionViewportPosition(first - fixed);
        const int right = h->sectionViewportPosition(last - fixed) + h->sectionSize(last - fixed);
        x0 = std::max(left, 0);
        x1 = std::min(right, h->viewport()->width());
        const int seen = x1 - x0;
        if (atLeft ? (left < 0 && seen >= 60 && seen <= 120) : (seen >= 60 && seen <= 120 && right > x1))
            break;
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QApplication::processEvents();
    }
    const int seen = x1 - x0;
    ASSERT_TRUE(seen >= 60 && seen <= 120) << "the month could not be scrolled partly into view: " << seen;
    ASSERT_LT(2 * seen, h->sectionSize(first - fixed) * (last - first + 1)) << "less than half of the month in view";
    EXPECT_GT(labelPixels(g, x0, x1, headingRows), 20)
        << "no label in the part of the month seen, x " << x0 << " to " << x1;
}

}

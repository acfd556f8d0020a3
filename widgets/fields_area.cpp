/*
 * Sizes a scroll area by the widget it holds: the hints add the frame to that widget's own, and
 * its layout requests make the parent layout ask for them again.
 */
#include "widgets/fields_area.h"
#include <QEvent>
#include <QScrollBar>
#include <algorithm>

namespace widgets {

FieldsArea::FieldsArea(QWidget* parent, int rows) : QScrollArea(parent), m_rows(rows)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
}

void FieldsArea::setRowHeight(int height)
{
    m_rowHeight = height;
    updateGeometry();
}

QSize FieldsArea::sizeHint() const
{
    return widget() ? withFrame(widget()->sizeHint()) : QScrollArea::sizeHint();
}

QSize FieldsArea::minimumSizeHint() const
{
    if (!widget())
        return QScrollArea::minimumSizeHint();
    const QSize least = withFrame(widget()->minimumSizeHint());
    // Nothing scrolls sideways, so the scroll bar's width is added to keep the boxes whole beside
    // it. With 3 rows of 30, content 200 high gives 90 and content 60 high gives 60; before
    // setRowHeight() it is 0.
    return {least.width() + verticalScrollBar()->sizeHint().width(), std::min(least.height(), m_rows * m_rowHeight)};
}

// The boxes' layout asking for other room (a box shown or hidden) changes what the area asks for.
bool FieldsArea::eventFilter(QObject* o, QEvent* e)
{
    if (o == widget() && e->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(o, e);
}

QSize FieldsArea::withFrame(const QSize& s) const
{
    return s + QSize(2 * frameWidth(), 2 * frameWidth());
}

}

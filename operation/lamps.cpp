/*
 * Turns a state number into a lamp colour and paints it as a small disc; state 0 and unknown
 * numbers are filled white, and 0 alone gets a black outline.
 */
#include "operation/lamps.h"
#include <QPainter>

namespace operation {

QColor lampColor(int state)
{
    switch (state) {
    case 1: return QColor(0, 255, 0);
    case 2: return QColor(255, 0, 0);
    case 3: return QColor(250, 183, 44);
    default: return QColor(Qt::white);
    }
}

QPixmap lampPicture(int state)
{
    QPixmap p(45, 14);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(state == 0 ? QPen(Qt::black, 1) : QPen(lampColor(state).darker(130), 1));
    g.setBrush(lampColor(state));
    g.drawEllipse(QRectF(17, 1.5, 11, 11));
    return p;
}

}

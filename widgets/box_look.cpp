#include "widgets/box_look.h"
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>

void lookReadOnly(QLineEdit* box)
{
    box->setReadOnly(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    box->setPalette(p);
    // Only the program fills it: whatever it is given shows from its start, however long.
    QObject::connect(box, &QLineEdit::textChanged, box, [box] {
        if (box->isReadOnly())
            box->setCursorPosition(0);
    });
}

void holdsWhole(QLineEdit* box, const QString& sample)
{
    // As the box measures itself: its text margins, the toolkit's two pixels a side and the
    // cursor, then its frame as its style draws it.
    const QMargins margins = box->textMargins();
    const QSize text(box->fontMetrics().horizontalAdvance(sample) + margins.left() + margins.right() + 2 * 2 + 1,
                     box->fontMetrics().height());
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    box->setMinimumWidth(box->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, text, box).width());
}

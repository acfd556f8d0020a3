#include "widgets/box_look.h"
#include <QLineEdit>
#include <QPalette>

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

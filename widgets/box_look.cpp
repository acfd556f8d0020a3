#include "widgets/box_look.h"
#include <QLineEdit>
#include <QPalette>

void lookReadOnly(QLineEdit* box)
{
    box->setReadOnly(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    box->setPalette(p);
}

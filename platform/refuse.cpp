#include "platform/refuse.h"
#include <QLineEdit>

void Refuse(QWidget* at, const QString& text, int flags, const QString& title)
{
    MsgBox(text, flags, title);
    if (!at)
        return;
    at->setFocus(Qt::OtherFocusReason);
    if (auto* box = qobject_cast<QLineEdit*>(at))
        box->selectAll();
}

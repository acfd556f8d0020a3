/*
 * Follows a refusal message with the focus and a selection on the control at fault.
 */
#include "platform/refuse.h"
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>

void selectForRetyping(QWidget* box)
{
    // A composite widget hands its focus to a proxy, so the type tests must look at the last
    // proxy.
    while (box && box->focusProxy())
        box = box->focusProxy();
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
        spin->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

void Refuse(QWidget* at, const QString& text, int flags, const QString& title)
{
    MsgBox(text, flags, title);
    if (!at)
        return;
    at->setFocus(Qt::OtherFocusReason);
    selectForRetyping(at);
}

/*
 * Filters the key presses of a line edit by the number key rule while the predicate agrees, or at
 * all times when the predicate is empty.
 */
#include "widgets/number_keys.h"
#include "app/common.h"
#include "platform/whole_amount.h"
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

NumericKeyGuard::NumericKeyGuard(QLineEdit* box, std::function<bool()> active)
    : QObject(box), m_box(box), m_active(std::move(active))
{
    box->installEventFilter(this);
    // The parameter was moved from above, so the member is what gets passed on.
    tellPastedNumber(box, m_active);
    selectWholeAmount(box, m_active);
}

bool NumericKeyGuard::eventFilter(QObject* o, QEvent* e)
{
    if (o != m_box || e->type() != QEvent::KeyPress || (m_active && !m_active()))
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    int key = 0;
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
        key = 13;
    else if (k->key() == Qt::Key_Backspace)
        key = 8;
    else if (!k->text().isEmpty() && k->text().at(0).isPrint())
        key = k->text().at(0).unicode();
    // Movement and editing keys without a character are not typing.
    if (key == 0)
        return false;
    // A 0 from NumericKeyFilter rejects the key, and returning true then stops it before the box
    // sees it.
    return NumericKeyFilter(key, m_box) == 0;
}

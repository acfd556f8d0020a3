#include "widgets/money_box.h"
#include "app/common.h"
#include "app/money.h"
#include "platform/msgbox.h"
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

bool MoneyField::reads(const QString& text) const
{
    if (text.trimmed().isEmpty() || kind == AmountKind::None)
        return true;
    if (kind == AmountKind::Percent)
        return Money::percent(text).has_value();
    return Money::cents(text, kind == AmountKind::SignedMoney).has_value();
}

QString MoneyField::refusal() const
{
    return kind == AmountKind::Percent ? Money::percentRefusal(label) : Money::refusal(label);
}

void equipMoneyBox(QLineEdit* box, const MoneyField& f)
{
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    new MoneyKeys(box, [f] { return std::optional<MoneyField>(f); });
}

MoneyKeys::MoneyKeys(QLineEdit* box, std::function<std::optional<MoneyField>()> field)
    : QObject(box), m_box(box), m_field(std::move(field))
{
    box->installEventFilter(this);
}

bool MoneyKeys::eventFilter(QObject* o, QEvent* e)
{
    if (o != m_box || e->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Movement and editing keys type nothing.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Backspace || k->text().isEmpty()
        || !k->text().at(0).isPrint())
        return false;
    const std::optional<MoneyField> field = m_field();
    if (!field || field->kind == AmountKind::None)
        return false;
    const QChar ch = k->text().at(0);
    // Letters and a second point are told as every number box tells them.
    if (NumericKeyFilter(ch.unicode(), m_box) == 0)
        return true;
    QString after = m_box->text();
    int at = m_box->cursorPosition();
    if (m_box->hasSelectedText()) {
        at = m_box->selectionStart();
        after.remove(at, m_box->selectedText().size());
    }
    after.insert(at, ch);
    const int decimals = field->kind == AmountKind::Percent ? 4 : 2;
    if (Money::mayBecome(after, decimals, field->kind == AmountKind::SignedMoney))
        return false;
    if (ch == '-')
        MsgBox(QStringLiteral("只能输入数字和小数点"));
    else
        MsgBox(field->refusal());
    return true;
}

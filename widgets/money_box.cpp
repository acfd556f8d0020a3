#include "widgets/money_box.h"
#include "app/common.h"
#include "app/money.h"
#include "platform/box_notice.h"
#include "platform/whole_amount.h"
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

bool MoneyField::reads(const QString& text) const
{
    if (text.trimmed().isEmpty() || kind == AmountKind::None)
        return true;
    if (kind == AmountKind::Percent)
        return Money::percent(text).has_value();
    return Money::cents(text, kind == AmountKind::SignedMoney).has_value();
}

QString MoneyField::refusal(const QString& text) const
{
    if (reads(text))
        return {};
    return kind == AmountKind::Percent ? Money::percentRefusal(label)
                                       : Money::refusal(label, text, kind == AmountKind::SignedMoney);
}

QString textWithKey(const QLineEdit* box, QChar ch)
{
    QString after = box->text();
    int at = box->cursorPosition();
    if (box->hasSelectedText()) {
        at = box->selectionStart();
        after.remove(at, box->selectedText().size());
    }
    after.insert(at, ch);
    return after;
}

void equipMoneyBox(QLineEdit* box, const MoneyField& f)
{
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    widenForAmounts(box);
    new MoneyKeys(box, [f] { return std::optional<MoneyField>(f); });
}

void widenForAmounts(QLineEdit* box)
{
    QStyleOptionFrame frame;
    frame.initFrom(box);
    frame.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box) : 0;
    const QMargins m = box->textMargins();
    const int text = box->fontMetrics().horizontalAdvance(QStringLiteral("-999999999999999.9999")) + 2 * 2 + m.left() + m.right();
    box->setMinimumWidth(box->style()->sizeFromContents(QStyle::CT_LineEdit, &frame, QSize(text, box->fontMetrics().height()), box).width());
}

namespace {
// Why a text the box holds after an edit can no longer become the field's amount, by its rule;
// empty while it still may (typing on can mend "12." or "-", not "1e20" or "12.345").
QString whyNot(const MoneyField& f, const QString& text)
{
    const int decimals = f.kind == AmountKind::Percent ? 4 : 2;
    const bool negative = f.kind == AmountKind::SignedMoney;
    if (Money::mayBecome(text.trimmed(), decimals, negative)) {
        if (f.kind == AmountKind::Percent || Money::fault(text, negative) != Money::Fault::Beyond)
            return {};
    }
    const QString why = f.refusal(text);
    // A whole amount is told nothing ("-0" is zero); a minus alone where none is allowed: the
    // key rule's own words.
    if (why.isEmpty() && (f.kind == AmountKind::Percent ? Money::percent(text) : Money::cents(text, negative)))
        return {};
    return why.isEmpty() ? QStringLiteral("只能输入数字和小数点") : why;
}
}

MoneyKeys::MoneyKeys(QLineEdit* box, std::function<std::optional<MoneyField>()> field)
    : QObject(box), m_box(box), m_field(std::move(field))
{
    box->installEventFilter(this);
    selectWholeAmount(box, [this] {
        const std::optional<MoneyField> f = m_field();
        return f && f->kind != AmountKind::None;
    });
    // A paste or a drop is kept as it is, and told when it is no amount.
    connect(box, &QLineEdit::textEdited, this, [this](const QString& t) {
        const std::optional<MoneyField> f = m_field();
        if (!f || f->kind == AmountKind::None)
            return;
        const QString why = whyNot(*f, t);
        // An amount again after a paste that was none: what was told of it no longer holds.
        if (why.isEmpty() && m_toldPaste)
            hideBoxNotice(m_box);
        m_toldPaste = !why.isEmpty();
        showBoxNotice(m_box, why);
    });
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
    if (NumericKeyFilter(ch.unicode(), m_box) == 0) {
        m_toldPaste = false;
        return true;
    }
    const QString after = textWithKey(m_box, ch);
    const QString why = whyNot(*field, after);
    if (why.isEmpty())
        return false;
    m_toldPaste = false;
    // A digit, point or minus left out changes the amount typed (a third decimal, a 14th digit,
    // a minus where none is allowed): the user answers. Anything else is told beside the box and
    // the keys after it still arrive.
    const QString told = ch == '-' ? QStringLiteral("只能输入数字和小数点") : why;
    if (meansPartOfAmount(ch))
        refuseAmountKey(m_box, told);
    else
        showBoxNotice(m_box, told);
    return true;
}

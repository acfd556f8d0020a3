#include "widgets/field_bindings.h"
#include "app/common.h"
#include "platform/grid_edit.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "platform/refuse.h"
#include "widgets/money_box.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

void FieldBindingsBase::attach(QWidget* w, const FieldRule& rule)
{
    if (auto* box = qobject_cast<QLineEdit*>(w)) {
        if (!rule.table.isEmpty())
            limitToColumn(box, rule.table, rule.column, rule.label);
        else
            dropControlChars(box);
        if (rule.money)
            equipMoneyBox(box, {rule.label, rule.negative ? AmountKind::SignedMoney : AmountKind::Money});
        else if (rule.number)
            installNumericKeyFilter(box);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
        limitToColumn(text, rule.table, rule.column, rule.label);
    } else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) {
        if (!rule.table.isEmpty())
            limitToColumn(combo->lineEdit(), rule.table, rule.column, rule.label);
        if (rule.number)
            installNumericKeyFilter(combo->lineEdit());
    }
}

QString FieldBindingsBase::widgetText(const QWidget* w)
{
    if (auto* box = qobject_cast<const QLineEdit*>(w))
        return box->text();
    if (auto* text = qobject_cast<const QPlainTextEdit*>(w))
        return text->toPlainText();
    if (auto* check = qobject_cast<const QCheckBox*>(w))
        return check->isChecked() ? QStringLiteral("1") : QString();
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->currentText();
    return {};
}

void FieldBindingsBase::setToolTip(QWidget* w, const QString& tip) { w->setToolTip(tip); }

void FieldBindingsBase::setWidgetText(QWidget* w, const QString& text)
{
    // A filled box shows the start of its text: setText leaves the cursor at the end, and a
    // text longer than the box would show only its end.
    if (auto* box = qobject_cast<QLineEdit*>(w)) {
        box->setText(text);
        box->setCursorPosition(0);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        plain->setPlainText(text);
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        check->setChecked(!text.isEmpty());
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const int i = combo->findText(text);
        if (i >= 0 || !combo->isEditable())
            combo->setCurrentIndex(i);
        else
            combo->setEditText(text);
        if (combo->lineEdit())
            combo->lineEdit()->setCursorPosition(0);
    }
}

QString FieldBindingsBase::readText(const Binding& b) const
{
    QString t = widgetText(b.widget);
    // A multi-line box shows a stored CR LF as LF: an edited text keeps the line ends the text it
    // showed was stored with.
    const int i = int(&b - m_bindings.constData());
    if (qobject_cast<const QPlainTextEdit*>(b.widget) && m_heldValues.value(i).contains(QLatin1String("\r\n")))
        t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return b.rule.trimmed ? t.trimmed() : t;
}

QString FieldBindingsBase::text(const QWidget* w) const
{
    for (const Binding& b : m_bindings)
        if (b.widget == w)
            return readText(b);
    return widgetText(w);
}

bool FieldBindingsBase::asShown(int i) const
{
    const auto shown = m_shown.constFind(i);
    return shown != m_shown.constEnd() && widgetText(m_bindings[i].widget) == *shown;
}

// A list the user can only choose from shows no entry for a value it does not hold: that value
// is not seen, and the field is what the list shows (nothing).
static bool closedList(const QWidget* w)
{
    const auto* combo = qobject_cast<const QComboBox*>(w);
    return combo && !combo->isEditable();
}

void FieldBindingsBase::noteDisplayed(const QStringList& values, bool loaded) const
{
    for (int i = 0; i < m_bindings.size(); ++i) {
        const QString now = widgetText(m_bindings[i].widget);
        const bool stillShown = asShown(i) && m_heldValues.value(i) == values[i];
        if ((loaded && !closedList(m_bindings[i].widget)) || stillShown || now == values[i])
            m_shown.insert(i, now);
        else
            m_shown.remove(i);
        m_heldValues.insert(i, values[i]);
    }
}

bool FieldBindingsBase::showsAsHeld(const QWidget* w) const
{
    for (int i = 0; i < m_bindings.size(); ++i)
        if (m_bindings[i].widget == w)
            return asShown(i);
    return false;
}

void FieldBindingsBase::clear() const
{
    for (const Binding& b : m_bindings)
        setWidgetText(b.widget, QString());
    m_heldValues.clear();
    m_shown.clear();
}

QString FieldBindingsBase::refusal(QWidget** at) const
{
    auto refuse = [at](QWidget* w, const QString& message) {
        if (at)
            *at = w;
        return message;
    };
    for (int i = 0; i < m_bindings.size(); ++i) {
        const Binding& b = m_bindings[i];
        const QString t = readText(b);
        if (t.trimmed().isEmpty()) {
            if (!b.rule.required.isEmpty())
                return refuse(b.widget, b.rule.required);
            continue;
        }
        if (asShown(i))
            continue;   // as read, not typed: kept as it is
        if (b.rule.money) {
            if (const MoneyField f{b.rule.label, b.rule.negative ? AmountKind::SignedMoney : AmountKind::Money}; !f.reads(t))
                return refuse(b.widget, b.rule.invalid.isEmpty() ? f.refusal(t) : b.rule.invalid);
        } else if (b.rule.number && !gridedit::parseNumber(t)) {
            const QString message = !b.rule.invalid.isEmpty() ? b.rule.invalid
                : !b.rule.required.isEmpty()                  ? b.rule.required
                                                              : "“" + b.rule.label + "”只能输入数字";
            return refuse(b.widget, message);
        }
    }
    QList<FieldText> stored;
    QList<QWidget*> widgets;
    // Every field, untouched too, against its column, with the value it will store (an untouched
    // one: the value as read, which its box may show without a control character): one another
    // program stored is named, never sent to the database.
    for (int i = 0; i < m_bindings.size(); ++i) {
        const Binding& b = m_bindings[i];
        if (b.rule.table.isEmpty())
            continue;
        stored << FieldText{b.rule.label, asShown(i) ? m_heldValues.value(i) : readText(b), b.rule.table, b.rule.column};
        widgets << b.widget;
    }
    int bad = -1;
    const QString tooLong = fieldCheckMessage(stored, &bad);
    if (bad >= 0)
        return refuse(widgets[bad], tooLong);
    if (at)
        *at = nullptr;
    return {};
}

bool FieldBindingsBase::accept() const
{
    QWidget* at = nullptr;
    const QString message = refusal(&at);
    if (message.isEmpty())
        return true;
    Refuse(at, message);
    return false;
}

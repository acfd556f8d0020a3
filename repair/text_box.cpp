/*
 * Puts one interface over two Qt editors: the constructor creates either a QLineEdit or a
 * QPlainTextEdit, so exactly one of m_line and m_lines is set and every later call branches on
 * which. Text goes in and out with CR LF line breaks for the several-line editor, which itself
 * works with plain LF. Focus and typing in the inner editor are passed on as the box's own
 * signals.
 */
#include "repair/text_box.h"
#include "platform/input_limits.h"
#include <QEvent>
#include <QHBoxLayout>

// ---- TextBox --------------------------------------------------------------------

TextBox::TextBox(bool multiLine, QWidget* parent) : QWidget(parent)
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    QWidget* inner;
    if (multiLine) {
        m_lines = new QPlainTextEdit(this);
        m_lines->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // textChanged also fires when setPlainText is called, unlike QLineEdit's textEdited, so
        // focus is taken as the sign of typing.
        connect(m_lines, &QPlainTextEdit::textChanged, this, [this] {
            if (m_lines->hasFocus())
                emit edited();
        });
        inner = m_lines;
    } else {
        m_line = new QLineEdit(this);
        connect(m_line, &QLineEdit::textEdited, this, &TextBox::edited);
        inner = m_line;
    }
    // What is typed here is saved: control characters never get in.
    if (m_lines)
        dropControlChars(m_lines);
    else
        dropControlChars(m_line);
    lay->addWidget(inner);
    setFocusProxy(inner);
    inner->installEventFilter(this);
}

QString TextBox::text() const
{
    if (m_line)
        return m_line->text();
    // The stored content keeps the line breaks as CR LF.
    QString t = m_lines->toPlainText();
    t.replace("\n", "\r\n");
    return t;
}

void TextBox::setText(const QString& t)
{
    if (m_line) {
        m_line->setText(t);
        return;
    }
    // Undoes the conversion in text(): "a\r\nb" is shown as "a\nb" and read back as "a\r\nb".
    QString plain = t;
    plain.replace("\r\n", "\n");
    m_lines->setPlainText(plain);
}

void TextBox::setReadOnly(bool on)
{
    if (m_line)
        m_line->setReadOnly(on);
    else
        m_lines->setReadOnly(on);
}

bool TextBox::isReadOnly() const { return m_line ? m_line->isReadOnly() : m_lines->isReadOnly(); }
bool TextBox::hasFocus() const { return m_line ? m_line->hasFocus() : m_lines->hasFocus(); }

// Only listens: the event goes on to the base class, so the editor still handles it.
bool TextBox::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn)
        emit gotFocus();
    return QWidget::eventFilter(o, e);
}


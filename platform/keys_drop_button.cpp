#include "platform/keys_rules.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>

namespace {

// Pressed as a click does; a grey button opens nothing, and the key goes no further.
bool pressDropButton(QAbstractButton* b)
{
    if (b->isEnabled() && b->isVisible())
        b->click();
    return true;
}

class DropButtonRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !o->isWidgetType())
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        auto* w = static_cast<QWidget*>(o);
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        if (((k->key() == Qt::Key_F4 && mods == Qt::NoModifier) || (k->key() == Qt::Key_Down && mods == Qt::AltModifier))
            && w == QApplication::focusWidget())
            if (QAbstractButton* opener = KeysDropButton::dropButtonOf(w))
                return pressDropButton(opener);
        return false;
    }
};

}

namespace KeysDropButton {

void install(QObject* application) { application->installEventFilter(new DropButtonRule(application)); }

bool looksLikeDropButton(const QWidget* w)
{
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b)
        return false;
    static const QStringList captions = {QStringLiteral("…"), QStringLiteral("..."), QStringLiteral("▼"),
                                         QStringLiteral("▾"), QStringLiteral("☰")};
    const auto* t = qobject_cast<const QToolButton*>(b);
    return captions.contains(b->text().trimmed()) || (t && t->arrowType() == Qt::DownArrow);
}

// The control itself, or the box's button (inside the box, or right beside it on its line). None
// where the control's own call answers these keys (opensByButtonAndKeys(), a grid's cells, a combo
// box, a date box).
QAbstractButton* dropButtonOf(QWidget* focus)
{
    // A spin or date box is the box its text line lies in.
    QWidget* w = qobject_cast<QAbstractSpinBox*>(focus->parentWidget()) ? focus->parentWidget() : focus;
    for (QWidget* a = w; a && !a->isWindow(); a = a->parentWidget())
        if (a->property("keysPickerKey").toBool() || qobject_cast<QAbstractItemView*>(a) || qobject_cast<QComboBox*>(a))
            return nullptr;
    if (looksLikeDropButton(w))
        return static_cast<QAbstractButton*>(w);
    if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w) && !qobject_cast<QTextEdit*>(w)
        && !qobject_cast<QAbstractSpinBox*>(w))
        return nullptr;
    const QRect box(w->mapToGlobal(QPoint(0, 0)), w->size());
    QAbstractButton* found = nullptr;
    int gap = 13;
    for (QAbstractButton* b : w->window()->findChildren<QAbstractButton*>()) {
        if (!looksLikeDropButton(b) || !b->isVisible() || b->window() != w->window())
            continue;
        const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (w->isAncestorOf(b))
            return b;
        const int overlap = std::min(r.bottom(), box.bottom()) - std::max(r.top(), box.top());
        const int d = r.left() - box.right();
        if (overlap >= r.height() / 2 && d >= -2 && d < gap) {
            gap = d;
            found = b;
        }
    }
    return found;
}

}

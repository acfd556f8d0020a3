#include "platform/keys.h"
#include "platform/keys_rules.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>

namespace {

// The button a key or a click is pressing now (while its click runs, till the event loop
// takes the next event).
QPointer<QAbstractButton>& buttonPressed()
{
    static QPointer<QAbstractButton> b;
    return b;
}

void noteButtonPressed(QObject* o, QEvent* e)
{
    auto* b = qobject_cast<QAbstractButton*>(o);
    if (!b)
        return;
    const auto* k = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease ? static_cast<QKeyEvent*>(e) : nullptr;
    const bool presses = (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
                         || (k && e->type() == QEvent::KeyPress && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter))
                         || (k && e->type() == QEvent::KeyRelease && k->key() == Qt::Key_Space);
    if (!presses)
        return;
    buttonPressed() = b;
    QTimer::singleShot(0, qApp, [] { buttonPressed() = nullptr; });
}

bool enter(QWidget* w)
{
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (!b || qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b) || !b->isEnabled() || !b->isVisible()
        || KeysStops::qtOwnWindow(b->window()))
        return false;
    b->click();
    return true;
}

class ButtonRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        noteButtonPressed(o, e);
        if (greyWhenPressed(o, e))
            return true;
        if (e->type() != QEvent::KeyPress || !o->isWidgetType())
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && mods == Qt::NoModifier && !k->isAutoRepeat())
            return enter(static_cast<QWidget*>(o));
        return false;
    }

private:
    // A button shown grey as the mouse is pressed on it does nothing, whatever the press does
    // meanwhile. The toolkit moves the focus as a press comes in, before the button gets it: a
    // window whose buttons follow the focus (a grid's row marked as it takes the keys) may enable
    // the button under the mouse then, and the press would arm it. So the state each button had
    // before the press's own change of focus is kept, from the press's arrival at the window (or
    // the focus moved by the mouse) until the press reaches a control, and a button grey then
    // gets neither the press nor the release or double click that follow it.
    bool greyWhenPressed(QObject* o, QEvent* e)
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!o->isWidgetType()) {
                // A press arriving at its window, before any focus moves.
                m_beforePress.clear();
                m_pressing = true;
                return false;
            }
            if (auto* b = qobject_cast<QAbstractButton*>(o)) {
                // The second press of a double click begun on it grey belongs to that click.
                const quint64 at = static_cast<QInputEvent*>(e)->timestamp();
                const bool again = m_greyPressed == b && at != 0
                                   && at - m_greyPressedAt <= quint64(QApplication::doubleClickInterval());
                const bool grey = !m_beforePress.value(b, b->isEnabled()) || again;
                if (e->type() == QEvent::MouseButtonPress && !again) {
                    m_greyPressed = grey ? b : nullptr;
                    m_greyPressedAt = at;
                }
                m_pressing = false;
                m_beforePress.clear();
                // A button still grey is left to the toolkit, which passes the press on to what
                // lies under it.
                return b->isEnabled() && (grey || m_greyPressed == b);
            }
            m_greyPressed = nullptr;
            m_pressing = false;
            m_beforePress.clear();
            return false;
        case QEvent::FocusAboutToChange:
        case QEvent::FocusOut:
        case QEvent::FocusIn:
            // Only while a button of the mouse is down: a control given the focus in the mouse's
            // name by the program itself is no press on its way.
            if (static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason && !m_pressing
                && QGuiApplication::mouseButtons() != Qt::NoButton) {
                m_beforePress.clear();
                m_pressing = true;
            }
            return false;
        case QEvent::EnabledChange:
            if (auto* b = qobject_cast<QAbstractButton*>(o); b && m_pressing && !m_beforePress.contains(b))
                m_beforePress.insert(b, !b->isEnabled());
            return false;
        case QEvent::MouseButtonRelease:
            m_pressing = false;
            m_beforePress.clear();
            return o->isWidgetType() && m_greyPressed && o == m_greyPressed && m_greyPressed->isEnabled();
        case QEvent::KeyPress:
        case QEvent::MouseMove:
            m_pressing = false;
            m_beforePress.clear();
            return false;
        default:
            return false;
        }
    }
    bool m_pressing = false;   // a press is on its way to a control
    QHash<QAbstractButton*, bool> m_beforePress;   // whether each button changed meanwhile was enabled before
    QPointer<QAbstractButton> m_greyPressed;       // the button last pressed, when it was grey
    quint64 m_greyPressedAt = 0;                   // and when
};

}

namespace KeysButtons {

void install(QObject* application) { application->installEventFilter(new ButtonRule(application)); }

}

namespace Keys {

QAbstractButton* buttonBeingPressed() { return buttonPressed(); }

}

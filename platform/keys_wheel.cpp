#include "platform/keys_wheel.h"
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>

namespace {

// A control whose value the wheel turns (a scroll bar's turning is scrolling).
bool turnsByWheel(const QObject* o)
{
    return qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o) || qobject_cast<const QTabBar*>(o)
           || (qobject_cast<const QAbstractSlider*>(o) && !qobject_cast<const QScrollBar*>(o));
}

bool hasTheKeys(const QWidget* w)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == w || w->isAncestorOf(focus));
}

class WheelRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Nor does the wheel move the keys: the toolkit gives them to a control under the mouse
        // whose focus policy takes the wheel (a drop-down's, a spin box's), before the control
        // sees the wheel, which then turns it.
        if (e->type() == QEvent::Polish && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if ((w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                w->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (e->type() != QEvent::Wheel || !turnsByWheel(o))
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (hasTheKeys(w))
            return false;
        // Taken from the control and left unaccepted: the toolkit hands a wheel the window
        // system sent on to the parents, the first scrollable one of which scrolls.
        e->ignore();
        return true;
    }
};

}

namespace KeysWheel {

void install(QObject* application)
{
    application->installEventFilter(new WheelRule(application));
}

}

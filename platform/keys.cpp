#include "platform/keys.h"
#include "platform/keys_rules.h"
#include "platform/keys_wheel.h"
#include "platform/focus_look.h"
#include "platform/panel_follow.h"
#include "platform/window_frame.h"
#include <QApplication>
#include <QEvent>

namespace {

// Framed and shown by now: the frame the program's next windows are placed with.
class FrameNote : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::WindowActivate && o->isWidgetType())
            WindowFrame::note(static_cast<QWidget*>(o));
        return false;
    }
};

bool installed = false;

}

namespace Keys {

void install()
{
    if (installed || !qApp)
        return;
    installed = true;
    // The rules in the order they see an event, each keeping it from those after it when it takes
    // it: the application asks the filter installed last first.
    void (*const rules[])(QObject*) = {KeysButtons::install, KeysTypedDate::install, KeysMarkedRow::install,
                                       KeysDateBox::install,  KeysPanels::install,    KeysTab::install,
                                       KeysDropButton::install, KeysOptions::install};
    for (auto rule = std::rbegin(rules); rule != std::rend(rules); ++rule)
        (*rule)(qApp);
    qApp->installEventFilter(new FrameNote(qApp));
    // The wheel turns only the control that has the keys.
    KeysWheel::install(qApp);
    // The focus is seen where the keys are.
    FocusLook::install();
    putPopupsAwayWithTheirWindow();
}

}

#include "widgets/mdi_window.h"
#include "platform/forms.h"
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

namespace widgets {

namespace {
// Watches a form until it sits in its MDI frame, then maximises the frame on activation.
class ActivationWatcher : public QObject {
public:
    explicit ActivationWatcher(Form* form) : QObject(form), m_form(form) { form->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The type first: the form still sends events while it is torn down, a Form no more.
        if (e->type() == QEvent::Show && o == m_form)
            hook();
        return false;
    }

private:
    void hook()
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(m_form ? m_form->parentWidget() : nullptr);
        if (!sub)
            return;
        // Shown again (restored by the user, or behind another), it keeps the shape it was given.
        if (sub == m_hooked)
            return;
        // After the opener has finished placing and activating the frame.
        QTimer::singleShot(0, sub, [sub] {
            if (!sub->mdiArea() || sub->mdiArea()->activeSubWindow() == sub)
                sub->showMaximized();
        });
        if (!sub->mdiArea())
            return;
        m_hooked = sub;
        m_lastActive = sub->mdiArea()->activeSubWindow();
        connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* active) {
            // The program left for another (Alt+Tab; some window managers do so for a moment while
            // the main window is dragged) activates none; coming back, the same child is active
            // again, which is no child becoming active: a window the user restored stays restored.
            if (!active || !m_hooked)
                return;
            const bool cameBack = active == m_lastActive;
            m_lastActive = active;
            if (active == m_hooked && !cameBack && !sub->isMaximized())
                sub->showMaximized();
        });
    }
    QPointer<Form> m_form;
    QPointer<QMdiSubWindow> m_hooked;
    QPointer<QMdiSubWindow> m_lastActive;   // the child active last, kept while none is
};
}

void maximiseWhenActivated(Form* form) { new ActivationWatcher(form); }

}

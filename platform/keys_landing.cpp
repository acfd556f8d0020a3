#include "platform/keys.h"
#include "platform/keys_rules.h"
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>

namespace KeysLanding {

// Where the program never puts the keys by itself (Tab still reaches it): a button that closes its
// window, ends the program or gives up what is shown (退出, 关闭, 返回, 取消, 注销), one that deletes,
// voids, ends, scraps or undoes a record, and a box that only shows its text (read-only, nothing to
// drop down from it). Enter or Space pressed at once after a step must neither leave nor destroy.
bool keysNeverLandOn(QWidget* w)
{
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return Keys::captionEndsOrDestroys(b->text());
    QWidget* box = qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ? w->parentWidget() : w;
    bool readOnly = false;
    if (auto* e = qobject_cast<QLineEdit*>(box))
        readOnly = e->isReadOnly() && !qobject_cast<QComboBox*>(e->parentWidget());
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(box))
        readOnly = s->isReadOnly();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(box))
        readOnly = p->isReadOnly();
    else if (auto* t = qobject_cast<QTextEdit*>(box))
        readOnly = t->isReadOnly();
    if (!readOnly)
        return false;
    // Worked by what its button drops down, while that button is there to press: its own
    // (opensByButtonAndKeys()), else a "…" or ▼ beside it.
    for (QWidget* a = box; a && !a->isWindow(); a = a->parentWidget())
        if (a->property("keysPickerKey").toBool()) {
            const auto* b = qobject_cast<QAbstractButton*>(a->property("keysPickerButton").value<QObject*>());
            return !b || !b->isEnabled() || !b->isVisible();
        }
    const QAbstractButton* b = KeysDropButton::dropButtonOf(w);
    if (b && b->isEnabled())
        return false;
    // A cell's "…" laid over its editor, the keys given to the editor.
    const QRect area(box->mapToGlobal(QPoint(0, 0)), box->size());
    for (QAbstractButton* over : box->window()->findChildren<QAbstractButton*>())
        if (KeysDropButton::looksLikeDropButton(over) && over->isVisible() && over->isEnabled()
            && (over->focusProxy() == box
                || (over->parentWidget()->isAncestorOf(box) && area.intersects(QRect(over->mapToGlobal(QPoint(0, 0)), over->size())))))
            return false;
    return true;
}

}

namespace Keys {

using KeysLanding::keysNeverLandOn;

QWidget* firstLanding(QWidget* scope)
{
    const QList<QWidget*> stops = tabStops(scope);
    const auto first = std::find_if(stops.begin(), stops.end(), [](QWidget* w) { return !keysNeverLandOn(w); });
    return first != stops.end() ? *first : nullptr;
}

bool keysMayLandOn(QWidget* w) { return w && !keysNeverLandOn(w); }

void focusFirstStopOnceShown(QWidget* window)
{
    // A window of its own (the equipment card) is activated by the window system after this: the
    // keys still where they were as it showed are its opener's, not another window's brought to
    // the front meanwhile.
    const QPointer<QWidget> opener = window->isWindow() ? QApplication::focusWidget() : nullptr;
    QTimer::singleShot(0, window, [window, opener] {
        // Only while nothing else has the keys: not a control of its own, nor one of another
        // window brought to the front meanwhile. A stop of its own the keys never land on, or one
        // hidden or grey since the toolkit's activation gave it them, counts as none.
        const auto none = [window, opener](QWidget* w) {
            return !w || (window->isAncestorOf(w) && (keysNeverLandOn(w) || !w->isVisible() || !w->isEnabled()))
                   || (w == opener && !window->isAncestorOf(w));
        };
        QWidget* focus = QApplication::focusWidget();
        if (!none(focus) && focus != window && focus != window->parentWidget())
            return;
        // Nor a control of its own it gave the keys while not the active window.
        if (QWidget* own = window->focusWidget(); !none(own) && own != window && window->isAncestorOf(own))
            return;
        // Nor a child window that another took the front from meanwhile: a control given the keys
        // would bring it back to the front.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
            sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub)
            return;
        // A window with nothing else to work leaves the keys on none of its controls.
        if (QWidget* first = firstLanding(window))
            first->setFocus(Qt::OtherFocusReason);
        else if (QWidget* own = window->focusWidget(); own && own != window && window->isAncestorOf(own))
            own->clearFocus();
    });
}

}

#include "platform/keys.h"
#include "platform/keys_rules.h"
#include "platform/panel_follow.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QHash>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace {

// Set on a panel laid over its window from its showing to its hiding.
constexpr char kOverlayOpen[] = "keysOverlayOpen";
// Set on a panel while Esc puts it away by its exit.
constexpr char kGivenUp[] = "keysGivenUp";

bool isOverlay(const QObject* o)
{
    return o->isWidgetType() && !static_cast<const QWidget*>(o)->isWindow() && o->property("keysScope").toBool();
}

bool closeOverlay(QWidget* overlay)
{
    auto* exit = qobject_cast<QAbstractButton*>(overlay->property("keysExit").value<QObject*>());
    overlay->setProperty(kGivenUp, true);
    if (exit && exit->isVisible() && exit->isEnabled())
        exit->click();
    else if (!exit)
        overlay->hide();
    overlay->setProperty(kGivenUp, false);
    return true;
}

bool focusFirstStop(QWidget* overlay)
{
    const QList<QWidget*> stops = Keys::tabStops(overlay);
    if (stops.isEmpty())
        return false;
    QWidget* first = Keys::firstLanding(overlay);
    (first ? first : stops.first())->setFocus(Qt::PopupFocusReason);
    return true;
}

class PanelRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && isOverlay(o)) {
            // Only the panel's own showing and hiding open and close it: its window hidden and
            // shown again (the work area does so behind another window) leaves it open as it was,
            // with the keys where they are and its opener kept.
            auto* overlay = static_cast<QWidget*>(o);
            if (e->type() == QEvent::Show && !overlay->property(kOverlayOpen).toBool()) {
                overlay->setProperty(kOverlayOpen, true);
                overlayOpened(overlay);
            } else if (e->type() == QEvent::Hide && overlay->isHidden()) {
                overlay->setProperty(kOverlayOpen, false);
                overlayClosing(overlay);
            }
            return false;
        }
        // Put away while its window was hidden: closed all the same.
        if (e->type() == QEvent::HideToParent && isOverlay(o) && o->property(kOverlayOpen).toBool()) {
            o->setProperty(kOverlayOpen, false);
            overlayClosing(static_cast<QWidget*>(o));
            return false;
        }
        if (e->type() != QEvent::KeyPress || !o->isWidgetType())
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        auto* w = static_cast<QWidget*>(o);
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        // Esc that no control inside took (it came up to the overlay itself) closes the overlay.
        if (k->key() == Qt::Key_Escape && mods == Qt::NoModifier && isOverlay(o) && w->isVisible())
            return closeOverlay(w);
        return false;
    }

public:
    void overlayOpened(QWidget* overlay)
    {
        QWidget* focus = QApplication::focusWidget();
        if (focus && (focus == overlay || overlay->isAncestorOf(focus)))
            return;
        m_openers.insert(overlay, focus);
        // The window's hand-backs of the keys know it (platform/forms.cpp).
        overlay->setProperty("keysOpenedFrom", QVariant::fromValue<QObject*>(focus));
        followOpeningRow(overlay, focus);
        if (!focusFirstStop(overlay)) {
            // Not laid out yet (the window sizes and places it once shown): as soon as it is.
            QTimer::singleShot(0, overlay, [overlay] {
                if (overlay->isVisible() && !overlay->isAncestorOf(QApplication::focusWidget()))
                    focusFirstStop(overlay);
            });
        }
    }

private:
    // A panel opened from a list of one choice (the list had the keys: a link cell clicked, Enter
    // on a row) is the marked row's: another row marked while it is open puts it away as its exit
    // button does, so that nothing it does reaches a row other than the one shown marked.
    void followOpeningRow(QWidget* overlay, QWidget* focus)
    {
        QObject::disconnect(m_rowWatch.take(overlay));
        QAbstractItemView* list = nullptr;
        for (QWidget* w = focus; w && !list; w = w->isWindow() ? nullptr : w->parentWidget())
            list = KeysMarkedRow::singleChoice(w);
        if (!list || !list->selectionModel() || !list->currentIndex().isValid())
            return;
        const int row = list->currentIndex().row();
        m_rowWatch.insert(overlay, QObject::connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, overlay,
                                                    [overlay, row](const QModelIndex& now, const QModelIndex& before) {
                                                        if (before.isValid() && now.isValid() && now.row() != row
                                                            && overlay->property(kOverlayOpen).toBool())
                                                            closeOverlay(overlay);
                                                    }));
    }

    void overlayClosing(QWidget* overlay)
    {
        QObject::disconnect(m_rowWatch.take(overlay));
        const QPointer<QWidget> back = m_openers.take(overlay);
        // While a dialog holds the keys, the control the window gives them back to afterwards.
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != overlay->window())
            focus = overlay->window()->focusWidget();
        // Given up (Esc, or its exit pressed), nothing was done: back where it was, whatever that is.
        const bool givenUp = overlay->property(kGivenUp).toBool()
                             || focus == overlay->property("keysExit").value<QObject*>();
        overlay->setProperty(kGivenUp, false);
        if (!focus || !overlay->isAncestorOf(focus))
            return;
        if (back && back->isVisible() && back->isEnabled() && !overlay->isAncestorOf(back) && (givenUp || !KeysLanding::keysNeverLandOn(back)))
            back->setFocus(Qt::OtherFocusReason);
        else
            Keys::handKeysOn(back && back->isVisible() && !overlay->isAncestorOf(back) ? back.data() : focus, true);
    }

    QHash<QObject*, QPointer<QWidget>> m_openers;   // what had the focus as each overlay opened
    QHash<QObject*, QMetaObject::Connection> m_rowWatch;   // the marked row each overlay was opened for
};

PanelRule* panelRule = nullptr;

}

namespace KeysPanels {

void install(QObject* application)
{
    panelRule = new PanelRule(application);
    application->installEventFilter(panelRule);
}

}

namespace Keys {

void markOverlay(QWidget* overlay, QAbstractButton* exit)
{
    overlay->setProperty("keysScope", true);
    overlay->setProperty("keysExit", QVariant::fromValue(static_cast<QObject*>(exit)));
}

void showPanel(QWidget* panel, QAbstractButton* exit)
{
    markOverlay(panel, exit);
    panel->raise();
    // It stays in sight as its window is restored, maximised or moved.
    followBox(panel, panel->parentWidget());
    if (panel->isVisible()) {
        // Shown already (a second press of its button): the focus comes back into it all the same.
        if (panelRule)
            panelRule->overlayOpened(panel);
        return;
    }
    panel->show();
}

}

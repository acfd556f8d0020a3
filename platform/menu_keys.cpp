#include "platform/menu_keys.h"
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>

namespace {

class MenuWalk : public QObject {
public:
    explicit MenuWalk(QMenuBar* bar) : QObject(bar), m_bar(bar)
    {
        setObjectName(QStringLiteral("menuKeys"));
        auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar->window());
        connect(f10, &QShortcut::activated, this, [this] {
            if (titleMenu() || holding())
                end();
            else
                start();
        });
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress && m_walking && !titleMenu()) {
            m_walking = false;
            return false;
        }
        if (e->type() != QEvent::KeyPress || !o->isWidgetType())
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        const int key = k->key();
        const bool arrow = (key == Qt::Key_Left || key == Qt::Key_Right)
                           && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
        if (QMenu* menu = titleMenu()) {
            if (key == Qt::Key_Escape) {
                // The menu closes and its title stays active, the bar's own keys from there.
                m_walking = false;
                return false;
            }
            // An entry with a menu of its own opens it to the right.
            if (!arrow || (key == Qt::Key_Right && menu->activeAction() && menu->activeAction()->menu()))
                return false;
            if (!m_walking) {
                m_walking = true;
                m_back = m_bar->window()->focusWidget();
            }
            step(key == Qt::Key_Right ? 1 : -1);
            return true;
        }
        if (!holding())
            return false;
        // The bar holds a title whose menu is not open: every key is the bar's.
        QAction* title = m_bar->activeAction();
        if (arrow) {
            step(key == Qt::Key_Right ? 1 : -1);
        } else if (key == Qt::Key_Escape) {
            end();
        } else if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            if (title->isEnabled() && title->menu()) {
                show(title);
            } else if (title->isEnabled()) {
                end();
                title->trigger();
            }
        }
        return true;
    }

private:
    // The open menu of one of the bar's titles, if any.
    QMenu* titleMenu() const
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && m_bar->actions().contains(menu->menuAction()) ? menu : nullptr;
    }

    // Whether the walk holds a title with no menu open.
    bool holding() const { return m_walking && m_bar->hasFocus() && m_bar->activeAction() && !titleMenu(); }

    QList<QAction*> titles() const
    {
        QList<QAction*> out;
        for (QAction* a : m_bar->actions())
            if (a->isVisible() && !a->isSeparator())
                out << a;
        return out;
    }

    void start()
    {
        const QList<QAction*> all = titles();
        if (all.isEmpty())
            return;
        QWidget* focus = QApplication::focusWidget();
        m_back = focus == m_bar ? nullptr : focus;
        m_walking = true;
        QAction* first = all.first();
        for (QAction* t : all)
            if (t->isEnabled()) {
                first = t;
                break;
            }
        show(first);
    }

    void step(int by)
    {
        const QList<QAction*> all = titles();
        if (all.isEmpty())
            return;
        const qsizetype n = all.size();
        const qsizetype at = qMax<qsizetype>(0, all.indexOf(m_bar->activeAction()));
        show(all[((at + by) % n + n) % n]);
    }

    // Makes a title the bar's active one: its menu opens on its first enabled entry when it can
    // be chosen; else it is only highlighted and the bar keeps the keys.
    void show(QAction* title)
    {
        m_bar->setActiveAction(title);
        if (title->isEnabled() && title->menu() && title->menu()->isVisible()) {
            for (QAction* entry : title->menu()->actions())
                if (entry->isVisible() && entry->isEnabled() && !entry->isSeparator()) {
                    title->menu()->setActiveAction(entry);
                    break;
                }
            return;
        }
        m_bar->setFocus(Qt::MenuBarFocusReason);
        m_bar->update();
    }

    void end()
    {
        m_walking = false;
        if (QMenu* menu = titleMenu())
            menu->hide();
        m_bar->setActiveAction(nullptr);
        if (m_back && m_back->isVisible() && m_back->isEnabled())
            m_back->setFocus(Qt::MenuBarFocusReason);
        else if (m_bar->hasFocus())
            m_bar->clearFocus();
        m_bar->update();
    }

    QMenuBar* m_bar;
    QPointer<QWidget> m_back;   // what had the focus as the walk began
    bool m_walking = false;     // F10 or an arrow in an open menu began a walk not yet ended
};

}

namespace MenuKeys {

void install(QMenuBar* bar)
{
    if (bar && !bar->findChild<QObject*>(QStringLiteral("menuKeys"), Qt::FindDirectChildrenOnly))
        new MenuWalk(bar);
}

}

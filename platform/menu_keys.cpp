#include "platform/menu_keys.h"
#include "platform/keys.h"
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QTimer>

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
        // Opened by the toolkit's own keys (Alt, then Down), a menu is on its first entry: not on one
        // that ends or destroys.
        if (e->type() == QEvent::Show)
            if (auto* menu = qobject_cast<QMenu*>(o); menu && m_bar->actions().contains(menu->menuAction()))
                QTimer::singleShot(0, menu, [menu] {
                    if (menu->activeAction() && !mayLandOn(menu->activeAction()))
                        menu->setActiveAction(firstLanding(menu));
                });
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
            // Never round from one end of a menu onto an entry that ends or destroys at the other
            // (注销 the last, 退出系统 the first): a Down too many stays.
            if ((key == Qt::Key_Down || key == Qt::Key_Up) && k->modifiers() == Qt::NoModifier)
                return wrapsOntoAnEnd(menu, key == Qt::Key_Down);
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
        // Esc on the title whose menu Esc put away, the bar's own keys since: the toolkit leaves the
        // bar, and the keys go back where they were as the walk began, not to the bar the walk
        // had given them.
        if (key == Qt::Key_Escape && !m_walking && m_back && m_bar->hasFocus() && m_bar->activeAction()) {
            QTimer::singleShot(0, this, [this] {
                if (m_bar->hasFocus() && !m_bar->activeAction() && m_back && m_back->isVisible() && m_back->isEnabled())
                    m_back->setFocus(Qt::MenuBarFocusReason);
                m_back = nullptr;
            });
            return false;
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
    // An entry the arrows reach; one the program may put the keys on, which neither ends nor
    // destroys.
    static bool selectable(const QAction* a) { return a->isVisible() && a->isEnabled() && !a->isSeparator(); }
    static bool mayLandOn(const QAction* a) { return selectable(a) && !Keys::captionEndsOrDestroys(a->text()); }
    static QAction* firstLanding(QMenu* menu)
    {
        for (QAction* entry : menu->actions())
            if (mayLandOn(entry))
                return entry;
        return nullptr;
    }

    // Whether Down (or Up) in `menu` would go round from its last entry (first) onto one that ends
    // or destroys.
    static bool wrapsOntoAnEnd(QMenu* menu, bool down)
    {
        QList<QAction*> entries;
        for (QAction* a : menu->actions())
            if (selectable(a))
                entries << a;
        if (entries.size() < 2 || !menu->activeAction())
            return false;
        const QAction* at = down ? entries.last() : entries.first();
        const QAction* round = down ? entries.first() : entries.last();
        return menu->activeAction() == at && Keys::captionEndsOrDestroys(round->text());
    }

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

    // The next title that can be chosen, round; the grey ones are passed.
    void step(int by)
    {
        const QList<QAction*> all = titles();
        if (all.isEmpty())
            return;
        const qsizetype n = all.size();
        const qsizetype at = qMax<qsizetype>(0, all.indexOf(m_bar->activeAction()));
        for (qsizetype k = 1; k <= n; ++k)
            if (QAction* t = all[((at + by * k) % n + n) % n]; t->isEnabled()) {
                show(t);
                return;
            }
    }

    // Makes a title the bar's active one: its menu opens on its first entry the keys may land on
    // (none when every entry ends, as 退出's), so that Enter takes it; a title that cannot be chosen
    // is only highlighted and the bar keeps the keys.
    void show(QAction* title)
    {
        m_bar->setActiveAction(title);
        if (title->isEnabled() && title->menu() && title->menu()->isVisible()) {
            title->menu()->setActiveAction(firstLanding(title->menu()));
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
        m_back = nullptr;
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

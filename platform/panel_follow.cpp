#include "platform/panel_follow.h"
#include <algorithm>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace Keys {

QRect visiblePart(const QWidget* w)
{
    if (!w)
        return {};
    QRect part = w->rect();
    QPoint at;   // w's origin in the coordinates of the parent reached so far
    for (const QWidget* a = w; !a->isWindow() && a->parentWidget(); a = a->parentWidget()) {
        at += a->pos();
        part &= a->parentWidget()->rect().translated(-at);
    }
    return part;
}

namespace {

// Moves the panel into the visible part of its parent, made no larger than that part (nor
// smaller than what it holds needs).
void intoSight(QWidget* panel)
{
    const QWidget* host = panel->parentWidget();
    const QRect area = visiblePart(host);
    if (!host || area.isEmpty())
        return;
    const QSize size = panel->size().boundedTo(area.size()).expandedTo(panel->minimumSizeHint());
    if (size != panel->size())
        panel->resize(size);
    QPoint at = panel->pos();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
    if (at != panel->pos())
        panel->move(at);
}

// A restored child window of the work area too small to show the panel whole (or lying partly
// past the work area), or whose box the panel opened from lies past the work area, grows, and
// moves, so far as the work area allows, so that it can; true when it changed.
bool makeRoom(QWidget* panel, const QWidget* box)
{
    QWidget* host = panel->parentWidget();
    QMdiSubWindow* sub = nullptr;
    for (QWidget* a = host; a && !sub; a = a->isWindow() ? nullptr : a->parentWidget())
        sub = qobject_cast<QMdiSubWindow*>(a);
    if (!sub || sub->isMaximized() || sub->isMinimized() || !sub->mdiArea())
        return false;
    const QSize need = panel->minimumSize().expandedTo(panel->minimumSizeHint());
    const QRect area = visiblePart(host);
    const bool boxInSight =
        !box || !box->isVisible() || area.contains(QRect(host->mapFromGlobal(box->mapToGlobal(QPoint(0, 0))), box->size()));
    if (area.width() >= need.width() && area.height() >= need.height() && boxInSight)
        return false;
    const QRect room = sub->mdiArea()->viewport()->rect();
    QRect g = sub->geometry();
    g.setSize((g.size() + QSize(std::max(0, need.width() - host->width()), std::max(0, need.height() - host->height())))
                  .boundedTo(room.size()));
    g.moveTo(std::clamp(g.x(), room.left(), room.right() + 1 - g.width()),
             std::clamp(g.y(), room.top(), room.bottom() + 1 - g.height()));
    if (g == sub->geometry())
        return false;
    sub->setGeometry(g);
    return true;
}

class BoxFollower : public QObject {
public:
    explicit BoxFollower(QWidget* panel) : QObject(panel), m_panel(panel)
    {
        setObjectName(QStringLiteral("keysBoxFollower"));
        panel->installEventFilter(this);
    }

    void follow(QWidget* box, std::function<void()> place)
    {
        forget();
        m_box = box;
        m_place = std::move(place);
        for (QWidget* from : {box, m_panel->parentWidget()})
            for (QWidget* w = from; w; w = w->isWindow() ? nullptr : w->parentWidget())
                if (!m_watched.contains(w)) {
                    w->installEventFilter(this);
                    m_watched << w;
                }
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_panel) {
            // Put away by itself (not hidden along with its window).
            if (e->type() == QEvent::Hide && m_panel->isHidden())
                forget();
            return false;
        }
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowStateChange:
            placeOnceSettled();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A change comes in several steps, and the window lays out its own controls as it resizes:
    // the panel is laid once they are done.
    void placeOnceSettled()
    {
        if (m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_pending = false;
                if (m_watched.isEmpty() || !m_panel->isVisible())
                    return;
                // Its window grown first: laid once that has settled in turn.
                if (makeRoom(m_panel, m_box))
                    return;
                if (m_place)
                    m_place();
                else
                    intoSight(m_panel);
            },
            Qt::QueuedConnection);
    }

    void forget()
    {
        for (const QPointer<QWidget>& w : m_watched)
            if (w)
                w->removeEventFilter(this);
        m_watched.clear();
    }

    QWidget* m_panel;
    std::function<void()> m_place;
    QPointer<QWidget> m_box;   // what the panel is laid under
    QList<QPointer<QWidget>> m_watched;
    bool m_pending = false;
};

}

void followBox(QWidget* panel, QWidget* box, std::function<void()> place)
{
    if (!panel || panel->isWindow())
        return;
    auto* follower = panel->findChild<BoxFollower*>(QStringLiteral("keysBoxFollower"), Qt::FindDirectChildrenOnly);
    if (!follower)
        follower = new BoxFollower(panel);
    follower->follow(box, std::move(place));
}

}

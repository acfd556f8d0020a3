/*
 * Measures the border and title bar round top-level windows and remembers the last one noted, so
 * that a window can be placed before its own frame is known. A placement runs at once with the
 * expected frame; if the window has none yet, an event filter waits for it and runs the placement
 * again where the real frame differs. The remembered value is a single one shared by the whole
 * program.
 */
#include "platform/window_frame.h"
#include <QEvent>
#include <QWidget>

namespace WindowFrame {

namespace {
QMargins& lastSeen()
{
    static QMargins m;
    return m;
}

// Null margins mean hidden or not yet framed. With the inner rectangle starting at (108, 130) and
// the outer one at (100, 100), left is 8 and top is 30.
QMargins ownFrame(const QWidget* w)
{
    if (!w->isVisible())
        return {};
    const QRect inner = w->geometry(), outer = w->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// Lays its window once more as soon as the window system has framed it: the frame comes after
// the window shows, with the move or activation that follows.
class PlaceWhenFramed : public QObject {
public:
    PlaceWhenFramed(QWidget* window, std::function<void(const QMargins&)> place, const QMargins& used)
        : QObject(window), m_window(window), m_place(std::move(place)), m_used(used)
    {
        setObjectName(kName);
        window->installEventFilter(this);
    }
    static constexpr const char* kName = "placeWhenFramed";

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != m_window)
            return false;
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowActivate:
            break;
        default:
            return false;
        }
        const QMargins own = ownFrame(m_window);
        // No frame yet: the filter stays installed and waits for a later event.
        if (own.isNull())
            return false;
        note(m_window);
        // Everything needed is moved out and the filter removed before place() runs, because
        // moving or resizing the window there sends events that would enter this filter again.
        // deleteLater() is used since the object is still inside its own method.
        const auto place = std::move(m_place);
        const QMargins used = m_used;
        deleteLater();
        m_window->removeEventFilter(this);
        if (own != used)
            place(own);
        return false;
    }

private:
    QWidget* m_window;
    std::function<void(const QMargins&)> m_place;
    QMargins m_used;
};
}

QMargins expected(const QWidget* window)
{
    if (const QMargins own = ownFrame(window); !own.isNull())
        return own;
    return lastSeen();
}

void note(const QWidget* window)
{
    if (!window || !window->isWindow() || window->isMaximized() || window->isFullScreen()
        || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
        return;
    // A null frame is not recorded, so the last useful one is kept.
    if (const QMargins own = ownFrame(window); !own.isNull())
        note(own);
}

void note(const QMargins& frame) { lastSeen() = frame; }

void placeNowAndWhenFramed(QWidget* window, std::function<void(const QMargins&)> place)
{
    // A waiting filter from an earlier call would otherwise run its outdated placement later; the
    // object name set in its constructor is how it is found.
    for (QObject* earlier : window->findChildren<QObject*>(PlaceWhenFramed::kName, Qt::FindDirectChildrenOnly)) {
        window->removeEventFilter(earlier);
        delete earlier;
    }
    const QMargins frame = expected(window);
    place(frame);
    // Where a frame was already known, expected() returned that very one and no second placement
    // is needed.
    if (ownFrame(window).isNull())
        new PlaceWhenFramed(window, std::move(place), frame);
}

}

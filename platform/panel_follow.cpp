#include "platform/panel_follow.h"
#include <algorithm>
#include <climits>
#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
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

// Where a panel laid over its window lies, and how far it is scrolled: a panel larger than the
// part of its window in sight keeps its size and scrolls inside that part, by bars of its own at
// its right and bottom edges, the wheel and the keys.
class BoxFollower : public QObject {
public:
    explicit BoxFollower(QWidget* panel) : QObject(panel), m_panel(panel)
    {
        setObjectName(QStringLiteral("keysBoxFollower"));
        panel->installEventFilter(this);
    }
    ~BoxFollower() override
    {
        for (const QPointer<QScrollBar>& bar : m_bars)
            delete bar.data();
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
        // A panel its window lays is laid as it shows, and again once the window has placed it.
        if (!m_place) {
            noteWindowsPlace();
            intoSight();
            m_bringFocusIntoView = true;
            placeOnceSettled();
        }
    }

    // Scrolls the panel so that `w`, inside it, lies in the part of the window in sight (as much
    // of it as that part holds, from its top left); true when the panel scrolls at all.
    bool bringIntoView(const QWidget* w)
    {
        if (!scrolls() || !m_panel->isAncestorOf(w))
            return false;
        const QRect at(w->mapTo(m_panel, QPoint(0, 0)), w->size());
        QPoint offset = m_offset;
        for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
            QScrollBar* bar = m_bars[o == Qt::Vertical];
            if (!bar || bar->isHidden())
                continue;
            const bool down = o == Qt::Vertical;
            const int from = down ? at.top() : at.left(), length = down ? at.height() : at.width();
            int& off = down ? offset.ry() : offset.rx();
            // With a little of what lies around it (a box's caption), where the page holds that.
            const int page = bar->pageStep(), margin = std::max(0, std::min(page / 4, (page - length) / 2));
            if (from + length > off + page)
                off = from + length + margin - page;
            if (from < off)
                off = from - margin;
        }
        if (offset == m_offset)
            return false;
        scrollTo(offset);
        return true;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_panel) {
            // Laid by its window meanwhile: where and how large the window wants it.
            if (e->type() == QEvent::Resize || e->type() == QEvent::Move)
                noteWindowsPlace();
            // Put away by itself (not hidden along with its window).
            if (e->type() == QEvent::Hide && m_panel->isHidden()) {
                forget();
                hideBars();
            }
            // A wheel no control inside took scrolls the panel, not the window under it.
            if (e->type() == QEvent::Wheel && scrolls()) {
                auto* wheel = static_cast<QWheelEvent*>(e);
                const bool across = std::abs(wheel->angleDelta().x()) > std::abs(wheel->angleDelta().y());
                QScrollBar* bar = m_bars[!across && m_bars[1] && m_bars[1]->isVisible()];
                if (bar && bar->isVisible())
                    QCoreApplication::sendEvent(bar, e);
                return true;
            }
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
    bool scrolls() const
    {
        return std::any_of(std::begin(m_bars), std::end(m_bars), [](const QPointer<QScrollBar>& b) { return b && b->isVisible(); });
    }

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
                    intoSight();
            },
            Qt::QueuedConnection);
    }

    // Moves the panel into the visible part of its parent, made no larger than that part (nor
    // smaller than what it holds needs). Where what it holds needs more room than that part, the
    // panel keeps that size and scrolls inside the part, as far as it was scrolled before.
    void intoSight()
    {
        QWidget* host = m_panel->parentWidget();
        const QRect area = visiblePart(host);
        if (!host || area.isEmpty())
            return;
        const QSize need = m_panel->minimumSize().expandedTo(m_panel->minimumSizeHint());
        const int thick = host->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, host);
        // The ways it overflows, a bar along one taking room from the other.
        bool across = need.width() > area.width(), down = need.height() > area.height();
        down = down || (across && need.height() > area.height() - thick);
        across = across || (down && need.width() > area.width() - thick);
        const QRect view = area.adjusted(0, 0, down ? -thick : 0, across ? -thick : 0);
        // Room of another size (the window restored, a notice below the work area): the control
        // holding the keys comes back into sight; moved alone, the panel keeps its scroll.
        if (view.size() != std::exchange(m_viewSize, view.size()))
            m_bringFocusIntoView = true;
        // As large as its window wants it, as far as the room goes; never smaller than it needs.
        const QSize size = m_wanted.boundedTo(view.size()).expandedTo(need);
        m_laidSize = size;
        if (size != m_panel->size())
            m_panel->resize(size);
        QPoint at = m_wantedAt;
        at.setX(std::max(view.left(), std::min(at.x(), view.right() + 1 - size.width())));
        at.setY(std::max(view.top(), std::min(at.y(), view.bottom() + 1 - size.height())));
        m_restAt = at;
        const QRect bars[2] = {QRect(view.left(), view.bottom() + 1, view.width(), thick),
                               QRect(std::min(at.x() + size.width(), view.right() + 1), view.top(), thick, view.height())};
        const bool overflows[2] = {across, down};
        for (int i = 0; i < 2; ++i) {
            if (!overflows[i]) {
                if (m_bars[i])
                    m_bars[i]->hide();
                continue;
            }
            QScrollBar* bar = this->bar(i ? Qt::Vertical : Qt::Horizontal, host);
            const int page = i ? view.height() : view.width();
            const QSignalBlocker quiet(bar);
            bar->setRange(0, (i ? size.height() : size.width()) - page);
            bar->setPageStep(page);
            bar->setSingleStep(std::max(1, m_panel->fontMetrics().height()));
            bar->setValue(i ? m_offset.y() : m_offset.x());
            bar->setGeometry(bars[i]);
            bar->show();
            bar->raise();
        }
        QWidget* focus = QApplication::focusWidget();
        if (std::exchange(m_bringFocusIntoView, false) && focus && m_panel->isAncestorOf(focus) && bringIntoView(focus))
            return;
        scrollTo(m_offset);
    }

    QScrollBar* bar(Qt::Orientation o, QWidget* host)
    {
        QPointer<QScrollBar>& bar = m_bars[o == Qt::Vertical];
        if (bar && bar->parentWidget() != host)
            delete bar.data();
        if (!bar) {
            bar = new QScrollBar(o, host);
            bar->setObjectName(QStringLiteral("keysPanelScroll"));
            bar->setFocusPolicy(Qt::NoFocus);
            connect(bar, &QScrollBar::valueChanged, this, [this, o](int value) {
                QPoint offset = m_offset;
                (o == Qt::Vertical ? offset.ry() : offset.rx()) = value;
                scrollTo(offset);
            });
        }
        return bar;
    }

    // The panel scrolled `offset` from where it rests; no further than its bars go.
    void scrollTo(QPoint offset)
    {
        for (int i = 0; i < 2; ++i) {
            int& off = i ? offset.ry() : offset.rx();
            QScrollBar* bar = m_bars[i];
            off = bar && bar->isVisible() ? std::clamp(off, 0, bar->maximum()) : 0;
            if (bar && bar->isVisible() && bar->value() != off) {
                const QSignalBlocker quiet(bar);
                bar->setValue(off);
            }
        }
        m_offset = offset;
        const QPoint at = m_restAt - offset;
        m_laidAt = at;
        if (at != m_panel->pos())
            m_panel->move(at);
    }

    // The size and place the panel's window gave it, told from those the follower gave it: a
    // room grown again gives the panel back the size its window wants, not the one a smaller
    // room left it.
    void noteWindowsPlace()
    {
        if (m_panel->size() != m_laidSize)
            m_wanted = m_panel->size();
        if (m_panel->pos() != m_laidAt)
            m_wantedAt = m_panel->pos();
    }

    void hideBars()
    {
        for (const QPointer<QScrollBar>& bar : m_bars)
            if (bar)
                bar->hide();
        m_offset = {};
        m_viewSize = {};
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
    bool m_bringFocusIntoView = false;   // laid as it shows or in other room: the keys are brought in sight
    QSize m_viewSize;                    // the room it was last laid in
    QPointer<QScrollBar> m_bars[2];     // across, down: shown while it overflows that way
    QPoint m_restAt;                     // where it lies unscrolled
    QPoint m_offset;                     // how far it is scrolled
    QSize m_wanted;                      // the size its window gave it
    QPoint m_wantedAt;                   // and the place
    QSize m_laidSize{-1, -1};            // the size the follower last gave it
    QPoint m_laidAt{INT_MIN, INT_MIN};   // and the place
};

BoxFollower* followerOf(const QWidget* panel)
{
    return panel ? panel->findChild<BoxFollower*>(QStringLiteral("keysBoxFollower"), Qt::FindDirectChildrenOnly) : nullptr;
}

}

void followBox(QWidget* panel, QWidget* box, std::function<void()> place)
{
    if (!panel || panel->isWindow())
        return;
    auto* follower = followerOf(panel);
    if (!follower)
        follower = new BoxFollower(panel);
    follower->follow(box, std::move(place));
}

namespace {
// The work area scrolled over a child window larger than the area, so that `w` lies in the room
// it shows.
void scrollWorkAreaTo(QWidget* w)
{
    for (QWidget* a = w->parentWidget(); a && !a->isWindow(); a = a->parentWidget()) {
        auto* area = qobject_cast<QMdiArea*>(a);
        if (!area || !area->viewport()->isAncestorOf(w))
            continue;
        const QRect at(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        const QRect room = area->viewport()->rect();
        const auto move = [](QScrollBar* bar, int from, int length, int first, int last) {
            int by = 0;
            if (from + length - 1 > last)
                by = from + length - 1 - last;
            if (from - by < first)
                by = from - first;
            if (by && bar->isVisible())
                bar->setValue(bar->value() + by);
        };
        move(area->horizontalScrollBar(), at.left(), at.width(), room.left(), room.right());
        move(area->verticalScrollBar(), at.top(), at.height(), room.top(), room.bottom());
    }
}
}

void bringIntoSight(QWidget* w)
{
    if (!w)
        return;
    // The panels it lies in, the innermost first.
    for (QWidget* a = w->parentWidget(); a && !a->isWindow(); a = a->parentWidget())
        if (BoxFollower* follower = followerOf(a))
            follower->bringIntoView(w);
    scrollWorkAreaTo(w);
    // A window given its room just now (maximised as it opens) is laid there, and the area shows
    // the bars to scroll over it, only by events already queued: once more after them, while it
    // still has the keys.
    QTimer::singleShot(0, w, [w] {
        if (QApplication::focusWidget() == w)
            scrollWorkAreaTo(w);
    });
}

namespace {
class PopupsGoWithTheirWindow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if ((t != QEvent::Move && t != QEvent::Resize && t != QEvent::WindowStateChange) || !o->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(o);
        if (!window->isWindow() || window->windowType() == Qt::Popup || !QApplication::activePopupWidget())
            return false;
        // The innermost first: a list opened from a pop-up goes before that pop-up.
        for (QWidget* popup = QApplication::activePopupWidget(); popup && ownerOf(popup) == window;
             popup = QApplication::activePopupWidget()) {
            popup->close();
            if (QApplication::activePopupWidget() == popup)
                break;
        }
        return false;
    }

private:
    // The window, not a pop-up itself, a pop-up was opened from.
    static const QWidget* ownerOf(const QWidget* popup)
    {
        const QWidget* w = popup;
        while (w && w->windowType() == Qt::Popup)
            w = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        return w;
    }
};
}

void putPopupsAwayWithTheirWindow()
{
    static QPointer<PopupsGoWithTheirWindow> watching;
    if (!watching && qApp) {
        watching = new PopupsGoWithTheirWindow(qApp);
        qApp->installEventFilter(watching);
    }
}

}

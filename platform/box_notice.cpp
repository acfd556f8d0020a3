/*
 * Shows a short text beside a widget without taking the focus from it. showBoxNotice() hands the
 * text to dialogs(), while popBoxNotice() puts it on screen. A single Notice serves all boxes, so
 * a new text replaces the last one. It goes when its time is up, when its box hides or loses the
 * focus, or on hideBoxNotice().
 */
#include "platform/box_notice.h"
#include "platform/msgbox.h"
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {
class Notice : public QLabel {
public:
    // If this window took the focus, the box would get FocusOut and eventFilter() would dismiss
    // the notice at once.
    Notice() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    {
        setObjectName(QStringLiteral("boxNotice"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setWordWrap(false);
        setStyleSheet(QStringLiteral("QLabel#boxNotice { background: #fff8d6; color: #202020;"
                                     " border: 1px solid #c89b1e; padding: 3px 8px; }"));
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { dismiss(); });
    }

    void tell(QWidget* box, const QString& text)
    {
        if (m_box != box) {
            if (m_box)
                m_box->removeEventFilter(this);
            m_box = box;
            box->installEventFilter(this);
        }
        setText(text);
        adjustSize();
        place();
        show();
        raise();   // shown again, it comes above windows opened since
        // Long enough to read, a little longer for a longer text.
        m_timer.start(4000 + 80 * int(text.size()));
    }

    void dismiss()
    {
        m_timer.stop();
        hide();
        if (m_box)
            m_box->removeEventFilter(this);
        m_box = nullptr;
    }

    QWidget* box() const { return isVisible() ? m_box.data() : nullptr; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The box goes away or out of sight: so does its notice.
        if (o == m_box && (e->type() == QEvent::Hide || e->type() == QEvent::FocusOut))
            dismiss();
        // The event is only watched; the box still has to receive it.
        return false;
    }

private:
    void place()
    {
        const QPoint below = m_box->mapToGlobal(QPoint(0, m_box->height() + 1));
        QPoint at = below;
        if (const QScreen* s = m_box->screen()) {
            const QRect room = s->availableGeometry();
            if (at.y() + height() > room.bottom())
                at.setY(m_box->mapToGlobal(QPoint(0, 0)).y() - height() - 1);
            // Keeps the notice inside the right edge. When it is wider than the screen, qMax holds
            // the upper bound at the left edge, as qBound needs a range that is not reversed.
            at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() - width())));
        }
        move(at);
    }

    // Becomes null by itself if the box is destroyed while its notice is up.
    QPointer<QWidget> m_box;
    QTimer m_timer;
};

// With make false nothing is created, so asking about a notice or hiding it does not build a
// window.
Notice* notice(bool make = true)
{
    static QPointer<Notice> n;
    if (!n && make)
        n = new Notice;
    return n;
}
}

void showBoxNotice(QWidget* box, const QString& text)
{
    if (box && !text.isEmpty())
        dialogs().notice(box, text);
}

void popBoxNotice(QWidget* box, const QString& text)
{
    if (box && !text.isEmpty())
        notice()->tell(box, text);
}

void hideBoxNotice(QWidget* box)
{
    Notice* n = notice(false);
    // A null box matches whichever notice is up; a given box cannot dismiss another's.
    if (n && (!box || n->box() == box))
        n->dismiss();
}

QString shownBoxNotice()
{
    Notice* n = notice(false);
    return n && n->box() ? n->text() : QString();
}

QWidget* boxNoticeTarget()
{
    Notice* n = notice(false);
    return n ? n->box() : nullptr;
}

#include "platform/keys_rules.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPointer>

namespace {

using KeysMarkedRow::singleChoice;

// Ctrl+Space or Shift+Space in a list of one choice is Space (the toolkit's Ctrl+Space takes
// the mark off, its Shift+Space marks the current row without choosing it).
bool plainSpace(QWidget* view, const QKeyEvent* k)
{
    QKeyEvent plain(QEvent::KeyPress, k->key(), k->modifiers() & Qt::KeypadModifier, k->text());
    QApplication::sendEvent(view, &plain);
    return true;
}

class MarkedRowRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick
             || e->type() == QEvent::MouseButtonRelease
             || (e->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(e)->buttons() & Qt::LeftButton)))
            && o->isWidgetType())
            return keepMarkOnClick(static_cast<QWidget*>(o), static_cast<QMouseEvent*>(e));
        if (e->type() != QEvent::KeyPress || !o->isWidgetType())
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        auto* w = static_cast<QWidget*>(o);
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        if ((k->key() == Qt::Key_Space || k->key() == Qt::Key_Select) && (mods & (Qt::ControlModifier | Qt::ShiftModifier))
            && singleChoice(w))
            return plainSpace(w, k);
        return false;
    }

private:
    // A list of one choice keeps its marked row marked, as the original grid keeps its current
    // row: the buttons act on the row the list shows marked, and one stays marked while the list
    // has rows, the row its window was told of. A click beside its rows leaves the mark where it
    // is; Ctrl or Shift with a click on a row is that click alone (the toolkit's Ctrl+click takes
    // the mark off a marked row); a press marks its row and is a click on that row wherever the
    // mouse is let go: a drag marks the row it began on, never the one it ends on (the toolkit's
    // mark follows a drag, and a release off the pressed row clicks nothing).
    bool keepMarkOnClick(QWidget* viewport, const QMouseEvent* e)
    {
        QAbstractItemView* view = singleChoice(viewport->parentWidget());
        if (!view || view->viewport() != viewport)
            return false;
        const QAbstractItemModel* model = view->model();
        if (!model || model->rowCount(view->rootIndex()) == 0)
            return false;
        constexpr Qt::KeyboardModifiers kChoosing = Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier;
        const QModelIndex under = view->indexAt(e->position().toPoint());
        const bool pressedHere = m_pressedIn == viewport && m_pressedRow.isValid();
        const bool offPressedRow = pressedHere && under.siblingAtColumn(0) != QModelIndex(m_pressedRow);
        if (e->type() == QEvent::MouseMove)
            return offPressedRow && !view->dragEnabled();
        if (e->type() == QEvent::MouseButtonRelease) {
            m_pressedIn = nullptr;
            if (offPressedRow && e->button() == Qt::LeftButton) {
                const QPointF at = m_pressedAt;
                QMouseEvent onRow(e->type(), at, viewport->mapTo(viewport->window(), at), viewport->mapToGlobal(at),
                                  e->button(), e->buttons(), e->modifiers() & ~kChoosing, e->pointingDevice());
                QApplication::sendEvent(viewport, &onRow);
                return true;
            }
            if (!under.isValid())
                return false;
        } else if (!under.isValid()) {
            m_pressedIn = nullptr;
            if (view->focusPolicy() & Qt::ClickFocus)
                view->setFocus(Qt::MouseFocusReason);
            return true;
        } else if (e->button() == Qt::LeftButton) {
            m_pressedIn = viewport;
            m_pressedRow = under.siblingAtColumn(0);
            m_pressedAt = e->position();
        }
        if (!(e->modifiers() & kChoosing))
            return false;
        QMouseEvent plain(e->type(), e->position(), e->scenePosition(), e->globalPosition(), e->button(), e->buttons(),
                          e->modifiers() & ~kChoosing, e->pointingDevice());
        QApplication::sendEvent(viewport, &plain);
        return true;
    }
    QPointer<QWidget> m_pressedIn;          // the list a left press marked a row of, till its release
    QPersistentModelIndex m_pressedRow;
    QPointF m_pressedAt;
};

}

namespace KeysMarkedRow {

void install(QObject* application) { application->installEventFilter(new MarkedRowRule(application)); }

QAbstractItemView* singleChoice(QWidget* view)
{
    auto* v = qobject_cast<QAbstractItemView*>(view);
    return v && v->selectionMode() == QAbstractItemView::SingleSelection ? v : nullptr;
}

}

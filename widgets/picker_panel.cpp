#include "widgets/picker_panel.h"
#include "platform/keys.h"
#include "platform/flexgrid.h"
#include "platform/panel_follow.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <algorithm>

namespace {

QRect screenArea(const QWidget* w)
{
    const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

// x and y of a rectangle of `size` placed under `button` (given by its top-left and size), inside
// `area` as far as it can be; with `above`, its lower edge on the button's upper edge where the
// area has room for it there.
QPoint under(const QPoint& buttonTopLeft, const QSize& buttonSize, const QSize& size, const QRect& area, bool above = false)
{
    int x = buttonTopLeft.x();
    int y = buttonTopLeft.y() + buttonSize.height();
    if (above && (!area.isValid() || buttonTopLeft.y() - size.height() >= area.top()))
        y = buttonTopLeft.y() - size.height();
    if (!area.isValid())
        return {x, y};
    if (x + size.width() > area.right() + 1)
        x = area.right() + 1 - size.width();
    x = qMax(x, area.left());
    if (y + size.height() > area.bottom() + 1) {
        // No room below: above the button when it fits there, else as low as the area allows.
        const int above = buttonTopLeft.y() - size.height();
        y = above >= area.top() ? above : area.bottom() + 1 - size.height();
    }
    y = qMax(y, area.top());
    return {x, y};
}

// The window `w` works in: its child window of the work area (the form it holds), else its
// top-level window.
QWidget* windowOf(QWidget* w)
{
    for (QWidget* a = w; a && !a->isWindow(); a = a->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(a->parentWidget()))
            return a;
    return w->window();
}

// Whether `target` is `w` or lies in it, following parents across the windows of popups.
bool within(const QWidget* w, const QWidget* target)
{
    for (const QWidget* t = target; w && t; t = t->parentWidget())
        if (t == w)
            return true;
    return false;
}

// Watches the application's events while the widget is shown and closes it at Esc inside it (or
// on the widget `alsoOn` names; the key goes no further), or at a press of the mouse outside both
// (the press goes on).
class Closer : public QObject {
public:
    enum class At { Escape, PressOutside };
    Closer(QWidget* w, At at, std::function<void()> close, std::function<QWidget*()> alsoOn)
        : QObject(w), m_w(w), m_at(at), m_close(std::move(close)), m_alsoOn(std::move(alsoOn))
    {
        w->installEventFilter(this);
        if (w->isVisible())
            qApp->installEventFilter(this);
    }
    ~Closer() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_w && e->type() == QEvent::Show) {
            qApp->installEventFilter(this);
            return false;
        }
        if (o == m_w && e->type() == QEvent::Hide) {
            qApp->removeEventFilter(this);
            return false;
        }
        auto* target = qobject_cast<QWidget*>(o);
        if (!target || !m_w->isVisible())
            return false;
        QWidget* also = m_alsoOn ? m_alsoOn() : nullptr;
        if (m_at == At::Escape) {
            if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape
                || static_cast<QKeyEvent*>(e)->modifiers() != Qt::NoModifier)
                return false;
            if (target != m_w && !m_w->isAncestorOf(target) && target != also)
                return false;
            // A calendar in it saying a typed date is none: Esc gives up that typing alone, as in
            // a date box's calendar.
            if (Keys::showsRefusedTypedDate(target))
                return false;
            m_close();
            return true;
        }
        if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) && !within(m_w, target)
            && !within(also, target))
            m_close();
        return false;
    }

private:
    QWidget* m_w;
    At m_at;
    std::function<void()> m_close;
    std::function<QWidget*()> m_alsoOn;
};

}

void placeUnder(QWidget* panel, QWidget* button, bool above)
{
    if (!panel || !button)
        return;
    const QRect screen = screenArea(button);
    if (panel->isWindow()) {
        // A dialog: its frame under the button, on the screen.
        const QSize frame = panel->frameGeometry().size().expandedTo(panel->size());
        const QPoint at = under(button->mapToGlobal(QPoint(0, 0)), button->size(), frame, screen, above);
        panel->move(at + (panel->pos() - panel->frameGeometry().topLeft()));
        return;
    }
    QWidget* host = panel->parentWidget();
    if (!host)
        return;
    // The part of the host that is in sight: inside what it lies in, and on the screen.
    QRect area = Keys::visiblePart(host);
    if (screen.isValid())
        area &= QRect(host->mapFromGlobal(screen.topLeft()), screen.size());
    if (area.isEmpty())
        area = host->rect();
    // The window's own status bar stays in sight below a picker.
    for (const QStatusBar* bar : host->findChildren<QStatusBar*>(Qt::FindDirectChildrenOnly))
        if (bar->isVisible() && bar->y() > area.top() + panel->minimumSizeHint().height())
            area.setBottom(std::min(area.bottom(), bar->y() - 1));
    // No larger than that part, as far as what it holds allows: a panel wider than the room
    // would run past the window's or the screen's edge whatever its place.
    panel->resize(panel->size().boundedTo(area.size()).expandedTo(panel->minimumSizeHint()));
    const QPoint buttonAt = host->mapFromGlobal(button->mapToGlobal(QPoint(0, 0)));
    panel->move(under(buttonAt, button->size(), panel->size(), area, above));
}

namespace {
class EnterPicker : public QObject {
public:
    EnterPicker(QAbstractItemView* view, std::function<bool()> pick, QWidget* button = nullptr)
        : QObject(view), m_view(view), m_pick(std::move(pick)), m_button(button)
    {
        view->installEventFilter(this);
        connect(view, &QAbstractItemView::doubleClicked, this, [this] { run(); });
        if (button) {
            connect(view, &QAbstractItemView::clicked, this, [this] { run(); });
            // Tab puts the list away and moves on from what opened it (Keys).
            view->setProperty("keysDropDownOf", QVariant::fromValue<QObject*>(button));
        }
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_view && e->type() == QEvent::Show && m_button)
            takeFocusOnOpening();
        if (o != m_view || e->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (m_button && k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
            // Put away without a pick, the focus back on what opened it.
            m_view->hide();
            if (m_button->isVisible() && m_button->isEnabled())
                m_button->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || (k->modifiers() & ~Qt::KeypadModifier))
            return false;
        const QModelIndex at = m_view->currentIndex();
        if (at.isValid() && !run())
            if (auto* tree = qobject_cast<QTreeView*>(m_view); tree && tree->model()->hasChildren(at))
                tree->setExpanded(at, !tree->isExpanded(at));
        return true;
    }

private:
    // A drop-down opening in the window the user works in takes the focus, so that the arrows
    // move in it at once; a list that follows what is typed in its box (the box opened it)
    // leaves the focus in the box.
    void takeFocusOnOpening()
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != m_view->window() || m_view->isAncestorOf(focus))
            return;
        if (auto* box = qobject_cast<QLineEdit*>(m_button.data()); box && focus == box && !box->isReadOnly())
            return;
        // The entry the box or cell holds is the current one, if the list has it; else the
        // first, never the entry left current by another box or line the list served.
        if (m_view->model() && m_view->selectionModel()) {
            const QString held = heldText();
            const QModelIndexList found =
                held.isEmpty() ? QModelIndexList()
                               : m_view->model()->match(m_view->model()->index(0, 0, m_view->rootIndex()), Qt::DisplayRole,
                                                        held, 1, Qt::MatchExactly | Qt::MatchRecursive);
            m_view->selectionModel()->setCurrentIndex(found.isEmpty() ? QModelIndex() : found.first(),
                                                      QItemSelectionModel::NoUpdate);
        }
        focusFirstEntry(m_view);
    }

    // What the button's box, or the grid cell it lies on (or that opened the list), shows.
    QString heldText() const
    {
        if (auto* box = qobject_cast<QLineEdit*>(m_button.data()))
            return box->text().trimmed();
        for (QWidget* w = m_button; w; w = w->parentWidget())
            if (auto* grid = qobject_cast<FlexGrid*>(w))
                return grid->TextMatrix(grid->Row(), grid->Col()).trimmed();
        return {};
    }

    bool run()
    {
        if (!m_button)
            return m_pick();
        // As a picker panel's pick: the view lets the focus go first, so that putting it away
        // hands the focus to nobody and the host may place it; else it goes back to the button.
        const QPointer<QAbstractItemView> view = m_view;
        const bool focused = m_view->hasFocus();
        if (focused)
            m_view->clearFocus();
        const bool picked = m_pick();
        if (!view || QApplication::focusWidget())
            return picked;
        if (focused && view->isVisible())
            view->setFocus(Qt::OtherFocusReason);
        else if (m_button && m_button->isVisible() && m_button->isEnabled())
            m_button->setFocus(Qt::OtherFocusReason);
        return picked;
    }

    QAbstractItemView* m_view;
    std::function<bool()> m_pick;
    QPointer<QWidget> m_button;
};
}

void pickOnEnter(QAbstractItemView* view, std::function<bool()> pickCurrent)
{
    new EnterPicker(view, std::move(pickCurrent));
}

void pickFromDropDown(QAbstractItemView* view, QWidget* button, std::function<bool()> pickCurrent)
{
    new EnterPicker(view, std::move(pickCurrent), button);
}

namespace {

// Whether the view shows the entry's line: a list, table or tree may hide some.
bool lineShown(const QAbstractItemView* view, const QModelIndex& at)
{
    if (const auto* table = qobject_cast<const QTableView*>(view))
        return !table->isRowHidden(at.row());
    if (const auto* list = qobject_cast<const QListView*>(view))
        return !list->isRowHidden(at.row());
    if (const auto* tree = qobject_cast<const QTreeView*>(view))
        return !tree->isRowHidden(at.row(), at.parent());
    return true;
}

}

void focusFirstEntry(QAbstractItemView* view)
{
    if (!view)
        return;
    // Highlighted as well as current, and in view: the entry Enter takes is the one seen. In a
    // list of several choices the highlight is what is chosen: there the entry is current only.
    // A hidden line is none to start on: the first shown then.
    QModelIndex at = view->currentIndex();
    if ((!at.isValid() || !lineShown(view, at)) && view->model()) {
        at = {};
        for (int r = 0; !at.isValid() && r < view->model()->rowCount(view->rootIndex()); ++r)
            if (const QModelIndex line = view->model()->index(r, 0, view->rootIndex()); lineShown(view, line))
                at = line;
    }
    if (at.isValid() && view->selectionModel()) {
        const bool single = view->selectionMode() == QAbstractItemView::SingleSelection;
        view->selectionModel()->setCurrentIndex(
            at, single ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
        view->scrollTo(at);
    }
    view->setFocus(Qt::PopupFocusReason);
}

namespace {

class PickerKey : public QObject {
public:
    PickerKey(QWidget* box, std::function<void()> open) : QObject(box), m_open(std::move(open)) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return QObject::eventFilter(o, e);
        const auto* k = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        if ((k->key() == Qt::Key_F4 && mods == Qt::NoModifier) || (k->key() == Qt::Key_Down && mods == Qt::AltModifier)) {
            m_open();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_open;
};

}

void openOnPickerKey(QWidget* box, std::function<void()> open)
{
    // Keys' own pressing of a "…" for these keys leaves this box to its call.
    box->setProperty("keysPickerKey", true);
    new PickerKey(box, std::move(open));
}

void opensByButtonAndKeys(QWidget* box, QAbstractButton* button, std::function<void()> open)
{
    if (button) {
        QObject::connect(button, &QAbstractButton::clicked, button, [open] { open(); });
        if (button != box)
            openOnPickerKey(button, open);
    }
    // The keys in the box press the button: nothing while it is grey or put away.
    if (box && button)
        box->setProperty("keysPickerButton", QVariant::fromValue(static_cast<QObject*>(button)));
    if (box)
        openOnPickerKey(box, [button = QPointer<QAbstractButton>(button), open] {
            if (!button || (button->isEnabled() && !button->isHidden()))
                open();
        });
}

namespace {

// The rows a list or tree shows now: its entries, a tree's open branches' too.
int shownRows(const QAbstractItemView* view)
{
    const QAbstractItemModel* m = view->model();
    if (!m)
        return 0;
    const auto* tree = qobject_cast<const QTreeView*>(view);
    if (!tree)
        return m->rowCount(view->rootIndex());
    int n = 0;
    for (QModelIndex at = m->index(0, 0, view->rootIndex()); at.isValid() && n < 1000; at = tree->indexBelow(at))
        ++n;
    return n;
}

// The size a drop-down wants to show its entries whole: a list's or tree's widest entry (a tree's
// indentation counted) and up to twelve rows; a calendar or another widget its own.
QSize wantedSize(QWidget* list, const DropDownPlace& place)
{
    auto* view = qobject_cast<QAbstractItemView*>(list);
    // A table of columns keeps the size its window gave it.
    if (qobject_cast<QTableView*>(view))
        return {list->width(), place.height > 0 ? place.height : list->height()};
    if (!view) {
        const QSize hint = list->sizeHint().isValid() ? list->sizeHint() : list->size();
        return {hint.width(), place.height > 0 ? place.height : hint.height()};
    }
    view->ensurePolished();
    const int frame = 2 * view->frameWidth();
    const int rows = shownRows(view);
    const int rowHeight = qMax(view->sizeHintForRow(0), view->fontMetrics().height() + 2);
    const int height = place.height > 0 ? place.height : qBound(1, rows, 12) * rowHeight + frame;
    return {entriesWidth(view, (height - frame) / rowHeight), height};
}

}

int entriesWidth(const QAbstractItemView* view, int rowsShown)
{
    int width = qMax(0, view->sizeHintForColumn(0)) + 2 * view->frameWidth() + 4;
    if (shownRows(view) > rowsShown)
        width += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    return width;
}

namespace {

// Lays a drop-down under its box or cell (see showDropDown).
void placeDropDown(QWidget* list, QWidget* box, const DropDownPlace& place)
{
    QWidget* host = list->parentWidget();
    const QRect cell = place.cell.isEmpty() ? box->rect() : place.cell;
    // The part of the host in sight and on the screen; all of it when the box itself lies past
    // the screen's edge (a window larger than the screen).
    QRect area = Keys::visiblePart(host);
    if (const QRect screen = screenArea(box); screen.isValid())
        area &= QRect(host->mapFromGlobal(screen.topLeft()), screen.size());
    if (area.width() < cell.width() || area.height() < cell.height())
        area = host->rect();
    const QPoint cellAt = host->mapFromGlobal(box->mapToGlobal(cell.topLeft()));
    // As wide as the box, wider when the entries need it, never wider than the room.
    const QSize wanted = wantedSize(list, place);
    const QSize size = QSize(std::max({wanted.width(), cell.width(), place.minWidth}), wanted.height()).boundedTo(area.size());
    list->setGeometry(QRect(under(cellAt, cell.size(), size, area, place.above), size));
}

}

void showDropDown(QWidget* list, QWidget* box, const DropDownPlace& place)
{
    QWidget* host = list ? list->parentWidget() : nullptr;
    if (!host || !box)
        return;
    placeDropDown(list, box, place);
    // It stays under its box as the window around it is restored, maximised or moved.
    Keys::followBox(list, box, [list = QPointer<QWidget>(list), box = QPointer<QWidget>(box), place] {
        if (list && box && box->isVisible())
            placeDropDown(list, box, place);
    });
    // A calendar dropped down from its box: Tab puts it away and moves on from the box (Keys).
    if (qobject_cast<QCalendarWidget*>(list))
        list->setProperty("keysDropDownOf", QVariant::fromValue<QObject*>(box));
    list->show();
    list->raise();
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == list || list->isAncestorOf(focus)))
        return;
    // A list that follows what is typed in its box leaves the focus in the box (a calendar takes it).
    if (auto* typed = qobject_cast<QLineEdit*>(list->property("keysDropDownOf").value<QObject*>());
        typed && focus == typed && !typed->isReadOnly() && !qobject_cast<QCalendarWidget*>(list))
        return;
    if (auto* view = qobject_cast<QAbstractItemView*>(list))
        focusFirstEntry(view);
    else
        list->setFocus(Qt::PopupFocusReason);
}

void dropDownOf(QWidget* list, QWidget* box, QAbstractButton* button, std::function<bool()> prepare,
                std::function<DropDownPlace()> place)
{
    const QPointer<QWidget> shown = list, under = box;
    const QPointer<QAbstractButton> opener = button;
    opensByButtonAndKeys(box, button, [=] {
        if (!shown || !under)
            return;
        if (shown->isVisible()) {
            // The focus goes back before the list that holds it hides, never on to the control
            // after it on the way (a cell's editor the list lies over would close).
            if (opener && opener->isVisible() && opener->isEnabled() && !opener->hasFocus())
                opener->setFocus(Qt::OtherFocusReason);
            shown->hide();
            return;
        }
        if (prepare && !prepare())
            return;
        showDropDown(shown, under, place ? place() : DropDownPlace{});
    });
    // As a combo box's list, it goes away when the focus goes on to another control of its
    // window: a click on another button must not leave it hanging over what that button shows.
    // Nor does it go for the focus on its box or button, on the control their focus goes to (a
    // "…" laid on a cell's editor), or on one they lie in (a press on a "…" that takes no focus
    // gives it to the grid under it).
    const auto holds = [](const QWidget* w, const QWidget* now) {
        return w && (within(w, now) || within(now, w) || within(w->focusProxy(), now));
    };
    QObject::connect(qApp, &QApplication::focusChanged, list, [=](QWidget*, QWidget* now) {
        if (shown && shown->isVisible() && now && now->window() == shown->window() && !within(shown, now)
            && !holds(under, now) && !holds(opener, now))
            shown->hide();
    });
}

void closeOnEscape(QWidget* w, std::function<void()> close, std::function<QWidget*()> alsoOn)
{
    new Closer(w, Closer::At::Escape, std::move(close), std::move(alsoOn));
}

void closeOnPressOutside(QWidget* w, std::function<void()> close, std::function<QWidget*()> alsoOn)
{
    new Closer(w, Closer::At::PressOutside, std::move(close), std::move(alsoOn));
}

void putAwayPickersOf(QWidget* w)
{
    if (!w)
        return;
    for (PickerPanel* picker : windowOf(w)->findChildren<PickerPanel*>())
        if (!picker->isHidden())
            picker->hide();
}

PickerPanel::PickerPanel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    closeOnEscape(
        this,
        [this] {
            QPointer<QWidget> back = m_button;
            dismiss();
            if (back && back->isVisible())
                back->setFocus(Qt::OtherFocusReason);
        },
        [this] { return m_button.data(); });
    hide();
}

void PickerPanel::openUnder(QWidget* button)
{
    openAt(button, false);
}

void PickerPanel::openAbove(QWidget* button)
{
    openAt(button, true);
}

void PickerPanel::openAt(QWidget* button, bool above)
{
    if (!button)
        return;
    if (!parentWidget()) {
        // Made without a parent: a child of the button's window (its child window of the work
        // area, whose front it keeps and with which it hides), at its own size (not a window's).
        setParent(windowOf(button), windowFlags() & ~Qt::WindowType_Mask);
        resize(sizeHint());
    }
    m_button = button;
    // What opened it: the window's hand-backs of the keys never give them back there while it is
    // open (platform/forms.cpp).
    setProperty("keysOpenedFrom", QVariant::fromValue<QObject*>(button));
    // A picker that is a list to pick from (a list, tree or calendar, and buttons) is put away by
    // Tab as a drop-down list is, the walk going on from its button; one with boxes to fill in
    // is walked by Tab (Keys).
    setProperty("keysDropDownOf", QVariant::fromValue<QObject*>(isPickList() ? button : nullptr));
    // Never smaller than what it holds: a panel left at a child's default size is a strip.
    resize(size().expandedTo(sizeHint()).expandedTo(minimumSizeHint()));
    const QSize wanted = size();
    placeUnder(this, button, above);
    // And it stays there, in sight, as its window is restored, maximised or moved.
    Keys::followBox(this, button, [this, wanted, above] {
        if (m_button && m_button->isVisible()) {
            resize(wanted);
            placeUnder(this, m_button, above);
        }
    });
    watchButtonPanels();
    show();
    raise();
    if (!isAncestorOf(QApplication::focusWidget())) {
        // The list or tree to pick from, on its current entry, so that the arrows move in it
        // at once (not a box above it, whose arrows would change what the list shows); else the
        // first control inside that takes the focus by the keys; the panel itself without one.
        const auto takes = [this](QWidget* w) {
            return (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled();
        };
        QWidget* first = nullptr;
        for (QWidget* w = nextInFocusChain(); w && w != this && isAncestorOf(w); w = w->nextInFocusChain())
            if (takes(w)) {
                first = w;
                break;
            }
        QAbstractItemView* list = nullptr;
        // Not a combo box's own list (a popup window), nor a calendar's day table.
        for (QAbstractItemView* view : findChildren<QAbstractItemView*>())
            if (!list && isAncestorOf(view) && takes(view) && !qobject_cast<QCalendarWidget*>(view->parentWidget()))
                list = view;
        if (list)
            focusFirstEntry(list);
        else
            (first ? first : static_cast<QWidget*>(this))->setFocus(Qt::PopupFocusReason);
    }
}

bool PickerPanel::isPickList() const
{
    int lists = 0;
    for (QWidget* w : findChildren<QWidget*>()) {
        const bool calendar = qobject_cast<QCalendarWidget*>(w);
        if ((!calendar && !(w->focusPolicy() & Qt::TabFocus)) || !w->isEnabled() || qobject_cast<QAbstractButton*>(w))
            continue;
        // The parts of a list or a calendar are the list's.
        bool part = false;
        for (QWidget* p = w->parentWidget(); p && p != this && !part; p = p->parentWidget())
            part = qobject_cast<QAbstractItemView*>(p) || qobject_cast<QCalendarWidget*>(p);
        if (part || !w->isVisibleTo(this))
            continue;
        if (!qobject_cast<QAbstractItemView*>(w) && !calendar)
            return false;
        ++lists;
    }
    return lists == 1;
}

void PickerPanel::dismiss()
{
    hide();
    emit dismissed();
}

void PickerPanel::watchButtonPanels()
{
    forgetButtonPanels();
    QWidget* host = parentWidget();
    for (QWidget* w = m_button ? m_button->parentWidget() : nullptr; w && w != host; w = w->parentWidget()) {
        if (w->isWindow() || w == this)
            break;
        w->installEventFilter(this);
        m_watched << w;
    }
}

void PickerPanel::forgetButtonPanels()
{
    for (const QPointer<QWidget>& w : m_watched)
        if (w)
            w->removeEventFilter(this);
    m_watched.clear();
}

void PickerPanel::hideEvent(QHideEvent* e)
{
    // The focus inside goes back to the button, not on to whatever follows the panel in its
    // window; hidden only along with its window (minimised), it keeps the keys for its return.
    if (!m_picking && isHidden() && m_button && m_button->isVisible() && m_button->isEnabled() && isAncestorOf(QApplication::focusWidget()))
        m_button->setFocus(Qt::OtherFocusReason);
    QFrame::hideEvent(e);
}

void PickerPanel::closeForPick(const std::function<void()>& announce)
{
    const QPointer<QWidget> button = m_button;
    const QPointer<PickerPanel> self(this);
    // Nothing inside keeps the focus, so hiding hands it to nobody; the host may place it.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    m_picking = true;
    hide();
    m_picking = false;
    announce();
    if (self && !QApplication::focusWidget() && button && button->isVisible() && button->isEnabled())
        button->setFocus(Qt::OtherFocusReason);
}

bool PickerPanel::eventFilter(QObject* o, QEvent* e)
{
    // Only the panel itself put away closes the picker: not its window hidden for a while (another
    // child window of the work area in front), with which the picker hides and comes back.
    if (e->type() == QEvent::Hide && isVisible() && o->isWidgetType() && static_cast<QWidget*>(o)->isHidden())
        for (const QPointer<QWidget>& w : m_watched)
            if (w == o) {
                // The panel of the button closed: the picker goes with it.
                dismiss();
                break;
            }
    return QFrame::eventFilter(o, e);
}

#include "platform/forms.h"
#include "platform/fill_wait.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/panel_follow.h"
#include <QApplication>
#include <QCloseEvent>
#include <QWindowStateChangeEvent>
#include <QScreen>
#include <QTimer>
#include <QEventLoop>
#include <QHash>
#include <QMap>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {
std::map<std::type_index, QPointer<Form>>& registry()
{
    static std::map<std::type_index, QPointer<Form>> r;
    return r;
}
QPointer<QMdiArea>& area()
{
    static QPointer<QMdiArea> a;
    return a;
}
QMap<QString, std::pair<Menu::Opener, bool>>& menuItems()
{
    static QMap<QString, std::pair<Menu::Opener, bool>> m;
    return m;
}
}

namespace {
// The keys among the work area's child windows: each window keeps the control the user left it
// on and gets the keys back there whenever it is the active one again (the work area hides a
// window for a moment as it activates another, and the toolkit then moves the keys on by one
// stop; a control given the keys in a window behind brings that window to the front); a window
// that closes hands the front to the one active before it.
class ChildWindowKeys {
public:
    // Whether `f` has been shown before; marks it shown.
    static bool shownBefore(const Form* f) { return std::exchange(state()[f].shown, true); }
    static void forget(const Form* f) { state().erase(f); }

    static void watch(QMdiArea* area)
    {
        static bool inputWatched = false;
        if (!std::exchange(inputWatched, true))
            qApp->installEventFilter(new UserInput(qApp));
        QObject::connect(area, &QMdiArea::subWindowActivated, area, [](QMdiSubWindow* sub) {
            closePopupsOfOthers(sub);
            // A click into a window puts the keys where it clicked.
            if (!sub || QGuiApplication::mouseButtons() != Qt::NoButton)
                return;
            giveKeysBack(sub);
            // Once more after the toolkit's own hand-over of the keys to the activated frame.
            QTimer::singleShot(0, sub, [sub] { giveKeysBack(sub); });
        });
        area->viewport()->installEventFilter(new RoomChange(area));
    }

    // The window before `f` in the order they were active takes the front while `f` closes.
    static void handOnFrom(Form* f)
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        QMdiArea* a = sub ? sub->mdiArea() : nullptr;
        if (!a || a->activeSubWindow() != sub)
            return;
        const QList<QMdiSubWindow*> order = a->subWindowList(QMdiArea::ActivationHistoryOrder);
        for (qsizetype i = order.size() - 1; i >= 0; --i)
            if (order[i] != sub && order[i]->isVisible()) {
                a->setActiveSubWindow(order[i]);
                return;
            }
    }

private:
    // A calendar or list opened as a window of its own over a child window goes with that window
    // when another comes in front: it would float over that one, holding the keys.
    static void closePopupsOfOthers(const QMdiSubWindow* front)
    {
        const auto childWindow = [](const QWidget* w) -> const QMdiSubWindow* {
            for (const QWidget* a = w; a; a = a->parentWidget())
                if (auto* s = qobject_cast<const QMdiSubWindow*>(a))
                    return s;
            return nullptr;
        };
        for (int guard = 0; guard < 8; ++guard) {
            QWidget* popup = QApplication::activePopupWidget();
            const QMdiSubWindow* under = popup ? childWindow(popup->parentWidget()) : nullptr;
            if (!under || under == front)
                return;
            // Closing it hands the keys back to the control of the main window that had them
            // before it opened, which would bring its window to the front again.
            if (QWidget* before = under->window()->focusWidget(); before && under->isAncestorOf(before))
                before->clearFocus();
            popup->close();
        }
    }

    struct Held {
        bool shown = false;
        // The control the user last put the keys on in the window: they come back to it.
        QPointer<QWidget> leftAt;
    };
    static std::unordered_map<const Form*, Held>& state()
    {
        static std::unordered_map<const Form*, Held> s;
        return s;
    }

    // Keys pressed and mouse buttons pressed so far.
    static int& userInputs()
    {
        static int n = 0;
        return n;
    }

    static Form* childWindowOf(QWidget* w)
    {
        for (QWidget* a = w; a; a = a->parentWidget())
            if (auto* f = qobject_cast<Form*>(a); f && qobject_cast<QMdiSubWindow*>(f->parentWidget()))
                return f;
        return nullptr;
    }

    // The keys in a calendar or list opened as a window of its own over a child window are the
    // keys of the control that opened it: the window gets them back there once it has closed.
    static QWidget* keysOwner(QWidget* at)
    {
        if (at && at->window()->windowType() == Qt::Popup && at->window()->parentWidget())
            return at->window()->parentWidget();
        return at;
    }

    // Where the keys are as the user presses a key or a mouse button is where the user has them:
    // not where the toolkit moves them on its own as it activates a window, or on to the next
    // control as it hides a window for a moment.
    class UserInput : public QObject {
    public:
        using QObject::QObject;

    protected:
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::WindowActivate && area() && o == area()->window())
                keysToTheFront();
            if (e->type() != QEvent::KeyPress && e->type() != QEvent::MouseButtonPress)
                return false;
            ++userInputs();
            QWidget* at = keysOwner(QApplication::focusWidget());
            Form* f = childWindowOf(at);
            if (!f)
                return false;
            state()[f].leftAt = at;
            // And where the key or the click put them in that window, once it has done its work.
            QTimer::singleShot(0, f, [f] {
                if (QWidget* now = keysOwner(QApplication::focusWidget()); now && f->isAncestorOf(now))
                    state()[f].leftAt = now;
            });
            return false;
        }
    };

public:
    // Maximised or restored by its buttons, the window keeps the keys where they were (the work
    // area shows it anew, and the toolkit moves them on by one stop meanwhile). And as the work
    // area shows the title and the window buttons of a maximised child window in the main
    // window's, one is maximised at a time, the one in front: restored, it takes the others along,
    // which would otherwise keep the title and the buttons from behind it.
    static void watchShape(QMdiSubWindow* sub)
    {
        static auto* watcher = new ShapeChange(qApp);
        sub->installEventFilter(watcher);
    }

    // The main window active again (a dialog or another program gone) gives the keys back to the
    // window in front, before the toolkit hands them to the control it last had: that one may be
    // gone meanwhile (hidden or greyed after a dialog's answer), and the toolkit's next control then
    // lies in whichever child window comes next, often the first one opened.
    static void keysToTheFront()
    {
        QMdiSubWindow* sub = area() ? area()->activeSubWindow() : nullptr;
        auto* f = sub ? qobject_cast<Form*>(sub->widget()) : nullptr;
        if (!f || !f->isVisible())
            return;
        QWidget* held = area()->window()->focusWidget();
        QWidget* panel = openPanel(f, held);
        if (takesKeys(f, held) && (!panel || panel->isAncestorOf(held)))
            return;
        const auto known = state().find(f);
        QWidget* left = known != state().end() ? known->second.leftAt.data() : nullptr;
        // Keys moved on from 退出 or 删除 since it was pressed (its question answered) never go
        // back onto it.
        if (left && left != held && !Keys::keysMayLandOn(left) && takesKeys(f, held))
            left = nullptr;
        if (QWidget* back = withinPanel(panel, left, held); takesKeys(f, back)) {
            back->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
        // Where the control that went lay, the keys go on from it.
        if (held && f->isAncestorOf(held) && Keys::handKeysOn(held, true))
            return;
        if (QWidget* first = Keys::firstLanding(f))
            first->setFocus(Qt::ActiveWindowFocusReason);
    }

private:
    // The work area made smaller (the main window made small or restored), or a window in it
    // grown past it (maximised at a size the area cannot hold), leaves the control holding the
    // keys in sight: the area scrolled to it, once it has laid its windows and bars. A scroll
    // of the user's changes neither, and stays.
    class RoomChange : public QObject {
    public:
        explicit RoomChange(QMdiArea* area) : QObject(area), m_area(area)
        {
            for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
                connect(bar, &QScrollBar::rangeChanged, this, &RoomChange::changed);
        }

    protected:
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Resize)
                changed();
            return false;
        }

    private:
        void changed()
        {
            if (std::exchange(m_pending, true))
                return;
            QTimer::singleShot(0, this, [this] {
                m_pending = false;
                QWidget* keys = QApplication::focusWidget();
                if (keys && m_area->viewport()->isAncestorOf(keys) && keys->isVisible())
                    Keys::bringIntoSight(keys);
            });
        }

        QMdiArea* m_area;
        bool m_pending = false;
    };

    class ShapeChange : public QObject {
    public:
        using QObject::QObject;

    protected:
        bool eventFilter(QObject* o, QEvent* e) override
        {
            auto* sub = qobject_cast<QMdiSubWindow*>(o);
            if (!sub || e->type() != QEvent::WindowStateChange || !sub->mdiArea() || sub->mdiArea()->activeSubWindow() != sub)
                return false;
            auto* f = qobject_cast<Form*>(sub->widget());
            // A change comes in several steps: where the keys were before the first.
            if (m_keysBefore.contains(sub))
                return false;
            QWidget* at = QApplication::focusWidget();
            // A click on its title bar's buttons gave the keys to the frame itself.
            if (f && at == sub)
                if (const auto known = state().find(f); known != state().end())
                    at = known->second.leftAt;
            // Never back onto 退出 or a box that only shows unless the user left them there: a
            // window opening maximised had them put there by the toolkit.
            const auto known = f ? state().find(f) : state().end();
            const bool userLeft = known != state().end() && known->second.leftAt == at;
            m_keysBefore.insert(sub, f && at && f->isAncestorOf(at) && (Keys::keysMayLandOn(at) || userLeft) ? at : nullptr);
            const int inputs = userInputs();
            // Once the change is done: a window that closes is restored on its way out, too.
            QTimer::singleShot(0, this, [this, sub = QPointer<QMdiSubWindow>(sub), key = sub, f = QPointer<Form>(f), inputs] {
                QPointer<QWidget> keys = m_keysBefore.take(key);
                QMdiArea* a = sub ? sub->mdiArea() : nullptr;
                if (!a || !sub->isVisible() || a->activeSubWindow() != sub)
                    return;
                if (!sub->isMaximized() && !sub->isMinimized())
                    for (QMdiSubWindow* other : a->subWindowList())
                        if (other != sub && other->isMaximized())
                            other->showNormal();
                // Never under a panel open in it (the frame itself puts them back where its
                // window had them before the panel opened).
                if (f)
                    keys = withinPanel(openPanel(f, keys), keys);
                // Unless the user moved them meanwhile.
                if (f && takesKeys(f, keys) && inputs == userInputs()) {
                    state()[f].leftAt = keys.data();
                    if (QApplication::focusWidget() != keys)
                        keys->setFocus(Qt::OtherFocusReason);
                }
            });
            return false;
        }

    private:
        QHash<QMdiSubWindow*, QPointer<QWidget>> m_keysBefore;
    };

    // The panel open in `f` (a picker, or one laid over it by Keys::showPanel): it holds the
    // window's keys, which are never given back to a control it lies over. Null when none is open.
    static QWidget* openPanel(Form* f, QWidget* focus)
    {
        if (focus && f->isAncestorOf(focus))
            if (QWidget* s = Keys::tabScope(focus); s && s != f && f->isAncestorOf(s))
                return s;
        if (QWidget* s = Keys::tabScope(f); s && s != f && f->isAncestorOf(s))
            return s;
        for (QWidget* w : f->findChildren<QWidget*>())
            if (w->inherits("PickerPanel") && w->isVisibleTo(f))
                return w;
        return nullptr;
    }

    // Where the keys go back to with `panel` open: `back` when it lies in it, or clear of it and
    // not what opened it (a control beside the panel the user put them on since); else where they
    // are in it (`focus`), else the control of the panel they were on last, else its first stop.
    // Past `back` they are the program's to place: never on what ends or only shows (the toolkit
    // moves them onto the panel's read-only box as it activates the window).
    static QWidget* withinPanel(QWidget* panel, QWidget* back, QWidget* focus = nullptr)
    {
        if (!panel || (back && panel->isAncestorOf(back)))
            return back;
        if (back && back != panel->property("keysOpenedFrom").value<QObject*>()
            && !QRect(back->mapToGlobal(QPoint()), back->size()).intersects(QRect(panel->mapToGlobal(QPoint()), panel->size())))
            return back;
        if (focus && panel->isAncestorOf(focus) && Keys::keysMayLandOn(focus))
            return focus;
        if (QWidget* last = panel->focusWidget();
            last && panel->isAncestorOf(last) && last->isVisibleTo(panel) && last->isEnabled() && Keys::keysMayLandOn(last))
            return last;
        if (QWidget* first = Keys::firstLanding(panel))
            return first;
        const QList<QWidget*> stops = Keys::tabStops(panel);
        return stops.isEmpty() ? back : stops.first();
    }

    static bool takesKeys(const Form* f, const QWidget* w)
    {
        return w && f->isAncestorOf(w) && w->isVisibleTo(f) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
    }

    static void giveKeysBack(QMdiSubWindow* sub)
    {
        auto* f = qobject_cast<Form*>(sub->widget());
        if (!f || !f->isVisible() || !sub->mdiArea() || sub->mdiArea()->activeSubWindow() != sub)
            return;
        QWidget* focus = QApplication::focusWidget();
        // A dialog or a list opened over the main window holds the keys meanwhile.
        if (focus && focus->window() != sub->window())
            return;
        const auto known = state().find(f);
        QWidget* left = known != state().end() ? known->second.leftAt.data() : nullptr;
        if (QWidget* back = withinPanel(openPanel(f, focus), left, focus); takesKeys(f, back)) {
            if (back != left)
                state()[f].leftAt = back;
            if (focus != back)
                back->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (focus && f->isAncestorOf(focus)) {
            // The control left is put away (a drop-down list closed as the window was left):
            // where the keys are now is where they come back to next time, not where the
            // toolkit moves them. A window never left keeps where its opening put them.
            if (known != state().end() && known->second.leftAt)
                known->second.leftAt = focus;
            return;
        }
        if (QWidget* first = Keys::firstLanding(f))
            first->setFocus(Qt::OtherFocusReason);
    }
};

}

Form::Form(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose, true);
}

Form::~Form()
{
    ChildWindowKeys::forget(this);
    for (auto it = registry().begin(); it != registry().end();) {
        if (it->second == this || it->second.isNull())
            it = registry().erase(it);
        else
            ++it;
    }
}

bool Form::focusNextPrevChild(bool next)
{
    QWidget* from = QApplication::focusWidget();
    // While a dialog holds the keys, the control this window will give them back to is the one
    // going grey or away.
    if ((!from || !isAncestorOf(from)) && window()->focusWidget() && isAncestorOf(window()->focusWidget()))
        from = window()->focusWidget();
    if (!from || !isAncestorOf(from) || !isVisible())
        return QWidget::focusNextPrevChild(next);
    return Keys::handKeysOn(from, next) != nullptr;
}

void Form::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Shown again (the work area shows a child window anew as it maximizes or restores it), it
    // keeps its focus where it is.
    if (!ChildWindowKeys::shownBefore(this))
        Keys::focusFirstStopOnceShown(this);
}

bool Form::agreesToClose()
{
    if (!m_unloaded && !m_agreedToClose)
        m_agreedToClose = Form_QueryUnload();
    return m_unloaded || m_agreedToClose;
}

void Form::closeEvent(QCloseEvent* e)
{
    // Not under a list's fill, which may be this window's own: it closes once the fill is over.
    if (FillWait::postponed(this, [this] { Unload(); })) {
        e->ignore();
        return;
    }
    if (!m_unloaded && !m_agreedToClose && !Form_QueryUnload()) {
        e->ignore();
        return;
    }
    if (!m_unloaded) {
        m_unloaded = true;
        Form_Unload();
    }
    if (m_modalLoop)
        m_modalLoop->quit();
    e->accept();
    // Before it hides: the focus would otherwise fall on the next control of the main window,
    // in whichever child window that lies.
    ChildWindowKeys::handOnFrom(this);
    // Closed means gone: the next opening creates a new instance, even before this one is
    // deleted.
    for (auto it = registry().begin(); it != registry().end(); ++it)
        if (it->second == this) {
            registry().erase(it);
            break;
        }
}

void Form::Unload()
{
    if (FillWait::postponed(this, [this] { Unload(); }))
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->close();
        return;
    }
    if (isVisible()) {
        close();
        return;
    }
    // Never shown: run the unload steps and destroy.
    if (!m_unloaded) {
        if (!m_agreedToClose && !Form_QueryUnload())
            return;
        m_unloaded = true;
        Form_Unload();
    }
    deleteLater();
    for (auto it = registry().begin(); it != registry().end(); ++it)
        if (it->second == this) {
            registry().erase(it);
            break;
        }
}

void Form::showModal()
{
    if (auto& hook = Forms::modalHook()) {
        hook(this);
        return;
    }
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::Dialog, true);
    // A dialog nobody placed opens over the window that called it.
    if (!testAttribute(Qt::WA_Moved)) {
        adjustSize();
        const QWidget* over = QApplication::activeWindow();
        const QRect area = over ? over->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
        if (area.isValid())
            move(area.center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    m_modalLoop = &loop;
    QPointer<Form> self(this);
    loop.exec();
    if (self)
        m_modalLoop = nullptr;
}

void Form::Hide()
{
    hide();
    if (m_modalLoop)
        m_modalLoop->quit();
}

void Forms::setMdiArea(QMdiArea* a)
{
    if (a && area() != a)
        ChildWindowKeys::watch(a);
    area() = a;
}
QMdiArea* Forms::mdiArea() { return area(); }

Form* Forms::find(std::type_index t)
{
    auto it = registry().find(t);
    if (it == registry().end())
        return nullptr;
    return it->second.data();
}

void Forms::remember(std::type_index t, Form* f) { registry()[t] = f; }

namespace {
bool& maximiseNext()
{
    static bool m = false;
    return m;
}
}

void Forms::maximiseNextPlaced(bool maximise) { maximiseNext() = maximise; }

void Forms::place(Form* f)
{
    if (QMdiArea* a = area()) {
        QMdiSubWindow* sub = a->addSubWindow(f);
        ChildWindowKeys::watchShape(sub);
        sub->setAttribute(Qt::WA_DeleteOnClose, true);
        sub->setWindowTitle(f->windowTitle());
        sub->setWindowIcon(QApplication::windowIcon());
        QObject::connect(f, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
        // As large as the window asks, as far as the work area goes; a window cascaded below
        // the others is moved back so that nothing of it lies past the area's edges.
        const QSize room = a->viewport()->size();
        const auto keepInside = [sub, room] {
            sub->move(std::clamp(sub->x(), 0, std::max(0, room.width() - sub->width())),
                      std::clamp(sub->y(), 0, std::max(0, room.height() - sub->height())));
        };
        // Over a maximised window the area maximises it as it comes in or as it shows: sized
        // then, it would stay maximised in a strip; its shape is settled before, as the one it
        // is restored to.
        if (!sub->isMaximized()) {
            sub->resize((f->sizeHint().expandedTo(f->minimumSize()).expandedTo(QSize(400, 300)) + QSize(8, 30)).boundedTo(room));
            keepInside();
        }
        if (std::exchange(maximiseNext(), false))
            sub->showMaximized();
        else
            sub->show();
        if (!sub->isMaximized())
            keepInside();
    }
}

namespace {
// The windows being opened by Forms::show(), the innermost last, and those of them placed before
// their load was done, for a message it raised.
std::vector<std::type_index>& openings()
{
    static std::vector<std::type_index> o;
    return o;
}
QList<QPointer<Form>>& placedForAMessage()
{
    static QList<QPointer<Form>> p;
    return p;
}
}

Forms::Opening::Opening(std::type_index t) { openings().push_back(t); }
Forms::Opening::~Opening() { openings().pop_back(); }

void Forms::bringOpeningWindowForward()
{
    QMdiArea* a = area();
    if (openings().empty() || !a || !a->window()->isVisible())
        return;
    Form* f = find(openings().back());
    if (!f)
        return;
    auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    if (!sub) {
        placedForAMessage().removeIf([](const QPointer<Form>& p) { return p.isNull(); });
        placedForAMessage().append(f);
    }
    if (!sub || !sub->isVisible() || a->activeSubWindow() != sub)
        bringToFront(f);
    // The keys in it, for the box to give back there, not to the window in front before. Where
    // they go once its load is done is settled then (opened()).
    if (QWidget* keys = QApplication::focusWidget(); !keys || !f->isAncestorOf(keys))
        f->setFocus(Qt::OtherFocusReason);
}

void Forms::opened(Form* f)
{
    bringToFront(f);
    auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    if (!placedForAMessage().removeAll(f) || !sub)
        return;
    // Placed in the middle of its load, which may have resized it since: fitted to its frame
    // again, and the keys go where they go in a window shown once loaded (its first stop, unless
    // the load gave them to a control of its own).
    if (QLayout* frame = sub->layout()) {
        frame->invalidate();
        frame->activate();
    }
    Keys::focusFirstStopOnceShown(f);
}

void Forms::giveKeysToTheFront() { ChildWindowKeys::keysToTheFront(); }

void Forms::bringToFront(Form* f)
{
    // A window loaded earlier without being shown gets its MDI frame now.
    if (area() && !qobject_cast<QMdiSubWindow*>(f->parentWidget()))
        place(f);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget())) {
        if (sub->isMinimized())
            sub->showNormal();
        else
            sub->show();
        sub->raise();
        if (area())
            area()->setActiveSubWindow(sub);
        return;
    }
    f->show();
    f->raise();
}

QList<Form*> Forms::openForms()
{
    QList<Form*> out;
    for (auto& [t, f] : registry())
        if (f)
            out << f.data();
    return out;
}

bool Forms::mayCloseAll()
{
    QMdiSubWindow* front = area() ? area()->activeSubWindow() : nullptr;
    // The window in front first, then the others in the order the user had them.
    QList<QPointer<Form>> order;
    if (area()) {
        const QList<QMdiSubWindow*> subs = area()->subWindowList(QMdiArea::ActivationHistoryOrder);
        for (auto it = subs.rbegin(); it != subs.rend(); ++it)
            if (auto* f = qobject_cast<Form*>((*it)->widget()))
                order << f;
    }
    for (Form* f : openForms())
        if (!order.contains(f))
            order << f;
    for (const QPointer<Form>& f : order) {
        if (!f)
            continue;
        if (qobject_cast<QMdiSubWindow*>(f->parentWidget()))
            bringToFront(f);
        const int asked = MessagesShown();
        if (f->agreesToClose()) {
            // A window that asked and was told 是 has dropped what it held: it goes now, not
            // left open emptied when a later window keeps the closing from going on.
            if (MessagesShown() != asked)
                f->Unload();
            continue;
        }
        for (const QPointer<Form>& asked : order)
            if (asked)
                asked->forgetAgreement();
        if (front && area() && area()->subWindowList().contains(front)) {
            front->raise();
            area()->setActiveSubWindow(front);
        }
        return false;
    }
    return true;
}

bool Forms::unloadAll()
{
    if (!mayCloseAll())
        return false;
    for (Form* f : openForms()) {
        const QPointer<Form> form(f);
        f->Unload();
        // A window that keeps itself open (its user said no) stops the round: it is not asked
        // again, and the other windows stay too.
        if (form && openForms().contains(form.data()))
            return false;
    }
    if (area())
        area()->closeAllSubWindows();
    return true;
}

std::function<void(Form*)>& Forms::modalHook()
{
    static std::function<void(Form*)> hook;
    return hook;
}

void Forms::setModalHook(std::function<void(Form*)> hook) { modalHook() = std::move(hook); }

bool Menu::registerItem(const QString& itemName, Opener open, bool hourglass)
{
    menuItems()[itemName] = {std::move(open), hourglass};
    return true;
}

namespace {
std::function<bool(const QString&)>& menuGuard()
{
    static std::function<bool(const QString&)> g;
    return g;
}
}

void Menu::setGuard(std::function<bool(const QString&)> guard) { menuGuard() = std::move(guard); }

bool Menu::has(const QString& itemName) { return menuItems().contains(itemName); }

bool Menu::open(const QString& itemName)
{
    if (menuGuard() && !menuGuard()(itemName))
        return false;
    auto it = menuItems().find(itemName);
    if (it == menuItems().end())
        return false;
    auto [opener, hourglass] = *it;
    if (hourglass) {
        WaitCursor wait;
        opener();
    } else {
        opener();
    }
    return true;
}


#include "platform/keys.h"
#include "platform/keys_wheel.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include "platform/focus_look.h"
#include "platform/panel_follow.h"
#include "platform/window_frame.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHash>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMouseEvent>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <optional>

namespace {

// A web page moves the focus among its own fields.
bool inWebPage(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (QByteArray(w->metaObject()->className()).contains("WebEngine"))
            return true;
    return false;
}

// The view of a web page is one stop: focused by Tab, the page puts the focus on its first field
// (its last by Shift+Tab) and walks its fields itself.
bool isWebView(const QWidget* w)
{
    return QByteArray(w->metaObject()->className()).contains("WebEngineView") && w->isEnabled() && w->focusProxy();
}

// Qt's own dialogs and popups (file and colour dialogs, message boxes, menus, a combo box's list,
// a calendar popup) keep Qt's order among their parts.
bool qtOwnWindow(const QWidget* scope)
{
    // A panel laid over a window (a plain group box) is the program's, whatever its class.
    if (!scope->isWindow())
        return false;
    const QByteArray name = scope->metaObject()->className();
    static const QByteArrayList plain = {"QWidget", "QDialog", "QFrame", "QMainWindow"};
    return name.size() > 1 && name[0] == 'Q' && name[1] >= 'A' && name[1] <= 'Z' && !plain.contains(name);
}

// Controls whose parts are one stop: Tab never walks inside them.
bool isWhole(const QWidget* w)
{
    return qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w)
           || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QLineEdit*>(w)
           || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QCalendarWidget*>(w)
           || qobject_cast<const QTabBar*>(w);
}

// The option buttons chosen among together with `option`: its button group, else the
// auto-exclusive option buttons beside it.
QList<QAbstractButton*> optionSet(QRadioButton* option)
{
    QList<QAbstractButton*> set;
    if (option->group())
        set = option->group()->buttons();
    else if (option->autoExclusive() && option->parentWidget())
        for (QRadioButton* r : option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (r->autoExclusive())
                set << r;
    return set;
}

// Tab reaches a set of options on the one chosen (the arrows then move the choice); while none is
// chosen, on each. Qt's own focus policies of a button group follow the choice only at times, so
// the choice alone decides. Null when `w` is no option of a set.
std::optional<bool> optionTakesTab(const QWidget* w)
{
    auto* option = qobject_cast<QRadioButton*>(const_cast<QWidget*>(w));
    if (!option || option->focusPolicy() == Qt::NoFocus || !option->isEnabled())
        return std::nullopt;
    const QList<QAbstractButton*> set = optionSet(option);
    if (set.size() < 2)
        return std::nullopt;
    const bool chosenOne = std::any_of(set.begin(), set.end(), [option](QAbstractButton* b) {
        return b->isChecked() && b->isEnabled() && b->isVisibleTo(option->parentWidget());
    });
    return option->isChecked() || !chosenOne;
}

bool takesTab(const QWidget* w)
{
    if (const std::optional<bool> option = optionTakesTab(w))
        return *option;
    // A month calendar hands its focus to its day table inside: it is one stop all the same.
    if (qobject_cast<const QCalendarWidget*>(w) && w->focusProxy() && w->isAncestorOf(w->focusProxy()))
        return (w->focusProxy()->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled();
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && !w->focusProxy();
}

// A later sibling (drawn over it) that lies over the whole of the widget hides it.
bool covered(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    if (!parent)
        return false;
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
        const auto* s = qobject_cast<const QWidget*>(siblings[i]);
        if (s && !s->isWindow() && !s->isHidden() && !s->testAttribute(Qt::WA_TransparentForMouseEvents)
            && s->geometry().contains(w->geometry()))
            return true;
    }
    return false;
}

struct Block {
    QWidget* widget;
    QRect at;
    QList<QWidget*> stops;
};

// The blocks of one parent in reading order: rows from top to bottom, a row being the blocks
// that start beside each other (within half the height of the shortest of them), left to right.
void orderAsRead(QList<Block>& blocks)
{
    std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) {
        return a.at.top() != b.at.top() ? a.at.top() < b.at.top() : a.at.left() < b.at.left();
    });
    qsizetype bandStart = 0;
    int bandTop = 0;
    int bandLeast = 0;
    const auto closeBand = [&](qsizetype end) {
        std::stable_sort(blocks.begin() + bandStart, blocks.begin() + end,
                         [](const Block& a, const Block& b) { return a.at.left() < b.at.left(); });
    };
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const QRect& r = blocks[i].at;
        if (i > bandStart && r.top() < bandTop + std::min(bandLeast, r.height()) / 2) {
            bandLeast = std::min(bandLeast, r.height());
            continue;
        }
        if (i > 0)
            closeBand(i);
        bandStart = i;
        bandTop = r.top();
        bandLeast = r.height();
    }
    closeBand(blocks.size());
}

// `also` counts as a stop where it lies, though it takes no Tab (a control gone grey while it
// held the focus): what follows it is found.
QList<QWidget*> stopsIn(QWidget* parent, const QWidget* also = nullptr)
{
    QList<Block> blocks;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        // A control hidden with the focus (or the frame it lay in) still marks its place.
        if (also && w->isHidden() && (w == also || w->isAncestorOf(also))) {
            blocks << Block{w, w->geometry(), {const_cast<QWidget*>(also)}};
            continue;
        }
        if (w->isHidden() || w->width() <= 0 || w->height() <= 0)
            continue;
        // Other windows of the work area are never walked into.
        if (qobject_cast<QMdiArea*>(w) || qobject_cast<QMdiSubWindow*>(w))
            continue;
        if (!parent->rect().intersects(w->geometry()) || covered(w))
            continue;
        Block b{w, w->geometry(), {}};
        if (!isWhole(w) && !inWebPage(w))
            b.stops = stopsIn(w, also);
        // A control holding others (a scroll area) is walked through them; a check box
        // frame is a stop of its own before them.
        const bool own = (takesTab(w) || w == also || isWebView(w)) && (b.stops.isEmpty() || qobject_cast<QGroupBox*>(w));
        if (own)
            b.stops.prepend(w);
        if (!b.stops.isEmpty())
            blocks << b;
    }
    orderAsRead(blocks);
    QList<QWidget*> out;
    for (const Block& b : blocks)
        out << b.stops;
    return out;
}

// The stop `w` belongs to: itself, or the grid, list or box it is a part of.
QWidget* stopOf(QWidget* w, const QList<QWidget*>& stops, QWidget* scope)
{
    for (QWidget* a = w; a && a != scope; a = a->parentWidget())
        if (stops.contains(a))
            return a;
    return nullptr;
}

// The text typed into a month calendar, held on the calendar while it is being typed.
constexpr char kTypedDate[] = "keysTypedDate";
// Set while the calendar's frame says the typed text is no date it takes.
constexpr char kTypedDateRefused[] = "keysTypedDateRefused";
// The box a calendar is open for, named in what it tells.
constexpr char kDateName[] = "keysDateName";
// A calendar's day table, shown with the calendar.
QAbstractItemView* dayTable(QCalendarWidget* calendar) { return calendar->findChild<QAbstractItemView*>(); }
// The calendar whose day table `w` is.
QCalendarWidget* calendarOfTable(QWidget* w)
{
    return qobject_cast<QAbstractItemView*>(w) ? qobject_cast<QCalendarWidget*>(w->parentWidget()) : nullptr;
}
// The date box `w` is (or is the text of), one that drops a calendar down.
QDateTimeEdit* dateBoxOf(QWidget* w)
{
    auto* box = qobject_cast<QDateTimeEdit*>(qobject_cast<QLineEdit*>(w) ? w->parentWidget() : w);
    return box && box->calendarPopup() && (box->displayedSections() & QDateTimeEdit::DateSections_Mask) ? box : nullptr;
}
// Set on a panel laid over its window from its showing to its hiding.
constexpr char kOverlayOpen[] = "keysOverlayOpen";
// Set on a panel while Esc puts it away by its exit.
constexpr char kGivenUp[] = "keysGivenUp";

// A button that drops something down, by its look: "…", ▼, ▾, ☰ or a down arrow.
bool looksLikeDropButton(const QWidget* w)
{
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b)
        return false;
    static const QStringList captions = {QStringLiteral("…"), QStringLiteral("..."), QStringLiteral("▼"),
                                         QStringLiteral("▾"), QStringLiteral("☰")};
    const auto* t = qobject_cast<const QToolButton*>(b);
    return captions.contains(b->text().trimmed()) || (t && t->arrowType() == Qt::DownArrow);
}

// The drop-down button F4 and Alt+Down press for the focused control: the control itself, or
// the box's button (inside the box, or right beside it on its line). None where the control's
// own call answers these keys (opensByButtonAndKeys(), a grid's cells, a combo box, a date box).
QAbstractButton* dropButtonOf(QWidget* focus)
{
    // A spin or date box is the box its text line lies in.
    QWidget* w = qobject_cast<QAbstractSpinBox*>(focus->parentWidget()) ? focus->parentWidget() : focus;
    for (QWidget* a = w; a && !a->isWindow(); a = a->parentWidget())
        if (a->property("keysPickerKey").toBool() || qobject_cast<QAbstractItemView*>(a) || qobject_cast<QComboBox*>(a))
            return nullptr;
    if (looksLikeDropButton(w))
        return static_cast<QAbstractButton*>(w);
    if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w) && !qobject_cast<QTextEdit*>(w)
        && !qobject_cast<QAbstractSpinBox*>(w))
        return nullptr;
    const QRect box(w->mapToGlobal(QPoint(0, 0)), w->size());
    QAbstractButton* found = nullptr;
    int gap = 13;
    for (QAbstractButton* b : w->window()->findChildren<QAbstractButton*>()) {
        if (!looksLikeDropButton(b) || !b->isVisible() || b->window() != w->window())
            continue;
        const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (w->isAncestorOf(b))
            return b;
        const int overlap = std::min(r.bottom(), box.bottom()) - std::max(r.top(), box.top());
        const int d = r.left() - box.right();
        if (overlap >= r.height() / 2 && d >= -2 && d < gap) {
            gap = d;
            found = b;
        }
    }
    return found;
}

// Where the program never puts the keys by itself (Tab still reaches it): a button that closes its
// window, ends the program or gives up what is shown (退出, 关闭, 返回, 取消, 注销), one that deletes,
// voids, ends, scraps or undoes a record, and a box that only shows its text (read-only, nothing to
// drop down from it). Enter or Space pressed at once after a step must neither leave nor destroy.
bool keysNeverLandOn(QWidget* w)
{
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return Keys::captionEndsOrDestroys(b->text());
    QWidget* box = qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ? w->parentWidget() : w;
    bool readOnly = false;
    if (auto* e = qobject_cast<QLineEdit*>(box))
        readOnly = e->isReadOnly() && !qobject_cast<QComboBox*>(e->parentWidget());
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(box))
        readOnly = s->isReadOnly();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(box))
        readOnly = p->isReadOnly();
    else if (auto* t = qobject_cast<QTextEdit*>(box))
        readOnly = t->isReadOnly();
    if (!readOnly)
        return false;
    // Worked by what its button drops down, while that button is there to press: its own
    // (opensByButtonAndKeys()), else a "…" or ▼ beside it.
    for (QWidget* a = box; a && !a->isWindow(); a = a->parentWidget())
        if (a->property("keysPickerKey").toBool()) {
            const auto* b = qobject_cast<QAbstractButton*>(a->property("keysPickerButton").value<QObject*>());
            return !b || !b->isEnabled() || !b->isVisible();
        }
    const QAbstractButton* b = dropButtonOf(w);
    if (b && b->isEnabled())
        return false;
    // A cell's "…" laid over its editor, the keys given to the editor.
    const QRect area(box->mapToGlobal(QPoint(0, 0)), box->size());
    for (QAbstractButton* over : box->window()->findChildren<QAbstractButton*>())
        if (looksLikeDropButton(over) && over->isVisible() && over->isEnabled()
            && (over->focusProxy() == box
                || (over->parentWidget()->isAncestorOf(box) && area.intersects(QRect(over->mapToGlobal(QPoint(0, 0)), over->size())))))
            return false;
    return true;
}

class KeyConventions : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        noteButtonPressed(o, e);
        // Framed and shown by now: the frame the program's next windows are placed with.
        if (e->type() == QEvent::WindowActivate && o->isWidgetType())
            WindowFrame::note(static_cast<QWidget*>(o));
        if (e->type() == QEvent::Polish) {
            // A date typed into a calendar is read by the program (typedDateKey), never by the
            // calendar's own editor, which reads it in the workstation's short form and fills
            // in what is missing.
            if (auto* calendar = qobject_cast<QCalendarWidget*>(o))
                calendar->setDateEditEnabled(false);
            // A multi-line box takes no Tab as text: it moves the focus on.
            if (auto* p = qobject_cast<QPlainTextEdit*>(o))
                p->setTabChangesFocus(true);
            else if (auto* t = qobject_cast<QTextEdit*>(o))
                t->setTabChangesFocus(true);
            return false;
        }
        if (e->type() == QEvent::Hide)
            if (auto* calendar = qobject_cast<QCalendarWidget*>(o))
                dropTypedDate(calendar);
        if (e->type() == QEvent::Show && o->isWidgetType())
            if (auto* box = dateBoxOf(static_cast<QWidget*>(o)->parentWidget()); box && o->inherits("QCalendarPopup"))
                dropsDownFrom(static_cast<QWidget*>(o), box);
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
        // The widget that takes the keys is the application's focus widget by now; told by its
        // address, as a focus event also reaches items of other kinds (a web page's).
        if (e->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(e)->reason() != Qt::MouseFocusReason)
            if (QWidget* taking = QApplication::focusWidget(); taking && taking == o)
                bringIntoView(taking);
        if (greyWhenPressed(o, e))
            return true;
        if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) && o->isWidgetType()
            && greyDayClicked(static_cast<QWidget*>(o), static_cast<QMouseEvent*>(e)))
            return true;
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
        if (QCalendarWidget* calendar = calendarOfTable(w); calendar && typedDateKey(calendar, k))
            return true;
        if (QDateTimeEdit* box = dateBoxOf(w); box && typedIntoDateBox(box, k))
            return true;
        // Esc that no control inside took (it came up to the overlay itself) closes the overlay.
        if (k->key() == Qt::Key_Escape && mods == Qt::NoModifier && isOverlay(o) && w->isVisible())
            return closeOverlay(w);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
            && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return tab(w, k->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && mods == Qt::NoModifier && !k->isAutoRepeat())
            return enter(w);
        if (k->key() == Qt::Key_F4 && mods == Qt::ControlModifier)
            return closeChildWindow(w);
        if ((k->key() == Qt::Key_F4 && mods == Qt::NoModifier) || (k->key() == Qt::Key_Down && mods == Qt::AltModifier))
            if (auto* box = qobject_cast<QDateTimeEdit*>(qobject_cast<QLineEdit*>(w) ? w->parentWidget() : w);
                box && box->calendarPopup())
                return openCalendar(box);
        if (((k->key() == Qt::Key_F4 && mods == Qt::NoModifier) || (k->key() == Qt::Key_Down && mods == Qt::AltModifier))
            && w == QApplication::focusWidget())
            if (QAbstractButton* opener = dropButtonOf(w))
                return pressDropButton(opener);
        if ((k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)
            && mods == Qt::NoModifier)
            if (auto* option = qobject_cast<QRadioButton*>(w))
                return chooseNextOption(option, k->key() == Qt::Key_Right || k->key() == Qt::Key_Down);
        return false;
    }

public:
    // The button a key or a click is pressing now (while its click runs, till the event loop
    // takes the next event).
    static QPointer<QAbstractButton>& buttonPressed()
    {
        static QPointer<QAbstractButton> b;
        return b;
    }

private:
    // A button shown grey as the mouse is pressed on it does nothing, whatever the press does
    // meanwhile. The toolkit moves the focus as a press comes in, before the button gets it: a
    // window whose buttons follow the focus (a grid's row marked as it takes the keys) may enable
    // the button under the mouse then, and the press would arm it. So the state each button had
    // before the press's own change of focus is kept, from the press's arrival at the window (or
    // the focus moved by the mouse) until the press reaches a control, and a button grey then
    // gets neither the press nor the release or double click that follow it.
    bool greyWhenPressed(QObject* o, QEvent* e)
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!o->isWidgetType()) {
                // A press arriving at its window, before any focus moves.
                m_beforePress.clear();
                m_pressing = true;
                return false;
            }
            if (auto* b = qobject_cast<QAbstractButton*>(o)) {
                // The second press of a double click begun on it grey belongs to that click.
                const quint64 at = static_cast<QInputEvent*>(e)->timestamp();
                const bool again = m_greyPressed == b && at != 0
                                   && at - m_greyPressedAt <= quint64(QApplication::doubleClickInterval());
                const bool grey = !m_beforePress.value(b, b->isEnabled()) || again;
                if (e->type() == QEvent::MouseButtonPress && !again) {
                    m_greyPressed = grey ? b : nullptr;
                    m_greyPressedAt = at;
                }
                m_pressing = false;
                m_beforePress.clear();
                // A button still grey is left to the toolkit, which passes the press on to what
                // lies under it.
                return b->isEnabled() && (grey || m_greyPressed == b);
            }
            m_greyPressed = nullptr;
            m_pressing = false;
            m_beforePress.clear();
            return false;
        case QEvent::FocusAboutToChange:
        case QEvent::FocusOut:
        case QEvent::FocusIn:
            // Only while a button of the mouse is down: a control given the focus in the mouse's
            // name by the program itself is no press on its way.
            if (static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason && !m_pressing
                && QGuiApplication::mouseButtons() != Qt::NoButton) {
                m_beforePress.clear();
                m_pressing = true;
            }
            return false;
        case QEvent::EnabledChange:
            if (auto* b = qobject_cast<QAbstractButton*>(o); b && m_pressing && !m_beforePress.contains(b))
                m_beforePress.insert(b, !b->isEnabled());
            return false;
        case QEvent::MouseButtonRelease:
            m_pressing = false;
            m_beforePress.clear();
            return o->isWidgetType() && m_greyPressed && o == m_greyPressed && m_greyPressed->isEnabled();
        case QEvent::KeyPress:
        case QEvent::MouseMove:
            m_pressing = false;
            m_beforePress.clear();
            return false;
        default:
            return false;
        }
    }
    bool m_pressing = false;   // a press is on its way to a control
    QHash<QAbstractButton*, bool> m_beforePress;   // whether each button changed meanwhile was enabled before
    QPointer<QAbstractButton> m_greyPressed;       // the button last pressed, when it was grey
    quint64 m_greyPressedAt = 0;                   // and when

    // A control inside a scrolled area is brought into view as it takes the keys, by Tab or as the
    // program puts them there (a clicked one is in view already).
    static void bringIntoView(QWidget* w) { Keys::bringIntoSight(w); }

    static void noteButtonPressed(QObject* o, QEvent* e)
    {
        auto* b = qobject_cast<QAbstractButton*>(o);
        if (!b)
            return;
        const auto* k = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease ? static_cast<QKeyEvent*>(e) : nullptr;
        const bool presses = (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
                             || (k && e->type() == QEvent::KeyPress && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter))
                             || (k && e->type() == QEvent::KeyRelease && k->key() == Qt::Key_Space);
        if (!presses)
            return;
        buttonPressed() = b;
        QTimer::singleShot(0, qApp, [] { buttonPressed() = nullptr; });
    }

    // A list of one choice: a view whose rows are chosen one at a time.
    static QAbstractItemView* singleChoice(QWidget* view)
    {
        auto* v = qobject_cast<QAbstractItemView*>(view);
        return v && v->selectionMode() == QAbstractItemView::SingleSelection ? v : nullptr;
    }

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

    // Ctrl+Space or Shift+Space in a list of one choice is Space (the toolkit's Ctrl+Space takes
    // the mark off, its Shift+Space marks the current row without choosing it).
    static bool plainSpace(QWidget* view, const QKeyEvent* k)
    {
        QKeyEvent plain(QEvent::KeyPress, k->key(), k->modifiers() & Qt::KeypadModifier, k->text());
        QApplication::sendEvent(view, &plain);
        return true;
    }

    // Digits typed into a calendar make a date in a small frame of its own, as text. Enter takes
    // it when it is a date in one of the program's forms (gridedit::parseDate) that the calendar
    // can show, else the frame says it is none and the calendar keeps its day; Backspace takes
    // back a character; Esc, or the calendar put away, gives it up. Nothing is taken by a pause.
    static bool typedDateKey(QCalendarWidget* calendar, QKeyEvent* k)
    {
        const QString typed = calendar->property(kTypedDate).toString();
        const Qt::KeyboardModifiers mods = k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        const QChar ch = k->text().size() == 1 ? k->text().at(0) : QChar();
        if (mods == Qt::NoModifier && ch >= '0' && ch <= '9') {
            if (typed.size() < 10)
                showTypedDate(calendar, typed + ch);
            return true;
        }
        if (typed.isEmpty()) {
            // A grey day clicked: what was told goes with the next key, Esc doing nothing more.
            if (!calendar->property(kTypedDateRefused).toBool())
                return false;
            dropTypedDate(calendar);
            return k->key() == Qt::Key_Escape;
        }
        if (mods == Qt::NoModifier && (ch == '-' || ch == '/' || ch == '.')) {
            if (typed.size() < 10)
                showTypedDate(calendar, typed + ch);
            return true;
        }
        if (k->key() == Qt::Key_Backspace && mods == Qt::NoModifier) {
            typed.size() > 1 ? showTypedDate(calendar, typed.chopped(1)) : dropTypedDate(calendar);
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            dropTypedDate(calendar);
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Taken as the day itself is taken by Enter: the calendar's own Enter on it.
            if (takeTypedDate(calendar)) {
                QKeyEvent enter(QEvent::KeyPress, k->key(), Qt::NoModifier);
                QApplication::sendEvent(dayTable(calendar), &enter);
            }
            return true;
        }
        // Tab: tab(). Any other key gives the typing up and does what it does.
        if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab)
            dropTypedDate(calendar);
        return false;
    }

    // The typed date onto the calendar's day; false (the frame telling it) when it is no date
    // the calendar can show.
    static bool takeTypedDate(QCalendarWidget* calendar)
    {
        const QString typed = calendar->property(kTypedDate).toString();
        const QDate date = gridedit::parseDate(typed);
        if (!date.isValid()) {
            showTypedDate(calendar, typed, QStringLiteral("不是有效的日期"));
            return false;
        }
        if (date < calendar->minimumDate() || date > calendar->maximumDate()) {
            showTypedDate(calendar, typed, notOffered(calendar));
            return false;
        }
        dropTypedDate(calendar);
        calendar->setSelectedDate(date);
        return true;
    }

    // Why a real day the calendar does not offer is refused, naming the box it is for.
    static QString notOffered(const QCalendarWidget* calendar)
    {
        return calendar->property(kDateName).toString() + QStringLiteral("只能是")
               + calendar->minimumDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("至")
               + calendar->maximumDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("的日期");
    }

    // A click on a day the calendar shows grey is refused as the day typed is, the keys left in
    // the calendar (the toolkit lets it go by without a word).
    static bool greyDayClicked(QWidget* viewport, const QMouseEvent* e)
    {
        QWidget* table = viewport->parentWidget();
        QCalendarWidget* calendar = table ? calendarOfTable(table) : nullptr;
        if (!calendar || e->button() != Qt::LeftButton || static_cast<QAbstractItemView*>(table)->viewport() != viewport)
            return false;
        const QModelIndex cell = static_cast<QAbstractItemView*>(table)->indexAt(e->position().toPoint());
        const QDate day = cell.isValid() && !(cell.flags() & Qt::ItemIsEnabled) ? dayOfCell(calendar, cell) : QDate();
        if (!day.isValid())
            return false;
        table->setFocus(Qt::MouseFocusReason);
        calendar->setProperty(kTypedDate, QVariant());
        tellOnCalendar(calendar, day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("\n") + notOffered(calendar), true);
        return true;
    }

    // The day a cell of the calendar's table stands for, counted from the shown month's first
    // (the table's first row may hold the weekdays' names, its first column the weeks' numbers).
    static QDate dayOfCell(const QCalendarWidget* calendar, const QModelIndex& cell)
    {
        const int top = calendar->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
        const int left = calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
        const auto place = [&](int row, int column) { return (row - top) * 7 + column - left; };
        // The month's first is the first cell showing 1: the days before it end a month.
        for (int at = 0; at < 14; ++at) {
            const QModelIndex first = cell.model()->index(top + at / 7, left + at % 7);
            if (first.data().toString().toInt() == 1)
                return QDate(calendar->yearShown(), calendar->monthShown(), 1).addDays(place(cell.row(), cell.column()) - at);
        }
        return {};
    }

    // `refusal`, when not empty, says why the typed text is not taken.
    static void showTypedDate(QCalendarWidget* calendar, const QString& typed, const QString& refusal = {})
    {
        calendar->setProperty(kTypedDate, typed);
        tellOnCalendar(calendar, refusal.isEmpty() ? typed : typed + QStringLiteral("\n") + refusal, !refusal.isEmpty());
    }

    // A small frame over the calendar's days: what is typed, or (red) why it is refused.
    static void tellOnCalendar(QCalendarWidget* calendar, const QString& text, bool refused)
    {
        calendar->setProperty(kTypedDateRefused, refused);
        auto* frame = calendar->findChild<QLabel*>(QStringLiteral("typedDate"), Qt::FindDirectChildrenOnly);
        if (!frame) {
            frame = new QLabel(calendar);
            frame->setObjectName(QStringLiteral("typedDate"));
            frame->setTextFormat(Qt::PlainText);
            frame->setAlignment(Qt::AlignCenter);
            frame->setFrameShape(QFrame::Box);
            frame->setAutoFillBackground(true);
            frame->setMargin(4);
        }
        frame->setText(text);
        QPalette look = calendar->palette();
        look.setColor(QPalette::WindowText, refused ? QColor(Qt::red) : calendar->palette().color(QPalette::Text));
        look.setColor(QPalette::Window, calendar->palette().color(QPalette::Base));
        frame->setPalette(look);
        frame->adjustSize();
        const QWidget* table = dayTable(calendar);
        const QRect over = table ? table->geometry() : calendar->rect();
        frame->resize(std::max(frame->width(), over.width() / 2), frame->height());
        frame->move(over.center() - QPoint(frame->width() / 2, frame->height() / 2));
        frame->show();
        frame->raise();
    }

    static void dropTypedDate(QCalendarWidget* calendar)
    {
        calendar->setProperty(kTypedDate, QVariant());
        calendar->setProperty(kTypedDateRefused, QVariant());
        if (auto* frame = calendar->findChild<QLabel*>(QStringLiteral("typedDate"), Qt::FindDirectChildrenOnly))
            frame->hide();
    }

    // A date box's calendar drops down from it as a list does: Tab puts it away and moves on from
    // the box, and the box takes a day only when one is picked (a click, Enter): the arrows'
    // moves, Esc, Tab and a click elsewhere leave it as it was (the toolkit writes every move
    // into the box at once and keeps it).
    static void dropsDownFrom(QWidget* popup, QDateTimeEdit* box)
    {
        popup->setProperty("keysDropDownOf", QVariant::fromValue(static_cast<QObject*>(box)));
        QObject::disconnect(popup, SIGNAL(newDateSelected(QDate)), box, SLOT(setDate(QDate)));
    }

    // A digit typed into a date box opens its calendar, where the date goes on being typed. Its
    // own typing section by section is not used: it reads a digit as a whole year and keeps a
    // part half typed, which ends as another date.
    static bool typedIntoDateBox(QDateTimeEdit* box, QKeyEvent* k)
    {
        const Qt::KeyboardModifiers mods = k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        const QChar ch = k->text().size() == 1 ? k->text().at(0) : QChar();
        if (box->isReadOnly() || mods != Qt::NoModifier)
            return false;
        // Keys sent on to the box while its calendar is open belong to the calendar.
        if (QCalendarWidget* open = box->calendarWidget(); open && open->isVisible() && typedDateKey(open, k))
            return true;
        if (ch >= '0' && ch <= '9') {
            openCalendar(box);
            QCalendarWidget* calendar = box->calendarWidget();
            if (calendar && calendar->isVisible())
                typedDateKey(calendar, k);
            return true;
        }
        return k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete || (!ch.isNull() && ch.isPrint());
    }

    // Pressed as a click does; a grey button opens nothing, and the key goes no further.
    static bool pressDropButton(QAbstractButton* b)
    {
        if (b->isEnabled() && b->isVisible())
            b->click();
        return true;
    }

    // A date box with a calendar ▼ opens it only on a click of its own: the keys press that ▼.
    static bool openCalendar(QDateTimeEdit* box)
    {
        if (box->isReadOnly())
            return true;
        QStyleOptionComboBox opt;
        opt.initFrom(box);
        opt.editable = true;
        opt.frame = true;
        opt.subControls = QStyle::SC_All;
        const QPointF at = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, box).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
        if (QCalendarWidget* calendar = box->calendarWidget(); calendar && calendar->isVisible())
            calendar->setFocus(Qt::PopupFocusReason);
        return true;
    }

    // A calendar that drops down from a box (it, or the panel it lies in, is put away by Tab).
    static bool droppedDown(const QWidget* calendar)
    {
        for (const QWidget* a = calendar; a; a = a->isWindow() ? nullptr : a->parentWidget())
            if (a->property("keysDropDownOf").value<QObject*>())
                return true;
        return false;
    }

    static bool isOverlay(const QObject* o)
    {
        return o->isWidgetType() && !static_cast<const QWidget*>(o)->isWindow() && o->property("keysScope").toBool();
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
    static bool focusFirstStop(QWidget* overlay)
    {
        const QList<QWidget*> stops = Keys::tabStops(overlay);
        if (stops.isEmpty())
            return false;
        QWidget* first = Keys::firstLanding(overlay);
        (first ? first : stops.first())->setFocus(Qt::PopupFocusReason);
        return true;
    }

    // A panel opened from a list of one choice (the list had the keys: a link cell clicked, Enter
    // on a row) is the marked row's: another row marked while it is open puts it away as its exit
    // button does, so that nothing it does reaches a row other than the one shown marked.
    void followOpeningRow(QWidget* overlay, QWidget* focus)
    {
        QObject::disconnect(m_rowWatch.take(overlay));
        QAbstractItemView* list = nullptr;
        for (QWidget* w = focus; w && !list; w = w->isWindow() ? nullptr : w->parentWidget())
            list = singleChoice(w);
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
        if (back && back->isVisible() && back->isEnabled() && !overlay->isAncestorOf(back) && (givenUp || !keysNeverLandOn(back)))
            back->setFocus(Qt::OtherFocusReason);
        else
            Keys::handKeysOn(back && back->isVisible() && !overlay->isAncestorOf(back) ? back.data() : focus, true);
    }

    static bool closeOverlay(QWidget* overlay)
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

    QHash<QObject*, QPointer<QWidget>> m_openers;   // what had the focus as each overlay opened
    QHash<QObject*, QMetaObject::Connection> m_rowWatch;   // the marked row each overlay was opened for

    static bool tab(QWidget* w, bool forward)
    {
        // A key the focused control passed on to its parents is judged by the focused control.
        QWidget* focus = QApplication::focusWidget();
        QWidget* from = focus && w != focus && w->isAncestorOf(focus) ? focus : w;
        if (inWebPage(from))
            return false;
        // A date typed into a calendar is taken as Enter takes it (a refused one keeps the keys
        // there); a calendar that drops down is put away with it.
        if (QCalendarWidget* calendar = calendarOfTable(from); calendar && !calendar->property(kTypedDate).isNull()) {
            if (!takeTypedDate(calendar))
                return true;
            if (droppedDown(calendar)) {
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(from, &enter);
                if (!QApplication::focusWidget())
                    return true;
                from = QApplication::focusWidget();
            }
        }
        // An open list or calendar of the toolkit's own (a combo box's list, a date box's
        // calendar) is put away, and the walk goes on from its box.
        if (QWidget* popup = from->window(); popup->windowType() == Qt::Popup && !qobject_cast<QMenu*>(popup))
            if (QWidget* owner = popup->parentWidget(); owner && owner->window()->windowType() != Qt::Popup) {
                if (auto* combo = qobject_cast<QComboBox*>(owner))
                    combo->hidePopup();
                else
                    popup->hide();
                from = owner;
            }
        // An open drop-down list is put away, and the walk goes on from what opened it.
        for (QWidget* a = from; a; a = a->parentWidget())
            if (auto* opener = qobject_cast<QWidget*>(a->property("keysDropDownOf").value<QObject*>()); opener && a->isVisible()) {
                from->clearFocus();
                a->hide();
                from = opener;
                // A button whose keys go to a cell's open editor: the walk goes on from the editor,
                // which commits its cell as the focus leaves it.
                if (QWidget* proxy = opener->focusProxy(); proxy && proxy->isVisible()) {
                    proxy->setFocus(Qt::PopupFocusReason);
                    from = proxy;
                }
                break;
            }
        QWidget* scope = Keys::tabScope(from);
        if (!scope || qtOwnWindow(scope))
            return false;
        if (gridedit::tabToNextCell(from, forward))
            return true;
        Keys::moveFocusOn(from, forward);
        return true;
    }

    // Ctrl+F4 closes the active child window of the work area, as Ctrl+W does (the window may
    // still refuse to close).
    static bool closeChildWindow(QWidget* w)
    {
        QMdiSubWindow* sub = nullptr;
        for (QWidget* a = w; a && !sub; a = a->parentWidget())
            sub = qobject_cast<QMdiSubWindow*>(a);
        if (!sub && w->window())
            for (QMdiArea* area : w->window()->findChildren<QMdiArea*>())
                if (area->window() == w->window() && area->activeSubWindow())
                    sub = area->activeSubWindow();
        if (!sub)
            return false;
        sub->close();
        return true;
    }

    // The arrows move among a set of option buttons and choose the one they reach, as a click
    // does, wrapping round: the set is its button group, or the auto-exclusive buttons beside it.
    static bool chooseNextOption(QRadioButton* from, bool forward)
    {
        QList<QAbstractButton*> set = optionSet(from);
        set.removeIf([from](QAbstractButton* b) { return b != from && (!b->isEnabled() || !b->isVisible()); });
        if (set.size() < 2)
            return false;
        // In the order Tab reaches them: by rows, left to right.
        std::stable_sort(set.begin(), set.end(), [](QAbstractButton* a, QAbstractButton* b) {
            const QPoint pa = a->mapToGlobal(QPoint(0, 0));
            const QPoint pb = b->mapToGlobal(QPoint(0, 0));
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        const qsizetype n = set.size();
        QAbstractButton* next = set[((set.indexOf(from) + (forward ? 1 : -1)) % n + n) % n];
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        if (!next->isChecked())
            next->click();
        return true;
    }

    static bool enter(QWidget* w)
    {
        auto* b = qobject_cast<QAbstractButton*>(w);
        if (!b || qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b) || !b->isEnabled() || !b->isVisible()
            || qtOwnWindow(b->window()))
            return false;
        b->click();
        return true;
    }
};

}

namespace Keys {

namespace {
KeyConventions* installed = nullptr;
}

void install()
{
    if (installed || !qApp)
        return;
    installed = new KeyConventions(qApp);
    qApp->installEventFilter(installed);
    // The wheel turns only the control that has the keys.
    KeysWheel::install(qApp);
    // The focus is seen where the keys are.
    FocusLook::install();
    putPopupsAwayWithTheirWindow();
}

namespace {
// An open panel laid over its window (marked "keysScope") takes the window's keys while it is
// open, as a dialog would: what lies under it is never walked into.
QWidget* openOverlay(QWidget* scope)
{
    QWidget* top = nullptr;
    for (QWidget* p : scope->findChildren<QWidget*>())
        if (p->property("keysScope").toBool() && p->isVisibleTo(scope) && !p->isWindow())
            top = p;
    return top;
}

QWidget* windowScope(QWidget* w)
{
    for (QWidget* a = w; a; a = a->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(a))
            return sub->widget() ? sub->widget() : sub;
        if ((a->inherits("PickerPanel") || a->property("keysScope").toBool()) && a->isVisible())
            return a;
        if (a->parentWidget() && qobject_cast<QMdiSubWindow*>(a->parentWidget()))
            return a;
        if (a->isWindow()) {
            // The main window with nothing of a child window focused: the active one takes the keys.
            for (QMdiArea* area : a->findChildren<QMdiArea*>())
                if (area->window() == a && area->activeSubWindow() && area->activeSubWindow()->widget())
                    return area->activeSubWindow()->widget();
            return a;
        }
    }
    return nullptr;
}
}

QWidget* tabScope(QWidget* w)
{
    QWidget* scope = windowScope(w);
    if (scope && !scope->property("keysScope").toBool() && !scope->inherits("PickerPanel"))
        if (QWidget* overlay = openOverlay(scope))
            return overlay;
    return scope;
}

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
        if (installed)
            installed->overlayOpened(panel);
        return;
    }
    panel->show();
}

QList<QWidget*> tabStops(QWidget* scope)
{
    if (!scope || !scope->isVisible())
        return {};
    return stopsIn(scope);
}

namespace {
// The stop after (or before) `from` in its window's ring; with `landing`, the first such one the
// program may put the keys on by itself, else any.
QWidget* stopAfter(QWidget* from, bool forward, bool landing, QWidget** scopeOut)
{
    QWidget* scope = tabScope(from);
    if (!scope || !scope->isVisible())
        return nullptr;
    *scopeOut = scope;
    const QList<QWidget*> all = stopsIn(scope, from);
    QWidget* at = stopOf(from, all, scope);
    if (!at && from != QApplication::focusWidget())
        at = stopOf(QApplication::focusWidget(), all, scope);
    // A control that takes no Tab (gone grey or hidden with the focus) only marks where the walk
    // goes on.
    const auto isStop = [from](QWidget* w) { return w != from || (takesTab(from) && from->isVisibleTo(from->window())); };
    const qsizetype n = all.size();
    const qsizetype i = all.indexOf(at);
    QWidget* next = nullptr;
    QWidget* any = nullptr;
    for (qsizetype k = 1; k <= n && !next; ++k) {
        QWidget* w = i < 0 ? all[forward ? k - 1 : n - k] : all[((forward ? i + k : i - k) % n + n) % n];
        if (!isStop(w))
            continue;
        if (!any)
            any = w;
        if (!landing || !keysNeverLandOn(w))
            next = w;
    }
    return next ? next : any;
}

QWidget* focusOn(QWidget* from, bool forward, bool landing)
{
    // A drop-down put away with the keys in it hands them back to what it drops down from.
    for (QWidget* a = from; landing && a; a = a->isWindow() ? nullptr : a->parentWidget())
        if (auto* opener = qobject_cast<QWidget*>(a->property("keysDropDownOf").value<QObject*>())) {
            QWidget* to = opener->focusProxy() && opener->focusProxy()->isVisible() ? opener->focusProxy() : opener;
            if (!to->isVisible() || !to->isEnabled())
                break;
            to->setFocus(Qt::OtherFocusReason);
            return to;
        }
    QWidget* scope = nullptr;
    QWidget* next = stopAfter(from, forward, landing, &scope);
    if (!next)
        return nullptr;
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // A grid left behind puts away the "…" laid on its cell.
    for (QWidget* a = from; a && a != scope; a = a->parentWidget())
        if (auto* grid = qobject_cast<FlexGrid*>(a); grid && !grid->isAncestorOf(next) && grid != next) {
            gridedit::hideCellPickers(grid);
            break;
        }
    return next;
}
}

QWidget* moveFocusOn(QWidget* from, bool forward) { return focusOn(from, forward, false); }

QWidget* handKeysOn(QWidget* from, bool forward) { return focusOn(from, forward, true); }

QWidget* firstLanding(QWidget* scope)
{
    const QList<QWidget*> stops = tabStops(scope);
    const auto first = std::find_if(stops.begin(), stops.end(), [](QWidget* w) { return !keysNeverLandOn(w); });
    return first != stops.end() ? *first : nullptr;
}

bool keysMayLandOn(QWidget* w) { return w && !keysNeverLandOn(w); }

QAbstractButton* buttonBeingPressed() { return KeyConventions::buttonPressed(); }

void focusFirstStopOnceShown(QWidget* window)
{
    // A window of its own (the equipment card) is activated by the window system after this: the
    // keys still where they were as it showed are its opener's, not another window's brought to
    // the front meanwhile.
    const QPointer<QWidget> opener = window->isWindow() ? QApplication::focusWidget() : nullptr;
    QTimer::singleShot(0, window, [window, opener] {
        // Only while nothing else has the keys: not a control of its own, nor one of another
        // window brought to the front meanwhile. A stop of its own the keys never land on, or one
        // hidden or grey since the toolkit's activation gave it them, counts as none.
        const auto none = [window, opener](QWidget* w) {
            return !w || (window->isAncestorOf(w) && (keysNeverLandOn(w) || !w->isVisible() || !w->isEnabled()))
                   || (w == opener && !window->isAncestorOf(w));
        };
        QWidget* focus = QApplication::focusWidget();
        if (!none(focus) && focus != window && focus != window->parentWidget())
            return;
        // Nor a control of its own it gave the keys while not the active window.
        if (QWidget* own = window->focusWidget(); !none(own) && own != window && window->isAncestorOf(own))
            return;
        // Nor a child window that another took the front from meanwhile: a control given the keys
        // would bring it back to the front.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
            sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub)
            return;
        // A window with nothing else to work leaves the keys on none of its controls.
        if (QWidget* first = firstLanding(window))
            first->setFocus(Qt::OtherFocusReason);
        else if (QWidget* own = window->focusWidget(); own && own != window && window->isAncestorOf(own))
            own->clearFocus();
    });
}

void nameCalendarFor(QCalendarWidget* calendar, const QString& name) { calendar->setProperty(kDateName, name); }

bool showsRefusedTypedDate(const QWidget* w)
{
    const QWidget* calendar = qobject_cast<const QCalendarWidget*>(w) ? w : calendarOfTable(const_cast<QWidget*>(w));
    return calendar && calendar->property(kTypedDateRefused).toBool();
}

}

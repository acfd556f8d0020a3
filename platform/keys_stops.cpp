#include "platform/keys.h"
#include "platform/keys_rules.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <algorithm>

namespace {

// The view of a web page is one stop: focused by Tab, the page puts the focus on its first field
// (its last by Shift+Tab) and walks its fields itself.
bool isWebView(const QWidget* w)
{
    return QByteArray(w->metaObject()->className()).contains("WebEngineView") && w->isEnabled() && w->focusProxy();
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

namespace KeysStops {

// A web page moves the focus among its own fields.
bool inWebPage(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (QByteArray(w->metaObject()->className()).contains("WebEngine"))
            return true;
    return false;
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

bool takesTab(const QWidget* w)
{
    if (const std::optional<bool> option = KeysOptions::optionTakesTab(w))
        return *option;
    // A month calendar hands its focus to its day table inside: it is one stop all the same.
    if (qobject_cast<const QCalendarWidget*>(w) && w->focusProxy() && w->isAncestorOf(w->focusProxy()))
        return (w->focusProxy()->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled();
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && !w->focusProxy();
}

// `also` counts as a stop where it lies, though it takes no Tab (a control gone grey while it
// held the focus): what follows it is found.
QList<QWidget*> stopsIn(QWidget* parent, const QWidget* also)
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

}

namespace Keys {

QWidget* tabScope(QWidget* w)
{
    QWidget* scope = windowScope(w);
    if (scope && !scope->property("keysScope").toBool() && !scope->inherits("PickerPanel"))
        if (QWidget* overlay = openOverlay(scope))
            return overlay;
    return scope;
}

QList<QWidget*> tabStops(QWidget* scope)
{
    if (!scope || !scope->isVisible())
        return {};
    return KeysStops::stopsIn(scope);
}

}

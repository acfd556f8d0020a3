// A walk: the login of the post, the steps taken as a user takes them, and the invariants checked
// after each one (explore_checks.cpp).
#include "explore_walk.h"
#include "explore_checks.h"
#include "explore_db.h"
#include "../day_states.h"
#include "support/over_window.h"
#include "support/ui_actions.h"
#include "app/globals.h"
#include "app/login_window.h"
#include "app/program.h"
#include "platform/fill_wait.h"
#include "platform/forms.h"
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

namespace explore {

// Keeps the text for the step's trail and checks, then answers at once, so no dialog waits for a
// user. The low three bits of the flags tell which buttons were offered. A box with only an OK
// button uses up no answer bit.
int WalkDialogs::message(const QString& text, int flags, const QString&)
{
    messages << text;
    const int buttons = flags & 0x7;
    if (buttons == vbOKOnly)
        return vbOK;
    // Question n of a step takes bit n of answerBits, counted from 0, and the 33rd starts again at
    // bit 0. With the low bits 10 the first question gets no and the second yes.
    const bool answerYes = (answerBits >> (asked++ % 32)) & 1;
    yes += answerYes ? 1 : 0;
    if (buttons == vbYesNo || buttons == vbYesNoCancel)
        return answerYes ? vbYes : vbNo;
    if (buttons == vbOKCancel)
        return answerYes ? vbOK : vbCancel;
    return vbCancel;   // 重试 would ask again
}

void WalkDialogs::notice(QWidget*, const QString& text) { notices << text; }

namespace {

// A step that waits longer than this for the program keeps it busy.
constexpr int kBusyLimitMs = 20000;

// Runs what the step set going: the events it posted, the deletions, a fill to its end.
int settle()
{
    // The time covers the whole settling and is returned, so a limit reached shows as a value
    // above kBusyLimitMs.
    QElapsedTimer t;
    t.start();
    // Three rounds at least, because an event handled in one round may post others or ask for a
    // deletion; after that only a running fill keeps it going.
    for (int round = 0; round < 3 || FillWait::running(); ++round) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents may leave deleteLater requests waiting when no outer event loop runs, so
        // they are delivered here by hand; otherwise closed windows would still be found by the
        // next step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (t.elapsed() > kBusyLimitMs)
            break;
    }
    return int(t.elapsed());
}

// While a step waits in a loop of its own (a context menu, a dialog of the toolkit), it is put
// away as a user would, so that the walk goes on.
class PutAway {
public:
    // The timer can fire only while something inside the step processes events. Each tick closes
    // one window, a pop-up before the dialog it may stand over, so nested ones go one by one, 400
    // ms apart.
    PutAway()
    {
        m_timer.setInterval(400);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            else if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        m_timer.start();
    }
    ~PutAway() { m_timer.stop(); }

private:
    QTimer m_timer;
};

// Goes through the real login window, and takes the existence of the main window as the sign of
// success.
bool loggedIn(const Post& p)
{
    LoginWindow* f = Forms::load<LoginWindow>();
    f->userBox->setText(p.user);
    f->passwordBox->setText("123456");
    ui::press(f->okButton);
    // A negative choice means a user with no post to pick. Otherwise the row is picked only if the
    // first press brought the list into sight.
    if (p.choice >= 0 && !f->postList->isHidden())
        ui::doubleClickRow(f->postList, p.choice);
    settle();
    return MainWindow::instance() != nullptr;
}

// Takes the program down in order: the forms while the main window still stands, then that window,
// then the identity. It also serves a walk whose step already closed the main window, since
// deleting null does nothing.
void logOut()
{
    Forms::unloadAll();
    delete MainWindow::instance();
    setIdentity({});
    settle();
}

// The window the user works in now: an open pop-up, else the active window; in the main window its
// active child window.
QWidget* scope()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    QWidget* active = QApplication::activeWindow();
    MainWindow* m = MainWindow::instance();
    // Having no active window at all counts as working in the main window, so a walk goes on where
    // the platform gives none the activation. A window of its own, such as a dialog, is returned
    // as it is by the last line; that can be null once the main window is gone.
    if (m && (!active || active == m)) {
        if (QMdiSubWindow* sub = m->mdiArea->activeSubWindow(); sub && sub->isVisible())
            return sub;
        return m;
    }
    return active;
}

// Decides what a mouse step may aim at; labels, frames and plain containers are left out. Headers
// pass this test, being item views, and are dropped by controlsInSight.
bool clickable(QWidget* w)
{
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
           || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTextEdit*>(w)
           || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTabBar*>(w) || qobject_cast<QScrollBar*>(w);
}

// The controls in sight in the window, in the order of the screen: grey ones too (a user presses
// those as well).
QList<QWidget*> controlsInSight(QWidget* in)
{
    // An empty visible region drops controls that are shown but scrolled or clipped away.
    // Top-level windows owned by this one are dropped as well, but findChildren still goes down
    // into them.
    QList<QWidget*> out;
    for (QWidget* w : in->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || !clickable(w) || w->visibleRegion().isEmpty())
            continue;
        // The parts of a view (its headers, its scroll bars) are reached through the view.
        if (qobject_cast<QHeaderView*>(w))
            continue;
        out << w;
    }
    // A step picks its control by index in this list, so the order must come out the same when a
    // walk is replayed. Controls sharing a corner are told apart by class name, and the stable
    // sort leaves the rest in the order found.
    std::stable_sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapToGlobal(QPoint(0, 0)), pb = b->mapToGlobal(QPoint(0, 0));
        if (pa.y() != pb.y())
            return pa.y() < pb.y();
        if (pa.x() != pb.x())
            return pa.x() < pb.x();
        return QByteArray(a->metaObject()->className()) < QByteArray(b->metaObject()->className());
    });
    return out;
}

// Where on a control the mouse goes: a cell, a fixed cell or a heading of a grid, a point of a view,
// the middle of anything else; in global coordinates, with what it is called.
QPoint aimAt(QWidget* w, std::uint32_t r, QString* what)
{
    *what = over::named(w);
    if (auto* g = qobject_cast<FlexGrid*>(w)) {
        const int rows = g->Rows(), cols = g->Cols();
        // Separate parts of r choose the kind, row and column. With 10 rows and 5 columns, one of
        // each fixed, r = 2109440 gives kind 8240 % 6 = 2, a cell; row 1 + 515 % 9 = 3; column 1 +
        // 2 % 4 = 3.
        const int kind = (r >> 8) % 6;   // cells mostly, a fixed cell or a heading now and then
        // Also keeps the divisors below from being zero. A grid with nothing but fixed rows gets a
        // point of its viewport instead.
        if (rows > g->FixedRows() && cols > 0) {
            const int row = g->FixedRows() + int((r >> 12) % std::uint32_t(rows - g->FixedRows()));
            if (kind == 4 && g->FixedRows() > 0) {
                const int col = int((r >> 20) % std::uint32_t(cols));
                const QRect h = g->headingRect(0, col);
                // With an empty rectangle there is nothing to hit, so the step falls through to a
                // cell.
                if (!h.isEmpty()) {
                    *what += QString(" heading %1").arg(col);
                    return g->horizontalHeader()->viewport()->mapToGlobal(h.center());
                }
            }
            if (kind == 5 && g->FixedCols() > 0) {
                const QRect h = g->headingRect(row, 0);
                if (!h.isEmpty()) {
                    *what += QString(" fixed cell of row %1").arg(row);
                    return g->verticalHeader()->viewport()->mapToGlobal(h.center());
                }
            }
            const int col = g->FixedCols() + int((r >> 20) % std::uint32_t(std::max(1, cols - g->FixedCols())));
            const QRect cell = g->cellRect(row, col);
            // A cell scrolled out of the viewport is not aimed at, since the point would land on
            // some other widget.
            if (cell.isValid() && !cell.isEmpty() && g->viewport()->rect().contains(cell.center())) {
                *what += QString(" cell %1,%2 \"%3\"").arg(row).arg(col).arg(g->TextMatrix(row, col).left(20));
                return g->viewport()->mapToGlobal(cell.center());
            }
        }
        const QRect v = g->viewport()->rect();
        // The fractions stop at 96/97 and 88/89, so the point stays inside the viewport. In one of
        // 200×100, r = 1000 gives x = 30 * 200 / 97 = 61 and y = 7 * 100 / 89 = 7.
        return g->viewport()->mapToGlobal(QPoint(v.left() + int(r % 97) * v.width() / 97, v.top() + int((r >> 7) % 89) * v.height() / 89));
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        const QRect v = view->viewport()->rect();
        *what += " at a point";
        return view->viewport()->mapToGlobal(QPoint(v.left() + int(r % 97) * v.width() / 97, v.top() + int((r >> 7) % 89) * v.height() / 89));
    }
    // The middle will not do for every button: a wide check box, for one, answers only over its
    // mark and text.
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->mapToGlobal(ui::clickPoint(b));
    return w->mapToGlobal(w->rect().center());
}

// The widget the window system hands a mouse event at a global point: the topmost one there.
QWidget* underMouse(const QPoint& global)
{
    // This may be another widget than the one aimed at, such as a view's viewport or a panel lying
    // over it, and null where no widget of the program is. The callers then give up the step.
    QWidget* top = QApplication::widgetAt(global);
    return top;
}

// Here held is the state after the event: a left press passes the left button in both, its release
// passes no button held, and a move passes no button but the left one held. The handlers run
// before this returns and may delete w.
void mouseEvent(QWidget* w, QEvent::Type type, const QPoint& global, Qt::MouseButton button, Qt::MouseButtons held)
{
    const QPointF local(w->mapFromGlobal(global));
    QMouseEvent e(type, local, local, QPointF(global), button, held, Qt::NoModifier);
    // Marks the event as coming from the window system, so code that asks whether an event is
    // spontaneous treats it as the user's.
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(w, &e);
}

struct Keystroke {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* name;
};

// A step takes entry r % 24, so r = 1 is Shift+Tab. Tab stands here three times, Down and Enter
// twice, to come up more often. Adding, removing or moving an entry changes what the stored walks
// press.
const Keystroke kKeys[] = {
    {Qt::Key_Tab, Qt::NoModifier, "Tab"},        {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
    {Qt::Key_Return, Qt::NoModifier, "Enter"},   {Qt::Key_Space, Qt::NoModifier, "Space"},
    {Qt::Key_Escape, Qt::NoModifier, "Esc"},     {Qt::Key_F4, Qt::NoModifier, "F4"},
    {Qt::Key_Down, Qt::AltModifier, "Alt+Down"}, {Qt::Key_F4, Qt::ControlModifier, "Ctrl+F4"},
    {Qt::Key_Tab, Qt::ControlModifier, "Ctrl+Tab"}, {Qt::Key_Home, Qt::NoModifier, "Home"},
    {Qt::Key_End, Qt::NoModifier, "End"},        {Qt::Key_PageDown, Qt::NoModifier, "PageDown"},
    {Qt::Key_Up, Qt::NoModifier, "Up"},          {Qt::Key_Down, Qt::NoModifier, "Down"},
    {Qt::Key_Left, Qt::NoModifier, "Left"},      {Qt::Key_Right, Qt::NoModifier, "Right"},
    {Qt::Key_Backspace, Qt::NoModifier, "Backspace"}, {Qt::Key_1, Qt::NoModifier, "1"},
    {Qt::Key_5, Qt::NoModifier, "5"},            {Qt::Key_A, Qt::NoModifier, "a"},
    {Qt::Key_Tab, Qt::NoModifier, "Tab"},        {Qt::Key_Down, Qt::NoModifier, "Down"},
    {Qt::Key_Return, Qt::NoModifier, "Enter"},   {Qt::Key_Tab, Qt::NoModifier, "Tab"},
};

// Picked by remainder like the keys, so the same care about order holds. Plain amounts stand
// beside text a number or date box has to cope with: a negative, an exponent, a 17-digit number,
// an hour of 24:00.
const char* const kWords[] = {"123.45", "7.5", "0", "-5", "1e3", "abc", "张三", "2026-12-19", "24:00",
                              "99999999999999999", "0.005", "测试内容", "12", "3"};
// Pasting brings in what typing here does not: a line break, full-width digits and another minus
// sign. The last two literals have no comma between them and form one long entry.
const char* const kPastes[] = {"维修内容：水管漏水", "第一行\n第二行", "－５", "1e3", "１２３", "0.005", "−5",
                               "很长的文字很长的文字很长的文字很长的文字很长的文字很长的文字很长的文字很长的文字很长的文字很长的文字"
                               "很长的文字很长的文字很长的文字很长的文字很长的文字很长的文字很长的文字很长的文字很长的文字很长的文字"};

// Types the text key by key into whatever has the keys as each key comes (a key may move them),
// with the key a keyboard sends for it, or none for a character it has no key for.
void typeKeys(const QString& text)
{
    for (const QChar ch : text) {
        // Looked up again for every character; if the focus is gone, the rest of the word is
        // dropped.
        QWidget* at = QApplication::focusWidget();
        if (!at)
            return;
        Qt::Key key = Qt::Key_unknown;
        // Qt's codes for these keys equal the upper-case ASCII codes, so 'a' becomes 0x41, Key_A.
        // A Chinese character keeps Key_unknown and arrives by its text alone.
        if (ch.unicode() < 128 && ch.isLetterOrNumber())
            key = Qt::Key(ch.toUpper().unicode());
        else if (ch == '.')
            key = Qt::Key_Period;
        else if (ch == '-')
            key = Qt::Key_Minus;
        else if (ch == ':')
            key = Qt::Key_Colon;
        else if (ch == ' ')
            key = Qt::Key_Space;
        QTest::sendKeyEvent(QTest::Click, at, key, QString(ch), Qt::NoModifier);
    }
}

// The invariants VELTRANE_EXPLORE_SKIP names (the starts of their names, separated by ","), or all
// but those VELTRANE_EXPLORE_ONLY names, passed over: to look past a fault found in every walk.
bool passedOver(const QString& invariant)
{
    // Both lists are read once per run of the program; changing the environment later has no
    // effect.
    static const QStringList skipped = qEnvironmentVariable("VELTRANE_EXPLORE_SKIP").split(',', Qt::SkipEmptyParts);
    static const QStringList only = qEnvironmentVariable("VELTRANE_EXPLORE_ONLY").split(',', Qt::SkipEmptyParts);
    // The two lists work together: with ONLY set to "a" and SKIP to "a no crash", the other
    // invariants starting with "a" still count and that one does not.
    if (!only.isEmpty() && std::none_of(only.begin(), only.end(), [&](const QString& o) { return invariant.startsWith(o.trimmed()); }))
        return true;
    for (const QString& s : skipped)
        if (invariant.startsWith(s.trimmed()))
            return true;
    return false;
}

// Without a focused widget the key goes to the window itself, as a shortcut or Esc would. The
// result can be null.
QWidget* keysTarget()
{
    if (QWidget* f = QApplication::focusWidget())
        return f;
    return scope();
}

}

// ---- the walk

WalkResult walk(const WalkSpec& spec, Connection& deskB, const std::shared_ptr<WalkDialogs>& dialogs)
{
    WalkResult result;
    setDialogHandler(dialogs);
    // The hook shows the form and returns without waiting for it to close, so the following steps
    // can work inside it. The fixed size helps a replay find the controls in the same places.
    Forms::setModalHook([](Form* f) {
        f->resize(1000, 760);
        f->show();
        f->activateWindow();
        QApplication::processEvents();
    });
    recordChanges(gConn);
    Checks checks;
    // Stored before the login, so the windows meet these values from the start, and drawn from the
    // seed, so a replay stores the same ones.
    if (spec.odd)
        checks.odd = storeOddValues(gConn, spec.seed);
    changesSince(gConn);
    if (!loggedIn(spec.post)) {
        // Step -1 says that the walk failed before its first step; the trail is empty and walked
        // stays 0.
        result.finding = Finding{"a no crash", -1, "the post could not log in"};
        return result;
    }
    MainWindow* main = MainWindow::instance();
    main->activateWindow();
    (void)QTest::qWaitForWindowActive(main, 2000);
    settle();
    checks.begin(spec.post);

    // Given steps take the place of drawn ones, and the length is then ignored. The seed still
    // matters, because the odd values come from it; a shortened walk must therefore keep its seed.
    const QList<Step> steps = spec.steps.isEmpty() ? draw(spec.seed, spec.length) : spec.steps;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        // Fetched anew for each step, since the one before may have closed the main window. The
        // walk then ends without a finding, with fewer steps walked than given.
        main = MainWindow::instance();
        if (!main)
            break;
        // The answers follow from the step's own number, so they survive the removal of other
        // steps. The multiplier is odd, so an odd r answers the first question yes and an even one
        // no; r = 1 gives yes, no, no, no, yes.
        dialogs->answerBits = s.r * 2654435761u;
        dialogs->asked = dialogs->yes = 0;
        dialogs->messages.clear();
        dialogs->notices.clear();
        // Told before the step is taken, so a listener already knows the step that crashes or
        // hangs the program.
        if (spec.onStep)
            spec.onStep(int(i), s);
        StepInfo info;
        info.act = s.act;
        checks.before(info);
        QString did;
        {
            // Lives only for the step itself and is gone before settle runs, so windows the step
            // leaves open stay for the next one.
            PutAway putAway;
            did = perform(s, info, deskB, checks);
        }
        info.busyMs = settle();
        info.messages = dialogs->messages;
        info.notices = dialogs->notices;
        info.answeredYes = dialogs->yes > 0;
        if (!dialogs->messages.isEmpty())
            did += " — told \"" + dialogs->messages.join("\", \"").left(160) + "\"";
        // Recorded before the checks, so when one fails the last step in the result is the one
        // that broke it.
        result.steps << s;
        result.trail << QString("%1  [%2]").arg(did.isEmpty() ? QString("(nothing to do)") : did, encode({s}));
        ++result.walked;
        std::optional<Finding> f = checks.after(info, deskB);
        // Passed over without a trace, while a fault still open is named in the result. Either way
        // the walk goes on; any other finding ends it.
        if (f && passedOver(f->invariant))
            f.reset();
        if (f && spec.stillOpen && spec.stillOpen(*f)) {
            result.stillOpen << f->invariant + ": " + f->what;
            f.reset();
        }
        if (f) {
            f->step = int(i);
            result.finding = f;
            break;
        }
    }
    FillWait::onNextFill({});
    // The dialog handler stays in place after the walk; the test's TearDown puts its own back.
    logOut();
    Forms::setModalHook({});
    return result;
}

// ---- taking a step

QString perform(const Step& s, StepInfo& info, Connection& deskB, Checks& checks)
{
    // Returns the words for the trail, or an empty string when the step found nothing to act on.
    // Most of info is filled in before the events go out, because handling them may change or
    // delete the widgets.
    MainWindow* main = MainWindow::instance();
    const std::uint32_t r = s.r;
    switch (s.act) {
    case Act::Key: {
        const Keystroke& k = kKeys[r % std::size(kKeys)];
        QWidget* at = keysTarget();
        info.keyed = at;
        info.key = k.key;
        info.keyName = k.name;
        if (!at)
            return {};
        // Named before the key is sent, as the key may close the window it stands in.
        const QString where = over::named(at);
        QTest::keyClick(at, k.key, k.mods);
        return QString("%1 on %2").arg(k.name, where);
    }
    case Act::Type:
    case Act::Paste: {
        // Unlike a single key, text needs a focused widget and does not fall back to the window.
        QWidget* at = QApplication::focusWidget();
        if (!at)
            return {};
        info.keyed = at;
        info.typedInto = at;
        if (s.act == Act::Type) {
            const QString word = QString::fromUtf8(kWords[r % std::size(kWords)]);
            info.typed = word;
            typeKeys(word);
            return QString("\"%1\" typed into %2").arg(word, over::named(at));
        }
        const QString text = QString::fromUtf8(kPastes[r % std::size(kPastes)]);
        info.typed = text;
        info.pasted = true;
        QApplication::clipboard()->setText(text);
        QTest::keyClick(at, Qt::Key_V, Qt::ControlModifier);
        return QString("\"%1\" pasted into %2").arg(text.left(20), over::named(at));
    }
    case Act::Click:
    case Act::DoubleClick:
    case Act::Drag:
    case Act::Wheel:
    case Act::RightClick: {
        QWidget* in = scope();
        if (!in)
            return {};
        QList<QWidget*> controls = controlsInSight(in);
        // Half the clicks go to a button that can be pressed, the way a user mostly works.
        if (s.act == Act::Click && (r >> 31)) {
            // Radio buttons and check boxes are left out here, as are grey buttons; they still
            // come up in the other half. With no button left, the full list stands.
            QList<QWidget*> buttons;
            for (QWidget* w : controls)
                if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isEnabled() && !b->inherits("QRadioButton") && !b->inherits("QCheckBox"))
                    buttons << w;
            if (!buttons.isEmpty())
                controls = buttons;
        }
        if (controls.isEmpty())
            return {};
        // With eight controls r = 2147483653 takes index 5. The same r then goes to aimAt, so
        // control and point are both repeated in a replay.
        QWidget* aimed = controls[int(r % std::uint32_t(controls.size()))];
        QString what;
        const QPoint at = aimAt(aimed, r, &what);
        QWidget* w = underMouse(at);
        if (!w)
            return {};
        info.mouseOn = w;
        info.aimed = aimed;
        if (s.act == Act::Wheel) {
            // Bit 30 gives the direction; 120 is one notch of an ordinary wheel.
            const int delta = (r >> 30) & 1 ? 120 : -120;
            const QPointF local(w->mapFromGlobal(at));
            QWheelEvent e(local, QPointF(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QSpontaneKeyEvent::setSpontaneous(&e);
            QApplication::instance()->notify(w, &e);
            return QString("wheel %1 over %2").arg(delta > 0 ? "up" : "down", what);
        }
        if (s.act == Act::RightClick) {
            mouseEvent(w, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
            mouseEvent(w, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
            // Events made by hand bring no context menu with them, so its event is sent
            // separately, to whatever lies there after the press and release. A menu that waits in
            // its own loop is closed by PutAway.
            if (QPointer<QWidget> still = underMouse(at)) {
                QContextMenuEvent e(QContextMenuEvent::Mouse, still->mapFromGlobal(at), at);
                QSpontaneKeyEvent::setSpontaneous(&e);
                QApplication::instance()->notify(still, &e);
            }
            return "right click on " + what;
        }
        // Noted before the press, which could itself enable or disable the button.
        if (auto* b = qobject_cast<QAbstractButton*>(aimed); b && !b->isEnabled())
            info.greyPress = true;
        // The press may delete the widget; the pointer then turns null and no further event is
        // sent to it.
        QPointer<QWidget> target = w;
        mouseEvent(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        if (s.act == Act::Drag) {
            // Straight up or down, from -40 to 79 pixels: r = 800 gives 100 - 40 = 60 down. Move
            // and release go to the widget that was pressed even if the point has left it, as the
            // mouse grab would have it.
            const QPoint to = at + QPoint(0, int((r >> 3) % 120) - 40);
            if (target)
                mouseEvent(target, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
            if (target)
                mouseEvent(target, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
            return "drag on " + what;
        }
        if (target)
            mouseEvent(target, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        if (s.act == Act::DoubleClick) {
            // Lets what the first click posted take effect, so the second one lands on whatever is
            // there by then, perhaps a window that has just opened.
            QApplication::processEvents();
            if (QWidget* again = underMouse(at)) {
                mouseEvent(again, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
                mouseEvent(again, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            }
            return "double click on " + what;
        }
        return "click on " + what;
    }
    case Act::Menu: {
        if (!main)
            return {};
        QList<QAction*> items = day::windowItems(main);
        // A run may keep to some windows (VELTRANE_EXPLORE_WINDOWS: menu captions separated by ",").
        static const QStringList only = qEnvironmentVariable("VELTRANE_EXPLORE_WINDOWS").split(',', Qt::SkipEmptyParts);
        if (!only.isEmpty()) {
            QList<QAction*> kept;
            for (QAction* a : items)
                if (only.contains(a->objectName()))
                    kept << a;
            // A filter that matches no item is ignored rather than leaving the step with nothing
            // to open.
            if (!kept.isEmpty())
                items = kept;
        }
        if (items.isEmpty())
            return {};
        QAction* item = items[int(r % std::uint32_t(items.size()))];
        if (!main->isActiveWindow()) {
            main->activateWindow();
            (void)QTest::qWaitForWindowActive(main, 2000);
        }
        info.menuItem = item->objectName();
        item->trigger();
        return "menu " + item->objectName();
    }
    case Act::ChildFrame: {
        QWidget* win = nullptr;
        QWidget* active = QApplication::activeWindow();
        // A child window of the main window is used when the main window is active or nothing is;
        // otherwise the active top-level window itself.
        if (main && (active == main || !active))
            win = main->mdiArea->activeSubWindow();
        else
            win = active;
        if (!win)
            return {};
        info.frameChanged = win;
        // The cast holds because a widget that is not a window can only have come from
        // activeSubWindow above.
        const QString name = over::named(win->isWindow() ? win : static_cast<QMdiSubWindow*>(win)->widget());
        switch (r % 5) {
        case 0: win->showMaximized(); return "maximise " + name;
        case 1: win->showNormal(); return "restore " + name;
        case 2: win->showMinimized(); return "minimise " + name;
        // Shifts by -100 to 99 across and -60 to 59 down; r = 3 moves it by (-100, -60).
        case 3: win->move(win->pos() + QPoint(int((r >> 4) % 200) - 100, int((r >> 12) % 120) - 60)); return "move " + name;
        default:
            // Leaves the maximised or minimised state first, so that the size applies. Between
            // 360×240 and 759×539 is asked for; the text tells the size the window really took,
            // which its minimum may raise.
            win->showNormal();
            win->resize(QSize(360 + int((r >> 4) % 400), 240 + int((r >> 12) % 300)));
            return QString("make %1 small (%2×%3)").arg(name).arg(win->width()).arg(win->height());
        }
    }
    case Act::MainFrame: {
        if (!main)
            return {};
        info.mainFrame = true;
        // Remainders 4 and 5 both reach the default, so a set size comes up twice as often as each
        // other case.
        switch (r % 6) {
        case 0: main->showMaximized(); return "maximise the main window";
        case 1:
            main->showNormal();
            info.mainRestored = true;
            return "restore the main window";
        case 2:
            main->showMinimized();
            // Lets the minimising take effect before the window is brought back.
            QApplication::processEvents();
            main->showNormal();
            main->activateWindow();
            info.mainRestored = true;
            return "minimise the main window and bring it back";
        case 3: {
            // Dragged by its title bar, which the window manager keeps on the screen.
            const QRect area = main->screen()->availableGeometry();
            QPoint to = main->pos() + QPoint(int((r >> 4) % 200) - 100, int((r >> 12) % 120) - 60);
            // Keeps the corner at least 100 pixels from the right edge: on an area from 0 to 1365,
            // x goes up to 1265. The inner max keeps the upper bound from falling below the lower,
            // which std::clamp does not allow.
            to.setX(std::clamp(to.x(), area.left(), std::max(area.left(), area.right() - 100)));
            to.setY(std::clamp(to.y(), area.top(), std::max(area.top(), area.bottom() - 100)));
            main->move(to);
            return "move the main window";
        }
        default: {
            static const QSize sizes[] = {{1100, 400}, {800, 500}, {1600, 1000}, {1366, 768}};
            // Taken from bits above those that mostly choose the case: r = 4 gives 1100×400, r =
            // 22 gives 800×500.
            const QSize size = sizes[(r >> 4) % std::size(sizes)];
            main->showNormal();
            main->setGeometry(QRect(QPoint(0, 0), size));
            return QString("main window at %1×%2").arg(size.width()).arg(size.height());
        }
        }
    }
    case Act::OtherDesk: {
        // The other desk acts on the order now shown here, so its change meets an open window;
        // with none shown the step does nothing.
        const QString order = checks.shownOrder();
        if (order.isEmpty())
            return {};
        const QString did = actAtOtherDesk(deskB, order, r);
        // The checks hear of it only if the other desk really did something, and before they run
        // for this step.
        if (!did.isEmpty())
            checks.otherDeskActed(order);
        return did;
    }
    case Act::Count: break;
    }
    return {};
}

}

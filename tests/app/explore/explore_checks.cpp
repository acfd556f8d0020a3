#include "explore_checks.h"
#include "../day_states.h"
#include "support/over_window.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>

namespace explore {

namespace {

const QRegularExpression& orderNumber()
{
    static const QRegularExpression re("^\\d{8}$");
    return re;
}

QString caption(const QAbstractButton* b) { return b->text().remove('&').remove(QChar(0x00B7)).trimmed(); }

bool endsOrDestroys(const QWidget* w)
{
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b)
        return false;
    static const QStringList ends = {"退出", "关闭", "返回", "取消", "注销", "退出系统"};
    static const QStringList destroys = {"删除", "作废", "终止", "报废", "撤销"};
    const QString c = caption(b);
    if (ends.contains(c))
        return true;
    for (const QString& d : destroys)
        if (c.startsWith(d))
            return true;
    return false;
}


// A read-only box of one line with no "…" or ▼ to drop anything from it: it only shows its text
// (a read-only text of several lines is there to be read and scrolled by the keys).
bool onlyShows(QWidget* w)
{
    QWidget* box = qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ? w->parentWidget() : w;
    bool readOnly = false;
    if (auto* e = qobject_cast<QLineEdit*>(box))
        readOnly = e->isReadOnly() && !qobject_cast<QComboBox*>(e->parentWidget());
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(box))
        readOnly = s->isReadOnly();
    if (!readOnly)
        return false;
    // A box the program opens a drop-down from by the keys says so.
    for (QWidget* a = box; a && !a->isWindow(); a = a->parentWidget())
        if (a->property("keysPickerKey").toBool())
            return false;
    const QRect r0 = over::globalRect(box);
    for (QAbstractButton* b : box->window()->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled() || !day::looksLikeOpener(b))
            continue;
        const QRect r = over::globalRect(b);
        if (box->isAncestorOf(b) || (std::abs(r.center().y() - r0.center().y()) < r0.height() && r.left() >= r0.left()
                                     && r.left() - r0.right() < 48))
            return false;
    }
    return true;
}

// The part of a widget its ancestors leave in sight, in its own coordinates.
QRect partInSight(const QWidget* w)
{
    QRect r = w->rect();
    QPoint offset(0, 0);
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) {
        offset += p->pos();
        const QWidget* parent = p->parentWidget();
        if (!parent)
            break;
        r = r.intersected(QRect(-offset, parent->size()));
    }
    return r;
}

// Whether scroll bars in sight beside panel `p` (a panel larger than the room its window shows
// scrolls by bars of its own) have range enough left to bring `c`, inside it, into the part of
// the panel's parent in sight, each way it is cut off.
bool panelBarsReach(const QWidget* c, const QWidget* p)
{
    const QWidget* host = p->parentWidget();
    if (!host)
        return false;
    const QRect room = partInSight(host);
    const QRect at(c->mapTo(host, QPoint(0, 0)), c->size());
    const QRect panel = p->geometry();
    for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        const bool down = o == Qt::Vertical;
        const int before = down ? room.top() - at.top() : room.left() - at.left();
        const int past = down ? at.bottom() - room.bottom() : at.right() - room.right();
        if (before <= 0 && past <= 0)
            continue;
        const bool reaches = std::any_of(host->children().begin(), host->children().end(), [&](QObject* o2) {
            auto* bar = qobject_cast<QScrollBar*>(o2);
            if (!bar || !bar->isVisible() || bar->orientation() != o)
                return false;
            const QRect seen = partInSight(bar);
            const QRect g = bar->geometry();
            const bool beside = down ? g.top() < panel.bottom() && g.bottom() > panel.top() : g.left() < panel.right() && g.right() > panel.left();
            return seen.width() >= 8 && seen.height() >= 8 && beside && (before <= 0 || bar->value() >= before)
                   && (past <= 0 || bar->maximum() - bar->value() >= past);
        });
        if (!reaches)
            return false;
    }
    return true;
}

bool insideScrolledPart(const QWidget* w, const QWidget* upTo)
{
    for (const QWidget* p = w->parentWidget(); p && p != upTo; p = p->parentWidget())
        if (qobject_cast<const QScrollArea*>(p) || (p->parentWidget() && qobject_cast<const QScrollArea*>(p->parentWidget()->parentWidget())))
            return true;
    return false;
}

bool isPanel(const QWidget* w)
{
    return !w->isWindow() && w->isVisible() && (w->inherits("PickerPanel") || w->property("keysScope").toBool());
}

QList<QPointer<QWidget>> openPanels()
{
    QList<QPointer<QWidget>> out;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            for (QWidget* w : top->findChildren<QWidget*>())
                if (isPanel(w))
                    out << w;
    return out;
}

QString valueOf(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return QString::number(c->currentIndex()) + ":" + c->currentText();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        return s->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
        return b->isChecked() ? "1" : "0";
    if (auto* c = qobject_cast<QCalendarWidget*>(w))
        return c->selectedDate().toString(Qt::ISODate);
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return t->toPlainText();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    return {};
}

bool holdsValue(QWidget* w)
{
    // A month calendar's value is its chosen day; the month and year fields atop it only turn
    // its page, which is its view.
    for (QWidget* p = w; !p->isWindow() && (p = p->parentWidget());)
        if (qobject_cast<QCalendarWidget*>(p))
            return false;
    if (qobject_cast<QCalendarWidget*>(w))
        return true;
    if (qobject_cast<QLineEdit*>(w)) {
        // A spin box's or an editable combo box's own line is the box's value.
        QWidget* p = w->parentWidget();
        return !(qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p));
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->isCheckable();
    return qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w)
           || qobject_cast<QPlainTextEdit*>(w);
}

QHash<QWidget*, QString> valuesIn(QWidget* root)
{
    QHash<QWidget*, QString> out;
    if (!root)
        return out;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (holdsValue(w) && !w->property("keysScope").toBool())
            out.insert(w, valueOf(w));
    return out;
}

QHash<QWidget*, QString> allValues()
{
    QHash<QWidget*, QString> out;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            out.insert(valuesIn(top));
    return out;
}

// The window of the front: a top-level window of the program, else the main window's active child.
QWidget* frontForm()
{
    QWidget* active = QApplication::activeWindow();
    MainWindow* m = MainWindow::instance();
    if (m && (!active || active == m)) {
        QMdiSubWindow* sub = m->mdiArea->activeSubWindow();
        return sub && sub->isVisible() ? sub->widget() : nullptr;
    }
    return active;
}

bool numberText(const QString& t)
{
    bool ok = false;
    QString(t).remove(',').toDouble(&ok);
    return ok || t.trimmed().isEmpty();
}

bool within(const QWidget* w, const QWidget* of) { return w && of && (w == of || of->isAncestorOf(w) || w->isAncestorOf(of)); }

// The window whose keys a control holds: its child window of the work area, else its own window.
QWidget* keysWindowOf(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(p) || p->isWindow())
            return p;
    return nullptr;
}

// A repair order moved on to its next stage (dispatched, submitted, voided, closed, visited,
// confirmed): that step writes the stage's own columns, a visit's method as its panel preset it
// among them, whatever the user left untouched.
bool entersStage(const RowChange& ch)
{
    static const QStringList markers = {"派工日期", "提交上级派工日期", "撤消时间", "是否销单", "是否回访", "确认时间"};
    const QStringList changed = ch.changedColumns();
    return std::any_of(markers.begin(), markers.end(), [&](const QString& m) { return changed.contains(m); });
}

bool stampValue(const QVariant& v, const Post& post)
{
    const QString t = v.toString();
    const Identity me = currentIdentity();
    return t.contains("2026-12-13") || t == post.user || t == me.userName || t == me.userCode;
}

}

QString Checks::shownOrder() const
{
    QWidget* form = frontForm();
    if (!form)
        return {};
    QList<QWidget*> boxes;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        QString text;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            text = e->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        if (orderNumber().match(text.trimmed()).hasMatch())
            return text.trimmed();
    }
    for (FlexGrid* g : form->findChildren<FlexGrid*>()) {
        // Row() names the first row while none is marked (the grid's own default): no row shown.
        if (!g->isVisible() || !g->currentIndex().isValid() || g->Row() < g->FixedRows() || g->Row() >= g->Rows())
            continue;
        for (int c = 0; c < g->Cols(); ++c)
            if (const QString t = g->TextMatrix(g->Row(), c).trimmed(); orderNumber().match(t).hasMatch())
                return t;
    }
    return {};
}

void Checks::otherDeskActed(const QString&) { m_otherDeskActed = true; }

void Checks::begin(const Post& post) { m_post = post; }

void Checks::before(const StepInfo&)
{
    m_focusBefore = QApplication::focusWidget();
    if (m_focusBefore)
        m_keysLeftIn[keysWindowOf(m_focusBefore)] = m_focusBefore;
    m_formBefore = frontForm();
    m_orderBefore = shownOrder();
    m_valuesBefore = allValues();
    m_shownBefore = over::shownNow();
    m_panelsBefore = openPanels();
    m_typedBoxBefore.clear();
    if (auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        m_typedBoxBefore = e->text();
    // A window's values are noted as they were when it came to show its record.
    if (m_formBefore) {
        Shown& s = m_shown[m_formBefore];
        if (s.order != m_orderBefore || s.values.isEmpty()) {
            s.order = m_orderBefore;
            s.values = valuesIn(m_formBefore);
        }
    }
}

std::optional<Finding> Checks::after(const StepInfo& info, Connection&)
{
    const auto found = [](const char* invariant, const QString& what) { return Finding{invariant, -1, what}; };
    // a: busy
    if (info.busyMs > 15000)
        return found("a no step keeps the program busy", QString("the step kept the program busy %1 ms").arg(info.busyMs));

    const QList<RowChange> written = changesSince(gConn);
    QWidget* focus = QApplication::focusWidget();
    const QSet<QWidget*> shownAfter = over::shownNow();
    const QList<QWidget*> newly = over::newlyShown(m_shownBefore, shownAfter);

    // c: a grey button pressed
    if (info.greyPress) {
        if (!written.isEmpty())
            return found("c a grey button does nothing", QString("pressing the grey %1 wrote %2 rows (first in %3)")
                                                             .arg(over::named(info.aimed))
                                                             .arg(written.size())
                                                             .arg(written.first().table));
        if (!info.messages.isEmpty())
            return found("c a grey button does nothing",
                         QString("pressing the grey %1 told \"%2\"").arg(over::named(info.aimed), info.messages.first()));
        if (!newly.isEmpty())
            return found("c a grey button does nothing",
                         QString("pressing the grey %1 showed %2").arg(over::named(info.aimed), over::named(newly.first())));
    }

    // b: rows written only by a press or a 是
    const bool pressed = (info.mouseOn && qobject_cast<QAbstractButton*>(info.aimed.data()) && !info.greyPress)
                         || (info.act == Act::Key && (info.key == Qt::Key_Return || info.key == Qt::Key_Space))
                         || info.answeredYes || info.act == Act::DoubleClick;
    if (info.act == Act::OtherDesk)
        return std::nullopt;   // the other desk's own rows, and nothing of this desk's changed
    // The monitoring board carries the hours nobody entered forward as it shows today's board:
    // the one window that writes as it shows.
    const bool shownWrites = std::all_of(written.begin(), written.end(), [](const RowChange& c) { return c.table == "设备监控表"; });
    if (!written.isEmpty() && !pressed && !shownWrites)
        return found("b rows are written by a press", QString("the step wrote %1 row(s) in %2 without a press or a 是")
                                                          .arg(written.size())
                                                          .arg(written.first().table));
    // b: a save with nothing changed since the record was shown writes what was stored
    if (!written.isEmpty() && m_formBefore && !m_orderBefore.isEmpty()) {
        const Shown& s = m_shown.value(m_formBefore);
        bool untouched = s.order == m_orderBefore;
        for (auto it = s.values.begin(); untouched && it != s.values.end(); ++it)
            if (m_valuesBefore.contains(it.key()) && m_valuesBefore.value(it.key()) != it.value())
                untouched = false;
        if (untouched)
            for (const RowChange& ch : written) {
                if (ch.table != "PG派工单" || ch.op != 'U' || ch.before.value("编号").toString() != m_orderBefore || entersStage(ch))
                    continue;
                for (const QString& col : ch.changedColumns())
                    if (!stampValue(ch.after.value(col), m_post))
                        return found("b an untouched save writes what was stored",
                                     QString("order %1 saved with nothing changed: %2 \"%3\" became \"%4\"")
                                         .arg(m_orderBefore, col, ch.before.value(col).toString(), ch.after.value(col).toString()));
            }
    }

    // g: the wheel changes only what has the keys
    if (info.act == Act::Wheel) {
        const QHash<QWidget*, QString> now = allValues();
        // The wheel turned the control that has the keys: what its window shows for the choice
        // (another department's orders) follows it, as after the arrow keys.
        const bool turnedTheKeys = std::any_of(m_valuesBefore.keyBegin(), m_valuesBefore.keyEnd(), [&](QWidget* w) {
            return within(m_focusBefore, w) && now.contains(w) && now.value(w) != m_valuesBefore.value(w);
        });
        for (auto it = m_valuesBefore.begin(); !turnedTheKeys && it != m_valuesBefore.end(); ++it) {
            if (!now.contains(it.key()) || now.value(it.key()) == it.value())
                continue;
            if (within(m_focusBefore, it.key()))
                continue;
            return found("g the wheel changes only what has the keys",
                         QString("the wheel over %1 changed %2 from \"%3\" to \"%4\", which did not have the keys (they were on %5)")
                             .arg(over::named(info.mouseOn), over::named(it.key()), it.value(), now.value(it.key()),
                                  over::named(m_focusBefore)));
        }
    }
    // g: a panel opened for one record does not stay open over another
    const QString orderAfter = shownOrder();
    if (!m_orderBefore.isEmpty() && !orderAfter.isEmpty() && orderAfter != m_orderBefore && frontForm() == m_formBefore) {
        for (const QPointer<QWidget>& p : m_panelsBefore) {
            if (!p || !p->isVisible() || within(info.mouseOn, p) || within(info.keyed, p))
                continue;
            if (!m_formBefore || !m_formBefore->isAncestorOf(p))
                continue;
            return found("g a panel follows its record",
                         QString("%1 opened for order %2 stays open while order %3 is shown").arg(over::named(p), m_orderBefore, orderAfter));
        }
    }

    // h: no message blames another desk that did nothing; a message names the record shown
    for (const QString& m : info.messages) {
        if (m.contains("其他用户") && !m_otherDeskActed)
            return found("h no false blame", QString("told \"%1\" though no other desk did anything").arg(m));
    }

    // f: after a message that another desk changed a record, the keys are on the list
    for (const QString& m : info.messages) {
        if (!m.contains("其他用户"))
            continue;
        if (!qobject_cast<QAbstractItemView*>(focus))
            return found("f the list after another desk's change",
                         QString("after \"%1\" the keys are on %2, not on the list").arg(m, over::named(focus)));
    }

    // d: where the program put the keys
    static const QSet<int> walkingKeys = {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                                          Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown};
    const bool byUser = (info.act == Act::Key && walkingKeys.contains(info.key) && info.keyName != "Alt+Down" && info.keyName != "Ctrl+Tab")
                        || (info.mouseOn && within(focus, info.mouseOn)) || info.act == Act::Type || info.act == Act::Paste;
    QWidget* keysWindow = focus ? keysWindowOf(focus) : nullptr;
    // The keys come back to where they were when their window was left, wherever that was; a
    // minimised child window holds them without showing them.
    const bool cameBack = focus && m_keysLeftIn.value(keysWindow) == focus;
    const bool minimised = keysWindow && keysWindow->isMinimized();
    if (focus && focus != m_focusBefore && !byUser && !cameBack && !minimised) {
        QWidget* top = focus->window();
        const bool front = top == QApplication::activeWindow() || top == QApplication::activePopupWidget();
        if (!focus->isVisible() || !focus->isEnabled())
            return found("d keys placed by the program", "the keys are on the hidden or grey " + over::named(focus));
        if (front && endsOrDestroys(focus))
            return found("d keys placed by the program", "the program put the keys on " + over::named(focus));
        if (front && onlyShows(focus))
            return found("d keys placed by the program",
                         "the program put the keys on " + over::named(focus) + ", a box that only shows its text");
    }

    // e: the keys in sight; an open panel's controls in sight or in a part that scrolls
    if (focus && focus != m_focusBefore && focus->isVisible() && !focus->window()->isMinimized() && !minimised && !cameBack
        && !(info.mouseOn && within(focus, info.mouseOn))) {
        const QRect seen = partInSight(focus);
        if (!seen.contains(focus->rect().center()) && !seen.contains(QPoint(focus->width() / 2, std::min(focus->height() - 1, 8))))
            return found("e the keys in sight", QString("%1 took the keys out of sight (%2×%3 of it in sight)")
                                                    .arg(over::named(focus))
                                                    .arg(seen.width())
                                                    .arg(seen.height()));
    }
    for (const QPointer<QWidget>& p : openPanels()) {
        if (!p || p->window()->isMinimized())
            continue;
        for (QWidget* c : p->findChildren<QWidget*>()) {
            if (!c->isVisible() || !(qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c)) || insideScrolledPart(c, p))
                continue;
            if (qobject_cast<QAbstractSpinBox*>(c->parentWidget()) || qobject_cast<QComboBox*>(c->parentWidget())
                || qobject_cast<QAbstractScrollArea*>(c->parentWidget()) || qobject_cast<QAbstractScrollArea*>(c->parentWidget() ? c->parentWidget()->parentWidget() : nullptr))
                continue;
            const QRect seen = partInSight(c);
            if ((seen.height() < std::min(c->height(), 8) || seen.width() < std::min(c->width(), 8)) && !panelBarsReach(c, p))
                return found("e panels in sight", QString("%1 of %2 is cut off with nothing to scroll it into sight").arg(over::named(c), over::named(p)));
        }
    }
    if (info.mainRestored) {
        MainWindow* m = MainWindow::instance();
        const QRect avail = m && m->screen() ? m->screen()->availableGeometry() : QRect();
        // Its frame, title bar and all, inside the screen's work area, at a normal size. The
        // tests' offscreen screen has no window manager: nothing frames, maximises or restores
        // it there (the frame it reports is made up), and filling the area is what it does by
        // design; scripts/with-window-manager.sh tests it with one.
        const QString platform = QGuiApplication::platformName();
        const bool windowManager = platform != "offscreen" && platform != "minimal" && m && m->frameGeometry() != m->geometry();
        if (m && windowManager && !m->isMaximized() && !m->isMinimized() && avail.isValid()
            && (!avail.contains(m->frameGeometry()) || m->frameGeometry().size() == avail.size()))
            return found("e the main window restored lies inside the screen",
                         QString("restored, the main window is at %1,%2 %3×%4 (the screen's work area %5×%6)")
                             .arg(m->geometry().x())
                             .arg(m->geometry().y())
                             .arg(m->geometry().width())
                             .arg(m->geometry().height())
                             .arg(avail.width())
                             .arg(avail.height()));
    }

    // i: a number typed into a number box stays as typed, or is refused with a word
    if (info.act == Act::Type && info.messages.isEmpty()) {
        static const QRegularExpression numeric("^-?[0-9]+(\\.[0-9]+)?$");
        auto* box = qobject_cast<QLineEdit*>(info.typedInto.data());
        if (box && numeric.match(info.typed).hasMatch() && numberText(m_typedBoxBefore) && !m_typedBoxBefore.trimmed().isEmpty()) {
            const QString now = box->text();
            if (now != m_typedBoxBefore && !now.contains(info.typed))
                return found("i a number is kept as typed", QString("\"%1\" typed into %2 holding \"%3\" made \"%4\"")
                                                                .arg(info.typed, over::named(box), m_typedBoxBefore, now));
        }
    }

    // j: a stored value the program cannot show is told where its record is shown: the box beside
    // its column's caption shows nothing, and neither it nor its caption says why
    if (QWidget* form = frontForm(); form && !orderAfter.isEmpty())
        for (const OddValue& v : odd) {
            if (!v.unreadable || v.order != orderAfter)
                continue;
            for (QLabel* l : form->findChildren<QLabel*>()) {
                if (!l->isVisible() || !l->text().contains(v.column))
                    continue;
                QWidget* box = nullptr;
                const QRect lr = over::globalRect(l);
                int gap = 240;
                for (QWidget* w : form->findChildren<QWidget*>()) {
                    if (!w->isVisible() || !(qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w)))
                        continue;
                    if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
                        continue;
                    const QRect r = over::globalRect(w);
                    if (std::abs(r.center().y() - lr.center().y()) < std::max(lr.height(), 12) && r.left() >= lr.right() - 2
                        && r.left() - lr.right() < gap) {
                        gap = r.left() - lr.right();
                        box = w;
                    }
                }
                if (!box || !valueOf(box).trimmed().isEmpty())
                    continue;
                // Hovering a control shows its own tip, else the nearest one of what holds it.
                const auto tells = [&](const QWidget* w) {
                    for (; w && !w->isWindow(); w = w->parentWidget())
                        if (!w->toolTip().isEmpty())
                            return w->toolTip().contains("不是有效") || w->toolTip().contains(v.stored);
                    return false;
                };
                if (!tells(box) && !tells(l))
                    return found("j an unreadable value is told",
                                 QString("order %1 shows its %2, stored as \"%3\", as an empty %4 (beside \"%5\") without a word")
                                     .arg(v.order, v.column, v.stored, over::named(box), l->text()));
            }
        }
    return std::nullopt;
}

}

// Every date box and calendar of every menu window, of the panels its buttons show and of the
// windows they open (the equipment card), found by what the user meets: a date box with a
// calendar ▼, a box whose F4 drops a calendar down (a picker, the date and time panel, a sheet's
// day), a grid cell whose editor drops one. The walk opens what the user opens to reach more: the
// options and ticks in sight (签订施工合同), the first rows of every list by Enter on each cell (a
// project's panel, a link's pane, the order sheet), the pages a panel's buttons show, and the
// menus of the manager and of the dispatcher (派工处理). In each box, on the workstation's Chinese
// short date, a date typed in the program's three forms and then Enter, Esc, a pause or Tab is
// taken as typed or refused (the calendar saying so) with the box unchanged, never read as another
// date; a date taken is typed back. A few record sheets are saved after a typed date: the record
// stores the day shown.
#include "day_states.h"
#include "support/over_window.h"
#include "support/stored_rows.h"
#include "support/ui_actions.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/grid_edit.h"
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <iostream>

namespace date_boxes {

class ChineseShortDate {
public:
    ChineseShortDate() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }
    ~ChineseShortDate() { QLocale::setDefault(QLocale::c()); }
};

// A calendar shown now over `form`, the keys in it: where a drop-down panel holds one among its
// controls (the date and time panel), Tab walks to it.
QCalendarWidget* calendarWithTheKeys();
QCalendarWidget* calendarReached(QWidget* form, const QSet<QWidget*>& before)
{
    bool shown = false;
    for (QWidget* w : over::newlyShown(before, over::shownNow()))
        for (QCalendarWidget* c : w->findChildren<QCalendarWidget*>())
            shown = shown || c->isVisible();
    for (int i = 0; i < 8 && shown && !calendarWithTheKeys(); ++i)
        over::keyOnFocus(form, Qt::Key_Tab);
    return calendarWithTheKeys();
}

// A calendar shown now with the keys in it.
QCalendarWidget* calendarWithTheKeys()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* c = qobject_cast<QCalendarWidget*>(w))
            return c->isVisible() ? c : nullptr;
    return nullptr;
}

// What the calendar's frame of a typed date says.
QString typedFrame(QCalendarWidget* calendar)
{
    for (const QLabel* l : calendar->findChildren<QLabel*>())
        if (l->isVisible())
            return l->text();
    return {};
}

void keyOnFocus(QWidget* fallback, int key) { over::keyOnFocus(fallback, key); }

// A box as a fault names it: its name, or the caption on its line before it (签订日期).
QString boxNamed(QWidget* box, QWidget* form)
{
    const QString n = over::named(box);
    if (!box->objectName().isEmpty())
        return n;
    const QRect r(box->mapToGlobal(QPoint(0, 0)), box->size());
    const QLabel* best = nullptr;
    int gap = 120;
    for (const QLabel* l : form->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().trimmed().isEmpty())
            continue;
        const QRect b(l->mapToGlobal(QPoint(0, 0)), l->size());
        const int d = r.left() - b.right();
        if (std::min(b.bottom(), r.bottom()) - std::max(b.top(), r.top()) >= r.height() / 3 && d >= -2 && d < gap) {
            gap = d;
            best = l;
        }
    }
    return best ? n + " " + best->text().trimmed() : n;
}

void typeOnFocus(QWidget* fallback, const QString& text)
{
    for (const QChar c : text) {
        QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
        QTest::keyClick(at, c.toLatin1());
        QApplication::processEvents();
    }
}

// A date box as found: how its calendar opens by the keys, and the date it holds.
struct DateBox {
    QPointer<QWidget> widget;
    QString name;
    std::function<bool()> open;    // the calendar open with the keys in it
    std::function<QDate()> value;
};

const std::pair<const char*, QDate> kSpellings[] = {
    {"2027-03-15", QDate(2027, 3, 15)}, {"2027/3/16", QDate(2027, 3, 16)}, {"20270317", QDate(2027, 3, 17)}};

// Puts away what is still open over the window (a calendar, a panel), as the user does with Esc.
void putAway(QWidget* form, const QSet<QWidget*>& before)
{
    for (int i = 0; i < 3; ++i) {
        bool open = false;
        for (QWidget* w : over::newlyShown(before, over::shownNow()))
            open = open || (!qobject_cast<Form*>(w) && !qobject_cast<QAbstractButton*>(w));   // a "…" shown with its box's focus stays
        if (!open && !calendarWithTheKeys())
            return;
        keyOnFocus(form, Qt::Key_Escape);
    }
}

// The spellings, each ended by Esc, a pause (the first only), Tab and Enter.
QStringList typingFaults(const DateBox& box, QWidget* form)
{
    QStringList faults;
    for (const auto& [spelling, day] : kSpellings)
        for (const QString ending : {"Esc", "pause", "Tab", "Enter"}) {
            if (ending == "pause" && day != kSpellings[0].second)
                continue;
            const QString what = box.name + " | " + spelling + " then " + ending;
            const QSet<QWidget*> before = over::shownNow();
            if (!box.open()) {
                faults << what + ": its calendar does not open with the keys in it";
                return faults;
            }
            QPointer<QCalendarWidget> calendar = calendarWithTheKeys();
            if (calendar && ending == "pause")
                ui::shortenTypingPause(calendar);
            const QDate held = box.value();
            typeOnFocus(form, QString::fromLatin1(spelling));
            if (calendar && typedFrame(calendar) != QString::fromLatin1(spelling))
                faults << what + ": the calendar shows " + typedFrame(calendar) + " as typed";
            if (ending == "pause") {
                ui::pauseTyping(calendar);
                if (box.value() != held)
                    faults << what + ": a pause took " + box.value().toString(Qt::ISODate);
                keyOnFocus(form, Qt::Key_Escape);
            } else {
                keyOnFocus(form, ending == "Esc" ? Qt::Key_Escape : ending == "Tab" ? Qt::Key_Tab : Qt::Key_Return);
            }
            const QDate now = box.value();
            // Refused: the frame tells why under what was typed (no day, or not one the calendar offers).
            const bool refused = calendar && calendar->isVisible() && typedFrame(calendar).contains('\n');
            if (now != held && now != day)
                faults << what + ": read as " + now.toString(Qt::ISODate) + " (held " + held.toString(Qt::ISODate) + ")";
            else if ((ending == "Esc" || ending == "pause") && now != held)
                faults << what + ": taken";
            else if (ending == "Enter" && now != day && !refused)
                faults << what + ": neither taken nor refused (holds " + now.toString(Qt::ISODate) + ")";
            putAway(form, before);
            // A date taken is typed back, so that the window shows what it did (a list of the month).
            if (held.isValid() && box.value() != held && box.open()) {
                typeOnFocus(form, held.toString("yyyy-MM-dd"));
                keyOnFocus(form, Qt::Key_Return);
                putAway(form, before);
            }
        }
    return faults;
}

// What a walk found and tried: each box and date column tried once (by the widget, or the grid
// and its column), the line boxes whose F4 dropped no calendar (tried again once their read-only
// state changed: a sheet opens its boxes by its record's step), the figures.
struct Reach {
    QStringList faults;
    // By the widget while it lives: a widget made later at the same address is another box.
    QList<QPointer<const QWidget>> tried;
    QList<std::pair<QPointer<const QWidget>, bool>> plain;
    QList<std::pair<QPointer<const QWidget>, int>> dateColumns;
    bool wasTried(const QWidget* w) const { return tried.contains(w); }
    bool knownPlain(const QWidget* w, bool readOnly) const { return plain.contains(std::pair<QPointer<const QWidget>, bool>(w, readOnly)); }
    int boxes = 0, cells = 0;
    QStringList windows;
};

// The date boxes in sight: each date box with a calendar ▼, and each box whose F4 drops a
// calendar down.
QList<DateBox> dateBoxesIn(QWidget* form, const QString& where, Reach& reach)
{
    QList<DateBox> out;
    for (QDateTimeEdit* d : form->findChildren<QDateTimeEdit*>()) {
        if (!day::inSight(d) || d->isReadOnly() || !d->calendarPopup() || reach.wasTried(d))
            continue;
        reach.tried << d;
        QPointer<QDateTimeEdit> box = d;
        out << DateBox{d, where + " | " + boxNamed(d, form),
                       [box] {
                           if (!box || !day::inSight(box))
                               return false;
                           box->setFocus(Qt::TabFocusReason);
                           over::keyOnFocus(box, Qt::Key_F4);
                           return calendarWithTheKeys() != nullptr;
                       },
                       [box] { return box ? box->date() : QDate(); }};
    }
    QList<QPointer<QLineEdit>> boxes;
    for (QLineEdit* e : form->findChildren<QLineEdit*>())
        if (day::inSight(e) && !qobject_cast<QAbstractSpinBox*>(e->parentWidget()) && !reach.wasTried(e)
            && !reach.knownPlain(e, e->isReadOnly())
            && !qobject_cast<FlexGrid*>(e->parentWidget()) && !e->inherits("QComboBox"))
            boxes << e;
    for (const QPointer<QLineEdit>& e : boxes) {
        if (!e || !day::inSight(e))
            continue;
        const QSet<QWidget*> before = over::shownNow();
        e->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        over::keyOnFocus(form, Qt::Key_F4);
        const bool calendar = calendarReached(form, before) != nullptr;
        putAway(form, before);
        if (!e)
            continue;
        if (!calendar) {
            reach.plain.append({e.data(), e->isReadOnly()});
            continue;
        }
        reach.tried << e.data();
        out << DateBox{e.data(), where + " | " + boxNamed(e, form),
                       [e, form] {
                           if (!e || !day::inSight(e))
                               return false;
                           const QSet<QWidget*> shown = over::shownNow();
                           e->setFocus(Qt::TabFocusReason);
                           QApplication::processEvents();
                           over::keyOnFocus(form, Qt::Key_F4);
                           return calendarReached(form, shown) != nullptr;
                       },
                       [e] { return e ? gridedit::parseDate(e->text()) : QDate(); }};
    }
    return out;
}

void tryBoxes(QWidget* form, const QString& where, Reach& reach)
{
    for (const DateBox& box : dateBoxesIn(form, where, reach)) {
        // A date taken in a box before it may have put this one away (another month listing no
        // order takes the sheet with it): it is tried in the step that shows it again.
        if (!box.widget || !day::inSight(box.widget)) {
            reach.tried.removeAll(QPointer<const QWidget>(box.widget.data()));
            continue;
        }
        ++reach.boxes;
        reach.windows << "box " + box.name;
        reach.faults << typingFaults(box, form);
    }
}

// Esc until the keys are back in `in` (a list) or nothing more goes.
void escBackTo(QWidget* form, QWidget* in)
{
    for (int i = 0; i < 3 && form && in && in->isVisible() && QApplication::focusWidget() && QApplication::focusWidget() != in; ++i)
        over::keyOnFocus(form, Qt::Key_Escape);
}

// A date cell: its editor (Enter) drops a calendar by F4; tried once per grid column.
void tryDateCell(QWidget* form, const QPointer<FlexGrid>& g, int row, int col, const QString& cell, QLineEdit* found, Reach& reach)
{
    QPointer<QLineEdit> editor = found;
    if (!editor)
        return;
    over::keyOnFocus(editor, Qt::Key_F4);
    const bool dated = calendarWithTheKeys() != nullptr;
    for (int i = 0; i < 2 && calendarWithTheKeys(); ++i)
        over::keyOnFocus(form, Qt::Key_Escape);
    escBackTo(form, g);
    if (!dated || !g || reach.dateColumns.contains(std::pair<QPointer<const QWidget>, int>(g.data(), col)))
        return;
    reach.dateColumns.append({g.data(), col});
    ++reach.cells;
    reach.windows << "cell " + cell;
    const DateBox box{g.data(), cell,
                      [g, row, col, editor] {
                          if (!day::backOnCell(g, row, col))
                              return false;
                          if (!editor || !editor->isVisible())
                              over::keyOnFocus(g, Qt::Key_Return);
                          if (!editor || !editor->isVisible())
                              return false;
                          editor->setFocus(Qt::OtherFocusReason);
                          over::keyOnFocus(editor, Qt::Key_F4);
                          return calendarWithTheKeys() != nullptr;
                      },
                      [g, row, col, editor] {
                          if (editor && editor->isVisible())
                              return gridedit::parseDate(editor->text());
                          return g ? gridedit::parseDate(g->TextMatrix(row, col)) : QDate();
                      }};
    reach.faults << typingFaults(box, form);
    escBackTo(form, g);
}

bool isChoice(const QAbstractButton* b) { return b->inherits("QRadioButton") || b->inherits("QCheckBox"); }

// A press inside a panel that would end the panel or throw its record away is not made.
bool endsPanelOrRecord(const QAbstractButton* b)
{
    static const QStringList captions = {"返回", "取消", "删除", "作废", "撤销", "撤消", "✕", "×"};
    const QString text = b->text().remove('&').trimmed();
    for (const QString& c : captions)
        if (text.startsWith(c))
            return true;
    return day::endsOrCloses(b);
}

// The options and ticks in sight inside `within`, each chosen by Space in turn; the boxes they
// bring into sight are tried.
void tryChoices(QWidget* form, QWidget* within, const QString& where, Reach& reach)
{
    QList<QPointer<QAbstractButton>> choices;
    for (QAbstractButton* b : within->findChildren<QAbstractButton*>())
        if (isChoice(b) && day::inSight(b))
            choices << b;
    for (const QPointer<QAbstractButton>& b : choices) {
        if (!form || !b || !day::inSight(b) || (b->inherits("QRadioButton") && b->isChecked()))
            continue;
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Space);
        QApplication::processEvents();
        if (form)
            tryBoxes(form, where + " | " + over::named(b), reach);
    }
}

void tryWindow(Form* other, const QString& where, Reach& reach, int depth);
// The cells of the first `rows` rows of every list in sight inside `within`, each opened by Enter:
// a date cell's editor is tried, and (`opening`) a panel or window a cell opens.
void tryGridRows(QWidget* window, QWidget* within, const QString& where, Reach& reach, int rows, bool opening);

// A press inside a panel or window reached by another press that would store, send or print what
// it shows is not made: such a step's own date boxes are in sight before it.
bool commits(const QAbstractButton* b)
{
    static const QStringList captions = {"保存", "确定", "签发", "提交", "处理完成", "完成", "打印", "派单", "销单", "发送", "送"};
    const QString text = b->text().remove('&').trimmed();
    for (const QString& c : captions)
        if (text.startsWith(c))
            return true;
    return false;
}

// A button of panel `p` pressed by the keys: the boxes and options then in sight are tried, what
// it laid over the panel (a sheet to read) is put away by Esc, as the user does, and a window it
// opened is tried and closed.
void pressAndTry(QWidget* window, QWidget* panel, QAbstractButton* b, const QString& pressed, Reach& reach, int depth)
{
    QPointer<QWidget> form = window, p = panel;
    const QSet<QWidget*> before = over::shownNow();
    day::pressByKeys(b);
    QList<QPointer<QWidget>> shown;
    for (QWidget* n : over::newlyShown(before, over::shownNow()))
        shown << n;
    if (form && form->isVisible()) {
        tryBoxes(form, pressed, reach);
        if (p && p->isVisible())
            tryChoices(form, p, pressed, reach);
        // The date cells of the lines it shows (付款计划's 日期).
        if (form && p && p->isVisible())
            tryGridRows(form, p, pressed, reach, 1, false);
        const QSet<QWidget*> after = over::shownNow();
        for (const QPointer<QWidget>& n : shown)
            for (int i = 0; i < 2 && form && p && n && n->isVisible() && !p->isAncestorOf(n) && form->isAncestorOf(n)
                            && over::kindOf(n, before, after) == over::Shown::Panel;
                 ++i)
                over::keyOnFocus(form, Qt::Key_Escape);
    }
    day::workInOpenedWindows(shown, qobject_cast<Form*>(form.data()), [&](Form* other) { tryWindow(other, pressed, reach, depth + 1); });
}

// A panel laid over the window (a sheet, a pane, a record's panel) or a window of its own: its
// boxes, its options, and the buttons inside it pressed in turn (the pages of its commands), then
// the buttons each page brought into sight (施工队伍确定's 付款计划), each press tried the same way.
void tryPanel(QWidget* window, QWidget* panel, const QString& where, Reach& reach, int depth = 0)
{
    QPointer<QWidget> form = window, p = panel;
    reach.windows << where;
    tryBoxes(form, where, reach);
    if (!p || !p->isVisible())
        return;
    tryChoices(form, p, where, reach);
    const auto skipped = [&](const QPointer<QAbstractButton>& b, bool nested) {
        return !form || !p || !p->isVisible() || !b || !day::inSight(b) || isChoice(b) || endsPanelOrRecord(b)
            || day::looksLikeOpener(b) || (nested && commits(b));
    };
    const QList<QPointer<QAbstractButton>> own = day::buttonsInSight(p);
    QSet<const QAbstractButton*> pressed;
    for (const QPointer<QAbstractButton>& b : own)
        pressed.insert(b);
    for (const QPointer<QAbstractButton>& b : own) {
        if (skipped(b, depth > 0))
            continue;
        const QString named = where + " | " + over::named(b);
        pressAndTry(form, p, b, named, reach, depth);
        if (depth > 0 || !p || !p->isVisible())
            continue;
        for (const QPointer<QAbstractButton>& inner : day::buttonsInSight(p)) {
            if (pressed.contains(inner) || skipped(inner, true))
                continue;
            pressed.insert(inner);
            pressAndTry(form, p, inner, named + " | " + over::named(inner), reach, depth + 1);
        }
    }
}

// A window a press or a row opened (the equipment card): its boxes, its options, and (not from a
// window opened so itself) its buttons as a panel's.
void tryWindow(Form* other, const QString& where, Reach& reach, int depth)
{
    QPointer<Form> w = other;
    const QString named = where + " → " + over::named(other);
    if (depth > 1) {
        reach.windows << named;
        tryBoxes(w, named, reach);
        if (w && w->isVisible())
            tryChoices(w, w, named, reach);
        return;
    }
    // Nothing stored from it: the record the list shows stays as it was for the next press.
    tryPanel(w, w, named, reach, depth + 1);
}

// What a key on the focus laid over the window or opened: tried as a panel or a window. True when
// something was.
bool tryWhatShows(QWidget* window, const QSet<QWidget*>& before, const QString& where, QSet<QWidget*>& panelsOfRow, Reach& reach)
{
    QPointer<QWidget> form = window;
    const QSet<QWidget*> after = over::shownNow();
    QList<QPointer<QWidget>> shown;
    bool any = false;
    QList<QPointer<QWidget>> panels;
    for (QWidget* n : over::newlyShown(before, after)) {
        shown << n;
        if (form && over::kindOf(n, before, after) == over::Shown::Panel && form->isAncestorOf(n) && !qobject_cast<QCalendarWidget*>(n)
            && !panelsOfRow.contains(n))
            panels << n;
    }
    for (const QPointer<QWidget>& n : panels)
        if (form && n && n->isVisible()) {
            panelsOfRow.insert(n);
            tryPanel(form, n, where + " → " + over::named(n), reach);
            any = true;
        }
    day::workInOpenedWindows(shown, qobject_cast<Form*>(form.data()), [&](Form* other) {
        tryWindow(other, where, reach, 0);
        any = true;
    });
    return any;
}

const int kRowsTried = 8;

// The first rows of every list in sight, each marked by the arrows and opened as the user opens a
// record: Enter on each cell of a grid's row (a date cell's editor, a link's panel), Enter on a
// list's row (the order sheet).
void tryGridRows(QWidget* window, QWidget* within, const QString& where, Reach& reach, int rows, bool opening)
{
    QPointer<QWidget> form = window;
    QList<QPointer<FlexGrid>> grids;
    for (FlexGrid* g : within->findChildren<FlexGrid*>())
        if (day::inSight(g) && g->Rows() > g->FixedRows())
            grids << g;
    for (const QPointer<FlexGrid>& g : grids)
        for (int k = 0; k < rows; ++k) {
            if (!form || !g || !day::inSight(g) || g->FixedRows() + k >= g->Rows())
                break;
            g->setFocus(Qt::TabFocusReason);
            if (QApplication::focusWidget() != g)
                break;
            if (g->Row() < g->FixedRows())
                QTest::keyClick(g, Qt::Key_Down);
            for (int i = 0; i < g->Rows() && g && g->Row() > g->FixedRows() + k; ++i)
                QTest::keyClick(g, Qt::Key_Up);
            for (int i = 0; i < g->Rows() && g && g->Row() < g->FixedRows() + k; ++i)
                QTest::keyClick(g, Qt::Key_Down);
            if (!g || g->Row() != g->FixedRows() + k)
                break;
            QTest::keyClick(g, Qt::Key_Home);
            const int row = g->Row();
            QSet<QWidget*> panelsOfRow;
            QList<int> seen;
            for (int step = 0; step < 24 && form && g && day::inSight(g); ++step) {
                const int col = g->Col();
                if (seen.contains(col))
                    break;
                seen << col;
                const QString cell = QString("%1 | %2 cell (%3,%4)").arg(where, over::named(g)).arg(row).arg(col);
                QApplication::processEvents();
                const QSet<QWidget*> before = over::shownNow();
                over::keyOnFocus(g, Qt::Key_Return);
                QLineEdit* editor = nullptr;
                for (QWidget* w : over::newlyShown(before, over::shownNow()))
                    if (auto* e = qobject_cast<QLineEdit*>(w); e && over::holds(e, QApplication::focusWidget()))
                        editor = e;
                if (editor)
                    tryDateCell(form, g, row, col, cell, editor, reach);
                else if (form && opening && tryWhatShows(form, before, cell, panelsOfRow, reach))
                    putAway(form, before);
                else if (form && !opening)
                    putAway(form, before);
                escBackTo(form, g);
                if (!form || !day::backOnCell(g, row, col))
                    break;
                QTest::keyClick(g, Qt::Key_Right);
                QApplication::processEvents();
            }
        }
}

void tryRows(QWidget* window, const QString& where, Reach& reach)
{
    QPointer<QWidget> form = window;
    tryGridRows(form, form, where, reach, kRowsTried, true);
    if (!form)
        return;
    QList<QPointer<QTreeWidget>> lists;
    for (QTreeWidget* t : form->findChildren<QTreeWidget*>())
        if (day::inSight(t) && t->topLevelItemCount() > 0 && t->columnCount() > 1)
            lists << t;
    for (const QPointer<QTreeWidget>& t : lists)
        for (int k = 0; k < kRowsTried && form && t && day::inSight(t) && k < t->topLevelItemCount(); ++k) {
            t->setFocus(Qt::TabFocusReason);
            QTest::keyClick(t, Qt::Key_Home);
            for (int i = 0; i < k; ++i)
                QTest::keyClick(t, Qt::Key_Down);
            QApplication::processEvents();
            const QSet<QWidget*> before = over::shownNow();
            QSet<QWidget*> panelsOfRow;
            QTest::keyClick(t, Qt::Key_Return);
            QApplication::processEvents();
            if (form && tryWhatShows(form, before, QString("%1 | %2 row %3").arg(where, over::named(t)).arg(k), panelsOfRow, reach))
                putAway(form, before);
        }
}

}

namespace {
class DateBoxesTest : public day::DayTableTest {};
}

namespace date_boxes {

// What lies over a list with rows at its middle (a record's panel), or nothing.
QWidget* overList(QWidget* form)
{
    QList<QWidget*> lists;
    for (QTreeWidget* t : form->findChildren<QTreeWidget*>())
        if (t->topLevelItemCount() > 0 && t->columnCount() > 1)
            lists << t;
    for (FlexGrid* g : form->findChildren<FlexGrid*>())
        if (g->Rows() > g->FixedRows())
            lists << g;
    for (QWidget* l : lists) {
        if (!l->isVisible() || day::inSight(l))
            continue;
        QWidget* at = l->window()->childAt(l->mapTo(l->window(), l->rect().center()));
        if (at && !l->isAncestorOf(at))
            return at;
    }
    return nullptr;
}

// The menu item's window with a row chosen by the keys; where none is (a list of one kind or
// office the keys chose, the order sheet its row's Enter opened), as that left it.
Form* openWithARow(MainWindow* w, QAction* item, day::DayDialogs& answers)
{
    QPointer<Form> form = day::openInState(w, item, day::DayState::RowChosen, answers);
    if (!form) {
        form = day::openAfresh(w, item);
        if (form)
            day::bringUpRows(form);
    }
    return form;
}

// Every window of the menu of the user logged in, with a row chosen: its boxes and grid cells,
// its options, the records its lists' rows open, and the panels and windows its buttons show.
void report(const Reach& reach, const QStringList& found);

// The walk of every window of the menu, its faults expected to be none; the reach and the windows
// in which it tried a box.
std::pair<Reach, QStringList> walkTheMenu(MainWindow* w, day::DayDialogs& answers)
{
    day::showModalWindows();
    Reach reach;
    QStringList found;
    for (QAction* item : day::windowItems(w)) {
        const QString caption = item->objectName();
        SCOPED_TRACE(caption.toStdString());
        answers.answer = vbNo;
        QPointer<Form> form = openWithARow(w, item, answers);
        if (!form || !form->isVisible())
            continue;
        const int before = reach.boxes + reach.cells;
        tryBoxes(form, caption, reach);
        if (form && form->isVisible())
            tryChoices(form, form, caption, reach);
        // A record's panel the list's row opened as it came up (the order sheet) is put away by
        // Esc, so that the list's other rows open it in their own steps.
        for (int i = 0; i < 2 && form && form->isVisible(); ++i) {
            QWidget* over = overList(form);
            if (!over)
                break;
            ui::mouseClick(over, over->rect().center());
            over::keyOnFocus(form, Qt::Key_Escape);
        }
        if (form && form->isVisible())
            tryRows(form, caption, reach);
        // The panels its buttons show over it and the windows they open (the equipment card).
        day::pressEachButton(
            form, answers,
            [&](const QString& button, const QPointer<QAbstractButton>& b, const QSet<QWidget*>& shownBefore,
                const QList<QPointer<QWidget>>& shown) {
                const QString pressed = caption + " | " + button;
                const QSet<QWidget*> after = over::shownNow();
                QList<QPointer<QWidget>> panels;
                for (const QPointer<QWidget>& n : shown)
                    if (n && over::kindOf(n, shownBefore, after) == over::Shown::Panel && form->isAncestorOf(n)
                        && !qobject_cast<QCalendarWidget*>(n.data()))
                        panels << n;
                tryBoxes(form, pressed, reach);
                for (const QPointer<QWidget>& p : panels)
                    if (form && p && p->isVisible())
                        tryPanel(form, p, pressed, reach);
                // A button that chooses a page of lists (确认中项目): the records its rows open.
                if (form && b && b->isCheckable() && b->isChecked())
                    tryRows(form, pressed, reach);
                if (form)
                    date_boxes::putAway(form, shownBefore);
            },
            [&](const QString& button, Form* other) { tryWindow(other, caption + " | " + button, reach, 0); });
        if (reach.boxes + reach.cells > before)
            found << caption;
        day::closeAllWindows();
    }
    reach.faults.removeDuplicates();
    EXPECT_TRUE(reach.faults.isEmpty()) << reach.faults.join("\n").toStdString();
    report(reach, found);
    return {reach, found};
}

void report(const Reach& reach, const QStringList& found)
{
    std::cout << reach.boxes << " date boxes, " << reach.cells << " date cells in " << found.join(", ").toStdString() << std::endl;
    if (qEnvironmentVariableIsSet("VELTRANE_DATE_BOXES_LIST"))
        for (const QString& w : reach.windows)
            std::cout << "  reached " << w.toStdString() << std::endl;
}

}

TEST_F(DateBoxesTest, EveryDateBoxAndCalendarTakesADateAsTypedOrRefusesIt)
{
    using namespace date_boxes;
    ChineseShortDate desk;
    MainWindow* w = managerInFront();
    ASSERT_NE(w, nullptr);
    const auto [reach, found] = walkTheMenu(w, *answers);
    // The boxes over the lists, the order sheet's (an open order's two, a dispatched one's two),
    // the project panels' (工程确认's pane, 施工队伍确定's
    // contract, 开工通知单's), the equipment card's and its 保养单位's, 报废's and 设备监控's; the
    // price lists' cells and 付款计划's.
    EXPECT_GE(reach.boxes, 37);
    EXPECT_GE(reach.cells, 3);
}

// The dispatcher's menu holds the superior dispatch (派工处理), whose list has date boxes of its own.
TEST_F(DateBoxesTest, TheDispatchersWindowsTakeADateAsTypedOrRefuseIt)
{
    using namespace date_boxes;
    ChineseShortDate desk;
    LoginWindow* login = logIn("0103", "123456");
    ASSERT_FALSE(login->postList->isHidden());
    ui::doubleClickRow(login->postList, 0);
    MainWindow* w = MainWindow::instance();
    ASSERT_NE(w, nullptr);
    day::bringToFront(w);
    const auto [reach, found] = walkTheMenu(w, *answers);
    EXPECT_TRUE(found.contains("派工处理")) << found.join(", ").toStdString();
    // 派工处理's two over its list and its 预约时间, 报修统计's two, 保养单管理's month and sheet.
    EXPECT_GE(reach.boxes, 8);
}

// A record sheet's date box, reached from its menu window as the user reaches it, a date typed
// into its calendar, then the sheet's enabled save button: the stored rows differ from those
// before in the typed day alone, in the one record shown (or in nothing, where the box may not
// be filled).
namespace date_boxes {

struct SavedSheet {
    const char* window;   // the menu item
    // What the user does with a row chosen, "|" between the steps: a button's caption pressed, or
    // "Enter" on the list (nothing: the row's Enter as the list was brought up opened it).
    const char* steps;
    const char* box;      // the caption before the box
    const char* typed;
    const char* stored;   // the day the column holds afterwards ("" for nothing written)
    const char* save;
    const char* rows;     // the records, one a row, the date columns among them
    const char* need = nullptr;    // a box the save wants filled first: its caption
    const char* needed = nullptr;  // and what is typed there
};

const SavedSheet kSavedSheets[] = {
    {"保养单管理", nullptr, "维保日期", "2026/12/20", "2026-12-20", "保存养护单",
     "SELECT 维保单编号, 维保日期, 派单日期, 完成日期, 销单日期 FROM 设备维保单 ORDER BY 维保单编号"},
    // Locked on an open order: its calendar takes nothing.
    {"保养单管理", nullptr, "完成时间", "2026-12-22", "", "保存养护单",
     "SELECT 维保单编号, 维保日期, 派单日期, 完成日期, 销单日期 FROM 设备维保单 ORDER BY 维保单编号"},
    {"保养单管理", nullptr, "出单日期", "20261221", "2026-12-21", "派单",
     "SELECT 维保单编号, 维保日期, 派单日期, 完成日期, 销单日期 FROM 设备维保单 ORDER BY 维保单编号", "出单人", "Wang"},
    {"台帐管理", "查看", "制造日期", "2027/3/15", "2027-03-15", "确定", "SELECT 编号, 制造日期, 购买日期 FROM 设备 ORDER BY 编号"},
    {"台帐管理", "查看", "购买日期", "20270316", "2027-03-16", "确定", "SELECT 编号, 制造日期, 购买日期 FROM 设备 ORDER BY 编号"},
    // A project's start-work notice, written as its page saves it (a new one or the stored one).
    {"事务处理", "Enter|开工通知单", "通知开工日期", "2027/3/15", "2027-03-15", "保存",
     "SELECT 工程编号, 开工日期, 施工期限 FROM 零星工程开工通知 ORDER BY 工程编号"},
};

// The box in sight after the caption `label` on its line, in `form`.
QLineEdit* boxAfter(QWidget* form, const QString& label)
{
    for (QLineEdit* e : form->findChildren<QLineEdit*>())
        if (day::inSight(e) && (boxNamed(e, form).endsWith(" " + label) || boxNamed(e, form).endsWith(" " + label + "：")))
            return e;
    return nullptr;
}

}

TEST_F(DateBoxesTest, ASavedSheetStoresTheDateTypedInItsCalendar)
{
    using namespace date_boxes;
    ChineseShortDate desk;
    MainWindow* w = managerInFront();
    ASSERT_NE(w, nullptr);
    day::showModalWindows();
    for (const SavedSheet& c : kSavedSheets) {
        const QString what = QString("%1 | %2 | %3").arg(c.window, c.box, c.typed);
        SCOPED_TRACE(what.toStdString());
        QAction* item = nullptr;
        for (QAction* a : day::windowItems(w))
            if (a->objectName() == c.window)
                item = a;
        ASSERT_NE(item, nullptr);
        QPointer<Form> form = openWithARow(w, item, *answers);
        ASSERT_TRUE(form);
        QPointer<Form> sheet = form;
        for (const QString& step : QString::fromUtf8(c.steps).split('|', Qt::SkipEmptyParts)) {
            ASSERT_TRUE(sheet);
            const QSet<QWidget*> before = over::shownNow();
            if (step == "Enter") {
                keyOnFocus(sheet, Qt::Key_Return);
            } else {
                QAbstractButton* b = day::buttonCaptioned(sheet, {step});
                ASSERT_NE(b, nullptr) << "no " << step.toStdString();
                day::pressByKeys(b);
            }
            for (QWidget* n : over::newlyShown(before, over::shownNow()))
                if (auto* f = qobject_cast<Form*>(n); f && f != form)
                    sheet = f;
        }
        ASSERT_TRUE(sheet);
        const QStringList before = storedRows(c.rows);
        if (c.need) {
            QLineEdit* other = boxAfter(sheet, c.need);
            ASSERT_NE(other, nullptr) << "no box after " << c.need;
            other->setFocus(Qt::TabFocusReason);
            typeOnFocus(sheet, QString::fromLatin1(c.needed));
        }
        QPointer<QLineEdit> box = boxAfter(sheet, c.box);
        ASSERT_TRUE(box) << "no box after " << c.box;
        const QString shown = box->text();
        const QSet<QWidget*> open = over::shownNow();
        box->setFocus(Qt::TabFocusReason);
        over::keyOnFocus(sheet, Qt::Key_F4);
        const bool written = *c.stored != '\0';
        // A locked box may drop no calendar; the keys typed then change nothing either.
        const bool dropped = calendarReached(sheet, open) != nullptr;
        ASSERT_TRUE(dropped || !written);
        typeOnFocus(sheet, QString::fromLatin1(c.typed));
        keyOnFocus(sheet, Qt::Key_Return);
        date_boxes::putAway(sheet, open);
        EXPECT_EQ(box->text(), written ? QString::fromLatin1(c.stored) : shown);
        QAbstractButton* save = day::buttonCaptioned(sheet, {c.save});
        ASSERT_NE(save, nullptr);
        day::pressByKeys(save);
        // The rows written: changed or new.
        QStringList changed;
        for (const QString& row : storedRows(c.rows))
            if (!before.contains(row))
                changed << row;
        if (written) {
            ASSERT_EQ(changed.size(), 1) << changed.join("\n").toStdString() << "\n" << answers->messages.join("\n").toStdString();
            EXPECT_TRUE(changed[0].contains(QString("%1=%2").arg(c.box, c.stored)) || changed[0].contains(c.stored))
                << changed[0].toStdString();
        } else {
            EXPECT_TRUE(changed.isEmpty()) << changed.join("\n").toStdString();
        }
        answers->answer = vbYes;
        day::closeAllWindows();
        answers->answer = vbNo;
    }
}

// Every date box and calendar of every menu window, of the panels its buttons show and of the
// windows they open (the equipment card), found by what the user meets: a date box with a
// calendar ▼, a box whose F4 drops a calendar down (a picker, the date and time panel, a sheet's
// day), a grid cell whose editor drops one. In each, on the workstation's Chinese short date,
// a date typed in the program's three forms and then Enter, Esc, a pause or Tab is taken as
// typed or refused (the calendar saying so) with the box unchanged, never read as another date.
#include "day_states.h"
#include "support/over_window.h"
#include "support/ui_actions.h"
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
            const QDate held = box.value();
            typeOnFocus(form, QString::fromLatin1(spelling));
            if (calendar && typedFrame(calendar) != QString::fromLatin1(spelling))
                faults << what + ": the calendar shows " + typedFrame(calendar) + " as typed";
            if (ending == "pause") {
                QTest::qWait(1600);
                if (box.value() != held)
                    faults << what + ": a pause took " + box.value().toString(Qt::ISODate);
                keyOnFocus(form, Qt::Key_Escape);
            } else {
                keyOnFocus(form, ending == "Esc" ? Qt::Key_Escape : ending == "Tab" ? Qt::Key_Tab : Qt::Key_Return);
            }
            const QDate now = box.value();
            const bool refused = calendar && calendar->isVisible() && typedFrame(calendar).contains("不是有效的日期");
            if (now != held && now != day)
                faults << what + ": read as " + now.toString(Qt::ISODate) + " (held " + held.toString(Qt::ISODate) + ")";
            else if ((ending == "Esc" || ending == "pause") && now != held)
                faults << what + ": taken";
            else if (ending == "Enter" && now != day && !refused)
                faults << what + ": neither taken nor refused (holds " + now.toString(Qt::ISODate) + ")";
            putAway(form, before);
        }
    return faults;
}

// The date boxes in sight: each date box with a calendar ▼, and each box whose F4 drops a
// calendar down. Boxes in `seen` were checked already.
QList<DateBox> dateBoxesIn(QWidget* form, const QString& where, QSet<const QWidget*>& seen)
{
    QList<DateBox> out;
    for (QDateTimeEdit* d : form->findChildren<QDateTimeEdit*>()) {
        if (!day::inSight(d) || d->isReadOnly() || !d->calendarPopup() || seen.contains(d))
            continue;
        seen.insert(d);
        QPointer<QDateTimeEdit> box = d;
        out << DateBox{where + " | " + over::named(d),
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
        if (day::inSight(e) && !qobject_cast<QAbstractSpinBox*>(e->parentWidget()) && !seen.contains(e)
            && !qobject_cast<FlexGrid*>(e->parentWidget()) && !e->inherits("QComboBox"))
            boxes << e;
    for (const QPointer<QLineEdit>& e : boxes) {
        if (!e || !day::inSight(e))
            continue;
        seen.insert(e);
        const QSet<QWidget*> before = over::shownNow();
        e->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        over::keyOnFocus(form, Qt::Key_F4);
        const bool calendar = calendarReached(form, before) != nullptr;
        putAway(form, before);
        if (!calendar)
            continue;
        out << DateBox{where + " | " + over::named(e),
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

// The date cells of the grids' current rows: a cell whose editor (Enter) drops a calendar by F4.
QStringList cellFaults(QWidget* window, const QString& where, int& checked)
{
    QStringList faults;
    QPointer<QWidget> form = window;
    day::forEachCurrentCell(window, where, [&](const QPointer<FlexGrid>& g, int row, int col, const QString& cell) {
        const QSet<QWidget*> before = over::shownNow();
        over::keyOnFocus(g, Qt::Key_Return);
        QPointer<QLineEdit> editor;
        for (QWidget* w : over::newlyShown(before, over::shownNow()))
            if (auto* e = qobject_cast<QLineEdit*>(w); e && over::holds(e, QApplication::focusWidget()))
                editor = e;
        bool dated = false;
        if (editor) {
            over::keyOnFocus(editor, Qt::Key_F4);
            dated = calendarWithTheKeys() != nullptr;
        }
        putAway(form, before);
        for (int i = 0; i < 2 && form && g && QApplication::focusWidget() != g.data(); ++i)
            over::keyOnFocus(form, Qt::Key_Escape);
        if (!dated || !g)
            return;
        ++checked;
        const DateBox box{cell,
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
        faults << typingFaults(box, form);
        for (int i = 0; i < 2 && form && g && QApplication::focusWidget() != g.data(); ++i)
            over::keyOnFocus(form, Qt::Key_Escape);
    });
    return faults;
}

QStringList boxFaults(QWidget* form, const QString& where, QSet<const QWidget*>& seen, int& checked)
{
    QStringList faults;
    for (const DateBox& box : dateBoxesIn(form, where, seen)) {
        ++checked;
        faults << typingFaults(box, form);
    }
    return faults;
}

}

namespace {
class DateBoxesTest : public day::DayTableTest {};
}

TEST_F(DateBoxesTest, EveryDateBoxAndCalendarTakesADateAsTypedOrRefusesIt)
{
    using namespace date_boxes;
    ChineseShortDate desk;
    MainWindow* w = managerInFront();
    ASSERT_NE(w, nullptr);
    day::showModalWindows();
    QStringList faults;
    QStringList found;
    int boxes = 0, cells = 0;
    for (QAction* item : day::windowItems(w)) {
        const QString caption = item->objectName();
        SCOPED_TRACE(caption.toStdString());
        answers->answer = vbNo;
        QPointer<Form> form = day::openInState(w, item, day::DayState::RowChosen, *answers);
        if (!form)
            form = day::openAfresh(w, item);
        if (!form)
            continue;
        QSet<const QWidget*> seen;
        const int before = boxes;

        faults << boxFaults(form, caption, seen, boxes);
        if (form && form->isVisible())
            faults << cellFaults(form, caption, cells);
        // The panels its buttons show over it and the windows they open (the equipment card).
        day::pressEachButton(
            form, *answers,
            [&](const QString& button, const QPointer<QAbstractButton>&, const QSet<QWidget*>& shownBefore, const QList<QPointer<QWidget>>&) {
                faults << boxFaults(form, caption + " | " + button, seen, boxes);
                date_boxes::putAway(form, shownBefore);
            },
            [&](const QString& button, Form* other) {
                QSet<const QWidget*> own;
                faults << boxFaults(other, caption + " | " + button + " → " + over::named(other), own, boxes);
            });
        if (boxes > before)
            found << caption;
        day::closeAllWindows();
    }
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    std::cout << boxes << " date boxes, " << cells << " date cells in " << found.join(", ").toStdString() << std::endl;
    EXPECT_GE(boxes, 20);
    EXPECT_GE(cells, 2);
}

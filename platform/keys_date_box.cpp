#include "platform/keys_rules.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

using KeysTypedDate::typedDateKey;

// The date box `w` is (or is the text of), one that drops a calendar down.
QDateTimeEdit* dateBoxOf(QWidget* w)
{
    auto* box = qobject_cast<QDateTimeEdit*>(qobject_cast<QLineEdit*>(w) ? w->parentWidget() : w);
    return box && box->calendarPopup() && (box->displayedSections() & QDateTimeEdit::DateSections_Mask) ? box : nullptr;
}

// A date box's calendar drops down from it as a list does: Tab puts it away and moves on from
// the box, and the box takes a day only when one is picked (a click, Enter): the arrows'
// moves, Esc, Tab and a click elsewhere leave it as it was (the toolkit writes every move
// into the box at once and keeps it).
void dropsDownFrom(QWidget* popup, QDateTimeEdit* box)
{
    popup->setProperty("keysDropDownOf", QVariant::fromValue(static_cast<QObject*>(box)));
    QObject::disconnect(popup, SIGNAL(newDateSelected(QDate)), box, SLOT(setDate(QDate)));
}

// A date box with a calendar ▼ opens it only on a click of its own: the keys press that ▼.
bool openCalendar(QDateTimeEdit* box)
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

// A digit typed into a date box opens its calendar, where the date goes on being typed. Its
// own typing section by section is not used: it reads a digit as a whole year and keeps a
// part half typed, which ends as another date.
bool typedIntoDateBox(QDateTimeEdit* box, QKeyEvent* k)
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

class DateBoxRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType())
            if (auto* box = dateBoxOf(static_cast<QWidget*>(o)->parentWidget()); box && o->inherits("QCalendarPopup"))
                dropsDownFrom(static_cast<QWidget*>(o), box);
        if (e->type() != QEvent::KeyPress || !o->isWidgetType())
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        auto* w = static_cast<QWidget*>(o);
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        if (QDateTimeEdit* box = dateBoxOf(w); box && typedIntoDateBox(box, k))
            return true;
        if ((k->key() == Qt::Key_F4 && mods == Qt::NoModifier) || (k->key() == Qt::Key_Down && mods == Qt::AltModifier))
            if (auto* box = qobject_cast<QDateTimeEdit*>(qobject_cast<QLineEdit*>(w) ? w->parentWidget() : w);
                box && box->calendarPopup())
                return openCalendar(box);
        return false;
    }
};

}

namespace KeysDateBox {

void install(QObject* application) { application->installEventFilter(new DateBoxRule(application)); }

}

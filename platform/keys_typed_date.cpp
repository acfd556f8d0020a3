#include "platform/keys.h"
#include "platform/keys_rules.h"
#include "platform/grid_edit.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

namespace {

using KeysTypedDate::calendarOfTable;

// The text typed into a month calendar, held on the calendar while it is being typed.
constexpr char kTypedDate[] = "keysTypedDate";
// Set while the calendar's frame says the typed text is no date it takes.
constexpr char kTypedDateRefused[] = "keysTypedDateRefused";
// The box a calendar is open for, named in what it tells.
constexpr char kDateName[] = "keysDateName";
// A calendar's day table, shown with the calendar.
QAbstractItemView* dayTable(QCalendarWidget* calendar) { return calendar->findChild<QAbstractItemView*>(); }

// Why a real day the calendar does not offer is refused, naming the box it is for.
QString notOffered(const QCalendarWidget* calendar)
{
    return calendar->property(kDateName).toString() + QStringLiteral("只能是")
           + calendar->minimumDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("至")
           + calendar->maximumDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("的日期");
}

// The day a cell of the calendar's table stands for, counted from the shown month's first
// (the table's first row may hold the weekdays' names, its first column the weeks' numbers).
QDate dayOfCell(const QCalendarWidget* calendar, const QModelIndex& cell)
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

// A small frame over the calendar's days: what is typed, or (red) why it is refused.
void tellOnCalendar(QCalendarWidget* calendar, const QString& text, bool refused)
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

// `refusal`, when not empty, says why the typed text is not taken.
void showTypedDate(QCalendarWidget* calendar, const QString& typed, const QString& refusal = {})
{
    calendar->setProperty(kTypedDate, typed);
    tellOnCalendar(calendar, refusal.isEmpty() ? typed : typed + QStringLiteral("\n") + refusal, !refusal.isEmpty());
}

void dropTypedDate(QCalendarWidget* calendar)
{
    calendar->setProperty(kTypedDate, QVariant());
    calendar->setProperty(kTypedDateRefused, QVariant());
    if (auto* frame = calendar->findChild<QLabel*>(QStringLiteral("typedDate"), Qt::FindDirectChildrenOnly))
        frame->hide();
}

// A click on a day the calendar shows grey is refused as the day typed is, the keys left in
// the calendar (the toolkit lets it go by without a word).
bool greyDayClicked(QWidget* viewport, const QMouseEvent* e)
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

class TypedDateRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // A date typed into a calendar is read by the program (typedDateKey), never by the
        // calendar's own editor, which reads it in the workstation's short form and fills in what
        // is missing.
        if (e->type() == QEvent::Polish) {
            if (auto* calendar = qobject_cast<QCalendarWidget*>(o))
                calendar->setDateEditEnabled(false);
            return false;
        }
        if (e->type() == QEvent::Hide)
            if (auto* calendar = qobject_cast<QCalendarWidget*>(o))
                dropTypedDate(calendar);
        if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) && o->isWidgetType()
            && greyDayClicked(static_cast<QWidget*>(o), static_cast<QMouseEvent*>(e)))
            return true;
        if (e->type() != QEvent::KeyPress || !o->isWidgetType())
            return false;
        if (QCalendarWidget* calendar = KeysTypedDate::calendarOfTable(static_cast<QWidget*>(o));
            calendar && KeysTypedDate::typedDateKey(calendar, static_cast<QKeyEvent*>(e)))
            return true;
        return false;
    }
};

}

namespace KeysTypedDate {

void install(QObject* application) { application->installEventFilter(new TypedDateRule(application)); }

QCalendarWidget* calendarOfTable(QWidget* w)
{
    return qobject_cast<QAbstractItemView*>(w) ? qobject_cast<QCalendarWidget*>(w->parentWidget()) : nullptr;
}

bool typing(const QCalendarWidget* calendar) { return !calendar->property(kTypedDate).isNull(); }

// Digits typed into a calendar make a date in a small frame of its own, as text. Enter takes
// it when it is a date in one of the program's forms (gridedit::parseDate) that the calendar
// can show, else the frame says it is none and the calendar keeps its day; Backspace takes
// back a character; Esc, or the calendar put away, gives it up. Nothing is taken by a pause.
bool typedDateKey(QCalendarWidget* calendar, QKeyEvent* k)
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

bool takeTypedDate(QCalendarWidget* calendar)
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

}

namespace Keys {

void nameCalendarFor(QCalendarWidget* calendar, const QString& name) { calendar->setProperty(kDateName, name); }

bool showsRefusedTypedDate(const QWidget* w)
{
    const QWidget* calendar = qobject_cast<const QCalendarWidget*>(w) ? w : KeysTypedDate::calendarOfTable(const_cast<QWidget*>(w));
    return calendar && calendar->property(kTypedDateRefused).toBool();
}

}

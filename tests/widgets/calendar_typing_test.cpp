// A date typed into a date box or its open calendar is read in the program's forms (2027-03-15,
// 2027/3/15, 20270315) as text in a small frame over the calendar: Enter takes it, Tab takes it
// and puts the calendar away, Esc and a pause take nothing; anything else (a year alone, a day
// that does not exist) is refused with the box unchanged. The arrows' moves count only once a
// day is taken: Esc and Tab leave the box as it was. Each kind of calendar the program shows is
// built here as its windows build it, on the workstation's Chinese short date (yyyy/M/d), which
// the toolkit's own typed-date editor misread.
#include "support/ui_actions.h"
#include "widgets/date_picker.h"
#include "widgets/datetime_picker.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <functional>
#include <memory>

namespace calendar_typing {

// The frame of a typed date: a label shown inside the calendar, as it draws its text.
QString typedFrame(QCalendarWidget* calendar)
{
    for (const QLabel* l : calendar->findChildren<QLabel*>())
        if (l->isVisible()) {
            const bool markup = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
            return markup ? QTextDocumentFragment::fromHtml(l->text()).toPlainText() : l->text();
        }
    return {};
}

// Keys typed where the focus is, one by one, as the keyboard sends them.
void typeOnFocus(const QString& text)
{
    for (const QChar c : text) {
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QApplication::processEvents();
    }
}

void keyOnFocus(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
    QApplication::processEvents();
}

class ChineseDesk {
public:
    ChineseDesk() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }
    ~ChineseDesk() { QLocale::setDefault(QLocale::c()); }
};

// One kind of date box in a window of its own: opened (its calendar showing, the keys in it)
// and read as it holds its date.
struct Box {
    Box() { new QHBoxLayout(window.get()); }
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QCalendarWidget* calendar = nullptr;
    QWidget* after = nullptr;                 // what Tab reaches next
    std::function<void()> open;               // F4 where the keys are
    std::function<QDate()> value;
};

Box dateEdit()
{
    Box b;
    auto* box = new QDateTimeEdit(QDate(2026, 12, 17), b.window.get());
    box->setDisplayFormat("yyyy-MM-dd");
    box->setCalendarPopup(true);
    b.after = new QLineEdit(b.window.get());
    b.window->layout()->addWidget(box);
    b.window->layout()->addWidget(b.after);
    b.calendar = box->calendarWidget();
    b.open = [box] {
        box->setFocus(Qt::TabFocusReason);
        keyOnFocus(Qt::Key_F4);
    };
    b.value = [box] { return box->date(); };
    return b;
}

Box pickerBox()
{
    Box b;
    auto* box = new QLineEdit("2026-12-17", b.window.get());
    auto* button = new QPushButton("…", b.window.get());
    b.after = new QLineEdit(b.window.get());
    b.window->layout()->addWidget(box);
    b.window->layout()->addWidget(button);
    b.window->layout()->addWidget(b.after);
    auto* picker = new DatePicker(b.window.get());
    b.calendar = picker->calendar;
    QObject::connect(button, &QPushButton::clicked, picker, [=] { picker->openUnder(button, box); });
    b.open = [button] {
        button->setFocus(Qt::TabFocusReason);
        ui::press(button);
        QApplication::processEvents();
    };
    b.value = [box] { return QDate::fromString(box->text(), "yyyy-MM-dd"); };
    return b;
}

Box timePanel()
{
    Box b;
    auto* box = new QLineEdit("2026-12-17 08:06", b.window.get());
    auto* button = new QPushButton("…", b.window.get());
    b.window->layout()->addWidget(box);
    b.window->layout()->addWidget(button);
    auto* panel = new DateTimePicker(b.window.get());
    b.calendar = panel->calendar;
    QObject::connect(button, &QPushButton::clicked, panel, [=] { panel->openUnder(button, 0, box->text()); });
    QObject::connect(panel, &DateTimePicker::accepted, box, [box](int, const QString& v) { box->setText(v); });
    b.open = [panel, button] {
        ui::press(button);
        QApplication::processEvents();
        panel->calendar->setFocus(Qt::TabFocusReason);
    };
    b.value = [box] { return QDateTime::fromString(box->text(), "yyyy-MM-dd HH:mm").date(); };
    return b;
}

struct Kind {
    const char* name;
    Box (*make)();
};
const Kind kKinds[] = {{"a date box with its calendar", dateEdit},
                       {"a box with a date picker", pickerBox},
                       {"the date and time panel's calendar", timePanel}};

void show(Box& b)
{
    b.window->resize(700, 420);
    b.window->show();
    QApplication::processEvents();
}

// The tests stay inside the namespace: the unity build joins this file with others.

TEST(CalendarTyping, ATypedDateIsTakenAsTypedByEnterAndTabOrRefusedWithTheBoxUnchanged)
{
    ChineseDesk desk;
    const QDate typedDay(2027, 3, 15);
    for (const char* spelling : {"2027-03-15", "2027/3/15", "20270315"})
        for (const char* ending : {"Enter", "Tab", "Esc", "pause"})
            for (const Kind& kind : kKinds) {
                const QString end = QString::fromUtf8(ending);
                // One pause a kind (longer than the toolkit's editor waited before taking a date).
                if (end == "pause" && QString::fromUtf8(spelling) != "2027/3/15")
                    continue;
                SCOPED_TRACE(std::string(kind.name) + " | " + spelling + " then " + ending);
                Box b = kind.make();
                show(b);
                b.open();
                ASSERT_TRUE(b.calendar->isVisible());
                ASSERT_TRUE(b.calendar->isAncestorOf(QApplication::focusWidget())) << "the calendar has the keys";
                const QDate before = b.value();
                const QDate shownBefore = b.calendar->selectedDate();
                if (end == "pause")
                    ui::shortenTypingPause(b.calendar);
                typeOnFocus(QString::fromUtf8(spelling));
                EXPECT_EQ(typedFrame(b.calendar), QString::fromUtf8(spelling)) << "the typed text is shown as typed";
                if (end == "pause") {
                    // The clerk stops to think: nothing is taken meanwhile.
                    ui::pauseTyping(b.calendar);
                    EXPECT_EQ(b.calendar->selectedDate(), shownBefore) << "a pause took the typed date";
                    EXPECT_EQ(b.value(), before);
                    keyOnFocus(Qt::Key_Escape);
                } else {
                    keyOnFocus(end == "Enter" ? Qt::Key_Return : end == "Tab" ? Qt::Key_Tab : Qt::Key_Escape);
                }
                if (end == "Esc" || end == "pause") {
                    EXPECT_EQ(b.value(), before) << "the box keeps its date";
                    EXPECT_EQ(b.calendar->selectedDate(), shownBefore) << "the calendar took the typed date after Esc";
                    EXPECT_EQ(typedFrame(b.calendar), QString());
                } else if (end == "Enter" || b.after) {
                    EXPECT_EQ(b.value(), typedDay) << "taken as typed";
                    EXPECT_FALSE(b.calendar->isVisible()) << "the calendar is put away";
                    if (end == "Tab") {
                        EXPECT_EQ(QApplication::focusWidget(), b.after) << "Tab moves on";
                    }
                } else {
                    // Tab walks the date and time panel: the calendar shows the day typed.
                    EXPECT_EQ(b.calendar->selectedDate(), typedDay);
                }
            }
}

// A year alone, a month that does not exist, a day the calendar cannot show: refused, the frame
// saying so, the box as it was; the typing mended by Backspace is then taken.
TEST(CalendarTyping, WhatIsNoDateIsRefusedAndTheBoxKeepsItsDate)
{
    ChineseDesk desk;
    for (const char* typed : {"2021", "2027/13/01", "2027-02-30", "0000-01-01", "2027315"})
        for (const Kind& kind : kKinds) {
            SCOPED_TRACE(std::string(kind.name) + " | " + typed);
            Box b = kind.make();
            show(b);
            b.open();
            const QDate before = b.value();
            typeOnFocus(QString::fromUtf8(typed));
            keyOnFocus(Qt::Key_Return);
            EXPECT_EQ(b.value(), before) << "refused with the box unchanged";
            EXPECT_TRUE(b.calendar->isVisible());
            EXPECT_TRUE(typedFrame(b.calendar).contains("不是有效的日期")) << typedFrame(b.calendar).toStdString();
            keyOnFocus(Qt::Key_Tab);
            EXPECT_EQ(b.value(), before) << "Tab took a refused date";
            EXPECT_TRUE(b.calendar->isVisible()) << "Tab put the calendar away with its refused date";
            // Mended: Backspace over the whole text, a date typed.
            for (int i = 0; i < 12; ++i)
                keyOnFocus(Qt::Key_Backspace);
            EXPECT_EQ(typedFrame(b.calendar), QString());
            typeOnFocus("2028/2/29");
            keyOnFocus(Qt::Key_Return);
            EXPECT_EQ(b.value(), QDate(2028, 2, 29));
        }
}

// The arrows move the calendar's day; the box takes it only on Enter or a click: Esc and Tab put
// the calendar away with the box as it was, Tab moving on.
TEST(CalendarTyping, EscAndTabGiveUpTheArrowsMoves)
{
    for (const Kind& kind : kKinds) {
        if (kind.make == timePanel)
            continue;   // its calendar is a stop of the panel, which keeps its own Esc
        for (const Qt::Key end : {Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Return}) {
            SCOPED_TRACE(std::string(kind.name) + " | " + (end == Qt::Key_Escape ? "Esc" : end == Qt::Key_Tab ? "Tab" : "Enter"));
            Box b = kind.make();
            show(b);
            b.open();
            const QDate before = b.value();
            keyOnFocus(Qt::Key_Left);
            keyOnFocus(Qt::Key_Left);
            EXPECT_EQ(b.calendar->selectedDate(), before.addDays(-2));
            EXPECT_EQ(b.value(), before) << "an arrow's move was taken before a pick";
            keyOnFocus(end);
            EXPECT_FALSE(b.calendar->isVisible());
            EXPECT_EQ(b.value(), end == Qt::Key_Return ? before.addDays(-2) : before);
            if (end == Qt::Key_Tab) {
                EXPECT_EQ(QApplication::focusWidget(), b.after) << "Tab moves on";
            }
        }
    }
}

// A digit typed into a date box itself begins a date in its calendar: the box is never read
// section by section (a "5" over the year made the year 5).
TEST(CalendarTyping, ADateTypedIntoADateBoxGoesToItsCalendar)
{
    ChineseDesk desk;
    for (const char* typed : {"2027-03-15", "2027/3/15", "20270315", "5", "2021"}) {
        SCOPED_TRACE(typed);
        Box b = dateEdit();
        show(b);
        auto* box = b.window->findChild<QDateTimeEdit*>();
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        typeOnFocus(QString::fromUtf8(typed));
        EXPECT_TRUE(b.calendar->isVisible());
        EXPECT_EQ(typedFrame(b.calendar), QString::fromUtf8(typed));
        keyOnFocus(Qt::Key_Tab);
        const bool date = QString::fromUtf8(typed).size() >= 8;
        EXPECT_EQ(box->date(), date ? QDate(2027, 3, 15) : QDate(2026, 12, 17));
        if (!date) {
            keyOnFocus(Qt::Key_Escape);
            keyOnFocus(Qt::Key_Escape);
            EXPECT_EQ(box->date(), QDate(2026, 12, 17));
        }
        EXPECT_NE(QApplication::focusWidget(), nullptr);
        if (date) {
            EXPECT_EQ(QApplication::focusWidget(), b.after);
        }
    }
}

}

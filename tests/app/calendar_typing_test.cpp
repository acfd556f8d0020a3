// Digits typed into an open calendar make a date shown in a small frame over it: the frame shows
// the date as text, a pause takes nothing, Esc gives up what was typed (also where Esc puts the
// calendar away) and Enter takes it.
#include "support/ui_actions.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <functional>
#include <memory>

namespace {

// The text a label shows as it draws it: its markup read, where it reads markup.
QString drawnText(const QLabel* l)
{
    const bool markup = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    return markup ? QTextDocumentFragment::fromHtml(l->text()).toPlainText() : l->text();
}

// The frame of a typed date: a label shown inside the calendar.
const QLabel* typedDateLabel(QCalendarWidget* calendar)
{
    for (const QLabel* l : calendar->findChildren<QLabel*>())
        if (l->isVisible())
            return l;
    return nullptr;
}

// Esc anywhere in the panel hides it and gives the keys to its button, ahead of the calendar.
class EscapeClosesPanel : public QObject {
public:
    EscapeClosesPanel(QWidget* panel, QWidget* button) : QObject(panel), m_panel(panel), m_button(button) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape || !m_panel->isVisible()
            || !o->isWidgetType() || !m_panel->isAncestorOf(static_cast<QWidget*>(o)))
            return false;
        m_panel->hide();
        m_button->setFocus();
        return true;
    }

private:
    QWidget* m_panel;
    QWidget* m_button;
};

struct Opened {
    QCalendarWidget* calendar = nullptr;
    std::function<QString()> value;   // what the box holds
};

struct Case {
    const char* name;
    // Builds the box in `window` and opens its calendar by F4.
    std::function<Opened(QWidget* window)> open;
};

}

TEST(CalendarTyping, ATypedDateShowsAsTextAndEscGivesItUp)
{
    const Case cases[] = {
        {"a date box's own calendar", [](QWidget* window) {
             auto* box = new QDateTimeEdit(QDate(2026, 12, 17), window);
             box->setDisplayFormat("yyyy-MM-dd");
             box->setCalendarPopup(true);
             window->layout()->addWidget(box);
             window->show();
             box->setFocus();
             QApplication::processEvents();
             QTest::keyClick(box, Qt::Key_F4);
             QApplication::processEvents();
             return Opened{box->calendarWidget(), [box] { return box->date().toString("yyyy-MM-dd"); }};
         }},
        {"a calendar on a panel its button puts away", [](QWidget* window) {
             auto* box = new QLineEdit("2026-12-17", window);
             auto* button = new QPushButton("…", window);
             auto* panel = new QFrame(window);
             auto* calendar = new QCalendarWidget(panel);
             (new QHBoxLayout(panel))->addWidget(calendar);
             panel->setGeometry(0, 40, 400, 300);
             panel->hide();
             window->layout()->addWidget(box);
             window->layout()->addWidget(button);
             // Esc in the calendar's panel puts it away before the calendar sees the key, as a
             // picker's does.
             QObject::connect(button, &QPushButton::clicked, panel, [panel, calendar] {
                 panel->setVisible(!panel->isVisible());
                 if (panel->isVisible()) {
                     panel->raise();
                     calendar->setFocus();
                 }
             });
             auto* escape = new EscapeClosesPanel(panel, button);
             qApp->installEventFilter(escape);
             window->show();
             QApplication::processEvents();
             ui::press(button);
             QApplication::processEvents();
             return Opened{calendar, [box] { return box->text(); }};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QWidget>();
        new QHBoxLayout(window.get());
        window->resize(500, 400);
        const Opened opened = c.open(window.get());
        ASSERT_NE(opened.calendar, nullptr);
        ASSERT_TRUE(opened.calendar->isVisible());
        QWidget* keys = QApplication::focusWidget();
        ASSERT_TRUE(keys && opened.calendar->isAncestorOf(keys)) << "the calendar has the keys";
        const QDate before = opened.calendar->selectedDate();
        const QString held = opened.value();

        for (const char digit : {'2', '0'})
            QTest::keyClick(keys, digit);
        const QLabel* typed = typedDateLabel(opened.calendar);
        ASSERT_NE(typed, nullptr) << "the typed date is shown";
        const QString shown = drawnText(typed);
        EXPECT_TRUE(shown.contains("20")) << shown.toStdString();
        EXPECT_FALSE(shown.contains('<') || shown.contains('>')) << "markup shown: " << shown.toStdString();

        // The clerk stops to think: nothing is taken meanwhile.
        QTest::qWait(1800);
        EXPECT_EQ(opened.calendar->selectedDate(), before) << "a pause took the typed date";
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : keys, Qt::Key_Escape);
        QTest::qWait(100);
        EXPECT_EQ(opened.value(), held) << "the box keeps its date";
        EXPECT_EQ(opened.calendar->selectedDate(), before) << "the calendar took the typed date after Esc";
        EXPECT_EQ(typedDateLabel(opened.calendar), nullptr);
        // Opened again, it shows no date typed before.
        if (!opened.calendar->isVisible()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QApplication::processEvents();
            if (opened.calendar->isVisible()) {
                EXPECT_EQ(typedDateLabel(opened.calendar), nullptr) << "the typed date came back";
            }
        }
    }
}

TEST(CalendarTyping, EnterTakesTheTypedDate)
{
    QWidget window;
    new QHBoxLayout(&window);
    auto* box = new QDateTimeEdit(QDate(2026, 12, 17), &window);
    box->setDisplayFormat("yyyy-MM-dd");
    box->setCalendarPopup(true);
    window.layout()->addWidget(box);
    window.resize(400, 300);
    window.show();
    box->setFocus();
    QApplication::processEvents();
    QTest::keyClick(box, Qt::Key_F4);
    QApplication::processEvents();
    QWidget* keys = QApplication::focusWidget();
    ASSERT_TRUE(keys && box->calendarWidget()->isAncestorOf(keys));
    const QDate start = box->date();
    for (const char digit : {'2', '0'})
        QTest::keyClick(keys, digit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    // Where the short form begins with the day, 20 typed is the 20th.
    if (QLocale().dateFormat(QLocale::ShortFormat).startsWith('d'))
        EXPECT_EQ(box->date(), QDate(2026, 12, 20));
    else
        EXPECT_NE(box->date(), start);
    EXPECT_FALSE(box->calendarWidget()->isVisible()) << "Enter closed the calendar";
}

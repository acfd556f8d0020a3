/*
 * Keeps a state for each day of one month and turns mouse and keyboard input on the day labels
 * into signals. setMonth comes first: it fixes the label of day 1, from which labelOf and dayAt
 * convert both ways, and resets states and cursor. Until then the month has 0 days and keys go to
 * the base class. Mouse events reach the calendar through an event filter on the labels, keys
 * through keyPressEvent, and both end in actOn, where the choosing mode decides between toggling a
 * day and reporting it.
 */
#include "operation/day_calendar.h"
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

namespace operation {

// Sorts its own copy, so the order given doesn't matter, and skips duplicates: 8, 3, 4, 3 becomes
// 3, 3, 4, 8, where the second 3 is passed over, 4 extends the run and 8 opens a new one.
QList<QPair<int, int>> runsOf(QList<int> days)
{
    std::sort(days.begin(), days.end());
    QList<QPair<int, int>> runs;
    for (int d : days) {
        if (!runs.isEmpty() && runs.last().second + 1 == d)
            runs.last().second = d;
        else if (runs.isEmpty() || runs.last().second != d)
            runs << qMakePair(d, d);
    }
    return runs;
}

namespace {
const QColor kChosen(192, 192, 255);
}

DayCalendar::DayCalendar(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(1);
    const char* const heads[7] = {"日", "一", "二", "三", "四", "五", "六"};
    for (int c = 0; c < 7; ++c) {
        auto* head = new QLabel(heads[c], this);
        head->setAlignment(Qt::AlignCenter);
        head->setAutoFillBackground(true);
        QPalette p = head->palette();
        p.setColor(QPalette::Window, QColor(192, 255, 255));
        p.setColor(QPalette::WindowText, c == 0 || c == 6 ? QColor(255, 0, 0) : QColor(128, 128, 255));
        head->setPalette(p);
        grid->addWidget(head, 0, c);
    }
    for (int i = 0; i < 42; ++i) {
        auto* l = new QLabel(this);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        l->setMinimumSize(28, 20);
        // The labels receive the mouse events, so the calendar has to watch them.
        l->installEventFilter(this);
        grid->addWidget(l, 1 + i / 7, i % 7);
        m_labels[i] = l;
    }
}

void DayCalendar::setMonth(int year, int month)
{
    m_year = year;
    m_month = month;
    // Sunday 1 .. Saturday 7.
    const int w = QDate(year, month, 1).dayOfWeek() % 7 + 1;
    // Qt counts Monday 1 to Sunday 7. A month starting on Wednesday gives w = 4 and first label 3;
    // one starting on Sunday gives 0.
    m_firstLabel = w - 1;
    m_states = QList<DayState>(daysInMonth(), DayState::Free);
    m_cursor = 0;
    for (int i = 0; i < 42; ++i) {
        const int d = dayAt(i);
        m_labels[i]->setText(d ? QString::number(d) : QString());
        m_labels[i]->setEnabled(d != 0);
        // paint reaches only labels that carry a day, so those left blank lose an earlier month's
        // colour here.
        m_labels[i]->setBackgroundRole(QPalette::Base);
    }
    for (int d = 1; d <= daysInMonth(); ++d)
        paint(d);
    showCursor();
}

int DayCalendar::daysInMonth() const { return m_year ? QDate(m_year, m_month, 1).daysInMonth() : 0; }

int DayCalendar::labelOf(int day) const { return day >= 1 && day <= daysInMonth() ? m_firstLabel + day - 1 : -1; }

int DayCalendar::dayAt(int label) const
{
    const int d = label - m_firstLabel + 1;
    return d >= 1 && d <= daysInMonth() ? d : 0;
}

void DayCalendar::setDayState(int day, DayState s)
{
    if (day < 1 || day > m_states.size())
        return;
    m_states[day - 1] = s;
    paint(day);
}

DayCalendar::DayState DayCalendar::dayState(int day) const
{
    return day >= 1 && day <= m_states.size() ? m_states[day - 1] : DayState::Free;
}

void DayCalendar::setAllFree()
{
    for (int d = 1; d <= m_states.size(); ++d)
        setDayState(d, DayState::Free);
}

QList<int> DayCalendar::chosenDays() const
{
    QList<int> out;
    for (int d = 1; d <= m_states.size(); ++d)
        if (m_states[d - 1] == DayState::Chosen)
            out << d;
    return out;
}

// The day must lie in the month, as neither index is checked here.
void DayCalendar::paint(int day)
{
    QLabel* l = m_labels[labelOf(day)];
    switch (m_states[day - 1]) {
    case DayState::Free:
        l->setBackgroundRole(QPalette::Base);
        break;
    case DayState::Taken:
        l->setBackgroundRole(QPalette::Button);
        break;
    case DayState::Chosen: {
        QPalette p = l->palette();
        // The colour is stored under the Window role, which the other two states don't use, so
        // changing the role is enough to hide it.
        p.setColor(QPalette::Window, kChosen);
        l->setPalette(p);
        l->setBackgroundRole(QPalette::Window);
        break;
    }
    }
}

// A taken day stays as it is, without a signal. choiceChanged comes only from here, not from
// setDayState or setAllFree.
void DayCalendar::actOn(int day)
{
    if (m_choosing) {
        const DayState s = dayState(day);
        if (s != DayState::Taken) {
            setDayState(day, s == DayState::Chosen ? DayState::Free : DayState::Chosen);
            emit choiceChanged();
        }
        return;
    }
    emit dayPicked(day);
}

bool DayCalendar::eventFilter(QObject* o, QEvent* e)
{
    const auto at = std::find(m_labels.begin(), m_labels.end(), o);
    if (at == m_labels.end())
        return QWidget::eventFilter(o, e);
    const int day = dayAt(int(at - m_labels.begin()));
    if (day == 0)
        return false;
    // The cursor follows the press in both modes, and the event still goes on to the label.
    if (e->type() == QEvent::MouseButtonPress)
        moveCursorTo(day);
    if ((m_choosing && e->type() == QEvent::MouseButtonDblClick) || (!m_choosing && e->type() == QEvent::MouseButtonRelease)) {
        actOn(day);
        return true;
    }
    return false;
}

void DayCalendar::keyPressEvent(QKeyEvent* e)
{
    const int days = daysInMonth();
    if (days == 0 || e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QWidget::keyPressEvent(e);
        return;
    }
    // Without a cursor the keys count from day 1, so a first Right goes to day 2.
    const int at = m_cursor ? m_cursor : 1;
    switch (e->key()) {
    case Qt::Key_Left: moveCursorTo(std::max(1, at - 1)); break;
    case Qt::Key_Right: moveCursorTo(std::min(days, at + 1)); break;
    // A week's step that would leave the month is dropped, not shortened: in a month of 31 days,
    // Down on 25 stays there.
    case Qt::Key_Up: moveCursorTo(at > 7 ? at - 7 : at); break;
    case Qt::Key_Down: moveCursorTo(at + 7 <= days ? at + 7 : at); break;
    case Qt::Key_Home: moveCursorTo(1); break;
    case Qt::Key_End: moveCursorTo(days); break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        moveCursorTo(at);
        actOn(at);
        break;
    default: QWidget::keyPressEvent(e); return;
    }
    e->accept();
}

// On first focus the cursor starts at the earliest chosen day, or day 1; later it stays where it
// was.
void DayCalendar::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    if (m_cursor == 0 && daysInMonth() > 0) {
        const QList<int> chosen = chosenDays();
        m_cursor = chosen.isEmpty() ? 1 : chosen.first();
    }
    showCursor();
}

// The focus is already gone here, so showCursor takes the frame away.
void DayCalendar::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    showCursor();
}

void DayCalendar::moveCursorTo(int day)
{
    m_cursor = day >= 1 && day <= daysInMonth() ? day : 0;
    showCursor();
}

// The day the keys are on is framed while the calendar has the focus.
void DayCalendar::showCursor()
{
    // All labels are gone through, which also clears the frame from the day the cursor left.
    for (int i = 0; i < 42; ++i) {
        const bool framed = hasFocus() && m_cursor != 0 && i == labelOf(m_cursor);
        m_labels[i]->setLineWidth(framed ? 2 : 1);
        m_labels[i]->setFrameStyle(framed ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
        m_labels[i]->update();
    }
}

}

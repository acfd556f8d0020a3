#pragma once
// The month laid out on 42 day labels in six week rows, Sunday first: day d of a month whose
// first day falls on weekday w (1 Sunday .. 7 Saturday) stands on label d + w - 2. Each day is
// free, chosen or taken; the running-plan panel chooses days by double click, the record panel
// picks one day by click. By the keys the calendar is one stop: the arrows move a framed day
// (a week up and down), Space or Enter on it does what the mouse does there.
#include <QDate>
#include <QList>
#include <QPair>
#include <QWidget>
#include <array>

class QLabel;

namespace operation {

// Runs of consecutive days, in order: days 3, 4 and 8 give (3, 4) and (8, 8).
QList<QPair<int, int>> runsOf(QList<int> days);

class DayCalendar : public QWidget {
    Q_OBJECT
public:
    enum class DayState { Free, Chosen, Taken };

    explicit DayCalendar(QWidget* parent = nullptr);

    // Lays out the month; every day free.
    void setMonth(int year, int month);
    int year() const { return m_year; }
    int month() const { return m_month; }
    int daysInMonth() const;
    // The label a day stands on, and the day a label shows (0: none).
    int labelOf(int day) const;
    int dayAt(int label) const;
    QLabel* label(int index) const { return m_labels[index]; }

    void setDayState(int day, DayState s);
    DayState dayState(int day) const;
    void setAllFree();
    QList<int> chosenDays() const;
    // Double clicks choose and free days (taken days stay); otherwise a click picks one day.
    void setChoosing(bool choosing) { m_choosing = choosing; }
    // The day the keys are on (0: none yet).
    int cursorDay() const { return m_cursor; }

signals:
    void dayPicked(int day);            // a click on a day (not in choosing mode)
    void choiceChanged();               // a double click chose or freed a day

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void paint(int day);
    // What a double click (choosing) or a click (picking) does on the day.
    void actOn(int day);
    void moveCursorTo(int day);
    void showCursor();
    int m_year = 0;
    int m_month = 0;
    int m_firstLabel = 0;
    bool m_choosing = true;
    int m_cursor = 0;
    std::array<QLabel*, 42> m_labels{};
    QList<DayState> m_states;   // by day - 1
};

}

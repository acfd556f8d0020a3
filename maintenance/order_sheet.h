#pragma once
// The paper-like order sheet of the order window: ruled lines painted from the sheet's table,
// its captions and the fourteen boxes placed from it, the equipment pick list and the date
// calendar; and the printout of the sheet as it stands, drawn from the same table.
#include "maintenance/order_sheet_layout.h"
#include "platform/control_array.h"
#include <QDate>
#include <QLabel>
#include <QWidget>

class QCalendarWidget;
class QListWidget;
class QToolButton;
class Printer;

class OrderSheet : public QWidget {
    Q_OBJECT
public:
    explicit OrderSheet(QWidget* parent = nullptr);

    // The box of an index (ordersheet::BoxIndex): a QLineEdit, or a QPlainTextEdit for the
    // several-line boxes.
    QWidget* box(int index) const { return m_boxes.value(index); }
    QString text(int index) const;
    void setText(int index, const QString& text);
    void setLocked(int index, bool locked);
    bool isLocked(int index) const;
    ControlArray<QLabel> captions;

    QToolButton* pickButton;         // drops the equipment list down
    QListWidget* equipmentList;      // "code name" entries
    QCalendarWidget* calendar;       // the days of the window's month

    // Offers only the days of the month in the calendar.
    void setMonth(const QDate& anyDay);
    // Opens the calendar at a box: below it (维保日期) or above it (the bottom row).
    void openCalendar(int index);
    // Prints the sheet as shown, unsaved edits included, at its designed place on the page.
    void print(Printer& printer) const;

signals:
    void boxClicked(int index);
    // A day picked for the box the calendar was opened for.
    void dateClicked(int index, const QDate& day);

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    int px(double twips) const;
    void placeInCell(QLabel* label, const ordersheet::Cell& cell);
    QHash<int, QWidget*> m_boxes;
    int m_calendarFor = -1;
};

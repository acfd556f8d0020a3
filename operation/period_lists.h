#pragma once
// Pieces the running-plan and running-record windows share: the 部门, 年份 and 月份 lists above
// the grid, the grid's day headers, and the two-digit hour and minute boxes of their panels.
#include <QDate>
#include <QList>
#include <QStringList>

class FlexGrid;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace operation {

struct PeriodLists {
    explicit PeriodLists(QWidget* parent);
    QComboBox* department = nullptr;   // 部门: the login department or nothing
    QComboBox* year = nullptr;         // 年份: last, this and next year
    QComboBox* period = nullptr;       // 月份: 全年, 一季度 .. 四季度
    QHBoxLayout* row = nullptr;        // the three with their labels

    // Fills the lists: no department chosen, this year, this quarter.
    void load();
    int shownYear() const;
    int fromMonth() const;
    int toMonth() const;
    QStringList months() const;
    QList<QDate> days() const;
};

// Header rows 0 to 2 of the day columns from `firstCol` on: "3月", the weekday ("日", 1..6),
// the day; 270 twips wide, centred.
void layOutDayHeaders(FlexGrid* grid, int firstCol, const QList<QDate>& days);

// An hour or minute box: two characters, "00" at first; what is typed replaces what it shows.
QLineEdit* timeBox(QWidget* parent);
// "7" becomes "07"; a text that is no number stays as it is.
QString twoDigits(const QString& t);

}

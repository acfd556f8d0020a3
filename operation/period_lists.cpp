/*
 * Turns the choices in a row of department, year and period lists into a span of months and days,
 * and offers small widgets and text helpers for the same windows. The constructor creates the
 * lists, and load() has to run before the year means anything, because shownYear() reads the shown
 * text. fromMonth() and toMonth() derive the span from the period's position, and months() and
 * days() build on them. The header and two-digit helpers hold no state of their own.
 */
#include "operation/period_lists.h"
#include "operation/equipment_chooser.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/whole_amount.h"
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace operation {

PeriodLists::PeriodLists(QWidget* parent)
{
    department = new QComboBox(parent);
    year = new QComboBox(parent);
    period = new QComboBox(parent);
    period->addItems({"全年", "一季度", "二季度", "三季度", "四季度"});
    row = new QHBoxLayout;
    row->addWidget(new QLabel("部门", parent));
    row->addWidget(department, 1);
    row->addWidget(new QLabel("年份", parent));
    row->addWidget(year);
    row->addWidget(new QLabel("月份", parent));
    row->addWidget(period);
    row->addStretch(1);
}

void PeriodLists::load()
{
    const QDate today = Clock::today();
    fillDepartmentList(department);
    year->clear();
    for (int y = today.year() - 1; y <= today.year() + 1; ++y)
        year->addItem(QString::number(y));
    // The list starts with last year, so index 1 is this year.
    year->setCurrentIndex(1);
    // Index 0 is the whole year, so quarters count from 1: August gives (8 - 1) / 3 + 1 = 3, the
    // third quarter.
    period->setCurrentIndex((today.month() - 1) / 3 + 1);
}

int PeriodLists::shownYear() const { return year->currentText().toInt(); }

int PeriodLists::fromMonth() const
{
    const int q = period->currentIndex();
    // Index 3 gives months 7 to 9 with toMonth(). No selection (-1) counts as the whole year.
    return q <= 0 ? 1 : 3 * q - 2;
}

int PeriodLists::toMonth() const
{
    const int q = period->currentIndex();
    return q <= 0 ? 12 : 3 * q;
}

QStringList PeriodLists::months() const
{
    QStringList out;
    for (int m = fromMonth(); m <= toMonth(); ++m)
        out << QString::number(m);
    return out;
}

QList<QDate> PeriodLists::days() const
{
    const int y = shownYear();
    QList<QDate> out;
    // The year test ends a span reaching December: the next day is 1 January, whose month would
    // pass the month test again. An empty year list gives year 0, an invalid date and no days.
    for (QDate d(y, fromMonth(), 1); d.isValid() && d.year() == y && d.month() <= toMonth(); d = d.addDays(1))
        out << d;
    return out;
}

void layOutDayHeaders(FlexGrid* grid, int firstCol, const QList<QDate>& days)
{
    static const QString weekdays[7] = {"1", "2", "3", "4", "5", "6", "日"};   // Monday first, as QDate counts
    for (int i = 0; i < days.size(); ++i) {
        const int c = firstCol + i;
        grid->setTextMatrix(0, c, QString::number(days[i].month()) + "月");
        grid->setTextMatrix(1, c, weekdays[days[i].dayOfWeek() - 1]);
        grid->setTextMatrix(2, c, QString::number(days[i].day()));
        grid->setColWidth(c, 270);
        grid->setFixedAlignment(c, flexAlignCenterCenter);
        grid->setColAlignment(c, flexAlignCenterCenter);
    }
}

namespace {
// Two characters, always full: typing replaces what the box shows. The text is selected when
// the box takes the focus and on a click into it; a key typed into a full box without a
// selection starts the box again.
class TwoDigitBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* e) override
    {
        QLineEdit::focusInEvent(e);
        selectAll();
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // The base class places the cursor and drops the selection, so selecting comes after it.
        QLineEdit::mousePressEvent(e);
        if (e->button() == Qt::LeftButton)
            selectAll();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        const QString typed = e->text();
        // A full box would refuse another character. Backspace and other unprintable keys are left
        // to edit normally.
        if (!typed.isEmpty() && typed.at(0).isPrint() && !hasSelectedText() && text().size() >= maxLength())
            selectAll();
        QLineEdit::keyPressEvent(e);
    }
};
}

QLineEdit* timeBox(QWidget* parent)
{
    auto* b = new TwoDigitBox("00", parent);
    b->setMaxLength(2);
    b->setAlignment(Qt::AlignCenter);
    b->setFixedWidth(32);
    holdToWholeNumber(b);
    return b;
}

QString twoDigits(const QString& t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    // Two is a minimum width, so "123" stays "123"; empty and negative texts come back unchanged.
    return ok && n >= 0 ? QString("%1").arg(n, 2, 10, QLatin1Char('0')) : t;
}

}

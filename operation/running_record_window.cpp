/*
 * Colours one department's equipment states over a year or a quarter. A new year or period
 * rebuilds the columns, informs the entry panel and then refills; a new department, or a save in
 * the panel, only refills. fill() reads the database and leaves the states in m_cells and the
 * equipment codes in m_rowEquipment, both in grid row order. The grid asks for each cell's colour
 * through a callback, so these lists must change together with its rows.
 */
#include "operation/running_record_window.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "operation/equipment_chooser.h"
#include "operation/period_lists.h"
#include "operation/record_entry_panel.h"
#include "operation/record_paint.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace operation;

REGISTER_MENU_WINDOW_HOURGLASS("运行记录", RunningRecordWindow);

namespace {
const char* const kStateNames[4] = {"停机", "运行", "故障但运行", "故障待修"};
}

RunningRecordWindow::RunningRecordWindow()
{
    setObjectName("frm设备运行记录");
    setWindowTitle("设备运行记录");
    auto* outer = new QVBoxLayout(this);
    m_lists = std::make_unique<PeriodLists>(this);
    departmentBox = m_lists->department;
    yearBox = m_lists->year;
    periodBox = m_lists->period;
    outer->addLayout(m_lists->row);

    recordGrid = new FlexGrid(this);
    outer->addWidget(recordGrid, 1);

    auto* bar = new QHBoxLayout;
    legend = new QWidget(this);
    auto* legendRow = new QHBoxLayout(legend);
    legendRow->addWidget(new QLabel("图例：", legend));
    for (int s = 0; s < 4; ++s) {
        auto* swatch = new QLabel(legend);
        swatch->setFixedSize(24, 14);
        swatch->setAutoFillBackground(true);
        QPalette p = swatch->palette();
        p.setColor(QPalette::Window, stateColor(s));
        swatch->setPalette(p);
        swatch->setFrameShape(QFrame::Box);
        legendRow->addWidget(swatch);
        legendRow->addWidget(new QLabel(kStateNames[s], legend));
    }
    detailButton = new QPushButton("详细记录", this);
    bar->addWidget(detailButton);
    bar->addWidget(legend);
    bar->addStretch(1);
    exitButton = new QPushButton("退出", this);
    bar->addWidget(exitButton);
    outer->addLayout(bar);

    // The cells' colours come from the states kept beside the grid.
    for (int state = 0; state < 4; ++state)
        m_colors[state] = stateColor(state);
    // The states lie row after row, m_dayCount to a row: with 90 days, row 4, column 6 is entry 1
    // * 90 + 2 = 92. Header rows give a negative index and so no colour. The column test is needed
    // besides, since column 3 of row 4 would give 89, the last day of the row above.
    recordGrid->setCellLookSource([this](int row, int col) {
        const qsizetype i = qsizetype(row - FirstDataRow) * m_dayCount + (col - FirstDayCol);
        const int state = col >= FirstDayCol && i >= 0 && i < m_cells.size() ? m_cells[i] : -1;
        return FlexGrid::CellLook{state >= 0 ? m_colors[state] : QColor(), {}};
    });
    // Kept out of the layout, so it floats over the grid and has to be placed by hand on opening
    // and on every resize.
    entryPanel = new RecordEntryPanel(this, [this](int state) { return stateColor(state); });
    entryPanel->hide();

    connect(departmentBox, &QComboBox::activated, this, [this](int index) {
        m_dept = departmentBox->itemText(index).section(' ', 0, 0);
        fill();
        entryPanel->hide();
        updateActions();
    });
    connect(yearBox, &QComboBox::activated, this, &RunningRecordWindow::periodChanged);
    connect(periodBox, &QComboBox::activated, this, &RunningRecordWindow::periodChanged);
    connect(detailButton, &QPushButton::clicked, this, [this] {
        entryPanel->open(markedEquipment(), entryMonth());
        entryPanel->move(std::max(0, (width() - entryPanel->width()) / 2), std::max(0, (height() - entryPanel->height()) / 2));
    });
    connect(entryPanel, &RecordEntryPanel::closedAfterSaving, this, &RunningRecordWindow::fill);
    connect(exitButton, &QPushButton::clicked, this, &Form::Unload);
    updateActions();
}

// Defined here because destroying m_lists needs the complete PeriodLists, which the header only
// declares.
RunningRecordWindow::~RunningRecordWindow() = default;

// A current cell alone is not enough: its whole row must be selected. A header row gives a
// negative index, for which value() returns an empty code.
QString RunningRecordWindow::markedEquipment() const
{
    const QModelIndex current = recordGrid->currentIndex();
    if (!current.isValid() || !recordGrid->selectionModel()->isRowSelected(current.row(), current.parent()))
        return {};
    return m_rowEquipment.value(recordGrid->Row() - FirstDataRow);
}

// With days running from 1 April, column 34 is entry 30, which is 1 May, and gives 5.
int RunningRecordWindow::entryMonth() const
{
    const QList<QDate> days = periodDays();
    const int at = recordGrid->Col() - FirstDayCol;
    if (recordGrid->currentIndex().isValid() && at >= 0 && at < days.size())
        return days[at].month();
    const QDate today = Clock::today();
    return today.year() == m_lists->shownYear() ? today.month() : 0;
}

void RunningRecordWindow::updateActions()
{
    detailButton->setEnabled(!m_dept.isEmpty());
}

void RunningRecordWindow::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    if (entryPanel)
        entryPanel->move(std::max(0, (width() - entryPanel->width()) / 2), std::max(0, (height() - entryPanel->height()) / 2));
}

// layOut() comes first: fill() takes the row length of m_cells from the same days, and the columns
// must match it.
void RunningRecordWindow::periodChanged()
{
    layOut();
    entryPanel->setPeriod(m_lists->shownYear(), m_lists->months());
    fill();
}

QColor RunningRecordWindow::stateColor(int state) const
{
    switch (state) {
    case Running: return QColor(0, 255, 0);
    case FaultyRunning: return QColor(255, 192, 128);
    case OutOfOrder: return QColor(255, 0, 0);
    default: return palette().color(QPalette::Base);
    }
}

// The lists are loaded first because periodChanged() reads the year and months from them.
void RunningRecordWindow::Form_Load()
{
    m_lists->load();
    entryPanel->equipment->load();
    periodChanged();
}

int RunningRecordWindow::fromMonth() const { return m_lists->fromMonth(); }
int RunningRecordWindow::toMonth() const { return m_lists->toMonth(); }
QList<QDate> RunningRecordWindow::periodDays() const { return m_lists->days(); }

void RunningRecordWindow::layOut()
{
    const QList<QDate> days = periodDays();
    recordGrid->setRedraw(false);
    recordGrid->setRows(FirstDataRow);
    recordGrid->setCols(FirstDayCol + days.size());
    recordGrid->setFixedRows(FirstDataRow);
    recordGrid->setFixedCols(FirstDayCol);
    const char* const titles[3] = {"序", "设备", "时间"};
    const int widths[4] = {300, 2500, 700, 500};
    const char* const rowTitles[3] = {"月份", "星期", "日期"};
    for (int c = 0; c < FirstDayCol; ++c) {
        // The first three columns repeat one title in all three header rows, so that merging joins
        // them into one tall cell; the fourth has a title per row and stays unmerged.
        for (int r = 0; r < FirstDataRow; ++r)
            recordGrid->setTextMatrix(r, c, c < 3 ? QString(titles[c]) : QString(rowTitles[r]));
        recordGrid->setColWidth(c, widths[c]);
        recordGrid->setFixedAlignment(c, flexAlignCenterCenter);
        recordGrid->setMergeCol(c, c < 3);
    }
    layOutDayHeaders(recordGrid, FirstDayCol, days);
    recordGrid->setMergeRow(0, true);
    recordGrid->setMergeCells(true);
    recordGrid->setRedraw(true);
}

// Works in two passes, so that the row count is known before the grid grows. With 90 days and two
// pieces of equipment of 2 and 3 time rows, the grid gets 3 + 5 = 8 rows and m_cells needs 5 * 90
// = 450 entries; the second piece begins at row 5, entry 180.
void RunningRecordWindow::fill()
{
    if (m_dept.isEmpty())
        return;
    WaitCursor wait;
    const QList<QDate> days = periodDays();
    const int year = yearBox->currentText().toInt();
    // Read once, so that every piece of equipment is painted up to the same moment.
    const QDateTime now = Clock::now();
    recordGrid->setRedraw(false);
    recordGrid->setRows(FirstDataRow);
    m_cells.clear();
    m_rowEquipment.clear();
    m_dayCount = int(days.size());
    try {
        const QList<EquipmentName> equipment = plannedEquipment(gConn, m_dept, year, fromMonth(), toMonth());
        // Each piece's time rows and states first, then the grid's rows at once.
        QList<QStringList> timesOf;
        timesOf.reserve(equipment.size());
        int rows = 0;
        for (const EquipmentName& e : equipment) {
            const QList<RunRecord> records = periodStates(gConn, e.code, year, fromMonth(), toMonth());
            timesOf << timeRows(records);
            // The records are read for the period's months only, so the state carried into the
            // first day is asked for separately. An empty day list has no first(), hence the test.
            const int initial = days.isEmpty() ? int(Stopped) : stateBefore(gConn, e.code, days.first());
            m_cells += paintStates(days, timesOf.last(), initial, records, now);
            rows += int(timesOf.last().size());
        }
        recordGrid->setRows(FirstDataRow + rows);
        int row = FirstDataRow;
        for (int n = 0; n < equipment.size(); ++n) {
            const QString number = QString::number(n + 1), name = equipment[n].code + " " + equipment[n].name;
            for (const QString& time : timesOf[n]) {
                const QString* cells[3] = {&number, &name, &time};
                recordGrid->setRowTexts(row++, cells, 3);
                m_rowEquipment << equipment[n].code;
            }
        }
    } catch (const DbError& e) {
        // A failure may come after some states were added but before their rows exist; all three
        // are emptied so that no colour or code is left without its row.
        recordGrid->setRows(FirstDataRow);
        m_cells.clear();
        m_rowEquipment.clear();
        reportDbError(e);
    }
    recordGrid->setRedraw(true);
}

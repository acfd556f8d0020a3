/*
 * Shows a department's running plans as a grid, one line per equipment and time slot and one
 * column per day of the period, and lets the user delete a run of days. A change of period lays
 * out the columns again, hands the months to the panel and then fills the lines; a change of
 * department only refills. m_lines runs parallel to the grid's data rows and holds each cell's
 * mark, from which runs are found, selected and deleted. The editor holds the mode and the
 * selected run, and the buttons follow from it. After the panel stores runs, the grid is read
 * again and the selection is put back.
 */
#include "operation/running_plan_window.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "operation/equipment_chooser.h"
#include "operation/period_lists.h"
#include "operation/plan_panel.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace operation;

REGISTER_MENU_WINDOW_HOURGLASS("运行计划管理", RunningPlanWindow);

namespace {
// The 计划 column as laid out, in twips; it widens to its contents.
constexpr int kPlanWidth = 2500;

// The plan mark: a green tick on white, or on blue when its run is selected.
const QPixmap& markPicture(bool selected)
{
    static const auto draw = [](bool sel) {
        QPixmap p(19, sel ? 16 : 14);
        p.fill(sel ? QColor(0, 0, 255) : QColor(Qt::white));
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 160, 0), 2.5));
        const int mid = p.height() / 2;
        painter.drawPolyline(QPolygon({QPoint(4, mid), QPoint(8, mid + 4), QPoint(15, mid - 4)}));
        return p;
    };
    // Drawn once, at the first call: a QPixmap needs the running application, so these cannot be
    // built at file scope.
    static const QPixmap plain = draw(false), onBlue = draw(true);
    return selected ? onBlue : plain;
}
}

RunningPlanWindow::RunningPlanWindow()
{
    setObjectName("frm设备运行计划");
    setWindowTitle("设备运行计划");
    auto* outer = new QVBoxLayout(this);
    m_lists = std::make_unique<PeriodLists>(this);
    departmentBox = m_lists->department;
    yearBox = m_lists->year;
    periodBox = m_lists->period;
    outer->addLayout(m_lists->row);

    planGrid = new FlexGrid(this);
    // A chosen run shows by its marks alone: the grid highlights the cell clicked, not its row.
    planGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    outer->addWidget(planGrid, 1);

    auto* bar = new QHBoxLayout;
    addButton = new QPushButton("新增", this);
    deleteButton = new QPushButton("删除", this);
    exitButton = new QPushButton("退出", this);
    bar->addWidget(addButton);
    bar->addWidget(deleteButton);
    bar->addStretch(1);
    bar->addWidget(exitButton);
    outer->addLayout(bar);

    panel = new PlanPanel(this);
    panel->hide();

    connect(departmentBox, &QComboBox::activated, this, [this](int index) {
        // The item text starts with the department's code; the part before the first blank is what
        // the plans are queried by.
        m_dept = departmentBox->itemText(index).section(' ', 0, 0);
        fill();
        panel->hide();
    });
    connect(yearBox, &QComboBox::activated, this, &RunningPlanWindow::periodChanged);
    connect(periodBox, &QComboBox::activated, this, &RunningPlanWindow::periodChanged);
    connect(planGrid, &FlexGrid::Click, this, [this] { selectRunAt(planGrid->MouseRow(), planGrid->MouseCol()); });
    // The keys move the current cell: the run under it is the one 删除 takes.
    connect(planGrid, &FlexGrid::RowColChange, this, [this] {
        // The current cell can also move when the program changes the rows; without the focus such
        // a move selects nothing.
        if (planGrid->hasFocus())
            selectRunAt(planGrid->Row(), planGrid->Col());
    });
    connect(addButton, &QPushButton::clicked, this, [this] {
        panel->open();
        panel->move((width() - panel->width()) / 2, std::max(0, (height() - panel->height()) / 2));
    });
    connect(deleteButton, &QPushButton::clicked, this, &RunningPlanWindow::deleteSelectedRun);
    connect(exitButton, &QPushButton::clicked, this, &Form::Unload);
    connect(panel, &PlanPanel::runsSaved, this, &RunningPlanWindow::markSaved);

    m_editor.onChange([this] { updateActions(); });
    updateActions();
}

RunningPlanWindow::~RunningPlanWindow() = default;

void RunningPlanWindow::updateActions()
{
    const Mode mode = m_editor.mode();
    addButton->setEnabled(mode != Mode::NoDepartment);
    deleteButton->setEnabled(mode == Mode::RunSelected);
}

// The lists come first, because periodChanged() takes days and months from them. No department is
// needed yet: fill() returns at once without one.
void RunningPlanWindow::Form_Load()
{
    m_lists->load();
    panel->equipment->load();
    periodChanged();
}

void RunningPlanWindow::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    if (panel)
        panel->move(std::max(0, (width() - panel->width()) / 2), std::max(0, (height() - panel->height()) / 2));
    // A resize may arrive before layOut() has made the columns, when column 2 cannot be measured
    // yet.
    if (planGrid && planGrid->Cols() > ControlCol)
        fitPlanColumn();
}

void RunningPlanWindow::fitPlanColumn()
{
    // No wider than a text column is shown, so that the days stay in view; a content wider
    // still is cut and shows whole on hover.
    const int fit = std::min(planGrid->textFitWidth(2, FirstDataRow), planGrid->textColumnLimit());
    // With a limit of 6000, a content needing 1800 gives 2500, one needing 4000 gives 4000 and one
    // needing 9000 gives 6000.
    const int width = std::max(kPlanWidth, fit);
    if (planGrid->ColWidth(2) != width)
        planGrid->setColWidth(2, width);
}

int RunningPlanWindow::year() const { return m_lists->shownYear(); }
int RunningPlanWindow::fromMonth() const { return m_lists->fromMonth(); }
int RunningPlanWindow::toMonth() const { return m_lists->toMonth(); }

// The order matters: fill() places its marks by the day columns layOut() sets up from m_days.
void RunningPlanWindow::periodChanged()
{
    layOut();
    panel->setPeriod(year(), m_lists->months());
    fill();
}

void RunningPlanWindow::layOut()
{
    m_days = m_lists->days();
    // Dropped together with the data rows below, since row r of the grid stands for m_lines[r -
    // FirstDataRow].
    m_lines.clear();
    planGrid->setRedraw(false);
    planGrid->setRows(FirstDataRow);
    planGrid->setCols(FirstDayCol + m_days.size());
    planGrid->setFixedRows(FirstDataRow);
    planGrid->setFixedCols(ControlCol);
    const char* const titles[4] = {"序", "设备", "计划", "时段"};
    const int widths[4] = {300, 2500, kPlanWidth, 1480};
    for (int c = 0; c < ControlCol; ++c) {
        // The title is repeated in each header row so that column merging joins the equal cells
        // into one tall title. The same merging joins the number and equipment cells of successive
        // lines of one equipment.
        for (int r = 0; r < FirstDataRow; ++r)
            planGrid->setTextMatrix(r, c, titles[c]);
        planGrid->setColWidth(c, widths[c]);
        planGrid->setFixedAlignment(c, flexAlignCenterCenter);
        planGrid->setColAlignment(c, c == 0 ? flexAlignCenterCenter : flexAlignLeftCenter);
        planGrid->setMergeCol(c, true);
    }
    const char* const rowTitles[3] = {"月份", "星期", "日期"};
    for (int r = 0; r < FirstDataRow; ++r)
        planGrid->setTextMatrix(r, ControlCol, rowTitles[r]);
    planGrid->setColWidth(ControlCol, 1080);
    planGrid->setFixedAlignment(ControlCol, flexAlignCenterCenter);
    planGrid->setColAlignment(ControlCol, flexAlignCenterCenter);
    layOutDayHeaders(planGrid, FirstDayCol, m_days);
    planGrid->setMergeRow(0, true);
    planGrid->setMergeCells(true);
    planGrid->setRedraw(true);
    // Resets the selection too: its columns are positions in the former period and would point at
    // other days now.
    m_editor.setState(m_dept.isEmpty() ? Mode::NoDepartment : Mode::Shown, {});
}

// Relies on m_days being consecutive, so the distance from the first day is the index: with a
// period from 1 July, 5 August is 35 days on and gives FirstDayCol + 35. An impossible date or one
// outside the period gives -1.
int RunningPlanWindow::dayColumn(int month, int day) const
{
    if (!QDate::isValid(year(), month, day) || m_days.isEmpty())
        return -1;
    const qint64 i = m_days.first().daysTo(QDate(year(), month, day));
    return i >= 0 && i < m_days.size() ? FirstDayCol + int(i) : -1;
}

// Any cell outside the day area counts as NoMark, headers included, so callers can pass a clicked
// position or a neighbouring column unchecked.
RunningPlanWindow::Mark RunningPlanWindow::markAt(int row, int col) const
{
    const int i = row - FirstDataRow, d = col - FirstDayCol;
    if (i < 0 || i >= m_lines.size() || d < 0 || d >= m_lines[i].marks.size())
        return NoMark;
    return Mark(m_lines[i].marks[d]);
}

// Changes the mark and its picture together so they cannot drift apart. Unlike markAt() it checks
// no range: the cell must lie in the day area of an existing line.
void RunningPlanWindow::setMark(int row, int col, Mark m)
{
    m_lines[row - FirstDataRow].marks[col - FirstDayCol] = m;
    planGrid->setCellPicture(row, col, m == NoMark ? QPixmap() : markPicture(m == Selected));
}

// Adds the grid row and its m_lines entry in one go, which keeps the two in step. The marks start
// empty, one for each day, whatever the line passed in held.
int RunningPlanWindow::appendLine(const Line& line, int number)
{
    const int row = planGrid->Rows();
    planGrid->setRows(row + 1);
    m_lines << line;
    m_lines.last().marks = QVector<qint8>(m_days.size(), NoMark);
    planGrid->setTextMatrix(row, 0, QString::number(number));
    planGrid->setTextMatrix(row, 1, line.equipmentText);
    planGrid->setTextMatrix(row, 2, line.slot.content);
    planGrid->setTextMatrix(row, 3, slotTimeText(line.slot.start, line.slot.end));
    planGrid->setTextMatrix(row, ControlCol, line.slot.control);
    return row;
}

void RunningPlanWindow::fill()
{
    if (m_dept.isEmpty())
        return;
    WaitCursor wait;
    m_lines.clear();
    planGrid->setRedraw(false);
    planGrid->setRows(FirstDataRow);
    try {
        const QList<PlanLine> plans = departmentPlans(gConn, m_dept, year(), fromMonth(), toMonth());
        const QFontMetrics fm(planGrid->font());
        int number = 0;
        QString lastEquipment, lastSlot;
        for (const PlanLine& p : plans) {
            const QString slotKey = p.slot.start + "|" + p.slot.end + " " + p.slot.content;
            // Only neighbouring plans are compared, so plans of one equipment and slot must come
            // one after another to share a line.
            if (p.equipment != lastEquipment || slotKey != lastSlot) {
                const bool newEquipment = p.equipment != lastEquipment;
                // Counts equipment, not lines: two slots of the same equipment both carry its
                // number.
                number += newEquipment ? 1 : 0;
                const int row = appendLine({p.equipment, p.equipment + " " + p.equipmentName, p.slot, {}}, number);
                // Rows grow to show their text and never shrink.
                if (newEquipment) {
                    const int w = planGrid->textWidthTwips(planGrid->TextMatrix(row, 1)) + 90;
                    // The integer division gives the extra rows: a text 6000 wide in a column of
                    // 2500 gives 6000 / 2500 + 1 = 3 header-row heights.
                    if (w > planGrid->ColWidth(1))
                        planGrid->setRowHeight(row, (w / planGrid->ColWidth(1) + 1) * planGrid->RowHeight(0));
                } else {
                    const int lines = int(p.slot.content.count('\n')) + 1;
                    const int h = planGrid->pixelsToTwips(lines * fm.lineSpacing()) + 90;
                    if (h > planGrid->RowHeight(row))
                        planGrid->setRowHeight(row, h);
                }
                lastEquipment = p.equipment;
                lastSlot = slotKey;
            }
            // The plan belongs to the line appended last, whether just now or for an earlier plan
            // of the same slot.
            const int row = planGrid->Rows() - 1;
            const int first = dayColumn(p.month, p.firstDay);
            // Days 5 to 9 mark five columns from the first. A start outside the period gives -1
            // and marks nothing, and the last grid column bounds the rest.
            for (int c = first; first >= 0 && c <= first + p.lastDay - p.firstDay && c < planGrid->Cols(); ++c)
                setMark(row, c, Planned);
        }
    } catch (const DbError& e) {
        // A failure midway empties the lines already added, so that a partial list is not taken
        // for the whole plan.
        m_lines.clear();
        planGrid->setRows(FirstDataRow);
        reportDbError(e);
    }
    planGrid->setRedraw(true);
    fitPlanColumn();
    m_editor.setState(Mode::Shown, {});
}

void RunningPlanWindow::clearSelection()
{
    const Selection s = m_editor.record();
    // Row 0 is a header, so it stands for no selection. Only cells still Selected go back to
    // Planned; a cell whose mark was removed stays empty.
    if (s.row)
        for (int c = s.first; c <= s.last; ++c)
            if (markAt(s.row, c) == Selected)
                setMark(s.row, c, Planned);
    m_editor.setState(Mode::Shown, {});
}

void RunningPlanWindow::selectRunAt(int row, int col)
{
    const Mark mark = markAt(row, col);
    // A click reaches this both as a click and as a move of the current cell; the second call
    // finds the run selected and leaves it.
    if (mark == Selected)
        return;
    if (mark == NoMark) {
        clearSelection();
        return;
    }
    clearSelection();
    // The run: the marked cells of the month either side of the one clicked.
    const QString month = planGrid->TextMatrix(0, col);
    // The month's header text bounds the run, because deletion works within one month: of a plan
    // from 30 July to 2 August, a click on the 31st takes only 30 and 31 July. Stored runs that
    // touch, say 1 to 5 and 6 to 10, are taken as one.
    const auto inRun = [&](int c) {
        return c >= FirstDayCol && c < planGrid->Cols() && markAt(row, c) != NoMark && planGrid->TextMatrix(0, c) == month;
    };
    int first = col, last = col;
    while (inRun(first - 1))
        --first;
    while (inRun(last + 1))
        ++last;
    for (int c = first; c <= last; ++c)
        setMark(row, c, Selected);
    m_editor.setState(Mode::RunSelected, {row, first, last});
}

void RunningPlanWindow::deleteSelectedRun()
{
    const Selection s = m_editor.record();
    if (m_editor.mode() != Mode::RunSelected)
        return;
    // A reference into m_lines, which fill() clears: it must not be used after the grid is read
    // again.
    const Line& line = m_lines[s.row - FirstDataRow];
    const auto tm = [this](int r, int c) { return planGrid->TextMatrix(r, c); };
    const QString question = "是否要删除\n[" + tm(s.row, 1) + "]设备的“" + tm(s.row, 3) + "”时段的\n从 " + tm(0, s.first) +
                             tm(2, s.first) + " 日到 " + tm(0, s.last) + tm(2, s.last) + " 的运行计划?";
    if (MsgBox(question, vbYesNo) != vbYes)
        return;
    const QDate first = m_days[s.first - FirstDayCol], last = m_days[s.last - FirstDayCol];
    SaveOutcome outcome = SaveOutcome::Gone;
    try {
        // The month of the first day serves for both ends, since selectRunAt() never lets a run
        // cross into another month.
        outcome = deletePlanRuns(gConn, line.equipment, line.slot.id, year(), first.month(), first.day(), last.day());
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    if (outcome == SaveOutcome::Gone) {
        MsgBox("时段信息被删除，无法删除本记录\n请重新刷新运行计划！");
        return;
    }
    if (outcome == SaveOutcome::RunGone) {
        MsgBox("这段运行计划已被其他用户删除，已重新读入。", vbInformation);
        fill();
        return;
    }
    if (outcome == SaveOutcome::ChangedElsewhere) {
        MsgBox("这段运行计划刚被其他用户修改过，已重新读入，请核对后再修改。", vbInformation);
        fill();
        return;
    }
    // The marks are removed in place without reading again; the line itself stays, even if empty,
    // until the next fill().
    for (int c = s.first; c <= s.last; ++c)
        setMark(s.row, c, NoMark);
    m_editor.setState(Mode::Shown, {});
    MsgBox("删除完成");
}

void RunningPlanWindow::markSaved()
{
    // The runs are stored: the grid is read again, so that a new line takes its place and its
    // number among the others as the list gives them. What the user was looking at stays: the
    // part scrolled to and the run selected.
    const bool selected = m_editor.mode() == Mode::RunSelected;
    // Selection and scroll position are copied before fill(), which resets the one and can move
    // the other.
    const Selection s = m_editor.record();
    QStringList selectedLine;
    // Starts at column 1, leaving out the number: a line stored for new equipment further up
    // shifts the numbers below it, while equipment, content and time still identify the line.
    for (int c = 1; selected && c < ControlCol; ++c)
        selectedLine << planGrid->TextMatrix(s.row, c);
    const int top = planGrid->verticalScrollBar()->value(), left = planGrid->horizontalScrollBar()->value();
    fill();
    planGrid->verticalScrollBar()->setValue(top);
    planGrid->horizontalScrollBar()->setValue(left);
    for (int row = FirstDataRow; selected && row < planGrid->Rows(); ++row) {
        QStringList line;
        for (int c = 1; c < ControlCol; ++c)
            line << planGrid->TextMatrix(row, c);
        if (line != selectedLine)
            continue;
        // If any day of the former run is no longer planned, nothing is selected again, so 删除
        // cannot be aimed at days without a plan.
        for (int c = s.first; c <= s.last; ++c)
            if (markAt(row, c) == NoMark)
                return;
        for (int c = s.first; c <= s.last; ++c)
            setMark(row, c, Selected);
        m_editor.setState(Mode::RunSelected, {row, s.first, s.last});
        return;
    }
}

// The plan window's line grid, approval grid and line-entry frame.
#include "app/db_errors.h"
#include "app/money.h"
#include "maintenance/plan_grid.h"
#include "maintenance/plan_window.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace maintenance;

void PlanWindow::layOutYearly() { layOutYearlyGrid(lineGrid); }

void PlanWindow::layOutMonthly() { layOutMonthlyGrid(lineGrid, true); }

// For a monthly plan the month is cut from the period's text: in 2024年3月 the part after 年 is 3月,
// which monthOfText turns into a number. A yearly plan, or no plan at all, has no month of its
// own, so the month box decides, its index 0 being month 1.
int PlanWindow::monthOfPlan() const
{
    const std::optional<Plan>& p = m_editor.record().plan;
    if (p && !p->yearly)
        return monthOfText(p->period.mid(p->period.indexOf("年") + 1));
    return entryMonthBox->currentIndex() + 1;
}

// Shows the lines of the plan in the editor's record, so a caller that changes the plan must put
// it there first. The grid is cut to its heading rows before the read, which leaves it empty
// without a plan or after a failed read.
void PlanWindow::fillLines()
{
    const std::optional<Plan>& p = m_editor.record().plan;
    lineGrid->setRows(lineGrid->FixedRows());
    if (!p)
        return;
    try {
        m_lines = shownLinesOf(gConn, *p);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    if (p->yearly)
        fillYearlyGrid(lineGrid, m_lines);
    else
        fillMonthlyGrid(lineGrid, m_lines, true);
}

// Only the heading row stays for a plan not yet submitted, and the database isn't asked for its
// steps.
void PlanWindow::fillApprovals()
{
    const std::optional<Plan>& p = m_editor.record().plan;
    approvalGrid->setRows(1);
    if (!p || p->status() == PlanStatus::NotSubmitted)
        return;
    try {
        fillApprovalGrid(approvalGrid, approvalStepsOf(gConn, p->number), true);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

// Puts the line into a copy of the record, so the plan and its created flag are kept while mode
// and line change together.
void PlanWindow::showLine(Mode mode, const PlanLine& line)
{
    Shown s = m_editor.record();
    s.line = line;
    m_editor.show(mode, s);
    equipmentBox->setText(line.equipment.isEmpty() ? QString() : line.equipment + " " + line.equipmentName);
    // A month that can't be read gives 0 and leaves the box alone, as index -1 would empty it.
    if (const int m = monthOfText(line.month))
        entryMonthBox->setCurrentIndex(m - 1);
}

// Finds the row by the line's id as text in the grid: a yearly plan has one id column per month, a
// monthly plan has column 4. An id of 0 stands for an unsaved line and marks nothing.
void PlanWindow::markLine(const PlanLine& line)
{
    const std::optional<Plan>& p = m_editor.record().plan;
    if (!p || line.id == 0)
        return;
    const int col = p->yearly ? kYearlyIdCol0 + monthOfText(line.month) : 4;
    for (int row = lineGrid->FixedRows(); row < lineGrid->Rows(); ++row)
        if (lineGrid->TextMatrix(row, col) == QString::number(line.id)) {
            lineGrid->setRow(row);
            // In the yearly grid month 3 has columns 6 and 7, and the first of the pair becomes
            // current.
            lineGrid->setCol(p->yearly ? 2 * monthOfText(line.month) : 2);
        }
}

void PlanWindow::startAdding()
{
    const std::optional<Plan>& p = m_editor.record().plan;
    if (!p)
        return;
    PlanLine l;
    l.plan = p->number;
    l.cost = 0.0;
    // The box is set first because the new line takes its month from the box's text.
    if (!p->yearly)
        entryMonthBox->setCurrentIndex(monthOfPlan() - 1);
    l.month = entryMonthBox->currentText();
    showLine(Mode::Adding, l);
}

void PlanWindow::lineCellClicked()
{
    const std::optional<Plan>& p = m_editor.record().plan;
    const int row = lineGrid->Row();
    if (!p || row < lineGrid->FixedRows() || row >= lineGrid->Rows())
        return;
    // A cell without an id converts to 0, which no stored line carries, so the search then comes
    // back empty.
    const auto lineById = [this](qint64 id) -> std::optional<PlanLine> {
        for (const PlanLine& l : m_lines)
            if (l.id == id)
                return l;
        return std::nullopt;
    };
    // Each row is a whole line here, so the column clicked doesn't matter.
    if (!p->yearly) {
        if (const auto l = lineById(lineGrid->TextMatrix(row, 4).toLongLong()))
            showLine(Mode::Editing, *l);
        return;
    }
    const int col = lineGrid->Col();
    // Columns 2 to 25 are the twelve month pairs. Halving gives the month: 2 and 3 are January, 24
    // and 25 December.
    if (col < 2 || col > 25)
        return;
    const int m = col / 2;
    if (const auto l = lineById(lineGrid->TextMatrix(row, kYearlyIdCol0 + m).toLongLong())) {
        showLine(Mode::Editing, *l);
        return;
    }
    // An empty month of the equipment: its line is added there.
    PlanLine l;
    l.plan = p->number;
    l.equipment = lineGrid->TextMatrix(row, kYearlyCodeCol);
    // Column 1 holds code and name with a space between. Everything after the first space is
    // taken, so a name that has spaces itself stays whole.
    l.equipmentName = lineGrid->TextMatrix(row, 1).section(' ', 1);
    l.month = QString("%1月").arg(m);
    l.cost = 0.0;
    showLine(Mode::Adding, l);
}

// The one button starts adding or cancels it. Cancelling shows the line of the grid's current cell
// again, if there is one.
void PlanWindow::toggleAdd()
{
    if (m_editor.mode() != Mode::Adding) {
        startAdding();
        return;
    }
    if (lineGrid->Rows() > lineGrid->FixedRows())
        lineCellClicked();
    // In a yearly plan the current cell may be an empty month, for which lineCellClicked enters
    // Adding once more. The mode is therefore set here as well, or cancelling would have no
    // effect.
    if (m_editor.mode() == Mode::Adding)
        m_editor.setMode(Mode::Editing);
}

void PlanWindow::saveLine()
{
    // A copy, not a reference: the setState calls below replace the record while the plan's number
    // is still needed.
    const std::optional<Plan> p = m_editor.record().plan;
    if (!p || m_editor.held().line.equipment.isEmpty() || !m_editor.accept())
        return;
    PlanLine l = m_editor.edited().line;
    l.plan = p->number;
    // The stored line the save changes, as this desk read it.
    std::optional<PlanLine> asRead;
    if (m_editor.mode() != Mode::Adding)
        asRead = m_editor.record().line;
    try {
        if (m_editor.mode() == Mode::Adding) {
            l.id = 0;
            // A yearly line takes the month chosen in the box, a monthly one the month of its
            // plan, whatever the box shows.
            l.month = p->yearly ? entryMonthBox->currentText() : PlanPeriod{2000, monthOfPlan()}.monthText();
            if (p->yearly) {
                // In a yearly plan a line for the same equipment and month is replaced only after
                // a yes. Taking over its id makes the save change that line instead of adding a
                // second, and the line just read becomes the state to compare with.
                if (const std::optional<PlanLine> old = lineOf(gConn, p->number, l.equipment, l.month)) {
                    if (MsgBox(equipmentBox->text() + " 的 " + l.month + "计划已经存在，是否要替换？", vbYesNo) != vbYes)
                        return;
                    l.id = old->id;
                    asRead = old;
                }
            }
        }
        const Outcome outcome = maintenance::saveLine(gConn, l, asRead);
        if (outcome == Outcome::CostRefused) {
            // What the editor let through: a stored amount with parts of a cent, or one below zero.
            MsgBox(Money::refusal("预算", l.cost.toDouble() < 0 ? Money::Fault::BelowZero : Money::Fault::Decimals));
            return;
        }
        if (outcome == Outcome::BudgetRefused) {
            MsgBox("计划的预算额（各项预算之和）超过了金额的上限（整数部分最多 13 位），这一项没有保存");
            return;
        }
        if (lineChangedElsewhere(outcome, l.id))
            return;
        // The plan was submitted in the meantime, so it's picked again to show its present status.
        if (outcome == Outcome::Refused) {
            MsgBox("该计划已经提交了审批，不能修改", vbOKOnly);
            repickPlan(p->number);
            return;
        }
        // The record gets the plan with its new budget before fillLines runs, since fillLines
        // reads the plan from there.
        Shown s = m_editor.record();
        s.plan = reloadPlan(p->number);
        s.line = l;
        m_editor.setState(Mode::Editing, s);
        fillLines();
        // The saved line's cell becomes the current one, so the next 确定 edits that line.
        for (const PlanLine& stored : m_lines)
            if (stored.id == l.id) {
                // The line goes to the entry frame as read back from the database, not as it was
                // typed.
                markLine(stored);
                showLine(Mode::Editing, stored);
            }
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

// Works on the line as recorded, not on text typed since. After a deletion the recorded id is 0,
// so a second call ends at the first check.
void PlanWindow::deleteShownLine()
{
    const std::optional<Plan> p = m_editor.record().plan;
    const PlanLine l = m_editor.record().line;
    if (!p || l.id == 0)
        return;
    const bool yes = MsgBox("是否要删除" + equipmentBox->text() + "的" + l.month + "份的维保计划?", vbYesNo) == vbYes;
    // After the question the keys are on the lines, never on the button that deletes.
    lineGrid->setFocus(Qt::OtherFocusReason);
    if (!yes)
        return;
    try {
        const Outcome outcome = deleteLine(gConn, p->number, l);
        if (outcome == Outcome::Refused) {
            MsgBox("该计划已经提交了审批，不能修改", vbOKOnly);
            return;
        }
        if (outcome == Outcome::BudgetRefused) {
            MsgBox("计划的预算额（各项预算之和）超过了金额的上限（整数部分最多 13 位），这一项没有删除");
            return;
        }
        if (lineChangedElsewhere(outcome, l.id))
            return;
        // The mode stays as it was; the fields keep the deleted line's text, which no longer
        // stands for a stored line (确定 and 删除 wait for a line picked or 添加).
        Shown s = m_editor.record();
        s.plan = reloadPlan(p->number);
        s.line.id = 0;
        m_editor.setState(Mode::Editing, s);
        fillLines();
        MsgBox("删除完成", vbOKOnly);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

// Returns true when it has dealt with the outcome, and the caller must then stop. Other outcomes
// are left to the caller. A plan must be shown, and a DbError from the reload passes to the
// caller's catch.
bool PlanWindow::lineChangedElsewhere(Outcome outcome, qint64 lineId)
{
    if (outcome != Outcome::ChangedElsewhere && outcome != Outcome::Gone)
        return false;
    MsgBox(outcome == Outcome::Gone ? "这一项养护计划已被其他用户删除。"
                                    : "这一项养护计划刚被其他用户保存过，已重新读入，请核对后再修改。",
           vbInformation);
    // The plan's lines and budget as now stored; the line, if still there, in the entry frame.
    Shown s = m_editor.record();
    s.plan = reloadPlan(s.plan->number);
    m_editor.setState(m_editor.mode(), s);
    fillLines();
    for (const PlanLine& stored : m_lines)
        if (stored.id == lineId) {
            markLine(stored);
            showLine(Mode::Editing, stored);
            return true;
        }
    // The line is no longer among those read, so the entry frame turns to a new one.
    startAdding();
    return true;
}

// Gives nothing when the plan is no longer stored, and the list's row is then left as it was. Plan
// i stands on grid row i + 1, below the heading.
std::optional<Plan> PlanWindow::reloadPlan(const QString& number)
{
    const std::optional<Plan> p = planByNumber(gConn, number);
    for (int i = 0; i < m_plans.size(); ++i)
        if (p && m_plans[i].number == number) {
            m_plans[i] = *p;
            planList->setTextMatrix(i + 1, 2, amountText(p->budget));
            planList->setTextMatrix(i + 1, 3, statusText(p->status()));
        }
    return p;
}

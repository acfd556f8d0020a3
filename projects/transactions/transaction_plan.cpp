/*
 * Lets the user edit an open project's payment plan in a grid and stores it only when it fits the
 * budget. Showing a plan fills the shared state (project, way, key), which adding, checking,
 * saving and removing lines then read. A new line lives as the grid's pending row, apart from the
 * stored lines, until it is saved. Before amounts are added up or checked, the open cell editor
 * has to be committed, so that the last typing counts. After a save, or when the plan was changed
 * elsewhere, a signal tells the owner.
 */
#include "projects/transactions/transaction_plan.h"
#include "widgets/money_box.h"
#include "app/db_errors.h"
#include "app/money.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "projects/project_frame.h"
#include "services/account_picker.h"
#include "widgets/box_look.h"
#include "widgets/department_picker.h"
#include "widgets/twips.h"
#include "widgets/text_parts.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace transactions {

namespace {
// These follow the order of the column list given to LineGrid in the constructor. Column 0 is the
// 序 and column 4 the hidden id, so a column put in between moves these numbers too.
constexpr int colDate = 1, colCondition = 2, colAmount = 3;
}

namespace {
// Used by both saving and removing. kNoDay below is also compared as a whole in collect(), so its
// %1 must still be unfilled when it comes back from the grid.
const QString kPlanChanged = QStringLiteral("这个工程的付款计划刚被其他用户保存过，已重新读入，请核对后再修改。");
// A date cell that holds no day; the row is put in as the line is checked.
const QString kNoDay = QStringLiteral("第%1行的付款日期不是有效的日期！");

// The new line's amount proposed in its cell alone: the other cells keep what was typed, a date
// that is no day too, for the save to tell.
void proposeAmount(FlexGrid* grid, int row, const QString& amount) { grid->setTextMatrix(row, colAmount, amount); }
// A new line shows its 序 from the start, as the rows' messages count it ("第2行数据不完整").
void numberNewLine(FlexGrid* grid, int row) { grid->setTextMatrix(row, 0, QString::number(row)); }
}

// Opens the picker first and then moves it to the left of the button, at the top of its pane. With
// the button at 500, a gap of 2 and a picker 300 wide, x is 198; with the button at 250 it would
// be -52 and is held at 0.
void openDepartmentsBeside(DepartmentPicker* picker, QPushButton* button, QLineEdit* box)
{
    picker->openUnder(button, box);
    QWidget* pane = picker->parentWidget();
    if (!picker->isVisible() || !pane)
        return;
    // move() counts from the picker's parent, while the button may sit deeper in other widgets, so
    // its left edge is taken through screen coordinates.
    const int buttonLeft = pane->mapFromGlobal(button->mapToGlobal(QPoint(0, 0))).x();
    picker->move(qMax(0, buttonLeft - widgets::px(picker, 30) - picker->width()), 0);
}

PlanFrame::PlanFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("planFrame"));
    setFrameShape(QFrame::Box);
    backButton = new QPushButton(QStringLiteral("返回合同信息"), this);
    accountBox = new QLineEdit(this);
    lookReadOnly(accountBox);
    accountButton = new QPushButton(QStringLiteral("…"), this);
    accountButton->setFixedWidth(28);
    planGrid = new FlexGrid(this);
    planGrid->setObjectName(QStringLiteral("planGrid"));
    m_lines = new LineGrid<PlanLine>(
        planGrid, {
                      {.header = "序", .width = 450, .align = flexAlignCenterCenter},
                      {.header = "日期", .width = 1500, .align = flexAlignCenterCenter,
                       .text = [](const PlanLine& l) { return gridedit::dateText(l.date); },
                       .kind = CellKind::Date, .read = [](PlanLine& l, const QString& t) { l.date = gridedit::parseDate(t); },
                       .invalid = kNoDay},
                      {.header = "支付条件", .width = 3600, .align = flexAlignCenterCenter,
                       .text = [](const PlanLine& l) { return l.condition; }, .kind = CellKind::Text,
                       .read = [](PlanLine& l, const QString& t) { l.condition = t; }, .table = "零星工程付款计划表",
                       .column = "付款条件"},
                      {.header = "支付金额", .width = 1500, .align = flexAlignCenterCenter,
                       .text = [](const PlanLine& l) {
                           // The stored digits are shown first, then the cents. A stored line of
                           // zero still shows its zero, but a new line without an amount stays
                           // blank, which collect() reads as no amount given.
                           return !l.amountText.isEmpty() ? l.amountText : l.amountCents || l.id ? vb::centsText(l.amountCents) : QString();
                       },
                       .read = [](PlanLine& l, const QString& t) {
                           l.amountCents = Money::cents(t).value_or(0);
                           // Without this the cell would go on showing the old stored digits
                           // instead of the cents just typed.
                           l.amountText.clear();
                       },
                       .amount = AmountKind::Money},
                      {.header = "", .width = 0, .text = [](const PlanLine& l) { return l.id ? QString::number(l.id) : QString(); }},
                  });
    cellTextBox = new QLineEdit;
    cellTextBox->setObjectName(QStringLiteral("planCell"));
    cellDateBox = new QLineEdit;
    cellDateBox->setObjectName(QStringLiteral("planDateCell"));
    m_lines->setTextEditor(cellTextBox);
    m_lines->setDateEditor(cellDateBox);
    newLineButton = new QPushButton(QStringLiteral("新计划"), this);
    saveButton = new QPushButton(QStringLiteral("保存"), this);
    removeButton = new QPushButton(QStringLiteral("删除计划"), this);

    // These boxes share a frame of their own so that updateActions() can hide them together for a
    // contract's plan.
    withoutContractRow = new QFrame(this);
    payableBox = new QLineEdit(withoutContractRow);
    lookReadOnly(payableBox);
    widenForAmounts(payableBox);
    handlingDeptBox = new QLineEdit(withoutContractRow);
    lookReadOnly(handlingDeptBox);
    handlingDeptButton = new QPushButton(QStringLiteral("…"), withoutContractRow);
    handlingDeptButton->setFixedWidth(28);
    auto* row = new QHBoxLayout(withoutContractRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("应付金额"), withoutContractRow));
    row->addWidget(payableBox);
    row->addWidget(new QLabel(QStringLiteral("处理部门"), withoutContractRow));
    row->addWidget(handlingDeptBox, 1);
    row->addWidget(handlingDeptButton);

    auto* accountRow = new QHBoxLayout;
    accountRow->addWidget(new QLabel(QStringLiteral("支付对应科目"), this));
    accountRow->addWidget(accountBox, 1);
    accountRow->addWidget(accountButton);
    accountRow->addStretch(1);
    accountRow->addWidget(backButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {newLineButton, saveButton, removeButton})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("付款计划"), this));
    layout->addWidget(withoutContractRow);
    layout->addLayout(accountRow);
    layout->addWidget(planGrid, 1);
    layout->addLayout(buttons);

    // Both pickers are children of the frame's parent, not of the frame, so the frame's edges do
    // not clip them.
    accountPicker = new AccountBrowser(parent);
    deptPicker = new DepartmentPicker(parent);
    connect(accountButton, &QPushButton::clicked, this, [this] {
        // The box holds code and name with a blank between them: "1001 现金" opens the browser on
        // "1001" and "现金". A pick is written back in the same form, and save() stores the box's
        // text.
        const QString t = accountBox->text().trimmed();
        accountPicker->open(accountButton, widgets::beforeBlank(t), widgets::afterBlank(t));
    });
    connect(accountPicker, &AccountBrowser::picked, this,
            [this](const AccountPick& a) { accountBox->setText(a.code + ' ' + a.name); });
    connect(handlingDeptButton, &QPushButton::clicked, this, [this] {
        try {
            // The departments are read at each click; if that fails, the error is told and the
            // picker stays closed.
            deptPicker->load(gConn);
        } catch (const DbError& e) {
            reportDbError(e);
            return;
        }
        openDepartmentsBeside(deptPicker, handlingDeptButton, handlingDeptBox);
    });
    connect(planGrid, &FlexGrid::Click, this, &PlanFrame::cellClicked);
    // Enter moves the editor one cell to the right; in the amount it closes.
    connect(m_lines->kit()->textEditor(), &GridCellEditor::returnPressed, this, [this](int r, int c) {
        if (c < colAmount)
            m_lines->kit()->edit(r, c + 1);
    });
    connect(m_lines->kit()->dateEditor(), &GridCellEditor::returnPressed, this,
            [this](int r, int) { m_lines->kit()->edit(r, colCondition); });
    connect(newLineButton, &QPushButton::clicked, this, &PlanFrame::addLine);
    connect(saveButton, &QPushButton::clicked, this, &PlanFrame::save);
    connect(removeButton, &QPushButton::clicked, this, &PlanFrame::removeLine);
    updateActions();
}

// With load false the grid starts without stored lines. An exception from the reads here is not
// caught and goes on to the caller.
void PlanFrame::showPlan(Connection& c, const ProjectRecord& p, Way way, const QString& key, bool load, const Identity& user)
{
    m_state = {p, way, key, true};
    // An edit still open belongs to the plan shown before; it is dropped before the new lines come
    // in.
    m_lines->kit()->cancel();
    m_lines->setLines(load ? planLines(c, way == Way::Contract, key) : QList<PlanLine>{});
    payableBox->setText(p.budgetText);
    const QString account = p.account.trimmed();
    // The default for the department and category is only proposed in the box; it is stored when
    // the plan is saved.
    accountBox->setText(account.isEmpty() ? defaultAccount(c, p.dept, p.category) : account);
    handlingDeptBox->setText(p.handlingDept);
    // An urgent project still undecided gets its single line ready made, dated today and over the
    // whole budget, and the user's own department replaces the one just shown.
    if (way == Way::Urgent && p.contract == ContractWay::Undecided) {
        handlingDeptBox->setText((user.deptCode + ' ' + user.deptName).trimmed());
        // Id 0 marks a line not yet stored. The budget's text goes along with the whole cents, so
        // that digits beyond the cent are not lost.
        const PlanLine whole{0, Clock::today(), QStringLiteral("急修项目"), p.budgetWholeCents(), p.budgetText};
        m_lines->addPending(colDate, whole);
        m_lines->update(m_lines->pendingRow(), whole);
        numberNewLine(planGrid, m_lines->pendingRow());
    }
    updateActions();
}

void PlanFrame::updateActions()
{
    const bool urgent = m_state.way == Way::Urgent;
    withoutContractRow->setVisible(m_state.way != Way::Contract);
    backButton->setVisible(m_state.way == Way::Contract);
    // An urgent project's plan is its one line over the whole budget.
    newLineButton->setVisible(!urgent);
    removeButton->setVisible(!urgent);
    saveButton->setEnabled(m_state.shown);
}

void PlanFrame::cellClicked()
{
    const int row = planGrid->Row(), col = planGrid->Col();
    // An amount still being typed must be in its row before unplannedCents() adds the rows up.
    m_lines->kit()->commit();
    if (row < 1 || row >= planGrid->Rows())
        return;
    // Only the pending line gets a proposal, and it replaces whatever its amount cell held; a
    // stored line's amount opens as it stands.
    if (col == colAmount && m_lines->isPending(row)) {
        // The new line's amount is what the budget leaves; with no cent left it cannot be typed.
        const qint64 rest = unplannedCents();
        if (rest <= 0)
            return;
        proposeAmount(planGrid, row, vb::centsText(rest));
    }
    m_lines->kit()->edit(row, col);
}

// 新计划: a line for what the budget leaves unplanned; a new last line is used again.
void PlanFrame::addLine()
{
    m_lines->kit()->commit();
    const qint64 rest = unplannedCents();
    if (rest <= 0)
        return;
    const int row = m_lines->addPending(colDate);
    numberNewLine(planGrid, row);
    proposeAmount(planGrid, row, vb::centsText(rest));
    // The grid's current cell goes along with the editor, since removeLine() takes the current row
    // as the line to delete.
    planGrid->setRow(row);
    planGrid->setCol(colDate);
    m_lines->kit()->edit(row, colDate);
}

// The pending row is left out, so its own amount does not reduce what is proposed for it: a budget
// of 1000.00 with 600.00 on the other lines gives 400.00 whatever the new line holds. The result
// is below zero when the lines exceed the budget, so callers test for zero or less.
qint64 PlanFrame::unplannedCents() const
{
    // Worked out from the budget and the lines as stored, every digit of them, and rounded down:
    // a part of a cent left is never proposed.
    Units planned = 0;
    for (int r = 1; r < planGrid->Rows(); ++r)
        if (!m_lines->isPending(r))
            planned += m_lines->edited(r).amountUnits();
    return wholeCents(m_state.project.budgetUnits() - planned);
}

// Gathers the complete lines from top to bottom and stops at the first refusal, with refusedRow on
// that row. The list may then be partly filled, and after success refusedRow means nothing, so the
// returned refusal decides.
CellRefusal PlanFrame::collect(QList<PlanLine>* lines, int* refusedRow) const
{
    const int last = planGrid->Rows() - 1;
    for (int r = 1; r <= last; ++r) {
        *refusedRow = r;
        const bool hasDate = !planGrid->TextMatrix(r, colDate).trimmed().isEmpty();
        const bool hasAmount = !planGrid->TextMatrix(r, colAmount).trimmed().isEmpty();
        // A half-filled new line is told which cell is missing. With neither date nor amount it is
        // skipped, even if a condition was typed.
        if (r == last && m_lines->isPending(r)) {
            if (hasDate && !hasAmount)
                return {colAmount, QStringLiteral("请输入金额")};
            if (!hasDate && hasAmount)
                return {colDate, QStringLiteral("请输入付款日期")};
            if (!hasDate && !hasAmount)
                continue;
        }
        // The cell's own refusal comes before the check for completeness, so a date that cannot be
        // read is told as such. The grid does not know the row number, so it is put in here.
        if (const CellRefusal refused = m_lines->refusal(r); refused.refused())
            return {refused.col, refused.message == kNoDay ? kNoDay.arg(r) : refused.message};
        const PlanLine l = m_lines->edited(r);
        // This catches a stored line whose date or amount was emptied; with the date missing in
        // row 2 the text is "第2行数据不完整" and the date cell is named, even if the amount is missing
        // too.
        if (!l.date.isValid() || !hasAmount)
            return {l.date.isValid() ? colAmount : colDate, QStringLiteral("第%1行数据不完整").arg(r)};
        lines->append(l);
    }
    return {};
}

void PlanFrame::save()
{
    m_lines->kit()->commit();
    QList<PlanLine> lines;
    int row = -1;
    const CellRefusal refused = collect(&lines, &row);
    // Told, and the cell the refusal names opened.
    if (!m_lines->kit()->tell(row, refused))
        return;
    Units total = 0;
    for (const PlanLine& l : lines)
        total += l.amountUnits();
    // Compared in the finer units, not in cents: against a budget of 100.00 a total of 100.005 is
    // refused, while exactly 100.00 passes.
    if (total > m_state.project.budgetUnits()) {
        MsgBox(QStringLiteral("付款金额合计大于工程预算金额，请核对"));
        return;
    }
    if (accountBox->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请确定支付对应科目"));
        return;
    }
    // Carries the lines as edited and, last, the grid's own list of lines.
    PlanSave s{m_state.way == Way::Contract, m_state.key, accountBox->text().trimmed(), handlingDeptBox->text().trimmed(), lines,
               m_lines->lines()};
    PlanOutcome outcome = PlanOutcome::Saved;
    PaidFloor paid;
    try {
        outcome = savePlan(gConn, m_state.project, s, &paid);
    } catch (const DbError& e) {
        // The grid keeps what was typed, so the user can save again.
        reportDbError(e);
        return;
    }
    switch (outcome) {
    case PlanOutcome::Saved:
        // The editor is closed before the signal, because a directly connected slot runs inside
        // the emit and may fill the grid anew.
        m_lines->kit()->cancel();
        emit saved();
        return;
    case PlanOutcome::BeyondBudget:
        MsgBox(QStringLiteral("付款金额合计大于工程预算金额，请核对"));
        return;
    case PlanOutcome::AmountRefused:
        MsgBox(Money::refusal(QStringLiteral("支付金额"), Money::Fault::BelowZero));
        return;
    case PlanOutcome::BelowPaid:
        // The outcome names the line by its id; the user knows it by its row.
        MsgBox(QStringLiteral("第%1行的支付金额不能小于已付款金额：").arg(m_lines->rowOf(paid.lineId)) + vb::centsText(paid.paidCents));
        return;
    case PlanOutcome::ProjectMoved:
        MsgBox(QStringLiteral("这个项目的施工方式已在别处改变，付款计划没有保存。请重新打开项目。"));
        return;
    case PlanOutcome::LineGone:
        MsgBox(QStringLiteral("有付款计划已在别处删除，付款计划没有保存。请重新打开项目。"));
        return;
    case PlanOutcome::ChangedElsewhere:
        MsgBox(kPlanChanged);
        m_lines->kit()->cancel();
        // Emitted although the outcome is not Saved: the frame does not read the plan again here
        // itself and leaves that to whoever listens. The refusals above return without the signal
        // and keep the edits.
        emit saved();
        return;
    }
}

// 删除计划: a new line is only dropped; a stored one goes when nothing was paid on it.
void PlanFrame::removeLine()
{
    const int row = planGrid->Row();
    m_lines->kit()->cancel();
    // A pending line has no stored counterpart, so it goes without a question or a database call.
    if (m_lines->isPending(row)) {
        m_lines->dropPending();
        return;
    }
    const PlanLine* line = m_lines->lineAt(row);
    if (!line)
        return;
    const bool contractPlan = m_state.way == Way::Contract;
    try {
        // Asked before the confirmation, so that nobody confirms a removal that is then refused.
        // removePlanLine() can still answer Paid, as a payment may be booked while the question is
        // open.
        if (paymentCount(gConn, contractPlan, line->id) > 0) {
            MsgBox(QStringLiteral("这条付款计划已有付款记录，不能删除。"));
            return;
        }
        if (MsgBox(QStringLiteral("确定删除第%1行付款计划吗？").arg(row), vbYesNo | vbQuestion) != vbYes)
            return;
        const RemoveOutcome removed = removePlanLine(gConn, contractPlan, m_state.key, *line);
        if (removed == RemoveOutcome::Paid)
            MsgBox(QStringLiteral("这条付款计划已有付款记录，不能删除。"));
        else if (removed == RemoveOutcome::ChangedElsewhere)
            MsgBox(kPlanChanged);
        // Read again after a refusal as well as after a removal, so the grid shows the plan as
        // stored. This comes after the last use of line, which lineAt() took from the list
        // replaced here.
        m_lines->setLines(planLines(gConn, contractPlan, m_state.key));
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

}

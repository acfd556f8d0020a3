/*
 * Shows a project's receivables as an editable grid and saves them back. Loading fills two equal
 * lists: m_lines takes the edits, m_read stays as read. The grid is drawn from m_lines, and both
 * typed parties and ticks go there first. Saving hands over both lists so that changes by other
 * users can be noticed, and leaving the page compares them. Text still in the cell editor must be
 * committed before either step, or it would be missed.
 */
#include "projects/transactions/transaction_ledger_page.h"

#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "projects/transactions/transaction_records_project.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace transactions {

using namespace projects::records;

namespace {
// The order matches the headers, the widths and the cells array in fillGrid; ColCount sizes that
// array.
enum Col { ColNo, ColChannel, ColParty, ColApportioned, ColAmount, ColId, ColCount };
// A line without an amount shows a blank cell, which keeps it apart from an amount of zero.
QString amountText(const Receivable& l) { return l.cents ? vb::centsText(*l.cents) : QString(); }
}

LedgerPage::LedgerPage(QWidget* parent) : TransactionPage(parent)
{
    setObjectName("ledgerPage");
    auto* title = new QLabel("应收及应分摊台账");
    ledgerGrid = new FlexGrid;
    ledgerGrid->setObjectName("ledgerGrid");
    // The last column holds the line's id at width 0, so it is in the grid but not seen.
    setColumns(ledgerGrid, {"序", "资金渠道（费用）名称", "应收单位", "分摊", "应收金额", ""}, {450, 2600, 4200, 700, 1500, 0});
    ledgerGrid->setColAlignment(ColAmount, flexAlignRightCenter);
    ledgerGrid->setColWidensToTexts(ColAmount, true);
    ledgerGrid->setColAlignment(ColApportioned, flexAlignCenterCenter);
    partyEditor = new QLineEdit(ledgerGrid->viewport());
    partyEditor->setObjectName("partyEditor");
    m_partyCell = new GridCellEditor(ledgerGrid, partyEditor);
    limitToColumn(partyEditor, "零星工程应收应分摊台账", "对方单位", "应收单位");
    saveButton = new QPushButton("保存");
    totalsLabel = new QLabel;
    totalsLabel->setObjectName("ledgerTotals");

    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    top->addWidget(totalsLabel);
    top->addWidget(saveButton);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(ledgerGrid);

    connect(ledgerGrid, &FlexGrid::Click, this, [this] { cellClicked(); });
    // The cell shows the party as it is typed; Enter, Tab or leaving the cell puts it into its
    // line, Esc gives it up.
    new TypingInCell(m_partyCell, partyEditor, [this](int row, int) { return m_lines.value(row - 1).party; });
    connect(m_partyCell, &GridCellEditor::committed, this, [this](int row, int, const QString& t) {
        // Grid rows count from 1 because of the header, list entries from 0; the check drops a
        // commit whose row has no line.
        if (row >= 1 && row <= m_lines.size())
            m_lines[row - 1].party = t;
    });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    updateActions();
}

void LedgerPage::showProject(const CommandContext& context)
{
    // Only the address of the connection is kept, so it must outlive the page's use of it.
    m_conn = &context.conn;
    m_project = projectOf(context.project);
    m_userCode = context.user.userCode;
    load();
}

void LedgerPage::commandChosen(const CommandContext& context) { showProject(context); }

// Returns true when the page may be left. Ticking 分摊 twice brings m_lines back to m_read, so no
// question is asked then.
bool LedgerPage::mayLeave()
{
    m_partyCell->commit();
    if (m_lines == m_read)
        return true;
    if (MsgBox("应收台账的修改还没有保存，放弃修改吗？", vbYesNo | vbQuestion) != vbYes)
        return false;
    // Given up: the ledger shows what was read.
    m_lines = m_read;
    fillGrid();
    return true;
}

void LedgerPage::load()
{
    try {
        m_lines = receivables(*m_conn, m_project.number);
    } catch (const DbError& e) {
        // After a failed read both lists are empty: the lines of the project shown before must not
        // stay under the new one.
        m_lines.clear();
        m_read.clear();
        reportDbError(e);
    }
    m_read = m_lines;
    fillGrid();
}

void LedgerPage::fillGrid()
{
    // The editor belongs to a row that is about to be rewritten. Callers that want its text commit
    // before they fill.
    m_partyCell->cancel();
    // Drawn once, after all lines are in.
    ledgerGrid->setRedraw(false);
    ledgerGrid->setRows(1 + m_lines.size());
    for (int i = 0; i < m_lines.size(); ++i) {
        const Receivable& l = m_lines[i];
        const QString cells[ColCount] = {QString::number(i + 1), l.channel, l.party, l.apportioned ? "是" : "",
                                         amountText(l), l.id ? QString::number(l.id) : QString()};
        ledgerGrid->setRowTexts(i + 1, cells, ColCount);
    }
    ledgerGrid->setRedraw(true);
    const ReceivableTotals t = totals(m_lines);
    totalsLabel->setText(m_lines.isEmpty() ? QString()
                                           : "应收合计：" + vb::centsText(t.receivable) + "  其中分摊：" +
                                                 vb::centsText(t.apportioned));
    updateActions();
}

void LedgerPage::cellClicked()
{
    // The cell left by this click is stored first, since the tick below refills the grid and the
    // fill cancels an open editor.
    m_partyCell->commit();
    const int row = ledgerGrid->Row() - 1;
    if (row < 0 || row >= m_lines.size())
        return;
    if (ledgerGrid->Col() == ColParty) {
        m_partyCell->begin(row + 1, ColParty);
    } else if (ledgerGrid->Col() == ColApportioned) {
        m_lines[row].apportioned = !m_lines[row].apportioned;
        // A full fill is needed because the total of the apportioned lines changes with the tick.
        fillGrid();
        // The fill drops the current cell: the keys go on from the tick.
        ledgerGrid->setRow(row + 1);
        ledgerGrid->setCol(ColApportioned);
    }
}

void LedgerPage::save()
{
    m_partyCell->commit();
    if (m_lines.isEmpty() || !m_conn)
        return;
    LedgerOutcome outcome = LedgerOutcome::Saved;
    try {
        outcome = saveReceivables(*m_conn, m_project, m_read, m_lines);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, "应收台账未能保存。");
        // The edits stay in m_lines after an error or a refused amount, so the user can correct
        // them and save again.
        return;
    }
    if (outcome == LedgerOutcome::AmountRefused) {
        MsgBox("应收金额超出金额的范围（整数部分最多 13 位），应收台账没有保存。");
        return;
    }
    if (outcome == LedgerOutcome::ChangedElsewhere)
        MsgBox("这个工程的应收台账刚被其他用户保存过，已重新读入，请核对后再修改。");
    else if (outcome == LedgerOutcome::LineGone)
        MsgBox("这个工程的应收台账有一行已被其他用户删除，已重新读入，请核对后再修改。");
    // Reached after a save and after both conflicts: m_read must become what is stored now, or the
    // next save would compare with an outdated ledger.
    load();
}

void LedgerPage::updateActions() { saveButton->setEnabled(!m_lines.isEmpty()); }

}

REGISTER_TRANSACTION_COMMAND("应收及分摊到账处理", transactions::order::kReceivables, transactions::LedgerPage);

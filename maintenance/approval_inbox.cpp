/*
 * Lets an approver choose a pending maintenance plan and agree to it or reject it. fillInbox()
 * reads the pending steps into m_items and lists one entry for each in the same order, so a list
 * row is also an index into m_items. Clicks and keys lead to showItem(), which fills both grids
 * and puts the item into m_editor; updateActions() enables the verdict only while the marked entry
 * and the editor's record are the same step. decide() stores the verdict and empties the right
 * side, or has relistInbox() read the inbox again when the step can no longer be decided.
 */
#include "maintenance/approval_inbox.h"
#include "app/common.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "maintenance/plan_grid.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include <QGroupBox>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace maintenance;

REGISTER_MENU_WINDOW_HOURGLASS("保养计划审批", ApprovalInboxWindow);

ApprovalInboxWindow::ApprovalInboxWindow()
{
    setObjectName("frm设备设施养护计划审批");
    setWindowTitle("设备、设施养护计划审批");
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("待您审批的计划", this));
    inboxList = new QListWidget(this);
    inboxList->setFixedWidth(260);
    left->addWidget(inboxList, 1);
    outer->addLayout(left);

    auto* right = new QVBoxLayout;
    summaryLabel = new QLabel(this);
    right->addWidget(summaryLabel);
    planGrid = new FlexGrid(this);
    right->addWidget(planGrid, 1);
    decisionFrame = new QGroupBox("审批", this);
    // The captions above, the boxes and the verdicts below them on one line: Tab reaches the
    // opinion before the verdict.
    auto* frame = new QGridLayout(decisionFrame);
    frame->addWidget(new QLabel("审批意见（输入时，尽量用回车换行）", decisionFrame), 0, 0);
    opinionBox = new QPlainTextEdit(decisionFrame);
    frame->addWidget(opinionBox, 1, 0);
    frame->addWidget(new QLabel("其他人审批意见", decisionFrame), 0, 1);
    opinionsGrid = new FlexGrid(decisionFrame);
    frame->addWidget(opinionsGrid, 1, 1);
    frame->setColumnStretch(0, 2);
    frame->setColumnStretch(1, 3);
    auto* verdicts = new QVBoxLayout;
    agreeButton = new QPushButton("同意", decisionFrame);
    rejectButton = new QPushButton("不同意", decisionFrame);
    verdicts->addWidget(agreeButton);
    verdicts->addWidget(rejectButton);
    verdicts->addStretch(1);
    frame->addLayout(verdicts, 1, 2);
    decisionFrame->setFixedHeight(200);
    right->addWidget(decisionFrame);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    exitButton = new QPushButton("退出", this);
    bar->addWidget(exitButton);
    right->addLayout(bar);
    outer->addLayout(right, 1);

    // decide() gets the typed opinion through m_editor. It is not trimmed here, so decide() makes
    // its own test for a blank one.
    m_editor.fields().bind(opinionBox, &Shown::opinion,
                           {.label = "审批意见", .table = "设备养护计划审批", .column = "审批意见", .trimmed = false});
    m_editor.onChange([this] { updateActions(); });

    connect(inboxList, &QListWidget::itemClicked, this, [this] { showItem(inboxList->currentRow()); });
    // The keys choose as a click does: the arrows highlight the entry they reach, Space the one
    // they stand on; Enter chooses the entry they stand on (filling the list, or the list taking
    // the focus, makes an entry current without highlighting it).
    connect(inboxList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // item is null once the list is emptied, and the focus test keeps a change made by code
        // while the focus is elsewhere from loading a plan.
        if (item && item->isSelected() && inboxList->hasFocus())
            showItem(inboxList->row(item));
    });
    inboxList->installEventFilter(this);
    connect(inboxList, &QListWidget::itemSelectionChanged, this, [this] { updateActions(); });
    connect(agreeButton, &QPushButton::clicked, this, [this] { decide(true); });
    connect(rejectButton, &QPushButton::clicked, this, [this] { decide(false); });
    connect(exitButton, &QPushButton::clicked, this, &Form::Unload);
}

// The window filters the list's events, so these keys are seen before the list handles them. An
// arrow pressed on a marked entry is left to the list, whose currentItemChanged then shows the
// entry reached.
bool ApprovalInboxWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == inboxList && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Enter on the number pad carries KeypadModifier, which the test below masks out; with
        // Ctrl, Shift or Alt held the key is left to the list.
        const bool choose = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Space;
        const bool arrow = k->key() == Qt::Key_Up || k->key() == Qt::Key_Down;
        QListWidgetItem* item = inboxList->currentItem();
        // The entry the keys stand on is chosen by Enter and Space, and by the first arrow while
        // it is not highlighted (with one entry the arrows have nowhere else to go).
        if ((choose || arrow) && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && item
            && (choose || !item->isSelected())) {
            const int row = inboxList->row(item);
            if (!item->isSelected()) {
                // Without the block, clearing the selection would run updateActions() while no
                // entry is marked.
                const QSignalBlocker quiet(inboxList);
                inboxList->clearSelection();
                item->setSelected(true);
            }
            // The plan shown already stays as it is, with the opinion typed for it.
            const bool shown = m_editor.mode() == Mode::Deciding && row < m_items.size()
                               && m_editor.record().item.stepId == m_items[row].stepId;
            if (!shown)
                showItem(row);
            else
                updateActions();
            // The key ends here, so an arrow that marks an entry does not also move on: with three
            // entries and the first current but unmarked, Down shows the first and the next Down
            // goes to the second.
            return true;
        }
    }
    return Form::eventFilter(watched, e);
}

// The yearly layout is only a starting form, since showItem() lays the grid out again for each
// plan. No entry is chosen on loading, so the verdict frame starts disabled.
void ApprovalInboxWindow::Form_Load()
{
    CenterForm(this);
    layOutApprovalGrid(opinionsGrid, false);
    layOutYearlyGrid(planGrid);
    fillInbox();
    updateActions();
}

// Compares step ids because rows shift when a decided entry is removed. With no entry marked the
// row is -1 and the answer is false, as it is before a plan is shown.
bool ApprovalInboxWindow::shownIsMarked() const
{
    const QList<QListWidgetItem*> marked = inboxList->selectedItems();
    const int row = marked.isEmpty() ? -1 : inboxList->row(marked.first());
    return m_editor.mode() == Mode::Deciding && row >= 0 && row < m_items.size()
           && m_items[row].stepId == m_editor.record().item.stepId;
}

// Works only from m_editor and the list's marking, so it must run after either changes. Code that
// blocks the list's signals has to bring the actions up to date in another way.
void ApprovalInboxWindow::updateActions()
{
    const bool deciding = m_editor.mode() == Mode::Deciding;
    // A verdict is given on the plan the list shows marked, and on no other.
    decisionFrame->setEnabled(shownIsMarked());
    if (!deciding) {
        summaryLabel->clear();
        return;
    }
    const InboxItem& i = m_editor.record().item;
    summaryLabel->setText("[" + i.planDeptName + "] " + i.plan + "   预算：" + (i.budget.isNull() ? "0.00" : amountText(i.budget))
                          + "元    提交时间：" + i.submitted.toString("yyyy-MM-dd HH:mm:ss"));
}

// A failed read empties m_items along with the list; items left over would no longer match the
// rows.
void ApprovalInboxWindow::fillInbox()
{
    inboxList->clear();
    try {
        m_items = inboxOf(gConn, approverPosts(gConn, gPostCode, Clock::today()));
    } catch (const DbError& e) {
        reportDbError(e);
        m_items.clear();
    }
    for (const InboxItem& i : m_items)
        inboxList->addItem("[" + i.planDeptName + "] " + i.plan);
}

// Cuts both grids down to their headings and puts the editor in Nothing, where decide() does
// nothing. The opinion box is cleared by the callers.
void ApprovalInboxWindow::clearShown()
{
    planGrid->setRows(planGrid->FixedRows());
    opinionsGrid->setRows(1);
    m_editor.showNew(Mode::Nothing);
}

void ApprovalInboxWindow::showItem(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    const InboxItem item = m_items[index];
    try {
        const std::optional<Plan> plan = planByNumber(gConn, item.plan);
        if (!plan) {
            // The plan is gone: nothing of the plan shown before may stay in its place.
            clearShown();
            return;
        }
        if (plan->yearly) {
            layOutYearlyGrid(planGrid);
            fillYearlyGrid(planGrid, linesOf(gConn, plan->number));
        } else {
            layOutMonthlyGrid(planGrid, false);
            fillMonthlyGrid(planGrid, linesOf(gConn, plan->number), false);
        }
        fillApprovalGrid(opinionsGrid, approvalStepsOf(gConn, plan->number), false);
        // Comes after the last read: if one fails, the editor keeps its former record, and
        // decide() refuses because the marked step is another one.
        m_editor.show(Mode::Deciding, Shown{item, QString()});
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void ApprovalInboxWindow::decide(bool agree)
{
    if (!shownIsMarked() || !m_editor.accept())
        return;
    const QString plan = m_editor.record().item.plan;
    if (MsgBox((agree ? "确认同意计划“" : "确认否决计划“") + plan + "”？", vbYesNo) != vbYes)
        return;
    const Shown shown = m_editor.edited();
    // A rejection is stored with a text in every case: blanks alone become "不同意", while an
    // agreement with the same blanks passes them on as typed.
    const QString opinion = !agree && shown.opinion.trimmed().isEmpty() ? QStringLiteral("不同意") : shown.opinion;
    try {
        // The namespace must be written out, since a plain decide would find this member function.
        const Verdict v = maintenance::decide(gConn, shown.item.stepId, gPostCode, gUserName, opinion, agree, Clock::now());
        if (v == Verdict::AlreadyDecided || v == Verdict::NotYours) {
            MsgBox(v == Verdict::AlreadyDecided ? QStringLiteral("该计划的这一环节已经审批过了")
                                                : QStringLiteral("你今天已不能审批这一环节的岗位（委托已结束），没有保存。"),
                   vbInformation);
            relistInbox(shown.item.stepId);
            return;
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // Decided here: the step leaves the inbox, and no other plan is chosen in its place: the next
    // verdict is given on a plan the approver chose.
    {
        // Taking out the current entry makes a neighbour current; the block keeps that from
        // showing the neighbour's plan.
        const QSignalBlocker quiet(inboxList);
        for (int i = 0; i < m_items.size(); ++i)
            if (m_items[i].stepId == shown.item.stepId) {
                m_items.removeAt(i);
                // takeItem() hands the item to the caller, who has to delete it. The same index
                // leaves m_items, so rows and items still match.
                delete inboxList->takeItem(i);
                break;
            }
        inboxList->setCurrentRow(-1);
        inboxList->clearSelection();
    }
    opinionBox->clear();
    clearShown();
}

void ApprovalInboxWindow::relistInbox(qint64 shownStep)
{
    opinionBox->clear();
    clearShown();
    {
        const QSignalBlocker quiet(inboxList);
        fillInbox();
    }
    if (m_items.isEmpty()) {
        updateActions();
        return;
    }
    int row = 0;
    // The step may have moved or gone: if it is now the third entry row becomes 2, and if it is
    // not listed row stays 0, the first entry.
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].stepId == shownStep)
            row = i;
    {
        const QSignalBlocker quiet(inboxList);
        inboxList->setCurrentRow(row);
        inboxList->item(row)->setSelected(true);
    }
    // Called directly because the marking above was made with the signals blocked.
    showItem(row);
    inboxList->setFocus(Qt::OtherFocusReason);
}

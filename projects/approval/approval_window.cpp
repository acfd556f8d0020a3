/*
 * Shows an approver the open and the decided steps as two lists and opens the chosen step on a
 * floating sheet. Form_Load reads the office names first, because a list column needs them, and
 * loadInbox then fills m_inbox, which the lists, the counts and openStep share. A verdict given on
 * the sheet leads back to loadInbox, while a saved opinion is only patched into the row held in
 * memory.
 */
#include "projects/approval/approval_window.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/keys.h"
#include "projects/application_lists.h"
#include "projects/application_progress.h"
#include "projects/approval/approval_sheet.h"
#include "projects/project_look.h"
#include "widgets/mdi_window.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <functional>

using namespace application;
using namespace approval;

REGISTER_MENU_WINDOW("立项审批", ProjectApprovalWindow);

namespace {

ListColumn col(const QString& header, std::function<QString(const Project&)> text)
{
    return {header, 1, std::move(text), QString()};
}

}

ProjectApprovalWindow::ProjectApprovalWindow()
{
    widgets::maximiseWhenActivated(this);
    setObjectName(QStringLiteral("frm工程立项审批"));
    setWindowTitle(QStringLiteral("工程立项审批"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));

    auto* top = new QFrame(this);
    top->setStyleSheet(barStyle());
    auto* title = new QLabel(QStringLiteral("工程项目立项审批"), top);
    title->setFont(QFont(QStringLiteral("微软雅黑"), 15));
    exitButton = new QPushButton(QStringLiteral("退出"), top);
    exitButton->setStyleSheet(navStyle());
    auto* topRow = new QHBoxLayout(top);
    topRow->addWidget(title);
    topRow->addStretch(1);
    topRow->addWidget(exitButton);
    topRow->addSpacing(20);

    auto* nav = new QFrame(this);
    nav->setStyleSheet(barStyle());
    nav->setFixedWidth(160);
    auto* navColumn = new QVBoxLayout(nav);
    navColumn->addSpacing(20);
    navColumn->addLayout(navEntry(QStringLiteral("待审批项目"), &pendingButton, &pendingCount, nav));
    navColumn->addSpacing(8);
    navColumn->addLayout(navEntry(QStringLiteral("审批完项目"), &decidedButton, &decidedCount, nav));
    navColumn->addStretch(1);

    // The two sets of columns differ only in the command text of the last one. 序 and 操作 get no
    // text function, as neither shows a field of the project.
    auto columns = [this](const char* command) {
        return QList<ListColumn>{
            col("序 ", {}),
            col(pad("申报单位", 14), [this](const Project& p) { return officeName(p.office); }),
            fieldColumn(pad("工程编号", 23), 1, &Project::number),
            fieldColumn(pad("工程名称", 30), 1, &Project::name),
            fieldColumn(pad("工程地点", 6), 1, &Project::address),
            fieldColumn(pad("类别", 9), 1, &Project::category),
            fieldColumn(pad("急修项目", 8), 1, &Project::urgent),
            fieldColumn(pad("工程期限", 8), 1, &Project::period),
            fieldColumn(pad("申报日期", 6), 1, &Project::applied),
            ListColumn{pad("操作", 3), 4, {}, QString::fromUtf8(command)}};
    };
    m_listArea = new QStackedWidget(this);
    pendingList = new ProjectListPanel(QStringLiteral("待审批工程"), columns("审批"), true, m_listArea, 4);
    decidedList = new ProjectListPanel(QStringLiteral("已审批工程"), columns("查看"), true, m_listArea, 4);
    // Enter acts on the cell the keys are on: that cell is the one highlighted, not the row.
    for (ProjectListPanel* list : {pendingList, decidedList})
        list->grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // QStackedWidget makes the first page added the current one, which agrees with
    // m_pendingInFront starting as true.
    m_listArea->addWidget(pendingList);
    m_listArea->addWidget(decidedList);

    layOutShell(this, top, nav, m_listArea);

    // The sheet and the history panel are hidden children outside the layout, so placeFloating()
    // has to position them.
    sheet = new ApprovalSheet(this);
    sheet->hide();
    historyPanel = new ProgressPanel(this);
    historyPanel->hide();

    connect(exitButton, &QPushButton::clicked, this, &Form::Unload);
    connect(pendingButton, &QPushButton::clicked, this, [this] { showList(true); });
    connect(decidedButton, &QPushButton::clicked, this, [this] { showList(false); });
    // `pending` is captured by value, so each connection keeps the list it was made for. The
    // command and the opening of a row both end in openStep().
    for (bool pending : {true, false}) {
        ProjectListPanel* list = pending ? pendingList : decidedList;
        connect(list, &ProjectListPanel::command, this, [this, pending](const QString&, int i) { openStep(pending, i); });
        connect(list, &ProjectListPanel::opened, this, [this, pending](int i) { openStep(pending, i); });
    }
    connect(sheet, &ApprovalSheet::verdictGiven, this, &ProjectApprovalWindow::loadInbox);
    connect(sheet, &ApprovalSheet::historyRequested, this, &ProjectApprovalWindow::showHistory);
    // openStep() hands this row to the sheet, so without the patch a reopened step would show the
    // old opinion until the next loadInbox(). The step is found by its ID; if it is not in the
    // list, nothing changes.
    connect(sheet, &ApprovalSheet::opinionSaved, this, [this](qint64 stepId, const QString& opinion) {
        for (InboxRow& r : m_inbox.pending)
            if (r.stepId == stepId)
                r.opinion = opinion;
    });
    updateActions();
}

void ProjectApprovalWindow::Form_Load()
{
    // A failure here does not stop the loading: officeName() then gives an empty text and the
    // inbox is still read.
    try {
        m_officeNames = application::officeNames(gConn);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines);
    }
    loadInbox();
    showList(true);
}

// Marks and counts are derived from m_pendingInFront and m_inbox, so this must run after either
// changes. setChecked() does not emit clicked, so it cannot lead back into showList().
void ProjectApprovalWindow::updateActions()
{
    pendingButton->setChecked(m_pendingInFront);
    decidedButton->setChecked(!m_pendingInFront);
    pendingCount->setText(QString::number(m_inbox.pending.size()));
    decidedCount->setText(QString::number(m_inbox.decided.size()));
}

QString ProjectApprovalWindow::officeName(const QString& code) const
{
    return m_officeNames.value(code);
}

void ProjectApprovalWindow::loadInbox()
{
    try {
        const QStringList posts = approverPosts(gConn, gUserCode, Clock::today());
        inbox(gConn, posts, gUserCode, m_inbox);
    } catch (const DbError& e) {
        reportDbError(e);
        // inbox() leaves m_inbox empty when it fails, but approverPosts() can throw before it with
        // the earlier rows still in place. Clearing here covers both cases, and the lists are then
        // drawn empty.
        m_inbox.pending.clear();
        m_inbox.decided.clear();
    }
    for (bool pending : {true, false}) {
        // The lambda's explicit return type hands out a reference to the row in m_inbox; without
        // it each call would copy a whole InboxRow.
        const QList<InboxRow>& rows = pending ? m_inbox.pending : m_inbox.decided;
        (pending ? pendingList : decidedList)
            ->draw(int(rows.size()), [&](int i) -> const Project& { return rows[i]; }, [&](int i) { return rows[i].stepId; });
    }
    updateActions();
}

void ProjectApprovalWindow::showList(bool pending)
{
    m_pendingInFront = pending;
    m_listArea->setCurrentWidget(pending ? pendingList : decidedList);
    updateActions();
}

void ProjectApprovalWindow::openStep(bool pending, int index)
{
    // The index follows the order in which loadInbox() drew the rows: with 3 rows, 0 to 2 are
    // accepted, and -1 or 3 does nothing.
    const QList<InboxRow>& rows = pending ? m_inbox.pending : m_inbox.decided;
    if (index < 0 || index >= rows.size())
        return;
    const InboxRow& row = rows[index];
    if (pending)
        sheet->showPending(row, officeName(row.office));
    else
        sheet->showDecided(row, officeName(row.office));
    placeFloating();
}

void ProjectApprovalWindow::showHistory(const QString& number)
{
    // progress() runs before the panel is touched, so a failed read leaves the panel as it was.
    try {
        historyPanel->showSteps(progress(gConn, number));
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    placeFloating();
    Keys::showPanel(historyPanel, historyPanel->backButton);
}

void ProjectApprovalWindow::placeFloating()
{
    centreIn(this, sheet, QSize(780, 680));
    centreIn(this, historyPanel, QSize(840, 520));
}

void ProjectApprovalWindow::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    placeFloating();
}

/*
 * Edits the finance accounts of each funding channel for one budget department and project
 * category, and carries saved rows to another choice through a copy buffer. listRows reads the
 * rows into m_loaded and the grid. Clicks and arrow keys put the current row in m_state, and the
 * pickers write into that row. Saving checks the grid with refusal, compares it with a fresh
 * database read, writes the changed rows and lists again. m_loaded has to stay as read until the
 * next listing, because the change test and the check for rows stored elsewhere both compare
 * against it.
 */
#include "projects/settings/settings_channel_accounts.h"
#include "app/common.h"
#include "app/db_errors.h"
#include "platform/flexgrid.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "projects/settings/settings_refusals.h"
#include "services/account_picker.h"
#include "widgets/grid_cells.h"
#include "widgets/picker_panel.h"
#include "widgets/text_parts.h"
#include <QComboBox>
#include <algorithm>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// These indices must follow the order of the column list given to LineGrid in the constructor. The
// handlers choose a picker and a target field by them.
enum { colNo = 0, colChannel = 1, colAccount = 2, colFreeze = 3, colId = 4 };

// Trimming drops the joining space when a part is missing, so an empty code and name give an empty
// cell instead of a single blank.
QString accountText(const QString& code, const QString& name) { return (code + " " + name).trimmed(); }
}

ChannelAccountSettingsWindow::ChannelAccountSettingsWindow()
{
    setObjectName("frm零星工程资金渠道对应预算科目设置");
    setWindowTitle("零星工程资金渠道对应预算科目设置");

    departmentBox = new QComboBox;
    departmentBox->setMinimumWidth(200);
    categoryBox = new QComboBox;
    categoryBox->setMinimumWidth(160);
    accountGrid = new FlexGrid;
    m_lines = new LineGrid<Line>(accountGrid, {
        {.header = "序", .width = 500, .align = flexAlignCenterCenter},
        {.header = "资金渠道", .width = 2000, .align = flexAlignCenterCenter, .text = [](const Line& l) { return l.channel; }},
        {.header = "对应报销科目", .width = 2800, .align = flexAlignCenterCenter,
         .text = [](const Line& l) { return accountText(l.accountCode, l.accountName); }},
        {.header = "资金冻结科目", .width = 2800, .align = flexAlignCenterCenter,
         .text = [](const Line& l) { return accountText(l.freezeCode, l.freezeName); }},
        {.header = "", .width = 0, .text = [](const Line& l) { return l.id ? QString::number(l.id) : QString(); }},
    });
    // Every column is centred, headings too.
    for (int c = 0; c < accountGrid->Cols(); ++c)
        accountGrid->setFixedAlignment(c, flexAlignCenterCenter);
    // The :: is needed because the member cellButton hides the free function of the same name.
    cellButton = ::cellButton(accountGrid);
    channelList = new QListWidget(this);
    channelList->hide();
    accountPicker = new AccountBrowser(this);
    copyButton = new QPushButton("复制");
    pasteButton = new QPushButton("粘贴到");
    for (QPushButton* b : {copyButton, pasteButton})
        b->setStyleSheet("QPushButton { color: white; background-color: rgb(255, 140, 0); }"
                         " QPushButton:disabled { color: rgb(255, 220, 180); }");
    noteLabel = new QLabel("【注】一种工程类别，其对于报销科目应该是一致的");
    saveButton = new QPushButton("保存/刷新");
    deleteButton = new QPushButton("删除");
    exitButton = new QPushButton("退出");

    auto* choosers = new QHBoxLayout;
    choosers->addWidget(new QLabel("预算部门"));
    choosers->addWidget(departmentBox);
    choosers->addSpacing(16);
    choosers->addWidget(new QLabel("工程类别"));
    choosers->addWidget(categoryBox);
    choosers->addStretch();
    choosers->addWidget(copyButton);
    choosers->addWidget(pasteButton);
    auto* top = new QVBoxLayout(this);
    top->addLayout(choosers);
    top->addWidget(accountGrid, 1);
    top->addWidget(noteLabel);
    top->addLayout(buttonRow({saveButton, deleteButton, exitButton}));

    // With m_state still at its default, Mode::Empty, this starts the window with save, copy and
    // paste disabled.
    updateActions();
    // QComboBox emits activated only for a choice made by the user, so setting an index in code
    // lists nothing by itself.
    connect(departmentBox, &QComboBox::activated, this, [this] { listRows(); });
    connect(categoryBox, &QComboBox::activated, this, [this] { listRows(); });
    connect(accountGrid, &FlexGrid::Click, this, [this] { openClickedCell(); });
    // The "…" follows the cell the arrow keys reach, as it follows a click.
    connect(accountGrid, &FlexGrid::KeyCellChange, this, [this] { openClickedCell(); });
    // The grid would otherwise handle its key presses itself. The filter lets eventFilter see
    // Delete first.
    accountGrid->installEventFilter(this);
    opensByButtonAndKeys(nullptr, cellButton, [this] { openCellPicker(); });
    pickFromDropDown(channelList, cellButton, [this] { return takeChannel(); });
    connect(accountPicker, &AccountBrowser::picked, this, [this](const AccountPick& a) { takeAccount(a); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(copyButton, &QPushButton::clicked, this, [this] { copyRows(); });
    connect(pasteButton, &QPushButton::clicked, this, [this] { pasteRows(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { Unload(); });
}

void ChannelAccountSettingsWindow::setState(const State& s)
{
    m_state = s;
    updateActions();
}

void ChannelAccountSettingsWindow::updateActions()
{
    const bool rows = m_state.mode != Mode::Empty;
    saveButton->setEnabled(rows);
    copyButton->setEnabled(m_state.mode == Mode::Listed);
    // m_copiedOnce is kept outside State, so copyRows has to call updateActions itself after
    // setting it. A buffer filled under one category stays usable after another is listed.
    pasteButton->setEnabled(m_copiedOnce && rows);
    deleteButton->setEnabled(false);
}

void ChannelAccountSettingsWindow::Form_Load()
{
    CenterForm(this);
    m_activated = false;
    try {
        // The boxes are filled with their signals blocked. A read that fails part way leaves the
        // items added so far, and the grid is still emptied below.
        const QSignalBlocker a(departmentBox), b(categoryBox);
        for (const projects::Department& d : projects::budgetDepartments(gConn))
            departmentBox->addItem(d.code + " " + d.name, d.code);
        // A QComboBox selects its first item when it is filled from empty, so the index is put
        // back to -1 to leave the choice to the user.
        departmentBox->setCurrentIndex(-1);
        for (const projects::Channel& k : projects::channels(gConn))
            channelList->addItem(k.name);
        for (const projects::Category& k : projects::categories(gConn))
            categoryBox->addItem(k.name);
        categoryBox->setCurrentIndex(-1);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    m_lines->setLines({});
}

void ChannelAccountSettingsWindow::showEvent(QShowEvent* e)
{
    Form::showEvent(e);
    // The only budget department is chosen once, when the window first shows.
    if (!m_activated) {
        m_activated = true;
        if (departmentBox->count() == 1) {
            departmentBox->setCurrentIndex(0);
            // Setting the index does not emit activated, so the listing is called directly.
            listRows();
        }
    }
}

bool ChannelAccountSettingsWindow::eventFilter(QObject* o, QEvent* e)
{
    if (o == accountGrid && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        clearFreezeAccount();
        // Delete is consumed on every column of the grid, even where clearFreezeAccount finds
        // nothing to clear.
        return true;
    }
    return Form::eventFilter(o, e);
}

void ChannelAccountSettingsWindow::hidePickers()
{
    channelList->hide();
    cellButton->hide();
    accountPicker->hide();
}

// Lists the rows of the chosen department and category and discards whatever was edited or pasted
// in the grid. Without a department it only hides the pickers; without a category it also empties
// the grid and resets the state.
void ChannelAccountSettingsWindow::listRows()
{
    hidePickers();
    if (departmentBox->currentIndex() < 0)
        return;
    if (categoryBox->currentIndex() < 0) {
        m_lines->setLines({});
        setState({});
        return;
    }
    const QString dept = departmentBox->currentData().toString(), category = categoryBox->currentText();
    try {
        m_loaded = projects::channelAccounts(gConn, dept, category);
    } catch (const DbError& e) {
        reportDbError(e);
        // After a failed read, m_loaded, the grid and m_state still belong together and describe
        // the previous listing, although the boxes may already show another choice.
        return;
    }
    accountGrid->setVisible(false);
    m_lines->setLines(m_loaded);
    // The new-row place starts with the category's reimbursement account.
    Line start;
    // Saved rows of a category share one reimbursement account, so the last row stands for them
    // all. If the rows read are on account A, the new-row place starts on A and passes the
    // equality check in refusal; with no rows it starts blank.
    if (!m_loaded.isEmpty()) {
        start.accountCode = m_loaded.last().accountCode;
        start.accountName = m_loaded.last().accountName;
    }
    const int row = m_lines->addPending(colChannel, start);
    m_lines->update(row, start);
    accountGrid->setVisible(true);
    // The department and category are stored with the state because save writes to these, not to
    // what the boxes show at that moment.
    setState({Mode::Listed, row, dept, category});
    accountGrid->setRow(row);
    accountGrid->setCol(colChannel);
    openClickedCell();
}

// Makes the grid's current row the one the pickers write to, and puts the button on the cell if
// its column can be edited. Pickers are hidden first so that none stays open over a cell that is
// no longer current.
void ChannelAccountSettingsWindow::openClickedCell()
{
    hidePickers();
    const int row = dataRow(accountGrid);
    if (row < 0)
        return;
    State s = m_state;
    s.row = row;
    setState(s);
    const int col = accountGrid->Col();
    if (col >= colChannel && col <= colFreeze)
        placeCellButton(accountGrid, cellButton, row, col);
}

// Opens the picker that fits the current column, for the row held in m_state. The bounds check
// covers a row number that no longer exists in the grid.
void ChannelAccountSettingsWindow::openCellPicker()
{
    const int row = m_state.row;
    if (row < 0 || row >= accountGrid->Rows())
        return;
    const Line l = m_lines->edited(row);
    switch (accountGrid->Col()) {
    case colChannel: {
        // A second press of the button while the list is showing closes it again.
        if (channelList->isVisible()) {
            channelList->hide();
            return;
        }
        showDropDown(channelList, accountGrid->viewport(),
                     {.cell = accountGrid->cellRect(row, colChannel), .height = accountGrid->twipsToPixels(1305),
                      .minWidth = accountGrid->twipsToPixels(1875)});
        break;
    }
    case colAccount:
        accountPicker->open(cellButton, l.accountCode, l.accountName);
        break;
    case colFreeze:
        accountPicker->open(cellButton, l.freezeCode, l.freezeName);
        break;
    default:
        break;
    }
}

bool ChannelAccountSettingsWindow::takeChannel()
{
    const int row = m_state.row;
    QListWidgetItem* item = channelList->currentItem();
    if (row < 0 || !item)
        return false;
    Line l = m_lines->edited(row);
    l.channel = item->text();
    m_lines->update(row, l);
    channelList->hide();
    return true;
}

// The target field is decided by the grid column at the moment of picking: the freeze column sets
// the freeze account, any other column sets the reimbursement account.
void ChannelAccountSettingsWindow::takeAccount(const AccountPick& a)
{
    const int row = m_state.row;
    if (row < 0)
        return;
    Line l = m_lines->edited(row);
    if (accountGrid->Col() == colFreeze) {
        l.freezeCode = a.code;
        l.freezeName = a.name;
    } else {
        l.accountCode = a.code;
        l.accountName = a.name;
    }
    m_lines->update(row, l);
}

void ChannelAccountSettingsWindow::clearFreezeAccount()
{
    // The fund-freeze account is optional: Delete on its cell takes it away.
    const int row = m_state.row;
    if (row < 0 || accountGrid->Col() != colFreeze)
        return;
    Line l = m_lines->edited(row);
    l.freezeCode.clear();
    l.freezeName.clear();
    m_lines->update(row, l);
}

// Returns the message for the first broken rule, or an empty string when the grid can be saved.
// Rows are collected along the way, so the list is complete only when the result is empty. Row 1
// must exist, which save checks beforehand.
QString ChannelAccountSettingsWindow::refusal(QList<Line>& rows) const
{
    const int last = accountGrid->Rows() - 1;
    // Row 1 is the reference for the whole category. With rows on A, A and B, the comparison stops
    // at row 3.
    const Line first = m_lines->edited(1);
    for (int r = 2; r <= last; ++r) {
        const Line l = m_lines->edited(r);
        if (l.accountCode != first.accountCode || l.accountName != first.accountName)
            return "同一个工程类别，其报销科目应该一致，请核对";
    }
    QStringList channels;
    for (int r = 1; r <= last; ++r) {
        const Line l = m_lines->edited(r);
        if (l.channel.isEmpty() || l.accountCode.isEmpty()) {
            // The new-row place left as it came is no row.
            if (r == last)
                continue;
            return "第" + QString::number(r) + "行数据不完整！";
        }
        // A second row of a channel would leave the other windows to pick one of them.
        if (channels.contains(l.channel))
            return l.channel + " 这个资金渠道已经设置，请核对！";
        channels << l.channel;
        // A row counts as changed when it has no ID yet or equals none of the rows as read, so
        // untouched rows are not written again.
        const bool changed = l.id == 0 || !m_loaded.contains(l);
        if (changed)
            rows << l;
    }
    return {};
}

// Runs the checks that need only the grid first, then those against the stored rows, and writes
// last. Every path that succeeds ends in listRows, which gives the grid a fresh m_loaded.
void ChannelAccountSettingsWindow::save()
{
    hidePickers();
    if (m_state.mode == Mode::Empty || accountGrid->Rows() < 2)
        return;
    QList<Line> rows;
    if (const QString refused = refusal(rows); !refused.isEmpty()) {
        MsgBox(refused);
        return;
    }
    try {
        // A row another workstation stored meanwhile on another account, or for a channel being
        // saved here, is shown as stored; one read here (pasted over) holds the pasted rows to
        // its account.
        const QList<Line> stored = projects::channelAccounts(gConn, m_state.dept, m_state.category);
        const Line first = m_lines->edited(1);
        const auto savedHere = [&rows](const QString& channel) {
            return std::any_of(rows.cbegin(), rows.cend(), [&](const Line& l) { return l.channel == channel; });
        };
        for (const Line& s : stored) {
            // Rows still on the grid were already judged by refusal. Pasted rows carry ID 0, so
            // after a paste the rows previously listed are examined here.
            if (m_lines->rowOf(s.id) >= 0)
                continue;
            const bool otherAccount = s.accountCode != first.accountCode || s.accountName != first.accountName;
            const bool readHere = std::any_of(m_loaded.cbegin(), m_loaded.cend(), [&s](const Line& l) { return l.id == s.id; });
            // A row stored elsewhere for a different channel on the same account does not stop the
            // save; it appears with the next listing.
            if (!readHere && (otherAccount || savedHere(s.channel))) {
                storedElsewhere(projects::LineSave::ChangedElsewhere, s.id, s.channel);
                return;
            }
            // Here the row was read by this window and then pasted over. The refusal does not list
            // again, so the pasted rows stay on the grid.
            if (otherAccount) {
                MsgBox("同一个工程类别，其报销科目应该一致，请核对");
                return;
            }
        }
        // A channel may not be saved while another stored row holds it. Swapping X and Y between
        // rows 3 and 4 is therefore refused, since row 3 now has Y and stored row 4 still does.
        // Pasting a channel that the category already has is refused too.
        for (const Line& l : rows)
            for (const Line& s : stored)
                if (s.channel == l.channel && s.id != l.id) {
                    MsgBox(l.channel + " 这个资金渠道已经设置，请核对！");
                    return;
                }
        qint64 conflict = 0;
        // With nothing changed the write is skipped and the rows are simply read again, which is
        // the refresh half of the button.
        if (!rows.isEmpty()) {
            if (const projects::LineSave saved = projects::saveChannelAccounts(gConn, m_state.dept, m_state.category, m_loaded, rows, &conflict);
                saved != projects::LineSave::Saved) {
                const auto read = std::find_if(m_loaded.cbegin(), m_loaded.cend(), [conflict](const Line& l) { return l.id == conflict; });
                // The channel name is copied out before the call, because storedElsewhere lists
                // again and replaces m_loaded, which ends the life of the iterator.
                storedElsewhere(saved, conflict, read == m_loaded.cend() ? QString() : read->channel);
                return;
            }
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    listRows();
}

// The rows are read again and the one saved or deleted elsewhere is named, marked when it is
// still stored.
void ChannelAccountSettingsWindow::storedElsewhere(projects::LineSave outcome, qint64 id, const QString& channel)
{
    // Listing comes first so that the row is looked up among the rows as now stored. Unsaved edits
    // are lost here. If the row is gone, the cursor stays where listRows put it.
    listRows();
    if (const int row = m_lines->rowOf(id); row > 0) {
        accountGrid->setRow(row);
        accountGrid->setCol(colChannel);
        openClickedCell();
    }
    MsgBox(projects::storedElsewhere(outcome, QStringLiteral("资金渠道“%1”对应的科目").arg(channel)), vbInformation);
}

// Copies only what is stored: one edited or new row refuses the whole copy, and the earlier buffer
// is kept.
void ChannelAccountSettingsWindow::copyRows()
{
    if (m_state.mode != Mode::Listed)
        return;
    QList<Line> rows;
    for (int r = 1; r < accountGrid->Rows(); ++r) {
        const Line l = m_lines->edited(r);
        // The new-row place counts once a channel is picked in it.
        if (m_lines->isPending(r) && l.channel.isEmpty())
            continue;
        if (l.id == 0 || !m_loaded.contains(l)) {
            MsgBox("你没有保存当前的设置，不能复制");
            return;
        }
        rows << l;
    }
    if (rows.isEmpty()) {
        MsgBox("没有可以复制的设置");
        return;
    }
    m_copied = rows;
    m_copiedOnce = true;
    MsgBox("复制完成");
    updateActions();
}

// Replaces the grid with the buffer for the department and category already listed. Nothing is
// written until save, and m_loaded is left alone so that save can still recognise the rows that
// were pasted over.
void ChannelAccountSettingsWindow::pasteRows()
{
    hidePickers();
    if (m_copied.isEmpty() || m_state.mode == Mode::Empty)
        return;
    QList<Line> rows = m_copied;
    // The IDs belong to the rows copied from. Clearing them makes refusal treat every pasted row
    // as new.
    for (Line& l : rows)
        l.id = 0;
    m_lines->setLines(rows);
    State s = m_state;
    s.mode = Mode::Pasted;
    // No row is current after a paste, so the pickers and Delete do nothing until a cell is
    // clicked or reached by key.
    s.row = -1;
    setState(s);
}

// The text here differs from the window title and object name set in the constructor, so changing
// one does not change the others.
REGISTER_MENU_WINDOW("工程项目资金渠道对应预算科目设置", ChannelAccountSettingsWindow);

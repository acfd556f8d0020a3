/*
 * Lets the user list, add and rename funding channels in a grid whose name cell is edited in
 * place. A mode and the id of the channel being renamed decide which row a save works on and which
 * buttons are live. Clicks, row keys and 添加 set that state; saving takes the typed name, checks it
 * against the stored names and inserts or renames through the settings store. Reading the list
 * afresh ends in browsing, so code that wants to go on adding or editing has to set its state
 * after the read.
 */
#include "projects/settings/settings_channels.h"
#include "app/common.h"
#include "app/db_errors.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "projects/settings/settings_refusals.h"
#include "widgets/grid_cells.h"
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using projects::Channel;

namespace {
enum { colNo = 0, colName = 1, colId = 2 };
}

ChannelSettingsWindow::ChannelSettingsWindow()
{
    setObjectName("frm工程项目资金渠道设置");
    setWindowTitle("工程项目资金渠道设置");

    channelGrid = new FlexGrid;
    // The order of the columns has to match colNo, colName and colId. The last one is 0 wide and
    // carries the id out of sight.
    m_lines = new LineGrid<Channel>(channelGrid, {
        {.header = "序", .width = 500, .align = flexAlignCenterCenter},
        {.header = "资金渠道", .width = 4300, .align = flexAlignCenterCenter,
         .text = [](const Channel& k) { return k.name; },
         .kind = CellKind::Text, .read = [](Channel& k, const QString& t) { k.name = t; },
         .required = "请输入资金渠道名称", .table = "零星工程资金渠道", .column = "渠道"},
        {.header = "", .width = 0, .text = [](const Channel& k) { return QString::number(k.id); }},
    });
    // Every column is centred, headings too.
    for (int c = 0; c < channelGrid->Cols(); ++c)
        channelGrid->setFixedAlignment(c, flexAlignCenterCenter);
    nameBox = new QLineEdit;
    nameBox->setStyleSheet("background-color: rgb(192, 255, 255);");
    m_lines->setTextEditor(nameBox);

    addButton = new QPushButton("添加");
    saveButton = new QPushButton("保存");
    deleteButton = new QPushButton("删除");
    exitButton = new QPushButton("退出");
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {addButton, saveButton, deleteButton, exitButton})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addWidget(channelGrid, 1);
    top->addLayout(buttons);

    updateActions();
    connect(addButton, &QPushButton::clicked, this, [this] { addOrCancel(); });
    connect(channelGrid, &FlexGrid::Click, this, [this] { editClickedChannel(); });
    connect(channelGrid, &FlexGrid::KeyRowChange, this, [this] { editClickedChannel(false); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { Unload(); });
}

void ChannelSettingsWindow::setState(Mode mode, qint64 id)
{
    // Mode and id are replaced together: a call without an id resets it to 0, so no earlier rename
    // lingers while browsing or adding.
    m_state = {mode, id};
    updateActions();
}

void ChannelSettingsWindow::updateActions()
{
    addButton->setText(m_state.mode == Mode::Adding ? "取消添加" : "添加");
    saveButton->setEnabled(m_state.mode != Mode::Browsing);
    deleteButton->setEnabled(false);
}

void ChannelSettingsWindow::Form_Load()
{
    CenterForm(this);
    listChannels();
}

void ChannelSettingsWindow::listChannels()
{
    try {
        // When the read throws, setLines() is not reached and the grid keeps the lines it had; the
        // state goes back to browsing either way.
        m_lines->setLines(projects::channels(gConn));
    } catch (const DbError& e) {
        reportDbError(e);
    }
    setState(Mode::Browsing);
}

int ChannelSettingsWindow::shownRow() const
{
    // A new channel has no stored id to look up, so its row comes from the grid helper; a stored
    // one is found by id, which stays right when rows have moved.
    if (m_state.mode == Mode::Adding)
        return m_lines->pendingRow();
    return m_state.mode == Mode::Editing ? m_lines->rowOf(m_state.id) : -1;
}

void ChannelSettingsWindow::addOrCancel()
{
    if (m_state.mode == Mode::Adding) {
        m_lines->kit()->cancel();
        m_lines->dropPending();
        setState(Mode::Browsing);
        return;
    }
    // A rename still open in the editor is given up before the new row is added.
    m_lines->kit()->cancel();
    const int row = m_lines->addPending(colName);
    setState(Mode::Adding);
    m_lines->kit()->edit(row, colName);
}

void ChannelSettingsWindow::editClickedChannel(bool open)
{
    // While a new channel is typed the list stays put.
    if (m_state.mode == Mode::Adding)
        return;
    const Channel* k = m_lines->lineAt(dataRow(channelGrid));
    if (!k)
        return;
    const int row = m_lines->rowOf(k->id);
    // With `open` false the state still moves to this channel, so 保存 and shownRow() follow the row
    // keys.
    setState(Mode::Editing, k->id);
    if (open)
        m_lines->kit()->edit(row, colName);
}

void ChannelSettingsWindow::save()
{
    // The editor's text has to reach the row first, since accept() and edited() below work from
    // it.
    m_lines->kit()->commit();
    const int row = shownRow();
    if (row < 0)
        return;
    if (!m_lines->accept(row))
        return;
    const Channel k = m_lines->edited(row);
    const QString taken = k.name + " 这个资金渠道已经存在，请核对！";
    try {
        // k.id is left out of the search, so saving a channel under its unchanged name is no
        // clash. Two desks can both pass this check, which is why the unique violation is also
        // handled below.
        if (projects::channelNameTaken(gConn, k.name, k.id)) {
            nameTaken(taken, row, k);
            return;
        }
        if (m_state.mode == Mode::Adding) {
            projects::insertChannel(gConn, k.name);
        } else if (const projects::LineSave saved = projects::renameChannel(gConn, *m_lines->lineAt(row), k.name);
                   saved != projects::LineSave::Saved) {
            // The channels read again as stored: the one named marked while it is stored, else the
            // first, and acted on.
            const Channel read = *m_lines->lineAt(row);
            // `read` was copied before this call because lineAt() points into the lines that are
            // replaced here.
            listChannels();
            MsgBox(projects::storedElsewhere(saved, QStringLiteral("资金渠道“%1”").arg(read.name)), vbInformation);
            if (const int marked = m_lines->markShownOrFirst(read.id); marked > 0) {
                setState(Mode::Editing, m_lines->lineAt(marked)->id);
                channelGrid->setFocus(Qt::OtherFocusReason);
            }
            return;
        }
    } catch (const DbError& e) {
        // Another workstation stored the name a moment ago.
        if (e.isUniqueViolation())
            nameTaken(taken, row, k);
        else
            reportDbError(e);
        return;
    }
    listChannels();
}

// A name taken (by another desk, mostly): the list shows the channels as stored now, the new
// channel's row keeps what was typed, to be corrected.
void ChannelSettingsWindow::nameTaken(const QString& message, int row, const Channel& typed)
{
    MsgBox(message);
    if (m_state.mode != Mode::Adding) {
        // The cell shows the stored name again; the refused one waits in the editor, so that Esc
        // gives it up.
        if (const Channel* stored = m_lines->lineAt(row))
            m_lines->update(row, *stored);
        // Mode and id are left alone, so the next 保存 finds this row again through shownRow().
        m_lines->kit()->edit(row, colName);
        nameBox->setText(typed.name);
        nameBox->selectAll();
        return;
    }
    listChannels();
    // The pending row is made anew after the read and can land lower than `row`: below three
    // channels it was row 4, and with one more stored by another desk it is row 5.
    const int pending = m_lines->addPending(colName, typed);
    m_lines->update(pending, typed);
    // listChannels() left the window browsing; without this the next save would find no row.
    setState(Mode::Adding);
    m_lines->kit()->edit(pending, colName);
}

REGISTER_MENU_WINDOW("工程项目资金渠道设置", ChannelSettingsWindow);

#include "projects/confirmation/confirmation_shares.h"
#include "app/money.h"
#include "platform/flexgrid.h"
#include "platform/vb.h"
#include "platform/msgbox.h"
#include "projects/confirmation/confirmation_rules.h"
#include "widgets/grid_cells.h"
#include "widgets/picker_panel.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace confirmation {

namespace {
enum { colNumber, colChannel, colMode, colRatio, colAmount, colAccount, colId };

QString accountText(const Share& s) { return (s.accountCode + " " + s.accountName).trimmed(); }
// A percentage share's amount is worked out from the budget, never typed: not held to the rule.
QList<int> workedOut(const Share& s) { return s.byRatio ? QList<int>{colAmount} : QList<int>{}; }
bool untouched(const Share& s)
{
    return s.id == 0 && s.channel.isEmpty() && s.byRatio && s.ratio == 0 && s.amountCents == 0;
}
}

SharesPanel::SharesPanel(QWidget* parent) : QFrame(parent)
{
    grid = new FlexGrid(this);
    m_lines = new LineGrid<Share>(grid, {
        {.header = "序", .width = 450, .align = flexAlignCenterCenter},
        {.header = "渠道名称", .width = 2200, .align = flexAlignLeftCenter, .text = [](const Share& s) { return s.channel; },
         .kind = CellKind::Text,
         // A typed name has no budget account until a channel is picked from the list.
         .read = [](Share& s, const QString& t) {
             if (t != s.channel) {
                 s.channel = t;
                 s.accountCode.clear();
                 s.accountName.clear();
             }
         },
         .table = "零星工程资金", .column = "资金"},
        {.header = "按比例", .width = 700, .align = flexAlignCenterCenter,
         .text = [](const Share& s) { return s.byRatio ? QStringLiteral("√") : QString(); }},
        {.header = "出资比例", .width = 1000, .align = flexAlignRightCenter,
         .text = [](const Share& s) { return s.byRatio && s.ratioGiven ? QString::number(s.ratio, 'g', 15) : QString(); },
         .read = [](Share& s, const QString& t) {
             s.ratioGiven = !t.trimmed().isEmpty();
             s.ratio = double(Money::percent(t).value_or(0)) / 10000;
         },
         .amount = AmountKind::Percent},
        {.header = "金额", .width = 1400, .align = flexAlignRightCenter,
         .text = [](const Share& s) { return !s.byRatio && !s.amountText.isEmpty() ? s.amountText : vb::centsText(s.amountCents); },
         .read = [](Share& s, const QString& t) {
             s.amountCents = Money::cents(t).value_or(0);
             s.amountText.clear();
         },
         .amount = AmountKind::Money},
        {.header = "预算科目", .width = 2800, .align = flexAlignLeftCenter, .text = accountText},
        {.header = "", .width = 0, .text = [](const Share& s) { return s.id ? QString::number(s.id) : QString(); }},
    });
    for (int c = 0; c < grid->Cols(); ++c)
        grid->setFixedAlignment(c, flexAlignCenterCenter);
    cellBox = new QLineEdit(grid->viewport());
    cellBox->hide();
    m_lines->setTextEditor(cellBox);
    channelButton = cellButton(grid);
    channelList = new QListWidget(this);
    channelList->hide();
    addButton = new QPushButton(QStringLiteral("添加渠道"), this);
    deleteButton = new QPushButton(QStringLiteral("删除渠道"), this);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(grid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch(1);
    v->addLayout(buttons);

    // The share the keys are on is always the one shown marked, the one the buttons act on: a
    // click beside the rows takes no marking away.
    auto keepMarked = [this] {
        const QModelIndex current = grid->currentIndex();
        if (current.isValid() && !grid->selectionModel()->isRowSelected(current.row(), current.parent()))
            grid->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, keepMarked);
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, keepMarked);
    connect(grid, &FlexGrid::Click, this, [this] { cellClicked(); });
    connect(addButton, &QPushButton::clicked, this, [this] { addShare(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteShare(); });
    opensByButtonAndKeys(nullptr, channelButton, [this] { toggleChannelList(); });
    pickFromDropDown(channelList, channelButton, [this] { return channelPicked(); });
    // The channel list is put away as the focus leaves it (Tab, a click elsewhere).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (channelList->isVisible() && now && now != channelList && !channelList->isAncestorOf(now))
            channelList->hide();
    });
    // A percentage or amount committed by Enter, Tab or a click elsewhere works the amounts out
    // when it reads; one that does not stays as typed, for Enter and the save to tell.
    connect(m_lines->kit()->textEditor(), &GridCellEditor::committed, this, [this](int row, int col) {
        if (col != colRatio && col != colAmount)
            return;
        if (m_lines->check(row, workedOut(m_lines->edited(row))).isEmpty())
            recompute();
        else
            dropWorkedOutAmounts();
    });
    connect(m_lines->kit()->textEditor(), &GridCellEditor::returnPressed, this, [this](int row, int col) {
        if (col != colRatio && col != colAmount)
            return;
        // A percentage or amount that does not read is told at once; the editor stays on it.
        if (const QString m = m_lines->check(row, workedOut(m_lines->edited(row))); !m.isEmpty()) {
            MsgBox(m);
            m_lines->kit()->edit(row, col);
            return;
        }
        cellBox->hide();
    });
    updateActions();
}

SharesPanel::~SharesPanel()
{
    // An editor that loses the focus while the panel's children are deleted commits; nothing
    // of the panel is looked at any more.
    disconnect(m_lines->kit()->textEditor(), nullptr, this, nullptr);
}

void SharesPanel::updateActions()
{
    addButton->setVisible(m_editable);
    deleteButton->setVisible(m_editable);
    deleteButton->setEnabled(m_editable && dataRow(grid) >= 1);
}

void SharesPanel::markRow(int row)
{
    if (grid->Rows() > 1)
        grid->setRow(qBound(1, row, grid->Rows() - 1));
    updateActions();
}

int SharesPanel::currentRow() const
{
    return grid->currentIndex().isValid() ? grid->Row() : 1;
}

void SharesPanel::setOffers(const QList<ChannelOffer>& offers)
{
    m_offers = offers;
    channelList->clear();
    for (const ChannelOffer& o : offers)
        channelList->addItem(o.channel);
}

void SharesPanel::setShares(const QList<Share>& lines, bool editable, int marked)
{
    closeEditors();
    m_editable = editable;
    m_read = lines;
    m_lines->setLines(lines);
    markRow(marked);
}

void SharesPanel::closeEditors()
{
    m_lines->kit()->commit();
    cellBox->hide();
    channelList->hide();
    channelButton->hide();
}

QList<Share> SharesPanel::shares(QString* refusal)
{
    closeEditors();
    QList<Share> out;
    for (int r = 1; r < grid->Rows(); ++r) {
        const Share l = m_lines->edited(r);
        if (const QString m = m_lines->check(r, workedOut(l)); !m.isEmpty() && refusal && refusal->isEmpty())
            *refusal = m;
        out << l;
    }
    return out;
}

void SharesPanel::putShares(const QList<Share>& lines)
{
    // The check may have dropped the last row.
    while (grid->Rows() - 1 > lines.size())
        m_lines->remove(grid->Rows() - 1);
    for (int i = 0; i < lines.size(); ++i)
        m_lines->update(i + 1, lines[i]);
    markRow(currentRow());
}

void SharesPanel::recompute()
{
    QList<Share> lines = shares(nullptr);
    computeShares(m_budget ? m_budget() : 0, lines);
    // A row whose typing does not read stays as typed, for the save to refuse by name.
    for (int i = 0; i < lines.size(); ++i)
        if (m_lines->check(i + 1, workedOut(lines[i])).isEmpty())
            m_lines->update(i + 1, lines[i]);
}

void SharesPanel::dropWorkedOutAmounts()
{
    // A percentage or amount that does not read leaves the percentage shares' parts unknown:
    // none is shown until the amounts can be worked out again.
    for (int r = 1; r < grid->Rows(); ++r)
        if (m_lines->edited(r).byRatio)
            grid->setTextMatrix(r, colAmount, QString());
}

// The first share that does not read is told and its cell opened, the focus in it.
bool SharesPanel::acceptTyped()
{
    closeEditors();
    for (int r = 1; r < grid->Rows(); ++r)
        if (!m_lines->accept(r, workedOut(m_lines->edited(r))))
            return false;
    return true;
}

void SharesPanel::cellClicked()
{
    channelList->hide();
    channelButton->hide();
    const int row = dataRow(grid);
    updateActions();
    if (!m_editable || row < 0)
        return;
    Share l = m_lines->edited(row);
    switch (grid->Col()) {
    case colChannel:
        m_lines->kit()->edit(row, colChannel);
        placeCellButton(grid, channelButton, row, colChannel);
        break;
    case colMode:
        // A percentage share becomes a fixed amount and the other way round; the amount stays.
        m_lines->kit()->commit();
        l = m_lines->edited(row);
        l.byRatio = !l.byRatio;
        l.ratioGiven = false;
        l.ratio = 0;
        l.amountText.clear();
        m_lines->update(row, l);
        m_lines->kit()->edit(row, l.byRatio ? colRatio : colAmount);
        break;
    case colRatio:
        if (l.byRatio)
            m_lines->kit()->edit(row, colRatio);
        break;
    case colAmount:
        if (!l.byRatio)
            m_lines->kit()->edit(row, colAmount);
        break;
    default:
        break;
    }
}

void SharesPanel::toggleChannelList()
{
    if (channelList->isVisible()) {
        channelList->hide();
        return;
    }
    const int row = dataRow(grid);
    if (row < 0)
        return;
    showDropDown(channelList, grid->viewport(), {.cell = grid->cellRect(row, colChannel), .height = 160});
}

bool SharesPanel::channelPicked()
{
    const int row = dataRow(grid);
    const int index = channelList->currentRow();
    if (row < 0 || index < 0 || index >= m_offers.size())
        return false;
    // The open editor's text would otherwise come back over the pick.
    m_lines->kit()->cancel();
    cellBox->hide();
    Share l = m_lines->edited(row);
    l.channel = m_offers[index].channel;
    l.accountCode = m_offers[index].accountCode;
    l.accountName = m_offers[index].accountName;
    m_lines->update(row, l);
    channelList->hide();
    channelButton->hide();
    // The cell's button went with the list: the grid keeps the focus.
    grid->setFocus(Qt::OtherFocusReason);
    return true;
}

void SharesPanel::addShare()
{
    closeEditors();
    int row = grid->Rows() - 1;
    // A row added and left untouched is used again.
    if (row < 1 || !untouched(m_lines->edited(row))) {
        row = m_lines->addPending(colChannel, Share{});
        m_lines->put(row, Share{});
        row = grid->Rows() - 1;
    }
    grid->setRow(row);
    grid->setCol(colChannel);
    m_lines->kit()->edit(row, colChannel);
    placeCellButton(grid, channelButton, row, colChannel);
    updateActions();
}

// Deletes the share shown marked, named in the question; the grid keeps the focus after it.
void SharesPanel::deleteShare()
{
    const int row = dataRow(grid);
    if (row < 0)
        return;
    const QString channel = m_lines->edited(row).channel;
    const QString question = channel.isEmpty() ? QStringLiteral("确定要删除第%1行的资金渠道吗？").arg(row)
                                               : QStringLiteral("确定要删除资金渠道“%1”吗？").arg(channel);
    const bool yes = MsgBox(question, vbYesNo + vbQuestion) == vbYes;
    if (yes) {
        closeEditors();
        // The grid shows what is stored: a stored share leaves it only once it left the table.
        const Share* l = m_lines->lineAt(row);
        const qint64 id = l ? l->id : 0;
        Share shown = l ? *l : Share{};
        shown.channel = channel;
        if (id == 0 || (m_deleteStored && m_deleteStored(shown))) {
            m_read.removeIf([id](const Share& r) { return id != 0 && r.id == id; });
            m_lines->remove(row);
        }
    }
    // A refusal may have closed the sheet.
    if (!isVisible())
        return;
    markRow(row);
    grid->setFocus(Qt::OtherFocusReason);
}

}

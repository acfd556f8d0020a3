/*
 * Edits the labour lines of one repair order in a grid and stores or deletes them one at a time.
 * The cell texts are the working copy: hours, price and quantity are typed there, the charge is
 * worked out from them, and a line reaches the database only through save. There is at most one
 * new line, the grid kit's pending row, and clicking another line drops it. m_state remembers
 * which line the buttons and the item picker act on. Lookups must be loaded before an item can be
 * picked, and an order must be set before a line is saved.
 */
#include "repair/closing_labour_panel.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "platform/vb.h"
#include "widgets/number_keys.h"
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Closing;

LabourLinesPanel::LabourLinesPanel(QWidget* parent) : QFrame(parent)
{
    using namespace closingparts;
    setUpPanel(this, "人工费清单");
    QVBoxLayout* v = panelLayout(this);
    labourGrid = new FlexGrid(this);
    setUpLineGrid(labourGrid, {"序", "项目代号", "维修项目    ", "维修工时", "工时单价", "数量", "人工费", "备注        ", ""});
    labourGrid->setMinimumSize(720, 220);
    v->addWidget(labourGrid, 1);
    totalBox = lineBox(this);
    addButton = new QPushButton(this);
    okButton = new QPushButton("确定", this);
    deleteButton = new QPushButton("删除", this);
    closeButton = new QPushButton("关闭", this);
    v->addLayout(totalRow("合计：", totalBox, {addButton, okButton, deleteButton, closeButton}));
    cellEditor = new QLineEdit(this);
    cellEditor->hide();
    itemPickButton = new QPushButton("…", this);
    itemPickButton->setFixedWidth(24);
    itemPickButton->hide();
    itemTreeBox = treeBox(this, "维修项目", itemTree, chooseItemButton, "选择", closeItemTreeButton, {300, 320});

    const QString incomplete = QStringLiteral("请完整输入工时、工时单价及数量");
    // The refusal texts are what save shows when check rejects the line; the remark has none. The
    // item code is not listed, because cellClicked offers the picker there instead of an editor.
    m_kit = new GridEditKit(labourGrid, {{ItemCol, CellKind::Text, "请输入维修项目"},
                                         {QuantityCol, CellKind::Number, incomplete},
                                         {PriceCol, CellKind::Number, incomplete},
                                         {HoursCol, CellKind::Number, incomplete},
                                         {RemarkCol, CellKind::Text}});
    m_kit->setTextEditor(cellEditor);
    // Hours, price and quantity take number keys only, as every number box does.
    new NumericKeyGuard(cellEditor, [this] { return m_kit->editingKind() == CellKind::Number; });

    connect(labourGrid, &FlexGrid::Click, this, [this] { cellClicked(); });
    connect(m_kit->textEditor(), &GridCellEditor::returnPressed, this, [this](int r, int c) { cellEntered(r, c); });
    connect(addButton, &QPushButton::clicked, this, [this] { addClicked(); });
    connect(okButton, &QPushButton::clicked, this, [this] { save(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteLine(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { hide(); });
    // Opening the picker forgets the earlier selection, so 选择 stays disabled until an item node is
    // clicked again.
    connect(itemPickButton, &QPushButton::clicked, this, [this] {
        m_state.itemSelected = false;
        showTreeBox(itemTreeBox, labourGrid, true);
        updateActions();
    });
    // Item keys begin with S and category keys with L, so a click on a category disables 选择.
    connect(itemTree, &TreeView::NodeClick, this, [this](QTreeWidgetItem* node) {
        m_state.itemSelected = TreeView::key(node).startsWith('S');
        updateActions();
    });
    connect(chooseItemButton, &QPushButton::clicked, this, [this] { itemChosen(); });
    connect(closeItemTreeButton, &QPushButton::clicked, this, [this] { itemTreeBox->hide(); });
    updateActions();
}

// Derives the buttons from m_state alone, so a method that changes the mode or the item selection
// has to call this afterwards. 删除 is off while adding, since a pending line is not in the
// database.
void LabourLinesPanel::updateActions()
{
    using Mode = State::Mode;
    addButton->setText(m_state.mode == Mode::Adding ? "取消添加" : "添加");
    okButton->setEnabled(m_state.mode != Mode::Idle);
    deleteButton->setEnabled(m_state.mode == Mode::LineChosen);
    chooseItemButton->setEnabled(m_state.itemSelected);
}

// The hourly price and the items are read for today's date and kept until the next call;
// itemChosen copies from them without another query.
void LabourLinesPanel::loadLookups()
{
    const QDate today = Clock::today();
    m_hourPrice = labourPrice(gConn, gDeptCode, today);
    m_items = repairItems(gConn, today);
    itemTree->clearNodes();
    for (const ItemCategory& cat : m_items) {
        itemTree->addNode({}, "L" + cat.code, cat.code + " " + cat.name);
        for (const RepairItem& i : cat.items)
            itemTree->addNode("L" + cat.code, "S" + i.code, i.code + " " + i.name);
    }
}

// Resets the whole state, so a choice made on the previous order cannot reach a line of the new
// one. The pointer is kept and read again by save and deleteLine, so the row behind it must stay
// alive while it is set.
void LabourLinesPanel::setOrder(const OrderRow* order)
{
    m_state = {};
    m_state.order = order;
    if (order)
        fillLines();
    updateActions();
}

void LabourLinesPanel::fillLines()
{
    const QList<LabourLine> lines = labourLines(gConn, m_state.order->number);
    FlexGrid* g = labourGrid;
    g->setRows(1 + lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const LabourLine& l = lines[i];
        // The loop below uses the index as the column, so these texts must stand in column order
        // with the id last.
        const QString cells[ColumnCount] = {QString::number(i + 1), l.itemCode, l.item, l.hours, l.price, l.quantity,
                                            l.charge, l.remark, QString::number(l.id)};
        for (int c = 0; c < ColumnCount; ++c)
            g->setTextMatrix(i + 1, c, cells[c]);
    }
    m_kit->reset();
    itemTreeBox->hide();
    itemPickButton->hide();
}

LabourLine LabourLinesPanel::lineOfRow(int r) const
{
    const FlexGrid* g = labourGrid;
    return {g->TextMatrix(r, IdCol).toLongLong(), g->TextMatrix(r, ItemCodeCol), g->TextMatrix(r, ItemCol),
            g->TextMatrix(r, HoursCol),           g->TextMatrix(r, PriceCol),    g->TextMatrix(r, QuantityCol),
            g->TextMatrix(r, ChargeCol),          g->TextMatrix(r, RemarkCol)};
}

QList<LabourLine> LabourLinesPanel::lines() const
{
    QList<LabourLine> out;
    for (int r = 1; r < labourGrid->Rows(); ++r)
        out << lineOfRow(r);
    return out;
}

void LabourLinesPanel::showTotal(qint64 cents) { totalBox->setText(moneyText(cents)); }

void LabourLinesPanel::putPickerAway()
{
    itemTreeBox->hide();
    itemPickButton->hide();
    m_kit->cancel();
}

// Names a line by its stored id, or as the pending one, because row numbers shift when a row is
// removed. The header and rows out of range give an empty reference.
LineRef LabourLinesPanel::refOfRow(int row) const
{
    if (row < 1 || row >= labourGrid->Rows())
        return {};
    if (row == m_kit->pendingRow())
        return {LineRef::Kind::Pending};
    return {LineRef::Kind::Stored, labourGrid->TextMatrix(row, IdCol).toLongLong()};
}

// Turns a reference back into today's row; callers treat a result below 1 as a line that is gone.
// The search skips the pending row, whose id cell holds no stored id yet.
int LabourLinesPanel::rowOf(const LineRef& line) const
{
    if (line.kind == LineRef::Kind::Pending)
        return m_kit->pendingRow();
    if (line.kind == LineRef::Kind::Stored)
        for (int r = 1; r < labourGrid->Rows(); ++r)
            if (r != m_kit->pendingRow() && labourGrid->TextMatrix(r, IdCol).toLongLong() == line.id)
                return r;
    return -1;
}

void LabourLinesPanel::chooseRow(int row)
{
    labourGrid->setRow(row);
    cellClicked();
}

// Serves mouse clicks and also the other methods, which set row and column first, so editor and
// picker button open in one place. On the pending row, mode and chosen line are left alone:
// addClicked has already set them.
void LabourLinesPanel::cellClicked()
{
    itemTreeBox->hide();
    itemPickButton->hide();
    m_kit->cancel();
    FlexGrid* g = labourGrid;
    const int r = g->Row();
    if (g->Rows() <= 1 || r < 1)
        return;
    if (r != m_kit->pendingRow()) {
        // Another line is chosen: the new line not stored yet is given up.
        if (m_kit->hasPending()) {
            m_kit->dropPendingRow();
            emit linesChanged();
        }
        m_state.mode = State::Mode::LineChosen;
        m_state.chosen = refOfRow(r);
    }
    const int c = g->Col();
    if (c == ItemCodeCol) {
        // The picker's target is remembered here, so moving to another cell later does not
        // redirect the chosen item.
        m_state.itemFor = refOfRow(r);
        closingparts::placeCellButton(g, itemPickButton, r, c);
    } else if (m_kit->edit(r, c)) {
        cellEditor->selectAll();
    }
    updateActions();
}

void LabourLinesPanel::priceRow(int r) { labourGrid->setTextMatrix(r, ChargeCol, labourCharge(lineOfRow(r))); }

// Formats the number entered, recalculates the charge and reopens the editor through chooseRow.
// Hours and price keep the editor in their own cell, while quantity sends it on to the remark. For
// example, Enter on quantity 2 with hours filled but no price shows the price message and goes to
// the price cell, leaving the charge as it was.
void LabourLinesPanel::cellEntered(int r, int c)
{
    FlexGrid* g = labourGrid;
    if (c != HoursCol && c != PriceCol && c != QuantityCol)
        return;   // item texts are not looked up; Enter on the remark only closes the editor
    if (!g->TextMatrix(r, c).isEmpty())
        g->setTextMatrix(r, c, twoDecimals(g->TextMatrix(r, c)));
    // The editor goes where the line needs it next: the missing hours or price, else the remark.
    auto moveTo = [&](int col) {
        g->setCol(col);
        chooseRow(r);
    };
    if (c == QuantityCol) {
        if (g->TextMatrix(r, HoursCol).isEmpty()) {
            MsgBox("维修工时不能为空，请填写维修工时！", vbOKOnly);
            moveTo(HoursCol);
            return;
        }
        if (g->TextMatrix(r, PriceCol).isEmpty()) {
            MsgBox("工时单价不能为空，请填写工时单价！", vbOKOnly);
            moveTo(PriceCol);
            return;
        }
    }
    priceRow(r);
    emit linesChanged();
    moveTo(c == QuantityCol ? RemarkCol : c);
}

void LabourLinesPanel::addClicked()
{
    FlexGrid* g = labourGrid;
    if (!m_kit->hasPending()) {
        m_kit->addPendingRow(ItemCodeCol);
        m_state.mode = State::Mode::Adding;
        m_state.chosen = {LineRef::Kind::Pending};
        cellClicked();
    } else {
        m_kit->dropPendingRow();
        // The last remaining line becomes current but not chosen: cellClicked is not called, so 确定
        // and 删除 stay disabled until a click.
        g->setRow(g->Rows() - 1);
        g->setCol(ItemCodeCol);
        itemPickButton->hide();
        itemTreeBox->hide();
        m_state.mode = State::Mode::Idle;
        m_state.chosen = {};
        emit linesChanged();
    }
    updateActions();
}

// Stores the chosen line, new or existing. The typed text is committed first so that the check and
// the charge see it, and the grid is marked as stored only once an id has come back. If the check
// or the storing fails, the line stays in the grid and can be saved again.
void LabourLinesPanel::save()
{
    const int r = rowOf(m_state.chosen);
    if (r < 1)
        return;
    // What is still being typed is saved as seen.
    m_kit->commit();
    if (const QString refused = m_kit->check(r); !refused.isEmpty()) {
        MsgBox(refused, vbOKOnly);
        return;
    }
    // The charge always follows hours, price and quantity as saved.
    priceRow(r);
    const LabourLine l = lineOfRow(r);
    const std::optional<qint64> id =
        closingparts::storedLine([&] { return saveLabourLine(gConn, m_state.order->number, l); });
    if (!id)
        return;
    if (r == m_kit->pendingRow()) {
        labourGrid->setTextMatrix(r, NumberCol, QString::number(r));
        // The id must be in its cell before the row is settled, because from then on refOfRow and
        // rowOf identify the line by that cell.
        labourGrid->setTextMatrix(r, IdCol, QString::number(*id));
        m_kit->settlePendingRow();
    }
    m_state.mode = State::Mode::LineChosen;
    m_state.chosen = {LineRef::Kind::Stored, *id};
    itemPickButton->hide();
    itemTreeBox->hide();
    emit linesChanged();
    updateActions();
}

void LabourLinesPanel::deleteLine()
{
    const int r = rowOf(m_state.chosen);
    if (m_state.chosen.kind != LineRef::Kind::Stored || r < 1)
        return;
    const qint64 id = m_state.chosen.id;
    if (!closingparts::deletedLine([&] { deleteLabourLine(gConn, m_state.order->number, id); }))
        return;
    // The lines keep their numbers.
    m_kit->removeRow(r, -1);
    itemPickButton->hide();
    itemTreeBox->hide();
    // The line now current is the one 删除 acts on next.
    m_state.chosen = refOfRow(labourGrid->Row());
    // With no line left the reference is empty, and Idle disables 删除.
    m_state.mode = m_state.chosen.kind == LineRef::Kind::Stored ? State::Mode::LineChosen : State::Mode::Idle;
    emit linesChanged();
    updateActions();
}

// Fills the line the picker was opened for, not simply the current row. Hours and price already
// typed are overwritten; quantity and remark stay.
void LabourLinesPanel::itemChosen()
{
    QTreeWidgetItem* node = itemTree->SelectedItem();
    if (!node)
        return;
    const int r = rowOf(m_state.itemFor);
    if (r < 1) {
        itemTreeBox->hide();
        return;
    }
    const QString key = TreeView::key(node);
    const RepairItem* item = nullptr;
    for (const ItemCategory& cat : m_items)
        for (const RepairItem& i : cat.items)
            if (!item && "S" + i.code == key)
                item = &i;
    if (!item)
        return;
    FlexGrid* g = labourGrid;
    g->setRow(r);
    g->setTextMatrix(r, ItemCodeCol, item->code);
    g->setTextMatrix(r, ItemCol, item->name);
    g->setTextMatrix(r, HoursCol, vb::FormatNumber(item->hours, "0.00"));
    g->setTextMatrix(r, PriceCol, vb::FormatNumber(m_hourPrice, "0.00"));
    priceRow(r);
    emit linesChanged();
    g->setCol(QuantityCol);
    // This call hides the picker, so showing it again has to come afterwards. itemFor still names
    // this line, so a further choice replaces its item until another code cell is clicked.
    cellClicked();
    // The picker stays open for the next line.
    itemTreeBox->show();
    itemTreeBox->raise();
}

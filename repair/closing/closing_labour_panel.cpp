#include "repair/closing/closing_labour_panel.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "widgets/number_text.h"
#include "widgets/picker_panel.h"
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
    FlexGrid* g = labourGrid;
    constexpr int G = flexAlignGeneral;
    const QString incomplete = QStringLiteral("请完整输入工时、工时单价及数量");
    // One table: what each cell shows of a line, how a typed cell reads back, the cell's rules.
    m_lines = new LineGrid<Row>(g, {
        {.header = "序", .width = columnWidth(g, "序"), .align = G, .text = [](const Row& l) { return l.number; }},
        // Picked from the repair items or typed; a typed code is not looked up.
        {.header = "项目代号", .width = columnWidth(g, "项目代号"), .align = G, .text = [](const Row& l) { return l.itemCode; },
         .kind = CellKind::Text, .read = [](Row& l, const QString& t) { l.itemCode = t; },
         .table = "PG维修人工费清单", .column = "维修项目代号"},
        {.header = "维修项目    ", .width = columnWidth(g, "维修项目    "), .align = G, .text = [](const Row& l) { return l.item; },
         .kind = CellKind::Text, .read = [](Row& l, const QString& t) { l.item = t; }, .required = "请输入维修项目",
         .table = "PG维修人工费清单", .column = "维修项目"},
        {.header = "维修工时", .width = columnWidth(g, "维修工时"), .align = G, .text = [](const Row& l) { return l.hours; },
         .kind = CellKind::Number, .read = [](Row& l, const QString& t) { l.hours = t; }, .required = incomplete},
        {.header = "工时单价", .width = columnWidth(g, "工时单价"), .align = G, .text = [](const Row& l) { return l.price; },
         .read = [](Row& l, const QString& t) { l.price = t; }, .amount = AmountKind::SignedMoney, .required = incomplete},
        {.header = "数量", .width = columnWidth(g, "数量"), .align = G, .text = [](const Row& l) { return l.quantity; },
         .kind = CellKind::Number, .read = [](Row& l, const QString& t) { l.quantity = t; }, .required = incomplete},
        {.header = "人工费", .width = columnWidth(g, "人工费"), .align = G, .text = [](const Row& l) { return l.charge; }, .widens = true},
        {.header = "备注        ", .width = columnWidth(g, "备注        "), .align = G, .text = [](const Row& l) { return l.remark; },
         .kind = CellKind::Text, .read = [](Row& l, const QString& t) { l.remark = t; },
         .table = "PG维修人工费清单", .column = "备注"},
        {.header = "", .width = 0, .align = G, .text = [](const Row& l) { return l.id ? QString::number(l.id) : QString(); }},
    }, {.numbered = false});
    keepEditedGridLook(g);
    // A line is typed cell by cell: Tab goes on to the next cell, and leaves the grid from 备注.
    gridedit::setTabWalksCells(g);
    arrowsStartAtFirstLine(g);
    g->setMinimumSize(720, 220);
    v->addWidget(g, 1);
    buildFoot(this, v, "合计：", [this] { addClicked(); }, [this] { save(); }, [this] { deleteLine(); });
    // Hours, price and quantity take number keys only, as every number box does.
    m_lines->setTextEditor(cellEditor);
    itemPickButton = new QPushButton("…", this);
    itemPickButton->setFixedWidth(24);
    itemPickButton->hide();
    itemTreeBox = treeBox(this, "维修项目", itemTree, chooseItemButton, "选择", closeItemTreeButton, {300, 320});

    connect(labourGrid, &FlexGrid::Click, this, [this] { cellClicked(); });
    connect(labourGrid, &FlexGrid::KeyRowChange, this, [this] {
        if (closingparts::chooseKeyedLine(m_state, *m_lines, labourGrid))
            updateActions();
    });
    connect(m_lines->kit()->textEditor(), &GridCellEditor::committed, this, [this](int r, int c) { cellCommitted(r, c); });
    connect(m_lines->kit()->textEditor(), &GridCellEditor::returnPressed, this, [this](int r, int c) { cellEntered(r, c); });
    connect(itemPickButton, &QPushButton::clicked, this, [this] {
        m_state.itemSelected = false;
        showTreeBox(itemTreeBox, labourGrid, true);
        updateActions();
    });
    // 选择 follows the node clicked or reached with the arrow keys, and Enter takes an item as it does.
    takeFromTree(itemTree, 'S', this, [this](bool item) {
        m_state.itemSelected = item;
        updateActions();
    }, [this] { itemChosen(); });
    connect(chooseItemButton, &QPushButton::clicked, this, [this] { itemChosen(); });
    connect(closeItemTreeButton, &QPushButton::clicked, this, [this] { itemTreeBox->hide(); });
    // Esc puts the tree away, back to the "…" that opened it (the grid when that is gone).
    closeOnEscape(itemTreeBox, [this] {
        itemTreeBox->hide();
        if (itemPickButton->isVisible())
            itemPickButton->setFocus(Qt::OtherFocusReason);
        else
            labourGrid->setFocus(Qt::OtherFocusReason);
    });
    updateActions();
}

LabourLinesPanel::~LabourLinesPanel()
{
    // An editor that loses the focus while the panel's children are deleted commits; nothing
    // of the panel is looked at any more.
    disconnect(m_lines->kit()->textEditor(), nullptr, this, nullptr);
}

void LabourLinesPanel::updateActions()
{
    using Mode = State::Mode;
    showFootMode(m_lines->pendingRow() >= 0, m_state.mode == Mode::Idle);
    deleteButton->setEnabled(m_state.mode == Mode::LineChosen);
    chooseItemButton->setEnabled(m_state.itemSelected);
    // The lines of an order closed or voided are only shown.
    const bool closed = m_state.order && m_state.order->closedOrVoided();
    addButton->setEnabled(!closed);
    if (closed)
        for (QPushButton* b : {okButton, deleteButton})
            b->setEnabled(false);
}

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

void LabourLinesPanel::setOrder(const OrderRow* order)
{
    m_state = {};
    m_state.order = order;
    m_read.clear();
    if (order)
        fillLines();
    updateActions();
}

void LabourLinesPanel::fillLines()
{
    QList<Row> rows;
    m_read.clear();
    for (const LabourLine& l : labourLines(gConn, m_state.order->number)) {
        m_read.insert(l.id, l);
        Row r{l};
        r.number = QString::number(rows.size() + 1);
        rows << r;
    }
    m_lines->setLines(rows);
    // No line is chosen yet, none shows marked.
    closingparts::markLine(labourGrid, -1);
    itemTreeBox->hide();
    itemPickButton->hide();
}

QList<LabourLine> LabourLinesPanel::lines() const
{
    QList<LabourLine> out;
    // Each charge follows the line's cells as they stand.
    for (int r = 1; r < labourGrid->Rows(); ++r)
        out << pricedLine(r);
    return out;
}

bool LabourLinesPanel::hasUnsavedLines()
{
    // What is still being typed counts as typed; it stays in its cell.
    m_lines->kit()->commit();
    for (int r = 1; r < labourGrid->Rows(); ++r) {
        const Row l = m_lines->edited(r);
        if (m_lines->isPending(r) ? !blankLine(l) : !m_read.contains(l.id) || !sameLine(l, m_read.value(l.id)))
            return true;
    }
    return false;
}

void LabourLinesPanel::showTotal(const FeeShown& total) { closingparts::showFee(totalBox, total.text, total.why); }

void LabourLinesPanel::putPickerAway()
{
    itemTreeBox->hide();
    itemPickButton->hide();
    m_lines->kit()->cancel();
}

LineRef LabourLinesPanel::refOfRow(int row) const { return LineRef::ofRow(*m_lines, row); }

int LabourLinesPanel::rowOf(const LineRef& line) const { return line.rowIn(*m_lines); }

void LabourLinesPanel::chooseRow(int row)
{
    labourGrid->setRow(row);
    cellClicked();
}

void LabourLinesPanel::cellClicked()
{
    itemTreeBox->hide();
    itemPickButton->hide();
    m_lines->kit()->cancel();
    FlexGrid* g = labourGrid;
    const int r = g->Row();
    if (g->Rows() <= 1 || r < 1 || (m_state.order && m_state.order->closedOrVoided()))
        return;
    closingparts::chooseLine(m_state, *m_lines, r);
    const int c = g->Col();
    if (m_lines->kit()->edit(r, c))
        cellEditor->selectAll();
    // The code and the item are typed or picked: the picker lies at the right end of the item.
    if (c == ItemCodeCol || c == ItemCol) {
        m_state.itemFor = refOfRow(r);
        closingparts::placeCellButton(g, itemPickButton, r, ItemCol);
    }
    updateActions();
}

QString LabourLinesPanel::chargeOf(const LabourLine& l) const
{
    const auto read = m_read.constFind(l.id);
    const bool stored = l.id != 0 && read != m_read.constEnd();
    // Hours, price and quantity as stored: the charge stays as stored.
    if (stored && l.hours == read->hours && l.price == read->price && l.quantity == read->quantity)
        return read->charge;
    return labourCharge(l, stored && l.price == read->price);
}

QString LabourLinesPanel::chargeRefusal(const LabourLine& l) const
{
    const auto read = m_read.constFind(l.id);
    return labourChargeRefusal(l, l.id != 0 && read != m_read.constEnd() && l.price == read->price);
}

LabourLinesPanel::Row LabourLinesPanel::pricedLine(int row) const
{
    Row l = m_lines->edited(row);
    l.charge = chargeOf(l);
    return l;
}

void LabourLinesPanel::cellCommitted(int r, int c)
{
    QString Row::*typed = c == HoursCol ? &Row::hours : c == PriceCol ? &Row::price : c == QuantityCol ? &Row::quantity : nullptr;
    // Item texts are not looked up; a cell left as it was drawn keeps its line as read.
    if (!typed || m_lines->showsLine(r, c))
        return;
    Row l = m_lines->edited(r);
    // What does not read as a number stays a typed cell, for Enter and the save to refuse by name;
    // the line has no charge then, and the fees count none.
    const QString& t = l.*typed;
    if (!t.isEmpty() && !typedCellReads(t, c == PriceCol)) {
        labourGrid->setTextMatrix(r, ChargeCol, chargeOf(l));
        emit linesChanged();
        return;
    }
    // Kept with every digit typed: the charge and the save take the number as it stands.
    if (!t.isEmpty())
        l.*typed = c == PriceCol ? wholeAmount(t) : wholeNumber(t);
    l.charge = chargeOf(l);
    m_lines->update(r, l);
    emit linesChanged();
}

void LabourLinesPanel::cellEntered(int r, int c)
{
    if (c != HoursCol && c != PriceCol && c != QuantityCol)
        return;   // Enter on the item or the remark only closes the editor
    const Row l = m_lines->edited(r);
    // The editor goes where the line needs it next: the missing hours or price, else the remark.
    auto moveTo = [&](int col) {
        labourGrid->setCol(col);
        chooseRow(r);
    };
    if (c == QuantityCol && (l.hours.isEmpty() || l.price.isEmpty())) {
        if (l.hours.isEmpty()) {
            MsgBox("维修工时不能为空，请填写维修工时！", vbOKOnly);
            moveTo(HoursCol);
        } else {
            MsgBox("工时单价不能为空，请填写工时单价！", vbOKOnly);
            moveTo(PriceCol);
        }
        return;
    }
    // A charge beyond the money rule is told at once; the editor stays on the cell.
    if (const QString refused = chargeRefusal(l); !refused.isEmpty()) {
        MsgBox(refused, vbOKOnly);
        moveTo(c);
        return;
    }
    moveTo(c == QuantityCol ? RemarkCol : c);
}

void LabourLinesPanel::addClicked()
{
    FlexGrid* g = labourGrid;
    if (m_lines->pendingRow() < 0) {
        m_lines->addPending(ItemCodeCol);
        m_state.mode = State::Mode::Adding;
        m_state.chosen = {LineRef::Kind::Pending};
        cellClicked();
    } else {
        m_lines->dropPending();
        itemPickButton->hide();
        itemTreeBox->hide();
        m_state.mode = State::Mode::Idle;
        m_state.chosen = {};
        closingparts::markLine(g, -1);
        emit linesChanged();
    }
    updateActions();
}

void LabourLinesPanel::save()
{
    const int r = rowOf(m_state.chosen);
    if (r < 1)
        return;
    // What is still being typed is saved as seen.
    m_lines->kit()->commit();
    if (!m_lines->accept(r))
        return;
    // The charge always follows hours, price and quantity as saved.
    Row l = pricedLine(r);
    m_lines->update(r, l);
    if (const QString refused = chargeRefusal(l); !refused.isEmpty()) {
        MsgBox(refused, vbOKOnly);
        return;
    }
    LabourLine stored;
    const std::optional<qint64> id = closingparts::storedLine(
        [&] {
            stored = saveLabourLine(gConn, m_state.order->number, l, m_read.value(l.id));
            return stored.id;
        },
        [&] { showStoredLine(l.id); }, [&] { emit orderClosedElsewhere(); });
    if (!id)
        return;
    m_read.insert(*id, stored);
    l.id = *id;
    if (m_lines->isPending(r))
        l.number = QString::number(r);
    m_lines->put(r, l);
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
    if (!closingparts::deletedLine([&] { deleteLabourLine(gConn, m_state.order->number, m_read.value(id)); },
                                   [&] { showStoredLine(id); }, [&] { emit orderClosedElsewhere(); }))
        return;
    m_read.remove(id);
    // The lines keep their numbers.
    m_lines->remove(r);
    itemPickButton->hide();
    itemTreeBox->hide();
    // The line now current is the one 删除 acts on next, and shows marked.
    m_state.chosen = refOfRow(labourGrid->Row());
    m_state.mode = m_state.chosen.kind == LineRef::Kind::Stored ? State::Mode::LineChosen : State::Mode::Idle;
    closingparts::markLine(labourGrid, rowOf(m_state.chosen));
    emit linesChanged();
    updateActions();
}

void LabourLinesPanel::showStoredLine(qint64 id)
{
    std::optional<LabourLine> stored;
    try {
        stored = labourLine(gConn, m_state.order->number, id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    m_lines->kit()->cancel();
    itemPickButton->hide();
    itemTreeBox->hide();
    const int r = m_lines->rowOf(id);
    if (stored && r >= 1) {
        m_read.insert(id, *stored);
        Row l{*stored};
        l.number = m_lines->lineAt(r)->number;
        m_lines->put(r, l);
    } else {
        m_read.remove(id);
        m_lines->remove(r);
        m_state.mode = State::Mode::Idle;
        m_state.chosen = {};
        closingparts::markLine(labourGrid, -1);
    }
    emit linesChanged();
    updateActions();
}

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
    labourGrid->setRow(r);
    Row l = m_lines->edited(r);
    l.itemCode = item->code;
    l.item = item->name;
    // The hours and the price as the settings hold them, never rounded for the line.
    l.hours = widgets::storedNumberText(item->hours, 2);
    l.price = widgets::storedAmountText(m_hourPrice);
    l.charge = chargeOf(l);
    m_lines->update(r, l);
    emit linesChanged();
    // The grid's click puts the tree away and opens the quantity for typing.
    labourGrid->setCol(QuantityCol);
    cellClicked();
}

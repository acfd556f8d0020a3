/*
 * Edits the material lines of one repair order in a grid, stores them one at a time, and keeps the
 * order's cost account. A line is filled in steps: the material, then its source, then for stock
 * material the warehouse, whose free stock and average cost can set the price, and last the
 * quantity, from which the amount follows. Picking a new material clears the later choices.
 * m_state holds references to the lines that the pickers and buttons act on, so a popup still
 * finds its line after the current cell has moved. Lookups have to be loaded before an order is
 * set, because setOrder looks for the order's account among the entries already offered.
 */
#include "repair/closing_material_panel.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include "platform/listitems.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "platform/vb.h"
#include "widgets/number_keys.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Closing;

MaterialLinesPanel::MaterialLinesPanel(QWidget* parent) : QFrame(parent)
{
    using namespace closingparts;
    setUpPanel(this, "材料消耗清单");
    QVBoxLayout* v = panelLayout(this);
    auto* choices = new QHBoxLayout;
    useBox = new QComboBox(this);
    accountBox = new QComboBox(this);
    choices->addWidget(new QLabel("材料用途", this));
    choices->addWidget(useBox, 1);
    choices->addWidget(new QLabel("材料成本对应科目", this));
    choices->addWidget(accountBox, 1);
    v->addLayout(choices);
    materialGrid = new FlexGrid(this);
    // The two blank headers at the end are the ratio and the database id, which the code reads
    // back from the grid.
    setUpLineGrid(materialGrid, {"序", "材料编号", "材料名称    ", "规格型号  ", "材料来源", "仓库        ", "单价", "代购单价",
                                 "数量", "金额", "库存情况", "", ""});
    materialGrid->setMinimumSize(860, 240);
    v->addWidget(materialGrid, 1);
    totalBox = lineBox(this);
    addButton = new QPushButton(this);
    okButton = new QPushButton("确定", this);
    deleteButton = new QPushButton("删除", this);
    closeButton = new QPushButton("关闭", this);
    v->addLayout(totalRow("材料费合计", totalBox, {addButton, okButton, deleteButton, closeButton}));
    cellEditor = new QLineEdit(this);
    cellEditor->hide();
    sourceList = new QListWidget(this);
    sourceList->addItems({kFromStock, kBought, kOwn});
    sourceList->hide();
    warehouseBox = new QComboBox(this);
    warehouseBox->hide();
    sourcePickButton = new QPushButton("▼", this);
    materialPickButton = new QPushButton("…", this);
    for (QPushButton* b : {sourcePickButton, materialPickButton}) {
        b->setFixedWidth(24);
        b->hide();
    }
    materialTreeBox = treeBox(this, "库存材料", materialTree, chooseMaterialButton, "选择确定", closeMaterialTreeButton, {320, 340});

    // These columns carry no refusal texts, as save makes its own checks. Source and warehouse are
    // missing because they are chosen from a list and a combo box.
    m_kit = new GridEditKit(materialGrid, {{CodeCol, CellKind::Text},
                                           {NameCol, CellKind::Text},
                                           {SpecCol, CellKind::Text},
                                           {PriceCol, CellKind::Number},
                                           {BuyPriceCol, CellKind::Number},
                                           {QuantityCol, CellKind::Number}});
    m_kit->setTextEditor(cellEditor);
    new NumericKeyGuard(cellEditor, [this] { return m_kit->editingKind() == CellKind::Number; });

    connect(materialGrid, &FlexGrid::Click, this, [this] { cellClicked(); });
    connect(m_kit->textEditor(), &GridCellEditor::returnPressed, this, [this](int r, int c) { cellEntered(r, c); });
    connect(addButton, &QPushButton::clicked, this, [this] { addClicked(); });
    connect(okButton, &QPushButton::clicked, this, [this] { save(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteLine(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { hide(); });
    connect(materialPickButton, &QPushButton::clicked, this,
            [this] { showTreeBox(materialTreeBox, materialGrid, !materialTreeBox->isVisible()); });
    connect(materialTree, &TreeView::NodeClick, this, [this](QTreeWidgetItem* node) {
        m_state.materialSelected = TreeView::key(node).startsWith('C');
        updateActions();
    });
    connect(chooseMaterialButton, &QPushButton::clicked, this, [this] { materialChosen(); });
    connect(closeMaterialTreeButton, &QPushButton::clicked, this, [this] { materialTreeBox->hide(); });
    connect(sourcePickButton, &QPushButton::clicked, this, [this] { openSourceList(); });
    connect(sourceList, &QListWidget::itemClicked, this, [this] { sourceChosen(); });
    connect(warehouseBox, &QComboBox::activated, this, [this] { warehouseChosen(); });
    // activated fires only when the user picks an entry, not on setCurrentIndex. That is why
    // loadLookups and setOrder can position both boxes without writing an account to the order.
    connect(useBox, &QComboBox::activated, this, [this] { useChosen(); });
    connect(accountBox, &QComboBox::activated, this, [this] { accountChosen(); });
    updateActions();
}

void MaterialLinesPanel::updateActions()
{
    using Mode = State::Mode;
    addButton->setText(m_state.mode == Mode::Adding ? "取消添加" : "添加");
    okButton->setEnabled(m_state.mode != Mode::Idle);
    // While a new line is current, 删除 says it cannot delete it.
    deleteButton->setEnabled(m_state.mode != Mode::Idle);
    chooseMaterialButton->setEnabled(m_state.materialSelected);
}

// Entry 0 of the use box is a placeholder, so an index above 0 means a real use; booking,
// fillAccounts and useChosen depend on that.
void MaterialLinesPanel::loadLookups(const QList<Choice>& warehouses)
{
    warehouseBox->clear();
    for (const Choice& w : warehouses)
        warehouseBox->addItem(w.text());
    useBox->clear();
    useBox->addItem("系统未设置用途");
    for (const Choice& u : uses(gConn))
        useBox->addItem(u.text());
    m_useAccounts = useAccounts(gConn);
    // The first use and its first account are offered; nothing is stored on an order by that.
    if (useBox->count() > 1)
        useBox->setCurrentIndex(1);
    fillAccounts();
    // Without a use, fillAccounts leaves the account box with nothing selected; this puts it on
    // its no-account entry instead.
    if (useBox->count() <= 1)
        accountBox->setCurrentIndex(0);
}

// The earlier tree selection is forgotten before the tree is refilled, so the choose button cannot
// act on it. The failure text is passed back for the caller to handle.
QString MaterialLinesPanel::setCatalogue(const QList<MaterialCategory>& categories, const QList<Material>& materials)
{
    m_materials = materials;
    m_state.materialSelected = false;
    updateActions();
    const QString failure = closingparts::fillMaterialTree(materialTree, categories, materials);
    if (materialTree->topLevelItemCount() > 0)
        materialTree->topLevelItem(0)->setExpanded(true);
    return failure;
}

// Starts the order with a clean state, except for the tree selection, which belongs to the
// catalogue and outlives a change of order. The pointer is kept for save, deleteLine and
// accountChosen, so the row behind it must stay alive while it is set.
void MaterialLinesPanel::setOrder(const OrderRow* order)
{
    const bool materialSelected = m_state.materialSelected;
    m_state = {};
    m_state.materialSelected = materialSelected;
    m_state.order = order;
    if (order) {
        // The order's account shown; nothing is written while positioning.
        accountBox->setCurrentIndex(order->account.isEmpty() ? 0 : -1);
        // The box offers only the accounts of the use now selected. An order account that is not
        // among them leaves the box at -1, so it shows nothing and booking returns an empty
        // account.
        if (!order->account.isEmpty())
            for (int i = 1; i < accountBox->count(); ++i)
                if (codeOf(accountBox->itemText(i)) == order->account) {
                    accountBox->setCurrentIndex(i);
                    break;
                }
        // Prices depend on the order's office and today's date, so they are read again for each
        // order. Pointers from priceOf point into this list and must not be kept beyond it.
        m_prices = prices(gConn, order->office, Clock::today());
        fillLines();
    }
    updateActions();
}

// Empty price, quantity and amount are shown as 0, but an empty buy price stays blank. Stock and
// ratio start blank on loaded lines, and cellClicked reads a blank stock cell as a line whose buy
// price may still be edited.
void MaterialLinesPanel::fillLines()
{
    const QList<MaterialLine> lines = materialLines(gConn, m_state.order->number);
    FlexGrid* g = materialGrid;
    m_kit->reset();
    hideEditors();
    g->setRows(1 + lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const MaterialLine& l = lines[i];
        const QString cells[ColumnCount] = {QString::number(i + 1), l.code, l.name, l.spec, l.source, l.warehouse,
                                            l.price.isEmpty() ? "0" : l.price, l.buyPrice, l.quantity.isEmpty() ? "0" : l.quantity,
                                            l.amount.isEmpty() ? "0" : l.amount, QString(), QString(), QString::number(l.id)};
        for (int c = 0; c < ColumnCount; ++c)
            g->setTextMatrix(i + 1, c, cells[c]);
    }
}

MaterialEntry MaterialLinesPanel::entryOfRow(int r) const
{
    const FlexGrid* g = materialGrid;
    MaterialEntry e;
    e.id = g->TextMatrix(r, IdCol).toLongLong();
    e.code = g->TextMatrix(r, CodeCol);
    e.name = g->TextMatrix(r, NameCol);
    e.spec = g->TextMatrix(r, SpecCol);
    e.source = g->TextMatrix(r, SourceCol);
    e.warehouse = g->TextMatrix(r, WarehouseCol);
    e.price = g->TextMatrix(r, PriceCol);
    e.buyPrice = g->TextMatrix(r, BuyPriceCol);
    e.quantity = g->TextMatrix(r, QuantityCol);
    e.amount = g->TextMatrix(r, AmountCol);
    e.stock = g->TextMatrix(r, StockCol);
    e.ratio = g->TextMatrix(r, RatioCol);
    return e;
}

// Writes the eleven columns from code to ratio, so the array must follow the column order. The id
// is left out on purpose: changing an entry never changes which stored line the row stands for.
void MaterialLinesPanel::putEntry(int r, const MaterialEntry& e)
{
    const QString cells[] = {e.code, e.name, e.spec, e.source, e.warehouse, e.price, e.buyPrice, e.quantity, e.amount, e.stock, e.ratio};
    for (int c = CodeCol; c <= RatioCol; ++c)
        materialGrid->setTextMatrix(r, c, cells[c - CodeCol]);
}

QList<MaterialLine> MaterialLinesPanel::lines() const
{
    QList<MaterialLine> out;
    for (int r = 1; r < materialGrid->Rows(); ++r)
        out << entryOfRow(r);
    return out;
}

void MaterialLinesPanel::showTotal(qint64 cents) { totalBox->setText(moneyText(cents)); }

// Not a plain getter: a new line that is not stored yet is given up first, so it cannot appear in
// the text. Stored lines are read as the grid shows them, including edits not saved yet.
QString MaterialLinesPanel::consumptionText()
{
    if (m_kit->hasPending()) {
        m_kit->dropPendingRow();
        hideEditors();
        m_state.mode = State::Mode::Idle;
        m_state.chosen = {};
        updateActions();
        emit linesChanged();
    }
    return Closing::consumptionText(lines());
}

// Index 0 is the placeholder in both boxes and -1 means nothing selected, so both give an empty
// code.
MaterialBooking MaterialLinesPanel::booking() const
{
    return {useBox->currentIndex() > 0 ? codeOf(useBox->currentText()) : QString(),
            accountBox->currentIndex() > 0 ? codeOf(accountBox->currentText()) : QString()};
}

// The pending row is tested before the id is read, because its id cell is filled only when it is
// saved.
LineRef MaterialLinesPanel::refOfRow(int row) const
{
    if (row < 1 || row >= materialGrid->Rows())
        return {};
    if (row == m_kit->pendingRow())
        return {LineRef::Kind::Pending};
    return {LineRef::Kind::Stored, materialGrid->TextMatrix(row, IdCol).toLongLong()};
}

int MaterialLinesPanel::rowOf(const LineRef& line) const
{
    if (line.kind == LineRef::Kind::Pending)
        return m_kit->pendingRow();
    if (line.kind == LineRef::Kind::Stored)
        for (int r = 1; r < materialGrid->Rows(); ++r)
            if (r != m_kit->pendingRow() && materialGrid->TextMatrix(r, IdCol).toLongLong() == line.id)
                return r;
    return -1;
}

// Null means the current price list has no entry for the code; sourceChosen passes that on as it
// is.
const Price* MaterialLinesPanel::priceOf(const QString& code) const
{
    for (const Price& p : m_prices)
        if (p.code == code)
            return &p;
    return nullptr;
}

void MaterialLinesPanel::hideEditors()
{
    m_kit->cancel();
    for (QWidget* w : std::initializer_list<QWidget*>{materialTreeBox, materialPickButton, sourcePickButton, sourceList, warehouseBox})
        w->hide();
}

// Takes the same path as a click, so it may end elsewhere: going to the buy price of a stock line
// whose stock cell is filled lands on the quantity.
void MaterialLinesPanel::gotoCell(int row, int col)
{
    materialGrid->setRow(row);
    materialGrid->setCol(col);
    cellClicked();
    sourceList->hide();
}

// Closes whatever is open, settles which line is chosen, and then opens the editor or picker that
// fits the column. For the pending row the mode and the chosen line are not touched, so callers
// that add a row set them beforehand.
void MaterialLinesPanel::cellClicked()
{
    hideEditors();
    FlexGrid* g = materialGrid;
    const int r = g->Row();
    if (g->Rows() <= 1 || r < 1)
        return;
    if (r != m_kit->pendingRow()) {
        // A stored line is chosen: the new line not stored yet is given up.
        if (m_kit->hasPending()) {
            m_kit->dropPendingRow();
            emit linesChanged();
        }
        m_state.mode = State::Mode::LineChosen;
        m_state.chosen = refOfRow(r);
        updateActions();
    }
    const QString source = g->TextMatrix(r, SourceCol);
    const int c = g->Col();
    auto editor = [&] {
        m_kit->edit(r, c);
        cellEditor->selectAll();
    };
    if (c >= CodeCol && c <= SpecCol) {
        editor();
        // Code, name and spec share one material picker; its button sits at the name cell
        // whichever of the three was clicked.
        m_state.materialFor = refOfRow(r);
        closingparts::placeCellButton(g, materialPickButton, r, NameCol);
    } else if (c == SourceCol) {
        m_state.sourceFor = refOfRow(r);
        closingparts::placeCellButton(g, sourcePickButton, r, SourceCol);
    } else if (c == WarehouseCol) {
        if (source == kFromStock) {
            if (warehouseBox->count() > 1) {
                m_state.warehouseFor = refOfRow(r);
                // The box opens with nothing selected, and the cell keeps its old warehouse until
                // warehouseChosen writes a new one.
                warehouseBox->setCurrentIndex(-1);
                g->placeEditor(warehouseBox, r, c);
            } else if (warehouseBox->count() == 1) {
                g->setTextMatrix(r, c, warehouseBox->itemText(0));
            }
        }
    } else if (c == PriceCol || c == BuyPriceCol) {
        if (source == kFromStock && g->TextMatrix(r, WarehouseCol).isEmpty()) {
            MsgBox("请选择仓库", vbOKOnly);
            return;
        }
        // A line priced from its warehouse's cost keeps that buy price.
        if (c == BuyPriceCol && source == kFromStock && !g->TextMatrix(r, StockCol).isEmpty()) {
            gotoCell(r, QuantityCol);
            return;
        }
        editor();
    } else if (c == QuantityCol) {
        editor();
    }
}

void MaterialLinesPanel::amountOfRow(int r) { materialGrid->setTextMatrix(r, AmountCol, materialAmount(entryOfRow(r))); }

// Enter leads through the line: code, name, spec and source, and later price, buy price and
// quantity. An empty price becomes 0.00. For a stock line with a filled stock cell, Enter on the
// price asks for the buy price, which cellClicked passes over, so the editor opens on the
// quantity.
void MaterialLinesPanel::cellEntered(int r, int c)
{
    FlexGrid* g = materialGrid;
    const QString typed = g->TextMatrix(r, c);
    if (c == PriceCol) {
        g->setTextMatrix(r, c, typed.isEmpty() ? "0.00" : twoDecimals(typed));
        amountOfRow(r);
        gotoCell(r, BuyPriceCol);
    } else if (c == BuyPriceCol) {
        if (!typed.isEmpty())
            g->setTextMatrix(r, c, twoDecimals(typed));
        gotoCell(r, QuantityCol);
    } else if (c == QuantityCol) {
        g->setTextMatrix(r, c, twoDecimals(typed));
        amountOfRow(r);
        // Compared with the stock of this line's own material and warehouse.
        const MaterialEntry e = entryOfRow(r);
        // The result is only a mark in the stock cell. Too large a quantity is not refused here or
        // in save, and a database error leaves quantity and amount as entered.
        if (e.source == kFromStock && !e.warehouse.isEmpty()) {
            try {
                const double stock = Stock::freeStock(gConn, e.code, Stock::warehouseCode(e.warehouse));
                g->setTextMatrix(r, StockCol, stockMark(vb::Val(e.quantity), stock));
            } catch (const DbError& e) {
                reportDbError(e);
            }
        }
    } else if (c >= CodeCol && c <= SpecCol) {
        gotoCell(r, c + 1);
    }
    emit linesChanged();
}

// The same button adds and cancels, depending on whether a pending row exists. cellClicked relies
// on the new row being the current one, since for any other row it would drop the pending line at
// once.
void MaterialLinesPanel::addClicked()
{
    FlexGrid* g = materialGrid;
    if (!m_kit->hasPending()) {
        m_kit->addPendingRow(NameCol);
        m_state.mode = State::Mode::Adding;
        m_state.chosen = {LineRef::Kind::Pending};
        cellClicked();
    } else {
        m_kit->dropPendingRow();
        g->setRow(std::max(0, g->Rows() - 1));
        g->setCol(CodeCol);
        hideEditors();
        m_state.mode = State::Mode::Idle;
        m_state.chosen = {};
        emit linesChanged();
    }
    updateActions();
}

// Stores the chosen line from its cell texts. Committing the open editor comes first, so that the
// blank test, the warehouse check and the amount include what is still being typed. When storing
// fails, the row is left as it is, and a new line remains pending for another try.
void MaterialLinesPanel::save()
{
    FlexGrid* g = materialGrid;
    const int r = rowOf(m_state.chosen);
    if (r < 1)
        return;
    // What is still being typed is saved as seen.
    m_kit->commit();
    const bool adding = r == m_kit->pendingRow();
    // A new line nothing was entered into is not a line: a second press right after a save
    // (a double click) stores nothing.
    if (adding) {
        bool blank = true;
        for (int c = CodeCol; c <= QuantityCol; ++c)
            blank = blank && g->TextMatrix(r, c).trimmed().isEmpty();
        if (blank)
            return;
    }
    if (g->TextMatrix(r, SourceCol) == kFromStock && g->TextMatrix(r, WarehouseCol).isEmpty()) {
        MsgBox("请选择仓库", vbOKOnly);
        return;
    }
    // The amount always follows price and quantity as saved.
    amountOfRow(r);
    MaterialLine l = entryOfRow(r);
    if (adding)
        l.id = 0;
    const std::optional<qint64> id =
        closingparts::storedLine([&] { return saveMaterialLine(gConn, m_state.order->number, l, gUserCode, Clock::now()); });
    if (!id)
        return;
    // Emitted before the next empty row is added, so a listener that calls lines() now does not
    // meet that row.
    emit linesChanged();
    if (adding) {
        // The id goes in before settling, because a settled row is found by its id cell.
        g->setTextMatrix(r, IdCol, QString::number(*id));
        m_kit->settlePendingRow();
        // Entry goes on with the next line.
        m_kit->addPendingRow(NameCol);
        m_state.chosen = {LineRef::Kind::Pending};
        cellClicked();
    }
    updateActions();
}

void MaterialLinesPanel::deleteLine()
{
    if (m_state.chosen.kind == LineRef::Kind::Pending) {
        MsgBox("本行为新增行，不能删除处理", vbOKOnly);
        return;
    }
    const int r = rowOf(m_state.chosen);
    if (r < 1)
        return;
    // The grid row goes only after the database deletion has succeeded, so a failure leaves both
    // in step.
    const qint64 id = m_state.chosen.id;
    if (!closingparts::deletedLine([&] { deleteMaterialLine(gConn, m_state.order->number, id); }))
        return;
    m_kit->removeRow(r, -1);
    hideEditors();
    m_state.mode = State::Mode::Idle;
    m_state.chosen = {};
    emit linesChanged();
    updateActions();
}

// Copies the selected catalogue material into the line remembered in materialFor. The quantity is
// kept while the amount goes to 0, as the price is gone; entering a price or quantity, or saving,
// works the amount out again.
void MaterialLinesPanel::materialChosen()
{
    const QString key = materialTree->selectedKey();
    FlexGrid* g = materialGrid;
    const int r = rowOf(m_state.materialFor);
    if (r < 1) {
        materialTreeBox->hide();
        return;
    }
    g->setRow(r);
    for (const Material& m : m_materials) {
        if ("C" + m.code != key)
            continue;
        // A new material: its source, warehouse and price are chosen again.
        MaterialEntry e = entryOfRow(r);
        e.code = m.code;
        e.name = m.name;
        e.spec = m.spec;
        e.source = e.warehouse = e.price = e.buyPrice = e.stock = e.ratio = QString();
        e.amount = "0";
        putEntry(r, e);
        // The editor open on this line shows what its cell now holds.
        const GridCellEditor* editor = m_kit->textEditor();
        // Without this the open editor would still hold the old text, and the commit in save could
        // put it back over the new material.
        if (editor->isOpen() && editor->row() == r)
            cellEditor->setText(g->TextMatrix(r, editor->col()));
        emit linesChanged();
        break;
    }
    materialTreeBox->hide();
    cellEditor->setFocus();
}

void MaterialLinesPanel::openSourceList()
{
    const int r = rowOf(m_state.sourceFor);
    if (r < 1)
        return;
    const QRect cell = materialGrid->cellRect(r, SourceCol);
    // The list is a child of the panel, not of the grid, so the cell's corner has to be converted
    // from viewport to panel coordinates.
    const QPoint at = materialGrid->viewport()->mapTo(this, cell.bottomLeft());
    sourceList->setGeometry(at.x(), at.y(), std::max(cell.width(), 100), 70);
    sourceList->setVisible(!sourceList->isVisible());
    sourceList->raise();
}

// Bought and own material take their values from takeOutsideSource and go straight to the price
// cell. Stock material also needs a code and a warehouse, and its pricing is finished in
// warehouseChosen.
void MaterialLinesPanel::sourceChosen()
{
    const int r = rowOf(m_state.sourceFor);
    if (r < 1) {
        sourceList->hide();
        return;
    }
    if (!sourceList->currentItem())
        return;
    materialGrid->setRow(r);
    const QString source = sourceList->currentItem()->text();
    MaterialEntry e = entryOfRow(r);
    const Price* price = priceOf(e.code);
    if (source != kFromStock) {
        takeOutsideSource(e, source, price);
        putEntry(r, e);
        emit linesChanged();
        gotoCell(r, PriceCol);
        return;
    }
    // The source is written before the checks below, so a refusal leaves it on the line; save then
    // still demands a warehouse if that cell is empty.
    e.source = source;
    putEntry(r, e);
    emit linesChanged();
    // A code typed by hand counts only if the catalogue tree has it, since stock is looked up by
    // that code.
    if (e.code.isEmpty() || !materialTree->exists("C" + e.code)) {
        MsgBox("材料编号未设置，不能从仓库领用", vbOKOnly);
        return;
    }
    takeWarehouseSource(e, price);
    putEntry(r, e);
    if (warehouseBox->count() == 0) {
        MsgBox("未设置仓库，不能选择从仓库领用", vbOKOnly);
        return;
    }
    if (warehouseBox->count() > 1) {
        gotoCell(r, WarehouseCol);
        return;
    }
    // The one warehouse is this line's.
    m_state.warehouseFor = refOfRow(r);
    // Setting the index does not fire activated, so warehouseChosen is called directly.
    warehouseBox->setCurrentIndex(0);
    warehouseChosen();
}

// Writes the warehouse to the line first, then reads its free stock and prices the line from it.
// The cell keeps the full text with code and name, while the stock queries get the code alone.
void MaterialLinesPanel::warehouseChosen()
{
    const int r = rowOf(m_state.warehouseFor);
    warehouseBox->hide();
    if (r < 1)
        return;
    FlexGrid* g = materialGrid;
    g->setRow(r);
    MaterialEntry e = entryOfRow(r);
    e.warehouse = warehouseBox->currentText();
    putEntry(r, e);
    if (e.code.isEmpty()) {
        MsgBox("请选择物品", vbOKOnly);
        return;
    }
    const QString warehouse = Stock::warehouseCode(e.warehouse);
    try {
        const double stock = Stock::freeStock(gConn, e.code, warehouse);
        e.stock = QString::number(stock);
        putEntry(r, e);
        // With nothing in stock no average cost is read, and the user goes to the price cell. The
        // stock cell now holds 0, which counts as filled, so Enter on the price leads on to the
        // quantity and not to the buy price.
        if (stock == 0) {
            MsgBox("本仓库当前库存为0", vbOKOnly);
            gotoCell(r, PriceCol);
            return;
        }
        // Priced whichever way the warehouse was chosen.
        if (!e.ratio.isEmpty()) {
            priceFromCost(e, Stock::averageCost(gConn, e.code, warehouse));
            putEntry(r, e);
            emit linesChanged();
            gotoCell(r, QuantityCol);
            return;
        }
        // A line without a ratio gets no average cost lookup. The price cell comes next only if
        // the price is still empty after this call; otherwise it is the quantity.
        priceFromCost(e, 0);
        putEntry(r, e);
        gotoCell(r, e.price.isEmpty() ? PriceCol : QuantityCol);
    } catch (const DbError& err) {
        // The warehouse stays on the line after an error, and so does the stock figure if it had
        // already been read.
        reportDbError(err);
    }
}

// Offers the accounts whose use text equals the selected entry in full. A use with two accounts
// gives three entries and selects index 1, the first account; a use with none gives one entry and
// selects index 0. Without a use nothing is selected, and accountChosen then does nothing.
void MaterialLinesPanel::fillAccounts()
{
    accountBox->clear();
    accountBox->addItem("无对应科目");
    if (useBox->currentIndex() <= 0) {
        accountBox->setCurrentIndex(-1);
        return;
    }
    const QString use = useBox->currentText();
    for (const UseAccount& a : m_useAccounts)
        if (a.use == use)
            accountBox->addItem(a.account + " " + a.accountName);
    accountBox->setCurrentIndex(accountBox->count() > 1 ? 1 : 0);
}

void MaterialLinesPanel::useChosen()
{
    fillAccounts();
    // The user's choice of use stores its first account on the order.
    if (useBox->currentIndex() > 0)
        accountChosen();
}

// Stores the account on the order at once, without waiting for save. Index 0 stores an empty
// account and so clears an earlier one; with no order set or nothing selected, nothing is written.
void MaterialLinesPanel::accountChosen()
{
    if (accountBox->currentIndex() < 0 || !m_state.order)
        return;
    const QString account = accountBox->currentIndex() == 0 ? QString() : codeOf(accountBox->currentText());
    try {
        setCostAccount(gConn, m_state.order->id, gDeptCode, account);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // Sent only after the account was stored. The panel holds the order as const and does not
    // change its account field, so the new value travels with the signal.
    emit costAccountStored(account);
}

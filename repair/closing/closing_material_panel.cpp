#include "repair/closing/closing_material_panel.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include "platform/listitems.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "platform/vb.h"
#include "widgets/material_picker.h"
#include "widgets/picker_panel.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Closing;

// A price, quantity or amount a stored line has not got (Null) shows, and counts, as 0; the line
// keeps it empty, as stored.
static QString storedZero(const MaterialLinesPanel::Row& l, const QString& number)
{
    return l.id && number.isEmpty() ? QStringLiteral("0") : number;
}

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
    FlexGrid* g = materialGrid;
    constexpr int G = flexAlignGeneral;
    auto typed = [](QString Row::*field) { return [field](Row& l, const QString& t) { l.*field = t; }; };
    // One table: what each cell shows of a line, how a typed cell reads back. Source, warehouse,
    // amount and stock come from the pickers and the rules, never from typing.
    m_lines = new LineGrid<Row>(g, {
        {.header = "序", .width = columnWidth(g, "序"), .align = G, .text = [](const Row& l) { return l.number; }},
        {.header = "材料编号", .width = columnWidth(g, "材料编号"), .align = G, .text = [](const Row& l) { return l.code; },
         .kind = CellKind::Text, .read = typed(&Row::code), .table = "PG维修材料清单", .column = "材料编号"},
        {.header = "材料名称    ", .width = columnWidth(g, "材料名称    "), .align = G, .text = [](const Row& l) { return l.name; },
         .kind = CellKind::Text, .read = typed(&Row::name), .table = "PG维修材料清单", .column = "材料名称"},
        {.header = "规格型号  ", .width = columnWidth(g, "规格型号  "), .align = G, .text = [](const Row& l) { return l.spec; },
         .kind = CellKind::Text, .read = typed(&Row::spec), .table = "PG维修材料清单", .column = "规格型号"},
        {.header = "材料来源", .width = columnWidth(g, "材料来源"), .align = G, .text = [](const Row& l) { return l.source; }},
        {.header = "仓库        ", .width = columnWidth(g, "仓库        "), .align = G, .text = [](const Row& l) { return l.warehouse; }},
        {.header = "单价", .width = columnWidth(g, "单价"), .align = G, .text = [](const Row& l) { return storedZero(l, l.price); },
         .read = typed(&Row::price), .amount = AmountKind::SignedMoney},
        {.header = "代购单价", .width = columnWidth(g, "代购单价"), .align = G, .text = [](const Row& l) { return l.buyPrice; },
         .read = typed(&Row::buyPrice), .amount = AmountKind::SignedMoney},
        {.header = "数量", .width = columnWidth(g, "数量"), .align = G, .text = [](const Row& l) { return storedZero(l, l.quantity); },
         .kind = CellKind::Number, .read = typed(&Row::quantity)},
        {.header = "金额", .width = columnWidth(g, "金额"), .align = G, .text = [](const Row& l) { return storedZero(l, l.amount); }, .widens = true},
        {.header = "库存情况", .width = columnWidth(g, "库存情况"), .align = G, .text = [](const Row& l) { return l.stock; },
         .widens = true},
        {.header = "", .width = 0, .align = G, .text = [](const Row& l) { return l.ratio; }},
        {.header = "", .width = 0, .align = G, .text = [](const Row& l) { return l.id ? QString::number(l.id) : QString(); }},
    }, {.numbered = false});
    keepEditedGridLook(g);
    arrowsStartAtFirstLine(g);
    g->setMinimumSize(860, 240);
    v->addWidget(g, 1);
    buildFoot(this, v, "材料费合计", [this] { addClicked(); }, [this] { save(); }, [this] { deleteLine(); });
    // Prices and quantities take number keys only.
    m_lines->setTextEditor(cellEditor);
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

    connect(materialGrid, &FlexGrid::Click, this, [this] { cellClicked(); });
    connect(materialGrid, &FlexGrid::KeyRowChange, this, [this] {
        if (closingparts::chooseKeyedLine(m_state, *m_lines, materialGrid))
            updateActions();
    });
    connect(m_lines->kit()->textEditor(), &GridCellEditor::committed, this, [this](int r, int c) { cellCommitted(r, c); });
    connect(m_lines->kit()->textEditor(), &GridCellEditor::returnPressed, this, [this](int r, int c) { cellEntered(r, c); });
    connect(materialPickButton, &QPushButton::clicked, this,
            [this] { showTreeBox(materialTreeBox, materialGrid, !materialTreeBox->isVisible()); });
    // 选择确定 follows the node clicked or reached with the arrow keys, and Enter takes a material
    // as it does.
    takeFromTree(materialTree, 'C', this, [this](bool material) {
        m_state.materialSelected = material;
        updateActions();
    }, [this] { materialChosen(); });
    connect(chooseMaterialButton, &QPushButton::clicked, this, [this] { materialChosen(); });
    connect(closeMaterialTreeButton, &QPushButton::clicked, this, [this] { materialTreeBox->hide(); });
    // Esc puts the tree or the source list away; the keys go on in the grid.
    for (QWidget* dropped : std::initializer_list<QWidget*>{materialTreeBox, sourceList})
        closeOnEscape(dropped, [this, dropped] {
            dropped->hide();
            materialGrid->setFocus(Qt::OtherFocusReason);
        });
    opensByButtonAndKeys(nullptr, sourcePickButton, [this] { openSourceList(); });
    connect(sourceList, &QListWidget::itemClicked, this, [this] { sourceChosen(); });
    // Enter and a double click pick as a click does (once: a pick puts the list away).
    for (auto picked : {&QListWidget::itemActivated, &QListWidget::itemDoubleClicked})
        connect(sourceList, picked, this, [this] {
            if (sourceList->isVisible())
                sourceChosen();
        });
    connect(warehouseBox, &QComboBox::activated, this, [this] { warehouseChosen(); });
    connect(useBox, &QComboBox::activated, this, [this] { useChosen(); });
    connect(accountBox, &QComboBox::activated, this, [this] { accountChosen(); });
    updateActions();
}

MaterialLinesPanel::~MaterialLinesPanel()
{
    // An editor that loses the focus while the panel's children are deleted commits; nothing
    // of the panel is looked at any more.
    disconnect(m_lines->kit()->textEditor(), nullptr, this, nullptr);
}

void MaterialLinesPanel::updateActions()
{
    using Mode = State::Mode;
    showFootMode(m_lines->pendingRow() >= 0, m_state.mode == Mode::Idle);
    // Only a saved line can be deleted; a new one is taken back with 取消添加.
    deleteButton->setEnabled(m_state.mode == Mode::LineChosen);
    chooseMaterialButton->setEnabled(m_state.materialSelected);
    // The lines of an order closed or voided are only shown.
    const bool closed = m_state.order && m_state.order->closedOrVoided();
    addButton->setEnabled(!closed);
    if (closed)
        for (QPushButton* b : {okButton, deleteButton})
            b->setEnabled(false);
    // So are its use and cost account: they show what is stored.
    for (QComboBox* box : {useBox, accountBox})
        box->setEnabled(!closed);
}

void MaterialLinesPanel::loadLookups(const QList<Choice>& warehouses)
{
    warehouseBox->clear();
    for (const Choice& w : warehouses)
        warehouseBox->addItem(w.text());
    // Laid over its cell, the box is as narrow as the cell; its list shows each warehouse whole.
    warehouseBox->view()->setMinimumWidth(entriesWidth(warehouseBox->view(), warehouseBox->maxVisibleItems()));
    useBox->clear();
    useBox->addItem("系统未设置用途");
    for (const Choice& u : uses(gConn))
        useBox->addItem(u.text());
    m_useAccounts = useAccounts(gConn);
    // The first use and its first account are offered; nothing is stored on an order by that.
    if (useBox->count() > 1)
        useBox->setCurrentIndex(1);
    fillAccounts();
    if (useBox->count() <= 1)
        accountBox->setCurrentIndex(0);
}

QString MaterialLinesPanel::setCatalogue(const QList<MaterialLookups::Category>& categories,
                                         const QList<MaterialLookups::Material>& materials)
{
    m_materials = materials;
    m_state.materialSelected = false;
    updateActions();
    // "<spec>" after every material; a category whose parent is missing is left out and named.
    return fillMaterialTree(materialTree, categories, materials, {.specAlways = true, .orphansAtTop = false});
}

void MaterialLinesPanel::setOrder(const OrderRow* order)
{
    const bool materialSelected = m_state.materialSelected;
    m_state = {};
    m_state.materialSelected = materialSelected;
    m_state.order = order;
    m_read.clear();
    if (order) {
        // The order's account shown; nothing is written while positioning.
        accountBox->setCurrentIndex(order->account.isEmpty() ? 0 : -1);
        if (!order->account.isEmpty())
            for (int i = 1; i < accountBox->count(); ++i)
                if (codeOf(accountBox->itemText(i)) == order->account) {
                    accountBox->setCurrentIndex(i);
                    break;
                }
        m_prices = prices(gConn, order->office, Clock::today());
        fillLines();
    }
    updateActions();
}

// A stored line with its number in the list; the line keeps its values as stored (a Null as
// empty), the grid shows them.
static MaterialLinesPanel::Row shownLine(const MaterialLine& l, const QString& number)
{
    MaterialLinesPanel::Row r;
    static_cast<MaterialLine&>(r) = l;
    r.number = number;
    return r;
}

void MaterialLinesPanel::fillLines()
{
    QList<Row> rows;
    m_read.clear();
    for (const MaterialLine& l : materialLines(gConn, m_state.order->number)) {
        m_read.insert(l.id, l);
        rows << shownLine(l, QString::number(rows.size() + 1));
    }
    m_lines->setLines(rows);
    // No line is chosen yet, none shows marked.
    closingparts::markLine(materialGrid, -1);
    hideEditors();
}

QList<MaterialLine> MaterialLinesPanel::lines() const
{
    QList<MaterialLine> out;
    for (int r = 1; r < materialGrid->Rows(); ++r)
        out << m_lines->edited(r);
    return out;
}

void MaterialLinesPanel::showTotal(const FeeShown& total) { closingparts::showFee(totalBox, total.text, total.why); }

bool MaterialLinesPanel::hasUnsavedLines()
{
    // What is still being typed counts as typed; it stays in its cell.
    m_lines->kit()->commit();
    for (int r = 1; r < materialGrid->Rows(); ++r) {
        const Row l = m_lines->edited(r);
        if (m_lines->isPending(r) ? !blankLine(l) : !m_read.contains(l.id) || !sameLine(l, m_read.value(l.id)))
            return true;
    }
    return false;
}

void MaterialLinesPanel::giveUpNewLine()
{
    if (m_lines->pendingRow() < 0)
        return;
    m_lines->dropPending();
    hideEditors();
    m_state.mode = State::Mode::Idle;
    m_state.chosen = {};
    closingparts::markLine(materialGrid, -1);
    updateActions();
    emit linesChanged();
}

MaterialBooking MaterialLinesPanel::booking() const
{
    return {useBox->currentIndex() > 0 ? codeOf(useBox->currentText()) : QString(),
            accountBox->currentIndex() > 0 ? codeOf(accountBox->currentText()) : QString()};
}

LineRef MaterialLinesPanel::refOfRow(int row) const { return LineRef::ofRow(*m_lines, row); }

int MaterialLinesPanel::rowOf(const LineRef& line) const { return line.rowIn(*m_lines); }

const Price* MaterialLinesPanel::priceOf(const QString& code) const
{
    for (const Price& p : m_prices)
        if (p.code == code)
            return &p;
    return nullptr;
}

void MaterialLinesPanel::hideEditors()
{
    m_lines->kit()->cancel();
    for (QWidget* w : std::initializer_list<QWidget*>{materialTreeBox, materialPickButton, sourcePickButton, sourceList, warehouseBox})
        w->hide();
}

void MaterialLinesPanel::gotoCell(int row, int col)
{
    materialGrid->setRow(row);
    materialGrid->setCol(col);
    cellClicked();
    sourceList->hide();
}

void MaterialLinesPanel::cellClicked()
{
    hideEditors();
    FlexGrid* g = materialGrid;
    const int r = g->Row();
    if (g->Rows() <= 1 || r < 1 || (m_state.order && m_state.order->closedOrVoided()))
        return;
    closingparts::chooseLine(m_state, *m_lines, r);
    updateActions();
    Row l = m_lines->edited(r);
    const int c = g->Col();
    auto editor = [&] {
        m_lines->kit()->edit(r, c);
        cellEditor->selectAll();
    };
    if (c >= CodeCol && c <= SpecCol) {
        editor();
        m_state.materialFor = refOfRow(r);
        closingparts::placeCellButton(g, materialPickButton, r, NameCol);
    } else if (c == SourceCol) {
        m_state.sourceFor = refOfRow(r);
        closingparts::placeCellButton(g, sourcePickButton, r, SourceCol);
    } else if (c == WarehouseCol) {
        if (l.source == kFromStock) {
            if (warehouseBox->count() > 1) {
                m_state.warehouseFor = refOfRow(r);
                warehouseBox->setCurrentIndex(-1);
                g->placeEditor(warehouseBox, r, c);
            } else if (warehouseBox->count() == 1) {
                l.warehouse = warehouseBox->itemText(0);
                m_lines->update(r, l);
            }
        }
    } else if (c == PriceCol || c == BuyPriceCol) {
        if (l.source == kFromStock && l.warehouse.isEmpty()) {
            MsgBox("请选择仓库", vbOKOnly);
            return;
        }
        // A line priced from its warehouse's cost keeps that buy price.
        if (c == BuyPriceCol && l.source == kFromStock && !l.stock.isEmpty()) {
            gotoCell(r, QuantityCol);
            return;
        }
        editor();
    } else if (c == QuantityCol) {
        editor();
    }
}

void MaterialLinesPanel::cellCommitted(int r, int c)
{
    // A cell left as it was drawn keeps its line as read.
    if (m_lines->showsLine(r, c))
        return;
    Row l = m_lines->edited(r);
    // Prices by the money rule and the quantity by the number rule, every digit kept; what is no
    // amount or number stays a typed cell, for Enter and the save to refuse by name.
    const QString typed = c == PriceCol ? l.price : c == BuyPriceCol ? l.buyPrice : c == QuantityCol ? l.quantity : QString();
    if (!typed.isEmpty() && !typedCellReads(typed, c != QuantityCol))
        return;
    if (c == PriceCol) {
        l.price = l.price.isEmpty() ? "0.00" : wholeAmount(l.price);
        l.amount = materialAmount(l);
    } else if (c == BuyPriceCol) {
        if (!l.buyPrice.isEmpty())
            l.buyPrice = wholeAmount(l.buyPrice);
    } else if (c == QuantityCol) {
        l.quantity = wholeNumber(l.quantity);
        l.amount = materialAmount(l);
        // Compared with the stock of this line's own material and warehouse.
        if (l.source == kFromStock && !l.warehouse.isEmpty() && gridedit::parseNumber(l.quantity)) {
            try {
                l.stock = stockMark(vb::Val(l.quantity), Stock::freeStock(gConn, l.code, Stock::warehouseCode(l.warehouse)));
            } catch (const DbError& e) {
                reportDbError(e);
            }
        }
    }
    if (c == PriceCol || c == BuyPriceCol || c == QuantityCol)
        m_lines->update(r, l);
    emit linesChanged();
}

void MaterialLinesPanel::cellEntered(int r, int c)
{
    if (c == PriceCol) {
        gotoCell(r, BuyPriceCol);
    } else if (c == BuyPriceCol) {
        gotoCell(r, QuantityCol);
    } else if (c == QuantityCol) {
        // A quantity that takes the amount past the money rule is told as it is entered.
        if (const QString refused = materialAmountRefusal(m_lines->edited(r)); !refused.isEmpty())
            MsgBox(refused, vbOKOnly);
    } else if (c >= CodeCol && c <= SpecCol) {
        gotoCell(r, c + 1);
    }
}

void MaterialLinesPanel::addClicked()
{
    FlexGrid* g = materialGrid;
    if (m_lines->pendingRow() < 0) {
        m_lines->addPending(NameCol);
        m_state.mode = State::Mode::Adding;
        m_state.chosen = {LineRef::Kind::Pending};
        cellClicked();
    } else {
        m_lines->dropPending();
        hideEditors();
        m_state.mode = State::Mode::Idle;
        m_state.chosen = {};
        closingparts::markLine(g, -1);
        emit linesChanged();
    }
    updateActions();
}

void MaterialLinesPanel::save()
{
    const int r = rowOf(m_state.chosen);
    if (r < 1)
        return;
    // What is still being typed is saved as seen.
    m_lines->kit()->commit();
    const bool adding = m_lines->isPending(r);
    Row l = m_lines->edited(r);
    // A new line nothing was entered into is not a line: a second press right after a save
    // (a double click) stores nothing.
    if (adding && blankLine(l))
        return;
    if (l.source == kFromStock && l.warehouse.isEmpty()) {
        MsgBox("请选择仓库", vbOKOnly);
        return;
    }
    // The amount always follows price and quantity as saved.
    l.amount = materialAmount(l);
    m_lines->update(r, l);
    if (const QString refused = materialAmountRefusal(l); !refused.isEmpty()) {
        MsgBox(refused, vbOKOnly);
        return;
    }
    MaterialLine stored = l;
    if (adding)
        stored.id = 0;
    MaterialLine saved;
    const std::optional<qint64> id = closingparts::storedLine(
        [&] {
            saved = saveMaterialLine(gConn, m_state.order->number, stored, gUserCode, Clock::now(), m_read.value(stored.id));
            return saved.id;
        },
        [&] { showStoredLine(stored.id); }, [&] { emit orderClosedElsewhere(); });
    if (!id)
        return;
    m_read.insert(*id, saved);
    l.id = *id;
    // A line gets its number as it is stored.
    if (adding)
        l.number = QString::number(r);
    m_lines->put(r, l);
    if (adding) {
        // Entry goes on with the next line.
        m_lines->addPending(NameCol);
        m_state.chosen = {LineRef::Kind::Pending};
        cellClicked();
    } else {
        m_state.chosen = {LineRef::Kind::Stored, *id};
    }
    emit linesChanged();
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
    const qint64 id = m_state.chosen.id;
    if (!closingparts::deletedLine([&] { deleteMaterialLine(gConn, m_state.order->number, m_read.value(id)); },
                                   [&] { showStoredLine(id); }, [&] { emit orderClosedElsewhere(); }))
        return;
    m_read.remove(id);
    m_lines->remove(r);
    hideEditors();
    m_state.mode = State::Mode::Idle;
    m_state.chosen = {};
    closingparts::markLine(materialGrid, -1);
    emit linesChanged();
    updateActions();
}

void MaterialLinesPanel::showStoredLine(qint64 id)
{
    std::optional<MaterialLine> stored;
    try {
        stored = materialLine(gConn, m_state.order->number, id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    m_lines->kit()->cancel();
    hideEditors();
    const int r = m_lines->rowOf(id);
    if (stored && r >= 1) {
        m_read.insert(id, *stored);
        m_lines->put(r, shownLine(*stored, m_lines->lineAt(r)->number));
    } else {
        m_read.remove(id);
        m_lines->remove(r);
        m_state.mode = State::Mode::Idle;
        m_state.chosen = {};
        closingparts::markLine(materialGrid, -1);
    }
    emit linesChanged();
    updateActions();
}

void MaterialLinesPanel::materialChosen()
{
    const QString key = materialTree->selectedKey();
    const int r = rowOf(m_state.materialFor);
    if (r < 1) {
        materialTreeBox->hide();
        return;
    }
    materialGrid->setRow(r);
    for (const MaterialLookups::Material& m : m_materials) {
        if ("C" + m.code != key)
            continue;
        // A new material: its source, warehouse and price are chosen again.
        Row l = m_lines->edited(r);
        l.code = m.code;
        l.name = m.name;
        l.spec = m.spec;
        l.source = l.warehouse = l.price = l.buyPrice = l.stock = l.ratio = QString();
        l.amount = "0";
        m_lines->update(r, l);
        emit linesChanged();
        break;
    }
    // Typing goes on in the material name, the editor over it showing the name picked.
    gotoCell(r, NameCol);
}

void MaterialLinesPanel::openSourceList()
{
    const int r = rowOf(m_state.sourceFor);
    if (r < 1)
        return;
    if (sourceList->isVisible()) {
        sourceList->hide();
        return;
    }
    // The list takes the keys, on the line's source.
    const QList<QListWidgetItem*> current = sourceList->findItems(m_lines->edited(r).source, Qt::MatchExactly);
    sourceList->setCurrentRow(current.isEmpty() ? 0 : sourceList->row(current.first()));
    showDropDown(sourceList, materialGrid->viewport(), {.cell = materialGrid->cellRect(r, SourceCol), .minWidth = 100});
}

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
    Row l = m_lines->edited(r);
    const Price* price = priceOf(l.code);
    if (source != kFromStock) {
        takeOutsideSource(l, source, price);
        m_lines->update(r, l);
        emit linesChanged();
        gotoCell(r, PriceCol);
        return;
    }
    l.source = source;
    m_lines->update(r, l);
    emit linesChanged();
    if (l.code.isEmpty() || !materialTree->exists("C" + l.code)) {
        MsgBox("材料编号未设置，不能从仓库领用", vbOKOnly);
        return;
    }
    takeWarehouseSource(l, price);
    m_lines->update(r, l);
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
    warehouseBox->setCurrentIndex(0);
    warehouseChosen();
}

void MaterialLinesPanel::warehouseChosen()
{
    const int r = rowOf(m_state.warehouseFor);
    warehouseBox->hide();
    if (r < 1)
        return;
    materialGrid->setRow(r);
    Row l = m_lines->edited(r);
    l.warehouse = warehouseBox->currentText();
    m_lines->update(r, l);
    if (l.code.isEmpty()) {
        MsgBox("请选择物品", vbOKOnly);
        return;
    }
    const QString warehouse = Stock::warehouseCode(l.warehouse);
    try {
        const double stock = Stock::freeStock(gConn, l.code, warehouse);
        l.stock = QString::number(stock);
        m_lines->update(r, l);
        if (stock == 0) {
            MsgBox("本仓库当前库存为0", vbOKOnly);
            gotoCell(r, PriceCol);
            return;
        }
        // Priced whichever way the warehouse was chosen.
        if (!l.ratio.isEmpty()) {
            priceFromCost(l, Stock::averageCost(gConn, l.code, warehouse));
            m_lines->update(r, l);
            emit linesChanged();
            gotoCell(r, QuantityCol);
            return;
        }
        priceFromCost(l, 0);
        m_lines->update(r, l);
        gotoCell(r, l.price.isEmpty() ? PriceCol : QuantityCol);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}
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

void MaterialLinesPanel::accountChosen()
{
    if (accountBox->currentIndex() < 0 || !m_state.order)
        return;
    const QString account = accountBox->currentIndex() == 0 ? QString() : codeOf(accountBox->currentText());
    try {
        if (setCostAccount(gConn, m_state.order->id, gDeptCode, account) == 0) {
            // Closed or voided meanwhile: nothing is stored, the order is shown as it is.
            MsgBox("本任务单已经销单或已作废，不能再修改材料成本对应科目", vbOKOnly);
            emit orderClosedElsewhere();
            return;
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    emit costAccountStored(account);
}

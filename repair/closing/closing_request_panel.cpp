/*
 * Builds the 材料请购 panel with its item entry and new-material form, and holds the request lines in
 * memory only. newRequest empties the head and the lines and unlocks adding; a suggestion or tree
 * node picked goes through fillEntry into the entry, and takeEntry appends the entry to the line
 * grid. Name, code and suggestions hang together: a change of the name box runs nameTyped, which
 * drops the code and searches the materials again. The one thing written to the database is the
 * temporary material of storeNewMaterial. Until loadLookups and setCatalogue have run there is no
 * warehouse or material to pick.
 */
#include "repair/closing/closing_request_panel.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "platform/vb.h"
#include "repair/closing/closing_parts.h"
#include "widgets/material_picker.h"
#include "widgets/picker_panel.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

using namespace Closing;
using closingparts::lineBox;
using closingparts::panelLayout;

namespace {
// The entry's lists drop into the room below the name, 80 to 220 high.
DropDownPlace belowName(const RequestItemEntry* e)
{
    // What is left under the name box in the entry's own coordinates, less a margin of 4. With the
    // box ending at 60, an entry 400 high leaves 336 and gets 220, one 200 high gets 136, and one
    // 130 high leaves 66 but still gets 80, more than the room there is.
    const int room = e->height() - e->nameBox->mapTo(e, QPoint(0, e->nameBox->height())).y() - 4;
    return {.height = std::min(220, std::max(80, room))};
}
}

// Only creates and lays out the widgets. The purchase request panel makes the connections, because
// picking needs its material list and taking the entry needs its lines.
RequestItemEntry::RequestItemEntry(QWidget* parent) : QFrame(parent)
{
    closingparts::setUpPanel(this, "物资信息");
    auto* g = new QGridLayout;
    panelLayout(this)->addLayout(g);
    nameBox = lineBox(this, true);
    specBox = lineBox(this);
    unitBox = lineBox(this, true);
    priceBox = lineBox(this, true);
    quantityBox = lineBox(this, true);
    supplierBox = lineBox(this);
    priceBox->setAlignment(Qt::AlignRight);
    quantityBox->setAlignment(Qt::AlignRight);
    remarkBox = new QPlainTextEdit(this);
    remarkBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    remarkBox->setFixedHeight(60);
    // A request is kept in the stock system; nothing typed here is stored by this program.
    for (QLineEdit* box : {nameBox, specBox, unitBox, priceBox, quantityBox, supplierBox})
        dropControlChars(box);
    dropControlChars(remarkBox);
    treeButton = new QPushButton("…", this);
    treeButton->setFixedWidth(24);
    auto* name = new QHBoxLayout;
    name->setSpacing(0);
    name->addWidget(nameBox);
    name->addWidget(treeButton);
    const char* labels[] = {"物资名称", "型号规格", "计量单位", "单价", "数量", "供应商", "备注"};
    for (int i = 0; i < 7; ++i)
        g->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), i, 0, i == 6 ? Qt::AlignTop : Qt::Alignment());
    g->addLayout(name, 0, 1);
    // These follow the order of the labels, one row further down: boxes[0] is 型号规格 in row 1. Row 0
    // is the name with its "…" and row 6 the remark, so a new field means changing the label
    // array, both loops and the remark's row together.
    QLineEdit* boxes[] = {specBox, unitBox, priceBox, quantityBox, supplierBox};
    for (int i = 0; i < 5; ++i)
        g->addWidget(boxes[i], i + 1, 1);
    g->addWidget(remarkBox, 6, 1);
    newMaterialButton = new QPushButton("新物品", this);
    okButton = new QPushButton("确定", this);
    closeButton = new QPushButton("关闭", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newMaterialButton);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(closeButton);
    panelLayout(this)->addLayout(buttons);
    setFixedWidth(380);
    adjustSize();
    // The list and the tree stay outside the layout, so they can drop over the boxes below the
    // name without pushing them down.
    suggestionList = new QListWidget(this);
    suggestionList->hide();
    materialTree = new TreeView(this);
    materialTree->setHeaderHidden(true);
    materialTree->hide();
}

NewMaterialDialog::NewMaterialDialog(QWidget* parent) : QFrame(parent)
{
    closingparts::setUpPanel(this, "请输入新物品信息");
    auto* g = new QGridLayout;
    QVBoxLayout* v = panelLayout(this);
    v->addLayout(g);
    nameBox = lineBox(this, true);
    specBox = lineBox(this, true);
    unitBox = lineBox(this, true);
    const char* labels[] = {"物资名称", "型号规格", "计量单位"};
    QLineEdit* boxes[] = {nameBox, specBox, unitBox};
    for (int i = 0; i < 3; ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), i, 0);
        g->addWidget(boxes[i], i, 1);
    }
    // Unlike the item entry, what is typed in this form is stored, so each box is limited by the
    // column of KC材料设置 it ends up in.
    limitToColumn(nameBox, "KC材料设置", "材料名称", "物资名称");
    limitToColumn(specBox, "KC材料设置", "规格型号", "型号规格");
    limitToColumn(unitBox, "KC材料设置", "计量单位", "计量单位");
    v->addWidget(new QLabel("【注】新物品信息确定后，将会生成一个临时编号，正式", this));
    v->addWidget(new QLabel("编号由物资管理人员确定。", this));
    okButton = new QPushButton("确定", this);
    cancelButton = new QPushButton("取消", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    v->addLayout(buttons);
    adjustSize();
}

PurchaseRequestPanel::PurchaseRequestPanel(QWidget* parent) : QFrame(parent)
{
    closingparts::setUpPanel(this, "材料请购");
    // Has to come first: it puts the button row and the head above the grid in the panel's layout,
    // and it creates the buttons and the warehouse box that the connections and updateActions
    // below use.
    buildHead();
    QVBoxLayout* v = panelLayout(this);
    v->addWidget(new QLabel("材料请购清单", this));
    requestGrid = new FlexGrid(this);
    FlexGrid* g = requestGrid;
    using closingparts::columnWidth;
    using Line = RequestLine;
    // 金额 is no field of the line; requestAmount works it out from the line when the cell text is
    // asked for. Each header is given twice, once to measure the column, trailing blanks included,
    // so change both together.
    m_lines = new LineGrid<Line>(g, {
        {.header = "序", .width = columnWidth(g, "序"), .align = flexAlignCenterCenter},
        {.header = "编号          ", .width = columnWidth(g, "编号          "), .text = [](const Line& l) { return l.code; }},
        {.header = "名称        ", .width = columnWidth(g, "名称        "), .text = [](const Line& l) { return l.name; }},
        {.header = "规格型号  ", .width = columnWidth(g, "规格型号  "), .text = [](const Line& l) { return l.spec; }},
        {.header = "计量单位", .width = columnWidth(g, "计量单位"), .align = flexAlignCenterCenter,
         .text = [](const Line& l) { return l.unit; }},
        {.header = "单价", .width = columnWidth(g, "单价"), .align = flexAlignRightCenter, .text = [](const Line& l) { return l.price; }},
        {.header = "数量", .width = columnWidth(g, "数量"), .align = flexAlignRightCenter,
         .text = [](const Line& l) { return l.quantity; }},
        {.header = "金额", .width = columnWidth(g, "金额"), .align = flexAlignRightCenter,
         .text = [](const Line& l) { return requestAmount(l); }},
        {.header = "供应商    ", .width = columnWidth(g, "供应商    "), .text = [](const Line& l) { return l.supplier; }},
        {.header = "备注        ", .width = columnWidth(g, "备注        "), .text = [](const Line& l) { return l.remark; }},
        {.header = "", .width = 0},
    });
    closingparts::keepLineGridLook(g);
    requestGrid->setMinimumSize(820, 230);
    v->addWidget(requestGrid, 1);
    auto* items = new QHBoxLayout;
    items->addWidget(new QLabel("材料请购在物资管理系统中办理，本窗口不保存请购单。", this));
    items->addStretch();
    addItemButton = new QPushButton("添加物品", this);
    changeItemButton = new QPushButton("修改物品", this);
    deleteItemButton = new QPushButton("删除物品", this);
    for (QPushButton* b : {addItemButton, changeItemButton, deleteItemButton})
        items->addWidget(b);
    v->addLayout(items);
    warehouseList = new QListWidget(this);
    warehouseList->hide();
    // Neither of these is in the layout; openEntry and openNewMaterial position them over the
    // panel each time they are shown.
    itemEntry = new RequestItemEntry(this);
    newMaterialDialog = new NewMaterialDialog(this);
    showLines();

    connect(newRequestButton, &QPushButton::clicked, this, [this] { newRequest(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { hide(); });
    dropDownOf(warehouseList, warehouseBox, warehousePickButton, {}, [] { return DropDownPlace{.above = true}; });
    // The three pick handlers keep one contract: true means a value was taken and the drop-down
    // hidden, false means nothing was changed.
    pickFromDropDown(warehouseList, warehousePickButton, [this] {
        QListWidgetItem* item = warehouseList->currentItem();
        if (!item)
            return false;
        warehouseBox->setText(item->text());
        warehouseList->hide();
        return true;
    });
    connect(addItemButton, &QPushButton::clicked, this, [this] { openEntry(); });
    RequestItemEntry* e = itemEntry;
    // textChanged rather than textEdited, so that setText in fillEntry runs nameTyped too; the
    // filling flag tells the two cases apart.
    connect(e->nameBox, &QLineEdit::textChanged, this, [this] { nameTyped(); });
    pickFromDropDown(e->suggestionList, e->nameBox, [this] { return suggestionChosen(); });
    dropDownOf(e->materialTree, e->nameBox, e->treeButton, {}, [e] { return belowName(e); });
    pickFromDropDown(e->materialTree, e->treeButton, [this, e] { return materialPicked(e->materialTree->currentItem()); });
    connect(e->newMaterialButton, &QPushButton::clicked, this, [this] { openNewMaterial(); });
    connect(e->okButton, &QPushButton::clicked, this, [this] { takeEntry(); });
    connect(e->closeButton, &QPushButton::clicked, e, &QWidget::hide);
    connect(newMaterialDialog->okButton, &QPushButton::clicked, this, [this] { storeNewMaterial(); });
    connect(newMaterialDialog->cancelButton, &QPushButton::clicked, newMaterialDialog, &QWidget::hide);
    updateActions();
}

void PurchaseRequestPanel::buildHead()
{
    QVBoxLayout* v = panelLayout(this);
    auto* top = new QHBoxLayout;
    requestList = new QComboBox(this);
    requestList->setMinimumWidth(220);
    top->addWidget(new QLabel("请购单列表", this));
    top->addWidget(requestList);
    top->addStretch();
    newRequestButton = new QPushButton("新请购单", this);
    saveButton = new QPushButton("确定", this);
    submitButton = new QPushButton("提交", this);
    printButton = new QPushButton("打印", this);
    deleteButton = new QPushButton("删除", this);
    closeButton = new QPushButton("关闭", this);
    for (QPushButton* b : {newRequestButton, saveButton, submitButton, printButton, deleteButton, closeButton})
        top->addWidget(b);
    v->addLayout(top);

    auto* head = new QGridLayout;
    warehouseBox = lineBox(this, true);
    warehousePickButton = new QPushButton("▼", this);
    warehousePickButton->setFixedWidth(24);
    auto* warehouse = new QHBoxLayout;
    warehouse->setSpacing(0);
    warehouse->addWidget(warehouseBox);
    warehouse->addWidget(warehousePickButton);
    reasonBox = new QPlainTextEdit(this);
    reasonBox->setMaximumHeight(54);
    dropControlChars(warehouseBox);
    dropControlChars(reasonBox);
    thisOrderOnlyCheck = new QCheckBox("请购物品只属于本维修任务单", this);
    selfPurchaseCheck = new QCheckBox("自行采购", this);
    head->addWidget(new QLabel("对应仓库", this), 0, 0);
    head->addLayout(warehouse, 0, 1);
    head->addWidget(thisOrderOnlyCheck, 0, 2);
    head->addWidget(selfPurchaseCheck, 0, 3);
    head->addWidget(new QLabel("【材料用途为：工程维修】", this), 0, 4);
    head->addWidget(new QLabel("请购原因", this), 1, 0, Qt::AlignTop);
    // Spans columns 1 to 4, so the reason runs below the warehouse, both check boxes and the usage
    // note.
    head->addWidget(reasonBox, 1, 1, 1, 4);
    head->setColumnStretch(1, 1);
    v->addLayout(head);
}

void PurchaseRequestPanel::updateActions()
{
    // Requests are not stored here: what would store, submit, print or delete one, or change a
    // line of it, is never offered.
    for (QPushButton* b : {saveButton, submitButton, printButton, deleteButton, changeItemButton, deleteItemButton})
        b->setEnabled(false);
    // Nothing here resets started, so after the first new request both stay available.
    addItemButton->setEnabled(m_state.started);
    warehousePickButton->setVisible(m_state.started);
}

// Replaces the list, so calling it again adds no duplicates. Only the display text is kept, and
// that text is what a pick writes into the warehouse box.
void PurchaseRequestPanel::loadLookups(const QList<Choice>& warehouses)
{
    warehouseList->clear();
    for (const Choice& w : warehouses)
        warehouseList->addItem(w.text());
}

QString PurchaseRequestPanel::setCatalogue(const QList<MaterialLookups::Category>& categories,
                                           const QList<MaterialLookups::Material>& materials)
{
    m_materials = materials;
    TreeView* tree = itemEntry->materialTree;
    // The name search already uses the new materials at this point, whatever comes of the tree.
    // The failure text is handed to the caller and not shown here.
    const QString failure = fillMaterialTree(tree, categories, materials, {.specAlways = true, .orphansAtTop = false});
    // Only the stock tree of the material lines opens its first node.
    if (tree->topLevelItemCount() > 0)
        tree->topLevelItem(0)->setExpanded(false);
    return failure;
}

void PurchaseRequestPanel::opened() { requestList->clear(); }

// Called once, from the constructor, when m_lines exists. Later changes of the rows go through
// setLines.
void PurchaseRequestPanel::showLines()
{
    // Until the first new request: the heading and one empty line.
    if (!m_state.started && m_lines->lines().isEmpty())
        requestGrid->setRows(2);
}

// Drops the lines of the request in hand without asking. The item entry is left alone, so its
// boxes and code carry over into the new request.
void PurchaseRequestPanel::newRequest()
{
    requestList->setCurrentIndex(-1);
    thisOrderOnlyCheck->setChecked(false);
    selfPurchaseCheck->setChecked(false);
    warehouseBox->clear();
    reasonBox->clear();
    // Before updateActions, which reads it to enable 添加物品 and show the warehouse button.
    m_state.started = true;
    m_lines->setLines({});
    updateActions();
}

// Places the entry at the right edge, just below the button row: a panel 900 wide and the entry of
// 380 give x = 508. The lower bound of 0 keeps its left side visible in a narrow panel. The
// material code is kept along with the boxes, so confirming again unchanged adds a second line
// with the same code.
void PurchaseRequestPanel::openEntry()
{
    // A new line; the boxes keep what they held.
    itemEntry->move(std::max(0, width() - itemEntry->width() - 12), newRequestButton->geometry().bottom() + 6);
    Keys::showPanel(itemEntry, itemEntry->closeButton);
}

void PurchaseRequestPanel::nameTyped()
{
    RequestItemEntry* e = itemEntry;
    e->suggestionList->hide();
    e->suggestionList->clear();
    m_suggested.clear();
    // A code belongs to exactly the name it was picked with. If 水管 is picked and then typed on to
    // 水管接头, the line must not go in under the code of 水管.
    m_state.entryCode.clear();
    const QString typed = e->nameBox->text();
    // The text may stand anywhere in the name. It goes into the pattern as typed, so wildcard
    // characters in it act as wildcards. An empty box gives "**", which matches every name; the
    // check for empty text below keeps that full list from dropping down.
    const QRegularExpression pattern = vb::LikeExpression("*" + typed + "*");
    for (int i = 0; i < m_materials.size(); ++i)
        if (pattern.match(m_materials[i].name).hasMatch()) {
            e->suggestionList->addItem(m_materials[i].code + " " + m_materials[i].name);
            // Kept in step with the rows of the list: if materials 4 and 9 match, row 1 stands for
            // material 9.
            m_suggested << i;
        }
    // Drops down only for the user's own typing; during a fill the rows are rebuilt but stay
    // hidden. The tree is closed because both drop into the same place.
    if (!m_state.filling && !typed.isEmpty() && !m_suggested.isEmpty()) {
        showDropDown(e->suggestionList, e->nameBox, belowName(e));
        e->materialTree->hide();
    }
    m_state.filling = false;
}

// A suggestion picked: the entry takes that material as a tree pick does.
bool PurchaseRequestPanel::suggestionChosen()
{
    // Row -1, when nothing is current, is refused here.
    const int row = itemEntry->suggestionList->currentRow();
    if (row < 0 || row >= m_suggested.size())
        return false;
    // Fetched before fillEntry, because the change of name it makes clears m_suggested and the
    // list while this method is still running.
    const MaterialLookups::Material m = m_materials.value(m_suggested[row]);
    fillEntry(m.name, m.spec, m.code);
    // nameTyped hides the list as well, but it does not run when the picked name equals the text
    // already in the box.
    itemEntry->suggestionList->hide();
    return true;
}

// Material nodes carry the key "C" plus their code, so code 0101 is found under C0101. Nodes with
// another first letter are refused and the tree stays open.
bool PurchaseRequestPanel::materialPicked(QTreeWidgetItem* node)
{
    const QString key = TreeView::key(node);
    if (!key.startsWith('C'))
        return false;
    for (const MaterialLookups::Material& m : m_materials)
        if ("C" + m.code == key) {
            fillEntry(m.name, m.spec, m.code);
            itemEntry->materialTree->hide();
            return true;
        }
    // Reached when the tree shows a material that m_materials does not hold; the two can differ
    // because storeNewMaterial reloads the list but not the tree.
    return false;
}

// The item entry takes a material: its name and specification, and its code for the line.
void PurchaseRequestPanel::fillEntry(const QString& name, const QString& spec, const QString& code)
{
    // setText calls nameTyped before it returns, so the flag has to be up by then or the pick
    // would open the suggestions again.
    m_state.filling = true;
    itemEntry->nameBox->setText(name);
    itemEntry->specBox->setText(spec);
    // After the name: every change of the name forgets the code.
    m_state.entryCode = code;
    // nameTyped lowers the flag itself, but setText with an unchanged name sends no signal.
    // Without this line the next character typed would then bring no suggestions.
    m_state.filling = false;
}

// Appends the entry as it stands: no box is required, and price and quantity stay the text that
// was typed. The code is empty unless the name came from a pick or a new material.
void PurchaseRequestPanel::takeEntry()
{
    const RequestItemEntry* e = itemEntry;
    QList<RequestLine> lines = m_lines->lines();
    // The values follow the field order of RequestLine. As they are all strings, a swapped pair
    // would compile and simply land in the wrong column.
    lines << RequestLine{m_state.entryCode,   e->nameBox->text(),     e->specBox->text(),     e->unitBox->text(),
                         e->priceBox->text(), e->quantityBox->text(), e->supplierBox->text(), e->remarkBox->toPlainText()};
    m_lines->setLines(lines);
    // Row 0 is the heading, so the number of lines is also the row of the last one: after the
    // third item, row 3 becomes current.
    requestGrid->setRow(int(lines.size()));
    itemEntry->hide();
}

// Centres the form on the panel; when the panel is smaller than the form, the top left corner
// stays at 0.
void PurchaseRequestPanel::openNewMaterial()
{
    NewMaterialDialog* d = newMaterialDialog;
    d->move(std::max(0, (width() - d->width()) / 2), std::max(0, (height() - d->height()) / 2));
    Keys::showPanel(d, d->cancelButton);
}

// Stores the material under a temporary code and puts it straight into the item entry. If a box is
// empty or the database fails, it returns early: the form stays open with its text and the entry
// is not touched.
void PurchaseRequestPanel::storeNewMaterial()
{
    const NewMaterialDialog* d = newMaterialDialog;
    const std::pair<QLineEdit*, const char*> required[] = {
        {d->nameBox, "请输入物品名称"}, {d->specBox, "请输入物品规格型号"}, {d->unitBox, "请输入物品计量单位"}};
    // Stops at the first empty box, so the user gets one message at a time, in the order of the
    // form. Blanks alone count as filled.
    for (const auto& [box, message] : required)
        if (box->text().isEmpty()) {
            MsgBox(QString::fromUtf8(message), vbOKOnly);
            return;
        }
    const QString name = d->nameBox->text(), spec = d->specBox->text(), unit = d->unitBox->text();
    QString code;
    try {
        code = addTemporaryMaterial(gConn, name, spec, unit);
        // Found by the name search at once; the trees keep what they show.
        m_materials = MaterialLookups::materials(gConn);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, "新物品未能保存。");
        return;
    }
    // After the reload, so that the search set off by the new name already runs over the list with
    // the new material.
    fillEntry(name, spec, code);
    // fillEntry sets only name, specification and code, so the unit has to be carried over here.
    itemEntry->unitBox->setText(unit);
    newMaterialDialog->hide();
}

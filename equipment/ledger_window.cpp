/*
 * Shows one department's equipment as a tree under its categories, and lets the user add, view,
 * delete, scrap or label the piece chosen there. Choosing a department refills the equipment tree;
 * marking a node there fills m_shown, the one record of the choice that the buttons work from.
 * updateActions turns m_shown, m_scrapCode and m_labelOpen into enabled buttons and open panels,
 * so a change to any of them has to be followed by a call to it. Deleting and scrapping go to the
 * database first, and the tree is altered only once the result is known.
 */
#include "equipment/ledger_window.h"
#include "app/db_errors.h"
#include "app/department_tree.h"
#include "app/globals.h"
#include "app/label_size.h"
#include "app/text_values.h"
#include "equipment/equipment_card.h"
#include "equipment/equipment_store.h"
#include "equipment/equipment_tree.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/grid_edit.h"
#include "platform/input_limits.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/treeview.h"
#include "services/qr_code.h"
#include "widgets/box_look.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <cmath>

using namespace equipment;
using gridedit::parseNumber;

REGISTER_MENU_WINDOW_HOURGLASS("台帐管理", EquipmentLedgerWindow);

namespace {
// The special right to work on every department's equipment.
const QString kRight = QStringLiteral("设备台账");
}

// Only widgets and connections are made here; the trees stay empty until Form_Load. That matters
// because the tree handlers connected in buildTrees use boxes and buttons that buildBar and the
// panel builders create later.
EquipmentLedgerWindow::EquipmentLedgerWindow()
{
    setObjectName("frm设备台账");
    setWindowTitle("设备台账");
    auto* outer = new QVBoxLayout(this);
    auto* trees = new QHBoxLayout;
    outer->addLayout(trees, 1);
    buildTrees(trees);
    buildBar(outer);
    statusBar = new QStatusBar;
    outer->addWidget(statusBar);
    buildScrapPanel();
    buildQrPanel();
}

EquipmentLedgerWindow::~EquipmentLedgerWindow() = default;

void EquipmentLedgerWindow::buildTrees(QHBoxLayout* outer)
{
    departmentBox = new QLineEdit;   // the chosen department, shown
    lookReadOnly(departmentBox);
    departmentTree = new TreeView;
    m_departments = std::make_unique<DepartmentTree>(departmentTree);
    m_departments->setIcon(nodeIcon(1));
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("请选择部门"));
    left->addWidget(departmentBox);
    left->addWidget(departmentTree, 1);

    equipmentTree = new TreeView;
    // The marker makes the key of a piece "S" + code, while category keys begin with "T" and the
    // root is "ROOT". followMark, shownNode, chooseNode and scrapPiece spell these prefixes out,
    // so a change here has to be made there too.
    m_pieces = std::make_unique<LazyEquipmentTree>(equipmentTree, QLatin1Char('S'));
    auto* legend = new QLabel("【红色表示已报废设备、设施】");
    legend->setStyleSheet("color: red");
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel("设备列表"));
    right->addWidget(equipmentTree, 1);
    right->addWidget(legend);
    outer->addLayout(left, 1);
    outer->addLayout(right, 3);

    // The right is looked up through `this` at each choice, not copied, because m_specialRight is
    // read only in Form_Load, after this connection is made.
    chooseDepartmentAsReached(
        *m_departments, [this](QTreeWidgetItem* n) { chooseDepartment(n); },
        [this](const QString& code) { return m_specialRight || code == gDeptCode; });
    // A click or the arrow keys choose the node they mark; one that takes the mark away chooses none.
    const auto chosen = [this](QTreeWidgetItem* n) {
        // A Ctrl-click on the marked node reports that node although it has just lost its mark.
        // Comparing with markedNode keeps such a click from choosing the node again.
        if (n && n == markedNode())
            chooseNode(n);
        else
            followMark();
    };
    connect(equipmentTree, &TreeView::NodeClick, this, chosen);
    connect(equipmentTree, &TreeView::KeyNodeChange, this, chosen);
    connect(equipmentTree, &TreeView::Expand, this, [this](QTreeWidgetItem* n) { m_pieces->load(n); });
    // A node unmarked (Ctrl and a click) or gone from the tree is no longer the one acted on.
    connect(equipmentTree, &QTreeWidget::itemSelectionChanged, this, [this] { followMark(); });
}

// Qt keeps a current item even after it is deselected, so being current is not enough: the node
// must be selected as well. Null means nothing is marked.
QTreeWidgetItem* EquipmentLedgerWindow::markedNode() const
{
    QTreeWidgetItem* n = equipmentTree->currentItem();
    return n && n->isSelected() ? n : nullptr;
}

// Brings m_shown into line with the mark in the tree. It may be called any number of times: when
// the two already agree it returns before touching anything, so a selection signal that follows a
// click does not repeat chooseNode and close an open scrap panel.
void EquipmentLedgerWindow::followMark()
{
    QTreeWidgetItem* marked = markedNode();
    const QString key = TreeView::key(marked);
    // Compared by key, not by node: with piece B1 chosen, a marked node with key "SB1" counts as
    // the same. A marked root never does, since m_shown then has kind None while a node is marked;
    // chooseNode just runs again with the same result.
    const bool same = (m_shown.kind == Kind::Equipment && key == "S" + m_shown.equipmentCode)
                      || (m_shown.kind == Kind::Category && key == "T" + m_shown.categoryCode)
                      || (m_shown.kind == Kind::None && !marked);
    if (same)
        return;
    if (marked) {
        chooseNode(marked);
        return;
    }
    // The department is chosen in the other tree and outlives the loss of a mark here, so it is
    // carried over the reset.
    const QString dept = m_shown.dept;
    m_shown = {};
    m_shown.dept = dept;
    categoryBox->clear();
    pieceBox->clear();
    updateActions();
}

void EquipmentLedgerWindow::buildBar(QVBoxLayout* outer)
{
    buttonBar = new QFrame;
    categoryBox = new QLineEdit;
    lookReadOnly(categoryBox);
    pieceBox = new QLineEdit;
    lookReadOnly(pieceBox);
    addButton = new QPushButton("新增");
    viewButton = new QPushButton("查看");
    deleteButton = new QPushButton("删除");
    scrapButton = new QPushButton("报废");
    labelButton = new QPushButton("设备二维码");
    exitButton = new QPushButton("退出");
    auto* bar = new QHBoxLayout(buttonBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(new QLabel("设备、设施类别"));
    bar->addWidget(categoryBox, 2);
    bar->addWidget(new QLabel("所属设备、设施"));
    bar->addWidget(pieceBox, 2);
    for (QPushButton* b : {addButton, viewButton, deleteButton, scrapButton, labelButton, exitButton})
        bar->addWidget(b);
    outer->addWidget(buttonBar);
    connect(addButton, &QPushButton::clicked, this, [this] { addPiece(); });
    connect(viewButton, &QPushButton::clicked, this, [this] { viewPiece(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deletePiece(); });
    connect(scrapButton, &QPushButton::clicked, this, [this] { scrapOrUnscrap(); });
    connect(labelButton, &QPushButton::clicked, this, [this] { showLabel(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { Unload(); });
}

void EquipmentLedgerWindow::buildScrapPanel()
{
    // The panel is a child of the window but in no layout, so it floats over the trees where
    // centre() puts it. Filling its background keeps what lies below from showing through.
    scrapPanel = new QGroupBox(this);
    scrapPanel->setAutoFillBackground(true);
    scrapDateEdit = new QDateEdit;
    scrapDateEdit->setDisplayFormat("yyyy-MM-dd");
    scrapDateEdit->setCalendarPopup(true);
    withPartsCheck = new QCheckBox("系统内设备同时报废");
    scrapOkButton = new QPushButton("确定");
    scrapCancelButton = new QPushButton("取消");
    auto* v = new QVBoxLayout(scrapPanel);
    v->addWidget(new QLabel("报废处理"));
    auto* date = new QHBoxLayout;
    date->addWidget(new QLabel("报废日期"));
    date->addWidget(scrapDateEdit);
    v->addLayout(date);
    v->addWidget(withPartsCheck);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(scrapOkButton);
    buttons->addWidget(scrapCancelButton);
    v->addLayout(buttons);
    scrapPanel->adjustSize();
    scrapPanel->hide();
    connect(scrapOkButton, &QPushButton::clicked, this, [this] { scrapPiece(); });
    // The panel is open exactly as long as m_scrapCode holds a code, so cancelling empties the
    // code and lets updateActions do the hiding.
    connect(scrapCancelButton, &QPushButton::clicked, this, [this] {
        m_scrapCode.clear();
        updateActions();
    });
}

void EquipmentLedgerWindow::buildQrPanel()
{
    labelPanel = new QGroupBox(this);
    labelPanel->setAutoFillBackground(true);
    labelSymbol = new QLabel;
    labelSymbol->setFixedSize(220, 220);
    labelSymbol->setAlignment(Qt::AlignCenter);
    labelSymbol->setStyleSheet("background: white");
    // This starting text is set before textChanged is connected, so the caption is not updated
    // from it. The 70 in the caption below has to be kept equal by hand.
    labelSizeBox = new QLineEdit("70");
    labelSizeBox->setMaximumWidth(50);
    dropControlChars(labelSizeBox);   // the printed size, a number
    labelSizeCaption = new QLabel("×70毫米");
    printLabelButton = new QPushButton("打印二维码");
    closeLabelButton = new QPushButton("关闭");
    auto* v = new QVBoxLayout(labelPanel);
    v->addWidget(new QLabel("设备二维码"));
    v->addWidget(labelSymbol, 0, Qt::AlignHCenter);
    auto* size = new QHBoxLayout;
    size->addWidget(new QLabel("二维码标签打印尺寸"));
    size->addWidget(labelSizeBox);
    size->addWidget(labelSizeCaption);
    v->addLayout(size);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(printLabelButton);
    buttons->addWidget(closeLabelButton);
    v->addLayout(buttons);
    labelPanel->adjustSize();
    labelPanel->hide();
    connect(labelSizeBox, &QLineEdit::textChanged, this, [this] { labelSizeChanged(); });
    connect(printLabelButton, &QPushButton::clicked, this, [this] { printLabel(); });
    connect(closeLabelButton, &QPushButton::clicked, this, [this] {
        m_labelOpen = false;
        updateActions();
    });
}

// The order counts: the special right must be known before a department is chosen, and the
// departments must be loaded before the user's own can be selected. A failed read is reported and
// loading goes on; m_specialRight then keeps the value it had.
void EquipmentLedgerWindow::Form_Load()
{
    scrapDateEdit->setDate(Clock::today());
    try {
        m_specialRight = hasSpecialRight(gConn, kRight, gDeptCode, gPostCode);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    loadDepartments();
    // When the user's department is not in the tree, no department is chosen and the equipment
    // tree stays empty.
    if (m_departments->select(gDeptCode))
        chooseDepartment(departmentTree->currentItem());
    categoryBox->clear();
    pieceBox->clear();
    updateActions();
    equipmentTree->setFocus(Qt::OtherFocusReason);
}

void EquipmentLedgerWindow::loadDepartments()
{
    try {
        m_departments->load(gConn);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    departmentTree->expandAll();
}

// For a scrapped piece of the user's own department, view, delete, scrap and label are enabled,
// the scrap button reads "撤销报废", and add is disabled. For a category of that department only add
// is enabled among these five.
void EquipmentLedgerWindow::updateActions()
{
    const bool piece = m_shown.kind == Kind::Equipment;
    // Without the test for empty, a user with no department code would match a window with no
    // department chosen.
    const bool own = !m_shown.dept.isEmpty() && m_shown.dept == gDeptCode;
    // New pieces go to the user's own department only, under a category or a piece in use.
    addButton->setEnabled(own && (m_shown.kind == Kind::Category || (piece && !m_shown.scrapped)));
    viewButton->setEnabled(piece);
    deleteButton->setEnabled(piece);
    scrapButton->setEnabled(piece);
    scrapButton->setText(piece && m_shown.scrapped ? "撤销报废" : "报废");
    labelButton->setEnabled(piece);
    showPanel(scrapPanel, !m_scrapCode.isEmpty(), scrapCancelButton);
    showPanel(labelPanel, m_labelOpen, closeLabelButton);
}

// A panel already on screen is left alone, because updateActions comes through here on every
// change and would otherwise centre it again and repeat the opening.
void EquipmentLedgerWindow::showPanel(QWidget* panel, bool open, QAbstractButton* exit)
{
    if (!open) {
        panel->hide();
    } else if (!panel->isVisible()) {
        centre(panel);
        // Esc presses the panel's own exit, which closes it in the window's state too.
        Keys::showPanel(panel, exit);
    }
}

void EquipmentLedgerWindow::chooseDepartment(QTreeWidgetItem* node)
{
    const QString code = DepartmentTree::code(node);
    if (code.isEmpty())
        return;
    // The refusal comes before anything is changed, so m_shown and the equipment tree still belong
    // to the department shown before, and revert puts the highlight back on it.
    if (!m_specialRight && code != gDeptCode) {
        MsgBox("对不起，您没有权限操作非本部门的设备信息！");
        m_departments->revert();
        return;
    }
    m_departments->accept(code);
    departmentBox->setText(node->text(0));
    // Set before the tree is rebuilt: selection signals sent while the old nodes go then find no
    // piece chosen and the new department in place.
    m_shown = {};
    m_shown.dept = code;
    // A scrapping not yet confirmed belongs to a piece of the department being left.
    m_scrapCode.clear();
    buildEquipmentTree(code);
    updateActions();
}

void EquipmentLedgerWindow::buildEquipmentTree(const QString& dept)
{
    // Emptied first because listCategories runs before fill is entered: if it throws, fill never
    // starts, and the previous department's pieces would otherwise stay under the new department's
    // name.
    m_pieces->clear();
    try {
        m_pieces->fill(listCategories(gConn), [&](const auto& each) { readDepartmentEquipment(gConn, dept, each); });
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

// The node is looked up by key each time and never stored, since a reload replaces the nodes. Null
// when the choice is a category or nothing, which the callers take as nothing to do.
QTreeWidgetItem* EquipmentLedgerWindow::shownNode() const
{
    if (m_shown.kind == Kind::Equipment)
        return equipmentTree->node("S" + m_shown.equipmentCode);
    return nullptr;
}

// Rebuilds m_shown from the node and its ancestors, keeping only the department. Changes no
// selection, so it cannot set off followMark again.
void EquipmentLedgerWindow::chooseNode(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // Choosing a node drops a scrapping not yet confirmed; updateActions below then hides its
    // panel.
    m_scrapCode.clear();
    const QString key = TreeView::key(node);
    const QString dept = m_shown.dept;
    m_shown = {};
    m_shown.dept = dept;
    if (key == "ROOT") {
        // The root is no piece nor category: nothing is chosen.
    } else if (key.startsWith('T')) {
        m_shown.kind = Kind::Category;
        m_shown.categoryCode = nodeCode(node);
        m_shown.categoryText = node->text(0);
    } else {
        m_shown.kind = Kind::Equipment;
        m_shown.equipmentCode = nodeCode(node);
        m_shown.equipmentText = node->text(0);
        m_shown.scrapped = m_pieces->isScrapped(m_shown.equipmentCode);
        // Only a direct parent that is itself a piece counts as the parent piece. For B2 under B1
        // under category 03, the parent is B1; for B1 itself the parent fields stay empty.
        QTreeWidgetItem* p = node->parent();
        if (p && TreeView::key(p).startsWith('S')) {
            m_shown.parentCode = nodeCode(p);
            m_shown.parentText = p->text(0);
        }
        // Climbs past parent pieces at any depth to the category: from B2 over B1 to "T03". A
        // piece hanging under the root meets no such key, so p ends as null and the category
        // fields stay empty.
        while (p && !TreeView::key(p).startsWith('T'))
            p = p->parent();
        if (p) {
            m_shown.categoryCode = nodeCode(p);
            m_shown.categoryText = p->text(0);
        }
    }
    categoryBox->setText(m_shown.categoryText);
    pieceBox->setText(m_shown.equipmentText);
    updateActions();
}

void EquipmentLedgerWindow::addPiece()
{
    if (m_shown.dept != gDeptCode || (m_shown.kind != Kind::Category && m_shown.kind != Kind::Equipment))
        return;
    // A copy, so that the callback files the new piece under what was chosen when the card opened,
    // whatever m_shown holds by the time it is saved.
    const Shown chosen = m_shown;
    auto* card = Forms::load<EquipmentCardWindow>();
    EquipmentCardWindow::Request r;
    r.categoryText = chosen.categoryText;
    r.categoryCode = chosen.categoryCode;
    // A new piece goes under the chosen piece, or straight under the chosen category.
    r.parentText = chosen.equipmentText;
    // Empty when a category is chosen, because chooseNode resets m_shown before filling it.
    // Category 03 gives category "03" and no parent; piece B1 in it gives category "03" and parent
    // "B1".
    r.parentCode = chosen.equipmentCode;
    r.department = chosen.dept;
    card->openFor(r, [this, chosen](const QString& code, const QString& name) {
        m_pieces->add({code, name, chosen.categoryCode, chosen.equipmentCode, false});
    });
    card->placeOver(this);
    card->showModal();
}

void EquipmentLedgerWindow::viewPiece()
{
    if (m_shown.kind != Kind::Equipment)
        return;
    const QString code = m_shown.equipmentCode;
    auto* card = Forms::load<EquipmentCardWindow>();
    EquipmentCardWindow::Request r;
    r.categoryText = m_shown.categoryText;
    r.categoryCode = m_shown.categoryCode;
    r.parentText = m_shown.parentText;
    r.parentCode = m_shown.parentCode;
    r.code = code;
    // The first callback renames the one node in place; the second reads the whole tree again. The
    // code is captured by value, and the box is updated only if that piece is still the chosen
    // one.
    card->openFor(
        r,
        [this, code](const QString&, const QString& name) {
            m_pieces->rename(code, name);
            if (m_shown.equipmentCode == code) {
                m_shown.equipmentText = code + " " + name;
                pieceBox->setText(m_shown.equipmentText);
            }
        },
        [this](const QString&) { reloadEquipmentTree(); });
    card->placeOver(this);
    card->showModal();
}

// Asks, then writes to the database, and touches the tree only according to the result. A database
// error leaves tree and choice as they were.
void EquipmentLedgerWindow::deletePiece()
{
    QTreeWidgetItem* n = shownNode();
    if (!n)
        return;
    const QString text = n->text(0);
    if (MsgBox("确认删除 " + text + " 设备？", vbYesNo) != vbYes) {
        // Back on the equipment asked about, never on the button.
        equipmentTree->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The register decides, not the tree: parts added or removed at another workstation since
    // the tree was read count as they stand now.
    QList<TreeEquipment> parts;
    PieceWrite done = PieceWrite::Done;
    try {
        done = deleteEquipment(gConn, m_shown.equipmentCode, &parts);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // Parts the tree did not know of are added before the message, so the user can find what
    // stands in the way of the deletion.
    if (done == PieceWrite::HasParts) {
        showPieces(parts);
        MsgBox(text + " 还有下属设备，目前不能删除");
        return;
    }
    if (done == PieceWrite::Gone) {
        goneElsewhere(text + " 已被其他用户删除。");
        return;
    }
    m_pieces->remove(m_shown.equipmentCode);
    // Nothing stands chosen after a deletion, and no node shows marked.
    equipmentTree->clearSelection();
    // Called directly as well, because clearSelection sends no signal when nothing was selected
    // any more. If the signal did come, this call finds nothing to do.
    followMark();
    equipmentTree->setFocus(Qt::OtherFocusReason);
}

// Callers must return straight after this: the reload replaces the nodes, so a node pointer they
// hold is no longer valid.
void EquipmentLedgerWindow::goneElsewhere(const QString& message)
{
    MsgBox(message, vbInformation);
    reloadEquipmentTree();
}

// Remembers the open branches and the mark as keys, since the nodes themselves do not survive the
// rebuild. Keys that are no longer found are passed over.
void EquipmentLedgerWindow::reloadEquipmentTree()
{
    // Read again as the user left it: the open branches open, the piece chosen still chosen
    // where it is still stored.
    QStringList open;
    // The iterator visits a parent before its children, so the list might read ROOT, T03, SB1.
    // Opening in that order matters: the pieces of a branch become nodes only when it is opened,
    // and SB1 could not be found before T03 is open.
    for (QTreeWidgetItemIterator it(equipmentTree); *it; ++it)
        if ((*it)->isExpanded())
            open << TreeView::key(*it);
    const QString chosen = TreeView::key(markedNode());
    const int scrolled = equipmentTree->verticalScrollBar()->value();
    m_scrapCode.clear();
    buildEquipmentTree(m_shown.dept);
    for (const QString& key : std::as_const(open))
        if (QTreeWidgetItem* n = equipmentTree->node(key))
            n->setExpanded(true);
    if (QTreeWidgetItem* n = equipmentTree->node(chosen))
        equipmentTree->setCurrentItem(n);
    else
        equipmentTree->setCurrentItem(nullptr);
    // The rebuild may have cleared m_shown through the selection signals; this takes it from the
    // restored mark again, or clears it when the piece is gone.
    followMark();
    // Last, because the scroll range depends on the branches opened above and setting the current
    // item can scroll the tree by itself.
    equipmentTree->verticalScrollBar()->setValue(scrolled);
}

// Adds pieces reported by the database that the tree lacks. Those of other departments do not
// belong in this tree, and a piece already listed must not be added twice; contains also knows
// pieces whose branch was never opened.
void EquipmentLedgerWindow::showPieces(const QList<TreeEquipment>& pieces)
{
    for (const TreeEquipment& piece : pieces)
        if (piece.department == m_shown.dept && !m_pieces->contains(piece.code))
            m_pieces->add(piece);
}

// The size is settled first because the position is worked out from it. A panel 300 wide in a
// window 800 wide lands at x = 250; in a window 200 wide the result would be -50, and qMax holds
// it at 0 so the left edge stays in view.
void EquipmentLedgerWindow::centre(QWidget* panel)
{
    panel->adjustSize();
    panel->move(qMax(0, (width() - panel->width()) / 2), qMax(0, (height() - panel->height()) / 2));
}

void EquipmentLedgerWindow::scrapOrUnscrap()
{
    QTreeWidgetItem* n = shownNode();
    if (!n)
        return;
    // Scrapping needs a date, so this only notes the code, which opens the panel; scrapPiece does
    // the work on its OK button. Taking a scrapping back needs just the question below.
    if (!m_shown.scrapped) {
        m_scrapCode = m_shown.equipmentCode;
        updateActions();
        return;
    }
    if (MsgBox("是否要对" + n->text(0) + "撤销报废?", vbYesNo) != vbYes)
        return;
    try {
        // Zero means no piece with this code was there to change, so the tree is out of date and
        // is read again.
        if (unscrapEquipment(gConn, m_shown.equipmentCode) == 0) {
            goneElsewhere(n->text(0) + " 已被其他用户删除。");
            return;
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    m_pieces->setScrapped(m_shown.equipmentCode, false);
    m_shown.scrapped = false;
    updateActions();
}

void EquipmentLedgerWindow::scrapPiece()
{
    // The panel acts on the piece it was opened for.
    const QString code = m_scrapCode;
    QTreeWidgetItem* n = equipmentTree->node("S" + code);
    if (!n)
        return;
    const QDate day = scrapDateEdit->date();
    const QString dayText = day.toString("yyyy-MM-dd");
    if (MsgBox("确认在" + dayText + "起报废 " + n->text(0) + " 设备？", vbYesNo) != vbYes)
        return;
    // The parts go along as the register holds them when the scrapping is written, also those
    // added at another workstation since the tree was read.
    const bool withParts = withPartsCheck->isChecked();
    // The extra question comes only when the tree knows of parts. Answering no gives up the whole
    // scrapping, not just that of the parts.
    if (withParts && m_pieces->hasParts(code) && MsgBox(n->text(0) + " 下属设备同时报废？", vbYesNo) != vbYes)
        return;
    QList<TreeEquipment> scrapped;
    try {
        scrapped = scrapEquipment(gConn, code, withParts, day);
    } catch (const DbError& e) {
        // The panel stays open with its date and tick, since m_scrapCode is cleared only after a
        // successful call.
        reportDbError(e);
        return;
    }
    // The panel is closed before any message from goneElsewhere appears.
    m_scrapCode.clear();
    updateActions();
    if (scrapped.isEmpty()) {
        goneElsewhere(n->text(0) + " 已被删除");
        return;
    }
    // Missing pieces are listed first so that the loop below finds every piece of this department
    // it has to mark.
    showPieces(scrapped);
    for (const TreeEquipment& piece : scrapped)
        m_pieces->setScrapped(piece.code, true);
    // The choice may have been cleared while the panel was open. If it still is this piece, the
    // flag makes the second updateActions turn the button to "撤销报废".
    if (m_shown.equipmentCode == code)
        m_shown.scrapped = true;
    updateActions();
}

void EquipmentLedgerWindow::showLabel()
{
    QTreeWidgetItem* n = shownNode();
    if (!n || departmentBox->text().isEmpty())
        return;
    // The box holds "code name", so the part before the first space is the code: "01 Workshop"
    // gives "01".
    const QString dept = departmentBox->text().section(' ', 0, 0);
    const QStringList parts = n->text(0).split(' ');
    const QString code = parts.value(0);
    const QString name = parts.value(1);
    QList<MonitoredItem> items;
    try {
        items = listMonitoredItems(gConn, m_shown.equipmentCode);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    const QString text = equipment::labelText(dept, code, name, items);
    // The encoder is given the length in bytes, not characters: a common Chinese character takes
    // three bytes in UTF-8, so text.size() would be too small.
    const QByteArray bytes = text.toUtf8();
    if (!m_qr)
        m_qr = std::make_unique<clsQRCode>();
    const QImage picture = m_qr->Encode(bytes, int(bytes.size()), 0, 2, -1);
    // Returning here leaves m_label and m_labelText from an earlier label as they were.
    if (picture.isNull()) {
        MsgBox("标签内容太长，无法生成二维码");
        return;
    }
    m_label = picture;
    m_labelText = text;
    // Whole pixels per module, so every module shows at the same size.
    const int scale = qMax(1, labelSymbol->width() / picture.width());
    labelSymbol->setPixmap(QPixmap::fromImage(picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    m_labelOpen = true;
    updateActions();
}

void EquipmentLedgerWindow::printLabel()
{
    if (m_label.isNull())
        return;
    Printer printer;
    printer.JobName = "设备二维码";
    const std::optional<double> side = labelSideMm(labelSizeBox, printer);
    if (!side)
        return;
    const double size = *side;
    // Prints the picture as encoded, not the enlarged one on screen. One number serves as width
    // and height, so the code stays square.
    printer.PaintPicture(m_label, 0, 0, size, size);
    printer.EndDoc();
    m_printFile = printer.outputFile();
}

// Copies the box as typed, without reading it as a number: "50" gives "×50毫米" and an empty box
// "×毫米". The size is taken from the box only when printing.
void EquipmentLedgerWindow::labelSizeChanged() { labelSizeCaption->setText("×" + labelSizeBox->text() + "毫米"); }


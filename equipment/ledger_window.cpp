#include "equipment/ledger_window.h"
#include "app/db_errors.h"
#include "app/department_tree.h"
#include "app/globals.h"
#include "app/text_values.h"
#include "equipment/equipment_card.h"
#include "equipment/equipment_store.h"
#include "equipment/equipment_tree.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/grid_edit.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/treeview.h"
#include "services/qr_code.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace equipment;
using gridedit::parseNumber;

REGISTER_MENU_WINDOW_HOURGLASS("台帐管理", frm设备台账);

namespace {
// The special right to work on every department's equipment.
const QString kRight = QStringLiteral("设备台账");
}

frm设备台账::frm设备台账()
{
    setObjectName("frm设备台账");
    setWindowTitle("设备台账");
    auto* outer = new QVBoxLayout(this);
    auto* trees = new QHBoxLayout;
    outer->addLayout(trees, 1);
    buildTrees(trees);
    buildBar(outer);
    StatusBar1 = new QStatusBar;
    outer->addWidget(StatusBar1);
    buildScrapPanel();
    buildQrPanel();
}

frm设备台账::~frm设备台账() = default;

void frm设备台账::buildTrees(QHBoxLayout* outer)
{
    for (int i : {0, 1, 2, 3, 5})
        Label1.set(i, new QLabel);
    Label1(3)->setText("请选择部门");
    Text3 = new QLineEdit;   // the chosen department, shown
    Text3->setReadOnly(true);
    TreeView2 = new TreeView;
    m_departments = std::make_unique<DepartmentTree>(TreeView2);
    m_departments->setIcon(nodeIcon(1));
    auto* left = new QVBoxLayout;
    left->addWidget(Label1(3));
    left->addWidget(Text3);
    left->addWidget(TreeView2, 1);

    Label1(0)->setText("设备列表");
    TreeView1 = new TreeView;
    m_pieces = std::make_unique<LazyEquipmentTree>(TreeView1, QLatin1Char('S'));
    Label1(5)->setText("【红色表示已报废设备、设施】");
    Label1(5)->setStyleSheet("color: red");
    auto* right = new QVBoxLayout;
    right->addWidget(Label1(0));
    right->addWidget(TreeView1, 1);
    right->addWidget(Label1(5));
    outer->addLayout(left, 1);
    outer->addLayout(right, 3);

    connect(TreeView2, &TreeView::NodeClick, this, [this](QTreeWidgetItem* n) { TreeView2_NodeClick(n); });
    connect(TreeView1, &TreeView::NodeClick, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(TreeView1, &TreeView::Expand, this, [this](QTreeWidgetItem* n) { m_pieces->load(n); });
}

void frm设备台账::buildBar(QVBoxLayout* outer)
{
    Picture2 = new QFrame;
    Label1(1)->setText("设备、设施类别");
    Label1(2)->setText("所属设备、设施");
    Text1 = new QLineEdit;
    Text1->setReadOnly(true);
    Text2 = new QLineEdit;
    Text2->setReadOnly(true);
    Command1 = new QPushButton("新增");
    Command2 = new QPushButton("查看");
    Command3 = new QPushButton("删除");
    Command4 = new QPushButton("报废");
    Command8 = new QPushButton("设备二维码");
    Command5 = new QPushButton("退出");
    auto* bar = new QHBoxLayout(Picture2);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(Label1(1));
    bar->addWidget(Text1, 2);
    bar->addWidget(Label1(2));
    bar->addWidget(Text2, 2);
    for (QPushButton* b : {Command1, Command2, Command3, Command4, Command8, Command5})
        bar->addWidget(b);
    outer->addWidget(Picture2);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
}

void frm设备台账::buildScrapPanel()
{
    Frame1 = new QGroupBox(this);
    Frame1->setAutoFillBackground(true);
    Label1.set(6, new QLabel("报废处理"));
    Label1.set(4, new QLabel("报废日期"));
    DTPicker1 = new QDateEdit;
    DTPicker1->setDisplayFormat("yyyy-MM-dd");
    DTPicker1->setCalendarPopup(true);
    Check1 = new QCheckBox("系统内设备同时报废");
    Command6 = new QPushButton("确定");
    Command7 = new QPushButton("取消");
    auto* v = new QVBoxLayout(Frame1);
    v->addWidget(Label1(6));
    auto* date = new QHBoxLayout;
    date->addWidget(Label1(4));
    date->addWidget(DTPicker1);
    v->addLayout(date);
    v->addWidget(Check1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command6);
    buttons->addWidget(Command7);
    v->addLayout(buttons);
    Frame1->adjustSize();
    Frame1->hide();
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
}

void frm设备台账::buildQrPanel()
{
    Picture10 = new QGroupBox(this);
    Picture10->setAutoFillBackground(true);
    Label1.set(7, new QLabel("设备二维码"));
    Picture1 = new QLabel;
    Picture1->setFixedSize(220, 220);
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setStyleSheet("background: white");
    Label1.set(106, new QLabel("二维码标签打印尺寸"));
    Text9 = new QLineEdit("70");
    Text9->setMaximumWidth(50);
    Label1.set(107, new QLabel("×70毫米"));
    Command9 = new QPushButton("打印二维码");
    Command10 = new QPushButton("关闭");
    auto* v = new QVBoxLayout(Picture10);
    v->addWidget(Label1(7));
    v->addWidget(Picture1, 0, Qt::AlignHCenter);
    auto* size = new QHBoxLayout;
    size->addWidget(Label1(106));
    size->addWidget(Text9);
    size->addWidget(Label1(107));
    v->addLayout(size);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command9);
    buttons->addWidget(Command10);
    v->addLayout(buttons);
    Picture10->adjustSize();
    Picture10->hide();
    connect(Text9, &QLineEdit::textChanged, this, [this] { Text9_Change(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
}

void frm设备台账::Form_Load()
{
    DTPicker1->setDate(Clock::today());
    try {
        m_specialRight = hasSpecialRight(gConn, kRight, gDeptCode, gPostCode);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    LoadDeptTree();
    if (m_departments->select(gDeptCode))
        TreeView2_NodeClick(TreeView2->currentItem());
    Text1->clear();
    Text2->clear();
    updateActions();
}

void frm设备台账::LoadDeptTree()
{
    try {
        m_departments->load(gConn);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    TreeView2->expandAll();
}

void frm设备台账::updateActions()
{
    const bool piece = m_shown.kind == Kind::Equipment;
    const bool own = !m_shown.dept.isEmpty() && m_shown.dept == gDeptCode;
    // New pieces go to the user's own department only, under a category or a piece in use.
    Command1->setEnabled(own && (m_shown.kind == Kind::Category || (piece && !m_shown.scrapped)));
    Command2->setEnabled(piece);
    Command3->setEnabled(piece);
    Command4->setEnabled(piece);
    Command4->setText(piece && m_shown.scrapped ? "撤销报废" : "报废");
    Command8->setEnabled(piece);
}

void frm设备台账::TreeView2_NodeClick(QTreeWidgetItem* node)
{
    const QString code = DepartmentTree::code(node);
    if (code.isEmpty())
        return;
    if (!m_specialRight && code != gDeptCode) {
        MsgBox("对不起，您没有权限操作非本部门的设备信息！");
        m_departments->revert();
        return;
    }
    m_departments->accept(code);
    Text3->setText(node->text(0));
    m_shown = {};
    m_shown.dept = code;
    Frame1->hide();
    buildEquipmentTree(code);
    updateActions();
}

void frm设备台账::buildEquipmentTree(const QString& dept)
{
    try {
        m_pieces->fill(listCategories(gConn), listDepartmentEquipment(gConn, dept));
    } catch (const DbError& e) {
        TreeView1->clearNodes();
        reportDbError(e);
    }
}

QTreeWidgetItem* frm设备台账::shownNode() const
{
    if (m_shown.kind == Kind::Equipment)
        return TreeView1->node("S" + m_shown.equipmentCode);
    return nullptr;
}

void frm设备台账::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    Frame1->hide();
    const QString key = TreeView::key(node);
    if (key == "ROOT")
        return;
    const QString dept = m_shown.dept;
    m_shown = {};
    m_shown.dept = dept;
    if (key.startsWith('T')) {
        m_shown.kind = Kind::Category;
        m_shown.categoryCode = nodeCode(node);
        m_shown.categoryText = node->text(0);
    } else {
        m_shown.kind = Kind::Equipment;
        m_shown.equipmentCode = nodeCode(node);
        m_shown.equipmentText = node->text(0);
        m_shown.scrapped = m_pieces->isScrapped(m_shown.equipmentCode);
        QTreeWidgetItem* p = node->parent();
        if (p && TreeView::key(p).startsWith('S')) {
            m_shown.parentCode = nodeCode(p);
            m_shown.parentText = p->text(0);
        }
        while (p && !TreeView::key(p).startsWith('T'))
            p = p->parent();
        if (p) {
            m_shown.categoryCode = nodeCode(p);
            m_shown.categoryText = p->text(0);
        }
    }
    Text1->setText(m_shown.categoryText);
    Text2->setText(m_shown.equipmentText);
    updateActions();
}

void frm设备台账::Command1_Click()
{
    if (m_shown.dept != gDeptCode || (m_shown.kind != Kind::Category && m_shown.kind != Kind::Equipment))
        return;
    const Shown chosen = m_shown;
    auto* card = Forms::load<frm设备信息>();
    frm设备信息::Request r;
    r.categoryText = chosen.categoryText;
    r.categoryCode = chosen.categoryCode;
    // A new piece goes under the chosen piece, or straight under the chosen category.
    r.parentText = chosen.equipmentText;
    r.parentCode = chosen.equipmentCode;
    r.department = chosen.dept;
    card->openFor(r, [this, chosen](const QString& code, const QString& name) {
        m_pieces->add({code, name, chosen.categoryCode, chosen.equipmentCode, false});
    });
    card->showModal();
}

void frm设备台账::Command2_Click()
{
    if (m_shown.kind != Kind::Equipment)
        return;
    const QString code = m_shown.equipmentCode;
    auto* card = Forms::load<frm设备信息>();
    frm设备信息::Request r;
    r.categoryText = m_shown.categoryText;
    r.categoryCode = m_shown.categoryCode;
    r.parentText = m_shown.parentText;
    r.parentCode = m_shown.parentCode;
    r.code = code;
    card->openFor(r, [this, code](const QString&, const QString& name) {
        m_pieces->rename(code, name);
        if (m_shown.equipmentCode == code) {
            m_shown.equipmentText = code + " " + name;
            Text2->setText(m_shown.equipmentText);
        }
    });
    card->showModal();
}

void frm设备台账::Command3_Click()
{
    QTreeWidgetItem* n = shownNode();
    if (!n)
        return;
    const QString text = n->text(0);
    if (MsgBox("确认删除 " + text + " 设备？", vbYesNo) != vbYes)
        return;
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
    if (done == PieceWrite::HasParts) {
        showPieces(parts);
        MsgBox(text + " 还有下属设备，目前不能删除");
        return;
    }
    m_pieces->remove(m_shown.equipmentCode);
    const QString dept = m_shown.dept;
    m_shown = {};
    m_shown.dept = dept;
    Text2->clear();
    updateActions();
}

void frm设备台账::showPieces(const QList<TreeEquipment>& pieces)
{
    for (const TreeEquipment& piece : pieces)
        if (piece.department == m_shown.dept && !m_pieces->contains(piece.code))
            m_pieces->add(piece);
}

void frm设备台账::centre(QWidget* panel)
{
    panel->adjustSize();
    panel->move(qMax(0, (width() - panel->width()) / 2), qMax(0, (height() - panel->height()) / 2));
    panel->show();
    panel->raise();
}

void frm设备台账::Command4_Click()
{
    QTreeWidgetItem* n = shownNode();
    if (!n)
        return;
    if (!m_shown.scrapped) {
        m_scrapCode = m_shown.equipmentCode;
        centre(Frame1);
        return;
    }
    if (MsgBox("是否要对" + n->text(0) + "撤销报废?", vbYesNo) != vbYes)
        return;
    try {
        unscrapEquipment(gConn, m_shown.equipmentCode);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    m_pieces->setScrapped(m_shown.equipmentCode, false);
    m_shown.scrapped = false;
    updateActions();
}

void frm设备台账::Command6_Click()
{
    // The panel acts on the piece it was opened for.
    QTreeWidgetItem* n = TreeView1->node("S" + m_scrapCode);
    if (!n)
        return;
    const QDate day = DTPicker1->date();
    const QString dayText = day.toString("yyyy-MM-dd");
    if (MsgBox("确认在" + dayText + "起报废 " + n->text(0) + " 设备？", vbYesNo) != vbYes)
        return;
    // The parts go along as the register holds them when the scrapping is written, also those
    // added at another workstation since the tree was read.
    const bool withParts = Check1->isChecked();
    if (withParts && m_pieces->hasParts(m_scrapCode) && MsgBox(n->text(0) + " 下属设备同时报废？", vbYesNo) != vbYes)
        return;
    QList<TreeEquipment> scrapped;
    try {
        scrapped = scrapEquipment(gConn, m_scrapCode, withParts, day);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    Frame1->hide();
    if (scrapped.isEmpty()) {
        MsgBox(n->text(0) + " 已被删除");
        return;
    }
    showPieces(scrapped);
    for (const TreeEquipment& piece : scrapped)
        m_pieces->setScrapped(piece.code, true);
    if (m_shown.equipmentCode == m_scrapCode)
        m_shown.scrapped = true;
    updateActions();
}

void frm设备台账::Command7_Click() { Frame1->hide(); }

void frm设备台账::Command8_Click()
{
    QTreeWidgetItem* n = shownNode();
    if (!n || Text3->text().isEmpty())
        return;
    const QString dept = Text3->text().section(' ', 0, 0);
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
    const QByteArray bytes = text.toUtf8();
    if (!m_qr)
        m_qr = std::make_unique<clsQRCode>();
    const QImage picture = m_qr->Encode(bytes, int(bytes.size()), 0, 2, -1);
    if (picture.isNull()) {
        MsgBox("标签内容太长，无法生成二维码");
        return;
    }
    m_label = picture;
    m_labelText = text;
    // Whole pixels per module, so every module shows at the same size.
    const int scale = qMax(1, Picture1->width() / picture.width());
    Picture1->setPixmap(QPixmap::fromImage(picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    centre(Picture10);
}

void frm设备台账::Command9_Click()
{
    if (m_label.isNull())
        return;
    double size = 0;
    if (!parseNumber(Text9->text(), &size) || size <= 0) {
        MsgBox("请输入正确的二维码标签打印尺寸");
        return;
    }
    Printer printer;
    printer.JobName = "设备二维码";
    printer.PaintPicture(m_label, 0, 0, size, size);
    printer.EndDoc();
    m_printFile = printer.outputFile();
}

void frm设备台账::Command10_Click() { Picture10->hide(); }

void frm设备台账::Text9_Change() { Label1(107)->setText("×" + Text9->text() + "毫米"); }

void frm设备台账::Command5_Click() { Unload(); }

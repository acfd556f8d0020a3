#include "equipment/register_window.h"
#include "app/common.h"
#include "app/db_errors.h"
#include "app/department_tree.h"
#include "app/globals.h"
#include "app/text_values.h"
#include "equipment/equipment_tree.h"
#include "platform/apppath.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "platform/treeview.h"
#include "platform/vb.h"
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace equipment;

REGISTER_MENU_WINDOW_HOURGLASS("备品备件", frm设备备品备件管理);
REGISTER_MENU_WINDOW_HOURGLASS("资料档案", frm设备资料档案);

EquipmentRegisterWindow::EquipmentRegisterWindow(const Register& reg, const Texts& texts)
    : m_reg(reg), m_texts(texts)
{
    setWindowTitle(texts.caption);
    Label1.set(3, new QLabel("请选择部门"));
    Label1.set(0, new QLabel("请选择设备"));
    Text3 = new QLineEdit;
    Text3->setReadOnly(true);
    TreeView2 = new TreeView;
    m_departments = std::make_unique<DepartmentTree>(TreeView2);
    m_departments->setIcon(nodeIcon(1));
    TreeView1 = new TreeView;
    m_pieces = std::make_unique<LazyEquipmentTree>(TreeView1, QLatin1Char('E'));
    auto* left = new QVBoxLayout;
    left->addWidget(Label1(3));
    left->addWidget(Text3);
    left->addWidget(TreeView2, 1);
    left->addWidget(Label1(0));
    left->addWidget(TreeView1, 2);

    Frame1 = new QGroupBox(texts.frame);
    MSFlexGrid1 = new FlexGrid;
    MSFlexGrid1->setCols(texts.headers.size());
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    for (int c = 0; c < texts.headers.size(); ++c) {
        MSFlexGrid1->setTextMatrix(0, c, texts.headers[c]);
        if (c > 0 && c <= texts.alignments.size())
            MSFlexGrid1->setColAlignment(c, texts.alignments[c - 1]);
    }
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* panel = new QGridLayout;
    for (int i = 0; i < reg.columns.size(); ++i) {
        Label2.set(i, new QLabel(texts.labels.value(i)));
        Text1.set(i, new QLineEdit);
        limitToColumn(Text1(i), reg.table, reg.columns[i]);
        panel->addWidget(Label2(i), i / 3, (i % 3) * 2);
        panel->addWidget(Text1(i), i / 3, (i % 3) * 2 + 1);
    }
    auto* frame = new QVBoxLayout(Frame1);
    frame->addWidget(MSFlexGrid1, 1);
    frame->addLayout(panel);

    Command1 = new QPushButton("新增");
    Command2 = new QPushButton("确定");
    Command3 = new QPushButton("删除");
    Command5 = new QPushButton("退出");
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    for (QPushButton* b : {Command1, Command2, Command3})
        m_buttons->addWidget(b);
    auto* right = new QVBoxLayout;
    right->addWidget(Frame1, 1);
    right->addLayout(m_buttons);
    auto* exit = new QHBoxLayout;
    exit->addStretch();
    exit->addWidget(Command5);
    right->addLayout(exit);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 3);
    StatusBar1 = new QStatusBar;
    auto* clock = new QLabel;
    StatusBar1->addPermanentWidget(clock);
    auto tick = [clock] { clock->setText(Clock::now().toString("yyyy-MM-dd HH:mm")); };
    tick();
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, clock, tick);
    timer->start(30000);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(columns, 1);
    outer->addWidget(StatusBar1);

    connect(TreeView2, &TreeView::NodeClick, this, [this](QTreeWidgetItem* n) { TreeView2_NodeClick(n); });
    connect(TreeView1, &TreeView::NodeClick, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(TreeView1, &TreeView::Expand, this, [this](QTreeWidgetItem* n) { m_pieces->load(n); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
}

EquipmentRegisterWindow::~EquipmentRegisterWindow() = default;

void EquipmentRegisterWindow::Form_Load()
{
    CenterForm(this);
    try {
        m_departments->load(gConn);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    TreeView2->expandAll();
    if (m_departments->select(gDeptCode))
        TreeView2_NodeClick(TreeView2->currentItem());
    MSFlexGrid1->setColWidth(MSFlexGrid1->Cols() - 1, 0);
    updateActions();
}

void EquipmentRegisterWindow::updateActions()
{
    const bool piece = !m_equipment.isEmpty();
    Command1->setText(m_panel.newEntry ? "取消" : "新增");
    Command1->setEnabled(piece);
    Command2->setEnabled(piece);
    // Only a row loaded from the grid can be deleted.
    Command3->setEnabled(piece && !m_panel.newEntry && m_panel.rowId != 0);
}

void EquipmentRegisterWindow::TreeView2_NodeClick(QTreeWidgetItem* node)
{
    const QString code = DepartmentTree::code(node);
    if (code.isEmpty())
        return;
    // These registers keep the user's own department only.
    if (code != gDeptCode) {
        MsgBox("对不起，您没有权限操作非本部门的设备信息！");
        TreeView1->setEnabled(false);
        m_departments->revert();
        return;
    }
    m_departments->accept(code);
    TreeView1->setEnabled(true);
    Text3->setText(node->text(0));
    buildEquipmentTree();
}

void EquipmentRegisterWindow::buildEquipmentTree()
{
    m_equipment.clear();
    try {
        // Pieces scrapped before this year are no longer kept here; the tree stays closed.
        m_pieces->fill(listCategories(gConn),
                       listDepartmentEquipment(gConn, gDeptCode, QDate(Clock::today().year(), 1, 1)), false);
    } catch (const DbError& e) {
        TreeView1->clearNodes();
        reportDbError(e);
    }
    updateActions();
}

void EquipmentRegisterWindow::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (!TreeView::key(node).startsWith('E')) {
        m_equipment.clear();
        updateActions();
        return;
    }
    m_equipment = nodeCode(node);
    fillGrid();
    updateActions();
}

void EquipmentRegisterWindow::fillGrid()
{
    RecordSet rs;
    try {
        rs = listRegister(gConn, m_reg, gDeptCode, m_equipment);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setRows(rs.count() + 1);
    for (int r = 0; r < rs.count(); ++r) {
        MSFlexGrid1->setTextMatrix(r + 1, 0, QString::number(r + 1));
        for (int c = 0; c < rs.columns.size(); ++c)
            MSFlexGrid1->setTextMatrix(r + 1, c + 1, rs.text(r, c));
    }
    MSFlexGrid1->setRedraw(true);
    AutoFitGridColumns(MSFlexGrid1, this);
    MSFlexGrid1->setColWidth(MSFlexGrid1->Cols() - 1, 0);
    // The panel's row belongs to the piece shown, or to none.
    if (gridRowOf(m_panel.rowId) < 0)
        m_panel.rowId = 0;
}

int EquipmentRegisterWindow::gridRowOf(qint64 id) const
{
    const int idCol = MSFlexGrid1->Cols() - 1;
    for (int r = 1; r < MSFlexGrid1->Rows() && id != 0; ++r)
        if (MSFlexGrid1->TextMatrix(r, idCol).toLongLong() == id)
            return r;
    return -1;
}

void EquipmentRegisterWindow::MSFlexGrid1_Click()
{
    const int r = MSFlexGrid1->Row();
    if (MSFlexGrid1->Rows() <= 1 || r < 1)
        return;
    // 数量, then 单价 (which works out 金额), then the stored 金额: the panel shows what is stored.
    for (int c = 1; c < MSFlexGrid1->Cols() - 1; ++c)
        Text1(c - 1)->setText(MSFlexGrid1->TextMatrix(r, c));
    m_panel.rowId = MSFlexGrid1->TextMatrix(r, MSFlexGrid1->Cols() - 1).toLongLong();
    updateActions();
}

void EquipmentRegisterWindow::Command1_Click()
{
    if (!TreeView2->currentItem() || Text3->text().isEmpty()) {
        MsgBox("请选择部门");
        return;
    }
    QTreeWidgetItem* n = TreeView1->currentItem();
    if (!n || n->text(0).isEmpty()) {
        MsgBox("请选择设备");
        return;
    }
    if (!TreeView::key(n).startsWith('E')) {
        MsgBox("请选择设备分类中的具体设备");
        return;
    }
    m_panel.newEntry = !m_panel.newEntry;
    if (m_panel.newEntry)
        for (const auto& [i, box] : Text1)
            box->clear();
    updateActions();
}

void EquipmentRegisterWindow::Command2_Click()
{
    if (m_equipment.isEmpty())
        return;
    if (Text1(0)->text().isEmpty()) {
        MsgBox(m_texts.nameMissing);
        return;
    }
    if (!m_panel.newEntry && m_panel.rowId == 0) {
        MsgBox("请先在列表中选择要修改的记录");
        return;
    }
    QVariantList values;
    for (int i = 0; i < m_reg.columns.size(); ++i) {
        const QString t = Text1(i)->text();
        values << (t.isEmpty() ? textOrNull(t) : QVariant(t.trimmed()));
    }
    qint64 id = m_panel.rowId;
    try {
        if (m_panel.newEntry)
            id = insertRegisterRow(gConn, m_reg, gDeptCode, m_equipment, values);
        else if (updateRegisterRow(gConn, m_reg, id, gDeptCode, m_equipment, values) == 0) {
            MsgBox("该记录已被删除，保存失败！");
            return;
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    m_panel = {id, false};
    fillGrid();
    // The saved row stands chosen in the grid, so the next action is on it.
    if (const int r = gridRowOf(id); r > 0)
        MSFlexGrid1->setRow(r);
    updateActions();
}

void EquipmentRegisterWindow::Command3_Click()
{
    const int r = gridRowOf(m_panel.rowId);
    if (m_panel.newEntry || r < 0)
        return;
    // The question names the row that is deleted.
    if (MsgBox("确认删除 " + MSFlexGrid1->TextMatrix(r, 1) + m_texts.deleteQuestion, vbYesNo) != vbYes)
        return;
    try {
        deleteRegisterRow(gConn, m_reg, m_panel.rowId, gDeptCode);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    for (const auto& [i, box] : Text1)
        box->clear();
    m_panel.rowId = 0;
    fillGrid();
    updateActions();
}

void EquipmentRegisterWindow::Command5_Click() { Unload(); }

// ---- spare parts

frm设备备品备件管理::frm设备备品备件管理()
    : EquipmentRegisterWindow(spareParts(),
                              {"设备备品备件管理",
                               "备品备件",
                               {"名    称", "规格型号", "数    量", "单    价", "金    额", "生产厂家", "存放地点", "保管人", "备    注"},
                               {"序", "名称", "规格型号", "数量", "单价", "金额", "生产厂家", "存放地点", "保管人", "备注", "ID"},
                               {1, 1, 7, 7, 7, 1, 1, 1, 1},
                               "请输入备品备件名称",
                               " 备品备件吗？"})
{
    setObjectName("frm设备备品备件管理");
    connect(Text1(3), &QLineEdit::textChanged, this, [this] { Text1_Change(3); });
}

void frm设备备品备件管理::Text1_Change(int Index)
{
    if (Index != 3 || Text1(2)->text().isEmpty())
        return;
    Text1(4)->setText(QString::number(vb::Val(Text1(2)->text()) * vb::Val(Text1(3)->text()), 'g', 15));
}

// ---- documents

frm设备资料档案::frm设备资料档案()
    : EquipmentRegisterWindow(documents(),
                              {"设备资料档案",
                               "设备资料档案",
                               {"名    称", "数    量", "单    位", "存放地点", "保管人", "备    注"},
                               {"序", "名称", "数量", "单位", "存放地点", "保管人", "备注", "ID"},
                               {1, 7, 1, 1, 1, 1},
                               "请输入资料名称",
                               " 资料吗？"})
{
    setObjectName("frm设备资料档案");
    Label3 = new QLabel;
    Command6 = new QPushButton("上传附件");
    Command7 = new QPushButton("打开附件");
    buttonBar()->insertWidget(0, Label3);
    buttonBar()->addWidget(Command6);
    buttonBar()->addWidget(Command7);
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
}

void frm设备资料档案::updateActions()
{
    EquipmentRegisterWindow::updateActions();
    // A file belongs to a saved row: the one loaded into the panel.
    const bool row = !equipmentCode().isEmpty() && !newEntry() && panelRow() != 0;
    Command6->setEnabled(row);
    Command7->setEnabled(row);
    showFileName();
}

void frm设备资料档案::showFileName()
{
    QString name;
    if (panelRow() != 0) {
        try {
            name = fetchDocumentFile(gConn, panelRow(), gDeptCode).name;
        } catch (const DbError&) {
            // The name is a hint only; the buttons report failures.
        }
    }
    Label3->setText(name.isEmpty() ? QString() : "附件：" + name);
}

void frm设备资料档案::Command6_Click()
{
    const QString path = GetOpenFileName("上传附件", "所有文件 (*)");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MsgBox("无法读取文件：" + QFileInfo(path).fileName());
        return;
    }
    const QByteArray bytes = file.readAll();
    try {
        storeDocumentFile(gConn, panelRow(), gDeptCode, QFileInfo(path).fileName(), bytes);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    showFileName();
}

void frm设备资料档案::Command7_Click()
{
    StoredFile f;
    try {
        f = fetchDocumentFile(gConn, panelRow(), gDeptCode);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    if (!f.present) {
        MsgBox("该资料没有附件");
        return;
    }
    // Staged under the program folder with a name of its own per row.
    const QString path = AppFolder("Temp") + "/" + QString::number(panelRow()) + "_" + SafeFileName(f.name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(f.bytes) != f.bytes.size()) {
        MsgBox("无法写入文件：" + path);
        return;
    }
    out.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_opened = path;
    OpenWithDefaultProgram(path);
}

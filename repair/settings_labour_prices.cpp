#include "repair/settings_labour_prices.h"
#include "app/common.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "platform/vb.h"
#include "repair/settings_common.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace repairsettings;

namespace {
const QColor kStripe(245, 245, 159);
const QColor kEnded(255, 0, 0);
enum { colNo = 0, colPrice = 1, colStart = 2, colEnd = 3, colRemark = 4, colId = 5 };
}

frm维修工时标准设置::frm维修工时标准设置()
{
    setObjectName("frm维修工时标准设置");
    setWindowTitle("工时收费标准设置");

    TreeView1 = new TreeView;
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    QGroupBox* treeBox = framed("管理项目", TreeView1);

    MSFlexGrid1 = new FlexGrid;
    initGrid(MSFlexGrid1, {"序", "工时单价（元）", "执行日期", "终止日期", "备注", ""}, {450, 1600, 1500, 1500, 3000, 0});
    MSFlexGrid1->setColAlignment(colPrice, flexAlignRightCenter);
    MSFlexGrid1->setFixedAlignment(colPrice, flexAlignRightCenter);

    Text1 = new QLineEdit;
    DTPicker1 = dateBox();
    m_kit = new GridEditKit(MSFlexGrid1, {
        {colPrice, CellKind::Number, "工时单价不能为空，请输入工时单价！", {}, true},
        {colStart, CellKind::Date, "设置日期不能为空，请输入设置日期！"},
        {colEnd, CellKind::Date, {}, "终止日期不是有效的日期！"},
        {colRemark, CellKind::Text},
    });
    m_kit->setTextEditor(Text1);
    m_kit->setDateEditor(DTPicker1);
    m_kit->storeIn(colRemark, "PG维修工时收费标准设置", "备注");
    // Only the price takes the number filter; the remark takes every key.
    new NumericKeyGuard(Text1, [this] { return m_kit->editingKind() == CellKind::Number; });

    Check1 = new QCheckBox("显示已终止设置");
    QGroupBox* gridBox = gridWithCheck("维修工时单价", MSFlexGrid1, Check1);

    Command1 = new QPushButton("新增");
    Command2 = new QPushButton("保存");
    Command3 = new QPushButton("删除");
    Command5 = new QPushButton("终止");
    Command4 = new QPushButton("退出");

    auto* right = new QVBoxLayout;
    right->addWidget(gridBox, 1);
    right->addLayout(buttonRow({Command1, Command2, Command3, Command5, Command4}));
    auto* top = new QHBoxLayout(this);
    top->addWidget(treeBox, 1);
    top->addLayout(right, 2);

    updateActions();

    connect(TreeView1, &TreeView::NodeClick, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    connect(m_kit->textEditor(), &GridCellEditor::returnPressed, this, [this](int r, int c) { textEnter(r, c); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

void frm维修工时标准设置::setState(Mode mode, qint64 id)
{
    m_state = {mode, id};
    updateActions();
}

void frm维修工时标准设置::updateActions()
{
    const Mode mode = m_state.mode;
    Command1->setText(mode == Mode::Adding ? "取消新增" : "新增");
    Command1->setEnabled(mode != Mode::NoOffice);
    Command2->setEnabled(mode == Mode::Editing || mode == Mode::Adding);
    // A row not yet saved can be neither deleted nor ended.
    Command3->setEnabled(mode == Mode::Editing);
    Command5->setEnabled(mode == Mode::Editing);
}

int frm维修工时标准设置::shownRow() const
{
    if (m_state.mode == Mode::Adding)
        return m_kit->pendingRow();
    if (m_state.mode != Mode::Editing)
        return -1;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (MSFlexGrid1->TextMatrix(r, colId) == QString::number(m_state.id))
            return r;
    return -1;
}

void frm维修工时标准设置::Form_Load()
{
    CenterForm(this);
    MSFlexGrid1->setColWidth(colId, 0);
    管理处列表();
}

void frm维修工时标准设置::管理处列表()
{
    fillOfficeTree(TreeView1);
    const QIcon icon = style()->standardIcon(QStyle::SP_DirHomeIcon);
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        TreeView1->topLevelItem(i)->setIcon(0, icon);
}

void frm维修工时标准设置::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    m_kit->reset();
    const QString key = TreeView::key(node);
    if (!key.endsWith('G')) {
        setState(Mode::NoOffice);
        return;
    }
    m_office = key.chopped(1);
    setState(Mode::List);
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(1);
    try {
        for (const settingsstore::LabourPrice& p : settingsstore::labourPrices(gConn, m_office, Check1->isChecked())) {
            const int r = MSFlexGrid1->Rows();
            MSFlexGrid1->setRows(r + 1);
            MSFlexGrid1->setTextMatrix(r, colNo, QString::number(r));
            MSFlexGrid1->setTextMatrix(r, colPrice, vb::Format(p.price, "0.00"));
            MSFlexGrid1->setTextMatrix(r, colStart, dateText(p.start));
            MSFlexGrid1->setTextMatrix(r, colEnd, dateText(p.end));
            tipStoredTimes(MSFlexGrid1, r, p.impossibleTimes, {{colStart, "设置日期"}, {colEnd, "终止日期"}});
            MSFlexGrid1->setTextMatrix(r, colRemark, p.remark);
            MSFlexGrid1->setTextMatrix(r, colId, QString::number(p.id));
            if (p.end.isValid())
                setCellColor(MSFlexGrid1, r, colEnd, kEnded);
            if (r % 2 == 0)
                MSFlexGrid1->setRowBackColor(r, kStripe);
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
    MSFlexGrid1->setRedraw(true);
}

void frm维修工时标准设置::Check1_Click()
{
    if (QTreeWidgetItem* n = TreeView1->currentItem())
        TreeView1_NodeClick(n);
}

void frm维修工时标准设置::MSFlexGrid1_Click()
{
    if (MSFlexGrid1->Rows() < 2)
        return;
    const int row = MSFlexGrid1->Row();
    const int col = MSFlexGrid1->Col();
    m_kit->cancel();
    // Another row clicked: the new row is given up unsaved.
    if (m_state.mode == Mode::Adding && row != m_kit->pendingRow()) {
        m_kit->dropPendingRow();
        m_state.mode = Mode::List;
        MSFlexGrid1->setRow(row);
        MSFlexGrid1->setCol(col);
    }
    if (m_state.mode != Mode::Adding) {
        bool ok = false;
        const qint64 id = MSFlexGrid1->TextMatrix(row, colId).toLongLong(&ok);
        setState(ok ? Mode::Editing : Mode::List, ok ? id : 0);
    }
    // Ending goes through "终止"; only a set end date can be changed here.
    if (col != colEnd || !MSFlexGrid1->TextMatrix(row, col).isEmpty())
        m_kit->edit(row, col);
}

void frm维修工时标准设置::textEnter(int row, int col)
{
    if (col == colPrice) {
        MSFlexGrid1->setRow(row);
        MSFlexGrid1->setCol(colStart);
        MSFlexGrid1_Click();
        return;
    }
    Command2_Click();
}

void frm维修工时标准设置::Command1_Click()
{
    if (m_state.mode == Mode::Adding) {
        m_kit->dropPendingRow();
        setState(Mode::List);
        return;
    }
    m_kit->addPendingRow(colPrice);
    setState(Mode::Adding);
    MSFlexGrid1_Click();
}

void frm维修工时标准设置::Command2_Click()
{
    m_kit->commit();
    const int row = shownRow();
    if (row < 1)
        return;
    const QString refused = m_kit->check(row);
    if (!refused.isEmpty()) {
        MsgBox(refused, vbInformation, "提示");
        return;
    }
    settingsstore::LabourPrice p{m_state.id, m_kit->number(row, colPrice), m_kit->date(row, colStart),
                                 m_kit->date(row, colEnd), m_kit->text(row, colRemark)};
    try {
        if (m_state.mode == Mode::Adding) {
            p.id = settingsstore::insertLabourPrice(gConn, m_office, p);
            MSFlexGrid1->setTextMatrix(row, colId, QString::number(p.id));
            MSFlexGrid1->setTextMatrix(row, colNo, QString::number(row));
            m_kit->settlePendingRow();
            m_kit->cancel();
            setState(Mode::Editing, p.id);
        } else {
            settingsstore::updateLabourPrice(gConn, p);
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    MSFlexGrid1->setTextMatrix(row, colPrice, vb::Format(p.price, "0.00"));
    setCellColor(MSFlexGrid1, row, colEnd, p.end.isValid() ? kEnded : QColor());
}

void frm维修工时标准设置::Command5_Click()
{
    const int row = m_state.mode == Mode::Editing ? shownRow() : -1;
    if (row < 0)
        return;
    if (MSFlexGrid1->TextMatrix(row, colEnd).isEmpty()
        && MsgBox("是否要终止所选工时单价标准？", vbYesNo) != vbYes)
        return;
    m_kit->cancel();
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(colEnd);
    m_kit->edit(row, colEnd);
    MsgBox("终止确认请按保存按钮");
}

void frm维修工时标准设置::Command3_Click()
{
    const int row = m_state.mode == Mode::Editing ? shownRow() : -1;
    if (row < 0)
        return;
    if (MsgBox("确定要删除所选工时单价吗？", vbYesNo | vbInformation, "提示") != vbYes)
        return;
    try {
        settingsstore::deleteLabourPrice(gConn, m_state.id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    m_kit->cancel();
    m_kit->removeRow(row, colNo);
    setState(Mode::List);
}

void frm维修工时标准设置::Command4_Click() { Unload(); }

REGISTER_MENU_WINDOW("工时收费标准设置", frm维修工时标准设置);

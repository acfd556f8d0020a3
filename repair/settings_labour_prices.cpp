/*
 * Edits the labour hour prices of one office directly in grid cells, with a LineGrid tying typed
 * price records to the rows. Choosing an office loads its prices, clicking a cell opens an editor
 * over it, and saving commits that editor, checks the row and writes the edited record. A new
 * price lives in a pending row until it is inserted. The mode and ID in m_state tell a saved price
 * from that pending row, and shownRow turns them into the row that save, end and delete work on.
 */
#include "repair/settings_labour_prices.h"
#include "app/common.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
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
// These numbers have to match the order of the column list given to LineGrid in the constructor;
// the last one is the hidden ID column.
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
    using settingsstore::LabourPrice;
    // One table: what each cell shows of a price, how a typed cell reads back, the cell's rules.
    m_lines = new LineGrid<LabourPrice>(MSFlexGrid1, {
        {.header = "序", .width = 450},
        {.header = "工时单价（元）", .width = 1600, .align = flexAlignRightCenter,
         .text = [](const LabourPrice& p) { return vb::Format(p.price, "0.00"); },
         .kind = CellKind::Number, .read = [](LabourPrice& p, const QString& t) { parseNumber(t, &p.price); },
         .required = "工时单价不能为空，请输入工时单价！", .nonZero = true},
        {.header = "执行日期", .width = 1500, .text = [](const LabourPrice& p) { return dateText(p.start); },
         .kind = CellKind::Date,
         .read = [](LabourPrice& p, const QString& t) {
             p.start = parseDate(t);
             // A typed date replaces the stored value, so the note on that value goes too. The key
             // is 设置日期, the name the decoration below looks up, although the column is titled
             // 执行日期.
             p.impossibleTimes.remove("设置日期");
         },
         .required = "设置日期不能为空，请输入设置日期！"},
        {.header = "终止日期", .width = 1500, .text = [](const LabourPrice& p) { return dateText(p.end); },
         .kind = CellKind::Date,
         .read = [](LabourPrice& p, const QString& t) {
             p.end = parseDate(t);
             // An empty end cell reads back as an invalid date. The note on the stored value then
             // stays and goes once a real date has been entered.
             if (p.end.isValid())
                 p.impossibleTimes.remove("终止日期");
         },
         .invalid = "终止日期不是有效的日期！"},
        {.header = "备注", .width = 3000, .text = [](const LabourPrice& p) { return p.remark; },
         .kind = CellKind::Text, .read = [](LabourPrice& p, const QString& t) { p.remark = t; },
         .table = "PG维修工时收费标准设置", .column = "备注"},
        {.header = "", .width = 0, .text = [](const LabourPrice& p) { return QString::number(p.id); }},
    });
    MSFlexGrid1->setFixedAlignment(colPrice, flexAlignRightCenter);
    m_lines->setDecoration([this](int row, const LabourPrice& p) {
        tipStoredTimes(MSFlexGrid1, row, p.impossibleTimes, {{colStart, "设置日期"}, {colEnd, "终止日期"}});
        // The colour is set with or without an end date, so the same callback serves a row whose
        // end date has been cleared.
        setCellColor(MSFlexGrid1, row, colEnd, p.end.isValid() ? kEnded : QColor());
        if (row % 2 == 0)
            MSFlexGrid1->setRowBackColor(row, kStripe);
    });
    // Taken from m_lines, so both work on the same cells and the same pending row. The Enter
    // connection below already needs it.
    m_kit = m_lines->kit();

    Text1 = new QLineEdit;
    DTPicker1 = dateBox();
    // Only the price takes the number keys; the remark takes every key.
    m_lines->setTextEditor(Text1);
    m_lines->setDateEditor(DTPicker1);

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

    // No office is chosen yet, so everything but 退出 is switched off.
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

// NoOffice allows nothing, List just adding, Adding save and cancel, and Editing adds deleting and
// ending to saving.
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
    // A saved price is looked up by its ID, so the result does not depend on which cell is
    // current.
    return m_lines->rowOf(m_state.id);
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
    // Editors and the pending row belong to the list being left, so the kit is reset before
    // another one is loaded.
    m_kit->reset();
    const QString key = TreeView::key(node);
    // An office key is the office code plus G: 012G gives office 012. Other nodes carry no prices
    // and switch the buttons off.
    if (!key.endsWith('G')) {
        setState(Mode::NoOffice);
        return;
    }
    m_office = key.chopped(1);
    setState(Mode::List);
    try {
        m_lines->setLines(settingsstore::labourPrices(gConn, m_office, Check1->isChecked()));
    } catch (const DbError& e) {
        // m_office already names the new office, so after a failed load the grid is emptied and
        // does not show the former office's prices under it.
        m_lines->setLines({});
        reportDbError(e);
    }
}

// Reloads through the node handler, which also gives up an open editor and a row not yet saved.
void frm维修工时标准设置::Check1_Click()
{
    if (QTreeWidgetItem* n = TreeView1->currentItem())
        TreeView1_NodeClick(n);
}

void frm维修工时标准设置::MSFlexGrid1_Click()
{
    if (MSFlexGrid1->Rows() < 2)
        return;
    // The clicked cell is noted first, because giving up the new row below changes the grid; row
    // and column are then set back to it.
    const int row = MSFlexGrid1->Row();
    const int col = MSFlexGrid1->Col();
    m_kit->cancel();
    // Another row clicked: the new row is given up unsaved.
    if (m_state.mode == Mode::Adding && row != m_lines->pendingRow()) {
        m_lines->dropPending();
        // The mode is set directly here because the next block calls setState, which brings the
        // buttons up to date.
        m_state.mode = Mode::List;
        MSFlexGrid1->setRow(row);
        MSFlexGrid1->setCol(col);
    }
    if (m_state.mode != Mode::Adding) {
        const settingsstore::LabourPrice* line = m_lines->lineAt(row);
        // A row without a saved line opens nothing: the mode falls back to List with ID 0.
        setState(line ? Mode::Editing : Mode::List, line ? line->id : 0);
    }
    // Ending goes through "终止"; only a set end date can be changed here.
    if (col != colEnd || !MSFlexGrid1->TextMatrix(row, col).isEmpty())
        m_kit->edit(row, col);
}

// Enter in the price moves on to the start date and opens its editor; Enter in another text cell,
// such as the remark, saves the row.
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
        // The same button cancels while a row is being added, and that row goes without a
        // question.
        m_lines->dropPending();
        setState(Mode::List);
        return;
    }
    m_lines->addPending(colPrice);
    // Adding has to be set before the click handler runs; in another mode it would look the new
    // row up as a saved line.
    setState(Mode::Adding);
    MSFlexGrid1_Click();
}

void frm维修工时标准设置::Command2_Click()
{
    // Commits the open editor first, so the check and the record below include what is still being
    // typed.
    m_kit->commit();
    const int row = shownRow();
    if (row < 1)
        return;
    const QString refused = m_lines->check(row);
    if (!refused.isEmpty()) {
        MsgBox(refused, vbInformation, "提示");
        return;
    }
    // The edited record is put back into the list after the database has accepted it. If the write
    // fails, the mode stays and the row can be saved again.
    settingsstore::LabourPrice p = m_lines->edited(row);
    try {
        if (m_state.mode == Mode::Adding) {
            // The new ID goes into the record before it is put back, so rowOf finds the row from
            // now on and the next save updates it.
            p.id = settingsstore::insertLabourPrice(gConn, m_office, p);
            m_lines->put(row, p);
            m_kit->cancel();
            setState(Mode::Editing, p.id);
        } else {
            settingsstore::updateLabourPrice(gConn, p);
            m_lines->put(row, p);
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

// Opens the end date for entry and stores nothing; the end takes effect with 保存. The question is
// skipped for a price that already has an end date.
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
    // Called directly because the click handler does not open an end cell that is still empty.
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
    // The database comes first, so a failed delete leaves the row in place. The editor is closed
    // before the row under it goes.
    m_kit->cancel();
    m_lines->remove(row);
    setState(Mode::List);
}

void frm维修工时标准设置::Command4_Click() { Unload(); }

REGISTER_MENU_WINDOW("工时收费标准设置", frm维修工时标准设置);

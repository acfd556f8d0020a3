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
const QString kNew = QStringLiteral("新增");
const QString kCancelNew = QStringLiteral("取消新增");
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
    m_textEditor = new GridCellEditor(MSFlexGrid1, Text1);
    m_dateEditor = new GridCellEditor(MSFlexGrid1, DTPicker1);
    // Only the price takes the number filter; the remark takes every key.
    new NumericKeyGuard(Text1, [this] { return m_textEditor->isOpen() && m_textEditor->col() == colPrice; });

    Check1 = new QCheckBox("显示已终止设置");
    QGroupBox* gridBox = gridWithCheck("维修工时单价", MSFlexGrid1, Check1);

    Command1 = new QPushButton(kNew);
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

    for (QPushButton* b : {Command1, Command2, Command3, Command5})
        b->setEnabled(false);

    connect(TreeView1, &TreeView::NodeClick, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    connect(DTPicker1, &QDateEdit::dateChanged, this, [this] { DTPicker1_Change(); });
    connect(m_textEditor, &GridCellEditor::returnPressed, this, [this](int r, int c) { textEnter(r, c); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

bool frm维修工时标准设置::pending() const { return Command1->text() == kCancelNew; }

void frm维修工时标准设置::hideEditors()
{
    m_textEditor->cancel();
    m_dateEditor->cancel();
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
    Command1->setText(kNew);
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    Command5->setEnabled(false);
    hideEditors();
    const QString key = TreeView::key(node);
    if (!key.endsWith('G'))
        return;
    Command1->setEnabled(true);
    m_office = key.chopped(1);
    QString sql = "SELECT ID, 工时单价, 设置日期, 终止日期, 备注 FROM PG维修工时收费标准设置 WHERE 管理处代号 = ?";
    if (!Check1->isChecked())
        sql += " AND 终止日期 IS NULL";
    sql += " ORDER BY 设置日期, ID";
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(1);
    try {
        const RecordSet rs = gConn.query(sql, {m_office});
        for (int i = 0; i < rs.count(); ++i) {
            const int r = MSFlexGrid1->Rows();
            MSFlexGrid1->setRows(r + 1);
            MSFlexGrid1->setTextMatrix(r, colNo, QString::number(r));
            MSFlexGrid1->setTextMatrix(r, colPrice, vb::Format(rs.toDouble(i, "工时单价"), "0.00"));
            MSFlexGrid1->setTextMatrix(r, colStart, dateText(rs.value(i, "设置日期")));
            MSFlexGrid1->setTextMatrix(r, colEnd, dateText(rs.value(i, "终止日期")));
            MSFlexGrid1->setTextMatrix(r, colRemark, rs.text(i, "备注"));
            MSFlexGrid1->setTextMatrix(r, colId, rs.text(i, "ID"));
            if (!rs.isNull(i, "终止日期"))
                setCellColor(MSFlexGrid1, r, colEnd, kEnded);
            if (r % 2 == 0)
                paintRow(MSFlexGrid1, r, colPrice, colRemark, kStripe);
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

void frm维修工时标准设置::openPicker(int row, int col)
{
    // The cell holds the date the picker shows from the start: "保存" may follow at once.
    if (MSFlexGrid1->TextMatrix(row, col).isEmpty())
        MSFlexGrid1->setTextMatrix(row, col, Clock::today().toString("yyyy-MM-dd"));
    {
        const QSignalBlocker block(DTPicker1);
        DTPicker1->setDate(parseDate(MSFlexGrid1->TextMatrix(row, col)));
    }
    m_dateEditor->begin(row, col);
}

void frm维修工时标准设置::MSFlexGrid1_Click()
{
    if (MSFlexGrid1->Rows() < 2)
        return;
    const int row = MSFlexGrid1->Row();
    const int col = MSFlexGrid1->Col();
    hideEditors();
    Command3->setEnabled(false);
    Command5->setEnabled(false);
    // Another row clicked: the new row is given up unsaved.
    const int last = MSFlexGrid1->Rows() - 1;
    if (pending() && row != last) {
        MSFlexGrid1->RemoveItem(last);
        Command1->setText(kNew);
        MSFlexGrid1->setRow(row);
        MSFlexGrid1->setCol(col);
    }
    switch (col) {
    case colPrice:
    case colRemark:
        Text1->setAlignment(col == colPrice ? Qt::AlignRight : Qt::AlignLeft);
        m_textEditor->begin(row, col);
        break;
    case colStart:
        openPicker(row, col);
        break;
    case colEnd:
        // Ending goes through "终止"; only a set end date can be changed here.
        if (!MSFlexGrid1->TextMatrix(row, col).isEmpty())
            openPicker(row, col);
        break;
    default:
        break;
    }
    if (pending())
        return;
    Command2->setEnabled(true);
    Command3->setEnabled(true);
    Command5->setEnabled(true);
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

void frm维修工时标准设置::DTPicker1_Change()
{
    if (m_dateEditor->isOpen())
        MSFlexGrid1->setTextMatrix(m_dateEditor->row(), m_dateEditor->col(), DTPicker1->date().toString("yyyy-MM-dd"));
}

void frm维修工时标准设置::Command1_Click()
{
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    Command5->setEnabled(false);
    hideEditors();
    if (!pending()) {
        Command1->setText(kCancelNew);
        Command2->setEnabled(true);
        addBlankRow(MSFlexGrid1, colPrice);
        MSFlexGrid1_Click();
        return;
    }
    Command1->setText(kNew);
    if (MSFlexGrid1->Rows() > 1)
        MSFlexGrid1->RemoveItem(MSFlexGrid1->Rows() - 1);
}

void frm维修工时标准设置::Command2_Click()
{
    // What is still being typed counts: the user saves what he sees.
    m_textEditor->commit();
    m_dateEditor->commit();
    const bool isNew = pending();
    // A pending row is always the last one.
    const int row = isNew ? MSFlexGrid1->Rows() - 1 : dataRow(MSFlexGrid1);
    if (row < 1)
        return;
    bool idOk = false;
    const qint64 id = MSFlexGrid1->TextMatrix(row, colId).toLongLong(&idOk);
    if (!isNew && !idOk)
        return;
    double price = 0;
    if (!parseNumber(MSFlexGrid1->TextMatrix(row, colPrice), &price) || price == 0) {
        MsgBox("工时单价不能为空，请输入工时单价！", vbInformation, "提示");
        return;
    }
    const QDate start = parseDate(MSFlexGrid1->TextMatrix(row, colStart));
    if (!start.isValid()) {
        MsgBox("设置日期不能为空，请输入设置日期！", vbInformation, "提示");
        return;
    }
    const QString endText = MSFlexGrid1->TextMatrix(row, colEnd).trimmed();
    const QDate end = parseDate(endText);
    if (!endText.isEmpty() && !end.isValid()) {
        MsgBox("终止日期不是有效的日期！", vbInformation, "提示");
        return;
    }
    const QVariant endValue = end.isValid() ? QVariant(end) : QVariant(QMetaType(QMetaType::QDate));
    const QVariant remark = textOrNull(MSFlexGrid1->TextMatrix(row, colRemark).trimmed());
    try {
        if (isNew) {
            if (m_office.isEmpty())
                return;
            const qint64 newId = gConn.insert("PG维修工时收费标准设置", {{"管理处代号", m_office}, {"工时单价", price},
                                                                        {"设置日期", start}, {"终止日期", endValue},
                                                                        {"备注", remark}});
            MSFlexGrid1->setTextMatrix(row, colId, QString::number(newId));
            MSFlexGrid1->setTextMatrix(row, colNo, QString::number(row));
            Command1->setText(kNew);
            Command3->setEnabled(true);
            Command5->setEnabled(true);
            hideEditors();
        } else {
            gConn.execute("UPDATE PG维修工时收费标准设置 SET 工时单价 = ?, 设置日期 = ?, 终止日期 = ?, 备注 = ? WHERE ID = ?",
                          {price, start, endValue, remark, id});
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    MSFlexGrid1->setTextMatrix(row, colPrice, vb::Format(price, "0.00"));
    setCellColor(MSFlexGrid1, row, colEnd, end.isValid() ? kEnded : QColor());
}

void frm维修工时标准设置::Command5_Click()
{
    const int row = dataRow(MSFlexGrid1);
    if (row < 0 || pending() || MSFlexGrid1->TextMatrix(row, colId).isEmpty())
        return;
    if (MSFlexGrid1->TextMatrix(row, colEnd).isEmpty()
        && MsgBox("是否要终止所选工时单价标准？", vbYesNo) != vbYes)
        return;
    hideEditors();
    MSFlexGrid1->setCol(colEnd);
    openPicker(row, colEnd);
    MsgBox("终止确认请按保存按钮");
}

void frm维修工时标准设置::Command3_Click()
{
    const int row = dataRow(MSFlexGrid1);
    if (row < 0)
        return;
    bool idOk = false;
    const qint64 id = MSFlexGrid1->TextMatrix(row, colId).toLongLong(&idOk);
    // A row not yet saved has nothing to delete.
    if (!idOk || (pending() && row == MSFlexGrid1->Rows() - 1))
        return;
    if (MsgBox("确定要删除所选工时单价吗？", vbYesNo | vbInformation, "提示") != vbYes)
        return;
    try {
        gConn.execute("DELETE FROM PG维修工时收费标准设置 WHERE ID = ?", {id});
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    hideEditors();
    if (MSFlexGrid1->Rows() > 2) {
        MSFlexGrid1->RemoveItem(row);
        for (int r = row; r < MSFlexGrid1->Rows(); ++r)
            MSFlexGrid1->setTextMatrix(r, colNo, QString::number(r));
    } else {
        MSFlexGrid1->setRows(1);
    }
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    Command5->setEnabled(false);
}

void frm维修工时标准设置::Command4_Click() { Unload(); }

REGISTER_MENU_WINDOW("工时收费标准设置", frm维修工时标准设置);

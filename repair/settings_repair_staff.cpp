#include "repair/settings_repair_staff.h"
#include "app/common.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/listitems.h"
#include "platform/msgbox.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace repairsettings;

namespace {
const QString kNew = QStringLiteral("新增");
const QString kCancelNew = QStringLiteral("取消新增");
const QColor kHighlight(229, 248, 252);
const int kShown = 240;   // twips of a candidate row; 0 hides it
const int kListWidth = 6400;
const int kListHeight = 2600;
enum { colNo = 0, colCode = 1, colName = 2, colPost = 3, colRemark = 4, colEnd = 5, colId = 6 };
}

frm工程维护人员设置::frm工程维护人员设置()
{
    setObjectName("frm工程维护人员设置");
    setWindowTitle("工程维护人员设置");

    Combo1 = new QComboBox;

    MSFlexGrid1 = new FlexGrid;
    initGrid(MSFlexGrid1, {"序", "工号", "姓名", "岗位", "说明", "终止日期", ""}, {450, 900, 1500, 2600, 2600, 1300, 0});

    // The candidates drop down over the window, outside any layout.
    MSFlexGrid2 = new FlexGrid(this);
    MSFlexGrid2->setCols(4);
    MSFlexGrid2->setRows(0);
    MSFlexGrid2->setFixedRows(0);
    MSFlexGrid2->setFixedCols(0);
    MSFlexGrid2->setFrameShape(QFrame::Box);
    MSFlexGrid2->resize(MSFlexGrid2->twipsToPixels(kListWidth), MSFlexGrid2->twipsToPixels(kListHeight));
    MSFlexGrid2->setColWidth(0, kListWidth - 3245);
    MSFlexGrid2->setColWidth(1, 2900);
    MSFlexGrid2->setColWidth(2, 0);
    MSFlexGrid2->setColWidth(3, 0);
    MSFlexGrid2->hide();

    Text1 = new QLineEdit;
    m_editor = new GridCellEditor(MSFlexGrid1, Text1);
    Command6 = cellButton();

    Command1 = new QPushButton(kNew);
    Command2 = new QPushButton("确定");
    Command3 = new QPushButton("终止");
    Command4 = new QPushButton("删除");
    Command5 = new QPushButton("退出");

    auto* top = new QVBoxLayout(this);
    top->addLayout(officeRow(Combo1));
    top->addWidget(MSFlexGrid1, 1);
    top->addLayout(buttonRow({Command1, Command2, Command3, Command4, Command5}));

    for (QPushButton* b : {Command1, Command2, Command3, Command4})
        b->setEnabled(false);

    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    connect(MSFlexGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { MSFlexGrid1_Scroll(); });
    connect(MSFlexGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { MSFlexGrid1_Scroll(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(MSFlexGrid2, &FlexGrid::Click, this, [this] { MSFlexGrid2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
}

bool frm工程维护人员设置::pending() const { return Command1->text() == kCancelNew; }

void frm工程维护人员设置::hideEditors()
{
    // A remark typed over its cell is kept, as on Enter.
    m_editor->commit();
    Command6->hide();
    MSFlexGrid2->hide();
}

void frm工程维护人员设置::Form_Load()
{
    CenterForm(this);
    MSFlexGrid1->setColWidth(colId, 0);
    MSFlexGrid1->setRows(1);
    {
        const QSignalBlocker block(Combo1);
        m_offices = fillOfficeCombo(Combo1);
        Combo1->setCurrentIndex(-1);
    }
    if (Combo1->count() > 0)
        return;
    m_officeMode = false;
    try {
        const RecordSet candidates = gConn.query(
            "SELECT 员工档案.工号, 员工档案.姓名, 岗位信息new.岗位代号, 岗位信息new.岗位名称"
            " FROM 岗位信息new INNER JOIN 员工档案 ON 岗位信息new.工号 = 员工档案.工号"
            " WHERE 岗位信息new.职能部门代号 = ? ORDER BY 员工档案.工号, 岗位信息new.岗位代号",
            {gDeptCode});
        Command1->setEnabled(true);
        const RecordSet workers = gConn.query(
            "SELECT ID, 工号, 姓名, 岗位, 说明, 终止日期 FROM PG维修人员 WHERE 管理处 IS NULL"
            " ORDER BY CASE WHEN 终止日期 IS NULL THEN 0 ELSE 1 END, 终止日期, 工号");
        fillLists(candidates, workers);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void frm工程维护人员设置::Combo1_Click()
{
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    Command1->setText(kNew);
    Command1->setEnabled(false);
    m_editor->cancel();
    Command6->hide();
    MSFlexGrid2->hide();
    const int index = Combo1->currentIndex();
    if (index < 0 || index >= m_offices.size())
        return;
    try {
        const RecordSet candidates = gConn.query(
            "SELECT 员工档案.工号, 员工档案.姓名, 岗位信息new.职能部门代号, 岗位信息new.岗位代号, 岗位信息new.岗位名称"
            " FROM 员工档案 INNER JOIN 岗位信息new ON 员工档案.工号 = 岗位信息new.工号"
            " WHERE 岗位信息new.职能部门代号 = ? ORDER BY 员工档案.工号, 岗位信息new.岗位代号",
            {m_offices[index].deptCode});
        Command1->setEnabled(true);
        m_office = codeOf(Combo1->itemText(index));
        const RecordSet workers = gConn.query(
            "SELECT ID, 工号, 姓名, 岗位, 说明, 终止日期 FROM PG维修人员 WHERE 管理处 = ?"
            " ORDER BY CASE WHEN 终止日期 IS NULL THEN 0 ELSE 1 END, 终止日期, 工号",
            {m_office});
        fillLists(candidates, workers);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void frm工程维护人员设置::fillLists(const RecordSet& candidates, const RecordSet& workers)
{
    MSFlexGrid2->hide();
    MSFlexGrid2->setRows(0);
    for (int i = 0; i < candidates.count(); ++i) {
        const int r = MSFlexGrid2->Rows();
        MSFlexGrid2->setRows(r + 1);
        MSFlexGrid2->setTextMatrix(r, 0, candidates.text(i, "工号") + " " + candidates.text(i, "姓名"));
        MSFlexGrid2->setTextMatrix(r, 1, candidates.text(i, "岗位代号") + " " + candidates.text(i, "岗位名称"));
        MSFlexGrid2->setTextMatrix(r, 2, candidates.text(i, "工号"));
        MSFlexGrid2->setTextMatrix(r, 3, candidates.text(i, "姓名"));
        MSFlexGrid2->setRowHeight(r, kShown);
    }

    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(1);
    m_highlight = -1;
    for (int i = 0; i < workers.count(); ++i) {
        const int r = MSFlexGrid1->Rows();
        MSFlexGrid1->setRows(r + 1);
        MSFlexGrid1->setTextMatrix(r, colNo, QString::number(r));
        MSFlexGrid1->setTextMatrix(r, colCode, workers.text(i, "工号"));
        MSFlexGrid1->setTextMatrix(r, colName, workers.text(i, "姓名"));
        MSFlexGrid1->setTextMatrix(r, colPost, workers.text(i, "岗位"));
        MSFlexGrid1->setTextMatrix(r, colRemark, workers.text(i, "说明"));
        MSFlexGrid1->setTextMatrix(r, colEnd, dateText(workers.value(i, "终止日期")));
        MSFlexGrid1->setTextMatrix(r, colId, workers.text(i, "ID"));
        if (workers.isNull(i, "终止日期"))
            整理列表(workers.text(i, "工号"), true);
        else
            MSFlexGrid1->setCellFontBold(r, colCode, true);
    }
    MSFlexGrid1->setRedraw(true);
    if (workers.count() == 0)
        startNewRow();
}

void frm工程维护人员设置::startNewRow()
{
    Command1->setText(kCancelNew);
    Command2->setEnabled(true);
    // A row without an ID can be neither ended nor deleted.
    Command3->setEnabled(false);
    addBlankRow(MSFlexGrid1, colName);
    MSFlexGrid1_Click();
}

void frm工程维护人员设置::整理列表(const QString& 工号, bool hide)
{
    for (int r = 0; r < MSFlexGrid2->Rows(); ++r) {
        if (MSFlexGrid2->TextMatrix(r, 2) == 工号) {
            MSFlexGrid2->setRowHeight(r, hide ? 0 : kShown);
            return;
        }
    }
}

void frm工程维护人员设置::highlight(int row)
{
    const int last = MSFlexGrid1->Cols() - 1;
    if (m_highlight >= 1 && m_highlight != row && m_highlight < MSFlexGrid1->Rows())
        paintRow(MSFlexGrid1, m_highlight, 1, last, QColor());
    paintRow(MSFlexGrid1, row, 1, last, kHighlight);
    m_highlight = row;
}

void frm工程维护人员设置::MSFlexGrid1_Click()
{
    hideEditors();
    if (MSFlexGrid1->Rows() < 2)
        return;
    int row = MSFlexGrid1->Row();
    const int last = MSFlexGrid1->Rows() - 1;
    if (pending() && row != last) {
        MsgBox("新增状态，不能选择非新增行");
        MSFlexGrid1->setRow(last);
        return;
    }
    if (!pending()) {
        highlight(row);
        if (!MSFlexGrid1->TextMatrix(row, colEnd).isEmpty()) {
            Command2->setEnabled(false);
            Command3->setEnabled(false);
            return;
        }
        Command2->setEnabled(true);
        Command3->setEnabled(true);
    }
    int col = MSFlexGrid1->Col();
    if (col == colCode) {
        col = colName;
        MSFlexGrid1->setCol(col);
    }
    if (col == colName) {
        // The name comes from the candidates only.
        Text1->setReadOnly(true);
        m_editor->begin(row, col);
        placeCellButton(MSFlexGrid1, Command6, row, col);
    } else if (col == colRemark) {
        Text1->setReadOnly(false);
        m_editor->begin(row, col);
    }
}

void frm工程维护人员设置::MSFlexGrid1_Scroll()
{
    m_editor->cancel();
    Command6->hide();
    MSFlexGrid2->hide();
}

void frm工程维护人员设置::Command6_Click()
{
    const QPoint button = Command6->mapTo(this, QPoint(0, 0));
    const QPoint grid = MSFlexGrid1->mapTo(this, QPoint(0, 0));
    const int gap = MSFlexGrid1->twipsToPixels(300);
    const int buttonTop = button.y() - grid.y();
    const int y = MSFlexGrid1->height() >= MSFlexGrid2->height() + buttonTop + gap ? button.y() + gap
                                                                                    : button.y() - MSFlexGrid2->height();
    MSFlexGrid2->move(grid.x(), y);
    MSFlexGrid2->setVisible(!MSFlexGrid2->isVisible());
    MSFlexGrid2->raise();
}

int frm工程维护人员设置::workerRow() const
{
    if (pending())
        return MSFlexGrid1->Rows() - 1;
    return m_highlight >= 1 && m_highlight < MSFlexGrid1->Rows() ? m_highlight : -1;
}

void frm工程维护人员设置::MSFlexGrid2_Click()
{
    if (MSFlexGrid2->Rows() == 0)
        return;
    const int c = MSFlexGrid2->Row();
    const int row = workerRow();
    // A hidden line cannot be picked, and an ended row is not edited.
    if (c < 0 || MSFlexGrid2->RowHeight(c) == 0 || row < 1 || !MSFlexGrid1->TextMatrix(row, colEnd).isEmpty())
        return;
    MSFlexGrid1->setTextMatrix(row, colCode, MSFlexGrid2->TextMatrix(c, 2));
    MSFlexGrid1->setTextMatrix(row, colName, MSFlexGrid2->TextMatrix(c, 3));
    MSFlexGrid1->setTextMatrix(row, colPost, MSFlexGrid2->TextMatrix(c, 1));
    if (m_editor->isOpen() && m_editor->row() == row && m_editor->col() == colName)
        Text1->setText(MSFlexGrid2->TextMatrix(c, 3));
    MSFlexGrid2->hide();
}

void frm工程维护人员设置::Command1_Click()
{
    hideEditors();
    if (!pending()) {
        startNewRow();
        return;
    }
    if (MSFlexGrid1->Rows() <= 2)
        return;
    m_editor->cancel();
    MSFlexGrid1->RemoveItem(MSFlexGrid1->Rows() - 1);
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    Command1->setText(kNew);
}

void frm工程维护人员设置::Command2_Click()
{
    hideEditors();
    const bool isNew = pending();
    const int row = workerRow();
    if (row < 1)
        return;
    const QString code = MSFlexGrid1->TextMatrix(row, colCode);
    if (code.isEmpty()) {
        MsgBox("请选择维修人员！");
        return;
    }
    const QString name = MSFlexGrid1->TextMatrix(row, colName);
    const QString post = MSFlexGrid1->TextMatrix(row, colPost);
    const QVariant remark = textOrNull(MSFlexGrid1->TextMatrix(row, colRemark));
    try {
        if (isNew) {
            const QVariant office = m_officeMode ? QVariant(m_office) : QVariant(QMetaType(QMetaType::QString));
            const qint64 id = gConn.insert("PG维修人员", {{"管理处", office}, {"工号", code}, {"姓名", name},
                                                          {"岗位", post}, {"说明", remark}});
            MSFlexGrid1->setTextMatrix(row, colId, QString::number(id));
            整理列表(code, true);
            // Ready for the next worker until "取消新增".
            addBlankRow(MSFlexGrid1, colName);
            MSFlexGrid1_Click();
            return;
        }
        bool ok = false;
        const qint64 id = MSFlexGrid1->TextMatrix(row, colId).toLongLong(&ok);
        if (!ok || !MSFlexGrid1->TextMatrix(row, colEnd).isEmpty())
            return;
        gConn.execute("UPDATE PG维修人员 SET 工号 = ?, 姓名 = ?, 岗位 = ?, 说明 = ? WHERE ID = ? AND 终止日期 IS NULL",
                      {code, name, post, remark, id});
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // A worker replaced on his row is a candidate again.
    for (int r = 0; r < MSFlexGrid2->Rows(); ++r)
        MSFlexGrid2->setRowHeight(r, kShown);
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (MSFlexGrid1->TextMatrix(r, colEnd).isEmpty())
            整理列表(MSFlexGrid1->TextMatrix(r, colCode), true);
}

void frm工程维护人员设置::Command3_Click()
{
    hideEditors();
    const int row = pending() ? -1 : workerRow();
    if (row < 1)
        return;
    bool ok = false;
    const qint64 id = MSFlexGrid1->TextMatrix(row, colId).toLongLong(&ok);
    if (!ok || !MSFlexGrid1->TextMatrix(row, colEnd).isEmpty())
        return;
    const QString code = MSFlexGrid1->TextMatrix(row, colCode);
    if (MsgBox("确定要终止 " + code + " " + MSFlexGrid1->TextMatrix(row, colName) + " 的维修工作吗？", vbYesNo) != vbYes)
        return;
    const QDate today = Clock::today();
    try {
        gConn.execute("UPDATE PG维修人员 SET 终止日期 = ? WHERE ID = ? AND 终止日期 IS NULL", {today, id});
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    MSFlexGrid1->setCellFontBold(row, colCode, true);
    MSFlexGrid1->setTextMatrix(row, colEnd, today.toString("yyyy-MM-dd"));
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    整理列表(code, false);
}

void frm工程维护人员设置::Command5_Click() { Unload(); }

REGISTER_MENU_WINDOW_HOURGLASS("工程维护人员设置", frm工程维护人员设置);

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
        const QList<settingsstore::Candidate> candidates = settingsstore::candidates(gConn, gDeptCode);
        Command1->setEnabled(true);
        fillLists(candidates, settingsstore::workers(gConn, QString()));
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
        const QList<settingsstore::Candidate> candidates = settingsstore::candidates(gConn, m_offices[index].deptCode);
        Command1->setEnabled(true);
        m_office = codeOf(Combo1->itemText(index));
        fillLists(candidates, settingsstore::workers(gConn, m_office));
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void frm工程维护人员设置::fillLists(const QList<settingsstore::Candidate>& candidates,
                                    const QList<settingsstore::Worker>& workers)
{
    MSFlexGrid2->hide();
    MSFlexGrid2->setRows(0);
    for (const settingsstore::Candidate& c : candidates) {
        const int r = MSFlexGrid2->Rows();
        MSFlexGrid2->setRows(r + 1);
        MSFlexGrid2->setTextMatrix(r, 0, c.code + " " + c.name);
        MSFlexGrid2->setTextMatrix(r, 1, c.postCode + " " + c.postName);
        MSFlexGrid2->setTextMatrix(r, 2, c.code);
        MSFlexGrid2->setTextMatrix(r, 3, c.name);
        MSFlexGrid2->setRowHeight(r, kShown);
    }

    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(1);
    m_highlight = -1;
    for (const settingsstore::Worker& w : workers) {
        const int r = MSFlexGrid1->Rows();
        MSFlexGrid1->setRows(r + 1);
        MSFlexGrid1->setTextMatrix(r, colNo, QString::number(r));
        MSFlexGrid1->setTextMatrix(r, colCode, w.code);
        MSFlexGrid1->setTextMatrix(r, colName, w.name);
        MSFlexGrid1->setTextMatrix(r, colPost, w.post);
        MSFlexGrid1->setTextMatrix(r, colRemark, w.remark);
        MSFlexGrid1->setTextMatrix(r, colEnd, dateText(w.end));
        MSFlexGrid1->setTextMatrix(r, colId, QString::number(w.id));
        if (!w.end.isValid())
            整理列表(w.code, true);
        else
            MSFlexGrid1->setCellFontBold(r, colCode, true);
    }
    MSFlexGrid1->setRedraw(true);
    if (workers.isEmpty())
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
        MSFlexGrid1->setRowBackColor(m_highlight, QColor());
    MSFlexGrid1->setRowBackColor(row, kHighlight);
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
    const QString remark = MSFlexGrid1->TextMatrix(row, colRemark);
    try {
        if (isNew) {
            const qint64 id = settingsstore::insertWorker(gConn, m_officeMode ? m_office : QString(),
                                                          {0, code, name, post, remark, {}});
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
        settingsstore::updateWorker(gConn, {id, code, name, post, remark, {}});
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
        settingsstore::endWorker(gConn, id, today);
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

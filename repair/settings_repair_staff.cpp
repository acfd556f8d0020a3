/*
 * Keeps the repair workers of one management office: choosing an office fills the grid of
 * assignments and a drop-down grid of candidates, and clicks and buttons then act on the row that
 * is opened or new. The state set by setState() ties this together, since its mode enables the
 * buttons and lets shownRow() find the row to save. A picked candidate changes only grid cells;
 * the database is written when 确定 inserts or updates and when 终止 ends an assignment. Candidates
 * with an open assignment stay in the drop-down grid at height 0, so each change of assignments
 * has to be matched there through 整理列表(). When there are no offices, the window loads at once and
 * works with an empty office code.
 */
#include "repair/settings_repair_staff.h"
#include "app/common.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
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
const QColor kHighlight(229, 248, 252);
const int kShown = 240;   // twips of a candidate row; 0 hides it
const int kListWidth = 6400;
const int kListHeight = 2600;
// The order matches the headings given to initGrid(). colId has width 0 and holds the assignment's
// ID as text; a new row has no ID there until it is saved.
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
    // The visible columns take 3155 + 2900 = 6055 of the 6400 twips, which leaves 345 free at the
    // right.
    MSFlexGrid2->setColWidth(0, kListWidth - 3245);
    MSFlexGrid2->setColWidth(1, 2900);
    // Columns 2 and 3 are invisible stores for the bare code and name. MSFlexGrid2_Click() copies
    // them from here, because column 0 shows both joined in one text.
    MSFlexGrid2->setColWidth(2, 0);
    MSFlexGrid2->setColWidth(3, 0);
    // Like the "…" button, the list belongs to the name cell's editor: a pick keeps it open.
    MSFlexGrid2->setFocusPolicy(Qt::NoFocus);
    MSFlexGrid2->hide();

    Text1 = new QLineEdit;
    m_kit = new GridEditKit(MSFlexGrid1, {
        {colCode, CellKind::Fixed, "请选择维修人员！"},
        // The name comes from the candidates only: its editor is read-only.
        {colName, CellKind::Text},
        {colRemark, CellKind::Text},
    });
    m_kit->setTextEditor(Text1);
    m_kit->storeIn(colName, "PG维修人员", "姓名");
    m_kit->storeIn(colRemark, "PG维修人员", "说明");
    Command6 = cellButton();
    // Over the name cell's editor: a press on it leaves the focus, and the editor, where they are
    // (without a proxy the grid under it would take the focus and close the editor).
    Command6->setFocusProxy(Text1);

    Command1 = new QPushButton("新增");
    Command2 = new QPushButton("确定");
    Command3 = new QPushButton("终止");
    Command4 = new QPushButton("删除");
    Command5 = new QPushButton("退出");

    auto* top = new QVBoxLayout(this);
    top->addLayout(officeRow(Combo1));
    top->addWidget(MSFlexGrid1, 1);
    top->addLayout(buttonRow({Command1, Command2, Command3, Command4, Command5}));

    // The state starts as NoOffice, so 新增, 确定 and 终止 are disabled until something is loaded.
    updateActions();

    // Qt emits activated only for a choice made by the user, not when the index is set from code.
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

// Mode and ID change together, and the buttons follow at once. Callers that leave out the ID reset
// it to 0, so no earlier assignment stays current in List or Adding.
void frm工程维护人员设置::setState(Mode mode, qint64 id)
{
    m_state = {mode, id};
    updateActions();
}

void frm工程维护人员设置::updateActions()
{
    const Mode mode = m_state.mode;
    Command1->setText(mode == Mode::Adding ? "取消新增" : "新增");
    Command1->setEnabled(mode != Mode::NoOffice);
    Command2->setEnabled(mode == Mode::Editing || mode == Mode::Adding);
    // A row without an ID can be neither ended nor deleted; an assignment is never deleted.
    Command3->setEnabled(mode == Mode::Editing);
    Command4->setEnabled(false);
}

// A saved row is searched by the ID text in its hidden column, starting at row 1 below the
// headings. The new row has no ID yet, so the kit is asked for it instead.
int frm工程维护人员设置::shownRow() const
{
    if (m_state.mode == Mode::Adding)
        return m_kit->pendingRow();
    if (m_state.mode != Mode::Editing && m_state.mode != Mode::Ended)
        return -1;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (MSFlexGrid1->TextMatrix(r, colId) == QString::number(m_state.id))
            return r;
    return -1;
}

// The click and button handlers that read or change the row call this first, so that a remark
// still in the editor is in its cell before the cells are read.
void frm工程维护人员设置::hideEditors()
{
    // A remark typed over its cell is kept, as on Enter.
    m_kit->commit();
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
        // No office is preselected, so with offices on hand the grid stays empty until the user
        // chooses one.
        Combo1->setCurrentIndex(-1);
    }
    if (Combo1->count() > 0)
        return;
    // From here on there is no office to choose: workers are read with an empty office code,
    // candidates come from gDeptCode, and Command2_Click() saves with an empty office as well.
    m_officeMode = false;
    setState(Mode::List);
    try {
        const QList<settingsstore::Candidate> candidates = settingsstore::candidates(gConn, gDeptCode);
        fillLists(candidates, settingsstore::workers(gConn, QString()));
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void frm工程维护人员设置::Combo1_Click()
{
    m_kit->reset();
    Command6->hide();
    MSFlexGrid2->hide();
    // Cleared before the index is checked, so that a choice without an office ends with 新增 and 确定
    // disabled.
    setState(Mode::NoOffice);
    const int index = Combo1->currentIndex();
    if (index < 0 || index >= m_offices.size())
        return;
    try {
        // m_offices runs parallel to the combo's items: the same index gives the department code
        // here and the item text from which the office code is taken below.
        const QList<settingsstore::Candidate> candidates = settingsstore::candidates(gConn, m_offices[index].deptCode);
        setState(Mode::List);
        m_office = codeOf(Combo1->itemText(index));
        fillLists(candidates, settingsstore::workers(gConn, m_office));
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

// Candidates go in before workers, because each open assignment added to the grid hides its
// candidate and needs that line to exist already.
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

    m_kit->reset();
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(1);
    // The rows are rebuilt, so the old index would point at some other worker.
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
        tipStoredTimes(MSFlexGrid1, r, w.impossibleTimes, {{colEnd, "终止日期"}});
        MSFlexGrid1->setTextMatrix(r, colId, QString::number(w.id));
        // An open assignment takes its candidate out of the list. An ended one only gets a bold
        // code, so that worker can be assigned again; if he has both an ended and an open row, the
        // open one hides him whichever comes first.
        if (!w.end.isValid())
            整理列表(w.code, true);
        else
            MSFlexGrid1->setCellFontBold(r, colCode, true);
    }
    MSFlexGrid1->setRedraw(true);
    if (workers.isEmpty())
        startNewRow();
}

// Opens the name cell by running the click handler. The mode has to be Adding before that call,
// otherwise the handler would take the row for a saved one, find no ID and fall back to List.
void frm工程维护人员设置::startNewRow()
{
    m_kit->addPendingRow(colName);
    setState(Mode::Adding);
    MSFlexGrid1_Click();
}

// Changes the first line with this code and does nothing when the code is not among the
// candidates. Hiding by height keeps the line and its texts, so it can be shown again without a
// new query.
void frm工程维护人员设置::整理列表(const QString& 工号, bool hide)
{
    for (int r = 0; r < MSFlexGrid2->Rows(); ++r) {
        if (MSFlexGrid2->TextMatrix(r, 2) == 工号) {
            MSFlexGrid2->setRowHeight(r, hide ? 0 : kShown);
            return;
        }
    }
}

// The earlier row loses its colour only if its index still lies within the grid; -1 means that no
// row is coloured yet.
void frm工程维护人员设置::highlight(int row)
{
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
    const int row = MSFlexGrid1->Row();
    // While a new row is open the other rows are locked: the selection goes back to the new row
    // and the mode stays Adding.
    if (m_state.mode == Mode::Adding && row != m_kit->pendingRow()) {
        MsgBox("新增状态，不能选择非新增行");
        MSFlexGrid1->setRow(m_kit->pendingRow());
        return;
    }
    if (m_state.mode != Mode::Adding) {
        highlight(row);
        bool ok = false;
        const qint64 id = MSFlexGrid1->TextMatrix(row, colId).toLongLong(&ok);
        const bool ended = !MSFlexGrid1->TextMatrix(row, colEnd).isEmpty();
        // The hidden ID decides what opens. Without a number there the mode is List with ID 0;
        // with one, an end date makes it Ended and an empty end cell makes it Editing. Only
        // Editing, or a new row, goes on to the cell editors.
        setState(!ok ? Mode::List : ended ? Mode::Ended : Mode::Editing, ok ? id : 0);
        if (m_state.mode != Mode::Editing)
            return;
    }
    int col = MSFlexGrid1->Col();
    // The code cannot be typed, as it arrives with the picked candidate, so a click on it is moved
    // to the name cell.
    if (col == colCode) {
        col = colName;
        MSFlexGrid1->setCol(col);
    }
    if (col == colName || col == colRemark) {
        // One line edit serves both columns, so the flag is set anew each time: names are only
        // picked, remarks are typed.
        Text1->setReadOnly(col == colName);
        m_kit->edit(row, col);
        if (col == colName)
            placeCellButton(MSFlexGrid1, Command6, row, col);
    }
}

// The button and the drop-down are placed by coordinates taken when they were opened. After a
// scroll they would stand beside a different row, so they are closed.
void frm工程维护人员设置::MSFlexGrid1_Scroll()
{
    m_kit->cancel();
    Command6->hide();
    MSFlexGrid2->hide();
}

void frm工程维护人员设置::Command6_Click()
{
    const QPoint button = Command6->mapTo(this, QPoint(0, 0));
    const QPoint grid = MSFlexGrid1->mapTo(this, QPoint(0, 0));
    const int gap = MSFlexGrid1->twipsToPixels(300);
    const int buttonTop = button.y() - grid.y();
    // The list opens below the button if it fits within the grid's height, otherwise it ends at
    // the button's top. With a grid of 400 pixels, a list of 170 and a gap of 20, a button at 100
    // needs 290 and opens downwards; one at 300 needs 490 and opens upwards.
    const int y = MSFlexGrid1->height() >= MSFlexGrid2->height() + buttonTop + gap ? button.y() + gap
                                                                                    : button.y() - MSFlexGrid2->height();
    MSFlexGrid2->move(grid.x(), y);
    // A second press on the button closes the list again.
    MSFlexGrid2->setVisible(!MSFlexGrid2->isVisible());
    MSFlexGrid2->raise();
}

void frm工程维护人员设置::MSFlexGrid2_Click()
{
    if (MSFlexGrid2->Rows() == 0)
        return;
    const int c = MSFlexGrid2->Row();
    const int row = m_state.mode == Mode::Editing || m_state.mode == Mode::Adding ? shownRow() : -1;
    // A hidden line cannot be picked, and an ended row is not edited.
    if (c < 0 || MSFlexGrid2->RowHeight(c) == 0 || row < 1)
        return;
    // Only the cells change here; the assignment is stored when 确定 is pressed.
    MSFlexGrid1->setTextMatrix(row, colCode, MSFlexGrid2->TextMatrix(c, 2));
    MSFlexGrid1->setTextMatrix(row, colName, MSFlexGrid2->TextMatrix(c, 3));
    MSFlexGrid1->setTextMatrix(row, colPost, MSFlexGrid2->TextMatrix(c, 1));
    // The open editor covers the name cell and is committed later by hideEditors(), so it has to
    // carry the new name too.
    if (m_kit->textEditor()->isOpen() && m_kit->textEditor()->row() == row && m_kit->textEditor()->col() == colName)
        Text1->setText(MSFlexGrid2->TextMatrix(c, 3));
    MSFlexGrid2->hide();
}

void frm工程维护人员设置::Command1_Click()
{
    hideEditors();
    if (m_state.mode != Mode::Adding) {
        startNewRow();
        return;
    }
    // An office without workers keeps its one new row.
    if (MSFlexGrid1->Rows() <= 2)
        return;
    // At least one saved row is left at this point, so the grid can go back to the plain list.
    m_kit->dropPendingRow();
    setState(Mode::List);
}

void frm工程维护人员设置::Command2_Click()
{
    hideEditors();
    const int row = shownRow();
    if (row < 1)
        return;
    const QString refused = m_kit->check(row);
    if (!refused.isEmpty()) {
        MsgBox(refused);
        return;
    }
    // For a new row m_state.id is 0, and the real ID comes back from the insert. The end date is
    // left empty, since ending is done by Command3_Click() alone.
    const settingsstore::Worker w{m_state.id, MSFlexGrid1->TextMatrix(row, colCode), MSFlexGrid1->TextMatrix(row, colName),
                                  MSFlexGrid1->TextMatrix(row, colPost), MSFlexGrid1->TextMatrix(row, colRemark), {}};
    try {
        if (m_state.mode == Mode::Adding) {
            const qint64 id = settingsstore::insertWorker(gConn, m_officeMode ? m_office : QString(), w);
            // A later click reads this cell to open the row; without the ID the saved worker could
            // be neither edited nor ended.
            MSFlexGrid1->setTextMatrix(row, colId, QString::number(id));
            m_kit->settlePendingRow();
            整理列表(w.code, true);
            // Ready for the next worker until "取消新增".
            startNewRow();
            return;
        }
        settingsstore::updateWorker(gConn, w);
    } catch (const DbError& e) {
        // The mode and the entered cells stay as they are, so the user can press 确定 again.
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
    const int row = m_state.mode == Mode::Editing ? shownRow() : -1;
    if (row < 1)
        return;
    const QString code = MSFlexGrid1->TextMatrix(row, colCode);
    if (MsgBox("确定要终止 " + code + " " + MSFlexGrid1->TextMatrix(row, colName) + " 的维修工作吗？", vbYesNo) != vbYes)
        return;
    const QDate today = Clock::today();
    try {
        // The database comes first; when it fails, the grid still shows the assignment as open.
        settingsstore::endWorker(gConn, m_state.id, today);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    MSFlexGrid1->setCellFontBold(row, colCode, true);
    MSFlexGrid1->setTextMatrix(row, colEnd, today.toString("yyyy-MM-dd"));
    // The row stays current under the same ID, but in Ended 确定 and 终止 are disabled.
    setState(Mode::Ended, m_state.id);
    整理列表(code, false);
}

void frm工程维护人员设置::Command5_Click() { Unload(); }

REGISTER_MENU_WINDOW_HOURGLASS("工程维护人员设置", frm工程维护人员设置);

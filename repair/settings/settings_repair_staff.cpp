#include "repair/settings/settings_repair_staff.h"
#include "app/common.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include "platform/listitems.h"
#include "platform/msgbox.h"
#include "widgets/picker_panel.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace repairsettings;
using settingsstore::Candidate;
using settingsstore::Worker;

namespace {
const QColor kHighlight(229, 248, 252);
const int kShown = 240;   // twips of a candidate row; 0 hides it
const int kListWidth = 6400;
const int kListHeight = 2600;
enum { colNo = 0, colCode = 1, colName = 2, colPost = 3, colRemark = 4, colEnd = 5, colId = 6 };

// A stored end date, even one that is no real date, ends the assignment.
bool isEnded(const Worker& w) { return w.end.isValid() || w.impossibleTimes.contains("终止日期"); }
}

RepairStaffSettingsWindow::RepairStaffSettingsWindow()
{
    setObjectName("frm工程维护人员设置");
    setWindowTitle("工程维护人员设置");

    officeBox = new QComboBox;

    workerGrid = new FlexGrid;
    // One table: what each cell shows of a worker, how a typed cell reads back, the cell's rules.
    // The person (工号, 姓名, 岗位) comes from the candidates; only the remark is typed.
    m_lines = new LineGrid<Worker>(workerGrid, {
        {.header = "序", .width = 450},
        {.header = "工号", .width = 900, .text = [](const Worker& w) { return w.code; }, .required = "请选择维修人员！"},
        {.header = "姓名", .width = 1500, .text = [](const Worker& w) { return w.name; }, .kind = CellKind::Text,
         .read = [](Worker& w, const QString& t) { w.name = t; }, .table = "PG维修人员", .column = "姓名"},
        {.header = "岗位", .width = 2600, .text = [](const Worker& w) { return w.post; }},
        {.header = "说明", .width = 2600, .text = [](const Worker& w) { return w.remark; }, .kind = CellKind::Text,
         .read = [](Worker& w, const QString& t) { w.remark = t; }, .table = "PG维修人员", .column = "说明"},
        {.header = "终止日期", .width = 1300, .text = [](const Worker& w) { return dateText(w.end); }},
        {.header = "", .width = 0, .text = [](const Worker& w) { return w.id ? QString::number(w.id) : QString(); }},
    });
    m_lines->setDecoration([this](int row, const Worker& w) {
        tipStoredTimes(workerGrid, row, w.impossibleTimes, {{colEnd, "终止日期"}});
        workerGrid->setCellFontBold(row, colCode, isEnded(w));
    });
    m_kit = m_lines->kit();

    // The candidates drop down over the window, outside any layout.
    candidateList = new FlexGrid(this);
    candidateList->setCols(2);
    candidateList->setRows(0);
    candidateList->setFixedRows(0);
    candidateList->setFixedCols(0);
    candidateList->setFrameShape(QFrame::Box);
    candidateList->resize(candidateList->twipsToPixels(kListWidth), candidateList->twipsToPixels(kListHeight));
    candidateList->setColWidth(0, kListWidth - 3245);
    candidateList->setColWidth(1, 2900);
    // Like the "…" button, the list belongs to the name cell's editor: it takes the keys as it
    // opens (a pop-up's focus, which leaves the editor open), and Esc goes back to the editor.
    candidateList->setFocusPolicy(Qt::NoFocus);
    closeOnEscape(candidateList, [this] { closeCandidates(); });
    candidateList->hide();

    cellEditorBox = new QLineEdit;
    m_lines->setTextEditor(cellEditorBox);
    candidatesButton = cellButton(m_lines->grid());
    // Over the name cell's editor: a press on it leaves the focus, and the editor, where they are
    // (without a proxy the grid under it would take the focus and close the editor).
    candidatesButton->setFocusProxy(cellEditorBox);

    layOutOfficeList(this, officeBox, workerGrid, "新增");

    updateActions();

    connect(officeBox, &QComboBox::activated, this, [this] { showOffice(); });
    connect(workerGrid, &FlexGrid::Click, this, [this] { openClickedCell(); });
    connect(workerGrid, &FlexGrid::KeyRowChange, this, [this] { openClickedCell(false); });
    connect(workerGrid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { closeCellEditors(); });
    connect(workerGrid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { closeCellEditors(); });
    // The "…" and F4 or Alt+Down on the cell (pressing the "…") open and close the candidates.
    dropDownOf(candidateList, candidatesButton, candidatesButton, {}, [this] { return candidatesPlace(); });
    // A click or Enter takes a candidate; Tab puts the list away and leaves the grid.
    pickFromDropDown(candidateList, candidatesButton, [this] { return takeCandidate(); });
    connect(addButton, &QPushButton::clicked, this, [this] { addOrCancel(); });
    connect(confirmButton, &QPushButton::clicked, this, [this] { save(); });
    connect(endButton, &QPushButton::clicked, this, [this] { endShownAssignment(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { Unload(); });
}

void RepairStaffSettingsWindow::setState(Mode mode, qint64 id)
{
    m_state = {mode, id};
    updateActions();
}

void RepairStaffSettingsWindow::updateActions()
{
    const Mode mode = m_state.mode;
    addButton->setText(mode == Mode::Adding ? "取消新增" : "新增");
    addButton->setEnabled(mode != Mode::NoOffice);
    confirmButton->setEnabled(mode == Mode::Editing || mode == Mode::Adding);
    // A row without an ID can be neither ended nor deleted; an assignment is never deleted.
    endButton->setEnabled(mode == Mode::Editing);
    deleteButton->setEnabled(false);
}

int RepairStaffSettingsWindow::shownRow() const
{
    if (m_state.mode == Mode::Adding)
        return m_lines->pendingRow();
    if (m_state.mode != Mode::Editing && m_state.mode != Mode::Ended)
        return -1;
    return m_lines->rowOf(m_state.id);
}

void RepairStaffSettingsWindow::hideEditors()
{
    // A remark typed over its cell is kept, as on Enter.
    m_kit->commit();
    candidatesButton->hide();
    candidateList->hide();
}

void RepairStaffSettingsWindow::closeCellEditors()
{
    m_kit->cancel();
    candidatesButton->hide();
    candidateList->hide();
}

void RepairStaffSettingsWindow::Form_Load()
{
    CenterForm(this);
    m_lines->setLines({});
    {
        const QSignalBlocker block(officeBox);
        m_offices = fillOfficeCombo(officeBox);
        officeBox->setCurrentIndex(-1);
    }
    if (officeBox->count() > 0)
        return;
    // Without offices the workers kept without one are listed, picked from the own department.
    m_officeMode = false;
    setState(Mode::List);
    readLists();
}

void RepairStaffSettingsWindow::readLists(qint64 shownId)
{
    const int index = officeBox->currentIndex();
    if (m_officeMode && (index < 0 || index >= m_offices.size()))
        return;
    try {
        // Without offices: the workers kept without one, picked from the own department.
        const QString dept = m_officeMode ? m_offices[index].deptCode : gDeptCode;
        const QList<Candidate> candidates = settingsstore::candidates(gConn, dept);
        setState(Mode::List);
        showLists(candidates, settingsstore::workers(gConn, m_officeMode ? m_office : QString()), shownId);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void RepairStaffSettingsWindow::showOffice()
{
    m_kit->reset();
    candidatesButton->hide();
    candidateList->hide();
    setState(Mode::NoOffice);
    const int index = officeBox->currentIndex();
    if (index < 0 || index >= m_offices.size())
        return;
    m_office = codeOf(officeBox->itemText(index));
    readLists();
}

void RepairStaffSettingsWindow::showLists(const QList<Candidate>& candidates, const QList<Worker>& workers, qint64 shownId)
{
    candidateList->hide();
    m_candidates = candidates;
    candidateList->setRows(int(m_candidates.size()));
    for (int r = 0; r < m_candidates.size(); ++r) {
        const Candidate& c = m_candidates[r];
        candidateList->setTextMatrix(r, 0, c.code + " " + c.name);
        candidateList->setTextMatrix(r, 1, c.postCode + " " + c.postName);
        offerRow(r, true);
    }
    m_highlight = -1;
    m_lines->setLines(workers);
    m_asRead.set(workers);
    for (const Worker& w : workers)
        if (!isEnded(w))
            offerCandidate(w.code, false);
    if (workers.isEmpty()) {
        startNewRow();
        return;
    }
    // A list filled anew marks the worker shown before where still listed, else its first, and
    // shows it, as a click does: it is never left with rows and none marked.
    m_lines->markShownOrFirst(shownId);
    openClickedCell(false);
}

void RepairStaffSettingsWindow::startNewRow()
{
    m_lines->addPending(colName);
    setState(Mode::Adding);
    openClickedCell();
}

void RepairStaffSettingsWindow::offerCandidate(const QString& code, bool offered)
{
    for (int r = 0; r < m_candidates.size(); ++r) {
        if (m_candidates[r].code == code) {
            offerRow(r, offered);
            return;
        }
    }
}

void RepairStaffSettingsWindow::offerRow(int row, bool offered)
{
    candidateList->setRowHeight(row, offered ? kShown : 0);
    // Hidden as well, so that the arrow keys pass over it.
    candidateList->setRowHidden(row, !offered);
}

void RepairStaffSettingsWindow::offerAllButOpenWorkers()
{
    for (int r = 0; r < candidateList->Rows(); ++r)
        offerRow(r, true);
    for (const Worker& w : m_lines->lines())
        if (!isEnded(w))
            offerCandidate(w.code, false);
}

void RepairStaffSettingsWindow::highlight(int row)
{
    if (m_highlight >= 1 && m_highlight != row && m_highlight < workerGrid->Rows())
        workerGrid->setRowBackColor(m_highlight, QColor());
    workerGrid->setRowBackColor(row, kHighlight);
    m_highlight = row;
}

void RepairStaffSettingsWindow::openClickedCell(bool open)
{
    hideEditors();
    if (workerGrid->Rows() < 2)
        return;
    const int row = workerGrid->Row();
    if (m_state.mode == Mode::Adding && !m_lines->isPending(row)) {
        MsgBox("新增状态，不能选择非新增行");
        workerGrid->setRow(m_lines->pendingRow());
        return;
    }
    if (m_state.mode != Mode::Adding) {
        highlight(row);
        const Worker* w = m_lines->lineAt(row);
        setState(!w ? Mode::List : isEnded(*w) ? Mode::Ended : Mode::Editing, w ? w->id : 0);
        if (m_state.mode != Mode::Editing)
            return;
    }
    if (!open)
        return;
    int col = workerGrid->Col();
    if (col == colCode) {
        col = colName;
        workerGrid->setCol(col);
    }
    if (col == colName || col == colRemark) {
        // The name comes from the candidates only.
        cellEditorBox->setReadOnly(col == colName);
        m_kit->edit(row, col);
        if (col == colName)
            placeCellButton(workerGrid, candidatesButton, row, col);
    }
}

DropDownPlace RepairStaffSettingsWindow::candidatesPlace() const
{
    // From the grid's left edge: just below the button when the grid has room for the list
    // there, else above it.
    const int gap = workerGrid->twipsToPixels(300);
    const int gridLeft = candidatesButton->mapFromGlobal(workerGrid->mapToGlobal(QPoint(0, 0))).x();
    const int buttonTop = candidatesButton->mapTo(workerGrid, QPoint(0, 0)).y();
    const bool below = workerGrid->height() >= candidateList->height() + buttonTop + gap;
    return {.cell = QRect(gridLeft, 0, candidateList->width(), gap), .height = candidateList->height(), .above = !below};
}

void RepairStaffSettingsWindow::closeCandidates()
{
    // The focus goes back to the name cell's editor before the list that holds it hides.
    if (candidateList->hasFocus())
        cellEditorBox->isVisible() ? cellEditorBox->setFocus(Qt::PopupFocusReason) : workerGrid->setFocus(Qt::OtherFocusReason);
    candidateList->hide();
}

bool RepairStaffSettingsWindow::takeCandidate()
{
    const int c = candidateList->Row();
    const int row = m_state.mode == Mode::Editing || m_state.mode == Mode::Adding ? shownRow() : -1;
    // A hidden line cannot be picked, and an ended row is not edited.
    if (c < 0 || c >= m_candidates.size() || candidateList->RowHeight(c) == 0 || row < 1)
        return false;
    const Candidate& picked = m_candidates[c];
    Worker w = m_lines->edited(row);
    w.code = picked.code;
    w.name = picked.name;
    w.post = picked.postCode + " " + picked.postName;
    m_lines->update(row, w);
    const GridCellEditor* editor = m_kit->textEditor();
    if (editor->isOpen() && editor->row() == row && editor->col() == colName)
        cellEditorBox->setText(picked.name);
    closeCandidates();
    return true;
}

void RepairStaffSettingsWindow::addOrCancel()
{
    hideEditors();
    if (m_state.mode != Mode::Adding) {
        startNewRow();
        return;
    }
    // An office without workers keeps its one new row.
    if (workerGrid->Rows() <= 2)
        return;
    m_lines->dropPending();
    setState(Mode::List);
}

void RepairStaffSettingsWindow::save()
{
    hideEditors();
    const int row = shownRow();
    if (row < 1)
        return;
    if (!m_lines->accept(row))
        return;
    Worker w = m_lines->edited(row);
    try {
        if (m_state.mode == Mode::Adding) {
            w.id = settingsstore::insertWorker(gConn, m_officeMode ? m_office : QString(), w);
            w = settingsstore::worker(gConn, w.id).value_or(w);
            m_asRead.put(w);
            m_lines->put(row, w);
            offerCandidate(w.code, false);
            // Ready for the next worker until "取消新增".
            startNewRow();
            return;
        }
        const Worker* read = m_asRead.find(w.id);
        if (!read || settingsstore::updateWorker(gConn, *read, w) != DeskSave::Saved) {
            showStoredWorker();
            return;
        }
        // As stored, so that the next save compares with what is there.
        w = settingsstore::worker(gConn, w.id).value_or(w);
        m_asRead.put(w);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    m_lines->put(row, w);
    // A worker replaced on his row is a candidate again.
    offerAllButOpenWorkers();
}

void RepairStaffSettingsWindow::endShownAssignment()
{
    hideEditors();
    const int row = m_state.mode == Mode::Editing ? shownRow() : -1;
    const Worker* shown = m_lines->lineAt(row);
    if (!shown)
        return;
    Worker w = *shown;
    if (MsgBox("确定要终止 " + w.code + " " + w.name + " 的维修工作吗？", vbYesNo) != vbYes) {
        // Back on the worker asked about, never on the button.
        workerGrid->setFocus(Qt::OtherFocusReason);
        return;
    }
    w.end = Clock::today();
    try {
        const Worker* read = m_asRead.find(w.id);
        if (!read || settingsstore::endWorker(gConn, *read, w.end) != DeskSave::Saved) {
            showStoredWorker();
            return;
        }
        w = settingsstore::worker(gConn, w.id).value_or(w);
        m_asRead.put(w);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    m_lines->put(row, w);
    setState(Mode::Ended, w.id);
    offerCandidate(w.code, true);
    workerGrid->setFocus(Qt::OtherFocusReason);
}

void RepairStaffSettingsWindow::showStoredWorker()
{
    std::optional<Worker> stored;
    try {
        stored = settingsstore::worker(gConn, m_state.id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    relistAfterStoredLine(stored, "这位工程维护人员的资料刚被其他用户保存过，已重新读入，请核对后再修改。",
                          "这位工程维护人员的资料已被其他用户删除。", [this, shown = m_state.id] {
                              m_kit->reset();
                              readLists(shown);
                              workerGrid->setFocus(Qt::OtherFocusReason);
                          });
}

REGISTER_MENU_WINDOW_HOURGLASS("工程维护人员设置", RepairStaffSettingsWindow);

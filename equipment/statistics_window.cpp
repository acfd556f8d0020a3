/*
 * Lists the equipment that matches the chosen departments, categories, names and states, with a
 * line number per piece and a total in the status bar. The constructor builds the widgets, and
 * Form_Load fills the trees and lists from the database. count() gathers ticks and selections into
 * a StatisticsFilter and passes it to fillGrid, which writes each row into the grid as it is read.
 * The tick handlers of both trees share m_ticking, which keeps check states set by code from
 * setting off further cascades. Loading and filling let DbError through to Form_Load, filterNames
 * and count, which report it.
 */
#include "equipment/statistics_window.h"
#include "app/db_errors.h"
#include "app/common.h"
#include "app/text_values.h"
#include "equipment/equipment_store.h"
#include "equipment/equipment_tree.h"
#include "equipment/plain_utf8.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "services/grid_export.h"
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <cstdio>
#include <vector>

using namespace equipment;

REGISTER_MENU_WINDOW("设备信息统计", EquipmentStatisticsWindow);

namespace {
// The order is that of the cells array in fillGrid and of the Col constants. The header loop in
// buildGrid reads ColCount entries, so a new column has to be added in all of these places.
const QStringList kHeaders = {"序", "设备类型", "设备编号", "设备名称", "型号", "规格", "品牌", "主要技术指标",
                              "安放地点", "启用日期", "保修截止日期", "使用年限", "保养周期", "保养周期单位",
                              "设备状态", "设备供应商"};
const QColor kShade(208, 218, 250);

// Gives each node an empty check box, dropping earlier ticks. Setting a check state emits
// itemChanged, so both callers block the tree's signals first.
void makeCheckable(TreeView* tree)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        (*it)->setFlags((*it)->flags() | Qt::ItemIsUserCheckable);
        (*it)->setCheckState(0, Qt::Unchecked);
    }
}
}

EquipmentStatisticsWindow::EquipmentStatisticsWindow()
{
    setObjectName("frm设备统计信息");
    setWindowTitle("设备信息统计");
    auto* outer = new QVBoxLayout(this);
    buildConditions(outer);
    buildGrid(outer);
    // Comes last because it touches widgets from both build steps: the conditions panel from the
    // first, the conditions button from the second.
    updateActions();
}

EquipmentStatisticsWindow::~EquipmentStatisticsWindow() = default;

void EquipmentStatisticsWindow::buildConditions(QVBoxLayout* outer)
{
    conditionsPanel = new QFrame;
    departmentTree = new TreeView;
    m_departments = std::make_unique<DepartmentTree>(departmentTree);
    m_departments->setIcon(nodeIcon(1));
    departmentLinkCheck = new QCheckBox("节点联动");
    departmentLinkCheck->setChecked(true);
    allDepartmentsCheck = new QCheckBox("全选");
    auto* depts = new QGroupBox("部门选择");
    auto* dl = new QVBoxLayout(depts);
    dl->addWidget(departmentTree, 1);
    auto* dChecks = new QHBoxLayout;
    dChecks->addWidget(departmentLinkCheck);
    dChecks->addWidget(allDepartmentsCheck);
    dl->addLayout(dChecks);

    conditionsGroup = new QGroupBox("统计条件");
    categoryCheck = new QCheckBox("设备类别");
    categoryTree = new TreeView;
    categoryLinkCheck = new QCheckBox("节点联动");
    categoryLinkCheck->setChecked(true);
    nameCheck = new QCheckBox("设备名称");
    nameFilterBox = new QLineEdit;
    dropControlChars(nameFilterBox);
    nameList = new QListWidget;
    // selectAllNames depends on a mode that allows several selected items; with single selection
    // selectAll would do nothing.
    nameList->setSelectionMode(QAbstractItemView::MultiSelection);
    allNamesCheck = new QCheckBox("全选");
    stateCheck = new QCheckBox("设备状态");
    stateList = new QListWidget;
    stateList->setSelectionMode(QAbstractItemView::MultiSelection);
    auto* g = new QGridLayout(conditionsGroup);
    g->addWidget(categoryCheck, 0, 0);
    g->addWidget(categoryLinkCheck, 0, 1);
    g->addWidget(categoryTree, 1, 0, 1, 2);
    g->addWidget(nameCheck, 0, 2);
    g->addWidget(allNamesCheck, 0, 3);
    auto* names = new QVBoxLayout;
    names->addWidget(nameFilterBox);
    names->addWidget(nameList, 1);
    g->addLayout(names, 1, 2, 1, 2);
    g->addWidget(stateCheck, 0, 4);
    g->addWidget(stateList, 1, 4);
    g->setColumnStretch(0, 2);
    g->setColumnStretch(2, 2);
    g->setColumnStretch(4, 1);

    auto* conditions = new QHBoxLayout(conditionsPanel);
    conditions->setContentsMargins(0, 0, 0, 0);
    conditions->addWidget(depts, 1);
    conditions->addWidget(conditionsGroup, 3);
    conditionsPanel->setMinimumHeight(240);
    outer->addWidget(conditionsPanel);

    // itemChanged is also emitted when code sets a check state, not just on a user's click. That
    // is why loading blocks signals and the handlers test m_ticking.
    connect(departmentTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { departmentTicked(n); });
    connect(categoryTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { categoryTicked(n); });
    // clicked, unlike toggled, is not emitted by setChecked, so these handlers answer the user and
    // not the code.
    connect(categoryCheck, &QCheckBox::clicked, this, [this] { updateActions(); });
    connect(allDepartmentsCheck, &QCheckBox::clicked, this, [this] { tickAllDepartments(); });
    connect(nameCheck, &QCheckBox::clicked, this, [this] { updateActions(); });
    connect(stateCheck, &QCheckBox::clicked, this, [this] { updateActions(); });
    connect(allNamesCheck, &QCheckBox::clicked, this, [this] { selectAllNames(); });
    connect(nameFilterBox, &QLineEdit::textChanged, this, [this] { filterNames(); });
}

void EquipmentStatisticsWindow::buildGrid(QVBoxLayout* outer)
{
    buttonBar = new QFrame;
    countButton = new QPushButton("统计");
    excelButton = new QPushButton("输出至Excel");
    conditionsButton = new QPushButton;
    exitButton = new QPushButton("退出");
    auto* bar = new QHBoxLayout(buttonBar);
    bar->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {countButton, excelButton, conditionsButton})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(exitButton);
    outer->addWidget(buttonBar);

    resultGrid = new FlexGrid;
    resultGrid->setCols(ColCount);
    resultGrid->setRows(1);
    resultGrid->setFixedRows(1);
    // The number, category, code and name stay in view when the grid scrolls sideways; the
    // shading of every second row starts after them.
    resultGrid->setFixedCols(0);
    resultGrid->setFrozenCols(4);
    resultGrid->setRowBackFromCol(4);
    // Every second row shaded follows from its number: no colour is kept per row.
    resultGrid->setCellLookSource([](int row, int col) {
        FlexGrid::CellLook look;
        // The 4 here goes with the frozen columns and setRowBackFromCol above; change the three
        // together. Rows 2, 4, 6 and so on are shaded, row 0 being the header.
        if (row % 2 == 0 && col >= 4)
            look.back = kShade;
        return look;
    });
    resultGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < ColCount; ++c) {
        resultGrid->setTextMatrix(0, c, kHeaders[c]);
        resultGrid->setColAlignment(c, flexAlignLeftCenter);
        // The header's width is the starting width; fillGrid widens a column from here but does
        // not shrink it.
        resultGrid->setColWidth(c, resultGrid->textWidthTwips(kHeaders[c]) + 200);
    }
    outer->addWidget(resultGrid, 1);
    statusBar = new QStatusBar;
    outer->addWidget(statusBar);

    connect(countButton, &QPushButton::clicked, this, [this] { count(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { Unload(); });
    connect(excelButton, &QPushButton::clicked, this, [this] { exportToExcel(); });
    connect(conditionsButton, &QPushButton::clicked, this, [this] { toggleConditions(); });
}

void EquipmentStatisticsWindow::refuse(const QString& text) { MsgBox(text, vbInformation, "veltrane"); }

// The four loads share one try: the first that fails is reported and the ones after it are not
// run, so their tree or lists stay unfilled.
void EquipmentStatisticsWindow::Form_Load()
{
    CenterForm(this);
    updateActions();
    try {
        loadDepartments();
        loadCategories();
        loadNames();
        loadStates();
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberSpace, QString(), "veltrane");
    }
}

void EquipmentStatisticsWindow::loadDepartments()
{
    // Held until the function returns. Without it each check state set by makeCheckable would call
    // departmentTicked while the tree is still being prepared.
    const QSignalBlocker block(departmentTree);
    m_departments->load(gConn, DepartmentOrder::Code);
    makeCheckable(departmentTree);
    departmentTree->expandAll();
}

void EquipmentStatisticsWindow::loadCategories()
{
    const QSignalBlocker block(categoryTree);
    categoryTree->clearNodes();
    addCategoryNodes(categoryTree, listCategories(gConn), QLatin1Char('S'));
    makeCheckable(categoryTree);
    if (QTreeWidgetItem* root = categoryTree->node("ROOT"))
        root->setExpanded(true);
}

void EquipmentStatisticsWindow::loadNames()
{
    // Cleared before the query runs, so a failed query leaves an empty list and not names of an
    // earlier filter. The selection goes with the old items. The filter text counts only while the
    // name box is ticked; otherwise an empty filter is passed.
    nameList->clear();
    nameList->addItems(equipmentNames(gConn, nameCheck->isChecked() ? nameFilterBox->text().trimmed() : QString()));
}

void EquipmentStatisticsWindow::loadStates()
{
    stateList->clear();
    stateList->addItems(equipmentStates(gConn));
}

// Copies the node's check state to its whole subtree, depth first. Callers set m_ticking
// beforehand, as each change made here emits itemChanged and comes back to the tick handler.
void EquipmentStatisticsWindow::tickChildren(QTreeWidgetItem* node)
{
    for (int i = 0; i < node->childCount(); ++i) {
        node->child(i)->setCheckState(0, node->checkState(0));
        tickChildren(node->child(i));
    }
}

// Passes a tick down to the descendants while linking is on. Parents are not adjusted when a child
// changes. With two children of three leaves each, one tick sets eight nodes in a single cascade,
// and the handler calls this causes return at the first test.
void EquipmentStatisticsWindow::departmentTicked(QTreeWidgetItem* node)
{
    if (m_ticking || !departmentLinkCheck->isChecked() || node->childCount() == 0)
        return;
    m_ticking = true;
    tickChildren(node);
    m_ticking = false;
}

// Same cascade for the category tree. The flag can be shared with the departments because a
// cascade runs to its end before the next click is handled.
void EquipmentStatisticsWindow::categoryTicked(QTreeWidgetItem* node)
{
    if (m_ticking || !categoryLinkCheck->isChecked() || node->childCount() == 0)
        return;
    m_ticking = true;
    tickChildren(node);
    m_ticking = false;
}

// Brings the panel and its lists in line with the check boxes and m_conditionsShown. Disabling or
// hiding keeps the choices made: ticking a box again brings them back into use, and count() still
// applies the conditions of a hidden panel.
void EquipmentStatisticsWindow::updateActions()
{
    conditionsButton->setText(m_conditionsShown ? "隐藏条件" : "显示条件");
    conditionsPanel->setVisible(m_conditionsShown);
    // A condition's choices take part only while its box is ticked.
    categoryTree->setEnabled(categoryCheck->isChecked());
    nameList->setEnabled(nameCheck->isChecked());
    stateList->setEnabled(stateCheck->isChecked());
}

void EquipmentStatisticsWindow::tickAllDepartments()
{
    // The iterator already reaches every node, whatever the link box says. Without the flag, each
    // parent would also run through its own subtree again.
    m_ticking = true;
    for (QTreeWidgetItemIterator it(departmentTree); *it; ++it)
        (*it)->setCheckState(0, allDepartmentsCheck->isChecked() ? Qt::Checked : Qt::Unchecked);
    m_ticking = false;
}

void EquipmentStatisticsWindow::selectAllNames()
{
    if (allNamesCheck->isChecked())
        nameList->selectAll();
    else
        nameList->clearSelection();
}

void EquipmentStatisticsWindow::filterNames()
{
    if (!nameCheck->isChecked())
        return;
    try {
        loadNames();
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberSpace, QString(), "veltrane");
    }
}

// Reads the codes back from the node texts: the part before the first space, so "0102 Workshop"
// gives "0102". The root stands for no code and is skipped. The const_cast is needed since the
// iterator takes a non-const tree; the tree is only read.
QStringList EquipmentStatisticsWindow::tickedCodes(const TreeView* tree)
{
    QStringList codes;
    for (QTreeWidgetItemIterator it(const_cast<TreeView*>(tree)); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked && TreeView::key(*it) != "ROOT")
            codes << (*it)->text(0).section(' ', 0, 0);
    return codes;
}

// A condition whose box is unticked stays unset in the filter, while a ticked one with nothing
// chosen is refused, so "no condition" and "nothing chosen" are kept apart. Departments have no
// such box and must be chosen. A refusal returns before the grid is touched, leaving the last
// result in place.
void EquipmentStatisticsWindow::count()
{
    StatisticsFilter f;
    f.departments = tickedCodes(departmentTree);
    if (f.departments.isEmpty()) {
        refuse("请选择统计的部门或者你没有的查看勾选部门的权限！");
        return;
    }
    if (categoryCheck->isChecked()) {
        f.categories = tickedCodes(categoryTree);
        if (f.categories->isEmpty()) {
            refuse("请选择设备类别！");
            return;
        }
    }
    auto selected = [](const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected())
                out << list->item(i)->text();
        return out;
    };
    if (nameCheck->isChecked()) {
        f.names = selected(nameList);
        if (f.names->isEmpty()) {
            refuse("请选择设备名称！");
            return;
        }
    }
    if (stateCheck->isChecked()) {
        f.states = selected(stateList);
        if (f.states->isEmpty()) {
            refuse("请选择设备状态！");
            return;
        }
    }
    int shown = 0;
    try {
        shown = fillGrid(f);
    } catch (const DbError& e) {
        // Rows read before the failure are no result: the grid is left empty.
        resultGrid->setRows(1);
        // fillGrid turned drawing off, and the exception skipped the line there that turns it on
        // again; without this the grid would stay frozen.
        resultGrid->setRedraw(true);
        reportDbError(e, DbErrorStyle::NumberSpace, QString(), "veltrane");
        return;
    }
    statusBar->showMessage(QString("共 %1 台（套）").arg(shown));
}

namespace {
// "yyyy-MM-dd", written directly; the text of a date equal to the one before is reused (a
// register's pieces are often put into service on the same day).
class DateCell {
public:
    // The view points into m_text and holds until a call with another date, so each date column
    // needs its own DateCell. An invalid date gives an empty text, as does a null date on the
    // first call, which equals the initial m_date.
    QByteArrayView text(const QDate& d)
    {
        if (d != m_date) {
            m_date = d;
            m_size = d.isValid() ? std::snprintf(m_text, sizeof m_text, "%04d-%02d-%02d", d.year(), d.month(), d.day()) : 0;
        }
        return {m_text, m_size};
    }
private:
    QDate m_date;
    char m_text[16] = {};
    int m_size = 0;
};

// The decimal digits of a line's number, written backwards into the end of `room`.
QByteArrayView lineNumber(char (&room)[24], int n)
{
    // For 305 the digits 5, 0, 3 are written from the end towards the front, and the view starts
    // at the 3 with length 3. The loop body runs at least once, so 0 gives "0". The number must
    // not be negative, and the view lives as long as room.
    char* at = room + sizeof room;
    do {
        *--at = char('0' + n % 10);
        n /= 10;
    } while (n > 0);
    return {at, room + sizeof room - at};
}

// The widest text of a column in pixels, summed from a table of character widths. The text
// last measured is kept: the next equal one (a repeated type, brand, supplier) costs a compare.
class ColumnWidth {
public:
    void measure(QByteArrayView utf8, std::vector<int>& advance, const QFontMetrics& fm)
    {
        if (utf8 == QByteArrayView(m_last))
            return;
        // A copy and not the view, because buffers such as DateCell's are overwritten by later
        // rows.
        m_last.assign(utf8.begin(), utf8.end());
        int px = 0;
        readPlainUtf8(utf8, [&](char16_t unit) {
            // The table is shared by the columns and filled on demand: -1 marks a character not
            // measured yet. It is indexed by a UTF-16 unit, hence its 0x10000 entries. Adding up
            // single widths leaves out kerning, which is close enough for a column width.
            int& w = advance[unit];
            if (w < 0)
                w = fm.horizontalAdvance(QChar(unit));
            px += w;
        });
        m_widest = qMax(m_widest, px);
    }
    int widest() const { return m_widest; }
private:
    std::vector<char> m_last;
    int m_widest = 0;
};
}

// Returns the number of rows written. When reading throws, drawing is still off and the grid holds
// leftover rows; count() puts both right.
int EquipmentStatisticsWindow::fillGrid(const StatisticsFilter& f)
{
    // Each row is written as it is read, its texts copied from the bytes the database holds,
    // over the rows of the fill before (their room is reused); the grid grows in steps and is cut
    // to the rows at the end. Column widths are summed from a table of character widths on the
    // way, so a long list costs no more than its characters.
    const QFontMetrics fm(resultGrid->font());
    std::vector<int> advance(0x10000, -1);
    ColumnWidth widths[ColCount];
    char number[24];
    DateCell started, warranty;
    const QList<StoredTimeCell> dateCells = {{ColStarted, "启用日期"}, {ColWarranty, "保修截止日期"}};
    int row = 0;
    resultGrid->setRedraw(false);
    statistics(gConn, f, [&](const StatisticsRow& r) {
        ++row;
        // From a grid with just its header, row 1 grows it to 1024 rows and row 1024 to 2048, so
        // 5000 pieces take four steps instead of 5000.
        if (row >= resultGrid->Rows())
            resultGrid->setRows(qMax(2 * resultGrid->Rows(), 1024));
        // These are views, not copies: the number, the dates and the row's bytes have to stay
        // unchanged until setRowUtf8 below has taken them.
        const QByteArrayView cells[ColCount] = {
            lineNumber(number, row),
            r.category, r.code, r.name, r.model, r.spec, r.brand, r.indicators, r.location,
            started.text(r.started), warranty.text(r.warranty), r.serviceLife, r.serviceCycle,
            r.cycleUnit, r.state, r.supplier};
        // Column 0, the line number, is not measured and keeps its header width.
        for (int c = 1; c < ColCount; ++c)
            widths[c].measure(cells[c], advance, fm);
        resultGrid->setRowUtf8(row, cells, ColCount);
        // A stored date that is no real date shows empty, the stored text on hover.
        tipStoredTimes(resultGrid, row, r.impossibleTimes, dateCells);
    });
    // Row 0 is the header, hence the + 1. After an earlier fill of 3000 rows, a result of 10 is
    // cut to 11; with no match just the header remains. Drawing is turned on after the cut, so the
    // leftovers are not painted.
    resultGrid->setRows(row + 1);
    resultGrid->setRedraw(true);
    // Columns widen to their widest text; they never narrow.
    const int padding = resultGrid->pixelsToTwips(2 * resultGrid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 6) + 40;
    for (int c = 1; c < ColCount; ++c) {
        // Text is measured in pixels but column widths are in twips; the padding is already
        // converted.
        const int twips = resultGrid->pixelsToTwips(widths[c].widest()) + padding;
        if (twips > resultGrid->ColWidth(c))
            resultGrid->setColWidth(c, twips);
    }
    return row;
}

void EquipmentStatisticsWindow::exportToExcel()
{
    // The window is loaded first, given the grid as its source, and then shown, so it opens with
    // the source set.
    auto* excel = Forms::load<ExportWindow>();
    excel->setSource(resultGrid, "设备信息", "设备信息");
    Forms::show<ExportWindow>();
}

void EquipmentStatisticsWindow::toggleConditions()
{
    // Only the flag changes here; updateActions shows or hides the panel and sets the button's
    // text from it.
    m_conditionsShown = !m_conditionsShown;
    updateActions();
}

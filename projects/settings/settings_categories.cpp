/*
 * Maintains the project categories and the approval steps of the chosen one. Choosing a category
 * sets m_chosen, and showSteps reads its steps into the grid with an empty row for a new one; the
 * current row then sets m_stepId, on which the pickers and saving depend. Categories are edited in
 * an overlay panel whose mode decides what updateActions shows and enables. Saves pass the values
 * as first read along with the edited ones, so a change made elsewhere is reported and the stored
 * state shown again.
 */
#include "projects/settings/settings_categories.h"
#include "app/common.h"
#include "app/db_errors.h"
#include "app/department_tree.h"
#include "platform/flexgrid.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "projects/settings/settings_refusals.h"
#include "widgets/grid_cells.h"
#include "widgets/picker_panel.h"
#include "widgets/text_parts.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using projects::ApprovalStep;
using projects::Category;
using projects::LineSave;

namespace {
// These indexes must follow the order of the column list given to LineGrid in the constructor.
// colId is the last column, of width 0, holding the step's id.
enum { colNo = 0, colDept = 1, colPost = 2, colDecides = 3, colId = 4 };
const QString kCategoryTable = QStringLiteral("零星工程项目类别");

// Code 03 and name X with an empty holder give "03 X []": the brackets stay.
QString postText(const QString& code, const QString& name, const QString& holder)
{
    return code + " " + name + " [" + holder + "]";
}
}

CategorySettingsWindow::CategorySettingsWindow()
{
    setObjectName("frm工程项目类别及审批环节设置");
    setWindowTitle("工程项目类别及审批环节设置");

    categoryBox = new QComboBox;
    categoryBox->setMinimumWidth(220);
    editButton = new QPushButton("编辑");

    stepGrid = new FlexGrid;
    // Each text function makes a cell's text from a step. Unset values give an empty cell, so the
    // row for a new step shows no stray blanks, brackets or a 0 as its id.
    m_steps = new LineGrid<ApprovalStep>(stepGrid, {
        {.header = "序", .width = 500, .align = flexAlignCenterCenter},
        {.header = "部门", .width = 2600, .align = flexAlignCenterCenter,
         .text = [](const ApprovalStep& s) { return s.dept.isEmpty() ? QString() : s.dept + " " + s.deptName; }},
        {.header = "岗位", .width = 3200, .align = flexAlignCenterCenter,
         .text = [](const ApprovalStep& s) {
             return s.post.isEmpty() ? QString() : postText(s.post, s.postName, s.holderName);
         }},
        {.header = "决策者", .width = 900, .align = flexAlignCenterCenter,
         .text = [](const ApprovalStep& s) { return s.decides ? QStringLiteral("是") : QString(); }},
        {.header = "", .width = 0, .text = [](const ApprovalStep& s) { return s.id ? QString::number(s.id) : QString(); }},
    });
    // Every column is centred, headings too.
    for (int c = 0; c < stepGrid->Cols(); ++c)
        stepGrid->setFixedAlignment(c, flexAlignCenterCenter);
    // One button for each picker serves the whole grid: it is moved to the cell that was clicked.
    deptButton = cellButton(stepGrid);
    postButton = cellButton(stepGrid);
    // Both pickers are children of the window rather than the grid, so they can reach beyond the
    // grid's edges when dropped.
    departmentTree = new TreeView(this);
    departmentTree->hide();
    m_departments = new DepartmentTree(departmentTree);
    postList = new QListWidget(this);
    postList->hide();
    saveButton = new QPushButton("保存");
    deleteButton = new QPushButton("删除");

    nameBox = new QLineEdit;
    lettersBox = new QLineEdit;
    parallelCheck = new QCheckBox("平行审批");
    newButton = new QPushButton("新增");
    okButton = new QPushButton("确定");
    removeButton = new QPushButton("删除");
    cancelButton = new QPushButton("取消");
    // Each binding pairs a box with a Category member, through which m_panel shows a record and
    // gives the edited one back. The name alone has a message for being left empty.
    m_panel.fields()
        .bind(nameBox, &Category::name, {.label = "工程类别名称", .table = kCategoryTable, .column = "类别",
                                        .required = "请输入类别名称"})
        .bind(lettersBox, &Category::letters, {.label = "编号字", .table = kCategoryTable, .column = "字"})
        .bind(parallelCheck, &Category::parallel);
    categoryPanel = new QGroupBox("工程类别", this);
    categoryPanel->setAutoFillBackground(true);
    auto* panelGrid = new QGridLayout(categoryPanel);
    panelGrid->addWidget(new QLabel("工程类别名称"), 0, 0);
    panelGrid->addWidget(nameBox, 0, 1);
    panelGrid->addWidget(new QLabel("编号字"), 1, 0);
    panelGrid->addWidget(lettersBox, 1, 1);
    panelGrid->addWidget(parallelCheck, 2, 1);
    panelGrid->addLayout(buttonRow({newButton, okButton, removeButton, cancelButton}), 3, 0, 1, 2);
    categoryPanel->hide();
    // Known as a panel over the window before it first opens; shown through Keys::showPanel().
    Keys::markOverlay(categoryPanel, cancelButton);

    auto* chooser = new QHBoxLayout;
    chooser->addWidget(new QLabel("工程类别"));
    chooser->addWidget(categoryBox);
    chooser->addWidget(editButton);
    chooser->addStretch();
    auto* steps = new QGroupBox("立项审批环节设置");
    (new QVBoxLayout(steps))->addWidget(stepGrid);
    auto* top = new QVBoxLayout(this);
    top->addLayout(chooser);
    top->addWidget(steps, 1);
    top->addLayout(buttonRow({saveButton, deleteButton}));

    m_panel.onChange([this] { updateActions(); });
    updateActions();

    // activated answers to the user only: code that sets the index must set m_chosen and show the
    // steps itself.
    connect(categoryBox, &QComboBox::activated, this, [this] { chooseCategory(); });
    connect(editButton, &QPushButton::clicked, this, [this] { openPanel(); });
    connect(newButton, &QPushButton::clicked, this, [this] { newCategory(); });
    connect(okButton, &QPushButton::clicked, this, [this] { confirmCategory(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { deleteCategory(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { m_panel.setMode(PanelMode::Closed); });
    connect(stepGrid, &FlexGrid::Click, this, [this] { openClickedCell(); });
    // Moving by keys only marks the row. A click also opens the cell's picker or flips the
    // decision mark.
    connect(stepGrid, &FlexGrid::KeyRowChange, this, [this] { openClickedCell(false); });
    opensByButtonAndKeys(nullptr, deptButton, [this] { toggleDropDown(departmentTree, colDept); });
    opensByButtonAndKeys(nullptr, postButton, [this] { toggleDropDown(postList, colPost); });
    pickFromDropDown(departmentTree, deptButton, [this] { return takeDepartment(); });
    pickFromDropDown(postList, postButton, [this] { return takePost(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveStep(); });
}

CategorySettingsWindow::~CategorySettingsWindow() { delete m_departments; }

// Works out everything from the panel's mode, m_chosen and the marked row, so it has to run after
// a change to any of them.
void CategorySettingsWindow::updateActions()
{
    const PanelMode mode = m_panel.mode();
    if (mode == PanelMode::Closed) {
        categoryPanel->hide();
    } else {
        categoryPanel->adjustSize();
        // Centred across, with a third of the free height above: a window 700 high and a panel 100
        // high give y = 200.
        categoryPanel->move((width() - categoryPanel->width()) / 2, (height() - categoryPanel->height()) / 3);
        // Opened over the window: it takes the keys, Esc is 取消.
        if (categoryPanel->isHidden())
            Keys::showPanel(categoryPanel, cancelButton);
        categoryPanel->raise();
    }
    removeButton->setEnabled(mode == PanelMode::Chosen);
    // Saving needs both a category, whose name the step is stored under, and a marked row;
    // stepRow() is -1 without one.
    saveButton->setEnabled(m_chosen.has_value() && stepRow() >= 0);
    deleteButton->setEnabled(false);
}

void CategorySettingsWindow::Form_Load()
{
    CenterForm(this);
    listCategories();
    // A failed read of the departments is reported and the window still opens; categories can be
    // edited without them.
    try {
        m_departments->load(gConn, DepartmentOrder::Code);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    m_steps->setLines({});
}

// Refills the box in the order of m_categories and leaves nothing selected. m_chosen is not
// touched, so the caller has to bring it into line. If the read fails, the categories read before
// are listed again.
void CategorySettingsWindow::listCategories()
{
    try {
        m_categories = projects::categories(gConn);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    const QSignalBlocker block(categoryBox);
    categoryBox->clear();
    for (const Category& k : m_categories)
        categoryBox->addItem(k.name, k.id);
    categoryBox->setCurrentIndex(-1);
}

void CategorySettingsWindow::chooseCategory()
{
    const int i = categoryBox->currentIndex();
    if (i < 0 || i >= m_categories.size())
        return;
    // A copy, so it outlives the next reading of m_categories.
    m_chosen = m_categories[i];
    showSteps();
}

void CategorySettingsWindow::showSteps()
{
    hidePickers();
    // The marked step may not be among those read next, so the mark is dropped before the grid is
    // refilled.
    m_stepId = -1;
    if (!m_chosen) {
        m_steps->setLines({});
        updateActions();
        return;
    }
    // Stays empty when the read fails; the grid then shows just the row for a new step.
    QList<ApprovalStep> steps;
    try {
        steps = projects::approvalSteps(gConn, m_chosen->name);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    stepGrid->setVisible(false);
    // Kept as read, apart from the grid's edited lines: saveStep compares against these through
    // readStep.
    m_readSteps = steps;
    m_steps->setLines(steps);
    // The empty row at the bottom is the place of a new step.
    m_steps->addPending(colDept);
    stepGrid->setVisible(true);
    // The buttons act on the row shown marked: the new step's place, as the list is filled.
    openClickedCell(false);
    updateActions();
}

void CategorySettingsWindow::openPanel()
{
    if (m_chosen) {
        m_panel.show(PanelMode::Chosen, *m_chosen);
        return;
    }
    // With no category chosen the panel opens for a new one, keeping the parallel tick as it was
    // last shown.
    Category fresh;
    fresh.parallel = parallelCheck->isChecked();
    m_panel.showNew(PanelMode::New, fresh);
}

// Empties the panel for a new category except for the parallel tick. m_chosen stays, so after 取消
// the category chosen before is still the current one.
void CategorySettingsWindow::newCategory()
{
    Category fresh;
    fresh.parallel = parallelCheck->isChecked();
    m_panel.showNew(PanelMode::New, fresh);
    nameBox->setFocus();
}

void CategorySettingsWindow::confirmCategory()
{
    if (!m_panel.accept()) {
        // A category without a name closes the panel; any other refusal leaves what was typed
        // open to be corrected.
        if (nameBox->text().trimmed().isEmpty())
            m_panel.setMode(PanelMode::Closed);
        return;
    }
    Category k = m_panel.edited();
    // The id goes into the name check so that a stored category does not collide with its own
    // name. A new one has no id yet and passes 0.
    const bool isNew = m_panel.mode() == PanelMode::New;
    try {
        // Projects, steps and settings name a category by its name: one name, one category.
        if (projects::categoryNameTaken(gConn, k.name, isNew ? 0 : k.id)) {
            MsgBox(k.name + " 这个工程类别已经存在，请核对！");
            return;
        }
        if (isNew) {
            // The new id must be in k before k is copied into the list, the box and m_chosen,
            // since later updates identify the category by it.
            k.id = projects::insertCategory(gConn, k);
        } else if (const LineSave saved = projects::updateCategory(gConn, m_panel.record(), k); saved != LineSave::Saved) {
            MsgBox(projects::lineSaveRefusal(saved, "工程类别"), vbInformation);
            // Replaces what was typed with the stored values, or closes the panel if the category
            // is gone.
            rereadCategory(k.id);
            return;
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // The list and the box both grow at the end, which keeps their indexes equal.
    if (isNew) {
        m_categories << k;
        const QSignalBlocker block(categoryBox);
        categoryBox->addItem(k.name, k.id);
        categoryBox->setCurrentIndex(categoryBox->count() - 1);
    } else {
        // The category being edited is the box's current entry, so one index serves the list and
        // the box.
        const int i = categoryBox->currentIndex();
        m_categories[i] = k;
        categoryBox->setItemText(i, k.name);
    }
    // Has to come before showSteps(), which looks the steps up by the category's name, and that
    // may just have changed.
    m_chosen = k;
    m_panel.setState(PanelMode::Closed, k);
    showSteps();
}

void CategorySettingsWindow::deleteCategory()
{
    if (m_panel.mode() != PanelMode::Chosen || !m_chosen)
        return;
    const Category k = *m_chosen;
    if (MsgBox("确认要删除 " + k.name + " 类别及其审批环节？", vbYesNo) != vbYes)
        return;
    try {
        switch (projects::deleteCategory(gConn, k)) {
        case projects::DeleteResult::InUse:
            MsgBox(k.name + " 类别已经使用，不能删除");
            return;
        // The question was answered on outdated values, so the stored ones are shown and the user
        // can decide again.
        case projects::DeleteResult::ChangedElsewhere:
            MsgBox(projects::lineSaveRefusal(LineSave::ChangedElsewhere, "工程类别"), vbInformation);
            rereadCategory(k.id);
            return;
        // A category that someone else has already removed counts as deleted: either way it must
        // leave the list.
        case projects::DeleteResult::Gone:
        case projects::DeleteResult::Deleted:
            break;
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // Cleared before showSteps(), which then empties the grid instead of reading steps for the
    // removed category.
    m_chosen.reset();
    listCategories();
    m_panel.showNew(PanelMode::Closed);
    showSteps();
}

// Chooses the category with this id again after a refused save or deletion. If it is no longer
// listed, nothing is chosen, the panel closes and the grid is emptied.
void CategorySettingsWindow::rereadCategory(qint64 id)
{
    listCategories();
    m_chosen.reset();
    for (int i = 0; i < m_categories.size(); ++i)
        if (m_categories[i].id == id) {
            const QSignalBlocker block(categoryBox);
            categoryBox->setCurrentIndex(i);
            m_chosen = m_categories[i];
        }
    if (m_chosen)
        m_panel.show(PanelMode::Chosen, *m_chosen);
    else
        m_panel.showNew(PanelMode::Closed);
    showSteps();
}

// Gives the step as last read, without the grid's edits. An unknown id gives a step with that id
// and default values otherwise.
projects::ApprovalStep CategorySettingsWindow::readStep(qint64 id) const
{
    for (const ApprovalStep& s : m_readSteps)
        if (s.id == id)
            return s;
    return ApprovalStep{.id = id};
}

// The row is looked up from m_stepId at each call. 0 stands for the new step's row, a positive id
// for that step's row, -1 for no row: with steps 14 and 15 in rows 1 and 2, an m_stepId of 15
// gives 2.
int CategorySettingsWindow::stepRow() const
{
    if (m_stepId == 0)
        return m_steps->pendingRow();
    return m_stepId > 0 ? m_steps->rowOf(m_stepId) : -1;
}

void CategorySettingsWindow::hidePickers()
{
    for (QWidget* w : std::initializer_list<QWidget*>{departmentTree, postList, deptButton, postButton})
        w->hide();
}

// Marks the step of the current row, then acts on the current column if open is true. Pickers left
// from another cell are hidden first, because they would now write to the newly marked row.
void CategorySettingsWindow::openClickedCell(bool open)
{
    hidePickers();
    const int row = dataRow(stepGrid);
    if (row < 0)
        return;
    const ApprovalStep* s = m_steps->lineAt(row);
    // Where no line belongs to the row, the place of a new step gives 0 and other rows give -1,
    // which disables saving.
    m_stepId = s ? s->id : (m_steps->isPending(row) ? 0 : -1);
    updateActions();
    if (!open)
        return;
    switch (stepGrid->Col()) {
    case colDept:
        placeCellButton(stepGrid, deptButton, row, colDept);
        break;
    case colPost:
        placeCellButton(stepGrid, postButton, row, colPost);
        break;
    // The mark has no picker: a click flips it in the edited line, and it reaches the database
    // with saveStep().
    case colDecides: {
        ApprovalStep edited = m_steps->edited(row);
        edited.decides = !edited.decides;
        m_steps->update(row, edited);
        break;
    }
    default:
        break;
    }
}

// A second press closes the list. It drops from the cell's rectangle, not from the button, and its
// size is given in twips: at 15 to the pixel, 4110 is 274 pixels and 3705 is 247.
void CategorySettingsWindow::toggleDropDown(QWidget* list, int col)
{
    const int row = stepRow();
    if (row < 0 || list->isVisible()) {
        list->hide();
        return;
    }
    showDropDown(list, stepGrid->viewport(),
                 {.cell = stepGrid->cellRect(row, col), .height = stepGrid->twipsToPixels(4110), .minWidth = stepGrid->twipsToPixels(3705)});
}

// Returns false without changing anything when no row is marked or the node carries no code.
bool CategorySettingsWindow::takeDepartment()
{
    const int row = stepRow();
    const QString code = DepartmentTree::code(departmentTree->currentItem());
    if (row < 0 || code.isEmpty())
        return false;
    ApprovalStep s = m_steps->edited(row);
    s.dept = code;
    // The name is the part of the node's text after the blank: "03 Repairs" gives "Repairs".
    s.deptName = widgets::afterBlank(departmentTree->currentItem()->text(0));
    m_steps->update(row, s);
    // The post cell keeps what it shows; the list offers the department's posts.
    postList->clear();
    try {
        for (const projects::Post& p : projects::departmentPosts(gConn, code)) {
            auto* item = new QListWidgetItem(postText(p.code, p.name, p.holderName), postList);
            // Code, name and holder are kept separately, so takePost() need not split the shown
            // text, in which a name could itself contain blanks or brackets.
            item->setData(Qt::UserRole, p.code);
            item->setData(Qt::UserRole + 1, p.name);
            item->setData(Qt::UserRole + 2, p.holderName);
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
    departmentTree->hide();
    stepGrid->setCol(colPost);
    deptButton->hide();
    placeCellButton(stepGrid, postButton, row, colPost);
    // The post is chosen next, from the button that took the department's place.
    postButton->setFocus(Qt::OtherFocusReason);
    return true;
}

bool CategorySettingsWindow::takePost()
{
    const int row = stepRow();
    QListWidgetItem* item = postList->currentItem();
    if (row < 0 || !item)
        return false;
    // Starts from the edited line, not the stored one, so a department picked just before is kept.
    ApprovalStep s = m_steps->edited(row);
    s.post = item->data(Qt::UserRole).toString();
    s.postName = item->data(Qt::UserRole + 1).toString();
    s.holderName = item->data(Qt::UserRole + 2).toString();
    m_steps->update(row, s);
    postList->hide();
    return true;
}

void CategorySettingsWindow::saveStep()
{
    hidePickers();
    const int row = stepRow();
    if (!m_chosen || row < 0)
        return;
    const ApprovalStep s = m_steps->edited(row);
    // A step nobody can approve would hold every application of the category.
    if (s.dept.isEmpty()) {
        MsgBox("请选择审批部门");
        return;
    }
    if (s.post.isEmpty()) {
        MsgBox("请选择审批岗位");
        return;
    }
    try {
        // Id 0 is the new step's row and is inserted; other ids are updated against the values
        // read.
        if (s.id == 0) {
            projects::addApprovalStep(gConn, m_chosen->name, s);
        } else {
            // A copy is needed: showSteps() replaces m_readSteps before the message names the step
            // by its earlier department and post.
            const ApprovalStep read = readStep(s.id);
            if (const LineSave saved = projects::updateApprovalStep(gConn, read, s); saved != LineSave::Saved) {
                // Shown as stored, the step named marked while it is stored.
                showSteps();
                if (const int stored = m_steps->rowOf(read.id); stored > 0) {
                    stepGrid->setRow(stored);
                    openClickedCell(false);
                }
                MsgBox(projects::storedElsewhere(saved, QStringLiteral("审批环节“%1 %2”").arg(read.deptName, read.postName)),
                       vbInformation);
                Keys::onList(stepGrid);
                return;
            }
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // Reading again gives an added step its stored id, renews the values later saves compare
    // against and puts an empty row at the bottom.
    showSteps();
}

REGISTER_MENU_WINDOW("工程项目类别及审批环节设置", CategorySettingsWindow);

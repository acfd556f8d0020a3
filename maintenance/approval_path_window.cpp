/*
 * Edits, for one plan department at a time, the ordered steps of department and post that approve
 * its maintenance plans. loadPath() reads the steps into m_editor and adds an empty draft, which
 * stays last through all later edits; step i stands in grid row i + 1. setCurrent() picks a step
 * and opens the tree or the post list under its cell, and takeDepartment() and takePost() write
 * the choice into that step. Edits and moves stay in the editor until save() or deleteCurrent()
 * passes the steps to storePath(), which writes the path and reads it again.
 */
#include "maintenance/approval_path_window.h"
#include "app/common.h"
#include "app/db_errors.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "widgets/picker_panel.h"
#include <QHBoxLayout>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace maintenance;

REGISTER_MENU_WINDOW("养护计划审批流程设置", ApprovalPathWindow);

namespace {
QString deptText(const PathStep& s) { return s.dept.isEmpty() ? QString() : s.dept + " " + s.deptName; }
// Gives "code name(holder)", or "code name" when the post has no holder, and nothing at all for a
// step without a post.
QString postText(const PathStep& s)
{
    if (s.post.isEmpty())
        return {};
    return s.post + " " + s.postName + (s.holder.isEmpty() ? QString() : "(" + s.holder + ")");
}
}

ApprovalPathWindow::ApprovalPathWindow()
{
    setObjectName("frm设备设施养护计划审批流程");
    setWindowTitle("设备设施养护计划审批流程");
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("设备管理部门", this));
    planDeptList = new QListWidget(this);
    planDeptList->setFixedWidth(220);
    left->addWidget(planDeptList, 1);
    outer->addLayout(left);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel("审批环节", this));
    pathGrid = new FlexGrid(this);
    right->addWidget(pathGrid, 1);
    auto* bar = new QHBoxLayout;
    stateLabel = new QLabel(this);
    upButton = new QPushButton("↑上升", this);
    downButton = new QPushButton("↓下降", this);
    saveButton = new QPushButton("确定", this);
    deleteButton = new QPushButton("删除", this);
    exitButton = new QPushButton("退出", this);
    bar->addWidget(new QLabel("状态：", this));
    bar->addWidget(stateLabel, 1);
    for (QPushButton* b : {upButton, downButton, saveButton, deleteButton, exitButton})
        bar->addWidget(b);
    right->addLayout(bar);
    outer->addLayout(right, 1);

    // The tree and the post list belong to no layout: they stay hidden until setCurrent() places
    // them under a cell, and the sizes set here become the drop-down's height and least width.
    deptTree = new QTreeWidget(this);
    deptTree->setHeaderHidden(true);
    deptTree->resize(320, 220);
    deptTree->hide();
    postList = new QListWidget(this);
    postList->resize(320, 160);
    postList->hide();

    pathGrid->setCols(4);
    pathGrid->setRows(2);
    pathGrid->setFixedRows(1);
    pathGrid->setFixedCols(0);
    const char* heads[4] = {"环节", "部门", "岗位", ""};
    const int widths[4] = {600, 2800, 3200, 300};
    for (int c = 0; c < 4; ++c) {
        pathGrid->setTextMatrix(0, c, heads[c]);
        pathGrid->setColWidth(c, widths[c]);
        pathGrid->setColAlignment(c, c == 0 ? flexAlignCenterCenter : flexAlignLeftCenter);
    }

    m_editor.onChange([this] { updateActions(); });
    // Entries read "code name", so the part before the first blank is the department's code; a
    // code must therefore contain no blank.
    connect(planDeptList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { loadPath(item->text().section(' ', 0, 0)); });
    // The arrow keys show the department's path as a click does (as the inbox's list).
    connect(planDeptList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item && item->isSelected() && planDeptList->hasFocus())
            loadPath(item->text().section(' ', 0, 0));
    });
    connect(pathGrid, &FlexGrid::Click, this, [this] { cellClicked(); });
    // Whether a stored step counts as marked depends on the grid's selection as well as on the
    // editor, so the buttons follow both.
    connect(pathGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateActions(); });
    // A click takes the department and leaves the tree open; Enter or a double click takes it
    // and puts the tree away.
    connect(deptTree, &QTreeWidget::itemClicked, this, [this] { takeDepartment(); });
    pickOnEnter(deptTree, [this] {
        if (!deptTree->currentItem())
            return false;
        takeDepartment();
        // The grid takes the focus before the tree is hidden; Qt would otherwise pass it to the
        // next widget in the tab order.
        if (deptTree->hasFocus())
            pathGrid->setFocus(Qt::OtherFocusReason);
        deptTree->hide();
        return true;
    });
    // Esc puts a cell's list away, back on the grid.
    for (QAbstractItemView* list : {static_cast<QAbstractItemView*>(deptTree), static_cast<QAbstractItemView*>(postList)})
        closeOnEscape(list, [this, list] {
            list->hide();
            pathGrid->setFocus(Qt::OtherFocusReason);
        });
    pickFromDropDown(postList, pathGrid, [this] {
        if (!postList->currentItem())
            return false;
        takePost();
        return true;
    });
    connect(upButton, &QPushButton::clicked, this, [this] { move(-1); });
    connect(downButton, &QPushButton::clicked, this, [this] { move(1); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteCurrent(); });
    connect(exitButton, &QPushButton::clicked, this, &Form::Unload);
}

void ApprovalPathWindow::Form_Load()
{
    CenterForm(this);
    try {
        for (const NamedCode& d : planDepartments(gConn, QDate(Clock::today().year(), 1, 1)))
            planDeptList->addItem(d.code + " " + d.name);
        const QList<DeptNode> depts = departmentTree(gConn);
        QHash<QString, QTreeWidgetItem*> nodes;
        // All items are made before any is linked, so a department may come ahead of its parent in
        // the list.
        for (const DeptNode& d : depts) {
            auto* item = new QTreeWidgetItem(QStringList{d.code + " " + d.name});
            item->setData(0, Qt::UserRole, d.code);
            nodes.insert(d.code, item);
        }
        // A parent that is not current, or a loop of parents, leaves the department out.
        for (const DeptNode& d : depts) {
            bool reachesRoot = true;
            QString up = d.parent;
            // Walks up the parents until one is empty. A walk with more hops than there are
            // departments must be a loop: with two departments naming each other as parent, it
            // stops when hops reaches 3.
            for (int hops = 0; !up.isEmpty(); ++hops) {
                const auto it = std::find_if(depts.begin(), depts.end(), [&](const DeptNode& n) { return n.code == up; });
                if (it == depts.end() || hops > depts.size()) {
                    reachesRoot = false;
                    break;
                }
                up = it->parent;
            }
            if (d.parent.isEmpty())
                deptTree->addTopLevelItem(nodes[d.code]);
            else if (reachesRoot)
                nodes[d.parent]->addChild(nodes[d.code]);
            else
                delete nodes.take(d.code);
        }
        deptTree->expandAll();
    } catch (const DbError& e) {
        reportDbError(e);
    }
    updateActions();
}

bool ApprovalPathWindow::storedStepMarked() const
{
    return m_editor.mode() == Mode::StoredStep && pathGrid->selectionModel()->isRowSelected(m_editor.record().current, {});
}

// The draft cannot be moved or deleted, and no step may pass below it. With three stored steps the
// list has four entries, so moving down is offered for current 0 and 1 but not for 2, the last
// stored step.
void ApprovalPathWindow::updateActions()
{
    const Mode mode = m_editor.mode();
    const Path& p = m_editor.record();
    stateLabel->setText(mode == Mode::NewStep ? "新增状态" : mode == Mode::StoredStep ? "修改状态" : QString());
    const bool stored = storedStepMarked();
    deleteButton->setEnabled(stored);
    saveButton->setEnabled(mode != Mode::NoDepartment);
    upButton->setEnabled(stored && p.current > 0);
    downButton->setEnabled(stored && p.current < p.steps.size() - 2);
}

// A failed read returns before the editor is touched, so the path shown before stays.
void ApprovalPathWindow::loadPath(const QString& planDept)
{
    Path p;
    // storePath() passes a reference into the editor's own record, so the code is copied here
    // before setState() replaces that record.
    p.planDept = planDept;
    try {
        p.steps = pathOf(gConn, planDept, Clock::today());
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // Copied before the draft is added: storePath() gives savePath() these steps as the state the
    // edits started from.
    p.asRead = p.steps;
    p.steps << PathStep{};
    p.current = p.steps.size() - 1;
    deptTree->hide();
    postList->hide();
    m_editor.setState(Mode::NewStep, p);
    showSteps();
}

// Reads the editor's record, so setState() has to come first. The draft gets its number only once
// it has a department: with two stored steps the third row is blank, then shows 3.
void ApprovalPathWindow::showSteps()
{
    const Path& p = m_editor.record();
    pathGrid->setRows(1 + p.steps.size());
    for (int i = 0; i < p.steps.size(); ++i) {
        const bool draft = i == p.steps.size() - 1;
        const QString cells[4] = {draft && p.steps[i].dept.isEmpty() ? QString() : QString::number(i + 1),
                                  deptText(p.steps[i]), postText(p.steps[i]), QString()};
        pathGrid->setRowTexts(i + 1, cells, 4);
    }
}

// index must lie within the steps; the last one is the draft and sets NewStep. Both lists are
// closed first, so at most one is open afterwards. The first and last columns open none, and
// neither does the post column while the step has no department.
void ApprovalPathWindow::setCurrent(int index, int col)
{
    Path p = m_editor.record();
    p.current = index;
    // Set before the grid's row changes, because the selection change runs updateActions(), which
    // reads the current step from the editor.
    m_editor.setState(index == p.steps.size() - 1 ? Mode::NewStep : Mode::StoredStep, p);
    pathGrid->setRow(index + 1);
    pathGrid->setCol(col);
    deptTree->hide();
    postList->hide();
    const QRect cell = pathGrid->cellRect(index + 1, col);
    // Opened by a click or by the keys (F4, Enter on the cell), the list takes the keys.
    const auto placeUnder = [&](QWidget* w) {
        showDropDown(w, pathGrid->viewport(), {.cell = cell, .height = w->height(), .minWidth = w->width()});
    };
    const PathStep& s = p.steps[index];
    if (col == 1) {
        // The text must match deptText() exactly, the form in which Form_Load() named the items.
        // Without a match the tree's current item stays where it was.
        const auto found = deptTree->findItems(deptText(s), Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty())
            deptTree->setCurrentItem(found.first());
        placeUnder(deptTree);
    } else if (col == 2 && !s.dept.isEmpty()) {
        postList->clear();
        try {
            for (const NamedCode& post : postsOf(gConn, s.dept, Clock::today())) {
                auto* item = new QListWidgetItem(post.code + " " + post.name, postList);
                item->setData(Qt::UserRole, post.code);
            }
        } catch (const DbError& e) {
            reportDbError(e);
        }
        placeUnder(postList);
    }
}

// Row 0 holds the headings; rows from 1 up to the number of steps, draft included, are accepted.
void ApprovalPathWindow::cellClicked()
{
    const int row = pathGrid->Row();
    if (m_editor.mode() == Mode::NoDepartment || row < 1 || row > m_editor.record().steps.size())
        return;
    setCurrent(row - 1, pathGrid->Col());
}

void ApprovalPathWindow::takeDepartment()
{
    QTreeWidgetItem* node = deptTree->currentItem();
    if (!node)
        return;
    Path p = m_editor.record();
    PathStep& s = p.steps[p.current];
    s.dept = node->data(0, Qt::UserRole).toString();
    // Takes everything after the first blank, so a name that contains blanks stays whole.
    s.deptName = node->text(0).section(' ', 1);
    // Another department's post cannot stay.
    s.post.clear();
    s.postName.clear();
    s.holder.clear();
    m_editor.setState(m_editor.mode(), p);
    showSteps();
}

void ApprovalPathWindow::takePost()
{
    QListWidgetItem* item = postList->currentItem();
    if (!item)
        return;
    Path p = m_editor.record();
    PathStep& s = p.steps[p.current];
    s.post = item->data(Qt::UserRole).toString();
    const QString name = item->text().section(' ', 1);
    // For an entry "07 班长(甲)" name is "班长(甲)": the part before the bracket gives the post's name,
    // "班长", and the rest without its closing bracket gives the holder, "甲".
    s.postName = name.section('(', 0, 0);
    s.holder = name.section('(', 1).chopped(1);
    // Filling the draft turns it into a step, so a new draft follows it: two steps and the draft
    // make three entries, then four. Appending may move the list's elements, so s must not be used
    // after this.
    if (p.current == p.steps.size() - 1)
        p.steps << PathStep{};
    m_editor.setState(m_editor.mode(), p);
    showSteps();
    postList->hide();
    // The next step is entered in the empty row, starting with its department.
    setCurrent(p.steps.size() - 1, 1);
}

// Swaps the step with its neighbour in the editor only; the new order is stored with the next
// save. The upper limit keeps the draft last.
void ApprovalPathWindow::move(int by)
{
    Path p = m_editor.record();
    const int to = p.current + by;
    if (!storedStepMarked() || to < 0 || to >= p.steps.size() - 1)
        return;
    p.steps.swapItemsAt(p.current, to);
    p.current = to;
    m_editor.setState(Mode::StoredStep, p);
    showSteps();
    // The marking follows the moved step, so it can be moved again at once; column 0 opens no
    // list.
    setCurrent(to, 0);
}

// Expects the steps without the draft, whose empty fields would fail the check below. True only
// when the path was written.
bool ApprovalPathWindow::storePath(const QList<PathStep>& steps)
{
    for (int i = 0; i < steps.size(); ++i)
        if (steps[i].dept.isEmpty() || steps[i].post.isEmpty()) {
            MsgBox(QString("第 %1 审批环节的部门和岗位都要选择！").arg(i + 1), vbOKOnly);
            return false;
        }
    bool saved = false;
    try {
        saved = savePath(gConn, m_editor.record().planDept, m_editor.record().asRead, steps);
    } catch (const DbError& e) {
        reportDbError(e);
        return false;
    }
    if (!saved)
        MsgBox("这个部门的审批流程刚被其他用户保存过，已重新读入，请核对后再修改。", vbInformation);
    // Read again whether or not it was written, so that the next save starts from the stored
    // steps. After a refusal this replaces the user's edits.
    loadPath(m_editor.record().planDept);
    return saved;
}

void ApprovalPathWindow::save()
{
    QList<PathStep> steps = m_editor.record().steps;
    // The last entry is the draft, which becomes a step only when takePost() gives it a post.
    steps.removeLast();
    if (steps.isEmpty()) {
        MsgBox("至少有一个审批环节！", vbOKOnly);
        return;
    }
    storePath(steps);
}

// Stores at once, and with it any other edits and moves not yet saved. The check for at least one
// step is in save() alone, so deleting the only step passes on an empty path.
void ApprovalPathWindow::deleteCurrent()
{
    const Path& p = m_editor.record();
    if (!storedStepMarked())
        return;
    const PathStep& s = p.steps[p.current];
    if (MsgBox(QString("确认要删除第 %1 审批环节“%2 %3”？").arg(p.current + 1).arg(s.deptName, s.postName), vbYesNo) != vbYes)
        return;
    QList<PathStep> steps = p.steps;
    // The draft is at the end, so removing it first leaves p.current pointing at the same step.
    steps.removeLast();
    steps.removeAt(p.current);
    storePath(steps);
}

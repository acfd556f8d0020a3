/*
 * Lets the user edit his own saved routes, with the database as the master copy. load must come
 * first, as it supplies the connection and the post tree; open then resets the view to no route.
 * Choosing a route runs showRoute, which reads its steps, fills the grid and selects the empty
 * last row. Grid clicks and picked posts go through change, which runs one store operation and
 * deals with its refusals; after a success the route is read again instead of patching m_steps.
 * m_route and m_row decide which actions are offered.
 */
#include "documents/routes/saved_route_editor.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "documents/drop_place.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/refuse.h"
#include "widgets/picker_panel.h"
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The order is shared with the headers and widths arrays in the constructor, which are indexed by
// these values; a new column needs an entry at the same place in both.
enum Col { ColNumber, ColDept, ColPost, ColHolder, ColDelete, ColUp, ColDown, ColId, ColCount };
}

SavedRouteEditor::SavedRouteEditor(QWidget* parent) : QFrame(parent)
{
    setObjectName("savedRouteEditor");
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);

    auto* title = new QLabel("自定义流转环节设置", this);
    routeBox = new QLineEdit(this);
    routeBox->setReadOnly(true);
    routeDropButton = new QPushButton("▼", this);
    routeDropButton->setFixedWidth(24);
    newRouteButton = new QPushButton("+ 添加", this);
    deleteRouteButton = new QPushButton("× 删除", this);
    renameRouteButton = new QPushButton("┫ 修改", this);
    closeButton = new QPushButton("返回", this);
    formLabel = new QLabel("本流转环节设定为 ", this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("自定义流转环节", this));
    top->addWidget(routeBox, 1);
    top->addWidget(routeDropButton);
    for (QPushButton* b : {newRouteButton, deleteRouteButton, renameRouteButton, closeButton})
        top->addWidget(b);

    stepsGrid = new FlexGrid(this);
    stepsGrid->setObjectName("savedStepsGrid");
    stepsGrid->setCols(ColCount);
    stepsGrid->setFixedRows(1);
    stepsGrid->setFixedCols(1);
    stepsGrid->setRows(1);
    const char* headers[] = {"序", "部门", "岗位", "姓名", "操作", "操作", "操作", ""};
    // Width 0 keeps the ID column out of sight.
    const int widths[] = {450, 2700, 2300, 1000, 600, 600, 600, 0};
    for (int c = 0; c < ColCount; ++c) {
        stepsGrid->setTextMatrix(0, c, QString::fromUtf8(headers[c]));
        stepsGrid->setColWidth(c, widths[c]);
        stepsGrid->setFixedAlignment(c, flexAlignCenterCenter);
    }
    for (int c : {ColDelete, ColUp, ColDown})
        stepsGrid->setColAlignment(c, flexAlignCenterCenter);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(top);
    layout->addWidget(formLabel);
    layout->addWidget(stepsGrid, 1);
    resize(700, 380);

    routeList = new QListWidget(this);
    routeList->setObjectName("ownRouteList");
    routeList->resize(260, 160);
    routeList->hide();
    // A child of the grid's viewport, so updateActions can place it straight from the cell's
    // rectangle.
    postDropButton = new QPushButton("▼", stepsGrid->viewport());
    postDropButton->setFixedSize(22, 20);
    postDropButton->hide();
    postTree = new OrgCheckTree(OrgCheckTree::Pick::DoubleClick, this);
    postTree->setObjectName("savedRoutePostTree");
    postTree->resize(300, 260);
    postTree->hide();

    namePanel = new QFrame(this);
    namePanel->setObjectName("routeNamePanel");
    namePanel->setFrameShape(QFrame::Box);
    namePanel->setAutoFillBackground(true);
    auto* ng = new QGridLayout(namePanel);
    nameBox = new QLineEdit(namePanel);
    limitToLength(nameBox, 50, "名称");
    sequentialBox = new QCheckBox("逐级流转", namePanel);
    nameOkButton = new QPushButton("确定", namePanel);
    nameCancelButton = new QPushButton("取消", namePanel);
    ng->addWidget(new QLabel("名称", namePanel), 0, 0);
    ng->addWidget(nameBox, 0, 1, 1, 2);
    ng->addWidget(sequentialBox, 1, 1);
    ng->addWidget(nameOkButton, 2, 1);
    ng->addWidget(nameCancelButton, 2, 2);
    namePanel->resize(300, 110);
    namePanel->hide();

    closesAsDropDown(routeList, routeDropButton);
    closesAsDropDown(postTree, postDropButton);
    dropDownOf(routeList, routeBox, routeDropButton, {},
               [this] { return DropDownPlace{.height = routeList->height(), .minWidth = routeList->width()}; });
    // The result tells the drop-down helper whether there was a current item to take.
    pickFromDropDown(routeList, routeDropButton, [this] {
        QListWidgetItem* item = routeList->currentItem();
        if (item)
            routeChosen(item);
        return item != nullptr;
    });
    connect(stepsGrid, &FlexGrid::Click, this, &SavedRouteEditor::gridClicked);
    dropDownOf(postTree, postDropButton, postDropButton, {},
               [this] { return DropDownPlace{.height = postTree->height(), .minWidth = postTree->width()}; });
    connect(postTree, &OrgCheckTree::postPicked, this, &SavedRouteEditor::postPicked);
    connect(newRouteButton, &QPushButton::clicked, this, [this] { openNamePanel(false); });
    connect(renameRouteButton, &QPushButton::clicked, this, [this] { openNamePanel(true); });
    connect(deleteRouteButton, &QPushButton::clicked, this, &SavedRouteEditor::deleteRoute);
    connect(nameOkButton, &QPushButton::clicked, this, &SavedRouteEditor::confirmName);
    connect(nameCancelButton, &QPushButton::clicked, namePanel, &QWidget::hide);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::hide);
    updateActions();
}

// A DbError from either read passes to the caller, unlike in open, which reports it. Choosing 0
// fills the list without showing a route.
void SavedRouteEditor::load(Connection& c, const QList<DepartmentRow>& departments)
{
    m_conn = &c;
    postTree->fill(c, departments);
    refreshRoutes(0);
}

void SavedRouteEditor::open()
{
    // The routes as stored now: another desk may have added or deleted one.
    try {
        refreshRoutes(0);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::Description);
    }
    // The state is reset even when the read above failed. m_route has to be 0 before fillSteps,
    // which then leaves just the header row.
    m_route = 0;
    m_steps.clear();
    m_row = -1;
    routeBox->clear();
    formLabel->setText("本流转环节设定为 ");
    namePanel->hide();
    routeList->hide();
    postTree->hide();
    fillSteps();
    if (QWidget* p = parentWidget()) {
        move((p->width() - width()) / 2, (p->height() - height()) / 2);
        keepInView(this);
    }
    Keys::showPanel(this, closeButton);
}

// Brings the buttons in line with m_route and m_row, so it has to run after either changes. The
// post button also appears on the empty last row, where a picked post becomes a new step.
void SavedRouteEditor::updateActions()
{
    const bool chosen = m_route != 0;
    deleteRouteButton->setEnabled(chosen);
    renameRouteButton->setEnabled(chosen);
    postDropButton->setVisible(chosen && m_row >= 1);
    if (chosen && m_row >= 1) {
        const QRect cell = stepsGrid->cellRect(m_row, ColPost);
        postDropButton->move(cell.right() - postDropButton->width(), cell.top());
        postDropButton->raise();
    }
}

// Rebuilds routeList and m_routes together, entry for entry, because routeChosen uses the list row
// as an index into m_routes. With 0 the route on display is left alone; with an id it is shown
// anew, or the view is cleared if that id is no longer listed. Both lists are emptied before the
// query, so they stay empty if it throws.
void SavedRouteEditor::refreshRoutes(qint64 choose)
{
    if (!m_conn)
        return;
    routeList->clear();
    m_routes.clear();
    // Shared routes are everybody's and edited by nobody here.
    for (const routestore::SavedRoute& r : routestore::savedRoutes(*m_conn, gUserCode))
        if (!r.shared() && r.owner == gUserCode) {
            m_routes << r;
            routeList->addItem(r.name);
        }
    if (choose != 0)
        showRoute(choose);
}

void SavedRouteEditor::routeChosen(QListWidgetItem* item)
{
    const int i = routeList->row(item);
    if (i < 0 || i >= m_routes.size() || !m_conn)
        return;
    // A copy, because routeGone rebuilds m_routes.
    const routestore::SavedRoute chosen = m_routes[i];
    std::optional<routestore::SavedRoute> stored;
    // The list may be older than the database, so the route is looked up by id before it is shown;
    // if it has been deleted meanwhile, the user is told and the list is read again.
    try {
        stored = routestore::savedRoute(*m_conn, chosen.id);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::Description);
        return;
    }
    if (!stored) {
        routeGone(chosen.name);
        return;
    }
    showRoute(chosen.id);
}

void SavedRouteEditor::routeGone(const QString& name)
{
    MsgBox("自定义流转环节“" + name + "”已被其他用户删除，列表已刷新。", vbInformation);
    routeRemoved();
}

// Used both after the user's own deletion and when a route turns out to be gone. A failed read is
// reported, but the view is still cleared and routesChanged still sent.
void SavedRouteEditor::routeRemoved()
{
    try {
        refreshRoutes(0);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::Description);
    }
    // 0 stands for no route, so the lookup in showRoute finds nothing and takes the clearing
    // branch.
    showRoute(0);
    emit routesChanged();
}

QString SavedRouteEditor::shownName() const
{
    for (const routestore::SavedRoute& r : m_routes)
        if (r.id == m_route)
            return r.name;
    // Falls back to the displayed text when the list no longer holds the route.
    return routeBox->text();
}

// Makes m_route, the texts, m_steps and the grid agree on one route. Since it ends by selecting
// the last row, a caller that wants another row must call chooseRow afterwards.
void SavedRouteEditor::showRoute(qint64 routeId)
{
    const auto it = std::find_if(m_routes.cbegin(), m_routes.cend(), [routeId](const auto& r) { return r.id == routeId; });
    if (it == m_routes.cend() || !m_conn) {
        // A route no longer listed (deleted) is shown no more.
        m_route = 0;
        m_steps.clear();
        routeBox->clear();
        formLabel->setText("本流转环节设定为 ");
        postTree->hide();
        fillSteps();
        return;
    }
    m_route = routeId;
    routeBox->setText(it->name);
    formLabel->setText(QStringLiteral("本流转环节设定为 ") + (it->parallel ? "平行流转" : "逐级流转"));
    routeList->hide();
    postTree->hide();
    try {
        m_steps = routestore::savedSteps(*m_conn, routeId);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::Description);
        m_steps.clear();
    }
    fillSteps();
    // Row n + 1 is the empty one: with 3 steps row 4 is selected, so the next post picked is
    // appended.
    chooseRow(int(m_steps.size()) + 1);
}

// Draws the grid from m_steps alone, without touching the database. It drops the row selection, so
// callers choose a row after it, not before.
void SavedRouteEditor::fillSteps()
{
    stepsGrid->setRedraw(false);
    stepsGrid->setRows(1);
    if (m_route != 0) {
        const QPixmap up = QApplication::style()->standardIcon(QStyle::SP_ArrowUp).pixmap(16, 16);
        const QPixmap down = QApplication::style()->standardIcon(QStyle::SP_ArrowDown).pixmap(16, 16);
        const int n = int(m_steps.size());
        // One header row, n steps and the empty row: 3 steps make 5 rows, numbered 0 to 4. Grid
        // row r therefore shows m_steps[r - 1].
        stepsGrid->setRows(n + 2);
        for (int r = 1; r <= n + 1; ++r) {
            stepsGrid->setTextMatrix(r, ColNumber, QString::number(r));
            if (r <= n) {
                const routes::SavedStep& s = m_steps[r - 1].step;
                stepsGrid->setTextMatrix(r, ColDept, s.dept + QLatin1Char(' ') + s.deptName);
                stepsGrid->setTextMatrix(r, ColPost, s.post + QLatin1Char(' ') + s.postName);
                stepsGrid->setTextMatrix(r, ColHolder, s.holder);
                stepsGrid->setTextMatrix(r, ColId, QString::number(m_steps[r - 1].id));
            }
            stepsGrid->setTextMatrix(r, ColDelete, "删除");
            stepsGrid->setCellForeColor(r, ColDelete, QColor(255, 0, 0));
            stepsGrid->setCellPicture(r, ColUp, up);
            stepsGrid->setCellPicture(r, ColDown, down);
        }
    }
    stepsGrid->setRedraw(true);
    m_row = -1;
    updateActions();
}

void SavedRouteEditor::chooseRow(int row)
{
    // Row 0 is the header; it and anything past the last row count as no selection.
    m_row = row >= 1 && row < stepsGrid->Rows() ? row : -1;
    if (m_row >= 1) {
        stepsGrid->setRow(m_row);
        stepsGrid->setCol(ColDept);
    }
    updateActions();
}

// The step returns its outcome through result, while runDbStep reports whether it ran at all.
// Gone, NotOwner and ChangedElsewhere have already refreshed the view when false is returned, so
// callers show the route again only on true. Any other outcome counts as done.
bool SavedRouteEditor::change(const std::function<routestore::Saved()>& step)
{
    routestore::Saved result = routestore::Saved::Done;
    // Taken before the step runs, for the message in case the route is gone.
    const QString name = shownName();
    if (!runDbStep([&] { result = step(); }, QString(), DbErrorStyle::Description))
        return false;
    if (result == routestore::Saved::Gone) {
        routeGone(name);
        return false;
    }
    if (result == routestore::Saved::NotOwner) {
        // Someone else changed or removed the route meanwhile: show what is stored now.
        refreshRoutes(m_route);
        return false;
    }
    if (result == routestore::Saved::ChangedElsewhere) {
        MsgBox("这条流转路径刚被其他用户保存过，已重新读入，请核对后再修改。", vbInformation);
        refreshRoutes(m_route);
        return false;
    }
    return true;
}

void SavedRouteEditor::gridClicked()
{
    postTree->hide();
    const int row = stepsGrid->Row(), col = stepsGrid->Col();
    if (m_route == 0 || row < 1)
        return;
    // Set before the test for the empty row, so that clicking that row also makes it the target
    // for postPicked.
    m_row = row;
    updateActions();
    const int steps = int(m_steps.size());
    if (row > steps)
        return;   // the new-step row has nothing to delete or move
    // A copy, because change may reload m_steps through refreshRoutes while s is still referred
    // to.
    const routestore::SavedStepRow s = m_steps[row - 1];
    if (col == ColDelete) {
        if (MsgBox("确认要删除" + s.step.deptName + " " + s.step.postName, vbYesNo) != vbYes)
            return;
        if (change([&] { return routestore::deleteSavedStep(*m_conn, gUserCode, m_route, m_steps, s.id); }))
            showRoute(m_route);
    } else if ((col == ColUp && row >= 2) || (col == ColDown && row < steps)) {
        const int other = col == ColUp ? row - 1 : row + 1;
        const qint64 otherId = m_steps[other - 1].id;
        if (change([&] { return routestore::swapSavedSteps(*m_conn, gUserCode, m_route, m_steps, s.id, otherId); })) {
            showRoute(m_route);
            // The selection follows the moved step, so repeated clicks could carry on from it;
            // this must come after showRoute, which selects the empty row.
            chooseRow(other);
        }
    }
}

void SavedRouteEditor::postPicked(const PickedPost& p)
{
    if (m_route == 0 || m_row < 1)
        return;
    const routes::SavedStep step{p.deptCode, p.deptName, p.postCode, p.postName, p.holder, p.holderEnglish};
    const int row = m_row;
    bool done;
    // A row past the last step adds the post as a new step; any other row replaces the step there,
    // found by its stored id.
    if (row > m_steps.size())
        done = change([&] { return routestore::addSavedStep(*m_conn, gUserCode, m_route, step); });
    else {
        const qint64 id = m_steps[row - 1].id;
        done = change([&] { return routestore::replaceSavedStep(*m_conn, gUserCode, m_route, m_steps, id, step); });
    }
    // Focus moves before the tree is hidden, since Qt would otherwise hand it to another widget of
    // its own choice.
    if (postTree->hasFocus())
        postDropButton->setFocus(Qt::OtherFocusReason);
    postTree->hide();
    if (done)
        showRoute(m_route);
}

// Serves both creating and renaming; m_renaming remembers which for confirmName. A rename with no
// listed route shown does nothing, and a new route starts out sequential.
void SavedRouteEditor::openNamePanel(bool rename)
{
    m_renaming = rename;
    const auto it = std::find_if(m_routes.cbegin(), m_routes.cend(), [this](const auto& r) { return r.id == m_route; });
    if (rename && it == m_routes.cend())
        return;
    nameBox->setText(rename ? it->name : QString());
    // A rename starts from the route's own kind, so that only what the user changes is written.
    sequentialBox->setChecked(rename ? !it->parallel : true);
    namePanel->move(routeBox->mapTo(this, QPoint()));
    Keys::showPanel(namePanel, nameCancelButton);
    // Done after the panel is shown, so that typing goes straight into the name.
    nameBox->setFocus();
}

// Handles the outcomes itself instead of using change, because a taken or missing name must leave
// the panel open for another try. The other outcomes close it, except a failed database step,
// which leaves it as it was.
void SavedRouteEditor::confirmName()
{
    if (!m_conn)
        return;
    const QString name = nameBox->text();
    const bool parallel = !sequentialBox->isChecked();
    routestore::Saved result = routestore::Saved::Done;
    // A rename keeps this id; createSavedRoute is handed its address to fill in the new route's.
    // Either way refreshRoutes(id) at the end shows the route just stored.
    qint64 id = m_route;
    const auto shown = std::find_if(m_routes.cbegin(), m_routes.cend(), [this](const auto& r) { return r.id == m_route; });
    // Past this test shown may be dereferenced when renaming; when creating it may be the end
    // iterator and is not read.
    if (m_renaming && shown == m_routes.cend())
        return;
    const bool ran = runDbStep(
        [&] {
            result = m_renaming ? routestore::renameSavedRoute(*m_conn, gUserCode, *shown, name, parallel)
                                : routestore::createSavedRoute(*m_conn, gUserCode, name, parallel, &id);
        },
        QString(), DbErrorStyle::Description);
    if (!ran)
        return;
    if (result == routestore::Saved::Gone) {
        namePanel->hide();
        routeGone(m_renaming ? shown->name : name);
        return;
    }
    // Only ChangedElsewhere gets a message; for NotOwner the panel just closes and the stored
    // state is shown.
    if (result == routestore::Saved::ChangedElsewhere || result == routestore::Saved::NotOwner) {
        if (result == routestore::Saved::ChangedElsewhere)
            MsgBox("这条流转路径刚被其他用户保存过，已重新读入，请核对后再修改。", vbInformation);
        namePanel->hide();
        refreshRoutes(m_route);
        return;
    }
    if (result == routestore::Saved::NameTaken) {
        MsgBox(name + "已经存在，请输入其他的名称");
        // Mostly taken at another desk: both lists show the routes as stored now.
        try {
            refreshRoutes(m_route);
        } catch (const DbError& e) {
            reportDbError(e, DbErrorStyle::Description);
        }
        emit routesChanged();
        nameBox->setFocus();
        return;
    }
    if (result == routestore::Saved::NoName) {
        Refuse(nameBox, "请输入路径名称");
        return;
    }
    namePanel->hide();
    try {
        refreshRoutes(id);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::Description);
    }
    emit routesChanged();
}

void SavedRouteEditor::deleteRoute()
{
    const auto shown = std::find_if(m_routes.cbegin(), m_routes.cend(), [this](const auto& r) { return r.id == m_route; });
    if (shown == m_routes.cend() || !m_conn)
        return;
    // A copy taken before the question, so the route deleted is the one the user was asked about,
    // whatever happens to m_routes meanwhile.
    const routestore::SavedRoute read = *shown;
    if (MsgBox("确认要删除自定义流转环节“" + read.name + "”及其全部环节？", vbYesNo) != vbYes)
        return;
    // On false, change has already told the user or refreshed the view, so nothing is left to do
    // here.
    if (change([&] { return routestore::deleteSavedRoute(*m_conn, gUserCode, read); }))
        routeRemoved();
}

// The add-step panel of the route panel: a post picked from the tree (or, in a parallel route,
// every ticked post), or the steps of a saved route.
#include "app/db_errors.h"
#include "app/globals.h"
#include "documents/drop_place.h"
#include "documents/route_panel.h"
#include "documents/routes/saved_route_editor.h"
#include "platform/input_limits.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "widgets/picker_panel.h"
#include "widgets/route_board.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QVBoxLayout>

using routes::RouteStep;

// Builds the panel hidden, with two pages in a stacked layout; the saved routes page is added
// first and is therefore the one shown at the start. The other widgets of the route panel are
// touched only inside the click handlers.
void RoutePanel::buildAddPanel()
{
    addPanel = new QFrame(this);
    addPanel->setObjectName("addStepPanel");
    addPanel->setFrameShape(QFrame::Box);
    addPanel->setAutoFillBackground(true);
    addPanel->hide();
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("添加流转环节", addPanel));
    top->addStretch(1);
    savedRouteTab = new QPushButton("添加自定义的环节", addPanel);
    postTab = new QPushButton("添加指定流转环节", addPanel);
    addPanelCloseButton = new QPushButton("关闭", addPanel);
    top->addWidget(savedRouteTab);
    top->addWidget(postTab);
    top->addWidget(addPanelCloseButton);

    // Saved routes.
    savedRoutePage = new QFrame(addPanel);
    auto* sg = new QGridLayout(savedRoutePage);
    sg->addWidget(new QLabel("自定义流转环节", savedRoutePage), 0, 0, 1, 3);
    savedRouteBox = new QLineEdit(savedRoutePage);
    savedRouteBox->setReadOnly(true);
    savedRouteDropButton = new QPushButton("▼", savedRoutePage);
    savedRouteDropButton->setFixedWidth(24);
    sg->addWidget(savedRouteBox, 1, 0, 1, 2);
    sg->addWidget(savedRouteDropButton, 1, 2);
    savedRouteFormLabel = new QLabel("流转方式：逐级流转", savedRoutePage);
    sg->addWidget(savedRouteFormLabel, 2, 0, 1, 3);
    overwriteBox = new QCheckBox("采用覆盖方式添加", savedRoutePage);
    sg->addWidget(overwriteBox, 3, 0, 1, 3);
    auto* reminder = new QLabel("【提醒】如采用覆盖方式添加，将会覆盖已经设置的流转环节，否则将添加在已经设置的流转环节之后。",
                                savedRoutePage);
    reminder->setWordWrap(true);
    sg->addWidget(reminder, 4, 0, 1, 3);
    addSavedRouteButton = new QPushButton("确定", savedRoutePage);
    editSavedRoutesButton = new QPushButton("编辑", savedRoutePage);
    auto* sb = new QHBoxLayout;
    sb->addStretch(1);
    sb->addWidget(addSavedRouteButton);
    sb->addWidget(editSavedRoutesButton);
    sg->addLayout(sb, 5, 0, 1, 3);
    sg->setRowStretch(6, 1);
    // The list belongs to the route panel, not to addPanel, so it may extend past the page. It
    // does not vanish with the page or addPanel, which is why the tab and close handlers hide it
    // themselves.
    savedRouteList = new QListWidget(this);
    savedRouteList->setObjectName("savedRouteList");
    savedRouteList->resize(260, 160);
    savedRouteList->hide();

    // A post of the organisation.
    postPage = new QFrame(addPanel);
    auto* pg = new QGridLayout(postPage);
    pg->addWidget(new QLabel("指定流转环节", postPage), 0, 0, 1, 2);
    addTree = new OrgCheckTree(OrgCheckTree::Pick::Click, postPage);
    addTree->setObjectName("addStepTree");
    addDeptBox = new QLineEdit(postPage);
    addDeptBox->setReadOnly(true);
    addPostBox = new QLineEdit(postPage);
    addPostBox->setReadOnly(true);
    addPositionBox = new QLineEdit(postPage);
    dropControlChars(addPositionBox);   // the step's place, a number
    addReplyBox = new QCheckBox("需回复或需审批", postPage);
    addPostButton = new QPushButton("确定", postPage);
    pg->addWidget(new QLabel("部门", postPage), 1, 0);
    pg->addWidget(addDeptBox, 1, 1);
    pg->addWidget(new QLabel("岗位", postPage), 2, 0);
    pg->addWidget(addPostBox, 2, 1);
    pg->addWidget(new QLabel("环节", postPage), 3, 0);
    pg->addWidget(addPositionBox, 3, 1);
    pg->addWidget(addTree, 4, 0, 1, 2);
    pg->setRowStretch(4, 1);
    auto* pb = new QHBoxLayout;
    pb->addWidget(addReplyBox);
    pb->addStretch(1);
    pb->addWidget(addPostButton);
    pg->addLayout(pb, 5, 0, 1, 2);

    auto* pages = new QStackedLayout;
    pages->addWidget(savedRoutePage);
    pages->addWidget(postPage);
    auto* layout = new QVBoxLayout(addPanel);
    layout->addLayout(top);
    layout->addLayout(pages, 1);
    addPanel->resize(420, 460);

    connect(savedRouteTab, &QPushButton::clicked, this, [pages, this] {
        savedRouteList->hide();
        pages->setCurrentWidget(savedRoutePage);
    });
    // The position is filled in again on each switch, since steps may have been added from the
    // other page meanwhile.
    connect(postTab, &QPushButton::clicked, this, [pages, this] {
        savedRouteList->hide();
        pages->setCurrentWidget(postPage);
        prefillPosition();
    });
    connect(addPanelCloseButton, &QPushButton::clicked, this, [this] {
        savedRouteList->hide();
        closeBackTo(addPanel, addStepButton);
    });
    closesAsDropDown(savedRouteList, savedRouteDropButton);
    // The list's own size, 260 by 160 as set above, serves as minimum width and height of the
    // drop-down.
    dropDownOf(savedRouteList, savedRouteBox, savedRouteDropButton, {},
               [this] { return DropDownPlace{.height = savedRouteList->height(), .minWidth = savedRouteList->width()}; });
    // The handler reports whether there was a current item to take.
    pickFromDropDown(savedRouteList, savedRouteDropButton, [this] {
        QListWidgetItem* item = savedRouteList->currentItem();
        if (item)
            savedRouteChosen(item);
        return item != nullptr;
    });
    connect(addSavedRouteButton, &QPushButton::clicked, this, &RoutePanel::addSavedRoute);
    connect(editSavedRoutesButton, &QPushButton::clicked, this, [this] {
        savedRouteEditor->open();
    });
    // A click on a post only remembers it and shows its code and name; the step is added when
    // addPostButton is pressed.
    connect(addTree, &OrgCheckTree::postPicked, this, [this](const PickedPost& p) {
        m_addPick = p;
        addDeptBox->setText(p.deptCode + QLatin1Char(' ') + p.deptName);
        addPostBox->setText(p.postCode + QLatin1Char(' ') + p.postName);
    });
    connect(addPostButton, &QPushButton::clicked, this, &RoutePanel::addPickedPost);
}

void RoutePanel::openAddPanel()
{
    stepEditor->hide();
    // Right-aligned 8 pixels from the edge and 4 below the button: in a panel 1000 wide, the 420
    // wide frame starts at 572. mapTo is needed because the button may sit in a nested widget with
    // its own coordinates.
    addPanel->move(width() - addPanel->width() - 8, addStepButton->mapTo(this, QPoint()).y() + addStepButton->height() + 4);
    keepInView(addPanel);
    Keys::showPanel(addPanel, addPanelCloseButton);
    prefillPosition();
}

// Suggests the place after the last step: with three steps, 4. A parallel route shows 0, the same
// value storeRoute writes for its steps.
void RoutePanel::prefillPosition()
{
    addPositionBox->setText(m_route.sequential() ? QString::number(m_route.steps.size() + 1) : QStringLiteral("0"));
}

// Has two ways. A parallel route takes every ticked post and ignores the position box; a
// sequential one takes the single clicked post and inserts it at the typed place. Both use the one
// reply tick for whatever they add.
void RoutePanel::addPickedPost()
{
    const bool reply = addReplyBox->isChecked();
    if (!m_route.sequential()) {
        const QList<PickedPost> ticked = addTree->checkedPosts();
        for (const PickedPost& p : ticked) {
            // After the loop m_addPick holds the last ticked post, which the boxes then show.
            m_addPick = p;
            m_route.steps.append(RouteStep{p.deptCode, p.deptName, p.postCode, p.postName, p.holder, 0, reply});
        }
        if (!ticked.isEmpty()) {
            addDeptBox->setText(m_addPick.deptCode + QLatin1Char(' ') + m_addPick.deptName);
            addPostBox->setText(m_addPick.postCode + QLatin1Char(' ') + m_addPick.postName);
        }
        redraw();
        emit routeChanged();
        return;
    }
    // The department box tells whether a post is waiting: a pick always puts at least the
    // separating space into it, and a successful add clears it.
    if (addDeptBox->text().isEmpty()) {
        MsgBox("请确定流转环节的信息");
        return;
    }
    const RouteStep step{m_addPick.deptCode, m_addPick.deptName, m_addPick.postCode, m_addPick.postName,
                         m_addPick.holder, 0, reply};
    const int n = int(m_route.steps.size());
    // A position that is no whole number of at least 1 counts as the first place.
    const int position = std::max(1, int(vb::Val(addPositionBox->text())));
    // Asks only when the new step would push existing ones back: with three steps, 2 asks and 4
    // does not. On a refusal the pick and the typed position stay, so the user can correct the
    // number.
    if (n > 0 && position <= n
        && MsgBox("确定指定的流转环节其流转顺序是 " + addPositionBox->text(), vbYesNo) != vbYes)
        return;
    // The first step of an empty route goes to place 1 whatever was typed, so a 5 left in the box
    // has no effect.
    routes::insertAt(m_route, n == 0 ? 1 : position, step);
    redraw();
    addDeptBox->clear();
    addPostBox->clear();
    // The pick is dropped together with the boxes, so a second press does not add the same post
    // again, and the position moves on to the new end.
    m_addPick = {};
    addPositionBox->setText(QString::number(m_route.steps.size() + 1));
    emit routeChanged();
}

void RoutePanel::refreshSavedRoutes()
{
    if (!m_conn)
        return;
    // The route chosen before the list is read again stays chosen while it is stored.
    const qint64 chosen = m_chosenSaved >= 0 && m_chosenSaved < m_savedRoutes.size() ? m_savedRoutes[m_chosenSaved].id : 0;
    try {
        // The list widget is cleared only after this read has succeeded; on a database error the
        // old entries and the choice stay usable.
        m_savedRoutes = routestore::savedRoutes(*m_conn, gUserCode);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::Description);
        return;
    }
    savedRouteList->clear();
    // The choice is an index, which shifts when routes come or go, so it is found again by ID.
    // With IDs 4, 7, 9 and 7 chosen, the index is 1; once 4 is deleted it becomes 0. An ID of 0
    // means nothing was chosen.
    m_chosenSaved = -1;
    for (int i = 0; i < m_savedRoutes.size(); ++i) {
        savedRouteList->addItem(m_savedRoutes[i].name);
        if (m_savedRoutes[i].id == chosen && chosen != 0)
            m_chosenSaved = i;
    }
    // Nothing was chosen, or the chosen route is no longer stored, so its name must not stay in
    // the box.
    if (m_chosenSaved < 0)
        savedRouteBox->clear();
}

void RoutePanel::savedRouteChosen(QListWidgetItem* item)
{
    // The row serves as index into m_savedRoutes because refreshSavedRoutes fills the list in the
    // same order, one entry per route.
    const int i = savedRouteList->row(item);
    if (i < 0 || i >= m_savedRoutes.size())
        return;
    m_chosenSaved = i;
    savedRouteBox->setText(m_savedRoutes[i].name);
    savedRouteList->hide();
    savedRouteFormLabel->setText(m_savedRoutes[i].parallel ? "流转方式：平行流转" : "流转方式：逐级流转");
}

// Reads the steps from the database at this moment instead of relying on the list, which may be
// older than the last change at another desk.
void RoutePanel::addSavedRoute()
{
    if (m_chosenSaved < 0 || m_chosenSaved >= m_savedRoutes.size() || !m_conn) {
        MsgBox("请确定你自定义的流转环节");
        return;
    }
    QList<routes::SavedStep> steps;
    // A copy, because refreshSavedRoutes below replaces the list this entry comes from.
    const routestore::SavedRoute chosen = m_savedRoutes[m_chosenSaved];
    bool gone = false;
    try {
        // Asked separately, since a deleted route and a route without steps both yield an empty
        // step list, and the user gets a different message for each.
        gone = !routestore::savedRoute(*m_conn, chosen.id);
        for (const routestore::SavedStepRow& r : routestore::savedSteps(*m_conn, chosen.id))
            steps << r.step;
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::Description);
        return;
    }
    if (gone) {
        MsgBox("自定义流转环节“" + chosen.name + "”已被其他用户删除，列表已刷新。", vbInformation);
        refreshSavedRoutes();
        return;
    }
    if (steps.isEmpty()) {
        MsgBox("你没有设置具体的流转环节");
        return;
    }
    // The tick decides between replacing the present steps and adding behind them, as the reminder
    // on the page explains.
    routes::addSaved(m_route, steps, overwriteBox->isChecked());
    redraw();
    closeBackTo(addPanel, addStepButton);
    savedRouteList->hide();
    // Sent last, when the route is changed, the board redrawn and the panel closed, so listeners
    // meet the finished state.
    emit routeChanged();
}

/*
 * Shows a document's circulation route as cards on a board and lets the user edit it, keeping the
 * steps, form and flags in m_route. An edit changes m_route first and then calls redraw(), which
 * rebuilds the cards from it, drops the selection and has updateActions() decide which controls
 * are offered; a change of steps or form also emits routeChanged(). m_selected links the board,
 * the two buttons on the card and the step editor, so it must be valid before a step is touched
 * and is -1 after a redraw. load() has to run before department changes can look up a new head,
 * and confirmForSave() or checkForSend() before the route is written or sent.
 */
#include "documents/route_panel.h"
#include "app/db_errors.h"
#include "documents/drafts/drafter_choice.h"
#include "documents/drop_place.h"
#include "documents/routes/saved_route_editor.h"
#include "widgets/picker_panel.h"
#include "platform/input_limits.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "widgets/route_board.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

using routes::RouteStep;

namespace {

// Made for panels that lie over the others: the frame joins no layout, so its users size and move
// it, and the filled background keeps what is beneath from showing through. The explicit hide()
// keeps it closed when the parent is shown.
QFrame* floatingFrame(QWidget* parent, const QString& name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::Box);
    f->setAutoFillBackground(true);
    f->hide();
    return f;
}

// The two reply commands' captions: for a plain route, and for an approval route.
const char* const kAllReply[2] = {"全部需回复", "全部为审批环节"};
// Both arrays are indexed by the approval flag itself: false picks entry 0, true picks entry 1.
// The order of the captions therefore matters.
const char* const kNoneReply[2] = {"全部可不回复", "全部为非审批环节"};

QLineEdit* readOnlyBox(QWidget* parent)
{
    auto* b = new QLineEdit(parent);
    b->setReadOnly(true);
    return b;
}

}

RoutePanel::RoutePanel(QWidget* parent) : QFrame(parent)
{
    setObjectName("routePanel");
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    hide();

    auto* title = new QLabel("文件流转路径", this);
    lockedLabel = new QLabel("（流转路径不能修改）", this);
    lockedLabel->setStyleSheet("color: red");
    auto* formCaption = new QLabel("文件流转形式：", this);
    sequentialOption = new QRadioButton("逐级流转", this);
    parallelOption = new QRadioButton("平行流转", this);
    // An explicit group ties just these two buttons together, independent of other radio buttons
    // that share the same parent.
    auto* formGroup = new QButtonGroup(this);
    formGroup->addButton(sequentialOption);
    formGroup->addButton(parallelOption);
    sequentialOption->setChecked(true);
    allReplyButton = new QPushButton(kAllReply[0], this);
    noneReplyButton = new QPushButton(kNoneReply[0], this);
    addStepButton = new QPushButton("添加流转环节", this);
    findButton = new QPushButton("查找", this);
    closeButton = new QPushButton("返回", this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(title);
    bar->addWidget(lockedLabel);
    bar->addSpacing(20);
    bar->addWidget(formCaption);
    bar->addWidget(sequentialOption);
    bar->addWidget(parallelOption);
    bar->addStretch(1);
    // Each command as wide as the longer caption it may take (an approval route's), with a
    // character's room around it: the style's own padding leaves a caption touching its frame.
    const auto roomFor = [](QPushButton* b, const QStringList& captions) {
        int widest = 0;
        for (const QString& c : captions)
            widest = std::max(widest, b->fontMetrics().horizontalAdvance(c));
        // The minimum covers both wordings, so switching the caption later does not change it. For
        // noneReplyButton the longer caption has 8 characters; with equally wide characters that
        // gives 8 + 2 = 10 character widths, unless the style's own size hint is larger.
        b->setMinimumWidth(std::max(b->sizeHint().width(), widest + 2 * b->fontMetrics().horizontalAdvance(QStringLiteral("字"))));
    };
    roomFor(allReplyButton, {kAllReply[0], kAllReply[1]});
    roomFor(noneReplyButton, {kNoneReply[0], kNoneReply[1]});
    for (QPushButton* b : {addStepButton, findButton, closeButton})
        roomFor(b, {b->text()});
    for (QPushButton* b : {allReplyButton, noneReplyButton, addStepButton, findButton, closeButton})
        bar->addWidget(b);

    board = new RouteBoard(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(board, 1);

    // The two buttons laid on the chosen card.
    cardChangeButton = new QPushButton("修改", board->viewport());
    cardDeleteButton = new QPushButton("删除", board->viewport());
    // As children of the viewport they are moved in its coordinates, which lets updateActions()
    // use the board's strip rectangle unconverted. They stay hidden until a card is selected.
    for (QPushButton* b : {cardChangeButton, cardDeleteButton}) {
        b->setFixedSize(44, 22);
        b->hide();
    }

    buildStepEditor();
    buildFindPanel();
    buildAddPanel();
    savedRouteEditor = new SavedRouteEditor(this);
    savedRouteEditor->hide();

    connect(closeButton, &QPushButton::clicked, this, [this] {
        hide();
        // Hidden in its own right: if it only vanished along with the panel, it would come back
        // the next time the panel is shown.
        savedRouteEditor->hide();
    });
    connect(board, &RouteBoard::cardClicked, this, &RoutePanel::cardClicked);
    // Enter and Delete on a card do what its 修改 and 删除 do, where they are offered.
    connect(board, &RouteBoard::changeAsked, this, [this] {
        // updateActions() expresses what is permitted through the buttons' visibility, so the keys
        // test that instead of repeating the rule. isVisibleTo() asks for the button's own state
        // relative to the panel.
        if (cardChangeButton->isVisibleTo(this))
            openStepEditor();
    });
    connect(board, &RouteBoard::deleteAsked, this, [this] {
        if (cardDeleteButton->isVisibleTo(this))
            deleteSelectedStep();
    });
    connect(cardChangeButton, &QPushButton::clicked, this, &RoutePanel::openStepEditor);
    connect(cardDeleteButton, &QPushButton::clicked, this, &RoutePanel::deleteSelectedStep);
    // clicked, not toggled: updateActions() sets these buttons from m_route with setChecked(),
    // which does not emit clicked, so a redraw cannot lead back into formChosen().
    connect(sequentialOption, &QRadioButton::clicked, this, &RoutePanel::formChosen);
    connect(parallelOption, &QRadioButton::clicked, this, &RoutePanel::formChosen);
    connect(allReplyButton, &QPushButton::clicked, this, [this] { setAllReplies(true); });
    connect(noneReplyButton, &QPushButton::clicked, this, [this] { setAllReplies(false); });
    connect(addStepButton, &QPushButton::clicked, this, &RoutePanel::openAddPanel);
    connect(findButton, &QPushButton::clicked, this, [this] {
        placeRightAligned(findPanel, findButton, DropSide::Below);
        Keys::showPanel(findPanel, findCloseButton);
    });
    connect(savedRouteEditor, &SavedRouteEditor::routesChanged, this, &RoutePanel::refreshSavedRoutes);
    // Comes after the builders because it uses widgets they create, such as stepDeleteButton and
    // addTree.
    updateActions();
}

RoutePanel::~RoutePanel() = default;

// The editor holds a step as text in its boxes; nothing reaches m_route until applyStepEditor()
// reads the boxes back. The department and post boxes are read only, so their text keeps the form
// that the split functions there expect.
void RoutePanel::buildStepEditor()
{
    stepEditor = floatingFrame(this, "stepEditor");
    // Open, it takes the keys: Tab walks it alone, Esc closes it back to the cards.
    stepEditor->setProperty("keysScope", true);
    auto* g = new QGridLayout(stepEditor);
    g->addWidget(new QLabel("流转环节信息", stepEditor), 0, 0, 1, 3);
    stepDeptBox = readOnlyBox(stepEditor);
    stepPostBox = readOnlyBox(stepEditor);
    stepPostDropButton = new QPushButton("▼", stepEditor);
    stepPostDropButton->setFixedWidth(24);
    stepPositionBox = new QLineEdit(stepEditor);
    dropControlChars(stepPositionBox);   // the step's place, a number
    stepReplyBox = new QCheckBox("需回复或需审批", stepEditor);
    stepRecipientBox = new QCheckBox("显示为收件人", stepEditor);
    stepDeleteButton = new QPushButton("删除", stepEditor);
    stepOkButton = new QPushButton("确定", stepEditor);
    stepCloseButton = new QPushButton("返回", stepEditor);
    g->addWidget(new QLabel("部门", stepEditor), 1, 0);
    g->addWidget(stepDeptBox, 1, 1, 1, 2);
    g->addWidget(new QLabel("岗位", stepEditor), 2, 0);
    g->addWidget(stepPostBox, 2, 1);
    g->addWidget(stepPostDropButton, 2, 2);
    g->addWidget(new QLabel("环节", stepEditor), 3, 0);
    g->addWidget(stepPositionBox, 3, 1, 1, 2);
    g->addWidget(stepReplyBox, 4, 1, 1, 2);
    g->addWidget(stepRecipientBox, 5, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(stepDeleteButton);
    buttons->addWidget(stepOkButton);
    buttons->addWidget(stepCloseButton);
    g->addLayout(buttons, 6, 0, 1, 3);
    stepEditor->setFixedWidth(300);
    // Gives the frame its real size now, because openStepEditor() calculates with its width and
    // height before showing it.
    stepEditor->adjustSize();

    // A child of the panel rather than of the editor, so the editor's 300 pixel frame does not
    // clip it. Hiding the editor alone therefore leaves the tree open, which is why closeEditor
    // hides both.
    stepTree = new OrgCheckTree(OrgCheckTree::Pick::Click, this);
    stepTree->setObjectName("stepTree");
    stepTree->resize(280, 260);
    stepTree->hide();
    closesAsDropDown(stepTree, stepPostDropButton);
    dropDownOf(stepTree, stepPostBox, stepPostDropButton, {},
               [this] { return DropDownPlace{.height = stepTree->height(), .minWidth = stepTree->width()}; });
    connect(stepTree, &OrgCheckTree::postPicked, this, [this](const PickedPost& p) {
        stepDeptBox->setText(p.deptCode + QLatin1Char(' ') + p.deptName);
        stepPostBox->setText(routes::postText(p.postCode, p.postName, p.holder));
        // The focus is moved before the tree is hidden; otherwise Qt would choose the next widget
        // itself when the focused one disappears.
        if (stepTree->hasFocus())
            stepPostDropButton->setFocus(Qt::OtherFocusReason);
        stepTree->hide();
    });
    connect(stepOkButton, &QPushButton::clicked, this, &RoutePanel::applyStepEditor);
    connect(stepDeleteButton, &QPushButton::clicked, this, &RoutePanel::deleteSelectedStep);
    const auto closeEditor = [this] {
        stepTree->hide();
        closeBackTo(stepEditor, board);
    };
    connect(stepCloseButton, &QPushButton::clicked, this, closeEditor);
}

void RoutePanel::buildFindPanel()
{
    findPanel = floatingFrame(this, "findPanel");
    auto* g = new QGridLayout(findPanel);
    findDeptBox = new QLineEdit(findPanel);
    findPostBox = new QLineEdit(findPanel);
    findHolderBox = new QLineEdit(findPanel);
    for (QLineEdit* box : {findDeptBox, findPostBox, findHolderBox})
        dropControlChars(box);   // what to look for
    findOkButton = new QPushButton("确定", findPanel);
    findCloseButton = new QPushButton("返回", findPanel);
    g->addWidget(new QLabel("部门", findPanel), 0, 0);
    g->addWidget(findDeptBox, 0, 1);
    g->addWidget(new QLabel("岗位", findPanel), 1, 0);
    g->addWidget(findPostBox, 1, 1);
    g->addWidget(new QLabel("审批人", findPanel), 2, 0);
    g->addWidget(findHolderBox, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(findOkButton);
    buttons->addWidget(findCloseButton);
    g->addLayout(buttons, 3, 0, 1, 2);
    findPanel->setFixedWidth(240);
    findPanel->adjustSize();
    connect(findOkButton, &QPushButton::clicked, this, &RoutePanel::findStep);
    connect(findCloseButton, &QPushButton::clicked, findPanel, &QWidget::hide);
}

// Keeps a pointer to the connection for drafterDepartmentChosen(), so the connection must outlive
// the panel's use of it. The departments are read once and shared by both trees and the
// saved-route editor. An exception part of the way leaves the later ones unfilled.
void RoutePanel::load(Connection& c)
{
    m_conn = &c;
    const QList<DepartmentRow> departments = loadDepartments(c);
    addTree->fill(c, departments);
    stepTree->fill(c, departments);
    savedRouteEditor->load(c, departments);
    refreshSavedRoutes();
}

// The pointer serves headStep(), which asks for the current department when a kind's route is
// built; the signal covers later changes. Each call adds a connection, and the drafter must live
// as long as the panel may build routes.
void RoutePanel::followDrafter(DrafterChoice* drafter)
{
    m_drafter = drafter;
    connect(drafter, &DrafterChoice::departmentChosen, this, &RoutePanel::drafterDepartmentChosen);
}

void RoutePanel::open()
{
    addPanel->hide();
    savedRouteEditor->hide();
    // The captions are refreshed on opening; setApproval() itself redraws only the cards.
    allReplyButton->setText(kAllReply[m_route.approval]);
    noneReplyButton->setText(kNoneReply[m_route.approval]);
    Keys::showPanel(this, closeButton);
    board->setFocus(Qt::PopupFocusReason);
}

QString RoutePanel::flowType() const { return m_route.sequential() ? QStringLiteral("多级") : QStringLiteral("单级"); }

void RoutePanel::setApproval(bool approval)
{
    // Stops the round trip with a host that connects approvalChanged() to its box and the box back
    // to this method. loadKindRoute() stores the flag before it emits, so the call coming back
    // finds no difference and does not redraw.
    if (m_route.approval == approval)
        return;
    m_route.approval = approval;
    redraw();
}

// ---- the route as a whole ------------------------------------------------------------

routes::RouteStep RoutePanel::headStep(Connection& c)
{
    // Starts as a placeholder with the unknown-head post. With no drafter or no department chosen
    // it is returned silently and without a department; with a department that has no head the
    // user is told, and the placeholder post stays with the department filled in. checkHeadStep()
    // refuses either until a post is set.
    RouteStep s;
    s.deptHead = true;
    s.reply = true;
    s.post = routes::kUnknownHeadPost;
    s.postName = routes::kUnknownHeadPostName;
    if (!m_drafter || m_drafter->deptCode().isEmpty())
        return s;
    s.dept = m_drafter->deptCode();
    s.deptName = m_drafter->deptName();
    if (const auto head = routestore::departmentHead(c, s.dept)) {
        s.post = head->code;
        s.postName = head->name;
        s.holder = head->holder;
    } else {
        MsgBox("未能确定" + s.dept + " " + s.deptName + " 的部门主管");
    }
    return s;
}

// A database error does not leave early: the steps gathered so far are still numbered, drawn and
// announced. If reading the rules themselves fails, the route is empty and keeps its previous
// form, editability and approval flag.
void RoutePanel::loadKindRoute(Connection& c, const QString& kindCode)
{
    stepEditor->hide();
    m_route.steps.clear();
    m_selected = -1;
    try {
        const routestore::KindRules k = routestore::kindRules(c, kindCode);
        const bool approval = k.found && k.approval;
        // A kind without rules gives an editable route that needs no approval and keeps the form
        // already set; only a kind that was found can lock the route.
        m_route.editable = !k.found || k.editable;
        m_route.approval = approval;
        if (k.found)
            m_route.form = k.parallel ? routes::RouteForm::Parallel : routes::RouteForm::Sequential;
        emit approvalChanged(approval);
        // The head step has to come first, because checkHeadStep(), drafterDepartmentChosen() and
        // updateActions() look for it only at the front of the list.
        if (k.headStep)
            m_route.steps.append(headStep(c));
        m_route.steps.append(routestore::defaultSteps(c, kindCode));
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::Description);
    }
    routes::renumber(m_route);
    redraw();
    emit routeChanged();
}

void RoutePanel::loadDocumentRoute(Connection& c, qint64 documentId, const QString& flowType)
{
    // Anything but the one parallel value, an empty text included, counts as sequential. The form
    // is set before renumber(), since the order numbers depend on it. Editability and the approval
    // flag are left as they were.
    m_route.form = flowType == QStringLiteral("单级") ? routes::RouteForm::Parallel : routes::RouteForm::Sequential;
    m_route.steps = routestore::documentRoute(c, documentId);
    routes::renumber(m_route);
    m_selected = -1;
    stepEditor->hide();
    redraw();
    emit routeChanged();
}

void RoutePanel::clear()
{
    m_route.steps.clear();
    m_selected = -1;
    stepEditor->hide();
    redraw();
    emit routeChanged();
}

// Needs at least one step, as first() may not be called on an empty list; both callers test for
// that beforehand. A route that does not begin with a head step passes.
bool RoutePanel::checkHeadStep(const QString& drafterDept)
{
    const RouteStep& first = m_route.steps.first();
    if (!first.deptHead)
        return true;
    // Tested before the department, because a placeholder may have no department at all and would
    // otherwise be reported as belonging to another one.
    if (first.post == routes::kUnknownHeadPost) {
        MsgBox("请确定部门主管的具体岗位");
        return false;
    }
    if (first.dept != drafterDept) {
        MsgBox("流转路径中部门主管审批环节是非本部门的主管，请核对！");
        return false;
    }
    return true;
}

bool RoutePanel::confirmForSave(const QString& drafterDept)
{
    // An empty route may be saved if the user agrees, whereas checkForSend() refuses it outright.
    if (m_route.steps.isEmpty())
        return MsgBox("没有设置文件流转路径，是否继续保存？", vbYesNo) == vbYes;
    return checkHeadStep(drafterDept);
}

bool RoutePanel::checkForSend(const QString& drafterDept)
{
    if (m_route.steps.isEmpty()) {
        MsgBox("您没有确定发送对象，请定义流转路径");
        return false;
    }
    return checkHeadStep(drafterDept);
}

void RoutePanel::storeRoute(Connection& c, qint64 documentId) const { routestore::storeRoute(c, documentId, m_route); }

void RoutePanel::drafterDepartmentChosen(const QString& code, const QString& name)
{
    // Acts only when the route begins with a head step of another department and load() has
    // supplied a connection. Editability is not consulted, so the head step follows the drafter in
    // a locked route too.
    if (m_route.steps.isEmpty() || !m_route.steps.first().deptHead || m_route.steps.first().dept == code || !m_conn)
        return;
    RouteStep& first = m_route.steps.first();
    try {
        if (const auto head = routestore::departmentHead(*m_conn, code)) {
            first.post = head->code;
            first.postName = head->name;
            first.holder = head->holder;
        } else {
            MsgBox("未能确定" + code + " " + name + " 的部门主管");
            first.post = routes::kUnknownHeadPost;
            first.postName = routes::kUnknownHeadPostName;
        }
    } catch (const DbError& e) {
        // The lookup throws before any field is assigned, so the step stays as it was and no
        // change is announced.
        reportDbError(e, DbErrorStyle::Description);
        return;
    }
    first.dept = code;
    first.deptName = name;
    redraw();
    emit routeChanged();
}

// ---- the board ------------------------------------------------------------------------

void RoutePanel::redraw()
{
    // Callers that still need m_selected must use it before coming here, since it is reset to -1
    // below.
    QList<RouteCard> cards;
    const int last = int(m_route.steps.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const RouteStep& s = m_route.steps[i];
        // The last value is true for each step of a sequential route except the final one: three
        // steps give true, true, false. In a parallel route it is false throughout.
        cards << RouteCard{routes::cardText(m_route, i), s.recipient, m_route.sequential() && i < last};
    }
    board->setCards(cards);
    m_selected = -1;
    updateActions();
}

void RoutePanel::updateActions()
{
    const bool editable = m_route.editable;
    lockedLabel->setVisible(!editable);
    addStepButton->setVisible(editable);
    sequentialOption->setEnabled(editable);
    parallelOption->setEnabled(editable);
    sequentialOption->setChecked(m_route.sequential());
    parallelOption->setChecked(!m_route.sequential());
    addTree->setCheckable(!m_route.sequential());
    // A head step still without its post can always be given one, never deleted from here.
    const bool unknownHead = m_selected == 0 && m_route.steps.first().post == routes::kUnknownHeadPost;
    // In a locked route a head step without its post still gets the change button but no delete
    // button, and other cards get neither. The test for index 0 above also keeps first() from
    // being called on an empty route, where m_selected is -1.
    cardChangeButton->setVisible(m_selected >= 0 && (editable || unknownHead));
    cardDeleteButton->setVisible(m_selected >= 0 && editable);
    stepDeleteButton->setVisible(!unknownHead);
    if (m_selected >= 0) {
        // Right-aligned in the strip above the card, clear of its text.
        const QRect strip = board->buttonStrip(m_selected);
        const int top = strip.top() + (strip.height() - cardChangeButton->height()) / 2;
        // QRect::right() is left + width - 1, hence the + 1. For a strip starting at 100 and 150
        // wide, right() is 249, so the 44 wide change button goes to 250 - 44 = 206 and the delete
        // button to 206 - 44 - 2 = 160.
        cardChangeButton->move(strip.right() + 1 - cardChangeButton->width(), top);
        cardDeleteButton->move(cardChangeButton->x() - cardDeleteButton->width() - 2, top);
        cardChangeButton->raise();
        cardDeleteButton->raise();
    }
}

void RoutePanel::cardClicked(int index)
{
    // The editor is closed before the selection moves, because applyStepEditor() writes to
    // whichever step m_selected names and would put one step's texts into another.
    stepEditor->hide();
    stepTree->hide();
    findPanel->hide();
    m_selected = index;
    board->select(index);
    updateActions();
}

void RoutePanel::formChosen()
{
    const routes::RouteForm form = parallelOption->isChecked() ? routes::RouteForm::Parallel : routes::RouteForm::Sequential;
    // Clicking the option already chosen also emits clicked; returning here keeps the selection
    // and avoids announcing a change that did not happen.
    if (form == m_route.form)
        return;
    m_route.form = form;
    routes::renumber(m_route);
    redraw();
    emit routeChanged();
}

void RoutePanel::setAllReplies(bool reply)
{
    if (m_route.steps.isEmpty())
        return;
    routes::setAllReply(m_route, reply);
    redraw();
    emit routeChanged();
}

void RoutePanel::findStep()
{
    const QString dept = findDeptBox->text(), post = findPostBox->text(), holder = findHolderBox->text();
    // One filled box is enough to search; only three empty ones are refused.
    if (dept.isEmpty() && post.isEmpty() && holder.isEmpty()) {
        MsgBox("请输入查询条件");
        return;
    }
    const int i = routes::find(m_route, dept, post, holder);
    if (i < 0) {
        MsgBox("匹配环节未找到");
        return;
    }
    // The board's current cell is moved to the match first, then the match is treated like a
    // click, which closes the find panel, selects the card and places its buttons.
    board->setRow(board->rowOf(i));
    board->setCol(board->colOf(i));
    cardClicked(i);
}

// ---- one step -------------------------------------------------------------------------

void RoutePanel::openStepEditor()
{
    if (m_selected < 0 || m_selected >= m_route.steps.size())
        return;
    const RouteStep& s = m_route.steps[m_selected];
    stepDeptBox->setText(s.dept + QLatin1Char(' ') + s.deptName);
    stepPostBox->setText(routes::postText(s.post, s.postName, s.holder));
    stepReplyBox->setChecked(s.reply);
    stepRecipientBox->setChecked(s.recipient);
    // Positions are shown counting from 1, so the step at index 2 reads "3". A parallel route has
    // no order and shows 0.
    stepPositionBox->setText(m_route.sequential() ? QString::number(m_selected + 1) : QStringLiteral("0"));
    // Beside the card when it fits, else ending at the card's right; below it, else above.
    const QRect card = board->cardRect(m_selected).translated(board->viewport()->mapTo(this, QPoint()));
    // With a panel 800 wide, a card at 600 and the editor 300 wide, 600 + 300 exceeds 800, so the
    // editor starts at 600 + 151 - 300 = 451. In a small panel these fallbacks can turn negative,
    // hence keepInView() after the move.
    int left = card.left();
    if (left + stepEditor->width() > width())
        left = card.left() + 151 - stepEditor->width();
    int top = card.top() + cardChangeButton->height();
    if (top + stepEditor->height() > height())
        top = card.top() - stepEditor->height();
    stepEditor->move(left, top);
    keepInView(stepEditor);
    Keys::showPanel(stepEditor, stepCloseButton);
    stepPostDropButton->setFocus(Qt::PopupFocusReason);
}

void RoutePanel::applyStepEditor()
{
    if (m_selected < 0 || m_selected >= m_route.steps.size())
        return;
    const int n = int(m_route.steps.size());
    const int position = int(vb::Val(stepPositionBox->text()));
    // Checked before any field is written, so a refusal leaves the step unchanged and the editor
    // open. With four steps, 1 to 4 are accepted; a parallel route ignores the number.
    if (m_route.sequential() && (position < 1 || position > n)) {
        MsgBox(QStringLiteral("流转环节号只能在1 到 %1范围内，请核对流转环节号").arg(n));
        return;
    }
    // A reference into the list, valid only while the list keeps its order: the writes through it
    // come before moveTo(), and it is not used afterwards.
    RouteStep& s = m_route.steps[m_selected];
    const routes::CodeName dept = routes::splitCodeName(stepDeptBox->text());
    const routes::PostText post = routes::splitPostText(stepPostBox->text());
    // deptHead is not touched, so a head step given a concrete post remains a head step and
    // checkHeadStep() goes on to compare its department with the drafter's.
    s.dept = dept.code;
    s.deptName = dept.name;
    s.post = post.code;
    s.postName = post.name;
    s.holder = post.holder;
    s.reply = stepReplyBox->isChecked();
    routes::setRecipientStep(m_route, m_selected, stepRecipientBox->isChecked());
    // The step is named by its index from 0 and the target by its position from 1: moving the
    // first step to third place calls moveTo() with 0 and 3. From then on m_selected may name
    // another step, until redraw() clears it.
    if (m_route.sequential() && position != m_selected + 1)
        routes::moveTo(m_route, m_selected, position);
    closeBackTo(stepEditor, board);
    redraw();
    emit routeChanged();
}

// Shared by the card's button, the Delete key on the board and the editor's button, so the
// confirmation is asked whichever way is used. The names are read for the question before removal,
// after which the reference no longer holds.
void RoutePanel::deleteSelectedStep()
{
    if (m_selected < 0 || m_selected >= m_route.steps.size())
        return;
    const RouteStep& s = m_route.steps[m_selected];
    if (MsgBox("确定要删除" + s.deptName + " " + s.postName + " 这个流转环节？", vbYesNo) != vbYes)
        return;
    routes::removeAt(m_route, m_selected);
    closeBackTo(stepEditor, board);
    // redraw() is about to hide this button; handing the focus to the board first keeps the
    // keyboard on the cards.
    if (cardDeleteButton->hasFocus())
        board->setFocus(Qt::OtherFocusReason);
    redraw();
    emit routeChanged();
}

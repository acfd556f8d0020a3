/*
 * Builds the drafts window, fills its choices and switches it between a new draft and a stored
 * document. The constructor only creates and wires widgets; Form_Load fills the trees and panels
 * through gConn, and openFor then takes the opener's request and reply. m_kindKey names the chosen
 * node and m_kinds holds the kind behind it, so chooseKind, chosenKind, newDraft and the focus
 * watcher must agree on that key. m_documentId, m_number and m_read tie the window to a stored
 * document, and newDraft empties them together. Form_Unload closes the exchange by handing the
 * outcome to the reply.
 */
#include "documents/drafts/draft_window.h"

#include "app/db_errors.h"
#include "app/globals.h"
#include "documents/document_body.h"
#include "documents/drop_place.h"
#include "documents/drafts/draft_attachment_panel.h"
#include "documents/drafts/draft_header_panel.h"
#include "documents/drafts/drafter_choice.h"
#include "documents/rich_text_panel.h"
#include "documents/route_panel.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "widgets/mdi_window.h"
#include "widgets/picker_panel.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
const QString kNoNumber = QStringLiteral("文号：保存时自动获得");
const QString kCustomGroup = QStringLiteral("自定义");
const QString kCustomKind = QStringLiteral("自定义文件");

// The selectors find the frames by object name, so the constructor must go on naming them
// commandBar and bottomStrip. The button colour is fixed to black here, which is why the disabled
// state needs a gray rule of its own.
QString barStyle()
{
    return QStringLiteral("QFrame#commandBar, QFrame#bottomStrip { background: rgb(214,228,246); }"
                          "QFrame#commandBar QPushButton, QFrame#bottomStrip QPushButton"
                          " { border: none; padding: 4px 10px; color: black; }"
                          "QFrame#commandBar QPushButton:hover, QFrame#bottomStrip QPushButton:hover { color: red; }"
                          "QFrame#commandBar QPushButton:disabled { color: gray; }");
}

// Runs `back` when the view loses the focus or takes Esc: a highlight the arrows moved without a
// choice goes back to the entry chosen, as a closed drop-down shows its choice.
class HighlightBack : public QObject {
public:
    // The view is the parent, so the watcher is destroyed with it and the code that creates one
    // need not keep the pointer.
    HighlightBack(QAbstractItemView* view, std::function<void()> back) : QObject(view), m_back(std::move(back))
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The focus event is not consumed: control falls through to the final return false, and
        // the view still handles it.
        if (e->type() == QEvent::FocusOut)
            m_back();
        // Only a bare Esc counts; with a modifier held the key goes on to the view. Returning true
        // keeps the handled key from reaching the view.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape
            && static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
            m_back();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_back;
};

// The drafts window is opened by the project transactions window only, through the hand-over.
const bool kOpenerRegistered = [] {
    // The initialiser runs while the program's static objects are set up, so the hand-over has an
    // opener without any call into this file. The request is used at once, while the reply is
    // moved into the window, which keeps it until it closes.
    DraftHandover::registerOpener([](const DraftHandover::Request& request, DraftHandover::Reply reply) {
        if (DraftWindow* w = Forms::show<DraftWindow>())
            w->openFor(request, std::move(reply));
    });
    return true;
}();
}

DraftWindow::DraftWindow()
{
    setObjectName(QStringLiteral("frmXZ文件草稿箱New"));
    setWindowTitle(QStringLiteral("新建文件"));
    setStyleSheet(barStyle());

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("commandBar"));
    headingLabel = new QLabel(QStringLiteral("新文件起草"), bar);
    headingLabel->setStyleSheet(QStringLiteral("font-size: 15pt; font-weight: bold; color: rgb(0,0,128);"));
    newButton = new QPushButton(QStringLiteral("新草稿"), bar);
    saveButton = new QPushButton(QStringLiteral("保存草稿"), bar);
    sendButton = new QPushButton(QStringLiteral("发送"), bar);
    printButton = new QPushButton(QStringLiteral("打印"), bar);
    exitButton = new QPushButton(QStringLiteral("退出"), bar);
    numberLabel = new QLabel(kNoNumber, bar);
    kindCodeLabel = new QLabel(QStringLiteral("文件编号："), bar);
    auto* barRow = new QHBoxLayout(bar);
    barRow->addWidget(headingLabel);
    barRow->addSpacing(24);
    for (QPushButton* b : {newButton, saveButton, sendButton, printButton, exitButton}) {
        b->setCursor(Qt::PointingHandCursor);
        barRow->addWidget(b);
    }
    barRow->addSpacing(24);
    barRow->addWidget(numberLabel);
    barRow->addSpacing(16);
    barRow->addWidget(kindCodeLabel);
    barRow->addStretch(1);

    auto* kindPanel = new QFrame(this);
    kindPanel->setFixedWidth(210);
    kindTree = new TreeView(kindPanel);
    kindTree->setObjectName(QStringLiteral("kindTree"));
    kindTree->setHeaderHidden(true);
    auto* kindColumn = new QVBoxLayout(kindPanel);
    kindColumn->setContentsMargins(0, 0, 0, 0);
    kindColumn->addWidget(new QLabel(QStringLiteral("选择文件类型"), kindPanel));
    kindColumn->addWidget(kindTree, 1);

    auto* work = new QWidget(this);
    work->setObjectName(QStringLiteral("workArea"));
    header = new DraftHeaderPanel(work);
    body = new DocumentBody(windowHtmlBackend(), work);
    // The row's last item is the stretch, so count() - 1 puts the label just before it. The row
    // holds 12 items here (heading, five buttons, two labels, three spacings, the stretch), so the
    // label goes in at index 11, after the kind code.
    barRow->insertWidget(barRow->count() - 1, body->formatLabel);
    auto* workColumn = new QVBoxLayout(work);
    workColumn->setContentsMargins(0, 0, 0, 0);
    workColumn->addWidget(header);
    workColumn->addWidget(body, 1);
    // Neither this panel nor the recipient panel is added to a layout, so they can lie over the
    // document without pushing it aside. placeOverlays gives the route panel its place.
    routePanel = new RoutePanel(work);
    routePanel->hide();
    recipientPanel = new RecipientPanel(this);
    recipientPanel->hide();

    // The seal panel floats over the body too. A plain child widget paints no background, so
    // auto-fill keeps the document from showing through.
    sealPanel = new QFrame(work);
    sealPanel->setObjectName(QStringLiteral("sealPanel"));
    sealPanel->setFrameShape(QFrame::Box);
    sealPanel->setAutoFillBackground(true);
    sealBox = new QLineEdit(sealPanel);
    sealBox->setReadOnly(true);
    sealTree = new TreeView(sealPanel);
    sealTree->setObjectName(QStringLiteral("sealTree"));
    sealTree->setHeaderHidden(true);
    sealOkButton = new QPushButton(QStringLiteral("确定"), sealPanel);
    sealCancelButton = new QPushButton(QStringLiteral("取消"), sealPanel);
    auto* sealColumn = new QVBoxLayout(sealPanel);
    auto* sealRow = new QHBoxLayout;
    sealRow->addWidget(new QLabel(QStringLiteral("印章名称"), sealPanel));
    sealRow->addWidget(sealBox, 1);
    sealColumn->addLayout(sealRow);
    sealColumn->addWidget(sealTree, 1);
    auto* sealButtons = new QHBoxLayout;
    sealButtons->addStretch(1);
    sealButtons->addWidget(sealOkButton);
    sealButtons->addWidget(sealCancelButton);
    sealColumn->addLayout(sealButtons);
    sealPanel->resize(320, 300);
    sealPanel->hide();

    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("bottomStrip"));
    routeButton = new QPushButton(QStringLiteral("文件流转路径"), strip);
    sealButton = new QPushButton(QStringLiteral("用印设置"), strip);
    recipientButton = new QPushButton(QStringLiteral("收件人设置"), strip);
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->addStretch(1);
    for (QPushButton* b : {routeButton, sealButton, recipientButton}) {
        b->setCursor(Qt::PointingHandCursor);
        stripRow->addWidget(b);
    }

    auto* middle = new QHBoxLayout;
    middle->addWidget(kindPanel);
    middle->addWidget(work, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(bar);
    layout->addLayout(middle, 1);
    layout->addWidget(strip);

    connect(newButton, &QPushButton::clicked, this, &DraftWindow::newDraft);
    // False marks a plain save, which runs the checks and questions itself; sendDraft passes true
    // because it has already run its own.
    connect(saveButton, &QPushButton::clicked, this, [this] { saveDraft(false); });
    connect(sendButton, &QPushButton::clicked, this, &DraftWindow::sendDraft);
    connect(printButton, &QPushButton::clicked, this, &DraftWindow::printBody);
    connect(exitButton, &QPushButton::clicked, this, &Form::Unload);
    connect(kindTree, &TreeView::NodeClick, this, &DraftWindow::chooseKind);
    connect(sealTree, &TreeView::NodeClick, this, &DraftWindow::chooseSeal);
    // A kind replaces the body, the route and the kind's attachments: the arrows only move the
    // highlight, Enter chooses as a click does. The seal follows the arrows.
    connect(sealTree, &TreeView::KeyNodeChange, this, &DraftWindow::chooseSeal);
    // The key is read when the watcher fires, not when it is made, so a choice just taken is what
    // the highlight returns to. With no node under m_kindKey the highlight stays where it is.
    new HighlightBack(kindTree, [this] {
        if (QTreeWidgetItem* chosen = kindTree->node(m_kindKey); chosen && kindTree->currentItem() != chosen)
            kindTree->setCurrentItem(chosen);
    });
    // Enter on a group or an unknown key returns false before chooseKind is called, so the chosen
    // kind stays as it was.
    pickOnEnter(kindTree, [this] {
        QTreeWidgetItem* item = kindTree->currentItem();
        if (!item || item->childCount() > 0 || !m_kinds.contains(TreeView::key(item)))
            return false;
        chooseKind(item);
        return true;
    });
    pickOnEnter(sealTree, [this] {
        QTreeWidgetItem* item = sealTree->currentItem();
        chooseSeal(item);
        return item != nullptr;
    });
    // The button toggles the panel. It is placed before it is shown because no layout does so, and
    // the focus ends on the tree so the arrows pick a seal at once.
    connect(sealButton, &QPushButton::clicked, this, [this] {
        placeOverlays();
        if (sealPanel->isVisible()) {
            closeBackTo(sealPanel, sealButton);
            return;
        }
        Keys::showPanel(sealPanel, sealCancelButton);
        sealTree->setFocus(Qt::PopupFocusReason);
    });
    // Closed, the panels hand the focus back to the strip button that opened them.
    connect(sealOkButton, &QPushButton::clicked, this, [this] { closeBackTo(sealPanel, sealButton); });
    connect(sealCancelButton, &QPushButton::clicked, this, [this] { closeBackTo(sealPanel, sealButton); });
    connect(routeButton, &QPushButton::clicked, this, [this] {
        placeOverlays();
        routePanel->open();
        routePanel->raise();
    });
    // The button is the connection's context, so the lambda cannot run once the button is
    // destroyed. The visibility test leaves the focus alone when the window itself is hidden.
    connect(routePanel->closeButton, &QPushButton::clicked, routeButton, [this] {
        if (isVisible())
            routeButton->setFocus(Qt::OtherFocusReason);
    });
    connect(recipientButton, &QPushButton::clicked, this, [this] { recipientPanel->openAbove(recipientButton); });
    // The check box and the route panel follow each other. This does not loop: setChecked with the
    // value already shown emits no toggled, so an echo from the panel ends at the box.
    connect(routePanel, &RoutePanel::approvalChanged, header->approvalBox, &QCheckBox::setChecked);
    connect(header->approvalBox, &QCheckBox::toggled, routePanel, &RoutePanel::setApproval);
    routePanel->followDrafter(header->drafter);
    widgets::maximiseWhenActivated(this);
}

// The loads share one try block: the first database error is reported and the loads after it are
// skipped, but the buttons are still set. The approval box starts disabled, and chooseKind enables
// it for a custom kind.
void DraftWindow::Form_Load()
{
    header->drafterBox->setText(gUserName);
    header->draftDateBox->setText(Clock::today().toString(QStringLiteral("yyyy-MM-dd")));
    header->approvalBox->setEnabled(false);
    try {
        loadKinds();
        routePanel->load(gConn);
        recipientPanel->load(gConn);
        header->drafter->load(gConn, gUserCode, gDeptCode);
        loadSeals();
        m_english = draftstore::englishName(gConn, gUserCode);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    updateActions();
}

// Answers the opener at most once; without a pending reply there is nothing to do.
void DraftWindow::Form_Unload()
{
    if (!m_reply)
        return;
    DraftHandover::Outcome outcome;
    // The outcome stays empty unless the tag still carries the project window's mark and a number
    // exists. newDraft clears the tag, so a document written after it is not reported to the
    // opener.
    if (fromProjectWindow() && !m_number.isEmpty()) {
        outcome.documentNumber = m_number;
        outcome.sent = m_sent;
    }
    // The member is emptied before the call, so an unload set off by the reply itself finds
    // nothing to answer. The explicit nullptr is needed because a move alone need not leave the
    // source empty.
    const DraftHandover::Reply reply = std::move(m_reply);
    m_reply = nullptr;
    reply(outcome);
}

// The tag is set before the document is read, and fromProjectWindow accepts both forms: number
// A-12 gives "异常处理|A-12", no number gives the bare mark. The files are appended last because
// reopen lists the stored attachments first.
void DraftWindow::openFor(const DraftHandover::Request& request, DraftHandover::Reply reply)
{
    m_reply = std::move(reply);
    if (request.documentNumber.isEmpty()) {
        Tag = QStringLiteral("异常处理");
    } else {
        Tag = QStringLiteral("异常处理|") + request.documentNumber;
        reopen(request.documentNumber);
    }
    header->attachments->appendFiles(request.attachmentFiles, true);
}

void DraftWindow::loadKinds()
{
    kindTree->clearNodes();
    m_kinds.clear();
    const QList<draftstore::KindGroup> groups = draftstore::kindGroups(gConn);
    for (int g = 0; g < groups.size(); ++g) {
        // Group 0 gets the key "K0" and a kind with id 17 gets "17 CK". Only kinds enter m_kinds,
        // so a key that is in the tree but not in the hash is a group.
        const QString groupKey = QStringLiteral("K") + QString::number(g);
        kindTree->addNode(QString(), groupKey, groups[g].name);
        for (const draftstore::Kind& k : groups[g].kinds) {
            const QString key = QString::number(k.id) + QStringLiteral(" CK");
            kindTree->addNode(groupKey, key, k.name + '(' + k.flowType + ')');
            m_kinds.insert(key, k);
        }
    }
    if (!draftstore::customKindOffered(gConn))
        return;
    kindTree->addNode(QString(), kCustomGroup, kCustomGroup);
    kindTree->addNode(kCustomGroup, kCustomKind, kCustomKind);
    m_kinds.insert(kCustomKind, draftstore::customKind());
    kindTree->node(kCustomGroup)->setExpanded(true);
    // m_kindKey is set along with the highlight, since the chosen kind is looked up by that key
    // and not by the tree's current item.
    kindTree->selectNode(kCustomKind);
    m_kindKey = kCustomKind;
    header->kindNameLabel->setText(kCustomKind);
}

// The key "W" stands for no seal and a seal with id 5 gets "Z5". chooseSeal tests for "W", so the
// two must be changed together.
void DraftWindow::loadSeals()
{
    sealTree->clearNodes();
    sealTree->addNode(QString(), QStringLiteral("W"), QStringLiteral("无需盖章"));
    for (const draftstore::Seal& s : draftstore::sealsInUse(gConn))
        sealTree->addNode(QString(), QStringLiteral("Z") + QString::number(s.id), s.name);
}

// Null for a group or when nothing is chosen. The pointer leads into m_kinds, so it must not be
// kept across a reload of the kinds.
const draftstore::Kind* DraftWindow::chosenKind() const
{
    const auto it = m_kinds.constFind(m_kindKey);
    return it == m_kinds.constEnd() ? nullptr : &it.value();
}

// The key is stored before the node is tested, so clicking a group makes the group the choice:
// chosenKind then gives null and checkFields refuses until a kind is picked. The body and
// attachments stay untouched in that case.
void DraftWindow::chooseKind(QTreeWidgetItem* item)
{
    routePanel->hide();
    m_kindKey = TreeView::key(item);
    if (!item || item->childCount() > 0 || !m_kinds.contains(TreeView::key(item)))
        return;
    const draftstore::Kind k = m_kinds.value(TreeView::key(item));
    header->kindNameLabel->setText(item->text(0));
    try {
        QString error;
        // A custom kind asks for template 0 instead of its own id. A template error is shown, but
        // the kind's route, seal and attachments are still applied.
        if (!body->loadTemplate(gConn, k.custom ? 0 : k.id, &error))
            MsgBox(error, vbInformation);
        header->approvalBox->setEnabled(k.custom);
        routePanel->loadKindRoute(gConn, k.code);
        sealPanel->hide();
        header->attachments->listRequired(gConn, k.code);
        kindCodeLabel->setText(QStringLiteral("文件编号：") + k.code);
        sealBox->setText(k.seal);
        // Set after loadKindRoute, because a change of the box is passed on to
        // routePanel->setApproval and should meet the new kind's route.
        header->approvalBox->setChecked(k.approval);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

// "W" becomes an empty box, not its caption, because saving, the seal questions and sending all
// read an empty text as no seal.
void DraftWindow::chooseSeal(QTreeWidgetItem* item)
{
    if (!item)
        return;
    sealBox->setText(TreeView::key(item) == QStringLiteral("W") ? QString() : item->text(0));
}

// A new draft of the chosen kind: nothing of the document shown stays tied to it.
void DraftWindow::newDraft()
{
    // Without the tag the draft no longer counts as the project window's, so saving it asks the
    // seal questions again.
    Tag.clear();
    m_documentId = 0;
    m_number.clear();
    m_read.reset();
    m_storedSent = false;
    m_savedBody.clear();
    showNumber();
    showStoredTitle({});
    // reopen disables the tree for a stored document; a new draft may choose its kind again.
    kindTree->setEnabled(true);
    header->attachments->setDocument(0, false);
    // Files handed over belonged to the draft thrown away.
    header->attachments->clear();
    // Choosing the same kind again loads its template afresh and lists its required attachments,
    // so this has to follow the clearing of the attachment list.
    chooseKind(kindTree->node(m_kindKey));
    recipientPanel->clear();
    routePanel->clear();
    headingLabel->setText(QStringLiteral("新文件起草"));
    updateActions();
}

void DraftWindow::showNumber()
{
    numberLabel->setText(m_number.isEmpty() ? kNoNumber : QStringLiteral("文号：") + m_number);
}

void DraftWindow::showStoredTitle(const QString& title)
{
    // A stored document is named by its own title, a new one is not yet.
    const QString own = title.trimmed().isEmpty() ? m_number : title.trimmed();
    // A blank title with number A-7 shows "A-7"; without a number the window is named as a new
    // document, even if a title was passed.
    setWindowTitle(m_number.isEmpty() || own.isEmpty() ? QStringLiteral("新建文件") : own);
}

void DraftWindow::updateActions()
{
    // A document that went out is shown as it was sent; it is not written again.
    saveButton->setEnabled(!m_storedSent);
    sendButton->setEnabled(!m_storedSent);
}

void DraftWindow::printBody()
{
    const QString title = header->titleBox->text().trimmed();
    body->print(title.isEmpty() ? QStringLiteral("行政文件") : title);
}

// The body's geometry is relative to the work area, which is also the seal panel's parent, so its
// centre can be used unconverted. With the body's centre at x 400 and a panel 320 wide, the panel
// starts at 400 - 160 = 240.
void DraftWindow::placeOverlays()
{
    QWidget* work = header->parentWidget();
    routePanel->setGeometry(work->rect());
    const QRect b = body->geometry();
    sealPanel->move(b.center().x() - sealPanel->width() / 2, b.center().y() - sealPanel->height() / 2);
}

// The overlays are in no layout, so a new size has to place them again.
void DraftWindow::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    placeOverlays();
}

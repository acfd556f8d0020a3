// The recipient panel of a draft: the post picked from its drop-down tree.
#include "documents/drop_place.h"
#include "documents/route_panel.h"
#include "documents/route_store.h"
#include "platform/keys.h"
#include "widgets/picker_panel.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

RecipientPanel::RecipientPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName("recipientPanel");
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    // Open, it takes the window's keys: Tab walks it alone, Esc closes it.
    setProperty("keysScope", true);
    hide();
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel("收件人设置", this), 0, 0, 1, 3);
    deptBox = new QLineEdit(this);
    postBox = new QLineEdit(this);
    holderBox = new QLineEdit(this);
    // The boxes only display: showRecipient fills them, so their text always belongs to
    // m_recipient.
    for (QLineEdit* b : {deptBox, postBox, holderBox})
        b->setReadOnly(true);
    dropButton = new QPushButton("▼", this);
    dropButton->setFixedWidth(24);
    g->addWidget(new QLabel("部门", this), 1, 0);
    g->addWidget(deptBox, 1, 1);
    g->addWidget(dropButton, 1, 2);
    g->addWidget(new QLabel("岗位", this), 2, 0);
    g->addWidget(postBox, 2, 1, 1, 2);
    g->addWidget(new QLabel("姓名", this), 3, 0);
    g->addWidget(holderBox, 3, 1, 1, 2);
    okButton = new QPushButton("确定", this);
    closeButton = new QPushButton("返回", this);
    clearButton = new QPushButton("清除", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(okButton);
    buttons->addWidget(closeButton);
    buttons->addWidget(clearButton);
    g->addLayout(buttons, 4, 0, 1, 3);
    setFixedWidth(300);
    adjustSize();

    // The tree drops over the window, above the department box and ending where the box ends.
    tree = new OrgCheckTree(OrgCheckTree::Pick::Click, parent ? parent : static_cast<QWidget*>(this));
    tree->setObjectName("recipientTree");
    tree->resize(300, 280);
    tree->hide();

    // With a parent given, the tree is a child of the window and not of this panel, so it can
    // extend past the panel's frame, but hiding the panel does not hide it.
    closesAsDropDown(tree, dropButton);
    connect(dropButton, &QPushButton::clicked, this, [this] {
        if (tree->isVisible())
            tree->hide();
        else
            dropRightAligned(tree, deptBox, DropSide::Above);
    });
    // A pick takes effect at once, without waiting for a button. Focus moves to the drop button
    // before the tree is hidden, as Qt would otherwise choose the next focus widget itself.
    connect(tree, &OrgCheckTree::postPicked, this, [this](const PickedPost& p) {
        showRecipient({p.deptName, p.postCode, p.postName, p.holder, p.holderEnglish});
        if (tree->hasFocus())
            dropButton->setFocus(Qt::OtherFocusReason);
        tree->hide();
    });
    // Both 确定 and 返回 run this. It hides the tree separately and hands over m_opener, the button
    // that opened the panel.
    const auto close = [this] {
        tree->hide();
        closeBackTo(this, m_opener);
    };
    connect(okButton, &QPushButton::clicked, this, close);
    connect(closeButton, &QPushButton::clicked, this, close);
    connect(clearButton, &QPushButton::clicked, this, &RecipientPanel::clear);
}

RecipientPanel::~RecipientPanel() = default;

void RecipientPanel::load(Connection& c) { tree->load(c); }

// An empty or unknown post code leaves the recipient shown so far in place; a found one is
// announced through recipientChanged just like a pick.
void RecipientPanel::loadRecipient(Connection& c, const QString& postCode)
{
    if (postCode.isEmpty())
        return;
    if (const auto r = routestore::recipient(c, postCode))
        showRecipient(*r);
}

// An empty recipient goes the normal way, so the boxes empty and listeners are told.
void RecipientPanel::clear() { showRecipient({}); }

void RecipientPanel::showRecipient(const routes::Recipient& r)
{
    // The recipient is stored before the signal, so a slot that asks for it gets the new one.
    m_recipient = r;
    deptBox->setText(r.deptName);
    postBox->setText(r.postName);
    holderBox->setText(r.holder);
    emit recipientChanged();
}

void RecipientPanel::openAbove(QWidget* button)
{
    // Remembered for closing, even when it is null and the panel is not placed.
    m_opener = button;
    if (parentWidget() && button)
        placeRightAligned(this, button, DropSide::Above);
    Keys::showPanel(this, closeButton);
    // Focus is set last, once the panel is shown, so that the user starts at the tree's button.
    dropButton->setFocus(Qt::PopupFocusReason);
}

/*
 * Shows the accounts as a tree and hands the chosen leaf to the caller through picked. open()
 * reads the tree when needed, selects the caller's account and shows the panel; each change of
 * selection runs showSelected, which fills the two boxes, and the boxes in turn decide whether
 * choose() may pick. Building the tree is recursive: placeAccount asks placeParent for a missing
 * parent, which reads it from the database and calls placeAccount again. m_placing holds the codes
 * on that path, so that a loop of parents ends.
 */
#include "services/account_picker.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/listitems.h"
#include "platform/treeview.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

AccountBrowser::AccountBrowser(QWidget* parent) : PickerPanel(parent)
{
    setObjectName("frm财务科目浏览");
    setLineWidth(2);
    heading = new QLabel(QStringLiteral("财务科目浏览"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    accountTree = new TreeView(this);
    accountTree->setHeaderHidden(true);
    accountTree->setMinimumSize(380, 360);
    codeBox = new QLineEdit(this);
    nameBox = new QLineEdit(this);
    codeBox->setReadOnly(true);
    nameBox->setReadOnly(true);
    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("代码"), this), 0, 0);
    boxes->addWidget(codeBox, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("名称"), this), 1, 0);
    boxes->addWidget(nameBox, 1, 1);
    chooseButton = new QPushButton(QStringLiteral("选择"), this);
    exitButton = new QPushButton(QStringLiteral("退出"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(chooseButton);
    buttons->addWidget(exitButton);
    auto* top = new QVBoxLayout(this);
    top->addWidget(heading);
    top->addWidget(accountTree, 1);
    top->addLayout(boxes);
    top->addLayout(buttons);
    updateActions();

    // Clicks and keys alike: the boxes always show the selected account.
    connect(accountTree, &QTreeWidget::currentItemChanged, this, [this] { showSelected(); });
    connect(accountTree, &TreeView::NodeClick, this, [this] { showSelected(); });
    pickOnEnter(accountTree, [this] { return choose(); });
    connect(chooseButton, &QPushButton::clicked, this, [this] { choose(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { dismiss(); });
}

void AccountBrowser::open(QWidget* button, const QString& code, const QString& name, const AccountFilter& filter)
{
    if (!m_loaded || filter != m_filter) {
        m_filter = filter;
        listAccounts();
    }
    // The code and the name must both match the node, so an account renamed since the caller
    // stored it opens with nothing selected.
    QTreeWidgetItem* node = code.isEmpty() ? nullptr : nodeWithText(codeNameText(code, name));
    if (node) {
        for (QTreeWidgetItem* p = node->parent(); p; p = p->parent())
            p->setExpanded(true);
        accountTree->setCurrentItem(node);
        accountTree->scrollToItem(node);
    } else {
        accountTree->setCurrentItem(nullptr);
        accountTree->clearSelection();
    }
    // currentItemChanged stays silent when the current item is the same as before, so the boxes
    // are refreshed here in any case.
    showSelected();
    openUnder(button);
}

void AccountBrowser::listAccounts()
{
    m_loaded = true;
    m_placing.clear();
    accountTree->clearNodes();
    try {
        for (const Account& a : AccountStore::accounts(gConn, m_filter, gDeptCode, Clock::today()))
            placeAccount(a.code, a.name, a.parent);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::Description, QString(), QStringLiteral("系统提示"));
    }
}

// Returns the node of the account, adding it under its parent if it is not there yet. Calling it
// twice for one code is harmless, which the list needs because an account may already have been
// placed as an ancestor of an earlier one.
QTreeWidgetItem* AccountBrowser::placeAccount(const QString& code, const QString& name, const QString& parent)
{
    const QString key = nodeKey(code);
    if (QTreeWidgetItem* existing = accountTree->node(key))
        return existing;
    QString parentKey;
    if (!parent.isEmpty()) {
        if (accountTree->exists(nodeKey(parent))) {
            parentKey = nodeKey(parent);
        } else {
            // An account whose parent cannot be found (or whose parents loop) is still
            // offered, at the top, rather than ending the whole list there.
            const QString placed = placeParent(parent);
            if (!placed.isEmpty())
                parentKey = nodeKey(placed);
        }
        // Example: A has parent B and B has parent A. Placing A reads B, which reads A again; the
        // second visit to B stops, so A goes to the top and B under it. Back here A already exists
        // and must not be added twice.
        if (QTreeWidgetItem* existing = accountTree->node(key))
            return existing;   // placed meanwhile as someone's ancestor
    }
    return accountTree->addNode(parentKey, key, codeNameText(code, name), style()->standardIcon(QStyle::SP_FileIcon));
}

QString AccountBrowser::placeParent(const QString& code)
{
    if (accountTree->exists(nodeKey(code)))
        return code;
    // The code is already being placed further up the call chain, so its parents loop; the empty
    // result makes the caller place its account at the top.
    if (m_placing.contains(code))
        return QString();
    m_placing.insert(code);
    QString result;
    try {
        // Ancestors are shown even when ended or filtered out.
        if (const std::optional<Account> a = AccountStore::account(gConn, code)) {
            // The code as stored is returned, because placeAccount builds the node key from it and
            // the caller looks the parent up by that key.
            result = a->code;
            placeAccount(a->code, a->name, a->parent);
        }
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::Description, QString(), QString());
    }
    m_placing.remove(code);
    return result;
}

QTreeWidgetItem* AccountBrowser::nodeWithText(const QString& text) const
{
    // The key finds the node by code alone; comparing the whole text then rejects a node whose
    // name differs.
    QTreeWidgetItem* node = accountTree->node(nodeKey(codeOf(text)));
    return node && node->text(0) == text ? node : nullptr;
}

// A parent account empties both boxes, which through updateActions also turns the choose button
// off. The boxes are thus the single record of what may be picked.
void AccountBrowser::showSelected()
{
    const QTreeWidgetItem* node = accountTree->currentItem();
    // Only a leaf account is a choice.
    const bool leaf = node && node->childCount() == 0;
    codeBox->setText(leaf ? codeOf(node->text(0)) : QString());
    nameBox->setText(leaf ? nameOf(node->text(0)) : QString());
    updateActions();
}

void AccountBrowser::updateActions() { chooseButton->setEnabled(!codeBox->text().isEmpty()); }

bool AccountBrowser::choose()
{
    if (codeBox->text().isEmpty())
        return false;
    const AccountPick pick{codeBox->text(), nameBox->text()};
    // The pick is copied from the boxes beforehand, so the signal carries the account that was
    // selected before the panel closes.
    closeForPick([&] { emit picked(pick); });
    return true;
}

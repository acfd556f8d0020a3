/*
 * Keeps a table from string keys to tree items beside the tree itself, so that a node is found,
 * moved or removed by its key without a search. The item carries its key under a private role,
 * which is the way back from item to table. Nodes are entered in the table when made and attached
 * to the tree in a later step, singly or in bulk. Removal must therefore clear both places, the
 * table first, because the key is read from the item. User actions leave as signals that carry the
 * item.
 */
#include "platform/treeview.h"
#include <QKeyEvent>
#include <QHeaderView>

namespace {
constexpr int KeyRole = Qt::UserRole + 1;
constexpr int TagRole = Qt::UserRole + 2;
constexpr int PlaceholderRole = Qt::UserRole + 3;

// The node of newLeanNode: its text, key, tag, icon and mark live in members, so that neither
// the item's text list nor its list of roles is made. A change to one of them reaches the view
// (and the tree's itemChanged) as the item's own change would.
class LeanNode : public QTreeWidgetItem {
public:
    LeanNode(const QString& key, const QString& text, const QVariant& icon, const QVariant& mark)
        : m_text(text), m_key(key), m_icon(icon), m_mark(mark)
    {
    }
    // A role held in a member is answered from it, even when that member is an invalid QVariant;
    // other roles and columns fall through to the item's own lists.
    QVariant data(int column, int role) const override
    {
        if (const QVariant* v = member(column, role))
            return *v;
        return QTreeWidgetItem::data(column, role);
    }
    void setData(int column, int role, const QVariant& value) override
    {
        QVariant* v = const_cast<QVariant*>(member(column, role));
        if (!v)
            return QTreeWidgetItem::setData(column, role, value);
        // Setting an equal value ends here, so the view is not told of a change that did not
        // happen.
        if (*v == value)
            return;
        *v = value;
        changed(role);
    }

private:
    const QVariant* member(int column, int role) const
    {
        if (column != 0)
            return nullptr;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return &m_text;
        case KeyRole: return &m_key;
        case TagRole: return &m_tag;
        case Qt::DecorationRole: return &m_icon;
        case Qt::CheckStateRole: return &m_mark;
        default: return nullptr;
        }
    }
    // The item's own list of columns stays empty, so the item's way of telling (over all its
    // columns) would name none: the change is told for the node's first column.
    void changed(int role)
    {
        // A node not yet attached has no view and nobody to tell; its new value is simply kept.
        QTreeWidget* view = treeWidget();
        if (!view)
            return;
        QAbstractItemModel* model = view->model();
        const QModelIndex at = indexOf(model, this);
        if (!at.isValid())
            return;
        // Both roles read the one text member, so a change through either is a change of both.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            emit model->dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
        else
            emit model->dataChanged(at, at, {role});
    }
    // Builds the index from the top down by recursion: for the third child of the second top-level
    // node, index(1, 0) is made first and then index(2, 0) under it.
    static QModelIndex indexOf(const QAbstractItemModel* model, const QTreeWidgetItem* item)
    {
        const QTreeWidgetItem* parent = item->parent();
        if (!parent)
            return model->index(item->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)), 0);
        return model->index(parent->indexOfChild(const_cast<QTreeWidgetItem*>(item)), 0, indexOf(model, parent));
    }
    QVariant m_text, m_key, m_tag, m_icon, m_mark;
};
}

TreeView::TreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { emit NodeClick(i); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i) { emit DblClick(i); });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* i) { emit Expand(i); });
}

void TreeView::keyPressEvent(QKeyEvent* e)
{
    // Taken before the base class handles the key, which may move the current item; the comparison
    // below needs the old one.
    QTreeWidgetItem* was = currentItem();
    // A fill leaves a node current without the highlight: Enter or Space on it chooses it, as a
    // click does, rather than highlighting it unseen by the window or doing nothing.
    const bool choose = (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
                        && !(e->modifiers() & ~Qt::KeypadModifier) && was && !was->isSelected()
                        && selectionMode() != QAbstractItemView::NoSelection;
    if (choose)
        setCurrentItem(was);
    QTreeWidget::keyPressEvent(e);
    if (currentItem() && (currentItem() != was || choose))
        emit KeyNodeChange(currentItem());
}

QTreeWidgetItem* TreeView::addNode(const QString& parentKey, const QString& key, const QString& text, const QIcon& icon)
{
    QTreeWidgetItem* parent = nullptr;
    // The parent is looked up before the node is made: otherwise a missing parent would leave the
    // key taken by a node outside the tree.
    if (!parentKey.isEmpty() && !(parent = m_nodes.value(parentKey)))
        return nullptr;
    QTreeWidgetItem* item = newNode(key, text, icon);
    if (item)
        attachNodes(parent, {item});
    return item;
}

QTreeWidgetItem* TreeView::newNode(const QString& key, const QString& text, const QIcon& icon)
{
    // One look-up: a new key's slot is made empty and then filled.
    QTreeWidgetItem*& slot = m_nodes[key];
    // A filled slot means the key is in use, and its node stays untouched. The slot is a reference
    // into the table, so nothing may be inserted there until it is filled.
    if (slot)
        return nullptr;
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, KeyRole, key);
    if (!icon.isNull())
        item->setIcon(0, icon);
    slot = item;
    return item;
}

QTreeWidgetItem* TreeView::newLeanNode(const QString& key, const QString& text, const QVariant& icon, const QVariant& mark)
{
    QTreeWidgetItem*& slot = m_nodes[key];
    if (slot)
        return nullptr;
    slot = new LeanNode(key, text, icon, mark);
    return slot;
}

void TreeView::attachNodes(QTreeWidgetItem* parent, const QList<QTreeWidgetItem*>& items)
{
    if (items.isEmpty())
        return;
    if (parent)
        parent->addChildren(items);
    else
        addTopLevelItems(items);
}

QTreeWidgetItem* TreeView::node(const QString& key) const { return m_nodes.value(key); }

QString TreeView::key(const QTreeWidgetItem* item) { return item ? item->data(0, KeyRole).toString() : QString(); }

void TreeView::selectNode(const QString& key)
{
    if (QTreeWidgetItem* i = m_nodes.value(key)) {
        setCurrentItem(i);
        scrollToItem(i);
    }
}

// Takes the item and its whole subtree out of the table but deletes nothing. Without the walk, the
// children's keys would point to items deleted along with their parent.
void TreeView::forget(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i));
    m_nodes.remove(key(item));
}

void TreeView::removeNode(const QString& k)
{
    QTreeWidgetItem* item = m_nodes.value(k);
    if (!item)
        return;
    forget(item);
    delete item;
}

void TreeView::clearNodes()
{
    // A tree is mostly rebuilt at about its size: the table keeps its room.
    const qsizetype size = m_nodes.size();
    m_nodes.clear();
    m_nodes.reserve(size);
    clear();
}

void TreeView::addPlaceholder(QTreeWidgetItem* item)
{
    // Repeated calls leave a single placeholder. It has no key and is not in the table, so it does
    // not count in nodeCount().
    if (!item || hasPlaceholder(item))
        return;
    auto* p = new QTreeWidgetItem(item);
    p->setData(0, PlaceholderRole, true);
}

bool TreeView::hasPlaceholder(QTreeWidgetItem* item) const
{
    if (!item)
        return false;
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->data(0, PlaceholderRole).toBool())
            return true;
    return false;
}

void TreeView::removePlaceholder(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Backwards, because taking a child shifts the later ones down: with child 1 of 0..2 taken,
    // the old child 2 becomes 1 and has been looked at already.
    for (int i = item->childCount() - 1; i >= 0; --i)
        if (item->child(i)->data(0, PlaceholderRole).toBool())
            delete item->takeChild(i);
}

bool TreeView::moveNode(const QString& k, const QString& newParentKey)
{
    QTreeWidgetItem* item = m_nodes.value(k);
    QTreeWidgetItem* parent = newParentKey.isEmpty() ? nullptr : m_nodes.value(newParentKey);
    // An empty parent key means top level, while an unknown one is refused before anything is
    // detached.
    if (!item || (!newParentKey.isEmpty() && !parent))
        return false;
    // Refuses a move under the node itself or its own descendant, which would close a ring: moving
    // A under its grandchild C climbs C, B, A and stops at A.
    for (QTreeWidgetItem* p = parent; p; p = p->parent())
        if (p == item)
            return false;
    // The item must leave its old place first, as Qt does not add an item that still has a parent
    // or view. It then goes in last among its new siblings, and the table needs no change since
    // key and pointer stay the same.
    QTreeWidgetItem* old = item->parent();
    if (old)
        old->removeChild(item);
    else
        takeTopLevelItem(indexOfTopLevelItem(item));
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    return true;
}

void TreeView::setTag(QTreeWidgetItem* item, const QVariant& v)
{
    if (item)
        item->setData(0, TagRole, v);
}

QVariant TreeView::tag(const QTreeWidgetItem* item) { return item ? item->data(0, TagRole) : QVariant(); }

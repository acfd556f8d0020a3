#include "equipment/equipment_tree.h"
#include "platform/treeview.h"
#include <QApplication>
#include <QBrush>
#include <QSet>
#include <QStyle>

namespace equipment {

namespace {
constexpr int ImageRole = Qt::UserRole + 20;
}

QIcon nodeIcon(int image)
{
    // Taken from the style once: looking an icon up costs file reads.
    static const QIcon icons[] = {
        QApplication::style()->standardIcon(QStyle::SP_DirIcon),
        QApplication::style()->standardIcon(QStyle::SP_ComputerIcon),
        QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon),
        QApplication::style()->standardIcon(QStyle::SP_DirHomeIcon),
    };
    return icons[image >= 2 && image <= 4 ? image - 1 : 0];
}

int nodeImage(const QTreeWidgetItem* node) { return node ? node->data(0, ImageRole).toInt() : 0; }

void setNodeImage(QTreeWidgetItem* node, int image)
{
    node->setData(0, ImageRole, image);
    node->setIcon(0, nodeIcon(image));
}

QString nodeCode(const QTreeWidgetItem* node) { return TreeView::key(node).mid(1); }

bool isScrappedNode(const QTreeWidgetItem* node)
{
    return node && node->foreground(0).color() == QColor(Qt::red) && node->foreground(0).style() != Qt::NoBrush;
}

void setScrappedNode(QTreeWidgetItem* node, bool scrapped)
{
    node->setForeground(0, scrapped ? QBrush(Qt::red) : QBrush());
}

void addCategoryNodes(TreeView* tree, const QList<Category>& categories, QChar marker)
{
    if (QTreeWidgetItem* root = tree->addNode(QString(), QStringLiteral("ROOT"), QStringLiteral("类别索引")))
        setNodeImage(root, 4);
    for (const Category& c : categories) {
        const QString parent = c.parent.trimmed();
        const QString parentKey = !parent.isEmpty() && tree->exists(marker + parent) ? marker + parent : QStringLiteral("ROOT");
        if (QTreeWidgetItem* n = tree->addNode(parentKey, marker + c.code.trimmed(), c.code + QLatin1Char(' ') + c.name))
            setNodeImage(n, 1);
    }
}

const TreeEquipment* LazyEquipmentTree::piece(const QString& code) const
{
    const auto it = m_index.constFind(code);
    return it == m_index.constEnd() ? nullptr : &m_pieces[*it];
}

bool LazyEquipmentTree::isScrapped(const QString& code) const
{
    const TreeEquipment* p = piece(code);
    return p && p->scrapped;
}

QString LazyEquipmentTree::placeKey(const TreeEquipment& e) const
{
    // Under its parent piece of the same department, unless the parents run in a loop; else
    // under its category; else under the root.
    if (!e.parent.isEmpty() && m_index.contains(e.parent)) {
        QSet<QString> seen{e.code};
        const TreeEquipment* p = piece(e.parent);
        bool loop = false;
        while (p) {
            if (seen.contains(p->code)) {
                loop = true;
                break;
            }
            seen.insert(p->code);
            p = p->parent.isEmpty() ? nullptr : piece(p->parent);
        }
        if (!loop)
            return m_marker + e.parent;
    }
    const auto known = m_categoryKeys.constFind(e.category);
    if (known != m_categoryKeys.constEnd())
        return *known;
    const QString category = QStringLiteral("T") + e.category;
    return m_tree->exists(category) ? category : QStringLiteral("ROOT");
}

void LazyEquipmentTree::fill(const QList<Category>& categories, QList<TreeEquipment> pieces, bool openRoot)
{
    m_tree->clearNodes();
    m_index.clear();
    m_children.clear();
    m_categoryKeys.clear();
    addCategoryNodes(m_tree, categories, QLatin1Char('T'));
    for (const Category& c : categories)
        m_categoryKeys.insert(c.code.trimmed(), QStringLiteral("T") + c.code.trimmed());
    m_pieces = std::move(pieces);
    m_index.reserve(m_pieces.size());
    for (int i = 0; i < m_pieces.size(); ++i)
        m_index.insert(m_pieces[i].code, i);   // a code listed twice: the last row wins
    for (int i = 0; i < m_pieces.size(); ++i)
        if (m_index.value(m_pieces[i].code) == i)
            m_children[placeKey(m_pieces[i])].append(i);
    for (auto it = m_children.constBegin(); it != m_children.constEnd(); ++it)
        if (QTreeWidgetItem* n = m_tree->node(it.key()); n && !it.key().startsWith(m_marker))
            m_tree->addPlaceholder(n);
    if (QTreeWidgetItem* root = m_tree->node(QStringLiteral("ROOT"))) {
        load(root);
        root->setExpanded(openRoot);
    }
}

QTreeWidgetItem* LazyEquipmentTree::makeNode(const TreeEquipment& e, const QString& under)
{
    QTreeWidgetItem* n = m_tree->addNode(under, m_marker + e.code, e.code + QLatin1Char(' ') + e.name);
    if (!n)
        return nullptr;
    setNodeImage(n, under.startsWith(m_marker) ? 3 : 2);
    TreeView::setTag(n, e.parent);
    if (e.scrapped)
        setScrappedNode(n, true);
    if (hasParts(e.code))
        m_tree->addPlaceholder(n);
    return n;
}

void LazyEquipmentTree::load(QTreeWidgetItem* node)
{
    if (!node || !m_tree->hasPlaceholder(node))
        return;
    m_tree->removePlaceholder(node);
    const QString key = TreeView::key(node);
    for (int i : m_children.value(key))
        makeNode(m_pieces[i], key);
}

void LazyEquipmentTree::setScrapped(const QString& code, bool scrapped)
{
    const auto it = m_index.constFind(code);
    if (it == m_index.constEnd())
        return;
    m_pieces[*it].scrapped = scrapped;
    if (QTreeWidgetItem* n = m_tree->node(m_marker + code))
        setScrappedNode(n, scrapped);
}

QStringList LazyEquipmentTree::parts(const QString& code) const
{
    QStringList out;
    for (int i : m_children.value(m_marker + code)) {
        out << m_pieces[i].code;
        out << parts(m_pieces[i].code);
    }
    return out;
}

void LazyEquipmentTree::add(const TreeEquipment& e)
{
    m_pieces.append(e);
    m_index.insert(e.code, int(m_pieces.size() - 1));
    const QString under = placeKey(e);
    m_children[under].append(int(m_pieces.size() - 1));
    QTreeWidgetItem* parent = m_tree->node(under);
    if (!parent)
        return;
    // The branch's pieces become nodes now, the new one among them.
    if (m_tree->hasPlaceholder(parent))
        load(parent);
    else
        makeNode(e, under);
}

void LazyEquipmentTree::rename(const QString& code, const QString& name)
{
    const auto it = m_index.constFind(code);
    if (it != m_index.constEnd())
        m_pieces[*it].name = name;
    if (QTreeWidgetItem* n = m_tree->node(m_marker + code))
        n->setText(0, code + QLatin1Char(' ') + name);
}

void LazyEquipmentTree::remove(const QString& code)
{
    const auto it = m_index.constFind(code);
    if (it == m_index.constEnd())
        return;
    const int i = *it;
    m_children[placeKey(m_pieces[i])].removeAll(i);
    m_index.remove(code);
    m_tree->removeNode(m_marker + code);
}

}

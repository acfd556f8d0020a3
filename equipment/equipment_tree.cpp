#include "equipment/equipment_tree.h"
#include "platform/treeview.h"
#include <QApplication>
#include <QBrush>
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

void addEquipmentNodes(TreeView* tree, const QList<TreeEquipment>& equipment, QChar marker)
{
    // Nodes are added to the trees while these are out of the view: a view that watches every
    // one of a hundred thousand insertions is many times slower.
    QList<QTreeWidgetItem*> tops;
    while (tree->topLevelItemCount() > 0)
        tops << tree->takeTopLevelItem(0);
    QList<QTreeWidgetItem*> added;
    added.reserve(equipment.size());
    for (const TreeEquipment& e : equipment) {
        const QString category = QStringLiteral("T") + e.category;
        QTreeWidgetItem* n = tree->addNode(tree->exists(category) ? category : QStringLiteral("ROOT"), marker + e.code,
                                           e.code + QLatin1Char(' ') + e.name);
        if (!n)
            continue;
        setNodeImage(n, 2);
        TreeView::setTag(n, e.parent);
        if (e.scrapped)
            setScrappedNode(n, true);
        added << n;
    }
    // From the last to the first, as the register was always built; a move that would put a
    // node under itself (a loop of parents) is not made.
    for (int i = added.size() - 1; i >= 0; --i) {
        QTreeWidgetItem* n = added[i];
        const QString parent = TreeView::tag(n).toString();
        if (parent.isEmpty())
            continue;
        QTreeWidgetItem* target = tree->node(marker + parent);
        if (!target)
            continue;
        bool loop = false;
        for (QTreeWidgetItem* p = target; p; p = p->parent())
            if (p == n)
                loop = true;
        if (!loop && tree->moveNode(TreeView::key(n), marker + parent))
            setNodeImage(n, 3);
    }
    tree->addTopLevelItems(tops);
}

}

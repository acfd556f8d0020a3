#pragma once
// The category tree and the category-and-equipment tree of the equipment windows.
#include "equipment/equipment_store.h"
#include <QChar>
#include <QHash>
#include <QIcon>

class QTreeWidgetItem;
class TreeView;

namespace equipment {

// Node pictures: 1 department or category, 2 equipment, 3 sub-equipment, 4 the root.
QIcon nodeIcon(int image);
int nodeImage(const QTreeWidgetItem* node);
void setNodeImage(QTreeWidgetItem* node, int image);

// The root "ROOT" "类别索引" and one node per category: key marker + trimmed code, text
// "code name", under its parent's node; a category whose parent is missing hangs under the root.
void addCategoryNodes(TreeView* tree, const QList<Category>& categories, QChar marker);


// The code of a node: its key without the marker.
QString nodeCode(const QTreeWidgetItem* node);
bool isScrappedNode(const QTreeWidgetItem* node);
void setScrappedNode(QTreeWidgetItem* node, bool scrapped);

}

namespace equipment {

// The category-and-equipment tree of a whole department, with the pieces of a branch made into
// nodes when the branch is first opened: a department of a hundred thousand pieces opens at
// once. The pieces are kept here, so that questions about parts that are not on screen yet
// (deleting, scrapping with the parts) are answered from them.
class LazyEquipmentTree {
public:
    LazyEquipmentTree(TreeView* tree, QChar marker) : m_tree(tree), m_marker(marker) {}

    // Rebuilds the tree: the root (with the pieces that have no category node; opened when asked)
    // and the categories; every branch that holds pieces can be opened.
    void fill(const QList<Category>& categories, QList<TreeEquipment> pieces, bool openRoot = true);
    // Makes the pieces of a branch into nodes (the tree's Expand).
    void load(QTreeWidgetItem* node);

    bool isScrapped(const QString& code) const;
    void setScrapped(const QString& code, bool scrapped);
    bool hasParts(const QString& code) const { return !m_children.value(m_marker + code).isEmpty(); }
    // Every part below a piece, at every depth, each before its own parts.
    QStringList parts(const QString& code) const;
    // A piece saved in the card joins the tree under its parent piece or category.
    void add(const TreeEquipment& piece);
    void rename(const QString& code, const QString& name);
    void remove(const QString& code);

private:
    QString placeKey(const TreeEquipment& piece) const;
    QTreeWidgetItem* makeNode(const TreeEquipment& piece, const QString& under);
    const TreeEquipment* piece(const QString& code) const;
    TreeView* m_tree;
    QChar m_marker;
    QList<TreeEquipment> m_pieces;               // in the order of entry; removed ones keep their place, emptied
    QHash<QString, int> m_index;                 // code -> position in m_pieces
    QHash<QString, QList<int>> m_children;       // node key -> positions of the pieces hung there
    QHash<QString, QString> m_categoryKeys;      // category code -> its node key, or the root
};

}

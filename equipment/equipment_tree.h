#pragma once
// The category tree and the category-and-equipment tree of the equipment windows.
#include "equipment/equipment_store.h"
#include <QChar>
#include <QHash>
#include <QIcon>
#include <functional>
#include <vector>

class QTreeWidgetItem;
class TreeView;

namespace equipment {

// Node pictures: 1 department or category, 2 equipment, 3 sub-equipment, 4 the root.
QIcon nodeIcon(int image);
int nodeImage(const QTreeWidgetItem* node);
void setNodeImage(QTreeWidgetItem* node, int image);

// The root "ROOT" "类别索引" and one node per category: key marker + trimmed code, text
// "code name", under its parent's node; a category whose parent is missing hangs under the root.
// `prepare` sees each new node (the root with no category) before the tree takes it.
void addCategoryNodes(TreeView* tree, const QList<Category>& categories, QChar marker,
                      const std::function<void(QTreeWidgetItem*, const Category*)>& prepare = {});


// The code of a node: its key without the marker.
QString nodeCode(const QTreeWidgetItem* node);
bool isScrappedNode(const QTreeWidgetItem* node);
void setScrappedNode(QTreeWidgetItem* node, bool scrapped);

}

namespace equipment {

// Positions of pieces in a list by their codes, open-addressed: each slot holds a code's hash
// and its position, the codes themselves are compared in the list. A hundred thousand pieces
// take 2 MB here and no copy of a code.
class PieceIndex {
public:
    void clear();
    void reserve(int pieces);
    // The position of `code`, -1 when it is not listed.
    int find(QStringView code, const QList<TreeEquipment>& rows) const;
    // Lists rows[i] under its code; the position listed under it before, or -1.
    int put(int i, const QList<TreeEquipment>& rows);
    void remove(QStringView code, const QList<TreeEquipment>& rows);

private:
    static constexpr quint64 Empty = 0, Removed = 1;   // else (hash << 32) | (position + 2)
    qsizetype slotOf(QStringView code, size_t hash, const QList<TreeEquipment>& rows) const;
    void grow();
    std::vector<quint64> m_slots;   // a power of two of them, at most half in use
    qsizetype m_used = 0;           // slots not Empty
};

// The category-and-equipment tree of a whole department, with the pieces of a branch made into
// nodes when the branch is first opened: a department of a hundred thousand pieces opens at
// once. The pieces are kept here as they were read, so that questions about parts that are not
// on screen yet (whether deleting or scrapping must ask) are answered from them; the writes
// themselves check the register.
class LazyEquipmentTree {
public:
    LazyEquipmentTree(TreeView* tree, QChar marker) : m_tree(tree), m_marker(marker) {}

    // Rebuilds the tree: the root (with the pieces that have no category node; opened when asked)
    // and the categories; every branch that holds pieces can be opened.
    void fill(const QList<Category>& categories, QList<TreeEquipment> pieces, bool openRoot = true);
    // Empties the tree; the room its pieces took is handed back for the next read.
    QList<TreeEquipment> clear();
    // Makes the pieces of a branch into nodes (the tree's Expand).
    void load(QTreeWidgetItem* node);

    bool contains(const QString& code) const { return position(code) >= 0; }
    bool isScrapped(const QString& code) const;
    void setScrapped(const QString& code, bool scrapped);
    bool hasParts(const QString& code) const;
    // A piece saved in the card joins the tree under its parent piece or category.
    void add(const TreeEquipment& piece);
    void rename(const QString& code, const QString& name);
    void remove(const QString& code);

private:
    // Pieces hang in branches: 0 the root, then one per category, then one per piece that has
    // parts (made when first needed).
    int position(QStringView code) const { return m_index.find(code, m_rows); }
    int partsBranch(int piece);
    int branchOf(int piece, int parent);
    void addToBranch(int piece, int branch);
    QList<QTreeWidgetItem*> makeNodes(int branch, const QString& underKey);
    TreeView* m_tree;
    QChar m_marker;
    QList<TreeEquipment> m_rows;                 // in the order of entry; removed ones keep their place
    PieceIndex m_index;                          // code -> position in m_rows
    QHash<QString, int> m_categoryBranch;        // trimmed category code -> branch
    QHash<int, int> m_partsBranch;               // position of a piece -> branch of its parts
    QVector<QVector<int>> m_branches;            // branch -> positions of its pieces, in order
    QVector<int> m_branchOf;                     // position -> its branch, -1 when removed
};

}

#pragma once
// The category tree and the category-and-equipment tree of the equipment windows.
#include "equipment/equipment_store.h"
#include <QChar>
#include <QIcon>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <vector>

class DepartmentTree;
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


// A department tree whose choice replaces what the window shows: a click, Enter, Space or an arrow
// key landing on a department chooses it (`choose`). A department the user may not work on
// (`mayChoose` false for its code) is refused only when chosen by a click, Enter or Space: the
// arrows pass over it with the highlight alone, and as the tree loses the focus or takes Esc the
// highlight goes back to the department shown.
void chooseDepartmentAsReached(DepartmentTree& departments, std::function<void(QTreeWidgetItem*)> choose,
                               std::function<bool(const QString&)> mayChoose);

// The code of a node: its key without the marker.
QString nodeCode(const QTreeWidgetItem* node);
bool isScrappedNode(const QTreeWidgetItem* node);
void setScrappedNode(QTreeWidgetItem* node, bool scrapped);

}

namespace equipment {

// Positions of texts in a list, open-addressed: each slot holds a text's hash and its position,
// the texts themselves are compared in the list (`textAt(position)`). A hundred thousand pieces
// take 2 MB here and no copy of a code.
class TextIndex {
public:
    using TextAt = QStringView (*)(const void* list, int position);
    TextIndex(const void* list, TextAt textAt) : m_list(list), m_textAt(textAt) {}
    void clear();
    void reserve(int texts);
    // The position of `text`, -1 when it is not listed.
    int find(QStringView text) const;
    // Lists position i under its text; the position listed under it before, or -1.
    int put(int i);
    // Lists positions 0 to n - 1 in turn, handing each position listed before under a text to
    // `replaced`. The slots are fetched ahead: a long list's look-ups would each wait for memory.
    void putAll(int n, const std::function<void(int)>& replaced);
    void remove(QStringView text);

private:
    static constexpr quint64 Empty = 0, Removed = 1;   // else (hash << 32) | (position + 2)
    qsizetype slotOf(QStringView text, size_t hash) const;
    int put(int i, QStringView text, size_t hash);
    void grow();
    const void* m_list;
    TextAt m_textAt;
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
    // Reads pieces, handing each to the function it is given.
    using PieceReader = std::function<void(const std::function<void(const PieceTexts&)>&)>;

    LazyEquipmentTree(TreeView* tree, QChar marker);
    Q_DISABLE_COPY_MOVE(LazyEquipmentTree)

    // Rebuilds the tree: the root (with the pieces that have no category node; opened when asked)
    // and the categories; every branch that holds pieces can be opened. A read that fails
    // leaves the tree empty.
    void fill(const QList<Category>& categories, const PieceReader& read, bool openRoot = true);
    // Empties the tree; the room its pieces took is kept for the next fill.
    void clear();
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
    // A piece as read: its texts one after another in m_texts, no string of its own.
    struct Piece {
        quint32 text = 0;   // code, name, parent
        quint32 codeLength = 0, nameLength = 0, parentLength = 0;
        qint32 branch = -1;   // the branch it hangs in; -1 none (removed, or its code listed again)
        qint32 next = -1;     // the next piece of its branch
        qint32 parts = -1;    // the branch of its parts, -1 none yet
        bool scrapped = false;
    };
    // Pieces hang in branches: 0 the root, then one per category, then one per piece that has
    // parts (made when first needed). A branch's pieces are linked in their order of entry.
    struct Branch {
        qint32 first = -1, last = -1;
    };
    QStringView code(int i) const { return {m_texts.data() + m_pieces[size_t(i)].text, m_pieces[size_t(i)].codeLength}; }
    QStringView name(int i) const
    {
        const Piece& p = m_pieces[size_t(i)];
        return {m_texts.data() + p.text + p.codeLength, p.nameLength};
    }
    QStringView parentCode(int i) const
    {
        const Piece& p = m_pieces[size_t(i)];
        return {m_texts.data() + p.text + p.codeLength + p.nameLength, p.parentLength};
    }
    int position(QStringView code) const { return m_index.find(code); }
    int append(QStringView code, QStringView name, QStringView parent, bool scrapped);
    void putTexts(Piece& p, QStringView code, QStringView name, QStringView parent);
    int categoryBranch(QStringView category) const;
    int partsBranch(int piece);
    void addToBranch(int piece, int branch);
    QList<QTreeWidgetItem*> makeNodes(int branch, const QString& underKey);
    TreeView* m_tree;
    QChar m_marker;
    std::vector<char16_t> m_texts;      // the pieces' texts
    std::vector<Piece> m_pieces;        // in the order of entry; removed ones keep their place
    TextIndex m_index;                  // code -> position in m_pieces
    QStringList m_categoryCodes;        // trimmed category codes, by branch - 1
    TextIndex m_categoryIndex;          // trimmed category code -> its place in m_categoryCodes
    std::vector<Branch> m_branches;
    std::vector<int> m_parent;          // scratch of a fill: position -> its parent piece, -1 none
};

}

#include "equipment/equipment_tree.h"
#include "platform/treeview.h"
#include <QApplication>
#include <QBrush>
#include <QStyle>
#include <algorithm>
#include <utility>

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

void addCategoryNodes(TreeView* tree, const QList<Category>& categories, QChar marker,
                      const std::function<void(QTreeWidgetItem*, const Category*)>& prepare)
{
    // Built apart from the tree and added in one step: thousands of categories would otherwise
    // each be announced to the view.
    QTreeWidgetItem* root = tree->node(QStringLiteral("ROOT"));
    QTreeWidgetItem* newRoot = root ? nullptr : tree->newNode(QStringLiteral("ROOT"), QStringLiteral("类别索引"));
    if (newRoot) {
        setNodeImage(newRoot, 4);
        if (prepare)
            prepare(newRoot, nullptr);
    }
    QList<QTreeWidgetItem*> tops;
    for (const Category& c : categories) {
        QTreeWidgetItem* n = tree->newNode(marker + c.code.trimmed(), c.code + QLatin1Char(' ') + c.name);
        if (!n)
            continue;
        setNodeImage(n, 1);
        if (prepare)
            prepare(n, &c);
        const QString parent = c.parent.trimmed();
        QTreeWidgetItem* above = parent.isEmpty() ? nullptr : tree->node(marker + parent);
        if (above && above->treeWidget() != tree)
            above->addChild(n);   // a category of this list: not in the tree yet
        else if (above)
            tree->attachNodes(above, {n});
        else
            tops << n;
    }
    if (newRoot) {
        newRoot->addChildren(tops);
        tree->attachNodes(nullptr, {newRoot});
    } else {
        tree->attachNodes(root, tops);
    }
}

namespace {
// A piece code's hash: codes are short, and the library's seeded hash costs several times the
// probe it serves. Multiplied out so that the low bits (the slot) depend on every character.
size_t codeHash(QStringView code)
{
    quint64 h = 0xcbf29ce484222325ull;
    for (QChar ch : code)
        h = (h ^ ch.unicode()) * 0x100000001b3ull;
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    return size_t(h ^ (h >> 32));
}
}

void PieceIndex::clear()
{
    // The room stays: the next fill lists as many pieces again.
    std::fill(m_slots.begin(), m_slots.end(), Empty);
    m_used = 0;
}

void PieceIndex::reserve(int pieces)
{
    while (qsizetype(m_slots.size()) < 2 * qsizetype(pieces) + 2)
        grow();
}

qsizetype PieceIndex::slotOf(QStringView code, size_t hash, const QList<TreeEquipment>& rows) const
{
    // The code's slot, else the first free one on its way (a removed piece's slot is reused).
    const qsizetype mask = qsizetype(m_slots.size()) - 1;
    const quint64 tag = quint64(quint32(hash)) << 32;
    qsizetype free = -1;
    for (qsizetype at = qsizetype(hash) & mask;; at = (at + 1) & mask) {
        const quint64 s = m_slots[size_t(at)];
        if (s == Empty)
            return free >= 0 ? free : at;
        if (s == Removed) {
            if (free < 0)
                free = at;
        } else if ((s & 0xffffffff00000000ull) == tag && rows[qsizetype(s & 0xffffffffu) - 2].code == code) {
            return at;
        }
    }
}

int PieceIndex::find(QStringView code, const QList<TreeEquipment>& rows) const
{
    if (m_slots.empty())
        return -1;
    const quint64 s = m_slots[size_t(slotOf(code, codeHash(code), rows))];
    return s > Removed ? int(s & 0xffffffffu) - 2 : -1;
}

int PieceIndex::put(int i, const QList<TreeEquipment>& rows)
{
    if (2 * (m_used + 1) > qsizetype(m_slots.size()))
        grow();
    const size_t hash = codeHash(rows[i].code);
    quint64& s = m_slots[size_t(slotOf(rows[i].code, hash, rows))];
    const int before = s > Removed ? int(s & 0xffffffffu) - 2 : -1;
    if (s == Empty)
        ++m_used;
    s = (quint64(quint32(hash)) << 32) | quint64(i + 2);
    return before;
}

void PieceIndex::remove(QStringView code, const QList<TreeEquipment>& rows)
{
    if (m_slots.empty())
        return;
    quint64& s = m_slots[size_t(slotOf(code, codeHash(code), rows))];
    if (s > Removed)
        s = Removed;
}

void PieceIndex::grow()
{
    std::vector<quint64> old(qMax<size_t>(64, 2 * m_slots.size()), Empty);
    old.swap(m_slots);
    m_used = 0;
    const qsizetype mask = qsizetype(m_slots.size()) - 1;
    for (const quint64 s : old) {
        if (s <= Removed)
            continue;
        // Codes in the index differ: the first free slot on the way is the place.
        qsizetype at = qsizetype(s >> 32) & mask;
        while (m_slots[size_t(at)] != Empty)
            at = (at + 1) & mask;
        m_slots[size_t(at)] = s;
        ++m_used;
    }
}

namespace {
constexpr int BranchRole = Qt::UserRole + 21;   // the branch a node's children come from, -1 none
constexpr int PieceRole = Qt::UserRole + 22;    // a piece's position
}

bool LazyEquipmentTree::isScrapped(const QString& code) const
{
    const int i = position(code);
    return i >= 0 && m_rows[i].scrapped;
}

int LazyEquipmentTree::partsBranch(int piece)
{
    const auto it = m_partsBranch.constFind(piece);
    if (it != m_partsBranch.constEnd())
        return *it;
    m_branches.append(QVector<int>());
    const int b = int(m_branches.size() - 1);
    m_partsBranch.insert(piece, b);
    return b;
}

int LazyEquipmentTree::branchOf(int piece, int parent)
{
    if (parent >= 0)
        return partsBranch(parent);
    return m_categoryBranch.value(m_rows[piece].category, 0);
}

void LazyEquipmentTree::addToBranch(int piece, int branch)
{
    m_branches[branch].append(piece);
    m_branchOf[piece] = branch;
}

QList<TreeEquipment> LazyEquipmentTree::clear()
{
    m_tree->clearNodes();
    m_index.clear();
    m_categoryBranch.clear();
    m_partsBranch.clear();
    m_branches.clear();
    m_branchOf.clear();
    return std::exchange(m_rows, {});
}

void LazyEquipmentTree::fill(const QList<Category>& categories, QList<TreeEquipment> pieces, bool openRoot)
{
    clear();
    m_branches.resize(1);
    for (const Category& c : categories) {
        const QString code = c.code.trimmed();
        if (!m_categoryBranch.contains(code)) {
            m_categoryBranch.insert(code, int(m_branches.size()));
            m_branches.append(QVector<int>());
        }
    }
    m_rows = std::move(pieces);
    const QList<TreeEquipment>& rows = m_rows;
    const int n = int(rows.size());
    m_index.reserve(n);
    // Scratch arrays of the fill: plain vectors, read and written without sharing checks.
    // A code listed twice: the last row wins, the earlier one is left out.
    std::vector<char> listed(size_t(n), true);
    for (int i = 0; i < n; ++i)
        if (const int before = m_index.put(i, m_rows); before >= 0)
            listed[before] = false;
    // A piece hangs under its parent piece of the same department, unless the parents run in a
    // loop; else under its category; else under the root. Each chain of parents is walked once.
    constexpr char Unknown = 0, Walking = 1, Placed = 2, Loop = 3;
    std::vector<int> parent(size_t(n), -1);
    std::vector<char> state(size_t(n), Unknown);
    for (int i = 0; i < n; ++i)
        if (const QString& p = rows[i].parent; !p.isEmpty())
            parent[i] = position(p);
    std::vector<int> walk;
    for (int i = 0; i < n; ++i) {
        int j = i;
        walk.clear();
        while (j >= 0 && state[j] == Unknown) {
            state[j] = Walking;
            walk.push_back(j);
            j = parent[j];
        }
        const char result = j < 0 ? Placed : state[j] == Walking ? Loop : state[j];
        for (int k : walk)
            state[k] = result;
    }
    m_branchOf.fill(-1, n);
    int* branchOf = m_branchOf.data();
    // Each piece's branch first, then the branches filled at their final size. Pieces of one
    // category share its string (as the store reads them): its branch is looked up by text
    // once per string.
    QHash<const QChar*, int> branchByString;
    for (int i = 0; i < n; ++i) {
        if (!listed[i])
            continue;
        if (state[i] == Placed && parent[i] >= 0) {
            branchOf[i] = partsBranch(parent[i]);
            continue;
        }
        const QString& category = rows[i].category;
        auto known = branchByString.constFind(category.constData());
        if (known == branchByString.constEnd())
            known = branchByString.insert(category.constData(), m_categoryBranch.value(category, 0));
        branchOf[i] = *known;
    }
    std::vector<int> sizes(size_t(m_branches.size()), 0);
    for (int i = 0; i < n; ++i)
        if (branchOf[i] >= 0)
            ++sizes[size_t(branchOf[i])];
    for (qsizetype b = 0; b < m_branches.size(); ++b)
        m_branches[b].reserve(sizes[size_t(b)]);
    QVector<int>* branches = m_branches.data();
    for (int i = 0; i < n; ++i)
        if (branchOf[i] >= 0)
            branches[branchOf[i]].append(i);
    // The categories (and the root) know their branch and show an expander when it holds pieces
    // before they join the tree.
    addCategoryNodes(m_tree, categories, QLatin1Char('T'), [this](QTreeWidgetItem* node, const Category* c) {
        const int b = c ? m_categoryBranch.value(c->code.trimmed()) : 0;
        node->setData(0, BranchRole, b);
        if (!m_branches[b].isEmpty())
            m_tree->addPlaceholder(node);
    });
    if (QTreeWidgetItem* root = m_tree->node(QStringLiteral("ROOT"))) {
        load(root);
        root->setExpanded(openRoot);
    }
}

QList<QTreeWidgetItem*> LazyEquipmentTree::makeNodes(int branch, const QString& underKey)
{
    // Made apart from the tree with everything set, then added in one step.
    QList<QTreeWidgetItem*> made;
    made.reserve(m_branches[branch].size());
    const int image = underKey.startsWith(m_marker) ? 3 : 2;
    for (int i : m_branches[branch]) {
        const TreeEquipment& e = m_rows[i];
        QTreeWidgetItem* n = m_tree->newNode(m_marker + e.code, e.code + QLatin1Char(' ') + e.name);
        if (!n)
            continue;
        setNodeImage(n, image);
        TreeView::setTag(n, e.parent);
        n->setData(0, PieceRole, i);
        if (e.scrapped)
            setScrappedNode(n, true);
        const auto parts = m_partsBranch.constFind(i);
        if (parts != m_partsBranch.constEnd()) {
            n->setData(0, BranchRole, *parts);
            if (!m_branches[*parts].isEmpty())
                m_tree->addPlaceholder(n);
        }
        made.append(n);
    }
    return made;
}

void LazyEquipmentTree::load(QTreeWidgetItem* node)
{
    if (!node || !m_tree->hasPlaceholder(node))
        return;
    m_tree->removePlaceholder(node);
    const QVariant branch = node->data(0, BranchRole);
    if (branch.isValid())
        m_tree->attachNodes(node, makeNodes(branch.toInt(), TreeView::key(node)));
}

void LazyEquipmentTree::setScrapped(const QString& code, bool scrapped)
{
    const int i = position(code);
    if (i < 0)
        return;
    m_rows[i].scrapped = scrapped;
    if (QTreeWidgetItem* n = m_tree->node(m_marker + code))
        setScrappedNode(n, scrapped);
}

bool LazyEquipmentTree::hasParts(const QString& code) const
{
    const auto it = m_partsBranch.constFind(position(code));
    return it != m_partsBranch.constEnd() && !m_branches[*it].isEmpty();
}

void LazyEquipmentTree::add(const TreeEquipment& e)
{
    m_rows.append(e);
    const int i = int(m_rows.size() - 1);
    m_index.put(i, m_rows);
    m_branchOf.append(-1);
    // A new piece starts no loop: under its parent when that piece is known.
    const int branch = branchOf(i, e.parent.isEmpty() ? -1 : position(e.parent));
    addToBranch(i, branch);
    const QString under = branch == 0 ? QStringLiteral("ROOT")
                          : e.parent.isEmpty() || position(e.parent) < 0 ? QStringLiteral("T") + e.category
                                                                          : m_marker + e.parent;
    QTreeWidgetItem* parent = m_tree->node(under);
    if (!parent)
        return;
    // The branch's pieces become nodes now, the new one among them.
    if (parent->childCount() > 0 && !m_tree->hasPlaceholder(parent)) {
        QList<QTreeWidgetItem*> one = makeNodes(branch, under);
        // Only the new piece is missing: the others are nodes already (newNode refused them).
        m_tree->attachNodes(parent, one);
        return;
    }
    if (!parent->data(0, BranchRole).isValid())
        parent->setData(0, BranchRole, branch);
    m_tree->addPlaceholder(parent);
    load(parent);
}

void LazyEquipmentTree::rename(const QString& code, const QString& name)
{
    const int i = position(code);
    if (i >= 0)
        m_rows[i].name = name;
    if (QTreeWidgetItem* n = m_tree->node(m_marker + code))
        n->setText(0, code + QLatin1Char(' ') + name);
}

void LazyEquipmentTree::remove(const QString& code)
{
    const int i = position(code);
    if (i < 0)
        return;
    if (m_branchOf[i] >= 0)
        m_branches[m_branchOf[i]].removeAll(i);
    m_branchOf[i] = -1;
    m_index.remove(code, m_rows);
    m_tree->removeNode(m_marker + code);
}

}

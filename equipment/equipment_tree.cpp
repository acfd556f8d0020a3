#include "equipment/equipment_tree.h"
#include "app/department_tree.h"
#include "platform/treeview.h"
#include "widgets/picker_panel.h"
#include <QApplication>
#include <QKeyEvent>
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

namespace {
// Puts the highlight back on the department shown when the tree loses the focus or takes Esc.
class HighlightShown : public QObject {
public:
    explicit HighlightShown(DepartmentTree& departments) : QObject(departments.tree()), m_departments(departments)
    {
        departments.tree()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        const bool esc = e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape
                         && static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier;
        // Left by the user (Tab or the mouse), not by a window closing around it.
        const Qt::FocusReason why = e->type() == QEvent::FocusOut ? static_cast<QFocusEvent*>(e)->reason() : Qt::OtherFocusReason;
        if (esc || why == Qt::TabFocusReason || why == Qt::BacktabFocusReason || why == Qt::MouseFocusReason)
            m_departments.revert();
        // Space chooses as Enter does.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space
            && static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(m_departments.tree(), &enter);
            return true;
        }
        return esc;
    }

private:
    DepartmentTree& m_departments;
};
}

void chooseDepartmentAsReached(DepartmentTree& departments, std::function<void(QTreeWidgetItem*)> choose,
                               std::function<bool(const QString&)> mayChoose)
{
    TreeView* tree = departments.tree();
    QObject::connect(tree, &TreeView::NodeClick, tree, choose);
    // A refusal at every step would stop the arrows at each department of another's.
    QObject::connect(tree, &TreeView::KeyNodeChange, tree, [choose, mayChoose](QTreeWidgetItem* node) {
        if (mayChoose(DepartmentTree::code(node)))
            choose(node);
    });
    pickOnEnter(tree, [tree, choose] {
        QTreeWidgetItem* node = tree->currentItem();
        if (node)
            choose(node);
        return node != nullptr;
    });
    new HighlightShown(departments);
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
// A code's hash: codes are short, and the library's seeded hash costs several times the probe it
// serves. Multiplied out so that the low bits (the slot) depend on every character.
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

void TextIndex::clear()
{
    // The room stays: the next fill lists as many texts again.
    std::fill(m_slots.begin(), m_slots.end(), Empty);
    m_used = 0;
}

void TextIndex::reserve(int texts)
{
    while (qsizetype(m_slots.size()) < 2 * qsizetype(texts) + 2)
        grow();
}

qsizetype TextIndex::slotOf(QStringView text, size_t hash) const
{
    // The text's slot, else the first free one on its way (a removed text's slot is reused).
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
        } else if ((s & 0xffffffff00000000ull) == tag && m_textAt(m_list, int(s & 0xffffffffu) - 2) == text) {
            return at;
        }
    }
}

int TextIndex::find(QStringView text) const
{
    if (m_slots.empty())
        return -1;
    const quint64 s = m_slots[size_t(slotOf(text, codeHash(text)))];
    return s > Removed ? int(s & 0xffffffffu) - 2 : -1;
}

int TextIndex::put(int i)
{
    if (2 * (m_used + 1) > qsizetype(m_slots.size()))
        grow();
    const QStringView text = m_textAt(m_list, i);
    return put(i, text, codeHash(text));
}

void TextIndex::putAll(int n, const std::function<void(int)>& replaced)
{
    reserve(int(m_used) + n);
    const size_t mask = m_slots.size() - 1;
    constexpr int Ahead = 16;
    size_t hashes[Ahead];
    for (int i = 0; i < qMin(n, Ahead); ++i) {
        hashes[i] = codeHash(m_textAt(m_list, i));
        __builtin_prefetch(&m_slots[hashes[i] & mask]);
    }
    for (int i = 0; i < n; ++i) {
        const size_t hash = hashes[i % Ahead];
        if (const int next = i + Ahead; next < n) {
            hashes[next % Ahead] = codeHash(m_textAt(m_list, next));
            __builtin_prefetch(&m_slots[hashes[next % Ahead] & mask]);
        }
        if (const int before = put(i, m_textAt(m_list, i), hash); before >= 0)
            replaced(before);
    }
}

int TextIndex::put(int i, QStringView text, size_t hash)
{
    quint64& s = m_slots[size_t(slotOf(text, hash))];
    const int before = s > Removed ? int(s & 0xffffffffu) - 2 : -1;
    if (s == Empty)
        ++m_used;
    s = (quint64(quint32(hash)) << 32) | quint64(i + 2);
    return before;
}

void TextIndex::remove(QStringView text)
{
    if (m_slots.empty())
        return;
    quint64& s = m_slots[size_t(slotOf(text, codeHash(text)))];
    if (s > Removed)
        s = Removed;
}

void TextIndex::grow()
{
    std::vector<quint64> old(qMax<size_t>(64, 2 * m_slots.size()), Empty);
    old.swap(m_slots);
    m_used = 0;
    const qsizetype mask = qsizetype(m_slots.size()) - 1;
    for (const quint64 s : old) {
        if (s <= Removed)
            continue;
        // Texts in the index differ: the first free slot on the way is the place.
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

LazyEquipmentTree::LazyEquipmentTree(TreeView* tree, QChar marker)
    : m_tree(tree),
      m_marker(marker),
      m_index(this, [](const void* self, int i) { return static_cast<const LazyEquipmentTree*>(self)->code(i); }),
      m_categoryIndex(&m_categoryCodes,
                      [](const void* codes, int i) { return QStringView(static_cast<const QStringList*>(codes)->at(i)); })
{
}

bool LazyEquipmentTree::isScrapped(const QString& code) const
{
    const int i = position(code);
    return i >= 0 && m_pieces[size_t(i)].scrapped;
}

int LazyEquipmentTree::append(QStringView code, QStringView name, QStringView parent, bool scrapped)
{
    Piece p;
    p.scrapped = scrapped;
    putTexts(p, code, name, parent);
    m_pieces.push_back(p);
    return int(m_pieces.size() - 1);
}

void LazyEquipmentTree::putTexts(Piece& p, QStringView code, QStringView name, QStringView parent)
{
    p.text = quint32(m_texts.size());
    p.codeLength = quint32(code.size());
    p.nameLength = quint32(name.size());
    p.parentLength = quint32(parent.size());
    // One resize, then plain copies: the vector's range insert checks its room per text.
    m_texts.resize(m_texts.size() + size_t(code.size() + name.size() + parent.size()));
    char16_t* at = m_texts.data() + p.text;
    at = std::copy(code.utf16(), code.utf16() + code.size(), at);
    at = std::copy(name.utf16(), name.utf16() + name.size(), at);
    std::copy(parent.utf16(), parent.utf16() + parent.size(), at);
}

int LazyEquipmentTree::categoryBranch(QStringView category) const
{
    const int c = m_categoryIndex.find(category);
    return c >= 0 ? c + 1 : 0;
}

int LazyEquipmentTree::partsBranch(int piece)
{
    qint32& parts = m_pieces[size_t(piece)].parts;
    if (parts < 0) {
        parts = qint32(m_branches.size());
        m_branches.emplace_back();
    }
    return parts;
}

void LazyEquipmentTree::addToBranch(int piece, int branch)
{
    Branch& b = m_branches[size_t(branch)];
    Piece& p = m_pieces[size_t(piece)];
    p.branch = branch;
    p.next = -1;
    if (b.last >= 0)
        m_pieces[size_t(b.last)].next = piece;
    else
        b.first = piece;
    b.last = piece;
}

void LazyEquipmentTree::clear()
{
    m_tree->clearNodes();
    m_index.clear();
    m_categoryIndex.clear();
    m_categoryCodes.clear();
    // Plain vectors emptied keep their room: a refill touches no fresh pages.
    m_texts.clear();
    m_pieces.clear();
    m_branches.clear();
}

void LazyEquipmentTree::fill(const QList<Category>& categories, const PieceReader& read, bool openRoot)
{
    clear();
    m_branches.resize(1);
    for (const Category& c : categories) {
        // The same code again: the first one keeps it.
        QString code = c.code.trimmed();
        if (m_categoryIndex.find(code) >= 0)
            continue;
        m_categoryCodes.append(std::move(code));
        m_categoryIndex.put(int(m_categoryCodes.size() - 1));
    }
    m_branches.resize(size_t(m_categoryCodes.size()) + 1);
    // While reading, a piece's branch is its category's; parts move under their parents below.
    try {
        read([this](const PieceTexts& t) {
            const int i = append(t.code, t.name, t.parent, t.scrapped);
            m_pieces[size_t(i)].branch = categoryBranch(t.category);
        });
    } catch (...) {
        clear();
        throw;
    }
    const int n = int(m_pieces.size());
    // A code listed twice: the last row wins, the earlier one is left out.
    m_index.putAll(n, [this](int before) { m_pieces[size_t(before)].branch = -1; });
    // A piece hangs under its parent piece of the same department, unless the parents run in a
    // loop; else under its category; else under the root. Each chain of parents is walked once.
    constexpr char Unknown = 0, Walking = 1, Placed = 2, Loop = 3;
    m_parent.assign(size_t(n), -1);
    std::vector<char> state(size_t(n), Unknown);
    for (int i = 0; i < n; ++i)
        if (m_pieces[size_t(i)].parentLength > 0)
            m_parent[size_t(i)] = position(parentCode(i));
    std::vector<int> walk;
    for (int i = 0; i < n; ++i) {
        int j = i;
        walk.clear();
        while (j >= 0 && state[size_t(j)] == Unknown) {
            state[size_t(j)] = Walking;
            walk.push_back(j);
            j = m_parent[size_t(j)];
        }
        const char result = j < 0 ? Placed : state[size_t(j)] == Walking ? Loop : state[size_t(j)];
        for (int k : walk)
            state[size_t(k)] = result;
    }
    for (int i = 0; i < n; ++i) {
        const int branch = m_pieces[size_t(i)].branch;
        if (branch < 0)
            continue;
        const int parent = m_parent[size_t(i)];
        addToBranch(i, state[size_t(i)] == Placed && parent >= 0 ? partsBranch(parent) : branch);
    }
    // The categories (and the root) know their branch and show an expander when it holds pieces
    // before they join the tree.
    addCategoryNodes(m_tree, categories, QLatin1Char('T'), [this](QTreeWidgetItem* node, const Category* c) {
        const int b = c ? categoryBranch(c->code.trimmed()) : 0;
        node->setData(0, BranchRole, b);
        if (m_branches[size_t(b)].first >= 0)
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
    const int image = underKey.startsWith(m_marker) ? 3 : 2;
    for (int i = m_branches[size_t(branch)].first; i >= 0; i = m_pieces[size_t(i)].next) {
        const Piece& e = m_pieces[size_t(i)];
        const QStringView code = this->code(i), name = this->name(i);
        QString key(1 + code.size(), Qt::Uninitialized), text(code.size() + 1 + name.size(), Qt::Uninitialized);
        key[0] = m_marker;
        std::copy(code.begin(), code.end(), key.begin() + 1);
        std::copy(code.begin(), code.end(), text.begin());
        text[code.size()] = QLatin1Char(' ');
        std::copy(name.begin(), name.end(), text.begin() + code.size() + 1);
        QTreeWidgetItem* n = m_tree->newNode(key, text);
        if (!n)
            continue;
        setNodeImage(n, image);
        TreeView::setTag(n, parentCode(i).toString());
        n->setData(0, PieceRole, i);
        if (e.scrapped)
            setScrappedNode(n, true);
        if (e.parts >= 0) {
            n->setData(0, BranchRole, e.parts);
            if (m_branches[size_t(e.parts)].first >= 0)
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
    m_pieces[size_t(i)].scrapped = scrapped;
    if (QTreeWidgetItem* n = m_tree->node(m_marker + code))
        setScrappedNode(n, scrapped);
}

bool LazyEquipmentTree::hasParts(const QString& code) const
{
    const int i = position(code);
    return i >= 0 && m_pieces[size_t(i)].parts >= 0 && m_branches[size_t(m_pieces[size_t(i)].parts)].first >= 0;
}

void LazyEquipmentTree::add(const TreeEquipment& e)
{
    const int i = append(e.code, e.name, e.parent, e.scrapped);
    m_index.put(i);
    // A new piece starts no loop: under its parent when that piece is known.
    const int parent = e.parent.isEmpty() ? -1 : position(e.parent);
    const int branch = parent >= 0 ? partsBranch(parent) : categoryBranch(e.category);
    addToBranch(i, branch);
    const QString under = branch == 0 ? QStringLiteral("ROOT")
                          : parent < 0 ? QStringLiteral("T") + e.category
                                       : m_marker + e.parent;
    QTreeWidgetItem* above = m_tree->node(under);
    if (!above)
        return;
    // The branch's pieces become nodes now, the new one among them.
    if (above->childCount() > 0 && !m_tree->hasPlaceholder(above)) {
        QList<QTreeWidgetItem*> one = makeNodes(branch, under);
        // Only the new piece is missing: the others are nodes already (newNode refused them).
        m_tree->attachNodes(above, one);
        return;
    }
    if (!above->data(0, BranchRole).isValid())
        above->setData(0, BranchRole, branch);
    m_tree->addPlaceholder(above);
    load(above);
}

void LazyEquipmentTree::rename(const QString& code, const QString& name)
{
    if (const int i = position(code); i >= 0) {
        // The new name joins the texts with the code and parent copied beside it; the old
        // ones are left until the next fill.
        const QString parent = parentCode(i).toString();   // its room may move
        putTexts(m_pieces[size_t(i)], code, name, parent);
    }
    if (QTreeWidgetItem* n = m_tree->node(m_marker + code))
        n->setText(0, code + QLatin1Char(' ') + name);
}

void LazyEquipmentTree::remove(const QString& code)
{
    const int i = position(code);
    if (i < 0)
        return;
    if (const int b = m_pieces[size_t(i)].branch; b >= 0) {
        // Unlinked from its branch; the branch keeps the order of the others.
        Branch& branch = m_branches[size_t(b)];
        int before = -1;
        for (int j = branch.first; j >= 0 && j != i; j = m_pieces[size_t(j)].next)
            before = j;
        const int after = m_pieces[size_t(i)].next;
        (before >= 0 ? m_pieces[size_t(before)].next : branch.first) = after;
        if (branch.last == i)
            branch.last = before;
    }
    m_pieces[size_t(i)].branch = -1;
    m_pieces[size_t(i)].next = -1;
    m_index.remove(code);
    m_tree->removeNode(m_marker + code);
}

}

/*
 * Shows a tree of departments whose posts are read from the database only when a click, Enter or a
 * tick first needs them. Filling the tree keeps the connection; from then on every read of posts
 * goes through readPosts(), which hangs them under their department and tags it as done. Picking
 * turns a post node back into a PickedPost by taking its text, key and tag apart. A shared flag
 * marks the code's own changes to check marks, so that only the user's tick on a department
 * spreads downwards.
 */
#include "widgets/org_check_tree.h"
#include "app/db_errors.h"
#include "app/department_tree.h"
#include "widgets/org_lookups.h"
#include "widgets/picker_panel.h"
#include <QApplication>
#include <QPointer>
#include <QStyle>

namespace {
// The tag of a department whose posts are read. A post's tag holds its holder's English name
// instead, so the node's kind is tested before the tag is compared with this.
const QString kLoaded = QStringLiteral("OK");

// A style's icon is looked up in the icon theme each time it is asked for: the trees ask once
// per style, not once per fill or per department.
struct NodeIcons {
    // A QPointer turns null when its style is deleted, so a new style at the same address is still
    // seen as a change.
    QPointer<QStyle> style;
    QIcon department;
    QVariant post;   // as the nodes hold it
};
const NodeIcons& nodeIcons()
{
    static NodeIcons icons;
    QStyle* style = QApplication::style();
    if (icons.style != style) {
        icons.style = style;
        icons.department = style->standardIcon(QStyle::SP_DirIcon);
        const QIcon post = style->standardIcon(QStyle::SP_FileIcon);
        icons.post = post.isNull() ? QVariant() : QVariant(post);
    }
    return icons;
}

// A node's kind is the first character of its key.
QChar kindOf(const QTreeWidgetItem* item)
{
    const QString k = TreeView::key(item);
    return k.isEmpty() ? QChar() : k.front();
}
}

OrgCheckTree::OrgCheckTree(Pick pick, QWidget* parent) : TreeView(parent), m_pick(pick)
{
    connect(this, &TreeView::NodeClick, this, &OrgCheckTree::nodeClicked);
    // Enter and a double click pick a post; Enter on a department reads its posts and opens or
    // closes it.
    pickOnEnter(this, [this] { return enterOn(currentItem()); });
    connect(this, &QTreeWidget::itemChanged, this, &OrgCheckTree::itemChecked);
}

void OrgCheckTree::load(Connection& c) { fill(c, loadDepartments(c)); }

void OrgCheckTree::fill(Connection& c, const QList<DepartmentRow>& departments)
{
    m_conn = &c;
    // These are bare pointers to nodes of the previous filling, so none may outlive it.
    m_posts.clear();
    m_settingMarks = true;
    DepartmentTree tree(this);
    tree.setIcon(nodeIcons().department);
    if (m_checkable)
        tree.setMark(Qt::Unchecked);
    tree.fill(departments);
    m_settingMarks = false;
}

bool OrgCheckTree::isPost(const QTreeWidgetItem* item) { return item && kindOf(item) == u'G'; }

bool OrgCheckTree::isDepartment(const QTreeWidgetItem* item) { return item && kindOf(item) == u'$'; }

bool OrgCheckTree::postsLoaded(const QString& deptCode) const
{
    const QTreeWidgetItem* n = node(DepartmentTree::key(deptCode));
    return n && tag(n).toString() == kLoaded;
}

void OrgCheckTree::loadPosts(QTreeWidgetItem* department) { readPosts(department, Qt::Unchecked); }

void OrgCheckTree::readPosts(QTreeWidgetItem* department, Qt::CheckState mark)
{
    if (!isDepartment(department) || tag(department).toString() == kLoaded || !m_conn)
        return;
    const QString dept = DepartmentTree::code(department);
    QList<OrgLookups::Post> posts;
    // The query runs before anything in the tree changes: after a failure the department has no
    // loaded tag, and the next attempt reads again.
    try {
        posts = OrgLookups::departmentPosts(*m_conn, dept);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::Description);
        return;
    }
    // Restored rather than cleared at the end: cascade() calls this with the flag already set, and
    // clearing it would let the marks it sets next start cascades of their own.
    const bool wasSetting = m_settingMarks;
    m_settingMarks = true;
    QList<QTreeWidgetItem*> items;
    items.reserve(posts.size());
    const QVariant& icon = nodeIcons().post;
    for (const OrgLookups::Post& p : posts) {
        // A post listed twice (or already under another department) keeps its first node.
        QTreeWidgetItem* item = newLeanNode(QStringLiteral("G") + p.code,
                                            p.code + QLatin1Char(' ') + p.name + QStringLiteral(" [") + p.holder + QLatin1Char(']'),
                                            icon, m_checkable ? QVariant(mark) : QVariant());
        if (!item)
            continue;
        setTag(item, p.holderEnglish);
        items.append(item);
        m_posts.append(item);
    }
    attachNodes(department, items);
    // Set even when no post came back, so an empty department is not queried again.
    setTag(department, kLoaded);
    m_settingMarks = wasSetting;
}

// Undoes the text built in readPosts(): "12 Clerk [Li]" splits at " [" into "12 Clerk" and "Li]",
// giving the name "Clerk" and the holder "Li". The code comes from the key without its "G".
// Anything but a post gives an empty result.
PickedPost OrgCheckTree::postOf(const QTreeWidgetItem* postNode) const
{
    PickedPost p;
    if (!isPost(postNode))
        return p;
    const QString text = postNode->text(0);
    const int open = text.indexOf(QStringLiteral(" ["));
    const QString head = open < 0 ? text : text.left(open);
    const int blank = head.indexOf(QLatin1Char(' '));
    p.postCode = key(postNode).mid(1);
    p.postName = blank < 0 ? QString() : head.mid(blank + 1);
    if (open >= 0)
        p.holder = text.mid(open + 2).chopped(1);
    p.holderEnglish = tag(postNode).toString();
    if (const QTreeWidgetItem* dept = postNode->parent()) {
        p.deptCode = DepartmentTree::code(dept);
        const QString deptText = dept->text(0);
        p.deptName = deptText.mid(p.deptCode.size() + 1);
    }
    return p;
}

void OrgCheckTree::setCheckable(bool on)
{
    if (m_checkable == on)
        return;
    m_checkable = on;
    m_settingMarks = true;
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it) {
        if (on)
            (*it)->setCheckState(0, Qt::Unchecked);
        else
            (*it)->setData(0, Qt::CheckStateRole, QVariant());
    }
    m_settingMarks = false;
}

QList<PickedPost> OrgCheckTree::checkedPosts() const
{
    QList<PickedPost> out;
    if (!m_checkable)
        return out;
    // Only posts already read are in this list, so a department whose read failed adds none.
    for (const QTreeWidgetItem* p : m_posts)
        if (p->checkState(0) == Qt::Checked)
            out << postOf(p);
    return out;
}

void OrgCheckTree::nodeClicked(QTreeWidgetItem* item)
{
    if (isDepartment(item)) {
        // The first click on a department reads its posts; nothing is picked.
        if (tag(item).toString() != kLoaded) {
            loadPosts(item);
            item->setExpanded(true);
        }
        return;
    }
    if (isPost(item) && m_pick == Pick::Click && !m_checkable)
        emit postPicked(postOf(item));
}

bool OrgCheckTree::enterOn(QTreeWidgetItem* item)
{
    // Read first, so that after the false below the Enter handler finds children and can toggle
    // the branch.
    if (isDepartment(item))
        loadPosts(item);
    if (!isPost(item) || m_checkable)
        return false;
    emit postPicked(postOf(item));
    return true;
}

void OrgCheckTree::itemChecked(QTreeWidgetItem* item, int column)
{
    if (m_settingMarks || !m_checkable || column != 0 || !isDepartment(item))
        return;
    m_settingMarks = true;
    cascade(item, item->checkState(0));
    m_settingMarks = false;
}

void OrgCheckTree::cascade(QTreeWidgetItem* department, Qt::CheckState state)
{
    // Posts read now come with the mark; only nodes that had another one are changed.
    readPosts(department, state);
    for (int i = 0; i < department->childCount(); ++i) {
        QTreeWidgetItem* child = department->child(i);
        if (child->checkState(0) != state)
            child->setCheckState(0, state);
        if (isDepartment(child))
            cascade(child, state);
    }
}

#include "app/department_tree.h"
#include "platform/db.h"
#include "platform/treeview.h"
#include <QHash>
#include <QSet>
#include <QStringBuilder>
#include <QTreeWidgetItem>

QString loadDepartmentsSql(DepartmentOrder order)
{
    // A department's parent is the one named by its parent row with the latest start date.
    return QStringLiteral(
        "SELECT d.职能部门编号, d.职能部门名称, t2.上级部门编号 FROM 职能部门new d LEFT JOIN"
        " (SELECT p.职能部门编号, p.上级部门编号 FROM 上级部门new p,"
        " (SELECT 职能部门编号, MAX(起始日期) AS 设置日期 FROM 上级部门new GROUP BY 职能部门编号) t1"
        " WHERE p.职能部门编号 = t1.职能部门编号 AND p.起始日期 = t1.设置日期) t2"
        " ON d.职能部门编号 = t2.职能部门编号 WHERE d.终止日期 IS NULL ORDER BY ")
        + (order == DepartmentOrder::Code ? QStringLiteral("d.职能部门编号")
                                          : QStringLiteral("d.显示协调位置, d.职能部门编号"))
        // Two parent rows on the same latest day: the one without a parent, else the smaller code.
        + QStringLiteral(", COALESCE(t2.上级部门编号, '')");
}

QList<DepartmentRow> loadDepartments(Connection& c, DepartmentOrder order)
{
    RowCursor r = c.rows(loadDepartmentsSql(order));
    QList<DepartmentRow> rows;
    while (r.next())
        rows.append({r.text(0), r.text(1), r.text(2)});
    return rows;
}

void DepartmentTree::load(Connection& c, DepartmentOrder order) { fill(loadDepartments(c, order)); }

void DepartmentTree::fill(const QList<DepartmentRow>& rows)
{
    // A department listed twice keeps its first row.
    m_rows.clear();
    m_rows.reserve(rows.size());
    QSet<QString> seen;
    seen.reserve(rows.size());
    for (const DepartmentRow& d : rows)
        if (!seen.contains(d.code)) {
            seen.insert(d.code);
            m_rows.append(d);
        }
    // Each parent's children in list order, so that a tree of thousands is built in one pass.
    QHash<QString, QList<int>> children;
    children.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        if (!m_rows[i].parent.isEmpty())
            children[m_rows[i].parent].append(i);
    m_tree->clearNodes();
    // Codes are unique now: a row placed in the tree is marked by its position.
    std::vector<bool> placed(size_t(m_rows.size()), false);
    QList<QTreeWidgetItem*> tops;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_rows[i].parent.isEmpty())
            continue;
        placed[size_t(i)] = true;
        QTreeWidgetItem* top = newNode(m_rows[i]);
        addChildren(top, m_rows[i].code, children, placed);
        tops.append(top);
    }
    m_tree->attachNodes(nullptr, tops);
}

QTreeWidgetItem* DepartmentTree::newNode(const DepartmentRow& d)
{
    return m_tree->newLeanNode(key(d.code), d.code % QLatin1Char(' ') % d.name, m_icon, m_mark);
}

void DepartmentTree::addChildren(QTreeWidgetItem* node, const QString& parentCode,
                                 const QHash<QString, QList<int>>& children, std::vector<bool>& placed)
{
    const auto it = children.constFind(parentCode);
    if (it == children.constEnd())
        return;
    for (int i : *it) {
        // `placed` guards against a loop of parents.
        if (placed[size_t(i)])
            continue;
        placed[size_t(i)] = true;
        QTreeWidgetItem* child = newNode(m_rows[i]);
        addChildren(child, m_rows[i].code, children, placed);
        node->addChild(child);
    }
}

QString DepartmentTree::code(const QTreeWidgetItem* node)
{
    const QString k = TreeView::key(node);
    return k.startsWith(QLatin1Char('$')) ? k.mid(1) : QString();
}

bool DepartmentTree::select(const QString& code)
{
    if (!m_tree->exists(key(code)))
        return false;
    m_tree->selectNode(key(code));
    return true;
}

void DepartmentTree::revert()
{
    if (m_accepted.isEmpty() || !select(m_accepted))
        m_tree->setCurrentItem(nullptr);
}

#include "app/department_tree.h"
#include "platform/db.h"
#include "platform/treeview.h"
#include <QHash>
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
    // Each code's place in the list (one more than its index); a department listed twice keeps
    // its first row, and a later row of its code is passed over.
    const size_t n = size_t(rows.size());
    QHash<QString, int> place;
    place.reserve(rows.size());
    std::vector<bool> repeated(n, false);
    for (int i = 0; i < rows.size(); ++i) {
        int& p = place[rows[i].code];
        if (p == 0)
            p = i + 1;
        else
            repeated[size_t(i)] = true;
    }
    m_rows = rows;
    // Each department's children in list order, as a chain from its first child.
    std::vector<int> first(n, -1), last(n, -1), next(n, -1);
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].parent.isEmpty() || repeated[size_t(i)])
            continue;
        const int p = place.value(m_rows[i].parent) - 1;
        if (p < 0)
            continue;   // a parent not listed: not reachable
        if (last[size_t(p)] < 0)
            first[size_t(p)] = i;
        else
            next[size_t(last[size_t(p)])] = i;
        last[size_t(p)] = i;
    }
    m_tree->clearNodes();
    // Nodes are made from the top down, each given to its parent before it has children of its
    // own (a child handed over brings its whole branch to be walked again).
    std::vector<bool> placed(n, false);
    QList<QTreeWidgetItem*> tops;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_rows[i].parent.isEmpty() || repeated[size_t(i)])
            continue;
        placed[size_t(i)] = true;
        QTreeWidgetItem* top = newNode(m_rows[i]);
        addChildren(top, i, first, next, placed);
        tops.append(top);
    }
    m_tree->attachNodes(nullptr, tops);
}

QTreeWidgetItem* DepartmentTree::newNode(const DepartmentRow& d)
{
    return m_tree->newLeanNode(key(d.code), d.code % QLatin1Char(' ') % d.name, m_icon, m_mark);
}

void DepartmentTree::addChildren(QTreeWidgetItem* node, int row, const std::vector<int>& first,
                                 const std::vector<int>& next, std::vector<bool>& placed)
{
    for (int i = first[size_t(row)]; i >= 0; i = next[size_t(i)]) {
        // `placed` guards against a loop of parents.
        if (placed[size_t(i)])
            continue;
        placed[size_t(i)] = true;
        QTreeWidgetItem* child = newNode(m_rows[i]);
        node->addChild(child);
        addChildren(child, i, first, next, placed);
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

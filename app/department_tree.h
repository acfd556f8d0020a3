#pragma once
// The department tree of the equipment and statistics windows: every current department
// under the parent of its latest parent row, keys "$" + code, texts "code name".
#include <QHash>
#include <vector>
#include <QIcon>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

class Connection;
class QTreeWidgetItem;
class TreeView;

struct DepartmentRow {
    QString code;
    QString name;
    QString parent;   // 上级部门编号 of the latest parent row; empty when it has none
};
// Moved in memory as it stands when a list of them grows.
Q_DECLARE_TYPEINFO(DepartmentRow, Q_RELOCATABLE_TYPE);

enum class DepartmentOrder {
    DisplayPosition,   // 显示协调位置 (the ledger and its registers)
    Code,              // 职能部门编号 (the statistics windows)
};

// Current departments (终止日期 empty), each with the parent of its latest parent row.
QList<DepartmentRow> loadDepartments(Connection& c, DepartmentOrder order = DepartmentOrder::DisplayPosition);
// The statement loadDepartments runs.
QString loadDepartmentsSql(DepartmentOrder order = DepartmentOrder::DisplayPosition);

// Fills `tree` with a department tree over a TreeView: top-level departments in list order,
// each followed by its whole subtree, siblings in list order. A department that cannot be
// reached from a top-level one is left out, and so are its descendants; a department listed
// twice keeps its first row.
class DepartmentTree {
public:
    explicit DepartmentTree(TreeView* tree) : m_tree(tree) {}

    // LoadDeptTree: reads the departments and rebuilds the tree.
    void load(Connection& c, DepartmentOrder order = DepartmentOrder::DisplayPosition);
    // Rebuilds the tree from rows already read.
    void fill(const QList<DepartmentRow>& rows);
    // The list the tree was built from, one row per department.
    const QList<DepartmentRow>& departments() const { return m_rows; }

    static QString key(const QString& code) { return QStringLiteral("$") + code; }
    // The department code of a node (its key without the marker), empty for none.
    static QString code(const QTreeWidgetItem* node);

    // Makes the department's node the chosen one; false when it is not in the tree.
    bool select(const QString& code);
    // The department the window last accepted a click on (its rows are the ones shown).
    void accept(const QString& code) { m_accepted = code; }
    QString accepted() const { return m_accepted; }
    // Moves the choice back to the accepted department (after a refused click).
    void revert();

    void setIcon(const QIcon& icon) { m_icon = icon.isNull() ? QVariant() : QVariant(icon); }
    // The check mark every department node is made with (a Qt::CheckState; none when invalid).
    void setMark(const QVariant& mark) { m_mark = mark; }
    TreeView* tree() const { return m_tree; }

private:
    QTreeWidgetItem* newNode(const DepartmentRow& d);
    void addChildren(QTreeWidgetItem* node, int row, const std::vector<int>& first,
                     const std::vector<int>& next, std::vector<bool>& placed);
    TreeView* m_tree;
    QList<DepartmentRow> m_rows;
    QString m_accepted;
    QVariant m_icon;   // a QIcon, or none
    QVariant m_mark;
};

#pragma once
// The departments of the organisation in their hierarchy, each department's current posts
// under it with their holders, read the first time the department is clicked (or, with check
// boxes, ticked). Nodes: "$" + department code ("code name"), "G" + post code ("code name
// [holder]", the holder's English name as the tag). With check boxes, a department's mark
// goes to every post and department below it, loading the posts not read yet.
#include "app/department_tree.h"
#include "platform/treeview.h"
#include "widgets/org_lookups.h"
#include <QList>
#include <QString>

class Connection;

struct PickedPost {
    QString deptCode, deptName, postCode, postName, holder, holderEnglish;
};

class OrgCheckTree : public TreeView {
    Q_OBJECT
public:
    enum class Pick { Click, DoubleClick };
    explicit OrgCheckTree(Pick pick = Pick::Click, QWidget* parent = nullptr);

    // Reads the departments and builds the tree. Throws DbError. The connection is kept for
    // the posts read later.
    void load(Connection& c);
    // Builds the tree from departments already read (several trees share one read).
    void fill(Connection& c, const QList<DepartmentRow>& departments);

    // Check boxes on every node (on) or none (off); turning them off drops the marks.
    void setCheckable(bool on);
    bool isCheckable() const { return m_checkable; }
    // The ticked posts in the order their nodes were added.
    QList<PickedPost> checkedPosts() const;

    // Loads a department's posts unless they are loaded (a failure is told once, and the
    // department stays unloaded).
    void loadPosts(QTreeWidgetItem* department);
    bool postsLoaded(const QString& deptCode) const;

    static bool isPost(const QTreeWidgetItem* item);
    static bool isDepartment(const QTreeWidgetItem* item);
    PickedPost postOf(const QTreeWidgetItem* postNode) const;

signals:
    // A post was clicked (Pick::Click, no check boxes), or double-clicked or taken with Enter.
    void postPicked(const PickedPost& post);

private:
    void nodeClicked(QTreeWidgetItem* item);
    // Enter or a double click on a node: picks a post; false for anything else.
    bool enterOn(QTreeWidgetItem* item);
    void itemChecked(QTreeWidgetItem* item, int column);
    void cascade(QTreeWidgetItem* department, Qt::CheckState state);
    void readPosts(QTreeWidgetItem* department, Qt::CheckState mark);
    Connection* m_conn = nullptr;
    Pick m_pick;
    bool m_checkable = false;
    bool m_settingMarks = false;
    QList<QTreeWidgetItem*> m_posts;   // post nodes in the order they were added
};

#include "app/department_tree.h"
#include "platform/db.h"
#include "platform/treeview.h"
#include "support/db_fixture.h"
#include <QTreeWidgetItem>
#include <ostream>

#include "support/qt_print.h"

namespace {
// The tree as indented lines "key text", children two blanks deeper than their parent.
QStringList outline(const QTreeWidgetItem* item, int depth = 0)
{
    QStringList out{QString(depth * 2, ' ') + TreeView::key(item) + " " + item->text(0)};
    for (int i = 0; i < item->childCount(); ++i)
        out << outline(item->child(i), depth + 1);
    return out;
}

QStringList outline(const TreeView& tree)
{
    QStringList out;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        out << outline(tree.topLevelItem(i));
    return out;
}

class DepartmentTreeTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // 总部 (position 3) has 工程部 and 客服部 below it; 工程部 has moved under 总部 in 2024
        // and has a 维修班 below it. 旧部门 ended, 外包组 hangs under it. 财务部 has two parent
        // rows on the same latest day.
        exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('A', '总部', 3);\n"
             "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('B', '工程部', 2);\n"
             "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('C', '客服部', 1);\n"
             "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('B1', '维修班', 4);\n"
             "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置, 终止日期) VALUES ('X', '旧部门', 5, '2023-01-01 00:00:00');\n"
             "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('X1', '外包组', 6);\n"
             "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('F', '财务部', 7);\n"
             "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('L1', '甲', 8);\n"
             "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('L2', '乙', 9);\n"
             "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('B', NULL, '2020-01-01 00:00:00');\n"
             "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('B', 'A', '2024-01-01 00:00:00');\n"
             "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('C', 'A', '2020-01-01 00:00:00');\n"
             "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('B1', 'B', '2020-01-01 00:00:00');\n"
             "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('X1', 'X', '2020-01-01 00:00:00');\n"
             "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('F', NULL, '2021-01-01 00:00:00');\n"
             "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('F', 'A', '2021-01-01 00:00:00');\n"
             "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('L1', 'L2', '2021-01-01 00:00:00');\n"
             "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('L2', 'L1', '2021-01-01 00:00:00')");
    }
};
}

TEST_F(DepartmentTreeTest, EveryCurrentDepartmentUnderItsLatestParentInEitherOrder)
{
    struct Case {
        DepartmentOrder order;
        QStringList expected;
    } cases[] = {
        // 财务部 is listed twice (two latest parent rows): it stands once, at its first place.
        {DepartmentOrder::DisplayPosition,
         {"$A A 总部", "  $C C 客服部", "  $B B 工程部", "    $B1 B1 维修班", "$F F 财务部"}},
        {DepartmentOrder::Code,
         {"$A A 总部", "  $B B 工程部", "    $B1 B1 维修班", "  $C C 客服部", "$F F 财务部"}},
    };
    for (const Case& c : cases) {
        TreeView tree;
        DepartmentTree departments(&tree);
        departments.load(gConn, c.order);
        EXPECT_EQ(outline(tree), c.expected);
        // The loop L1 <-> L2 and the department under the ended one are in the list, not in the tree.
        QStringList listed;
        for (const DepartmentRow& d : departments.departments())
            listed << d.code;
        EXPECT_TRUE(listed.contains("X1"));
        EXPECT_TRUE(listed.contains("L1"));
        EXPECT_FALSE(listed.contains("X"));
    }
}

TEST_F(DepartmentTreeTest, SelectAcceptAndRevert)
{
    TreeView tree;
    DepartmentTree departments(&tree);
    departments.load(gConn);
    EXPECT_FALSE(departments.select("X1"));
    ASSERT_TRUE(departments.select("B1"));
    EXPECT_EQ(DepartmentTree::code(tree.currentItem()), "B1");
    departments.accept("B1");

    // A refused click elsewhere moves the choice back to the accepted department.
    ASSERT_TRUE(departments.select("C"));
    departments.revert();
    EXPECT_EQ(tree.currentItem()->text(0), "B1 维修班");
    EXPECT_EQ(departments.accepted(), "B1");
}

// The department and post tree: departments in their hierarchy, posts read on the first click,
// picks handed over, and with check boxes a department's mark carried to everything below it.
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include "widgets/org_check_tree.h"
#include <QSignalSpy>
#include <QVBoxLayout>
#include <memory>

namespace {

class OrgCheckTreeTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(R"(
INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('C1', '职能部门');
INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('G1', '管理岗');
INSERT INTO 员工档案 (工号, 姓名, 英文名) VALUES ('0101', '王建国', 'Wang Jianguo');
INSERT INTO 员工档案 (工号, 姓名) VALUES ('0102', '李秀英');
INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 显示协调位置) VALUES ('A', '总部', 'C1', 1);
INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 显示协调位置) VALUES ('A1', '工程部', 'C1', 3);
INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 显示协调位置) VALUES ('A11', '维修班', 'C1', 4);
INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 显示协调位置) VALUES ('A2', '办公室', 'C1', 2);
INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 显示协调位置) VALUES ('B', '分公司', 'C1', 5);
INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 显示协调位置) VALUES ('Z', '新部门', 'C1', 6);
INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 显示协调位置, 终止日期) VALUES ('X', '撤销部', 'C1', 7, '2025-01-01 00:00:00');
INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 显示协调位置) VALUES ('Y', '撤销部下属', 'C1', 8);
INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('A1', 'A', '2020-01-01 00:00:00');
INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('A11', 'A1', '2020-01-01 00:00:00');
INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('A2', 'A', '2020-01-01 00:00:00');
INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('Z', NULL, '2020-01-01 00:00:00');
INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('Z', 'B', '2030-01-01 00:00:00');
INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('Y', 'X', '2020-01-01 00:00:00');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号) VALUES ('PA2', '副经理', 'A', 'G1', NULL);
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号) VALUES ('PA1', '总经理', 'A', 'G1', '0101');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号) VALUES ('P11', '工程师', 'A1', 'G1', '0102');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号) VALUES ('P111', '班长', 'A11', 'G1', '0199');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号) VALUES ('P112', '电工', 'A11', 'G1', NULL);
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号) VALUES ('P113', '无类别岗', 'A11', 'GX', NULL);
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 终止日期) VALUES ('P114', '已撤岗', 'A11', 'G1', NULL, '2024-01-01 00:00:00');
)");
        window = std::make_unique<QWidget>();
        window->resize(400, 600);
        tree = new OrgCheckTree(OrgCheckTree::Pick::Click, window.get());
        auto* v = new QVBoxLayout(window.get());
        v->addWidget(tree);
        tree->load(gConn);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        DbTest::TearDown();
    }
    QStringList childKeys(const QString& key) const
    {
        QStringList out;
        const QTreeWidgetItem* n = key.isEmpty() ? tree->invisibleRootItem() : tree->node(key);
        for (int i = 0; n && i < n->childCount(); ++i)
            out << TreeView::key(n->child(i));
        return out;
    }
    void tick(const QString& key)
    {
        ui::clickNode(tree, key);
        ui::key(tree, Qt::Key_Space, " ");
    }
    QStringList checkedCodes() const
    {
        QStringList out;
        for (const PickedPost& p : tree->checkedPosts())
            out << p.postCode;
        return out;
    }

    std::unique_ptr<QWidget> window;
    OrgCheckTree* tree = nullptr;
};

TEST_F(OrgCheckTreeTest, DepartmentsNestAndPostsComeWithTheFirstClick)
{
    // Siblings by display position; a future parent row already counts; an ended parent hides
    // its whole branch.
    EXPECT_EQ(childKeys(""), QStringList({"$A", "$B"}));
    EXPECT_EQ(childKeys("$A"), QStringList({"$A2", "$A1"}));
    EXPECT_EQ(childKeys("$B"), QStringList({"$Z"}));
    EXPECT_EQ(tree->node("$Y"), nullptr);
    EXPECT_EQ(tree->node("$A")->text(0), "A 总部");
    // No post is read before its department is clicked.
    EXPECT_EQ(tree->node("GPA1"), nullptr);
    EXPECT_FALSE(tree->postsLoaded("A"));

    QSignalSpy picked(tree, &OrgCheckTree::postPicked);
    ui::clickNode(tree, "$A");
    EXPECT_EQ(picked.count(), 0);
    EXPECT_EQ(childKeys("$A"), QStringList({"$A2", "$A1", "GPA1", "GPA2"}));
    EXPECT_EQ(tree->node("GPA1")->text(0), "PA1 总经理 [王建国]");
    EXPECT_EQ(tree->node("GPA2")->text(0), "PA2 副经理 []");
    // Opening a department reads no post of the departments below it; a second click reads nothing.
    EXPECT_FALSE(tree->postsLoaded("A1"));
    ui::clickNode(tree, "$A");
    EXPECT_EQ(childKeys("$A").size(), 4);

    // Ended posts and posts of an unknown category are not offered; a holder who has left still is.
    ui::clickNode(tree, "$A11");
    EXPECT_EQ(childKeys("$A11"), QStringList({"GP111", "GP112"}));
    EXPECT_EQ(tree->node("GP111")->text(0), "P111 班长 []");

    ui::clickNode(tree, "GPA1");
    ASSERT_EQ(picked.count(), 1);
    const PickedPost p = picked.at(0).at(0).value<PickedPost>();
    EXPECT_EQ(p.deptCode, "A");
    EXPECT_EQ(p.deptName, "总部");
    EXPECT_EQ(p.postCode, "PA1");
    EXPECT_EQ(p.postName, "总经理");
    EXPECT_EQ(p.holder, "王建国");
    EXPECT_EQ(p.holderEnglish, "Wang Jianguo");
}

TEST_F(OrgCheckTreeTest, ADepartmentsMarkReachesEveryPostBelowIt)
{
    tree->setCheckable(true);
    QSignalSpy picked(tree, &OrgCheckTree::postPicked);

    // Ticking a department whose sub-departments were never opened reads and ticks them all.
    tick("$A1");
    EXPECT_TRUE(tree->postsLoaded("A1"));
    EXPECT_TRUE(tree->postsLoaded("A11"));
    EXPECT_EQ(tree->node("$A11")->checkState(0), Qt::Checked);
    EXPECT_EQ(checkedCodes(), QStringList({"P11", "P111", "P112"}));

    // A post's own mark changes that post only; the department above keeps its mark.
    tick("GP111");
    EXPECT_EQ(checkedCodes(), QStringList({"P11", "P112"}));
    EXPECT_EQ(tree->node("$A1")->checkState(0), Qt::Checked);

    // Clearing the top department clears everything below it, loading what was still unread.
    tick("$A");
    EXPECT_EQ(checkedCodes(), QStringList({"P11", "P111", "P112", "PA1", "PA2"}));
    tick("$A");
    EXPECT_TRUE(checkedCodes().isEmpty());

    // With check boxes a click on a post picks nothing.
    ui::clickNode(tree, "GPA1");
    EXPECT_EQ(picked.count(), 0);
    // Without them the marks are gone.
    tick("GPA1");
    tree->setCheckable(false);
    EXPECT_TRUE(tree->checkedPosts().isEmpty());
}

}

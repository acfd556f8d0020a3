// The department tree of the ledger and of the two registers replaces the equipment tree beside
// it: a click, Enter, Space or an arrow landing on a department chooses it; one the user may not
// work on is passed by the arrows without a word and refused when chosen otherwise, and the
// highlight goes back to the department shown when the keys leave it.
#include "equipment/ledger_window.h"
#include "equipment/register_window.h"
#include "equipment_fixture.h"

namespace {
class DepartmentKeysTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"01_org"});
        exec("INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('01', '给排水系统', NULL, 0);\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'P1', '1号水泵');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D02', '01', 'X1', '客服泵')");
    }
    struct Shown {
        Form* window;
        TreeView* departments;
        QLineEdit* chosen;    // the department shown, under 请选择部门
        TreeView* pieces;
    };
    struct Window {
        const char* name;
        std::function<Shown()> open;
        QString ownPiece, otherPiece;   // a node of each department's equipment
    };
    template <class W>
    static Window window(const char* name, const QString& marker)
    {
        return {name, [] {
                    auto* w = openWindow<W>();
                    return Shown{w, w->departmentTree, w->departmentBox, w->equipmentTree};
                },
                marker + "P1", marker + "X1"};
    }
    static QString highlighted(const Shown& s) { return s.departments->currentItem() ? s.departments->currentItem()->text(0) : QString(); }
    static bool lists(const Shown& s, const QString& key)
    {
        openBranches(s.pieces);
        return s.pieces->exists(key);
    }
    const QList<Window> windows = {window<EquipmentLedgerWindow>("台帐管理", "S"),
                                   window<EquipmentSparePartsWindow>("备品备件", "E"),
                                   window<EquipmentDocumentsWindow>("资料档案", "E")};
    const QString refused = "对不起，您没有权限操作非本部门的设备信息！";
};
}

TEST_F(DepartmentKeysTest, TheArrowsPassADepartmentOfAnothersAndChooseTheOwnAgain)
{
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        const Shown s = w.open();
        ASSERT_EQ(highlighted(s), "D01 工程部");
        s.departments->setFocus(Qt::TabFocusReason);
        dialogs->clear();
        QTest::keyClick(s.departments, Qt::Key_Down);
        EXPECT_EQ(highlighted(s), "D02 客户服务部") << "the arrow moves the highlight";
        EXPECT_EQ(dialogs->texts(), QStringList{}) << "passed without a word";
        EXPECT_EQ(s.chosen->text(), "D01 工程部");
        EXPECT_TRUE(lists(s, w.ownPiece));

        // Enter chooses: another department is refused once, the highlight back on the one shown.
        QTest::keyClick(s.departments, Qt::Key_Return);
        EXPECT_EQ(dialogs->texts(), QStringList{refused});
        EXPECT_EQ(highlighted(s), "D01 工程部");
        EXPECT_EQ(s.chosen->text(), "D01 工程部");

        // The arrows back onto the own department choose it as a click does: the registers take
        // their equipment tree back from the refusal.
        dialogs->clear();
        QTest::keyClick(s.departments, Qt::Key_Down);
        QTest::keyClick(s.departments, Qt::Key_Up);
        EXPECT_EQ(dialogs->texts(), QStringList{});
        EXPECT_EQ(s.chosen->text(), "D01 工程部");
        EXPECT_TRUE(s.pieces->isEnabled());
        EXPECT_TRUE(lists(s, w.ownPiece));

        // Leaving the tree by Esc or Tab puts the highlight back on the department shown.
        for (const Qt::Key leave : {Qt::Key_Escape, Qt::Key_Tab}) {
            s.departments->setFocus(Qt::TabFocusReason);
            dialogs->clear();
            QTest::keyClick(s.departments, Qt::Key_Down);
            ASSERT_EQ(highlighted(s), "D02 客户服务部");
            QTest::keyClick(s.departments, leave);
            EXPECT_EQ(highlighted(s), "D01 工程部") << (leave == Qt::Key_Tab ? "Tab" : "Esc");
            EXPECT_EQ(dialogs->texts(), QStringList{});
        }
        closeForm(s.window);
    }
}

// With the right to every department's equipment, the arrows show the department they land on,
// as a click on it does.
TEST_F(DepartmentKeysTest, TheArrowsShowTheDepartmentTheyReachToWhoMayWorkOnIt)
{
    exec("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('设备台账', 'D01', 'P0101')");
    const Window w = windows.first();
    const Shown s = w.open();
    s.departments->setFocus(Qt::TabFocusReason);
    QTest::keyClick(s.departments, Qt::Key_Down);
    EXPECT_EQ(dialogs->texts(), QStringList{});
    EXPECT_EQ(s.chosen->text(), "D02 客户服务部");
    EXPECT_TRUE(lists(s, w.otherPiece));
    EXPECT_FALSE(lists(s, w.ownPiece));
    s.departments->setFocus(Qt::TabFocusReason);
    QTest::keyClick(s.departments, Qt::Key_Up);
    EXPECT_EQ(s.chosen->text(), "D01 工程部");
    EXPECT_TRUE(lists(s, w.ownPiece));
    EXPECT_FALSE(lists(s, w.otherPiece));
    // Leaving the tree keeps the department the arrows chose.
    QTest::keyClick(s.departments, Qt::Key_Down);
    QTest::keyClick(s.departments, Qt::Key_Tab);
    EXPECT_EQ(highlighted(s), "D02 客户服务部");
    EXPECT_EQ(s.chosen->text(), "D02 客户服务部");
}

// Space on the highlighted department chooses it as Enter and a click do, in every window of the
// tree: another department is refused once without the right to it, and shown with it.
TEST_F(DepartmentKeysTest, SpaceChoosesTheHighlightedDepartmentAsEnterDoes)
{
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        const Shown s = w.open();
        s.departments->setFocus(Qt::TabFocusReason);
        dialogs->clear();
        QTest::keyClick(s.departments, Qt::Key_Down);
        ASSERT_EQ(highlighted(s), "D02 客户服务部");
        QTest::keyClick(s.departments, Qt::Key_Space);
        EXPECT_EQ(dialogs->texts(), QStringList{refused});
        EXPECT_EQ(highlighted(s), "D01 工程部");
        closeForm(s.window);
    }
    exec("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('设备台账', 'D01', 'P0101')");
    const Window w = windows.first();
    const Shown s = w.open();
    s.departments->setFocus(Qt::TabFocusReason);
    QTest::keyClick(s.departments, Qt::Key_Down);
    QTest::keyClick(s.departments, Qt::Key_Space);
    EXPECT_EQ(s.chosen->text(), "D02 客户服务部");
    EXPECT_TRUE(lists(s, w.otherPiece));
    EXPECT_FALSE(lists(s, w.ownPiece));
}

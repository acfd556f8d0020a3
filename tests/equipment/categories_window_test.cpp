/*
 * Drives the equipment category window with mouse and key events against a test database, then
 * compares stored rows, dialog messages, the tree and the state of boxes and buttons. A test fills
 * 设备类别 before it opens the window, except where it starts from an empty table, then clicks a node,
 * edits the boxes and presses 添加, 保存 or 删除. The marked node decides what those buttons act on, so
 * the order of clicks matters. Answers to a confirmation are queued before the press that raises
 * it, and the recorded messages are cleared where an earlier step would blur the next check.
 */
#include "equipment/categories_window.h"
#include "equipment_fixture.h"
#include <QPlainTextEdit>

namespace {
class CategoriesTest : public DbTest {
protected:
    EquipmentCategoriesWindow* open() { return openWindow<EquipmentCategoriesWindow>(800, 600); }
    // Reads the category straight from the table, not from the window. A count of 0 is how the
    // tests see that a category was deleted or never saved.
    RecordSet row(const QString& code)
    {
        return gConn.query("SELECT 名称, 上级编号, 级别, 说明 FROM 设备类别 WHERE 编号 = ?", {code});
    }
    // Gives one top category with a child (01 over 0101) and one without (02), so a test has both
    // a branch and leaves at hand. Several tests count on exactly these three rows.
    void threeCategories()
    {
        // Parent and level agree in each row: NULL goes with level 0, and a child of 01 has level
        // 1.
        exec("INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('01', '给排水系统', NULL, 0);\n"
             "INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('0101', '生活水泵', '01', 1);\n"
             "INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('02', '电梯系统', NULL, 0)");
    }
};
}

TEST_F(CategoriesTest, FirstCategoryThenAChildThenARenameKeepsCodeParentAndLevel)
{
    // The table is still empty here, so the tree holds nothing but its root, and the root is
    // current without a click.
    auto* f = open();
    EXPECT_EQ(outline(f->categoryTree), QStringList{"类别索引"});
    EXPECT_EQ(f->categoryTree->currentItem()->text(0), "类别索引");
    EXPECT_EQ(f->addButton->text(), "添加");

    PRESS(f->addButton);
    // The caption tells the mode: 取消添加 while a new category is being entered, 添加 again once the
    // save has gone through.
    EXPECT_EQ(f->addButton->text(), "取消添加");
    typeText(f->codeBox, "01");
    typeText(f->nameBox, "给排水系统");
    PRESS(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(f->addButton->text(), "添加");
    RecordSet top = row("01");
    ASSERT_EQ(top.count(), 1);
    EXPECT_EQ(top.toInt(0, "级别"), 0);
    // A top category must hold NULL as its parent, and a description left blank is stored as NULL
    // too; isNull tells that from an empty text.
    EXPECT_TRUE(top.isNull(0, "上级编号"));
    EXPECT_TRUE(top.isNull(0, "说明"));
    EXPECT_EQ(f->categoryTree->currentItem()->text(0), "01 给排水系统");

    // With the new category chosen, 添加 makes a child one level deeper.
    PRESS(f->addButton);
    typeText(f->codeBox, "0101");
    typeText(f->nameBox, "生活水泵");
    typeText(f->remarkBox, "泵房设备");
    PRESS(f->saveButton);
    RecordSet child = row("0101");
    ASSERT_EQ(child.count(), 1);
    EXPECT_EQ(child.text(0, "上级编号"), "01");
    EXPECT_EQ(child.toInt(0, "级别"), 1);
    EXPECT_EQ(child.text(0, "说明"), "泵房设备");
    // outline indents two blanks per depth: 01 at depth 1 gets two, its child 0101 at depth 2 gets
    // four.
    EXPECT_EQ(outline(f->categoryTree), (QStringList{"类别索引", "  01 给排水系统", "    0101 生活水泵"}));

    // Renaming the top-level category keeps it at the top.
    CLICK_NODE(f->categoryTree, "S01");
    EXPECT_EQ(f->nameBox->text(), "给排水系统");
    // retype empties the box first; typeText alone would add the new name to the one already
    // shown.
    retype(f->nameBox, "给水系统");
    PRESS(f->saveButton);
    top = row("01");
    EXPECT_EQ(top.text(0, "名称"), "给水系统");
    EXPECT_TRUE(top.isNull(0, "上级编号"));
    EXPECT_EQ(top.toInt(0, "级别"), 0);
    EXPECT_EQ(outline(f->categoryTree), (QStringList{"类别索引", "  01 给水系统", "    0101 生活水泵"}));
    // The description shows with its node.
    CLICK_NODE(f->categoryTree, "S0101");
    EXPECT_EQ(f->remarkBox->toPlainText(), "泵房设备");
}

TEST_F(CategoriesTest, RefusedSavesWriteNothing)
{
    threeCategories();
    // `refused`: the box the refusal names, where the keys typed after the message go.
    struct Case {
        // The node clicked before the save. "ROOT" needs no click, as the window opens on it.
        const char* node;
        // True presses 添加 first, so the save is an insert; false saves over the marked node.
        bool add;
        QString code, name, message;
        const char* refused;
    } cases[] = {
        {"ROOT", true, "", "空编号", "类别编号不能为空，请输入！", "code"},
        {"ROOT", true, "   ", "空编号", "类别编号不能为空，请输入！", "code"},
        {"ROOT", true, "09", "", "类别名称不能为空，请输入！", "name"},
        {"S01", true, "02", "重复", "编号已经存在，请输入新的编号", "code"},
        {"S01", true, " 0101 ", "重复", "编号已经存在，请输入新的编号", "code"},
        {"S0101", false, "02", "改名", "设备分类编号不能修改，保存失败！", nullptr},
        {"ROOT", false, "01", "改名", "设备分类编号不能修改，保存失败！", nullptr},
    };
    for (const Case& c : cases) {
        // The code is part of the trace because several cases expect the same message.
        SCOPED_TRACE(c.message.toStdString() + " / " + c.code.toStdString());
        auto* f = open();
        if (QString(c.node) != "ROOT")
            CLICK_NODE(f->categoryTree, c.node);
        if (c.add)
            PRESS(f->addButton);
        // For example, with S01 marked and 添加 pressed, " 0101 " must be refused as a duplicate of
        // 0101: blanks around a code don't make it a new one.
        retype(f->codeBox, c.code);
        retype(f->nameBox, c.name);
        dialogs->clear();
        PRESS(f->saveButton);
        EXPECT_EQ(dialogs->texts(), QStringList{c.message});
        // A refused save leaves the mode as it was, so a new category can be corrected and saved
        // again without pressing 添加 a second time.
        EXPECT_EQ(f->addButton->text(), c.add ? "取消添加" : "添加");
        if (c.refused) {
            // QApplication::focusWidget() is null while no window of the application is active;
            // the form's own focus widget then tells where the keys would go.
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : f->focusWidget();
            ASSERT_NE(focus, nullptr);
            // One key shows both the focus and the selection: after the refused 02 the box must
            // read 7, not 027. Trimming lets the blank code pass whether or not its blanks were
            // replaced.
            ui::type(focus, "7");
            QLineEdit* box = QByteArray(c.refused) == "code" ? f->codeBox : f->nameBox;
            EXPECT_EQ(box->text().trimmed(), "7") << "typed after the message";
        }
        closeForm(f);
    }
    // Three rows mean that no case inserted or removed one. The two names would show a rename that
    // went by the typed code (02) or by the marked node (0101).
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备类别").toInt(), 3);
    EXPECT_EQ(row("02").text(0, "名称"), "电梯系统");
    EXPECT_EQ(row("0101").text(0, "名称"), "生活水泵");
}

TEST_F(CategoriesTest, DeleteOnlyLeavesAndKeepTheEquipmentsCode)
{
    threeCategories();
    // A piece of equipment that uses category 0101, to show that the category can still be
    // deleted.
    exec("INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '0101', 'SB-1', '水泵')");
    auto* f = open();

    CLICK_NODE(f->categoryTree, "S01");
    PRESS(f->deleteButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"该设备类别下存在子类别，不能删除！"});

    CLICK_NODE(f->categoryTree, "S0101");
    dialogs->clear();
    // Queued before the press, because the question is asked and answered while the click is being
    // handled.
    dialogs->answers.enqueue(vbNo);
    PRESS(f->deleteButton);
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].text, "您确定要删除该设备、设施类别吗？");
    EXPECT_EQ(dialogs->messages[0].title, "提示");
    EXPECT_EQ(row("0101").count(), 1);

    // The node is not clicked again: answering No has left 0101 marked, so a second press asks
    // about the same category.
    dialogs->answers.enqueue(vbYes);
    PRESS(f->deleteButton);
    EXPECT_EQ(row("0101").count(), 0);
    EXPECT_EQ(outline(f->categoryTree), (QStringList{"类别索引", "  01 给排水系统", "  02 电梯系统"}));
    // Deleting the category neither removes the equipment nor blanks its 类型; the piece keeps a
    // code that no category has now.
    EXPECT_EQ(gConn.scalar("SELECT 类型 FROM 设备 WHERE 编号 = 'SB-1'").toString(), "0101");
}

TEST_F(CategoriesTest, LoadOrderAndCategoriesWithoutTheirParent)
{
    // Neither insertion order nor plain text order gives the expected tree: both put 10 before 2,
    // and 10 is even inserted before its parent 1. Category 77 names a parent 9 that no row has.
    exec("INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('10', '十', '1', 1);\n"
         "INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('1', '一', NULL, 0);\n"
         "INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('2', '二', '1', 1);\n"
         "INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('77', '孤儿', '9', 1)");
    auto* f = open();
    // Codes sort by length first; a category whose parent is gone stays in sight under the root.
    EXPECT_EQ(outline(f->categoryTree), (QStringList{"类别索引", "  1 一", "    2 二", "    10 十", "  77 孤儿"}));
}

TEST_F(CategoriesTest, SaveKeepsTheTreeAsTheUserLeftIt)
{
    threeCategories();
    exec("INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('0201', '客梯', '02', 1);\n"
         "INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('0202', '货梯', '02', 1)");
    auto* f = open();
    // Both branches opened, then the first category renamed.
    CLICK_NODE(f->categoryTree, "S0101");
    // CLICK_NODE expands the parents of its node, so clicking one child in each branch opens both;
    // 01 is clicked last to be the one renamed.
    CLICK_NODE(f->categoryTree, "S0201");
    CLICK_NODE(f->categoryTree, "S01");
    // Taken after the branches are open and before the save. If the save collapsed a branch or
    // scrolled the tree, another row would lie under this point and the click at the end would
    // show it.
    const QPoint lift = f->categoryTree->visualItemRect(f->categoryTree->node("S0202")).center();
    retype(f->nameBox, "给水系统");
    PRESS(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(row("01").text(0, "名称"), "给水系统");

    // The saved node stays open and current, the other branch open.
    EXPECT_EQ(outline(f->categoryTree), (QStringList{"类别索引", "  01 给水系统", "    0101 生活水泵", "  02 电梯系统",
                                                     "    0201 客梯", "    0202 货梯"}));
    ASSERT_NE(f->categoryTree->currentItem(), nullptr);
    EXPECT_EQ(TreeView::key(f->categoryTree->currentItem()), "S01");
    // outline lists children even under a collapsed node, so the open state needs its own check.
    EXPECT_TRUE(f->categoryTree->node("S01")->isExpanded());
    EXPECT_TRUE(f->categoryTree->node("S02")->isExpanded());
    EXPECT_EQ(f->nameBox->text(), "给水系统");

    // The next click lands where it was aimed.
    ui::mouseClick(f->categoryTree->viewport(), lift);
    EXPECT_EQ(f->codeBox->text(), "0202");
    EXPECT_EQ(f->nameBox->text(), "货梯");
}

TEST_F(CategoriesTest, AfterADeleteTheFieldsStayAndTheButtonsActOnTheParentMarked)
{
    threeCategories();
    exec("INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别, 说明) VALUES ('0102', '消防水泵', '01', 1, '地下室')");
    auto* f = open();
    CLICK_NODE(f->categoryTree, "S0102");
    dialogs->answers.enqueue(vbYes);
    PRESS(f->deleteButton);
    EXPECT_EQ(row("0102").count(), 0);
    EXPECT_EQ(dialogs->texts(), QStringList{"您确定要删除该设备、设施类别吗？"});

    // The fields as they were, the parent chosen; 删除 is grey, as no node marks the deleted one.
    EXPECT_EQ(f->codeBox->text(), "0102");
    EXPECT_EQ(f->nameBox->text(), "消防水泵");
    EXPECT_EQ(f->remarkBox->toPlainText(), "地下室");
    for (QPushButton* b : {f->addButton, f->saveButton, f->exitButton})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    EXPECT_FALSE(f->deleteButton->isEnabled());
    ASSERT_NE(f->categoryTree->currentItem(), nullptr);
    EXPECT_EQ(TreeView::key(f->categoryTree->currentItem()), "S01");

    // The deleted category is not saved again; its parent stays.
    dialogs->clear();
    // The boxes still show 0102 while 01 is marked, so the save is refused as a change of code;
    // otherwise it could overwrite the parent or bring the deleted row back.
    PRESS(f->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"设备分类编号不能修改，保存失败！"});
    EXPECT_EQ(row("0102").count(), 0);
    EXPECT_EQ(row("01").count(), 1);

    // 添加 puts a new category where the deleted one was.
    PRESS(f->addButton);
    EXPECT_EQ(f->addButton->text(), "取消添加");
    EXPECT_EQ(f->codeBox->text(), "");
    typeText(f->codeBox, "0103");
    typeText(f->nameBox, "消防泵");
    dialogs->clear();
    PRESS(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    RecordSet added = row("0103");
    ASSERT_EQ(added.count(), 1);
    // Parent and level come from the node marked after the delete: 01 has level 0, so the new
    // category gets level 1.
    EXPECT_EQ(added.text(0, "上级编号"), "01");
    EXPECT_EQ(added.toInt(0, "级别"), 1);
}

// A Ctrl+click on the marked category leaves it marked: 保存 renames that one.
TEST_F(CategoriesTest, ACtrlClickLeavesTheCategoryMarkedAndOnlyItIsRenamed)
{
    threeCategories();
    auto* f = open();
    CLICK_NODE(f->categoryTree, "S02");
    ASSERT_TRUE(f->deleteButton->isEnabled());
    ctrlClickNode(f->categoryTree, "S02");
    // Checks the selection, not the current item: in Qt a Ctrl+click can deselect a node that
    // stays current.
    ASSERT_EQ(f->categoryTree->selectedItems().size(), 1);
    EXPECT_EQ(TreeView::key(f->categoryTree->selectedItems().first()), "S02");
    EXPECT_TRUE(f->deleteButton->isEnabled());
    retype(f->nameBox, "改名");
    PRESS(f->saveButton);
    EXPECT_EQ(gConn.scalar("SELECT 名称 FROM 设备类别 WHERE 编号 = '02'").toString(), "改名");
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备类别").toInt(), 3);
}

TEST_F(CategoriesTest, ACategoryDeletedElsewhereIsToldAndLeavesTheTree)
{
    threeCategories();
    auto* f = open();
    CLICK_NODE(f->categoryTree, "S02");
    // Removed through another connection after the tree was loaded, so the window still shows 02
    // and has to find out when its own delete runs.
    secondConnection()->execute("DELETE FROM 设备类别 WHERE 编号 = '02'");
    dialogs->answers.enqueue(vbYes);
    PRESS(f->deleteButton);
    // The question comes first, then the notice: the loss is told only after the user has
    // confirmed.
    EXPECT_EQ(dialogs->texts(), (QStringList{"您确定要删除该设备、设施类别吗？", "这个设备类别已被其他用户删除。"}));
    EXPECT_FALSE(f->categoryTree->exists("S02"));
    EXPECT_TRUE(f->categoryTree->exists("S01"));
}

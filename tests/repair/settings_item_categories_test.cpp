/*
 * Drives the window that maintains repair categories, checking the list, the edit boxes and the
 * table 维修项目类别 against one another. The window is either editing the selected category or adding a
 * new one, and the caption of Command1 tells which: "添加" while editing or idle, "取消添加" while
 * adding. Command2 saves in both modes and Command3 deletes after a question. Tests that need
 * categories load the demo data, or insert a row, before opening the window, since the list is
 * filled at that point.
 */
#include "platform/db.h"
#include "platform/forms.h"
#include "repair/settings_item_categories.h"
#include "support/db_fixture.h"
#include "settings_support.h"
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
class ItemCategoriesTest : public DbTest {
protected:
    frm维修项目类别设置* open() { return Forms::show<frm维修项目类别设置>(); }
    QStringList items(frm维修项目类别设置* f)
    {
        QStringList out;
        for (int i = 0; i < f->List1->count(); ++i)
            out << f->List1->item(i)->text();
        return out;
    }
    // Looks for the exact code, so 1 means the category is stored and 0 that it is gone or was not
    // written.
    int rows(const QString& code)
    {
        return gConn.scalar("SELECT COUNT(*) FROM 维修项目类别 WHERE 编号 = ?", {code}).toInt();
    }
};
}

TEST_F(ItemCategoriesTest, EmptyTableStartsAddingAndTheFirstCategoryIsShownForEditing)
{
    auto* f = open();
    // With no category to edit, the window starts in adding mode by itself: the code box is open,
    // saving is possible and there is nothing to delete.
    EXPECT_EQ(f->Command1->text(), "取消添加");
    EXPECT_TRUE(f->Command2->isEnabled());
    EXPECT_FALSE(f->Command3->isEnabled());
    EXPECT_TRUE(f->Text1->isEnabled());

    f->Text1->setText("7");
    f->Text2->setText("管道疏通");
    press(f->Command2);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(items(f), QStringList{"7 管道疏通"});
    EXPECT_EQ(f->Command1->text(), "添加");
    // The code is the key of the row, so it can be typed while adding but is locked once the
    // category is being edited.
    EXPECT_FALSE(f->Text1->isEnabled());
    EXPECT_TRUE(f->Command3->isEnabled());
    // An empty description is stored as Null.
    RecordSet rs = gConn.query("SELECT 名称, 说明 FROM 维修项目类别 WHERE 编号 = ?", {"7"});
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.text(0, "名称"), "管道疏通");
    EXPECT_TRUE(rs.isNull(0, "说明"));
}

TEST_F(ItemCategoriesTest, OpensOnTheFirstCategoryAndAppendsNewOnesAtTheEnd)
{
    loadDemo();
    auto* f = open();
    // Codes sort by number: 10 comes after 3, not after 1.
    EXPECT_EQ(items(f), (QStringList{"1 水电维修", "2 土建维修", "3 门窗锁具", "10 空调暖通"}));
    EXPECT_EQ(f->Text1->text(), "1");
    EXPECT_EQ(f->Text2->text(), "水电维修");
    EXPECT_EQ(f->Text3->toPlainText(), "给排水、照明及强电");
    EXPECT_FALSE(f->Text1->isEnabled());

    press(f->Command1);
    EXPECT_EQ(f->Command1->text(), "取消添加");
    EXPECT_TRUE(f->Text1->text().isEmpty());
    EXPECT_TRUE(f->Text1->isEnabled());
    EXPECT_FALSE(f->Command3->isEnabled());
    // Code 0 would sort to the front. Using it shows that a new category is appended to the list
    // without sorting it again.
    f->Text1->setText("0");
    f->Text2->setText("其他");
    f->Text3->setPlainText("杂项");
    press(f->Command2);
    EXPECT_EQ(items(f).last(), "0 其他");
    // Rows count from zero, so 4 is the fifth entry, the one just added, and it is now selected.
    EXPECT_EQ(f->List1->currentRow(), 4);
    EXPECT_EQ(gConn.scalar("SELECT 说明 FROM 维修项目类别 WHERE 编号 = ?", {"0"}).toString(), "杂项");
}

TEST_F(ItemCategoriesTest, RefusedSaves)
{
    loadDemo();
    struct Case {
        // The code " 10 " clashes with the stored 10, and a name of two blanks counts as empty, so
        // both boxes are trimmed before they are checked.
        QString code, name, message;
    } cases[] = {
        {"1", "重复", "编号已经存在，请输入新的编号"},
        {" 10 ", "重复", "编号已经存在，请输入新的编号"},
        {"", "无编号", "类别编号不能为空，请输入编号！"},
        {"11", "  ", "类别名称不能为空，请输入名称！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " / " + c.code.toStdString());
        // A refused save stays in adding mode, where another press of Command1 would cancel.
        // Opening the window afresh for each case makes that press start adding.
        auto* f = open();
        press(f->Command1);
        f->Text1->setText(c.code);
        f->Text2->setText(c.name);
        // Drops whatever was shown earlier, so the comparison below sees the messages of this save
        // alone.
        dialogs->clear();
        press(f->Command2);
        EXPECT_EQ(dialogs->texts(), QStringList{c.message});
        EXPECT_EQ(f->Command1->text(), "取消添加");
        EXPECT_EQ(f->List1->count(), 4);
        closeForm(f);
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 维修项目类别").toInt(), 4);
}

TEST_F(ItemCategoriesTest, BoxesKeepToTheirColumnsAndControlCharactersAreNamed)
{
    loadDemo();
    // Written straight to the table, past the window's own checks, so the edit box gets a control
    // character from stored data.
    gConn.execute("UPDATE 维修项目类别 SET 名称 = ? WHERE 编号 = '10'", {QString::fromUtf8("空调") + QChar(1)});
    auto* f = open();
    f->List1->setCurrentRow(3);
    press(f->Command2);
    EXPECT_EQ(dialogs->texts(), QStringList{"“类别名称”含有不能保存的控制字符，请删除后再保存。"});
    // The refused save must leave the stored name as it was, control character included.
    EXPECT_EQ(gConn.scalar("SELECT 名称 FROM 维修项目类别 WHERE 编号 = '10'").toString(), QString::fromUtf8("空调") + QChar(1));

    dialogs->clear();
    f->Text2->selectAll();
    // The paste is 2 + 1 + 120 = 123 characters. The box keeps the first 100 less the null
    // character, which leaves 2 + 97 = 99.
    ui::paste(f->Text2, QString::fromUtf8("空调") + QChar(0) + QString(120, QChar(0x4FEE)));
    ui::paste(f->Text3, QString(520, QChar('x')));
    EXPECT_EQ(f->Text2->text(), QString::fromUtf8("空调") + QString(97, QChar(0x4FEE)));
    press(f->Command2);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
    const RecordSet rs = gConn.query("SELECT 名称, 说明 FROM 维修项目类别 WHERE 编号 = ?", {"10"});
    EXPECT_EQ(rs.text(0, "名称"), QString::fromUtf8("空调") + QString(97, QChar(0x4FEE)));
    // 520 characters were pasted; the column takes 500.
    EXPECT_EQ(rs.text(0, "说明").size(), 500);
}

TEST_F(ItemCategoriesTest, EditRenamesTheSelectedCategoryOnly)
{
    loadDemo();
    auto* f = open();
    // Row 3 is the fourth entry, code 10. Editing a row other than the first would expose a save
    // that goes to the wrong category.
    f->List1->setCurrentRow(3);
    EXPECT_EQ(f->Text1->text(), "10");
    f->Text2->setText("空调维修");
    f->Text3->setPlainText("");
    press(f->Command2);
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_EQ(f->List1->item(3)->text(), "10 空调维修");
    RecordSet rs = gConn.query("SELECT 名称, 说明 FROM 维修项目类别 WHERE 编号 = ?", {"10"});
    EXPECT_EQ(rs.text(0, "名称"), "空调维修");
    // Clearing an existing description stores Null, just as leaving it empty does for a new
    // category.
    EXPECT_TRUE(rs.isNull(0, "说明"));
    EXPECT_EQ(gConn.scalar("SELECT 名称 FROM 维修项目类别 WHERE 编号 = ?", {"1"}).toString(), "水电维修");
}

TEST_F(ItemCategoriesTest, CancelAddingShowsTheSelectedCategoryAgainOrGoesIdle)
{
    loadDemo();
    auto* f = open();
    f->List1->setCurrentRow(1);
    // The first press starts adding and clears the boxes; the second cancels and has to bring back
    // category 2, which is still selected in the list.
    press(f->Command1);
    press(f->Command1);
    EXPECT_EQ(f->Command1->text(), "添加");
    EXPECT_EQ(f->Text1->text(), "2");
    EXPECT_TRUE(f->Command2->isEnabled());

    // After a delete nothing is selected: cancelling leaves the window idle.
    dialogs->answers.enqueue(vbYes);
    press(f->Command3);
    // The same two presses as before, but with no selected category to go back to, so the boxes
    // stay empty and both saving and deleting are switched off.
    press(f->Command1);
    press(f->Command1);
    EXPECT_TRUE(f->Text1->text().isEmpty());
    EXPECT_FALSE(f->Command2->isEnabled());
    EXPECT_FALSE(f->Command3->isEnabled());
}

TEST_F(ItemCategoriesTest, DeleteAsksRemovesAndLeavesNothingSelected)
{
    loadDemo();
    auto* f = open();
    f->List1->setCurrentRow(0);

    dialogs->answers.enqueue(vbNo);
    press(f->Command3);
    // The question names the category by its name, without the code.
    EXPECT_EQ(dialogs->texts(), QStringList{"确认要删除 水电维修 类别？"});
    EXPECT_EQ(rows("1"), 1);

    dialogs->answers.enqueue(vbYes);
    press(f->Command3);
    EXPECT_EQ(rows("1"), 0);
    // Its repair items stay with the old category code.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 维修项目工时设置 WHERE 类别编号 = ?", {"1"}).toInt(), 5);
    EXPECT_EQ(items(f), (QStringList{"2 土建维修", "3 门窗锁具", "10 空调暖通"}));
    // No neighbour is selected after a delete, so a second press cannot remove another category by
    // mistake.
    EXPECT_EQ(f->List1->selectedItems().size(), 0);
    EXPECT_TRUE(f->Text2->text().isEmpty());
    EXPECT_FALSE(f->Command3->isEnabled());
    EXPECT_EQ(f->Command1->text(), "添加");

    // Nothing selected: the save writes nothing, and there is nothing to delete.
    dialogs->clear();
    f->Text2->setText("x");
    press(f->Command2);
    EXPECT_EQ(dialogs->texts(), QStringList{"保存失败"});
    EXPECT_FALSE(f->Command3->isEnabled());
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 维修项目类别").toInt(), 3);
}

TEST_F(ItemCategoriesTest, DeletingTheLastCategoryReturnsToAddingWithAnEditableCode)
{
    exec("INSERT INTO 维修项目类别 (编号, 名称) VALUES ('5', '绿化');");
    auto* f = open();
    dialogs->answers.enqueue(vbYes);
    // The window opens on the first category, which is the only one here, so it can be deleted
    // without selecting it.
    press(f->Command3);
    EXPECT_EQ(f->List1->count(), 0);
    // An emptied table puts the window in the same state as one that was empty when it opened.
    EXPECT_EQ(f->Command1->text(), "取消添加");
    EXPECT_TRUE(f->Text1->isEnabled());
    // A category without a code is never stored.
    dialogs->clear();
    f->Text2->setText("无编号");
    press(f->Command2);
    EXPECT_EQ(dialogs->texts(), QStringList{"类别编号不能为空，请输入编号！"});
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 维修项目类别").toInt(), 0);
    // A quote is part of the code, not of the statement.
    f->Text1->setText("5'x");
    press(f->Command2);
    EXPECT_EQ(rows("5'x"), 1);
}

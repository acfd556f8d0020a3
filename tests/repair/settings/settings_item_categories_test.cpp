/*
 * Drives the item category window through its own widgets and checks both what it shows and what
 * reaches 维修项目类别. A test opens the window, fills the boxes, presses a button, then reads the
 * recorded dialogs and the table through gConn. The answer to a yes/no question has to be queued
 * before the press that raises it. Tests that call loadDemo start from the four categories 1, 2, 3
 * and 10; the others start from an empty table or insert their own row.
 */
#include "platform/db.h"
#include "platform/forms.h"
#include "repair/settings/settings_item_categories.h"
#include "support/db_fixture.h"
#include "../settings_support.h"
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {
class ItemCategoriesTest : public DbTest {
protected:
    ItemCategorySettingsWindow* open() { return Forms::show<ItemCategorySettingsWindow>(); }
    // Reads the list from top to bottom. An entry is the code, a space and the name, as in "7
    // 管道疏通", so one comparison checks content and order together.
    QStringList items(ItemCategorySettingsWindow* f)
    {
        QStringList out;
        for (int i = 0; i < f->categoryList->count(); ++i)
            out << f->categoryList->item(i)->text();
        return out;
    }
    // The code is bound as a parameter, so a code holding a quote, such as 5'x, can be counted
    // like any other.
    int rows(const QString& code)
    {
        return gConn.scalar("SELECT COUNT(*) FROM 维修项目类别 WHERE 编号 = ?", {code}).toInt();
    }
};
}

TEST_F(ItemCategoriesTest, EmptyTableStartsAddingAndTheFirstCategoryIsShownForEditing)
{
    auto* f = open();
    EXPECT_EQ(f->addButton->text(), "取消添加");
    EXPECT_TRUE(f->saveButton->isEnabled());
    EXPECT_FALSE(f->deleteButton->isEnabled());
    EXPECT_TRUE(f->codeBox->isEnabled());

    // The add button is not pressed first: with no categories the window is already adding, and a
    // press would cancel that.
    f->codeBox->setText("7");
    f->nameBox->setText("管道疏通");
    press(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(items(f), QStringList{"7 管道疏通"});
    EXPECT_EQ(f->addButton->text(), "添加");
    // The code can be typed only while adding. After the save the same category is open for
    // editing, and its code is fixed.
    EXPECT_FALSE(f->codeBox->isEnabled());
    EXPECT_TRUE(f->deleteButton->isEnabled());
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
    // The codes are ordered as numbers: 10 comes after 3, where an order by text would put it
    // right after 1.
    EXPECT_EQ(items(f), (QStringList{"1 水电维修", "2 土建维修", "3 门窗锁具", "10 空调暖通"}));
    EXPECT_EQ(f->codeBox->text(), "1");
    EXPECT_EQ(f->nameBox->text(), "水电维修");
    EXPECT_EQ(f->remarkBox->toPlainText(), "给排水、照明及强电");
    EXPECT_FALSE(f->codeBox->isEnabled());

    press(f->addButton);
    EXPECT_EQ(f->addButton->text(), "取消添加");
    EXPECT_TRUE(f->codeBox->text().isEmpty());
    EXPECT_TRUE(f->codeBox->isEnabled());
    EXPECT_FALSE(f->deleteButton->isEnabled());
    f->codeBox->setText("0");
    f->nameBox->setText("其他");
    f->remarkBox->setPlainText("杂项");
    press(f->saveButton);
    // The new category goes to the end of the list and is not sorted in: code 0 would otherwise
    // come first.
    EXPECT_EQ(items(f).last(), "0 其他");
    // List rows count from 0. The four demo categories take rows 0 to 3, so the appended one is
    // row 4 and becomes the current row.
    EXPECT_EQ(f->categoryList->currentRow(), 4);
    EXPECT_EQ(gConn.scalar("SELECT 说明 FROM 维修项目类别 WHERE 编号 = ?", {"0"}).toString(), "杂项");
}

TEST_F(ItemCategoriesTest, RefusedSaves)
{
    loadDemo();
    // The spaces matter: " 10 " must be trimmed before it is compared, or it would pass as a new
    // code beside 10, and a name of two spaces counts as empty.
    struct Case {
        QString code, name, message;
    } cases[] = {
        {"1", "重复", "编号已经存在，请输入新的编号"},
        {" 10 ", "重复", "编号已经存在，请输入新的编号"},
        {"", "无编号", "类别编号不能为空，请输入编号！"},
        {"11", "  ", "类别名称不能为空，请输入名称！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " / " + c.code.toStdString());
        // The window is opened afresh for each case, because a refused save leaves it adding and a
        // further press of the add button would then cancel.
        auto* f = open();
        press(f->addButton);
        f->codeBox->setText(c.code);
        f->nameBox->setText(c.name);
        dialogs->clear();
        press(f->saveButton);
        EXPECT_EQ(dialogs->texts(), QStringList{c.message});
        // A refusal keeps the window adding, so that the input can be corrected and saved again.
        EXPECT_EQ(f->addButton->text(), "取消添加");
        EXPECT_EQ(f->categoryList->count(), 4);
        closeForm(f);
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 维修项目类别").toInt(), 4);
}

TEST_F(ItemCategoriesTest, BoxesKeepToTheirColumnsAndControlCharactersAreNamed)
{
    loadDemo();
    // The control character is written straight into the table, which makes the window load a
    // value that its own save refuses. Code 10 is the fourth category, row 3 of the list.
    gConn.execute("UPDATE 维修项目类别 SET 名称 = ? WHERE 编号 = '10'", {QString::fromUtf8("空调") + QChar(1)});
    auto* f = open();
    f->categoryList->setCurrentRow(3);
    press(f->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"“类别名称”含有不能保存的控制字符，请删除后再保存。"});
    EXPECT_EQ(gConn.scalar("SELECT 名称 FROM 维修项目类别 WHERE 编号 = '10'").toString(), QString::fromUtf8("空调") + QChar(1));

    // A paste too long for its column is kept whole and named at once; the save refuses it and
    // stores nothing.
    dialogs->clear();
    f->nameBox->selectAll();
    // The pasted text holds a null character, which the box drops. What is left is 2 + 120 = 122
    // characters, the number the notice gives.
    ui::paste(f->nameBox, QString::fromUtf8("空调") + QChar(0) + QString(120, QChar(0x4FEE)));
    EXPECT_EQ(f->nameBox->text(), QString::fromUtf8("空调") + QString(120, QChar(0x4FEE)));
    EXPECT_EQ(dialogs->notices, QStringList{"“类别名称”最多可输入 100 个字，现有 122 个。"});
    f->remarkBox->selectAll();
    ui::paste(f->remarkBox, QString(520, QChar('x')));
    EXPECT_EQ(dialogs->notices.last(), "“说明”最多可输入 500 个字，现有 520 个。");
    dialogs->clear();
    press(f->saveButton);
    // Both boxes are too long at this point, yet one message appears: the save stops at the name
    // and does not go on to name the description.
    EXPECT_EQ(dialogs->texts(), QStringList{"“类别名称”最多可输入 100 个字，现有 122 个。"});
    EXPECT_EQ(gConn.scalar("SELECT 名称 FROM 维修项目类别 WHERE 编号 = '10'").toString(), QString::fromUtf8("空调") + QChar(1));

    // Shortened to fit, both are stored whole.
    dialogs->clear();
    f->nameBox->selectAll();
    // Exactly at the limits: 2 + 98 = 100 characters for the name, and 500 for the description
    // below. Both must be accepted.
    ui::paste(f->nameBox, QString::fromUtf8("空调") + QString(98, QChar(0x4FEE)));
    f->remarkBox->selectAll();
    ui::paste(f->remarkBox, QString(500, QChar('x')));
    press(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
    const RecordSet rs = gConn.query("SELECT 名称, 说明 FROM 维修项目类别 WHERE 编号 = ?", {"10"});
    EXPECT_EQ(rs.text(0, "名称"), QString::fromUtf8("空调") + QString(98, QChar(0x4FEE)));
    EXPECT_EQ(rs.text(0, "说明").size(), 500);
}

TEST_F(ItemCategoriesTest, EditRenamesTheSelectedCategoryOnly)
{
    loadDemo();
    auto* f = open();
    f->categoryList->setCurrentRow(3);
    EXPECT_EQ(f->codeBox->text(), "10");
    f->nameBox->setText("空调维修");
    // Emptying the description of a stored category must write Null, as a new category with no
    // description does.
    f->remarkBox->setPlainText("");
    press(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_EQ(f->categoryList->item(3)->text(), "10 空调维修");
    RecordSet rs = gConn.query("SELECT 名称, 说明 FROM 维修项目类别 WHERE 编号 = ?", {"10"});
    EXPECT_EQ(rs.text(0, "名称"), "空调维修");
    EXPECT_TRUE(rs.isNull(0, "说明"));
    // A second row is read to show that the update was limited to the code being edited.
    EXPECT_EQ(gConn.scalar("SELECT 名称 FROM 维修项目类别 WHERE 编号 = ?", {"1"}).toString(), "水电维修");
}

TEST_F(ItemCategoriesTest, CancelAddingShowsTheSelectedCategoryAgainOrGoesIdle)
{
    loadDemo();
    auto* f = open();
    f->categoryList->setCurrentRow(1);
    // One button does both: the first press starts adding and clears the boxes, the second cancels
    // and brings back the category still selected, row 1 with code 2.
    press(f->addButton);
    press(f->addButton);
    EXPECT_EQ(f->addButton->text(), "添加");
    EXPECT_EQ(f->codeBox->text(), "2");
    EXPECT_TRUE(f->saveButton->isEnabled());

    // After a delete nothing is selected: cancelling leaves the window idle.
    dialogs->answers.enqueue(vbYes);
    press(f->deleteButton);
    // Adding can be started with nothing selected, but cancelling then has no category to return
    // to, so the boxes stay empty and both save and delete are disabled.
    press(f->addButton);
    press(f->addButton);
    EXPECT_TRUE(f->codeBox->text().isEmpty());
    EXPECT_FALSE(f->saveButton->isEnabled());
    EXPECT_FALSE(f->deleteButton->isEnabled());
}

TEST_F(ItemCategoriesTest, DeleteAsksRemovesAndLeavesNothingSelected)
{
    loadDemo();
    auto* f = open();
    f->categoryList->setCurrentRow(0);

    // The answer No comes first: the question must name the category, and its row must still be
    // stored afterwards.
    dialogs->answers.enqueue(vbNo);
    press(f->deleteButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"确认要删除 水电维修 类别？"});
    EXPECT_EQ(rows("1"), 1);

    dialogs->answers.enqueue(vbYes);
    press(f->deleteButton);
    EXPECT_EQ(rows("1"), 0);
    // Its repair items stay with the old category code.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 维修项目工时设置 WHERE 类别编号 = ?", {"1"}).toInt(), 5);
    EXPECT_EQ(items(f), (QStringList{"2 土建维修", "3 门窗锁具", "10 空调暖通"}));
    // No neighbour takes the place of the deleted category, so a second press cannot delete the
    // next one by accident.
    EXPECT_EQ(f->categoryList->selectedItems().size(), 0);
    EXPECT_TRUE(f->nameBox->text().isEmpty());
    EXPECT_FALSE(f->deleteButton->isEnabled());
    EXPECT_EQ(f->addButton->text(), "添加");

    // Nothing selected: the save writes nothing, and there is nothing to delete.
    dialogs->clear();
    // The name box still takes text with nothing selected, so the save itself has to refuse. The
    // count below stays at 3, the four demo rows less the deleted one.
    f->nameBox->setText("x");
    press(f->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"保存失败"});
    EXPECT_FALSE(f->deleteButton->isEnabled());
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 维修项目类别").toInt(), 3);
}

TEST_F(ItemCategoriesTest, DeletingTheLastCategoryReturnsToAddingWithAnEditableCode)
{
    exec("INSERT INTO 维修项目类别 (编号, 名称) VALUES ('5', '绿化');");
    auto* f = open();
    dialogs->answers.enqueue(vbYes);
    // Nothing is clicked beforehand: the window opens on the first category, here the only one,
    // and the delete acts on it.
    press(f->deleteButton);
    EXPECT_EQ(f->categoryList->count(), 0);
    EXPECT_EQ(f->addButton->text(), "取消添加");
    EXPECT_TRUE(f->codeBox->isEnabled());
    // A category without a code is never stored.
    dialogs->clear();
    f->nameBox->setText("无编号");
    press(f->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"类别编号不能为空，请输入编号！"});
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 维修项目类别").toInt(), 0);
    // A quote is part of the code, not of the statement.
    f->codeBox->setText("5'x");
    // Only the code had to be changed. The refused save left the window adding with the name still
    // in its box, so this press stores the pair.
    press(f->saveButton);
    EXPECT_EQ(rows("5'x"), 1);
}

// A category deleted at another desk while this one shows it: the save and the delete say so
// and the category leaves the list read again; the others stay as they were, the first of them
// shown in its place.
TEST_F(ItemCategoriesTest, ACategoryDeletedAtAnotherDeskIsToldAndLeavesTheList)
{
    loadDemo();
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "保存" : "删除");
        auto* f = open();
        clickItem(f->categoryList, "2 土建维修");
        ASSERT_EQ(f->nameBox->text(), "土建维修");
        // The new name is typed but not saved. It shows that the delete question uses the listed
        // name, 土建维修, and gives the final count a name that must not have been stored.
        ui::retype(f->nameBox, "土建修缮");
        // Removed through a second connection, so the window still lists the category and learns
        // of the loss only when it saves or deletes.
        secondConnection()->execute("DELETE FROM 维修项目类别 WHERE 编号 = ?", {"2"});
        dialogs->clear();
        // Only the delete asks first; the save goes straight to its message, so an answer is
        // queued for one of the two rounds.
        if (!save)
            dialogs->answers.enqueue(vbYes);
        press(save ? f->saveButton : f->deleteButton);
        const QStringList told = save ? QStringList{"这个维修项目类别已被其他用户删除。"}
                                      : QStringList{"确认要删除 土建维修 类别？", "这个维修项目类别已被其他用户删除。"};
        EXPECT_EQ(dialogs->texts(), told);
        EXPECT_EQ(items(f), (QStringList{"1 水电维修", "3 门窗锁具", "10 空调暖通"}));
        ASSERT_EQ(f->categoryList->selectedItems().size(), 1);
        EXPECT_EQ(f->categoryList->selectedItems().first()->text(), "1 水电维修");
        EXPECT_EQ(f->nameBox->text(), "水电维修");
        EXPECT_EQ(rows("2"), 0);
        EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 维修项目类别 WHERE 名称 = ?", {"土建修缮"}).toInt(), 0);
        EXPECT_TRUE(f->deleteButton->isEnabled());
        closeForm(f);
        // Puts category 2 back for the next round, which has to find "2 土建维修" in the list again.
        exec("INSERT INTO 维修项目类别 (编号, 名称) VALUES ('2', '土建维修');");
    }
}

// A Ctrl+click or Ctrl+Space on the marked category leaves it marked: 删除 and 保存 take that one,
// and the question names it.
TEST_F(ItemCategoriesTest, CtrlClickOrCtrlSpaceLeavesTheCategoryMarkedForDeleteAndSave)
{
    loadDemo();
    auto* f = open();
    // Reads the selection and not the current row: in a Qt list a Ctrl+click can unselect an item
    // that stays current, and the current row alone would hide that.
    const auto marked = [f] {
        QStringList out;
        for (const QListWidgetItem* i : f->categoryList->selectedItems())
            out << i->text();
        return out;
    };
    clickItem(f->categoryList, "2 土建维修");
    QListWidgetItem* item = f->categoryList->findItems("2 土建维修", Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr);
    // The click is sent to the viewport because visualItemRect gives its rectangle in viewport
    // coordinates.
    QTest::mouseClick(f->categoryList->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      f->categoryList->visualItemRect(item).center());
    EXPECT_EQ(marked(), QStringList{"2 土建维修"});
    dialogs->answers.enqueue(vbYes);
    press(f->deleteButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"确认要删除 土建维修 类别？"});
    EXPECT_EQ(rows("2"), 0);
    // The first category must survive: it is the one a delete would hit if the window fell back to
    // the top of the list.
    EXPECT_EQ(rows("1"), 1);

    clickItem(f->categoryList, "3 门窗锁具");
    f->categoryList->setFocus(Qt::OtherFocusReason);
    // Ctrl+Space is the keyboard's way to toggle the current item, so it needs the same check as
    // the Ctrl+click.
    QTest::keyClick(f->categoryList, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(marked(), QStringList{"3 门窗锁具"});
    f->nameBox->setText("门窗五金");
    press(f->saveButton);
    EXPECT_EQ(gConn.scalar("SELECT 名称 FROM 维修项目类别 WHERE 编号 = '3'").toString(), "门窗五金");
}

/*
 * Exercises the window that keeps repair items with their standard hours, listed by category.
 * Clicking a tree node loads that category into the grid, clicking a grid row loads the item into
 * the boxes, and Command1, Command2 and Command3 add or cancel, save and delete. The tests then
 * compare the grid with the table, because the two may differ on purpose: a saved or deleted row
 * stays in the grid until its category is loaded again. Calling clickNode is therefore what brings
 * the grid up to date.
 */
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include "platform/forms.h"
#include "platform/treeview.h"
#include "repair/settings_item_hours.h"
#include "settings_support.h"
#include "support/db_fixture.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
class ItemHoursTest : public SettingsTest<frm维修项目工时设置> {
protected:
    frm维修项目工时设置* open() { return Forms::show<frm维修项目工时设置>(); }
    static QStringList codes(frm维修项目工时设置* f) { return column(f, 1); }
    // This helper hides the free function of the same name, so the call needs the leading :: to
    // reach it.
    static void clickNode(frm维修项目工时设置* f, const QString& key) { ::clickNode(f->TreeView1, key); }
    static void clickRow(frm维修项目工时设置* f, int row) { clickCell(f->MSFlexGrid1, row, 2); }
    // Searches by code alone, whatever the category, which fits codes that are unique across
    // categories. A deleted item gives an empty set.
    RecordSet item(const QString& code)
    {
        return gConn.query("SELECT 名称, 工时, 设置日期, 终止日期, 备注, 类别编号 FROM 维修项目工时设置 WHERE 编号 = ?", {code});
    }
};
}

TEST_F(ItemHoursTest, OpensOnTheFirstCategoryWithItsOpenItemsAndShowsTheLast)
{
    auto* f = open();
    EXPECT_EQ(f->TreeView1->selectedKey(), "1H");
    EXPECT_EQ(f->TreeView1->node("10H")->text(0), "10 空调暖通");
    // Length first, so "1010" comes after "103"; the ended 104 is not listed.
    EXPECT_EQ(codes(f), (QStringList{"101", "102", "103", "1010"}));
    // Column 3 holds the hours with two decimals, column 4 the start date and column 5 the end
    // date.
    EXPECT_EQ(f->MSFlexGrid1->TextMatrix(1, 3), "0.50");
    EXPECT_EQ(f->MSFlexGrid1->TextMatrix(1, 4), "2025-11-08");
    EXPECT_EQ(f->MSFlexGrid1->CellBackColor(2, 1), QColor(245, 245, 159));
    EXPECT_FALSE(f->MSFlexGrid1->CellBackColor(1, 1).isValid());
    // The last row of the list is loaded into the boxes, not the first.
    EXPECT_EQ(f->Text1->text(), "1010");
    EXPECT_EQ(f->Text2->text(), "电路检修");
    EXPECT_EQ(f->Text4->text(), "2.00");
    EXPECT_TRUE(f->Text1->isReadOnly());
    EXPECT_TRUE(f->Command2->isEnabled());
    EXPECT_TRUE(f->Command3->isEnabled());

    // Lists the ended items too. Item 104 takes its place by code between 103 and 1010 rather than
    // going to the end.
    f->Check1->setChecked(true);
    EXPECT_EQ(codes(f), (QStringList{"101", "102", "103", "104", "1010"}));
    EXPECT_EQ(f->MSFlexGrid1->TextMatrix(4, 5), "2026-11-13");

    // "Z" is the root, which is no category. Choosing it clears the boxes and blocks saving, but
    // leaves the grid as it was: a header and five items make 6 rows.
    clickNode(f, "Z");
    EXPECT_TRUE(f->Text1->text().isEmpty());
    EXPECT_FALSE(f->Command2->isEnabled());
    EXPECT_EQ(f->MSFlexGrid1->Rows(), 6);
}

TEST_F(ItemHoursTest, AddsAnItemUnderTheSelectedCategory)
{
    auto* f = open();
    clickNode(f, "3H");
    press(f->Command1);
    EXPECT_EQ(f->Command1->text(), "取消");
    // A new item starts with today's date, which is 13 December 2026 in these tests.
    EXPECT_EQ(f->Text3->text(), "2026-12-13");
    EXPECT_FALSE(f->Text1->isReadOnly());
    EXPECT_FALSE(f->Command3->isEnabled());
    // The blanks are trimmed: the row is looked up as "303" below.
    f->Text1->setText(" 303 ");
    f->Text2->setText("更换闭门器");
    f->Text4->setText("1.25");
    // Slashes and a one-digit month are accepted; the grid later shows the same day as 2027-01-31.
    f->Text5->setText("2027/1/31");
    press(f->Command2);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();

    RecordSet rs = item("303");
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.text(0, "类别编号"), "3");
    EXPECT_DOUBLE_EQ(rs.toDouble(0, "工时"), 1.25);
    EXPECT_EQ(rs.dateTime(0, "设置日期").date(), QDate(2026, 12, 13));
    EXPECT_EQ(rs.dateTime(0, "终止日期").date(), QDate(2027, 1, 31));
    EXPECT_TRUE(rs.isNull(0, "备注"));
    // Shown at once, ended or not, as the new last row; gone from the open list after a reload.
    EXPECT_EQ(codes(f), (QStringList{"301", "302", "303"}));
    EXPECT_EQ(f->MSFlexGrid1->Row(), 3);
    EXPECT_EQ(f->MSFlexGrid1->TextMatrix(3, 3), "1.25");
    EXPECT_EQ(f->MSFlexGrid1->TextMatrix(3, 5), "2027-01-31");
    EXPECT_EQ(f->Command1->text(), "新增");
    EXPECT_TRUE(f->Command3->isEnabled());
    EXPECT_TRUE(f->Text1->isReadOnly());
    // Loading the category again drops 303 although its end date is still ahead: having an end
    // date at all is enough to leave the open list.
    clickNode(f, "3H");
    EXPECT_EQ(codes(f), (QStringList{"301", "302"}));
}

TEST_F(ItemHoursTest, RefusedSaves)
{
    struct Case {
        // Each case spoils one input and leaves the others valid, so its message can come from one
        // check alone. The case with code 101 is refused although that item belongs to category 1
        // and the new one would go under 2.
        QString node, code, name, start, hours, end, message;
    } cases[] = {
        {"Z", "501", "x", "2026-12-13", "1", "", "请选择维修项目对应类别！"},
        {"2H", "  ", "x", "2026-12-13", "1", "", "维修项目编号不能为空，请输入编号！"},
        {"2H", "501", " ", "2026-12-13", "1", "", "维修项目名称不能为空，请输入名称！"},
        {"2H", "501", "x", "", "1", "", "设置日期不能为空，请输入设置日期！"},
        {"2H", "501", "x", "2026-12-13", "", "", "工时不能为空，请输入工时！"},
        {"2H", "501", "x", "2026-12-13", "1.5h", "", "工时必须是数字，请重新输入工时！"},
        {"2H", "501", "x", "13/12/2026", "1", "", "设置日期不是有效的日期，请按 YYYY-MM-DD 输入！"},
        {"2H", "501", "x", "2026-12-13", "1", "2026-02-30", "终止日期不是有效的日期，请按 YYYY-MM-DD 输入！"},
        // Unique over every category.
        {"2H", "101", "x", "2026-12-13", "1", "", "已存在相同编号的维修项目，请重新设置维修项目编号！"},
    };
    auto* f = open();
    const int before = gConn.scalar("SELECT COUNT(*) FROM 维修项目工时设置").toInt();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // The previous case left the window in adding mode. This click has to end that mode, or
        // the press that follows would cancel instead of starting a new item.
        clickNode(f, "2H");
        press(f->Command1);
        // The node is changed while adding, so the case with "Z" reaches the save with no category
        // chosen. The mode must survive this selection.
        f->TreeView1->selectNode(c.node);
        f->Text1->setText(c.code);
        f->Text2->setText(c.name);
        f->Text3->setText(c.start);
        f->Text4->setText(c.hours);
        f->Text5->setText(c.end);
        dialogs->clear();
        press(f->Command2);
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages[0].text, c.message);
        EXPECT_EQ(dialogs->messages[0].title, "提示");
        EXPECT_EQ(dialogs->messages[0].flags, vbInformation);
        EXPECT_EQ(f->Command1->text(), "取消");
    }
    // None of the refused saves may have written a row.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 维修项目工时设置").toInt(), before);
}

TEST_F(ItemHoursTest, EditAndEndRewriteOnlyTheRowShown)
{
    auto* f = open();
    // Row 2 is item 102; row 0 is the header.
    clickRow(f, 2);
    EXPECT_EQ(f->Text1->text(), "102");
    // Even a code typed over the read-only box cannot redirect the save to item 101.
    f->Text1->setText("101");
    f->Text2->setText("疏通下水管道");
    f->Text4->setText("1.5");
    f->Text5->setText("2026-12-31");
    f->Text6->setText("");
    press(f->Command2);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();

    RecordSet rs = item("102");
    EXPECT_EQ(rs.text(0, "名称"), "疏通下水管道");
    EXPECT_DOUBLE_EQ(rs.toDouble(0, "工时"), 1.5);
    EXPECT_EQ(rs.dateTime(0, "终止日期").date(), QDate(2026, 12, 31));
    EXPECT_TRUE(rs.isNull(0, "备注"));
    // Had the save used the typed code, item 101 would now carry the new name.
    EXPECT_EQ(item("101").text(0, "名称"), "更换水龙头");
    EXPECT_EQ(f->Text1->text(), "102");
    // The ended item stays in view, in red, until the category is loaded again.
    EXPECT_EQ(f->MSFlexGrid1->TextMatrix(2, 2), "疏通下水管道");
    EXPECT_EQ(f->MSFlexGrid1->TextMatrix(2, 5), "2026-12-31");
    EXPECT_EQ(gridedit::cellTextColor(f->MSFlexGrid1, 2, 5), QColor(255, 0, 0));
    // Item 102 now has an end date, so the reload leaves it out.
    clickNode(f, "1H");
    EXPECT_EQ(codes(f), (QStringList{"101", "103", "1010"}));
}

TEST_F(ItemHoursTest, CancelGoesBackToTheCurrentRowOrDisablesSaving)
{
    auto* f = open();
    clickRow(f, 1);
    press(f->Command1);
    press(f->Command1);
    EXPECT_EQ(f->Command1->text(), "新增");
    EXPECT_EQ(f->Text1->text(), "101");
    EXPECT_TRUE(f->Command2->isEnabled());

    // A category without items. The window is closed and opened again so that its tree includes
    // the new node.
    exec("INSERT INTO 维修项目类别 (编号, 名称) VALUES ('4', '绿化');");
    closeForm(f);
    f = open();
    clickNode(f, "4H");
    // The header alone, so there is no row whose item a cancel could bring back.
    EXPECT_EQ(f->MSFlexGrid1->Rows(), 1);
    press(f->Command1);
    press(f->Command1);
    EXPECT_FALSE(f->Command2->isEnabled());
    EXPECT_FALSE(f->Command3->isEnabled());
}

TEST_F(ItemHoursTest, DeleteRemovesTheRowsOwnCodeAndKeepsTheGridUntilReload)
{
    auto* f = open();
    clickRow(f, 3);
    dialogs->answers.enqueue(vbNo);
    press(f->Command3);
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].text, "确定要删除编号为 ［103］ 的维修项目吗？");
    EXPECT_EQ(dialogs->messages[0].flags, vbYesNo | vbInformation);
    EXPECT_EQ(item("103").count(), 1);

    dialogs->answers.enqueue(vbYes);
    press(f->Command3);
    EXPECT_EQ(item("103").count(), 0);
    EXPECT_EQ(item("102").count(), 1);
    // The grid still lists 103 after it has left the table; the click on the node below removes
    // it.
    EXPECT_EQ(codes(f), (QStringList{"101", "102", "103", "1010"}));
    clickNode(f, "1H");
    EXPECT_EQ(codes(f), (QStringList{"101", "102", "1010"}));
}

TEST_F(ItemHoursTest, SaveAndDeleteActOnTheItemShownNotOnTheRowMovedTo)
{
    auto* f = open();
    clickNode(f, "1H");
    clickRow(f, 1);
    const QString shown = f->Text1->text();
    const QString other = f->MSFlexGrid1->TextMatrix(2, 1);
    // The arrow key moves the grid's current row to 2 while the boxes go on showing the item of
    // row 1. Save and delete must follow the boxes, otherwise they would hit an item the user is
    // not looking at.
    pressKey(f->MSFlexGrid1, Qt::Key_Down);
    ASSERT_EQ(f->MSFlexGrid1->Row(), 2);
    f->Text2->setText("改过的名称");
    press(f->Command2);
    EXPECT_EQ(item(shown).text(0, "名称"), "改过的名称");
    EXPECT_NE(item(other).text(0, "名称"), "改过的名称");
    // The new name goes into row 1, where the saved item stands, and not into the current row.
    EXPECT_EQ(f->MSFlexGrid1->TextMatrix(1, 2), "改过的名称");

    dialogs->answers.enqueue(vbYes);
    press(f->Command3);
    EXPECT_EQ(dialogs->texts(), QStringList{"确定要删除编号为 ［" + shown + "］ 的维修项目吗？"});
    EXPECT_EQ(item(shown).count(), 0);
    EXPECT_EQ(item(other).count(), 1);
}

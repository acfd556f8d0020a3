/*
 * Drives the repair item window: a click on a category in the tree fills the grid, a chosen grid
 * row fills the fields, and save and delete act on the item shown. Results are checked in the
 * fields, in the grid and in 维修项目工时设置. Grid row 0 is the header, so items start at row 1; columns
 * 1 to 5 hold code, name, hours, start date and end date. After a save or delete the grid can
 * still show rows that a fresh load would leave out, so several tests click the category again.
 * One test also calls the store functions directly.
 */
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include "platform/forms.h"
#include "platform/treeview.h"
#include "repair/settings/settings_item_hours.h"
#include "../settings_support.h"
#include "../unmarked_rows.h"
#include "support/db_fixture.h"
#include "support/row_views.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

inline FlexGrid* listGrid(ItemHoursSettingsWindow* f) { return f->itemGrid; }

namespace {
// The tests here load no demo data themselves: the categories and their items are already there
// when a test body begins.
class ItemHoursTest : public SettingsTest<ItemHoursSettingsWindow> {
protected:
    ItemHoursSettingsWindow* open() { return Forms::show<ItemHoursSettingsWindow>(); }
    static QStringList codes(ItemHoursSettingsWindow* f) { return column(f, 1); }
    // The leading :: is needed, since this member hides the shared helper of the same name. Keys
    // are the category code followed by H, as in "10H"; "Z" is the node that stands for no
    // category.
    static void clickNode(ItemHoursSettingsWindow* f, const QString& key) { ::clickNode(f->categoryTree, key); }
    static void clickRow(ItemHoursSettingsWindow* f, int row) { clickCell(f->itemGrid, row, 2); }
    // The code alone finds the item, because codes are unique over all categories. A deleted or
    // never stored item gives a count of 0.
    RecordSet item(const QString& code)
    {
        return gConn.query("SELECT 名称, 工时, 设置日期, 终止日期, 备注, 类别编号 FROM 维修项目工时设置 WHERE 编号 = ?", {code});
    }
};
}

TEST_F(ItemHoursTest, OpensOnTheFirstCategoryWithItsOpenItemsAndShowsTheLast)
{
    auto* f = open();
    EXPECT_EQ(f->categoryTree->selectedKey(), "1H");
    EXPECT_EQ(f->categoryTree->node("10H")->text(0), "10 空调暖通");
    // Length first, so "1010" comes after "103"; the ended 104 is not listed.
    EXPECT_EQ(codes(f), (QStringList{"101", "102", "103", "1010"}));
    EXPECT_EQ(f->itemGrid->TextMatrix(1, 3), "0.50");
    EXPECT_EQ(f->itemGrid->TextMatrix(1, 4), "2025-11-08");
    EXPECT_EQ(f->itemGrid->CellBackColor(2, 1), QColor(245, 245, 159));
    EXPECT_FALSE(f->itemGrid->CellBackColor(1, 1).isValid());
    // On opening, the last listed item is the one shown, not the first.
    EXPECT_EQ(f->codeBox->text(), "1010");
    EXPECT_EQ(f->nameBox->text(), "电路检修");
    EXPECT_EQ(f->hoursBox->text(), "2.00");
    EXPECT_TRUE(f->codeBox->isReadOnly());
    EXPECT_TRUE(f->saveButton->isEnabled());
    EXPECT_TRUE(f->deleteButton->isEnabled());

    // Ticking the box fills the grid again at once. The ended 104 takes its place by length and
    // then by text, before 1010, which makes it row 4.
    f->showEndedCheck->setChecked(true);
    EXPECT_EQ(codes(f), (QStringList{"101", "102", "103", "104", "1010"}));
    EXPECT_EQ(f->itemGrid->TextMatrix(4, 5), "2026-11-13");

    // Choosing the node without a category clears the fields and disables saving but leaves the
    // grid alone: the header and five items still make 6 rows.
    clickNode(f, "Z");
    EXPECT_TRUE(f->codeBox->text().isEmpty());
    EXPECT_FALSE(f->saveButton->isEnabled());
    EXPECT_EQ(f->itemGrid->Rows(), 6);
}

TEST_F(ItemHoursTest, AddsAnItemUnderTheSelectedCategory)
{
    auto* f = open();
    clickNode(f, "3H");
    press(f->addButton);
    EXPECT_EQ(f->addButton->text(), "取消");
    EXPECT_EQ(f->startDateBox->text(), "2026-12-13");
    EXPECT_FALSE(f->codeBox->isReadOnly());
    EXPECT_FALSE(f->deleteButton->isEnabled());
    // The spaces around the code are trimmed before it is stored, so the item is found below under
    // "303".
    f->codeBox->setText(" 303 ");
    f->nameBox->setText("更换闭门器");
    f->hoursBox->setText("1.25");
    // Slashes and a month of one digit are accepted as input; the grid later shows the same date
    // as 2027-01-31.
    f->endDateBox->setText("2027/1/31");
    press(f->saveButton);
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
    EXPECT_EQ(f->itemGrid->Row(), 3);
    EXPECT_EQ(f->itemGrid->TextMatrix(3, 3), "1.25");
    EXPECT_EQ(f->itemGrid->TextMatrix(3, 5), "2027-01-31");
    EXPECT_EQ(f->addButton->text(), "新增");
    EXPECT_TRUE(f->deleteButton->isEnabled());
    EXPECT_TRUE(f->codeBox->isReadOnly());
    // A click on the category loads it again. An item with an end date leaves the open list even
    // when that date is still to come, as 2027-01-31 is here.
    clickNode(f, "3H");
    EXPECT_EQ(codes(f), (QStringList{"301", "302"}));
}

TEST_F(ItemHoursTest, RefusedSaves)
{
    // Each case spoils one field and keeps the others valid, so the message can only come from the
    // check meant.
    struct Case {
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
        // The click also ends the adding left over from the refused case before; without it the
        // next press of the add button would cancel instead of starting a new item.
        clickNode(f, "2H");
        press(f->addButton);
        // The node is selected from code because a click on a category ends adding. The save must
        // therefore read the category from the tree at the time it runs.
        f->categoryTree->selectNode(c.node);
        f->codeBox->setText(c.code);
        f->nameBox->setText(c.name);
        f->startDateBox->setText(c.start);
        f->hoursBox->setText(c.hours);
        f->endDateBox->setText(c.end);
        dialogs->clear();
        press(f->saveButton);
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages[0].text, c.message);
        EXPECT_EQ(dialogs->messages[0].title, "提示");
        EXPECT_EQ(dialogs->messages[0].flags, vbInformation);
        EXPECT_EQ(f->addButton->text(), "取消");
    }
    // One count after the loop covers all the cases: none of the refused saves may have stored a
    // row.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 维修项目工时设置").toInt(), before);
}

// Hours price an item's labour: below zero or past 9999.99 they are refused, typed into a new
// item or an item opened from the list, and the store refuses them from any other caller.
TEST_F(ItemHoursTest, HoursBelowZeroOrPastTheLimitAreRefused)
{
    // The accepted cases are the two ends of the range, 0 and 9999.99. Just outside it are -0.01
    // and 10000, and the number of twenty digits must be refused for its size like any other.
    struct Case {
        QString hours;
        QString message;   // empty: saved
        double stored;
    } cases[] = {
        {"-1", "工时不能小于 0，请重新输入工时！", 0},
        {"-0.01", "工时不能小于 0，请重新输入工时！", 0},
        {"99999999999999999999", "工时不能大于 9999.99，请重新输入工时！", 0},
        {"10000", "工时不能大于 9999.99，请重新输入工时！", 0},
        {"9999.99", "", 9999.99},
        {"0", "", 0},
    };
    auto* f = open();
    for (const bool adding : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((adding ? "new " : "edited ") + c.hours.toStdString());
            // Removes what an accepted case stored: 9999.99 saves item 501, and the next case, 0,
            // would otherwise be refused for a duplicate code.
            gConn.execute("DELETE FROM 维修项目工时设置 WHERE 编号 = '501'");
            clickNode(f, "2H");
            if (adding) {
                press(f->addButton);
                ui::retype(f->codeBox, "501");
                ui::retype(f->nameBox, "管道疏通");
            } else {
                // Going by way of another category reloads the list of category 1, where row 2 is
                // item 102, and drops hours typed in a refused case.
                clickNode(f, "1H");
                clickRow(f, 2);
                ASSERT_EQ(f->codeBox->text(), "102");
            }
            // Read before the save to compare with later. For a new item the count is 0, so a
            // refusal must leave it at 0.
            const RecordSet before = item(adding ? "501" : "102");
            ui::retype(f->hoursBox, c.hours);
            dialogs->clear();
            press(f->saveButton);
            const RecordSet after = item(adding ? "501" : "102");
            if (c.message.isEmpty()) {
                EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
                ASSERT_EQ(after.count(), 1);
                EXPECT_NEAR(after.toDouble(0, "工时"), c.stored, 1e-3);
                continue;
            }
            ASSERT_EQ(dialogs->messages.size(), 1);
            EXPECT_EQ(dialogs->messages[0].text, c.message);
            EXPECT_EQ(dialogs->messages[0].title, "提示");
            EXPECT_EQ(dialogs->messages[0].flags, vbInformation);
            // A refusal puts the focus in the hours box, ready for another value.
            EXPECT_EQ(QApplication::focusWidget(), f->hoursBox);
            ASSERT_EQ(after.count(), before.count());
            // Only an edited item has a stored row to compare; for a refused new one both record
            // sets are empty.
            if (!adding) {
                EXPECT_EQ(after.toDouble(0, "工时"), before.toDouble(0, "工时"));
            }
        }
    }
    // Not every caller is the window.
    settingsstore::RepairItem wrong{"502", "x", -1, QDate(2026, 12, 13), {}, {}, {}};
    // This goes past the window and its messages, so the refusal has to come from the store, as a
    // DbError.
    EXPECT_THROW(settingsstore::insertRepairItem(gConn, "2", wrong), DbError);
    const std::optional<settingsstore::RepairItem> stored = settingsstore::repairItem(gConn, "102");
    ASSERT_TRUE(stored);
    for (const double hours : {-1.0, 10000.0, 1e20}) {
        // Each round starts from a fresh copy of the stored item and changes only the hours, so
        // nothing else can be the cause of the error.
        settingsstore::RepairItem changed = *stored;
        changed.hours = hours;
        EXPECT_THROW(settingsstore::updateRepairItem(gConn, *stored, "1", changed), DbError) << hours;
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 维修项目工时设置 WHERE 工时 < 0 OR 工时 > 9999.99").toInt(), 0);
}

TEST_F(ItemHoursTest, EditAndEndRewriteOnlyTheRowShown)
{
    auto* f = open();
    clickRow(f, 2);
    EXPECT_EQ(f->codeBox->text(), "102");
    // Even a code typed over the read-only box cannot redirect the save to item 101.
    f->codeBox->setText("101");
    f->nameBox->setText("疏通下水管道");
    f->hoursBox->setText("1.5");
    // An end date after today is enough to end the item: it is drawn in red and is missing from
    // the open list once the category is clicked again.
    f->endDateBox->setText("2026-12-31");
    f->remarkBox->setText("");
    press(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();

    RecordSet rs = item("102");
    EXPECT_EQ(rs.text(0, "名称"), "疏通下水管道");
    EXPECT_DOUBLE_EQ(rs.toDouble(0, "工时"), 1.5);
    EXPECT_EQ(rs.dateTime(0, "终止日期").date(), QDate(2026, 12, 31));
    EXPECT_TRUE(rs.isNull(0, "备注"));
    EXPECT_EQ(item("101").text(0, "名称"), "更换水龙头");
    // The save puts the item's own code back in the box, in place of the 101 typed over it.
    EXPECT_EQ(f->codeBox->text(), "102");
    // The ended item stays in view, in red, until the category is loaded again.
    EXPECT_EQ(f->itemGrid->TextMatrix(2, 2), "疏通下水管道");
    EXPECT_EQ(f->itemGrid->TextMatrix(2, 5), "2026-12-31");
    EXPECT_EQ(gridedit::cellTextColor(f->itemGrid, 2, 5), QColor(255, 0, 0));
    clickNode(f, "1H");
    EXPECT_EQ(codes(f), (QStringList{"101", "103", "1010"}));
}

TEST_F(ItemHoursTest, CancelGoesBackToTheCurrentRowOrDisablesSaving)
{
    auto* f = open();
    clickRow(f, 1);
    // The first press starts adding and the second cancels. Row 1 is still the current row, so
    // item 101 comes back and can be saved.
    press(f->addButton);
    press(f->addButton);
    EXPECT_EQ(f->addButton->text(), "新增");
    EXPECT_EQ(f->codeBox->text(), "101");
    EXPECT_TRUE(f->saveButton->isEnabled());

    exec("INSERT INTO 维修项目类别 (编号, 名称) VALUES ('4', '绿化');");
    // The window is closed and opened again so that its tree is filled with the new category 4.
    closeForm(f);
    f = open();
    clickNode(f, "4H");
    EXPECT_EQ(f->itemGrid->Rows(), 1);
    press(f->addButton);
    press(f->addButton);
    // The grid holds only its header, so cancelling has no row to go back to and both buttons stay
    // disabled.
    EXPECT_FALSE(f->saveButton->isEnabled());
    EXPECT_FALSE(f->deleteButton->isEnabled());
}

TEST_F(ItemHoursTest, DeleteRemovesTheRowsOwnCodeAndKeepsTheGridUntilReload)
{
    auto* f = open();
    // Row 3 is item 103. The question has to name that code, and the answer No must leave it
    // stored.
    clickRow(f, 3);
    dialogs->answers.enqueue(vbNo);
    press(f->deleteButton);
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].text, "确定要删除编号为 ［103］ 的维修项目吗？");
    EXPECT_EQ(dialogs->messages[0].flags, vbYesNo | vbInformation);
    EXPECT_EQ(item("103").count(), 1);

    dialogs->answers.enqueue(vbYes);
    press(f->deleteButton);
    EXPECT_EQ(item("103").count(), 0);
    EXPECT_EQ(item("102").count(), 1);
    // The deleted 103 is still listed here, although its row in the table is gone; only the click
    // on the category below takes it out.
    EXPECT_EQ(codes(f), (QStringList{"101", "102", "103", "1010"}));
    clickNode(f, "1H");
    EXPECT_EQ(codes(f), (QStringList{"101", "102", "1010"}));
}

TEST_F(ItemHoursTest, SaveAndDeleteActOnTheItemShownNotOnTheRowMovedTo)
{
    auto* f = open();
    clickNode(f, "1H");
    clickRow(f, 1);
    const QString shown = f->codeBox->text();
    const QString other = f->itemGrid->TextMatrix(2, 1);
    // The arrow keys choose the item shown, as a click does: down to the second and back.
    pressKey(f->itemGrid, Qt::Key_Down);
    ASSERT_EQ(f->itemGrid->Row(), 2);
    EXPECT_EQ(f->codeBox->text(), other);
    // Moving away and back leaves row 1 current again, and the save that follows must write to its
    // item and not to the one passed through.
    pressKey(f->itemGrid, Qt::Key_Up);
    ASSERT_EQ(f->codeBox->text(), shown);
    f->nameBox->setText("改过的名称");
    press(f->saveButton);
    EXPECT_EQ(item(shown).text(0, "名称"), "改过的名称");
    EXPECT_NE(item(other).text(0, "名称"), "改过的名称");
    // The save also rewrites the name in the grid row, without a new load of the category.
    EXPECT_EQ(f->itemGrid->TextMatrix(1, 2), "改过的名称");

    dialogs->answers.enqueue(vbYes);
    press(f->deleteButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"确定要删除编号为 ［" + shown + "］ 的维修项目吗？"});
    EXPECT_EQ(item(shown).count(), 0);
    EXPECT_EQ(item(other).count(), 1);
}

// Hours are shown as stored: two decimals as the list has them, and every further digit a typed
// value kept, so that a save without a change stores them again.
TEST_F(ItemHoursTest, HoursOfThreeDecimalsAreShownAndSavedAsTyped)
{
    auto* f = open();
    clickNode(f, "1H");
    // indexOf counts from 0 and the grid's first item is row 1, hence the + 1. A missing code
    // gives -1 + 1 = 0, the header row, which the assertion below rules out.
    const auto rowOf = [f](const QString& code) { return int(codes(f).indexOf(code)) + 1; };
    ASSERT_GT(rowOf("102"), 0);
    clickRow(f, rowOf("102"));
    f->hoursBox->setFocus();
    ui::retype(f->hoursBox, "1.125");
    press(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
    EXPECT_DOUBLE_EQ(item("102").toDouble(0, "工时"), 1.125);
    EXPECT_EQ(f->itemGrid->TextMatrix(rowOf("102"), 3), "1.125");
    EXPECT_EQ(f->hoursBox->text(), "1.125");
    // Choosing the row again fills the field anew, and the unchanged save must keep 1.125. A field
    // cut to two decimals would store 1.12 or 1.13 instead.
    clickRow(f, rowOf("102"));
    EXPECT_EQ(f->hoursBox->text(), "1.125");
    press(f->saveButton);
    EXPECT_DOUBLE_EQ(item("102").toDouble(0, "工时"), 1.125);
}

// An item is saved or deleted only while the grid marks its row: with the mark taken off, the
// fields still showing it, neither button acts on it.
TEST_F(ItemHoursTest, WithTheMarkTakenOffItsRowNoButtonActs)
{
    auto* f = open();
    // The function passed in chooses row 2 and returns its number. The query reads the whole item
    // table in a fixed order, so a change to any item would show.
    unmarked::expectNothingActs(
        f->itemGrid, [f] { clickRow(f, 2); return 2; }, {f->saveButton, f->deleteButton}, *dialogs,
        "SELECT * FROM 维修项目工时设置 ORDER BY 编号");
}

// An item deleted at another desk: the save or the delete says so, and the list then shows what
// is stored, its last item marked and shown.
TEST_F(ItemHoursTest, AnItemGoneElsewhereLeavesTheListAfterItsMessage)
{
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "保存" : "删除");
        auto* f = open();
        clickRow(f, 2);
        ASSERT_EQ(f->codeBox->text(), "102");
        // Deleted through a second connection, so the grid and the fields still show 102 when the
        // button is pressed.
        secondConnection()->execute("DELETE FROM 维修项目工时设置 WHERE 编号 = ?", {"102"});
        dialogs->clear();
        if (!save)
            dialogs->answers.enqueue(vbYes);
        press(save ? f->saveButton : f->deleteButton);
        // Only the last message is compared, because the delete round records its question before
        // it.
        EXPECT_EQ(dialogs->last(), save ? "保存失败，该维修项目已不存在！" : "删除失败，该维修项目已不存在！");
        EXPECT_EQ(codes(f), (QStringList{"101", "103", "1010"}));
        // Three items are left, so the last one, 1010, is on row 3, and the fields must show that
        // same item.
        EXPECT_EQ(dataRow(f->itemGrid), 3);
        EXPECT_EQ(f->codeBox->text(), "1010");
        EXPECT_TRUE(f->deleteButton->isEnabled());
        closeForm(f);
        // Item 102 is put back with no end date, so that the next round finds it on row 2 of the
        // open list again.
        exec("INSERT INTO 维修项目工时设置 (编号, 名称, 工时, 设置日期, 终止日期, 备注, 类别编号) VALUES ('102', '疏通下水道', 1, "
             "{TODAY-400d}, NULL, '含工具', '1');");
    }
}

// The list filled anew with 显示已终止项目 ticked or not keeps the item shown marked where it still
// lists it, and 删除 acts on that item; one not listed gives way to the last, as a category opens.
TEST_F(ItemHoursTest, ShowingEndedItemsKeepsTheItemShownMarkedForDelete)
{
    auto* f = open();
    clickRow(f, 2);
    ASSERT_EQ(f->codeBox->text(), "102");
    ui::press(f->showEndedCheck);
    ASSERT_EQ(codes(f), (QStringList{"101", "102", "103", "104", "1010"}));
    EXPECT_EQ(RowView(f->itemGrid).marked(), QList<int>{2});
    EXPECT_EQ(f->codeBox->text(), "102");

    // With ended items listed, row 4 is 104. Unticking the box takes it out, and the mark moves to
    // the last item, 1010, which is row 4 of the shorter list.
    clickRow(f, 4);
    ASSERT_EQ(f->codeBox->text(), "104");
    ui::press(f->showEndedCheck);
    ASSERT_EQ(codes(f), (QStringList{"101", "102", "103", "1010"}));
    EXPECT_EQ(RowView(f->itemGrid).marked(), QList<int>{4});
    EXPECT_EQ(f->codeBox->text(), "1010");

    // The box is ticked, 102 chosen and the box unticked again, so the delete comes right after a
    // refill and must still act on 102.
    ui::press(f->showEndedCheck);
    clickRow(f, 2);
    ui::press(f->showEndedCheck);
    dialogs->answers.enqueue(vbYes);
    press(f->deleteButton);
    EXPECT_EQ(item("102").count(), 0);
    // Item 1010 is the last in the list, the one a refill falls back to, so it would be lost if
    // the mark had not stayed on 102.
    EXPECT_EQ(item("1010").count(), 1);
}

/*
 * Drives the two panels of the equipment card, contractors and monitored items, with keys, clicks
 * and pastes, and checks the boxes, the list lines, the messages told and the rows stored. The
 * steps run in a callback handed to onPieceCard, while the card is open; several tests query the
 * database once it has returned. Messages pile up in the shared dialogs object, so it is cleared
 * before a step whose messages are compared as a whole. An answer to a question must be queued
 * there before the press that asks it.
 */
#include "ledger_fixture.h"
#include "support/box_limits.h"
#include "support/stored_rows.h"
#include "support/stored_time_tips.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QToolTip>

namespace {
// The card of a saved piece, opened from the ledger with 查看, and its two panels.
class PanelsTest : public LedgerTest {
protected:
    // Gives the texts in row order, so one comparison checks the number of lines, their order and
    // their wording. It is static so that callbacks which capture nothing can call it too.
    static QStringList lines(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
};
}

TEST_F(PanelsTest, ContractorsAddChangeAndDelete)
{
    onPieceCard("SE1", [this](EquipmentCardWindow* card) {
        PRESS(card->contractorsButton);
        ASSERT_TRUE(card->contractorPanel->isVisible());
        EXPECT_EQ(card->contractorPanel->contractorList->count(), 0);
        // With no contractor stored the panel opens ready to add one: the add button already reads
        // 取消, there is nothing to delete, and the focus waits in the name box.
        EXPECT_EQ(card->contractorPanel->addButton->text(), "取消");
        EXPECT_FALSE(card->contractorPanel->deleteButton->isEnabled());
        EXPECT_TRUE(card->contractorPanel->nameBox->hasFocus());

        // An open-ended engagement.
        typeText(card->contractorPanel->nameBox, "迅捷电梯");
        typeText(card->contractorPanel->startBox, "2025-01-01");
        typeText(card->contractorPanel->costBox, "3600");
        PRESS(card->contractorPanel->saveButton);
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
        // The end box was left empty, so nothing follows the space after the start date. The saved
        // line is also the chosen one now, which is why the button is back to 新增 and 删除 is
        // enabled.
        EXPECT_EQ(lines(card->contractorPanel->contractorList), QStringList{"迅捷电梯 [2025-01-01 ]"});
        EXPECT_EQ(card->contractorPanel->addButton->text(), "新增");
        EXPECT_TRUE(card->contractorPanel->deleteButton->isEnabled());

        PRESS(card->contractorPanel->addButton);
        EXPECT_TRUE(card->contractorPanel->nameBox->text().isEmpty());
        typeText(card->contractorPanel->nameBox, "华电机电");
        // A date typed with slashes and single digits is accepted and comes back in the list as
        // 2024-01-01.
        typeText(card->contractorPanel->startBox, "2024/1/1");
        typeText(card->contractorPanel->endBox, "2023-12-31");   // before the start: accepted
        PRESS(card->contractorPanel->saveButton);
        EXPECT_EQ(lines(card->contractorPanel->contractorList), (QStringList{"迅捷电梯 [2025-01-01 ]", "华电机电 [2024-01-01 2023-12-31]"}));

        // The first line, changed, is the row written.
        QTest::mouseClick(card->contractorPanel->contractorList->viewport(), Qt::LeftButton, {},
                          card->contractorPanel->contractorList->visualItemRect(card->contractorPanel->contractorList->item(0)).center());
        EXPECT_EQ(card->contractorPanel->nameBox->text(), "迅捷电梯");
        // The amount typed as 3600 is shown with two decimals once it is read back.
        EXPECT_EQ(card->contractorPanel->costBox->text(), "3600.00");
        typeText(card->contractorPanel->endBox, "2026-12-31");
        PRESS(card->contractorPanel->saveButton);
        EXPECT_EQ(card->contractorPanel->contractorList->item(0)->text(), "迅捷电梯 [2025-01-01 2026-12-31]");

        dialogs->answers.enqueue(vbYes);
        PRESS(card->contractorPanel->deleteButton);
        EXPECT_EQ(dialogs->last(), "确认删除 迅捷电梯 维保单位？");
        EXPECT_EQ(lines(card->contractorPanel->contractorList), QStringList{"华电机电 [2024-01-01 2023-12-31]"});
        // The other line remains in the list but does not become the chosen one: the boxes are
        // empty and 删除 is off until a line is picked.
        EXPECT_FALSE(card->contractorPanel->deleteButton->isEnabled());
        EXPECT_TRUE(card->contractorPanel->nameBox->text().isEmpty());
        // Nothing is chosen now: 确定 has no row to change.
        typeText(card->contractorPanel->nameBox, "x");
        typeText(card->contractorPanel->startBox, "2025-01-01");
        dialogs->clear();
        PRESS(card->contractorPanel->saveButton);
        EXPECT_EQ(dialogs->texts(), QStringList{"请选择要修改的保养单位"});
        PRESS(card->contractorPanel->exitButton);
        EXPECT_FALSE(card->contractorPanel->isVisible());
        PRESS(card->exitButton);
    });
    // Only the second contractor is left. Its contact person and cost were never typed, and boxes
    // left empty must be stored as Null, not as empty text or zero.
    const RecordSet rs = gConn.query("SELECT 保养单位, 开始日期, 结束日期, 保养费用, 联系人 FROM 设备保养单位 WHERE 设备编号 = 'E1'");
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.text(0, "保养单位"), "华电机电");
    EXPECT_TRUE(rs.isNull(0, "联系人"));
    EXPECT_TRUE(rs.isNull(0, "保养费用"));
}

TEST_F(PanelsTest, ContractorChecks)
{
    // Each case has one thing wrong, so the message told can only be about that box: 2025-13-01
    // has a month 13, and 年底 is no date at all.
    struct Case {
        QString name, start, end, message;
    } cases[] = {
        {"", "2025-01-01", "", "请输入保养单位名称"},
        {"华电", "", "", "请输入开始日期"},
        {"华电", "2025-13-01", "", "请输入合法开始日期"},
        {"华电", "2025-01-01", "年底", "请输入合法终止日期"},
    };
    onPieceCard("SE1", [&](EquipmentCardWindow* card) {
        PRESS(card->contractorsButton);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message.toStdString());
            // The boxes still hold the text of the case before, so they are retyped as a whole;
            // typeText would add to what is there.
            retype(card->contractorPanel->nameBox, c.name);
            retype(card->contractorPanel->startBox, c.start);
            retype(card->contractorPanel->endBox, c.end);
            dialogs->clear();
            PRESS(card->contractorPanel->saveButton);
            EXPECT_EQ(dialogs->texts(), QStringList{c.message});
        }
        // The amount takes digits and one point only.
        dialogs->clear();
        // The 1 is taken and the letter is refused at its key, so the box keeps 1 for the next
        // step.
        typeText(card->contractorPanel->costBox, "1a");
        EXPECT_EQ(card->contractorPanel->costBox->text(), "1");
        EXPECT_EQ(dialogs->notices, QStringList{"只能输入数字和小数点"});
        // An amount with parts of a cent stops at its key, answered in a message; pasted past the
        // keys, the save refuses it.
        dialogs->clear();
        // Typed on after the 1 already there: the point and two zeros make 1.00, and the 5 would
        // be a third decimal, so it is refused and the message comes at once.
        typeText(card->contractorPanel->costBox, ".005");
        EXPECT_EQ(card->contractorPanel->costBox->text(), "1.00");
        EXPECT_EQ(dialogs->texts(), QStringList{"金额只能输入最多两位小数的金额"});
        retype(card->contractorPanel->nameBox, "华电");
        retype(card->contractorPanel->startBox, "2025-01-01");
        // The last amount is one cent above the highest allowed: 9999999999999.99 + 0.01 =
        // 10000000000000.
        const std::pair<const char*, const char*> refused[] = {
            {"3600.005", "金额只能输入最多两位小数的金额"},
            {"-3600", "金额不能为负数"},
            {"10000000000000", "金额不能超过9999999999999.99"},
        };
        for (const auto& [pasted, told] : refused) {
            retype(card->contractorPanel->costBox, "");
            ui::paste(card->contractorPanel->costBox, pasted);
            // Cleared after the paste, so that only what the save itself says is compared.
            dialogs->clear();
            PRESS(card->contractorPanel->saveButton);
            EXPECT_EQ(dialogs->texts(), QStringList{told}) << pasted;
        }
        PRESS(card->exitButton);
    });
    // Not one of the refused saves may have written a row, not even those where only the amount
    // was wrong.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备保养单位").toInt(), 0);
}

TEST_F(PanelsTest, OpeningOnThreeEngagementsChoosesTheLast)
{
    // The end date is given for the third row alone, so the list shows both forms of a line,
    // open-ended and closed.
    exec("INSERT INTO 设备保养单位 (设备编号, 保养单位, 开始日期) VALUES ('E1', '甲', '2023-01-01 00:00:00');\n"
         "INSERT INTO 设备保养单位 (设备编号, 保养单位, 开始日期) VALUES ('E1', '乙', '2024-01-01 00:00:00');\n"
         "INSERT INTO 设备保养单位 (设备编号, 保养单位, 开始日期, 结束日期) VALUES ('E1', '丙', '2025-01-01 00:00:00', '2025-12-31 00:00:00')");
    onPieceCard("SE1", [](EquipmentCardWindow* card) {
        PRESS(card->contractorsButton);
        EXPECT_EQ(lines(card->contractorPanel->contractorList), (QStringList{"甲 [2023-01-01 ]", "乙 [2024-01-01 ]", "丙 [2025-01-01 2025-12-31]"}));
        // Rows count from 0, so 2 is the third and last line, and the boxes must show that same
        // line.
        EXPECT_EQ(card->contractorPanel->contractorList->currentRow(), 2);
        EXPECT_EQ(card->contractorPanel->nameBox->text(), "丙");
        EXPECT_EQ(card->contractorPanel->endBox->text(), "2025-12-31");
        // 新增 then 取消 shows the chosen line again.
        PRESS(card->contractorPanel->addButton);
        EXPECT_TRUE(card->contractorPanel->nameBox->text().isEmpty());
        PRESS(card->contractorPanel->addButton);
        EXPECT_EQ(card->contractorPanel->nameBox->text(), "丙");
        EXPECT_EQ(card->contractorPanel->addButton->text(), "新增");
        // Opening the other panel hides this one.
        PRESS(card->itemsButton);
        EXPECT_FALSE(card->contractorPanel->isVisible());
        EXPECT_TRUE(card->itemPanel->isVisible());
        PRESS(card->exitButton);
    });
}

// The arrow keys choose the line they highlight as a click does: the boxes show it, 确定 writes
// it and renames its own line, 删除 asks about it and removes it; the other lines stay as stored.
TEST_F(PanelsTest, TheArrowKeysChooseTheLineThatChangeAndDeleteActOn)
{
    // Holds what differs between the two panels, so that the same steps run on both. The widgets
    // are fetched by functions because they exist only once a card is open.
    struct Panel {
        const char* name;
        QString piece;
        QString rows;
        std::function<QPushButton*(EquipmentCardWindow*)> opener;
        std::function<QListWidget*(EquipmentCardWindow*)> list;
        std::function<QLineEdit*(EquipmentCardWindow*)> nameBox;
        // Any number but 0 gives the delete button.
        std::function<QPushButton*(EquipmentCardWindow*, int)> button;   // 0 确定, 1 删除
        int clicked;
        Qt::Key key;
        QStringList shown;        // the name boxes' text after the click, after one key, after two
        QStringList afterSave;    // the lines once the line reached by one key was renamed 丁
        QString question;
        QStringList afterDelete;
        QString stored;           // SQL: the names stored at the end, in their order
    } panels[] = {
        {"保养单位", "SE1",
         "INSERT INTO 设备保养单位 (设备编号, 保养单位, 开始日期) VALUES ('E1', '甲', '2023-01-01 00:00:00');\n"
         "INSERT INTO 设备保养单位 (设备编号, 保养单位, 开始日期) VALUES ('E1', '乙', '2024-01-01 00:00:00');\n"
         "INSERT INTO 设备保养单位 (设备编号, 保养单位, 开始日期) VALUES ('E1', '丙', '2025-01-01 00:00:00')",
         [](EquipmentCardWindow* c) { return c->contractorsButton; },
         [](EquipmentCardWindow* c) { return c->contractorPanel->contractorList; },
         [](EquipmentCardWindow* c) { return c->contractorPanel->nameBox; },
         [](EquipmentCardWindow* c, int b) { return b ? c->contractorPanel->deleteButton : c->contractorPanel->saveButton; },
         2, Qt::Key_Up, {"丙", "乙", "甲"},
         {"甲 [2023-01-01 ]", "丁 [2024-01-01 ]", "丙 [2025-01-01 ]"}, "确认删除 甲 维保单位？",
         {"丁 [2024-01-01 ]", "丙 [2025-01-01 ]"},
         "SELECT 保养单位 AS 名称 FROM 设备保养单位 WHERE 设备编号 = 'E1' ORDER BY ID"},
        {"监控项目", "SP1",
         "INSERT INTO 设备监控项目 (设备编号, 监控项目, 标准值) VALUES ('P1', '出口压力', '1.2');\n"
         "INSERT INTO 设备监控项目 (设备编号, 监控项目, 标准值) VALUES ('P1', '轴承温度', '60');\n"
         "INSERT INTO 设备监控项目 (设备编号, 监控项目, 标准值) VALUES ('P1', '振动', '正常')",
         [](EquipmentCardWindow* c) { return c->itemsButton; },
         [](EquipmentCardWindow* c) { return c->itemPanel->itemList; },
         [](EquipmentCardWindow* c) { return c->itemPanel->itemBox; },
         [](EquipmentCardWindow* c, int b) { return b ? c->itemPanel->deleteButton : c->itemPanel->saveButton; },
         0, Qt::Key_Down, {"出口压力", "轴承温度", "振动"},
         {"出口压力", "丁", "振动"}, "确认删除 振动 监控项目？", {"出口压力", "丁"},
         "SELECT 监控项目 AS 名称 FROM 设备监控项目 WHERE 设备编号 = 'P1' ORDER BY ID"},
    };
    for (const Panel& p : panels) {
        SCOPED_TRACE(p.name);
        exec(p.rows);
        onPieceCard(p.piece, [&](EquipmentCardWindow* card) {
            PRESS(p.opener(card));
            QListWidget* list = p.list(card);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(p.clicked)).center());
            ASSERT_EQ(p.nameBox(card)->text(), p.shown[0]);
            // The click before has to leave the focus in the list, since the key is sent to the
            // focused widget and not to the list by name.
            QTest::keyClick(QApplication::focusWidget(), p.key);
            EXPECT_EQ(p.nameBox(card)->text(), p.shown[1]) << "the boxes show the line highlighted";
            retype(p.nameBox(card), "丁");
            PRESS(p.button(card, 0));
            // If the save still acted on the clicked line and not on the one the key reached, 丁
            // would stand in the wrong row here.
            EXPECT_EQ(lines(list), p.afterSave);
            // Typing the name and pressing 确定 took the focus from the list, so the renamed line is
            // clicked before the key is used again. Its row is one step from the first click: 2 -
            // 1 = 1 going up, 0 + 1 = 1 going down.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(p.clicked + (p.key == Qt::Key_Up ? -1 : 1))).center());
            QTest::keyClick(QApplication::focusWidget(), p.key);
            EXPECT_EQ(p.nameBox(card)->text(), p.shown[2]);
            dialogs->answers.enqueue(vbYes);
            PRESS(p.button(card, 1));
            EXPECT_EQ(dialogs->last(), p.question);
            EXPECT_EQ(lines(list), p.afterDelete);
            PRESS(card->exitButton);
        });
        const RecordSet rs = gConn.query(p.stored);
        QStringList names;
        for (int i = 0; i < rs.count(); ++i)
            names << rs.text(i, "名称");
        // replaceInStrings changes the list it is called on, so it works on a copy. The pattern
        // cuts the dates off a contractor's line, turning 丁 [2024-01-01 ] into 丁; the lines of
        // items have no bracket and stay as they are.
        QStringList left = p.afterDelete;
        EXPECT_EQ(names, left.replaceInStrings(QRegularExpression(" \\[.*"), ""));
    }
}

TEST_F(PanelsTest, MonitoredItemsWithTheirValueType)
{
    // The first item is stored as a number although its value is abc, and the second has no type,
    // so the type shown cannot have been worked out from the value of the first.
    exec("INSERT INTO 设备监控项目 (设备编号, 监控项目, 标准值, 数据类型) VALUES ('P1', '压力', 'abc', 'Numeric');\n"
         "INSERT INTO 设备监控项目 (设备编号, 监控项目, 标准值) VALUES ('P1', '状态', '正常')");
    onPieceCard("SP1", [this](EquipmentCardWindow* card) {
        PRESS(card->itemsButton);
        EXPECT_EQ(lines(card->itemPanel->itemList), (QStringList{"压力", "状态"}));
        // The first item shows with its stored type, whatever its standard value looks like.
        EXPECT_EQ(card->itemPanel->itemBox->text(), "压力");
        EXPECT_TRUE(card->itemPanel->numberTypeOption->isChecked());
        QTest::mouseClick(card->itemPanel->itemList->viewport(), Qt::LeftButton, {},
                          card->itemPanel->itemList->visualItemRect(card->itemPanel->itemList->item(1)).center());
        EXPECT_TRUE(card->itemPanel->textTypeOption->isChecked()) << "a Null type reads as String";

        // Typing proposes the type.
        struct Typed {
            QString text;
            bool numeric;
        } typed[] = {{"12.5", true}, {"正常", false}, {"", false}};
        // The option must follow the text both ways: 12.5 selects the number type, 正常 takes it
        // back, and an empty value does not count as a number.
        for (const Typed& t : typed) {
            retype(card->itemPanel->standardBox, t.text);
            EXPECT_EQ(card->itemPanel->numberTypeOption->isChecked(), t.numeric) << t.text.toStdString();
        }
        // A standard value typed anew writes the type it proposes (one left as it was keeps a Null).
        retype(card->itemPanel->standardBox, "良好");
        PRESS(card->itemPanel->saveButton);
        PRESS(card->itemPanel->addButton);
        EXPECT_EQ(card->itemPanel->addButton->text(), "取消");
        EXPECT_FALSE(card->itemPanel->deleteButton->isEnabled());
        dialogs->clear();
        // The item box is empty after 新增, so the save must stop with a message and stay in adding,
        // which lets the lines below fill in the same new item.
        PRESS(card->itemPanel->saveButton);
        EXPECT_EQ(dialogs->texts(), QStringList{"请输入监控项目"});
        typeText(card->itemPanel->itemBox, "温度");
        // The type option is not touched for this item; the Numeric found in its row at the end
        // comes from typing 65 alone.
        typeText(card->itemPanel->standardBox, "65");
        PRESS(card->itemPanel->saveButton);
        EXPECT_EQ(lines(card->itemPanel->itemList), (QStringList{"压力", "状态", "温度"}));
        EXPECT_EQ(card->itemPanel->addButton->text(), "新增");

        // The answer waits in the queue through the click, which asks nothing, until 删除 puts its
        // question.
        dialogs->answers.enqueue(vbYes);
        QTest::mouseClick(card->itemPanel->itemList->viewport(), Qt::LeftButton, {},
                          card->itemPanel->itemList->visualItemRect(card->itemPanel->itemList->item(0)).center());
        PRESS(card->itemPanel->deleteButton);
        EXPECT_EQ(dialogs->last(), "确认删除 压力 监控项目？");
        EXPECT_EQ(lines(card->itemPanel->itemList), (QStringList{"状态", "温度"}));
        // As with the contractors, a deletion leaves no line chosen, although two items remain.
        EXPECT_TRUE(card->itemPanel->itemBox->text().isEmpty());
        EXPECT_FALSE(card->itemPanel->deleteButton->isEnabled());
        PRESS(card->itemPanel->exitButton);
        PRESS(card->exitButton);
    });
    // 压力 is deleted, so row 0 is 状态, whose Null type became String when its retyped value was
    // saved, and row 1 is the new 温度. Its explanation was left empty and must be Null.
    const RecordSet rs = gConn.query("SELECT 监控项目, 标准值, 说明, 数据类型 FROM 设备监控项目 WHERE 设备编号 = 'P1' ORDER BY ID");
    ASSERT_EQ(rs.count(), 2);
    EXPECT_EQ(rs.text(0, "数据类型"), "String");
    EXPECT_EQ(rs.text(1, "监控项目"), "温度");
    EXPECT_EQ(rs.text(1, "数据类型"), "Numeric");
    EXPECT_TRUE(rs.isNull(1, "说明"));
}

TEST_F(PanelsTest, AStoredDateThatIsNoRealDateShowsEmptyWithTheStoredTextOnHover)
{
    if (testingOnPostgres())
        GTEST_SKIP() << "the server keeps only real dates in its date columns";
    // Written by another program into the embedded database.
    gConn.execute("UPDATE 设备 SET 启用日期 = ?, 保修截止日期 = ? WHERE 编号 = ?",
                  {QString("2026-02-30"), QString("2027-13-01 00:00:00"), "E1"});
    // 2025 is no leap year, so 2025-02-29 does not exist, while the end date of the same row is
    // good. The second row has only a good date and serves for comparison.
    exec("INSERT INTO 设备保养单位 (设备编号, 保养单位, 开始日期, 结束日期) VALUES ('E1', '甲', '2025-02-29', '2026-12-31 00:00:00');\n"
         "INSERT INTO 设备保养单位 (设备编号, 保养单位, 开始日期) VALUES ('E1', '乙', '2026-01-01 00:00:00')");
    onPieceCard("SE1", [](EquipmentCardWindow* card) {
        EXPECT_EQ(card->inServiceBox->text(), "");
        EXPECT_EQ(card->warrantyEndBox->text(), "");
        // The third box has nothing wrong with its date, so its tip must be empty; the tip belongs
        // to the faulty box and not to the card as a whole.
        expectTimeTips({
            {card->inServiceBox, "启用日期不是有效的日期时间：2026-02-30"},
            {card->warrantyEndBox, "保修截止日期不是有效的日期时间：2027-13-01 00:00:00"},
            {card->boughtBox, ""},
        });
        PRESS(card->contractorsButton);
        ASSERT_EQ(card->contractorPanel->contractorList->count(), 2);
        // The start is left out but the space between the dates stays, so the date shown can still
        // be told to be the end.
        EXPECT_EQ(card->contractorPanel->contractorList->item(0)->text(), "甲 [ 2026-12-31]");
        ui::hover(card->contractorPanel->contractorList->viewport(), card->contractorPanel->contractorList->visualItemRect(card->contractorPanel->contractorList->item(0)).center());
        EXPECT_EQ(QToolTip::text(), "开始日期不是有效的日期时间：2025-02-29");
        EXPECT_EQ(card->contractorPanel->contractorList->item(1)->toolTip(), "");
        QTest::mouseClick(card->contractorPanel->contractorList->viewport(), Qt::LeftButton, {},
                          card->contractorPanel->contractorList->visualItemRect(card->contractorPanel->contractorList->item(0)).center());
        EXPECT_EQ(card->contractorPanel->startBox->text(), "");
        expectTimeTips({{card->contractorPanel->startBox, "开始日期不是有效的日期时间：2025-02-29"}, {card->contractorPanel->endBox, ""}});
        // Another engagement's boxes keep none of it.
        QTest::mouseClick(card->contractorPanel->contractorList->viewport(), Qt::LeftButton, {},
                          card->contractorPanel->contractorList->visualItemRect(card->contractorPanel->contractorList->item(1)).center());
        // The boxes are shared by the lines of the list, so the tip of the line shown before must
        // be cleared when another is chosen, or it would accuse a good date.
        expectTimeTips({{card->contractorPanel->startBox, ""}});
    });
}

// The card is opened from the ledger only: the check of the menu's windows cannot reach it.
TEST_F(PanelsTest, EveryTypedBoxOfTheCardStopsAtItsColumn)
{
    onPieceCard("SE1", [](EquipmentCardWindow* card) {
        EXPECT_EQ(boxlimits::unlimitedBoxes(card), QStringList());
    });
}

TEST_F(PanelsTest, AContractorAnotherDeskChangedOrDeletedMeanwhileIsNotDeleted)
{
    // Inserted once, before both rounds. The second round relies on the first having refused the
    // deletion, since it needs the row still to be there.
    exec("INSERT INTO 设备保养单位 (设备编号, 保养单位, 开始日期) VALUES ('E1', '迅捷电梯', '2025-01-01 00:00:00')");
    // One after the other on the same line: first changed, then deleted at another desk.
    struct Case {
        const char* meanwhile;
        const char* told;
        QStringList lines;   // the panel's list after it
        const char* person;  // 联系人 shown after it
    } cases[] = {
        {"UPDATE 设备保养单位 SET 联系人 = '王工'", "这个保养单位刚被其他用户保存过，已重新读入，请核对后再修改。",
         {"迅捷电梯 [2025-01-01 ]"}, "王工"},
        {"DELETE FROM 设备保养单位", "这个保养单位已被其他用户删除。", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        onPieceCard("SE1", [&](EquipmentCardWindow* card) {
            PRESS(card->contractorsButton);
            ASSERT_EQ(lines(card->contractorPanel->contractorList), QStringList{"迅捷电梯 [2025-01-01 ]"});
            // The change is made over a second connection after the panel has read the row, so
            // what the panel holds is out of date when 删除 is pressed.
            secondConnection()->execute(c.meanwhile);
            // Taken after the other desk's change, so the comparison below shows that the refused
            // deletion altered nothing further: the changed row is kept, and a deleted one does
            // not come back.
            const QStringList meanwhile = storedRows("SELECT * FROM 设备保养单位 ORDER BY ID");
            dialogs->clear();
            dialogs->answers.enqueue(vbYes);
            PRESS(card->contractorPanel->deleteButton);
            // The question still comes first; only after 是 is the row found to be different or
            // gone, and the second message tells which.
            EXPECT_EQ(dialogs->texts(), (QStringList{"确认删除 迅捷电梯 维保单位？", c.told}));
            EXPECT_EQ(storedRows("SELECT * FROM 设备保养单位 ORDER BY ID"), meanwhile);
            // The panel has read the rows again: after a change the line stays and the new contact
            // person is shown, after a deletion the list and the box are empty.
            EXPECT_EQ(lines(card->contractorPanel->contractorList), c.lines);
            EXPECT_EQ(card->contractorPanel->personBox->text(), c.person);
            PRESS(card->exitButton);
        });
        closeForm(ledger);
    }
}

// The card and its contractor panel tell a text too long for its column by the caption the box
// bears on screen (价格 is told 价格 above, in the money refusals), not by its column's name.
TEST_F(PanelsTest, ATooLongTextIsToldByTheFieldsCaption)
{
    onPieceCard("SE1", [this](EquipmentCardWindow* card) {
        EquipmentContractorPanel* k = card->contractorPanel;
        struct Case {
            QWidget* box;
            QPushButton* save;   // the card's 确定, or the contractor panel's
            // One more than the column takes, so 501 against a limit of 500; a limit set one too
            // high would let the text through.
            int length;
            const char* told;
        };
        const Case cases[] = {
            {card->indicatorsBox, card->saveButton, 501, "“指标技术”最多可输入 500 个字，现有 501 个。"},
            {card->stateCombo->lineEdit(), card->saveButton, 11, "“状态”最多可输入 10 个字，现有 11 个。"},
            {k->nameBox, k->saveButton, 201, "“单位”最多可输入 200 个字，现有 201 个。"},
            {k->contactBox, k->saveButton, 201, "“联系方式”最多可输入 200 个字，现有 201 个。"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.told);
            // Only the first contractor case opens the panel. The name and start date are filled
            // in so that the text too long is the one thing its save can refuse; the next case
            // finds them still there.
            if (c.save == k->saveButton && !k->isVisible()) {
                PRESS(card->contractorsButton);
                typeText(k->nameBox, "迅捷电梯");
                typeText(k->startBox, "2025-01-01");
            }
            // The text is read after the panel has been filled, so the name put back later is the
            // one just typed. A box that is not a line edit gives a null pointer here and is put
            // back as empty.
            auto* line = qobject_cast<QLineEdit*>(c.box);
            const QString before = line ? line->text() : QString();
            ui::retype(c.box, "");
            dialogs->clear();
            // Pasted in one go, as a long text would arrive. It must be told about at once and
            // still be refused when saving, hence the two checks with a clear between them.
            ui::paste(c.box, QString(c.length, QChar(0x5B57)));
            EXPECT_EQ(dialogs->notices, QStringList{c.told});
            dialogs->clear();
            PRESS(c.save);
            EXPECT_EQ(dialogs->texts(), QStringList{c.told});
            // Left too long, this box would be refused again in the next case with the same save
            // button, and its message would hide the one expected.
            ui::retype(c.box, before);   // as it was before the next
        }
        PRESS(card->exitButton);
    });
    // The refused saves must have left both tables alone: no contractor was added, and the
    // indicators of the piece are still Null.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备保养单位").toInt(), 0);
    EXPECT_TRUE(piece("E1").isNull(0, "主要技术指标"));
}

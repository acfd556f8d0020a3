#include "ledger_fixture.h"
#include "support/stored_time_tips.h"
#include <QToolTip>

namespace {
// The card of a saved piece, opened from the ledger with 查看, and its two panels.
class PanelsTest : public LedgerTest {
protected:
    void onPieceCard(const QString& key, std::function<void(frm设备信息*)> user)
    {
        f = open();
        CLICK_NODE(f->TreeView1, key);
        onCard(std::move(user));
        PRESS(f->Command2);
    }
    static QStringList lines(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    frm设备台账* f = nullptr;
};
}

TEST_F(PanelsTest, ContractorsAddChangeAndDelete)
{
    onPieceCard("SE1", [this](frm设备信息* card) {
        PRESS(card->Command5);
        ASSERT_TRUE(card->Picture1->isVisible());
        EXPECT_EQ(card->List1->count(), 0);
        EXPECT_EQ(card->Command8->text(), "取消");
        EXPECT_FALSE(card->Command7->isEnabled());
        EXPECT_TRUE(card->Text4(0)->hasFocus());

        // An open-ended engagement.
        typeText(card->Text4(0), "迅捷电梯");
        typeText(card->Text4(1), "2025-01-01");
        typeText(card->Text4(6), "3600");
        PRESS(card->Command4);
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
        EXPECT_EQ(lines(card->List1), QStringList{"迅捷电梯 [2025-01-01 ]"});
        EXPECT_EQ(card->Command8->text(), "新增");
        EXPECT_TRUE(card->Command7->isEnabled());

        PRESS(card->Command8);
        EXPECT_TRUE(card->Text4(0)->text().isEmpty());
        typeText(card->Text4(0), "华电机电");
        typeText(card->Text4(1), "2024/1/1");
        typeText(card->Text4(2), "2023-12-31");   // before the start: accepted
        PRESS(card->Command4);
        EXPECT_EQ(lines(card->List1), (QStringList{"迅捷电梯 [2025-01-01 ]", "华电机电 [2024-01-01 2023-12-31]"}));

        // The first line, changed, is the row written.
        QTest::mouseClick(card->List1->viewport(), Qt::LeftButton, {},
                          card->List1->visualItemRect(card->List1->item(0)).center());
        EXPECT_EQ(card->Text4(0)->text(), "迅捷电梯");
        EXPECT_EQ(card->Text4(6)->text(), "3600");
        typeText(card->Text4(2), "2026-12-31");
        PRESS(card->Command4);
        EXPECT_EQ(card->List1->item(0)->text(), "迅捷电梯 [2025-01-01 2026-12-31]");

        dialogs->answers.enqueue(vbYes);
        PRESS(card->Command7);
        EXPECT_EQ(dialogs->last(), "确认删除 迅捷电梯 维保单位？");
        EXPECT_EQ(lines(card->List1), QStringList{"华电机电 [2024-01-01 2023-12-31]"});
        EXPECT_FALSE(card->Command7->isEnabled());
        EXPECT_TRUE(card->Text4(0)->text().isEmpty());
        // Nothing is chosen now: 确定 has no row to change.
        typeText(card->Text4(0), "x");
        typeText(card->Text4(1), "2025-01-01");
        dialogs->clear();
        PRESS(card->Command4);
        EXPECT_EQ(dialogs->texts(), QStringList{"请选择要修改的保养单位"});
        PRESS(card->Command3);
        EXPECT_FALSE(card->Picture1->isVisible());
        PRESS(card->Command2);
    });
    const RecordSet rs = gConn.query("SELECT 保养单位, 开始日期, 结束日期, 保养费用, 联系人 FROM 设备保养单位 WHERE 设备编号 = 'E1'");
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.text(0, "保养单位"), "华电机电");
    EXPECT_TRUE(rs.isNull(0, "联系人"));
    EXPECT_TRUE(rs.isNull(0, "保养费用"));
}

TEST_F(PanelsTest, ContractorChecks)
{
    struct Case {
        QString name, start, end, message;
    } cases[] = {
        {"", "2025-01-01", "", "请输入保养单位名称"},
        {"华电", "", "", "请输入开始日期"},
        {"华电", "2025-13-01", "", "请输入合法开始日期"},
        {"华电", "2025-01-01", "年底", "请输入合法终止日期"},
    };
    onPieceCard("SE1", [&](frm设备信息* card) {
        PRESS(card->Command5);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message.toStdString());
            retype(card->Text4(0), c.name);
            retype(card->Text4(1), c.start);
            retype(card->Text4(2), c.end);
            dialogs->clear();
            PRESS(card->Command4);
            EXPECT_EQ(dialogs->texts(), QStringList{c.message});
        }
        // The amount takes digits and one point only.
        dialogs->clear();
        typeText(card->Text4(6), "1a");
        EXPECT_EQ(card->Text4(6)->text(), "1");
        EXPECT_EQ(dialogs->texts(), QStringList{"只能输入数字和小数点"});
        PRESS(card->Command2);
    });
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备保养单位").toInt(), 0);
}

TEST_F(PanelsTest, OpeningOnThreeEngagementsChoosesTheLast)
{
    exec("INSERT INTO 设备保养单位 (设备编号, 保养单位, 开始日期) VALUES ('E1', '甲', '2023-01-01 00:00:00');\n"
         "INSERT INTO 设备保养单位 (设备编号, 保养单位, 开始日期) VALUES ('E1', '乙', '2024-01-01 00:00:00');\n"
         "INSERT INTO 设备保养单位 (设备编号, 保养单位, 开始日期, 结束日期) VALUES ('E1', '丙', '2025-01-01 00:00:00', '2025-12-31 00:00:00')");
    onPieceCard("SE1", [](frm设备信息* card) {
        PRESS(card->Command5);
        EXPECT_EQ(lines(card->List1), (QStringList{"甲 [2023-01-01 ]", "乙 [2024-01-01 ]", "丙 [2025-01-01 2025-12-31]"}));
        EXPECT_EQ(card->List1->currentRow(), 2);
        EXPECT_EQ(card->Text4(0)->text(), "丙");
        EXPECT_EQ(card->Text4(2)->text(), "2025-12-31");
        // 新增 then 取消 shows the chosen line again.
        PRESS(card->Command8);
        EXPECT_TRUE(card->Text4(0)->text().isEmpty());
        PRESS(card->Command8);
        EXPECT_EQ(card->Text4(0)->text(), "丙");
        EXPECT_EQ(card->Command8->text(), "新增");
        // Opening the other panel hides this one.
        PRESS(card->Command6);
        EXPECT_FALSE(card->Picture1->isVisible());
        EXPECT_TRUE(card->Picture2->isVisible());
        PRESS(card->Command2);
    });
}

TEST_F(PanelsTest, MonitoredItemsWithTheirValueType)
{
    exec("INSERT INTO 设备监控项目 (设备编号, 监控项目, 标准值, 数据类型) VALUES ('P1', '压力', 'abc', 'Numeric');\n"
         "INSERT INTO 设备监控项目 (设备编号, 监控项目, 标准值) VALUES ('P1', '状态', '正常')");
    onPieceCard("SP1", [this](frm设备信息* card) {
        PRESS(card->Command6);
        EXPECT_EQ(lines(card->List2), (QStringList{"压力", "状态"}));
        // The first item shows with its stored type, whatever its standard value looks like.
        EXPECT_EQ(card->Text5(0)->text(), "压力");
        EXPECT_TRUE(card->Option2->isChecked());
        QTest::mouseClick(card->List2->viewport(), Qt::LeftButton, {},
                          card->List2->visualItemRect(card->List2->item(1)).center());
        EXPECT_TRUE(card->Option1->isChecked()) << "a Null type reads as String";

        // Typing proposes the type.
        struct Typed {
            QString text;
            bool numeric;
        } typed[] = {{"12.5", true}, {"正常", false}, {"", false}};
        for (const Typed& t : typed) {
            retype(card->Text5(1), t.text);
            EXPECT_EQ(card->Option2->isChecked(), t.numeric) << t.text.toStdString();
        }
        retype(card->Text5(1), "正常");
        PRESS(card->Command11);   // the Null type is written as String
        PRESS(card->Command9);
        EXPECT_EQ(card->Command9->text(), "取消");
        EXPECT_FALSE(card->Command10->isEnabled());
        dialogs->clear();
        PRESS(card->Command11);
        EXPECT_EQ(dialogs->texts(), QStringList{"请输入监控项目"});
        typeText(card->Text5(0), "温度");
        typeText(card->Text5(1), "65");
        PRESS(card->Command11);
        EXPECT_EQ(lines(card->List2), (QStringList{"压力", "状态", "温度"}));
        EXPECT_EQ(card->Command9->text(), "新增");

        dialogs->answers.enqueue(vbYes);
        QTest::mouseClick(card->List2->viewport(), Qt::LeftButton, {},
                          card->List2->visualItemRect(card->List2->item(0)).center());
        PRESS(card->Command10);
        EXPECT_EQ(dialogs->last(), "确认删除 压力 监控项目？");
        EXPECT_EQ(lines(card->List2), (QStringList{"状态", "温度"}));
        EXPECT_TRUE(card->Text5(0)->text().isEmpty());
        EXPECT_FALSE(card->Command10->isEnabled());
        PRESS(card->Command12);
        PRESS(card->Command2);
    });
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
    exec("INSERT INTO 设备保养单位 (设备编号, 保养单位, 开始日期, 结束日期) VALUES ('E1', '甲', '2025-02-29', '2026-12-31 00:00:00');\n"
         "INSERT INTO 设备保养单位 (设备编号, 保养单位, 开始日期) VALUES ('E1', '乙', '2026-01-01 00:00:00')");
    onPieceCard("SE1", [](frm设备信息* card) {
        EXPECT_EQ(card->Text3(10)->text(), "");
        EXPECT_EQ(card->Text3(7)->text(), "");
        expectTimeTips({
            {card->Text3(10), "启用日期不是有效的日期时间：2026-02-30"},
            {card->Text3(7), "保修截止日期不是有效的日期时间：2027-13-01 00:00:00"},
            {card->Text10, ""},
        });
        PRESS(card->Command5);
        ASSERT_EQ(card->List1->count(), 2);
        EXPECT_EQ(card->List1->item(0)->text(), "甲 [ 2026-12-31]");
        ui::hover(card->List1->viewport(), card->List1->visualItemRect(card->List1->item(0)).center());
        EXPECT_EQ(QToolTip::text(), "开始日期不是有效的日期时间：2025-02-29");
        EXPECT_EQ(card->List1->item(1)->toolTip(), "");
        QTest::mouseClick(card->List1->viewport(), Qt::LeftButton, {},
                          card->List1->visualItemRect(card->List1->item(0)).center());
        EXPECT_EQ(card->Text4(1)->text(), "");
        expectTimeTips({{card->Text4(1), "开始日期不是有效的日期时间：2025-02-29"}, {card->Text4(2), ""}});
        // Another engagement's boxes keep none of it.
        QTest::mouseClick(card->List1->viewport(), Qt::LeftButton, {},
                          card->List1->visualItemRect(card->List1->item(1)).center());
        expectTimeTips({{card->Text4(1), ""}});
    });
}

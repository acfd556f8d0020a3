#include "app/globals.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/treeview.h"
#include "repair/settings/settings_labour_prices.h"
#include "../settings_support.h"
#include "../unmarked_rows.h"
#include "support/db_fixture.h"
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

inline FlexGrid* listGrid(LabourPriceSettingsWindow* f) { return f->priceGrid; }

namespace {
class LabourPricesTest : public SettingsTest<LabourPriceSettingsWindow> {
protected:
    LabourPriceSettingsWindow* openOn(const QString& office)
    {
        auto* f = Forms::show<LabourPriceSettingsWindow>();
        clickNode(f->officeTree, office + "G");
        return f;
    }
    RecordSet prices(const QString& office)
    {
        return gConn.query("SELECT ID, 工时单价, 设置日期, 终止日期, 备注 FROM PG维修工时收费标准设置 WHERE 管理处代号 = ? "
                           "ORDER BY ID", {office});
    }
    // Types a new remark over the first row's and saves it: saved without a word.
    void saveRemarkOfRow1(LabourPriceSettingsWindow* f, const QString& remark, const QString& office)
    {
        click(f, 1, 4);
        f->cellTextBox->selectAll();
        ui::type(f->cellTextBox, remark);
        press(f->saveButton);
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
        EXPECT_EQ(prices(office).text(0, "备注"), remark);
    }
};
}

TEST_F(LabourPricesTest, OfficeListFollowsTheReceptionRight)
{
    exec("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号, 终止日期) VALUES ('9', '旧城管理处', 'D01', {TODAY-90d});\n"
         "INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号) VALUES ('10', '新城管理处', 'D02');");
    struct Case {
        QStringList identity;
        QStringList keys;
    } cases[] = {
        // The manager holds the right: every office, by the code's text ("10" before "9").
        {{"0101", "王建国", "D01", "工程部", "P0101", "工程部经理", "C1", "职能部门", "G1", "管理岗"},
         {"01G", "02G", "03G", "10G", "9G"}},
        // The receptionist does not: his department's offices, the ended one too.
        {{"0102", "李秀英", "D01", "工程部", "P0102", "报修接待员", "C1", "职能部门", "G2", "操作岗"},
         {"01G", "02G", "9G"}},
    };
    for (const Case& c : cases) {
        setIdentity(c.identity);
        auto* f = Forms::show<LabourPriceSettingsWindow>();
        QStringList keys;
        for (int i = 0; i < f->officeTree->topLevelItemCount(); ++i)
            keys << TreeView::key(f->officeTree->topLevelItem(i));
        EXPECT_EQ(keys, c.keys) << c.identity[0].toStdString();
        EXPECT_EQ(f->officeTree->node("01G")->text(0), "01 翠湖花园管理处");
        EXPECT_FALSE(f->addButton->isEnabled());
        closeForm(f);
    }
}

TEST_F(LabourPricesTest, ListsOpenPricesAndAllWhenTicked)
{
    auto* f = openOn("01");
    EXPECT_EQ(column(f, 1), QStringList{"35.00"});
    EXPECT_EQ(column(f, 2), QStringList{"2025-12-13"});
    EXPECT_TRUE(f->addButton->isEnabled());
    EXPECT_FALSE(f->saveButton->isEnabled());
    f->showEndedCheck->setChecked(true);
    EXPECT_EQ(column(f, 1), (QStringList{"30.00", "35.00"}));
    EXPECT_EQ(column(f, 3), (QStringList{"2025-12-12", ""}));
    EXPECT_EQ(column(f, 4), (QStringList{"旧标准", ""}));
    EXPECT_EQ(f->priceGrid->CellBackColor(2, 1), QColor(245, 245, 159));
    EXPECT_EQ(f->priceGrid->TextMatrix(1, 5), prices("01").text(0, "ID"));
}

TEST_F(LabourPricesTest, NewPriceWithEnterChainsToTheDateAndSaves)
{
    auto* f = openOn("01");
    press(f->addButton);
    EXPECT_EQ(f->addButton->text(), "取消新增");
    EXPECT_EQ(f->priceGrid->Rows(), 3);
    ASSERT_FALSE(f->cellTextBox->isHidden());
    EXPECT_TRUE(f->saveButton->isEnabled());
    EXPECT_FALSE(f->deleteButton->isEnabled());
    EXPECT_FALSE(f->endButton->isEnabled());

    ui::type(f->cellTextBox, "42.5");
    pressEnter(f->cellTextBox);
    EXPECT_EQ(f->priceGrid->TextMatrix(2, 1), "42.5");
    // The start-date picker opens with today's date already in the cell.
    EXPECT_TRUE(f->cellTextBox->isHidden());
    EXPECT_FALSE(f->cellDateBox->isHidden());
    EXPECT_EQ(f->priceGrid->TextMatrix(2, 2), "2026-12-13");
    press(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();

    RecordSet rs = prices("01");
    ASSERT_EQ(rs.count(), 3);
    EXPECT_DOUBLE_EQ(rs.toDouble(2, "工时单价"), 42.5);
    EXPECT_EQ(rs.dateTime(2, "设置日期").date(), QDate(2026, 12, 13));
    EXPECT_TRUE(rs.isNull(2, "终止日期"));
    EXPECT_TRUE(rs.isNull(2, "备注"));
    EXPECT_EQ(f->priceGrid->TextMatrix(2, 5), rs.text(2, "ID"));
    EXPECT_EQ(f->priceGrid->TextMatrix(2, 0), "2");
    EXPECT_EQ(f->priceGrid->TextMatrix(2, 1), "42.50");
    EXPECT_EQ(f->addButton->text(), "新增");
    EXPECT_TRUE(f->deleteButton->isEnabled());
    EXPECT_TRUE(f->endButton->isEnabled());
    // Two open prices of one office are allowed side by side.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG维修工时收费标准设置 WHERE 管理处代号 = ? AND 终止日期 IS NULL",
                           {"01"}).toInt(), 2);
}

TEST_F(LabourPricesTest, TypedPriceCountsWithoutEnter)
{
    auto* f = openOn("02");
    click(f, 1, 1);
    ASSERT_FALSE(f->cellTextBox->isHidden());
    EXPECT_EQ(f->cellTextBox->text(), "40.00");
    f->cellTextBox->selectAll();
    ui::type(f->cellTextBox, "48");
    press(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
    EXPECT_DOUBLE_EQ(prices("02").toDouble(0, "工时单价"), 48);
    EXPECT_EQ(prices("02").text(0, "备注"), "含夜间加班");
}

// A price stored with more than two decimals (another program, an older version) is kept as it
// is when only the remark changes; a price typed over it follows the money rule.
TEST_F(LabourPricesTest, AStoredPriceNobodyTypedOverIsStoredAsItWas)
{
    gConn.execute("UPDATE PG维修工时收费标准设置 SET 工时单价 = 40.1234 WHERE 管理处代号 = '02'");
    auto* f = openOn("02");
    EXPECT_EQ(f->priceGrid->TextMatrix(1, 1), "40.1234");
    saveRemarkOfRow1(f, "只改备注", "02");
    EXPECT_EQ(prices("02").value(0, "工时单价").toString().toDouble(), 40.1234);
    // Opened and left as it shows: saved again, still as stored.
    click(f, 1, 1);
    EXPECT_EQ(f->cellTextBox->text(), "40.1234");
    click(f, 1, 4);
    press(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
    EXPECT_EQ(prices("02").value(0, "工时单价").toString().toDouble(), 40.1234);
    // Typed, the same digits are a typed amount: refused by the rule, nothing stored.
    click(f, 1, 1);
    f->cellTextBox->selectAll();
    ui::paste(f->cellTextBox, "40.1235");
    press(f->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"工时单价（元）只能输入最多两位小数的金额"});
    EXPECT_EQ(prices("02").value(0, "工时单价").toString().toDouble(), 40.1234);
    // Left with the refused price on screen: asked about, and dropped.
    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    closeForm(f);
    EXPECT_EQ(dialogs->texts(), QStringList{"第1行工时收费标准的修改还没有保存，放弃修改吗？"});
    EXPECT_EQ(prices("02").value(0, "工时单价").toString().toDouble(), 40.1234);
}

// A price another program stored at the column's limit shows every digit it holds (the embedded
// database holds the double nearest to it) and stays stored as it is when the remark is saved.
TEST_F(LabourPricesTest, APriceStoredAtTheColumnsLimitShowsEveryDigitAndIsKept)
{
    gConn.execute("UPDATE PG维修工时收费标准设置 SET 工时单价 = 999999999999999.9999 WHERE 管理处代号 = '02'");
    const QString stored = "SELECT CAST(工时单价 AS VARCHAR(40)) FROM PG维修工时收费标准设置 WHERE 管理处代号 = '02'";
    const QString before = gConn.scalar(stored).toString();
    const QString shown = testingOnPostgres() ? "999999999999999.9999" : "1000000000000000.00";
    auto* f = openOn("02");
    EXPECT_EQ(f->priceGrid->TextMatrix(1, 1), shown);
    click(f, 1, 1);
    EXPECT_EQ(f->cellTextBox->text(), shown);
    saveRemarkOfRow1(f, "只改备注", "02");
    EXPECT_EQ(gConn.scalar(stored).toString(), before);
    EXPECT_EQ(f->priceGrid->TextMatrix(1, 1), shown);
}

TEST_F(LabourPricesTest, RemarkKeepsToItsColumnAndControlCharactersAreNamed)
{
    // Written by another program: the save names the cell instead of failing in the driver.
    gConn.execute("UPDATE PG维修工时收费标准设置 SET 备注 = ? WHERE 管理处代号 = '02'",
                  {QString::fromUtf8("含夜间") + QChar(1) + QString::fromUtf8("加班")});
    auto* f = openOn("02");
    click(f, 1, 4);
    press(f->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"“备注”含有不能保存的控制字符，请删除后再保存。"});
    EXPECT_EQ(prices("02").text(0, "备注"), QString::fromUtf8("含夜间") + QChar(1) + QString::fromUtf8("加班"));

    // Pasted longer than the column: kept whole in the cell and named at once; the save refuses
    // it and nothing is stored cut. Control characters go as they are pasted.
    click(f, 1, 4);
    ASSERT_FALSE(f->cellTextBox->isHidden());
    QTest::keyClick(f->cellTextBox, Qt::Key_A, Qt::ControlModifier);
    dialogs->clear();
    ui::paste(f->cellTextBox, QString::fromUtf8("夜间") + QChar(0) + QString(250, QChar(0x52A0)));
    EXPECT_EQ(f->cellTextBox->text(), QString::fromUtf8("夜间") + QString(250, QChar(0x52A0)));
    EXPECT_EQ(dialogs->notices, QStringList{"“备注”最多可输入 200 个字，现有 252 个。"});
    dialogs->clear();
    press(f->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"“备注”最多可输入 200 个字，现有 252 个。"});
    EXPECT_EQ(prices("02").text(0, "备注"), QString::fromUtf8("含夜间") + QChar(1) + QString::fromUtf8("加班"));
    click(f, 1, 4);
    QTest::keyClick(f->cellTextBox, Qt::Key_A, Qt::ControlModifier);
    ui::paste(f->cellTextBox, QString::fromUtf8("夜间") + QChar(0) + QString(198, QChar(0x52A0)) + "\r\n");
    dialogs->clear();
    press(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
    EXPECT_EQ(prices("02").text(0, "备注"), QString::fromUtf8("夜间") + QString(198, QChar(0x52A0)));
    // The price cell is not held to the remark's size.
    click(f, 1, 1);
    EXPECT_EQ(f->cellTextBox->maxLength(), 32767);
}

TEST_F(LabourPricesTest, RefusedSavesOfANewRow)
{
    struct Case {
        QString price;
        bool enter;
        QString message;
    } cases[] = {
        {"", false, "工时单价不能为空，请输入工时单价！"},
        {"0", true, "工时单价不能为空，请输入工时单价！"},
        {"12abc", true, "工时单价（元）只能输入数字和小数点"},
        {"1-2", true, "工时单价（元）只能输入数字和小数点"},
        {"12,345.67", true, "工时单价（元）只能输入数字和小数点"},
        {"１２３", true, "工时单价（元）只能输入数字和小数点"},
        {"42.505", true, "工时单价（元）只能输入最多两位小数的金额"},
        {"10000000000000", true, "工时单价（元）不能超过9999999999999.99"},
        {"-42", true, "工时单价（元）不能为负数"},
        // Without Enter the start date was never set.
        {"45", false, "设置日期不能为空，请输入设置日期！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price.toStdString());
        auto* f = openOn("03");
        press(f->addButton);
        // Pasted text passes no key filter.
        f->cellTextBox->setText(c.price);
        if (c.enter)
            pressEnter(f->cellTextBox);
        dialogs->clear();
        press(f->saveButton);
        EXPECT_EQ(dialogs->texts(), QStringList{c.message});
        EXPECT_EQ(f->addButton->text(), "取消新增");
        // The refused row is asked about as the window closes (an empty one just goes).
        dialogs->clear();
        if (!c.price.isEmpty())
            dialogs->answers.enqueue(vbYes);
        closeForm(f);
        EXPECT_EQ(dialogs->texts(), c.price.isEmpty() ? QStringList{} : QStringList{"新增的工时收费标准还没有保存，放弃它吗？"});
    }
    EXPECT_EQ(prices("03").count(), 1);
}

TEST_F(LabourPricesTest, PriceEditorTakesNumberKeysOnly)
{
    auto* f = openOn("01");
    click(f, 1, 1);
    f->cellTextBox->clear();
    ui::type(f->cellTextBox, "3a5.5");
    EXPECT_EQ(f->cellTextBox->text(), "35.5");
    EXPECT_EQ(dialogs->notices, QStringList{"只能输入数字和小数点"});
    EXPECT_TRUE(dialogs->texts().isEmpty());
    // A key whose loss changes the price is answered, and the price then typed anew replaces it.
    ui::type(f->cellTextBox, ".");
    EXPECT_EQ(dialogs->texts(), QStringList{"小数点已经存在"});
    EXPECT_EQ(f->cellTextBox->selectedText(), "35.5");
    ui::type(f->cellTextBox, "35.505");
    EXPECT_EQ(f->cellTextBox->text(), "35.50");
    EXPECT_EQ(dialogs->texts(), (QStringList{"小数点已经存在", "工时单价（元）只能输入最多两位小数的金额"}));
    // The remark takes any key.
    dialogs->clear();
    click(f, 1, 4);
    ui::type(f->cellTextBox, "a.b.");
    EXPECT_EQ(f->cellTextBox->text(), "a.b.");
    EXPECT_TRUE(dialogs->messages.isEmpty());
    // Enter in the remark saves the row.
    pressEnter(f->cellTextBox);
    EXPECT_EQ(prices("01").text(1, "备注"), "a.b.");
}

TEST_F(LabourPricesTest, EndingAsksSetsTodayAndIsStoredBySave)
{
    auto* f = openOn("01");
    click(f, 1, 4);
    dialogs->answers.enqueue(vbNo);
    press(f->endButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"是否要终止所选工时单价标准？"});
    EXPECT_TRUE(f->priceGrid->TextMatrix(1, 3).isEmpty());

    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    press(f->endButton);
    EXPECT_EQ(dialogs->texts(), (QStringList{"是否要终止所选工时单价标准？", "终止确认请按保存按钮"}));
    EXPECT_EQ(f->priceGrid->TextMatrix(1, 3), "2026-12-13");
    EXPECT_FALSE(f->cellDateBox->isHidden());
    EXPECT_TRUE(prices("01").isNull(1, "终止日期"));
    press(f->saveButton);
    EXPECT_EQ(prices("01").dateTime(1, "终止日期").date(), QDate(2026, 12, 13));
    // Still in view until the office is loaded again.
    EXPECT_EQ(f->priceGrid->Rows(), 2);
    clickNode(f->officeTree, "01G");
    EXPECT_EQ(f->priceGrid->Rows(), 1);

    // An ended price is not asked about: its date opens for change.
    f->showEndedCheck->setChecked(true);
    click(f, 1, 1);
    dialogs->clear();
    press(f->endButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"终止确认请按保存按钮"});
    EXPECT_EQ(f->priceGrid->Col(), 3);
    ui::type(f->cellDateBox, "20251231");
    EXPECT_EQ(f->cellDateBox->text(), "2025-12-31");
    press(f->saveButton);
    EXPECT_EQ(prices("01").dateTime(0, "终止日期").date(), QDate(2025, 12, 31));
}

TEST_F(LabourPricesTest, PendingRowIsDroppedByAnotherRowAndCannotBeEndedOrDeleted)
{
    auto* f = openOn("01");
    f->showEndedCheck->setChecked(true);
    press(f->addButton);
    ASSERT_EQ(f->priceGrid->Rows(), 4);
    EXPECT_FALSE(f->endButton->isEnabled());
    EXPECT_FALSE(f->deleteButton->isEnabled());

    // Clicking the pending row itself changes nothing.
    click(f, 3, 4);
    EXPECT_EQ(f->addButton->text(), "取消新增");
    EXPECT_FALSE(f->deleteButton->isEnabled());
    click(f, 1, 1);
    EXPECT_EQ(f->priceGrid->Rows(), 3);
    EXPECT_EQ(f->addButton->text(), "新增");
    EXPECT_TRUE(f->saveButton->isEnabled());
    EXPECT_TRUE(f->deleteButton->isEnabled());
    EXPECT_TRUE(f->endButton->isEnabled());

    press(f->addButton);
    press(f->addButton);
    EXPECT_EQ(f->priceGrid->Rows(), 3);
    EXPECT_FALSE(f->saveButton->isEnabled());
    EXPECT_EQ(prices("01").count(), 2);
}

TEST_F(LabourPricesTest, DeleteRemovesTheRowAndRenumbers)
{
    auto* f = openOn("01");
    f->showEndedCheck->setChecked(true);
    click(f, 1, 4);
    dialogs->answers.enqueue(vbNo);
    press(f->deleteButton);
    ASSERT_EQ(dialogs->messages.size(), 1);
    // The question names the price it deletes.
    EXPECT_EQ(dialogs->messages[0].text, "确定要删除工时单价“30.00”（执行日期2025-01-12）吗？");
    EXPECT_EQ(dialogs->messages[0].flags, vbYesNo | vbInformation);
    EXPECT_EQ(prices("01").count(), 2);

    dialogs->answers.enqueue(vbYes);
    press(f->deleteButton);
    EXPECT_EQ(prices("01").count(), 1);
    EXPECT_EQ(column(f, 0), QStringList{"1"});
    EXPECT_EQ(column(f, 1), QStringList{"35.00"});
    // The row moving into its place is the one marked, and the buttons act on it.
    EXPECT_EQ(dataRow(f->priceGrid), 1);
    EXPECT_TRUE(f->deleteButton->isEnabled());

    click(f, 1, 4);
    dialogs->answers.enqueue(vbYes);
    press(f->deleteButton);
    EXPECT_EQ(prices("01").count(), 0);
    EXPECT_EQ(f->priceGrid->Rows(), 1);
}

// The keys choose the price they highlight as a click does: 删除 and 终止 act on that price, also
// right after a save left another one shown, and from an open cell the highlight and its editor
// move together.
TEST_F(LabourPricesTest, ButtonsActOnThePriceTheKeysHighlight)
{
    enum class Act { Delete, End };
    struct Case {
        const char* name;
        bool fromOpenCell;   // the keys start in the open remark of the saved price, else on the grid
        Act act;
    } cases[] = {
        {"删除 from the grid", false, Act::Delete},
        {"终止 from the grid", false, Act::End},
        {"删除 from an open cell", true, Act::Delete},
        {"终止 from an open cell", true, Act::End},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM PG维修工时收费标准设置 WHERE 管理处代号 = '01' AND 工时单价 <> 30;\n"
             "INSERT INTO PG维修工时收费标准设置 (管理处代号, 工时单价, 设置日期) VALUES ('01', 35, {TODAY-365d})");
        auto* f = openOn("01");
        // 45.00 is added and saved: the window shows it, on the last row.
        press(f->addButton);
        ui::type(f->cellTextBox, "45");
        pressEnter(f->cellTextBox);
        press(f->saveButton);
        ASSERT_EQ(column(f, 1), (QStringList{"35.00", "45.00"}));
        if (c.fromOpenCell) {
            click(f, 2, 4);
            ASSERT_TRUE(f->cellTextBox->hasFocus());
        } else {
            for (int i = 0; i < 20 && QApplication::focusWidget() != f->priceGrid; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), f->priceGrid);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        ASSERT_EQ(f->priceGrid->Row(), 1);
        EXPECT_EQ(f->cellTextBox->isVisible(), c.fromOpenCell) << "an open cell moves with the highlight";
        dialogs->clear();
        dialogs->answers.enqueue(vbYes);
        press(c.act == Act::Delete ? f->deleteButton : f->endButton);
        if (c.act == Act::End) {
            EXPECT_EQ(f->cellDateBox->y(), f->priceGrid->cellRect(1, 3).y()) << "35.00's end date is opened";
            press(f->saveButton);
        }
        RecordSet rs = prices("01");
        QStringList stored;
        for (int i = 0; i < rs.count(); ++i)
            stored << QString::number(rs.toDouble(i, "工时单价")) + (rs.isNull(i, "终止日期") ? "" : " ended");
        if (c.act == Act::Delete) {
            EXPECT_EQ(stored, (QStringList{"30 ended", "45"})) << "35.00 is deleted, 45.00 kept";
            EXPECT_EQ(column(f, 1), QStringList{"45.00"});
        } else {
            EXPECT_EQ(stored, (QStringList{"30 ended", "35 ended", "45"})) << "35.00 is ended, 45.00 open";
        }
        closeForm(f);
    }
}

// A date the calendar has not got stays as typed, in the editor and in its cell however often
// the cell is opened again, and is refused with the column's message, never rolled over to a
// date of the editor's making.
TEST_F(LabourPricesTest, AnImpossibleTypedDateIsKeptAsTypedRefusedAndNothingIsStored)
{
    struct Case {
        QString typed;
        QString message;    // empty: stored as typed
    } cases[] = {
        {"2026-02-30", "设置日期不是有效的日期！"},
        {"2026-13-01", "设置日期不是有效的日期！"},
        {"2026-04-31", "设置日期不是有效的日期！"},
        {"2027-01-15", ""},
        {"2028-02-29", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        auto* f = openOn("03");
        const int before = prices("03").count();
        press(f->addButton);
        const int row = f->priceGrid->Rows() - 1;
        ui::type(f->cellTextBox, "50");
        pressEnter(f->cellTextBox);
        ASSERT_FALSE(f->cellDateBox->isHidden());
        ui::type(f->cellDateBox, c.typed);
        EXPECT_EQ(f->cellDateBox->text(), c.typed);
        pressEnter(f->cellDateBox);
        EXPECT_EQ(f->priceGrid->TextMatrix(row, 2), c.typed);
        for (int again = 0; again < 2; ++again) {
            click(f, row, 2);
            ASSERT_FALSE(f->cellDateBox->isHidden());
            EXPECT_EQ(f->cellDateBox->text(), c.typed);
            pressEnter(f->cellDateBox);
            EXPECT_EQ(f->priceGrid->TextMatrix(row, 2), c.typed);
        }
        click(f, row, 2);
        dialogs->clear();
        press(f->saveButton);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
            ASSERT_EQ(prices("03").count(), before + 1);
            EXPECT_EQ(prices("03").dateTime(before, "设置日期").date(), QDate::fromString(c.typed, Qt::ISODate));
        } else {
            EXPECT_EQ(dialogs->texts(), QStringList{c.message});
            EXPECT_EQ(f->priceGrid->TextMatrix(row, 2), c.typed);
            EXPECT_EQ(prices("03").count(), before);
            dialogs->answers.enqueue(vbYes);
        }
        closeForm(f);
    }

    // The end date of a stored price the same way, through "终止".
    auto* f = openOn("01");
    click(f, 1, 1);
    dialogs->answers.enqueue(vbYes);
    press(f->endButton);
    ASSERT_FALSE(f->cellDateBox->isHidden());
    ui::type(f->cellDateBox, "2026-02-30");
    pressEnter(f->cellDateBox);
    click(f, 1, 3);
    EXPECT_EQ(f->cellDateBox->text(), "2026-02-30");
    dialogs->clear();
    press(f->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"终止日期不是有效的日期！"});
    EXPECT_TRUE(prices("01").isNull(1, "终止日期"));
    dialogs->answers.enqueue(vbYes);
}

namespace {
// The office's prices as stored, in the order of their IDs.
QStringList storedPrices(const QString& office)
{
    QStringList out;
    const RecordSet rs = gConn.query("SELECT 工时单价 FROM PG维修工时收费标准设置 WHERE 管理处代号 = ? ORDER BY ID", {office});
    for (int i = 0; i < rs.count(); ++i)
        out << QString::number(rs.toDouble(i, "工时单价"));
    return out;
}
}

// A price typed into a row and not saved is asked about however the row is left: kept, the
// highlight stays on it and 保存 stores it there; dropped, the row shows what is stored. Nothing
// the grid shows is lost or saved into another row without a word.
TEST_F(LabourPricesTest, ATypedPriceIsStoredOrAskedAboutAsItsRowIsLeft)
{
    exec("INSERT INTO PG维修工时收费标准设置 (管理处代号, 工时单价, 设置日期) VALUES ('02', 44, {TODAY-5d})");
    enum class Leave { ArrowFromTheCell, ClickOnAnotherRow, AnotherOffice, ShowEnded, Exit };
    struct Case {
        const char* name;
        Leave leave;
        int answer;
    } cases[] = {
        {"Down from the open cell, kept", Leave::ArrowFromTheCell, vbNo},
        {"Down from the open cell, dropped", Leave::ArrowFromTheCell, vbYes},
        {"a click on the other row, kept", Leave::ClickOnAnotherRow, vbNo},
        {"a click on the other row, dropped", Leave::ClickOnAnotherRow, vbYes},
        {"another office, kept", Leave::AnotherOffice, vbNo},
        {"another office, dropped", Leave::AnotherOffice, vbYes},
        {"显示已终止设置, kept", Leave::ShowEnded, vbNo},
        {"显示已终止设置, dropped", Leave::ShowEnded, vbYes},
        {"退出, kept", Leave::Exit, vbNo},
        {"退出, dropped", Leave::Exit, vbYes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* f = openOn("02");
        ASSERT_EQ(column(f, 1), (QStringList{"40.00", "44.00"}));
        click(f, 1, 1);
        ui::retype(f->cellTextBox, "33");
        dialogs->clear();
        dialogs->answers.enqueue(c.answer);
        switch (c.leave) {
        case Leave::ArrowFromTheCell: ui::keyOnFocus(Qt::Key_Down); break;
        case Leave::ClickOnAnotherRow: click(f, 2, 4); break;
        case Leave::AnotherOffice: clickNode(f->officeTree, "01G"); break;
        case Leave::ShowEnded: press(f->showEndedCheck); break;
        case Leave::Exit: press(f->exitButton); break;
        }
        EXPECT_EQ(dialogs->texts(), QStringList{"第1行工时收费标准的修改还没有保存，放弃修改吗？"});
        if (c.answer == vbYes) {
            EXPECT_EQ(storedPrices("02"), (QStringList{"40", "44"}));
            if (c.leave == Leave::Exit) {
                EXPECT_EQ(Forms::instance<LabourPriceSettingsWindow>(), nullptr) << "the window closes";
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                continue;
            }
            if (c.leave != Leave::AnotherOffice) {
                EXPECT_EQ(column(f, 1).value(0), "40.00") << "the row shows the price as stored";
            }
            closeForm(f);
            continue;
        }
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(TreeView::key(f->officeTree->currentItem()), "02G");
        EXPECT_FALSE(f->showEndedCheck->isChecked());
        EXPECT_EQ(f->priceGrid->Row(), 1) << "the highlight stays on the typed price";
        EXPECT_EQ(column(f, 1), (QStringList{"33", "44.00"}));
        dialogs->clear();
        press(f->saveButton);
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
        EXPECT_EQ(storedPrices("02"), (QStringList{"33", "44"})) << "saved where it was typed";
        closeForm(f);
        gConn.execute("UPDATE PG维修工时收费标准设置 SET 工时单价 = 40 WHERE 工时单价 = 33");
    }
}

// The new row stays while its own editors take arrow keys; leaving it by a click asks, and 否
// keeps it for 保存.
TEST_F(LabourPricesTest, TheNewRowIsNeverDroppedByAnArrowInItsOwnEditor)
{
    auto* f = openOn("01");
    press(f->addButton);
    ui::type(f->cellTextBox, "45");
    pressEnter(f->cellTextBox);
    ASSERT_EQ(QApplication::focusWidget(), f->cellDateBox);
    for (Qt::Key k : {Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Down}) {
        ui::keyOnFocus(k);
        EXPECT_EQ(f->priceGrid->Rows(), 3) << "after key " << k;
        EXPECT_EQ(f->priceGrid->TextMatrix(2, 1), "45");
        EXPECT_EQ(f->addButton->text(), "取消新增");
    }
    click(f, 2, 1);
    ui::keyOnFocus(Qt::Key_Up);
    EXPECT_EQ(f->priceGrid->Rows(), 3);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();

    dialogs->answers.enqueue(vbNo);
    click(f, 1, 1);
    EXPECT_EQ(dialogs->texts(), QStringList{"新增的工时收费标准还没有保存，放弃它吗？"});
    EXPECT_EQ(f->priceGrid->Row(), 2);
    EXPECT_EQ(f->addButton->text(), "取消新增");
    dialogs->clear();
    press(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
    EXPECT_EQ(storedPrices("01"), (QStringList{"30", "35", "45"}));
}

// The new row's price left by Tab goes on to its start date as Enter does: the row is saved whole.
TEST_F(LabourPricesTest, TabFromTheNewPriceOpensTheStartDateAsEnterDoes)
{
    auto* f = openOn("03");
    press(f->addButton);
    const int row = f->priceGrid->Rows() - 1;
    ui::type(f->cellTextBox, "45");
    ui::keyOnFocus(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f->cellDateBox);
    EXPECT_EQ(f->priceGrid->Row(), row);
    EXPECT_EQ(f->priceGrid->Col(), 2);
    EXPECT_EQ(f->priceGrid->TextMatrix(row, 2), "2026-12-13");
    dialogs->clear();
    press(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
    EXPECT_EQ(storedPrices("03").size(), 2);
    EXPECT_TRUE(storedPrices("03").contains("45"));
}

// After a question the keys are on the price asked about, never on a button that deletes or ends.
TEST_F(LabourPricesTest, AfterAQuestionTheFocusIsOnThePriceNotOnTheButton)
{
    struct Case {
        const char* name;
        bool erase;
        int answer;
    } cases[] = {{"删除, 否", true, vbNo}, {"终止, 否", false, vbNo}, {"删除, 是", true, vbYes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* f = openOn("01");
        click(f, 1, 4);
        QPushButton* b = c.erase ? f->deleteButton : f->endButton;
        b->setFocus(Qt::TabFocusReason);
        dialogs->clear();
        dialogs->answers.enqueue(c.answer);
        ui::keyOnFocus(Qt::Key_Return);
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(QApplication::focusWidget(), f->priceGrid);
        closeForm(f);
    }
    EXPECT_EQ(storedPrices("01"), QStringList{"30"});
}

// The keys act on a cell: the cell they reach is the one shown chosen, and F2 opens it.
TEST_F(LabourPricesTest, TheCellTheKeysReachIsTheOneShownChosen)
{
    auto* f = openOn("01");
    click(f, 1, 1);
    ui::keyOnFocus(Qt::Key_Escape);
    ASSERT_EQ(QApplication::focusWidget(), f->priceGrid);
    ui::keyOnFocus(Qt::Key_Right);
    const QModelIndexList chosen = f->priceGrid->selectionModel()->selectedIndexes();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0], f->priceGrid->currentIndex());
    EXPECT_EQ(f->priceGrid->Col(), 2);
    ui::keyOnFocus(Qt::Key_F2);
    EXPECT_EQ(QApplication::focusWidget(), f->cellDateBox);
    EXPECT_EQ(f->cellDateBox->geometry().topLeft(), f->priceGrid->cellRect(1, 2).topLeft());
}

// A price is saved, deleted or ended only while the grid marks it: with the mark taken off the
// chosen price, no button acts on it.
TEST_F(LabourPricesTest, WithTheMarkTakenOffItsPriceNoButtonActs)
{
    auto* f = openOn("01");
    ui::press(f->showEndedCheck);
    ASSERT_EQ(column(f, 1), (QStringList{"30.00", "35.00"}));
    // The open price's empty end date: a click chooses the price and opens no editor.
    unmarked::expectNothingActs(
        f->priceGrid, [f] { click(f, 2, 3); return 2; }, {f->saveButton, f->deleteButton, f->endButton}, *dialogs,
        "SELECT * FROM PG维修工时收费标准设置 ORDER BY ID");
}

#include "app/globals.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/listitems.h"
#include "platform/treeview.h"
#include "repair/settings/settings_material_prices.h"
#include "repair/settings/settings_store.h"
#include "services/account_picker.h"
#include "../settings_support.h"
#include "../unmarked_rows.h"
#include "support/db_fixture.h"
#include "support/mouse_wheel.h"
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

inline FlexGrid* listGrid(MaterialPriceSettingsWindow* f) { return f->priceGrid; }
inline QComboBox* officeBoxOf(MaterialPriceSettingsWindow* f) { return f->officeBox; }

namespace {
class MaterialPricesTest : public SettingsTest<MaterialPriceSettingsWindow> {
protected:
    // The material of the current row: "…" of its name cell, the node, "选择".
    static void chooseMaterial(MaterialPriceSettingsWindow* f, const QString& code)
    {
        click(f, f->priceGrid->Row(), 3);
        press(f->materialButton);
        clickNode(f->materialPicker->tree, "C" + code);
        press(f->materialPicker->chooseButton);
    }
    // The method of the current row: "…" of its method cell, then the entry.
    static void chooseMethod(MaterialPriceSettingsWindow* f, int index)
    {
        click(f, f->priceGrid->Row(), 6);
        press(f->methodButton);
        clickItem(f->methodList, f->methodList->item(index)->text());
    }
    RecordSet openPrices(const QString& office)
    {
        return gConn.query("SELECT ID, 材料编号, 材料名称, 规格型号, 单位, 计价方式, 牌价, 执行日期, 终止日期, 毛利对应科目编号,"
                           " UpdateDate, CzyDH FROM PG有偿服务材料牌价 WHERE 管理处 = ? AND 终止日期 IS NULL ORDER BY ID",
                           {office});
    }
};
}

TEST_F(MaterialPricesTest, OfficesOfTheOwnDepartmentOnlyAndASingleOneIsChosenAtOnce)
{
    exec("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号) VALUES ('9', '旧城管理处', 'D01');\n"
         "INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号) VALUES ('10', '新城管理处', 'D01');");
    auto* f = openOn("");
    QStringList offices;
    for (int i = 0; i < f->officeBox->count(); ++i)
        offices << codeOf(f->officeBox->itemText(i));
    // The reception right grants no other department's office here.
    EXPECT_EQ(offices, (QStringList{"9", "01", "02", "10"}));
    EXPECT_TRUE(f->officeBox->isEnabled());
    EXPECT_EQ(f->priceGrid->Rows(), 1);
    for (QPushButton* b : {f->addButton, f->confirmButton, f->endButton, f->deleteButton})
        EXPECT_FALSE(b->isEnabled());
    closeForm(f);

    setIdentity({"0106", "赵磊", "D02", "客户服务部", "P0201", "客服专员", "C1", "职能部门", "G2", "操作岗"});
    exec("INSERT INTO PG有偿服务材料牌价 (管理处, 材料编号, 材料名称, 计价方式, 牌价, 执行日期) "
         "VALUES ('03', 'WJ001', '膨胀螺栓', '固定牌价', 2, {TODAY-1d});");
    f = openOn("");
    EXPECT_EQ(f->officeBox->currentText(), "03 环球商务中心管理处");
    EXPECT_FALSE(f->officeBox->isEnabled());
    EXPECT_EQ(column(f, 2), QStringList{"WJ001"});
    EXPECT_EQ(column(f, 1), QStringList{"五金杂件"});
}

TEST_F(MaterialPricesTest, MaterialTreeFromTheStockTables)
{
    exec("INSERT INTO KC材料分类 (上级类别ID, 分类名称, 级别) VALUES (9999, '无上级分类', 1);\n"
         "INSERT INTO KC材料设置 (材料编号, 材料名称, 所属类别ID) VALUES ('X01', '无分类材料', 9998);");
    auto* f = openOn("");
    const QString lamps = TreeView::key(f->materialPicker->tree->node("CDQ001")->parent());
    EXPECT_EQ(f->materialPicker->tree->node(lamps)->text(0), "灯具光源");
    EXPECT_EQ(f->materialPicker->tree->node(lamps)->parent()->text(0), "电气材料");
    EXPECT_EQ(f->materialPicker->tree->node("CDQ001")->text(0), "DQ001 LED灯泡<9W E27>");
    EXPECT_EQ(f->materialPicker->tree->node("CDQ011")->text(0), "DQ011 单联开关");
    EXPECT_EQ(f->materialPicker->tree->node("CDQ003")->foreground(0).color(), QColor(0x83, 0x83, 0x83));
    EXPECT_NE(f->materialPicker->tree->node("CDQ001")->foreground(0).color(), QColor(0x83, 0x83, 0x83));
    // A category whose parent is missing is still offered; a material of no known category is not.
    bool orphanShown = false;
    for (int i = 0; i < f->materialPicker->tree->topLevelItemCount(); ++i)
        orphanShown |= f->materialPicker->tree->topLevelItem(i)->text(0) == "无上级分类";
    EXPECT_TRUE(orphanShown);
    EXPECT_FALSE(f->materialPicker->tree->exists("CX01"));
    EXPECT_EQ(f->materialCategory("SN030"), "水暖材料");
    EXPECT_EQ(f->materialCategory("X01"), "");
}

TEST_F(MaterialPricesTest, ListsTheOfficesOpenPrices)
{
    auto* f = openOn("01");
    EXPECT_EQ(column(f, 2), (QStringList{"DQ001", "DQ010", "SN001"}));
    EXPECT_EQ(column(f, 1), (QStringList{"灯具光源", "开关插座", "管件阀门"}));
    EXPECT_EQ(column(f, 6), (QStringList{"固定牌价", "按采购价*比例", "固定牌价"}));
    EXPECT_EQ(column(f, 7), (QStringList{"25", "1.3", "68"}));
    EXPECT_EQ(column(f, 8).value(0), "2026-02-16");
    EXPECT_EQ(f->priceGrid->CellBackColor(2, 1), QColor(246, 244, 251));
    EXPECT_FALSE(f->priceGrid->CellBackColor(3, 9).isValid());
    EXPECT_EQ(f->addButton->text(), "添加");
    EXPECT_TRUE(f->addButton->isEnabled());
    EXPECT_FALSE(f->endButton->isEnabled());

    // The material of a saved price stays; its method opens.
    click(f, 1, 3);
    EXPECT_TRUE(f->materialButton->isHidden());
    EXPECT_FALSE(f->confirmButton->isEnabled());
    EXPECT_TRUE(f->endButton->isEnabled());
    click(f, 1, 6);
    EXPECT_FALSE(f->methodButton->isHidden());
    EXPECT_TRUE(f->confirmButton->isEnabled());
}

TEST_F(MaterialPricesTest, NewPriceThroughTheCellEditors)
{
    auto* f = openOn("01");
    press(f->addButton);
    EXPECT_EQ(f->addButton->text(), "取消添加");
    EXPECT_EQ(f->priceGrid->Rows(), 5);
    EXPECT_FALSE(f->materialButton->isHidden());
    press(f->materialButton);
    EXPECT_FALSE(f->materialPicker->isHidden());
    // A category cannot be chosen.
    QTreeWidgetItem* category = f->materialPicker->tree->node("CSN001")->parent();
    clickNode(f->materialPicker->tree, TreeView::key(category));
    EXPECT_FALSE(f->materialPicker->chooseButton->isEnabled());
    press(f->materialPicker->cancelButton);
    EXPECT_TRUE(f->materialPicker->isHidden());

    chooseMaterial(f, "SN001");
    EXPECT_EQ(f->priceGrid->TextMatrix(4, 1), "管件阀门");
    EXPECT_EQ(f->priceGrid->TextMatrix(4, 3), "水龙头");
    EXPECT_EQ(f->priceGrid->TextMatrix(4, 4), "DN15 铜");
    EXPECT_EQ(f->priceGrid->TextMatrix(4, 5), "个");
    EXPECT_FALSE(f->methodButton->isHidden());
    chooseMethod(f, 1);
    EXPECT_EQ(f->priceGrid->TextMatrix(4, 6), "按采购价*比例");
    ASSERT_FALSE(f->priceBox->isHidden());
    ui::type(f->priceBox, "1.45");
    pressEnter(f->priceBox);
    EXPECT_FALSE(f->effectiveDateBox->isHidden());
    EXPECT_EQ(f->priceGrid->TextMatrix(4, 8), "2026-12-13");
    ui::type(f->effectiveDateBox, "2027-01-01");
    pressEnter(f->effectiveDateBox);
    EXPECT_EQ(f->priceGrid->TextMatrix(4, 8), "2027-01-01");
    EXPECT_FALSE(f->accountButton->isHidden());

    dialogs->answers.enqueue(vbYes);
    press(f->confirmButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"请确认以下信息:\n\n材料        水龙头\n计价方式    按采购价*比例\n"
                                            "牌价(比例)  1.45\n\n\n是否继续保存？"});
    RecordSet rs = openPrices("01");
    ASSERT_EQ(rs.count(), 4);
    // A second open price of the same material is allowed.
    EXPECT_EQ(rs.text(3, "材料编号"), "SN001");
    EXPECT_EQ(rs.text(3, "单位"), "个");
    EXPECT_DOUBLE_EQ(rs.toDouble(3, "牌价"), 1.45);
    EXPECT_EQ(rs.dateTime(3, "执行日期").date(), QDate(2027, 1, 1));
    EXPECT_TRUE(rs.isNull(3, "毛利对应科目编号"));
    EXPECT_EQ(rs.dateTime(3, "UpdateDate"), QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    EXPECT_EQ(rs.text(3, "CzyDH"), "0101");
    EXPECT_EQ(f->priceGrid->TextMatrix(4, 10), rs.text(3, "ID"));
    EXPECT_EQ(f->priceGrid->TextMatrix(4, 0), "4");
    EXPECT_EQ(f->priceGrid->CellBackColor(4, 3), QColor(246, 244, 251));
    EXPECT_EQ(f->addButton->text(), "添加");
    EXPECT_TRUE(f->endButton->isEnabled());
}

TEST_F(MaterialPricesTest, RefusedSavesOfANewRow)
{
    struct Case {
        bool material;
        int method;
        QString price;
        bool date;
        QString message;
    } cases[] = {
        {false, 0, "5", true, "请确定材料"},
        {true, -1, "5", true, "请确定计价方式"},
        {true, 0, "", true, "请确定牌价（比例）"},
        {true, 0, "1-2", true, "牌价（比例）只能输入数字和小数点"},
        {true, 0, "5", false, "请输入开始执行日期"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " " + c.price.toStdString());
        auto* f = openOn("02");
        press(f->addButton);
        const int row = f->priceGrid->Rows() - 1;
        if (c.material)
            chooseMaterial(f, "DQ002");
        if (c.method >= 0)
            chooseMethod(f, c.method);
        // Pasted text passes no key filter.
        if (!f->priceBox->isHidden())
            f->priceBox->setText(c.price);
        else
            f->priceGrid->setTextMatrix(row, 7, c.price);
        if (c.date)
            f->priceGrid->setTextMatrix(row, 8, "2026-12-20");
        dialogs->clear();
        press(f->confirmButton);
        EXPECT_EQ(dialogs->texts(), QStringList{c.message});
        closeForm(f);
    }
    EXPECT_EQ(openPrices("02").count(), 1);
}

// The date editor shows the whole date at the column's width, and a day that does not exist
// stays as typed however often its cell is opened, until the save refuses it.
TEST_F(MaterialPricesTest, TheDateCellShowsTheWholeDateAndKeepsAnImpossibleOneAsTyped)
{
    auto* f = openOn("01");
    const int before = openPrices("01").count();
    press(f->addButton);
    const int row = f->priceGrid->Rows() - 1;
    chooseMaterial(f, "SN001");
    chooseMethod(f, 0);
    ui::type(f->priceBox, "12");
    pressEnter(f->priceBox);
    ASSERT_FALSE(f->effectiveDateBox->isHidden());
    EXPECT_EQ(f->effectiveDateBox->text(), "2026-12-13");
    // Its end in view, its start too: nothing of the date is cut off.
    QTest::keyClick(f->effectiveDateBox, Qt::Key_End);
    EXPECT_EQ(f->effectiveDateBox->cursorPositionAt(QPoint(1, f->effectiveDateBox->height() / 2)), 0);

    ui::retype(f->effectiveDateBox, "2026-02-30");
    EXPECT_EQ(f->effectiveDateBox->text(), "2026-02-30");
    pressEnter(f->effectiveDateBox);
    EXPECT_EQ(f->priceGrid->TextMatrix(row, 8), "2026-02-30");
    for (int again = 0; again < 2; ++again) {
        click(f, row, 8);
        ASSERT_FALSE(f->effectiveDateBox->isHidden());
        EXPECT_EQ(f->effectiveDateBox->text(), "2026-02-30");
        pressEnter(f->effectiveDateBox);
        EXPECT_EQ(f->priceGrid->TextMatrix(row, 8), "2026-02-30");
    }
    dialogs->clear();
    press(f->confirmButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"执行日期不是有效的日期！"});
    EXPECT_EQ(f->priceGrid->TextMatrix(row, 8), "2026-02-30");
    EXPECT_EQ(openPrices("01").count(), before);

    // Only a date's shape is typed: the dashes come by themselves, letters and a third digit of
    // the day do not go in.
    click(f, row, 8);
    ui::type(f->effectiveDateBox, "20270a1155");
    EXPECT_EQ(f->effectiveDateBox->text(), "2027-01-15");
    dialogs->answers.enqueue(vbYes);
    press(f->confirmButton);
    RecordSet rs = openPrices("01");
    ASSERT_EQ(rs.count(), before + 1);
    EXPECT_EQ(rs.dateTime(before, "执行日期").date(), QDate(2027, 1, 15));

    // A stored price's date opens whole too.
    click(f, 1, 8);
    ASSERT_FALSE(f->effectiveDateBox->isHidden());
    EXPECT_EQ(f->effectiveDateBox->text(), f->priceGrid->TextMatrix(1, 8));
    QTest::keyClick(f->effectiveDateBox, Qt::Key_End);
    EXPECT_EQ(f->effectiveDateBox->cursorPositionAt(QPoint(1, f->effectiveDateBox->height() / 2)), 0);
}

TEST_F(MaterialPricesTest, TypedPriceCountsWithoutEnter)
{
    auto* f = openOn("01");
    click(f, 3, 7);
    ASSERT_FALSE(f->priceBox->isHidden());
    f->priceBox->selectAll();
    ui::type(f->priceBox, "72.5");
    dialogs->answers.enqueue(vbYes);
    press(f->confirmButton);
    EXPECT_TRUE(dialogs->last().contains("牌价(比例)  72.5\n"));
    RecordSet rs = openPrices("01");
    EXPECT_DOUBLE_EQ(rs.toDouble(2, "牌价"), 72.5);
    EXPECT_EQ(rs.text(2, "材料编号"), "SN001");
    EXPECT_EQ(rs.text(2, "CzyDH"), "0101");
    // No leaves the stored price alone.
    click(f, 3, 7);
    f->priceBox->setText("80");
    dialogs->answers.enqueue(vbNo);
    press(f->confirmButton);
    EXPECT_DOUBLE_EQ(openPrices("01").toDouble(2, "牌价"), 72.5);
}

TEST_F(MaterialPricesTest, EndingAndDeletingRemoveTheRowAndRestripe)
{
    auto* f = openOn("01");
    click(f, 2, 1);
    dialogs->answers.enqueue(vbNo);
    press(f->endButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"是否要终止 DQ010 五孔插座 的牌价设置？"});
    EXPECT_EQ(openPrices("01").count(), 3);

    dialogs->answers.enqueue(vbYes);
    press(f->endButton);
    RecordSet ended = gConn.query("SELECT 终止日期, UpdateDate, CzyDH FROM PG有偿服务材料牌价 WHERE 材料编号 = ?", {"DQ010"});
    EXPECT_EQ(ended.dateTime(0, "终止日期").date(), QDate(2026, 12, 13));
    EXPECT_EQ(ended.dateTime(0, "UpdateDate"), QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    EXPECT_EQ(column(f, 2), (QStringList{"DQ001", "SN001"}));
    EXPECT_EQ(column(f, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(f->priceGrid->CellBackColor(2, 2), QColor(246, 244, 251));
    EXPECT_EQ(f->priceGrid->Row(), 2);

    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    press(f->deleteButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"是否要删除 SN001 水龙头 的牌价设置？"});
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG有偿服务材料牌价 WHERE 材料编号 = ?", {"SN001"}).toInt(), 1);
    EXPECT_EQ(column(f, 2), QStringList{"DQ001"});
}

TEST_F(MaterialPricesTest, RemovingTheOnlyPriceLeavesABlankNewRow)
{
    auto* f = openOn("02");
    click(f, 1, 2);
    dialogs->answers.enqueue(vbYes);
    press(f->deleteButton);
    EXPECT_EQ(openPrices("02").count(), 0);
    EXPECT_EQ(f->priceGrid->Rows(), 2);
    EXPECT_EQ(f->priceGrid->TextMatrix(1, 2), "");
    EXPECT_EQ(f->priceGrid->TextMatrix(1, 10), "");
    EXPECT_EQ(f->addButton->text(), "取消添加");
    EXPECT_FALSE(f->materialButton->isHidden());
    // That row stays: an office without prices keeps one.
    press(f->addButton);
    EXPECT_EQ(f->priceGrid->Rows(), 2);
    // And it has nothing to end or delete.
    EXPECT_FALSE(f->endButton->isEnabled());
    EXPECT_FALSE(f->deleteButton->isEnabled());
}

TEST_F(MaterialPricesTest, PendingRowLeftBehindAfterARemovalIsNeitherEndedNorDeleted)
{
    auto* f = openOn("01");
    press(f->addButton);
    click(f, 1, 1);
    EXPECT_EQ(f->addButton->text(), "添加");
    dialogs->answers.enqueue(vbYes);
    press(f->deleteButton);
    // The current row is now the pending one at the end, without an ID.
    EXPECT_EQ(f->priceGrid->Row(), 3);
    EXPECT_FALSE(f->endButton->isEnabled());
    EXPECT_FALSE(f->deleteButton->isEnabled());
    EXPECT_EQ(openPrices("01").count(), 2);
}

TEST_F(MaterialPricesTest, GrossProfitAccountFromThePickerIsStoredAsShown)
{
    auto* f = openOn("01");
    AccountBrowser* picker = f->accountPicker;
    auto selected = [picker] {
        QTreeWidgetItem* n = picker->accountTree->currentItem();
        return n ? TreeView::key(n) : QString();
    };
    click(f, 1, 9);
    ASSERT_FALSE(f->accountButton->isHidden());
    press(f->accountButton);
    ASSERT_TRUE(picker->isVisible());
    // It floats inside the window, in front of the grid.
    EXPECT_TRUE(f->rect().contains(picker->geometry()));
    // An empty cell: the keys start on the first account, which is no choice yet.
    const QString first = TreeView::key(picker->accountTree->topLevelItem(0));
    EXPECT_EQ(selected(), first);
    EXPECT_FALSE(picker->chooseButton->isEnabled());
    // A parent account is no choice.
    clickNode(picker->accountTree, AccountBrowser::nodeKey("600102"));
    EXPECT_FALSE(picker->chooseButton->isEnabled());
    clickNode(picker->accountTree, AccountBrowser::nodeKey("60010201"));
    press(picker->chooseButton);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(f->priceGrid->TextMatrix(1, 9), "60010201 有偿服务材料毛利");
    dialogs->answers.enqueue(vbYes);
    press(f->confirmButton);
    RecordSet rs = openPrices("01");
    EXPECT_EQ(rs.text(0, "毛利对应科目编号"), "60010201 有偿服务材料毛利");

    // Loaded again it shows the same, and the picker opens on it; 退出 changes nothing.
    choose(f->officeBox, f->officeBox->currentIndex());
    EXPECT_EQ(f->priceGrid->TextMatrix(1, 9), "60010201 有偿服务材料毛利");
    click(f, 1, 9);
    press(f->accountButton);
    EXPECT_EQ(selected(), AccountBrowser::nodeKey("60010201"));
    clickNode(picker->accountTree, AccountBrowser::nodeKey("60010202"));
    press(picker->exitButton);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(f->priceGrid->TextMatrix(1, 9), "60010201 有偿服务材料毛利");

    // The new row starts without an account: the earlier choice is not offered.
    press(f->addButton);
    const int row = f->priceGrid->Rows() - 1;
    click(f, row, 9);
    press(f->accountButton);
    EXPECT_EQ(selected(), first);
    pressKey(picker->accountTree, Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(f->priceGrid->TextMatrix(row, 9), "");
}

// The keys choose the price they highlight as a click does: 终止 ends that one.
TEST_F(MaterialPricesTest, EndingActsOnThePriceTheKeysHighlight)
{
    struct Case {
        int clicked;
        Qt::Key key;
        QString question;
        QStringList left;   // the codes still open
    } cases[] = {
        {1, Qt::Key_Down, "是否要终止 DQ010 五孔插座 的牌价设置？", {"DQ001", "SN001"}},
        {2, Qt::Key_Up, "是否要终止 DQ001 LED灯泡 的牌价设置？", {"DQ010", "SN001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question.toStdString());
        exec("UPDATE PG有偿服务材料牌价 SET 终止日期 = NULL WHERE 管理处 = '01' AND 材料编号 LIKE 'DQ%'");
        auto* f = openOn("01");
        ASSERT_EQ(column(f, 2), (QStringList{"DQ001", "DQ010", "SN001"}));
        click(f, c.clicked, 2);
        QTest::keyClick(QApplication::focusWidget(), c.key);
        ASSERT_NE(f->priceGrid->Row(), c.clicked);
        dialogs->clear();
        dialogs->answers.enqueue(vbYes);
        press(f->endButton);
        EXPECT_EQ(dialogs->texts(), QStringList{c.question});
        EXPECT_EQ(column(f, 2), c.left);
        RecordSet rs = openPrices("01");
        QStringList open;
        for (int i = 0; i < rs.count(); ++i)
            open << rs.text(i, "材料编号");
        EXPECT_EQ(open, c.left);
        closeForm(f);
    }
}

// 牌价（比例） holds a number no larger than the program's limit: a number past the limit is
// refused by the limit, by the cell's name, and nothing is stored; the largest number is stored
// whole. (A paste that is no number is refused as it comes: below.)
TEST_F(MaterialPricesTest, APriceThatIsNoNumberOrPastTheLimitIsRefusedByName)
{
    const QString beyond = "牌价（比例）不能超过9999999999999.9999";
    struct Case {
        QString text;
        bool pasted;
        QString refused;   // empty: asked to confirm, then stored
        double stored;
    } cases[] = {
        {"12345678901234567890", false, beyond, 68},
        {"10000000000000", false, beyond, 68},
        {"9999999999999.99991", true, beyond, 68},
        {"9999999999999.99", false, "", 9999999999999.99},
        {"1.125", false, "", 1.125},
    };
    auto* f = openOn("01");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        click(f, 3, 7);
        ASSERT_FALSE(f->priceBox->isHidden());
        if (c.pasted) {
            ui::paste(f->priceBox, c.text);
        } else {
            f->priceBox->selectAll();
            ui::type(f->priceBox, c.text);
        }
        ASSERT_EQ(f->priceBox->text(), c.text);
        dialogs->clear();
        if (c.refused.isEmpty())
            dialogs->answers.enqueue(vbYes);
        press(f->confirmButton);
        if (!c.refused.isEmpty()) {
            EXPECT_EQ(dialogs->texts(), QStringList{c.refused});
            // The refused price is open again under the keys, as typed.
            EXPECT_TRUE(f->priceBox->isVisible());
            EXPECT_EQ(f->priceBox->geometry(), f->priceGrid->cellRect(3, 7));
            EXPECT_EQ(f->priceBox->text(), c.text);
            EXPECT_EQ(QApplication::focusWidget(), f->priceBox);
        }
        EXPECT_DOUBLE_EQ(openPrices("01").toDouble(2, "牌价"), c.stored);
        EXPECT_EQ(f->priceGrid->TextMatrix(3, 7), c.text);
    }
}

// The store refuses a price past the limit too, before anything is written; a price stored
// before, past it, stays when another column changes.
TEST_F(MaterialPricesTest, TheStoreRefusesAPricePastTheLimit)
{
    const QDateTime now(QDate(2026, 12, 13), QTime(10, 0));
    settingsstore::MaterialPrice p{0, "DQ002", "节能灯管", "", "", "固定牌价", "12345678901234567890", QDate(2026, 12, 1)};
    for (const char* refused : {"12345678901234567890", "10000000000000", "9999999999999.99991", "1e5", "1.23456"}) {
        SCOPED_TRACE(refused);
        p.price = QString::fromLatin1(refused);
        try {
            settingsstore::insertMaterialPrice(gConn, "02", p, now, "0101");
            ADD_FAILURE() << "stored";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbErrorKind::InputRefused);
            EXPECT_EQ(e.message(), QString(refused) == "1e5"       ? "牌价（比例）只能输入数字和小数点"
                                   : QString(refused) == "1.23456" ? "牌价（比例）只能输入最多四位小数"
                                                                   : "牌价（比例）不能超过9999999999999.9999");
        }
    }
    EXPECT_EQ(openPrices("02").count(), 1);

    p.price = "9999999999999.99";
    p.id = settingsstore::insertMaterialPrice(gConn, "02", p, now, "0101");
    const settingsstore::MaterialPrice read = *settingsstore::materialPrice(gConn, p.id);
    EXPECT_EQ(read.price, "9999999999999.99");
    settingsstore::MaterialPrice changed = read;
    changed.price = "10000000000000";
    EXPECT_THROW(settingsstore::updateMaterialPrice(gConn, read, changed, now, "0101"), DbError);
    EXPECT_EQ(settingsstore::materialPrice(gConn, p.id)->price, "9999999999999.99");

    exec("UPDATE PG有偿服务材料牌价 SET 牌价 = 123456789012345 WHERE ID = " + QString::number(p.id) + ";");
    const settingsstore::MaterialPrice past = *settingsstore::materialPrice(gConn, p.id);
    changed = past;
    changed.method = "按采购价*比例";
    EXPECT_EQ(settingsstore::updateMaterialPrice(gConn, past, changed, now, "0101"), DeskSave::Saved);
    EXPECT_EQ(settingsstore::materialPrice(gConn, p.id)->method, "按采购价*比例");
    EXPECT_EQ(settingsstore::materialPrice(gConn, p.id)->price, "123456789012345");
}

// Prices another program stored with every decimal the column keeps are shown digit for digit in
// the list, in the cell's editor and in the question before a save (the embedded database keeps
// what its number holds); saved untouched they stay as stored, and a price typed with four
// decimals at the limit is stored as typed.
TEST_F(MaterialPricesTest, StoredPricesShowEveryDigitTheColumnKeeps)
{
    const bool server = testingOnPostgres();
    // The stored value itself, not through the program's reader.
    const auto kept = [server](qint64 id) {
        return gConn
            .scalar(server ? "SELECT CAST(牌价 AS VARCHAR(40)) FROM PG有偿服务材料牌价 WHERE ID = ?"
                           : "SELECT quote(牌价) FROM PG有偿服务材料牌价 WHERE ID = ?",
                    {id})
            .toString();
    };
    const RecordSet listed = openPrices("01");
    const struct {
        int row;
        QString stored, shown;
    } cases[] = {
        {1, "9999999999999.9999", server ? "9999999999999.9999" : "10000000000000"},
        {2, "123456789012345.6789", server ? "123456789012345.6789" : "123456789012345.67"},
    };
    for (const auto& c : cases)
        gConn.execute("UPDATE PG有偿服务材料牌价 SET 牌价 = ? WHERE ID = ?",
                      {c.stored, listed.value(c.row - 1, "ID").toLongLong()});
    auto* f = openOn("01");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        const qint64 id = listed.value(c.row - 1, "ID").toLongLong();
        const QString before = kept(id);
        EXPECT_EQ(f->priceGrid->TextMatrix(c.row, 7), c.shown);
        click(f, c.row, 7);
        ASSERT_FALSE(f->priceBox->isHidden());
        EXPECT_EQ(f->priceBox->text(), c.shown);
        dialogs->clear();
        dialogs->answers.enqueue(vbYes);
        press(f->confirmButton);
        ASSERT_EQ(dialogs->texts().size(), 1);
        EXPECT_TRUE(dialogs->last().contains("牌价(比例)  " + c.shown + "\n")) << dialogs->last().toStdString();
        EXPECT_EQ(kept(id), before);
        EXPECT_EQ(f->priceGrid->TextMatrix(c.row, 7), c.shown);
    }

    // Typed at the limit with four decimals: stored as typed where the column keeps it.
    click(f, 3, 7);
    f->priceBox->selectAll();
    ui::type(f->priceBox, "9999999999999.9999");
    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    press(f->confirmButton);
    EXPECT_TRUE(dialogs->last().contains("牌价(比例)  9999999999999.9999\n")) << dialogs->last().toStdString();
    EXPECT_EQ(kept(listed.value(2, "ID").toLongLong()), server ? "9999999999999.9999" : "10000000000000");
}

// A price is confirmed, ended or deleted only while the grid marks its row.
TEST_F(MaterialPricesTest, WithTheMarkTakenOffItsRowNoButtonActs)
{
    auto* f = openOn("01");
    unmarked::expectNothingActs(
        f->priceGrid, [f] { click(f, 2, 1); return 2; }, {f->confirmButton, f->endButton, f->deleteButton}, *dialogs,
        "SELECT * FROM PG有偿服务材料牌价 ORDER BY ID");
}

// The price column keeps four decimals on both databases: the box takes no fifth one by the keys
// (a message the user answers), and a pasted one is refused by name; four are stored as typed.
TEST_F(MaterialPricesTest, APriceTakesNoMoreDecimalsThanItsColumnKeeps)
{
    auto* f = openOn("01");
    click(f, 3, 7);
    f->priceBox->selectAll();
    ui::type(f->priceBox, "12.34567");
    EXPECT_EQ(f->priceBox->text(), "12.3456");
    // The price left is not the one typed: answered, not passed by.
    EXPECT_EQ(dialogs->texts(), QStringList{"牌价（比例）只能输入最多四位小数"});
    EXPECT_TRUE(dialogs->notices.isEmpty());
    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    press(f->confirmButton);
    EXPECT_TRUE(dialogs->last().contains("牌价(比例)  12.3456\n"));
    EXPECT_DOUBLE_EQ(openPrices("01").toDouble(2, "牌价"), 12.3456);

    click(f, 3, 7);
    ui::paste(f->priceBox, "12.34567");
    dialogs->clear();
    press(f->confirmButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"牌价（比例）只能输入最多四位小数"});
    EXPECT_EQ(f->priceBox->text(), "12.34567");
    EXPECT_DOUBLE_EQ(openPrices("01").toDouble(2, "牌价"), 12.3456);
}

// The wheel over 项目 while the keys are in the price list loads no other office.
TEST_F(MaterialPricesTest, TheWheelOverTheOfficeBoxLoadsNoOtherOffice)
{
    auto* f = openOn("01");
    const QStringList listed = column(f, 2);
    ASSERT_FALSE(listed.isEmpty());
    click(f, 1, 2);
    ASSERT_TRUE(f->priceGrid->hasFocus());
    for (const int notches : {-1, 1, -2}) {
        ui::turnWheel(f->officeBox, notches);
        EXPECT_TRUE(f->officeBox->currentText().startsWith("01")) << f->officeBox->currentText().toStdString();
        EXPECT_EQ(column(f, 2), listed);
    }
    // Nothing was asked of the user meanwhile.
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
}

// A paste 牌价（比例） cannot take is refused as it comes, by a message naming the column, and the
// cell keeps its price: the row left shows what is stored for it, while 确定 on another row stores
// that row's price.
TEST_F(MaterialPricesTest, APastedPriceThatIsNoNumberIsRefusedAndTheCellKeepsItsPrice)
{
    auto* f = openOn("01");
    const QStringList stored = column(f, 7);
    ASSERT_EQ(stored.size(), 3);
    for (const QString pasted : {"1e3", "\u22125", "12,345.67", "1e20", "\uFF11\uFF12\uFF13"}) {
        SCOPED_TRACE(pasted.toStdString());
        click(f, 1, 7);
        ASSERT_FALSE(f->priceBox->isHidden());
        dialogs->clear();
        ui::paste(f->priceBox, pasted);
        EXPECT_EQ(dialogs->texts(), QStringList{"牌价（比例）只能输入数字和小数点"});
        EXPECT_EQ(f->priceBox->text(), stored[0]);
        EXPECT_EQ(QApplication::focusWidget(), f->priceBox);
        // The row left.
        click(f, 2, 7);
        EXPECT_EQ(f->priceGrid->TextMatrix(1, 7), stored[0]);
    }
    f->priceBox->selectAll();
    ui::type(f->priceBox, "55");
    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    press(f->confirmButton);
    EXPECT_EQ(dialogs->texts().size(), 1);
    EXPECT_EQ(column(f, 7), (QStringList{stored[0], "55", stored[2]}));
    const RecordSet rs = openPrices("01");
    ASSERT_EQ(rs.count(), 3);
    for (int i = 0; i < rs.count(); ++i)
        EXPECT_DOUBLE_EQ(rs.toDouble(i, "牌价"), column(f, 7)[i].toDouble()) << i;
    // A number pasted stays, to be held to the price's rules at the save.
    click(f, 1, 7);
    ui::paste(f->priceBox, "30");
    EXPECT_EQ(f->priceBox->text(), "30");
}

#include "equipment/register_window.h"
#include "equipment/equipment_tree.h"
#include "equipment_fixture.h"
#include "support/row_views.h"
#include "support/stored_rows.h"
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>

namespace {
// 工程部's pieces: one in use, one scrapped last year, one on the first day of this year, a
// sub-piece; rows of both registers; a row of another department.
class RegisterTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"01_org"});
        exec("INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('01', '给排水系统', NULL, 0);\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'P1', '1号水泵');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 所属设备编号) VALUES ('D01', '01', 'P1-1', '电机', 'P1');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 报废日期) VALUES ('D01', '01', 'P2', '去年报废', '2025-12-31 00:00:00');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 报废日期) VALUES ('D01', '01', 'P3', '今年报废', '2026-01-01 00:00:00');\n"
             "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D02', '01', 'X1', '客服泵');\n"
             "INSERT INTO 设备备品备件 (部门编号, 设备编号, 名称, 数量, 单价, 金额) VALUES ('D01', 'P1', '机械密封', '2', '180', '360');\n"
             "INSERT INTO 设备备品备件 (部门编号, 设备编号, 名称, 规格型号, 数量) VALUES ('D01', 'P1', '轴承', '6308', '4');\n"
             "INSERT INTO 设备备品备件 (部门编号, 设备编号, 名称) VALUES ('D02', 'P1', '别部门的');\n"
             "INSERT INTO 设备资料档案 (部门编号, 设备编号, 名称, 数量, 单位) VALUES ('D01', 'P1', '说明书', '1', '册')");
    }
    template <class W> W* open() { return openWindow<W>(); }
    static QStringList column(const FlexGrid* g, int col)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, col);
        return out;
    }
    int parts() { return gConn.scalar("SELECT COUNT(*) FROM 设备备品备件").toInt(); }
};
}

TEST_F(RegisterTest, OpensOnTheOwnDepartmentWithThisYearsPieces)
{
    auto* f = open<EquipmentSparePartsWindow>();
    EXPECT_EQ(f->windowTitle(), "设备备品备件管理");
    EXPECT_EQ(f->departmentBox->text(), "D01 工程部");
    EXPECT_FALSE(f->equipmentTree->node("ROOT")->isExpanded());
    openBranches(f->equipmentTree);
    EXPECT_EQ(outline(f->equipmentTree), (QStringList{"类别索引", "  01 给排水系统", "    P1 1号水泵", "      P1-1 电机",
                                                  "    P3 今年报废"}));
    EXPECT_TRUE(equipment::isScrappedNode(f->equipmentTree->node("EP3")));
    EXPECT_EQ(equipment::nodeImage(f->equipmentTree->node("EP1-1")), 3);
    EXPECT_EQ(f->rowGrid->Rows(), 1);
    for (QPushButton* b : {f->addButton, f->saveButton, f->deleteButton})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(f->exitButton->isEnabled());

    // Another department is refused and its rows stay out of reach.
    CLICK_NODE(f->departmentTree, "$D02");
    EXPECT_EQ(dialogs->texts(), QStringList{"对不起，您没有权限操作非本部门的设备信息！"});
    EXPECT_FALSE(f->equipmentTree->isEnabled());
    EXPECT_EQ(f->departmentBox->text(), "D01 工程部");
    EXPECT_EQ(f->departmentTree->currentItem()->text(0), "D01 工程部");
    CLICK_NODE(f->departmentTree, "$D01");
    EXPECT_TRUE(f->equipmentTree->isEnabled());
}

TEST_F(RegisterTest, GridListsThePiecesRowsAndThePanelEditsTheClickedOne)
{
    auto* f = open<EquipmentSparePartsWindow>();
    CLICK_NODE(f->equipmentTree, "EP1");
    EXPECT_EQ(column(f->rowGrid, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(column(f->rowGrid, 1), (QStringList{"机械密封", "轴承"}));
    EXPECT_EQ(column(f->rowGrid, 2), (QStringList{"", "6308"}));
    EXPECT_EQ(f->rowGrid->ColWidth(10), 0);
    EXPECT_TRUE(f->addButton->isEnabled());
    EXPECT_TRUE(f->saveButton->isEnabled());
    EXPECT_FALSE(f->deleteButton->isEnabled()) << "no row loaded yet";

    CLICK_CELL(f->rowGrid, 2, 1);
    EXPECT_EQ(f->fieldBoxes[0]->text(), "轴承");
    EXPECT_EQ(f->fieldBoxes[2]->text(), "4");
    retype(f->fieldBoxes[1], "  6308-2Z ");
    retype(f->fieldBoxes[8], "   ");
    retype(f->fieldBoxes[5], "");
    PRESS(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(f->addButton->text(), "新增");
    EXPECT_EQ(f->rowGrid->Row(), 2) << "the saved row stays chosen";
    EXPECT_EQ(f->fieldBoxes[1]->text(), "  6308-2Z ");   // the panel keeps what was typed
    const RecordSet rs = gConn.query("SELECT 规格型号, 备注, 生产厂家, 部门编号 FROM 设备备品备件 WHERE 名称 = '轴承'");
    EXPECT_EQ(rs.text(0, "规格型号"), "6308-2Z");
    EXPECT_FALSE(rs.isNull(0, "备注"));
    EXPECT_EQ(rs.text(0, "备注"), "");
    EXPECT_TRUE(rs.isNull(0, "生产厂家"));
    EXPECT_EQ(column(f->rowGrid, 2), (QStringList{"", "6308-2Z"}));

    // A category keeps the grid but takes the buttons away.
    CLICK_NODE(f->equipmentTree, "T01");
    EXPECT_EQ(f->rowGrid->Rows(), 3);
    EXPECT_FALSE(f->saveButton->isEnabled());
}

TEST_F(RegisterTest, NewRowsAndTheirChecks)
{
    auto* f = open<EquipmentSparePartsWindow>();
    CLICK_NODE(f->equipmentTree, "EP1-1");
    EXPECT_EQ(f->rowGrid->Rows(), 1);
    dialogs->clear();
    PRESS(f->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"请输入备品备件名称"});
    dialogs->clear();
    typeText(f->fieldBoxes[0], "碳刷");
    PRESS(f->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"请先在列表中选择要修改的记录"}) << "edit mode without a row writes nothing";

    PRESS(f->addButton);
    EXPECT_EQ(f->addButton->text(), "取消");
    EXPECT_TRUE(f->fieldBoxes[0]->text().isEmpty());
    typeText(f->fieldBoxes[0], "碳刷");
    // 新增 then 取消 keeps what was typed.
    PRESS(f->addButton);
    EXPECT_EQ(f->fieldBoxes[0]->text(), "碳刷");
    PRESS(f->addButton);
    typeText(f->fieldBoxes[0], "碳刷");
    typeText(f->fieldBoxes[2], "6");
    PRESS(f->saveButton);
    EXPECT_EQ(f->addButton->text(), "新增");
    EXPECT_EQ(column(f->rowGrid, 1), QStringList{"碳刷"});
    EXPECT_EQ(gConn.scalar("SELECT 部门编号 FROM 设备备品备件 WHERE 设备编号 = 'P1-1'").toString(), "D01");

    // A grid click in new-entry mode fills the panel, and 确定 inserts a copy.
    PRESS(f->addButton);
    CLICK_CELL(f->rowGrid, 1, 3);
    PRESS(f->saveButton);
    EXPECT_EQ(column(f->rowGrid, 1), (QStringList{"碳刷", "碳刷"}));
}

// 金额 is 数量 × 单价 in whole cents as the two stand, worked out whenever either changes; a
// quantity below zero leaves no amount and is refused by name.
TEST_F(RegisterTest, AmountIsQuantityTimesPriceInWholeCents)
{
    auto* f = open<EquipmentSparePartsWindow>();
    CLICK_NODE(f->equipmentTree, "EP1");
    PRESS(f->addButton);
    typeText(f->fieldBoxes[0], "叶轮");
    struct Step {
        int box;
        QString text, amount;
    } steps[] = {
        {3, "2.5", ""},              // no quantity yet: nothing worked out
        {2, "4", "10.00"},           // the quantity after the price
        {2, "6", "15.00"},
        {3, "12345.67", "74074.02"},
        {2, "1.125", "13888.88"},    // 13888.87875, to the cent
        {3, "0.05", "0.06"},         // 0.05625: a half and more rounds up
        {2, "0.5", "0.03"},          // 0.025: a half rounds away from zero
        {2, "-1", ""},               // below zero: no amount
    };
    for (const Step& s : steps) {
        retype(f->fieldBoxes[s.box], s.text);
        EXPECT_EQ(f->fieldBoxes[4]->text(), s.amount) << s.box << " " << s.text.toStdString();
    }
    dialogs->clear();
    PRESS(f->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"数量不能为负数"});
    EXPECT_EQ(QApplication::focusWidget(), f->quantityBox);
    EXPECT_EQ(parts(), 3);

    retype(f->quantityBox, "1.125");
    retype(f->priceBox, "12345.67");
    // 金额 typed over is refused with the amount it must be.
    retype(f->amountBox, "13888.87");
    dialogs->clear();
    PRESS(f->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"金额应为数量 × 单价：13888.88，请核对金额"});
    EXPECT_EQ(QApplication::focusWidget(), f->amountBox);
    EXPECT_EQ(parts(), 3);
    retype(f->quantityBox, "1.125");
    EXPECT_EQ(f->amountBox->text(), "13888.88");
    dialogs->clear();
    PRESS(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    const RecordSet rs = gConn.query("SELECT 数量, 单价, 金额 FROM 设备备品备件 WHERE 名称 = '叶轮'");
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.text(0, 0), "1.125");
    EXPECT_EQ(rs.text(0, 1), "12345.67");
    EXPECT_EQ(rs.text(0, 2), "13888.88");

    // A changed quantity of a saved row works the amount out again before it is stored.
    retype(f->quantityBox, "2");
    PRESS(f->saveButton);
    EXPECT_EQ(gConn.scalar("SELECT 金额 FROM 设备备品备件 WHERE 名称 = '叶轮'").toString(), "24691.34");
    // A grid click shows the stored amount.
    CLICK_CELL(f->rowGrid, 1, 1);
    EXPECT_EQ(f->amountBox->text(), "360");
}

TEST_F(RegisterTest, AnAmountPastThirteenDigitsIsNeitherWorkedOutNorStored)
{
    auto* f = open<EquipmentSparePartsWindow>();
    CLICK_NODE(f->equipmentTree, "EP1");
    PRESS(f->addButton);
    typeText(f->fieldBoxes[0], "主轴");
    typeText(f->fieldBoxes[2], "1000000000");
    struct Case {
        const char* price;
        const char* amount;   // shown
        const char* told;     // by 确定; empty: saved
    } cases[] = {
        {"10000", "", "金额（数量 × 单价）超过了金额的上限（整数部分最多 13 位），请核对数量和单价"},
        {"9999.99", "9999990000000.00", ""},   // 13 digits: worked out whole
    };
    for (const Case& c : cases) {
        retype(f->fieldBoxes[3], c.price);
        EXPECT_EQ(f->fieldBoxes[4]->text(), c.amount) << c.price;
        dialogs->clear();
        const int before = parts();
        PRESS(f->saveButton);
        EXPECT_EQ(dialogs->texts(), *c.told ? QStringList{c.told} : QStringList{}) << c.price;
        EXPECT_EQ(parts(), before + (*c.told ? 0 : 1)) << c.price;
    }
    EXPECT_EQ(gConn.scalar("SELECT 金额 FROM 设备备品备件 WHERE 名称 = '主轴'").toString(), "9999990000000.00");
}

// The store holds every writer to the window's rule; a row stored otherwise by another program
// and left so keeps its values when something else of it changes.
TEST_F(RegisterTest, TheStoreHoldsQuantityPriceAndAmountToTheRule)
{
    using namespace equipment;
    const struct {
        const char *quantity, *price, *amount, *told;
    } cases[] = {
        {"-1", "9999999999999", "9999999999990", "数量不能为负数"},
        {"1.125", "12345.67", "13888.87875", "金额只能输入最多两位小数的金额"},
        {"1.125", "12345.67", "13888.87", "金额应为数量 × 单价：13888.88，请核对金额"},
        {"2个", "180", "360", "数量只能输入数字和小数点"},
        {"2", "180.005", "360.01", "单价只能输入最多两位小数的金额"},
        {"1.125", "12345.67", "13888.88", ""},
        {"", "", "500", ""},   // no quantity and price: an amount of its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        const QVariantList values{"叶轮", QVariant(), c.quantity, c.price, c.amount, QVariant(), QVariant(), QVariant(), QVariant()};
        const int before = parts();
        try {
            insertRegisterRow(gConn, spareParts(), "D01", "P1", values);
            EXPECT_STREQ(c.told, "");
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.told));
        }
        EXPECT_EQ(parts(), before + (*c.told ? 0 : 1));
    }
    const qint64 id = gConn.scalar("SELECT ID FROM 设备备品备件 WHERE 名称 = '机械密封'").toLongLong();
    const QStringList asRead{"机械密封", "", "2", "180", "360", "", "", "", ""};
    try {
        (void)updateRegisterRow(gConn, spareParts(), id, asRead, "D01", "P1",
                                {"机械密封", QVariant(), "-2", "180", "-360", QVariant(), QVariant(), QVariant(), QVariant()});
        ADD_FAILURE() << "stored";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), "数量不能为负数");
    }
    EXPECT_EQ(gConn.scalar("SELECT 数量 FROM 设备备品备件 WHERE ID = ?", {id}).toString(), "2");

    exec("UPDATE 设备备品备件 SET 数量 = '2个', 金额 = '360.5' WHERE 名称 = '机械密封'");
    auto* f = open<EquipmentSparePartsWindow>();
    CLICK_NODE(f->equipmentTree, "EP1");
    CLICK_CELL(f->rowGrid, 1, 1);
    retype(f->fieldBoxes[8], "备用");
    dialogs->clear();
    PRESS(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    const RecordSet rs = gConn.query("SELECT 数量, 金额, 备注 FROM 设备备品备件 WHERE ID = ?", {id});
    EXPECT_EQ(rs.text(0, 0), "2个");
    EXPECT_EQ(rs.text(0, 1), "360.5");
    EXPECT_EQ(rs.text(0, 2), "备用");
}

TEST_F(RegisterTest, DeleteTakesTheRowShownAndNothingElse)
{
    auto* f = open<EquipmentSparePartsWindow>();
    CLICK_NODE(f->equipmentTree, "EP1");
    CLICK_CELL(f->rowGrid, 1, 1);
    retype(f->fieldBoxes[0], "改过的名字");
    dialogs->answers.enqueue(vbNo);
    PRESS(f->deleteButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"确认删除 机械密封 备品备件吗？"});
    EXPECT_EQ(parts(), 3);
    dialogs->answers.enqueue(vbYes);
    PRESS(f->deleteButton);
    EXPECT_EQ(column(f->rowGrid, 1), QStringList{"轴承"});
    EXPECT_TRUE(f->fieldBoxes[0]->text().isEmpty());
    EXPECT_FALSE(f->deleteButton->isEnabled());
    EXPECT_EQ(parts(), 2);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备备品备件 WHERE 部门编号 = 'D02'").toInt(), 1);
    // New-entry mode deletes nothing.
    CLICK_CELL(f->rowGrid, 1, 1);
    PRESS(f->addButton);
    EXPECT_FALSE(f->deleteButton->isEnabled());
}

TEST_F(RegisterTest, ARowAnotherDeskChangedOrDeletedMeanwhileIsNotDeleted)
{
    // One after the other on 机械密封: first changed, then deleted at another desk.
    struct Case {
        const char* meanwhile;
        const char* told;
        QStringList names;   // the grid's names after it
    } cases[] = {
        {"UPDATE 设备备品备件 SET 保管人 = '张三' WHERE 名称 = '机械密封'",
         "这条备品备件记录刚被其他用户保存过，已重新读入，请核对后再修改。", {"机械密封", "轴承"}},
        {"DELETE FROM 设备备品备件 WHERE 名称 = '机械密封'", "该记录已被其他用户删除。", {"轴承"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        auto* f = open<EquipmentSparePartsWindow>();
        CLICK_NODE(f->equipmentTree, "EP1");
        CLICK_CELL(f->rowGrid, 1, 1);
        secondConnection()->execute(c.meanwhile);
        const QStringList meanwhile = storedRows("SELECT * FROM 设备备品备件 ORDER BY ID");
        dialogs->clear();
        dialogs->answers.enqueue(vbYes);
        PRESS(f->deleteButton);
        EXPECT_EQ(dialogs->texts(), (QStringList{"确认删除 机械密封 备品备件吗？", c.told}));
        EXPECT_EQ(storedRows("SELECT * FROM 设备备品备件 ORDER BY ID"), meanwhile);
        EXPECT_EQ(column(f->rowGrid, 1), c.names);
        // A row changed elsewhere is shown as now stored, for the user to decide again.
        EXPECT_EQ(f->fieldBoxes[7]->text(), c.names.size() == 2 ? "张三" : "");
        closeForm(f);
    }
}

TEST_F(RegisterTest, DocumentsKeepTheirFilesByteForByte)
{
    auto* f = open<EquipmentDocumentsWindow>();
    EXPECT_EQ(f->windowTitle(), "设备资料档案");
    EXPECT_EQ(f->rowsGroup->title(), "设备资料档案");
    CLICK_NODE(f->equipmentTree, "EP1");
    EXPECT_EQ(column(f->rowGrid, 1), QStringList{"说明书"});
    EXPECT_EQ(f->rowGrid->TextMatrix(0, 3), "单位");
    EXPECT_FALSE(f->uploadButton->isEnabled());

    CLICK_CELL(f->rowGrid, 1, 1);
    QByteArray bytes;
    for (int i = 0; i < 3000; ++i)
        bytes.append(char(i * 7 % 256));
    bytes.append(QString("安装图纸").toUtf8());
    const QString source = dir->filePath("泵房 图纸.dwg");
    {
        QFile out(source);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // An empty file is no attachment.
    const QString empty = dir->filePath("空白.dwg");
    {
        QFile out(empty);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    const QString labelBefore = f->fileNameLabel->text();
    dialogs->openNames.enqueue(empty);
    PRESS(f->uploadButton);
    EXPECT_EQ(dialogs->last(), "这个文件是空的，没有作为附件保存：" + empty);
    EXPECT_EQ(f->fileNameLabel->text(), labelBefore);
    dialogs->openNames.enqueue(source);
    PRESS(f->uploadButton);
    EXPECT_EQ(f->fileNameLabel->text(), "附件：泵房 图纸.dwg");

    closeForm(f);
    f = open<EquipmentDocumentsWindow>();
    CLICK_NODE(f->equipmentTree, "EP1");
    CLICK_CELL(f->rowGrid, 1, 2);
    PRESS(f->openFileButton);
    QFile staged(f->lastOpened());
    ASSERT_TRUE(staged.open(QIODevice::ReadOnly)) << f->lastOpened().toStdString();
    EXPECT_TRUE(staged.readAll() == bytes);
    EXPECT_EQ(staged.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // A row without a file says so; the name check and question have the documents' wording.
    PRESS(f->addButton);
    typeText(f->fieldBoxes[1], "2");
    dialogs->clear();
    PRESS(f->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"请输入资料名称"});
    typeText(f->fieldBoxes[0], "验收记录");
    PRESS(f->saveButton);
    dialogs->clear();
    PRESS(f->openFileButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"该资料没有附件"});
    dialogs->answers.enqueue(vbYes);
    PRESS(f->deleteButton);
    EXPECT_EQ(dialogs->texts().last(), "确认删除 验收记录 资料吗？");
    EXPECT_EQ(column(f->rowGrid, 1), QStringList{"说明书"});
}

// The grid's columns fit their texts: a short name alone in its column, a longer one, a
// document's name and a keeper show whole, as every other cell of the rows listed.
TEST_F(RegisterTest, ColumnsFitTheirTextsAndShowThemWhole)
{
    exec("INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'P4', '2号水泵');\n"
         "INSERT INTO 设备备品备件 (部门编号, 设备编号, 名称, 规格型号, 数量, 单价, 金额, 存放地点, 保管人)"
         " VALUES ('D01', 'P4', '叶轮', 'ISG65-160', '1', '950', '950', '翠湖花园地下泵房', '陈静');\n"
         "INSERT INTO 设备资料档案 (部门编号, 设备编号, 名称, 数量, 单位, 存放地点, 保管人)"
         " VALUES ('D01', 'P4', '使用说明书', '1', '册', '工程部资料室', '王建国')");
    const auto expectWhole = [](const FlexGrid* g) {
        for (int r = 1; r < g->Rows(); ++r)
            for (int c = 1; c < g->Cols() - 1; ++c) {
                bool cut = true;
                EXPECT_EQ(g->shownText(r, c, &cut), g->TextMatrix(r, c)) << r << "," << c;
                EXPECT_FALSE(cut) << r << "," << c;
            }
    };
    auto* parts = open<EquipmentSparePartsWindow>();
    CLICK_NODE(parts->equipmentTree, "EP4");
    ASSERT_EQ(column(parts->rowGrid, 1), QStringList{"叶轮"});
    expectWhole(parts->rowGrid);
    exec("INSERT INTO 设备备品备件 (部门编号, 设备编号, 名称, 规格型号) VALUES ('D01', 'P4', '机械密封件', '104-35')");
    CLICK_NODE(parts->equipmentTree, "EP4");
    ASSERT_EQ(column(parts->rowGrid, 1), (QStringList{"叶轮", "机械密封件"}));
    expectWhole(parts->rowGrid);
    closeForm(parts);

    auto* documents = open<EquipmentDocumentsWindow>();
    CLICK_NODE(documents->equipmentTree, "EP4");
    ASSERT_EQ(column(documents->rowGrid, 1), QStringList{"使用说明书"});
    expectWhole(documents->rowGrid);
}

// 金额 stands beside 数量 and 单价 only as their product: either emptied, or left holding no
// number, empties 金额, and 确定 stores no amount beside them.
TEST_F(RegisterTest, AnAmountGoesWithItsQuantityOrPrice)
{
    auto* f = open<EquipmentSparePartsWindow>();
    CLICK_NODE(f->equipmentTree, "EP1");
    struct Case {
        const char* name;
        bool quantity;       // the box changed: 数量, else 单价
        const char* pasted;  // into it once emptied; empty: left empty
        const char* told;    // by 确定; empty: stored
    };
    const Case cases[] = {
        {"单价 emptied", false, "", ""},
        {"数量 emptied", true, "", ""},
        {"单价 no number", false, "abc", "单价只能输入数字和小数点"},
        {"数量 no number", true, "2个", "数量只能输入数字和小数点"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PRESS(f->addButton);
        ASSERT_EQ(f->addButton->text(), "取消");
        typeText(f->fieldBoxes[0], c.name);
        retype(f->quantityBox, "4");
        retype(f->priceBox, "2.5");
        EXPECT_EQ(f->amountBox->text(), "10.00");
        QLineEdit* box = c.quantity ? f->quantityBox : f->priceBox;
        retype(box, "");
        if (*c.pasted)
            ui::paste(box, c.pasted);
        EXPECT_EQ(f->amountBox->text(), "");
        dialogs->clear();
        PRESS(f->saveButton);
        EXPECT_EQ(dialogs->texts(), *c.told ? QStringList{c.told} : QStringList{});
        const RecordSet rs = gConn.query("SELECT 数量, 单价, 金额 FROM 设备备品备件 WHERE 名称 = ?", {c.name});
        ASSERT_EQ(rs.count(), *c.told ? 0 : 1);
        if (rs.count()) {
            EXPECT_EQ(rs.isNull(0, "数量"), c.quantity);
            EXPECT_EQ(rs.isNull(0, "单价"), !c.quantity);
            EXPECT_TRUE(rs.isNull(0, "金额"));
        } else {
            PRESS(f->addButton);   // 取消
        }
    }
    // A stored row whose price is emptied keeps no amount either.
    CLICK_CELL(f->rowGrid, 1, 1);
    ASSERT_EQ(f->fieldBoxes[0]->text(), "机械密封");
    EXPECT_EQ(f->amountBox->text(), "360");
    retype(f->priceBox, "");
    EXPECT_EQ(f->amountBox->text(), "");
    dialogs->clear();
    PRESS(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    const RecordSet rs = gConn.query("SELECT 数量, 单价, 金额 FROM 设备备品备件 WHERE 名称 = '机械密封'");
    EXPECT_EQ(rs.text(0, "数量"), "2");
    EXPECT_TRUE(rs.isNull(0, "单价"));
    EXPECT_TRUE(rs.isNull(0, "金额"));
    EXPECT_EQ(f->rowGrid->TextMatrix(1, 5), "");
}

// A quantity typed as "-0" means none: stored, and shown, as 0. One stored so by another program
// and left as it was stays as it was stored.
TEST_F(RegisterTest, AQuantityTypedAsMinusZeroIsStoredAsZero)
{
    auto* f = open<EquipmentSparePartsWindow>();
    CLICK_NODE(f->equipmentTree, "EP1");
    const std::pair<const char*, const char*> cases[] = {{"-0", "0"}, {"-0.00", "0.00"}, {"0", "0"}};
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed);
        PRESS(f->addButton);
        typeText(f->fieldBoxes[0], QString("叶轮") + typed);
        retype(f->quantityBox, typed);
        retype(f->priceBox, "950");
        EXPECT_EQ(f->amountBox->text(), "0.00");
        dialogs->clear();
        PRESS(f->saveButton);
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
        EXPECT_EQ(gConn.scalar("SELECT 数量 FROM 设备备品备件 WHERE 名称 = ?", {QString("叶轮") + typed}).toString(), stored);
        EXPECT_EQ(f->quantityBox->text(), stored);
        EXPECT_EQ(f->rowGrid->TextMatrix(f->rowGrid->Row(), 3), stored);
    }

    exec("UPDATE 设备备品备件 SET 数量 = '-0', 金额 = NULL WHERE 名称 = '轴承'");
    CLICK_NODE(f->equipmentTree, "EP1");
    CLICK_CELL(f->rowGrid, 2, 1);
    ASSERT_EQ(f->quantityBox->text(), "-0");
    retype(f->fieldBoxes[8], "备用");
    dialogs->clear();
    PRESS(f->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(gConn.scalar("SELECT 数量 FROM 设备备品备件 WHERE 名称 = '轴承'").toString(), "-0");
}

// A text too long for its column is told naming the field as its caption reads, without the
// blanks that space the caption out ("数    量" is told as 数量).
TEST_F(RegisterTest, ATooLongTextIsToldByTheFieldsCaption)
{
    struct Case {
        bool documents;   // 设备资料档案, else 备品备件
        int box;
        int length;
        const char* told;
    };
    const Case cases[] = {
        {false, 2, 21, "“数量”最多可输入 20 个字，现有 21 个。"},
        {false, 8, 501, "“备注”最多可输入 500 个字，现有 501 个。"},
        {true, 1, 21, "“数量”最多可输入 20 个字，现有 21 个。"},
        {true, 2, 21, "“单位”最多可输入 20 个字，现有 21 个。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        EquipmentRegisterWindow* f = c.documents ? static_cast<EquipmentRegisterWindow*>(open<EquipmentDocumentsWindow>())
                                                 : open<EquipmentSparePartsWindow>();
        CLICK_NODE(f->equipmentTree, "EP1");
        PRESS(f->addButton);
        typeText(f->fieldBoxes[0], "新的一行");
        dialogs->clear();
        ui::paste(f->fieldBoxes[c.box], QString(c.length, QChar('1')));
        EXPECT_EQ(dialogs->notices, QStringList{c.told});
        dialogs->clear();
        PRESS(f->saveButton);
        EXPECT_EQ(dialogs->texts(), QStringList{c.told});
        closeForm(f);
    }
}

// 打开附件 opens a document's file the way every window does: a file the desktop would run (by
// its name, also with a blank or dot after it, or by its content) is refused and handed to no
// program, staged under its real extension; when no program opens a file, the user is told
// where it is. The file's name shows as written, never as markup.
TEST_F(RegisterTest, DocumentFilesOpenOnlyWhenTheyDoNotRunAsPrograms)
{
    // The desktop's opener: notes what it was asked and finds no program for anything.
    const QByteArray path = qgetenv("PATH");
    const QString bin = dir->filePath("bin");
    QDir().mkpath(bin);
    {
        QFile opener(bin + "/xdg-open");
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write(("#!/bin/sh\necho \"$1\" >> " + dir->filePath("asked") + "\nexit 3\n").toUtf8());
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", (bin + ":" + path).toLocal8Bit());
    qunsetenv("VELTRANE_NO_OPEN");
    const auto asked = [this] {
        QFile f(dir->filePath("asked"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts) : QStringList();
    };
    const QByteArray launcher = "[Desktop Entry]\nType=Application\nName=x\nExec=sh -c 'touch /tmp/ran'\n";
    const struct {
        const char* name;
        QByteArray bytes;
        const char* staged;   // the staged file's name, after the row's number
        bool refused;
    } cases[] = {
        {"y.desktop ", launcher, "y.desktop", true},
        {"w.desktop.", launcher, "w.desktop", true},
        {"Z.DESKTOP", launcher, "Z.DESKTOP", true},
        {"说明", launcher, "说明", true},   // no extension: a launcher by its content
        {"run.sh", "echo hi\n", "run.sh", true},
        {"<i>图纸.pdf", "%PDF-1.4\n", "_i_图纸.pdf", false},
    };
    auto* f = open<EquipmentDocumentsWindow>();
    CLICK_NODE(f->equipmentTree, "EP1");
    CLICK_CELL(f->rowGrid, 1, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = dir->filePath(QString::fromUtf8(c.name));
        {
            QFile out(source);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
        }
        dialogs->openNames.enqueue(source);
        PRESS(f->uploadButton);
        EXPECT_EQ(f->fileNameLabel->text(), "附件：" + QString::fromUtf8(c.name));
        EXPECT_EQ(f->fileNameLabel->textFormat(), Qt::PlainText);
        QFile::remove(dir->filePath("asked"));
        dialogs->clear();
        PRESS(f->openFileButton);
        const QString staged = f->lastOpened();
        EXPECT_TRUE(staged.endsWith("_" + QString::fromUtf8(c.staged))) << staged.toStdString();
        if (c.refused) {
            EXPECT_EQ(dialogs->texts(), QStringList{"文件“" + QString::fromUtf8(c.name) + "”是程序或脚本，为安全起见不直接打开。文件在：" + staged});
            EXPECT_TRUE(asked().isEmpty());
        } else {
            EXPECT_EQ(dialogs->texts(),
                      QStringList{"文件已保存在：\n" + staged + "\n但没有程序能打开它，请用相应的程序打开这个文件。"});
            EXPECT_EQ(asked(), QStringList{staged});
        }
    }
    qputenv("PATH", path);
    qputenv("VELTRANE_NO_OPEN", "1");
}

// A price pasted as "-0" is zero, as a quantity typed so is: no refusal, stored and shown as 0.
TEST_F(RegisterTest, APriceOfMinusZeroIsStoredAsZero)
{
    auto* f = open<EquipmentSparePartsWindow>();
    CLICK_NODE(f->equipmentTree, "EP1");
    const std::pair<const char*, const char*> cases[] = {{"-0", "0"}, {"-0.00", "0.00"}};
    for (const auto& [pasted, stored] : cases) {
        SCOPED_TRACE(pasted);
        PRESS(f->addButton);
        typeText(f->fieldBoxes[0], QString("垫片") + pasted);
        retype(f->quantityBox, "4");
        dialogs->clear();
        ui::paste(f->priceBox, pasted);
        EXPECT_TRUE(dialogs->notices.isEmpty()) << dialogs->notices.join('\n').toStdString();
        EXPECT_EQ(f->amountBox->text(), "0.00");
        PRESS(f->saveButton);
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
        const RecordSet rs = gConn.query("SELECT 单价, 金额 FROM 设备备品备件 WHERE 名称 = ?", {QString("垫片") + pasted});
        ASSERT_EQ(rs.count(), 1);
        EXPECT_EQ(rs.text(0, "单价"), stored);
        EXPECT_EQ(f->priceBox->text(), stored);
    }
}

// The register acts on the row its grid marks, which a Ctrl+click on it leaves marked.
TEST_F(RegisterTest, ACtrlClickLeavesTheDocumentRowMarkedForItsButtons)
{
    exec("INSERT INTO 设备资料档案 (部门编号, 设备编号, 名称, 数量, 单位) VALUES ('D01', 'P1', '图纸', '3', '张')");
    auto* f = open<EquipmentDocumentsWindow>();
    CLICK_NODE(f->equipmentTree, "EP1");
    CLICK_CELL(f->rowGrid, 1, 1);
    ASSERT_EQ(RowView(f->rowGrid).marked(), QList<int>{1});
    ASSERT_TRUE(f->deleteButton->isEnabled());
    const QString shown = f->fieldBoxes[0]->text();

    ctrlClickRow(f->rowGrid, 1);
    EXPECT_EQ(RowView(f->rowGrid).marked(), QList<int>{1}) << "the Ctrl+click leaves the mark";
    for (QPushButton* b : {f->deleteButton, f->uploadButton, f->openFileButton})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    EXPECT_EQ(f->fieldBoxes[0]->text(), shown);

    // Another row marked is the one acted on.
    CLICK_CELL(f->rowGrid, 2, 1);
    EXPECT_EQ(f->fieldBoxes[0]->text(), "图纸");
    EXPECT_TRUE(f->deleteButton->isEnabled());
}

TEST_F(RegisterTest, TheRowShownStaysMarkedAfterTheListIsReadAgain)
{
    struct Case {
        const char* name;
        std::function<void(EquipmentRegisterWindow*)> refill;
    } cases[] = {
        {"the piece chosen again", [](EquipmentRegisterWindow* f) { CLICK_NODE(f->equipmentTree, "EP1"); }},
        {"after a save",
         [](EquipmentRegisterWindow* f) {
             retype(f->fieldBoxes[5], "已核");
             PRESS(f->saveButton);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("INSERT INTO 设备资料档案 (部门编号, 设备编号, 名称, 数量, 单位) VALUES ('D01', 'P1', '图纸', '3', '张')");
        dialogs->clear();
        auto* f = open<EquipmentDocumentsWindow>();
        CLICK_NODE(f->equipmentTree, "EP1");
        CLICK_CELL(f->rowGrid, 2, 1);
        c.refill(f);
        EXPECT_EQ(RowView(f->rowGrid).marked(), QList<int>{2});
        EXPECT_EQ(f->fieldBoxes[0]->text(), "图纸");
        dialogs->answers.enqueue(vbYes);
        PRESS(f->deleteButton);
        EXPECT_EQ(dialogs->texts().value(0), "确认删除 图纸 资料吗？");
        EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备资料档案 WHERE 名称 = '图纸'").toInt(), 0);
        EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 设备资料档案 WHERE 名称 = '说明书'").toInt(), 1);
        closeForm(f);
    }
}

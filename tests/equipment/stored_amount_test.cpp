// The card's 价格 and an engagement's 金额 as stored, to the last digit their column holds: shown
// with every digit, and written back as read when another field of the row is saved.
#include "ledger_fixture.h"

namespace {
class StoredAmountTest : public LedgerTest {
protected:
    QString stored(const char* sql) { return gConn.scalar(sql).toString(); }
    QString storedPrice() { return stored("SELECT CAST(设备价格 AS VARCHAR(40)) FROM 设备 WHERE 编号 = 'E1'"); }
    QString storedCost() { return stored("SELECT CAST(保养费用 AS VARCHAR(40)) FROM 设备保养单位 WHERE 设备编号 = 'E1'"); }
};
}

TEST_F(StoredAmountTest, AnUntouchedAmountShowsEveryDigitAndIsSavedAsStored)
{
    struct Amount {
        const char* stored;
        QString shown;
        QString shownEmbedded;   // the embedded database keeps 15 significant digits
    } amounts[] = {
        {"999999999999999.9999", "999999999999999.9999", "1000000000000000.00"},
        {"40.1234", "40.1234", "40.1234"},
        {"3600", "3600.00", "3600.00"},
        {"0.5", "0.50", "0.50"},
    };
    for (const Amount& a : amounts) {
        SCOPED_TRACE(a.stored);
        exec(QString("DELETE FROM 设备保养单位;\n"
                     "INSERT INTO 设备保养单位 (设备编号, 保养单位, 开始日期, 保养费用) VALUES ('E1', '迅捷电梯', '2025-01-01 00:00:00', %1);\n"
                     "UPDATE 设备 SET 设备价格 = %1 WHERE 编号 = 'E1'")
                 .arg(a.stored));
        const QString price = storedPrice(), cost = storedCost();
        const QString shown = testingOnPostgres() ? a.shown : a.shownEmbedded;
        auto* f = open();
        CLICK_NODE(f->equipmentTree, "SE1");
        onCard([&](EquipmentCardWindow* card) {
            PRESS(card->contractorsButton);
            EXPECT_EQ(card->contractorPanel->costBox->text(), shown) << "金额";
            ui::retype(card->contractorPanel->remarkBox, "年度合同");
            dialogs->clear();
            PRESS(card->contractorPanel->saveButton);
            EXPECT_EQ(dialogs->texts(), QStringList{}) << "金额";
            EXPECT_EQ(card->contractorPanel->costBox->text(), shown) << "金额, read back";
            PRESS(card->contractorPanel->exitButton);

            EXPECT_EQ(card->priceBox->text(), shown) << "价格";
            ui::retype(card->brandBox, "新品牌");
            PRESS(card->saveButton);
            EXPECT_EQ(dialogs->texts(), QStringList{}) << "价格";
        });
        PRESS(f->viewButton);
        EXPECT_EQ(stored("SELECT 备注 FROM 设备保养单位"), "年度合同");
        EXPECT_EQ(piece("E1").text(0, "品牌"), "新品牌");
        EXPECT_EQ(storedCost(), cost);
        EXPECT_EQ(storedPrice(), price);
        closeForm(f);
    }
}

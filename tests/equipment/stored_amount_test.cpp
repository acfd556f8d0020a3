// The card's 价格 and an engagement's 金额 as stored, to the last digit their column holds: shown
// with every digit, and written back as read when another field of the row is saved.
#include "ledger_fixture.h"

namespace {
class StoredAmountTest : public LedgerTest {
protected:
    QString stored(const char* sql) { return gConn.scalar(sql).toString(); }
    QString storedPrice() { return stored("SELECT CAST(设备价格 AS VARCHAR(40)) FROM 设备 WHERE 编号 = 'E1'"); }
    QString storedCost() { return stored("SELECT CAST(保养费用 AS VARCHAR(40)) FROM 设备保养单位 WHERE 设备编号 = 'E1'"); }
    // As the embedded database holds them: its text form keeps 15 digits of a REAL.
    double number(const char* sql) { return gConn.scalar(sql).toDouble(); }
    double storedPriceNumber() { return number("SELECT 设备价格 FROM 设备 WHERE 编号 = 'E1'"); }
    double storedCostNumber() { return number("SELECT 保养费用 FROM 设备保养单位 WHERE 设备编号 = 'E1'"); }
};
}

TEST_F(StoredAmountTest, AnUntouchedAmountShowsEveryDigitAndIsSavedAsStored)
{
    struct Amount {
        const char* stored;
        QString shown;
        QString shownEmbedded;   // the embedded database keeps the nearest double
    } amounts[] = {
        {"999999999999999.9999", "999999999999999.9999", "1000000000000000.00"},
        {"40.1234", "40.1234", "40.1234"},
        {"3600", "3600.00", "3600.00"},
        {"0.5", "0.50", "0.50"},
        {"1234567890123.4567", "1234567890123.4567", "1234567890123.4568"},   // 17 digits
        {"0.00001", "0.00", "0.00001"},                                       // beyond four decimals
    };
    for (const Amount& a : amounts) {
        SCOPED_TRACE(a.stored);
        exec(QString("DELETE FROM 设备保养单位;\n"
                     "INSERT INTO 设备保养单位 (设备编号, 保养单位, 开始日期, 保养费用) VALUES ('E1', '迅捷电梯', '2025-01-01 00:00:00', %1);\n"
                     "UPDATE 设备 SET 设备价格 = %1 WHERE 编号 = 'E1'")
                 .arg(a.stored));
        const QString price = storedPrice(), cost = storedCost();
        const double priceNumber = storedPriceNumber(), costNumber = storedCostNumber();
        const QString shown = testingOnPostgres() ? a.shown : a.shownEmbedded;
        onPieceCard("SE1", [&](EquipmentCardWindow* card) {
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
        EXPECT_EQ(stored("SELECT 备注 FROM 设备保养单位"), "年度合同");
        EXPECT_EQ(piece("E1").text(0, "品牌"), "新品牌");
        EXPECT_EQ(storedCost(), cost);
        EXPECT_EQ(storedPrice(), price);
        EXPECT_EQ(storedCostNumber(), costNumber);
        EXPECT_EQ(storedPriceNumber(), priceNumber);
        closeForm(ledger);
    }
}

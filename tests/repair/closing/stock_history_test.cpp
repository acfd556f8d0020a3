// Closing over a long stock history: the costing walks only the receipts that still hold stock,
// and the database keeps knowing which those are whoever writes the receipt lines.
#include "closing_fixture.h"
#include "repair/closing/stock_store.h"

using Closing::ClosingOutcome;

namespace {

class StockHistoryTest : public ClosingStoreTest {
protected:
    // Closes a new order that needs `quantity` of M1 from K01; the receipts drawn from, with
    // the quantity each gave, oldest first.
    QList<QPair<QString, double>> closeNeeding(double quantity)
    {
        const QString number = QString("%1").arg(++m_orders + 300, 8, 10, QChar('0'));
        const qint64 order = addOrder(number);
        addLine(number, quantity);
        const ClosingOutcome out = Closing::closeOrder(gConn, input(order, number), who);
        EXPECT_EQ(out.kind, ClosingOutcome::Closed) << out.message.toStdString();
        const RecordSet rs = gConn.query(
            "SELECT KC入库单详细.入库单编号, KC领用申领对应.领用数 FROM KC领用申领对应"
            " INNER JOIN KC领用单对应清单 ON KC领用申领对应.领用清单ID = KC领用单对应清单.ID"
            " INNER JOIN KC入库单详细 ON KC领用申领对应.对应入库单详细ID = KC入库单详细.ID"
            " WHERE KC领用单对应清单.清单编号 = ? ORDER BY KC领用申领对应.ID",
            {number});
        QList<QPair<QString, double>> draws;
        for (int i = 0; i < rs.count(); ++i)
            draws << qMakePair(rs.text(i, 0), rs.value(i, 1).toDouble());
        return draws;
    }
    int inStock(const QString& receipt)
    {
        return gConn.scalar("SELECT 在库 FROM KC入库单 WHERE 入库单编号 = ?", {receipt}).toInt();
    }
    int m_orders = 0;
};

using Draws = QList<QPair<QString, double>>;

TEST_F(StockHistoryTest, WritesOfTheStockSystemBringUsedUpReceiptsBack)
{
    struct Case {
        const char* name;
        const char* write;   // the stock system's statements after RK1 (oldest) was used up
        Draws draws;         // a closing needing 5 then takes
    };
    const Case cases[] = {
        {"nothing written: RK1 stays out", "", {{"RK2", 5}}},
        {"goods given back to RK1", "UPDATE KC入库单详细 SET 领用 = 7 WHERE 入库单编号 = 'RK1'", {{"RK1", 3}, {"RK2", 2}}},
        {"RK1 counted again with more", "UPDATE KC入库单详细 SET 数量 = 12 WHERE 入库单编号 = 'RK1'", {{"RK1", 2}, {"RK2", 3}}},
        {"a line added to RK1",
         "INSERT INTO KC入库单详细 (入库单编号, 统一采购, 数量, 领用, 单价) VALUES ('RK1', 1, 4, 0, 2.00)",
         {{"RK1", 4}, {"RK2", 1}}},
        {"a line moved onto RK1", "UPDATE KC入库单详细 SET 入库单编号 = 'RK1' WHERE 入库单编号 = 'RK3'", {{"RK1", 5}}},
        {"RK1's stock bought centrally after all",
         "INSERT INTO KC入库单详细 (入库单编号, 统一采购, 数量, 领用, 单价) VALUES ('RK1', 0, 6, 0, 2.00);\n"
         "UPDATE KC入库单详细 SET 统一采购 = 1 WHERE 入库单编号 = 'RK1' AND 统一采购 = 0",
         {{"RK1", 5}}},
        {"a receipt written after its line",
         "INSERT INTO KC入库单详细 (入库单编号, 统一采购, 数量, 领用, 单价) VALUES ('RK0', 1, 3, 0, 1.00);\n"
         "INSERT INTO KC入库单 (入库单编号, 仓库编号, 材料编号, 入库日期) VALUES ('RK0', 'K01', 'M1', '2026-09-01 08:00:00')",
         {{"RK0", 3}, {"RK2", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM KC入库单;\nDELETE FROM KC入库单详细;\nDELETE FROM KC领用申领对应;");
        addLot("RK1", "M1", QDate(2026, 10, 1), 10, 10, 2.00);
        addLot("RK2", "M1", QDate(2026, 11, 1), 10, 0, 3.00);
        addLot("RK3", "M1", QDate(2026, 11, 20), 10, 0, 4.00);
        ASSERT_EQ(inStock("RK1"), 0);
        if (*c.write)
            exec(QString::fromUtf8(c.write));
        EXPECT_EQ(closeNeeding(5), c.draws);
    }
}

TEST_F(StockHistoryTest, AReceiptLeavesTheWalkWhenItsLastStockIsIssued)
{
    addLot("RK1", "M1", QDate(2026, 10, 1), 4, 0, 2.00);
    addLot("RK2", "M1", QDate(2026, 11, 1), 10, 0, 3.00);
    // A line of RK2 bought by the department itself does not keep RK2 in stock.
    gConn.insert("KC入库单详细", {{"入库单编号", "RK2"}, {"统一采购", 0}, {"数量", 5}, {"领用", 0}, {"单价", 3.00}});

    EXPECT_EQ(closeNeeding(3), (Draws{{"RK1", 3}}));
    EXPECT_EQ(inStock("RK1"), 1);
    EXPECT_EQ(closeNeeding(11), (Draws{{"RK1", 1}, {"RK2", 10}}));
    EXPECT_EQ(inStock("RK1"), 0);
    EXPECT_EQ(inStock("RK2"), 0);
    // The free stock still counts every line, as the stock system does.
    EXPECT_DOUBLE_EQ(Stock::freeStock(gConn, "M1", "K01"), 0);
}

}

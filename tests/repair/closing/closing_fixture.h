/*
 * Builds small, known database rows for tests that call the closing store directly, without a
 * window. The fixture first stores one warehouse, one material and one charge item. A test then
 * adds an order, receipt lots and material lines, linking them by order number, material code and
 * warehouse. It passes the returned order ID and the number to the closing input, and reads the
 * outcome back through the small query helpers.
 */
#pragma once
// Rows the closing tests share: an open dispatched order of 工程部, lots of one material in a
// warehouse, an order's material lines, and a closing input for that order.
#include "app/globals.h"
#include "repair/closing/closing_store.h"
#include "support/db_fixture.h"

// Expected texts of a stored row, column by column, so that every wrong column is reported.
inline void expectTexts(const RecordSet& rs, std::initializer_list<std::pair<const char*, QString>> texts, int row = 0)
{
    for (const auto& t : texts) {
        // The trace names the column in a failure, since the comparison alone would show only two
        // texts.
        SCOPED_TRACE(t.first);
        EXPECT_EQ(rs.text(row, QString::fromUtf8(t.first)), t.second);
    }
}

class ClosingStoreTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The codes K01 and M1 are the defaults of addLot and addLine, so a change here must be
        // made there too.
        exec("INSERT INTO KC仓库设置 (仓库编号, 仓库名称) VALUES ('K01', '工程部仓库');\n"
             "INSERT INTO KC材料设置 (材料编号, 材料名称, 规格型号, 计量单位) VALUES ('M1', '水龙头', 'DN15', '个');\n"
             "INSERT INTO SetupSFXM (DH, XM, 对应科目, 维修费对应) VALUES ('9', '有偿 维修费', '600102', 1);");
        who.userCode = "0101";
        who.userName = "王建国";
        who.deptCode = "D01";
        who.deptName = "工程部";
    }

    // An open, dispatched order; returns its ID.
    qint64 addOrder(const QString& number, const QString& owner = QString(), const QString& customer = QString())
    {
        // The serial number is the order number read as an integer: "00000301" gives 301, and a
        // number with letters gives 0. An empty owner or customer is stored as NULL of string
        // type, not as an empty text.
        return gConn.insert("PG派工单", {{"编号", number},
                                        {"流水号", number.toLongLong()},
                                        {"部门编号", "D01"},
                                        {"管理处", "01"},
                                        {"报修人", "钱美玲"},
                                        {"地址", "翠湖花园2幢602室"},
                                        {"联系电话", "13905716020"},
                                        {"报修来源", "业户报修"},
                                        {"报修部位", "自用部位"},
                                        {"报修时间", QDateTime(QDate(2026, 12, 1), QTime(9, 15))},
                                        {"报修内容", "水龙头滴水"},
                                        {"接待人", "李秀英"},
                                        {"ZH_ID", owner.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(owner)},
                                        {"客户编号", customer.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(customer)},
                                        {"派工日期", QDateTime(QDate(2026, 12, 1), QTime(10, 0))},
                                        {"维修人", "0104"},
                                        {"是否销单", 0},
                                        {"是否回访", 0}});
    }
    // A booked, centrally purchased receipt line; returns the line's ID.
    qint64 addLot(const QString& receipt, const QString& material, const QDate& booked, double quantity, double used,
                  double price, const QString& warehouse = "K01")
    {
        // Each call stores a receipt header as well as its line, so two lots need two receipt
        // numbers to stay on separate receipts.
        gConn.insert("KC入库单", {{"入库单编号", receipt}, {"仓库编号", warehouse}, {"材料编号", material}, {"入库日期", QDateTime(booked, QTime(8, 0))}},
                     QString());
        return gConn.insert("KC入库单详细", {{"入库单编号", receipt}, {"统一采购", 1}, {"数量", quantity}, {"领用", used}, {"单价", price}});
    }
    // The default warehouse is the code, a space and the name from SetUp, whereas a lot holds the
    // code alone. Adding a line leaves the lots' used quantity as it was.
    qint64 addLine(const QString& order, double quantity, const QString& source = "仓库领用",
                   const QString& material = "M1", const QString& warehouse = "K01 工程部仓库")
    {
        return gConn.insert("PG维修材料清单", {{"派工单编号", order},
                                             {"材料来源", source},
                                             {"材料编号", material},
                                             {"材料名称", "水龙头"},
                                             {"规格型号", "DN15"},
                                             {"数量", quantity},
                                             {"仓库", warehouse}});
    }
    Closing::ClosingInput input(qint64 id, const QString& number)
    {
        Closing::ClosingInput in;
        in.orderId = id;
        in.number = number;
        // The finish time and its text give the same moment and must be changed together; the
        // fixed dates keep results independent of the clock.
        in.finish = QDateTime(QDate(2026, 11, 30), QTime(16, 30));
        in.finishText = "2026-11-30 16:30";
        in.today = QDate(2026, 12, 13);
        in.assessment.closer = "王建国";
        in.assessment.fundSource = "产权单位承担";
        in.worker = "0104";
        in.useCode = "01";
        return in;
    }
    double used(qint64 lot) { return gConn.scalar("SELECT 领用 FROM KC入库单详细 WHERE ID = ?", {lot}).toDouble(); }
    // The table name is joined into the SQL because a placeholder can stand only for a value; the
    // count covers the whole table.
    int count(const QString& table) { return gConn.scalar("SELECT COUNT(*) FROM " + table).toInt(); }

    Identity who;
};

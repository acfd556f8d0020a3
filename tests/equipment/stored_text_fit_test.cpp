// The equipment store holds every text to its column on both databases: a text one character
// too long is refused with a message naming the field, and nothing of the write is kept.
#include "equipment/equipment_store.h"
#include "support/db_fixture.h"
#include "support/store_answer.h"

namespace {

class EquipmentTextFitTest : public DbTest {};

TEST_F(EquipmentTextFitTest, ATextLongerThanItsColumnIsRefusedByNameAndNothingIsWritten)
{
    using namespace equipment;
    exec("INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'P1', '1号水泵')");
    const QString name101(101, QChar(0x540D));
    Contractor k;
    k.equipment = "P1";
    k.name = QString(201, QChar(0x5355));
    k.start = QDate(2026, 1, 1);
    expectRefused({
        {"spare part", [&] { insertRegisterRow(gConn, spareParts(), "D01", "P1", {name101}); },
         "“名称”最多可输入 100 个字，现有 101 个。", "SELECT COUNT(*) FROM 设备备品备件"},
        {"category", [&] { insertCategory(gConn, {"09", QString(101, QChar(0x7C7B)), {}, 1, {}}); },
         "“类别名称”最多可输入 100 个字，现有 101 个。", "SELECT COUNT(*) FROM 设备类别"},
        {"piece", [&] { (void)updateEquipment(gConn, "P1", {}, {{"名称", name101}}); }, "“名称”最多可输入 100 个字，现有 101 个。",
         "SELECT 名称 FROM 设备"},
        {"contractor", [&] { insertContractor(gConn, k); }, "“保养单位”最多可输入 200 个字，现有 201 个。",
         "SELECT COUNT(*) FROM 设备保养单位"},
        {"monitored item", [&] { insertMonitoredItem(gConn, {0, "P1", QString(101, QChar(0x9879)), {}, {}, {}}); },
         "“监控项目”最多可输入 100 个字，现有 101 个。", "SELECT COUNT(*) FROM 设备监控项目"},
    });
}

}

/*
 * Reads the rows the equipment pickers show, one query per function, and returns them as lists of
 * text structs. Nothing is kept between calls, and the order of each list is that of its query.
 */
#include "widgets/equipment_lookups.h"

namespace EquipmentLookups {

QList<Category> equipmentCategories(Connection& c)
{
    // Sorting by 级别 first lets EquipmentPicker::load() find a parent already in the tree, provided
    // parents have the lower 级别.
    const RecordSet rs = c.query("SELECT 编号, 名称, 上级编号, 级别 FROM 设备类别 ORDER BY 级别, 编号");
    QList<Category> out;
    for (int r = 0; r < rs.count(); ++r)
        out << Category{rs.text(r, "编号").trimmed(), rs.text(r, "名称"), rs.text(r, "上级编号").trimmed()};
    return out;
}

QList<Equipment> departmentEquipment(Connection& c, const QString& deptCode)
{
    // The LEFT JOIN keeps equipment without a contractor and repeats equipment with several: two
    // contractors give two entries, lowest 设备保养单位.ID first.
    const RecordSet rs = c.query(
        "SELECT 设备.类型, 设备.编号, 设备.名称, 设备.所属设备编号, 设备保养单位.保养单位 FROM 设备"
        " LEFT JOIN 设备保养单位 ON 设备.编号 = 设备保养单位.设备编号"
        " WHERE 设备.部门编号 = ? AND 设备.报废日期 IS NULL ORDER BY 设备.编号, 设备保养单位.ID",
        {deptCode});
    QList<Equipment> out;
    for (int r = 0; r < rs.count(); ++r)
        out << Equipment{rs.text(r, "编号"), rs.text(r, "名称"), rs.text(r, "类型").trimmed(), rs.text(r, "所属设备编号"),
                         rs.text(r, "保养单位")};
    return out;
}

QList<SuiteFacility> suiteFacilities(Connection& c, const QString& ownerId)
{
    const RecordSet rs = c.query(
        "SELECT ID, 名称, 形式, 维修单位, 维修次数 FROM 业主套内设备清单 WHERE ZH_ID = ? AND 终止日期 IS NULL"
        " ORDER BY 形式, 类别, 名称, 开始日期",
        {ownerId});
    QList<SuiteFacility> out;
    for (int r = 0; r < rs.count(); ++r)
        out << SuiteFacility{rs.text(r, "ID"), rs.text(r, "名称"), rs.text(r, "形式"), rs.text(r, "维修单位"),
                             rs.text(r, "维修次数")};
    return out;
}
}

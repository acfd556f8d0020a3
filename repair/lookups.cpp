/*
 * Runs fixed SELECT statements on the caller's connection and copies the rows into lists or single
 * values, so nothing is cached between calls. Variable parts go in as bound parameters. A query
 * that finds no row gives an empty list, an empty string or nullopt, not an error.
 */
#include "repair/lookups.h"

namespace RepairLookups {

QStringList receptionists(Connection& c, const QString& deptCode)
{
    const RecordSet rs = c.query(
        "SELECT 员工档案.姓名 FROM 岗位信息new INNER JOIN 员工档案 ON 岗位信息new.工号 = 员工档案.工号"
        " WHERE 岗位信息new.职能部门代号 = ? ORDER BY 岗位信息new.岗位代号",
        {deptCode});
    QStringList out;
    for (int r = 0; r < rs.count(); ++r)
        out << rs.text(r, "姓名");
    return out;
}

QList<Repairman> departmentRepairmen(Connection& c, const QString& deptCode)
{
    // The inner join drops a repairman whose 管理处 has no row in 设置管理处. Someone recorded under two
    // offices of the department comes back twice, once per office, hence the second sort key.
    const RecordSet rs = c.query(
        "SELECT PG维修人员.工号, PG维修人员.姓名, PG维修人员.岗位, PG维修人员.管理处, 设置管理处.Gyd_name"
        " FROM PG维修人员 JOIN 设置管理处 ON PG维修人员.管理处 = 设置管理处.GYD_DH"
        " WHERE PG维修人员.终止日期 IS NULL AND 设置管理处.对应部门代号 = ?"
        " ORDER BY PG维修人员.工号, PG维修人员.管理处",
        {deptCode});
    QList<Repairman> out;
    for (int r = 0; r < rs.count(); ++r)
        out << Repairman{rs.text(r, "工号"), rs.text(r, "姓名"), rs.text(r, "岗位"), rs.text(r, "管理处"),
                         rs.text(r, "Gyd_name")};
    return out;
}

QList<Repairman> allRepairmen(Connection& c)
{
    // The outer join keeps repairmen whose 管理处 matches no office row, which departmentRepairmen
    // leaves out.
    const RecordSet rs = c.query(
        "SELECT PG维修人员.管理处, PG维修人员.工号, PG维修人员.姓名, PG维修人员.岗位, 设置管理处.Gyd_name"
        " FROM PG维修人员 LEFT OUTER JOIN 设置管理处 ON PG维修人员.管理处 = 设置管理处.GYD_DH"
        " WHERE PG维修人员.终止日期 IS NULL ORDER BY PG维修人员.管理处, PG维修人员.工号");
    QList<Repairman> out;
    for (int r = 0; r < rs.count(); ++r)
        out << Repairman{rs.text(r, "工号"), rs.text(r, "姓名"), rs.text(r, "岗位"),
                         rs.isNull(r, "管理处") ? QString() : rs.text(r, "管理处"), rs.text(r, "Gyd_name")};
    return out;
}

std::optional<QString> pushUrl(Connection& c)
{
    const RecordSet rs = c.query("SELECT 名称, 值 FROM 系统设置表 WHERE 名称 = ?", {QStringLiteral("新增报修推送接口URL")});
    // nullopt means only that the setting's row is absent; a row holding just spaces gives an
    // empty string, so callers have to test for both.
    if (rs.isEmpty())
        return std::nullopt;
    return rs.text(0, "值").trimmed();
}

QString roomOfOwner(Connection& c, const QString& ownerId)
{
    const RecordSet rs = c.query("SELECT S_ID FROM 业主表 WHERE ZH_ID = ?", {ownerId});
    return rs.isEmpty() ? QString() : rs.text(0, "S_ID");
}


}

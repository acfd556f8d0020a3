/*
 * Reads the address tree from the database: offices, then either residential buildings, rooms and
 * owners, or commercial buildings and units with their letting state, owner and tenant. Each
 * lookup queries the connection it is given and copies the rows into plain structs, so nothing is
 * kept between calls. Residential levels are read one at a time, each taking an id the level above
 * returned. A commercial office's units come in one call instead and carry the building id that
 * ties them to their building. Values reach the SQL as bound parameters, while column lists and
 * dialect fragments are joined into its text.
 */
#include "widgets/address_lookups.h"
#include "app/staff_store.h"
#include <QHash>

namespace AddressLookups {

namespace {
// The order matters: joinParts appends the values in this order to form a building's name, and the
// queries select the same list.
const QStringList kBuildingParts = {"地址1", "字1", "地址2", "字2", "地址3", "字3", "地址4", "字4"};

QString joinParts(const RecordSet& rs, int r, const QStringList& cols)
{
    QString out;
    for (const QString& c : cols)
        out += rs.text(r, c);
    return out;
}

// A null flag counts as not set, and any number but 0 as set.
bool flag(const QVariant& v) { return !v.isNull() && v.toInt() != 0; }

// Builds an ORDER BY list that sorts each column by its length first and then by its text, so "9"
// comes before "10", which plain text order would reverse.
QString byLength(Connection& c, const QStringList& cols)
{
    QStringList parts;
    for (const QString& col : cols)
        parts << c.dialect().length(col) + ", " + col;
    return parts.join(", ");
}

// Every query passed here must select these five columns, since they are read by name.
QList<Office> officesOf(const RecordSet& rs)
{
    QList<Office> out;
    for (int r = 0; r < rs.count(); ++r)
        out << Office{rs.text(r, "GYD_DH"), rs.text(r, "Gyd_name"), rs.text(r, "GYD_DZ"), rs.text(r, "GYD_TEL"),
                      flag(rs.value(r, "商用物业"))};
    return out;
}
}

bool hasReceptionRight(Connection& c, const Identity& id)
{
    return StaffStore::hasSpecialRight(c, QStringLiteral("报修接待"), id.deptCode, id.postCode);
}

QList<Office> offices(Connection& c, const Identity& id)
{
    const QString cols = "SELECT GYD_DH, Gyd_name, GYD_DZ, GYD_TEL, 商用物业 FROM 设置管理处";
    if (hasReceptionRight(c, id))
        return officesOf(c.query(cols + " ORDER BY GYD_DH"));
    return officesOf(c.query(cols + " WHERE 对应部门代号 = ? ORDER BY GYD_DH", {id.deptCode}));
}

// An unknown code gives nullopt, so a caller can tell it from an office whose fields are empty.
std::optional<Office> office(Connection& c, const QString& code)
{
    const QList<Office> o = officesOf(
        c.query("SELECT GYD_DH, Gyd_name, GYD_DZ, GYD_TEL, 商用物业 FROM 设置管理处 WHERE GYD_DH = ?", {code}));
    if (o.isEmpty())
        return std::nullopt;
    return o.first();
}

QList<Building> buildings(Connection& c, const QString& office)
{
    const RecordSet rs = c.query("SELECT L_ID, " + kBuildingParts.join(", ") + " FROM 楼表 WHERE 管理处 = ? ORDER BY "
                                     + byLength(c, {"地址1", "地址2", "地址3", "地址4"}),
                                 {office});
    QList<Building> out;
    for (int r = 0; r < rs.count(); ++r)
        out << Building{rs.value(r, "L_ID").toLongLong(), joinParts(rs, r, kBuildingParts)};
    return out;
}

QList<Room> rooms(Connection& c, qint64 buildingId)
{
    const RecordSet rs = c.query(
        "SELECT 室表.S_ID, 室表.室, 室表.字, 业主表.姓名, 业主表.ZH_ID FROM 室表 LEFT JOIN 业主表 ON 室表.S_ID = 业主表.S_ID"
        " WHERE 业主表.说明 = ? AND 室表.L_ID = ? ORDER BY " + c.dialect().length("室表.室") + ", 室表.室",
        {QStringLiteral("新进户"), buildingId});
    QList<Room> out;
    for (int r = 0; r < rs.count(); ++r) {
        // A null room drops its suffix too, so the entry's text is then just a space and the
        // owner's name.
        const QString room = rs.isNull(r, "室") ? QString() : rs.text(r, "室") + rs.text(r, "字");
        out << Room{rs.value(r, "S_ID").toLongLong(), room + " " + rs.text(r, "姓名"), rs.text(r, "ZH_ID")};
    }
    return out;
}

std::optional<Owner> owner(Connection& c, const QString& ownerId)
{
    const RecordSet rs = c.query(
        "SELECT " + kBuildingParts.join(", ") + ", 室表.室, 室表.字, 楼表.L_ID, 室表.S_ID, 业主表.ZH_ID,"
        " 业主表.姓名 AS 业户名称, FWXZK.FWXZ_xz AS 房屋性质, 业主表.固定电话, 业主表.移动电话"
        " FROM 楼表 INNER JOIN 室表 ON 楼表.L_ID = 室表.L_ID INNER JOIN 业主表 ON 业主表.S_ID = 室表.S_ID"
        " LEFT JOIN FWXZK ON 室表.房屋性质 = FWXZK.FWXZ_dh WHERE 业主表.ZH_ID = ?",
        {ownerId});
    if (rs.isEmpty())
        return std::nullopt;
    // Takes the first row if the joins give several. The trim removes the joining space when
    // either phone number is empty.
    return Owner{rs.text(0, "ZH_ID"), rs.text(0, "S_ID"), rs.text(0, "业户名称"),
                 joinParts(rs, 0, kBuildingParts) + rs.text(0, "室") + rs.text(0, "字"),
                 (rs.text(0, "固定电话") + " " + rs.text(0, "移动电话")).trimmed()};
}

QList<Building> commercialBuildings(Connection& c, const QString& office, const QDateTime& now)
{
    // Midnight after `now`'s day is the bound for both ends. With `now` at 15:00 on the 10th it is
    // 00:00 on the 11th: a start at 18:00 on the 10th counts, and an end counts from 00:00 on the
    // 11th onwards.
    const QDateTime tomorrow(now.date().addDays(1), QTime(0, 0));
    const RecordSet rs = c.query(
        "SELECT L_ID, " + kBuildingParts.join(", ") + " FROM 楼表 WHERE 管理处 = ?"
        " AND (开始日期 IS NULL OR 开始日期 < ?) AND (终止日期 IS NULL OR 终止日期 >= ?) ORDER BY "
            + byLength(c, {"楼编号", "地址1", "地址2", "地址3", "地址4"}),
        {office, tomorrow, tomorrow});
    QList<Building> out;
    for (int r = 0; r < rs.count(); ++r)
        out << Building{rs.value(r, "L_ID").toLongLong(), joinParts(rs, r, kBuildingParts)};
    return out;
}

QList<Unit> commercialUnits(Connection& c, const QString& office, const QDateTime& now)
{
    const QDateTime tomorrow(now.date().addDays(1), QTime(0, 0));
    // This fragment holds one placeholder for the office, so in each query that embeds it the
    // office must be bound ahead of the dates.
    const QString units = "SELECT S_ID FROM 室表 WHERE L_ID IN (SELECT L_ID FROM 楼表 WHERE 管理处 = ?)";
    const RecordSet rooms = c.query(
        "SELECT S_ID, L_ID, 室 FROM 室表 WHERE L_ID IN (SELECT L_ID FROM 楼表 WHERE 管理处 = ?)"
        " AND (开始日期 IS NULL OR 开始日期 < ?) AND (结束日期 IS NULL OR 结束日期 >= ?) ORDER BY "
            + byLength(c, {"层次", "室"}) + ", S_ID",
        {office, tomorrow, tomorrow});
    const RecordSet states = c.query(
        "SELECT 单元ID, 状态 FROM 单元出租状态 WHERE 单元ID IN (" + units + ") AND 设置日期 < ?"
        " AND (终止日期 IS NULL OR 终止日期 >= ?) ORDER BY 设置日期 DESC, ID DESC",
        {office, tomorrow, tomorrow});
    // Ownership is tested against the moment `now` itself, not the next midnight: one that ended
    // earlier today is already out.
    const RecordSet owners = c.query(
        "SELECT 业主产业.S_ID, 业主信息.业主编号, 业主信息.业主姓名, 业主信息.业主属性 FROM 业主产业"
        " INNER JOIN 业主信息 ON 业主产业.业主编号 = 业主信息.业主编号 WHERE 业主产业.S_ID IN (" + units + ")"
        " AND (业主产业.中止日期 IS NULL OR 业主产业.中止日期 > ?) ORDER BY 业主产业.ID",
        {office, now});
    const RecordSet tenants = c.query(
        "SELECT 合同单元信息.单元ID, 合同信息.客户编号, 客户信息.客户名称, 客户信息.联系人, 客户信息.联系电话"
        " FROM 合同单元信息 INNER JOIN 合同信息 ON 合同单元信息.合同ID = 合同信息.ID"
        " INNER JOIN 客户信息 ON 合同信息.客户编号 = 客户信息.客户编号 WHERE 合同单元信息.单元ID IN (" + units + ")"
        " AND (合同单元信息.起始日期 IS NULL OR 合同单元信息.起始日期 < ?)"
        " AND (合同单元信息.终止日期 IS NULL OR 合同单元信息.终止日期 >= ?) ORDER BY 合同单元信息.ID",
        {office, tomorrow, tomorrow});
    // A unit with two current records shows once: the first record wins.
    QHash<QString, QString> stateOf;
    // Walking backwards lets the lowest row overwrite the others. The rows come newest first, so
    // with rows 0 and 1 for one unit, row 1 is stored, then replaced by row 0, the newer state.
    for (int r = states.count() - 1; r >= 0; --r)
        stateOf[states.text(r, "单元ID")] = states.text(r, "状态");
    // These hold row numbers into `owners` and `tenants`. Row 0 is a valid hit, so the lookups
    // below must ask contains() rather than rely on the default value of 0.
    QHash<QString, int> ownerOf, tenantOf;
    for (int r = owners.count() - 1; r >= 0; --r)
        ownerOf[owners.text(r, "S_ID")] = r;
    for (int r = tenants.count() - 1; r >= 0; --r)
        tenantOf[tenants.text(r, "单元ID")] = r;
    QList<Unit> out;
    for (int r = 0; r < rooms.count(); ++r) {
        Unit u;
        u.buildingId = rooms.value(r, "L_ID").toLongLong();
        u.unitId = rooms.text(r, "S_ID");
        u.room = rooms.text(r, "室");
        // A unit without a current state gets an empty string here; it is still listed, as are
        // units without an owner or tenant.
        u.letting = stateOf.value(u.unitId);
        if (ownerOf.contains(u.unitId)) {
            const int o = ownerOf[u.unitId];
            u.ownerNo = owners.text(o, "业主编号");
            u.ownerName = owners.text(o, "业主姓名");
            u.ownerKind = owners.text(o, "业主属性");
        }
        if (tenantOf.contains(u.unitId)) {
            const int t = tenantOf[u.unitId];
            u.customerNo = tenants.text(t, "客户编号");
            u.customerName = tenants.text(t, "客户名称");
            u.contact = tenants.text(t, "联系人");
            u.phone = tenants.text(t, "联系电话");
        }
        out << u;
    }
    return out;
}

}

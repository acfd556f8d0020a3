/*
 * Holds the table that ties each OrderColumn to its stored name, SQL expression and kind, and
 * builds the SELECT and reads the cells from it. An OrderFields object checks its member types
 * against the kinds here, calls select once when constructed, and later passes each cell's
 * position to the readers. Those positions follow the order of the column list, so the select must
 * keep that order. Only time needs the column itself, to file an impossible date under its stored
 * name.
 */
#include "repair/order_fields.h"
#include <stdexcept>

namespace OrderTable {

namespace {

using K = Kind;
// Indexed by the enum value, so the rows must stand in exactly the order of OrderColumn: Id is 0
// and finds "ID". A row out of place makes columns read each other's data, and a missing one
// leaves null pointers at the end without a compile error. The entries are constants, so the table
// is ready before static OrderFields objects elsewhere consult it.
const ColumnInfo kColumns[int(OrderColumn::Count)] = {
    {"ID", "PG派工单.ID", K::Number},
    {"编号", "PG派工单.编号", K::Text},
    {"部门编号", "PG派工单.部门编号", K::Text},
    {"职能部门名称", "职能部门new.职能部门名称", K::Text},
    {"报修人", "PG派工单.报修人", K::Text},
    {"地址", "PG派工单.地址", K::Text},
    {"联系电话", "PG派工单.联系电话", K::Text},
    {"报修来源", "PG派工单.报修来源", K::Text},
    {"报修部位", "PG派工单.报修部位", K::Text},
    {"报修内容", "PG派工单.报修内容", K::Text},
    {"报修时间", "PG派工单.报修时间", K::Time},
    {"预约时间", "PG派工单.预约时间", K::Time},
    {"派工日期", "PG派工单.派工日期", K::Time},
    {"销单日期", "PG派工单.销单日期", K::Time},
    {"回访时间", "PG派工单.回访时间", K::Time},
    {"确认时间", "PG派工单.确认时间", K::Time},
    {"提交上级派工日期", "PG派工单.提交上级派工日期", K::Time},
    {"撤消时间", "PG派工单.撤消时间", K::Time},
    {"维修开始时间", "PG派工单.维修开始时间", K::Time},
    {"维修结束时间", "PG派工单.维修结束时间", K::Time},
    {"是否销单", "PG派工单.是否销单", K::Flag},
    {"是否回访", "PG派工单.是否回访", K::Flag},
    {"维修完成", "PG派工单.维修完成", K::Flag},
    {"保修", "PG派工单.保修", K::Flag},
    {"费用自理", "PG派工单.费用自理", K::Flag},
    {"上级派工", "PG派工单.上级派工", K::Flag},
    {"是否签字", "PG派工单.是否签字", K::Flag},
    {"维修人", "PG派工单.维修人", K::Text},
    {"姓名", "员工档案.姓名", K::Text},
    {"接待人", "PG派工单.接待人", K::Text},
    {"管理处", "PG派工单.管理处", K::Text},
    {"派工人", "PG派工单.派工人", K::Text},
    {"备注", "PG派工单.备注", K::Text},
    {"维修单位", "PG派工单.维修单位", K::Text},
    {"设备ID", "PG派工单.设备ID", K::Text},
    {"设备名称", "PG派工单.设备名称", K::Text},
    {"ZH_ID", "PG派工单.ZH_ID", K::Text},
    {"客户编号", "PG派工单.客户编号", K::Text},
    {"Solvik报修单编号", "PG派工单.Solvik报修单编号", K::Text},
    {"材料成本对应科目", "PG派工单.材料成本对应科目", K::Text},
    {"跟随单编号", "PG派工单.跟随单编号", K::Text},
    {"故障现象", "PG派工单.故障现象", K::Text},
    {"维修情况", "PG派工单.维修情况", K::Text},
    {"材料消耗", "PG派工单.材料消耗", K::Text},
    {"未完成原因", "PG派工单.未完成原因", K::Text},
    {"评价", "PG派工单.评价", K::Text},
    {"建议", "PG派工单.建议", K::Text},
    {"发票号码", "PG派工单.发票号码", K::Text},
    {"回访方式", "PG派工单.回访方式", K::Text},
    {"回访人", "PG派工单.回访人", K::Text},
    {"回访结果", "PG派工单.回访结果", K::Text},
    {"人工费", "PG派工单.人工费", K::Number},
    {"材料费", "PG派工单.材料费", K::Number},
};

}

const ColumnInfo& info(OrderColumn c) { return kColumns[int(c)]; }

QString select(const std::vector<OrderColumn>& columns)
{
    QString sql = QStringLiteral("SELECT ");
    // Flags rather than immediate text, since the joins come after FROM and each may appear only
    // once. Id with RepairmanName gives "SELECT PG派工单.ID, 员工档案.姓名 FROM PG派工单 LEFT JOIN 员工档案 ON
    // ...". A column from a further table needs its own flag and join here.
    bool staff = false, department = false;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            sql += QStringLiteral(", ");
        sql += QString::fromUtf8(info(columns[i]).sql);
        staff = staff || columns[i] == OrderColumn::RepairmanName;
        department = department || columns[i] == OrderColumn::DeptName;
    }
    sql += QStringLiteral(" FROM PG派工单");
    if (department)
        sql += QStringLiteral(" INNER JOIN 职能部门new ON 职能部门new.职能部门编号 = PG派工单.部门编号");
    if (staff)
        sql += QStringLiteral(" LEFT JOIN 员工档案 ON PG派工单.维修人 = 员工档案.工号");
    return sql;
}

QString text(const RowCursor& r, int at) { return r.text(at); }

// Tries the stored wall-clock text first, then Null, and only then the general conversion, which
// may record the text in `impossible`. A Null gives an invalid time and records nothing, which is
// how it differs from a bad date. Retagging keeps the clock reading: 14:30 local becomes 14:30
// UTC, not shifted by the offset.
QDateTime time(const RowCursor& r, int at, OrderColumn c, ImpossibleTimes& impossible)
{
    QDateTime wall;
    if (r.storedWallTime(at, wall))
        return wall;
    if (r.isNull(at))
        return {};
    const QDateTime t = storedTime(r, at, info(c).stored, impossible);
    // A server's own time value: its wall-clock reading, tagged as the stored texts are.
    return t.isValid() && t.timeSpec() != Qt::UTC ? QDateTime(t.date(), t.time(), Qt::UTC) : t;
}

// Any nonzero number counts as set, so -1 reads true just as 1 does.
bool flag(const RowCursor& r, int at) { return r.toLongLong(at) != 0; }

qint64 number(const RowCursor& r, int at) { return r.toLongLong(at); }

QVariant value(const RowCursor& r, int at) { return r.value(at); }

void wrongMember(OrderColumn c, const char* member)
{
    throw std::logic_error(std::string("PG派工单.") + info(c).stored + " is not read into a " + member);
}

}

/*
 * Reads material requisition slips and a department's staff from the database. The list and the
 * single slip share one SELECT and differ in the WHERE clause added to it; rows() turns either
 * result into Row values by column name. Filter values travel as bound parameters, never as part
 * of the SQL text.
 */
#include "repair/requisition_store.h"
#include "app/text_values.h"
#include <optional>

namespace Requisitions {

// The LEFT JOINs keep a slip whose warehouse or staff record is missing; an inner join would drop
// it from the list. A column that rows() looks up has to be named here.
static const char* const kSelect =
    "SELECT KC领用单.领用单编号, KC领用单.提交日期, KC领用单.领用日期, KC领用单.仓库编号, KC领用单.领用人工号,"
    " KC领用单.材料编号, KC领用单.材料名称, KC领用单.规格, KC领用单.单位, KC领用单.领出数量, KC领用单.维修单编号,"
    " KC仓库设置.仓库名称, 员工档案.姓名"
    " FROM KC领用单 LEFT JOIN KC仓库设置 ON KC领用单.仓库编号 = KC仓库设置.仓库编号"
    " LEFT JOIN 员工档案 ON KC领用单.领用人工号 = 员工档案.工号";

// The day of a stored date.
static QDate dayOf(const QVariant& v) { return storedTime(v).date(); }

// Column positions are looked up once before the loop, so a long result costs no name search per
// cell.
static QList<Row> rows(const RecordSet& rs)
{
    QList<Row> out;
    out.reserve(rs.count());
    const int number = rs.column("领用单编号"), order = rs.column("维修单编号"), requester = rs.column("领用人工号"),
              name = rs.column("姓名"), wh = rs.column("仓库编号"), whName = rs.column("仓库名称"),
              material = rs.column("材料编号"), materialName = rs.column("材料名称"), spec = rs.column("规格"),
              unit = rs.column("单位"), quantity = rs.column("领出数量"), submitted = rs.column("提交日期"),
              issued = rs.column("领用日期");
    for (int i = 0; i < rs.count(); ++i) {
        Row r;
        r.number = rs.text(i, number);
        r.order = rs.text(i, order);
        r.requester = rs.text(i, requester);
        r.requesterName = rs.text(i, name);
        r.warehouse = rs.text(i, wh);
        r.warehouseName = rs.text(i, whName);
        r.material = rs.text(i, material);
        r.materialName = rs.text(i, materialName);
        r.spec = rs.text(i, spec);
        r.unit = rs.text(i, unit);
        r.quantity = rs.value(i, quantity).toDouble();
        r.submitted = dayOf(rs.value(i, submitted));
        r.issued = dayOf(rs.value(i, issued));
        out.append(std::move(r));
    }
    return out;
}

// Each condition is added together with its value, since placeholders are matched by position.
// Requester 012 and order W7 give three question marks and the values department, 012, W7.
QString listSql(const Filter& f, QVariantList& values)
{
    QString sql = QString(kSelect) + " WHERE KC领用单.部门编号 = ?";
    values = {f.dept};
    // The unconfirmed list ignores requester and order, even when the filter holds them.
    if (f.unconfirmedOnly) {
        sql += " AND KC领用单.领用日期 IS NULL";
    } else {
        if (!f.requester.isEmpty()) {
            sql += " AND KC领用单.领用人工号 = ?";
            values << f.requester;
        }
        if (!f.order.isEmpty()) {
            sql += " AND KC领用单.维修单编号 = ?";
            values << f.order;
        }
    }
    return sql + " ORDER BY KC领用单.流水号, KC领用单.领用单编号";
}

QList<Row> list(Connection& c, const Filter& f)
{
    QVariantList values;
    // Built in its own statement: inside the query call, values might be passed before listSql()
    // had filled it.
    const QString sql = listSql(f, values);
    return rows(c.query(sql, values));
}

// Searches by slip number alone, without regard to department, and gives nullopt when no slip has
// it.
std::optional<Row> slip(Connection& c, const QString& number)
{
    const QList<Row> r = rows(c.query(QString(kSelect) + " WHERE KC领用单.领用单编号 = ?", {number}));
    if (r.isEmpty())
        return std::nullopt;
    return r.first();
}

QList<Person> staff(Connection& c, const QString& dept)
{
    // Sorting by length first puts 9 before 10 and 100, where plain text order would give 10, 100,
    // 9. Someone with several matching posts in the department comes back once for each.
    const RecordSet rs = c.query("SELECT 员工档案.工号, 员工档案.姓名 FROM 岗位信息new INNER JOIN 员工档案 ON 岗位信息new.工号 = 员工档案.工号"
                                 " WHERE 岗位信息new.职能部门代号 = ? ORDER BY " + c.dialect().length("员工档案.工号") + ", 员工档案.工号",
                                 {dept});
    QList<Person> out;
    for (int i = 0; i < rs.count(); ++i)
        out << Person{rs.text(i, "工号"), rs.text(i, "姓名")};
    return out;
}

}

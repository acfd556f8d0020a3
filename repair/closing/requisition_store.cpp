/*
 * Reads stock requisitions as typed rows, and a department's staff. list() and slip() share one
 * SELECT with its two LEFT JOINs, add their own WHERE, and send the cursor through readRows(),
 * which fills a Row from each record and calls back with it. Values travel as bound parameters
 * beside the SQL text, so the order in which they are added must match the question marks.
 */
#include "repair/closing/requisition_store.h"
#include "app/text_values.h"
#include <optional>

namespace Requisitions {

static const char* const kSelect =
    "SELECT KC领用单.领用单编号, KC领用单.提交日期, KC领用单.领用日期, KC领用单.仓库编号, KC领用单.领用人工号,"
    " KC领用单.材料编号, KC领用单.材料名称, KC领用单.规格, KC领用单.单位, KC领用单.领出数量, KC领用单.维修单编号,"
    " KC仓库设置.仓库名称, 员工档案.姓名"
    " FROM KC领用单 LEFT JOIN KC仓库设置 ON KC领用单.仓库编号 = KC仓库设置.仓库编号"
    " LEFT JOIN 员工档案 ON KC领用单.领用人工号 = 员工档案.工号";

// A stored day: a stored text is read as it is, without a date-time made on the way.
static QDate storedDay(const RowCursor& r, int c, const char* column, ImpossibleTimes& impossible)
{
    QDate day;
    QTime clock;
    // A NULL column ends here with no day. storedTime(), which is given the list of impossible
    // times, is reached just for a value that is there but that storedDateTime() did not take.
    if (r.storedDateTime(c, day, clock) || r.isNull(c))
        return day;
    return storedTime(r, c, column, impossible).date();
}

// The rows read one at a time into one typed row, handed on each in turn.
static void readRows(RowCursor&& r, const std::function<void(const Row&)>& each)
{
    const int number = r.column(u"领用单编号"), order = r.column(u"维修单编号"), requester = r.column(u"领用人工号"),
              name = r.column(u"姓名"), wh = r.column(u"仓库编号"), whName = r.column(u"仓库名称"),
              material = r.column(u"材料编号"), materialName = r.column(u"材料名称"), model = r.column(u"规格"),
              unit = r.column(u"单位"), quantity = r.column(u"领出数量"), submitted = r.column(u"提交日期"),
              issued = r.column(u"领用日期");
    Row o;
    while (r.next()) {
        o.number = r.text(number);
        o.order = r.text(order);
        o.requester = r.text(requester);
        o.requesterName = r.text(name);
        o.warehouse = r.text(wh);
        o.warehouseName = r.text(whName);
        o.material = r.text(material);
        o.materialName = r.text(materialName);
        o.model = r.text(model);
        o.unit = r.text(unit);
        o.quantity = r.toDouble(quantity);
        // One Row serves all records, so what the record before noted about its days must be
        // cleared before this one's two days are read.
        if (!o.impossibleTimes.isEmpty())
            o.impossibleTimes.clear();
        o.submitted = storedDay(r, submitted, "提交日期", o.impossibleTimes);
        o.issued = storedDay(r, issued, "领用日期", o.impossibleTimes);
        each(o);
    }
}

QString listSql(const Filter& f, QVariantList& values)
{
    QString sql = QString(kSelect) + " WHERE KC领用单.部门编号 = ?";
    values = {f.dept};
    // With unconfirmedOnly set, requester and order are ignored even when they are filled in.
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

void list(Connection& c, const Filter& f, const std::function<void(const Row&)>& each)
{
    QVariantList values;
    const QString sql = listSql(f, values);
    readRows(c.rows(sql, values), each);
}

std::optional<Row> slip(Connection& c, const QString& number)
{
    std::optional<Row> first;
    // The row handed over is overwritten for the next record, so the first match is copied out;
    // further matches are read but dropped. With no match the result stays nullopt.
    readRows(c.rows(QString(kSelect) + " WHERE KC领用单.领用单编号 = ?", {number}), [&](const Row& r) {
        if (!first)
            first = r;
    });
    return first;
}

QList<Person> staff(Connection& c, const QString& dept)
{
    const RecordSet rs = c.query("SELECT 员工档案.工号, 员工档案.姓名 FROM 岗位信息new INNER JOIN 员工档案 ON 岗位信息new.工号 = 员工档案.工号"
                                 " WHERE 岗位信息new.职能部门代号 = ? ORDER BY " + c.dialect().length("员工档案.工号") + ", 员工档案.工号",
                                 {dept});
    QList<Person> out;
    for (int i = 0; i < rs.count(); ++i)
        out << Person{rs.text(i, "工号"), rs.text(i, "姓名")};
    return out;
}

}

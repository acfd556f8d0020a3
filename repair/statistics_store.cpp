/*
 * Reads repair orders from the database for the statistics list and for the printed sheet. A
 * Filter, its period set by one of two range functions, becomes parameterised SQL; the rows that
 * come back are turned into Order records whose times are plain wall-clock values. Follow-up
 * orders are fetched by number through the same SELECT and the same row reader, so both kinds of
 * order look alike to the caller. The sheet gets a raw RecordSet instead, with the office's name
 * added as one more column.
 */
#include "repair/statistics_store.h"
#include "app/staff_store.h"

namespace statistics {

namespace {

// The inner join supplies the department's name and also drops an order whose department code has
// no row in 职能部门new. Callers append their own WHERE.
const char* const kSelect =
    "SELECT PG派工单.ID, 编号, 部门编号, 职能部门new.职能部门名称, 报修人, 地址, 联系电话, 报修来源, 报修部位, 报修时间,"
    " 报修内容, 预约时间, 派工日期, 销单日期, 维修人, 跟随单编号, 回访时间, 维修完成, 接待人, 管理处, 派工人,"
    " PG派工单.备注, 评价, 回访结果, 维修开始时间, 撤消时间"
    " FROM PG派工单 INNER JOIN 职能部门new ON 职能部门new.职能部门编号 = PG派工单.部门编号";

QString likeText(const QString& text)
{
    // The backslash has to be doubled first; done last, it would also double the ones put before %
    // and _. The text 5%_a becomes %5\%\_a%. An empty text becomes %%, which matches whatever is
    // not NULL.
    QString t = text;
    t.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
    return '%' + t + '%';
}

// A stored time as its wall-clock date and time, tagged UTC so that comparing and subtracting
// never goes through the time zone. The text of one that is no real date is kept in `impossible`.
QDateTime wallTime(const QVariant& v, const char* column, ImpossibleTimes& impossible)
{
    if (v.isNull())
        return {};
    QDate date;
    QTime clock;
    // Text cells are parsed straight from the variant's own string, without copying it. What this
    // does not accept goes on to storedTime, which is also handed the column name and the order's
    // `impossible` record.
    if (v.typeId() == QMetaType::QString && readStoredDateTime(*static_cast<const QString*>(v.constData()), date, clock))
        return QDateTime(date, clock, Qt::UTC);
    const QDateTime t = storedTime(v, column, impossible);
    return t.isValid() ? QDateTime(t.date(), t.time(), Qt::UTC) : QDateTime();
}

// Rows are built in place: a year's list has a hundred thousand of them.
std::vector<Order> read(const RecordSet& rs)
{
    std::vector<Order> out;
    out.reserve(rs.count());
    // Column positions are looked up once per result, not once per row. A negative position makes
    // text, time and value return an empty result, but ID is indexed without that test, so a query
    // read here has to select it.
    const int cId = rs.column("ID"), cNumber = rs.column("编号"), cDept = rs.column("部门编号"),
              cDeptName = rs.column("职能部门名称"), cRequester = rs.column("报修人"), cAddress = rs.column("地址"),
              cPhone = rs.column("联系电话"), cSource = rs.column("报修来源"), cPlace = rs.column("报修部位"),
              cTime = rs.column("报修时间"), cContent = rs.column("报修内容"), cAppointment = rs.column("预约时间"),
              cDispatched = rs.column("派工日期"), cClosed = rs.column("销单日期"), cRepairman = rs.column("维修人"),
              cFollow = rs.column("跟随单编号"), cVisited = rs.column("回访时间"), cDone = rs.column("维修完成"),
              cReceptionist = rs.column("接待人"), cOffice = rs.column("管理处"), cDispatcher = rs.column("派工人"),
              cRemark = rs.column("备注"), cAppraisal = rs.column("评价"), cResult = rs.column("回访结果"),
              cStarted = rs.column("维修开始时间"), cVoided = rs.column("撤消时间");
    for (const QVector<QVariant>& row : rs.rows) {
        // Cells are read in place: a year's list has millions of them.
        auto text = [&](int c) { return c < 0 || row[c].isNull() ? QString() : row[c].toString(); };
        Order& o = out.emplace_back();
        auto time = [&](int c, const char* column) { return c < 0 ? QDateTime() : wallTime(row[c], column, o.impossibleTimes); };
        auto value = [&](int c) { return c < 0 ? QVariant() : row[c]; };
        o.id = row[cId].toLongLong();
        o.number = text(cNumber);
        o.deptCode = text(cDept);
        o.deptName = text(cDeptName);
        o.requester = text(cRequester);
        o.address = text(cAddress);
        o.phone = text(cPhone);
        o.source = text(cSource);
        o.place = text(cPlace);
        o.content = text(cContent);
        o.requested = time(cTime, "报修时间");
        o.appointment = time(cAppointment, "预约时间");
        o.dispatched = time(cDispatched, "派工日期");
        o.closedOn = time(cClosed, "销单日期");
        o.visitedAt = time(cVisited, "回访时间");
        o.started = time(cStarted, "维修开始时间");
        o.voided = time(cVoided, "撤消时间");
        o.receptionist = text(cReceptionist);
        o.repairman = text(cRepairman);
        o.followNumber = text(cFollow);
        o.office = text(cOffice);
        o.dispatcher = text(cDispatcher);
        o.remark = text(cRemark);
        // These three stay variants so that NULL can still be told from a stored empty value; the
        // list shows a different text for NULL.
        o.appraisal = value(cAppraisal);
        o.result = value(cResult);
        o.done = value(cDone);
    }
    return out;
}

}

void currentMonth(Filter& f, const QDate& today)
{
    // For 17 May 2024 the bounds are 1 May 00:00 and 1 June 00:00, with the upper one included.
    const QDate first(today.year(), today.month(), 1);
    f.from = QDateTime(first, QTime(0, 0));
    f.until = QDateTime(first.addMonths(1), QTime(0, 0));
    f.untilIncluded = true;
}

void dayRange(Filter& f, const QDate& from, const QDate& to)
{
    // The bound is the midnight after the last day, left out: up to 31 May means before 1 June
    // 00:00, so a report at 23:59:30 on the 31st still counts.
    f.from = QDateTime(from, QTime(0, 0));
    f.until = QDateTime(to.addDays(1), QTime(0, 0));
    f.untilIncluded = false;
}

QString listSql(const Filter& f, QVariantList& values)
{
    QString sql = QString::fromUtf8(kSelect) + " WHERE 部门编号 = ? AND 报修时间 >= ? AND 报修时间 "
        + (f.untilIncluded ? "<= ?" : "< ?");
    // The values follow the order of the question marks, so a new condition has to add its text
    // and its value at the same point.
    values = {f.deptCode, f.from, f.until};
    if (!f.source.isEmpty()) {
        sql += " AND 报修来源 = ?";
        values << f.source;
    }
    if (!f.place.isEmpty()) {
        sql += " AND 报修部位 = ?";
        values << f.place;
    }
    // Stages are read off the dates and flags of the order and may overlap: Closed also returns
    // what Unfinished returns.
    switch (f.stage) {
    case Stage::Any: break;
    case Stage::Reported: sql += " AND 派工日期 IS NULL"; break;
    case Stage::Dispatched: sql += " AND 派工日期 IS NOT NULL AND 销单日期 IS NULL"; break;
    case Stage::Closed: sql += " AND 销单日期 IS NOT NULL"; break;
    case Stage::Visited: sql += " AND 是否回访 = 1"; break;
    case Stage::Unfinished: sql += " AND 销单日期 IS NOT NULL AND 维修完成 = 0"; break;
    }
    if (f.withFollowUps)
        sql += " AND 跟随单编号 IS NOT NULL";
    if (f.search != Search::None) {
        // The choice picks between two fixed pieces of SQL; the user's text itself travels as a
        // bound value.
        sql += f.search == Search::Address ? " AND 地址 LIKE ? ESCAPE '\\'" : " AND 维修人 LIKE ? ESCAPE '\\'";
        values << likeText(f.text);
    }
    sql += " ORDER BY PG派工单.ID";
    return sql;
}

std::vector<Order> list(Connection& c, const Filter& f)
{
    QVariantList values;
    const QString sql = listSql(f, values);
    return read(c.query(sql, values));
}

std::vector<Order> followUp(Connection& c, const QString& number, const std::optional<QStringList>& departments)
{
    QString sql = QString::fromUtf8(kSelect) + " WHERE 编号 = ?";
    QVariantList values = {number};
    // No list means no limit, while an empty list means nothing may be read and returns before any
    // query. Three codes give IN (?, ?, ?), one mark for each value.
    if (departments) {
        // A department the user may not choose is not read at all.
        if (departments->isEmpty())
            return {};
        QStringList marks;
        for (const QString& d : *departments) {
            marks << QStringLiteral("?");
            values << d;
        }
        sql += " AND 部门编号 IN (" + marks.join(", ") + ")";
    }
    return read(c.query(sql, values));
}

QStringList places(Connection& c, const QString& deptCode)
{
    // The two places left out are the ones the window's box already offers. NULL places drop out
    // too, since NULL <> ? is not true in SQL.
    const RecordSet rs = c.query(
        "SELECT DISTINCT 报修部位 FROM PG派工单 WHERE 部门编号 = ? AND 报修部位 <> ? AND 报修部位 <> ? ORDER BY 报修部位",
        {deptCode, QStringLiteral("自用部位"), QStringLiteral("公共部位")});
    QStringList out;
    for (int i = 0; i < rs.count(); ++i)
        out << rs.text(i, 0);
    return out;
}

bool hasSpecialRight(Connection& c, const QString& deptCode, const QString& postCode)
{
    return StaffStore::hasSpecialRight(c, QStringLiteral("报修统计"), deptCode, postCode);
}

RecordSet sheetOrder(Connection& c, qint64 id)
{
    RecordSet rs = c.query(
        "SELECT PG派工单.ID, 编号, 报修人, 地址, 联系电话, 报修来源, 报修部位, 报修时间, 报修内容, 预约时间, 接待人,"
        " 维修开始时间, 维修结束时间, 故障现象, 维修情况, 材料消耗, 人工费, 材料费, 费用自理, 发票号码, 维修人, 维修完成,"
        " 未完成原因, 是否签字, 签字人, 评价, 建议, 撤消时间, 回访人, 回访时间, 回访方式, 回访结果, 发票确认, 确认人, 管理处"
        " FROM PG派工单 WHERE ID = ?",
        {id});
    // An unknown id returns here, before rows[0] is touched below; the caller tests for the empty
    // result.
    if (rs.isEmpty())
        return rs;
    // The office's name, when the order names an office that exists.
    rs.columns << QStringLiteral("Gyd_name");
    QString name;
    const QString office = rs.text(0, "管理处");
    if (!office.isEmpty()) {
        const RecordSet o = c.query("SELECT Gyd_name FROM 设置管理处 WHERE GYD_DH = ?", {office});
        if (!o.isEmpty())
            name = o.text(0, 0);
    }
    // The heading added above and this cell belong together: the row must stay as long as the
    // column list, so an empty name is appended even when no office was found.
    rs.rows[0].append(name);
    return rs;
}

}

#include "repair/order_store.h"
#include "app/text_values.h"

namespace {

bool flag(const QVariant& v) { return !v.isNull() && v.toInt() != 0; }

const char* const kColumns[] = {"ID", "编号", "部门编号", "报修人", "地址", "联系电话", "报修来源", "报修部位", "报修时间",
                                "报修内容", "预约时间", "派工日期", "是否销单", "销单日期", "维修人", "是否回访", "回访时间",
                                "确认时间", "维修完成", "接待人", "管理处", "派工人", "备注", "撤消时间", "维修单位", "设备ID",
                                "设备名称", "保修", "ZH_ID", "姓名", "费用自理", "提交上级派工日期", "上级派工"};
enum Col {
    cId, cNumber, cDept, cRequester, cAddress, cPhone, cSource, cPlace, cTime, cContent, cAppointment, cDispatched,
    cClosedFlag, cClosed, cRepairman, cVisitedFlag, cVisited, cConfirmed, cDone, cReceptionist, cOffice, cDispatcher,
    cRemark, cVoided, cContractor, cEquipmentId, cEquipmentName, cWarranty, cOwner, cName, cPaid, cSubmitted,
    cHandedUp, cCount
};

}

OrderStage OrderRow::stage() const
{
    if (voidedAt.isValid())
        return OrderStage::Void;
    if (closed || closedAt.isValid())
        return OrderStage::Closed;
    if (dispatchedAt.isValid())
        return OrderStage::Dispatched;
    if (handedUp || submittedAt.isValid())
        return OrderStage::Submitted;
    return OrderStage::New;
}

QString ConfirmOrder::repairmanText() const
{
    if (repairman.isEmpty() || repairman == QStringLiteral("维保单位") || repairmanName.isEmpty())
        return repairman;
    return repairman + " " + repairmanName;
}

QString OrderRow::repairmanText() const
{
    if (repairman.isEmpty())
        return {};
    return repairman == QStringLiteral("维保单位") ? repairman : repairman + " " + repairmanName;
}

namespace OrderStore {

QString listSql(const OrderFilter& f, QVariantList& params)
{
    params.clear();
    QString sql = QString::fromUtf8(RepairOrder::kListSelect) + " WHERE 1 = 1";
    const QString p = QStringLiteral("PG派工单.");
    if (!f.deptCode.isEmpty()) {
        sql += " AND PG派工单.部门编号 = ?";
        params << f.deptCode;
    }
    if (!f.withVoided)
        sql += " AND PG派工单.撤消时间 IS NULL";
    if (f.handedUpOnly)
        sql += " AND PG派工单.提交上级派工日期 IS NOT NULL";
    switch (f.kind) {
    case OrderFilter::CurrentPeriod:
        RepairOrder::currentPeriod(f.today, p).andInto(sql, params);
        break;
    case OrderFilter::Months:
        RepairOrder::wholeMonths(f.from, f.to, p).andInto(sql, params);
        break;
    case OrderFilter::Source:
        sql += " AND PG派工单.报修来源 = ?";
        params << f.source;
        break;
    case OrderFilter::Requester:
        sql += " AND PG派工单.报修人 = ?";
        params << f.requester;
        break;
    }
    sql += " ORDER BY 编号";
    return sql;
}

QList<OrderRow> rowsOf(RowCursor&& r)
{
    int pos[cCount];
    for (int i = 0; i < cCount; ++i)
        pos[i] = r.column(QString::fromUtf8(kColumns[i]));
    QList<OrderRow> out;
    while (r.next()) {
        OrderRow& o = out.emplaceBack();
        auto s = [&](Col c) { return r.text(pos[c]); };
        auto b = [&](Col c) { return r.toLongLong(pos[c]) != 0; };
        auto t = [&](Col c) { return storedTime(r, pos[c], kColumns[c], o.impossibleTimes); };
        o.id = r.toLongLong(pos[cId]);
        o.number = s(cNumber);
        o.deptCode = s(cDept);
        o.requester = s(cRequester);
        o.address = s(cAddress);
        o.phone = s(cPhone);
        o.source = s(cSource);
        o.place = s(cPlace);
        o.content = s(cContent);
        o.requestTime = t(cTime);
        o.appointment = t(cAppointment);
        o.dispatchedAt = t(cDispatched);
        o.closedAt = t(cClosed);
        o.visitedAt = t(cVisited);
        o.confirmedAt = t(cConfirmed);
        o.submittedAt = t(cSubmitted);
        o.voidedAt = t(cVoided);
        o.closed = b(cClosedFlag);
        o.visited = b(cVisitedFlag);
        o.done = b(cDone);
        o.warranty = b(cWarranty);
        o.paid = b(cPaid);
        o.handedUp = b(cHandedUp);
        o.repairman = s(cRepairman);
        o.repairmanName = s(cName);
        o.receptionist = s(cReceptionist);
        o.office = s(cOffice);
        o.dispatcher = s(cDispatcher);
        o.remark = s(cRemark);
        o.contractor = s(cContractor);
        o.equipmentId = s(cEquipmentId);
        o.equipmentName = s(cEquipmentName);
        o.ownerId = s(cOwner);
    }
    return out;
}

QList<OrderRow> list(Connection& c, const OrderFilter& f)
{
    QVariantList params;
    const QString sql = listSql(f, params);
    return rowsOf(c.rows(sql, params));
}

std::optional<OrderRow> byId(Connection& c, qint64 id)
{
    const QList<OrderRow> rows = rowsOf(c.rows(QString::fromUtf8(RepairOrder::kListSelect) + " WHERE PG派工单.ID = ?", {id}));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

bool exists(Connection& c, qint64 id) { return c.scalar("SELECT COUNT(*) FROM PG派工单 WHERE ID = ?", {id}).toInt() > 0; }

int updateRequest(Connection& c, qint64 id, const RepairOrder::Fields& fields)
{
    QStringList sets;
    QVariantList params;
    for (const auto& [col, v] : fields) {
        sets << col + " = ?";
        params << v;
    }
    params << id;
    return c.execute("UPDATE PG派工单 SET " + sets.join(", ") + " WHERE ID = ? AND " + RepairOrder::kIsNew, params);
}

RepairOrder::Fields requesterFields(const RequesterTerms& t)
{
    RepairOrder::Fields f;
    const QVariant none(QMetaType(QMetaType::QString));
    if (!t.ownPremises) {
        f << qMakePair(QStringLiteral("ZH_ID"), none) << qMakePair(QStringLiteral("客户编号"), none);
    } else if (!t.key.isEmpty()) {
        f << qMakePair(t.commercial ? QStringLiteral("客户编号") : QStringLiteral("ZH_ID"), QVariant(t.key));
    }
    f << qMakePair(QStringLiteral("费用自理"), QVariant(!t.warranty && t.paid ? 1 : 0));
    return f;
}

int setPlatformNumber(Connection& c, const QString& number, const QString& platformNumber)
{
    return c.execute("UPDATE PG派工单 SET Solvik报修单编号 = ? WHERE 编号 = ?", {platformNumber, number});
}

namespace {

// The columns both the confirmation list and its task sheet read.
const char* const kConfirmSelect =
    "SELECT PG派工单.ID, 编号, PG派工单.备注, 报修人, 地址, 联系电话, 报修时间, 报修内容, 报修部位, 预约时间, 派工日期,"
    " 派工人, 维修开始时间, 维修结束时间, 维修完成, 未完成原因, 维修人, 员工档案.姓名, 故障现象, 维修情况, 材料消耗,"
    " 是否签字, 评价, 建议, 人工费, 材料费, 费用自理, 发票号码, 跟随单编号, 回访方式, 回访人, 回访时间"
    " FROM PG派工单 LEFT JOIN 员工档案 ON PG派工单.维修人 = 员工档案.工号";

QList<ConfirmOrder> confirmOrdersOf(const RecordSet& rs)
{
    QList<ConfirmOrder> out;
    out.reserve(rs.count());
    for (int i = 0; i < rs.count(); ++i) {
        ConfirmOrder& o = out.emplaceBack();
        o.id = rs.value(i, "ID").toLongLong();
        o.number = rs.text(i, "编号");
        o.followUpOrder = !rs.isNull(i, "备注");
        o.requester = rs.text(i, "报修人");
        o.address = rs.text(i, "地址");
        o.phone = rs.text(i, "联系电话");
        o.content = rs.text(i, "报修内容");
        o.place = rs.text(i, "报修部位");
        o.requestTime = storedTime(rs.value(i, "报修时间"), "报修时间", o.impossibleTimes);
        o.appointment = storedTime(rs.value(i, "预约时间"), "预约时间", o.impossibleTimes);
        o.dispatchedAt = storedTime(rs.value(i, "派工日期"), "派工日期", o.impossibleTimes);
        o.startedAt = storedTime(rs.value(i, "维修开始时间"), "维修开始时间", o.impossibleTimes);
        o.finishedAt = storedTime(rs.value(i, "维修结束时间"), "维修结束时间", o.impossibleTimes);
        o.visitedAt = storedTime(rs.value(i, "回访时间"), "回访时间", o.impossibleTimes);
        o.dispatcher = rs.text(i, "派工人");
        o.repairman = rs.text(i, "维修人");
        o.repairmanName = rs.text(i, "姓名");
        o.fault = rs.text(i, "故障现象");
        o.repairDone = rs.text(i, "维修情况");
        o.materialsUsed = rs.text(i, "材料消耗");
        o.labour = rs.value(i, "人工费");
        o.material = rs.value(i, "材料费");
        o.done = flag(rs.value(i, "维修完成"));
        o.signedOnSite = flag(rs.value(i, "是否签字"));
        o.paidByOwner = flag(rs.value(i, "费用自理"));
        o.unfinishedReason = rs.text(i, "未完成原因");
        o.evaluation = rs.text(i, "评价");
        o.advice = rs.text(i, "建议");
        o.invoiceNumber = rs.text(i, "发票号码");
        o.followUpNumber = rs.text(i, "跟随单编号");
        o.visitWay = rs.text(i, "回访方式");
        o.visitor = rs.text(i, "回访人");
    }
    return out;
}

}

QList<ConfirmOrder> awaitingConfirmation(Connection& c, const QString& deptCode)
{
    return confirmOrdersOf(c.query(QString::fromUtf8(kConfirmSelect)
                                       + " WHERE 部门编号 = ? AND 派工日期 IS NOT NULL AND 是否销单 = 1 AND 是否回访 = 1"
                                         " AND 确认时间 IS NULL ORDER BY 编号",
                                   {deptCode}));
}

std::optional<ConfirmOrder> sheet(Connection& c, const QString& number)
{
    const QList<ConfirmOrder> rows = confirmOrdersOf(c.query(QString::fromUtf8(kConfirmSelect) + " WHERE 编号 = ?", {number}));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QList<FollowUpAnswer> followUpAnswers(Connection& c, const QString& number)
{
    const RecordSet rs =
        c.query("SELECT 回访内容, 选项, 意见 FROM PG维修回访记录 WHERE 任务单编号 = ? ORDER BY ID", {number});
    QList<FollowUpAnswer> out;
    for (int i = 0; i < rs.count(); ++i)
        out << FollowUpAnswer{rs.text(i, "回访内容"), rs.text(i, "选项"), rs.text(i, "意见")};
    return out;
}

int confirm(Connection& c, qint64 id, const QString& user, const QDateTime& when, const QString& remark)
{
    return c.execute("UPDATE PG派工单 SET 确认人 = ?, 确认时间 = ?, 确认情况 = ?"
                     " WHERE ID = ? AND 是否销单 = 1 AND 是否回访 = 1 AND 确认时间 IS NULL",
                     {user, when, remark, id});
}

}

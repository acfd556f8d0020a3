#include "maintenance/plan_store.h"
#include "app/numbering.h"
#include <QRegularExpression>

namespace maintenance {

namespace {

const QString kPlanColumns = QStringLiteral(
    "ID, 计划编号, 部门, 年度, 年月, 预算, Serial_number, 提交日期, 审批日期, 通过");
// A plan that is not rejected: unsubmitted, in approval or approved.
const QString kLive = QStringLiteral("(提交日期 IS NULL OR 审批日期 IS NULL OR 通过 = 1)");

Plan planAt(const RecordSet& rs, int r)
{
    Plan p;
    p.id = rs.value(r, "ID").toLongLong();
    p.number = rs.text(r, "计划编号");
    p.dept = rs.text(r, "部门");
    p.yearly = rs.toInt(r, "年度") == 1;
    p.period = rs.text(r, "年月");
    p.budget = rs.isNull(r, "预算") ? QVariant() : QVariant(rs.toDouble(r, "预算"));
    p.serial = rs.value(r, "Serial_number").toLongLong();
    p.submitted = rs.dateTime(r, "提交日期");
    p.decided = rs.dateTime(r, "审批日期");
    p.passed = rs.isNull(r, "通过") ? QVariant() : QVariant(rs.toInt(r, "通过"));
    return p;
}

QList<Plan> plansAt(const RecordSet& rs)
{
    QList<Plan> out;
    for (int r = 0; r < rs.count(); ++r)
        out << planAt(rs, r);
    return out;
}

}

QString PlanPeriod::text() const
{
    return yearly() ? QString::number(year) : QString("%1年%2月").arg(year).arg(month);
}

QString PlanPeriod::monthText() const { return yearly() ? QString() : QString("%1月").arg(month); }

std::optional<int> parsePlanYear(const QString& text)
{
    static const QRegularExpression re("^[0-9]{4}$");
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch() || t.toInt() < 1900)
        return std::nullopt;
    return t.toInt();
}

int monthOfText(const QString& monthText)
{
    static const QRegularExpression re("^([0-9]{1,2})月$");
    const auto m = re.match(monthText.trimmed());
    const int month = m.hasMatch() ? m.captured(1).toInt() : 0;
    return month >= 1 && month <= 12 ? month : 0;
}

QString statusText(PlanStatus s)
{
    switch (s) {
    case PlanStatus::NotSubmitted: return QStringLiteral("未提交");
    case PlanStatus::InApproval: return QStringLiteral("审批中");
    case PlanStatus::Approved: return QStringLiteral("审批通过");
    case PlanStatus::Rejected: return QStringLiteral("审批未通过");
    }
    return {};
}

PlanStatus Plan::status() const
{
    if (submitted.isNull())
        return PlanStatus::NotSubmitted;
    if (decided.isNull())
        return PlanStatus::InApproval;
    return passed.toInt() == 1 ? PlanStatus::Approved : PlanStatus::Rejected;
}

QString planNumber(const QString& dept, const PlanPeriod& period, qint64 serial)
{
    QString n = "YHJH" + dept + QString::number(period.year);
    if (!period.yearly())
        n += QString("%1").arg(period.month, 2, 10, QChar('0'));
    return n + QString("%1").arg(serial, 6, 10, QChar('0'));
}

QList<Plan> plansOf(Connection& c, const QString& dept, const PlanPeriod& period)
{
    return plansAt(c.query("SELECT " + kPlanColumns + " FROM 设备年度维护计划 WHERE 部门 = ? AND 年度 = ? AND 年月 = ?"
                           " ORDER BY 计划编号",
                           {dept, period.yearly() ? 1 : 0, period.text()}));
}

std::optional<Plan> planByNumber(Connection& c, const QString& number)
{
    const RecordSet rs = c.query("SELECT " + kPlanColumns + " FROM 设备年度维护计划 WHERE 计划编号 = ?", {number});
    if (rs.isEmpty())
        return std::nullopt;
    return planAt(rs, 0);
}

std::optional<Plan> livePlanOf(Connection& c, const QString& dept, const PlanPeriod& period)
{
    const RecordSet rs = c.query("SELECT " + kPlanColumns + " FROM 设备年度维护计划 WHERE 部门 = ? AND 年度 = ? AND 年月 = ? AND "
                                     + kLive + " ORDER BY 计划编号",
                                 {dept, period.yearly() ? 1 : 0, period.text()});
    if (rs.isEmpty())
        return std::nullopt;
    return planAt(rs, 0);
}

std::optional<Plan> createPlan(Connection& c, const QString& dept, const PlanPeriod& period)
{
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction t(c);
            const qint64 serial = Numbering::nextSerial(
                c, QStringLiteral("设备年度维护计划"), QStringLiteral("计划编号"),
                [&](qint64 n) { return planNumber(dept, period, n); }, QStringLiteral("Serial_number"));
            // Checked under the numbering lock, so two workstations cannot both start the period.
            if (livePlanOf(c, dept, period))
                return std::nullopt;
            const QString number = planNumber(dept, period, serial);
            c.insert("设备年度维护计划", {{"计划编号", number},
                                          {"部门", dept},
                                          {"年度", period.yearly() ? 1 : 0},
                                          {"年月", period.text()},
                                          {"Serial_number", serial}});
            t.commit();
            return planByNumber(c, number);
        } catch (const DbError& e) {
            // A writer outside the lock took the number: take the next one.
            if (!e.isUniqueViolation() || attempt >= 5)
                throw;
        }
    }
}

}
